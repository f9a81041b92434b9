// The MIDI model the MIDI view benchmarks share: a document-owned model of
// one part with `tracks` tracks after the tempo track over `measures`
// systems, and 16 notes a measure (pitches spread over three octaves) on
// track 1.
#pragma once

#include "App/Document/Quillatone4Doc.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"

namespace qn::bench {

constexpr int kBenchNotesPerMeasure = 16;

// The model, given to the document; its part.
inline CMidiPart* MakeNotePiece(CQuillatone4Doc& doc, CMidi*& midi, int tracks, int measures)
{
    doc.m_bAutoDelete = 0;
    midi = new CMidi;
    midi->CreateMidi(&doc);
    doc.SetMidi(midi);
    CMidiPart* part = midi->InsertNewPart(0);
    for (int t = 0; t < tracks; ++t)
        part->AppendTrack(new CMidiTrack(midi->GenID(), part));
    for (int i = 0; i < measures; ++i)
        part->AppendNewSystem(true);
    CMidiTrack* track = part->GetTrack(1);
    for (int m = 0; m < measures; ++m) {
        CMidiMeasure* measure = track->GetMeasure(m);
        const long step = measure->GetMeasureDuration() / kBenchNotesPerMeasure;
        for (int n = 0; n < kBenchNotesPerMeasure; ++n) {
            auto* note = new CMidiNote(midi->GenID(), 48 + (m * 7 + n * 5) % 36, 80, n * step, step);
            note->SetDisplayTime(n * step);
            note->SetDisplayDuration(step);
            note->SetVelocities(80, 80, false);
            measure->InsertEvent(note);
        }
    }
    return part;
}

} // namespace qn::bench
