// The event list over a track of 1,000 measures holding 16,000 notes: the
// rebuild of its rows that follows every change (update hint 0) and the one
// that follows a selection made elsewhere (hint 10: the selection read, then
// the rows).  The karaoke view over four tracks of 2,000 syllables each:
// the rebuild of its lines (update hint 0), every syllable measured.
// Targets (Release): each within 16 ms, one frame.
#include "App/Document/Quillatone4Doc.h"
#include "App/MidiViews/MidiEventListBox.h"
#include "App/MidiViews/MidiKaraokeView.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MidiBenchPiece.h"
#include "QtBenchMain.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QListWidget>

#include <string>

namespace {

constexpr int kMeasures = 1000;
constexpr int kLyricTracks = 4;
constexpr int kSyllablesPerMeasure = 2;

struct Piece
{
    Piece()
    {
        // Track 1: the notes, every fifth selected; tracks 2 to 5: the syllables.
        qn::CMidiPart* part = qn::bench::MakeNotePiece(doc, midi, kLyricTracks + 1, kMeasures);
        qn::CMidiTrack* track = part->GetTrack(1);
        int n = 0;
        for (qn::CMidiTrackEvent* e = track->GetNextEvent(nullptr); e != nullptr; e = track->GetNextEvent(e))
            if (n++ % 5 == 0)
                e->Select();
        for (int t = 2; t < kLyricTracks + 2; ++t)
            for (int m = 0; m < kMeasures; ++m) {
                qn::CMidiMeasure* measure = part->GetTrack(t)->GetMeasure(m);
                const long step = measure->GetMeasureDuration() / kSyllablesPerMeasure;
                for (int s = 0; s < kSyllablesPerMeasure; ++s) {
                    auto* lyric = new qn::CMidiLyricText(midi->GenID());
                    lyric->SetText(qn::CString(("la" + std::to_string((m + s) % 10) + " ").c_str()));
                    lyric->SetTimes(s * step, s * step);
                    measure->InsertEvent(lyric);
                }
            }
        box.Attach(&list);
        box.SetTrack(track);
        box.Init();
        box.ResetList();
        doc.AddView(&karaoke);
        karaoke.OnUpdate(nullptr, 0, nullptr);
    }
    ~Piece()
    {
        doc.RemoveView(&karaoke);
        box.Detach();
    }

    qn::CQuillatone4Doc doc;
    qn::CMidi* midi = nullptr;
    QListWidget list;
    qn::CMidiEventListBox box;
    qn::CMidiKaraokeView karaoke;
};

Piece& ThePiece()
{
    static Piece piece;
    return piece;
}

void BM_EventListRebuild(benchmark::State& state)
{
    Piece& piece = ThePiece();
    const bool selection = state.range(0) == 10;
    for (auto _ : state) {
        if (selection)
            piece.box.InitSel();
        piece.box.ResetList();
    }
    state.counters["rows"] = piece.list.count();
}
BENCHMARK(BM_EventListRebuild)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_KaraokeRebuild(benchmark::State& state)
{
    Piece& piece = ThePiece();
    for (auto _ : state)
        piece.karaoke.OnUpdate(nullptr, 0, nullptr);
    std::size_t entries = 0;
    for (const qn::CKaraokeLine& line : piece.karaoke.GetLines())
        entries += line.m_entries.size();
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_KaraokeRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qn::bench::RunWithApplication(argc, argv);
}
