// Opening the MIDI dialogs (File Settings, Paste Special, Select, Metronome
// Settings, the play range window, the jukebox's playlist and floating
// window, an event's dialog, Create New Event, the measure and track
// properties, Velocity/Duration) on a model of 1,000 measures in four tracks, about a 100-page
// score: the form built, initialised from the model and closed again.
// Target (Release): each opening within 100 ms.
#include <QtWidgets/QWidget>

#include "App/Document/Quillatone4Doc.h"
#include "Dialogs/MidiEvents/JukeboxDialogs.h"
#include "Dialogs/MidiEvents/MidiEventDialog.h"
#include "Dialogs/MidiEvents/MidiFileDialog.h"
#include "Dialogs/MidiEvents/MidiMetronomeDialog.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "Dialogs/MidiEvents/MidiPasteDialog.h"
#include "Dialogs/MidiEvents/MidiPlayRangeDialog.h"
#include "Dialogs/MidiEvents/MidiSelectionDialog.h"
#include "Dialogs/MidiEvents/MidiSystemDialog.h"
#include "Dialogs/MidiEvents/MidiTrackDialog.h"
#include "Dialogs/MidiEvents/MidiVelocityDurationDialog.h"
#include "Dialogs/MidiEvents/NewEventDialog.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

namespace {

constexpr int kMeasures = 1000;
constexpr int kTracks = 4;
constexpr int kNotesPerMeasure = 8;

struct Piece
{
    Piece()
    {
        doc.m_bAutoDelete = 0;
        midi = new qn::CMidi;
        midi->CreateMidi(&doc);
        doc.SetMidi(midi);
        part = midi->InsertNewPart(0);
        for (int t = 0; t < kTracks; ++t)
            part->AppendTrack(new qn::CMidiTrack(midi->GenID(), part));
        for (int i = 0; i < kMeasures; ++i)
            part->AppendNewSystem(true);
        for (int t = 1; t <= kTracks; ++t) {
            qn::CMidiTrack* track = part->GetTrack(t);
            for (int m = 0; m < kMeasures; ++m) {
                qn::CMidiMeasure* measure = track->GetMeasure(m);
                const long step = measure->GetMeasureDuration() / kNotesPerMeasure;
                for (int n = 0; n < kNotesPerMeasure; ++n)
                    measure->InsertEvent(new qn::CMidiNote(midi->GenID(), 48 + (m + n * 5) % 36, 80, n * step, step));
            }
        }
    }

    qn::CQuillatone4Doc doc;
    qn::CMidi* midi = nullptr;
    qn::CMidiPart* part = nullptr;
};

Piece& ThePiece()
{
    static Piece piece;
    return piece;
}

// Each modal run is answered at once by closing the dialog.
qn::ScopedModalAnswerer& CloseAtOnce()
{
    static qn::ScopedModalAnswerer answerer([](const qn::ModalRequest&) {
        return QVariant::fromValue(qn::DialogModalAction([](qn::CDialog* dialog) { dialog->EndDialog(2); }));
    });
    return answerer;
}

template <class Make>
void RunModal(benchmark::State& state, Make make)
{
    ThePiece();
    CloseAtOnce();
    for (auto _ : state) {
        auto dialog = make();
        benchmark::DoNotOptimize(dialog->DoModal());
    }
}

void BM_OpenFileSettings(benchmark::State& state)
{
    RunModal(state, [] { return std::make_unique<qn::CMidiFileDialog>(ThePiece().part, nullptr); });
}
BENCHMARK(BM_OpenFileSettings)->Unit(benchmark::kMillisecond);

void BM_OpenPasteSpecial(benchmark::State& state)
{
    RunModal(state, [] {
        auto dialog = std::make_unique<qn::CMidiPasteDialog>(ThePiece().part, nullptr);
        dialog->m_pTrack = ThePiece().part->GetTrack(1);
        return dialog;
    });
}
BENCHMARK(BM_OpenPasteSpecial)->Unit(benchmark::kMillisecond);

void BM_OpenSelect(benchmark::State& state)
{
    RunModal(state, [] { return std::make_unique<qn::CMidiSelectionDialog>(ThePiece().midi, nullptr); });
}
BENCHMARK(BM_OpenSelect)->Unit(benchmark::kMillisecond);

void BM_OpenMetronomeSettings(benchmark::State& state)
{
    RunModal(state, [] { return std::make_unique<qn::CMidiMetronomeDialog>(nullptr); });
}
BENCHMARK(BM_OpenMetronomeSettings)->Unit(benchmark::kMillisecond);

void BM_OpenJukeboxPlaylist(benchmark::State& state)
{
    qn::CJukebox::GetInstance(true)->Files().assign(100, "/music/piece.enf");
    RunModal(state, [] { return std::make_unique<qn::CJukeboxDialog>(nullptr); });
}
BENCHMARK(BM_OpenJukeboxPlaylist)->Unit(benchmark::kMillisecond);

void BM_OpenPlayRange(benchmark::State& state)
{
    Piece& piece = ThePiece();
    for (auto _ : state) {
        auto* range = new qn::CMidiPlayRangeDialog(piece.midi, nullptr);
        range->Create(qn::CMidiPlayRangeDialog::kFormId, nullptr);
        range->OnClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenPlayRange)->Unit(benchmark::kMillisecond);

void BM_OpenJukeboxFloating(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(qn::CJukeboxFloating::GetInstance(true, nullptr));
        qn::CJukeboxFloating::DeleteInstance();
        // The window's deletion is its own cost, not the next dialog's.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenJukeboxFloating)->Unit(benchmark::kMillisecond);

// A note in the middle of the piece, with its delete button, as a double
// click in the event list opens it.
void BM_OpenEventDialog(benchmark::State& state)
{
    RunModal(state, [] {
        qn::CMidiTrackEvent* note = ThePiece().part->GetTrack(2)->GetMeasure(kMeasures / 2)->GetEvent(0);
        return std::make_unique<qn::CMidiEventDialog>(note, nullptr, true);
    });
}
BENCHMARK(BM_OpenEventDialog)->Unit(benchmark::kMillisecond);

void BM_OpenNewEvent(benchmark::State& state)
{
    RunModal(state, [] { return std::make_unique<qn::CNewEventDialog>(nullptr); });
}
BENCHMARK(BM_OpenNewEvent)->Unit(benchmark::kMillisecond);

void BM_OpenMeasureProperties(benchmark::State& state)
{
    RunModal(state, [] {
        return std::make_unique<qn::CMidiSystemDialog>(ThePiece().part->GetTrack(1)->GetMeasure(kMeasures / 2)->GetSystem(),
                                                       nullptr);
    });
}
BENCHMARK(BM_OpenMeasureProperties)->Unit(benchmark::kMillisecond);

void BM_OpenTrackProperties(benchmark::State& state)
{
    RunModal(state, [] {
        auto dialog = std::make_unique<qn::CMidiTrackDialog>(nullptr);
        dialog->m_pTrack = ThePiece().part->GetTrack(1);
        dialog->m_strName = "Piano";
        dialog->m_pOperator = &ThePiece().doc.GetScoreOperator();
        return dialog;
    });
}
BENCHMARK(BM_OpenTrackProperties)->Unit(benchmark::kMillisecond);

void BM_OpenVelocityDuration(benchmark::State& state)
{
    RunModal(state, [] { return std::make_unique<qn::CMidiVelocityDurationDialog>(nullptr); });
}
BENCHMARK(BM_OpenVelocityDuration)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
