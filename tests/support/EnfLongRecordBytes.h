// Builders for the long forms of score-file bytes: records past 65535 bytes
// and identifier lists of 65535 entries or more.
#pragma once

#include "EnfBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qn::test {

// A record in the long form: type code, the length 0, identifier, 4-byte
// length of the whole record (its 14 header bytes included), payload.
inline std::vector<char> LongRecord(const char (&code)[5], uint32_t id, const std::vector<char>& payload)
{
    return Concat({Code(code), U16(0), U32(id), U32(static_cast<uint32_t>(14 + payload.size())), payload});
}

// The count of an identifier list: 2 bytes, or 0xFFFF and 4 bytes from
// 65535 on.
inline std::vector<char> IdCount(std::size_t count)
{
    return count < 0xFFFF ? U16(static_cast<unsigned>(count))
                          : Concat({U16(0xFFFF), U32(static_cast<uint32_t>(count))});
}

} // namespace qn::test
