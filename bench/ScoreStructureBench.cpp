// The score structure dialog's tree with 5,000 elements: one paint of the
// view and one drag step of a selected staff (the selection moved a row and
// the view painted again).  The target is 16 ms a move in a Release build.
#include <QtWidgets/QWidget>

#include "Dialogs/Structure/ScrStrucDlg.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

// 10 documents of 10 score parts of 10 staves of 4 voices each, plus their
// documents and score parts: 5,110 elements.
void Fill(qn::CScrStrucTree& tree)
{
    int row = 0;
    const auto add = [&tree](int c, int r, int parent) {
        qn::CScrStrucElem e;
        e.m_nID = tree.Column(c).TakeID();
        e.m_nRow = r;
        e.m_nParentID = parent;
        e.m_names.emplace_back("Element");
        e.m_lines.push_back(e.m_nID);
        tree.Column(c).Add(e);
        return e.m_nID;
    };
    for (int d = 0; d < 10; ++d) {
        const int doc = add(0, row, -1);
        for (int p = 0; p < 10; ++p) {
            const int part = add(1, row, doc);
            for (int s = 0; s < 10; ++s) {
                const int staff = add(2, row, part);
                for (int v = 0; v < 4; ++v)
                    add(3, row + v, staff);
                row += 4;
            }
        }
    }
}

void BM_ScoreStructurePaintAndDrag(benchmark::State& state)
{
    qn::CScrStrucDlg dialog(nullptr);
    Fill(dialog.SourceTree());
    dialog.ImportTree();
    dialog.SetViewSize(870, 450);
    dialog.AdjustStrucTreeView();
    dialog.OnArrange();
    QImage image(870, 450, QImage::Format_RGB32);
    dialog.WorkTree().Column(2)[0].SetSel(1);
    int step = 1;
    for (auto _ : state) {
        dialog.WorkTree().MoveSelection(2, step);
        step = -step;
        qn::CDC dc(nullptr, new QPainter(&image), nullptr);
        dialog.View().OnDraw(&dc);
    }
}
BENCHMARK(BM_ScoreStructurePaintAndDrag)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
