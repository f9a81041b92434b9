#include "Recognition/ocr/StyleRecognition.h"

#include "Recognition/ocr/OCRTables.h"
#include "Recognition/ocr/Vector.h"

namespace qn {

double CStyleRecognition::Score(const CVector& v, const COCRTables& tables)
{
    double s = 0;
    for (int j = 0; j < COCRTables::kItalicValues; ++j) {
        const double x = v.GetA(j < 146 ? j : j + 1);
        s += tables.italicWeights[j] * (x * tables.italicGains[j] + tables.italicOffsets[j]);
    }
    return s + COCRTables::kItalicBias;
}

int CStyleRecognition::RecognizeStyle(const CVector& v, const COCRTables* tables)
{
    if (tables == nullptr)
        return 0;
    return Score(v, *tables) >= 0 ? 1 : 0;
}

} // namespace qn
