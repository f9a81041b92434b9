// A measure of one staff in one system: the container of chunks.  Its
// system owns it.
#pragma once

#include "Score/ScoreObject.h"

#include <cstdint>

namespace qn {

class CChunk;
class CStaff;
class CSystem;

class CMeasure : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x6D656173;  // 'meas'

    explicit CMeasure(uint32_t id);
    ~CMeasure() override;

    // Links the measure to its system and staff; the caller files it in both.
    void CreateMeasure(CSystem* system, CStaff* staff);

    CStaff* GetStaff() const { return m_pStaff; }
    CSystem* GetSystem() const { return m_pSystem; }
    // The measure's chunk with the identifier, or null.
    CChunk* FindChunkByID(uint32_t id) const;

private:
    CStaff* m_pStaff = nullptr;
    CSystem* m_pSystem = nullptr;
};

} // namespace qn
