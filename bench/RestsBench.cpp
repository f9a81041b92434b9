// Speed of the rest passes of one page: a Letter page at 300 dpi of 12
// staves (lines 21 rows apart), each with 24 engraved rests (quarter to
// thirty-second, whole and half), 8 zigzag and inverted mordent signs over
// notes and a multi-measure rest sign in one of its 8 measures.  Timed: the
// rest recognizer on every rest's box and on as many boxes of plain staff,
// the mordent search of every note, and the multi-measure sign search of
// every measure (its count, read by the text engine, is not timed).
//
// Also timed, apart: both second passes over the page's blobs (the early
// one outside the staves and the late one everywhere with the rest
// recognizer and the join pass; no networks are loaded, so the neural
// passes answer at once); the octave-line pass over the page, a dotted line
// of ten dashes above each stave, its 8 read by a scripted text engine; and
// together, as a page pass runs them, both second passes, the
// multi-measure sign search of every measure and the octave lines.
//
// Target (Release, one core): median below 120 ms for the page, for the
// rest passes and for the passes together.
#include "../tests/recognition/MordentGlyphs.h"
#include "../tests/recognition/RestGlyphs.h"
#include "../tests/recognition/StaffTestSupport.h"
#include "../tests/recognition/LocTestSupport.h"
#include "Recognition/Page/LocMordent.h"
#include "Recognition/Page/LocMultimeasureRest.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Symbols/LocLostLocalizer.h"
#include "Recognition/Symbols/LocOttava.h"
#include "Recognition/Symbols/LocRest.h"
#include "vireo/Vireo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
constexpr int kStaves = 12;
constexpr int kSpacing = 21;
constexpr int kMeasures = 8;

int StaveTop(int k)
{
    return 220 + k * 250;
}

struct RestsPage
{
    RestsPage() : page(kWidth, kHeight)
    {
        const qn::test::RestGlyph* glyphs[] = {&qn::test::QuarterRestGlyph(), &qn::test::EighthRestGlyph(),
                                               &qn::test::SixteenthRestGlyph(),
                                               &qn::test::ThirtySecondRestGlyph()};
        for (int k = 0; k < kStaves; ++k) {
            const int top = StaveTop(k);
            page.Stave(100, 2450, top, kSpacing, 2);
            const int shift = top - 80;   // the glyphs' stave starts at row 80
            int x = 140;
            for (int r = 0; r < 24; ++r, x += 70) {
                const int kind = r % 6;
                if (kind < 4) {
                    const qn::test::RestGlyph& g = *glyphs[kind];
                    int right = x;
                    for (size_t row = 0; row < g.rows.size(); ++row)
                        for (size_t c = 0; c < g.rows[row].size(); ++c)
                            if (g.rows[row][c] == '#') {
                                page.Set(x + static_cast<int>(c), g.top + shift + static_cast<int>(row));
                                right = std::max(right, x + static_cast<int>(c) + 1);
                            }
                    rests.push_back({k, qn::CRect(x, g.top + shift, right, g.top + shift + static_cast<int>(g.rows.size()))});
                } else {
                    const int y = kind == 4 ? top + kSpacing + 1 : top + 2 * kSpacing - 13;
                    page.Fill(x, y, x + 31, y + 13);
                    rests.push_back({k, qn::CRect(x, y, x + 31, y + 13)});
                }
                // As many boxes of plain staff between the rests.
                blanks.push_back({k, qn::CRect(x + 40, top - 5, x + 62, top + 4 * kSpacing + 5)});
            }
            // Notes below the stave with a sign under each.
            for (int n = 0; n < 8; ++n) {
                const int nx = 1850 + n * 60;
                const qn::CRect note(nx, top + 4 * kSpacing + 12, nx + 24, top + 4 * kSpacing + 29);
                page.Fill(note.left, note.top, note.right, note.bottom);
                const auto& glyph = n % 2 == 0 ? qn::test::ZigzagGlyph() : qn::test::StrokedZigzagGlyph();
                for (size_t row = 0; row < glyph.size(); ++row)
                    for (size_t c = 0; c < glyph[row].size(); ++c)
                        if (glyph[row][c] == '#')
                            page.Set(nx - 9 + static_cast<int>(c), note.bottom + 8 + static_cast<int>(row));
                notes.push_back({k, note});
            }
            // A dotted line of ten dashes over the stave's middle measures.
            for (int d = 0; d < 10; ++d)
                page.Fill(900 + 16 * d, top - 40, 908 + 16 * d, top - 36);
            // The multi-measure rest in the last measure.
            const int mx = 100 + (kMeasures - 1) * 293 + 60;
            page.Fill(mx, top + kSpacing, mx + 4, top + 3 * kSpacing + 2);
            page.Fill(mx + 4, top + 2 * kSpacing - 7, mx + 150, top + 2 * kSpacing + 9);
            page.Fill(mx + 150, top + kSpacing, mx + 154, top + 3 * kSpacing + 2);
        }
        ctx = std::make_unique<qn::test::PageContext>(page);
        qn::PageDescr& pd = ctx->page();
        pd.staveCount = kStaves;
        for (int k = 0; k < kStaves; ++k)
            qn::test::MakeStaveDescr(pd.staves[k], 100, 2450, StaveTop(k), kSpacing, 5, 10);
    }

    struct Box
    {
        int stave;
        qn::CRect rect;
    };

    qn::test::TestPage page;
    std::unique_ptr<qn::test::PageContext> ctx;
    std::vector<Box> rests;
    std::vector<Box> blanks;
    std::vector<Box> notes;
};

// The multi-measure sign search of every measure; the signs found.
int MultiRestSigns(RestsPage& p, vireo::Vireo& recognizer)
{
    int found = 0;
    for (int k = 0; k < kStaves; ++k) {
        qn::CLocMultimeasureRest sign(p.ctx->rle(), p.ctx->page().staves[k], p.ctx->context, recognizer);
        for (int m = 0; m < kMeasures; ++m) {
            const qn::CRect measure(100 + m * 293, StaveTop(k) - 60, 100 + (m + 1) * 293,
                                    StaveTop(k) + 4 * kSpacing + 60);
            found += sign.PrepareCut(measure) && sign.RecognizeSymbol(measure) ? 1 : 0;
        }
    }
    return found;
}

// The early second pass outside the staves.
void EarlySecondPass(RestsPage& p)
{
    qn::CLocLostLocalizer early(p.ctx->rle(), &p.ctx->context.staffCuts, nullptr, &p.ctx->page(),
                                &p.ctx->context.locPage);
    early.SetMask(qn::CLocLostLocalizer::kEarlyMask);
    early.StartRecognition(nullptr);
}

// The late second pass everywhere, the neural passes off; the candidates
// left.
size_t LateSecondPass(RestsPage& p)
{
    qn::CLocLostLocalizer late(p.ctx->rle(), &p.ctx->context.staffCuts, nullptr, &p.ctx->page(),
                               &p.ctx->context.locPage);
    late.ClearMaskBits(0x60);
    late.StartRecognition(nullptr);
    return late.Candidates().size();
}

void RestPasses(benchmark::State& state)
{
    RestsPage p;
    qn::PageDescr& pd = p.ctx->page();
    qn::CRLE& rle = p.ctx->rle();
    std::vector<qn::CLocStaveParams> params(kStaves);
    for (int k = 0; k < kStaves; ++k)
        params[static_cast<size_t>(k)].Set(&pd.staves[k], &p.ctx->context.pageHeader, 24, 24, 0);
    vireo::Vireo recognizer;
    int found = 0, mordents = 0, multi = 0;
    for (auto _ : state) {
        found = mordents = multi = 0;
        qn::CLocRest rest(nullptr, rle, nullptr, pd);
        for (const auto* list : {&p.rests, &p.blanks})
            for (const RestsPage::Box& b : *list) {
                qn::CRect r = b.rect;
                int type = 0, confidence = 0;
                found += rest.Recognize(r, b.stave, type, confidence) ? 1 : 0;
            }
        for (const RestsPage::Box& n : p.notes) {
            qn::CLocMordent m(rle, params[static_cast<size_t>(n.stave)]);
            mordents += m.LookForMordent(n.rect, qn::CLocMordent::kDirectionBoth, false) ? 1 : 0;
        }
        multi = MultiRestSigns(p, recognizer);
        benchmark::DoNotOptimize(found);
    }
    state.counters["rests_found"] = found;
    state.counters["rest_boxes"] = static_cast<double>(p.rests.size());
    state.counters["mordents_found"] = mordents;
    state.counters["multi_rests_found"] = multi;
}
BENCHMARK(RestPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

void SecondPasses(benchmark::State& state)
{
    RestsPage p;
    qn::CLocPage& page = p.ctx->context.locPage;
    size_t left = 0;
    int rests = 0;
    for (auto _ : state) {
        page.m_mgrRest.Clear();
        EarlySecondPass(p);
        left = LateSecondPass(p);
        rests = page.m_mgrRest.GetSymbolCount();
        benchmark::DoNotOptimize(left);
    }
    state.counters["rests_found"] = rests;
    state.counters["rest_boxes"] = static_cast<double>(p.rests.size());
    state.counters["candidates_left"] = static_cast<double>(left);
}
BENCHMARK(SecondPasses)->Unit(benchmark::kMillisecond)->UseRealTime();

// The octave-line pass, the text engine scripted to read an 8 at the left
// of every area it is asked about.
void Ottavas(RestsPage& p, qn::CLocOttava& ottava, int& reads)
{
    ottava.SetTextReader([&reads](const qn::CRect& area) {
        ++reads;
        return std::vector<std::pair<qn::CRect, std::string>>{
            {qn::CRect(area.left + 2, area.top + 2, area.left + 20, area.bottom - 2), "8"}};
    });
    ottava.Localize(&p.ctx->page(), nullptr);
}

void OctaveLines(benchmark::State& state)
{
    RestsPage p;
    size_t lines = 0;
    int reads = 0;
    for (auto _ : state) {
        qn::CLocOttava ottava(&p.ctx->rle(), &p.ctx->context.locPage);
        reads = 0;
        Ottavas(p, ottava, reads);
        lines = ottava.Lines().size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines_found"] = static_cast<double>(lines);
    state.counters["text_reads"] = reads;
}
BENCHMARK(OctaveLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// As a page pass runs them: the early second pass, the multi-measure sign
// search of every measure, the octave lines, the late second pass.
void PassesTogether(benchmark::State& state)
{
    RestsPage p;
    qn::CLocPage& page = p.ctx->context.locPage;
    vireo::Vireo recognizer;
    int multi = 0, reads = 0, rests = 0;
    size_t lines = 0;
    for (auto _ : state) {
        page.m_mgrRest.Clear();
        reads = 0;
        EarlySecondPass(p);
        multi = MultiRestSigns(p, recognizer);
        qn::CLocOttava ottava(&p.ctx->rle(), &page);
        Ottavas(p, ottava, reads);
        lines = ottava.Lines().size();
        LateSecondPass(p);
        rests = page.m_mgrRest.GetSymbolCount();
        benchmark::DoNotOptimize(rests);
    }
    state.counters["rests_found"] = rests;
    state.counters["multi_rests_found"] = multi;
    state.counters["octave_lines_found"] = static_cast<double>(lines);
}
BENCHMARK(PassesTogether)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
