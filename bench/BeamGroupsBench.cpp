// Speed of the beam manager's pass over one page: every stick of every
// stave a stem with its first beams (outside the timed loop), then, each
// round, the stems put back as they were and the manager's pass: groups
// from the first beams, further stems, joins, pruning, one thickness and
// the beams set in the stems.  On the engraved note page of the tests and
// on the dense 12-stave piano page of the staff tests (Letter, 300 dpi).
// The page-wide stem passes with it: every stem given its notes once
// (outside the timed loop), then each round the stems put back, the beam
// manager's pass and the page's stem management (stems without notes
// dropped, copies between staves, division of two-voice stems, collisions on
// a stave and between staves, flipped stems with beams, each stem's final
// correction), on the two-voice piano page of the tests and the piano page.
// Beside it the whole notes of a page (the whole-note page of the tests and
// the piano page), the page-wide whole-note search alone and the page-wide
// beam search without stems.
//
// Target (Release, one core): median below 100 ms with the page's other
// stem passes, a tenth of the one-second page budget.
#include "NoteBenchPage.h"
#include "Recognition/Notes/BeamRecognizer.h"
#include "Recognition/Notes/EmfWholeNote.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Notes/WholeNotesRecognitionCenter.h"
#include "Recognition/Run/RecognizedPageInfo.h"
#include "Recognition/Symbols/LocLostLocalizer.h"
#include "Recognition/Page/LocMgrBeam.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Opens the page and runs the stick finder over its staves (each stave's
// parameters set); with `stored`, every stave's sticks become its stems and
// are kept there.  False when the page does not open.
bool OpenWithSticks(bench::NoteBenchPage& p, benchmark::State& state, const char* file,
                    std::vector<std::vector<qn::CLocStem>>* stored)
{
    if (!p.Open(state, file))
        return false;
    qn::CRecogRoutines& context = p.context;
    qn::CLocPage& page = context.locPage;
    page.Clear();
    for (int k = 0; k < context.pageDescr->staveCount; ++k) {
        if (!qn::RunStaveSticks(context, k, p.pointers, p.length))
            break;
        if (stored == nullptr)
            continue;
        qn::CLocStave& stave = *page.GetLocStave(k);
        stave.StoreSticks(page.m_sticks, page.m_longSticks, true);
        stored->emplace_back(stave.m_LocStems, stave.m_LocStems + stave.GetStemCount());
    }
    return true;
}

// Every stave's stems as they were stored.
void PutStemsBack(qn::CLocPage& page, const std::vector<std::vector<qn::CLocStem>>& stored)
{
    for (size_t k = 0; k < stored.size(); ++k) {
        qn::CLocStave& stave = *page.GetLocStave(static_cast<int>(k));
        for (size_t n = 0; n < stored[k].size(); ++n)
            stave.m_LocStems[n] = stored[k][n];
        stave.m_nFirstEmptyStem = static_cast<int>(stored[k].size());
    }
}

void BeamManager(benchmark::State& state, const char* file)
{
    bench::NoteBenchPage p;
    std::vector<std::vector<qn::CLocStem>> stored;
    if (!OpenWithSticks(p, state, file, &stored))
        return;
    qn::CLocPage& page = p.context.locPage;
    int groups = 0;
    for (auto _ : state) {
        PutStemsBack(page, stored);
        page.m_mgrBeam.Clear();
        page.m_mgrBeam.Manage();
        groups = page.m_mgrBeam.GetSize();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["staves"] = static_cast<double>(stored.size());
    state.counters["groups"] = groups;
}

void BM_BeamManager_Letter300(benchmark::State& state)
{
    BeamManager(state, "notes/notes-300.tif");
}
BENCHMARK(BM_BeamManager_Letter300)->Unit(benchmark::kMillisecond);

void BM_BeamManager_Piano300(benchmark::State& state)
{
    BeamManager(state, "piano-300.tif");
}
BENCHMARK(BM_BeamManager_Piano300)->Unit(benchmark::kMillisecond);

// The beam manager's pass and the page's stem management over the stems of
// every stave, each given its notes once before the timed loop.
void StemPasses(benchmark::State& state, const char* file)
{
    bench::NoteBenchPage p;
    if (!p.Open(state, file))
        return;
    qn::CRecogRoutines& context = p.context;
    context.GetBarLines();
    qn::CLocPage& page = context.locPage;
    page.Clear();
    std::vector<std::vector<qn::CLocStem>> stored;
    for (int k = 0; k < context.pageDescr->staveCount; ++k) {
        if (!qn::RunStaveSticks(context, k, p.pointers, p.length))
            break;
        qn::CLocStave& stave = *page.GetLocStave(k);
        stave.StoreSticks(page.m_sticks, page.m_longSticks, true);
        std::vector<qn::CLocStem> stems;
        for (int n = 0; n < stave.GetStemCount(); ++n) {
            qn::CLocStem stem(stave.m_LocStems[n]);
            if (stem.Recognize(stave.GetParams()) != 0)
                stems.push_back(stem);
        }
        stored.push_back(std::move(stems));
    }
    int left = 0, groups = 0;
    for (auto _ : state) {
        PutStemsBack(page, stored);
        page.m_mgrBeam.Clear();
        page.m_mgrBeam.Manage();
        page.ManageStems();
        groups = page.m_mgrBeam.GetSize();
        left = 0;
        for (size_t k = 0; k < stored.size(); ++k)
            left += page.GetLocStave(static_cast<int>(k))->GetStemCount();
        benchmark::DoNotOptimize(left);
    }
    int given = 0;
    for (const auto& stems : stored)
        given += static_cast<int>(stems.size());
    state.counters["stems"] = given;
    state.counters["kept"] = left;
    state.counters["groups"] = groups;
}

void BM_StemPasses_Voices300(benchmark::State& state)
{
    StemPasses(state, "notes/voices-300.tif");
}
BENCHMARK(BM_StemPasses_Voices300)->Unit(benchmark::kMillisecond);

void BM_StemPasses_Piano300(benchmark::State& state)
{
    StemPasses(state, "piano-300.tif");
}
BENCHMARK(BM_StemPasses_Piano300)->Unit(benchmark::kMillisecond);

// The whole notes of a page: the candidates of the objects on the page, the
// whole-note localizer on each (without the network, which keeps none) and
// the manager's insertion.
void WholeNotes(benchmark::State& state, const char* file)
{
    bench::NoteBenchPage p;
    if (!OpenWithSticks(p, state, file, nullptr))
        return;
    qn::CRecogRoutines& context = p.context;
    qn::CLocPage& page = context.locPage;
    size_t candidates = 0;
    for (auto _ : state) {
        qn::CEmfWholeNote wholeNotes(page.GetStaffCuts(), &page);
        qn::CLocLostLocalizer lost(*page.GetRLE(), page.GetStaffCuts(), nullptr, context.pageDescr, &page, &wholeNotes);
        // The whole notes alone: no rests, dynamics or pairs.
        lost.ClearMaskBits(0x60 | qn::CLocLostLocalizer::kRests | qn::CLocLostLocalizer::kJoin);
        lost.StartRecognition(nullptr);
        candidates = lost.Candidates().size();
        wholeNotes.InsertStems();
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["candidates"] = static_cast<double>(candidates);
}

void BM_WholeNotes_Letter300(benchmark::State& state)
{
    WholeNotes(state, "notes/wholes-300.tif");
}
BENCHMARK(BM_WholeNotes_Letter300)->Unit(benchmark::kMillisecond);

void BM_WholeNotes_Voices300(benchmark::State& state)
{
    WholeNotes(state, "notes/voices-300.tif");
}
BENCHMARK(BM_WholeNotes_Voices300)->Unit(benchmark::kMillisecond);

void BM_WholeNotes_Piano300(benchmark::State& state)
{
    WholeNotes(state, "piano-300.tif");
}
BENCHMARK(BM_WholeNotes_Piano300)->Unit(benchmark::kMillisecond);

// The page-wide whole-note search alone: bands from the page's blobs inside
// and near the staves, then along the ledger lines (no network loaded: the
// pixel tests of every window, none classified).
void WholeNotesOverPage(benchmark::State& state, const char* file)
{
    bench::NoteBenchPage p;
    if (!OpenWithSticks(p, state, file, nullptr))
        return;
    qn::CRecogRoutines& context = p.context;
    qn::CLocPage& page = context.locPage;
    std::vector<vireo::Rect> blobs;
    qn::CLocLostLocalizer lost(*page.GetRLE(), page.GetStaffCuts(), nullptr, context.pageDescr, &page);
    lost.LocalizeAndFill(blobs);
    qn::RECOGNIZED_PAGE_INFO info{};
    size_t found = 0;
    for (auto _ : state) {
        qn::WholeNotesRecognitionCenter center(page, info);
        center.FoundRects() = blobs;
        std::vector<qn::WholeNotesRecognitionCenter::WholeNote> notes;
        center.Recognize(notes);
        found = notes.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["blobs"] = static_cast<double>(blobs.size());
    state.counters["notes"] = static_cast<double>(found);
}

void BM_WholeNotesOverPage_Letter300(benchmark::State& state)
{
    WholeNotesOverPage(state, "notes/wholes-300.tif");
}
BENCHMARK(BM_WholeNotesOverPage_Letter300)->Unit(benchmark::kMillisecond);

void BM_WholeNotesOverPage_Voices300(benchmark::State& state)
{
    WholeNotesOverPage(state, "notes/voices-300.tif");
}
BENCHMARK(BM_WholeNotesOverPage_Voices300)->Unit(benchmark::kMillisecond);

void BM_WholeNotesOverPage_Piano300(benchmark::State& state)
{
    WholeNotesOverPage(state, "piano-300.tif");
}
BENCHMARK(BM_WholeNotesOverPage_Piano300)->Unit(benchmark::kMillisecond);

// The page-wide beam search without stems (which no pass runs).
void BM_BeamRecognizer_Letter300(benchmark::State& state)
{
    bench::NoteBenchPage p;
    if (!OpenWithSticks(p, state, "notes/notes-300.tif", nullptr))
        return;
    qn::CLocPage& page = p.context.locPage;
    size_t groups = 0;
    for (auto _ : state) {
        std::vector<qn::BeamGroup> found;
        qn::BeamRecognizer(page).Recognize(found);
        groups = found.size();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_BeamRecognizer_Letter300)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
