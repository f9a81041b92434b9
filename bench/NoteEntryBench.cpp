// One note entered by a click on a long score (100 pages and more), with
// what the program does after it: the insertion as one undo step, the
// part laid out again, and the view painted.  Expected below 16 ms (a
// frame).  Release build.  Each entered note is undone outside the timing,
// so that every click finds the same score; a second benchmark times that
// undo, with the click outside the timing.
#include "BenchOptions.h"
#include "ScoreViewBenchSupport.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Score/Drawing/ScoreDC.h"
#include "Score/Editor/EMFPalettes.h"
#include "Score/Operations/UndoManager.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

qn::CQuillatone4View* g_view = nullptr;
// `--evict-mb=N`: after each undo (outside the timing) the program reads and
// writes a buffer of N MB, so that every click starts from caches that hold
// none of the score, however long it is.  The undo lays the whole part out
// again, so on a long score it leaves the caches full of other data, where
// on a short one the click finds much of its own still there.
std::vector<unsigned char> g_evict;

void EvictCaches()
{
    constexpr std::size_t kLine = 64;
    for (std::size_t i = 0; i < g_evict.size(); i += kLine)
        g_evict[i] = static_cast<unsigned char>(g_evict[i] + 1);
    benchmark::DoNotOptimize(g_evict.data());
}

constexpr unsigned int kLeftButton = 1;
constexpr unsigned int kQuarterNote = 16403;

// A point on the middle line of the first staff of the current page's
// first line, late in its first measure (past the measure rest a new
// score shows in the middle), in view client points.
bool ClickPoint(qn::CPoint& point)
{
    qn::CScoreContext* context = g_view->GetScoreContext();
    qn::CENFPage* page = context->GetCurrentPage();
    if (page == nullptr || page->GetNumOfSystems() == 0 || page->GetENFSystem(0)->GetNumOfStaffs() == 0)
        return false;
    qn::CENFStaff* staff = page->GetENFSystem(0)->GetStaff(0);
    const qn::CMeasure* measure = staff->GetNextMeasure(nullptr);
    if (measure == nullptr)
        return false;
    qn::CScoreDC& pages = context->GetPagesDC();
    pages.SetCurrentStaff(staff);
    const double zoom = context->GetZoom() > 0.0 ? context->GetZoom() : 100.0;
    const int logical = staff->GetOriginX() + measure->GetCurrentWidth() * 4 / 5;
    const int x = static_cast<int>(logical * zoom / 100.0);
    const int y = pages.GetScaledPosForPitch(0x8004 | qn::CScoreDC::kSelectorOwn);
    point = g_view->FromPageArea(qn::CPoint(x, y));
    return true;
}

// Insert mode with the quarter note tool, and the point to click; false,
// the benchmark skipped, without a score view or a staff.
bool PrepareClick(benchmark::State& state, qn::CPoint& point)
{
    if (g_view == nullptr || g_view->GetScoreContext() == nullptr) {
        state.SkipWithError("no score view");
        return false;
    }
    qn::CEMFPalettes* palettes = qn::CEMFPalettes::GetInstance();
    palettes->Flags(qn::CEMFPalettes::kEditModeMask, qn::CEMFPalettes::kModeInsert);
    if (!palettes->IsCommandOn(kQuarterNote))
        palettes->UpdateCommandsState(kQuarterNote);
    if (!ClickPoint(point)) {
        state.SkipWithError("no staff on the page");
        return false;
    }
    return true;
}

void BM_NoteEnteredByAClick(benchmark::State& state)
{
    qn::CPoint point;
    if (!PrepareClick(state, point))
        return;
    QWidget* widget = g_view->GetSafeHwnd();
    int entered = 0;
    for (auto _ : state) {
        g_view->OnLButtonDown(kLeftButton, point);
        g_view->OnLButtonUp(0, point);
        widget->repaint();
        state.PauseTiming();
        if (g_view->GetDocument()->GetUndoManager().CanUndo()) {
            ++entered;
            g_view->OnEditUndo();
        }
        widget->repaint();
        EvictCaches();
        state.ResumeTiming();
    }
    // A click that enters nothing measures nothing.
    if (entered == 0)
        state.SkipWithError("the click entered no note");
    state.counters["entered"] = entered;
    state.counters["pages"] = g_view->GetScoreContext()->GetNumberOfPagesInPart();
}
BENCHMARK(BM_NoteEnteredByAClick)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The undo of one note entered by a click, with its re-layout and the
// repaint; the click that enters the note is outside the timing.  Ctrl+Z
// after one note is as local as the click, so it is expected within the
// same frame (16 ms) however long the score.
void BM_UndoOfANoteEnteredByAClick(benchmark::State& state)
{
    qn::CPoint point;
    if (!PrepareClick(state, point))
        return;
    QWidget* widget = g_view->GetSafeHwnd();
    qn::CUndoManager& history = g_view->GetDocument()->GetUndoManager();
    int undone = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const unsigned int before = history.GetUndoStackLength();
        g_view->OnLButtonDown(kLeftButton, point);
        g_view->OnLButtonUp(0, point);
        widget->repaint();
        const bool entered = history.GetUndoStackLength() > before;
        EvictCaches();
        state.ResumeTiming();
        if (entered) {
            g_view->OnEditUndo();
            widget->repaint();
            ++undone;
        }
    }
    if (undone == 0)
        state.SkipWithError("the click entered no note");
    state.counters["undone"] = undone;
    state.counters["pages"] = g_view->GetScoreContext()->GetNumberOfPagesInPart();
}
BENCHMARK(BM_UndoOfANoteEnteredByAClick)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // About 70 systems a page: 7200 give more than 100 pages; `--systems=300`
    // gives 6 pages, for the same click on a short score.
    const int systems = std::max(1, std::atoi(qn::bench::TakeOption(argc, argv, "systems", "7200").c_str()));
    const int evictMb = std::max(0, std::atoi(qn::bench::TakeOption(argc, argv, "evict-mb", "0").c_str()));
    g_evict.assign(static_cast<std::size_t>(evictMb) << 20U, 0);
    return qn::bench::RunWithLongScoreView(argc, argv, "Quillatone Note Entry Bench", systems,
                                           [](qn::CQuillatone4View* view) { g_view = view; });
}
