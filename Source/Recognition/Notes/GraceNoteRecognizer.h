// Whether a small image cut beside a stem shows a grace note.  The image is
// stretched onto the character recognizer's 64 x 64 grid, its 183 character
// features are computed, each is scaled into about 0..1 and three linear
// scores, one per class, pick the class: 0 no grace note, 1 a slashed grace
// note, 2 an unslashed one.  A classifier is built per image.
#pragma once

#include "Recognition/ocr/LinearFeatureClassifier.h"

namespace qn {

class CGraceNoteRecognizer : public CLinearFeatureClassifier
{
public:
    // The answer when no class scores above 0.
    static constexpr char kBlank = ' ';

    CGraceNoteRecognizer();

    // The class's character ('0', '1', '2') for an image whose ink is set,
    // or a blank when no class wins.
    char Recognize(CImage* image);
    // Whether an answer of Recognize names a grace note ('1' or '2'; a
    // blank does not).
    static bool IsGraceNote(char answer) { return answer == '1' || answer == '2'; }
};

// The classifier's constant tables (GraceNoteTables.cpp).
namespace gracetables {
const double* Scale();
const double* Translation();
const double* Threshold();
const double* Weights();
} // namespace gracetables

} // namespace qn
