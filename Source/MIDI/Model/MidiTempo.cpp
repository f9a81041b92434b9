#include "MIDI/Model/MidiTempo.h"

#include "MIDI/Files/MidiFileHelper.h"
#include "MIDI/Twin/Score2Midi.h"
#include "MIDI/Timer/MidiTimerDll.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MeasureChunk.h"
#include "Score/Chunks/TempoChange.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "MIDI/Model/MidiMetaOperations.h"
#include "MIDI/Model/MidiOperations.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include <algorithm>

namespace qn {

namespace {

constexpr unsigned kCaptionInsertEvent = 44181;
constexpr unsigned kCaptionDeleteEvent = 44182;
constexpr unsigned kCaptionTempo = 44111;
constexpr unsigned kCaptionTimeSignature = 44068;
constexpr unsigned kCaptionKeySignature = 44069;

// The tempo measure of the measure's system (the measure itself without one).
CMidiMeasure* TempoMeasureFor(CMidiMeasure* measure)
{
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    CMidiMeasure* tempo = system != nullptr ? system->GetTempoMeasure() : nullptr;
    return tempo != nullptr ? tempo : measure;
}

// The word of the same kind before the event on its track, for backward play.
unsigned BackwardWord(const CMidiTrackEvent& event, int index)
{
    const CMidiTrack* track = event.GetTrack();
    const CMidiTrackEvent* before =
        track != nullptr ? track->GetLastEventForTime(event.GetAbsTime(), CMidiTrackEvent::kMeta, event.GetSubType())
                         : nullptr;
    return before != nullptr && before != &event ? before->GetShortMessage(-index) : 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Tempo.

long CMidiTempo::GetRecordTempo() const
{
    return std::clamp(m_nTempo, 0L, kMaxTempo);
}

CMidiTempo* GetMidiTempoTwin(const CMeasureChunk* chunk)
{
    return chunk != nullptr ? dynamic_cast<CMidiTempo*>(chunk->GetCorrespondingMidiObject()) : nullptr;
}

CMidiTempo* GetCorrespondingMidiTempo(const ITempoChange* change)
{
    return GetMidiTempoTwin(dynamic_cast<const CMeasureChunk*>(change));
}

void SetCorrespondingMidiTempo(ITempoChange* change, CMidiTempo* tempo)
{
    if (auto* chunk = dynamic_cast<CMeasureChunk*>(change))
        chunk->SetCorrespondingMidiObject(tempo);
}

ITempoChange* CMidiTempo::GetCorrespondingScoreTempo() const
{
    return dynamic_cast<ITempoChange*>(GetCorrespondingScoreObject());
}

void CMidiTempo::SetCorrespondingScoreTempo(ITempoChange* tempo)
{
    SetCorrespondingScoreObject(dynamic_cast<CScoreSyncObject*>(tempo));
}

unsigned CMidiTempo::GetShortMessage(int index) const
{
    if (index < 0)
        if (const unsigned word = BackwardWord(*this, index))
            return word;
    return CMidiTimerDll::FormatMidiGeneralMessage(kTimerCommand, static_cast<uint32_t>(GetRecordTempo()));
}

bool CMidiTempo::InsertSelfToMeasure(CMidiMeasure* measure)
{
    return CMidiMetaEvent::InsertSelfToMeasure(TempoMeasureFor(measure));
}

bool CMidiTempo::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter)
{
    CMidiMeasure* target = measure == GetMeasure() ? measure : TempoMeasureFor(measure);
    CMidi* midi = target != nullptr && target == GetMeasure() ? GetMidi() : nullptr;
    if (deleteAfter && midi != nullptr && midi->GetDefaultTempoEvent() == this)
        midi->OnDefaultTempoDeleted();
    return CMidiMetaEvent::RemoveSelfFromMeasure(target, deleteAfter);
}

bool CMidiTempo::Write(CMidiFileHelper* file, MidiTimeType)
{
    const auto tempo = static_cast<uint32_t>(GetRecordTempo());
    const unsigned char bytes[3] = {static_cast<unsigned char>(tempo >> 16), static_cast<unsigned char>(tempo >> 8),
                                    static_cast<unsigned char>(tempo)};
    return WriteHead(file, 3) && file->WriteBytes(3, bytes);
}

bool CMidiTempo::Read(int length, CMidiFileHelper* file)
{
    unsigned char bytes[3] = {};
    if (file == nullptr || length < 3 || !file->ReadBytes(3, bytes))
        return false;
    Assign(m_nTempo, long{bytes[0]} << 16 | long{bytes[1]} << 8 | long{bytes[2]});
    return true;
}

void CMidiTempo::OpChangeTempo(CScoreOperator* op, long tempo)
{
    if (op == nullptr || tempo == m_nTempo)
        return;
    CScopedScoreAction action(op, kCaptionTempo);
    if (ITempoChange* score = GetCorrespondingScoreTempo()) {
        score->OpSetBPM(op, MidiTempoToBPM(tempo));
        return;
    }
    CMidi* midi = GetMidi();
    CScore* score = midi != nullptr ? midi->GetCorrespondingScore() : nullptr;
    if (score != nullptr && midi->GetDefaultTempoEvent() == this) {
        ENF_DURATION noteValue{};
        int dots = 0;
        int value = 0;
        score->GetDefaultTempo(noteValue, dots, value);
        score->SetDefaultTempo(op, noteValue, dots,
                               CScore2Midi::GetScoreTempoFromBPM(noteValue, dots, MidiTempoToBPM(tempo)));
        return;
    }
    op->ExecuteAtom(new COpMidiTempoChg(this, tempo));
}

void CMidiTempo::OpChangeTime(CScoreOperator* op, long absoluteTime)
{
    if (op == nullptr || absoluteTime == GetAbsTime())
        return;
    ITempoChange* score = GetCorrespondingScoreTempo();
    const CMidiTrack* track = GetTrack();
    if (score == nullptr || track == nullptr || track->GetPart() == nullptr) {
        CMidiMetaEvent::OpChangeTime(op, absoluteTime);
        return;
    }
    unsigned scoreTime = 0;
    CMidiSystem* system = GetScoreTimeAt(absoluteTime, scoreTime);
    if (system == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionTempo);
    score->OpSetMidiTimePos(op, system->GetNumber(), scoreTime);
}

void CMidiTempo::OpRemove(CScoreOperator* op)
{
    if (op == nullptr)
        return;
    if (auto* chunk = dynamic_cast<CMeasureChunk*>(GetCorrespondingScoreObject())) {
        CScopedScoreAction action(op, kCaptionDeleteEvent);
        chunk->Remove(op, nullptr);
        return;
    }
    CMidiTrackEvent::OpRemove(op);
}

CMidiTempo* CMidiTempo::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time, long tempo)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    const CMidiSystem* system = measure->GetSystem();
    const CSystem* scoreSystem = system != nullptr ? system->GetCorrespondingScoreSystem() : nullptr;
    if (CMeasure* score = scoreSystem != nullptr ? scoreSystem->GetNoOssiaMeasureRef(0) : nullptr) {
        // A hidden metronome mark of a quarter, in the caller's action.
        const auto position = static_cast<unsigned>(system->GetScoreTimePos(time));
        CTempoMarkChunk* mark = CTempoMarkChunk::Create(op, score, score->GetXPosForTimePos(position), op->GetNewID());
        if (mark == nullptr)
            return nullptr;
        mark->ChangeData(op, 4, 0, static_cast<int>(MidiTempoToBPM(tempo)));
        mark->SetHidden(op, true);
        return GetCorrespondingMidiTempo(mark);
    }
    auto* event = dynamic_cast<CMidiTempo*>(InsertUnlinked(op, measure, time, kTempo));
    if (event != nullptr)
        event->OpChangeTempo(op, tempo);
    return event;
}

CMidiMetaEvent* CMidiTempo::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return OpInsert(op, measure, time, m_nTempo);
}

CMidiMetaEvent* CMidiTempo::Clone() const
{
    auto* clone = CloneBase(new CMidiTempo(GetID()));
    clone->m_nTempo = m_nTempo;
    clone->m_nTimePos = m_nTimePos;
    return clone;
}

// ---------------------------------------------------------------------------
// Time signature.

CMidiTimeSignatureData CMidiTimeSignature::GetSignature() const
{
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    return system != nullptr ? system->GetSignature() : CMidiTimeSignatureData{};
}

int CMidiTimeSignature::DenominatorExponent(int denominator)
{
    int exponent = 0;
    for (; denominator >= 2; denominator /= 2)
        ++exponent;
    return exponent;
}

unsigned CMidiTimeSignature::GetShortMessage(int index) const
{
    if (index < 0)
        if (const unsigned word = BackwardWord(*this, index))
            return word;
    const CMidiTimeSignatureData data = GetSignature();
    const uint32_t value = (static_cast<uint32_t>(data.m_nNumerator & 0xFF) << 16) +
                           (static_cast<uint32_t>(DenominatorExponent(data.m_nDenominator)) << 8);
    return CMidiTimerDll::FormatMidiGeneralMessage(kTimerCommand, value);
}

bool CMidiTimeSignature::InsertSelfToMeasure(CMidiMeasure* measure)
{
    return CMidiMetaEvent::InsertSelfToMeasure(TempoMeasureFor(measure));
}

bool CMidiTimeSignature::RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter)
{
    return CMidiMetaEvent::RemoveSelfFromMeasure(measure == GetMeasure() ? measure : TempoMeasureFor(measure),
                                                 deleteAfter);
}

bool CMidiTimeSignature::Write(CMidiFileHelper* file, MidiTimeType)
{
    const CMidiTimeSignatureData data = GetSignature();
    const unsigned char bytes[4] = {static_cast<unsigned char>(data.m_nNumerator),
                                    static_cast<unsigned char>(DenominatorExponent(data.m_nDenominator)),
                                    static_cast<unsigned char>(data.m_nClocks),
                                    static_cast<unsigned char>(data.m_nThirtySeconds)};
    return WriteHead(file, 4) && file->WriteBytes(4, bytes);
}

bool CMidiTimeSignature::Read(int length, CMidiFileHelper* file)
{
    unsigned char bytes[4] = {};
    if (file == nullptr || length < 4 || !file->ReadBytes(4, bytes))
        return false;
    // A measure of no length, or of a note value no byte holds, is no measure.
    if (bytes[0] == 0 || bytes[1] > kMaxExponent)
        return false;
    Assign(m_read, CMidiTimeSignatureData{bytes[0], 1 << bytes[1], bytes[2], bytes[3]});
    if (const CMidiMeasure* measure = GetMeasure())
        if (CMidiSystem* system = measure->GetSystem())
            system->SetSignature(m_read);
    return true;
}

void CMidiTimeSignature::OpChangeSignature(CScoreOperator* op, const CMidiTimeSignatureData& data)
{
    const CMidiMeasure* measure = GetMeasure();
    CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (op == nullptr || system == nullptr || data == system->GetSignature())
        return;
    CScopedScoreAction action(op, kCaptionTimeSignature);
    if (CSystem* score = system->GetCorrespondingScoreSystem()) {
        score->SetTimeSignature(op, data.m_nNumerator, data.m_nDenominator);
        score->SetupTimePositions();
        return;
    }
    op->ExecuteAtom(new COpMidiTimeSignatureChg(this, data));
}

void CMidiTimeSignature::OpRemove(CScoreOperator* op)
{
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (op == nullptr)
        return;
    if (const CSystem* score = system != nullptr ? system->GetCorrespondingScoreSystem() : nullptr) {
        if (CTimeSignatureChunk* chunk = score->GetTimeSignature())
            chunk->Remove(op, nullptr);
        return;
    }
    CMidiTrackEvent::OpRemove(op);
}

CMidiTrackEvent* CMidiTimeSignature::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time,
                                              const CMidiTimeSignatureData& data)
{
    CMidiSystem* system = measure != nullptr ? measure->GetSystem() : nullptr;
    if (op == nullptr || system == nullptr)
        return nullptr;
    if (system->GetCorrespondingScoreSystem() != nullptr)
        return system->OpChangeTimeSignature(op, data);
    auto* event = dynamic_cast<CMidiTimeSignature*>(InsertUnlinked(op, measure, time, kTimeSignature));
    if (event != nullptr)
        event->OpChangeSignature(op, data);
    return event;
}

CMidiMetaEvent* CMidiTimeSignature::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return dynamic_cast<CMidiMetaEvent*>(OpInsert(op, measure, time, GetSignature()));
}

CMidiMetaEvent* CMidiTimeSignature::Clone() const
{
    return CloneBase(new CMidiTimeSignature(GetID()));
}

// ---------------------------------------------------------------------------
// Key signature.

int CMidiMetaKeySignature::WritableKey(int key)
{
    // Twelve fifths up or down lead back to the same tonic.
    constexpr long long kMost = 7;
    constexpr long long kCircle = 12;
    const long long k = key;
    if (k > kMost)
        return static_cast<int>(k - (k - kMost + kCircle - 1) / kCircle * kCircle);
    if (k < -kMost)
        return static_cast<int>(k + (-kMost - k + kCircle - 1) / kCircle * kCircle);
    return key;
}

bool CMidiMetaKeySignature::Write(CMidiFileHelper* file, MidiTimeType)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(static_cast<signed char>(m_nKey)),
                                    static_cast<unsigned char>(m_nTonality)};
    return WriteHead(file, 2) && file->WriteBytes(2, bytes);
}

bool CMidiMetaKeySignature::Read(int length, CMidiFileHelper* file)
{
    unsigned char bytes[2] = {};
    if (file == nullptr || length < 2 || !file->ReadBytes(2, bytes))
        return false;
    SetKey(static_cast<signed char>(bytes[0]));
    SetTonality(bytes[1]);
    return true;
}

int CMidiMetaKeySignature::TonalityIn(const CMidiMeasure* measure, int tonality)
{
    return measure != nullptr && measure->GetCorrespondingScoreMeasure() != nullptr ? kMajor : tonality;
}

void CMidiMetaKeySignature::OpChangeKey(CScoreOperator* op, int key)
{
    CMidiMeasure* measure = GetMeasure();
    if (op == nullptr || key == m_nKey || measure == nullptr)
        return;
    CScopedScoreAction action(op, kCaptionKeySignature);
    if (CMeasure* score = measure->GetCorrespondingScoreMeasure()) {
        score->SetKeySignature(op, std::abs(key), key <= 0 ? 32 : 128, false);
        return;
    }
    op->ExecuteAtom(new COpMidiKeySignatureChg(this, key, m_nTonality));
}

void CMidiMetaKeySignature::OpChangeTonality(CScoreOperator* op, int tonality)
{
    if (op == nullptr || GetMeasure() == nullptr)
        return;
    tonality = TonalityIn(GetMeasure(), tonality);
    if (tonality == m_nTonality)
        return;
    CScopedScoreAction action(op, kCaptionKeySignature);
    op->ExecuteAtom(new COpMidiKeySignatureChg(this, m_nKey, tonality));
}

void CMidiMetaKeySignature::OpChangeData(CScoreOperator* op, int key, int tonality)
{
    CMidiMeasure* measure = GetMeasure();
    tonality = TonalityIn(measure, tonality);
    if (op == nullptr || measure == nullptr || (key == m_nKey && tonality == m_nTonality))
        return;
    CScopedScoreAction action(op, kCaptionKeySignature);
    if (CMeasure* score = measure->GetCorrespondingScoreMeasure())
        score->SetKeySignature(op, std::abs(key), key < 1 ? 32 : 128, false);
    op->ExecuteAtom(new COpMidiKeySignatureChg(this, key, tonality));
}

void CMidiMetaKeySignature::OpRemove(CScoreOperator* op)
{
    const CMidiMeasure* measure = GetMeasure();
    if (op == nullptr)
        return;
    if (CMeasure* score = measure != nullptr ? measure->GetCorrespondingScoreMeasure() : nullptr) {
        if (CKeySignatureChunk* chunk = score->GetKeySignature())
            chunk->Remove(op, nullptr);
        return;
    }
    CMidiTrackEvent::OpRemove(op);
}

CMidiTrackEvent* CMidiMetaKeySignature::OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time, int key,
                                                 int tonality)
{
    if (op == nullptr || measure == nullptr)
        return nullptr;
    if (CMeasure* score = CanInsertScoreChunk(measure) ? measure->GetCorrespondingScoreMeasure() : nullptr) {
        CScopedScoreAction action(op, kCaptionKeySignature);
        score->SetKeySignature(op, std::abs(key), key <= 0 ? 32 : 128, false);
        const CMidiSystem* system = measure->GetSystem();
        const int index = system != nullptr ? system->FindMeasure(measure) : -1;
        auto* event = dynamic_cast<CMidiMetaKeySignature*>(system != nullptr ? system->GetKeySignature(index) : nullptr);
        if (event != nullptr)
            event->OpChangeTonality(op, tonality);
        return event;
    }
    auto* event = dynamic_cast<CMidiMetaKeySignature*>(InsertUnlinked(op, measure, time, kKeySignature));
    if (event != nullptr)
        event->OpChangeData(op, key, tonality);
    return event;
}

CMidiMetaEvent* CMidiMetaKeySignature::OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time)
{
    return dynamic_cast<CMidiMetaEvent*>(OpInsert(op, measure, time, m_nKey, m_nTonality));
}

CMidiMetaEvent* CMidiMetaKeySignature::Clone() const
{
    auto* clone = CloneBase(new CMidiMetaKeySignature(GetID()));
    clone->m_nKey = m_nKey;
    clone->m_nTonality = m_nTonality;
    return clone;
}

} // namespace qn
