// Grace notes: the classifier's decision and tables, the grace-note
// manager's groups and a stem's search box and its fitting on drawn pages
// (stave lines at rows 100..181, spacing 20, open heads 24 wide).
#include "Mac/MacOthers/Imaging/Image.h"
#include "../NoteFixtures.h"
#include "Recognition/Notes/GraceNoteRecognizer.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocPageNeighbours.h"

#include "../LinearTablesCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

NotePage Page(std::function<void(NoteDrawing&)> draw)
{
    NotePage::Options o;
    return NotePage(o, draw);
}

// A stem whose full rectangle starts at column left.
CLocStem StemAt(NotePage& p, int left)
{
    CLocStem stem(&p.loc(), true);
    stem.m_rcVertStick = CRect(left + 24, 60, left + 26, 190);
    stem.m_rcFull = CRect(left, 60, left + 26, 190);
    stem.m_dirStem = CLocStem::UPPER;
    return stem;
}

// A grace note: a stick 4 wide from row top for length rows, a small solid
// head at its foot on the left.
void Grace(NoteDrawing& d, int x, int top, int length)
{
    d.page.Fill(x, top, x + 4, top + length);
    d.Disc(x - 5, top + length, 8, 6);
}

struct DecideCase
{
    double s[3];
    int best;
    int second;
    double score;
};

} // namespace

// --- The decision ------------------------------------------------------------------

TEST(GraceNoteClassifier, DecisionTable)
{
    const DecideCase cases[] = {
        {{1.0, 2.0, 3.0}, 2, 1, 3.0},
        {{3.0, 2.0, 1.0}, 0, 1, 3.0},
        {{3.0, 1.0, 2.0}, 0, 2, 3.0},
        // Ties keep the earlier class.
        {{2.0, 2.0, 1.0}, 0, 1, 2.0},
        {{1.0, 2.0, 2.0}, 1, 2, 2.0},
        {{1.0, 2.0, 0.5}, 1, 0, 2.0},
        {{2.0, 2.0, 2.0}, 0, 1, 2.0},
        // A score of 0 or less never wins nor comes second.
        {{0.0, 0.0, 0.5}, 2, -1, 0.5},
        {{-1.0, 0.0, 0.0}, -1, -1, 0.0},
        {{-3.0, -2.0, -1.0}, -1, -1, 0.0},
        {{-1.0, 0.5, 0.0}, 1, -1, 0.5},
    };
    for (const DecideCase& c : cases) {
        double score = -99;
        int second = -99;
        EXPECT_EQ(CGraceNoteRecognizer::Decide(c.s, score, second), c.best) << c.s[0] << " " << c.s[1] << " " << c.s[2];
        EXPECT_EQ(second, c.second) << c.s[0] << " " << c.s[1] << " " << c.s[2];
        EXPECT_DOUBLE_EQ(score, c.score);
    }
}

TEST(GraceNoteClassifier, ABlankIsAnsweredButIsNoGraceNote)
{
    EXPECT_FALSE(CGraceNoteRecognizer::IsGraceNote(CGraceNoteRecognizer::kBlank));
    EXPECT_FALSE(CGraceNoteRecognizer::IsGraceNote('0'));
    EXPECT_TRUE(CGraceNoteRecognizer::IsGraceNote('1'));
    EXPECT_TRUE(CGraceNoteRecognizer::IsGraceNote('2'));

    // A vector for which no class scores above 0: the classification says
    // so with -1 and a score of 0.  Features 0 and 1 set the first two
    // scores, the middle band's depth (feature 123) pulls all three down.
    CGraceNoteRecognizer r;
    double scale[183], translation[183], w[549], thr[3];
    r.GetScale(scale);
    r.GetTranslation(translation);
    r.GetWages(w);
    r.GetThreshold(thr);
    const double eps = 1e-9;
    const double a0 = 5.408e13 * eps, a1 = 6.575e13 * eps;
    // Scaled v0, v1 with v0 w00 + v1 w10 = a0 + thr0 and v0 w01 + v1 w11 = a1 + thr1.
    const double b0 = a0 + thr[0], b1 = a1 + thr[1];
    const double det = w[0] * w[4] - w[3] * w[1];
    const double v0 = (b0 * w[4] - w[3] * b1) / det;
    const double v1 = (w[0] * b1 - w[1] * b0) / det;
    // Every other feature at the value its scaling takes to 0.
    CVector f(183);
    for (int i = 2; i < 183; ++i)
        f.SetA(i, -translation[i] / scale[i]);
    f.SetA(0, (v0 - translation[0]) / scale[0]);
    f.SetA(1, (v1 - translation[1]) / scale[1]);
    f.SetA(123, eps);
    double s[3];
    r.Scores(f, s);
    ASSERT_LE(s[0], 0.0);
    ASSERT_LE(s[1], 0.0);
    ASSERT_LE(s[2], 0.0);
    double score = -1;
    int second = 5;
    EXPECT_EQ(r.Classification(f, score, second), -1);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(score, 0.0);
}

TEST(GraceNoteClassifier, FixedTables)
{
    CGraceNoteRecognizer r;
    double scale[183], translation[183], w[549], thr[3];
    char symbols[3];
    r.GetScale(scale);
    r.GetTranslation(translation);
    r.GetWages(w);
    r.GetThreshold(thr);
    r.GetSymbols(symbols);
    EXPECT_DOUBLE_EQ(thr[0], -3.152806887);
    EXPECT_DOUBLE_EQ(thr[1], 0.507366622);
    EXPECT_DOUBLE_EQ(thr[2], 1.64544026);
    EXPECT_EQ(std::string(symbols, 3), "012");
    // The aspect value maps 11..34 onto 0..1.
    EXPECT_NEAR(11 * scale[0] + translation[0], 0.0, 1e-4);
    EXPECT_NEAR(34 * scale[0] + translation[0], 1.0, 1e-4);
    const double first[9] = {0.05782319, -0.113204601, 0.05538141, -0.049015322, 0.022199317,
                             0.026816,   -0.071275993, -0.098192624, 0.16946861};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(w[i], first[i]);
    EXPECT_EQ(scale[123], 1.0);
    EXPECT_EQ(translation[123], 0.0);
    EXPECT_GT(w[3 * 123 + 2], 1e14);
    EXPECT_LT(w[3 * 123 + 0], -5e13);
    EXPECT_LT(w[3 * 123 + 1], -6e13);
    for (int i = 1; i < 183; ++i) {
        if (i == 123)
            continue;
        EXPECT_GE(scale[i], 0.003226) << i;
        EXPECT_LE(scale[i], 0.0625) << i;
        EXPECT_GE(translation[i], -1.2069) << i;
        EXPECT_LE(translation[i], 0.0) << i;
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(w[3 * i + k], -1.2262) << i;
            EXPECT_LE(w[3 * i + k], 1.6842) << i;
        }
    }
}

TEST(GraceNoteClassifier, TheMiddleBandsDepthDecidesOnItsOwn)
{
    // A stick down the middle, as a fitted box holds a grace note's stick:
    // the middle band starts with ink at the top, so the depth is 0 and the
    // fitted weights decide.
    CImage stick(20, 40);
    stick.Erase(0);
    for (int y = 0; y < 40; ++y)
        for (int x = 9; x < 12; ++x)
            stick.SetAtXY(x, y, 1);
    CGraceNoteRecognizer a;
    a.Recognize(&stick);
    EXPECT_EQ(a.LastFeatures().GetA(123), 0.0);
    EXPECT_LT(std::abs(a.LastScore()), 1e6);

    // A U: the middle band's first ink lies at the bottom, so the fixed
    // weight of its depth outweighs everything else.
    CImage u(24, 24);
    u.Erase(0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (x < 3 || x >= 21 || y >= 21)
                u.SetAtXY(x, y, 1);
    CGraceNoteRecognizer b;
    EXPECT_EQ(b.Recognize(&u), '2');
    EXPECT_GT(b.LastFeatures().GetA(123), 0.0);
    EXPECT_GT(b.LastScore(), 0.0);
}

// The training script's held-out vectors (the grace page's candidates) and
// its scores of them (tools/linear-train/train_linear.py writes the file);
// the tables as the manifest describes them.
TEST(GraceNoteClassifier, ScoresEqualTheTrainingScriptsOnHeldOutVectors)
{
    CGraceNoteRecognizer r;
    const test::HeldOutFigures f = test::CheckHeldOutScores(
        std::string(QN_SOURCE_DIR) + "/tests/recognition/data/grace-heldout.tsv", r, "012", '0');
    EXPECT_GT(f.rows, 100);
    std::cout << "held-out grace candidates: " << f.agreeing << "/" << f.rows << " classified as labelled\n";
    test::CheckTablesManifest(std::string(QN_SOURCE_DIR) + "/tools/linear-train/manifest-grace.json");
}

// --- The manager -------------------------------------------------------------------

TEST(GraceNoteManager, AGroupOverlappingAHeldOneByHalfIsRefused)
{
    NotePage p = Page([](NoteDrawing&) {});
    CLocMgrGraceNotes mgr(&p.loc());
    CLocMgrGraceNotes::TLocMgrGraceNotesData* g = mgr.Add(0, CRect(100, 100, 120, 150));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->stems.empty());
    EXPECT_EQ(g->rect, CRect(100, 100, 120, 150));
    // Half of the smaller box inside a held one: refused.
    EXPECT_EQ(mgr.Add(0, CRect(110, 100, 130, 150)), nullptr);
    // A box inside a larger held one counts against its own (smaller) area.
    EXPECT_EQ(mgr.Add(0, CRect(104, 110, 108, 120)), nullptr);
    // Less than half: a new group.
    EXPECT_NE(mgr.Add(0, CRect(111, 100, 131, 150)), nullptr);
    EXPECT_EQ(mgr.GetSymbolCount(), 2);
    // An empty box overlaps nothing.
    EXPECT_NE(mgr.Add(1, CRect(100, 100, 100, 100)), nullptr);
    EXPECT_EQ(mgr.GetSymbolCount(), 3);
}

// --- The stem's search -------------------------------------------------------------

TEST(GraceNoteSearch, NoBoxForAStemWithinFivePixelsOfTheLeftEdge)
{
    NotePage p = Page([](NoteDrawing&) {});
    for (int left : {0, 3, 5}) {
        CLocStem stem = StemAt(p, left);
        EXPECT_TRUE(stem.GraceNoteSearchBox(p.params()).IsRectEmpty()) << left;
        CLocMgrGraceNotes mgr(&p.loc());
        EXPECT_FALSE(stem.RecognizeGraceNote(mgr, p.params())) << left;
        EXPECT_EQ(mgr.GetSymbolCount(), 0);
    }
    CLocStem stem = StemAt(p, 6);
    const CRect box = stem.GraceNoteSearchBox(p.params());
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 1);
}

TEST(GraceNoteSearch, TheBoxCoversTheStaveLeftOfTheStem)
{
    NotePage p = Page([](NoteDrawing&) {});
    CLocStem stem = StemAt(p, 400);
    stem.m_rcFull = CRect(400, 130, 426, 150);
    const CRect box = stem.GraceNoteSearchBox(p.params());
    EXPECT_EQ(box.left, 400 - 36);
    EXPECT_EQ(box.right, 395);
    EXPECT_LE(box.top, 100);
    EXPECT_GE(box.bottom, 181);
}

TEST(GraceNoteSearch, TheFittedBoxHoldsTheStickAndItsHeadAtTheFullWidth)
{
    // The grace stick stands at columns 384..387, its head down to row 166.
    NotePage p = Page([](NoteDrawing& d) { Grace(d, 384, 110, 50); });
    CLocStem stem = StemAt(p, 400);
    CRect box = stem.GraceNoteSearchBox(p.params());
    EXPECT_EQ(box.right, 395);
    ASSERT_EQ(stem.ImproveGraceNoteRect(&box, p.params()), 1);
    EXPECT_EQ(box.top, 110);
    // h/2 either side of the stick, though the right edge comes nearer
    // than 5 pixels to the stem: a slash reaching right keeps its ink.
    EXPECT_EQ(box.left, 384 - 12);
    EXPECT_EQ(box.right, 384 + 12);
    EXPECT_GT(box.bottom, 162);
    EXPECT_LE(box.bottom, 168);
}

TEST(GraceNoteSearch, TheCutLeavesOutTheStemsOwnInk)
{
    // A grace stick 10 pixels left of the stem: its box reaches two columns
    // into the stem's full rectangle, where the stem's head is inked.
    NotePage p = Page([](NoteDrawing& d) {
        Grace(d, 390, 110, 50);
        d.page.Fill(400, 120, 426, 150);
    });
    CLocStem stem = StemAt(p, 400);
    CRect seen;
    int inkInStem = -1, inkLeft = 0;
    p.loc().m_graceClassifier = [&](CImage& ink, const CRect& rect) {
        seen = rect;
        inkInStem = 0;
        for (int y = 0; y < ink.GetHeight(); ++y)
            for (int x = 0; x < ink.GetWidth(); ++x)
                (rect.left + x >= 400 ? inkInStem : inkLeft) += ink.GetAtXY(x, y) != 0 ? 1 : 0;
        return '1';
    };
    CLocMgrGraceNotes mgr(&p.loc());
    EXPECT_TRUE(stem.RecognizeGraceNote(mgr, p.params()));
    EXPECT_EQ(seen.right, 390 + 12);
    EXPECT_EQ(inkInStem, 0);
    EXPECT_GT(inkLeft, 0);
    ASSERT_EQ(mgr.GetSymbolCount(), 1);
    EXPECT_EQ(mgr.GetGroup(0)->kind, 1);
}

TEST(GraceNoteSearch, AGraceNoteTakenForAStemOfItsOwnIsClassifiedAboutItsStick)
{
    // The grace note of the drawing (stick at columns 400..403, rows 110 to
    // 160, a head 16 wide at its foot) found as a stem with one note: with
    // nothing left of it, the box about its own stick is classified.  A
    // stick longer than a grace note's or a head of a note's size keeps the
    // stem a note.
    struct Case
    {
        const char* name;
        int stickBottom;
        int headWidth;
        bool box;
    };
    const Case cases[] = {
        {"a grace note's stick and head", 160, 16, true},
        {"a stick of four spacings", 190, 16, false},
        {"a head of a note's size", 160, 24, false},
    };
    for (const Case& c : cases) {
        NotePage p = Page([](NoteDrawing& d) { Grace(d, 400, 110, 50); });
        CRect seen;
        p.loc().m_graceClassifier = [&](CImage&, const CRect& rect) {
            seen = rect;
            return '2';
        };
        CLocStem stem(&p.loc(), true);
        stem.m_rcVertStick = CRect(400, 110, 404, c.stickBottom);
        stem.m_rcFull = CRect(403 - c.headWidth, 110, 404, 167);
        stem.m_dirStem = CLocStem::UPPER;
        CLocNote& note = stem.GetEmptyLocNote();
        note.m_rcNoteHead = CRect(403 - c.headWidth, 154, 403, 167);
        EXPECT_EQ(!stem.OwnGraceNoteBox(p.params()).IsRectEmpty(), c.box) << c.name;
        CLocMgrGraceNotes mgr(&p.loc());
        EXPECT_EQ(stem.RecognizeGraceNote(mgr, p.params()), c.box) << c.name;
        ASSERT_EQ(mgr.GetSymbolCount(), c.box ? 1 : 0) << c.name;
        if (c.box) {
            EXPECT_EQ(mgr.GetGroup(0)->kind, 2) << c.name;
            EXPECT_LE(seen.left, 400) << c.name;
            EXPECT_GE(seen.right, 404) << c.name;
            EXPECT_GT(seen.bottom, 160) << c.name;
        }
    }
}

TEST(GraceNoteSearch, TheGroupKeepsTheClassifiersKind)
{
    struct Case
    {
        char answer;
        int groups;
        int kind;
    };
    const Case cases[] = {{'1', 1, 1}, {'2', 1, 2}, {'0', 0, 0}, {CGraceNoteRecognizer::kBlank, 0, 0}};
    for (const Case& c : cases) {
        NotePage p = Page([](NoteDrawing& d) { Grace(d, 380, 110, 50); });
        p.loc().m_graceClassifier = [&](CImage&, const CRect&) { return c.answer; };
        CLocStem stem = StemAt(p, 400);
        CLocMgrGraceNotes mgr(&p.loc());
        EXPECT_EQ(stem.RecognizeGraceNote(mgr, p.params()), c.groups == 1) << c.answer;
        ASSERT_EQ(mgr.GetSymbolCount(), c.groups) << c.answer;
        if (c.groups == 1)
            EXPECT_EQ(mgr.GetGroup(0)->kind, c.kind) << c.answer;
    }
}

TEST(GraceNoteSearch, AGraceNoteWhollyAboveTheStaveIsInTheBox)
{
    // The stave's top line is at row 100; a grace stick from row 58 to 94
    // with its head on the top line, beside a stem whose top is at the top
    // line: the box reaches two spacings above the line, and the stick
    // starting above it lifts its top.
    NotePage p = Page([](NoteDrawing& d) { Grace(d, 380, 58, 36); });
    CLocStem stem = StemAt(p, 400);
    stem.m_rcFull.top = 100;
    stem.m_rcVertStick.top = 100;
    CRect box = stem.GraceNoteSearchBox(p.params());
    EXPECT_EQ(box.top, 60);
    ASSERT_EQ(stem.ImproveGraceNoteRect(&box, p.params()), 1);
    EXPECT_EQ(box.top, 58);
    EXPECT_EQ(box.left, 380 - 12);
}

TEST(GraceNoteSearch, FittingRefusals)
{
    struct Case
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
    };
    const Case cases[] = {
        {"nothing but the stave", [](NoteDrawing&) {}},
        {"too short a stick", [](NoteDrawing& d) { Grace(d, 380, 130, 15); }},
        {"too long a stick", [](NoteDrawing& d) { Grace(d, 380, 62, 80); }},
    };
    for (const Case& c : cases) {
        NotePage p = Page(c.draw);
        CLocStem stem = StemAt(p, 400);
        CRect box = stem.GraceNoteSearchBox(p.params());
        const CRect before = box;
        EXPECT_EQ(stem.ImproveGraceNoteRect(&box, p.params()), 0) << c.name;
        EXPECT_EQ(box, before) << c.name;
    }
}

TEST(GraceNoteSearch, AStickReachingAboveTheBoxLiftsItsTop)
{
    // The search box starts at row 60 (the stem's top); the grace stick
    // starts at row 40.
    NotePage p = Page([](NoteDrawing& d) { Grace(d, 380, 40, 50); });
    CLocStem stem = StemAt(p, 400);
    CRect box = stem.GraceNoteSearchBox(p.params());
    ASSERT_EQ(box.top, 60);
    ASSERT_EQ(stem.ImproveGraceNoteRect(&box, p.params()), 1);
    EXPECT_EQ(box.top, 40);
    EXPECT_EQ(box.left, 380 - 12);
    EXPECT_EQ(box.right, 380 + 12);
}

TEST(GraceNoteClassifier, NoImageOrAOnePixelImageIsAnswered)
{
    CGraceNoteRecognizer a;
    const char none = a.Recognize(nullptr);
    EXPECT_TRUE(none == '0' || none == '1' || none == '2' || none == CGraceNoteRecognizer::kBlank);
    CImage dot(1, 1);
    dot.Erase(0);
    dot.SetAtXY(0, 0, 1);
    CGraceNoteRecognizer b;
    const char one = b.Recognize(&dot);
    EXPECT_TRUE(one == '0' || one == '1' || one == '2' || one == CGraceNoteRecognizer::kBlank);
}
