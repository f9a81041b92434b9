// The key-signature manager's conflict rules as tables: the recognizers'
// rows, conditional entries against held ones, cancellation naturals, the
// stems and note accidentals that were parts of key signatures, and what is
// written into the page score.

#include "../IdleHelperRun.h"
#include "../LocTestSupport.h"
#include "../RecognizerPageImage.h"
#include "../SignPagesTruth.h"
#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocMgrKeySign.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Signs/KeySignature.h"
#include "Recognition/Signs/KeySignatureRecognizer.h"
#include "Recognition/Signs/NaturalSignatureRecognizer.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "vireo/Image.h"
#include "vireo/Vireo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

// A page of two staves (spacing 20, the first from y = 60) with their
// parameters, so that the manager finds its staves.
struct KeyPage
{
    KeyPage() : page(1000, 600), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 2;
        for (int i = 0; i < 2; ++i)
            test::MakeStaveDescr(pd.staves[i], 100, 900, 60 + 200 * i, 20);
        for (int i = 0; i < 2; ++i)
            loc().SetStaveParams(i, &pd.staves[i], &ctx.context.pageHeader, 10, 12, 0);
    }
    CLocPage& loc() { return ctx.context.locPage; }
    CLocMgrKeySign& mgr() { return loc().m_mgrKeySign; }
    test::TestPage page;
    test::PageContext ctx;
};

// Accidentals of width w, `gap` apart, from x.
KeySignature Candidate(int stave, KeySignature::KIND kind, int count, int x, int w = 10, int gap = 4, int y = 60)
{
    KeySignature k(stave, KeySignature::kTreble, kind, 0);
    k.count = count;
    for (int i = 0; i < count && i < 7; ++i)
        k.rects[i] = vireo::Rect{x + i * (w + gap), y, w, 30};
    return k;
}

TEST(KeySignatureModel, UnionRectAndPositionLevels)
{
    KeySignature k(0, KeySignature::kTreble, KeySignature::kFlats, 0);
    EXPECT_EQ(k.getUnionRect(), (vireo::Rect{0, 0, 0, 0}));
    k.count = 3;
    k.rects[0] = {10, 20, 0, 5};    // no width: replaced by the next
    k.rects[1] = {30, 10, 10, 10};
    k.rects[2] = {50, 15, 5, 20};
    EXPECT_EQ(k.getUnionRect(), (vireo::Rect{30, 10, 25, 25}));

    struct Row
    {
        KeySignature::KIND kind;
        KeySignature::CLEF clef;
        std::vector<int> levels;
    } rows[] = {
        {KeySignature::kFlats, KeySignature::kTreble, {4, 1, 5, 2, 6, 3, 7}},
        {KeySignature::kFlats, KeySignature::kBass, {6, 3, 7, 4, 8, 5, 9}},
        {KeySignature::kFlats, KeySignature::kSoprano, {2, 6, 3, 7, 4, 8, 5}},
        {KeySignature::kSharps, KeySignature::kTenor, {6, 2, 5, 1, 4, 0, 3}},
        {KeySignature::kSharps, KeySignature::kAlto, {1, 4, 0, 3, 6, 2, 5}},
        {KeySignature::kSharps, KeySignature::kOtherC, {-1, -1, -1, -1, -1, -1, -1}},
        {KeySignature::kSharps, KeySignature::kSoprano, {5, 1, 4, 0, 3, -1, -1}},
        // Without a table: left as it was.
        {KeySignature::kSharps, KeySignature::kTreble, {99, 99, 99, 99, 99, 99, 99}},
        {KeySignature::kSharps, KeySignature::kBass, {99, 99, 99, 99, 99, 99, 99}},
        {KeySignature::kNaturals, KeySignature::kAlto, {99, 99, 99, 99, 99, 99, 99}},
        {KeySignature::kFlats, static_cast<KeySignature::CLEF>(6), {99, 99, 99, 99, 99, 99, 99}},
    };
    for (const Row& r : rows) {
        int out[7] = {99, 99, 99, 99, 99, 99, 99};
        KeySignature::FillPositionLevels(r.kind, r.clef, out);
        EXPECT_EQ(std::vector<int>(out, out + 7), r.levels) << r.kind << " " << r.clef;
    }
    // The one conversion between levels (down from the top line) and the
    // projection codes (up from the bottom line).
    for (int level = -2; level <= 10; ++level)
        EXPECT_EQ(BottomCodeToLevel(LevelToBottomCode(level)), level);
    EXPECT_EQ(LevelToBottomCode(0), 8);
    EXPECT_EQ(LevelToBottomCode(8), 0);
    EXPECT_EQ(LevelToBottomCode(-1), 9);
}

TEST(KeySignatureManager, ConflictsBetweenRowsFromFifteenPerMilleOfTheNarrower)
{
    KeyPage p;
    struct Row
    {
        int overlap;     // columns shared by the two unions (widths 1000)
        int countA, countB;
        int xA;          // B lies left of A, or at the same x
        int staveB;
        int survivorsA, survivorsB;
    } rows[] = {
        {150, 3, 4, 850, 0, 0, 1},   // 15 %: the one with more accidentals survives
        {149, 3, 4, 851, 0, 1, 1},   // 14.9 %: both
        {150, 4, 3, 850, 0, 1, 0},
        {1000, 3, 3, 0, 0, 0, 1},    // equal counts and equal x: the one examined second survives
        {500, 3, 3, 500, 0, 0, 1},   // equal counts: the one further left
        {1000, 3, 4, 0, 1, 1, 1},    // other staves never conflict
    };
    for (const Row& r : rows) {
        auto cells = std::make_unique<KeySignature[][CLocMgrKeySign::kRowCapacity]>(CLocMgrKeySign::kRows);
        int counts[CLocMgrKeySign::kRows] = {};
        KeySignature a(0, KeySignature::kTreble, KeySignature::kSharps, 0), b(r.staveB, KeySignature::kBass,
                                                                              KeySignature::kFlats, 0);
        a.count = r.countA;
        b.count = r.countB;
        const int xB = r.xA - (1000 - r.overlap);
        for (int i = 0; i < 7; ++i) {
            a.rects[i] = {r.xA, 60, 1000, 30};
            b.rects[i] = {xB, 60, 1000, 30};
        }
        cells[0][0] = a;
        counts[0] = 1;
        cells[3][0] = b;
        counts[3] = 1;
        p.mgr().ResolveConflicts(cells.get(), counts);
        EXPECT_EQ(counts[0], r.survivorsA) << r.overlap << " " << r.countA << "/" << r.countB;
        EXPECT_EQ(counts[3], r.survivorsB) << r.overlap << " " << r.countA << "/" << r.countB;
    }
}

TEST(KeySignatureManager, ConditionalEntriesAgainstHeldOnes)
{
    struct Row
    {
        const char* what;
        KeySignature::KIND heldKind;
        int heldCount, heldGapAfter;   // the held entry's gaps: 4, and heldGapAfter after the candidate's n-th
        KeySignature::KIND kind;
        int count;
        bool added;
        int entries;
    } rows[] = {
        {"a flat replaces a sharp whatever the counts", KeySignature::kSharps, 5, 4, KeySignature::kFlats, 2, true, 1},
        {"more of the same kind replace", KeySignature::kSharps, 3, 4, KeySignature::kSharps, 4, true, 1},
        {"two never beat more", KeySignature::kSharps, 4, 4, KeySignature::kSharps, 2, false, 1},
        {"as many are dropped", KeySignature::kFlats, 4, 4, KeySignature::kFlats, 4, false, 1},
        {"fewer, but the rest stands apart", KeySignature::kSharps, 5, 20, KeySignature::kSharps, 3, true, 1},
        {"fewer, the rest close", KeySignature::kSharps, 5, 8, KeySignature::kSharps, 3, false, 1},
    };
    for (const Row& r : rows) {
        KeyPage p;
        // The held entry from the projection search.
        QNRECT held[8];
        int x = 200;
        for (int i = 0; i < r.heldCount; ++i) {
            held[i] = QNRECT{static_cast<short>(x), 60, static_cast<short>(x + 10), 90};
            x += 10 + (i + 1 == r.count ? r.heldGapAfter : 4);
        }
        p.mgr().Add(0, r.heldKind == KeySignature::kFlats, r.heldCount, held);
        const KeySignature c = Candidate(0, r.kind, r.count, 200, 10, 3);
        EXPECT_EQ(p.mgr().AddConditionally(c), r.added) << r.what;
        ASSERT_EQ(p.mgr().GetSymbolCount(), r.entries) << r.what;
        const auto* e = p.mgr().GetEntry(0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->conditional, r.added ? 1 : 0) << r.what;
        EXPECT_EQ(e->accCount, r.added ? r.count : r.heldCount) << r.what;
    }
    // Other staves and places are not compared.
    KeyPage p;
    QNRECT one[2] = {{200, 60, 210, 90}, {214, 60, 224, 90}};
    p.mgr().Add(0, 0, 2, one);
    EXPECT_TRUE(p.mgr().AddConditionally(Candidate(1, KeySignature::kSharps, 2, 200)));
    EXPECT_TRUE(p.mgr().AddConditionally(Candidate(0, KeySignature::kSharps, 2, 400)));
    EXPECT_EQ(p.mgr().GetSymbolCount(), 3);
}

TEST(KeySignatureManager, ANinthAccidentalIsIgnoredAndBadIndexesThrow)
{
    KeyPage p;
    QNRECT r[10];
    for (int i = 0; i < 10; ++i)
        r[i] = QNRECT{static_cast<short>(100 + 12 * i), 60, static_cast<short>(110 + 12 * i), 90};
    p.mgr().Add(0, 1, 10, r);
    const auto* e = p.mgr().GetEntry(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->accCount, 8);
    EXPECT_EQ(e->rect, CRect(100, 60, 194, 90));
    EXPECT_THROW(e->GetAccRc(8), CLocExc_BadNum);
    EXPECT_THROW(e->GetAccRc(-1), CLocExc_BadNum);
    EXPECT_EQ(e->GetAccRc(7), CRect(184, 60, 194, 90));
    CLocMgrKeySign::TLocMgrKeySignData d(0, 0);
    for (int i = 0; i < 9; ++i)
        d.AddNatural(CRect(i, 0, i + 1, 1));
    EXPECT_EQ(d.naturalCount, 8);
}

TEST(KeySignatureManager, NaturalsJoinTheKeyAfterThemOrStandAlone)
{
    {
        // Naturals followed within three spacings (60 px) by a held key.
        KeyPage p;
        QNRECT held[2] = {{300, 60, 310, 90}, {314, 60, 324, 90}};
        p.mgr().Add(0, 1, 2, held);
        EXPECT_TRUE(p.mgr().AddNaturals(Candidate(0, KeySignature::kNaturals, 2, 230)));
        ASSERT_EQ(p.mgr().GetSymbolCount(), 1);
        const auto* e = p.mgr().GetEntry(0);
        EXPECT_EQ(e->naturalCount, 2);
        EXPECT_EQ(e->rect.left, 230);
        // Written 5 pixels right of the first natural.
        EXPECT_EQ(CLocMgrKeySign::WrittenRect(*e).left, 245);
    }
    {
        // Too far: a natural-only entry, written as flats with count 0.
        KeyPage p;
        QNRECT held[2] = {{400, 60, 410, 90}, {414, 60, 424, 90}};
        p.mgr().Add(0, 0, 2, held);
        EXPECT_TRUE(p.mgr().AddConditionally(Candidate(0, KeySignature::kNaturals, 3, 230)));
        ASSERT_EQ(p.mgr().GetSymbolCount(), 2);
        const auto* e = p.mgr().GetEntry(1);
        EXPECT_EQ(e->flat, 1);
        EXPECT_EQ(e->accCount, 0);
        EXPECT_EQ(e->naturalCount, 3);
        EXPECT_EQ(e->conditional, 1);
        CLocScoreCreator creator;
        TakeStandInCalls();
        p.mgr().InsertSymbolToEMF(1, creator, 0);
        p.mgr().InsertSymbolToEMF(0, creator, 0);
        p.mgr().InsertSymbolToEMF(7, creator, 0);   // out of range: entry 0
        const std::vector<std::string> calls = TakeStandInCalls();
        const std::vector<std::string> expected = {
            "CLocScoreCreator::InsertKeySignToCurrentStaff(0,245,32,0)",
            "CLocScoreCreator::InsertKeySignToCurrentStaff(0,400,128,2)",
            "CLocScoreCreator::InsertKeySignToCurrentStaff(0,400,128,2)"};
        EXPECT_EQ(calls, expected);
    }
    {
        // Overlapping a held key by more than a quarter of the narrower: dropped.
        KeyPage p;
        QNRECT held[2] = {{230, 60, 240, 90}, {244, 60, 254, 90}};
        p.mgr().Add(0, 1, 2, held);
        EXPECT_FALSE(p.mgr().AddNaturals(Candidate(0, KeySignature::kNaturals, 2, 240)));
        EXPECT_EQ(p.mgr().GetSymbolCount(), 1);
        EXPECT_EQ(p.mgr().GetEntry(0)->naturalCount, 0);
    }
}

TEST(KeySignatureManager, StemsThroughKeysAndSmallEntriesTouchingAStem)
{
    KeyPage p;
    QNRECT held[3] = {{200, 60, 210, 90}, {214, 60, 224, 90}, {228, 60, 238, 90}};
    p.mgr().Add(0, 0, 3, held);
    CLocStave* stave = p.loc().GetLocStave(0);
    stave->InsertStem(CRect(205, 40, 207, 100));   // through the first sharp
    stave->InsertStem(CRect(400, 40, 402, 100));
    p.mgr().RemoveKeySignStems();
    ASSERT_EQ(stave->GetStemCount(), 1);
    EXPECT_EQ(stave->GetLocStem(0).m_rcVertStick.left, 400);

    // Conditional entries of one or two symbols touching a stem's full
    // rectangle once widened by a spacing go; three symbols, or an entry of
    // the projection search, stay.
    EXPECT_TRUE(p.mgr().AddConditionally(Candidate(0, KeySignature::kFlats, 2, 360, 10, 4)));   // to 383, + 20
    EXPECT_TRUE(p.mgr().AddConditionally(Candidate(1, KeySignature::kSharps, 3, 360, 10, 4)));
    QNRECT two[2] = {{600, 60, 610, 90}, {614, 60, 624, 90}};
    p.mgr().Add(1, 0, 2, two);
    stave->GetLocStem(0).m_rcFull = CRect(400, 40, 420, 100);
    CLocStave* second = p.loc().GetLocStave(1);
    second->InsertStem(CRect(640, 40, 642, 100));
    second->GetLocStem(0).m_rcFull = CRect(630, 40, 650, 100);
    const int before = p.mgr().GetSymbolCount();
    p.mgr().RemoveKeySignThatAreAccidentals();
    EXPECT_EQ(p.mgr().GetSymbolCount(), before - 1);
    for (int i = 0; i < p.mgr().GetSymbolCount(); ++i)
        EXPECT_FALSE(p.mgr().GetEntry(i)->conditional && p.mgr().GetEntry(i)->accCount == 2);
}

TEST(KeySignatureManager, RecognizeWithoutCandidatesLeavesThePageEmpty)
{
    KeyPage p;
    p.mgr().Recognize();
    EXPECT_EQ(p.mgr().GetSymbolCount(), 0);
    CLocScoreCreator creator;
    TakeStandInCalls();
    p.mgr().InsertToEMF(creator, 0);
    for (const std::string& c : TakeStandInCalls())
        EXPECT_EQ(c.find("InsertKeySign"), std::string::npos) << c;
}


// --- The recognizers' measuring tools on drawn staves -------------------------

// One stave (spacing 20, top line at y 60, lines 2 px) with the parameters
// the recognizers read; sticks drawn where a test wants them.
struct StickPage
{
    explicit StickPage(int x0 = 100, int x1 = 900) : page(1000, 300), x0(x0), x1(x1)
    {
        page.Stave(x0, x1, 60, 20, 2);
        Rebuild();
    }
    // The context over the page as drawn now.
    void Rebuild()
    {
        ctx = std::make_unique<test::PageContext>(page);
        PageDescr& pd = ctx->page();
        pd.staveCount = 1;
        test::MakeStaveDescr(pd.staves[0], x0, x1, 60, 20, 5, 2);
        ctx->context.locPage.SetStaveParams(0, &pd.staves[0], &ctx->context.pageHeader, 10, 12, 0);
    }
    CLocStave& stave() { return *ctx->context.locPage.GetLocStave(0); }
    CLocPage& loc() { return ctx->context.locPage; }
    test::TestPage page;
    int x0, x1;
    std::unique_ptr<test::PageContext> ctx;
};

TEST(KeySignatureTools, BlacknessWindowsAndTheBlackestStrip)
{
    StickPage p;
    // A stick 2 px wide at x 300 from level -3 to level 3 (y 30 to 90).
    p.page.Fill(300, 30, 302, 91);
    p.page.Fill(500, 40, 502, 81);   // a short one at x 500: levels -2 to 2 only
    p.Rebuild();
    StickPage& q = p;
    KeySignatureRecognizer r(q.loc());
    KeySignatureRecognizer::BlacknessParams black;
    black.level = 0;
    black.InsertLevel({-1, 750, true});
    black.InsertLevel({1, 750, true});
    // From x 290 the offsets reach the stick at 298: offset 2 passes.
    EXPECT_EQ(r.FindBlackness(q.stave(), vireo::Rect{290, 0, 100, 1}, black), 300);
    EXPECT_EQ(r.FindBlackness(q.stave(), vireo::Rect{302, 0, 100, 1}, black), -1) << "nothing in the window";
    EXPECT_EQ(r.FindBlackness(q.stave(), vireo::Rect{302, 0, 300, 1}, black), 500);
    KeySignatureRecognizer::BlacknessParams tall = black;
    tall.InsertLevel({-3, 400, true});   // the short stick stops at level -2
    EXPECT_EQ(r.FindBlackness(q.stave(), vireo::Rect{302, 0, 300, 1}, tall), -1);
    KeySignatureRecognizer::BlacknessParams white;
    white.InsertLevel({-1, 0, false});   // nothing at all
    EXPECT_EQ(r.FindBlackness(q.stave(), vireo::Rect{295, 0, 10, 1}, white), 295) << "x 295 and its offsets are white";
    EXPECT_EQ(r.FindBlackness(q.stave(), vireo::Rect{42, 0, 10, 1}, KeySignatureRecognizer::BlacknessParams()), 42);
    // The blackest strip within three columns of x.
    EXPECT_EQ(r.FindMaximumProjectionInAdjacentArea(q.stave(), 303, 0), 300);
    EXPECT_EQ(r.FindMaximumProjectionInAdjacentArea(q.stave(), 297, 0), 300);
    // The stick is where the level's band is: more than 350 per mille.
    EXPECT_TRUE(r.IntersectsSpace(q.stave(), vireo::Rect{300, 30, 2, 61}, 0));
    EXPECT_FALSE(r.IntersectsSpace(q.stave(), vireo::Rect{300, 30, 2, 27}, 0)) << "7 of 21 rows";
    EXPECT_TRUE(r.TouchesLevelCenter(q.stave(), vireo::Rect{300, 60, 2, 1}, 0));
    EXPECT_FALSE(r.TouchesLevelCenter(q.stave(), vireo::Rect{300, 61, 2, 5}, 0));
    EXPECT_EQ(KeySignatureRecognizer::GetFlatWidth(q.stave()), 21);
}

TEST(KeySignatureTools, SticksCarryingNearlyTheSameInkAndTheSecondStick)
{
    struct Row
    {
        int rowsB;
        bool same;
    } rows[] = {{50, true}, {38, true}, {37, false}, {0, false}};
    for (const Row& row : rows) {
        StickPage p(100, 900);
        p.page.Fill(300, 200, 302, 250);             // 100 black pixels, below the stave
        if (row.rowsB > 0)
            p.page.Fill(310, 200, 312, 200 + row.rowsB);
        p.Rebuild();
        StickPage& q = p;
        TrebleSharpSignatureRecognizer r(q.loc());
        // 76 of 100 is more than 749 per mille, 74 is not.
        EXPECT_EQ(r.SticksTest(q.stave(), vireo::Rect{300, 200, 2, 50}, vireo::Rect{310, 200, 2, 50}), row.same)
            << row.rowsB;
    }
    StickPage p;
    TrebleSharpSignatureRecognizer r(p.loc());
    EXPECT_FALSE(r.SticksTest(p.stave(), vireo::Rect{300, 200, 2, 10}, vireo::Rect{310, 200, 2, 10})) << "both empty";
    (void)r;
}

TEST(KeySignatureTools, NarrowStavesAndPagesWithoutANetworkFindNoSharps)
{
    {
        StickPage p(100, 119);   // 19 wide
        auto row = std::make_unique<KeySignature[]>(KeySignatureRecognizer::kRowCapacity);
        EXPECT_EQ(TrebleSharpSignatureRecognizer(p.loc()).Recognize(row.get()), 0);
        EXPECT_EQ(BassSharpSignatureRecognizer(p.loc()).Recognize(row.get()), 0);
    }
    {
        // Two sharp-like stick pairs but no network to confirm them.
        StickPage p;
        for (int x : {200, 207, 220, 227})
            p.page.Fill(x, 30, x + 2, 91);
        p.Rebuild();
        StickPage& q = p;
        auto row = std::make_unique<KeySignature[]>(KeySignatureRecognizer::kRowCapacity);
        EXPECT_EQ(TrebleSharpSignatureRecognizer(q.loc()).Recognize(row.get()), 0);
    }
}

// A row holds at most 128 candidates, however many a stave yields: the
// base search (which the flat recognizers use) and the C-clef sharps' own
// search over their four tables, each with a pair that is always found.
template <class Base>
struct EndlessPairs : Base
{
    using Base::Base;
    int FindFirstTwoAccidentals(CLocStave&, int x, KeySignature& k) override
    {
        k.count = 2;
        k.rects[0] = vireo::Rect{x, 60, 8, 20};
        k.rects[1] = vireo::Rect{x + 1, 60, 8, 20};
        return x + 2;
    }
    void FindRemainingAccidentals(CLocStave&, KeySignature&) override {}
};

TEST(KeySignatureTools, ARowEndsAtItsCapacity)
{
    StickPage p;
    constexpr int kRow = KeySignatureRecognizer::kRowCapacity;
    auto check = [&](KeySignatureRecognizer&& r, const char* what) {
        // One slot more than a row, marked: it stays as it was.
        auto row = std::make_unique<KeySignature[]>(kRow + 1);
        row[kRow].stave = 77;
        EXPECT_EQ(r.Recognize(row.get()), kRow) << what;
        EXPECT_EQ(row[kRow].stave, 77) << what;
        EXPECT_EQ(row[kRow - 1].count, 2) << what;
    };
    check(EndlessPairs<KeySignatureRecognizer>(p.loc()), "the base search");
    check(EndlessPairs<CClefSharpSignatureRecognizer>(p.loc()), "the C-clef sharps");
}

// The natural recognizer tries its eight patterns on every stave into one
// row.  Here a pair of naturals is always found, each clear of the others
// so that the stave's own settling keeps them all: the search stops at the
// row's end and asks for no pair once the row is full.  (The double gives
// up after one and a half rows, so that a search without the bound fails
// here rather than running on; the row has room for all of them.)
struct EndlessNaturals : NaturalSignatureRecognizer
{
    using NaturalSignatureRecognizer::NaturalSignatureRecognizer;
    int FindFirstTwoNaturals(CLocStave&, int, KeySignature& k, const int*) const override
    {
        if (asked >= kRowCapacity + kRowCapacity / 2)
            return -1;
        const int x = 20 * asked++;
        k.count = 2;
        k.rects[0] = vireo::Rect{x, 60, 6, 20};
        k.rects[1] = vireo::Rect{x + 8, 60, 6, 20};
        return x + 14;
    }
    void FindRemainingNaturals(CLocStave&, int, const int*, KeySignature&) const override {}
    mutable int asked = 0;
};

TEST(KeySignatureTools, TheNaturalsRowEndsAtItsCapacity)
{
    StickPage p;
    constexpr int kRow = KeySignatureRecognizer::kRowCapacity;
    auto row = std::make_unique<KeySignature[]>(2 * kRow);
    row[kRow].stave = 77;
    EndlessNaturals r(p.loc());
    EXPECT_EQ(r.Recognize(row.get()), kRow);
    EXPECT_EQ(r.asked, kRow);
    EXPECT_EQ(row[kRow].stave, 77);
    EXPECT_TRUE(row[kRow - 1].IsNaturals());
    EXPECT_EQ(row[kRow - 1].rects[0].x, 20 * (kRow - 1));
}

// The flat recognizers of the bass, tenor, alto and soprano clefs write
// into one row, in that order, and it ends full at 128: with 50 candidates
// from each, the alto's first 28 are the last kept and the soprano's none.
struct FiftyFlatsEach : CLocMgrKeySign
{
    using CLocMgrKeySign::CLocMgrKeySign;
    int FindFlats(KeySignature::CLEF clef, KeySignature* row) override
    {
        asked.push_back(clef);
        for (int i = 0; i < 50; ++i) {
            row[i] = KeySignature(i, clef, KeySignature::kFlats, 0);
            row[i].count = 2;
        }
        return 50;
    }
    std::vector<KeySignature::CLEF> asked;
};

TEST(KeySignatureTools, TheFourFlatRunsEndAtTheRowsCapacity)
{
    StickPage p;
    constexpr int kRow = CLocMgrKeySign::kRowCapacity;
    auto row = std::make_unique<KeySignature[]>(4 * 50);   // room for all four runs
    row[kRow].stave = 77;
    FiftyFlatsEach manager(&p.loc());
    EXPECT_EQ(manager.FindBassClefFlatsSignature(row.get()), kRow);
    EXPECT_EQ(row[kRow].stave, 77);
    const std::vector<KeySignature::CLEF> order{KeySignature::kBass, KeySignature::kTenor, KeySignature::kAlto,
                                                KeySignature::kSoprano};
    EXPECT_EQ(manager.asked, order);
    const struct
    {
        int slot;
        KeySignature::CLEF clef;
        int stave;
    } cases[] = {{0, KeySignature::kBass, 0},   {49, KeySignature::kBass, 49}, {50, KeySignature::kTenor, 0},
                 {99, KeySignature::kTenor, 49}, {100, KeySignature::kAlto, 0}, {127, KeySignature::kAlto, 27}};
    for (const auto& c : cases) {
        EXPECT_EQ(row[c.slot].clef, c.clef) << c.slot;
        EXPECT_EQ(row[c.slot].stave, c.stave) << c.slot;
    }
}

// --- The engraved key page ----------------------------------------------------
// pages/signs/keys-*.tif (make-sign-pages.py): one key signature at the
// start of each of twelve staves, sharps and flats under treble, bass, alto
// and tenor clefs; clean at 300 dpi, noisy and blurred.  The page goes
// through the staff detection, the staves get their parameters and the
// key-signature manager's image recognizers run with the trained symbol
// network.  A stave is right when an entry on it has the key's kind and
// count and lies over the key's columns.  Figures in
// docs/recognition-accuracy.md; a test fails when one drops by more than a
// point.

using test::KeyTruth;
using test::SignPageTruth;

// The pages with key rows whose files start with the name.
std::vector<SignPageTruth> ReadKeyTruth(const std::string& name = "keys-")
{
    std::vector<SignPageTruth> pages = test::ReadSignTruth();
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [&](const SignPageTruth& p) { return p.keys.empty() || !p.Named(name); }),
                pages.end());
    return pages;
}

// The staff detection and the key-signature manager's recognizers, with
// the trained symbol network, over a page image.
struct KeyPageRun
{
    bool Run(const IMGSTRUCT* image, int dpi)
    {
        if (RunPageStructure(c, image, dpi) != PageStructureResult::Done)
            return false;
        c.locPage.Clear();
        test::StoreSticksAsThickSticks(c);
        picture = test::RecognizerImage(c.crle);
        recognizer = std::make_unique<vireo::Vireo>(picture, nullptr);
        c.locPage.m_pVireo = recognizer.get();
        c.locPage.m_mgrKeySign.Recognize();
        return true;
    }
    // The same over a page of the sign pages.
    bool Run(const SignPageTruth& t)
    {
        IMGSTRUCT* image = LoadImg((test::SignPagesDir() + t.file).c_str());
        if (image == nullptr)
            return false;
        const bool done = Run(image, t.dpi);
        FreeImg(image);
        return done;
    }
    // The entry on stave k; null for none.
    const CLocMgrKeySign::TLocMgrKeySignData* On(int k) const
    {
        const CLocMgrKeySign& m = c.locPage.m_mgrKeySign;
        for (int i = 0; i < m.GetSymbolCount(); ++i)
            if (m.GetEntry(i) != nullptr && m.GetEntry(i)->stave == k)
                return m.GetEntry(i);
        return nullptr;
    }
    CRecogRoutines c{nullptr};
    std::shared_ptr<vireo::Image> picture;
    std::unique_ptr<vireo::Vireo> recognizer;
};

// Paper over r (1 bits are ink).
void Erase(IMGSTRUCT* image, const CRect& r)
{
    for (int y = r.top; y < r.bottom; ++y) {
        unsigned char* row = GetImgLine(image, y);
        for (int x = r.left; x < r.right; ++x)
            row[x >> 3] &= static_cast<unsigned char>(~(0x80 >> (x & 7)));
    }
}

TEST(KeyPages, ASingleAccidentalIsNeverAKeyAndAFarSharpEndsIt)
{
    IMGSTRUCT* image = LoadImg((test::SignPagesDir() + "keys-300.tif").c_str());
    ASSERT_NE(image, nullptr);
    KeyPageRun whole;
    ASSERT_TRUE(whole.Run(image, 300));
    struct Row
    {
        const char* what;
        int stave, count, erase, left;   // left: accidentals of the key after the erasure, 0 none
    } rows[] = {
        {"two treble sharps, the second erased", 0, 2, 1, 0},
        {"seven treble sharps, the fourth erased: the fifth stands too far", 2, 7, 3, 3},
        {"two bass flats, the second erased", 7, 2, 1, 0},
        {"three treble flats, the third erased", 3, 3, 2, 2},
    };
    for (const Row& r : rows) {
        const auto* key = whole.On(r.stave);
        ASSERT_TRUE(key != nullptr && key->accCount == r.count) << r.what;
        CRect gone = key->accs[r.erase];
        gone.InflateRect(1, 1);
        Erase(image, gone);
    }
    KeyPageRun cut;
    ASSERT_TRUE(cut.Run(image, 300));
    FreeImg(image);
    for (const Row& r : rows) {
        const auto* key = cut.On(r.stave);
        EXPECT_EQ(key != nullptr ? key->accCount : 0, r.left) << r.what;
    }
    EXPECT_EQ(cut.On(1) != nullptr ? cut.On(1)->accCount : 0, 7) << "the other staves as they were";
}

TEST(KeyPages, TheKeySignaturesOfTheEngravedPages)
{
    const std::vector<SignPageTruth> pages = ReadKeyTruth();
    ASSERT_EQ(pages.size(), 3u);
    // Right staves of twelve and wrong entries.  The flats' stems come from
    // the stick finder as the stave's thick sticks.
    struct Goal
    {
        const char* kind;
        int right, wrong;
    } goals[] = {{"clean", 12, 0}, {"noise", 11, 0}, {"blur", 12, 0}};
    for (const SignPageTruth& t : pages) {
        KeyPageRun run;
        ASSERT_TRUE(run.Run(t)) << t.file;
        CRecogRoutines& c = run.c;
        PageDescr& page = *c.pageDescr;
        const CLocMgrKeySign& m = c.locPage.m_mgrKeySign;
        int right = 0, wrong = 0;
        std::string log;
        for (int i = 0; i < m.GetSymbolCount(); ++i) {
            const auto* e = m.GetEntry(i);
            const StaveDescr& s = page.staves[e->stave];
            bool ok = false;
            for (const KeyTruth& k : t.keys) {
                const int mid = (k.top + k.bottom) / 2;
                if (mid < s.cuts[0].lineY[0] - 40 || mid > s.cuts[0].lineY[4] + 40)
                    continue;
                ok = (e->flat != 0) == (k.flats != 0) && e->accCount == k.count && e->rect.left < k.right &&
                     k.left < e->rect.right;
            }
            ok ? ++right : ++wrong;
            log += "  stave " + std::to_string(e->stave) + ": " + std::to_string(e->accCount) +
                   (e->flat ? " flats" : " sharps") + " at " + std::to_string(e->rect.left) + (ok ? " right\n" : " wrong\n");
        }
        std::printf("%s: staves %d, keys right %d / %zu, wrong entries %d\n%s", t.file.c_str(), page.staveCount, right,
                    t.keys.size(), wrong, log.c_str());
        for (const Goal& g : goals)
            if (t.kind == g.kind) {
                EXPECT_GE(right, g.right) << t.file;
                EXPECT_LE(wrong, g.wrong) << t.file;
            }
    }
}


// pages/signs/allkeys1-4 (make-sign-pages.py): every key of one to seven
// sharps and flats under the treble, bass, alto, tenor and soprano clefs
// that the key page and the cancellation page's line starts lack, one at
// the start of each line (51 keys, the soprano's 14 first), clean, noisy
// and blurred.  A key is right when an entry on its stave has its kind and
// count over its columns; any other entry is wrong.  The nine keys of a
// single accidental are never found (a single sharp, flat or natural is no
// key to these recognizers).  Figures per copy and
// per clef in docs/recognition-accuracy.md; a test fails when one drops by
// more than a point.
TEST(KeyPages, EveryKeyOfOneToSevenAccidentalsUnderFiveClefs)
{
    const std::vector<SignPageTruth> pages = ReadKeyTruth("allkeys");
    ASSERT_EQ(pages.size(), 12u);
    std::map<std::string, int> right, wrong, total;
    std::map<int, int> rightPerClef, totalPerClef;   // clean copies
    for (const SignPageTruth& t : pages) {
        KeyPageRun run;
        ASSERT_TRUE(run.Run(t)) << t.file;
        const CLocMgrKeySign& m = run.c.locPage.m_mgrKeySign;
        std::vector<bool> used(static_cast<size_t>(m.GetSymbolCount()), false);
        std::string log;
        for (const KeyTruth& k : t.keys) {
            bool ok = false;
            std::string got = "none";
            for (int i = 0; i < m.GetSymbolCount(); ++i) {
                const auto* e = m.GetEntry(i);
                if (e == nullptr || e->stave != k.stave)
                    continue;
                got = std::to_string(e->accCount) + (e->flat ? " flats" : " sharps");
                if (!ok && (e->flat != 0) == (k.flats != 0) && e->accCount == k.count && e->rect.left < k.right &&
                    k.left < e->rect.right) {
                    ok = true;
                    used[static_cast<size_t>(i)] = true;
                }
            }
            right[t.kind] += ok;
            ++total[t.kind];
            if (t.kind == "clean") {
                rightPerClef[k.clef] += ok;
                ++totalPerClef[k.clef];
            }
            log += "  stave " + std::to_string(k.stave) + " clef " + std::to_string(k.clef) + ": " +
                   std::to_string(k.count) + (k.flats ? " flats" : " sharps") + ", found " + got + (ok ? "\n" : "  wrong\n");
        }
        for (size_t i = 0; i < used.size(); ++i)
            wrong[t.kind] += used[i] ? 0 : 1;
        std::printf("%s\n%s", t.file.c_str(), log.c_str());
    }
    for (const auto& [clef, n] : rightPerClef)
        std::printf("clean, clef %d: %d of %d\n", clef, n, totalPerClef[clef]);
    struct Goal
    {
        const char* kind;
        int right, wrong;
    } goals[] = {{"clean", 42, 0}, {"noise", 41, 1}, {"blur", 42, 0}};
    for (const Goal& g : goals) {
        std::printf("%s: %d of %d right, %d wrong entries\n", g.kind, right[g.kind], total[g.kind], wrong[g.kind]);
        EXPECT_EQ(total[g.kind], 51) << g.kind;
        EXPECT_GE(right[g.kind], g.right) << g.kind;
        EXPECT_LE(wrong[g.kind], g.wrong) << g.kind;
    }
}

// Seven flats as engraved: under the bass clef the seventh, F flat, stands
// in the space below the stave (pages/signs/allkeys3-300.tif), under the
// soprano clef in the third space from the top (allkeys2-300.tif), its stem
// reaching up to the second space.
TEST(KeyPages, SevenFlatsUnderTheBassAndSopranoClefs)
{
    struct Row
    {
        const char* page;
        int clef;
    } rows[] = {{"allkeys3-300", 2}, {"allkeys2-300", test::kTruthSopranoClef}};
    for (const Row& r : rows) {
        const std::vector<SignPageTruth> pages = ReadKeyTruth(r.page);
        ASSERT_EQ(pages.size(), 1u) << r.page;
        const SignPageTruth& t = pages[0];
        const auto k = std::find_if(t.keys.begin(), t.keys.end(), [&](const KeyTruth& key) {
            return key.clef == r.clef && key.flats == 1 && key.count == 7;
        });
        ASSERT_NE(k, t.keys.end()) << r.page;
        KeyPageRun run;
        ASSERT_TRUE(run.Run(t)) << r.page;
        const auto* e = run.On(k->stave);
        ASSERT_NE(e, nullptr) << r.page;
        EXPECT_EQ(e->flat, 1) << r.page;
        EXPECT_EQ(e->accCount, 7) << r.page;
    }
}

// Sharps under the soprano clef as engraved within the stave
// (pages/signs/allkeys1-300.tif, staves 1 to 6): F, then C on the bottom
// line, G, D, A, E and B, each after the first a fourth down or a fifth
// up.  Keys of two to seven sharps.
TEST(KeyPages, SopranoSharpsWithinTheStave)
{
    const std::vector<SignPageTruth> pages = ReadKeyTruth("allkeys1-300");
    ASSERT_EQ(pages.size(), 1u);
    KeyPageRun run;
    ASSERT_TRUE(run.Run(pages[0]));
    int seen = 0;
    for (const KeyTruth& k : pages[0].keys) {
        if (k.clef != test::kTruthSopranoClef || k.flats != 0 || k.count < 2)
            continue;
        ++seen;
        const auto* e = run.On(k.stave);
        ASSERT_NE(e, nullptr) << "stave " << k.stave;
        EXPECT_EQ(e->flat, 0) << "stave " << k.stave;
        EXPECT_EQ(e->accCount, k.count) << "stave " << k.stave;
    }
    EXPECT_EQ(seen, 6);
}

// --- Cancelling naturals --------------------------------------------------------

TEST(NaturalRecognizer, PositionPatternsAndStickTests)
{
    int levels[NaturalSignatureRecognizer::kPatterns][7];
    NaturalSignatureRecognizer::FillLevels(levels);
    const std::vector<std::vector<int>> patterns = {
        {0, 3, -1, 2, 5, 1, 4}, {4, 1, 5, 2, 6, 3, 7}, {2, 5, 1, 4, 7, 3, 6}, {6, 3, 7, 4, 8, 5, 10},
        {6, 2, 5, 1, 4, 0, 3},  {3, 0, 4, 1, 5, 2, 6}, {1, 4, 0, 3, 6, 2, 5}, {5, 2, 6, 3, 7, 4, 8},
    };
    for (int p = 0; p < NaturalSignatureRecognizer::kPatterns; ++p)
        EXPECT_EQ(std::vector<int>(levels[p], levels[p] + 7), patterns[static_cast<size_t>(p)]) << p;

    // Tests written as level and threshold, negative for "at most".
    struct Row
    {
        int level;
        bool up, beyond;
        std::vector<std::pair<int, int>> tests;
    } rows[] = {
        {3, true, false, {{3, 750}, {-1, -400}, {7, -400}, {9, -350}}},
        {3, false, false, {{3, 750}, {-1, -400}, {7, -400}, {9, -350}}},
        {3, true, true, {{3, 750}, {-1, -400}}},              // no white spaces below
        {3, false, true, {{3, 750}, {7, -400}, {9, -350}}},   // none above
        {4, true, false, {{3, 600}, {5, 600}, {-1, -350}, {9, -350}}},
        {4, true, true, {{3, 600}, {5, 600}, {-1, -350}}},
        {-1, false, true, {{-1, 750}, {3, -400}, {5, -350}, {7, -350}, {9, -350}}},   // nothing above it
        {10, false, false, {{9, 600}, {11, 600}, {-1, -350}, {1, -350}, {3, -350}, {5, -350}}},
    };
    for (const Row& r : rows) {
        KeySignatureRecognizer::BlacknessParams p;
        NaturalSignatureRecognizer::CreateNaturalBlacknessParams(r.level, r.up, r.beyond, p);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < p.count; ++i)
            got.emplace_back(p.tests[i].level, p.tests[i].atLeast ? p.tests[i].threshold : -p.tests[i].threshold);
        EXPECT_EQ(got, r.tests) << r.level << " " << r.up << " " << r.beyond;
        EXPECT_EQ(p.level, r.level);
    }
}

TEST(NaturalRecognizer, OverlappingCandidatesOfAStaveKeepOne)
{
    // Naturals of width w, 4 apart.
    auto naturals = [](int x, int count, std::vector<int> widths = {}) {
        KeySignature k(0, KeySignature::kTreble, KeySignature::kNaturals, 0);
        k.count = count;
        for (int i = 0; i < count; ++i) {
            const int w = i < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(i)] : 10;
            k.rects[i] = vireo::Rect{x + 14 * i, 60, w, 40};
        }
        return k;
    };
    struct Row
    {
        const char* what;
        KeySignature a, b;
        int survivors;
        int firstX, firstCount;   // the first survivor
    } rows[] = {
        {"fewer naturals lose", naturals(200, 2), naturals(200, 3), 1, 200, 3},
        {"fewer naturals lose, the later", naturals(200, 3), naturals(214, 2), 1, 200, 3},
        {"equal: the steadier widths win", naturals(200, 2, {10, 14}), naturals(202, 2), 1, 202, 2},
        {"equal and as steady: the earlier stays", naturals(202, 2), naturals(200, 2), 1, 202, 2},
        {"a sixth of the narrower: a conflict", naturals(200, 2), naturals(220, 2), 1, 200, 2},
        {"an eighth: both", naturals(200, 2), naturals(221, 2), 2, 200, 2},
        {"apart in y: both", naturals(200, 2), [&] { KeySignature k = naturals(200, 2); for (auto& r : k.rects) r.y += 200; return k; }(), 2, 200, 2},
    };
    KeyPage page;
    NaturalSignatureRecognizer recognizer(page.loc());
    for (const Row& r : rows) {
        KeySignature row[3] = {naturals(0, 2), r.a, r.b};   // the first is another stave's
        row[0].stave = 1;
        int count = 3;
        const int to = recognizer.ResolveConflicts(row, 1, 3, count);
        EXPECT_EQ(count, 1 + r.survivors) << r.what;
        EXPECT_EQ(to, count) << r.what;
        EXPECT_EQ(row[0].stave, 1) << r.what;
        EXPECT_EQ(row[1].rects[0].x, r.firstX) << r.what;
        EXPECT_EQ(row[1].count, r.firstCount) << r.what;
    }
    // Of three overlapping candidates one stays.
    KeySignature three[3] = {naturals(200, 2), naturals(204, 3), naturals(208, 2)};
    int count = 3;
    recognizer.ResolveConflicts(three, 0, 3, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(three[0].rects[0].x, 204);
    EXPECT_EQ(NaturalSignatureRecognizer::WidthDeviation(naturals(0, 3, {10, 13, 10})), 1 + 2 + 1);
}

// The boxes the recognizers asked the symbol network about, kept for the
// training tools (KeyCheckBoxes): none unless asked for; when asked for,
// each holds the network's own answer for it, and every natural of the
// page's cancellations lies in a box answered a natural.
TEST(KeySignatureManager, KeptSymbolAnswersAreTheNetworksAnswersForTheirBoxes)
{
    std::vector<SignPageTruth> pages = test::ReadSignTruth();
    const auto page = std::find_if(pages.begin(), pages.end(), [](const SignPageTruth& p) { return p.file == "cancels-300.tif"; });
    ASSERT_NE(page, pages.end());
    KeyPageRun run;
    ASSERT_TRUE(run.Run(*page));
    CLocMgrKeySign& m = run.c.locPage.m_mgrKeySign;
    EXPECT_TRUE(m.SymbolAnswers().empty());
    std::vector<CRect> naturals;
    for (int i = 0; i < m.GetSymbolCount(); ++i)
        if (const auto* e = m.GetEntry(i))
            naturals.insert(naturals.end(), e->naturals, e->naturals + e->naturalCount);
    ASSERT_GE(naturals.size(), 12u);
    m.KeepSymbolAnswers(true);
    m.Recognize();
    ASSERT_FALSE(m.SymbolAnswers().empty());
    // Each box says which of sharp (bit 0), flat (1) and natural (2) the
    // recognizers looked for in it.
    for (const CLocMgrKeySign::SymbolAnswer& a : m.SymbolAnswers()) {
        ASSERT_EQ(a.type, run.recognizer->recognizeSymbol(a.box)->type)
            << a.box.x << "," << a.box.y << " " << a.box.width << "x" << a.box.height;
        EXPECT_NE(a.asked, 0u);
        EXPECT_EQ(a.asked & ~7u, 0u);
    }
    for (const CRect& n : naturals) {
        const bool asked = std::any_of(m.SymbolAnswers().begin(), m.SymbolAnswers().end(), [&](const auto& a) {
            return a.type == vireo::Natural && (a.asked & 4u) != 0 && a.box.x <= n.left &&
                   a.box.x + a.box.width >= n.right && a.box.y <= n.top && a.box.y + a.box.height >= n.bottom;
        });
        EXPECT_TRUE(asked) << n.left << "," << n.top << " " << n.right << "," << n.bottom;
    }
}

// What the manager holds after a Recognize, and the boxes it asked the
// network about, written out for comparing.
std::string KeysHeld(const CLocMgrKeySign& m)
{
    std::ostringstream out;
    const auto rect = [&](const CRect& r) { out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ' '; };
    for (int i = 0; i < m.GetSymbolCount(); ++i) {
        const auto* e = m.GetEntry(i);
        if (e == nullptr) {
            out << "record ";
            rect(m.GetSymbol(i)->rect);
            out << '\n';
            continue;
        }
        out << "stave " << e->stave << " flat " << e->flat << " conditional " << e->conditional << " at ";
        rect(e->rect);
        out << "accidentals ";
        for (int k = 0; k < e->accCount; ++k)
            rect(e->accs[k]);
        out << "naturals ";
        for (int k = 0; k < e->naturalCount; ++k)
            rect(e->naturals[k]);
        out << '\n';
    }
    for (const CLocMgrKeySign::SymbolAnswer& a : m.SymbolAnswers())
        out << "asked " << a.box.x << ',' << a.box.y << ',' << a.box.width << ',' << a.box.height << ' '
            << static_cast<int>(a.type) << ' ' << a.asked << '\n';
    return out.str();
}

// The nine searches run side by side by idle helpers (each helper's slot
// with a page image and networks of its own) give the entries and the
// asked boxes of one thread: pages of every key under five clefs and of
// cancelling naturals.
TEST(KeySignatureManager, SearchesRunByIdleHelpersFindWhatOneThreadFinds)
{
    std::vector<SignPageTruth> pages = test::ReadSignTruth();
    int checked = 0;
    int helped = 0;
    for (const SignPageTruth& page : pages) {
        if (page.file != "keys-300.tif" && page.file != "cancels-300.tif" && !page.Named("allkeys1"))
            continue;
        KeyPageRun run;
        ASSERT_TRUE(run.Run(page)) << page.file;
        CLocMgrKeySign& m = run.c.locPage.m_mgrKeySign;
        m.KeepSymbolAnswers(true);
        m.Clear();
        m.Recognize();
        const std::string alone = KeysHeld(m);
        ASSERT_NE(m.GetSymbolCount(), 0) << page.file;
        for (const int threads : {2, 4, 9}) {
            m.Clear();
            helped += test::WithIdleHelpers(threads, [&] { m.Recognize(); });
            EXPECT_EQ(KeysHeld(m), alone) << page.file << ", " << threads << " threads";
        }
        ++checked;
    }
    EXPECT_GE(checked, 3);
    EXPECT_GT(helped, 0) << "searches run by a helper";
}

// pages/signs/cancels-*.tif (make-sign-pages.py): a key at the start of each
// of twelve lines, and a key change after two measures whose naturals
// cancel the old key, all of it or the accidentals the new key no longer
// has, sometimes followed by the new key.  A cancellation is right when an
// entry on its stave holds as many naturals over its columns (a single
// natural when there is none: the recognizer needs two); the key after it
// when that entry has the new key's kind and count (a key of one accidental
// is never found, so two of the five stay unread).  Figures in
// docs/recognition-accuracy.md; a test fails when one drops by more than a
// point.
TEST(NaturalPages, TheCancellingNaturalsOfTheEngravedPages)
{
    std::vector<SignPageTruth> pages = test::ReadSignTruth();
    pages.erase(std::remove_if(pages.begin(), pages.end(), [](const SignPageTruth& p) { return p.cancels.empty(); }),
                pages.end());
    ASSERT_EQ(pages.size(), 3u);
    struct Goal
    {
        const char* kind;
        int naturals, keys, wrong;
    } goals[] = {{"clean", 12, 3, 0}, {"noise", 12, 3, 0}, {"blur", 12, 3, 0}};
    for (const SignPageTruth& t : pages) {
        KeyPageRun run;
        ASSERT_TRUE(run.Run(t)) << t.file;
        const CLocMgrKeySign& m = run.c.locPage.m_mgrKeySign;
        const PageDescr& page = *run.c.pageDescr;
        // The stave of a truth box: the one whose lines it lies between.
        auto staveOf = [&](int top, int bottom) {
            const int mid = (top + bottom) / 2;
            for (int s = 0; s < page.staveCount; ++s)
                if (mid >= page.staves[s].cuts[0].lineY[0] - 40 && mid <= page.staves[s].cuts[0].lineY[4] + 40)
                    return s;
            return -1;
        };
        int naturals = 0, keys = 0, changes = 0, wrong = 0;
        std::string log;
        for (const test::CancelTruth& c : t.cancels) {
            const int s = staveOf(c.top, c.bottom);
            const CLocMgrKeySign::TLocMgrKeySignData* hit = nullptr;
            for (int i = 0; i < m.GetSymbolCount(); ++i) {
                const auto* e = m.GetEntry(i);
                if (e != nullptr && e->stave == s && e->naturalCount > 0 && e->naturals[0].left < c.right &&
                    c.left < e->naturals[e->naturalCount - 1].right)
                    hit = e;
            }
            // A single natural is never a cancellation of the recognizers.
            const bool ok = c.naturals >= 2 ? hit != nullptr && hit->naturalCount == c.naturals : hit == nullptr;
            naturals += ok ? 1 : 0;
            log += "  stave " + std::to_string(s) + ": " + std::to_string(c.naturals) + " naturals, found " +
                   std::to_string(hit != nullptr ? hit->naturalCount : 0);
            for (const test::KeyAtTruth& k : t.keysAt)
                if (k.stave == c.stave && k.change == 1) {
                    ++changes;
                    const bool keyOk = hit != nullptr && (hit->flat != 0) == (k.flats != 0) && hit->accCount == k.count;
                    keys += keyOk ? 1 : 0;
                    log += ", then " + std::to_string(k.count) + (k.flats ? " flats" : " sharps") + ": " +
                           (hit != nullptr ? std::to_string(hit->accCount) : std::string("none"));
                }
            log += ok ? " right\n" : " wrong\n";
        }
        // Entries with naturals where the page has none.
        for (int i = 0; i < m.GetSymbolCount(); ++i) {
            const auto* e = m.GetEntry(i);
            if (e == nullptr || e->naturalCount == 0)
                continue;
            bool over = false;
            for (const test::CancelTruth& c : t.cancels)
                over = over || (staveOf(c.top, c.bottom) == e->stave && e->naturals[0].left < c.right &&
                                c.left < e->naturals[e->naturalCount - 1].right);
            if (!over) {
                ++wrong;
                log += "  stave " + std::to_string(e->stave) + ": " + std::to_string(e->naturalCount) +
                       " naturals at " + std::to_string(e->naturals[0].left) + " wrong\n";
            }
        }
        std::printf("%s: staves %d, cancellations right %d / %zu, keys after them %d / %d, wrong entries %d\n%s",
                    t.file.c_str(), page.staveCount, naturals, t.cancels.size(), keys, changes, wrong, log.c_str());
        for (const Goal& g : goals)
            if (t.kind == g.kind) {
                EXPECT_GE(naturals, g.naturals) << t.file;
                EXPECT_GE(keys, g.keys) << t.file;
                EXPECT_LE(wrong, g.wrong) << t.file;
            }
    }
}

} // namespace
} // namespace qn
