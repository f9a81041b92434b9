// One staff of a part, running through all its systems.
#pragma once

#include "Score/ScoreObject.h"

#include <cstdint>

namespace qn {

class CMeasure;
class CPart;

class CStaff : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x73746166;  // 'staf'

    explicit CStaff(uint32_t id);
    ~CStaff() override;

    CPart* GetPart() const { return m_pPart; }
    // Measures are found through their systems: always null.
    CMeasure* FindMeasureByID(uint32_t) const { return nullptr; }

private:
    CPart* m_pPart = nullptr;
};

} // namespace qn
