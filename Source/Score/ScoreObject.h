// The base of every object of a score: its four-character type code (first
// character in the most significant byte) and its identifier.
#pragma once

#include <cstdint>

namespace qn {

class CScoreObject
{
public:
    CScoreObject(uint32_t type, uint32_t id) : m_nType(type), m_nID(id) {}
    virtual ~CScoreObject() = default;
    CScoreObject(const CScoreObject&) = delete;
    CScoreObject& operator=(const CScoreObject&) = delete;

    uint32_t GetType() const { return m_nType; }
    uint32_t GetID() const { return m_nID; }

private:
    uint32_t m_nType;
    uint32_t m_nID;
};

} // namespace qn
