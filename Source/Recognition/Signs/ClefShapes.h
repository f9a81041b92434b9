// The feature tables of the three clef shape tests (members of the context
// in ClefShapes.cpp) and what the last test of this thread measured, for the
// calibration logs and the tests.
#pragma once

#include "Recognition/Page/LocStaveParams.h"

#include <vector>

namespace qn {

enum ClefShapeTest { kClefShapeBass = 0, kClefShapeTreble = 1, kClefShapeC = 2 };

// The table of a test (weight, lower limit, upper limit, full from, full to;
// value and grade 0), the result record last: 12 records for the bass test,
// 10 for the treble, 11 for the C clef.
std::vector<TFeatureRange> ClefFeatureTable(ClefShapeTest test);

// The records of the last call of `test` on this thread (values and grades
// filled when the test got as far as its features; empty after a gate).
const std::vector<TFeatureRange>& LastClefFeatures(ClefShapeTest test);

} // namespace qn
