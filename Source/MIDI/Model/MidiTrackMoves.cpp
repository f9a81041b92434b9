// Moving events and notes of a track to absolute times, and laying a long
// note out as a tie chain over the measures it crosses.
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiTempo.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qn {

namespace {

// Keeps a track's notes from moving end events while it lays a chain out.
class CLayingOut
{
public:
    explicit CLayingOut(bool& flag) : m_flag(flag), m_saved(flag) { flag = true; }
    ~CLayingOut() { m_flag = m_saved; }
    CLayingOut(const CLayingOut&) = delete;
    CLayingOut& operator=(const CLayingOut&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// Whether a note starting at the time belongs to the system: the one it
// starts in, and the last one for a note at the very end of the part.
bool HoldsNoteAt(const CMidiPart& part, const CMidiSystem* system, long time)
{
    if (system == nullptr || time < system->GetStartTime())
        return false;
    return time < system->GetEndTime() || (system == part.GetLastSystem() && time == system->GetEndTime());
}

// The system a note starting at the time belongs to, appended if need be.
CMidiSystem* GetOrCreateSystemForNote(CMidiPart& part, long time)
{
    if (HoldsNoteAt(part, part.GetLastSystem(), time))
        return part.GetLastSystem();
    return part.GetOrCreateSystemForTime(time, false);
}

// A piece of a chain come into a measure at its start: when the start holds
// other events, the measure is worked out again, which puts the events of
// the moment in the score's order, as a conversion of the whole score
// leaves them, not in the order their pieces came in.
void OrderPieceMoment(CMidiMeasure& measure, const CMidiNote& piece)
{
    for (int i = 0; i < measure.GetNumEvents(); ++i) {
        const CMidiTrackEvent* event = measure.GetEvent(i);
        if (event->GetTime() != piece.GetTime())
            return;
        if (event != &piece) {
            measure.MarkForRecalculation(false);
            return;
        }
    }
}

} // namespace

bool CMidiTrack::IsLayingOut() const
{
    return m_bLayingOut;
}

bool CMidiTrack::MoveEvent(CMidiTrackEvent* event, long time, bool atEnd)
{
    if (event == nullptr)
        return false;
    if (auto* note = dynamic_cast<CMidiNote*>(event))
        return MoveNote(note, time, -1);
    CMidiMeasure* home = event->GetMeasure();
    if (home != nullptr && home->GetSystem() == nullptr && home->GetTrack() == this && event->GetAbsTime() == time)
        return true;
    if (home != nullptr && home->GetSystem() != nullptr) {
        const CMidiSystem* system = home->GetSystem();
        const long start = system->GetStartTime();
        const long end = start + system->GetMeasureDuration() + (atEnd ? 1 : 0);
        // An event at its time stays only where its system still holds
        // that time: a system that became shorter (a joined measure split
        // again, an unlocked one emptied) hands it on to the next.
        if (start <= time && time < end) {
            if (home->GetTrack() == this && event->GetAbsTime() == time)
                return true;
            const long offset = time - start;
            if (event->GetTime() == offset)
                return false;
            event->SetTimes(offset, offset);
            home->SortEvent(event, nullptr);
            return true;
        }
    }
    CMidiSystem* system = m_pPart != nullptr ? m_pPart->GetOrCreateSystemForTime(time, atEnd) : nullptr;
    CMidiMeasure* target = system != nullptr ? system->GetMeasureByTrack(this) : nullptr;
    if (target == nullptr)
        return false;  // the event stays where it was
    if (home != nullptr)
        event->RemoveSelfFromMeasure(home, false);
    event->SetTimes(time - system->GetStartTime(), time - system->GetStartTime());
    target->InsertEvent(event);
    return true;
}

bool CMidiTrack::MoveNote(CMidiNote* note, long time, long totalLength)
{
    if (note == nullptr)
        return false;
    // A piece of a chain moves with its own length and that of the pieces
    // after it, which is what the length below gives it again.
    if (totalLength < 0)
        totalLength = note->GetDurationFromHere(kMidiPlayTime);
    CMidiMeasure* home = note->GetMeasure();
    if (home != nullptr && home->GetTrack() == this && note->GetAbsTime() == time &&
        note->GetDurationFromHere(kMidiPlayTime) == totalLength)
        return true;
    return PlaceNote(note, time, totalLength);
}

bool CMidiTrack::PlaceNote(CMidiNote* note, long time, long totalLength)
{
    CMidiMeasure* home = note->GetMeasure();
    // The systems up to the note's end first: a time beyond those a part
    // may have changes nothing.
    if (m_pPart == nullptr || m_pPart->GetOrCreateSystemForTime(time + totalLength, true) == nullptr)
        return false;
    if (home != nullptr && HoldsNoteAt(*m_pPart, home->GetSystem(), time)) {
        const long start = home->GetSystem()->GetStartTime();
        if (note->GetTime() != time - start) {
            note->SetTimes(time - start, time - start);
            home->SortEvent(note, nullptr);
        }
        return SetNoteLength(note, totalLength);
    }
    CMidiSystem* system = GetOrCreateSystemForNote(*m_pPart, time);
    CMidiMeasure* target = system != nullptr ? system->GetMeasureByTrack(this) : nullptr;
    if (target == nullptr)
        return false;  // the note stays where it was
    if (home != nullptr)
        note->RemoveSelfFromMeasure(home, false);
    note->SetTimes(time - system->GetStartTime(), time - system->GetStartTime());
    target->InsertEvent(note);
    return SetNoteLength(note, totalLength);
}

void CMidiTrack::MoveNotePreserveTies(CMidiNote* note, long time)
{
    if (note == nullptr || m_pPart == nullptr)
        return;
    CMidiMeasure* home = note->GetMeasure();
    if (home != nullptr && home->GetTrack() == this && note->GetAbsTime() == time)
        return;
    if (home != nullptr) {
        const CMidiSystem* system = home->GetSystem();
        if (system == nullptr)
            return;
        const long start = system->GetStartTime();
        if (HoldsNoteAt(*m_pPart, system, time)) {
            if (note->GetTime() != time - start) {
                note->SetTimes(time - start, time - start);
                home->SortEvent(note, nullptr);
            }
            return;
        }
    }
    CMidiSystem* system = GetOrCreateSystemForNote(*m_pPart, time);
    CMidiMeasure* target = system != nullptr ? system->GetMeasureByTrack(this) : nullptr;
    if (target == nullptr)
        return;
    if (home != nullptr)
        note->RemoveSelfFromMeasure(home, false);
    note->SetTimes(time - system->GetStartTime(), time - system->GetStartTime());
    target->InsertEvent(note);
}

namespace {

// Puts the event into the measure at its times (out of the one it was in).
void PutInto(CMidiMeasure& measure, CMidiTrackEvent& event, long time, long displayTime)
{
    if (event.GetMeasure() != &measure) {
        if (event.GetMeasure() != nullptr)
            event.RemoveSelfFromMeasure(event.GetMeasure(), false);
        event.SetTimes(time, displayTime);
        measure.InsertEvent(&event);
    } else if (event.GetTime() != time || event.GetDisplayTime() != displayTime) {
        event.SetTimes(time, displayTime);
        measure.SortEvent(&event, nullptr);
    }
}

// Takes the pieces after the note out of their chain and deletes them.
void RemovePiecesAfter(CMidiNote& note)
{
    std::vector<CMidiNote*> surplus;
    for (CMidiNote* n = note.GetNextTiedNote(); n != nullptr; n = n->GetNextTiedNote())
        surplus.push_back(n);
    for (CMidiNote* n : surplus) {
        if (n->GetMeasure() != nullptr)
            n->RemoveSelfFromMeasure(n->GetMeasure(), true);
        else
            delete n;
    }
}

// Takes the end event off the chain's last note and out of its measure
// while the chain is laid out (null: the chain had none).
CMidiDurationEndEvent* DetachChainEnd(CMidiNote& note)
{
    CMidiNote* last = note.GetLastTiedNote();
    CMidiDurationEndEvent* end = last->GetEnd();
    if (end != nullptr) {
        last->SetEnd(nullptr);
        if (end->GetMeasure() != nullptr)
            end->RemoveSelfFromMeasure(end->GetMeasure(), false);
        end->SetChainStart(nullptr);
    }
    return end;
}

// Gives the chain's new last note the end event taken off (a new one when
// there was none); the end it has.
CMidiDurationEndEvent* AttachChainEnd(CMidiNote& last, CMidiDurationEndEvent* end)
{
    if (end == nullptr) {
        last.UpdateEndEvent();
        return last.GetEnd();
    }
    if (last.GetEnd() != nullptr)
        last.RemoveEnd();
    last.SetEnd(end);
    return end;
}

} // namespace

bool CMidiTrack::SetNoteLength(CMidiNote* note, long length)
{
    if (note == nullptr)
        return false;
    CMidiMeasure* measure = note->GetMeasure();
    if (measure == nullptr || measure->GetTrack() != this || m_pPart == nullptr) {
        if (measure == nullptr)
            note->SetDurations(length, length);
        return measure == nullptr;
    }
    if (m_pPart->GetOrCreateSystemForTime(note->GetAbsTime() + length, true) == nullptr)
        return false;
    CMidi* midi = GetMidi();
    CMidiDurationEndEvent* end = nullptr;
    CMidiNote* cur = note;
    {
        CLayingOut laying(m_bLayingOut);
        end = DetachChainEnd(*note);
        long remaining = length;
        // A note that starts beyond the end of its measure (which a shorter
        // time signature left there) keeps its length whole: no piece of a
        // negative length.
        long room = measure->GetMeasureDuration() - note->GetTime();
        if (room < 0)
            room = std::max(remaining, 0L);
        uint32_t piece = 0;
        // What sounds on past the end of a score whose last system has no
        // length stays in that system.
        const CMidiSystem* scoreEnd = m_pPart->GetLastScoreSystemOfNoLength();
        while (room < remaining) {
            CMidiMeasure* next = measure->GetNextMeasure();
            if (next == nullptr || measure->GetSystem() == scoreEnd)
                break;
            cur->SetDurations(room, room);
            remaining -= room;
            ++piece;
            CMidiNote* following = cur->GetNextTiedNote();
            const bool made = following == nullptr;
            if (made)
                following = new CMidiNote(
                    midi != nullptr ? midi->ReuseID(CMidi::kReuseNotePiece, note->GetID(), piece) : 0, *cur);
            following->SetTimes(0, 0);
            following->SetInstrumentInternal(cur->GetInstrument());
            measure = next;
            if (made) {
                measure->InsertEvent(following);
                following->SetPrevTiedNote(cur);
                OrderPieceMoment(*measure, *following);
            } else if (following->GetMeasure() == measure) {
                measure->SortEvent(following, nullptr);
                OrderPieceMoment(*measure, *following);
            } else {
                if (following->GetMeasure() != nullptr)
                    following->RemoveSelfFromMeasure(following->GetMeasure(), false);
                measure->InsertEvent(following);
                OrderPieceMoment(*measure, *following);
            }
            room = measure->GetMeasureDuration() - following->GetTime();
            cur = following;
        }
        cur->SetDurations(remaining, remaining);
        RemovePiecesAfter(*cur);
    }
    if (end == nullptr) {
        AttachChainEnd(*cur, nullptr);
        return true;
    }
    AttachChainEnd(*cur, end);
    if (cur != note) {
        end->SetChainStart(note);
        end->CMidiTrackEvent::SetDisplayTime(0);
    }
    return true;
}


CMidiChainLayout CMidiTrack::GetChainLayout(const CMidiNote* note) const
{
    CMidiChainLayout layout;
    const CMidiNote* last = note;
    for (const CMidiNote* n = note; n != nullptr; n = n->GetNextTiedNote()) {
        const CMidiMeasure* measure = n->GetMeasure();
        if (measure == nullptr || measure->GetTrack() != this)
            return {};
        layout.pieces.push_back({n->GetID(), measure->GetID(), n->GetTime(), n->GetDisplayTime(),
                                 n->GetDuration(kMidiPlayTime), n->GetDuration(kMidiDisplayTime), measure->GetPrevEventID(n)});
        last = n;
    }
    if (const CMidiDurationEndEvent* end = last != nullptr ? last->GetEnd() : nullptr;
        end != nullptr && end->GetMeasure() != nullptr) {
        layout.hasEnd = true;
        layout.endMeasure = end->GetMeasure()->GetID();
        layout.endTime = end->GetTime();
        layout.endDisplayTime = end->GetDisplayTime();
        layout.endPrevious = end->GetMeasure()->GetPrevEventID(end);
        layout.chainStart = end->GetChainStart() != nullptr ? end->GetChainStart()->GetID() : 0;
    }
    return layout;
}

bool CMidiTrack::SetChainLayout(CMidiNote* note, const CMidiChainLayout& layout)
{
    if (note == nullptr || layout.pieces.empty() || layout.pieces.front().id != note->GetID() ||
        note->GetMeasure() == nullptr || note->GetMeasure()->GetTrack() != this)
        return false;
    std::vector<CMidiMeasure*> measures;
    for (const CMidiChainLayout::Piece& piece : layout.pieces) {
        CMidiMeasure* measure = GetMeasureByID(piece.measure);
        if (measure == nullptr)
            return false;
        measures.push_back(measure);
    }
    CMidiMeasure* endMeasure = layout.hasEnd ? GetMeasureByID(layout.endMeasure) : nullptr;
    if (layout.hasEnd && endMeasure == nullptr)
        return false;
    CMidiDurationEndEvent* end = nullptr;
    std::vector<CMidiNote*> placed;
    {
        CLayingOut laying(m_bLayingOut);
        end = DetachChainEnd(*note);
        CMidiNote* cur = nullptr;
        for (std::size_t i = 0; i < layout.pieces.size(); ++i) {
            const CMidiChainLayout::Piece& piece = layout.pieces[i];
            CMidiNote* here = note;
            if (cur != nullptr) {
                here = cur->GetNextTiedNote();
                // A piece of another identifier is not the recorded one:
                // the chain is made again from here.
                if (here != nullptr && here->GetID() != piece.id) {
                    RemovePiecesAfter(*cur);
                    here = nullptr;
                }
                if (here == nullptr) {
                    here = new CMidiNote(piece.id, *cur);
                    here->SetInstrumentInternal(cur->GetInstrument());
                    here->SetTimes(piece.time, piece.displayTime);
                    measures[i]->InsertEvent(here);
                    here->SetPrevTiedNote(cur);
                }
            }
            PutInto(*measures[i], *here, piece.time, piece.displayTime);
            here->SetDurations(piece.duration, piece.displayDuration);
            placed.push_back(here);
            cur = here;
        }
        RemovePiecesAfter(*cur);
    }
    CMidiNote* cur = placed.back();
    end = AttachChainEnd(*cur, end);
    // The places among the events of their moments last, when every piece
    // and the end are back in their measures.
    for (std::size_t i = 0; i < placed.size(); ++i)
        measures[i]->PlaceAfter(placed[i], layout.pieces[i].previous);
    if (end != nullptr && layout.hasEnd && end->GetMeasure() == endMeasure) {
        CMidiNote* start = nullptr;
        for (CMidiNote* n = cur; n != nullptr && layout.chainStart != 0; n = n->GetPrevTiedNote())
            if (n->GetID() == layout.chainStart)
                start = n;
        end->SetChainStart(start);
        end->SetTimes(layout.endTime, layout.endDisplayTime);
        endMeasure->SortEvent(end, nullptr);
        endMeasure->PlaceAfter(end, layout.endPrevious);
    }
    return true;
}

void CMidiTrack::SplitMidi0(const std::vector<CMidiTrack*>& channels, CMidiTrack* defaultTrack)
{
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
        m->SplitMidi0(channels, defaultTrack);
}

void CMidiMeasure::SplitMidi0(const std::vector<CMidiTrack*>& channels, CMidiTrack* defaultTrack)
{
    CMidiPart* part = m_pTrack != nullptr ? m_pTrack->GetPart() : nullptr;
    if (part == nullptr || m_pSystem == nullptr)
        return;
    CMidiTrack* tempoTrack = part->GetTempoTrack();
    // The track of a channel; false when that channel's entry is empty.
    const auto channelTrack = [&](const CMidiInstrument* instrument, CMidiTrack*& target) {
        const int channel = instrument->GetChannel() & 0x0F;
        if (channel >= static_cast<int>(channels.size())) {
            target = defaultTrack;
            return true;
        }
        target = channels[static_cast<std::size_t>(channel)];
        return target != nullptr;
    };
    // End events go with their notes, which may make them anew: they are
    // left out before anything moves.
    std::vector<CMidiTrackEvent*> events = GetEvents();
    events.erase(std::remove_if(events.begin(), events.end(),
                                [](const CMidiTrackEvent* e) { return e->GetStatus() == CMidiTrackEvent::kNoteOff; }),
                 events.end());
    for (CMidiTrackEvent* event : events) {
        CMidiTrack* target = defaultTrack;
        const auto* meta = dynamic_cast<const CMidiMetaEvent*>(event);
        if (const auto* channelEvent = dynamic_cast<const CMidiEvent*>(event);
            channelEvent != nullptr && channelEvent->GetInstrument() != nullptr) {
            if (!channelTrack(channelEvent->GetInstrument(), target))
                continue;
        } else if (meta != nullptr) {
            const int type = meta->GetMetaType();
            if (type == CMidiMetaEvent::kEndOfTrack)
                continue;
            if (type == CMidiMetaEvent::kTempo || type == CMidiMetaEvent::kTimeSignature ||
                type == CMidiMetaEvent::kKeySignature) {
                target = tempoTrack;
            } else if (const auto* name = dynamic_cast<const CMidiInstrumentNameText*>(meta);
                       name != nullptr && name->GetInstrument() != nullptr) {
                if (!channelTrack(name->GetInstrument(), target))
                    continue;
            }
        }
        CMidiMeasure* there = target != nullptr ? m_pSystem->GetMeasure(target->GetIndex()) : nullptr;
        if (there != nullptr && there != this) {
            RemoveEvent(event, false);
            there->InsertEvent(event);
        }
        // The key of the tempo track holds for every track of the system.
        if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(event))
            for (int t = 0; t < part->GetNumTracks(); ++t)
                if (part->GetTrack(t) != tempoTrack)
                    m_pSystem->SetKeySignature(t, key->GetKey(), key->GetTonality());
    }
}

void CMidiTrack::ChangeDivision(long oldDivision, long)
{
    const bool linkedPart = m_pPart != nullptr && m_pPart->GetCorrespondingPart() != nullptr;
    if (GetCorrespondingStaff() != nullptr || ((IsAutoDrums() || m_bTempoTrack) && linkedPart)) {
        for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure())
            m->MarkForRecalculation(false);
        // The end of track keeps its ticks within the last measure: it goes
        // to the end of the rescaled last system.
        UpdateEOTFromScore();
        return;
    }
    std::vector<std::pair<CMidiTrackEvent*, long>> placed;
    long start = 0;
    for (CMidiMeasure* m = m_pFirstMeasure; m != nullptr; m = m->GetNextMeasure()) {
        for (CMidiTrackEvent* event : m->GetEvents()) {
            if (event->GetStatus() == CMidiTrackEvent::kNoteOff)
                continue;
            if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() != nullptr)
                continue;
            placed.emplace_back(event, event->GetTime() + start);
        }
        if (const CMidiSystem* system = m->GetSystem())
            start += system->GetMeasureDuration(oldDivision);
    }
    PlaceAgain(placed);
}

void CMidiTrack::PlaceAgain(const std::vector<std::pair<CMidiTrackEvent*, long>>& placed)
{
    for (const auto& [event, time] : placed) {
        if (auto* note = dynamic_cast<CMidiNote*>(event)) {
            const long total = note->GetTotalDuration(kMidiPlayTime);
            // A note at its time stays only where its system still holds
            // that time: one that became shorter (a multi-measure rest made
            // single bars) hands it on to the system that does.
            const CMidiMeasure* home = note->GetMeasure();
            const CMidiSystem* system = home != nullptr ? home->GetSystem() : nullptr;
            if (m_pPart != nullptr && system != nullptr && system->GetMeasureDuration() > 0 &&
                home->GetTrack() == this && !HoldsNoteAt(*m_pPart, system, time)) {
                PlaceNote(note, time, total);
                continue;
            }
            // Even at its present tick the note is laid out anew.
            if (!MoveNote(note, time, total))
                continue;
            if (note->GetAbsTime() == time)
                SetNoteLength(note, total);
        } else {
            MoveEvent(event, time, event == m_pEOT);
        }
    }
}

} // namespace qn
