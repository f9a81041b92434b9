// The recognition page's framework: stave parameters, the exception family,
// the symbol manager base, the recognition stave and the page itself.

#include "../LocTestSupport.h"
#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocMgr.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Page/PagePass.h"
#include "vireo/Exceptions.h"

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::MakeStaveDescr;

TiffStruct Page(int w, int h)
{
    return MakeTiffStruct(w, h, true);
}

// --- Stave parameters ----------------------------------------------------

TEST(LocStaveParams, RunningAveragesRoundHalvesUp)
{
    StaveDescr d;
    MakeStaveDescr(d, 100, 900, 200, 20);
    TiffStruct t = Page(1000, 1000);
    CLocStaveParams p;
    p.Clear();
    p.Set(&d, &t, 10, 12, 77);
    p.AddQuarterNoteWidth(12);
    EXPECT_EQ(p.m_nQuarterNoteWidth, 11);   // (22 + 1) / 2
    p.AddQuarterNoteWidth(12);
    EXPECT_EQ(p.m_nQuarterNoteWidth, 11);   // (34 + 1) / 3
    p.SetBeamThickness(5);
    p.AddBeamThickness(30, 4);
    EXPECT_EQ(p.m_nBeamThickness, 5);
    EXPECT_EQ(p.m_nBeamThicknessWeight, 1);
    p.AddBeamThickness(9, 0);
    EXPECT_EQ(p.m_nBeamThickness, 8);   // (5 + 36 + 2) / 5
    EXPECT_EQ(p.m_nLinesProjectionMedian, 77);
    EXPECT_EQ(p.m_nStaveHeight, 80);
}

TEST(LocStaveParams, SetRaisesForOneCutAfterTheWidths)
{
    StaveDescr d;
    MakeStaveDescr(d, 100, 900, 200, 20);
    d.cutCount = 1;
    TiffStruct t = Page(1000, 1000);
    CLocStaveParams p;
    p.Clear();
    p.m_dSlope = 3.0;
    EXPECT_THROW(p.Set(&d, &t, 10, 12, 77), CLocExc_BadStaveParamsCut);
    EXPECT_EQ(p.m_bSet, 1);
    EXPECT_EQ(p.m_nQuarterNoteWidth, 10);
    EXPECT_EQ(p.m_dSlope, 0.0);
    EXPECT_EQ(p.m_nLinesProjectionMedian, 0);
}

TEST(LocStaveParams, SlopeAndThinThickLines)
{
    StaveDescr d;
    MakeStaveDescr(d, 100, 900, 200, 20);
    d.cuts[2].lineY[0] = 208;
    TiffStruct t = Page(1000, 1000);
    CLocStaveParams p;
    p.Clear();
    p.Set(&d, &t, 10, 12, 0);
    EXPECT_DOUBLE_EQ(p.m_dSlope, 8.0 / 800.0);
    struct Row
    {
        int thickness;
        int ratio;
        bool thin, thick;
    } rows[] = {{10, 100, true, false}, {25, 250, false, true}, {15, 150, false, false}};
    for (const Row& r : rows) {
        d.lineThickness = r.thickness;
        EXPECT_EQ(p.CalculateStaffLinesRatio(), r.ratio);
        EXPECT_EQ(p.AreStaffLinesThin(), r.thin);
        EXPECT_EQ(p.AreStaffLinesThick(), r.thick);
    }
}

TEST(LocStaveParams, TraceBuffersAndClamping)
{
    CLocStaveParams p;
    p.Clear();
    EXPECT_THROW(p.GetTrBuf(0), CLocExc_BadStaveParamsTrBuf);
    short a[11][4] = {};
    short* bufs[11];
    for (int i = 0; i < 11; ++i)
        bufs[i] = a[i];
    p.m_ppTrBuf = bufs;
    EXPECT_EQ(p.GetTrBuf(10), a[10]);
    try {
        p.GetTrBuf(11);
        FAIL();
    } catch (const CLocExc_BadStaveParamsTrBufNum& e) {
        EXPECT_EQ(e.GetNum(), 11);
        EXPECT_STREQ(e.GetDescription().GetString(), "CLocExc_BadStaveParamsTrBufNum(11)");
    }
    EXPECT_THROW(p.GetTrBuf(-1), CLocExc_BadNum);

    StaveDescr d;
    MakeStaveDescr(d, 100, 900, 200, 20);
    TiffStruct t = Page(2000, 3000);
    p.Set(&d, &t, 10, 12, 0);
    CRect r(-3, 5, 5000, 7000);
    p.CorrectToTiff(r);
    EXPECT_EQ(r, CRect(0, 5, 1999, 2999));
    QNRECT q{-3, 5, 5000, 7000};
    p.CorrectToTiff(q);
    EXPECT_EQ(q.left, 0);
    EXPECT_EQ(q.right, 1999);
    EXPECT_EQ(q.bottom, 2999);

    QNRECT s{110, 210, 120, 230};
    p.PageToStaveQNRect(&s, nullptr, 50);
    EXPECT_EQ(s.left, 10);
    EXPECT_EQ(s.top, 60);
    p.PageToStaveQNRect(nullptr, nullptr, 50);
}

// The run's trace buffers are sized by the page's longer side; a profile
// down a stem may run nearly the height of a portrait page.  Asked against
// the page's width instead, a stem reaching from the last stave found on a
// turned page to its bottom failed the whole page.
TEST(LocStaveParams, AProfileAsLongAsAPortraitPageIsHigh)
{
    CLocStaveParams p;
    p.Clear();
    StaveDescr d;
    MakeStaveDescr(d, 100, 900, 200, 20);
    TiffStruct t = Page(2000, 3000);
    p.Set(&d, &t, 10, 12, 0);
    std::vector<short> a(11 * 4 * 3000);
    short* bufs[11];
    for (int i = 0; i < 11; ++i)
        bufs[i] = a.data() + i * 4 * 3000;
    p.m_ppTrBuf = bufs;
    EXPECT_EQ(p.GetTrBuf(4, 2500), bufs[4]);
    EXPECT_EQ(p.GetTrBuf(5, 3000), bufs[5]);
    EXPECT_THROW(p.GetTrBuf(4, 3001), CLocExc_BadStaveParamsTrBuf);
    p.m_nTrBufLength = 400;
    EXPECT_THROW(p.GetTrBuf(4, 401), CLocExc_BadStaveParamsTrBuf);
}

TEST(LocStaveParams, FeatureMemberships)
{
    struct Row
    {
        double min, fullMin, fullMax, max, x, expected;
    } rows[] = {
        {2, 2, 5, 8, 2, 1.0},           // on the plateau
        {2, 2.000001, 5, 8, 2, 0.5},    // a rising edge narrower than 1e-5
        {2, 4, 5, 8, 3, 0.5},
        {2, 4, 5, 8, 7, 1.0 / 3},
        {2, 4, 5, 8, 9, 0.0},
        {2, 4, 5, 8, 1, 0.0},
        {2, 4, 5, 5.000001, 5.0000005, 0.5},  // a falling edge narrower than 1e-5
    };
    for (const Row& r : rows) {
        TFeatureRange f[2] = {{1, r.min, r.max, r.fullMin, r.fullMax, r.x, 0}, {}};
        EXPECT_NEAR(FeaturesCalculate(f, 2), r.expected, 1e-9) << r.x;
        EXPECT_NEAR(f[1].value, r.expected, 1e-9);
        EXPECT_NEAR(f[1].membership, r.expected, 1e-9);
    }
    TFeatureRange w[3] = {{3, 0, 10, 0, 10, 5, 0}, {1, 0, 10, 6, 10, 3, 0}, {}};
    EXPECT_NEAR(FeaturesCalculate(w, 3), (3 * 1.0 + 1 * 0.5) / 4, 1e-12);
    TFeatureRange none[1] = {{}};
    EXPECT_EQ(FeaturesCalculate(none, 1), 0.0);
}

TEST(LocExc, Descriptions)
{
    EXPECT_STREQ(CLocExc_NoEmptyStem().GetDescription().GetString(), "CLocExc_NoEmptyStem");
    EXPECT_STREQ(CLocExc_BadRect(1, 2, 3, 4).GetDescription().GetString(), "CLocExc_BadRect(1,2,3,4)");
    EXPECT_STREQ(CLocExc_BadNumStave(-1).GetDescription().GetString(), "CLocExc_BadNumStave(-1)");
    EXPECT_STREQ(CLocExc_BadNum(7).GetDescription().GetString(), "CLocExc_BadNum(7)");
    // The two roots are unrelated: a handler of one never sees the other.
    bool caughtAsLocExc = false;
    try {
        try {
            throw CLocExc_BadNumStem(3);
        } catch (const CLocExc&) {
            caughtAsLocExc = true;
        }
    } catch (const CLocExc_BadNum& e) {
        EXPECT_EQ(e.GetNum(), 3);
    }
    EXPECT_FALSE(caughtAsLocExc);
}

// --- Symbol manager base --------------------------------------------------

class NamedMgr : public CLocMgr
{
public:
    using CLocMgr::CLocMgr;
    void InsertSymbolToEMF(int i, CLocScoreCreator& creator, int) override
    {
        creator.Record(std::to_string(GetSymbol(i)->stave) + ":" + std::to_string(GetSymbol(i)->rect.left));
    }
};

TEST(LocMgr, SortsStaveByStaveRightMostFirstAndMakesEachStaveCurrentOnce)
{
    NamedMgr m(nullptr);
    m.AddSymbol(1, CRect(50, 0, 60, 10));
    m.AddSymbol(0, CRect(10, 0, 20, 10));
    m.AddSymbol(0, CRect(30, 0, 40, 10));
    m.AddSymbol(1, CRect(20, 0, 30, 10));
    TakeStandInCalls();
    CLocScoreCreator creator;
    m.InsertToEMF(creator, 0);
    const std::vector<std::string> expected = {
        "CLocScoreCreator::SetStaveWithNumber(0,0)", "CLocScoreCreator::Insert 0:30", "CLocScoreCreator::Insert 0:10",
        "CLocScoreCreator::SetStaveWithNumber(0,1)", "CLocScoreCreator::Insert 1:50", "CLocScoreCreator::Insert 1:20"};
    EXPECT_EQ(TakeStandInCalls(), expected);
}

TEST(LocMgr, EmptyManagerAndOverlapThreshold)
{
    CLocMgrTrash m(nullptr);
    CLocScoreCreator creator;
    TakeStandInCalls();
    m.Sort();
    m.InsertToEMF(creator, 0);
    EXPECT_TRUE(TakeStandInCalls().empty());
    EXPECT_EQ(m.MaxIntersectionArea(vireo::Rect{0, 0, 10, 10}), 0);
    EXPECT_FALSE(m.IsSymbol(vireo::Rect{0, 0, 10, 10}, 1));

    m.AddSymbol(0, CRect(5, 0, 20, 10));   // covers 50 pixels of (0, 0, 10, 10)
    EXPECT_TRUE(m.IsSymbol(vireo::Rect{0, 0, 10, 10}, 500));
    EXPECT_FALSE(m.IsSymbol(vireo::Rect{0, 0, 10, 10}, 501));
    EXPECT_FALSE(m.IsSymbol(vireo::Rect{5, 0, 0, 10}, 0));
    EXPECT_FALSE(m.IsSymbol(vireo::Rect{5, 0, 10, 0}, 0));

    // A plain manager writes nothing but still makes each stave current.
    m.AddSymbol(2, CRect(1, 1, 2, 2));
    m.InsertToEMF(creator, 3);
    const std::vector<std::string> expected = {"CLocScoreCreator::SetStaveWithNumber(3,0)",
                                               "CLocScoreCreator::SetStaveWithNumber(3,2)"};
    EXPECT_EQ(TakeStandInCalls(), expected);
}

TEST(LocMgr, RemoveSymbolKeepsOrderAndChecksIndices)
{
    CLocMgrText m(nullptr);
    for (int i = 0; i < 3; ++i)
        m.AddSymbol(i, CRect(i, 0, i + 1, 1));
    EXPECT_EQ(m.RemoveSymbol(1), 2);
    EXPECT_EQ(m.GetSymbol(0)->stave, 0);
    EXPECT_EQ(m.GetSymbol(1)->stave, 2);
    try {
        m.RemoveSymbol(3);
        FAIL();
    } catch (const CLocExc_BadNum& e) {
        EXPECT_EQ(e.GetNum(), 3);
    }
    EXPECT_THROW(m.GetSymbol(-1), CLocExc_BadNum);
    CLocRemover remover(nullptr);
    m.RemoveFromImage(remover);
    EXPECT_EQ(remover.GetRects().size(), 2u);
}

// --- Recognition stave ------------------------------------------------------

TEST(LocStave, StemsByRectangleKeepDescendingLefts)
{
    auto stave = std::make_unique<CLocStave>(nullptr, 0);
    for (int left : {100, 300, 200})
        stave->InsertStem(CRect(left, 0, left + 4, 50));
    EXPECT_EQ(stave->GetLocStem(0).m_rcVertStick.left, 300);
    EXPECT_EQ(stave->GetLocStem(1).m_rcVertStick.left, 200);
    EXPECT_EQ(stave->GetLocStem(2).m_rcVertStick.left, 100);
    EXPECT_EQ(stave->InsertStem(CRect(200, 10, 205, 40)), 2);   // after the existing 200
    EXPECT_EQ(stave->GetLocStem(1).m_rcVertStick.top, 0);
    EXPECT_EQ(stave->GetLocStem(2).m_rcVertStick.top, 10);
    EXPECT_TRUE(stave->AreLocStemsSorted());
}

TEST(LocStave, SlotLimits)
{
    auto stave = std::make_unique<CLocStave>(nullptr, 0);
    EXPECT_NO_THROW(stave->GetLocStem(255));
    try {
        stave->GetLocStem(256);
        FAIL();
    } catch (const CLocExc_BadNumStem& e) {
        EXPECT_EQ(e.GetNum(), 256);
    }
    EXPECT_THROW(stave->GetLocStem(-1), CLocExc_BadNumStem);
    EXPECT_THROW(stave->EmptyLocStem(), CLocExc_NoTakenStem);
    for (int i = 0; i < 255; ++i)
        stave->GetEmptyLocStem();
    EXPECT_THROW(stave->GetEmptyLocStem(), CLocExc_NoEmptyStem);
    CLocStem copy;
    stave->InsertStemAsDuplication(copy);   // nearly full: dropped
    EXPECT_EQ(stave->GetStemCount(), 255);
    EXPECT_EQ(copy.m_bDuplicated, 0);
    EXPECT_NO_THROW(stave->InsertStem(CRect(0, 0, 1, 1)));
    try {
        stave->InsertStem(CRect(0, 0, 1, 1));
        FAIL();
    } catch (const CLocExc_BadNumStem& e) {
        EXPECT_EQ(e.GetNum(), 256);
    }
    EXPECT_THROW(stave->InsertStem(0, copy), CLocExc_BadNumStem);
    EXPECT_EQ(stave->RemoveStem(0), 255);
    EXPECT_THROW(stave->RemoveStem(255), CLocExc_BadNumStem);
}

TEST(LocStave, NearestStem)
{
    auto stave = std::make_unique<CLocStave>(nullptr, 0);
    stave->InsertStem(CRect(300, 0, 305, 50));   // right 304 inclusive
    stave->InsertStem(CRect(100, 0, 105, 50));
    stave->GetLocStem(0).m_rcVertStick.right = 304;
    stave->GetLocStem(1).m_rcVertStick.right = 104;
    struct Row
    {
        int x, left;
    } rows[] = {{150, 100}, {250, 300}, {50, 100}, {400, 300}};
    for (const Row& r : rows)
        EXPECT_EQ(stave->GetNearestLocStem(CPoint(r.x, 0))->m_rcVertStick.left, r.left) << r.x;
    auto empty = std::make_unique<CLocStave>(nullptr, 1);
    EXPECT_EQ(empty->GetNearestLocStem(CPoint(0, 0)), nullptr);
}

TEST(LocStave, SortedViewFollowsEveryChange)
{
    auto stave = std::make_unique<CLocStave>(nullptr, 0);
    stave->InsertStem(CRect(300, 0, 305, 50));
    stave->InsertStem(CRect(100, 0, 105, 50));
    CLocStem ext;
    ext.m_rcVertStick = CRect(200, 0, 204, 50);
    stave->InsertExternalStem(ext);
    ASSERT_EQ(stave->GetNAllStems(), 3);
    EXPECT_EQ(stave->GetSortedStemAll(1)->m_rcVertStick.left, 200);
    // Remove one and add another: the count stays, the view must not.
    stave->RemoveStem(0);
    stave->InsertStem(CRect(150, 0, 155, 50));
    ASSERT_EQ(stave->GetNAllStems(), 3);
    EXPECT_EQ(stave->GetSortedStemAll(0)->m_rcVertStick.left, 200);
    EXPECT_EQ(stave->GetSortedStemAll(1)->m_rcVertStick.left, 150);
    EXPECT_EQ(stave->GetSortedStemAll(2)->m_rcVertStick.left, 100);
}

TEST(LocStave, CopyAndGeometry)
{
    auto a = std::make_unique<CLocStave>(nullptr, 0);
    auto b = std::make_unique<CLocStave>(nullptr, 1);
    for (int i = 0; i < 10; ++i)
        a->InsertStem(CRect(i * 10, 0, i * 10 + 2, 5));
    a->InsertExternalStem(CLocStem());
    a->InsertExternalStem(CLocStem());
    for (int i = 0; i < 20; ++i)
        b->InsertStem(CRect(i * 10, 0, i * 10 + 2, 5));
    *b = *a;
    EXPECT_EQ(b->GetStemCount(), 10);
    EXPECT_EQ(b->m_aExternalStems.size(), 2u);
    EXPECT_EQ(b->GetNAllStems(), 12);
    EXPECT_EQ(b->GetNumber(), 1);

    StaveDescr d;
    MakeStaveDescr(d, 100, 900, 200, 20);
    TiffStruct t = Page(1000, 1000);
    a->GetParams().Set(&d, &t, 10, 12, 0);
    EXPECT_FALSE(a->Contains(CRect(400, 197, 410, 250), 2));
    EXPECT_TRUE(a->Contains(CRect(400, 197, 410, 250), 3));
    EXPECT_EQ(a->GetCrossSection(500), CSize(200, 280));
    EXPECT_TRUE(a->Intersects(vireo::Rect{500, 280, 5, 5}));
    EXPECT_FALSE(a->Intersects(vireo::Rect{500, 281, 5, 5}));
    EXPECT_FALSE(a->Intersects(vireo::Rect{901, 220, 5, 5}));
    EXPECT_EQ(a->VerticalDistance(vireo::Rect{500, 290, 5, 5}), 10);
}

// --- The page ----------------------------------------------------------------

struct PageFixture
{
    explicit PageFixture(int staves, int w = 1000, int h = 2000) : page(w, h), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = staves;
        for (int i = 0; i < staves; ++i)
            MakeStaveDescr(pd.staves[i], 100, 900, 60 + 200 * i, 20);
    }
    CLocPage& loc() { return ctx.context.locPage; }
    void SetAll()
    {
        for (int i = 0; i < ctx.page().staveCount; ++i)
            loc().SetStaveParams(i, &ctx.page().staves[i], &ctx.context.pageHeader, 10, 12, 0);
    }
    test::TestPage page;
    test::PageContext ctx;
};

// The recognition context's stave parameters are those of its page's
// stave, which the later stages read.
TEST(LocPage, TheContextSetsTheStaveParametersOfItsPage)
{
    PageFixture f(1);
    f.ctx.context.SetStaveParams(0, &f.ctx.page().staves[0], &f.ctx.context.pageHeader, 14, 18, 7);
    const CLocStaveParams& params = f.loc().GetLocStave(0)->GetParams();
    EXPECT_EQ(params.m_bSet, 1);
    EXPECT_EQ(params.m_pStaveDescr, &f.ctx.page().staves[0]);
    EXPECT_EQ(params.m_nLinesProjectionMedian, 7);
}

TEST(LocPage, StaveNumbersAreChecked)
{
    PageFixture f(0);
    for (int bad : {64, -1}) {
        try {
            f.loc().GetLocStave(bad);
            FAIL();
        } catch (const CLocExc_BadNumStave& e) {
            EXPECT_EQ(e.GetNum(), bad);
        }
    }
    EXPECT_NE(f.loc().GetLocStave(3), nullptr);
    EXPECT_EQ(f.loc().m_nStaves, 1);
    EXPECT_EQ(f.loc().GetStaveCount(), 0);   // slots 0..2 are empty
    EXPECT_THROW(f.loc().GetLocStem(2, 0), CLocExc_BadNumStave);
    EXPECT_THROW(f.loc().RemoveStem(2, 0), CLocExc_BadNumStave);
}

TEST(LocPage, NearestStaveByCentre)
{
    PageFixture f(3);   // centres at 100, 300 and 500
    f.SetAll();
    struct Row
    {
        int centre, stave;
    } rows[] = {{200, 1}, {480, 2}, {90, 0}, {1500, 2}};
    for (const Row& r : rows) {
        int at = -1;
        EXPECT_NE(f.loc().GetLocStave(CRect(0, r.centre - 5, 10, r.centre + 5), &at), nullptr);
        EXPECT_EQ(at, r.stave) << r.centre;
    }
    PageFixture none(0);
    EXPECT_EQ(none.loc().GetLocStave(CRect(0, 0, 1, 1), nullptr), nullptr);
    EXPECT_EQ(f.loc().GetLocStave(f.loc().GetLocStave(1)->GetParams()), f.loc().GetLocStave(1));
    CLocStaveParams other;
    EXPECT_EQ(f.loc().GetLocStave(other), nullptr);
}

TEST(LocPage, BoundariesAndSystems)
{
    PageFixture f(3);
    test::JoinSystem(f.ctx.page(), 0, 1);
    f.SetAll();
    EXPECT_EQ(f.loc().GetStavesBoundary(2, 500), 1999);
    EXPECT_EQ(f.loc().GetStavesBoundary(0, 500), (140 + 260) / 2);
    EXPECT_EQ(f.loc().GetSystemCount(), 2);
    EXPECT_EQ(f.loc().GetSystemRange(0), std::make_pair(0, 1));
    EXPECT_EQ(f.loc().GetSystemRange(1), std::make_pair(2, 2));
    const auto unknown = f.loc().GetSystemRange(5);
    EXPECT_LT(unknown.second, unknown.first);
    EXPECT_EQ(f.loc().GetLocStave(2)->GetNumberInSystem(), 0);
    EXPECT_EQ(f.loc().GetLocStave(1)->GetNumberInSystem(), 1);
    int out[64];
    EXPECT_EQ(f.loc().GetIntersectedStaves(vireo::Rect{400, 100, 3, 300}, out), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
}

TEST(LocPage, FitsRectanglesToThePage)
{
    PageFixture f(0, 1000, 2000);
    vireo::Rect a{-5, 10, 20, 30};
    f.loc().FitToBoundaries(a);
    EXPECT_EQ(a, (vireo::Rect{0, 10, 20, 30}));
    vireo::Rect b{1200, 10, 20, 30};
    f.loc().FitToBoundaries(b);
    EXPECT_EQ(b, (vireo::Rect{0, 0, 0, 0}));
    vireo::Rect c{990, 1990, 20, 30};
    f.loc().FitToBoundaries(c);
    EXPECT_EQ(c, (vireo::Rect{990, 1990, 10, 10}));
    CRect d(-4, -4, 1200, 2500);
    f.loc().FitToBoundaries(d);
    EXPECT_EQ(d, CRect(0, 0, 1000, 2000));
    EXPECT_TRUE(f.loc().IsWithinPageBoundaries(vireo::Rect{0, 0, 1000, 2000}));
    EXPECT_FALSE(f.loc().IsWithinPageBoundaries(vireo::Rect{1, 0, 1000, 2000}));
    EXPECT_FALSE(f.loc().IsWithinPageBoundaries(vireo::Rect{1, 0, 0, 20}));
    EXPECT_FALSE(f.loc().IsText(vireo::Rect{0, 0, 10, 10}));
}

// Half of an eighth rest (its hook, 199, or its stroke, 200) is written
// only once its other half or the whole rest has joined it.
TEST(LocPage, ALoneHalfOfAnEighthRestIsNoRest)
{
    struct Row
    {
        const char* name;
        std::vector<int> parts;  // neural classes added at overlapping boxes
        int written;
    } rows[] = {
        {"a lone stroke", {200}, 0},
        {"a lone hook", {199}, 0},
        {"hook and stroke", {199, 200}, 1},
        {"stroke and whole rest", {200, 115}, 1},
        {"a whole eighth rest", {115}, 1},
        {"a quarter rest's upper part", {197}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PageFixture f(1);
        f.SetAll();
        CLocPage& p = f.loc();
        int top = 10;
        for (int part : r.parts) {
            p.m_mgrRest.Add(0, CRect(10, top, 20, top + 20), part == 197 ? 4 : 5, part);
            top += 10;
        }
        CLocScoreCreator creator;
        TakeStandInCalls();
        p.InsertToEMF(creator, 0);
        int written = 0;
        for (const std::string& c : TakeStandInCalls())
            written += c.rfind("CLocScoreCreator::InsertRestWithVEToCurrentStaff", 0) == 0 ? 1 : 0;
        EXPECT_EQ(written, r.written);
    }
}

TEST(LocPage, WritesInTheFixedOrderAndLeavesOutTheRest)
{
    PageFixture f(1);
    f.SetAll();
    CLocPage& p = f.loc();
    const CRect r(10, 10, 20, 20);
    p.m_mgrBarline.Add(0, r, false, 2);
    p.m_mgrBarline.Add(0, r, true, 1);   // erasing only
    QNRECT key{10, 10, 20, 20};
    p.m_mgrKeySign.Add(0, 0, 1, &key);
    CRect time = r, clef = r;
    p.m_mgrTimeSign.Add(true, 0, time, 3, 4);
    p.m_mgrClef.Add(0, clef, 1);
    p.m_mgrRest.Add(0, r, 4, 0);
    for (CLocMgr* m : std::initializer_list<CLocMgr*>{
             &p.m_pedalPed, &p.m_pedalStar, &p.m_dynPPPP, &p.m_dynPPP, &p.m_dynPP, &p.m_dynP, &p.m_dynMP,
             &p.m_dynFP, &p.m_dynMF, &p.m_dynF, &p.m_dynFF, &p.m_dynFFF, &p.m_dynFFFF, &p.m_dynSF, &p.m_dynSFZ,
             &p.m_mgrJumps, &p.m_mgrMultiMeasureRests, &p.m_mgrMeasureRepeat,
             &p.m_mgrLongPedal, &p.m_mgrTrill, &p.m_mgrFingering, &p.m_mgrGuitarChord, &p.m_mgrGuitar,
             &p.m_mgrText, &p.m_mgrTrash, &p.m_mgrOssia})
        m->AddSymbol(0, r);
    // A grace note is written with its stem's pitch; a group without a
    // stem has no pitch and is not written.
    CLocMgrGraceNotes::TLocMgrGraceNotesData* grace = p.m_mgrGraceNotes.Add(0, r);
    ASSERT_NE(grace, nullptr);
    CLocStem graceStem(&p, true);
    graceStem.GetEmptyLocNote().m_nEMFPitch = 130;
    grace->stems.push_back(graceStem);
    ASSERT_NE(p.m_mgrGraceNotes.Add(0, CRect(100, 10, 110, 20)), nullptr);
    // A stick without notes: no chord to write.
    p.GetLocStave(0)->InsertStem(CRect(50, 0, 52, 40));
    // An arc of stave 5: an arc makes its stave current before it is written.
    CArcheInfo arc(CPoint(10, 30), CPoint(60, 30), false);
    arc.m_nStave = 5;
    p.m_arches.AddArc(arc);
    CLocScoreCreator creator;
    TakeStandInCalls();
    p.InsertToEMF(creator, 0);
    std::vector<std::string> written;
    const std::string plain = "CLocScoreCreator::Insert ";
    for (const std::string& c : TakeStandInCalls())
        if (c.rfind("CLocScoreCreator::InsertBarline", 0) == 0 || c.rfind("CLocScoreCreator::InsertKeySign", 0) == 0 ||
            c.rfind("CLocScoreCreator::InsertTimeSignature", 0) == 0 || c.rfind("CLocScoreCreator::InsertClef", 0) == 0 ||
            c.rfind("CLocScoreCreator::InsertRest", 0) == 0 || c.rfind("CLocScoreCreator::InsertDyna", 0) == 0 ||
            c.rfind("CLocScoreCreator::InsertPedal", 0) == 0 || c.rfind("CLocScoreCreator::InsertMeasureRepeat", 0) == 0 ||
            c.rfind("CLocScoreCreator::InsertLongPedal", 0) == 0 || c.rfind("CLocScoreCreator::InsertGrace", 0) == 0 ||
            c.rfind("CLocScoreCreator::InsertTrill", 0) == 0 ||
            c == "CLocScoreCreator::SetStaveWithNumber(0,5)")
            written.push_back(c);
        else if (c.rfind(plain, 0) == 0)
            written.push_back(c.substr(plain.size()));
    const std::vector<std::string> expected = {
        "CLocScoreCreator::InsertBarlineToCurrentSystem(0,10,80,2)",
        "CLocScoreCreator::InsertKeySignToCurrentStaff(0,10,128,1)",
        "CLocScoreCreator::InsertTimeSignatureToCurrentSystem(0,10,3,4)",
        "CLocScoreCreator::InsertClefToCurrentStaff(0,10,1)",
        "CLocScoreCreator::InsertRestWithVEToCurrentStaff(0,10,4,0)", "CLocScoreCreator::InsertPedalToCurrentStaff(0,10,1)", "CLocScoreCreator::InsertPedalToCurrentStaff(0,10,0)",
        "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,4)", "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,5)",
        "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,6)", "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,15)",
        "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,7)", "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,8)",
        "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,9)", "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,11)",
        "CLocScoreCreator::InsertDynaSymbolCurrentStaff(0,10,12)",
        // Once in each pass: no tie fits without a page score.
        "CLocScoreCreator::SetStaveWithNumber(0,5)", "CLocScoreCreator::SetStaveWithNumber(0,5)",
        "CLocMgrMultiMeasureRests 0", "CLocScoreCreator::InsertGraceNote(0,10,130)",
        "CLocScoreCreator::InsertMeasureRepeat(0,10,0)", "CLocScoreCreator::InsertLongPedalToCurrentStaff(0,10,0)",
        "CLocScoreCreator::InsertTrillToCurrentStaff(0,10)"};
    EXPECT_EQ(written, expected);
}

TEST(LocPage, ClearEmptiesThePageButTheOssias)
{
    PageFixture f(2);
    f.SetAll();
    CLocPage& p = f.loc();
    p.m_mgrOssia.AddSymbol(0, CRect(0, 0, 5, 5));
    p.m_mgrClef.AddSymbol(0, CRect(0, 0, 5, 5));
    p.m_mgrBarline.sticks.push_back(vireo::Rect{1, 1, 2, 2});
    p.GetAllowVisiting(1) = {0, 0};
    p.m_bThinStems = true;
    p.m_pFloodFill = reinterpret_cast<FloodFill*>(&p);
    p.StoreBmp(std::unique_ptr<uint8_t[]>(new uint8_t[64]()));
    p.Clear();
    EXPECT_EQ(p.m_nStaves, 0);
    EXPECT_EQ(p.GetStaveCount(), 0);
    EXPECT_EQ(p.GetLocStave(0) != nullptr, true);   // created afresh
    EXPECT_EQ(p.GetAllowVisiting(1), std::make_pair(1, 1));
    EXPECT_EQ(p.GetStoredBmp(), nullptr);
    EXPECT_EQ(p.m_mgrClef.GetSymbolCount(), 0);
    EXPECT_TRUE(p.m_mgrBarline.sticks.empty());
    EXPECT_EQ(p.m_mgrOssia.GetSymbolCount(), 1);
    EXPECT_FALSE(p.m_bThinStems);
    EXPECT_EQ(p.m_pFloodFill, nullptr);
    EXPECT_EQ(p.m_pVireo, nullptr);
}

TEST(LocPage, StemMovesTellTheBeamsFirst)
{
    PageFixture f(1);
    f.SetAll();
    CLocPage& p = f.loc();
    EXPECT_EQ(p.InsertStemAndRefreshBeamsIds(0, CRect(100, 0, 103, 50)), 0);
    EXPECT_EQ(p.InsertStemAndRefreshBeamsIds(0, CRect(300, 0, 303, 50)), 0);
    CLocBeam beam(&p);
    beam.SetFirstBeam(CPoint(100, 0), CPoint(303, 0), 8);
    p.m_mgrBeam.InsertBeam(beam, 0, 0, CLocStem::LOWER);   // the stem at 300
    p.m_mgrBeam.GetGroup(0).AddStem(0, 1, CLocStem::UPPER);   // the stem at 100
    EXPECT_EQ(p.InsertStemAndRefreshBeamsIds(0, CRect(200, 0, 203, 50)), 1);
    p.RemoveStem(0, 1);
    CLocStem lower = p.GetLocStem(0, 0);
    p.InsertStemFromDivided(0, 0, lower);
    p.InsertStemFromDivided(0, 7, lower);   // a bad position is abandoned
    EXPECT_EQ(p.GetLocStave(0)->GetStemCount(), 3);
    const CLocBeamPage& g = p.m_mgrBeam.GetGroup(0);
    ASSERT_EQ(g.m_nNumStems, 2);
    EXPECT_EQ(g.m_aStems[0].m_nStem, 1) << "the divided stem's lower beams went to the new stem";
    EXPECT_EQ(g.m_aStems[1].m_nStem, 2);
    EXPECT_EQ(p.GetLocStem(0, 2).m_rcVertStick.left, 100);
}

TEST(LocPage, GuitarFramesAreNotDoubled)
{
    PageFixture f(1);
    CRect g(100, 100, 200, 200);
    f.loc().AddGuitar(0, g);
    CRect near(102, 96, 204, 202);
    f.loc().AddGuitar(0, near);
    EXPECT_EQ(f.loc().m_mgrGuitar.GetSymbolCount(), 1);
    EXPECT_EQ(f.loc().m_mgrGuitar.GetSymbol(0)->rect, CRect(100, 100, 203, 203));
}

} // namespace
} // namespace qn

namespace qn {
namespace {

TEST(PagePass, AnyRootFailsThePageAndTheNextPageIsRecognized)
{
    PageFixture f(2);
    struct Case
    {
        std::function<void()> thrower;
        const char* why;
    } cases[] = {
        {[] { throw CLocExc_BadStaveParamsCut(); }, "CLocExc_BadStaveParamsCut"},
        {[] { throw CLocExc_BadNumStave(70); }, "CLocExc_BadNumStave(70)"},
        {[] { throw vireo::FileReadException(); }, "recognizer library"},
        {[] { throw std::runtime_error("bad page"); }, "bad page"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(RunPagePass(f.loc(), [&] {
            f.SetAll();
            f.loc().m_bThinStems = true;
            c.thrower();
        }, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(f.loc().GetStaveCount(), 0);
        EXPECT_FALSE(f.loc().m_bThinStems);
        // The next page runs as if it were the first.
        EXPECT_TRUE(RunPagePass(f.loc(), [&] {
            f.SetAll();
            EXPECT_FALSE(f.loc().m_bThinStems);
        }, &why));
        EXPECT_EQ(why, "");
    }
}

} // namespace
} // namespace qn
