// The three-class linear decision on character features that the small
// symbol classifiers share: each feature scaled and translated, one weighted
// sum per class less its threshold, and the class of the largest score above
// 0 wins (of equal scores the earlier class).
#pragma once

#include "Recognition/ocr/Vector.h"

namespace qn::linearscores {

// The class scores of a feature vector: for k < classes, scores[k] = the sum
// over the features i of (features[i] * scale[i] + translation[i]) *
// weights[classes * i + k], less threshold[k].  Features past the vector's
// size count as absent.
void Scores(const CVector& features, int count, int classes, const double* scale, const double* translation,
            const double* weights, const double* threshold, double* scores);

// The winner among the scores: the class of the largest score above 0, the
// earlier one of equal scores, -1 when none is above 0.  score gets the
// winner's score (0 without one), second the runner-up (-1 when none): the
// winner a later class overtook, or else the best later class above 0.
int Decide(const double* scores, int classes, double& score, int& second);

} // namespace qn::linearscores
