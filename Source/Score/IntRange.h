// Sums and products worked out in 64 bits and kept within 32: a value past
// either end of the int range is held at that end.  Damaged files carry
// words of any size; arithmetic on them goes through here.
#pragma once

namespace qn {

constexpr int ClampToInt(long long value)
{
    return value < -2147483647LL - 1 ? -2147483647 - 1 : (value > 2147483647LL ? 2147483647 : static_cast<int>(value));
}

} // namespace qn
