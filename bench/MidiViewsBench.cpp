// The piano roll over a part of 1,000 measures holding 16,000 notes, in a
// 1,200 x 800 client area: a paint at three zooms, the rebuild of the
// rectangles that follows every change (update hint 0) and the hit test of
// one hover.  Targets (Release): each within 16 ms, one frame.
#include <QtWidgets/QWidget>

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiPianoRoll.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "MidiBenchPiece.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <memory>

namespace {

constexpr int kMeasures = 1000;

// A piano roll with a client area of its own size, without a window.
class SizedRoll : public qn::CMidiPianoRoll
{
public:
    void GetClientRect(qn::LPRECT rect) const override { *rect = qn::CRect(0, 0, 1200, 800); }
};

struct Piece
{
    Piece()
    {
        qn::CMidiPart* part = qn::bench::MakeNotePiece(doc, midi, 1, kMeasures);
        doc.AddView(&view);
        view.SetDisplayedPart(part);
        view.OnUpdate(nullptr, 0, nullptr);
    }
    ~Piece() { doc.RemoveView(&view); }

    qn::CQuillatone4Doc doc;
    qn::CMidi* midi = nullptr;
    SizedRoll view;
};

Piece& ThePiece()
{
    static Piece piece;
    return piece;
}

void BM_PianoRollPaint(benchmark::State& state)
{
    Piece& piece = ThePiece();
    piece.view.SetXZoom(static_cast<double>(state.range(0)) / 1000.0);
    piece.view.OnHScroll2(qn::CScrView::kTrack, piece.view.GetTotalSize().cx / 2);
    QImage image(1200, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        qn::CDC dc(nullptr, new QPainter(&image), nullptr);
        piece.view.OnDraw(&dc);
    }
}
BENCHMARK(BM_PianoRollPaint)->Arg(10)->Arg(250)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_PianoRollRebuild(benchmark::State& state)
{
    Piece& piece = ThePiece();
    for (auto _ : state)
        piece.view.OnUpdate(nullptr, 0, nullptr);
}
BENCHMARK(BM_PianoRollRebuild)->Unit(benchmark::kMillisecond);

void BM_PianoRollHover(benchmark::State& state)
{
    Piece& piece = ThePiece();
    piece.view.SetXZoom(0.25);
    piece.view.OnHScroll2(qn::CScrView::kTrack, piece.view.GetTotalSize().cx / 2);
    int x = 0;
    for (auto _ : state) {
        piece.view.OnMouseMove(0, qn::CPoint(200 + (x++ % 900), 400));
        benchmark::DoNotOptimize(piece.view.GetHoveredRect());
    }
}
BENCHMARK(BM_PianoRollHover)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
