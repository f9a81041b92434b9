// The three-class linear classifier over character features that the small
// symbol classifiers share: an image goes onto the character recognizer's
// normalized grid, its 183 features are computed, each is scaled and
// translated into about 0..1, one weighted sum per class less its threshold
// scores the classes, and the class of the largest score above 0 wins (of
// equal scores the earlier class).  The tables are the deriving
// classifier's own; one classifier is built per image.
#pragma once

#include "Recognition/ocr/Features.h"
#include "Recognition/ocr/PictureInterface.h"
#include "Recognition/ocr/Vector.h"

namespace qn {

class CImage;

class CLinearFeatureClassifier : public CNormalizedPictureInterfaceOld
{
public:
    static constexpr int kFeatures = CFeatures::kCount;
    static constexpr int kClasses = 3;

    CLinearFeatureClassifier(const CLinearFeatureClassifier&) = delete;
    CLinearFeatureClassifier& operator=(const CLinearFeatureClassifier&) = delete;

    // The linear decision on a feature vector: the winning class (0 to 2)
    // or -1 when no class scores above 0.  score gets the winner's score,
    // second the runner-up class (-1 when none).
    int Classification(const CVector& features, double& score, int& second);
    // The decision on three scores: the class of the largest score above 0
    // (of equal scores the earlier class), -1 when none is above 0; the
    // runner-up is the winner a later class overtook, or else the best
    // later class above 0.
    static int Decide(const double* scores, double& score, int& second);
    // The scores of the three classes for a feature vector: for each class
    // k, the sum over the features i of (features[i] * scale[i] +
    // translation[i]) * weights[3 i + k], less threshold[k].
    void Scores(const CVector& features, double* scores) const;

    void GetScale(double* out) const;
    void GetTranslation(double* out) const;
    void GetWages(double* out) const;
    void GetThreshold(double* out) const;
    void GetSymbols(char* out) const;

    const CVector& LastFeatures() const { return m_vFeatures; }
    double LastScore() const { return m_dScore; }
    int LastSecond() const { return m_nSecond; }

protected:
    CLinearFeatureClassifier(const double* scale, const double* translation, const double* threshold,
                             const double* weights, const char* symbols);
    // The features of an image whose ink is set, then its class (-1 when
    // none wins); LastFeatures, LastScore and LastSecond follow it.
    int ClassifyImage(CImage* image);
    char Symbol(int k) const { return m_acSymbols[k]; }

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

} // namespace qn
