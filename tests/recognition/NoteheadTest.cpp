// Noteheads measured on drawn pages: solid discs, open rings on lines and in
// spaces, holes in the wrong half, the almost black rectangle.
#include "NoteFixtures.h"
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
