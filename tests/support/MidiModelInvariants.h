// The rules every MIDI model keeps between edits, checked in full: the
// events of each measure in order, each listed once and knowing its
// measure; tie chains
// linked both ways with one end event each, held by the chain's last note,
// in its measure, at its end and after it; every end event owned; the
// tracks' usage counts and the instruments' counts equal to what the
// events actually use.  Header only: the tests that use it link the model.
#pragma once

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiModel.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace qn::test {

// Every broken rule, one line each; empty when the model is sound.
inline std::string MidiModelFaults(const CMidi& midi)
{
    std::ostringstream out;
    std::map<const CMidiInstrument*, int> modelEvents;
    std::map<const CMidiInstrument*, int> modelNotes;
    for (int p = 0; p < midi.GetNumParts(); ++p) {
        const CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetNumTracks(); ++t) {
            const CMidiTrack* track = part->GetTrack(t);
            std::map<const CMidiInstrument*, int> events;
            std::map<const CMidiInstrument*, int> notes;
            for (const CMidiMeasure* measure = track->GetFirstMeasure(); measure != nullptr;
                 measure = measure->GetNextMeasure()) {
                const std::string where = "track " + std::to_string(track->GetID()) + " measure " +
                                          std::to_string(measure->GetID()) + ": ";
                // An end event stands after its owner even where the order
                // of the moment would put it first (a note of no length):
                // the order is that of the other events.
                const CMidiTrackEvent* previous = nullptr;
                std::set<const CMidiTrackEvent*> listed;
                for (int i = 0; i < measure->GetNumEvents(); ++i) {
                    const CMidiTrackEvent* event = measure->GetEvent(i);
                    if (!listed.insert(event).second) {
                        out << where << "event " << event->GetID() << " listed twice\n";
                        continue;
                    }
                    if (event->GetMeasure() != measure)
                        out << where << "event " << event->GetID() << " does not know its measure\n";
                    if (dynamic_cast<const CMidiDurationEndEvent*>(event) == nullptr) {
                        if (previous != nullptr && MidiTrackEventComparerSameSystem(event, previous))
                            out << where << "event " << event->GetID() << " out of order\n";
                        previous = event;
                    }
                    if (const auto* channel = dynamic_cast<const CMidiEvent*>(event))
                        if (const CMidiInstrument* instrument = channel->GetInstrument()) {
                            ++events[instrument];
                            ++modelEvents[instrument];
                            if (event->GetStatus() == CMidiTrackEvent::kNoteOn &&
                                dynamic_cast<const CMidiNote*>(event) != nullptr) {
                                ++notes[instrument];
                                ++modelNotes[instrument];
                            }
                        }
                    if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(event)) {
                        const CMidiDurationEvent* owner = end->GetOwner();
                        if (owner == nullptr || owner->GetEnd() != end) {
                            out << where << "end event " << end->GetID() << " without owner\n";
                            continue;
                        }
                        if (owner->GetMeasure() != measure)
                            out << where << "end event of " << owner->GetID() << " outside its owner's measure\n";
                        else if (measure->FindEvent(owner) > i)
                            out << where << "end event of " << owner->GetID() << " before its owner\n";
                        if (end->GetTime() != owner->GetTime() + owner->GetDuration())
                            out << where << "end event of " << owner->GetID() << " at " << end->GetTime()
                                << " instead of " << owner->GetTime() + owner->GetDuration() << "\n";
                    }
                    const auto* note = dynamic_cast<const CMidiNote*>(event);
                    if (note == nullptr)
                        continue;
                    if (note->GetNextTiedNote() != nullptr && note->GetNextTiedNote()->GetPrevTiedNote() != note)
                        out << where << "note " << note->GetID() << " tied one way forwards\n";
                    if (note->GetPrevTiedNote() != nullptr && note->GetPrevTiedNote()->GetNextTiedNote() != note)
                        out << where << "note " << note->GetID() << " tied one way backwards\n";
                    bool shouldHave = false;
                    bool positive = false;
                    note->ShouldHaveEnd(shouldHave, positive);
                    if (shouldHave != (note->GetEnd() != nullptr))
                        out << where << "note " << note->GetID() << (shouldHave ? " lacks" : " holds")
                            << " an end event\n";
                }
            }
            for (const auto& [instrument, count] : events) {
                if (track->GetInstrumentUsage(instrument) != count)
                    out << "track " << track->GetID() << ": usage " << track->GetInstrumentUsage(instrument)
                        << " of instrument " << instrument->GetID() << " for " << count << " events\n";
                const int noteCount = notes.count(instrument) != 0 ? notes.at(instrument) : 0;
                if (track->GetInstrumentNoteUsage(instrument) != noteCount)
                    out << "track " << track->GetID() << ": note usage " << track->GetInstrumentNoteUsage(instrument)
                        << " of instrument " << instrument->GetID() << " for " << noteCount << " notes\n";
            }
            for (const CMidiInstrument* used : track->GetUsedInstruments())
                if (events.count(used) == 0)
                    out << "track " << track->GetID() << ": counts instrument " << used->GetID()
                        << " that no event uses\n";
        }
    }
    if (const CInstrumentList* list = midi.GetInstrumentList())
        for (int i = 0; i < list->GetCount(); ++i) {
            const CMidiInstrument* instrument = list->GetInstrument(i);
            const int events = modelEvents.count(instrument) != 0 ? modelEvents.at(instrument) : 0;
            const int notes = modelNotes.count(instrument) != 0 ? modelNotes.at(instrument) : 0;
            if (instrument->GetEventCount() != events || instrument->GetNoteCount() != notes)
                out << "instrument " << instrument->GetID() << " counts " << instrument->GetEventCount() << "/"
                    << instrument->GetNoteCount() << " for " << events << "/" << notes << " uses\n";
        }
    return out.str();
}

inline void ExpectMidiInvariants(const CMidi& midi)
{
    EXPECT_EQ(MidiModelFaults(midi), "") << "the model breaks its rules";
}

} // namespace qn::test
