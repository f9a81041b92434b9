#include "MIDI/Model/MidiOperations.h"

#include "MIDI/Model/InstrumentList.h"
#include "MIDI/Model/MidiEvents.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiTempo.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"

namespace qn {

namespace {

// The event classes by status and kind.  Rows are added as event classes
// are built; a status without a row makes nothing.
struct EventClassRow
{
    int status;
    int kind;  // -1: any kind
    CMidiTrackEvent* (*make)(uint32_t id, int kind);
};

const EventClassRow kEventClasses[] = {
    {CMidiTrackEvent::kNoteOn, -1, [](uint32_t id, int) -> CMidiTrackEvent* { return new CMidiNote(id); }},
    {CMidiTrackEvent::kKeyPressure, -1, [](uint32_t id, int) -> CMidiTrackEvent* { return new CMidiKeyPressure(id); }},
    {CMidiTrackEvent::kControlChange, -1,
     [](uint32_t id, int) -> CMidiTrackEvent* { return new CMidiControlEvent(id); }},
    {CMidiTrackEvent::kProgramChange, -1,
     [](uint32_t id, int) -> CMidiTrackEvent* { return new CMidiProgramChange(id); }},
    {CMidiTrackEvent::kChannelPressure, -1,
     [](uint32_t id, int) -> CMidiTrackEvent* { return new CMidiChannelPressure(id); }},
    {CMidiTrackEvent::kPitchBend, -1, [](uint32_t id, int) -> CMidiTrackEvent* { return new CMidiPitchBend(id); }},
    {CMidiTrackEvent::kSysEx, -1, [](uint32_t id, int) -> CMidiTrackEvent* { return new CMidiSysExEvent(id); }},
    {CMidiTrackEvent::kSysCommon, -1,
     [](uint32_t id, int kind) -> CMidiTrackEvent* { return new CMidiSysCommon(id, kind); }},
    // Meta events by their type's class (an unlisted type keeps raw bytes).
    {CMidiTrackEvent::kMeta, -1,
     [](uint32_t id, int kind) -> CMidiTrackEvent* { return CMidiMetaEvent::Create(id, kind); }},
};

CMidiAtomOperation::IdPath Path(uint32_t part, uint32_t system, uint32_t track, uint32_t measure, uint32_t event)
{
    return {part, system, track, measure, event};
}

} // namespace

// ---------------------------------------------------------------------------
// Systems.

COpMidiSystemIns::COpMidiSystemIns(CMidiPart* part, uint32_t systemId, int index) : m_nIndex(index)
{
    SetPart(part, m_nIDs, m_pointers);
    m_nIDs[kSystem] = systemId;
    m_pMidi = part != nullptr ? part->GetMidi() : nullptr;
    m_nDepth = 0;
}

COpMidiSystemIns::COpMidiSystemIns(CMidi* midi, uint32_t partId, uint32_t systemId, int index) : m_nIndex(index)
{
    m_nIDs = Path(partId, systemId, 0, 0, 0);
    m_pMidi = midi;
    m_nDepth = 0;
}

bool COpMidiSystemIns::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pPart == nullptr)
        return false;
    if (found.pPart->GetSystemByID(m_nIDs[kSystem]) != nullptr)
        return false;  // never two systems with one identifier
    CMidiSystem* system = found.pPart->InsertEmptySystem(m_nIDs[kSystem], m_nIndex);
    // In a part linked to a score part it is the twin of the score system
    // of its id: it takes that system's count and lock, and the signature
    // in force before it.
    const CPart* part = found.pPart->GetCorrespondingPart();
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    CSystem* score = manager != nullptr ? manager->FindSystemByID(m_nIDs[kSystem]) : nullptr;
    if (score != nullptr && score->GetCorrespondingMidiObject() == nullptr) {
        system->SetCorrespondingScoreSystem(score);
        const CMidiSystem* before = system->GetPrevSystem() != nullptr ? system->GetPrevSystem() : system->GetNextSystem();
        if (before != nullptr)
            system->SetSignature(before->GetSignature());
        system->SetLockToTimeSignature(score->LockToTimeSignature());
        system->SetMultiRest(score->GetMultiRest());
    }
    return true;
}

CAtomOperation* COpMidiSystemIns::CreateInverted()
{
    return new COpMidiSystemDel(m_pMidi, m_nIDs[kPart], m_nIDs[kSystem], m_nIndex);
}

COpMidiSystemDel::COpMidiSystemDel(CMidiSystem* system) : m_nIndex(system != nullptr ? system->GetNumber() : -1)
{
    SetSystem(system, m_nIDs, m_pointers, true);
    m_pMidi = system != nullptr && system->GetPart() != nullptr ? system->GetPart()->GetMidi() : nullptr;
    m_nDepth = 1;
}

COpMidiSystemDel::COpMidiSystemDel(CMidi* midi, uint32_t partId, uint32_t systemId, int index) : m_nIndex(index)
{
    m_nIDs = Path(partId, systemId, 0, 0, 0);
    m_pMidi = midi;
    m_nDepth = 1;
}

bool COpMidiSystemDel::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pPart == nullptr || found.pSystem == nullptr)
        return false;
    // Measures still in the system would stay in their tracks without it:
    // they go first, each through its own deletion.
    for (int i = 0; i < found.pSystem->GetNumMeasures(); ++i)
        if (found.pSystem->GetMeasure(i) != nullptr)
            return false;
    m_nIndex = found.pSystem->GetNumber();
    found.pPart->RemoveSystem(found.pSystem, false);
    delete found.pSystem;
    return true;
}

CAtomOperation* COpMidiSystemDel::CreateInverted()
{
    return new COpMidiSystemIns(m_pMidi, m_nIDs[kPart], m_nIDs[kSystem], m_nIndex);
}

// ---------------------------------------------------------------------------
// Tracks.

COpMidiTrackIns::COpMidiTrackIns(CMidiPart* part, uint32_t trackId, int index, const CString& name)
    : m_nIndex(index), m_strName(name)
{
    SetPart(part, m_nIDs, m_pointers);
    m_nIDs[kTrack] = trackId;
    m_pMidi = part != nullptr ? part->GetMidi() : nullptr;
    m_nDepth = 0;
}

COpMidiTrackIns::COpMidiTrackIns(CMidi* midi, uint32_t partId, uint32_t trackId, int index, const CString& name)
    : m_nIndex(index), m_strName(name)
{
    m_nIDs = Path(partId, 0, trackId, 0, 0);
    m_pMidi = midi;
    m_nDepth = 0;
}

bool COpMidiTrackIns::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pPart == nullptr)
        return false;
    if (found.pPart->GetTrackByID(m_nIDs[kTrack]) != nullptr)
        return false;
    auto* track = new CMidiTrack(m_nIDs[kTrack], found.pPart, false);
    track->SetName(m_strName);
    found.pPart->InsertTrack(m_nIndex, track);
    return true;
}

CAtomOperation* COpMidiTrackIns::CreateInverted()
{
    return new COpMidiTrackDel(m_pMidi, m_nIDs[kPart], m_nIDs[kTrack], m_nIndex, m_strName);
}

COpMidiTrackDel::COpMidiTrackDel(CMidiTrack* track)
    : m_nIndex(track != nullptr ? track->GetIndex() : -1),
      m_strName(track != nullptr ? track->GetOrgName() : CString())
{
    SetTrack(track, m_nIDs, m_pointers);
    m_pMidi = track != nullptr ? track->GetMidi() : nullptr;
    m_nDepth = 2;
}

COpMidiTrackDel::COpMidiTrackDel(CMidi* midi, uint32_t partId, uint32_t trackId, int index, const CString& name)
    : m_nIndex(index), m_strName(name)
{
    m_nIDs = Path(partId, 0, trackId, 0, 0);
    m_pMidi = midi;
    m_nDepth = 2;
}

bool COpMidiTrackDel::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pPart == nullptr || found.pTrack == nullptr)
        return false;
    m_nIndex = found.pTrack->GetIndex();
    m_strName = found.pTrack->GetOrgName();
    found.pPart->RemoveTrack(found.pTrack, true);
    return true;
}

CAtomOperation* COpMidiTrackDel::CreateInverted()
{
    return new COpMidiTrackIns(m_pMidi, m_nIDs[kPart], m_nIDs[kTrack], m_nIndex, m_strName);
}

// ---------------------------------------------------------------------------
// Measures.

COpMidiMeasureIns::COpMidiMeasureIns(CMidiTrack* track, CMidiSystem* system, uint32_t measureId)
{
    SetTrack(track, m_nIDs, m_pointers);
    m_nIDs[kSystem] = system != nullptr ? system->GetID() : 0;
    m_nIDs[kMeasure] = measureId;
    m_pMidi = track != nullptr ? track->GetMidi() : nullptr;
    m_nDepth = 2;
}

COpMidiMeasureIns::COpMidiMeasureIns(CMidi* midi, uint32_t partId, uint32_t trackId, uint32_t systemId,
                                     uint32_t measureId)
{
    m_nIDs = Path(partId, systemId, trackId, measureId, 0);
    m_pMidi = midi;
    m_nDepth = 2;
}

bool COpMidiMeasureIns::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pPart == nullptr || found.pTrack == nullptr ||
        found.pSystem == nullptr)
        return false;
    // The slot must be free: a track has one measure in a system.
    if (found.pSystem->GetMeasureByTrack(found.pTrack) != nullptr)
        return false;
    // Its place in the chain: after the track's measures of earlier systems.
    int index = 0;
    for (CMidiMeasure* m = found.pTrack->GetFirstMeasure(); m != nullptr; m = m->GetNextMeasure())
        if (m->GetSystem() != nullptr && m->GetSystem()->GetNumber() < found.pSystem->GetNumber())
            ++index;
    auto* measure = new CMidiMeasure(m_nIDs[kMeasure]);
    if (!found.pTrack->InsertMeasure(index, measure, found.pSystem)) {
        delete measure;
        return false;
    }
    // A staff's track: the measure of its id in the staff is its twin.
    if (CMeasure* score = found.pSystem->GetScoreMeasureOfTrack(found.pTrack))
        if (score->GetID() == m_nIDs[kMeasure] && score->GetCorrespondingMidiObject() == nullptr)
            measure->SetCorrespondingScoreMeasure(score);
    return true;
}

CAtomOperation* COpMidiMeasureIns::CreateInverted()
{
    return new COpMidiMeasureDel(m_pMidi, m_nIDs[kPart], m_nIDs[kTrack], m_nIDs[kSystem], m_nIDs[kMeasure]);
}

COpMidiMeasureDel::COpMidiMeasureDel(CMidiMeasure* measure)
{
    SetMeasure(measure, m_nIDs, m_pointers);
    m_pMidi = measure != nullptr && measure->GetTrack() != nullptr ? measure->GetTrack()->GetMidi() : nullptr;
    m_nDepth = 3;
}

COpMidiMeasureDel::COpMidiMeasureDel(CMidi* midi, uint32_t partId, uint32_t trackId, uint32_t systemId,
                                     uint32_t measureId)
{
    m_nIDs = Path(partId, systemId, trackId, measureId, 0);
    m_pMidi = midi;
    m_nDepth = 3;
}

bool COpMidiMeasureDel::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pTrack == nullptr || found.pMeasure == nullptr)
        return false;
    return found.pTrack->RemoveMeasure(found.pMeasure, false, true);
}

CAtomOperation* COpMidiMeasureDel::CreateInverted()
{
    return new COpMidiMeasureIns(m_pMidi, m_nIDs[kPart], m_nIDs[kTrack], m_nIDs[kSystem], m_nIDs[kMeasure]);
}

// ---------------------------------------------------------------------------
// Events.

CMidiTrackEvent* COpMidiEventIns::CreateMidiEvent(uint32_t id, int status, int kind)
{
    const EventClassRow* any = nullptr;
    for (const EventClassRow& row : kEventClasses) {
        if (row.status != status)
            continue;
        if (row.kind == kind)
            return row.make(id, kind);
        if (row.kind < 0)
            any = &row;
    }
    return any != nullptr ? any->make(id, kind) : nullptr;
}

CMidiEventValues CMidiEventValues::Of(const CMidiTrackEvent& event)
{
    CMidiEventValues values;
    values.displayTime = event.GetDisplayTime();
    if (const CMidiMeasure* measure = event.GetMeasure())
        if (const CMidiTrackEvent* previous = measure->GetPrevEvent(&event))
            values.previousId = previous->GetID();
    if (const auto* channel = dynamic_cast<const CMidiEvent*>(&event))
        values.instrumentId = channel->GetInstrument() != nullptr ? channel->GetInstrument()->GetID() : 0;
    if (const auto* note = dynamic_cast<const CMidiNote*>(&event)) {
        values.pitch = note->GetPitch();
        values.velocity = note->GetVelocity();
        values.displayVelocity = note->GetDisplayVelocity();
        values.offVelocity = note->GetOffVelocity();
        values.displayOffVelocity = note->GetDisplayOffVelocity();
        values.duration = note->GetDuration();
        values.displayDuration = note->GetDisplayDuration();
        values.voice = note->GetVoice();
        values.endId = note->GetEnd() != nullptr ? note->GetEnd()->GetID() : 0;
    }
    if (const auto* control = dynamic_cast<const CMidiControlEvent*>(&event)) {
        values.controller = control->GetControllerNumber();
        values.controlValue = control->GetValue();
    }
    if (const auto* change = dynamic_cast<const CMidiProgramChange*>(&event)) {
        values.program = change->GetStoredProgram();
        values.isDefault = change->IsDefault();
    }
    if (const auto* bend = dynamic_cast<const CMidiPitchBend*>(&event))
        values.bend = bend->GetBend();
    if (const auto* pressure = dynamic_cast<const CMidiChannelPressure*>(&event))
        values.pressure = pressure->GetPressure();
    if (const auto* key = dynamic_cast<const CMidiKeyPressure*>(&event))
        values.keyPitch = key->GetPitch();
    if (const auto* sysEx = dynamic_cast<const CMidiSysExEvent*>(&event))
        values.sysExData = sysEx->GetData();
    if (const auto* meta = dynamic_cast<const CMidiMetaEvent*>(&event))
        values.metaData = meta->GetMetaData();
    if (const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(&event)) {
        values.key = key->GetKey();
        values.tonality = key->GetTonality();
    }
    if (const auto* tempo = dynamic_cast<const CMidiTempo*>(&event)) {
        values.tempo = tempo->GetTempo();
        values.tempoTimePos = tempo->GetTimePos();
        const CMidi* midi = tempo->GetMidi();
        values.defaultTempo = midi != nullptr && midi->GetDefaultTempoEvent() == tempo;
    }
    if (const auto* text = dynamic_cast<const CMidiMetaText*>(&event))
        values.text = text->GetText();
    return values;
}

void CMidiEventValues::GiveTo(CMidiTrackEvent& event, CInstrumentList* instruments) const
{
    event.SetDisplayTime(displayTime);
    if (auto* note = dynamic_cast<CMidiNote*>(&event)) {
        note->SetPitch(pitch);
        note->SetVelocities(velocity, displayVelocity, false);
        note->SetOffVelocities(offVelocity, displayOffVelocity, false);
        note->SetDurations(duration, displayDuration);
        note->SetVoice(voice);
    }
    if (auto* channel = dynamic_cast<CMidiEvent*>(&event))
        channel->SetInstrument(instruments != nullptr && instrumentId != 0 ? instruments->GetInstrumentByID(instrumentId)
                                                                          : nullptr);
    if (auto* control = dynamic_cast<CMidiControlEvent*>(&event)) {
        control->SetControllerNumber(controller);
        control->SetValue(controlValue);
    }
    if (auto* change = dynamic_cast<CMidiProgramChange*>(&event)) {
        change->SetDefault(false);
        change->SetInstrumentType(static_cast<unsigned char>(program));
        change->SetDefault(isDefault);
    }
    if (auto* bendEvent = dynamic_cast<CMidiPitchBend*>(&event))
        bendEvent->SetBend(bend);
    if (auto* pressureEvent = dynamic_cast<CMidiChannelPressure*>(&event))
        pressureEvent->SetPressure(pressure);
    if (auto* keyEvent = dynamic_cast<CMidiKeyPressure*>(&event))
        keyEvent->SetPitch(keyPitch);
    if (auto* sysEx = dynamic_cast<CMidiSysExEvent*>(&event))
        sysEx->SetData(sysExData);
    if (auto* meta = dynamic_cast<CMidiMetaEvent*>(&event))
        meta->SetMetaData(metaData);
    if (auto* keySignature = dynamic_cast<CMidiMetaKeySignature*>(&event)) {
        keySignature->SetKey(key);
        keySignature->SetTonality(tonality);
    }
    if (auto* tempoEvent = dynamic_cast<CMidiTempo*>(&event)) {
        tempoEvent->SetTempo(tempo);
        tempoEvent->SetTimePos(tempoTimePos);
    }
    if (auto* textEvent = dynamic_cast<CMidiMetaText*>(&event))
        textEvent->SetText(text);
}

void CMidiEventValues::PlaceAfter(CMidiMeasure& measure, CMidiTrackEvent& event, uint32_t previousId)
{
    measure.PlaceAfter(&event, previousId);
}

CMidiTrackEvent* COpMidiEventIns::DoIt(CMidiMeasure* measure, uint32_t eventId, long time, int status, int kind,
                                       const CMidiEventValues* values)
{
    if (measure == nullptr || measure->GetEventByID(eventId) != nullptr)
        return nullptr;
    CMidiTrackEvent* event = CreateMidiEvent(eventId, status, kind);
    if (event == nullptr)
        return nullptr;
    event->SetTimes(time, time);
    if (values != nullptr) {
        CMidi* midi = measure->GetTrack() != nullptr ? measure->GetTrack()->GetMidi() : nullptr;
        values->GiveTo(*event, midi != nullptr ? midi->GetInstrumentList() : nullptr);
    }
    measure->InsertEvent(event);
    if (values != nullptr) {
        // The end made with the note is the one it had: the recorded
        // places of other events' ends may follow it.
        if (auto* note = dynamic_cast<CMidiNote*>(event); note != nullptr && values->endId != 0)
            if (CMidiDurationEndEvent* end = note->GetEnd())
                end->TakeIdentifier(values->endId);
        // The default tempo is the model's again before it takes its place,
        // which is first of its moment.
        if (auto* tempo = dynamic_cast<CMidiTempo*>(event); tempo != nullptr && values->defaultTempo)
            if (CMidi* midi = tempo->GetMidi())
                midi->OnDefaultTempoRestored(tempo);
        values->Place(*measure, *event);
        // Inserted, it went last of its moment: the first name event names the track.
        if (auto* name = dynamic_cast<CMidiTrackNameText*>(event))
            name->OnPlacedInMoment();
    }
    return event;
}

COpMidiEventIns::COpMidiEventIns(CMidiMeasure* measure, uint32_t eventId, long time, int status, int kind)
    : m_nTime(time), m_nStatus(status), m_nKind(kind)
{
    SetMeasure(measure, m_nIDs, m_pointers);
    m_nIDs[kEvent] = eventId;
    m_pMidi = measure != nullptr && measure->GetTrack() != nullptr ? measure->GetTrack()->GetMidi() : nullptr;
    m_nDepth = 3;
}

COpMidiEventIns::COpMidiEventIns(CMidi* midi, uint32_t partId, uint32_t trackId, uint32_t systemId,
                                 uint32_t measureId, uint32_t eventId, long time, int status, int kind,
                                 std::optional<CMidiEventValues> values)
    : m_nTime(time), m_nStatus(status), m_nKind(kind), m_values(std::move(values))
{
    m_nIDs = Path(partId, systemId, trackId, measureId, eventId);
    m_pMidi = midi;
    m_nDepth = 3;
}

bool COpMidiEventIns::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pMeasure == nullptr)
        return false;
    return DoIt(found.pMeasure, m_nIDs[kEvent], m_nTime, m_nStatus, m_nKind, m_values ? &*m_values : nullptr) !=
           nullptr;
}

CAtomOperation* COpMidiEventIns::CreateInverted()
{
    return new COpMidiEventDel(m_pMidi, m_nIDs[kPart], m_nIDs[kTrack], m_nIDs[kSystem], m_nIDs[kMeasure],
                               m_nIDs[kEvent], m_nTime, m_nStatus, m_nKind);
}

COpMidiEventDel::COpMidiEventDel(CMidiTrackEvent* event)
    : m_nTime(event != nullptr ? event->GetTime() : 0), m_nStatus(event != nullptr ? event->GetStatus() : 0),
      m_nKind(event != nullptr ? event->GetSubType() : 0)
{
    SetMeasure(event != nullptr ? event->GetMeasure() : nullptr, m_nIDs, m_pointers);
    m_nIDs[kEvent] = event != nullptr ? event->GetID() : 0;
    m_pMidi = event != nullptr ? event->GetMidi() : nullptr;
    m_nDepth = 4;
}

COpMidiEventDel::COpMidiEventDel(CMidi* midi, uint32_t partId, uint32_t trackId, uint32_t systemId,
                                 uint32_t measureId, uint32_t eventId, long time, int status, int kind)
    : m_nTime(time), m_nStatus(status), m_nKind(kind)
{
    m_nIDs = Path(partId, systemId, trackId, measureId, eventId);
    m_pMidi = midi;
    m_nDepth = 4;
}

bool COpMidiEventDel::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pMeasure == nullptr || found.pEvent == nullptr)
        return false;
    const CMidiEventValues values = CMidiEventValues::Of(*found.pEvent);
    if (!found.pEvent->RemoveSelfFromMeasure(found.pMeasure, true))
        return false;
    m_values = values;
    return true;
}

CAtomOperation* COpMidiEventDel::CreateInverted()
{
    return new COpMidiEventIns(m_pMidi, m_nIDs[kPart], m_nIDs[kTrack], m_nIDs[kSystem], m_nIDs[kMeasure],
                               m_nIDs[kEvent], m_nTime, m_nStatus, m_nKind, m_values);
}

// ---------------------------------------------------------------------------
// Time signatures and notes.

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidiSystem* system, const CMidiTimeSignatureData& signature)
    : m_before(system != nullptr ? system->GetSignature() : CMidiTimeSignatureData{}), m_after(signature)
{
    SetSystem(system, m_nIDs, m_pointers, true);
    m_pMidi = system != nullptr && system->GetPart() != nullptr ? system->GetPart()->GetMidi() : nullptr;
    m_nDepth = 1;
}

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidiTrackEvent* signatureEvent,
                                                 const CMidiTimeSignatureData& signature)
    : COpMidiTimeSignatureChg(signatureEvent != nullptr && signatureEvent->GetMeasure() != nullptr
                                  ? signatureEvent->GetMeasure()->GetSystem()
                                  : nullptr,
                              signature)
{
}

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidi* midi, uint32_t partId, uint32_t systemId,
                                                 const CMidiTimeSignatureData& before,
                                                 const CMidiTimeSignatureData& after, uint32_t eventId,
                                                 bool removeEvent, std::vector<CMidiSystemSignature> giveBack,
                                                 bool givesBack)
    : m_before(before), m_after(after), m_nEventId(eventId), m_bRemoveEvent(removeEvent),
      m_overwritten(std::move(giveBack)), m_bGivesBack(givesBack)
{
    m_nIDs = Path(partId, systemId, 0, 0, 0);
    m_pMidi = midi;
    m_nDepth = 1;
}

bool COpMidiTimeSignatureChg::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found) || found.pSystem == nullptr)
        return false;
    // The signature runs on over the later systems up to one with its own
    // event; a later system that kept its own metre without one gets it
    // back from the undo.
    std::vector<CMidiSystemSignature> overwritten;
    std::vector<CMidiSystemSignature>* record = m_bGivesBack ? nullptr : &overwritten;
    if (m_bRemoveEvent) {
        found.pSystem->SpreadSignature(m_after, record);
        CMidiMeasure* tempo = found.pSystem->GetTempoMeasure();
        if (CMidiTrackEvent* mark = tempo != nullptr ? tempo->GetEventByID(m_nEventId) : nullptr)
            mark->RemoveSelfFromMeasure(tempo, true);
    } else if (m_bGivesBack) {
        // An undo marks no start the change did not mark: a system that
        // kept its own metre without an event had none before it either.
        found.pSystem->SpreadSignature(m_after);
    } else if (CMidiTrackEvent* mark = found.pSystem->ApplySignature(m_after, m_nEventId, record)) {
        // A redo marks the start with the same event as the first run did.
        m_nEventId = mark->GetID();
    }
    if (m_bGivesBack)
        found.pSystem->GiveBackSignatures(m_overwritten);
    else
        m_overwritten = std::move(overwritten);
    return true;
}

CAtomOperation* COpMidiTimeSignatureChg::CreateInverted()
{
    return new COpMidiTimeSignatureChg(m_pMidi, m_nIDs[kPart], m_nIDs[kSystem], m_after, m_before, m_nEventId,
                                       !m_bRemoveEvent && m_nEventId != 0,
                                       m_bGivesBack ? std::vector<CMidiSystemSignature>{} : m_overwritten,
                                       !m_bGivesBack);
}

COpMidiNoteChg::COpMidiNoteChg(CMidiNote* note, int pitch, int velocity)
    : m_nPitchBefore(note != nullptr ? note->GetPitch() : 0), m_nPitchAfter(pitch),
      m_nVelocityBefore(note != nullptr ? note->GetVelocity() : 0), m_nVelocityAfter(velocity),
      m_nDisplayBefore(note != nullptr ? note->GetDisplayVelocity() : 0), m_nDisplayAfter(velocity)
{
    SetMeasure(note != nullptr ? note->GetMeasure() : nullptr, m_nIDs, m_pointers);
    m_nIDs[kEvent] = note != nullptr ? note->GetID() : 0;
    m_pMidi = note != nullptr ? note->GetMidi() : nullptr;
    m_nDepth = 4;
}

COpMidiNoteChg::COpMidiNoteChg(CMidi* midi, const IdPath& ids, int pitchBefore, int pitchAfter, int velocityBefore,
                               int velocityAfter, int displayBefore, int displayAfter)
    : m_nPitchBefore(pitchBefore), m_nPitchAfter(pitchAfter), m_nVelocityBefore(velocityBefore),
      m_nVelocityAfter(velocityAfter), m_nDisplayBefore(displayBefore), m_nDisplayAfter(displayAfter)
{
    m_nIDs = ids;
    m_pMidi = midi;
    m_nDepth = 4;
}

bool COpMidiNoteChg::Execute()
{
    MidiPathPointers found;
    if (!FindPointers(m_pMidi, m_nIDs, found))
        return false;
    auto* note = dynamic_cast<CMidiNote*>(found.pEvent);
    if (note == nullptr)
        return false;
    m_chainBefore.clear();
    for (const CMidiNote* n = note->GetFirstTiedNote(); n != nullptr; n = n->GetNextTiedNote())
        m_chainBefore.push_back(n->GetPitch());
    const CMidiEndPlace end(note);
    note->SetPitch(m_nPitchAfter);
    note->SetVelocities(m_nVelocityAfter, m_nDisplayAfter, true);
    // A chain without score twin sounds as one note: one pitch (an undo
    // gives every note its own pitch back).
    if (note->GetCorrespondingScoreNote() == nullptr) {
        std::size_t i = 0;
        const bool restore = !m_chainRestore.empty() && m_chainRestore.size() == m_chainBefore.size();
        for (CMidiNote* n = note->GetFirstTiedNote(); n != nullptr; n = n->GetNextTiedNote(), ++i)
            n->SetPitch(restore ? m_chainRestore[i] : m_nPitchAfter);
    }
    end.PlaceAgain(m_endRestore);
    m_nEndPreviousBefore = end.Previous();
    return true;
}

CAtomOperation* COpMidiNoteChg::CreateInverted()
{
    auto* inverse = new COpMidiNoteChg(m_pMidi, m_nIDs, m_nPitchAfter, m_nPitchBefore, m_nVelocityAfter,
                                       m_nVelocityBefore, m_nDisplayAfter, m_nDisplayBefore);
    inverse->m_chainRestore = m_chainBefore;
    inverse->m_endRestore = m_nEndPreviousBefore;
    return inverse;
}

} // namespace qn
