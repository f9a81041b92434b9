// Beams measured on drawn pages: the edge trace, thickness and count, the
// slope fit, the joins, and the beams a stem records and finds.
#include "../NoteFixtures.h"
#include "Recognition/Notes/LocBeam.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocExc.h"

#include <gtest/gtest.h>

using namespace qn;
using namespace qn::test;

namespace {

// A stave (lines at 100..180, spacing 20: H 80, B 9, Tmin 5) and the
// drawing below it.
template <class Draw>
NotePage BeamPage(Draw draw, int spacing = 20)
{
    NotePage::Options o;
    o.spacing = spacing;
    o.height = 500;
    return NotePage(o, draw);
}

} // namespace

TEST(LocBeam, FirstBeamOfAHorizontalBand)
{
    NotePage p = BeamPage([](NoteDrawing& d) { d.Band(200, 300, 300, 300, 10); });
    ASSERT_EQ(p.params().m_nStaveHeight, 80);
    ASSERT_EQ(p.params().m_nBeamThickness, 9);
    ASSERT_EQ(CLocBeam::GetMinBeamThickness(p.params()), 5);
    CLocBeam b(&p.loc());
    ASSERT_EQ(b.RecognizeFirst(200, 300, 400, 350, p.params()), 1);
    EXPECT_EQ(b.m_nThickness, 10);
    EXPECT_EQ(b.m_nNumBeams, 1);
    EXPECT_EQ(b.m_ptStart, CPoint(200, 300));
    EXPECT_EQ(b.m_ptEnd, CPoint(300, 300));
    EXPECT_DOUBLE_EQ(b.m_dSlope, 0.0);
    // Traced from its lower edge toward the left: the band lies above.
    CLocBeam up(&p.loc());
    ASSERT_EQ(up.RecognizeFirst(300, 309, 0, 200, p.params()), 1);
    EXPECT_EQ(up.m_nThickness, -10);
    EXPECT_EQ(up.m_ptEnd.x, 200);
    up.Normalize();
    EXPECT_EQ(up.m_ptStart, CPoint(200, 299));
    EXPECT_EQ(up.m_nThickness, 10);
}

TEST(LocBeam, ATraceShorterThanAThirdOfTheStaveIsNoBeam)
{
    // H / 3 = 26 columns.
    for (int columns : {25, 26}) {
        NotePage p = BeamPage([&](NoteDrawing& d) { d.Band(200, 300, 200 + columns - 1, 300, 10); });
        CLocBeam b(&p.loc());
        EXPECT_EQ(b.RecognizeFirst(200, 300, 400, 350, p.params()), columns >= 26 ? 1 : 0) << columns;
    }
}

TEST(LocBeam, AThinLineAcrossTheEdgeIsSkipped)
{
    // The band drops by 3 rows at x = 241; a one-row line lies in the gap
    // above its new edge.
    NotePage p = BeamPage([](NoteDrawing& d) {
        d.Band(200, 300, 240, 300, 10);
        d.Band(241, 303, 300, 303, 10);
        d.Band(241, 301, 300, 301, 1);
    });
    CLocBeam b(&p.loc());
    short ys[200];
    int count = 0;
    b.FindOuterContour(200, 300, 1, 1, count, ys, 200, p.params());
    ASSERT_GE(count, 60);
    EXPECT_EQ(ys[40], 300);
    EXPECT_EQ(ys[41], 303);
    EXPECT_EQ(ys[80], 303);
    // A start on white snaps to the nearer black row.
    b.FindOuterContour(200, 297, 1, 1, count, ys, 200, p.params());
    EXPECT_EQ(ys[0], 300);
    // A trace asked for beyond its buffer stops at its end.
    b.FindOuterContour(200, 300, 1, 1, count, ys, 10, p.params());
    EXPECT_EQ(count, 10);
}

TEST(LocBeam, AWhiteEdgePixelFailsTheThicknessCheck)
{
    NotePage p = BeamPage([](NoteDrawing& d) { d.Band(200, 300, 300, 300, 10); });
    CLocBeam b(&p.loc());
    short ys[101];
    for (short& y : ys)
        y = 300;
    int count = 101;
    EXPECT_EQ(b.CheckThickness(200, 1, count, ys, p.params()), 1);
    ys[50] = 298;   // white
    count = 101;
    EXPECT_EQ(b.CheckThickness(200, 1, count, ys, p.params()), 0);
}

TEST(LocBeam, StackedBeamsAgainstOneThick)
{
    // B 9, (H + 2) / 4 = 20: a band of 18 rows is two beams of 9, taken as
    // one thick beam; with B 12 a band of 24 rows is two beams of 12.
    struct Row
    {
        int beamThickness, rows, thickness, beams;
    };
    for (const Row& r : {Row{9, 18, 18, 1}, Row{12, 24, 12, 2}, Row{9, 9, 9, 1}}) {
        NotePage p = BeamPage([&](NoteDrawing& d) { d.Band(200, 300, 300, 300, r.rows); });
        p.params().SetBeamThickness(r.beamThickness);
        CLocBeam b(&p.loc());
        ASSERT_EQ(b.RecognizeFirst(200, 300, 400, 350, p.params()), 1) << r.rows;
        EXPECT_EQ(b.m_nThickness, r.thickness) << r.rows;
        EXPECT_EQ(b.m_nNumBeams, r.beams) << r.rows;
    }
}

TEST(LocBeam, CheckSlopeNeedsSeventeenPoints)
{
    NotePage p = BeamPage([](NoteDrawing&) {});
    short ys[40];
    for (int i = 0; i < 40; ++i)
        ys[i] = static_cast<short>(300 + i / 2);
    CLocBeam b(&p.loc());
    b.m_dSlope = 0.3;
    b.m_dIntercept = 7.0;
    int count = 16;
    b.CheckSlope(100, 1, count, ys, p.params());
    EXPECT_EQ(count, 16);
    EXPECT_DOUBLE_EQ(b.m_dSlope, 0.3);
    EXPECT_DOUBLE_EQ(b.m_dIntercept, 7.0);
    count = 40;
    b.CheckSlope(100, 1, count, ys, p.params());
    EXPECT_NEAR(b.m_dSlope, 0.5, 0.06);
    EXPECT_EQ(count, 40);
}

TEST(LocBeam, JoiningTheHalvesAtAStem)
{
    CLocBeam left, right;
    left.m_bRecognized = right.m_bRecognized = 1;
    left.m_ptStart = CPoint(100, 50);
    left.m_ptEnd = CPoint(60, 50);
    left.m_nThickness = right.m_nThickness = 8;
    left.m_nNumBeams = 1;
    right.m_nNumBeams = 2;
    right.m_ptStart = CPoint(103, 50);
    right.m_ptEnd = CPoint(183, 50);
    for (double slope : {0.9, 0.89}) {
        CLocBeam l = left, r = right, j;
        r.m_dSlope = slope;
        const int got = j.JoinLeftRightBeams(l, r);
        EXPECT_EQ(got, slope < 0.9 ? 1 : 0) << slope;
        if (got) {
            EXPECT_EQ(j.m_ptStart, CPoint(60, 50));
            EXPECT_EQ(j.m_ptEnd, CPoint(183, 50));
            EXPECT_EQ(j.m_nNumBeams, 2);
            EXPECT_NEAR(j.m_dSlope, 0.89 * 80.0 / 120.0, 1e-9);   // weighted by length
        }
    }
    CLocBeam only = right, none, j;
    EXPECT_EQ(j.JoinLeftRightBeams(none, only), 1);
    EXPECT_EQ(j.m_ptEnd, right.m_ptEnd);
    EXPECT_EQ(j.JoinLeftRightBeams(none, none), 0);
}

TEST(LocBeam, NormalizeClampsAtRowZero)
{
    CLocBeam b;
    b.m_ptStart = CPoint(50, 5);
    b.m_ptEnd = CPoint(10, 3);
    b.m_nThickness = -8;
    b.Normalize();
    EXPECT_EQ(b.m_ptStart, CPoint(10, 0));
    EXPECT_EQ(b.m_ptEnd, CPoint(50, 0));
    EXPECT_EQ(b.m_nThickness, 8);
}

TEST(LocBeam, CorrectNumBeamsAroundTheEstimate)
{
    // B 10, five beams: totals 45 and 55 (n B -/+ B / 2) keep the count.
    NotePage p = BeamPage([](NoteDrawing&) {});
    p.params().SetBeamThickness(10);
    struct Row
    {
        int thickness, beams, newThickness;
    };
    for (const Row& r : {Row{9, 5, 9}, Row{11, 5, 11}, Row{8, 4, 10}, Row{12, 6, 10}, Row{-9, 5, -9}}) {
        CLocBeam b;
        b.m_bRecognized = 1;
        b.m_nNumBeams = 5;
        b.m_nThickness = r.thickness;
        b.CorrectNumBeams(p.params());
        EXPECT_EQ(b.m_nNumBeams, r.beams) << r.thickness;
        EXPECT_EQ(b.m_nThickness, r.newThickness) << r.thickness;
    }
    // A degenerate estimate changes nothing.
    p.params().SetBeamThickness(0);
    CLocBeam b;
    b.m_bRecognized = 1;
    b.m_nNumBeams = 5;
    b.m_nThickness = 3;
    b.CorrectNumBeams(p.params());
    EXPECT_EQ(b.m_nNumBeams, 5);
}

TEST(LocBeam, LinesAndLengths)
{
    CLocBeam b;
    b.m_ptStart = CPoint(100, 50);
    b.m_ptEnd = CPoint(200, 100);
    b.m_dSlope = 0.5;
    EXPECT_EQ(b.YFromBeam(101), 51);   // 50.5 rounds up
    EXPECT_EQ(b.YFromBeam(99), 50);    // -0.5 + 0.5 truncates to 0
    EXPECT_EQ(CLocBeam::YDistFromLine(CPoint(110, 60), CPoint(100, 50), 0.5), 5);
    b.CorrectLength(90, 220);
    EXPECT_EQ(b.m_ptStart, CPoint(90, 46));   // -5 + 0.5 truncates toward zero
    EXPECT_EQ(b.m_ptEnd, CPoint(220, 110));
    CLocBeam::TLinApprox fit;
    const short ys[3] = {10, 12, 14};
    CLocBeam::LinearApproximation(0, 2, 3, ys, fit);
    EXPECT_NEAR(fit.slope, 1.0, 1e-9);
    EXPECT_NEAR(fit.intercept, 10.0, 1e-9);
    CLocBeam::LinearApproximation(5, 0, 3, ys, fit);   // all x equal
    EXPECT_EQ(fit.slope, 0.0);
    EXPECT_FALSE(CLocBeam::AreLinApproxSimilar({0.0, 0}, {0.9, 0}));
    EXPECT_TRUE(CLocBeam::AreLinApproxSimilar({0.0, 0}, {0.89, 0}));
}

TEST(LocBeam, JoinIfTheSameMergesCollinearPieces)
{
    NotePage p = BeamPage([](NoteDrawing& d) { d.Band(100, 300, 260, 300, 8); });
    CLocBeam a(&p.loc()), b(&p.loc());
    a.SetFirstBeam(CPoint(100, 300), CPoint(170, 300), 8);
    b.SetFirstBeam(CPoint(180, 300), CPoint(260, 300), 8);
    CLocBeam steep = b;
    steep.m_dSlope = 0.9;
    EXPECT_EQ(CLocBeam(a).JoinIfTheSame(steep, 20, p.params()), 0);
    EXPECT_EQ(a.JoinIfTheSame(b, 20, p.params()), 1);
    EXPECT_EQ(a.m_ptStart, CPoint(100, 300));
    EXPECT_EQ(a.m_ptEnd, CPoint(260, 300));
    // A white gap between the pieces is no beam.
    NotePage gap = BeamPage([](NoteDrawing& d) {
        d.Band(100, 300, 170, 300, 8);
        d.Band(180, 300, 260, 300, 8);
    });
    CLocBeam c(&gap.loc()), e(&gap.loc());
    c.SetFirstBeam(CPoint(100, 300), CPoint(170, 300), 8);
    e.SetFirstBeam(CPoint(180, 300), CPoint(260, 300), 8);
    EXPECT_EQ(c.JoinIfTheSame(e, 20, gap.params()), 0);
}

TEST(LocBeam, DegenerateStavesFindNothing)
{
    NotePage p = BeamPage([](NoteDrawing& d) { d.Band(200, 300, 300, 300, 10); });
    CLocBeam b(&p.loc());
    p.params().SetBeamThickness(0);
    EXPECT_EQ(b.RecognizeFirst(200, 300, 400, 350, p.params()), 0);
    p.params().SetBeamThickness(9);
    p.params().m_nStaveHeight = 0;
    EXPECT_EQ(b.RecognizeFirst(200, 300, 400, 350, p.params()), 0);
    StaveDescr flat = p.ctx->page().staves[0];
    flat.lineSpacing = 0;
    p.params().m_pStaveDescr = &flat;
    p.params().m_nStaveHeight = 80;
    EXPECT_EQ(b.RecognizeFirst(200, 300, 400, 350, p.params()), 0);
    EXPECT_EQ(b.CanBeAdjacentBeamPart(CRect(200, 310, 210, 320), p.params()), 0);
}

// --- A stem's beams --------------------------------------------------------------

TEST(LocStemBeams, SetBeamOnceAndItsReach)
{
    CLocStem s;
    s.m_rcVertStick = CRect(100, 50, 103, 200);
    // t = 8: a reach of (3 t + 1) / 2 = 12 columns beyond the stick counts.
    EXPECT_FALSE(s.SetBeam(52, 89, 114, 8, 0.0, CLocStem::UPPER));
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].yStart, 51);   // near the end: the average
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].nThickness, 8);
    EXPECT_TRUE(s.SetBeam(52, 88, 114, 8, 0.1, CLocStem::UPPER));
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::LEFT], 1);
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT], 0);
    EXPECT_EQ(s.m_rcVertStick.top, 52);
    const CLocStem::TBeamsInfo before = s.m_aBeams[CLocStem::UPPER];
    EXPECT_FALSE(s.SetBeam(70, 0, 300, 9, 0.3, CLocStem::UPPER));
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].yStart, before.yStart);
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].dSlope, before.dSlope);
    EXPECT_TRUE(s.SetBeam(190, 89, 115, 8, 0.0, CLocStem::LOWER));
    EXPECT_EQ(s.m_aBeams[CLocStem::LOWER].yStart, 199);   // (198 + 200) / 2
    EXPECT_EQ(s.m_aBeams[CLocStem::LOWER].nThickness, -8);
    EXPECT_EQ(s.m_aBeams[CLocStem::LOWER].numBeams[CLocStem::RIGHT], 1);
    s.RemoveBeam(CLocStem::LOWER);
    EXPECT_EQ(s.m_aBeams[CLocStem::LOWER].numBeams[CLocStem::RIGHT], 0);
}

TEST(LocStemBeams, BeamInfoQueries)
{
    CLocStem s;
    s.m_rcVertStick = CRect(100, 50, 103, 200);
    CLocStem::TBeamsInfo& b = s.m_aBeams[CLocStem::UPPER];
    b.numBeams[CLocStem::RIGHT] = 2;
    b.yStart = 50;
    b.nThickness = 8;
    b.yEnd[CLocStem::RIGHT] = 70;
    b.yEnd[CLocStem::LEFT] = 58;
    int x, yA, yB;
    EXPECT_FALSE(s.GetBeamInfo(CLocStem::UPPER, CLocStem::LEFT, x, yA, yB));
    ASSERT_TRUE(s.GetBeamInfo(CLocStem::UPPER, CLocStem::RIGHT, x, yA, yB));
    EXPECT_EQ(x, 103);
    EXPECT_EQ(yA, 50);
    EXPECT_EQ(yB, 70);
    ASSERT_TRUE(s.GetSingleBeamInfo(CLocStem::UPPER, CLocStem::RIGHT, x, yA, yB, 1));
    EXPECT_EQ(yA, 58);
    EXPECT_EQ(yB, 66);
    EXPECT_FALSE(s.GetSingleBeamInfo(CLocStem::UPPER, CLocStem::RIGHT, x, yA, yB, 2));
    EXPECT_FALSE(s.GetSingleBeamInfo(CLocStem::UPPER, CLocStem::RIGHT, x, yA, yB, -1));
    const vireo::Rect part = s.GetStemPartAdjacentToBeam(CLocStem::UPPER, CLocStem::BOTH);
    EXPECT_EQ(part, (vireo::Rect{100, 50, 3, 21}));
    EXPECT_EQ(s.GetStemPartAdjacentToBeam(CLocStem::LOWER, CLocStem::BOTH), vireo::Rect());
    EXPECT_THROW(s.GetFirstBeam(CLocStem::UPPER), CLocExc_NotRecognizedBeam);
}

TEST(LocStemBeams, RestBeamsFollowTheFirst)
{
    // A stem up with three beams to its right: 9 rows each, 4 apart.
    NotePage p = BeamPage([](NoteDrawing& d) {
        d.page.Fill(300, 200, 303, 420);
        d.Band(300, 200, 420, 200, 9);
        d.Band(300, 213, 420, 213, 9);
        d.Band(300, 226, 420, 226, 9);
    });
    CLocStem s(&p.loc(), true);
    s.m_rcVertStick = CRect(300, 200, 303, 420);
    ASSERT_TRUE(s.SetBeam(200, 300, 420, 9, 0.0, CLocStem::UPPER));
    s.RecognizeRestBeamsInDir(CLocStem::UPPER, p.params());
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT], 3);
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::LEFT], 0);
    // An end that already holds two beams on a side is left alone.
    const CLocStem::TBeamsInfo before = s.m_aBeams[CLocStem::UPPER];
    s.RecognizeRestBeamsInDir(CLocStem::UPPER, p.params());
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT], before.numBeams[CLocStem::RIGHT]);
    EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].yEnd[CLocStem::RIGHT], before.yEnd[CLocStem::RIGHT]);
}

TEST(LocStemBeams, FirstBeamsOfAStemByProjections)
{
    NotePage p = BeamPage([](NoteDrawing& d) {
        d.page.Fill(300, 200, 303, 400);
        d.Band(300, 200, 420, 230, 9);   // slanted down to the right
    });
    CLocStem s(&p.loc(), true);
    s.m_rcVertStick = CRect(300, 200, 303, 400);
    s.RecognizeFirstBeams(p.params(), false);
    const CLocBeam& up = s.GetFirstBeam(CLocStem::UPPER);
    EXPECT_EQ(up.m_nThickness, 9);
    EXPECT_LE(up.m_ptStart.x, 304);
    EXPECT_GE(up.m_ptEnd.x, 415);
    EXPECT_NEAR(up.m_dSlope, 0.25, 0.03);
    EXPECT_FALSE(s.m_FirstBeams[CLocStem::LOWER].m_bRecognized);
}

TEST(LocStemBeams, ChooseBetterBeamByTheBandBeyond)
{
    // The band of one thickness above the found beam (101 columns x 8 rows,
    // 808 pixels): 323 black is at most 40 % and keeps it, 324 does not.
    for (int black : {323, 324}) {
        NotePage p = BeamPage([&](NoteDrawing& d) {
            d.Band(100, 300, 200, 300, 8);
            d.page.Fill(100, 292, 201, 295);                // 303
            d.page.Fill(100, 295, 100 + (black - 303), 296);
        });
        CLocStem s(&p.loc(), true);
        s.m_rcVertStick = CRect(100, 300, 103, 450);
        CLocBeam found(&p.loc()), other(&p.loc());
        found.SetFirstBeam(CPoint(100, 300), CPoint(200, 300), 8);
        other.SetFirstBeam(CPoint(100, 292), CPoint(210, 292), 8);
        const CLocBeam got = s.ChooseBetterBeam(found, other, CLocStem::UPPER, p.params());
        EXPECT_EQ(got.m_ptStart.y, black == 323 ? 300 : 292) << black;
        // Longer by a line spacing: the other at once.
        CLocBeam longer = other;
        longer.m_ptEnd.x = 220;
        EXPECT_EQ(s.ChooseBetterBeam(found, longer, CLocStem::UPPER, p.params()).m_ptEnd.x, 220);
        // Nearly the same beam: the found one stays.
        CLocBeam same = found;
        same.m_ptEnd.x = 202;
        EXPECT_EQ(s.ChooseBetterBeam(found, same, CLocStem::UPPER, p.params()).m_ptEnd.x, 200);
        CLocBeam none(&p.loc());
        EXPECT_EQ(s.ChooseBetterBeam(none, other, CLocStem::UPPER, p.params()).m_ptStart.y, 292);
        EXPECT_EQ(s.ChooseBetterBeam(found, none, CLocStem::UPPER, p.params()).m_ptStart.y, 300);
    }
}

TEST(LocStemBeams, BreaksOfTheStick)
{
    // A stick with a white gap of three rows at 220..222 and one of a
    // single row at 260.
    NotePage p = BeamPage([](NoteDrawing& d) {
        d.page.Fill(300, 200, 303, 300);
        d.Clear(300, 220, 303, 223);
        d.Clear(300, 260, 303, 261);
    });
    CLocStem s(&p.loc(), true);
    int first = 7, last = 7;
    ASSERT_TRUE(s.FindBreak(1, 200, 300, 300, 303, first, last));
    EXPECT_EQ(first, 220);
    EXPECT_EQ(last, 222);
    ASSERT_TRUE(s.FindBreak(1, 299, 199, 300, 303, first, last));
    EXPECT_EQ(first, 222);
    EXPECT_EQ(last, 220);
    EXPECT_FALSE(s.FindBreak(1, 230, 290, 300, 303, first, last));
    EXPECT_EQ(first, -1);
    first = last = 7;
    EXPECT_FALSE(s.FindBreak(1, 230, 231, 300, 303, first, last));
    EXPECT_EQ(first, 7);
}

// A stem whose direction is against its group's (a flipped beam): its first
// beam at its end, its further beams beyond that end.  A stem up, its tip at
// row 200 inside a band of 9 rows, 4 rows apart from the next; staff lines
// above the tip where the beam lies inside the stave.
TEST(LocStemBeams, AFlippedStemFindsItsFurtherBeamsBeyondItsEnd)
{
    struct Case
    {
        const char* name;
        int beams;      // drawn, the first at the tip, the others above
        bool lines;     // staff lines above the tip
        int counted;
    };
    const Case cases[] = {{"one beam", 1, false, 1},
                          {"two beams", 2, false, 2},
                          {"three beams", 3, false, 3},
                          {"one beam under staff lines", 1, true, 1}};
    for (const Case& c : cases) {
        NotePage p = BeamPage([&](NoteDrawing& d) {
            d.page.Fill(300, 200, 303, 420);
            for (int k = 0; k < c.beams; ++k)
                d.Band(300, 200 - 13 * k, 420, 200 - 13 * k, 9);
            if (c.lines)
                for (int y : {185, 165})
                    d.page.Fill(20, y, 780, y + 2);
        });
        CLocStem s(&p.loc(), true);
        s.m_rcVertStick = CRect(300, 200, 303, 420);
        ASSERT_TRUE(s.SetBeam(200, 300, 420, 9, 0.0, CLocStem::UPPER)) << c.name;
        s.RecognizeRestBeamsInFlippedStem(CLocStem::UPPER, p.params());
        EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::RIGHT], c.counted) << c.name;
        EXPECT_EQ(s.m_aBeams[CLocStem::UPPER].numBeams[CLocStem::LEFT], 0) << c.name;
    }
    // The same below a stem down.
    NotePage p = BeamPage([](NoteDrawing& d) {
        d.page.Fill(300, 200, 303, 400);
        d.Band(180, 391, 303, 391, 9);
        d.Band(180, 404, 303, 404, 9);
    });
    CLocStem s(&p.loc(), true);
    s.m_rcVertStick = CRect(300, 200, 303, 400);
    ASSERT_TRUE(s.SetBeam(391, 180, 303, 9, 0.0, CLocStem::LOWER));
    s.RecognizeRestBeamsInFlippedStem(CLocStem::LOWER, p.params());
    EXPECT_EQ(s.m_aBeams[CLocStem::LOWER].numBeams[CLocStem::LEFT], 2);
}
