// Distinct pointer values for the collection tests: never dereferenced, each
// standing for a small number.
#pragma once

#include <cstdint>

namespace qn::test {

inline void* P(int n)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(n) << 4);
}

inline int N(const void* p)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(p) >> 4);
}

} // namespace qn::test
