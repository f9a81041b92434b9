// The first paint of every page of "Symbol Selection": each page's tool
// buttons drawn with their pictures.  Cold: a new dialog, with the pixmap
// cache emptied, so that every picture is read and rendered from its SVG
// file; the target is a median below 150 ms.  Warm: the pages of a dialog
// that has shown them once painted again, which must fit in a frame (16 ms).
// Both in a Release build.
#include "Mac/MacMFC/Controls/PaletteSelectorDlg.h"
#include "Mac/MacMFC/Controls/QNQtPageWidget.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QWidget>

namespace {

using qn::CPaletteSelectorDlg;

// Paints every page of the dialog into one picture; the number of pixels
// that came out inked, so that the work is not thrown away.
int PaintPages(CPaletteSelectorDlg& selector, QImage& picture)
{
    int inked = 0;
    for (int page = 0; page < CPaletteSelectorDlg::kPageCount; ++page) {
        QWidget* widget = selector.GetPageWidget(page);
        if (widget == nullptr)
            continue;
        widget->resize(widget->sizeHint().expandedTo(QSize(320, 200)));
        picture.fill(Qt::transparent);
        widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        inked += qAlpha(picture.pixel(picture.width() / 2, 20)) > 0 ? 1 : 0;
    }
    return inked;
}

void BM_SelectorPagesFirstPaintCold(benchmark::State& state)
{
    QImage picture(900, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPixmapCache::clear();
        CPaletteSelectorDlg selector;
        if (selector.Create(static_cast<const char*>(nullptr)) != 1) {
            state.SkipWithError("the selector was not made");
            return;
        }
        benchmark::DoNotOptimize(PaintPages(selector, picture));
        state.PauseTiming();
        selector.DestroyWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SelectorPagesFirstPaintCold)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SelectorPagesPaintWarm(benchmark::State& state)
{
    QImage picture(900, 600, QImage::Format_ARGB32_Premultiplied);
    CPaletteSelectorDlg selector;
    if (selector.Create(static_cast<const char*>(nullptr)) != 1) {
        state.SkipWithError("the selector was not made");
        return;
    }
    PaintPages(selector, picture);
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintPages(selector, picture));
    selector.DestroyWindow();
}
BENCHMARK(BM_SelectorPagesPaintWarm)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
