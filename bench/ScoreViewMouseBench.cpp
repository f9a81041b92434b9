// The score view's mouse over a long score (100 pages and more): a move
// without a button while a note value is the tool (page, staff and symbol
// under the mouse, the note cursor), expected below 2 ms; and one step of
// a rubber band dragged over a whole page in select mode (the symbols
// inside found and highlighted, the band drawn), expected below 16 ms.
// Release build.
#include "ScoreViewBenchSupport.h"

#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Editor/Selection.h"

#include <vector>

namespace {

qn::CQuillatone4View* g_view = nullptr;

constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kQuarterNote = 16403;

// The current page of the view in client points.
qn::CRect PageOnView(qn::CQuillatone4View* view)
{
    qn::CScoreContext* context = view->GetScoreContext();
    const qn::CRect page = context->GetPagesDC().GetPageWithoutShadowRect(context->GetCurrentPageIndex());
    const qn::CPoint topLeft = view->FromPageArea(qn::CPoint(page.left, page.top));
    return qn::CRect(topLeft.x, topLeft.y, topLeft.x + page.Width(), topLeft.y + page.Height());
}

// A grid of points over the page, row by row.
std::vector<qn::CPoint> PointsOver(const qn::CRect& page)
{
    std::vector<qn::CPoint> points;
    for (int row = 1; row < 16; ++row)
        for (int column = 1; column < 8; ++column)
            points.emplace_back(page.left + page.Width() * column / 8, page.top + page.Height() * row / 16);
    return points;
}

bool Ready(benchmark::State& state)
{
    if (g_view == nullptr || g_view->GetScoreContext() == nullptr) {
        state.SkipWithError("no score view");
        return false;
    }
    state.counters["pages"] = g_view->GetScoreContext()->GetNumberOfPagesInPart();
    return true;
}

void BM_MouseMoveWithANoteTool(benchmark::State& state)
{
    if (!Ready(state))
        return;
    qn::CEMFPalettes* palettes = qn::CEMFPalettes::GetInstance();
    palettes->Flags(qn::CEMFPalettes::kEditModeMask, qn::CEMFPalettes::kModeInsert);
    // The tool's button toggles: pressed only when the tool is off.
    if (!palettes->IsCommandOn(kQuarterNote))
        palettes->UpdateCommandsState(kQuarterNote);
    const std::vector<qn::CPoint> points = PointsOver(PageOnView(g_view));
    std::size_t next = 0;
    for (auto _ : state) {
        g_view->OnMouseMove(0, points[next]);
        next = (next + 1) % points.size();
    }
    state.counters["note tool on"] = palettes->IsCommandOn(kQuarterNote) ? 1 : 0;
}
BENCHMARK(BM_MouseMoveWithANoteTool)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RubberBandStepOverAPage(benchmark::State& state)
{
    if (!Ready(state))
        return;
    qn::CEMFPalettes* palettes = qn::CEMFPalettes::GetInstance();
    palettes->Flags(qn::CEMFPalettes::kEditModeMask, qn::CEMFPalettes::kModeSelect);
    const qn::CRect page = PageOnView(g_view);
    g_view->OnLButtonDown(kLeftButton, qn::CPoint(page.left + 2, page.top + 2));
    // The band's end goes back and forth between the page's far corner and
    // a point inside it: every step finds and highlights anew.
    const qn::CPoint ends[] = {qn::CPoint(page.right - 2, page.bottom - 2),
                               qn::CPoint(page.left + page.Width() / 2, page.top + page.Height() / 2)};
    std::size_t next = 0;
    for (auto _ : state) {
        g_view->OnMouseMove(kLeftButton, ends[next]);
        next = 1 - next;
    }
    g_view->OnLButtonUp(0, ends[0]);
    qn::CSelection* selection = g_view->GetScoreContext()->GetSelection();
    state.counters["selected"] = selection != nullptr ? static_cast<double>(selection->GetChunkList().size()) : 0.0;
}
BENCHMARK(BM_RubberBandStepOverAPage)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // About 70 systems a page: 7200 give more than 100 pages.
    return qn::bench::RunWithLongScoreView(argc, argv, "Quillatone Score View Mouse Bench", 7200,
                                           [](qn::CQuillatone4View* view) { g_view = view; });
}
