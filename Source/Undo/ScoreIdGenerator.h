// Hands out object identifiers: the last one given is kept; the next is one more.
#pragma once

#include <cstdint>

namespace qn {

class CScoreIdGenerator
{
public:
    uint32_t GetNewID() { return ++m_nLastID; }
    void Reset() { m_nLastID = 0; }

    uint32_t m_nLastID = 0;
};

} // namespace qn
