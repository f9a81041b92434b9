#include "MIDI/Model/MidiChannelEvent.h"

#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Model/MidiNote.h"
#include "MIDI/Playback/MidiPlayback.h"
#include "MIDI/Playback/MidiInstrumentManager.h"
#include "Score/Chunks/DurationChunk.h"
#include "MIDI/Model/MidiOperations.h"
#include "Undo/ScoreOperator.h"

namespace qn {

namespace {

constexpr unsigned kCaptionDeleteEvent = 44182;

// The end event's place in the measure list: after its owner when both
// share the measure, else among the events of its moment.
void SortAfter(CMidiMeasure* measure, CMidiTrackEvent* end, CMidiTrackEvent* owner)
{
    if (measure == nullptr)
        return;
    measure->SortEvent(end, owner != nullptr && owner->GetMeasure() == measure ? owner : nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// Channel events.

CMidiEvent::~CMidiEvent()
{
    if (m_pInstrument != nullptr && m_bCounted) {
        CMidiTrack* track = GetMeasure() != nullptr ? GetMeasure()->GetTrack() : nullptr;
        m_pInstrument->DecEventCount(false);
        if (track != nullptr)
            track->DecUsage(m_pInstrument);
    }
    m_pInstrument = nullptr;
}

void CMidiEvent::SetInstrumentCounted(CMidiInstrument* instrument, bool note)
{
    if (instrument == m_pInstrument)
        return;
    Changed();
    if (!m_bCounted) {
        m_pInstrument = instrument;
        return;
    }
    const bool asNote = note && GetStatus() == kNoteOn;
    CMidiTrack* track = GetMeasure() != nullptr ? GetMeasure()->GetTrack() : nullptr;
    if (CMidiInstrument* old = m_pInstrument) {
        old->DecEventCount(asNote);
        m_pInstrument = nullptr;
        if (track != nullptr) {
            if (asNote)
                track->DecNoteUsage(old);
            else
                track->DecUsage(old);
        }
    }
    m_pInstrument = instrument;
    if (instrument != nullptr) {
        instrument->IncEventCount(asNote);
        if (track != nullptr) {
            if (asNote)
                track->IncNoteUsage(instrument, IsListed() ? this : nullptr);
            else
                track->IncUsage(instrument, IsListed() ? this : nullptr);
        }
    }
}

void CMidiEvent::UpdateModelAssignment(CMidi* midi)
{
    if (midi != nullptr)
        midi->UpdateInstrumentAssignment();
}

void CMidiEvent::SetInstrument(CMidiInstrument* instrument)
{
    if (instrument == m_pInstrument)
        return;
    SetInstrumentCounted(instrument, false);
    UpdateModelAssignment(GetMidi());
}

unsigned CMidiEvent::GetStatus(int) const
{
    const auto status = static_cast<unsigned>(GetStatus());
    if (m_pInstrument == nullptr)
        return status;
    return (static_cast<unsigned>(m_pInstrument->GetDevice()) << 24) | status |
           (static_cast<unsigned>(m_pInstrument->GetChannel()) & 0x0F);
}

int CMidiEvent::GetVoiceOrChannel() const
{
    if (const auto* chunk = dynamic_cast<const CChunk*>(GetCorrespondingScoreObject())) {
        const int voice = chunk->GetVoice();
        if (voice >= 0 && voice <= 3)
            return voice;
    }
    return m_pInstrument != nullptr ? m_pInstrument->GetChannel() & 0x0F : -1;
}

bool CMidiEvent::Write(CMidiFileHelper* file, MidiTimeType)
{
    if (file == nullptr)
        return false;
    for (int k = 1; k <= GetNumMessages(); ++k) {
        if (k > 1 && !file->WriteVariableLength(0))
            return false;
        const unsigned message = GetShortMessage(k);
        const unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                                        static_cast<unsigned char>((message >> 8) & 0xFF),
                                        static_cast<unsigned char>((message >> 16) & 0xFF)};
        if (!file->WriteBytes(3, bytes))
            return false;
    }
    return true;
}

void CMidiEvent::OpChangeVoice(CScoreOperator* op, int voice)
{
    CScoreSyncObject* twin = GetCorrespondingScoreObject();
    if (op == nullptr || twin == nullptr)
        return;
    if (auto* duration = dynamic_cast<CDurationChunk*>(twin))
        duration->SetPermanentVoice(op, voice);
    else if (auto* chunk = dynamic_cast<CChunk*>(twin))
        chunk->ChangeVoice(op, voice);
}

void CMidiEvent::OpChangeChannel(CScoreOperator* op, int channel)
{
    if (op == nullptr)
        return;
    // An instrument made for the channel is made by a step of its own, so
    // that undoing the change takes it away again.
    CMidi* midi = GetMidi();
    if (OperatorRecords(op) && midi != nullptr && midi->GetInstrumentForChannel(channel) == nullptr)
        CMidiInstrument::OpInsert(op, midi, 255, CMidiInstrumentManager::GetInstance()->GetDefaultDevice(),
                                  channel & 0x0F, false, true);
    op->ExecuteAtom(new COpMidiEventChanChg(this, channel));
}

void CMidiEvent::OpChangeInstrument(CScoreOperator* op, CMidiInstrument* instrument)
{
    if (instrument == m_pInstrument)
        return;
    if (!OperatorRecords(op)) {
        COpMidiEventInstrChg::DoIt(this, instrument);
        return;
    }
    op->ExecuteAtom(new COpMidiEventInstrChg(this, instrument));
}

void CMidiEvent::RepairInstrumentsAfterMove(CScoreOperator* op)
{
    CMidiTrack* track = GetTrack();
    CMidiPart* part = track != nullptr ? track->GetPart() : nullptr;
    if (part == nullptr || m_pInstrument == nullptr)
        return;
    CMidiInstrument* found =
        part->GetLastInstrumentForEvent(this, m_pInstrument->GetChannel(), m_pInstrument->GetDevice());
    if (found != nullptr && found != m_pInstrument)
        OpChangeInstrument(op, found);
}

void CMidiEvent::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionDeleteEvent);
    OpChangeInstrument(op, nullptr);
    CMidiTrackEvent::OpRemove(op);
}

// ---------------------------------------------------------------------------
// Duration events.

CMidiDurationEvent::~CMidiDurationEvent()
{
    if (m_pEnd != nullptr && m_pEnd->GetOwner() == this) {
        CMidiDurationEndEvent* end = m_pEnd;
        m_pEnd = nullptr;
        end->SetOwner(nullptr);
        DestroyEnd(end);
    }
}

void CMidiDurationEvent::DestroyEnd(CMidiDurationEndEvent* end)
{
    if (end == nullptr)
        return;
    if (end->GetMeasure() != nullptr)
        end->RemoveSelfFromMeasure(end->GetMeasure(), true);
    else
        delete end;
}

void CMidiDurationEvent::PlaceEnd(CMidiDurationEndEvent* end)
{
    end->SetOwner(this);
    end->CMidiTrackEvent::SetTimes(GetTime() + m_nDuration, GetDisplayTime() + m_nDisplayDuration);
    CMidiMeasure* measure = GetMeasure();
    if (measure == nullptr)
        return;
    if (end->GetMeasure() != measure) {
        if (end->GetMeasure() != nullptr)
            end->RemoveSelfFromMeasure(end->GetMeasure(), false);
        measure->InsertEvent(end);
    }
    SortAfter(measure, end, this);
}

void CMidiDurationEvent::PlaceEndAgain()
{
    if (m_pEnd != nullptr && m_pEnd->GetOwner() == this && m_pEnd->GetMeasure() != nullptr)
        SortAfter(m_pEnd->GetMeasure(), m_pEnd, this);
}

void CMidiDurationEvent::SetEnd(CMidiDurationEndEvent* end)
{
    Assign(m_pEnd, end);
    if (end != nullptr)
        PlaceEnd(end);
}

CMidiDurationEndEvent* CMidiDurationEvent::CreateEnd()
{
    CMidi* midi = GetMidi();
    return new CMidiDurationEndEvent(midi != nullptr ? midi->GenID() : 0, this, m_nEndStatus);
}

void CMidiDurationEvent::RemoveEnd()
{
    CMidiDurationEndEvent* end = m_pEnd;
    Assign(m_pEnd, nullptr);
    if (end != nullptr) {
        end->SetOwner(nullptr);
        DestroyEnd(end);
    }
}

void CMidiDurationEvent::UpdateEndEvent()
{
    if (GetMeasure() == nullptr) {
        RemoveEnd();
        return;
    }
    if (m_nDuration >= 0 && m_pEnd == nullptr)
        SetEnd(CreateEnd());
    else if (m_nDuration < 0 && m_pEnd != nullptr)
        RemoveEnd();
}

void CMidiDurationEvent::ForceUpdateEndEvent(long time, long duration)
{
    CMidiTrackEvent::SetTime(time);
    Assign(m_nDuration, duration);
    UpdateEndEvent();
    if (m_pEnd != nullptr && m_pEnd->GetOwner() == this && m_pEnd->GetMeasure() == GetMeasure())
        PlaceEnd(m_pEnd);
}

bool CMidiDurationEvent::SetDuration(long duration)
{
    if (duration == m_nDuration)
        return true;
    Assign(m_nDuration, duration);
    UpdateEndEvent();
    if (m_pEnd != nullptr && m_pEnd->GetOwner() == this && GetMeasure() != nullptr)
        PlaceEnd(m_pEnd);
    return true;
}

bool CMidiDurationEvent::SetDisplayDuration(long duration)
{
    if (duration == m_nDisplayDuration)
        return true;
    Assign(m_nDisplayDuration, duration);
    if (m_pEnd != nullptr)
        m_pEnd->CMidiTrackEvent::SetDisplayTime(GetDisplayTime() + duration);
    return true;
}

bool CMidiDurationEvent::SetTime(long time)
{
    if (time == GetTime())
        return true;
    CMidiTrackEvent::SetTime(time);
    UpdateEndEvent();
    if (m_pEnd != nullptr && m_pEnd->GetOwner() == this && GetMeasure() != nullptr)
        PlaceEnd(m_pEnd);
    return true;
}

bool CMidiDurationEvent::SetDisplayTime(long time)
{
    if (time == GetDisplayTime())
        return true;
    CMidiTrackEvent::SetDisplayTime(time);
    if (m_pEnd != nullptr)
        m_pEnd->CMidiTrackEvent::SetDisplayTime(time + m_nDisplayDuration);
    return true;
}

bool CMidiDurationEvent::InsertSelfToMeasure(CMidiMeasure* measure)
{
    if (!CMidiEvent::InsertSelfToMeasure(measure))
        return false;
    UpdateEndEvent();
    return true;
}

bool CMidiDurationEvent::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter)
{
    if (measure == nullptr || measure != GetMeasure())
        return false;
    if (deleteAfter)
        return CMidiEvent::RemoveSelfFromMeasure(measure, true);
    CMidiEvent::RemoveSelfFromMeasure(measure, false);
    UpdateEndEvent();
    return true;
}

// ---------------------------------------------------------------------------
// End events.

CMidiDurationEndEvent::CMidiDurationEndEvent(uint32_t id, CMidiDurationEvent* owner, int status)
    : CMidiTrackEvent(id, status), m_pOwner(owner)
{
    if (owner != nullptr)
        CMidiTrackEvent::SetTimes(owner->GetTime() + owner->GetDuration(),
                                  owner->GetDisplayTime() + owner->GetDisplayDuration());
}

CMidiDurationEndEvent::~CMidiDurationEndEvent()
{
    if (m_pOwner != nullptr && m_pOwner->GetEnd() == this)
        m_pOwner->SetEnd(nullptr);
}

int CMidiDurationEndEvent::GetNumMessages() const
{
    return m_pOwner != nullptr ? m_pOwner->GetNumMessages() : 0;
}

unsigned CMidiDurationEndEvent::GetStatus(int message) const
{
    return m_pOwner != nullptr ? m_pOwner->GetStatus(-message) : static_cast<unsigned>(GetStatus());
}

unsigned CMidiDurationEndEvent::GetShortMessage(int message) const
{
    return m_pOwner != nullptr ? m_pOwner->GetShortMessage(-message) : 0;
}

bool CMidiDurationEndEvent::Write(CMidiFileHelper* file, MidiTimeType type)
{
    if (m_pOwner == nullptr)
        return false;
    if (m_pChainStart != nullptr && !m_pOwner->IsEventVisible(type))
        return m_pChainStart->WriteEnd(file, type);
    return m_pOwner->WriteEnd(file, type);
}

bool CMidiDurationEndEvent::IsEventVisible(MidiTimeType type) const
{
    if (m_pOwner == nullptr)
        return false;
    if (m_pChainStart != nullptr)
        return true;
    return m_pOwner->IsEventVisible(type);
}

} // namespace qn
