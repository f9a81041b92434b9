// The meta events (status 0xFF): texts, names, sequence and prefix
// numbers, the end of a track, the SMPTE offset, sequencer data and the
// data of unlisted types.  Tempo, time and key signatures are in
// MidiTempo.h on the same base.
//
// Every meta event codes itself as a file record (0xFF, its type, a
// variable-length length, its data bytes) and reads its data back from a
// record; its data bytes are what a score's MIDI-event chunk keeps.
// Texts are bytes: nothing is converted on reading or writing.
#pragma once

#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/LyricSyllabe.h"

#include <cstdint>
#include <vector>

namespace qn {

class CMetaEvChunk;
class CMidiFileHelper;
class CMidiInstrument;
class CVerticalEventChunk;

// The meta events (MIDI/Model/MidiMetaEvents.h, MIDI/Model/MidiTempo.h: texts, names, numbers, SMPTE offsets,
// raw data, tempo, time and key signatures with their file records and timer words 137 and 147; their
// change atoms in MIDI/Model/MidiMetaOperations.h)
class CMidiMetaEvent : public CMidiTrackEvent
{
public:
    using MidiMetaEventType = int;
    enum : int
    {
        kSequenceNumber = 0x00,
        kText = 0x01,
        kCopyright = 0x02,
        kTrackName = 0x03,
        kInstrumentName = 0x04,
        kLyric = 0x05,
        kMarker = 0x06,
        kCuePoint = 0x07,
        kProgramName = 0x08,
        kDeviceName = 0x09,
        kChannelPrefix = 0x20,
        kPortPrefix = 0x21,
        kEndOfTrack = 0x2F,
        kTempo = 0x51,
        kSMPTEOffset = 0x54,
        kTimeSignature = 0x58,
        kKeySignature = 0x59,
        kSequencerSpecific = 0x7F
    };

    CMidiMetaEvent(uint32_t id, int metaType) : CMidiTrackEvent(id, kMeta), m_nMetaType(metaType) {}

    int GetSubType() const override { return m_nMetaType; }
    int GetMetaType() const { return m_nMetaType; }

    // The whole record after the delta time; false as soon as the buffer
    // cannot take a byte.
    bool Write(CMidiFileHelper* file, MidiTimeType type) override = 0;
    // The event's value from `length` declared data bytes at the cursor;
    // false when they do not suffice (the reader then drops the event).
    virtual bool Read(int length, CMidiFileHelper* file) = 0;
    // The data bytes exactly as Write puts them after status, type and length.
    virtual std::vector<unsigned char> GetMetaData() const;
    // The value from data bytes (through Read).
    virtual void SetMetaData(const std::vector<unsigned char>& data);

    CMetaEvChunk* GetCorrespondingScoreMeta() const;
    void SetCorrespondingScoreMeta(CMetaEvChunk* chunk);
    // A linked chunk takes the event's current data bytes (undoably).
    void OpUpdateScoreChunk(CScoreOperator* op);

    // 0 the type's name; 5 and on "Value".
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;

    // The name shown for a meta type ("# Text", "# Tempo", ...).
    static CString GetMetaEventName(int metaType);
    // The class-and-length table: the event a record of the type reads into
    // (the same for the file reader and the event insertion).
    static CMidiMetaEvent* Create(uint32_t id, int metaType);
    static bool CanInsertScoreChunk(const CMidiMeasure* measure);
    // Through a MIDI-event chunk of the measure's score measure: the chunk's
    // MIDI twin, null without a score measure or chunk.
    static CMidiMetaEvent* OpInsert(CScoreOperator* op, int metaType, CMidiMeasure* measure, long time,
                                    const std::vector<unsigned char>& data);

    void OpRemove(CScoreOperator* op) override;
    // A new event of the class and value at the time of the measure.
    virtual CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) = 0;
    virtual CMidiMetaEvent* Clone() const = 0;

    // An unlinked event of the type, empty, inserted undoably into the
    // measure (tempi and time signatures into its system's tempo measure)
    // and the end of track brought up; the new event.
    static CMidiTrackEvent* InsertUnlinked(CScoreOperator* op, CMidiMeasure* measure, long time, int metaType,
                                           bool clearRepeat = true, bool updateEOT = true);

protected:
    // The record's head: 0xFF, the type and the length.
    bool WriteHead(CMidiFileHelper* file, int64_t length) const;
    // Times, identifier and type copied onto a clone.
    template <typename Event>
    Event* CloneBase(Event* clone) const
    {
        clone->SetTimes(GetTime(), GetDisplayTime());
        return clone;
    }

private:
    int m_nMetaType;
};

// Sequencer data and the types no class names: raw bytes.
class CMidiMetaData : public CMidiMetaEvent
{
public:
    CMidiMetaData(uint32_t id, MidiMetaEventType type) : CMidiMetaEvent(id, type) {}

    const std::vector<unsigned char>& GetData() const { return m_data; }
    void SetData(const std::vector<unsigned char>& data) { Assign(m_data, data); }
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int length, CMidiFileHelper* file) override;
    std::vector<unsigned char> GetMetaData() const override { return m_data; }
    void SetMetaData(const std::vector<unsigned char>& data) override { Assign(m_data, data); }


    // 5 the bytes.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    void OpChangeData(CScoreOperator* op, const std::vector<unsigned char>& data);
    static CMidiMetaData* OpInsert(CScoreOperator* op, int metaType, CMidiMeasure* measure, long time,
                                   const std::vector<unsigned char>& data);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    void OpRemove(CScoreOperator* op) override;
    CMidiMetaEvent* Clone() const override;

private:
    std::vector<unsigned char> m_data;
};

// The end of a track (0x2F); its track forgets it when it is taken out of
// its measure to be deleted.
class CMidiMetaEOT : public CMidiMetaEvent
{
public:
    explicit CMidiMetaEOT(uint32_t id) : CMidiMetaEvent(id, kEndOfTrack) {}
    // A track without end of track takes it as its own.
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int, CMidiFileHelper*) override { return true; }

    static CMidiMetaEOT* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time);
    void OpChangeTime(CScoreOperator* op, long absoluteTime) override;
    void OpRemove(CScoreOperator* op) override;
    // An end of track is never copied: null.
    CMidiMetaEvent* OpInsertCopy(CScoreOperator*, CMidiMeasure*, long) override { return nullptr; }
    CMidiMetaEvent* Clone() const override;
};

// A number of a fixed byte length: sequence number (2 bytes), channel and
// port prefix (1 byte).
class CMidiMetaNumber : public CMidiMetaEvent
{
public:
    // A length of 0 or less takes the type's: 1 for the prefixes, 2 for
    // the sequence number, 4 for any other.
    CMidiMetaNumber(uint32_t id, int byteLength, MidiMetaEventType type);
    static int DefaultLength(int metaType);

    int GetByteLength() const { return m_nLength; }
    unsigned GetValue() const { return m_nValue; }
    void SetValue(unsigned value) { Assign(m_nValue, value); }
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int length, CMidiFileHelper* file) override;

    void OpChangeValue(CScoreOperator* op, unsigned value);

    // 5 the number.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    static CMidiMetaNumber* OpInsert(CScoreOperator* op, MidiMetaEventType type, CMidiMeasure* measure, long time,
                                     unsigned value);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    void OpRemove(CScoreOperator* op) override;
    CMidiMetaEvent* Clone() const override;

private:
    int m_nLength;
    unsigned m_nValue = 0;
};

// Hours, minutes, seconds, frames and fractional frames, packed with the
// hours in the lowest byte.
struct CMidiMetaSMPTEOffset
{
    unsigned char hours = 0;
    unsigned char minutes = 0;
    unsigned char seconds = 0;
    unsigned char frames = 0;
    unsigned char fractions = 0;

    uint64_t Pack() const
    {
        return uint64_t{hours} | uint64_t{minutes} << 8 | uint64_t{seconds} << 16 | uint64_t{frames} << 24 |
               uint64_t{fractions} << 32;
    }
    static CMidiMetaSMPTEOffset Unpack(uint64_t packed)
    {
        return {static_cast<unsigned char>(packed), static_cast<unsigned char>(packed >> 8),
                static_cast<unsigned char>(packed >> 16), static_cast<unsigned char>(packed >> 24),
                static_cast<unsigned char>(packed >> 32)};
    }
    bool operator==(const CMidiMetaSMPTEOffset& o) const { return Pack() == o.Pack(); }
    bool operator!=(const CMidiMetaSMPTEOffset& o) const { return !(*this == o); }
};

class CMidiMetaSMPTE : public CMidiMetaEvent
{
public:
    explicit CMidiMetaSMPTE(uint32_t id) : CMidiMetaEvent(id, kSMPTEOffset) {}

    CMidiMetaSMPTEOffset GetOffset() const { return m_offset; }
    void SetOffset(CMidiMetaSMPTEOffset offset)
    {
        m_offset = offset;
        Changed();
    }
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int length, CMidiFileHelper* file) override;

    void OpChangeOffset(CScoreOperator* op, CMidiMetaSMPTEOffset offset);

    // 5 to 9 hours, minutes, seconds, frames and fractions.
    int GetParamCount() const override;
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamName(int id) const override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;
    bool GetParamValue(int id, MidiTimeType type, long& value) const override;
    static CMidiMetaSMPTE* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time, CMidiMetaSMPTEOffset offset);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    void OpRemove(CScoreOperator* op) override;
    CMidiMetaEvent* Clone() const override;

private:
    CMidiMetaSMPTEOffset m_offset;
};

// A text of types 0x01 to 0x09: its bytes as the file holds them.
class CMidiMetaText : public CMidiMetaEvent
{
public:
    CMidiMetaText(uint32_t id, MidiMetaEventType type) : CMidiMetaEvent(id, type) {}

    virtual CString GetText() const { return m_strText; }
    virtual void SetText(CString text) { Assign(m_strText, text); }
    const CString& GetStoredText() const { return m_strText; }
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    bool Read(int length, CMidiFileHelper* file) override;


    // 5 the text.
    std::unique_ptr<CMidiParam> GetParam(int id) override;
    CString GetParamString(int id, MidiTimeType type) const override;
    bool SetParam(CScoreOperator* op, CMidiParam* param) override;

    virtual void OpChangeText(CScoreOperator* op, const CString& text);
    static CMidiMetaText* OpInsert(CScoreOperator* op, int metaType, CMidiMeasure* measure, long time,
                                   const CString& text);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    void OpRemove(CScoreOperator* op) override;
    CMidiMetaEvent* Clone() const override;

protected:
    // The text a record of `length` bytes holds; empty when fewer remain.
    bool ReadText(int length, CMidiFileHelper* file, CString& text) const;
    // The change of step 3 without the equality test.
    void ChangeStoredText(CScoreOperator* op, const CString& text);

private:
    CString m_strText;
};

class CMidiCopyrightText : public CMidiMetaText
{
public:
    explicit CMidiCopyrightText(uint32_t id) : CMidiMetaText(id, kCopyright) {}
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    CMidiMetaEvent* Clone() const override;
};

// A track's name: it names its track (and the track's staff).  On a track
// without staff only the first name event names the track.
class CMidiTrackNameText : public CMidiMetaText
{
public:
    explicit CMidiTrackNameText(uint32_t id) : CMidiMetaText(id, kTrackName) {}
    // Renames a track without staff as one recorded step: its first name
    // event takes the name, or a name event is put at the start of its
    // first measure.  False without an operator or a measure.
    static bool OpRenameTrack(CScoreOperator* op, CMidiTrack* track, const CString& name);
    // The track's name when the track has a staff, else the stored text.
    CString GetText() const override;
    void SetText(CString text) override;
    bool InsertSelfToMeasure(CMidiMeasure* measure) override;
    bool RemoveSelfFromMeasure(CMidiMeasure* measure, bool deleteAfter) override;
    // Names a staffless track by its first name event again, once this one
    // has been moved among the events of its moment.
    void OnPlacedInMoment();
    void OpChangeText(CScoreOperator* op, const CString& text) override;
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    CMidiMetaEvent* Clone() const override;
};

// An instrument's name; with an instrument it names it, and a file holds
// a channel prefix of the instrument's channel just before it.
class CMidiInstrumentNameText : public CMidiMetaText
{
public:
    explicit CMidiInstrumentNameText(uint32_t id) : CMidiMetaText(id, kInstrumentName) {}

    CMidiInstrument* GetInstrument() const { return m_pInstrument; }
    void SetInstrument(CMidiInstrument* instrument) { Assign(m_pInstrument, instrument); }
    CString GetText() const override;
    void SetText(CString text) override;
    bool Write(CMidiFileHelper* file, MidiTimeType type) override;
    // The name's bytes (the channel prefix in front of it is no data of its).
    std::vector<unsigned char> GetMetaData() const override;

    void OpChangeInstrument(CScoreOperator* op, CMidiInstrument* instrument);
    static CMidiInstrumentNameText* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time,
                                             CMidiInstrument* instrument);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    void OpRemove(CScoreOperator* op) override;
    CMidiMetaEvent* Clone() const override;

private:
    CMidiInstrument* m_pInstrument = nullptr;
};

// One syllable as the karaoke view shows it, with its time and length in
// ticks (0: no length).
class CMidiSyllabe : public CLyricSyllabe
{
public:
    CMidiSyllabe() = default;
    CMidiSyllabe(long start, long duration, const CString& text, char separator, int value)
        : CLyricSyllabe(text, separator, value), m_nStart(start), m_nDuration(duration)
    {
    }
    CMidiSyllabe(long start, long duration, const CLyricSyllabe& syllable)
        : CLyricSyllabe(syllable), m_nStart(start), m_nDuration(duration)
    {
    }
    long GetStart() const { return m_nStart; }
    long GetDuration() const { return m_nDuration; }

private:
    long m_nStart = 0;
    long m_nDuration = 0;
};

// A lyric syllable (0x05): the twin of a vertical event's lyric, or a
// plain text of a track.
class CMidiLyricText : public CMidiMetaText
{
public:
    static constexpr int kMetaType = kLyric;
    explicit CMidiLyricText(uint32_t id) : CMidiMetaText(id, kLyric) {}

    CVerticalEventChunk* GetCorrespondingVE() const;
    void SetCorrespondingVE(CVerticalEventChunk* event);
    // The text without its separator ("_" for an empty text).
    CString GetClearText() const;
    // A space when the text is empty or ends in one, else a hyphen.
    char GetConnectorChar() const;
    // A linked lyric's syllable is its event's on line 0 and lasts as long
    // as the event's longest note or rest; a plain one carries no length.
    CMidiSyllabe GetSyllabe() const;
    // A linked lyric changes its vertical event's syllable on line 0.

    // No time while the syllable belongs to a vertical event.
    std::unique_ptr<CMidiParam> GetParam(int id) override;

    void OpChangeText(CScoreOperator* op, const CString& text) override;

    static CMidiLyricText* OpInsert(CScoreOperator* op, CMidiMeasure* measure, long time, const CString& text);
    // The syllable goes onto lyric line 0 of the vertical event nearest to
    // the time in the measure's score measure (an empty measure gets one, a
    // whole rest); the result is that event's lyric twin.  A measure
    // without score measure gets a plain lyric event.
    static CMidiLyricText* OpInsertToNearestVE(CScoreOperator* op, CMidiMeasure* measure, long time,
                                               const CString& text);
    CMidiMetaEvent* OpInsertCopy(CScoreOperator* op, CMidiMeasure* measure, long time) override;
    CMidiMetaEvent* Clone() const override;
};

// The lyric twin of the event's line 0, or null.
CMidiLyricText* LyricTwinOf(const CVerticalEventChunk* event);

} // namespace qn
