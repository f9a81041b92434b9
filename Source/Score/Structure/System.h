// One line of music of a part: a measure of each staff side by side.
#pragma once

#include "Score/ScoreObject.h"

#include <cstdint>

namespace qn {

class CMeasure;
class CPart;

class CSystem : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x73797374;  // 'syst'

    explicit CSystem(uint32_t id);
    ~CSystem() override;

    CPart* GetPart() const { return m_pPart; }
    // The system's measure with the identifier, or null.
    CMeasure* FindMeasureByID(uint32_t id) const;

private:
    CPart* m_pPart = nullptr;
};

} // namespace qn
