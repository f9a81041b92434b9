// Layout lengths are summed in 64 bits and kept within 32 bits: a length
// past either end of the int range is held at that end.
#pragma once

#include <algorithm>

namespace qn {

inline int ClampLayoutLength(long long length)
{
    return static_cast<int>(std::min(std::max(length, -2147483647LL - 1), 2147483647LL));
}

} // namespace qn
