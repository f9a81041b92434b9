// Noteheads measured on drawn pages: solid discs, open rings on lines and in
// spaces, holes in the wrong half, the almost black rectangle.
#include "../NoteFixtures.h"
#include "Recognition/Notes/LocNote.h"

#include <gtest/gtest.h>

using namespace qn;
using namespace qn::test;

namespace {

// Lines at 100, 120, 140, 160, 180 (2 rows each), spacing 20; heads
// 26 x 20 like a 300-dpi engraving; the stem right of the head.
template <class Draw>
NotePage HeadPage(Draw draw)
{
    NotePage::Options o;
    o.quarterWidth = 26;
    o.halfWidth = 26;
    return NotePage(o, draw);
}

// The candidate left of a stem whose left column is stemLeft, around row cy.
CRect Candidate(int stemLeft, int cy, int width = 26)
{
    return CRect(stemLeft - width, cy - 10, stemLeft, cy + 11);
}

} // namespace

TEST(Notehead, SolidDiscBesideItsStem)
{
    NotePage p = HeadPage([](NoteDrawing& d) {
        d.Disc(400, 150, 13, 10);
        d.page.Fill(412, 60, 415, 151);
    });
    CLocNote n(&p.loc());
    EXPECT_TRUE(n.Recognize(1, 131, Candidate(412, 150), {}, {}, p.params()));
    EXPECT_EQ(n.m_bSolid, 1);
    EXPECT_EQ(n.m_bLeft, 1);
    EXPECT_EQ(n.m_nEMFPitch, 131);
    EXPECT_EQ(n.m_rcNoteHead.right, 412);
    EXPECT_GT(n.m_dSureness, 0.85);
}

// Single white pixels of noise inside a solid head do not split its rows
// into strokes beside it: the head is as sure as without them (counted as
// strokes they cost it a seventh of its score).
TEST(Notehead, WhitePixelsOfNoiseInsideASolidHeadAreNoStrokes)
{
    double sureness[2] = {};
    for (const bool specks : {false, true}) {
        NotePage p = HeadPage([&](NoteDrawing& d) {
            d.Disc(400, 150, 13, 10);
            d.page.Fill(412, 60, 415, 151);
            for (int y = 143; specks && y <= 157; y += 2)
                d.page.Set(394 + (y * 7) % 11, y, false);
        });
        CLocNote n(&p.loc());
        EXPECT_TRUE(n.Recognize(1, 131, Candidate(412, 150), {}, {}, p.params())) << specks;
        EXPECT_EQ(n.m_bSolid, 1) << specks;
        sureness[specks ? 1 : 0] = n.m_dSureness;
    }
    EXPECT_DOUBLE_EQ(sureness[1], sureness[0]);
}

TEST(Notehead, OpenHeadInASpace)
{
    NotePage p = HeadPage([](NoteDrawing& d) {
        d.HeadRing(400, 150, 13, 9.5, 20, 9, 3.5, 35);
        d.page.Fill(412, 60, 415, 151);
    });
    CLocNote n(&p.loc());
    EXPECT_TRUE(n.Recognize(1, 131, Candidate(412, 150), {}, {}, p.params()));
    EXPECT_EQ(n.m_bSolid, 0);
    EXPECT_EQ(n.m_bOpenCandidate, 1);
    EXPECT_GT(n.m_dSureness, 0.9);
}

TEST(Notehead, OpenHeadOnALineFromTwoTraces)
{
    // The line at 160..161 crosses the hole: the first trace follows the
    // lower half, the second supplies the upper half.
    NotePage p = HeadPage([](NoteDrawing& d) {
        d.HeadRing(400, 160, 13, 9.5, 20, 9, 3.5, 35);
        d.page.Fill(412, 70, 415, 161);
    });
    CLocNote n(&p.loc());
    EXPECT_TRUE(n.Recognize(1, 130, Candidate(412, 160), {}, {}, p.params()));
    EXPECT_EQ(n.m_bSolid, 0);
}

TEST(Notehead, AlmostBlackRectangleIsSolidAtOnce)
{
    NotePage p = HeadPage([](NoteDrawing& d) { d.page.Fill(300, 300, 326, 320); });
    CLocNote n(&p.loc());
    n.m_rcNoteHead = CRect(300, 300, 326, 320);
    short profile[26];
    for (short& v : profile)
        v = 20;
    double sureness = 0.0;
    EXPECT_TRUE(n.RecognizeSolid(profile, &sureness, p.params()));
    EXPECT_EQ(sureness, 1.0);
    // A head far too wide for the stave: above 97.5 % black it is solid
    // all the same; at exactly 97.5 % the width decides against it.
    n.m_rcNoteHead = CRect(300, 300, 360, 320);
    short wide[60];
    for (short& v : wide)
        v = 20;
    EXPECT_TRUE(n.RecognizeSolid(wide, &sureness, p.params()));
    EXPECT_EQ(sureness, 1.0);
    wide[5] = wide[6] = wide[7] = 11;   // 1140 - 27 = 1113 of 1140 > 1111.5
    EXPECT_TRUE(n.RecognizeSolid(wide, &sureness, p.params()));
    wide[8] = 18;                       // 1111: not above 97.5 %
    sureness = 0.5;
    n.RecognizeSolid(wide, &sureness, p.params());
    EXPECT_LT(sureness, 1.0);
    // Too narrow a rectangle: no answer, the sureness untouched.
    n.m_rcNoteHead = CRect(300, 300, 303, 320);
    sureness = 0.25;
    EXPECT_FALSE(n.RecognizeSolid(profile, &sureness, p.params()));
    EXPECT_EQ(sureness, 0.25);
}

TEST(Notehead, AHoleOnlyInTheRightHalfIsRefused)
{
    // 24 x 20 black with a hole at columns 14..19, rows 6..13.
    NotePage p = HeadPage([](NoteDrawing& d) {
        d.page.Fill(300, 300, 324, 320);
        d.Clear(314, 306, 320, 314);
    });
    CLocNote n(&p.loc());
    n.m_rcNoteHead = CRect(300, 300, 324, 320);
    n.m_nEMFPitch = 131;
    short profile[24];
    for (int i = 0; i < 24; ++i)
        profile[i] = static_cast<short>(i >= 14 && i < 20 ? 12 : 20);
    int32_t candidate = -1;
    EXPECT_FALSE(n.RecognizeOpen(profile, p.params(), &candidate));
    EXPECT_EQ(candidate, 1);   // the first stage passed
    // The same hole in the left half is traced.
    NotePage q = HeadPage([](NoteDrawing& d) {
        d.page.Fill(300, 300, 324, 320);
        d.Clear(304, 306, 310, 314);
    });
    CLocNote m(&q.loc());
    m.m_rcNoteHead = CRect(300, 300, 324, 320);
    m.m_nEMFPitch = 131;
    for (int i = 0; i < 24; ++i)
        profile[i] = static_cast<short>(i >= 4 && i < 10 ? 12 : 20);
    candidate = -1;
    m.RecognizeOpen(profile, q.params(), &candidate);
    EXPECT_EQ(candidate, 1);
}

TEST(Notehead, NothingOnAnEmptyPageOrWithoutReferenceWidths)
{
    NotePage p = HeadPage([](NoteDrawing&) {});
    CLocNote n(&p.loc());
    n.m_dSureness = 0.3;
    EXPECT_FALSE(n.Recognize(1, 131, Candidate(412, 250), {}, {}, p.params()));
    EXPECT_EQ(n.m_bRecognized, 0);
    p.params().m_nHalfNoteWidth = 1;
    p.params().m_nQuarterNoteWidth = 1;
    NotePage q = HeadPage([](NoteDrawing& d) { d.Disc(400, 250, 13, 10); });
    q.params().m_nHalfNoteWidth = 1;
    q.params().m_nQuarterNoteWidth = 1;
    CLocNote m(&q.loc());
    EXPECT_FALSE(m.Recognize(1, 125, Candidate(412, 250), {}, {}, q.params()));
    // A candidate off the page's edge is clipped, not read outside.
    CLocNote e(&q.loc());
    EXPECT_FALSE(e.Recognize(0, 125, CRect(790, 380, 820, 410), {}, {}, q.params()));
}

TEST(Notehead, TheNetCheckWithoutANetworkChangesNothing)
{
    NotePage p = HeadPage([](NoteDrawing& d) {
        d.HeadRing(400, 150, 13, 9.5, 20, 9, 3.5, 35);
        d.page.Fill(412, 60, 415, 151);
    });
    CLocNote n(&p.loc());
    n.m_bNetCheck = 1;
    EXPECT_TRUE(n.Recognize(1, 131, Candidate(412, 150), {}, {}, p.params()));
    EXPECT_EQ(n.m_bSolid, 0);
}

TEST(Notehead, SolidAndOpenHeadsAtThreeResolutions)
{
    // Line spacings of 150, 300 and 600 dpi pages: heads of 1.3 x 1 spacing
    // in the space above the middle line, the stem at their right.
    for (int s : {10, 20, 40}) {
        for (bool open : {false, true}) {
            NotePage::Options o;
            o.spacing = s;
            o.top = 2 * s;
            o.lineRows = std::max(1, s / 10);
            o.height = 12 * s;
            o.width = 40 * s;
            o.quarterWidth = o.halfWidth = (13 * s + 5) / 10;
            const int cx = 20 * s, cy = o.top + 3 * s / 2;   // between lines 2 and 3
            const double rx = 0.65 * s, ry = 0.5 * s;
            // The stem's right edge on the head's right edge, as engraved.
            const int stemWidth = std::max(1, s / 7);
            const int stemLeft = cx + static_cast<int>(rx) + 1 - stemWidth;
            NotePage p(o, [&](NoteDrawing& d) {
                if (open)
                    d.HeadRing(cx, cy, rx, 0.95 * ry, 20, 0.45 * s, 0.17 * s, 35);
                else
                    d.HeadRing(cx, cy, rx, 0.95 * ry, 20, 0, 0, 0);
                d.page.Fill(stemLeft, cy - 3 * s, stemLeft + stemWidth, cy + 1);
            });
            CLocNote n(&p.loc());
            const CRect candidate(stemLeft - o.quarterWidth, cy - s / 2, stemLeft, cy + s / 2 + 1);
            EXPECT_TRUE(n.Recognize(1, 133, candidate, {}, {}, p.params())) << s << " " << open;
            EXPECT_EQ(n.m_bSolid, open ? 0 : 1) << s << " " << open;
        }
    }
}
