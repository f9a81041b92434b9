// Whether a small image cut beside a stem shows a grace note.  The image is
// stretched onto the character recognizer's 64 x 64 grid, its 183 character
// features are computed, each is scaled into about 0..1 and three linear
// scores, one per class, pick the class: 0 no grace note, 1 a slashed grace
// note, 2 an unslashed one.  A classifier is built per image.
#pragma once

#include "Recognition/ocr/Features.h"
#include "Recognition/ocr/PictureInterface.h"
#include "Recognition/ocr/Vector.h"

namespace qn {

class CImage;

class CGraceNoteRecognizer : public CNormalizedPictureInterfaceOld
{
public:
    static constexpr int kFeatures = CFeatures::kCount;
    static constexpr int kClasses = 3;
    // The answer when no class scores above 0.
    static constexpr char kBlank = ' ';

    CGraceNoteRecognizer();
    CGraceNoteRecognizer(const CGraceNoteRecognizer&) = delete;
    CGraceNoteRecognizer& operator=(const CGraceNoteRecognizer&) = delete;

    // The class's character ('0', '1', '2') for an image whose ink is set,
    // or a blank when no class wins.
    char Recognize(CImage* image);
    // The linear decision on a feature vector: the winning class (0 to 2)
    // or -1 when no class scores above 0.  score gets the winner's score,
    // second the runner-up class (-1 when none).  Of equal scores the
    // earlier class wins.
    int Classification(const CVector& features, double& score, int& second);
    // The decision on three scores: the class of the largest score above 0
    // (of equal scores the earlier class), -1 when none is above 0.
    static int Decide(const double* scores, double& score, int& second);
    // Whether an answer of Recognize names a grace note ('1' or '2'; a
    // blank does not).
    static bool IsGraceNote(char answer) { return answer == '1' || answer == '2'; }
    // The scores of the three classes for a feature vector.
    void Scores(const CVector& features, double* scores) const;

    void GetScale(double* out) const;
    void GetTranslation(double* out) const;
    void GetWages(double* out) const;
    void GetThreshold(double* out) const;
    void GetSymbols(char* out) const;

    const CVector& LastFeatures() const { return m_vFeatures; }
    double LastScore() const { return m_dScore; }
    int LastSecond() const { return m_nSecond; }

private:
    CFeatures m_Features;
    double m_adScale[kFeatures];
    double m_adTranslation[kFeatures];
    double m_adThreshold[kClasses];
    double m_adWeights[kFeatures * kClasses];
    char m_acSymbols[kClasses];
    CVector m_vFeatures;
    CVector m_vScaled;
    double m_dScore = 0.0;
    int m_nSecond = -1;
};

// The classifier's constant tables (GraceNoteTables.cpp).
namespace gracetables {
const double* Scale();
const double* Translation();
const double* Threshold();
const double* Weights();
} // namespace gracetables

} // namespace qn
