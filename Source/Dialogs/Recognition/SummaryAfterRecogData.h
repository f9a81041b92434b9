// What a recognition run found, summed over its pages: the system counts
// and the largest and smallest systems with where they first occur.
#pragma once

#include <cstdint>

namespace qn {

struct CSummaryAfterRecogData
{
    static constexpr int32_t kNoSmallest = 2147483647;

    int32_t nSystems = 0;
    int32_t nPages = 0;
    int32_t nLargestStaves = 0;
    int32_t nLargestCount = 0;
    int32_t nLargestFirstPage = 0;
    // Starts above every staff count, so that the first system is smaller.
    int32_t nSmallestStaves = kNoSmallest;
    int32_t nSmallestCount = 0;
    int32_t nSmallestFirstPage = 0;

    void Reset() { *this = CSummaryAfterRecogData(); }
};

} // namespace qn
