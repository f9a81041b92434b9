// The page's stem passes on drawn pages: sticks of a measure found by both
// finders and stored as a stave's stems and thick sticks, the stave's stem
// width and line blackness, stems copied into neighbouring staves and those
// left of the first measure dropped, the thin-stem decision, candidate
// noteheads, which copy of a duplicated stem goes and the page's flag style;
// the collisions of stems on a stave and between staves, the final
// correction, and the corrections between what different recognizers found
// (dots against rests and staccato marks, marks two stems claim).
#include "../NoteFixtures.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Notes/LocStick.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;

QNRECT Q(int l, int t, int r, int b)
{
    return QNRECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                  static_cast<int16_t>(b)};
}

// The four measure rectangles of the drawn stave (lines at 100..180): the
// zone above, the band and the zone below, from x 30 to 700.
void MeasureRects(QNRECT* rects)
{
    rects[0] = Q(0, 0, 0, 0);
    rects[1] = Q(30, 40, 700, 100);
    rects[2] = Q(30, 100, 700, 182);
    rects[3] = Q(30, 182, 700, 250);
}

TEST(StemPasses, TheSecondFinderWidthFollowsTheLineThickness)
{
    struct Row
    {
        int thickness, width;
    };
    // 10: (2 + 2) x 1.3 = 5 < 6 gives 8; 25: 7 x 1.3 = 9 gives 11; 19:
    // 5.8 x 1.3 = 7 gives 9.
    for (const Row& r : {Row{10, 8}, Row{25, 11}, Row{0, 8}, Row{19, 9}, Row{20, 9}, Row{30, 12}})
        EXPECT_EQ(CLocPage::SecondFinderWidth(r.thickness), r.width) << r.thickness;
}

// A page with the drawn stave 0 and a second, empty stave 1 far below.
struct TwoStavePage
{
    explicit TwoStavePage(std::function<void(NoteDrawing&)> draw)
        : p(Options(), [&](NoteDrawing& d) { draw(d); })
    {
        PageDescr& pd = p.ctx->page();
        pd.staveCount = 2;
        test::MakeStaveDescr(pd.staves[1], 20, 780, 500, 20, 5, 15);
        pd.staves[0].lineThickness = 15;
        p.loc().SetStaveParams(1, &pd.staves[1], &p.ctx->context.pageHeader, 24, 24, 0);
    }
    static NotePage::Options Options()
    {
        NotePage::Options o;
        o.height = 700;
        o.thicknessValue = 15;
        return o;
    }
    void FindMeasure()
    {
        PageDescr& pd = p.ctx->page();
        StaveDescr* triple[3] = {nullptr, &pd.staves[0], &pd.staves[1]};
        QNRECT rects[4];
        MeasureRects(rects);
        p.loc().FindSteams(triple, p.bufferPointers, rects, 0);
    }
    NotePage p;
};

TEST(StemPasses, AMeasuresSticksBecomeTheStavesStemsAndThickSticks)
{
    // Two stems of 3 columns and a stroke of 7 columns only the wide
    // finder keeps.
    TwoStavePage t([](NoteDrawing& d) {
        d.page.Fill(300, 60, 303, 170);
        d.page.Fill(400, 60, 403, 170);
        d.page.Fill(600, 90, 607, 170);
    });
    t.FindMeasure();
    t.p.loc().StoreStemsOnStave(0, t.p.bufferPointers);
    const CLocStave& s = *t.p.loc().GetLocStave(0);
    ASSERT_EQ(s.GetStemCount(), 2);
    EXPECT_EQ(s.m_LocStems[0].m_rcVertStick.left, 400);   // right-most first
    EXPECT_EQ(s.m_LocStems[1].m_rcVertStick.left, 300);
    EXPECT_EQ(s.m_LocStems[1].m_rcFull, s.m_LocStems[1].m_rcVertStick);
    EXPECT_EQ(s.m_nNumThickSticks, 3);
    EXPECT_EQ(s.GetParams().m_ppTrBuf, t.p.bufferPointers);
    // Stave 1, whose measures gave the finders nothing to search, does not
    // take over stave 0's sticks.
    t.p.loc().StoreStemsOnStave(1, t.p.bufferPointers);
    EXPECT_EQ(t.p.loc().GetLocStave(1)->GetStemCount(), 0);
    EXPECT_EQ(t.p.loc().GetLocStave(1)->m_nNumThickSticks, 0);
    // The stave's stem width: the median stick width.
    t.p.loc().ChooseSticksWidth();
    EXPECT_EQ(s.GetParams().m_nStemWidth, 3);
}

TEST(StemPasses, StoringIsBoundedAndNeedsTheParameters)
{
    NotePage p(NotePage::Options(), [](NoteDrawing&) {});
    CLocStave& stave = *p.stave();
    CLocStick thin(&p.ctx->rle(), nullptr, &p.loc());
    CLocStick thick(&p.ctx->rle(), nullptr, &p.loc());
    // 300 thick sticks: the first 256 are kept; an empty one is skipped.
    thick.m_nNumSticks = 300;
    for (int i = 0; i < 300; ++i)
        thick.m_aSticks[i] = Q(700 - 2 * i, 100, 701 - 2 * i, i == 0 ? 100 : 150);
    stave.StoreThickStems(thick);
    EXPECT_EQ(stave.m_nNumThickSticks, 256);
    EXPECT_EQ(stave.m_aThickSticks[0].x, 698);
    // 256 non-empty thin sticks: the 256th finds no slot.
    thin.m_nNumSticks = 256;
    for (int i = 0; i < 256; ++i)
        thin.m_aSticks[i] = Q(760 - 2 * i, 60, 761 - 2 * i, 170);
    EXPECT_THROW(stave.StoreThinStems(thin), CLocExc_NoEmptyStem);
    EXPECT_EQ(stave.GetStemCount(), 255);
    CLocStave* bare = p.loc().GetLocStave(5);
    EXPECT_THROW(bare->StoreStems(p.bufferPointers, thin, thick), CLocExc_BadStaveParams);
    // The page's storing pass swallows the stave's exception.
    EXPECT_NO_THROW(p.loc().StoreStemsOnStave(5, p.bufferPointers));
}

TEST(StemPasses, StemWidthAndThinStems)
{
    NotePage p(NotePage::Options(), [](NoteDrawing&) {});
    CLocStave& stave = *p.stave();
    stave.GetParams().m_nStemWidth = 7;
    stave.StoreSticksWidth();
    EXPECT_EQ(stave.GetParams().m_nStemWidth, 7) << "no stems: unchanged";
    for (int w : {3, 5, 4, 6})
        stave.InsertStem(CRect(100 + 20 * w, 60, 100 + 21 * w, 170));
    stave.StoreSticksWidth();
    EXPECT_EQ(stave.GetParams().m_nStemWidth, 5);

    struct Row
    {
        int wide, narrow;
        bool thin;
    };
    for (const Row& r : {Row{10, 5, true}, Row{11, 5, false}, Row{0, 3, true}, Row{4, 0, false}}) {
        NotePage q(NotePage::Options(), [](NoteDrawing&) {});
        for (int i = 0; i < r.wide + r.narrow; ++i) {
            const int w = i < r.wide ? 3 : 2;
            q.stave()->InsertStem(CRect(40 + 10 * i, 60, 40 + 10 * i + w, 170));
        }
        q.loc().DecideIfThinStems();
        EXPECT_EQ(q.loc().m_bThinStems, r.thin) << r.wide << " wide, " << r.narrow << " narrow";
    }
}

TEST(StemPasses, LineBlacknessMedian)
{
    // Lines of 2 rows, 20 apart: each strip of one spacing holds 40 pixels.
    NotePage p(NotePage::Options(), [](NoteDrawing&) {});
    StaveDescr& d = p.ctx->page().staves[0];
    std::vector<short> work(4000);
    EXPECT_EQ(p.routines().CalculateLinesProjectionSumMedian(0, &d, work.data()), 40);
    // A stave one spacing wide collects no strip.
    StaveDescr narrow = d;
    narrow.endX = narrow.startX + narrow.lineSpacing;
    EXPECT_EQ(p.routines().CalculateLinesProjectionSumMedian(0, &narrow, work.data()), 0);
    // Half the stave inked twice as thick: the median follows the majority.
    NotePage q(NotePage::Options(), [](NoteDrawing& dr) {
        for (int l = 0; l < 5; ++l)
            dr.page.Fill(20, 100 + 20 * l, 300, 104 + 20 * l);
    });
    EXPECT_EQ(q.routines().CalculateLinesProjectionSumMedian(0, &q.ctx->page().staves[0], work.data()), 40);
}

// Two staves (lines 60..140 and 260..340) with their parameters.
struct StavePair
{
    StavePair() : page(1000, 600), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 2;
        for (int i = 0; i < 2; ++i) {
            test::MakeStaveDescr(pd.staves[i], 100, 900, 60 + 200 * i, 20);
            loc().SetStaveParams(i, &pd.staves[i], &ctx.context.pageHeader, 24, 24, 0);
        }
    }
    CLocPage& loc() { return ctx.context.locPage; }
    CLocStave& stave(int i) { return *loc().GetLocStave(i); }
    test::TestPage page;
    test::PageContext ctx;
};

TEST(StemPasses, StemsReachingANeighbourStaveAreCopiedThere)
{
    struct Row
    {
        int stave;
        CRect stick;
        int copiedTo;   // -1 none
    };
    // Up from stave 1: copied when the top lies above the middle of the gap,
    // (140 + 260 + 1) / 2 = 200, and the bottom above 260 + 40.  Down from
    // stave 0: the bottom below 140 + 36 and below 260 - 40.
    for (const Row& r : {Row{1, CRect(500, 199, 503, 290), 0}, Row{1, CRect(500, 200, 503, 290), -1},
                         Row{1, CRect(500, 199, 503, 300), -1}, Row{0, CRect(500, 100, 503, 250), 1},
                         Row{0, CRect(500, 100, 503, 215), -1}, Row{0, CRect(500, 100, 503, 160), -1}}) {
        SCOPED_TRACE(r.stick.top);
        StavePair p;
        p.stave(r.stave).InsertStem(r.stick);
        p.loc().CorrectStemsAssignment();
        const int other = 1 - r.stave;
        ASSERT_EQ(p.stave(other).GetStemCount(), r.copiedTo == other ? 1 : 0);
        EXPECT_EQ(p.stave(r.stave).GetLocStem(0).m_bDuplicated, r.copiedTo >= 0 ? 1 : 0);
        if (r.copiedTo >= 0) {
            EXPECT_EQ(p.stave(other).GetLocStem(0).m_rcVertStick, r.stick);
            EXPECT_EQ(p.stave(other).GetLocStem(0).m_bDuplicated, 1);
        }
    }
    // No copy into a stave whose flag word has bit 0x20.
    StavePair p;
    p.ctx.page().staves[1].brokenFlags = 0x20;
    p.stave(0).InsertStem(CRect(500, 100, 503, 250));
    p.loc().CorrectStemsAssignment();
    EXPECT_EQ(p.stave(1).GetStemCount(), 0);
}

TEST(StemPasses, StemsLeftOfTheFirstMeasureGo)
{
    StavePair p;
    for (int x : {150, 299, 300, 600})
        for (int s = 0; s < 2; ++s)
            p.stave(s).InsertStem(CRect(x, 60 + 200 * s, x + 3, 140 + 200 * s));
    int first[2] = {300, 100000};
    p.loc().RemoveStemsOutsideBorders(first, 2);
    ASSERT_EQ(p.stave(0).GetStemCount(), 2);
    EXPECT_EQ(p.stave(0).GetLocStem(0).m_rcVertStick.left, 600);
    EXPECT_EQ(p.stave(0).GetLocStem(1).m_rcVertStick.left, 300);
    EXPECT_EQ(p.stave(1).GetStemCount(), 0) << "no measure found: every stem goes";
}

// A duplicated stem at x 500 with notes at the given rows (heads 20 x 16).
CLocStem CopyWithNotes(CLocPage& page, std::initializer_list<int> rows)
{
    CLocStem stem(&page, true);
    stem.m_rcVertStick = CRect(500, 100, 503, 300);
    stem.m_rcFull = stem.m_rcVertStick;
    stem.m_bDuplicated = 1;
    for (int y : rows) {
        CLocNote& n = stem.GetEmptyLocNote();
        n.m_bRecognized = 1;
        n.m_rcNoteHead = CRect(480, y - 8, 500, y + 8);
    }
    stem.RecalculateNoteRects();
    return stem;
}

TEST(StemPasses, WhichCopyOfADuplicatedStemGoes)
{
    struct Row
    {
        const char* name;
        std::initializer_list<int> rows;
        int removed;   // the stave whose copy goes
    };
    // The boundary between the staves lies in the gap (rows 140..260).
    for (const Row& r : {Row{"one note in the upper stave", {100}, 1}, Row{"one note in the lower stave", {300}, 0},
                         Row{"two upper votes to two lower", {150, 170, 230, 250}, 0},
                         Row{"three upper votes to one lower", {150, 170, 190, 250}, 1}}) {
        SCOPED_TRACE(r.name);
        StavePair p;
        p.stave(0).InsertStem(0, CopyWithNotes(p.loc(), r.rows));
        p.stave(1).InsertStem(0, CopyWithNotes(p.loc(), r.rows));
        EXPECT_EQ(p.loc().DecideWhichDuplicationToRemove(0, 0, 1, 0), r.removed);
        p.loc().RemoveDuplicatedStems();
        EXPECT_EQ(p.stave(r.removed).GetStemCount(), 0);
        EXPECT_EQ(p.stave(1 - r.removed).GetStemCount(), 1);
    }
    {
        // A head on the upper stave's lines and one past the middle of the
        // gap: a chord on both staves, whose copies both stay for the join.
        StavePair p;
        p.stave(0).InsertStem(0, CopyWithNotes(p.loc(), {130, 250}));
        p.stave(1).InsertStem(0, CopyWithNotes(p.loc(), {130, 250}));
        EXPECT_EQ(p.loc().DecideWhichDuplicationToRemove(0, 0, 1, 0), -1);
        p.loc().RemoveDuplicatedStems();
        EXPECT_EQ(p.stave(0).GetStemCount(), 1);
        EXPECT_EQ(p.stave(1).GetStemCount(), 1);
    }
    // Not copies of one stem: different note counts, or one not marked.
    StavePair p;
    p.stave(0).InsertStem(0, CopyWithNotes(p.loc(), {100}));
    p.stave(1).InsertStem(0, CopyWithNotes(p.loc(), {100, 300}));
    EXPECT_EQ(p.loc().DecideWhichDuplicationToRemove(0, 0, 1, 0), -1);
    CLocStem plain = CopyWithNotes(p.loc(), {100, 300});
    plain.m_bDuplicated = 0;
    p.stave(0).InsertStem(0, plain);
    EXPECT_EQ(p.loc().DecideWhichDuplicationToRemove(0, 0, 1, 0), -1);
}

TEST(StemPasses, StemsWithoutNotesGoAndMayBeBarlines)
{
    StavePair p;
    p.stave(0).InsertStem(0, CopyWithNotes(p.loc(), {100}));   // at 500, a head at 480..500
    p.stave(0).InsertStem(CRect(700, 60, 703, 140));           // a bare stick
    p.stave(0).InsertStem(CRect(490, 95, 493, 140));           // a bare stick through the head
    CLocStem& withNote = p.stave(0).GetLocStem(1);
    withNote.GetLocNote(0).m_rcAccidental = CRect(440, 140, 460, 210);
    withNote.GetLocNote(0).m_dwAccidental = 0x20;
    p.stave(0).InsertStem(CRect(450, 150, 453, 200));          // on the accidental
    p.loc().ManageStems();
    ASSERT_EQ(p.stave(0).GetStemCount(), 1);
    EXPECT_EQ(p.stave(0).GetLocStem(0).m_nFirstEmptyNote, 1);
    // Only the stick touching no accidental and no head is a barline candidate.
    ASSERT_EQ(p.loc().m_mgrBarline.sticks.size(), 1u);
    EXPECT_EQ(p.loc().m_mgrBarline.sticks[0].x, 700);
}

TEST(StemPasses, AGraceNoteBoxTakesTheRegularHeadItHalfCovers)
{
    struct Row
    {
        int left;        // of a 20 x 16 grace box level with the upper head (480..500)
        int notesLeft;   // on the stem
    };
    // Half of the head (ratio 500) goes; 9 columns of 20 (450) stay.
    for (const Row& r : {Row{490, 1}, Row{491, 2}, Row{480, 1}}) {
        StavePair p;
        p.stave(0).InsertStem(0, CopyWithNotes(p.loc(), {100, 130}));
        p.loc().ResolveGraceVsRegularCollisions(CRect(r.left, 92, r.left + 20, 108), 0);
        ASSERT_EQ(p.stave(0).GetStemCount(), 1) << r.left;
        EXPECT_EQ(p.stave(0).GetLocStem(0).m_nFirstEmptyNote, r.notesLeft) << r.left;
    }
    // A stem left without notes goes.
    StavePair p;
    p.stave(0).InsertStem(0, CopyWithNotes(p.loc(), {100}));
    p.loc().ResolveGraceVsRegularCollisions(CRect(485, 92, 505, 108), 0);
    EXPECT_EQ(p.stave(0).GetStemCount(), 0);
}

TEST(StemPasses, CandidateHeadsOnALongFirstBeamGo)
{
    // A level first beam at rows 60..65 from x 300 (d = 20): 39 columns
    // leave the candidates, 40 take those it touches.
    for (const int length : {39, 40}) {
        NotePage p(NotePage::Options(), [](NoteDrawing&) {});
        CLocStave& stave = *p.stave();
        stave.InsertStem(CRect(300, 60, 303, 170));
        CLocBeam& beam = stave.GetLocStem(0).m_FirstBeams[CLocStem::UPPER];
        beam.m_bRecognized = 1;
        beam.m_ptStart = CPoint(300 + length - 1, 60);
        beam.m_ptEnd = CPoint(300, 60);
        beam.m_nThickness = 5;
        stave.m_aNoteheads = {vireo::Rect{310, 55, 20, 16}, vireo::Rect{320, 63, 10, 6},
                              vireo::Rect{500, 120, 20, 16}};
        stave.RemoveNoteheadsThatLieOnBeams();
        ASSERT_EQ(stave.m_aNoteheads.size(), length == 40 ? 1u : 3u) << length;
        EXPECT_EQ(stave.m_aNoteheads.back().x, 500);
    }
}

TEST(StemPasses, TheStavesStemQueries)
{
    // The note right of an accidental at its pitch, within three spacings.
    for (const int gap : {60, 61}) {
        NotePage p(NotePage::Options(), [](NoteDrawing&) {});
        CLocStave& stave = *p.stave();
        const CPoint pt(300, 150);
        const int pitch = CLocStem::CalculatePitch(p.params(), CRect(pt, pt));
        CLocStem stem(&p.loc(), true);
        stem.m_rcVertStick = CRect(pt.x + gap + 20, 60, pt.x + gap + 23, 150);
        CLocNote& n = stem.GetEmptyLocNote();
        n.m_nEMFPitch = pitch;
        n.m_rcNoteHead = CRect(pt.x + gap, 142, pt.x + gap + 20, 158);
        stem.RecalculateNoteRects();
        stave.InsertStem(0, stem);
        CLocNote* found = stave.FindNoteForAccidental(pt);
        EXPECT_EQ(found != nullptr, gap == 60) << gap;
        if (found != nullptr) {
            EXPECT_EQ(found->m_nEMFPitch, pitch);
        }
        // A stem at the same place repeats it; one a head lower does not.
        CLocStem again = stem;
        EXPECT_TRUE(stave.IsPositionOccupied(again));
        again.m_rcNotes.OffsetRect(0, 20);
        EXPECT_FALSE(stave.IsPositionOccupied(again));
        CRect notes = stem.m_rcNotes;
        EXPECT_TRUE(stave.IsPartOfStem(stem.m_rcVertStick, notes));
        EXPECT_TRUE(stave.UsedVertStick(CRect(pt.x + gap + 22, 100, pt.x + gap + 30, 110)));
        EXPECT_FALSE(stave.UsedVertStick(CRect(pt.x + gap + 23, 100, pt.x + gap + 30, 110)));
    }
    // Thick sticks in place of the stems; empty ones are skipped.
    NotePage p(NotePage::Options(), [](NoteDrawing&) {});
    CLocStave& stave = *p.stave();
    stave.InsertStem(CRect(100, 60, 103, 170));
    stave.StoreThickStick(vireo::Rect{400, 60, 6, 110});
    stave.StoreThickStick(vireo::Rect{500, 60, 0, 110});
    stave.ReplaceStemsWithThickSticks();
    ASSERT_EQ(stave.GetStemCount(), 1);
    EXPECT_EQ(stave.GetLocStem(0).m_rcVertStick, CRect(400, 60, 406, 170));
}

TEST(StemPasses, OneFlagStylePerPage)
{
    struct Row
    {
        int normal, other;
        int normalLeft, otherLeft;
    };
    for (const Row& r : {Row{5, 5, 5, 0}, Row{6, 5, 6, 0}, Row{4, 5, 0, 5}, Row{3, 0, 3, 0}}) {
        StavePair p;
        for (int i = 0; i < r.normal + r.other; ++i) {
            CLocStem& stem = p.stave(i % 2).GetEmptyLocStem();
            stem.m_nNumFlags = 1;
            stem.m_bFlagNormal = i < r.normal ? 1 : 0;
            stem.m_rcFlag = CRect(10, 10, 20, 30);
        }
        p.loc().ChooseFlagsType();
        int kinds[2] = {0, 0};
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < p.stave(s).GetStemCount(); ++k) {
                const CLocStem& stem = p.stave(s).GetLocStem(k);
                if (stem.m_nNumFlags > 0)
                    ++kinds[stem.m_bFlagNormal ? 1 : 0];
                else
                    EXPECT_TRUE(stem.m_rcFlag.IsRectEmpty());
            }
        EXPECT_EQ(kinds[1], r.normalLeft) << r.normal << " normal, " << r.other << " other";
        EXPECT_EQ(kinds[0], r.otherLeft) << r.normal << " normal, " << r.other << " other";
    }
}

TEST(StemPasses, NoteheadRunHeights)
{
    // Bars of n rows at x 200 + 10 n (spacing 20), away from the stave.
    const int heights[] = {9, 10, 200, 201};
    NotePage::Options o;
    o.height = 700;
    o.drawStave = false;
    NotePage p(o, [&](NoteDrawing& d) {
        for (int n : heights)
            d.page.Fill(100 + 2 * n, 300, 102 + 2 * n, 300 + n);
    });
    for (int n : heights)
        EXPECT_EQ(p.stave()->IsPotencialNoteheadArea(100 + 2 * n, 300), n >= 10 && n <= 200) << n << " rows";
    EXPECT_FALSE(p.stave()->IsPotencialNoteheadArea(50, 50)) << "white";
}

TEST(StemPasses, CandidateSolidNoteheadsOfAStave)
{
    // Solid heads on the second line and in the third space; a stick.
    NotePage p(NotePage::Options(), [](NoteDrawing& d) {
        d.Disc(300, 120, 12, 9);
        d.Disc(500, 150, 12, 9);
        d.page.Fill(650, 60, 653, 170);
    });
    CLocStave& stave = *p.stave();
    stave.RecognizeNoteheads();
    ASSERT_FALSE(stave.m_aNoteheads.empty());
    bool first = false, second = false;
    for (const vireo::Rect& r : stave.m_aNoteheads) {
        const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        EXPECT_TRUE((std::abs(cx - 300) <= 12 && std::abs(cy - 120) <= 10) ||
                    (std::abs(cx - 500) <= 12 && std::abs(cy - 150) <= 10))
            << r.x << " " << r.y << " " << r.width << " " << r.height;
        first |= std::abs(cx - 300) <= 12;
        second |= std::abs(cx - 500) <= 12;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    for (size_t i = 1; i < stave.m_aNoteheads.size(); ++i)
        EXPECT_LE(stave.m_aNoteheads[i - 1].x, stave.m_aNoteheads[i].x);
    // A description with a single cut probes nothing.
    NotePage q(NotePage::Options(), [](NoteDrawing& d) { d.Disc(300, 120, 12, 9); });
    q.ctx->page().staves[0].cutCount = 1;
    q.stave()->RecognizeNoteheads();
    EXPECT_TRUE(q.stave()->m_aNoteheads.empty());
}

// A stem at x with its stick from top to bottom and heads (20 x 16, left
// of the stick) centred on the given rows.
CLocStem StemAt(CLocPage& page, int x, int top, int bottom, std::initializer_list<int> rows)
{
    CLocStem stem(&page, true);
    stem.m_rcVertStick = CRect(x, top, x + 3, bottom);
    stem.m_rcFull = stem.m_rcVertStick;
    for (int y : rows) {
        CLocNote& n = stem.GetEmptyLocNote();
        n.m_bRecognized = 1;
        n.m_bSolid = 1;
        n.m_bLeft = 1;
        n.m_rcNoteHead = CRect(x - 20, y - 8, x, y + 8);
    }
    stem.RecalculateNoteRects();
    return stem;
}

TEST(StemPasses, OfTwoCopiesBetweenStavesOneStays)
{
    struct Row
    {
        const char* name;
        int top, bottom, head;       // the stick and the head's centre row
        int ledgersLower, ledgersUpper;
        bool upperKept;
    };
    // The staves' lines run at 60..140 and 260..340: the gap is 140..260,
    // its quarters end at 170 and 230, its middle is 200.
    for (const Row& r : {Row{"reaching into the upper stave", 100, 230, 220, 0, 0, true},
                         Row{"reaching into the lower stave", 170, 300, 180, 0, 0, false},
                         Row{"head in the gap's top quarter", 175, 250, 169, 0, 0, true},
                         Row{"head in the gap's bottom quarter", 150, 250, 230, 0, 0, false},
                         Row{"head below the middle", 150, 250, 210, 0, 0, false},
                         Row{"head above the middle", 150, 250, 190, 0, 0, true},
                         Row{"only the upper copy has ledger lines", 150, 250, 210, 0, 1, true},
                         Row{"only the lower copy has ledger lines", 150, 250, 190, 1, 0, false}}) {
        SCOPED_TRACE(r.name);
        StavePair p;
        CLocStem lower = StemAt(p.loc(), 500, r.top, r.bottom, {r.head});
        lower.m_bDuplicated = 1;
        CLocStem upper = lower;
        lower.m_nNumLedgerLines = r.ledgersLower;
        upper.m_nNumLedgerLines = r.ledgersUpper;
        for (auto* s : {&lower, &upper})
            if (s->m_nNumLedgerLines > 0)
                s->m_rcLedgerLines = CRect(476, r.head - 10, 504, r.head + 10);
        p.stave(0).InsertStem(0, upper);
        p.stave(1).InsertStem(0, lower);
        TakeStandInCalls();
        p.loc().CorrectStemsCollisionsBetweenStaves();
        const int kept = r.upperKept ? 0 : 1;
        ASSERT_EQ(p.stave(kept).GetStemCount(), 1);
        EXPECT_EQ(p.stave(1 - kept).GetStemCount(), 0);
        EXPECT_EQ(p.stave(kept).GetLocStem(0).m_bDuplicated, 0) << "the kept copy joined the other";
    }
}

TEST(StemPasses, StemsOfTheLowerStaveCollidingWithTheUpperStavesGo)
{
    struct Row
    {
        int x, head;   // of the lower stave's stem, whose stick runs 180..330
        bool removed;
    };
    // The upper stave's stem at x 500 reaches down to 205 with a head at 195
    // (480..500, 187..203).
    for (const Row& r : {Row{505, 200, true}, Row{540, 200, false}, Row{505, 225, false}, Row{498, 260, true}}) {
        SCOPED_TRACE(testing::Message() << r.x << " " << r.head);
        StavePair p;
        p.stave(0).InsertStem(0, StemAt(p.loc(), 500, 60, 205, {195}));
        p.stave(1).InsertStem(0, StemAt(p.loc(), r.x, 180, 330, {r.head}));
        p.loc().CorrectStemsCollisionsBetweenStaves();
        EXPECT_EQ(p.stave(1).GetStemCount(), r.removed ? 0 : 1);
        EXPECT_EQ(p.stave(0).GetStemCount(), 1);
    }
    // A lower stave that is an ossia has no partner above but ossias: the
    // upper stave, an ossia too, leaves it alone.
    StavePair p;
    p.ctx.page().staves[0].ossia = 1;
    p.ctx.page().staves[1].ossia = 1;
    p.stave(0).InsertStem(0, StemAt(p.loc(), 500, 60, 205, {195}));
    p.stave(1).InsertStem(0, StemAt(p.loc(), 505, 180, 330, {200}));
    p.loc().CorrectStemsCollisionsBetweenStaves();
    EXPECT_EQ(p.stave(1).GetStemCount(), 1);
}

TEST(StemPasses, APortatoThatIsANeighboursLedgerLineGoes)
{
    struct Row
    {
        int neighbourX;
        bool cleared;
    };
    // The stave is 80 high and the marked stem's box starts at 480: a
    // neighbour whose box ends left of 400 is not looked at, whatever its
    // ledger lines.
    for (const Row& r : {Row{470, true}, Row{397, true}, Row{396, false}}) {
        StavePair p;
        CLocStem marked = StemAt(p.loc(), 500, 60, 140, {100});
        marked.m_nArticulation = CLocStem::ART_PORTATO_UP;
        marked.m_rcArticulation[8] = CRect(482, 40, 498, 44);
        CLocStem neighbour = StemAt(p.loc(), r.neighbourX, 60, 140, {120});
        neighbour.m_nNumLedgerLines = 1;
        neighbour.m_rcLedgerLines = CRect(470, 41, 505, 43);
        p.stave(0).InsertStem(0, marked);
        p.stave(0).InsertStem(1, neighbour);
        p.loc().CorrectStemsCollisionsOnStave();
        ASSERT_EQ(p.stave(0).GetStemCount(), 2) << r.neighbourX;
        EXPECT_EQ(p.stave(0).GetLocStem(0).m_nArticulation == 0, r.cleared) << r.neighbourX;
    }
}

TEST(StemPasses, TheFinalCorrectionDropsWhatItRejects)
{
    StavePair p;
    p.stave(0).InsertStem(0, StemAt(p.loc(), 600, 40, 110, {100}));   // a stem with its head
    p.stave(0).InsertStem(1, StemAt(p.loc(), 500, 80, 100, {100}));   // a stick shorter than 3/8 of the stave
    p.stave(0).InsertStem(CRect(400, 60, 403, 140));                   // no notes
    p.loc().CorrectStems();
    ASSERT_EQ(p.stave(0).GetStemCount(), 1);
    EXPECT_EQ(p.stave(0).GetLocStem(0).m_rcVertStick.left, 600);
}

// --- Corrections between the recognizers -----------------------------------

// A stem at 500 on stave s with one head at row y and a dot right of it.
CLocStem DottedStem(CLocPage& page, int top, int bottom, int y)
{
    CLocStem stem = StemAt(page, 500, top, bottom, {y});
    stem.GetLocNote(0).m_nNumDots = 1;
    stem.GetLocNote(0).m_rcDots = CRect(505, y - 4, 511, y + 2);
    stem.m_nNumDots = 1;
    return stem;
}

TEST(StemPasses, ARestNextToADotTakesIt)
{
    struct Row
    {
        int duration, stave;   // of the rest
        bool dotLeft[2];       // on the stems of staves 0 and 1
    };
    // A sixteenth (6) or eighth (5) rest starting 2 pixels right of the
    // stem's notes takes the dot it covers; a quarter rest (4) does not; a
    // rest compares with the stems of its own stave only.
    for (const Row& r : {Row{6, 0, {false, true}}, Row{5, 0, {false, true}}, Row{4, 0, {true, true}},
                         Row{6, 1, {true, false}}}) {
        SCOPED_TRACE(testing::Message() << r.duration << " on " << r.stave);
        StavePair p;
        p.stave(0).InsertStem(0, DottedStem(p.loc(), 60, 140, 100));
        p.stave(1).InsertStem(0, DottedStem(p.loc(), 60, 140, 100));
        p.loc().m_mgrRest.Add(r.stave, CRect(502, 90, 520, 130), r.duration, vireo::None);
        p.loc().CorrectCollisionsRestDot();
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(p.stave(s).GetLocStem(0).GetLocNote(0).m_nNumDots, r.dotLeft[s] ? 1 : 0) << s;
    }
}

TEST(StemPasses, AStaccatoOnADotOfTheStaveBelow)
{
    struct Row
    {
        int headLeft;   // of the dotted note below, whose dot the staccato covers
        bool staccatoKept, dotKept;
    };
    // The staccato lies 53 rows below its own head: a dot 29 columns from
    // its own head is a dot; one 79 columns away is the staccato.
    for (const Row& r : {Row{450, false, true}, Row{400, true, false}}) {
        StavePair p;
        CLocStem A = StemAt(p.loc(), 500, 60, 140, {100});
        A.m_nArticulation = CLocStem::ART_STACCATO_DOWN;
        A.m_rcArticulation[11] = CRect(486, 150, 492, 156);
        p.stave(0).InsertStem(0, A);
        CLocStem B = StemAt(p.loc(), r.headLeft + 20, 150, 300, {153});
        B.GetLocNote(0).m_nNumDots = 1;
        B.GetLocNote(0).m_rcDots = CRect(486, 150, 492, 156);
        B.m_nNumDots = 1;
        p.stave(1).InsertStem(0, B);
        p.loc().CorrectCollisionsStaccatoDot();
        EXPECT_EQ(p.stave(0).GetLocStem(0).m_nArticulation != 0, r.staccatoKept) << r.headLeft;
        EXPECT_EQ(p.stave(1).GetLocStem(0).GetLocNote(0).m_nNumDots, r.dotKept ? 1 : 0) << r.headLeft;
    }
}

TEST(StemPasses, OfTwoStemsClaimingOneAccentTheFartherLosesIt)
{
    struct Row
    {
        int topA, topB;   // of the accents; both stems start at row 60
        bool keptA, keptB;
    };
    // Equal distances: the later stem (left of the other) loses it.
    for (const Row& r : {Row{40, 30, true, false}, Row{40, 40, true, false}, Row{30, 40, false, true}}) {
        StavePair p;
        CLocStem A = StemAt(p.loc(), 500, 60, 140, {130});
        CLocStem B = StemAt(p.loc(), 490, 60, 140, {130});
        A.m_nArticulation = B.m_nArticulation = CLocStem::ART_ACCENT_UP;
        A.m_rcArticulation[4] = CRect(480, r.topA, 495, r.topA + 12);
        B.m_rcArticulation[4] = CRect(482, r.topB, 497, r.topB + 12);
        p.stave(0).InsertStem(0, A);
        p.stave(0).InsertStem(1, B);
        p.loc().CorrectArticulation();
        EXPECT_EQ(p.stave(0).GetLocStem(0).m_nArticulation != 0, r.keptA) << r.topA << " " << r.topB;
        EXPECT_EQ(p.stave(0).GetLocStem(1).m_nArticulation != 0, r.keptB) << r.topA << " " << r.topB;
    }
}

TEST(StemPasses, AnAccentBelowThatIsAnAccentAboveTheNextStave)
{
    struct Row
    {
        int topB;   // of the lower stave's stem, 80 long
        bool keptA, keptB;
    };
    // The upper stem's box is centred 135 rows above the mark: a lower stem
    // centred 60 below its mark owns the mark, one centred 160 below not.
    for (const Row& r : {Row{260, false, true}, Row{360, true, false}}) {
        StavePair p;
        CLocStem A = StemAt(p.loc(), 500, 60, 140, {100});
        A.m_nArticulation = CLocStem::ART_ACCENT_DOWN;
        A.m_rcArticulation[5] = CRect(485, 230, 497, 240);
        p.stave(0).InsertStem(0, A);
        CLocStem B = StemAt(p.loc(), 500, r.topB, r.topB + 80, {r.topB + 40});
        B.m_rcFull = CRect(480, r.topB, 503, r.topB + 80);
        B.m_nArticulation = CLocStem::ART_ACCENT_UP;
        B.m_rcArticulation[4] = CRect(485, 235, 497, 245);
        p.stave(1).InsertStem(0, B);
        p.loc().CorrectArticulationBetweenStaves();
        EXPECT_EQ(p.stave(0).GetLocStem(0).m_nArticulation != 0, r.keptA) << r.topB;
        EXPECT_EQ(p.stave(1).GetLocStem(0).m_nArticulation != 0, r.keptB) << r.topB;
    }
}

TEST(StemPasses, AnAccidentalOnAKeySignature)
{
    struct Row
    {
        int x;   // of the stem, whose head lies left of it
        bool keyKept, accidentalKept;
    };
    // The key's sharp covers 400..420: a head a head's width or more right
    // of the accidental leaves it to the key; a head close by keeps it and
    // the key goes.
    for (const Row& r : {Row{600, true, false}, Row{460, false, true}}) {
        StavePair p;
        QNRECT sharp = Q(400, 80, 420, 120);
        p.loc().m_mgrKeySign.Add(0, 0, 1, &sharp);
        CLocStem stem = StemAt(p.loc(), r.x, 60, 140, {100});
        CLocNote& n = stem.GetLocNote(0);
        n.m_dwAccidental = 0x20;
        n.m_rcAccidental = CRect(r.x - 45, 85, r.x - 28, 115);
        if (r.x == 600)
            n.m_rcAccidental = CRect(405, 85, 418, 115);
        stem.RecalculateNoteRects();
        stem.m_rcFull.left = n.m_rcAccidental.left;   // as the accidental search leaves it
        p.stave(0).InsertStem(0, stem);
        p.loc().CorrectCollisionsKeySignAccidental();
        EXPECT_EQ(p.loc().m_mgrKeySign.GetSymbolCount(), r.keyKept ? 1 : 0) << r.x;
        EXPECT_EQ(p.stave(0).GetLocStem(0).GetLocNote(0).HasAccidental(), r.accidentalKept) << r.x;
    }
}

} // namespace
} // namespace qn

