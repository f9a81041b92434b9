#include "Recognition/Notes/GraceNoteRecognizer.h"

namespace qn {

namespace {
constexpr char kSymbols[CLinearFeatureClassifier::kClasses] = {'0', '1', '2'};
}

CGraceNoteRecognizer::CGraceNoteRecognizer()
    : CLinearFeatureClassifier(gracetables::Scale(), gracetables::Translation(), gracetables::Threshold(),
                               gracetables::Weights(), kSymbols)
{
}

char CGraceNoteRecognizer::Recognize(CImage* image)
{
    const int k = ClassifyImage(image);
    return k < 0 ? kBlank : Symbol(k);
}

} // namespace qn
