#include "Recognition/ocr/LinearScores.h"

#include <algorithm>

namespace qn::linearscores {

void Scores(const CVector& features, int count, int classes, const double* scale, const double* translation,
            const double* weights, const double* threshold, double* scores)
{
    const int n = std::min(count, features.GetSize());
    for (int k = 0; k < classes; ++k)
        scores[k] = 0.0;
    for (int i = 0; i < n; ++i) {
        const double v = features.GetA(i) * scale[i] + translation[i];
        for (int k = 0; k < classes; ++k)
            scores[k] += v * weights[classes * i + k];
    }
    for (int k = 0; k < classes; ++k)
        scores[k] -= threshold[k];
}

int Decide(const double* s, int classes, double& score, int& second)
{
    second = -1;
    int best = s[0] > 0.0 ? 0 : -1;
    double bestScore = best == 0 ? s[0] : 0.0;
    double secondScore = 0.0;
    for (int k = 1; k < classes; ++k) {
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

} // namespace qn::linearscores
