#include "Recognition/Symbols/JumpsRecognizer.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/ocr/LinearScores.h"

#include <algorithm>

namespace qn {

CJumpsRecognizer::CJumpsRecognizer()
    : m_vFeatures(kFeatures), m_vNormalized(kFeatures), m_acSymbols{kCoda, kSegno, kNone}
{
    m_Features.SetPictureInterface(this);
    std::copy_n(jumptables::Scale(), kFeatures, m_adScale);
    std::copy_n(jumptables::Translation(), kFeatures, m_adTranslation);
    std::copy_n(jumptables::Threshold(), kClasses, m_adThreshold);
    std::copy_n(jumptables::Weights(), kFeatures * kClasses, m_adWeights);
}

char CJumpsRecognizer::Recognize(CImage* image)
{
    CRect content(0, 0, 0, 0);
    SetImage(image, content);
    SetNormalized(true);
    m_Features.CalculateFeatures(true);
    int width = 0;
    int height = 0;
    m_Features.CreateFeaturesVector(kFeatures, m_vFeatures, width, height);
    const int k = Classification(m_vFeatures, m_dScore, m_nSecond);
    return k < 0 ? kNone : m_acSymbols[k];
}

void CJumpsRecognizer::Scores(const CVector& features, double* scores) const
{
    linearscores::Scores(features, kFeatures, kClasses, m_adScale, m_adTranslation, m_adWeights, m_adThreshold,
                         scores);
}

int CJumpsRecognizer::Classification(const CVector& features, double& score, int& second)
{
    const int n = std::min(kFeatures, features.GetSize());
    for (int i = 0; i < n; ++i)
        m_vNormalized.SetA(i, features.GetA(i) * m_adScale[i] + m_adTranslation[i]);
    double s[kClasses];
    Scores(features, s);
    return linearscores::Decide(s, kClasses, score, second);
}

void CJumpsRecognizer::GetScale(double* out) const { std::copy_n(m_adScale, kFeatures, out); }
void CJumpsRecognizer::GetTranslation(double* out) const { std::copy_n(m_adTranslation, kFeatures, out); }
void CJumpsRecognizer::GetThreshold(double* out) const { std::copy_n(m_adThreshold, kClasses, out); }
void CJumpsRecognizer::GetWages(double* out) const { std::copy_n(m_adWeights, kFeatures * kClasses, out); }
void CJumpsRecognizer::GetSymbols(char* out) const { std::copy_n(m_acSymbols, kClasses, out); }

} // namespace qn
