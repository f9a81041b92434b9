// Speed of the clef and key search of one page: the clef at the start of
// every stave and the clef changes over the rest of it, on the engraved clef
// page of the tests (12 staves, Letter, 300 dpi: every clef kind at a
// stave's start, seven smaller changes) and on the dense piano page of the
// staff tests; the key-signature manager's image recognizers on the engraved
// key page, whose staves get the stick finder's sticks as their thick sticks
// (the flats' stems) before the timed loop; the time signatures by
// projections (the search right of every stave's clef, the staves' vote and
// the entries) on the engraved time page, its start clefs found before the
// timed loop; the key search by column profiles on the key page.
// The staff detection, the recognizer image and the networks' loading run
// once outside the timed loop.
//
// The network search of the times over every stave of the time page; and
// all of it at once, both roads of the clefs, keys and times on one page.
// Target (Release, one core): median below 100 ms for the clefs, keys and
// times of both roads on a page (BothRoads/*).
#include "../tests/recognition/RecognizerPageImage.h"
#include "RecognitionBenchPages.h"
#include "Recognition/Page/LocMgrClef.h"
#include "Recognition/Page/LocMgrKeySign.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include "vireo/Image.h"
#include "vireo/Vireo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// The page on a Letter sheet through the staff detection; null (the
// benchmark skipped) when it is missing or has no structure.
qn::IMGSTRUCT* StructuredPage(benchmark::State& state, const char* file, qn::CRecogRoutines& context)
{
    qn::IMGSTRUCT* page = bench::PageOfSize(file, 2550, 3300, 300);
    if (page == nullptr) {
        state.SkipWithError("the test page is missing");
        return nullptr;
    }
    if (qn::RunPageStructure(context, page, 300) != qn::PageStructureResult::Done) {
        state.SkipWithError("no page structure");
        qn::FreeImg(page);
        return nullptr;
    }
    context.locPage.Clear();
    return page;
}

void Clefs(benchmark::State& state, const char* file)
{
    qn::CRecogRoutines context(nullptr);
    qn::IMGSTRUCT* page = StructuredPage(state, file, context);
    if (page == nullptr)
        return;
    qn::PageDescr& descr = *context.pageDescr;
    int starts = 0, changes = 0;
    for (auto _ : state) {
        context.locPage.m_mgrClef.Clear();
        starts = 0;
        for (int k = 0; k < descr.staveCount; ++k) {
            descr.currentStave = k;
            descr.staveCursor = &descr.staves[k];
            qn::StaveDescr& s = descr.staves[k];
            qn::QNRECT r{};
            if (context.BegClefRecognize(&r, nullptr, &s, k) != 0)
                ++starts;
            qn::test::ClefChangesAfter(context, k, r);
        }
        changes = context.locPage.m_mgrClef.GetSymbolCount();
        benchmark::DoNotOptimize(changes);
    }
    state.counters["staves"] = descr.staveCount;
    state.counters["start clefs"] = starts;
    state.counters["changes"] = changes;
    context.ReleasePageBlocks();
    qn::FreeImg(page);
}

void BM_Clefs_ClefPage300(benchmark::State& state)
{
    Clefs(state, "signs/clefs-300.tif");
}
BENCHMARK(BM_Clefs_ClefPage300)->Unit(benchmark::kMillisecond);

void BM_Clefs_Piano300(benchmark::State& state)
{
    Clefs(state, "piano-300.tif");
}
BENCHMARK(BM_Clefs_Piano300)->Unit(benchmark::kMillisecond);

// A manager's page-wide recognition with the networks over the page image,
// timed; prepare readies the page's staves first.
template <typename Manager, typename Prepare>
void NetworkManager(benchmark::State& state, const char* file, Manager qn::CLocPage::*manager, const char* counter,
                    Prepare prepare)
{
    qn::CRecogRoutines context(nullptr);
    qn::IMGSTRUCT* page = StructuredPage(state, file, context);
    if (page == nullptr)
        return;
    prepare(context);
    std::shared_ptr<vireo::Image> picture = qn::test::RecognizerImage(context.crle);
    vireo::Vireo recognizer(picture, nullptr);
    qn::FloodFill fill(*picture);
    context.locPage.m_pVireo = &recognizer;
    context.locPage.m_pFloodFill = &fill;
    Manager& m = context.locPage.*manager;
    int found = 0;
    for (auto _ : state) {
        m.Clear();
        m.Recognize();
        found = m.GetSymbolCount();
        benchmark::DoNotOptimize(found);
    }
    state.counters["staves"] = context.pageDescr->staveCount;
    state.counters[counter] = found;
    context.ReleasePageBlocks();
    qn::FreeImg(page);
}

void BM_Keys_KeyPage300(benchmark::State& state)
{
    NetworkManager(state, "signs/keys-300.tif", &qn::CLocPage::m_mgrKeySign, "keys",
                   [](qn::CRecogRoutines& c) { qn::test::StoreSticksAsThickSticks(c); });
}
BENCHMARK(BM_Keys_KeyPage300)->Unit(benchmark::kMillisecond);

void BM_Times_TimePage300(benchmark::State& state)
{
    qn::CRecogRoutines context(nullptr);
    qn::IMGSTRUCT* page = StructuredPage(state, "signs/times-300.tif", context);
    if (page == nullptr)
        return;
    qn::PageDescr& descr = *context.pageDescr;
    static qn::QNRECT rects[100][9];
    short key[100] = {}, time[100] = {};
    for (int k = 0; k < std::min<int>(descr.staveCount, 100); ++k) {
        descr.currentStave = k;
        descr.staveCursor = &descr.staves[k];
        qn::StaveDescr& s = descr.staves[k];
        qn::QNRECT r{};
        if (context.BegClefRecognize(&r, nullptr, &s, k) == 0) {
            const qn::StaveVCut& c = s.cuts[0];
            r = qn::QNRECT{static_cast<short>(c.x), static_cast<short>(c.lineY[0]), static_cast<short>(c.x),
                           static_cast<short>(c.lineY[c.lineCount - 1])};
        }
        rects[k][0] = r;
    }
    qn::StaveDescr* triple[3] = {};
    int times = 0;
    for (auto _ : state) {
        context.locPage.m_mgrTimeSign.Clear();
        context.TimeSign2ENF(triple, nullptr, rects, key, time, &descr);
        times = context.locPage.m_mgrTimeSign.GetSymbolCount();
        benchmark::DoNotOptimize(times);
    }
    state.counters["staves"] = descr.staveCount;
    state.counters["times"] = times;
    context.ReleasePageBlocks();
    qn::FreeImg(page);
}
BENCHMARK(BM_Times_TimePage300)->Unit(benchmark::kMillisecond);

// The time-signature manager's network search over every stave of the
// engraved time page: its staves hold the stick finder's sticks as stems
// and its start clefs are in the clef manager before the timed loop.
void BM_TimesByNetwork_TimePage300(benchmark::State& state)
{
    NetworkManager(state, "signs/times-300.tif", &qn::CLocPage::m_mgrTimeSign, "times", [](qn::CRecogRoutines& c) {
        qn::test::StoreSticks(c, true);
        qn::test::AddStartClefs(c);
    });
}
BENCHMARK(BM_TimesByNetwork_TimePage300)->Unit(benchmark::kMillisecond);

// The key search by column profiles right of every stave's start clef of
// the engraved key page (the clefs found before the timed loop).
void BM_KeysByProjections_KeyPage300(benchmark::State& state)
{
    qn::CRecogRoutines context(nullptr);
    qn::IMGSTRUCT* page = StructuredPage(state, "signs/keys-300.tif", context);
    if (page == nullptr)
        return;
    qn::PageDescr& descr = *context.pageDescr;
    const int staves = std::min<int>(descr.staveCount, 100);
    static qn::QNRECT clefs[100];
    static short codes[100];
    for (int k = 0; k < staves; ++k) {
        descr.currentStave = k;
        descr.staveCursor = &descr.staves[k];
        clefs[k] = qn::QNRECT{};
        codes[k] = static_cast<short>(context.BegClefRecognize(&clefs[k], nullptr, &descr.staves[k], k));
    }
    int keys = 0;
    for (auto _ : state) {
        keys = 0;
        for (int k = 0; k < staves; ++k) {
            descr.currentStave = k;
            qn::StaveDescr* triple[3] = {nullptr, &descr.staves[k], nullptr};
            qn::QNRECT places[8] = {clefs[k]};
            keys += context.FindKeySign(1, codes[k], places, triple, nullptr) != 0 ? 1 : 0;
        }
        benchmark::DoNotOptimize(keys);
    }
    state.counters["staves"] = descr.staveCount;
    state.counters["keys"] = keys;
    context.ReleasePageBlocks();
    qn::FreeImg(page);
}
BENCHMARK(BM_KeysByProjections_KeyPage300)->Unit(benchmark::kMillisecond);

// Clefs, keys and times of both roads on one page, as the page pass runs
// them per stave and then page-wide: the start clef and the clef changes
// of every stave, the key by column profiles right of the clef into the
// key-signature manager, the time signatures by projections right of the
// key (the staves' vote and the entries), then the key recognizers and the
// network search of the times with the networks.  The staves hold the
// stick finder's sticks as thick sticks (the flats' stems) and as stems
// (for the time search's stem tests); the staff detection, the sticks, the
// recognizer image and the networks' loading run once outside the timed
// loop.  This is the figure of the target.
void BothRoads(benchmark::State& state, const char* file)
{
    qn::CRecogRoutines context(nullptr);
    qn::IMGSTRUCT* page = StructuredPage(state, file, context);
    if (page == nullptr)
        return;
    qn::test::StoreSticks(context, true, true);
    std::shared_ptr<vireo::Image> picture = qn::test::RecognizerImage(context.crle);
    vireo::Vireo recognizer(picture, nullptr);
    qn::FloodFill fill(*picture);
    context.locPage.m_pVireo = &recognizer;
    context.locPage.m_pFloodFill = &fill;
    qn::PageDescr& descr = *context.pageDescr;
    const int staves = std::min<int>(descr.staveCount, 100);
    static qn::QNRECT rects[100][9];
    static short clefs[100], keys[100], times[100];
    int found[3] = {};
    for (auto _ : state) {
        context.locPage.m_mgrClef.Clear();
        context.locPage.m_mgrKeySign.Clear();
        context.locPage.m_mgrTimeSign.Clear();
        for (int k = 0; k < staves; ++k) {
            descr.currentStave = static_cast<short>(k);
            descr.staveCursor = &descr.staves[k];
            qn::StaveDescr& s = descr.staves[k];
            std::fill(std::begin(rects[k]), std::end(rects[k]), qn::QNRECT{});
            keys[k] = times[k] = 0;
            qn::QNRECT& clef = rects[k][0];
            clefs[k] = static_cast<short>(context.BegClefRecognize(&clef, nullptr, &s, k));
            if (clefs[k] != 0) {
                qn::CRect r(clef.left, clef.top, clef.right, clef.bottom);
                context.locPage.m_mgrClef.Add(k, r, clefs[k]);
            } else {
                const qn::StaveVCut& c = s.cuts[0];
                clef = qn::QNRECT{static_cast<short>(c.x), static_cast<short>(c.lineY[0]), static_cast<short>(c.x),
                                  static_cast<short>(c.lineY[c.lineCount - 1])};
            }
            qn::test::ClefChangesAfter(context, k, clef);
            qn::StaveDescr* triple[3] = {nullptr, &s, nullptr};
            rects[k][1] = clef;
            const int key = context.FindKeySign(1, clefs[k], &rects[k][1], triple, nullptr);
            if (key != 0) {
                keys[k] = static_cast<short>(key);
                context.locPage.m_mgrKeySign.Add(k, (key >> 9) & 1, key & 0xff, &rects[k][1]);
            }
        }
        qn::StaveDescr* triple[3] = {};
        context.TimeSign2ENF(triple, nullptr, rects, keys, times, &descr);
        context.locPage.m_mgrKeySign.Recognize();
        context.locPage.m_mgrTimeSign.Recognize();
        found[0] = context.locPage.m_mgrClef.GetSymbolCount();
        found[1] = context.locPage.m_mgrKeySign.GetSymbolCount();
        found[2] = context.locPage.m_mgrTimeSign.GetSymbolCount();
        benchmark::DoNotOptimize(found);
    }
    state.counters["staves"] = descr.staveCount;
    state.counters["clefs"] = found[0];
    state.counters["keys"] = found[1];
    state.counters["times"] = found[2];
    context.ReleasePageBlocks();
    qn::FreeImg(page);
}

BENCHMARK_CAPTURE(BothRoads, KeyPage300, "signs/keys-300.tif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BothRoads, TimePage300, "signs/times-300.tif")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BothRoads, CancelPage300, "signs/cancels-300.tif")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
