// Whole notes on a one-stave page (lines at rows 100 to 180, 20 apart, two
// rows thick; the bottom line is level 128): the localizer's chain of
// measurements on drawn notes and the manager's chords, corrections and
// insertion among the stave's stems.

#include "Recognition/Notes/EmfWholeNote.h"
#include "Recognition/Notes/LocWholeNote.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Symbols/LocLostLocalizer.h"
#include "vireo/SymbolType.h"
#include "../NoteFixtures.h"
#include "../PageBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace qn {
namespace {

// An engraved whole note centred at (cx, cy): an ellipse 35 by 21 without
// a hole tilted against it, thin above and below, thick at the sides.
void DrawWhole(test::NoteDrawing& d, int cx, int cy)
{
    d.HeadRing(cx, cy, 17.5, 10.5, 0.0, 9.5, 7.0, -50.0);
}

struct WholePage
{
    template <class Draw>
    explicit WholePage(Draw draw) : page(test::NotePage::Options{}, draw)
    {
    }
    CLocWholeNote Localizer()
    {
        return CLocWholeNote(&page.ctx->context.crle,
                             nullptr, &page.ctx->page(), nullptr, &page.loc());
    }
    test::NotePage page;
};

// The chain on one drawn note: a candidate larger than the note is fitted
// to it and accepted at the level of its line or space.
TEST(WholeNotes, ANoteInASpaceOrOnALineIsFittedAndAccepted)
{
    struct Case
    {
        int cy;
        bool onLine;
        int pitch;
    };
    for (const Case c : {Case{151, false, 131}, Case{161, true, 130}, Case{170, false, 129}, Case{190, false, 127}}) {
        WholePage p([&](test::NoteDrawing& d) { DrawWhole(d, 300, c.cy); });
        CLocWholeNote w = p.Localizer();
        ASSERT_TRUE(w.SelectStave(0));
        CRect r(300 - 25, c.cy - 14, 300 + 25, c.cy + 14);
        ASSERT_TRUE(w.ImproveRect(r)) << c.cy;
        EXPECT_TRUE(w.EvaluateRect(r, p.page.params())) << c.cy;
        EXPECT_EQ(w.m_bOnLine, c.onLine) << c.cy;
        EXPECT_EQ(w.m_nPitch, c.pitch) << c.cy;
        EXPECT_NEAR(r.Width(), 35, 3) << c.cy;
        EXPECT_NEAR(r.Height(), 21, 2) << c.cy;
        EXPECT_EQ(w.m_nStatCount, 1) << "an accepted candidate joins the means";
    }
}

TEST(WholeNotes, AWhitePixelOfNoiseDoesNotSplitTheRingIntoStrokes)
{
    // Single white columns cut through both sides of the ring above and
    // below its middle, as impulse noise does: still two strokes a row.
    WholePage p([](test::NoteDrawing& d) {
        DrawWhole(d, 300, 151);
        for (const int x : {287, 313})
            d.Clear(x, 141, x + 1, 162);
    });
    CLocWholeNote w = p.Localizer();
    ASSERT_TRUE(w.SelectStave(0));
    CRect r(283, 141, 318, 162);
    EXPECT_EQ(w.CalculateVerticalLines(r), 2);
    EXPECT_TRUE(w.EvaluateRect(r, p.page.params()));
    EXPECT_EQ(w.m_nPitch, 131);
}

TEST(WholeNotes, AHoleOpenAtTheTopIsRefused)
{
    // The ring cut through above the hole over 15 columns (more than 0.4 W).
    WholePage p([](test::NoteDrawing& d) {
        DrawWhole(d, 300, 151);
        d.Clear(293, 142, 308, 147);
    });
    CLocWholeNote w = p.Localizer();
    ASSERT_TRUE(w.SelectStave(0));
    CRect r(283, 141, 318, 162);
    EXPECT_FALSE(w.EvaluateRect(r, p.page.params()));
    EXPECT_EQ(w.m_nHoleWidth, -1);
    EXPECT_EQ(w.m_nStatCount, 0) << "a refused candidate leaves the means";
}

TEST(WholeNotes, OnALineTheHoleIsBothHalvesAndTheLineAndATallHalfRefusesIt)
{
    WholePage p([](test::NoteDrawing& d) {
        DrawWhole(d, 300, 161);
        d.HeadRing(500, 161, 20.0, 22.0, 0.0, 10.0, 19.0, 0.0);   // halves of 17 rows, above 0.8 s
    });
    CLocWholeNote w = p.Localizer();
    ASSERT_TRUE(w.SelectStave(0));
    CRect note(283, 151, 318, 172);
    w.m_bOnLine = w.IsOnLine(note);
    ASSERT_TRUE(w.m_bOnLine);
    EXPECT_TRUE(w.m_nLineRow == 160 || w.m_nLineRow == 161) << "the middle of the two rows";
    w.HoleRecognize(note);
    // Halves of 7 and 8 rows and the two rows of the line between them.
    EXPECT_EQ(w.m_nHoleHeight, 17);
    CRect tall(480, 139, 521, 184);
    w.m_bOnLine = w.IsOnLine(tall);
    ASSERT_TRUE(w.m_bOnLine);
    w.HoleRecognize(tall);
    EXPECT_EQ(w.m_nHoleHeight, 0);
}

TEST(WholeNotes, ANoteAtTheLevelOfOneFoundIsRefused)
{
    WholePage p([](test::NoteDrawing& d) { DrawWhole(d, 300, 151); });
    CLocWholeNote w = p.Localizer();
    ASSERT_TRUE(w.SelectStave(0));
    CRect r(283, 141, 318, 162);
    w.InsertExternalNote(CRect(100, 141, 135, 162), 131);
    EXPECT_FALSE(w.EvaluateRect(r, p.page.params()));
    w.ClearNotes();
    EXPECT_TRUE(w.EvaluateRect(r, p.page.params()));
}

TEST(WholeNotes, WithoutTheNetworkOnlyNotesWhoseSquareLeavesThePageStay)
{
    // The square of 3 s around a note at x 300 lies inside the page, around
    // one at x 26 it does not.
    WholePage p([](test::NoteDrawing& d) {
        DrawWhole(d, 300, 151);
        DrawWhole(d, 26, 151);
    });
    for (const int x : {300, 26}) {
        CLocWholeNote w = p.Localizer();
        CRect candidate(x - 20, 138, x + 20, 165);
        int result = -1, unused = 0;
        const bool found = w.Recognize(candidate, 0, result, unused, p.page.params());
        EXPECT_EQ(result, 0);
        EXPECT_EQ(found, x == 26) << x;
        EXPECT_EQ(w.getCount(), x == 26 ? 1 : 0) << x;
    }
}

TEST(WholeNotes, LedgerLinesMustFitTheLevel)
{
    // Level 126 (on the first ledger line below, row 200) needs that line;
    // level 127 (the space below the stave) none; level 124 two.
    struct Case
    {
        int cy;
        std::vector<int> ledgers;
        bool accepted;
    };
    for (const Case& c : {Case{201, {200}, true}, Case{201, {}, false}, Case{190, {}, true},
                          Case{221, {200, 220}, true}, Case{221, {220}, false}}) {
        WholePage p([&](test::NoteDrawing& d) {
            for (int y : c.ledgers)
                d.page.Fill(272, y, 328, y + 2);
            DrawWhole(d, 300, c.cy);
        });
        CLocWholeNote w = p.Localizer();
        ASSERT_TRUE(w.SelectStave(0));
        CRect r(283, c.cy - 10, 318, c.cy + 11);
        EXPECT_EQ(w.EvaluateRect(r, p.page.params()), c.accepted) << c.cy << " " << c.ledgers.size();
    }
}

TEST(WholeNotes, AClusterNeighbourASecondLowerIsFound)
{
    // A note in the space at level 131 and one beside it on the line below.
    WholePage p([](test::NoteDrawing& d) {
        DrawWhole(d, 300, 151);
        DrawWhole(d, 335, 161);
    });
    CLocWholeNote w = p.Localizer();
    ASSERT_TRUE(w.SelectStave(0));
    w.RecognizeCluster(CRect(283, 141, 318, 162), p.page.params());
    ASSERT_EQ(w.getCount(), 1);
    EXPECT_EQ(w.m_nPitches[0], 130);
    EXPECT_NEAR(w.m_rcNotes[0].left, 318, 3);
}

// g, a and b of a cluster of seconds: the a in the space at level 131 moved
// to the right of the g and b on the lines below and above it.
void DrawSecondsCluster(test::NoteDrawing& d)
{
    DrawWhole(d, 300, 141);
    DrawWhole(d, 300, 161);
    DrawWhole(d, 335, 151);
}

TEST(WholeNotes, BothNeighboursOfANoteMovedRightInAClusterAreFound)
{
    // The note above the a lies on its left, so it is looked for although
    // nothing lies right of the a.
    WholePage p(DrawSecondsCluster);
    CLocWholeNote w = p.Localizer();
    ASSERT_TRUE(w.SelectStave(0));
    const CRect moved(318, 141, 353, 162);
    w.InsertExternalNote(moved, 131);
    w.RecognizeCluster(moved, p.page.params(), 0);
    std::vector<int> pitches(w.m_nPitches, w.m_nPitches + w.getCount());
    std::sort(pitches.begin(), pitches.end());
    EXPECT_EQ(pitches, (std::vector<int>{130, 131, 132}));
    for (int i = 0; i < w.getCount(); ++i)
        EXPECT_EQ(w.m_nClusters[i], 0) << i;
}

TEST(WholeNotes, ANeighbourTouchingTheNoteIsFittedToOneNotesWidth)
{
    // The a in the space at level 131 moved right so far that its ring runs
    // into the g on the line below: the g's fit would run on into the a.
    for (const int ax : {335, 333, 331, 329}) {
        WholePage p([ax](test::NoteDrawing& d) {
            DrawWhole(d, 300, 161);
            DrawWhole(d, ax, 151);
        });
        CLocWholeNote w = p.Localizer();
        ASSERT_TRUE(w.SelectStave(0));
        const CRect moved(ax - 17, 141, ax + 18, 162);
        w.InsertExternalNote(moved, 131);
        w.RecognizeCluster(moved, p.page.params(), 0);
        ASSERT_EQ(w.getCount(), 2) << ax;
        EXPECT_EQ(w.m_nPitches[1], 130) << ax;
        EXPECT_LE(w.m_rcNotes[1].Width(), moved.Width() + moved.Width() / 10) << ax;
        EXPECT_NEAR(w.m_rcNotes[1].left, 283, 3) << ax;
    }
}

TEST(WholeNotes, ANoteFoundElsewhereBringsTheNotesTouchingIt)
{
    // The band search's window over the a of g, a and b (narrower than the
    // note): the g and the b beside it join it; a stave outside 0..35 or an
    // empty window finds nothing.
    WholePage p(DrawSecondsCluster);
    CLocWholeNote w = p.Localizer();
    const CRect window(320, 141, 352, 162);
    ASSERT_EQ(w.RecognizeAround(window, 131, 0, p.page.params()), 2);
    EXPECT_EQ(w.m_rcNotes[0], window);
    EXPECT_EQ(w.m_nPitches[0], 131);
    EXPECT_EQ(std::min(w.m_nPitches[1], w.m_nPitches[2]), 130);
    EXPECT_EQ(std::max(w.m_nPitches[1], w.m_nPitches[2]), 132);
    EXPECT_EQ(w.RecognizeAround(window, 131, 40, p.page.params()), 0);
    EXPECT_EQ(w.getCount(), 0);
    EXPECT_EQ(w.RecognizeAround(CRect(320, 141, 320, 162), 131, 0, p.page.params()), 0);
}

TEST(WholeNotes, ANoteStaysWithTheConfirmedNoteOfItsCluster)
{
    // No network: only the note whose square leaves the page is confirmed.
    // Its neighbour a second higher shares its square with it and stays
    // when it was found beside it, not when it was found on its own.
    WholePage p([](test::NoteDrawing&) {});
    for (const bool cluster : {true, false}) {
        CLocWholeNote w = p.Localizer();
        ASSERT_TRUE(w.SelectStave(0));
        w.InsertExternalNote(CRect(9, 151, 44, 172), 130);
        w.InsertExternalNote(CRect(44, 141, 79, 162), 131);
        w.InsertExternalNote(CRect(300, 141, 335, 162), 131);
        if (cluster)
            w.m_nClusters[1] = 0;
        w.VerifyWithNet();
        ASSERT_EQ(w.getCount(), cluster ? 2 : 1) << cluster;
        EXPECT_EQ(w.m_rcNotes[0].left, 9);
        if (cluster) {
            EXPECT_EQ(w.m_rcNotes[1].left, 44);
            EXPECT_EQ(w.m_nClusters[1], 0);
        }
    }
}

TEST(WholeNotes, DegenerateStavesFindNothing)
{
    WholePage p([](test::NoteDrawing& d) { DrawWhole(d, 26, 151); });
    CLocWholeNote w = p.Localizer();
    CRect candidate(6, 138, 46, 165);
    int result = 0, unused = 0;
    EXPECT_FALSE(w.Recognize(candidate, 36, result, unused, p.page.params())) << "no stave above 35";
    EXPECT_FALSE(w.Recognize(candidate, -1, result, unused, p.page.params()));
    p.page.ctx->page().staves[0].lineSpacing = 0;
    EXPECT_FALSE(w.Recognize(candidate, 0, result, unused, p.page.params())) << "no line spacing";
    CRect outside(900, 900, 950, 950);
    p.page.ctx->page().staves[0].lineSpacing = 20;
    EXPECT_FALSE(w.Recognize(outside, 0, result, unused, p.page.params())) << "off the page";
}

TEST(WholeNotes, ExternalNotesStopAtTwenty)
{
    CLocWholeNote w;
    for (int i = 0; i < 25; ++i)
        w.InsertExternalNote(CRect(10 * i, 0, 10 * i + 9, 9), 100 + i);
    EXPECT_EQ(w.getCount(), CLocWholeNote::kMaxNotes);
    EXPECT_EQ(w.m_nPitches[19], 119);
    w.ClearNotes();
    EXPECT_EQ(w.getCount(), 0);
}

// --- The manager ------------------------------------------------------------------

CLocWholeNote Notes(const std::vector<std::pair<CRect, int>>& notes)
{
    CLocWholeNote w;
    for (const auto& n : notes)
        w.InsertExternalNote(n.first, n.second);
    return w;
}

int Pitches(const CLocStem& stem, std::vector<int>& out)
{
    out.clear();
    for (int i = 0; i < stem.m_nFirstEmptyNote; ++i)
        out.push_back(stem.m_LocNotes[i].m_nEMFPitch);
    std::sort(out.begin(), out.end());
    return static_cast<int>(out.size());
}

TEST(WholeNoteManager, NotesOfOneChordFromTwoCallsMakeOneStem)
{
    WholePage p([](test::NoteDrawing&) {});
    CEmfWholeNote m(nullptr, &p.page.loc());
    ASSERT_EQ(m.GetStaveCount(), 1);
    CLocWholeNote first = Notes({{CRect(280, 141, 315, 162), 131}});
    CLocWholeNote second = Notes({{CRect(290, 121, 325, 142), 133}, {CRect(280, 141, 315, 162), 131}});
    CLocWholeNote far = Notes({{CRect(600, 141, 635, 162), 131}});
    EXPECT_TRUE(m.AddWholeNote(0, first));
    EXPECT_TRUE(m.AddWholeNote(0, second));
    EXPECT_TRUE(m.AddWholeNote(0, far));
    ASSERT_EQ(m.GetStems(0).size(), 2u);
    std::vector<int> pitches;
    EXPECT_EQ(Pitches(*m.GetStems(0)[0], pitches), 2) << "the second 131 is not added";
    EXPECT_EQ(pitches, (std::vector<int>{131, 133}));
    const CLocStem& stem = *m.GetStems(0)[0];
    EXPECT_TRUE(stem.m_bIsWholeNoteStem);
    EXPECT_EQ(stem.m_rcVertStick.Width(), 0) << "a stick of no width through the notes";
    EXPECT_EQ(stem.m_rcVertStick.left, (280 + 325) / 2);
    CLocWholeNote none;
    EXPECT_FALSE(m.AddWholeNote(0, none));
    EXPECT_FALSE(m.AddWholeNote(1, first)) << "a stave without a list";
}

TEST(WholeNoteManager, NoStemHoldsMoreThanSixteenNotes)
{
    WholePage p([](test::NoteDrawing&) {});
    CEmfWholeNote m(nullptr, &p.page.loc());
    std::vector<std::pair<CRect, int>> cluster;
    for (int i = 0; i < 20; ++i)
        cluster.push_back({CRect(300, 300 - 10 * i, 335, 321 - 10 * i), 120 + i});
    CLocWholeNote twenty = Notes(cluster);
    ASSERT_TRUE(m.AddWholeNote(0, twenty));
    EXPECT_EQ(m.GetStems(0)[0]->m_nFirstEmptyNote, CLocStem::kMaxNotes);
    EXPECT_EQ(m.DroppedNotes(), 4);
    // Merging into the full stem adds nothing either.
    CLocWholeNote more = Notes({{CRect(300, 80, 335, 101), 150}});
    ASSERT_TRUE(m.AddWholeNote(0, more));
    EXPECT_EQ(m.GetStems(0)[0]->m_nFirstEmptyNote, CLocStem::kMaxNotes);
    EXPECT_EQ(m.DroppedNotes(), 5);
}

TEST(WholeNoteManager, OfTwoNotesALevelApartTheOneOnTheLineGoes)
{
    WholePage p([](test::NoteDrawing&) {});
    CEmfWholeNote m(nullptr, &p.page.loc());
    struct Case
    {
        int secondLeft;
        std::vector<int> kept;
    };
    // Left sides less than a quarter of the width (35) apart: one place.
    for (const Case& c : {Case{288, {131}}, Case{289, {130, 131}}}) {
        CLocStem stem(&p.page.loc(), true);
        stem.InsertWholeNoteHead(131, CRect(280, 141, 315, 162));
        stem.InsertWholeNoteHead(130, CRect(c.secondLeft, 151, c.secondLeft + 35, 172));
        m.CorrectStem(stem);
        std::vector<int> pitches;
        Pitches(stem, pitches);
        EXPECT_EQ(pitches, c.kept) << c.secondLeft;
    }
    CLocStem one(&p.page.loc(), true);
    one.InsertWholeNoteHead(130, CRect(280, 151, 315, 172));
    m.CorrectStem(one);
    EXPECT_EQ(one.m_nFirstEmptyNote, 1);
}

// The page as the erasing left it: a blob at (600, 20) is gone from the page
// record's bitmap but not from the copy stored before.
struct ErasedBlob
{
    explicit ErasedBlob(WholePage& p)
        : page(p.page.loc()), rle(p.page.ctx->context.crle),
          bitmap(p.page.ctx->context.pageHeader, p.page.ctx->pixels)
    {
        bitmap.Blacken(600, 20, 620, 40);
        std::unique_ptr<uint8_t[]> unerased = bitmap.Copy();
        bitmap.Whiten(600, 20, 620, 40);
        page.m_remover.Init(&bitmap.info, &p.page.ctx->page(), 3);
        // The run-length image starts out showing the blob.
        rle.RegenerateRLE(&p.page.ctx->context.pageHeader,
                          reinterpret_cast<const char*>(unerased.get()) + sizeof(tagBITMAPINFOHEADER) + 8);
        page.StoreBmp(std::move(unerased));
        stored = page.GetStoredBmp();
        EXPECT_TRUE(BlobInRunLengths());
    }
    ~ErasedBlob() { page.ClearStoredBmp(); }
    bool BlobInRunLengths()
    {
        return rle.GetRowColProjection(600, 620, rle.GetRowPointer(30, rle.rowRuns)) > 0;
    }
    // Both images back in their places, the run-length image the erased one's.
    void ExpectErasedPageBack()
    {
        EXPECT_EQ(bitmap.info.bitonalDib, bitmap.dib()) << "the erased page is back in the record";
        EXPECT_EQ(page.GetStoredBmp(), stored) << "the unerased one is stored again";
        EXPECT_FALSE(BlobInRunLengths()) << "the run-length image rebuilt from the erased page";
    }
    CLocPage& page;
    CRLE& rle;
    test::PageBitmap bitmap;
    const tagBITMAPINFO* stored = nullptr;
};

TEST(WholeNoteManager, StemsGoAmongTheStaveStemsButNotOverATimeSignature)
{
    WholePage p([](test::NoteDrawing&) {});
    CLocPage& page = p.page.loc();
    page.GetLocStave(0)->InsertStem(CRect(500, 100, 502, 160));
    page.GetLocStave(0)->InsertStem(CRect(100, 100, 102, 160));
    CRect digit(200, 100, 230, 140);
    page.m_mgrTimeSign.Add(true, 0, digit, 4, 4);
    CEmfWholeNote m(nullptr, &page);
    CLocWholeNote note = Notes({{CRect(280, 141, 315, 162), 131}});
    CLocWholeNote zero = Notes({{CRect(205, 121, 228, 140), 133}});
    ASSERT_TRUE(m.AddWholeNote(0, note));
    ASSERT_TRUE(m.AddWholeNote(0, zero));
    ErasedBlob erased(p);
    EXPECT_TRUE(m.InsertStems());
    const CLocStave& stave = *page.GetLocStave(0);
    ASSERT_EQ(stave.GetStemCount(), 3) << "the zero of the time signature is no whole note";
    EXPECT_EQ(stave.GetLocStem(0).m_rcVertStick.left, 500);
    EXPECT_TRUE(stave.GetLocStem(1).m_bIsWholeNoteStem) << "stems by falling left side";
    EXPECT_EQ(stave.GetLocStem(2).m_rcVertStick.left, 100);
    erased.ExpectErasedPageBack();
}

// Four dots right of a whole note in the third space (rows 141 to 162; the
// dot search runs from 0.3 to 1.2 spacings right of the note, then on from
// each dot found).
void DrawFourDots(test::NoteDrawing& d)
{
    for (int x : {327, 339, 351, 363})
        d.Disc(x, 151, 4, 4);
}

TEST(WholeNoteManager, AWholeNoteTakesThreeDotsAndNoFourth)
{
    WholePage p(DrawFourDots);
    p.page.routines().dotNetAnswer = [](const vireo::Rect&) { return static_cast<int>(vireo::SymbolType::Dot); };
    CEmfWholeNote m(nullptr, &p.page.loc());
    CLocWholeNote note = Notes({{CRect(280, 141, 315, 162), 131}});
    ASSERT_TRUE(m.AddWholeNote(0, note));
    ErasedBlob erased(p);
    EXPECT_TRUE(m.InsertStems());
    const CLocStave& stave = *p.page.loc().GetLocStave(0);
    ASSERT_EQ(stave.GetStemCount(), 1);
    EXPECT_EQ(stave.GetLocStem(0).m_nNumDots, 3);
    EXPECT_LT(stave.GetLocStem(0).m_xMaxDots, 359) << "the fourth dot is not looked for";
    // Dots the network refuses are no dots.
    WholePage q(DrawFourDots);
    q.page.routines().dotNetAnswer = [](const vireo::Rect&) { return 0; };
    CEmfWholeNote n(nullptr, &q.page.loc());
    CLocWholeNote again = Notes({{CRect(280, 141, 315, 162), 131}});
    ASSERT_TRUE(n.AddWholeNote(0, again));
    ErasedBlob erasedToo(q);
    EXPECT_TRUE(n.InsertStems());
    ASSERT_EQ(q.page.loc().GetLocStave(0)->GetStemCount(), 1);
    EXPECT_EQ(q.page.loc().GetLocStave(0)->GetLocStem(0).m_nNumDots, 0);
}

// Two like stems of the stave, stems up, their heads overlapping at one
// pitch: the collision pass the insertion ends with drops the left one.
TEST(WholeNoteManager, TheInsertionEndsWithTheStavesCollisionPass)
{
    WholePage p([](test::NoteDrawing&) {});
    CLocPage& page = p.page.loc();
    for (int x : {320, 310}) {
        CLocStem stem(&page, true);
        stem.m_rcVertStick = stem.m_rcFull = CRect(x, 60, x + 3, 200);
        stem.InsertNote(test::MakeNote(&page, CRect(x - 20, 184, x, 200), true, true, 129), true);
        stem.SortNotesByPitch();
        stem.m_dirStem = CLocStem::UPPER;
        stem.CalcFullRect(1);
        page.GetLocStave(0)->InsertStem(page.GetLocStave(0)->GetStemCount(), stem);
    }
    CEmfWholeNote m(nullptr, &page);
    CLocWholeNote note = Notes({{CRect(600, 141, 635, 162), 131}});
    ASSERT_TRUE(m.AddWholeNote(0, note));
    ErasedBlob erased(p);
    EXPECT_TRUE(m.InsertStems());
    const CLocStave& stave = *page.GetLocStave(0);
    ASSERT_EQ(stave.GetStemCount(), 2);
    EXPECT_TRUE(stave.GetLocStem(0).m_bIsWholeNoteStem);
    EXPECT_EQ(stave.GetLocStem(1).m_rcVertStick.left, 320) << "the left of the two stems up went";
}

// A failure that leaves the insertion (here the dot network's) still puts
// the page image back and rebuilds the run-length image.
TEST(WholeNoteManager, ThePageImageIsPutBackWhenTheInsertionFails)
{
    WholePage p(DrawFourDots);
    p.page.routines().dotNetAnswer = [](const vireo::Rect&) -> int { throw std::runtime_error("dot network"); };
    CEmfWholeNote m(nullptr, &p.page.loc());
    CLocWholeNote note = Notes({{CRect(280, 141, 315, 162), 131}});
    ASSERT_TRUE(m.AddWholeNote(0, note));
    ErasedBlob erased(p);
    EXPECT_THROW(m.InsertStems(), std::runtime_error);
    erased.ExpectErasedPageBack();
}

TEST(WholeNoteManager, APageWithoutStavesHasNoLists)
{
    WholePage p([](test::NoteDrawing&) {});
    p.page.loc().InitStaves();
    CEmfWholeNote m(nullptr, &p.page.loc());
    EXPECT_EQ(m.GetStaveCount(), 0);
    CLocWholeNote note = Notes({{CRect(280, 141, 315, 162), 131}});
    EXPECT_FALSE(m.AddWholeNote(0, note));
    ErasedBlob erased(p);
    EXPECT_FALSE(m.InsertStems());
    EXPECT_EQ(erased.page.GetStoredBmp(), erased.stored) << "nothing swapped";
    EXPECT_TRUE(erased.BlobInRunLengths()) << "nothing rebuilt";
}

// --- Candidates of the objects left on the page -------------------------------------

TEST(LostObjects, PiecesMeetingAtACornerMergeCrossingBarsDoNot)
{
    using C = CLocLostLocalizer::Candidate;
    const C a{10, 10, 20, 20};
    EXPECT_TRUE(CLocLostLocalizer::CheckForRectCollision(a, C{20, 20, 30, 30})) << "a corner on the edge";
    EXPECT_FALSE(CLocLostLocalizer::CheckForRectCollision(a, C{21, 21, 30, 30}));
    EXPECT_FALSE(CLocLostLocalizer::CheckForRectCollision(C{0, 14, 40, 16}, C{18, 0, 20, 40}))
        << "a plus sign has no corner inside the other";
}

TEST(LostObjects, AWholeNoteIsFittedFromItsFirstPiece)
{
    // The column profile splits a whole note at its hole into two pieces;
    // the localizer fits the first piece out to the whole note.
    WholePage p([](test::NoteDrawing& d) { DrawWhole(d, 300, 151); });
    CLocLostLocalizer lost(p.page.ctx->context.crle, nullptr, nullptr, &p.page.ctx->page(), &p.page.loc());
    lost.ClearMaskBits(CLocLostLocalizer::kOuterAreas);
    std::vector<vireo::Rect> found;
    lost.LocalizeAndFill(found);
    ASSERT_FALSE(found.empty());
    int left = found[0].x, right = found[0].x + found[0].width;
    for (const vireo::Rect& f : found) {
        left = std::min(left, f.x);
        right = std::max(right, f.x + f.width);
    }
    EXPECT_NEAR(left, 283, 2);
    EXPECT_NEAR(right, 319, 2);
    const auto& list = lost.Candidates();
    const CLocLostLocalizer::Candidate first = list[0].left < list.back().left ? list[0] : list.back();
    EXPECT_EQ(lost.NearestStave((first.left + first.right) / 2, (first.top + first.bottom) / 2), 0);
    CLocWholeNote w = p.Localizer();
    ASSERT_TRUE(w.SelectStave(0));
    CRect r(first.left, first.top, first.right, first.bottom);
    ASSERT_TRUE(w.ImproveRect(r));
    EXPECT_TRUE(w.EvaluateRect(r, p.page.params()));
    EXPECT_NEAR(r.left, 283, 2);
    EXPECT_NEAR(r.right, 318, 2);
}

} // namespace
} // namespace qn
