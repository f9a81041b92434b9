// A part of the score: its staves and the systems its system manager keeps.
#pragma once

#include "Score/ScoreObject.h"

#include <cstdint>

namespace qn {

class CScore;
class CStaff;
class CSystem;

class CPart : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x70617274;  // 'part'

    explicit CPart(uint32_t id);
    ~CPart() override;

    CScore* GetScore() const { return m_pScore; }
    // The staff or system of the part with the identifier, or null.
    CStaff* FindStaffByID(uint32_t id) const;
    CSystem* FindSystemByID(uint32_t id) const;

private:
    CScore* m_pScore = nullptr;
};

} // namespace qn
