// Laying out a whole score of about 500 pages (one part, two staves, four
// systems to a line on the default pages): pagination, the calculation
// pass over every page and staff, the staves' rectangles and the hit
// rectangles of every line; and drawing one page offscreen onto an image
// through the score drawing context.  Goal: the whole layout well under one
// second on one core, one page drawn in a few milliseconds.
#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Pagging/ENFPage.h"

#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include <QImage>
#include <QPainter>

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

void BM_DrawOnePage(benchmark::State& state)
{
    qn::CQuillatone4Doc doc;
    qn::CPart* part = BuildScore(doc, static_cast<int>(state.range(0)));
    qn::CScoreDC dc;
    dc.SetZoom(100.0);
    LayOut(*doc.GetScore(), part, dc);
    qn::CENFPage* page = part->GetPage(part->GetNumberOfPages() / 2);
    const qn::CRect rect = dc.GetPageWithShadowRect(page->GetPageNumber());
    QImage image(1400, 1800, QImage::Format_RGB32);
    for (auto _ : state) {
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
    }
    state.counters["pages"] = part->GetNumberOfPages();
}
BENCHMARK(BM_DrawOnePage)->Arg(12000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
