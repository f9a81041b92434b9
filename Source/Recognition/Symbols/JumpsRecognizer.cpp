#include "Recognition/Symbols/JumpsRecognizer.h"

namespace qn {

namespace {
constexpr char kSymbols[CLinearFeatureClassifier::kClasses] = {CJumpsRecognizer::kCoda, CJumpsRecognizer::kSegno,
                                                               CJumpsRecognizer::kNone};
}

CJumpsRecognizer::CJumpsRecognizer()
    : CLinearFeatureClassifier(jumptables::Scale(), jumptables::Translation(), jumptables::Threshold(),
                               jumptables::Weights(), kSymbols)
{
}

char CJumpsRecognizer::Recognize(CImage* image)
{
    const int k = ClassifyImage(image);
    return k < 0 ? kNone : Symbol(k);
}

} // namespace qn
