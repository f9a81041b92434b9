// The tempo (0x51), time-signature (0x58) and key-signature (0x59) meta
// events: the musical frame of a MIDI model.  Tempo and time-signature
// events are the only meta events the playback timer receives, as command
// words 137 and 147; both always live in the tempo measure of their
// system.  A tempo event mirrors a tempo mark of the score, a time
// signature shows its system's signature, a key signature mirrors the key
// of its score measure: edits of linked events go through the score.
#pragma once

#include "MIDI/Model/MidiMetaEvents.h"

namespace qn {

class CMeasureChunk;
class ITempoChange;

// qn::CMidiTempo (MIDI/Model/MidiTempo.h): a MIDI edit's move of a tempo change to another MIDI
// system finds the score measure through the measures' twins.
class CMidiTempo : public CMidiMetaEvent
{
public:
    static constexpr int kMetaType = kTempo;
    static constexpr long kDefaultTempo = 500000;
    // The largest tempo a file record (and a timer word) holds.
    static constexpr long kMaxTempo = 0xFFFFFF;
    static constexpr unsigned kTimerCommand = 137;

    explicit CMidiTempo(uint32_t id) : CMidiMetaEvent(id, kTempo) {}

    // Quarter notes per minute; setting one stores 60000000 / bpm (0 for
    // less than 1).
    long GetBPM() const { return MidiTempoToBPM(m_nTempo); }
    void SetBPM(long bpm) { Assign(m_nTempo, BPMToMidiTempo(bpm)); }
    // 60000000 / value either way; 0 for a value of 0 or less.
    static long MidiTempoToBPM(long tempo) { return tempo > 0 ? 60000000L / tempo : 0; }
    static long BPMToMidiTempo(long bpm) { return MidiTempoToBPM(bpm); }
    // Microseconds per quarter note.
    long GetTempo() const { return m_nTempo; }
    void SetTempo(long microseconds) { Assign(m_nTempo, microseconds); }
    // The tempo as 24 bits hold it: above 16777215 it is held there.
    long GetRecordTempo() const;
    unsigned GetTimePos() const { return m_nTimePos; }
    void SetTimePos(unsigned time) { Assign(m_nTimePos, time); }

    ITempoChange* GetCorrespondingScoreTempo() const;
    void SetCorrespondingScoreTempo(ITempoChange* tempo);

    int GetNumMessages() const override { return 1; }
    // The timer word: 137 in the top byte, the tempo below; a negative
    // index gives the word of the track's tempo before this one (backward
    // play), this one's own for the first.
    unsigned GetShortMessage(int index) const override;
    // Into the tempo measure of the measure's system.
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    // The model forgets its default tempo when that one is deleted.
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int length, CMidiFileHelper* file) override;

    void OpChangeTempo(CScoreOperator* op, long tempo);

    // 5 the beats per minute.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    void OpChangeTime(CScoreOperator* op, long absoluteTime) override;
    void OpRemove(CScoreOperator* op) override;
    static CMidiTempo* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time, long tempo);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    CMidiMetaEvent* Clone() const override;

private:
    long m_nTempo = kDefaultTempo;
    unsigned m_nTimePos = 0;
};

// The tempo event twin of a score tempo change's chunk, or of the change
// (null without one or when the twin is of another kind), and the link of
// a change to one (both sides; null: none).
CMidiTempo* GetMidiTempoTwin(const CMeasureChunk* chunk);
CMidiTempo* GetCorrespondingMidiTempo(const ITempoChange* change);
void SetCorrespondingMidiTempo(ITempoChange* change, CMidiTempo* tempo);

// A time signature: it marks where its system's signature starts and
// always stands at the start of its system.
class CMidiTimeSignature : public CMidiMetaEvent
{
public:
    static constexpr int kMetaType = kTimeSignature;
    static constexpr unsigned kTimerCommand = 147;
    // The largest denominator exponent a record may hold (2^7 = 128).
    static constexpr int kMaxExponent = 7;

    explicit CMidiTimeSignature(uint32_t id) : CMidiMetaEvent(id, kTimeSignature) {}

    // The signature of the event's system (4/4, 120 clocks, 8 32nds without one).
    CMidiTimeSignatureData GetSignature() const;
    // The exponent written for a denominator: the halvings that bring it to 1.
    static int DenominatorExponent(int denominator);

    bool SetTime(long) override { return CMidiTrackEvent::SetTime(0); }
    bool SetDisplayTime(long) override { return CMidiTrackEvent::SetDisplayTime(0); }
    int GetNumMessages() const override { return 1; }
    unsigned GetShortMessage(int index) const override;
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // Numerator, exponent, clocks and 32nds: a record of numerator 0 or an
    // exponent above 7 is refused (false); the event's system takes the
    // signature when the event lies in one.
    bool Read(int length, CMidiFileHelper* file) override;
    // The signature last read, for a reader placing the event itself.
    const CMidiTimeSignatureData& GetReadSignature() const { return m_read; }

    void OpChangeSignature(CScoreOperator* op, const CMidiTimeSignatureData& data);

    // 5 numerator, 6 denominator, 7 MIDI clocks, 8 32nds; no time while
    // the system has a score system.
    int GetParamCount() const override;
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    void OpRemove(CScoreOperator* op) override;
    static CMidiTrackEvent* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time,
                                     const CMidiTimeSignatureData& data);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    CMidiMetaEvent* Clone() const override;

private:
    CMidiTimeSignatureData m_read;
};

// A key signature: sharps positive, flats negative (-7..7), tonality 0
// major and 1 minor.  A key beyond seven accidentals (a file may carry any
// byte) is held as the key of the same tonic within seven: 9 sharps (D
// sharp major) as 3 flats (E flat major), 10 flats as 2 sharps.
class CMidiMetaKeySignature : public CMidiMetaEvent
{
public:
    static constexpr int kMetaType = kKeySignature;
    enum Tonality : int { kMajor = 0, kMinor = 1 };

    explicit CMidiMetaKeySignature(uint32_t id) : CMidiMetaEvent(id, kKeySignature) {}
    int GetKey() const { return m_nKey; }
    void SetKey(int key) { Assign(m_nKey, WritableKey(key)); }
    // The key within -7..7 whose tonic sounds as that of the key.
    static int WritableKey(int key);
    int GetTonality() const { return m_nTonality; }
    void SetTonality(int tonality) { Assign(m_nTonality, tonality); }
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int length, CMidiFileHelper* file) override;

    // The tonality a key signature in the measure may take: one the
    // notation gives (its measure has a score measure) stays major, as the
    // conversion makes it, for the notation holds no tonality; any other
    // the one asked.
    static int TonalityIn(const CMidiMeasure* measure, int tonality);

    void OpChangeKey(CScoreOperator* op, int key);
    // Nothing for a key the notation gives (see TonalityIn).
    void OpChangeTonality(CScoreOperator* op, int tonality);
    void OpChangeData(CScoreOperator* op, int key, int tonality);

    // 5 the key, 6 the tonality; no time while the system has a score
    // system, no tonality while the notation gives the key.
    int GetParamCount() const override;
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    void OpRemove(CScoreOperator* op) override;
    static CMidiTrackEvent* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time, int key, int tonality);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    CMidiMetaEvent* Clone() const override;

private:
    int m_nKey = 0;
    int m_nTonality = 0;
};

} // namespace qn
