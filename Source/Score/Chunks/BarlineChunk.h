// The barline between two systems of a part: the end barline of the system
// before it and the begin barline of the system after it (one of the two
// is missing at the ends of the part).  It carries the number of the bar
// that begins at it.  A barline linked to no system any more destroys
// itself.
#pragma once

#include "Score/Chunks/Chunk.h"

#include <cstdint>

namespace qn {

class CPart;
class CScoreObjectList;
class CSystem;

enum BarlineType
{
    kBarlineSingle = 1
};

class CBarlineChunk : public CChunk
{
public:
    static constexpr uint32_t kType = 0x62726C6E;  // 'brln'

    // Attached to no system.
    CBarlineChunk(uint32_t id, CPart* part, int type);

    CPart* GetPart() const { return m_pPart; }
    int GetBarlineType() const { return m_nType; }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    CSystem* GetSystemBefore() const { return m_pSystemBefore; }
    CSystem* GetSystemAfter() const { return m_pSystemAfter; }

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

private:
    friend class CSystem;

    CPart* m_pPart;
    int m_nType;
    int m_nNumber = 0;
    CSystem* m_pSystemBefore = nullptr;
    CSystem* m_pSystemAfter = nullptr;
};

} // namespace qn
