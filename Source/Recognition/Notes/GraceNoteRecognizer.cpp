#include "Recognition/Notes/GraceNoteRecognizer.h"

#include "Mac/MacMFC/Core/Geometry.h"
#include "Recognition/ocr/LinearScores.h"

#include <algorithm>

namespace qn {

CGraceNoteRecognizer::CGraceNoteRecognizer()
    : m_acSymbols{'0', '1', '2'}, m_vFeatures(kFeatures), m_vScaled(kFeatures)
{
    m_Features.SetPictureInterface(this);
    std::copy_n(gracetables::Scale(), kFeatures, m_adScale);
    std::copy_n(gracetables::Translation(), kFeatures, m_adTranslation);
    std::copy_n(gracetables::Threshold(), kClasses, m_adThreshold);
    std::copy_n(gracetables::Weights(), kFeatures * kClasses, m_adWeights);
}

char CGraceNoteRecognizer::Recognize(CImage* image)
{
    CRect whole(0, 0, 0, 0);
    SetImage(image, whole);
    SetNormalized(true);
    m_Features.CalculateFeatures(true);
    int width = 0;
    int height = 0;
    m_Features.CreateFeaturesVector(kFeatures, m_vFeatures, width, height);
    const int k = Classification(m_vFeatures, m_dScore, m_nSecond);
    return k < 0 ? kBlank : m_acSymbols[k];
}

void CGraceNoteRecognizer::Scores(const CVector& features, double* scores) const
{
    linearscores::Scores(features, kFeatures, kClasses, m_adScale, m_adTranslation, m_adWeights, m_adThreshold,
                         scores);
}

int CGraceNoteRecognizer::Classification(const CVector& features, double& score, int& second)
{
    const int n = std::min(kFeatures, features.GetSize());
    for (int i = 0; i < n; ++i)
        m_vScaled.SetA(i, features.GetA(i) * m_adScale[i] + m_adTranslation[i]);
    double s[kClasses];
    Scores(features, s);
    return Decide(s, score, second);
}

int CGraceNoteRecognizer::Decide(const double* s, double& score, int& second)
{
    return linearscores::Decide(s, kClasses, score, second);
}

void CGraceNoteRecognizer::GetScale(double* out) const { std::copy_n(m_adScale, kFeatures, out); }
void CGraceNoteRecognizer::GetTranslation(double* out) const { std::copy_n(m_adTranslation, kFeatures, out); }
void CGraceNoteRecognizer::GetWages(double* out) const { std::copy_n(m_adWeights, kFeatures * kClasses, out); }
void CGraceNoteRecognizer::GetThreshold(double* out) const { std::copy_n(m_adThreshold, kClasses, out); }
void CGraceNoteRecognizer::GetSymbols(char* out) const { std::copy_n(m_acSymbols, kClasses, out); }

} // namespace qn
