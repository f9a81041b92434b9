// Whether a small image cut from the page shows a coda sign, a segno sign or
// neither: the linear classifier over character features with this
// classifier's tables, class 0 coda ('C'), 1 segno ('S'), 2 neither ('0').
#pragma once

#include "Recognition/ocr/LinearFeatureClassifier.h"

namespace qn {

class CJumpsRecognizer : public CLinearFeatureClassifier
{
public:
    static constexpr char kCoda = 'C';
    static constexpr char kSegno = 'S';
    static constexpr char kNone = '0';

    CJumpsRecognizer();
    // 'C', 'S' or '0' for an image whose ink is set; '0' also when no class
    // scores above 0.
    char Recognize(CImage* image);
};

// The classifier's constant tables (JumpsTables.cpp, written by
// tools/linear-train/train_linear.py).
namespace jumptables {
const double* Scale();
const double* Translation();
const double* Threshold();
const double* Weights();
} // namespace jumptables

} // namespace qn
