// Layout lengths are summed in 64 bits and kept within 32 bits: a length
// past either end of the int range is held at that end.
#pragma once

#include "Score/IntRange.h"

#include <algorithm>

namespace qn {

inline int ClampLayoutLength(long long length)
{
    return ClampToInt(length);
}

} // namespace qn
