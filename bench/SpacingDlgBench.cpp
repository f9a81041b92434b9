// The Spacing dialog on a part of 16 staves laid out over 100 pages: a
// keystroke in a distance cell (the open action cancelled, the system's
// values applied again, the part laid out again) followed by a repaint of
// a screen of the score; and Copy to "All systems", undone between runs.
// A scroll list box of 500 rows repainted.  Targets (Release, one core): a
// keystroke with its repaint within 16 ms, Copy within 1 s, the list's
// repaint within 16 ms (drawing all 500 rows has no target).
#include "PartBenchSupport.h"
#include "QtBenchMain.h"

#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Controls/ScrollListBox.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Font.h"
#include "Undo/ScoreOperator.h"
#include "Undo/UndoManager.h"
#include "Score/Pagging/ScoreContext.h"
#include "Score/Structure/Part.h"
#include "UI/Structure/ENFSpacingDlg.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kStaves = 16;
// About six systems to a page.
constexpr int kSystems = 600;

struct Orchestra
{
    Orchestra()
    {
        qn::bench::BuildPartScore(doc, kStaves, kSystems, qn::CSystem::kDefaultWidth);
        doc.GetScore()->RearrangePages(nullptr);
        context = std::make_unique<qn::CScoreContext>(doc.GetScore(), &doc.GetScoreOperator(), nullptr);
        context->SetZoom(100.0);
        context->Validate_Correct();
    }
    int Pages() { return doc.GetScore()->GetPart(0)->GetNumberOfPages(); }
    qn::CQuillatone4Doc doc;
    std::unique_ptr<qn::CScoreContext> context;
};

// A screen of the score view.
void Repaint(qn::CScoreContext& context, QImage& screen)
{
    QPainter painter(&screen);
    qn::CDC dc(nullptr, &painter, nullptr);
    const qn::CRect rect(0, 0, screen.width(), screen.height());
    context.DrawScore(&dc, &rect);
    dc.Detach();
}

void BM_SpacingKeystrokeReappliedAndRepainted(benchmark::State& state)
{
    Orchestra orchestra;
    QImage screen(1280, 1024, QImage::Format_ARGB32_Premultiplied);
    qn::CENFSpacingDlg dialog(nullptr);
    dialog.m_pScoreContext = orchestra.context.get();
    dialog.StartOnContext();
    dialog.TakeRow(kStaves / 2);
    int key = 0;
    for (auto _ : state) {
        dialog.m_dTopDistance = 5.0 + (key++ % 10) / 10.0;
        dialog.Apply(false);
        Repaint(*orchestra.context, screen);
    }
    dialog.CommitChanges();
    state.counters["pages"] = orchestra.Pages();
}
BENCHMARK(BM_SpacingKeystrokeReappliedAndRepainted)->Unit(benchmark::kMillisecond);

void BM_SpacingCopyToAllSystems(benchmark::State& state)
{
    Orchestra orchestra;
    for (auto _ : state) {
        qn::CENFSpacingDlg dialog(nullptr);
        dialog.m_pScoreContext = orchestra.context.get();
        dialog.StartOnContext();
        dialog.TakeRow(3);
        dialog.m_dTopDistance = 7.5;
        dialog.m_dSystemSpacing = 6.0;
        dialog.ApplyToPart();
        dialog.CommitChanges();
        state.PauseTiming();
        orchestra.doc.GetUndoManager().Undo();
        orchestra.doc.GetUndoManager().RemoveRedoOperations();
        orchestra.doc.GetScore()->RearrangePages(nullptr);
        orchestra.context->Validate_Correct();
        state.ResumeTiming();
    }
    state.counters["pages"] = orchestra.Pages();
}
BENCHMARK(BM_SpacingCopyToAllSystems)->Unit(benchmark::kMillisecond)->Iterations(3);

// A list box of 500 rows in the spacing dialog's columns.
struct LongList
{
    LongList()
    {
        widget.resize(420, 300);
        box.Attach(&widget);
        box.SetupCustomDrawing();
        const int stops[6] = {15, 66, 94, 143, 200, 255};
        box.SetTabStops(6, stops);
        box.SetFlags(0x10015);
        for (int row = 0; row < 500; ++row) {
            char text[128];
            std::snprintf(text, sizeof text, "%i.\tContrabassoon %i\tCbsn.\t%.1lf\t%.1lf\t%.2lf", row + 1, row,
                          19.7, 21.9, 0.67);
            box.AddString(text);
        }
        box.SetCurSel(250);
        widget.scrollToItem(widget.item(250));
    }
    ~LongList() { box.Detach(); }
    QListWidget widget;
    qn::CScrollListBox box;
};

// What the user sees: the list's viewport painted again, every row in view
// drawn through the list box.
void BM_ScrollListBox500RowsRepaint(benchmark::State& state)
{
    LongList list;
    QImage image(list.widget.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        list.widget.viewport()->render(&image);
}
BENCHMARK(BM_ScrollListBox500RowsRepaint)->Unit(benchmark::kMillisecond);

// Every one of the 500 rows drawn, as a list as tall as its rows would.
void BM_ScrollListBoxAll500RowsDrawn(benchmark::State& state)
{
    LongList list;
    QImage image(320, 18, QImage::Format_ARGB32_Premultiplied);
    qn::CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    for (auto _ : state) {
        QPainter painter(&image);
        qn::CDC dc(nullptr, &painter, nullptr);
        dc.SelectObject(&font);
        for (int row = 0; row < 500; ++row) {
            qn::tagDRAWITEMSTRUCT item{};
            item.itemID = static_cast<unsigned int>(row);
            item.itemAction = 1;
            item.itemState = row == 250 ? qn::ODS_SELECTED : 0u;
            item.hDC = &dc;
            item.rcItem = {0, 0, 320, 18};
            list.box.DrawItem(&item);
        }
        dc.SelectObject(static_cast<qn::CFont*>(nullptr));
        dc.Detach();
    }
}
BENCHMARK(BM_ScrollListBoxAll500RowsDrawn)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
