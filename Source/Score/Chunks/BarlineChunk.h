// The barline between two systems of a part: the end barline of the system
// before it and the begin barline of the system after it (one of the two
// is missing at the ends of the part).  It carries the number of the bar
// that begins at it.  A barline linked to no system any more destroys
// itself.
//
// Record 'brln' (numbers big-endian): type, left system id, right system
// id, part id (4 each), the jump ids (2-byte count, 4 each), the ending
// mask (4), ending end (1), repeat count (1, from version 518; 2 before),
// break mode (1), hidden (1).  The systems link a loaded barline to
// themselves, each only on the side the barline's record names.
#pragma once

#include "Score/Chunks/Chunk.h"

#include <cstdint>

namespace qn {

class CPart;
class CScoreObjectList;
class CSystem;

enum BarlineType
{
    kBarlineNone = 0,
    kBarlineSingle = 1,
    kBarlineDouble = 2,
    kBarlineFinal = 3,
    kBarlineBeginRepeat = 4,
    kBarlineEndRepeat = 5,
    kBarlineDoubleRepeat = 6,
    kBarlineBeginRepeatAfterDouble = 7,
    kBarlineBeginRepeatAfterFinal = 8
};

enum BarlineParamType
{
    kBarlineParamType = 0,
    kBarlineParamHidden = 1,
    kBarlineParamBreak = 2,
    kBarlineParamRepeatCount = 3
};

class CBarlineChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x62726C6E;  // 'brln'

    // Attached to no system.
    CBarlineChunk(uint32_t id, CPart* part, int type);
    // As the score-file reader makes it: no part, type single.
    explicit CBarlineChunk(uint32_t id) : CBarlineChunk(id, nullptr, kBarlineSingle) {}

    CPart* GetPart() const { return m_pPart; }
    int GetBarlineType() const { return m_nType; }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    CSystem* GetSystemBefore() const { return m_pSystemBefore; }
    CSystem* GetSystemAfter() const { return m_pSystemAfter; }
    uint32_t GetAltRepeatNum() const { return m_nEndingMask; }
    bool GetAltRepeatEnd() const { return m_bEndingEnd; }

    // Parameters by BarlineParamType; any other value reads 0 and sets
    // nothing.
    int GetProperty(int param) const;
    void SetPropertyDirect(int param, int value);

    // Makes the barline the system's begin (true) or end barline, releasing
    // the barline the system had on that side, and records the system as
    // the one after (begin) or before (end) it.
    void InsertSelfToSystem(CSystem* system, bool asBegin);
    // Clears the link to the system (the system's own pointer is the
    // caller's).  Linked to neither system, the barline is appended to the
    // removed list when one is given and destroyed.
    void RemoveSelfFromSystem(CSystem* system, CScoreObjectList* removed);

    // Drawing and commands come with the barline's own work.
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    unsigned GetMainCommand(CStaffRect*) override { return 0; }

    void PrepareLoadData() override;
    void Load(CENFLoader& loader) override;
    void ConnectSelfTo(CScoreObject* object) override;
    void SaveContents(CENFSaver& saver, bool copyMode) override;
    // The left (true) or right system id while loading.
    uint32_t GetSystemID_Load(bool left) const;

private:
    friend class CSystem;

    CPart* m_pPart;
    int m_nType;
    int m_nNumber = 0;
    unsigned m_nEndingMask = 0;
    bool m_bEndingEnd = false;
    int m_nRepeatCount = 2;
    int m_nBreakMode = 0;
    CSystem* m_pSystemBefore = nullptr;
    CSystem* m_pSystemAfter = nullptr;
};

} // namespace qn
