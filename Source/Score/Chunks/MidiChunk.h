// MIDI events without notation of their own, kept in measures so that they
// move, copy, save and undo with their music: key and channel pressure,
// controller changes, pitch bends, program changes (the only ones drawn),
// meta events (texts, the staff's name) and system messages.  Each lies at
// a time inside its measure and is linked to the MIDI event that plays it.
//
// MIDI events without notation of their own (pressure, controllers, pitch
// bends, program changes, meta events, system messages) are measure chunks too
// (MidiChunk.h): each holds its data as one value (qn::CMidiChunkData) that is
// read, written and recorded for undo whole
// (Score/Operations/MidiChunkOperations.h). A new time the MIDI event list
// gives such a chunk's twin moves the chunk (into the staff's measure of
// another system when the time lies there), so that the score holds what the
// twin plays; a pedal mark moves so too, while a pedal line's step keeps its
// place among the line's steps (its twins offer no time to edit). Score
// objects that drive MIDI controllers share qn::IControlChange
// (ControlChange.h).
//
// Record payload after the measure chunk's (numbers big-endian): subtype
// (4), time position (4), voice (1, signed: 0xFF is -1; a voice outside -1
// to 3 reads as -1), then by kind: 'chpr' the pressure (4); 'kepr' the
// pressure (4) and the key (4); 'ctrl' the controller number (4) and the
// value (4); 'bend' the bend value (4); 'pchg' the program (1); 'meta' and
// 'sysx' the bytes (2-byte count, bytes).
#pragma once

#include "Score/Chunks/ControlChange.h"
#include "Score/Chunks/MeasureChunk.h"

#include <cstdint>
#include <vector>

namespace qn {

// Everything a MIDI event chunk holds besides its place: the unit in which
// its data are read, written and recorded for undo.
struct CMidiChunkData
{
    uint32_t nKind = 0;
    uint32_t nTimePos = 0;
    int nVoice = -1;
    uint32_t nSubType = 0;
    int nValue1 = 0;  // key ('kepr'), bend ('bend'), program ('pchg'), controller ('ctrl')
    int nValue2 = 0;  // pressure ('chpr', 'kepr'), value ('ctrl')
    std::vector<unsigned char> data;  // 'meta' and 'sysx'

    bool operator==(const CMidiChunkData& other) const;
    bool operator!=(const CMidiChunkData& other) const { return !(*this == other); }
};

class CMidiChunk : public CMeasureChunk
{
public:
    static constexpr unsigned kCaptionInsert = 44181;  // "Insert midi event"
    // The record holds the bytes behind a 2-byte count.
    static constexpr std::size_t kMaxDataBytes = 0xFFFF;
    // Meta type of the staff's name.
    static constexpr int kMetaTrackName = 3;

    CMidiChunk(uint32_t id, uint32_t type, uint32_t subType = 0);
    ~CMidiChunk() override;

    int GetChunkSubType() const override { return static_cast<int>(m_nSubType); }
    int GetVoice() const override { return m_nVoice; }
    uint32_t GetTimePos() const { return m_nTimePos; }
    int GetValue1() const { return m_nValue1; }
    int GetValue2() const { return m_nValue2; }
    const std::vector<unsigned char>& GetBytes() const { return m_data; }

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // Invisible: nothing drawn, no rectangle, no command.
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    void CalculateChunkRectangles(CStaffRectPool*, int, int, std::vector<int>&, unsigned) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }
    // Records the data first, so that undoing the removal restores them.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    void ChangeVoice(CScoreOperator* op, int voice) override;
    // A copy at the own position plus the offset, moving on through the
    // following measures; null past the staff's last measure.
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;

    virtual CMidiChunkData GetData() const;
    // Stores the data (the kind stays the type code; a voice outside -1 to
    // 3 becomes -1, bytes beyond the record's limit are dropped); the
    // logical position does not change.
    virtual void SetData(const CMidiChunkData& data);
    // Recorded when the operator records, else direct.
    void ChangeData(CScoreOperator* op, const CMidiChunkData& data);
    // The voice, and the twin's instrument of that voice of the staff.
    void SetVoiceDirect(int voice);
    // A new time (recorded) in the score system of the MIDI system (its
    // index in the part): a system other than that of the measure's twin
    // takes the chunk to the staff's measure there first (nothing when
    // there is none); nothing without a measure or when unchanged.
    // kOwnMidiSystem keeps the measure.
    void SetTimePos(CScoreOperator* op, int system, uint32_t timePos);
    // A new time and the logical position that stands for it.
    void SetTimePosDirect(uint32_t timePos);

protected:
    // Inserts a chunk of the type into the measure (through the operator
    // when `alwaysThroughOperator` or when it records), finds it and gives
    // it the data; null when it did not come about.
    static CMidiChunk* CreateChunk(CScoreOperator* op, CMeasure* measure, uint32_t type, uint32_t id,
                                   uint32_t subType, int position, bool alwaysThroughOperator,
                                   const CMidiChunkData& data);
    // The copy of this chunk in the measure at the time: each kind makes
    // its own with its values.
    virtual CMidiChunk* CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos) = 0;
    CMidiChunkData DataWith(uint32_t timePos, int voice, int value1, int value2) const;

    void SetSubTypeDirect(uint32_t subType) { m_nSubType = subType; }

private:
    uint32_t m_nTimePos = 0;
    int m_nVoice = -1;
    uint32_t m_nSubType = 0;
    int m_nValue1 = 0;
    int m_nValue2 = 0;
    std::vector<unsigned char> m_data;
};

class CChanPressureChunk : public CMidiChunk
{
public:
    static constexpr uint32_t kType = 0x63687072;  // 'chpr'

    CChanPressureChunk(uint32_t id, uint32_t type = kType) : CMidiChunk(id, type) {}

    int GetPressure() const { return GetValue2(); }
    void SetPressure(CScoreOperator* op, int pressure);

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

    static CChanPressureChunk* Create(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos,
                                      int voice, int pressure);

protected:
    CMidiChunk* CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos) override;
};

class CKeyPressureChunk : public CChanPressureChunk
{
public:
    static constexpr uint32_t kType = 0x6B657072;  // 'kepr'

    explicit CKeyPressureChunk(uint32_t id) : CChanPressureChunk(id, kType) {}

    int GetKey() const { return GetValue1(); }
    void SetKey(CScoreOperator* op, int key);

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

    static CKeyPressureChunk* Create(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos,
                                     int voice, int pressure, int key);

protected:
    CMidiChunk* CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos) override;
};

class CControlEvChunk : public CMidiChunk, public IControlChange
{
public:
    static constexpr uint32_t kType = 0x6374726C;  // 'ctrl'

    explicit CControlEvChunk(uint32_t id) : CMidiChunk(id, kType) {}

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

    // One controller event, whatever the index.
    int GetEventCount() override { return 1; }
    int GetControllerVoice(int) override { return GetVoice(); }
    int GetControllerNumber(int) override { return GetValue1(); }
    int GetValue(int) override { return GetValue2(); }
    void OpSetValue(CScoreOperator* op, int index, int value) override;
    unsigned GetMidiTimePos(int) override { return GetTimePos(); }
    void OpSetMidiTimePos(CScoreOperator* op, int system, int index, unsigned time) override;

    static CControlEvChunk* Create(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos, int voice,
                                   int controller, int value);

protected:
    CMidiChunk* CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos) override;
};

class CPitchBendChunk : public CMidiChunk
{
public:
    static constexpr uint32_t kType = 0x62656E64;  // 'bend'

    explicit CPitchBendChunk(uint32_t id) : CMidiChunk(id, kType) {}

    int GetBend() const { return GetValue1(); }
    void SetBend(CScoreOperator* op, int bend);

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

    static CPitchBendChunk* Create(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos, int voice,
                                   int bend);

protected:
    CMidiChunk* CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos) override;
};

class CProgramChangeChunk : public CMidiChunk
{
public:
    static constexpr uint32_t kType = 0x70636867;  // 'pchg'
    static constexpr unsigned kProgramChangeCommand = 16576;  // "Program change"
    // Vertical places (extended pitches) of the sign: voices 2 and 3 below
    // the staff, lower than the others.
    static constexpr int kSignPitchLow = 0x87FFC00;
    static constexpr int kSignPitch = 0x8800C00;

    explicit CProgramChangeChunk(uint32_t id) : CMidiChunk(id, kType) {}

    unsigned char GetInstrumentType() const { return static_cast<unsigned char>(GetValue1()); }
    void SetInstrumentType(CScoreOperator* op, unsigned char program);

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // The sign below the staff, not when printing.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool drawAll) override;
    void CalculateChunkRectangles(CStaffRectPool* pool, int xOffset, int width, std::vector<int>& list,
                                  unsigned flags) override;
    // Deleted by the deletion tool (with no command or "Program change"),
    // and reached by selection.
    bool IsOperationRealizable(CStaffRect* rect, unsigned mode, unsigned command, unsigned flags) override;

    // Placed at the logical position of its time.
    static CProgramChangeChunk* Create(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos,
                                       int voice, unsigned char program);

protected:
    CMidiChunk* CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos) override;
};

class CMetaEvChunk : public CMidiChunk
{
public:
    static constexpr uint32_t kType = 0x6D657461;  // 'meta'

    CMetaEvChunk(uint32_t id, int metaType) : CMidiChunk(id, kType, static_cast<uint32_t>(metaType)) {}

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // The staff's name belongs to its staff: it is never pasted.
    CMeasureChunk* PasteCopyOfSelf(CMeasure* measure, CScoreOperator* op, CPasteAssociationsMap* associations,
                                   const ClipboardData* clipboard, int offset) override;

    void SetMetaData(CScoreOperator* op, const std::vector<unsigned char>& data);
    // The bytes read and written as a text event of the chunk's meta type.
    CString GetTextData() const;
    void SetTextData(CScoreOperator* op, const CString& text);
    void SetTextDataDirect(const CString& text);

    static CMetaEvChunk* Create(CScoreOperator* op, CMeasure* measure, uint32_t id, int metaType, uint32_t timePos,
                                const std::vector<unsigned char>& data);
    static CMetaEvChunk* CreateText(CScoreOperator* op, CMeasure* measure, uint32_t id, int metaType,
                                    uint32_t timePos, const CString& text);

protected:
    CMidiChunk* CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos) override;
};

class CSysExEvChunk : public CMidiChunk
{
public:
    static constexpr uint32_t kType = 0x73797378;  // 'sysx'
    static constexpr int kSystemExclusive = 240;

    CSysExEvChunk(uint32_t id, int subType) : CMidiChunk(id, kType, static_cast<uint32_t>(subType)) {}

    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;

    void SetSysExData(CScoreOperator* op, const std::vector<unsigned char>& data);

    static CSysExEvChunk* Create(CScoreOperator* op, CMeasure* measure, uint32_t id, int subType, uint32_t timePos,
                                 const std::vector<unsigned char>& data);

protected:
    CMidiChunk* CreateCopy(CScoreOperator* op, CMeasure* measure, uint32_t id, uint32_t timePos) override;
};

} // namespace qn
