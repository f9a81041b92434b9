// Whether a small image cut from the page shows a coda sign, a segno sign or
// neither.  The image goes onto the character recognizer's normalized grid,
// its 183 character features are computed, each is scaled and translated
// into about 0..1, and three linear scores pick the class: 0 coda ('C'),
// 1 segno ('S'), 2 neither ('0').  One classifier is built per candidate.
#pragma once

#include "Recognition/ocr/Features.h"
#include "Recognition/ocr/PictureInterface.h"
#include "Recognition/ocr/Vector.h"

namespace qn {

class CImage;

class CJumpsRecognizer : public CNormalizedPictureInterfaceOld
{
public:
    static constexpr int kFeatures = CFeatures::kCount;
    static constexpr int kClasses = 3;
    static constexpr char kCoda = 'C';
    static constexpr char kSegno = 'S';
    static constexpr char kNone = '0';

    CJumpsRecognizer();
    CJumpsRecognizer(const CJumpsRecognizer&) = delete;
    CJumpsRecognizer& operator=(const CJumpsRecognizer&) = delete;

    // 'C', 'S' or '0' for an image whose ink is set; '0' also when no class
    // scores above 0.
    char Recognize(CImage* image);
    // The winning class (0 to 2) of a feature vector, -1 when no class
    // scores above 0; score gets the winner's score, second the runner-up.
    int Classification(const CVector& features, double& score, int& second);
    // The three class scores of a feature vector.
    void Scores(const CVector& features, double* scores) const;

    void GetScale(double* out) const;
    void GetTranslation(double* out) const;
    void GetThreshold(double* out) const;
    void GetWages(double* out) const;
    void GetSymbols(char* out) const;

    const CVector& LastFeatures() const { return m_vFeatures; }
    double LastScore() const { return m_dScore; }
    int LastSecond() const { return m_nSecond; }

private:
    CFeatures m_Features;
    CVector m_vFeatures;
    CVector m_vNormalized;
    double m_adScale[kFeatures];
    double m_adTranslation[kFeatures];
    double m_adThreshold[kClasses];
    double m_adWeights[kFeatures * kClasses];
    char m_acSymbols[kClasses];
    double m_dScore = 0.0;
    int m_nSecond = -1;
};

// The classifier's constant tables (JumpsTables.cpp, written by
// tools/jump-train/train_jumps.py).
namespace jumptables {
const double* Scale();
const double* Translation();
const double* Threshold();
const double* Weights();
} // namespace jumptables

} // namespace qn
