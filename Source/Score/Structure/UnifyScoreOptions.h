#pragma once

#include <cstdint>

namespace qn {

// What unifying a part does (the record a caller hands the progress
// worker).  The spacing basis is the caller's: it chooses the model system
// it passes.
struct UnifyScoreOptions
{
    int32_t unifyKeys = 0;
    int32_t unifyTimes = 0;
    int32_t unifyClefs = 0;
    int32_t unifySpacing = 0;
    int32_t keyBasis = 0;  // nonzero: on the first measure, else the first staff
    int32_t spacingBasis = 0;  // 0 the active line's first system, 1 the part's first
    int32_t clefOption = 0;  // 1 forces the clefs
};

} // namespace qn
