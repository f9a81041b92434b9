// Laying out a whole score of about 500 pages (one part, two staves, four
// systems to a line on the default pages): pagination, the calculation
// pass over every page and staff, the staves' rectangles and the hit
// rectangles of every line; and drawing one dense page (three-note chords
// in every measure, a clef in each) offscreen onto an image through the
// score drawing context at the view's 100% zoom.  Goal: the whole layout
// well under one second on one core, one page drawn in a few milliseconds.
#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ENFPage.h"

#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

constexpr int kStaves = 2;
constexpr int kSystemWidth = 15000;

// A score of one part of `systems` systems on the default pages.
qn::CPart* BuildScore(qn::CQuillatone4Doc& doc, int systems)
{
    return qn::bench::BuildPartScore(doc, kStaves, systems, kSystemWidth);
}

void LayOut(qn::CScore& score, qn::CPart* part, qn::CScoreDC& dc)
{
    score.RearrangePages(part);
    dc.BeginCalculations(qn::kViewVertical);
    for (int p = 0; p < part->GetNumberOfPages(); ++p)
        part->GetPage(p)->CalculateSelf(&dc);
    dc.FinishCalculations();
    for (int p = 0; p < part->GetNumberOfPages(); ++p) {
        part->GetPage(p)->CalculateStaffs(&dc);
        part->GetPage(p)->CreateRectangles();
    }
}

void BM_LayOutWholeScore(benchmark::State& state)
{
    qn::CQuillatone4Doc doc;
    qn::CPart* part = BuildScore(doc, static_cast<int>(state.range(0)));
    qn::CScoreDC dc;
    for (auto _ : state) {
        LayOut(*doc.GetScore(), part, dc);
        benchmark::DoNotOptimize(dc.GetPageCount());
    }
    state.counters["pages"] = part->GetNumberOfPages();
}
BENCHMARK(BM_LayOutWholeScore)->Arg(12000)->Unit(benchmark::kMillisecond);

// The view's zoom at 100%.
constexpr double kViewZoom100 = 1.0;
// Filled systems on each side of the middle one: more than a page holds.
constexpr int kFilledAround = 60;
constexpr int kEventsPerMeasure = 8;

// Eighth-note chords of three notes across every measure of the systems
// around the middle one, and a clef at the start of each measure.
void FillMiddleSystems(qn::CQuillatone4Doc& doc, qn::CPart* part)
{
    qn::CSystemManager& manager = *part->GetSystemManager();
    const auto systems = static_cast<int>(manager.GetNumOfSystems());
    const int middle = systems / 2;
    qn::CScoreIdGenerator& ids = doc.GetIdGenerator();
    for (int i = std::max(0, middle - kFilledAround); i < std::min(systems, middle + kFilledAround); ++i) {
        qn::CSystem* system = manager.GetSystemRef(static_cast<unsigned long>(i));
        for (int staff = 0; staff < system->GetNumOfMeasures(); ++staff) {
            qn::CMeasure* measure = system->GetMeasure(staff);
            qn::CClefChunk::InsertClef(nullptr, measure, 0, ids.GetNewID());
            for (int e = 0; e < kEventsPerMeasure; ++e) {
                auto* event = new qn::CVerticalEventChunk(ids.GetNewID());
                event->SetLogicalPos(1500 + e * (kSystemWidth - 2000) / kEventsPerMeasure);
                event->InsertSelfToMeasure(measure);
                auto* stem = new qn::CStemChunk(ids.GetNewID(), qn::kEighth, 0);
                stem->SetVoice(0);
                if (!stem->InsertSelfToVE(event)) {
                    delete stem;
                    continue;
                }
                for (int pitch : {0x8000 + e % 4, 0x8002 + e % 4, 0x8004 + e % 4})
                    (new qn::CNoteChunk(ids.GetNewID(), pitch, qn::kAccidentalNone))->InsertSelf(stem);
            }
        }
    }
    doc.GetScore()->SetupClefsAndSignatures();
}

// The page that shows the middle system.
qn::CENFPage* MiddlePage(qn::CPart* part)
{
    qn::CSystemManager& manager = *part->GetSystemManager();
    const qn::CSystem* middle = manager.GetSystemRef(manager.GetNumOfSystems() / 2);
    for (int p = 0; p < part->GetNumberOfPages(); ++p)
        if (part->GetPage(p)->FindSystem(middle) != nullptr)
            return part->GetPage(p);
    return nullptr;
}

void BM_DrawOnePage(benchmark::State& state)
{
    qn::CQuillatone4Doc doc;
    qn::CPart* part = BuildScore(doc, static_cast<int>(state.range(0)));
    FillMiddleSystems(doc, part);
    qn::CScoreDC dc;
    dc.SetZoom(kViewZoom100);
    LayOut(*doc.GetScore(), part, dc);
    qn::CENFPage* page = MiddlePage(part);
    if (page == nullptr) {
        state.SkipWithError("no page shows the middle system");
        return;
    }
    const qn::CRect rect = dc.GetPageWithShadowRect(page->GetPageNumber());
    if (rect.Width() <= 0 || rect.Height() <= 0 || rect.Width() > 4000 || rect.Height() > 4000) {
        state.SkipWithError("the page is not a screen page at 100%");
        return;
    }
    QImage image(rect.Width(), rect.Height(), QImage::Format_RGB32);
    auto draw = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        // The page's rectangle is in device pixels already.
        painter.translate(-rect.left, -rect.top);
        qn::CDC device;
        device.Attach(&painter);
        dc.BeginPainting(&device, false, false);
        page->Draw(&dc, nullptr, nullptr);
        dc.EndPainting();
        device.Detach();
    };
    // What is timed must draw something: the page's ink, counted once.
    draw();
    long long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(line[x]) < 128)
                ++ink;
    }
    if (ink < 10000) {
        state.SkipWithError("the page drew (almost) nothing");
        return;
    }
    for (auto _ : state)
        draw();
    state.counters["pages"] = part->GetNumberOfPages();
    state.counters["lines"] = page->GetNumOfSystems();
    state.counters["ink_pixels"] = static_cast<double>(ink);
    state.counters["page_px"] = rect.Width() * rect.Height();
}
BENCHMARK(BM_DrawOnePage)->Arg(12000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
