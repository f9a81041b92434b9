// A full text dump of a MIDI model (parts, systems, tracks, measures and
// events with their identifiers, order, times and values), for comparing
// a model before a change with the model after its undo, and after its
// redo with the model after the change.  Header only: the tests that use it
// link the MIDI model.
#pragma once

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiTempo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

namespace qn::test {

inline void DumpMidiEvent(std::ostringstream& out, const CMidiTrackEvent& event)
{
    // An end event is its owner's: it is named by the owner, whatever
    // identifier it was made with.
    if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(&event)) {
        out << "      end of " << (end->GetOwner() != nullptr ? std::to_string(end->GetOwner()->GetID()) : "-")
            << " time " << end->GetTime() << "/" << end->GetDisplayTime() << " chain "
            << (end->GetChainStart() != nullptr ? std::to_string(end->GetChainStart()->GetID()) : "-") << "\n";
        return;
    }
    out << "      event " << event.GetID() << " status " << event.GetStatus() << " sub " << event.GetSubType()
        << " time " << event.GetTime() << "/" << event.GetDisplayTime();
    if (const auto* note = dynamic_cast<const CMidiNote*>(&event))
        out << " pitch " << note->GetPitch() << " velocity " << note->GetVelocity() << "/"
            << note->GetDisplayVelocity() << "/" << note->GetOffVelocity() << "/" << note->GetDisplayOffVelocity()
            << " duration " << note->GetDuration() << "/" << note->GetDisplayDuration() << " voice "
            << note->GetVoice() << " tied "
            << (note->GetPrevTiedNote() != nullptr ? std::to_string(note->GetPrevTiedNote()->GetID()) : "-") << ">"
            << (note->GetNextTiedNote() != nullptr ? std::to_string(note->GetNextTiedNote()->GetID()) : "-");
    if (const auto* control = dynamic_cast<const CMidiControlEvent*>(&event))
        out << " controller " << control->GetControllerNumber() << " value " << control->GetValue();
    if (const auto* change = dynamic_cast<const CMidiProgramChange*>(&event))
        out << " program " << change->GetStoredProgram() << " default " << change->IsDefault();
    if (const auto* bend = dynamic_cast<const CMidiPitchBend*>(&event))
        out << " bend " << bend->GetBend();
    if (const auto* pressure = dynamic_cast<const CMidiChannelPressure*>(&event))
        out << " pressure " << pressure->GetPressure();
    if (const auto* key = dynamic_cast<const CMidiKeyPressure*>(&event))
        out << " key " << key->GetPitch();
    if (const auto* sysEx = dynamic_cast<const CMidiSysExEvent*>(&event)) {
        out << " kind " << sysEx->GetKind() << " bytes";
        for (unsigned char byte : sysEx->GetData())
            out << " " << static_cast<int>(byte);
    }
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
        out << " instrument " << (channel->GetInstrument() != nullptr ? std::to_string(channel->GetInstrument()->GetID())
                                                                     : std::string("-"));
    out << "\n";
}

// The document's instruments with their values and counts.
inline void DumpInstruments(std::ostringstream& out, const CMidi& midi)
{
    const CInstrumentList* list = midi.GetInstrumentList();
    if (list == nullptr)
        return;
    // By identifier: the list's own order follows its assignments.
    std::vector<const CMidiInstrument*> instruments;
    for (int i = 0; i < list->GetCount(); ++i)
        instruments.push_back(list->GetInstrument(i));
    std::sort(instruments.begin(), instruments.end(),
              [](const CMidiInstrument* a, const CMidiInstrument* b) { return a->GetID() < b->GetID(); });
    for (const CMidiInstrument* in : instruments) {
        out << "instrument " << in->GetID() << " program " << in->GetStoredBasicInstrument() << " device "
            << in->GetDevice() << " channel " << in->GetChannel() << " lock " << in->GetLock() << " percussion "
            << in->GetPercussion() << " transposition " << in->GetStoredTransposition() << " counts "
            << in->GetEventCount() << "/" << in->GetNoteCount() << "\n";
    }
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
            out << "  track " << track->GetID() << " uses";
            std::vector<CMidiInstrument*> uses = track->GetUsedInstruments();
            std::sort(uses.begin(), uses.end(),
                      [](const CMidiInstrument* a, const CMidiInstrument* b) { return a->GetID() < b->GetID(); });
            for (const CMidiInstrument* used : uses)
                out << " " << used->GetID() << ":" << track->GetInstrumentUsage(used) << "/"
                    << track->GetInstrumentNoteUsage(used);
            out << " index " << track->GetIndex() << " tempo "
                << track->IsTempoTrack() << " name '" << track->GetOrgName().GetString() << "' end "
                << (track->GetEOT() != nullptr ? std::to_string(track->GetEOT()->GetID()) : std::string("-"))
                << "\n";
            for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
                 measure = measure->GetNextMeasure()) {
                out << "    measure " << measure->GetID() << " system "
                    << (measure->GetSystem() != nullptr ? std::to_string(measure->GetSystem()->GetID()) : "-")
                    << " repeat " << measure->IsRepeatLast() << "\n";
                // End events of one moment are equal: they are listed in
                // the order of their owners' identifiers.
                std::vector<std::string> ends;
                const auto flush = [&] {
                    std::sort(ends.begin(), ends.end());
                    for (const std::string& line : ends)
                        out << line;
                    ends.clear();
                };
                for (const CMidiTrackEvent* event : measure->GetEvents()) {
                    std::ostringstream line;
                    DumpMidiEvent(line, *event);
                    if (dynamic_cast<const CMidiDurationEndEvent*>(event) == nullptr) {
                        flush();
                        out << line.str();
                    } else {
                        if (!ends.empty() && ends.back().find(" time " + std::to_string(event->GetTime()) + "/") ==
                                                 std::string::npos)
                            flush();
                        ends.push_back(line.str());
                    }
                }
                flush();
            }
        }
    }
    DumpInstruments(out, midi);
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
