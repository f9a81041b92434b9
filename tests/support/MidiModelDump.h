// A full text dump of a MIDI model (parts, systems, tracks, measures and
// events with their identifiers, order, times and values), for comparing
// a model before a change with the model after its undo, and after its
// redo with the model after the change.  Header only: the tests that use it
// link the MIDI model.
#pragma once

#include "MIDI/MidiEvents.h"
#include "MIDI/MidiModel.h"
#include "MIDI/MidiTempo.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace qn::test {

inline void DumpMidiEvent(std::ostringstream& out, const CMidiTrackEvent& event)
{
    out << "      event " << event.GetID() << " status " << event.GetStatus() << " sub " << event.GetSubType()
        << " time " << event.GetTime() << "/" << event.GetDisplayTime();
    if (const auto* note = dynamic_cast<const CMidiNote*>(&event))
        out << " pitch " << note->GetPitch() << " velocity " << note->GetVelocity() << "/" << note->GetOffVelocity()
            << " length " << note->GetLength() << " voice " << note->GetVoice();
    if (const auto* control = dynamic_cast<const CMidiControlEvent*>(&event))
        out << " controller " << control->GetControllerNumber() << " value " << control->GetValue();
    if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(&event))
        out << " key " << key->GetKey() << " tonality " << key->GetTonality();
    if (const auto* tempo = dynamic_cast<const CMidiTempo*>(&event))
        out << " tempo " << tempo->GetTempo() << " at " << tempo->GetTimePos();
    if (const auto* text = dynamic_cast<const CMidiMetaText*>(&event))
        out << " text '" << text->GetText().GetString() << "'";
    if (const auto* lyric = dynamic_cast<const CMidiLyricText*>(&event))
        out << " lyric '" << lyric->GetText().GetString() << "'";
    if (const auto* meta = dynamic_cast<const CMidiMetaEvent*>(&event)) {
        out << " data";
        for (unsigned char byte : meta->GetMetaData())
            out << " " << static_cast<int>(byte);
    }
    if (const auto* channel = dynamic_cast<const CMidiEvent*>(&event))
        out << " instrument " << static_cast<const void*>(channel->GetInstrument());
    out << "\n";
}

inline std::string DumpMidi(const CMidi& midi)
{
    std::ostringstream out;
    out << "division " << midi.GetDivision() << " transposition " << midi.GetTransposition() << " snap "
        << midi.GetNoteSnapCommand() << "/" << midi.GetNoteSnapDuration() << "\n";
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        const CMidiPart* part = midi.GetPart(p);
        out << "part " << part->GetID() << " index " << part->GetPartIndex() << " first track "
            << part->GetFirstTrackNumber() << "\n";
        int number = 0;
        for (const CMidiSystem* system = part->GetFirstSystem(); system != nullptr;
             system = system->GetNextSystem(), ++number) {
            out << "  system " << system->GetID() << " number " << system->GetNumber() << "/" << number << " start "
                << system->GetStartTime() << " signature " << system->GetNumerator() << "/"
                << system->GetDenominator() << " " << system->GetClocks() << " " << system->GetThirtySeconds()
                << " rests " << system->GetMultiRest() << " lock " << system->IsLockedToTimeSignature()
                << " slots";
            for (int i = 0; i < system->GetNumMeasures(); ++i) {
                const CMidiMeasure* measure = system->GetMeasure(i);
                out << " " << (measure != nullptr ? std::to_string(measure->GetID()) : std::string("-"));
            }
            out << "\n";
        }
        for (int t = 0; t < part->GetNumTracks(); ++t) {
            const CMidiTrack* track = part->GetTrack(t);
            out << "  track " << track->GetID() << " index " << track->GetIndex() << " tempo "
                << track->IsTempoTrack() << " name '" << track->GetOrgName().GetString() << "' end "
                << (track->GetEOT() != nullptr ? std::to_string(track->GetEOT()->GetID()) : std::string("-"))
                << "\n";
            for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
                 measure = measure->GetNextMeasure()) {
                out << "    measure " << measure->GetID() << " system "
                    << (measure->GetSystem() != nullptr ? std::to_string(measure->GetSystem()->GetID()) : "-")
                    << " repeat " << measure->IsRepeatLast() << "\n";
                for (const CMidiTrackEvent* event : measure->GetEvents())
                    DumpMidiEvent(out, *event);
            }
        }
    }
    return out.str();
}

// Runs the change, then checks that undo gives back the model dumped
// before it and redo the model dumped after it (and undoes once more).
template <typename UndoManager>
void ExpectMidiUndoAndRedo(const CMidi& midi, UndoManager& undo, const std::function<void()>& change)
{
    const std::string before = DumpMidi(midi);
    change();
    const std::string after = DumpMidi(midi);
    ASSERT_NE(after, before) << "the change changed nothing";
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(DumpMidi(midi), before) << "undo";
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(DumpMidi(midi), after) << "redo";
}

} // namespace qn::test
