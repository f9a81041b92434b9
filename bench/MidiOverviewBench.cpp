// The overview and the controllers lane over a part of 16 tracks x 1,000
// measures (16 notes a measure in each track, 256,000 notes), in a
// 1,200 x 800 client area: a paint of each at three zooms, and the rebuild
// of their rectangles on update hint 0.  Targets (Release): each within
// 16 ms, one frame.
#include <QtWidgets/QWidget>

#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiControllersView.h"
#include "App/MidiViews/MidiOverView.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

namespace {

constexpr int kTracks = 16;
constexpr int kMeasures = 1000;
constexpr int kNotesPerMeasure = 16;

// The views with a client area of their own size, without a window.
class SizedOverview : public qn::CMidiOverView
{
public:
    void GetClientRect(qn::LPRECT rect) const override { *rect = qn::CRect(0, 0, 1200, 800); }
};

class SizedLane : public qn::CMidiControllersView
{
public:
    void GetClientRect(qn::LPRECT rect) const override { *rect = qn::CRect(0, 0, 1200, 800); }
};

struct Piece
{
    Piece()
    {
        doc.m_bAutoDelete = 0;
        midi = new qn::CMidi;
        midi->CreateMidi(&doc);
        doc.SetMidi(midi);
        qn::CMidiPart* part = midi->InsertNewPart(0);
        for (int t = 0; t < kTracks; ++t)
            part->AppendTrack(new qn::CMidiTrack(midi->GenID(), part));
        for (int i = 0; i < kMeasures; ++i)
            part->AppendNewSystem(true);
        for (int t = 1; t <= kTracks; ++t) {
            qn::CMidiTrack* track = part->GetTrack(t);
            for (int m = 0; m < kMeasures; ++m) {
                qn::CMidiMeasure* measure = track->GetMeasure(m);
                const long step = measure->GetMeasureDuration() / kNotesPerMeasure;
                for (int n = 0; n < kNotesPerMeasure; ++n) {
                    auto* note =
                        new qn::CMidiNote(midi->GenID(), 36 + (t * 3 + m * 7 + n * 5) % 48, 80, n * step, step);
                    note->SetDisplayTime(n * step);
                    note->SetDisplayDuration(step);
                    note->SetVelocities(40 + n * 5, 40 + n * 5, false);
                    measure->InsertEvent(note);
                }
            }
        }
        doc.AddView(&overview);
        overview.SetDisplayedPart(part);
        overview.OnUpdate(nullptr, 0, nullptr);
        doc.AddView(&lane);
        lane.SetDisplayedTrack(part->GetTrack(1));
        lane.OnUpdate(nullptr, 0, nullptr);
    }
    ~Piece()
    {
        doc.RemoveView(&overview);
        doc.RemoveView(&lane);
    }

    qn::CQuillatone4Doc doc;
    qn::CMidi* midi = nullptr;
    SizedOverview overview;
    SizedLane lane;
};

Piece& ThePiece()
{
    static Piece piece;
    return piece;
}

template <typename View>
void Paint(benchmark::State& state, View& view)
{
    view.SetXZoom(static_cast<double>(state.range(0)) / 1000.0);
    view.OnHScroll2(qn::CScrView::kTrack, view.GetTotalSize().cx / 2);
    QImage image(1200, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        qn::CDC dc(nullptr, new QPainter(&image), nullptr);
        view.OnDraw(&dc);
    }
}

void BM_OverviewPaint(benchmark::State& state)
{
    Paint(state, ThePiece().overview);
}
BENCHMARK(BM_OverviewPaint)->Arg(10)->Arg(250)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_OverviewRebuild(benchmark::State& state)
{
    Piece& piece = ThePiece();
    for (auto _ : state)
        piece.overview.OnUpdate(nullptr, 0, nullptr);
}
BENCHMARK(BM_OverviewRebuild)->Unit(benchmark::kMillisecond);

// One note a pitch higher or lower (within its row's range), then the
// rebuild: one measure's bars are made again, the rest kept.
void BM_OverviewRebuildAfterOneNote(benchmark::State& state)
{
    Piece& piece = ThePiece();
    qn::CMidiMeasure* measure = piece.midi->GetPart(0)->GetTrack(5)->GetMeasure(500);
    auto* note = dynamic_cast<qn::CMidiNote*>(measure->GetEvent(0));
    int step = 1;
    for (auto _ : state) {
        note->SetPitch(note->GetPitch() + step);
        step = -step;
        piece.overview.OnUpdate(nullptr, 0, nullptr);
    }
}
BENCHMARK(BM_OverviewRebuildAfterOneNote)->Unit(benchmark::kMillisecond);

void BM_ControllersPaint(benchmark::State& state)
{
    Piece& piece = ThePiece();
    piece.lane.SetLane(static_cast<int>(state.range(1)));
    Paint(state, piece.lane);
}
BENCHMARK(BM_ControllersPaint)
    ->Args({10, qn::CMidiControllersView::kLaneVelocity})
    ->Args({250, qn::CMidiControllersView::kLaneVelocity})
    ->Args({4000, qn::CMidiControllersView::kLaneVelocity})
    ->Args({250, qn::CMidiControllersView::kLaneTempo})
    ->Args({250, 1 + 7})
    ->Unit(benchmark::kMillisecond);

void BM_ControllersRebuild(benchmark::State& state)
{
    Piece& piece = ThePiece();
    piece.lane.SetLane(qn::CMidiControllersView::kLaneVelocity);
    for (auto _ : state)
        piece.lane.OnUpdate(nullptr, 0, nullptr);
}
BENCHMARK(BM_ControllersRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
