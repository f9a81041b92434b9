// The button pictures as the tab bar, the mini console and the status bar
// draw them.  Targets: loading and painting the pictures of one tab-bar page
// (the Note Editor page's twenty 44 x 44 buttons) below 50 ms cold, every
// picture read from the bundle afresh; a repaint of the mini console and of
// the status bar within 16 ms warm.
#include "ProgramBenchMain.h"

#include "Mac/MacMFC/Controls/MiniConsoleWidget.h"
#include "Mac/MacMFC/Controls/StatusBarMac.h"
#include "Mac/MacMFC/Document/MDIFrameWnd.h"
#include "App/MainWindow/MainFrm.h"
#include "UIResources/BitmapTable.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>

#include <vector>

namespace {

using namespace qn;

// The colour pictures of the Note Editor page's buttons, left to right.
const std::vector<unsigned int> kNoteEditorPage = {521, 549, 621, 625, 617, 64708, 613, 601, 645, 629,
                                                  565, 674, 541, 674, 561, 609, 529, 517, 64334, 64338};

void BM_TabBarPageCold(benchmark::State& state)
{
    QImage strip(44 * static_cast<int>(kNoteEditorPage.size()), 44, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPixmapCache::clear();
        strip.fill(Qt::white);
        QPainter painter(&strip);
        int x = 0;
        for (unsigned int id : kNoteEditorPage) {
            // A fresh reader each time: nothing is kept between pages.
            const QImage picture(QString::fromLatin1(g_BitmapList.GetBitmapPath(id)));
            painter.drawImage(x, 0, picture);
            x += 44;
        }
        painter.end();
        benchmark::DoNotOptimize(strip.constBits());
    }
}
BENCHMARK(BM_TabBarPageCold)->Unit(benchmark::kMillisecond);

void BM_MiniConsoleRepaintWarm(benchmark::State& state)
{
    CQNMiniConsoleWidget console;
    console.resize(240, 45);
    QImage target(console.size(), QImage::Format_ARGB32_Premultiplied);
    console.render(&target);
    for (auto _ : state) {
        console.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_MiniConsoleRepaintWarm)->Unit(benchmark::kMillisecond);

void BM_StatusBarRepaintWarm(benchmark::State& state)
{
    CMainFrame frame;
    if (!frame.LoadFrame()) {
        state.SkipWithError("the main window did not load");
        return;
    }
    auto* child = new CMDIChildWnd;
    child->Create(nullptr, "Song", 0, CRect(0, 0, 300, 200), &frame, nullptr);
    CStatusBarMac bar;
    bar.Create(child, 4);
    bar.resize(1000, 24);
    QImage target(bar.size(), QImage::Format_ARGB32_Premultiplied);
    bar.render(&target);
    for (auto _ : state) {
        bar.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    child->DestroyWindow();
}
BENCHMARK(BM_StatusBarRepaintWarm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithProgram(argc, argv, "QuillatoneButtonPicturesBench", nullptr);
}
