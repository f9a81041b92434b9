// The grace-note classifier's tables.  Fixed values: the class thresholds,
// the aspect feature's scale and translation (values 11 to 34 onto 0..1),
// the weights of the first three features and those of feature 123 (the
// depth of the first ink from the top in the middle band), whose non-zero
// value decides the class on its own.  Every other feature is scaled by
// the reciprocal of its highest value (kept within 0.003226 to 0.0625) and
// weighs 0 until weights fitted on grace-note crops replace these entries.
#include "Recognition/Notes/GraceNoteRecognizer.h"

#include <algorithm>
#include <array>

namespace qn::gracetables {

namespace {

constexpr int kN = CGraceNoteRecognizer::kFeatures;
constexpr int kK = CGraceNoteRecognizer::kClasses;

struct Tables
{
    std::array<double, kN> scale{};
    std::array<double, kN> translation{};
    std::array<double, kN * kK> weights{};
};

Tables Make()
{
    Tables t;
    const int* bounds = CFeatures::UpperBounds();
    for (int i = 0; i < kN; ++i) {
        t.scale[i] = std::clamp(1.0 / std::max(1, bounds[i]), 0.003226, 0.0625);
        t.translation[i] = 0.0;
    }
    t.scale[0] = 0.043478;
    t.translation[0] = -0.47826;
    t.scale[123] = 1.0;
    t.translation[123] = 0.0;

    const double first[9] = {0.05782319,   -0.113204601, 0.05538141, -0.049015322, 0.022199317,
                             0.026816,     -0.071275993, -0.098192624, 0.16946861};
    for (int i = 0; i < 9; ++i)
        t.weights[i] = first[i];
    t.weights[3 * 123 + 0] = -5.409e13;
    t.weights[3 * 123 + 1] = -6.576e13;
    t.weights[3 * 123 + 2] = 1.198e14;
    return t;
}

const Tables& Get()
{
    static const Tables tables = Make();
    return tables;
}

constexpr double kThreshold[kK] = {-3.152806887, 0.507366622, 1.64544026};

} // namespace

const double* Scale() { return Get().scale.data(); }
const double* Translation() { return Get().translation.data(); }
const double* Threshold() { return kThreshold; }
const double* Weights() { return Get().weights.data(); }

} // namespace qn::gracetables
