#include "Recognition/ocr/LinearFeatureClassifier.h"

#include "Mac/MacMFC/Core/Geometry.h"

#include <algorithm>

namespace qn {

CLinearFeatureClassifier::CLinearFeatureClassifier(const double* scale, const double* translation,
                                                   const double* threshold, const double* weights,
                                                   const char* symbols)
    : m_vFeatures(kFeatures), m_vScaled(kFeatures)
{
    m_Features.SetPictureInterface(this);
    std::copy_n(scale, kFeatures, m_adScale);
    std::copy_n(translation, kFeatures, m_adTranslation);
    std::copy_n(threshold, kClasses, m_adThreshold);
    std::copy_n(weights, kFeatures * kClasses, m_adWeights);
    std::copy_n(symbols, kClasses, m_acSymbols);
}

int CLinearFeatureClassifier::ClassifyImage(CImage* image)
{
    CRect content(0, 0, 0, 0);
    SetImage(image, content);
    SetNormalized(true);
    m_Features.CalculateFeatures(true);
    int width = 0;
    int height = 0;
    m_Features.CreateFeaturesVector(kFeatures, m_vFeatures, width, height);
    return Classification(m_vFeatures, m_dScore, m_nSecond);
}

void CLinearFeatureClassifier::Scores(const CVector& features, double* scores) const
{
    const int n = std::min(kFeatures, features.GetSize());
    for (int k = 0; k < kClasses; ++k)
        scores[k] = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = features.GetA(i) * m_adScale[i] + m_adTranslation[i];
        for (int k = 0; k < kClasses; ++k)
            scores[k] += v * m_adWeights[kClasses * i + k];
    }
    for (int k = 0; k < kClasses; ++k)
        scores[k] -= m_adThreshold[k];
}

int CLinearFeatureClassifier::Classification(const CVector& features, double& score, int& second)
{
    const int n = std::min(kFeatures, features.GetSize());
    for (int i = 0; i < n; ++i)
        m_vScaled.SetA(i, features.GetA(i) * m_adScale[i] + m_adTranslation[i]);
    double s[kClasses];
    Scores(features, s);
    return Decide(s, score, second);
}

int CLinearFeatureClassifier::Decide(const double* s, double& score, int& second)
{
    second = -1;
    int best = s[0] > 0.0 ? 0 : -1;
    double bestScore = best == 0 ? s[0] : 0.0;
    double secondScore = 0.0;
    for (int k = 1; k < kClasses; ++k) {
        if (s[k] > bestScore) {
            if (best >= 0) {
                second = best;
                secondScore = bestScore;
            }
            best = k;
            bestScore = s[k];
        } else if (s[k] > secondScore) {
            second = k;
            secondScore = s[k];
        }
    }
    score = bestScore;
    return best;
}

void CLinearFeatureClassifier::GetScale(double* out) const { std::copy_n(m_adScale, kFeatures, out); }
void CLinearFeatureClassifier::GetTranslation(double* out) const { std::copy_n(m_adTranslation, kFeatures, out); }
void CLinearFeatureClassifier::GetWages(double* out) const { std::copy_n(m_adWeights, kFeatures * kClasses, out); }
void CLinearFeatureClassifier::GetThreshold(double* out) const { std::copy_n(m_adThreshold, kClasses, out); }
void CLinearFeatureClassifier::GetSymbols(char* out) const { std::copy_n(m_acSymbols, kClasses, out); }

} // namespace qn
