#include "MIDI/Model/MidiClipboard.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/ToScore/Midi2Score.h"
#include "MIDI/Model/MidiControlEvents.h"
#include "MIDI/Model/MidiEventOrder.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiMetaEvents.h"
#include "MIDI/Model/MidiModel.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Model/MidiSysExEvents.h"
#include "MIDI/Model/MidiTempo.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Staff.h"

#include <algorithm>
#include <climits>

namespace qn {

namespace {

constexpr unsigned kCaptionPaste = 44093;
constexpr unsigned kCaptionCut = 44183;

bool IsEndOfTrack(const CMidiTrackEvent* event)
{
    return event->GetStatus() == CMidiTrackEvent::kMeta && event->GetSubType() == CMidiTrackEvent::kMetaEndOfTrack;
}

bool IsNoteEnd(const CMidiTrackEvent* event)
{
    return dynamic_cast<const CMidiDurationEndEvent*>(event) != nullptr;
}

// A note that continues a tie comes with the first note of its chain.
bool ContinuesTie(const CMidiTrackEvent* event)
{
    const auto* note = dynamic_cast<const CMidiNote*>(event);
    return note != nullptr && note->GetPrevTiedNote() != nullptr;
}

// An event other than a note that a score symbol makes (a tempo mark, a
// controller chunk): where it stands is the notation's business, so the
// range operations leave it alone.
bool IsScoreMade(const CMidiTrackEvent* event)
{
    return dynamic_cast<const CMidiNote*>(event) == nullptr && event->GetCorrespondingScoreObject() != nullptr;
}

bool IsDefaultProgram(const CMidiTrackEvent* event)
{
    const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
    return change != nullptr && change->IsDefault();
}

// The model's default tempo stands at the start of the piece its score
// plays, whatever a range operation does there: were it removed, the model
// would make another one at once, beside the one an undo brings back.
bool IsDefaultTempo(const CMidiTrackEvent* event)
{
    const CMidi* midi = event->GetMidi();
    return midi != nullptr && midi->GetDefaultTempoEvent() == event;
}

// The systems carry the metre and the key: their events never move or
// travel through the clipboard's paste.
bool IsSystemSignature(const CMidiTrackEvent* event)
{
    return event->GetStatus() == CMidiTrackEvent::kMeta &&
           (event->GetSubType() == CMidiMetaEvent::kTimeSignature ||
            event->GetSubType() == CMidiMetaEvent::kKeySignature);
}

// A free-standing copy of the event's values (no measure, no instrument,
// no links); null for an event the clipboard does not keep.
std::unique_ptr<CMidiTrackEvent> CloneEvent(const CMidiTrackEvent* event)
{
    if (const auto* note = dynamic_cast<const CMidiNote*>(event))
        return std::make_unique<CMidiNote>(0, *note);
    if (const auto* meta = dynamic_cast<const CMidiMetaEvent*>(event))
        return std::unique_ptr<CMidiTrackEvent>(meta->Clone());
    if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event)) {
        auto copy = std::make_unique<CMidiControlEvent>(0);
        copy->SetControllerNumber(control->GetControllerNumber());
        copy->SetValue(control->GetValue());
        return copy;
    }
    if (const auto* program = dynamic_cast<const CMidiProgramChange*>(event)) {
        auto copy = std::make_unique<CMidiProgramChange>(0);
        copy->SetInstrumentType(static_cast<unsigned char>(program->GetInstrumentType()));
        return copy;
    }
    if (const auto* bend = dynamic_cast<const CMidiPitchBend*>(event)) {
        auto copy = std::make_unique<CMidiPitchBend>(0);
        copy->SetBend(bend->GetBend());
        return copy;
    }
    if (const auto* key = dynamic_cast<const CMidiKeyPressure*>(event)) {
        auto copy = std::make_unique<CMidiKeyPressure>(0);
        copy->SetPitch(key->GetPitch());
        copy->SetPressure(key->GetPressure());
        return copy;
    }
    if (const auto* pressure = dynamic_cast<const CMidiChannelPressure*>(event)) {
        auto copy = std::make_unique<CMidiChannelPressure>(0);
        copy->SetPressure(pressure->GetPressure());
        return copy;
    }
    if (const auto* common = dynamic_cast<const CMidiSysCommon*>(event)) {
        auto copy = std::make_unique<CMidiSysCommon>(0, common->GetKind());
        copy->SetData(common->GetData());
        return copy;
    }
    if (const auto* sysex = dynamic_cast<const CMidiSysExEvent*>(event)) {
        auto copy = std::make_unique<CMidiSysExEvent>(0);
        copy->SetData(sysex->GetData());
        return copy;
    }
    return nullptr;
}

// The start and end (absolute notated times) of an event; a note spans its
// whole chain from its first piece.
void SpanOf(CMidiTrackEvent* event, long& start, long& end)
{
    if (auto* note = dynamic_cast<CMidiNote*>(event)) {
        CMidiNote* first = note->GetFirstTiedNote();
        start = first->GetAbsDisplayTime();
        end = start + first->GetTotalDuration(kMidiDisplayTime);
        return;
    }
    start = end = event->GetAbsDisplayTime();
}

// An event of a range operation's list, found again by its measure and
// identifier when its turn comes: an edit of one event can take others
// along (a note moved or shortened, an automatic program change whose
// instrument it leaves unused), and what went is passed over.
struct HeldEvent
{
    CMidiMeasure* measure;
    uint32_t id;
    CMidiTrackEvent* Get() const { return measure != nullptr ? measure->GetEventByID(id) : nullptr; }
};

// The events a range operation from `time` on looks at: every event of the
// measures from the one holding the time, and the first notes of the
// chains reaching into them from before; note ends and later pieces of a
// chain are left out (the chain's first note stands for it).
std::vector<HeldEvent> EventsFrom(const CMidiTrack* track, long time, long until)
{
    std::vector<HeldEvent> events;
    CMidiMeasure* measure = track->GetMeasureForTime(time, false);
    if (measure == nullptr)
        return events;
    std::vector<CMidiNote*> reaching;
    for (; measure != nullptr; measure = measure->GetNextMeasure()) {
        const CMidiSystem* system = measure->GetSystem();
        if (until >= 0 && system != nullptr && system->GetStartTime() >= until)
            break;
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            if (IsNoteEnd(event))
                continue;
            if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && note->GetPrevTiedNote() != nullptr) {
                CMidiNote* first = note->GetFirstTiedNote();
                if (first->GetAbsDisplayTime() < time &&
                    std::find(reaching.begin(), reaching.end(), first) == reaching.end())
                    reaching.push_back(first);
                continue;
            }
            events.push_back({measure, event->GetID()});
        }
    }
    std::vector<HeldEvent> first;
    for (CMidiNote* note : reaching)
        first.push_back({note->GetMeasure(), note->GetID()});
    events.insert(events.begin(), first.begin(), first.end());
    return events;
}

// The measure of the track that holds the absolute time, and the time as
// an offset in its system.
CMidiMeasure* MeasureAt(const CMidiTrack* track, long time, long& offset)
{
    CMidiMeasure* measure = track->GetMeasureForTime(time, false);
    if (measure == nullptr || measure->GetSystem() == nullptr)
        return nullptr;
    offset = time - measure->GetSystem()->GetStartTime();
    return measure;
}

} // namespace

CMidiClipboard::CMidiClipboard() = default;
CMidiClipboard::~CMidiClipboard() = default;

bool CMidiClipboard::IsEmpty() const
{
    return !m_bHasContent;
}

void CMidiClipboard::Clear()
{
    m_content = Content();
    m_bHasContent = false;
}

int CMidiClipboard::GetNumEvents(int track) const
{
    if (track < 0 || track >= GetNumTracks())
        return 0;
    return static_cast<int>(m_content.tracks[static_cast<std::size_t>(track)].items.size());
}

// ---------------------------------------------------------------------------
// Copying

CMidiInstrument* CMidiClipboard::CloneInstrument(Content& content, const CMidiInstrument* source)
{
    if (source == nullptr)
        return nullptr;
    if (auto found = content.clones.find(source); found != content.clones.end())
        return found->second;
    content.instruments.emplace_back(source->Clone());
    CMidiInstrument* clone = content.instruments.back().get();
    content.clones.emplace(source, clone);
    return clone;
}

bool CMidiClipboard::CopyTrackEvents(Content& content, const CMidiTrack* source, Track& into)
{
    bool copied = false;
    for (CMidiMeasure* measure = source->GetFirstMeasure(); measure != nullptr; measure = measure->GetNextMeasure()) {
        if (!measure->HasToCopy())
            continue;
        for (CMidiTrackEvent* event : measure->GetEvents()) {
            if (!event->IsToCopy() || event->IsAutomatic() || IsNoteEnd(event) || ContinuesTie(event) ||
                IsEndOfTrack(event))
                continue;
            std::unique_ptr<CMidiTrackEvent> copy = CloneEvent(event);
            if (copy == nullptr)
                continue;
            Item item;
            long end = 0;
            SpanOf(event, item.time, end);
            item.length = end - item.time;
            // The clipboard holds the notated timing.
            copy->SetTimes(item.time, item.time);
            if (auto* note = dynamic_cast<CMidiNote*>(copy.get()))
                note->SetDurations(item.length, item.length);
            if (const auto* channel = dynamic_cast<const CMidiEvent*>(event))
                item.instrument = CloneInstrument(content, channel->GetInstrument());
            if (auto* name = dynamic_cast<CMidiInstrumentNameText*>(copy.get())) {
                item.instrument = CloneInstrument(content, name->GetInstrument());
                name->SetInstrument(item.instrument);
            }
            item.event = std::move(copy);
            into.items.push_back(std::move(item));
            copied = true;
        }
    }
    return copied;
}

void CMidiClipboard::Take(Content&& content)
{
    m_content = std::move(content);
    m_bHasContent = true;
    m_nFirstTrack = m_content.firstTrack;
    UpdateClipboardTimes();
}

void CMidiClipboard::UpdateClipboardTimes()
{
    long start = LONG_MAX;
    long end = LONG_MIN;
    for (const Track& track : m_content.tracks)
        for (const Item& item : track.items) {
            start = std::min(start, item.time);
            end = std::max(end, item.time + item.length);
        }
    m_nStartTime = start <= end ? start : 0;
    m_nLength = start <= end ? end - start : 0;
}

bool CMidiClipboard::CopyPart(CMidiPart* part)
{
    if (part == nullptr || part->GetMidi() == nullptr)
        return false;
    // The lowest and highest track (besides the tempo track) with marked content.
    int lowest = -1;
    int highest = -1;
    for (int i = 1; i < part->GetNumTracks(); ++i) {
        const CMidiTrack* track = part->GetTrack(i);
        for (const CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            if (m->HasToCopy()) {
                if (lowest < 0)
                    lowest = i;
                highest = i;
                break;
            }
    }
    Content content;
    content.division = part->GetMidi()->GetDivision();
    content.firstTrack = lowest >= 0 ? lowest : 1;
    content.tracks.emplace_back();
    content.tracks.back().tempo = true;
    bool copied = part->GetTempoTrack() != nullptr &&
                  CopyTrackEvents(content, part->GetTempoTrack(), content.tracks.back());
    for (int i = lowest; lowest >= 0 && i <= highest; ++i) {
        content.tracks.emplace_back();
        copied = CopyTrackEvents(content, part->GetTrack(i), content.tracks.back()) || copied;
    }
    if (!copied)
        return false;
    Take(std::move(content));
    return true;
}

bool CMidiClipboard::CopyTrack(CMidiTrack* track)
{
    if (track == nullptr || track->GetMidi() == nullptr)
        return false;
    Content content;
    content.division = track->GetMidi()->GetDivision();
    content.firstTrack = track->GetIndex();
    content.tracks.emplace_back();
    content.tracks.back().tempo = true;
    if (!track->IsTempoTrack())
        content.tracks.emplace_back();
    if (!CopyTrackEvents(content, track, content.tracks.back()))
        return false;
    Take(std::move(content));
    return true;
}

// ---------------------------------------------------------------------------
// Pasting

bool CMidiClipboard::Paste(CScoreOperator* op, CMidiPart* target, int count, long time, int track,
                           MidiPasteMode mode, bool oneTrack, bool newTracks)
{
    if (IsEmpty() || op == nullptr || target == nullptr || target->GetMidi() == nullptr || count < 1 || time < 0 ||
        target->GetNumSystems() == 0)
        return false;
    m_touched.clear();
    m_instrumentMap.clear();
    op->BeginOperation(kCaptionPaste);
    std::vector<CMidiTrack*> targets;
    if (!PrepareTracks(op, target, track, oneTrack, newTracks, targets) ||
        !PrepareMeasures(op, target, targets, count, time, mode)) {
        op->CancelOperation();
        m_touched.clear();
        m_instrumentMap.clear();
        return false;
    }
    const long step = m_content.division > 0 ? m_nLength * target->GetMidi()->GetDivision() / m_content.division
                                              : m_nLength;
    long at = time;
    for (int copy = 0; copy < count; ++copy, at += step)
        for (std::size_t i = 0; i < m_content.tracks.size(); ++i)
            if (targets[i] != nullptr && targets[i]->IsEditable())
                PasteTrack(op, at, m_content.tracks[i], targets[i]);
    op->FinishOperation();
    m_instrumentMap.clear();
    SortTouched();
    return true;
}

bool CMidiClipboard::PrepareTracks(CScoreOperator* op, CMidiPart* target, int track, bool oneTrack, bool newTracks,
                                   std::vector<CMidiTrack*>& targets) const
{
    targets.assign(m_content.tracks.size(), nullptr);
    // A copied track never lands in the tempo track.
    int index = newTracks ? target->GetNumTracks() : std::max(track, 1);
    for (std::size_t i = 0; i < m_content.tracks.size(); ++i) {
        if (m_content.tracks[i].tempo) {
            targets[i] = target->GetTempoTrack();
            continue;
        }
        if (index >= target->GetNumTracks()) {
            if (!newTracks)
                break;
            if (CMidiTrack::OpInsert(op, target, index, CString()) == nullptr)
                break;
        }
        targets[i] = target->GetTrack(index);
        if (!oneTrack)
            ++index;
    }
    return true;
}

bool CMidiClipboard::PrepareMeasures(CScoreOperator* op, CMidiPart* target, const std::vector<CMidiTrack*>& targets,
                                     int count, long time, MidiPasteMode mode)
{
    const long division = target->GetMidi()->GetDivision();
    const long length = m_content.division > 0 ? m_nLength * division / m_content.division : m_nLength;
    const long range = length * count;
    const long partEnd = target->GetLastSystem()->GetEndTime();
    long reach = time;
    if (mode == kMidiPasteMix || mode == kMidiPasteReplace)
        reach = time + range;
    else if (mode == kMidiPasteInsert)
        reach = std::max(partEnd, time) + range;
    if (target->OpCreateSystemForTime(op, reach, true) == nullptr || target->GetLastSystem()->GetEndTime() < reach)
        return false;
    if (range > 0 && target->OpRemoveMultiRestFromRange(op, time, range) == nullptr)
        return false;

    std::vector<CMidiTrack*> tracks;
    for (CMidiTrack* track : targets)
        if (track != nullptr && std::find(tracks.begin(), tracks.end(), track) == tracks.end())
            tracks.push_back(track);
    long touchedEnd = time + range;
    if (mode == kMidiPasteReplace) {
        for (CMidiTrack* track : tracks)
            if (track->IsEditable())
                CutRange(op, time, range, track);
    } else if (mode == kMidiPasteInsert && range > 0) {
        for (int i = 0; i < target->GetNumTracks(); ++i) {
            CMidiTrack* track = target->GetTrack(i);
            // The automatic drum track plays the drum plan in every system
            // as it is made: its notes are not moved with the music.
            if (track->IsAutoDrums())
                continue;
            if (std::find(tracks.begin(), tracks.end(), track) == tracks.end())
                tracks.push_back(track);
            MoveTrack(op, time, range, track);
        }
        touchedEnd = target->GetLastSystem()->GetEndTime();
    }
    // The measures of the pasted range (in insert mode up to the part's
    // end) are the ones the notation is written again for.
    for (CMidiTrack* track : tracks) {
        if (track->IsTempoTrack())
            continue;
        for (CMidiMeasure* m = track->GetMeasureForTime(time, false); m != nullptr; m = m->GetNextMeasure()) {
            if (m->GetSystem() == nullptr || (m->GetSystem()->GetStartTime() >= touchedEnd && m->GetSystem()->GetStartTime() > time))
                break;
            Touch(m);
        }
    }
    return true;
}

CMidiInstrument* CMidiClipboard::TargetInstrument(CScoreOperator* op, const CMidiInstrument* clone,
                                                  CMidiTrack* target)
{
    if (clone == nullptr)
        return nullptr;
    const auto key = std::make_pair(clone, static_cast<const CMidiTrack*>(target));
    if (auto found = m_instrumentMap.find(key); found != m_instrumentMap.end())
        return found->second;
    CMidiInstrument* instrument = nullptr;
    CMidi* midi = target->GetMidi();
    if (CStaff* staff = target->GetCorrespondingStaff()) {
        const int voice = clone->GetCorrespondingVoice();
        instrument = StaffInstrument(staff, voice >= 0 && voice < 4 ? voice : 0, nullptr);
    } else if (midi != nullptr) {
        instrument = midi->GetInstrumentForChannel(clone->GetChannel());
        if (instrument == nullptr)
            instrument = CMidiInstrument::OpInsert(op, midi, clone->GetBasicInstrument(), clone->GetDevice(),
                                                   clone->GetChannel(), clone->GetPercussion(), clone->GetLock());
    }
    // An instrument that cannot be mapped: the track's own, never the
    // clipboard's clone (which dies with the clipboard's content).
    if (instrument == nullptr)
        instrument = target->GetDefaultInstrumentForTrack();
    m_instrumentMap.emplace(key, instrument);
    return instrument;
}

void CMidiClipboard::PasteTrack(CScoreOperator* op, long time, const Track& from, CMidiTrack* target)
{
    const long division = target->GetMidi()->GetDivision();
    const auto scale = [&](long ticks) {
        return m_content.division > 0 && m_content.division != division ? ticks * division / m_content.division
                                                                        : ticks;
    };
    for (const Item& item : from.items) {
        const long at = time + scale(item.time - m_nStartTime);
        if (at < 0 || IsSystemSignature(item.event.get()))
            continue;
        long offset = 0;
        CMidiMeasure* measure = MeasureAt(target, at, offset);
        if (measure == nullptr)
            continue;
        if (measure->IsRepeatLast())
            measure->SetRepeatLastMeasureDirect(false);
        if (dynamic_cast<const CMidiProgramChange*>(item.event.get()) != nullptr &&
            measure->GetCorrespondingScoreMeasure() != nullptr)
            continue;  // the staff's instruments give a linked track its programs
        CMidiInstrument* instrument = TargetInstrument(op, item.instrument, target);
        if (CMidiTrackEvent* made = PasteEvent(op, item, measure, offset, instrument)) {
            if (auto* note = dynamic_cast<CMidiNote*>(made)) {
                if (scale(item.length) != item.length)
                    note->OpChangeDuration(op, scale(item.length));
                Touch(note);
            } else {
                Touch(made->GetMeasure());
            }
        }
    }
}

CMidiTrackEvent* CMidiClipboard::PasteEvent(CScoreOperator* op, const Item& item, CMidiMeasure* measure, long offset,
                                            CMidiInstrument* instrument)
{
    CMidiTrackEvent* event = item.event.get();
    if (auto* note = dynamic_cast<CMidiNote*>(event)) {
        CMidiNote* made = CMidiNote::OpInsert(op, measure, instrument, offset, item.length, note->GetPitch(),
                                              note->GetVelocity());
        if (made != nullptr)
            made->SetVoice(note->GetVoice());
        return made;
    }
    if (auto* control = dynamic_cast<CMidiControlEvent*>(event))
        return CMidiControlEvent::OpInsert(op, measure, instrument, offset, control->GetControllerNumber(),
                                           control->GetValue());
    if (auto* program = dynamic_cast<CMidiProgramChange*>(event))
        return CMidiProgramChange::OpInsert(op, measure, instrument, offset, false,
                                            static_cast<unsigned char>(program->GetInstrumentType()));
    if (auto* bend = dynamic_cast<CMidiPitchBend*>(event))
        return CMidiPitchBend::OpInsert(op, measure, instrument, offset, bend->GetBend());
    if (auto* key = dynamic_cast<CMidiKeyPressure*>(event))
        return CMidiKeyPressure::OpInsert(op, measure, instrument, static_cast<int>(offset), key->GetPressure(),
                                          key->GetPitch());
    if (auto* pressure = dynamic_cast<CMidiChannelPressure*>(event))
        return CMidiChannelPressure::OpInsert(op, measure, instrument, offset, pressure->GetPressure());
    if (auto* name = dynamic_cast<CMidiInstrumentNameText*>(event)) {
        // The copy names the target's instrument; the clipboard's event
        // keeps its clone.
        name->SetInstrument(instrument);
        CMidiTrackEvent* made = name->OpInsertCopy(op, measure, offset);
        name->SetInstrument(item.instrument);
        return made;
    }
    if (auto* meta = dynamic_cast<CMidiMetaEvent*>(event))
        return meta->OpInsertCopy(op, measure, offset);
    if (auto* sysex = dynamic_cast<CMidiSysExEvent*>(event))
        return sysex->OpInsertCopy(op, measure, offset);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Deleting, cutting a range, moving

bool CMidiClipboard::DeleteFromPart(CScoreOperator* op, CMidiPart* part)
{
    std::vector<CMidiTrack*> tracks;
    for (int i = 0; part != nullptr && i < part->GetNumTracks(); ++i)
        tracks.push_back(part->GetTrack(i));
    return part != nullptr && DeleteFromTracks(op, tracks);
}

bool CMidiClipboard::DeleteFromTrack(CScoreOperator* op, CMidiTrack* track)
{
    return track != nullptr && DeleteFromTracks(op, {track});
}

bool CMidiClipboard::DeleteFromTracks(CScoreOperator* op, const std::vector<CMidiTrack*>& tracks)
{
    if (op == nullptr)
        return false;
    m_touched.clear();
    CScopedScoreAction action(op, kCaptionCut);
    for (CMidiTrack* track : tracks)
        for (CMidiMeasure* m = track->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
            DeleteMarkedInMeasure(op, m);
    SortTouched();
    return true;
}

bool CMidiClipboard::CutPart(CScoreOperator* op, CMidiPart* part)
{
    return CopyPart(part) && DeleteFromPart(op, part);
}

bool CMidiClipboard::CutTrack(CScoreOperator* op, CMidiTrack* track)
{
    return CopyTrack(track) && DeleteFromTrack(op, track);
}

void CMidiClipboard::DeleteMarkedInMeasure(CScoreOperator* op, CMidiMeasure* measure)
{
    if (!measure->HasToCopy())
        return;
    // Chosen before anything goes: a note takes its end and its later
    // pieces with it.
    std::vector<CMidiTrackEvent*> marked;
    for (CMidiTrackEvent* event : measure->GetEvents()) {
        // Events a note group added follow their notes when the part is
        // calculated again: removing them here would not come back on undo.
        if (event->IsToCopy() && !IsNoteEnd(event) && !ContinuesTie(event) && !IsEndOfTrack(event) &&
            !IsDefaultProgram(event) && !IsDefaultTempo(event) && !event->IsAutomatic())
            marked.push_back(event);
    }
    for (CMidiTrackEvent* event : marked) {
        if (auto* note = dynamic_cast<CMidiNote*>(event)) {
            Touch(note);
            note->OpRemove(op);
        } else {
            Touch(measure);
            event->OpRemove(op);
        }
    }
}

void CMidiClipboard::CutRange(CScoreOperator* op, long time, long length, CMidiTrack* track)
{
    const long end = time + length;
    for (const HeldEvent& held : EventsFrom(track, time, end)) {
        CMidiTrackEvent* event = held.Get();
        if (event == nullptr)
            continue;
        if (IsEndOfTrack(event) || dynamic_cast<CMidiProgramChange*>(event) != nullptr || event->IsAutomatic() ||
            IsSystemSignature(event) || IsScoreMade(event) || IsDefaultTempo(event))
            continue;
        long start = 0;
        long stop = 0;
        SpanOf(event, start, stop);
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (note == nullptr) {
            if (start >= time && start < end) {
                Touch(event->GetMeasure());
                event->OpRemove(op);
            }
            continue;
        }
        if (stop <= time || start >= end)
            continue;
        Touch(note);
        if (start < time && stop > end) {
            // Over both ends: the part after the range stays as a note of its own.
            long offset = 0;
            if (CMidiMeasure* after = MeasureAt(track, end, offset))
                if (CMidiNote* rest = note->OpInsertCopy(op, after, offset, stop - end))
                    Touch(rest);
            note->OpChangeDuration(op, time - start);
        } else if (start >= time && stop > end) {
            note->OpChangeTimeAndDuration(op, end, stop - end);
        } else if (start < time) {
            note->OpChangeDuration(op, time - start);
        } else {
            note->OpRemove(op);
            continue;
        }
        Touch(note);
    }
}

void CMidiClipboard::MoveTrack(CScoreOperator* op, long time, long length, CMidiTrack* track)
{
    // The latest first, so that nothing moves onto what has still to move.
    const std::vector<HeldEvent> events = EventsFrom(track, time, -1);
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        CMidiTrackEvent* event = it->Get();
        if (event == nullptr)
            continue;
        if (IsEndOfTrack(event) || IsDefaultProgram(event) || IsDefaultTempo(event) || event->IsAutomatic() ||
            IsSystemSignature(event) || IsScoreMade(event))
            continue;
        long start = 0;
        long stop = 0;
        SpanOf(event, start, stop);
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (note == nullptr) {
            if (start >= time) {
                Touch(event->GetMeasure());
                event->OpChangeTime(op, event->GetAbsTime() + length);
                Touch(event->GetMeasure());
            }
            continue;
        }
        if (stop <= time)
            continue;
        Touch(note);
        if (start < time) {
            // Sounding over the insertion point: the rest of it goes after the gap.
            long offset = 0;
            if (CMidiMeasure* after = MeasureAt(track, time + length, offset))
                if (CMidiNote* rest = note->OpInsertCopy(op, after, offset, stop - time))
                    Touch(rest);
            note->OpChangeDuration(op, time - start);
        } else {
            note->OpChangeTimeAndDuration(op, note->GetAbsTime() + length, note->GetTotalDuration(kMidiPlayTime));
        }
        Touch(note);
    }
}

void CMidiClipboard::Touch(CMidiMeasure* measure)
{
    if (measure != nullptr)
        m_touched.push_back(measure);
}

void CMidiClipboard::Touch(CMidiNote* note)
{
    for (CMidiNote* piece = note != nullptr ? note->GetFirstTiedNote() : nullptr; piece != nullptr;
         piece = piece->GetNextTiedNote())
        Touch(piece->GetMeasure());
}

void CMidiClipboard::SortTouched()
{
    std::vector<CMidiMeasure*>& touched = m_touched;
    touched.erase(std::remove(touched.begin(), touched.end(), nullptr), touched.end());
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    std::sort(touched.begin(), touched.end(), MidiMeasureComparer);
}

} // namespace qn
