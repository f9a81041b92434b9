// The score: its parts and everything they hold.
#pragma once

#include "Score/ScoreObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn {

class CPart;

class CScore : public CScoreObject
{
public:
    static constexpr uint32_t kType = 0x73636F72;  // 'scor'

    CScore();
    ~CScore() override;

    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    CPart* GetPart(int index) const;
    // The part with the identifier, or null.
    CPart* FindPartByID(uint32_t id) const;

private:
    std::vector<std::unique_ptr<CPart>> m_parts;
};

} // namespace qn
