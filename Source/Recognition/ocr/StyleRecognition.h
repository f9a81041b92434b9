// Whether one character is set in italics: a linear decision over its
// features (all but feature 146), normalized by a gain and an offset each.
#pragma once

namespace qn {

class COCRTables;
class CVector;

class CStyleRecognition
{
public:
    // 1 for italic (score 0 or more), 0 otherwise or without tables.
    static int RecognizeStyle(const CVector& v, const COCRTables* tables);
    // The score itself.
    static double Score(const CVector& v, const COCRTables& tables);
};

} // namespace qn
