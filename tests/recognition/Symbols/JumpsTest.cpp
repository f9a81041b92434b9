// The jump-sign classifier (its tables against the training script's scores
// on held-out vectors, its decision rule) and the page's jump search on
// drawn pages with the classifier scripted.
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Symbols/JumpsRecognizer.h"
#include "Recognition/ocr/LinearFeatureClassifier.h"

#include "../LinearTablesCheck.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

constexpr int kN = CJumpsRecognizer::kFeatures;

TEST(Jumps, TheTablesKeepTheirFixedValuesAndRanges)
{
    CJumpsRecognizer r;
    std::vector<double> scale(kN), translation(kN), weights(3 * kN), threshold(3);
    char symbols[3] = {};
    r.GetScale(scale.data());
    r.GetTranslation(translation.data());
    r.GetWages(weights.data());
    r.GetThreshold(threshold.data());
    r.GetSymbols(symbols);
    const double fixedScale[6] = {0.010417, 0.021739, 0.017241, 0.017241, 0.017241, 0.015625};
    const double fixedTranslation[6] = {-0.03125, -0.391304, -0.103448, -0.103448, -0.103448, 0};
    const double fixedWeights[9] = {0.05554, 0.00936, -0.0649, 0.11047, -0.10958, -0.0008, 0.37996, -0.01073, -0.3692};
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(scale[i], fixedScale[i]) << i;
        EXPECT_DOUBLE_EQ(translation[i], fixedTranslation[i]) << i;
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(weights[i], fixedWeights[i]) << i;
    EXPECT_DOUBLE_EQ(threshold[0], 0.55335);
    EXPECT_DOUBLE_EQ(threshold[1], 0.76774);
    EXPECT_DOUBLE_EQ(threshold[2], -2.321);
    EXPECT_EQ(std::string(symbols, 3), "CS0");
    for (int i = 0; i < kN; ++i) {
        EXPECT_TRUE(scale[i] >= 0.002247 && scale[i] <= 0.0625) << i << ": " << scale[i];
        EXPECT_TRUE(translation[i] >= -0.391304 && translation[i] <= 0) << i << ": " << translation[i];
    }
    for (int i = 0; i < 3 * kN; ++i)
        EXPECT_TRUE(weights[i] >= -1.5955 && weights[i] <= 2.4566) << i << ": " << weights[i];
}

// The training script's held-out vectors and its scores of them
// (tools/linear-train/train_linear.py writes the file); the tables as the
// manifest describes them.
TEST(Jumps, ScoresEqualTheTrainingScriptsOnHeldOutVectors)
{
    CJumpsRecognizer r;
    const test::HeldOutFigures f = test::CheckHeldOutScores(
        std::string(QN_SOURCE_DIR) + "/tests/recognition/data/jump-heldout.tsv", r, "CS0", '0');
    EXPECT_GT(f.rows, 100);
    std::cout << "held-out crops: " << f.agreeing << "/" << f.rows << " classified as labelled\n";
    test::CheckTablesManifest(std::string(QN_SOURCE_DIR) + "/tools/linear-train/manifest-jumps.json");
}

TEST(Jumps, TheDecisionRule)
{
    struct Case
    {
        const char* what;
        double s[3];
        int winner, second;
        double score;
    };
    const Case cases[] = {
        {"no score above 0", {0, -1, 0}, -1, -1, 0},
        {"only the last above 0", {-1, -2, 0.3}, 2, -1, 0.3},
        {"equal scores: coda before segno", {1, 1, 0.5}, 0, 1, 1},
        {"equal scores: segno before neither", {-1, 0.7, 0.7}, 1, 2, 0.7},
        {"the overtaken winner is the runner-up", {0.2, 0.5, 0.1}, 1, 0, 0.5},
        {"a later class above the runner-up replaces it", {0.2, 0.5, 0.3}, 1, 2, 0.5},
        {"neither overtakes both", {0.2, 0.5, 0.9}, 2, 1, 0.9},
    };
    for (const Case& c : cases) {
        double score = -5;
        int second = -5;
        EXPECT_EQ(CLinearFeatureClassifier::Decide(c.s, score, second), c.winner) << c.what;
        EXPECT_EQ(second, c.second) << c.what;
        EXPECT_DOUBLE_EQ(score, c.score) << c.what;
    }
}

// --- The page's search, the classifier scripted --------------------------

// The two-stave page (line distance 20, first stave's top line at 300), a
// scripted classifier that answers `answer` and counts its calls, and the
// band of a measure starting at x 500.
struct JumpSearchPage : test::TwoStavePage
{
    template <class Draw>
    JumpSearchPage(Draw draw, char answer) : TwoStavePage(draw)
    {
        CLocPage& page = ctx.context.locPage;
        page.m_jumpClassifier = [this, answer](CImage&, const CRect& r) {
            asked.push_back(r);
            return answer;
        };
    }
    CLocPage& Page() { return ctx.context.locPage; }
    int Find()
    {
        QNRECT measure{500, 200, 700, 400};
        int lastX = 0;
        Page().FindJumps(&ctx.page().staves[0], &measure, nullptr, &lastX, 0, nullptr);
        return lastX;
    }
    std::vector<CRect> asked;
};

TEST(Jumps, TheSearchKeepsWhatTheClassifierNames)
{
    struct Case
    {
        const char* what;
        std::function<void(test::TestPage&)> draw;
        char answer;
        int asked, kept;
    };
    const auto block = [](int height) { return [height](test::TestPage& p) { p.Fill(490, 215, 520, 215 + height); }; };
    // A ring whose every column holds more than a line distance of ink,
    // with no ink through its centre.
    const auto ring = [](test::TestPage& p) {
        p.Fill(490, 215, 520, 227);
        p.Fill(490, 253, 520, 265);
        p.Fill(490, 215, 493, 265);
        p.Fill(517, 215, 520, 265);
    };
    const auto ringWithStroke = [ring](test::TestPage& p) {
        ring(p);
        p.Fill(504, 210, 506, 270);
    };
    const Case cases[] = {
        {"a segno", block(50), 'S', 1, 1},
        {"neither", block(50), '0', 1, 0},
        {"1.4 line distances high: dropped before classification", block(28), 'S', 0, 0},
        {"1.5 line distances high: classified", block(30), 'S', 1, 1},
        {"a coda with the stroke through its centre", block(50), 'C', 1, 1},
        {"a coda without it", ring, 'C', 1, 0},
        {"a ring with a stroke", ringWithStroke, 'C', 1, 1},
        {"a segno ring", ring, 'S', 1, 1},
        {"a block still open at the band's right end", [](test::TestPage& p) { p.Fill(560, 215, 600, 265); }, 'S', 0,
         0},
    };
    for (const Case& c : cases) {
        JumpSearchPage p(c.draw, c.answer);
        p.Find();
        EXPECT_EQ(static_cast<int>(p.asked.size()), c.asked) << c.what;
        ASSERT_EQ(p.Page().m_mgrJumps.GetSymbolCount(), c.kept) << c.what;
        if (c.kept == 1) {
            EXPECT_EQ(p.Page().m_mgrJumps.GetKind(0), c.answer) << c.what;
            EXPECT_EQ(p.Page().m_mgrJumps.GetSymbol(0)->stave, 0) << c.what;
        }
    }
}

TEST(Jumps, AJumpOverlappingAnotherKeepsTheLarger)
{
    const auto draw = [](test::TestPage& p) { p.Fill(490, 215, 520, 265); };
    {
        // A larger jump already there: the candidate goes, lastX past it.
        JumpSearchPage p(draw, 'S');
        p.Page().m_mgrJumps.Add(0, CRect(480, 200, 540, 280), 'C');
        QNRECT r{490, 215, 520, 265};
        int lastX = 0;
        p.Page().ImproveJumps(&r, &p.ctx.page().staves[0], &lastX, 0, nullptr);
        EXPECT_TRUE(p.asked.empty());
        ASSERT_EQ(p.Page().m_mgrJumps.GetSymbolCount(), 1);
        EXPECT_EQ(p.Page().m_mgrJumps.GetKind(0), 'C');
        EXPECT_EQ(lastX, r.right);
    }
    {
        // A smaller one: replaced by the candidate.
        JumpSearchPage p(draw, 'S');
        p.Page().m_mgrJumps.Add(0, CRect(495, 220, 505, 230), 'C');
        p.Page().m_mgrJumps.Add(1, CRect(900, 220, 905, 230), 'C');
        p.Find();
        ASSERT_EQ(p.Page().m_mgrJumps.GetSymbolCount(), 2);
        EXPECT_EQ(p.Page().m_mgrJumps.GetKind(0), 'C') << "the jump elsewhere stays";
        EXPECT_EQ(p.Page().m_mgrJumps.GetKind(1), 'S');
    }
}

TEST(Jumps, BandsOfOneStaveDoNotOverlap)
{
    JumpSearchPage p([](test::TestPage& page) { page.Fill(490, 215, 520, 265); }, 'S');
    QNRECT measure{500, 200, 700, 400};
    int lastX = 0;
    p.Page().FindJumps(&p.ctx.page().staves[0], &measure, nullptr, &lastX, 0, nullptr);
    EXPECT_EQ(lastX, 520) << "the last candidate's right edge";
    // The next measure starts just after: its band begins past lastX and
    // sees the sign no more.
    QNRECT next{540, 200, 700, 400};
    p.Page().FindJumps(&p.ctx.page().staves[0], &next, nullptr, &lastX, 0, nullptr);
    EXPECT_EQ(p.asked.size(), 1u);
    EXPECT_EQ(p.Page().m_mgrJumps.GetSymbolCount(), 1);
}

} // namespace
} // namespace qn
