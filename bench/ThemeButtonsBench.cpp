// The themed buttons: a warm repaint of the main window's Note Editor page
// (its buttons drawn by the tool-button style from the theme's pictures)
// within a frame (16 ms), and the tool search's list built with the
// pictures of its 165 tools (four lookups and two pictures each) within
// 100 ms, the pixmap cache emptied first.  Both in a Release build; the
// "Symbol Selection" pages' warm repaint is qn_palette_selector_paint_bench.
#include "ProgramBenchMain.h"

#include "App/MainWindow/MainFrm.h"
#include "Mac/MacMFC/Controls/BlueTabBar.h"
#include "Mac/MacMFC/Controls/ToolSearch.h"

#include <QtGui/QImage>
#include <QtGui/QPixmapCache>

namespace {

using namespace qn;

void BM_NoteEditorPageRepaintWarm(benchmark::State& state)
{
    CMainFrame frame;
    if (!frame.LoadFrame()) {
        state.SkipWithError("the main window did not load");
        return;
    }
    CBlueTabBar* tabs = frame.GetBlueTabBar();
    QWidget* page = tabs != nullptr ? tabs->GetTabWidget(static_cast<unsigned int>(tabs->GetCurrentTab())) : nullptr;
    if (page == nullptr) {
        state.SkipWithError("no tool page");
        return;
    }
    page->resize(page->sizeHint().expandedTo(QSize(1000, 50)));
    QImage target(page->size(), QImage::Format_ARGB32_Premultiplied);
    page->render(&target);
    for (auto _ : state) {
        page->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_NoteEditorPageRepaintWarm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ToolSearchModelBuild(benchmark::State& state)
{
    for (auto _ : state) {
        QPixmapCache::clear();
        CToolSearchModel model;
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ToolSearchModelBuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithProgram(argc, argv, "QuillatoneThemeButtonsBench", nullptr);
}
