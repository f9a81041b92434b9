// Articulation marks above and below a stem on drawn pages: the stave's
// lines at rows 100..181 (s = 10, the total line thickness), solid heads 24
// wide; the stem's rectangle spans columns 300..326.
#include "../MordentGlyphs.h"
#include "../NoteFixtures.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Score/Chunks/StemArticulations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

constexpr int kS = 10;
constexpr int kW = 24;
constexpr int kTop = 100;
constexpr int kBottom = 180;
// A stem down from a head on the top line: notes and stick at rows 92..170.
const QNRECT kStem{300, 92, 326, 170};

NotePage Page(std::function<void(NoteDrawing&)> draw)
{
    NotePage::Options o;
    o.height = 400;
    return NotePage(o, draw);
}

// An arc opening downwards (apex at the top) centred at cx with its top at
// row y: 36 wide, 16 high, 5 rows thick at the top and 3 columns at the ends.
void ArcDown(NoteDrawing& d, int cx, int y)
{
    const int cy = y + 16;
    for (int yy = y; yy <= cy; ++yy)
        for (int x = cx - 18; x <= cx + 18; ++x) {
            const double ox = (x - cx) / 18.0, oy = (yy - cy) / 16.0;
            const double ix = (x - cx) / 15.0, iy = (yy - cy) / 11.0;
            if (ox * ox + oy * oy <= 1.0 && ix * ix + iy * iy > 1.0)
                d.page.Set(x, yy);
        }
}

void Dot(NoteDrawing& d, int cx, int cy, int r)
{
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r + r)
                d.page.Set(cx + x, cy + y);
}

} // namespace

// --- Walkers ---------------------------------------------------------------------

TEST(ArticulationWalkers, CentreOutNeverLooksAtTheEnds)
{
    // Columns 10 and 14 reach furthest down but are never examined; 11 and
    // 13 tie and the earlier examined one (11) stays.
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(10, 200, 11, 240);
        d.page.Fill(11, 200, 12, 210);
        d.page.Fill(13, 200, 14, 210);
        d.page.Fill(14, 200, 15, 250);
    });
    CRecogRoutines& c = p.routines();
    EXPECT_EQ(c.FindBestWayToDown(10, 14, 200, 0, 100), 11);
    // First strict maximum and last maximum.
    EXPECT_EQ(c.FindBestWayToDown(10, 14, 200, -1, 100), 14);
    EXPECT_EQ(c.FindBestWayToDown(10, 13, 200, -1, 100), 10);
    EXPECT_EQ(c.FindBestWayToDown(11, 13, 200, 1, 100), 13);
    // Runs of maxRun or more count nothing.
    EXPECT_EQ(c.FindBestWayToDown(10, 13, 200, -1, 40), 11);
    // Fewer than three columns: the first.
    EXPECT_EQ(c.FindBestWayToDown(13, 14, 200, 0, 100), 13);
    // A range given backwards answers its first element.
    EXPECT_EQ(c.FindBestWayToUp(14, 10, 200, 0, 100), 14);
}

TEST(ArticulationWalkers, AllWhiteRows)
{
    NotePage p = Page([](NoteDrawing&) {});
    CRecogRoutines& c = p.routines();
    EXPECT_EQ(c.FindBestWayToLeft(300, 250, 260, 1, 50), 260);
    EXPECT_EQ(c.FindBestWayToLeft(300, 250, 260, 0, 50), 250);
    EXPECT_EQ(c.FindBestWayToRight(300, 250, 260, 1, 50), 260);
    EXPECT_EQ(c.FindBestWayToDown(300, 310, 250, 1, 50), 310);
    EXPECT_EQ(c.FindBestWayToDown(300, 310, 250, 0, 50), 300);
}

TEST(ArticulationWalkers, LeftAndRightReach)
{
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(280, 250, 301, 251);   // row 250 reaches 20 left of 300
        d.page.Fill(290, 252, 301, 253);   // row 252 reaches 10 left
        d.page.Fill(300, 254, 330, 255);   // row 254 reaches 29 right
    });
    CRecogRoutines& c = p.routines();
    EXPECT_EQ(c.FindBestWayToLeft(300, 249, 255, 0, 100), 250);
    EXPECT_EQ(c.FindBestWayToRight(300, 249, 255, 0, 100), 254);
    EXPECT_EQ(c.FindBestWayToLeft(300, 249, 255, 0, 20), 252);   // the 21-long run counts 0
}

// --- Staccato and portato -----------------------------------------------------------

TEST(Articulation, StaccatoBelowWinsOverAbove)
{
    struct Row
    {
        const char* name;
        bool above, below;
        int bits;
    };
    for (const Row& r : {Row{"above", true, false, 0x400}, Row{"below", false, true, 0x800},
                         Row{"both", true, true, 0x800}, Row{"none", false, false, 0}}) {
        NotePage p = Page([&](NoteDrawing& d) {
            if (r.above)
                Dot(d, 313, 85, 3);
            if (r.below)
                Dot(d, 313, 175, 3);
        });
        QNRECT first{}, second{};
        EXPECT_EQ(p.routines().LookForStaccato(kStem, kS, &first, &second), r.bits) << r.name;
        if (r.bits == 0x800) {
            EXPECT_LE(second.top, 173) << r.name;
            EXPECT_GE(second.bottom, 178) << r.name;
        }
    }
}

TEST(Articulation, PortatoDashes)
{
    struct Row
    {
        const char* name;
        int left, right;   // the dash's columns [left, right)
        int bits;
    };
    // o = w/3 + 1 = 9: the dash may reach 9 px past the stem's box.
    for (const Row& r : {Row{"under the notes", 301, 325, 0x200}, Row{"overhanging a little", 296, 326, 0x200},
                         Row{"overhanging too far on the left", 288, 320, 0}, Row{"too short", 308, 318, 0},
                         Row{"too long", 290, 345, 0}}) {
        NotePage p = Page([&](NoteDrawing& d) { d.page.Fill(r.left, 172, r.right, 176); });
        QNRECT first{}, second{};
        EXPECT_EQ(p.routines().LookForPortato(kStem, kS, kW, &first, &second), r.bits) << r.name;
    }
}

// --- Bowing -------------------------------------------------------------------------

TEST(Articulation, DownBow)
{
    struct Row
    {
        const char* name;
        int barLeft;
        int bits;
    };
    // The band is widened by a third of the region's width (8) on each side:
    // a bar reaching to its first column is not taken.  The bar must be at
    // least a head wide.
    for (const Row& r : {Row{"inside", 300, 0x2}, Row{"reaching beyond the band", 280, 0}}) {
        NotePage p = Page([&](NoteDrawing& d) {
            d.page.Fill(r.barLeft, 40, 326, 45);   // the bar
            d.page.Fill(r.barLeft, 45, r.barLeft + 3, 62);
            d.page.Fill(323, 45, 326, 62);
        });
        QNRECT first{}, second{};
        EXPECT_EQ(p.routines().LookForBowing(kStem, kS, kW, kTop, &first, &second) & 0x2, r.bits) << r.name;
        if (r.bits != 0) {
            EXPECT_EQ(first.top, 39);   // the first row above the bar
            EXPECT_EQ(first.bottom, 62);
        }
    }
}

// --- Arcs and wedges ------------------------------------------------------------------

TEST(Articulation, AFermataNeedsItsDot)
{
    {
        NotePage p = Page([](NoteDrawing& d) {
            ArcDown(d, 313, 50);
            Dot(d, 313, 62, 3);
        });
        QNRECT first{}, second{};
        EXPECT_EQ(p.routines().LookForFermata(kStem, kS, kW, kTop, kBottom, &first, &second), 0x4);
        EXPECT_LE(first.left, 298);
        EXPECT_GE(first.bottom, 65);
    }
    {
        NotePage p = Page([](NoteDrawing& d) { ArcDown(d, 313, 50); });
        QNRECT first{}, second{};
        EXPECT_EQ(p.routines().LookForFermata(kStem, kS, kW, kTop, kBottom, &first, &second), 0);
    }
}

TEST(Articulation, ASolidWedgeIsNoInvertedAccentNorUpBow)
{
    // A filled triangle with its apex at the bottom (a "V" above the notes).
    auto wedge = [](NoteDrawing& d, int cx, int apex, int rows, int dir) {
        for (int k = 0; k < rows; ++k) {
            const int y = apex + dir * k;
            for (int x = cx - k / 2; x <= cx + k / 2; ++x)
                d.page.Set(x, y);
        }
    };
    NotePage p = Page([&](NoteDrawing& d) {
        wedge(d, 313, 70, 20, -1);   // apex at the bottom, above the stave
    });
    QNRECT out{};
    int lt = 0, rt = 0;
    const QNRECT region{300, 30, 326, 90};
    ASSERT_TRUE(p.routines().IsVAccentInRect(region, kS, kW, 1, &out, &lt, &rt));
    EXPECT_EQ(lt, -1);
    EXPECT_EQ(rt, -1);
    QNRECT first{}, second{};
    EXPECT_EQ(p.routines().LookForInvAccent(kStem, kS, kW, kTop, kBottom, &first, &second), 0);
    EXPECT_EQ(p.routines().LookForBowing(kStem, kS, kW, kTop, &first, &second) & 0x1, 0);
}

TEST(Articulation, AnOpenWedgeIsAnUpBow)
{
    // Two strokes 3 px thick from the apex (313, 70) up and outwards.
    NotePage p = Page([](NoteDrawing& d) {
        for (int k = 0; k < 22; ++k)
            for (int t = 0; t < 3; ++t) {
                d.page.Set(313 - k / 2 - t, 70 - k);
                d.page.Set(313 + k / 2 + t, 70 - k);
            }
    });
    QNRECT first{}, second{};
    EXPECT_EQ(p.routines().LookForBowing(kStem, kS, kW, kTop, &first, &second) & 0x1, 0x1);
    EXPECT_LE(second.top, 50);
}

TEST(Articulation, AnAccentAboveTheNotes)
{
    // ">" 26 wide, its tip at (324, 70), arms 3 rows thick opening 14 rows.
    NotePage p = Page([](NoteDrawing& d) {
        d.Band(298, 56, 324, 68, 3);
        d.Band(298, 82, 324, 70, 3);
    });
    QNRECT first{}, second{};
    EXPECT_EQ(p.routines().LookForAccent(kStem, kS, kW, kTop, kBottom, &first, &second), 0x10);
    EXPECT_GE(first.right, 320);
}

// --- The stem's marks ---------------------------------------------------------------

namespace {

// A stem down at x 324 with a head on the top line (rows 92..109).
CLocStem StemOn(NotePage& p)
{
    CLocStem stem(&p.loc(), true);
    stem.m_rcVertStick = CRect(324, 100, 326, 170);
    stem.m_rcFull = stem.m_rcVertStick;
    stem.m_dirStem = CLocStem::LOWER;
    stem.m_bSolidNotes = 1;
    CLocNote& n = stem.GetEmptyLocNote();
    n.m_bRecognized = 1;
    n.m_bLeft = 1;
    n.m_nEMFPitch = 136;
    n.m_rcNoteHead = CRect(300, 92, 325, 109);
    stem.RecalculateNoteRects();
    return stem;
}

} // namespace

TEST(StemArticulation, StaccatoBelowIsWrittenAsBelow)
{
    NotePage p = Page([](NoteDrawing& d) {
        Dot(d, 313, 85, 3);
        Dot(d, 313, 175, 3);
    });
    CLocStem stem = StemOn(p);
    EXPECT_TRUE(stem.RecognizeArticulation(p.params()));
    EXPECT_EQ(stem.m_nArticulation, CLocStem::ART_STACCATO_DOWN);
    EXPECT_EQ(stem.ArticulationRecord().GetPlacement(CStemArticulation::kStaccato), 1);
}

TEST(StemArticulation, NoStaccatoUnderAFermata)
{
    NotePage p = Page([](NoteDrawing& d) {
        ArcDown(d, 313, 50);
        Dot(d, 313, 62, 3);
        Dot(d, 313, 175, 3);
    });
    CLocStem stem = StemOn(p);
    ASSERT_TRUE(stem.RecognizeArticulation(p.params()));
    EXPECT_TRUE(stem.m_nArticulation & CLocStem::ART_FERMATA_UP);
    EXPECT_EQ(stem.m_nArticulation & (CLocStem::ART_STACCATO_UP | CLocStem::ART_STACCATO_DOWN), 0);
    EXPECT_TRUE(stem.IsFermata(CRect(310, 60, 316, 64)));
}

TEST(StemArticulation, BowingsOnlyWithTheirSetting)
{
    NotePage p = Page([](NoteDrawing& d) {
        d.page.Fill(300, 40, 326, 45);
        d.page.Fill(300, 45, 303, 62);
        d.page.Fill(323, 45, 326, 62);
    });
    CLocStem stem = StemOn(p);
    ASSERT_FALSE(CLocStem::UseBowings());
    stem.RecognizeArticulation(p.params());
    EXPECT_EQ(stem.m_nArticulation & (CLocStem::ART_BOWING_1 | CLocStem::ART_BOWING_2), 0);
}

TEST(StemArticulation, MordentsFromTheLocalizer)
{
    // The stem runs down from the note on the top line to row 170.
    struct Row
    {
        const char* name;
        const std::vector<std::string>* glyph;
        int top;
        int bit;
    };
    const Row rows[] = {
        {"zigzag above", &test::ZigzagGlyph(), 60, CLocStem::ART_MORDENT_UP},
        {"stroked zigzag above", &test::StrokedZigzagGlyph(), 52, CLocStem::ART_MORDENT2_UP},
        {"zigzag below the stem", &test::ZigzagGlyph(), 185, CLocStem::ART_MORDENT_DOWN},
        {"stroked zigzag below the stem", &test::StrokedZigzagGlyph(), 185, CLocStem::ART_MORDENT2_DOWN},
        {"none", nullptr, 0, 0},
    };
    for (const Row& r : rows) {
        NotePage p = Page([&](NoteDrawing& d) {
            if (r.glyph != nullptr)
                test::DrawGlyph(d, *r.glyph, 292, r.top);
        });
        CLocStem stem = StemOn(p);
        EXPECT_EQ(stem.RecognizeArticulation(p.params()), r.bit != 0) << r.name;
        // The accent finders may take the zigzag's wedges too: only the
        // mordent bits are the localizer's.
        const int mordents = CLocStem::ART_MORDENT_UP | CLocStem::ART_MORDENT_DOWN | CLocStem::ART_MORDENT2_UP |
                             CLocStem::ART_MORDENT2_DOWN;
        EXPECT_EQ(stem.m_nArticulation & mordents, r.bit) << r.name;
        if (r.bit != 0) {
            const int index = r.bit == CLocStem::ART_MORDENT_UP ? 12 : r.bit == CLocStem::ART_MORDENT_DOWN ? 13
                              : r.bit == CLocStem::ART_MORDENT2_UP ? 14 : 15;
            EXPECT_EQ(stem.m_rcArticulation[index].left, 292) << r.name;
            EXPECT_EQ(stem.m_rcArticulation[index].top, r.top) << r.name;
        }
    }
}
