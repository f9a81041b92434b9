// Beam groups, their iterator and the beam manager on constructed pages: the
// stave a group belongs to, which sticks can be a group's stems, the walk of
// single beams, the manager's pruning, thickness unification, renumbering
// when the page moves stems, writing into the builder, and the further
// operations on overlapping, broken and shortened stems.

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Notes/LocBeamPage.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocMgrBeam.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "../LocTestSupport.h"
#include "../NoteFixtures.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

// A page of `staves` five-line staves 20 px apart (tops at 60, 260, ...;
// the boundary between staves 0 and 1 at row 200), drawn by `draw`.
struct BeamPage
{
    template <class Draw>
    BeamPage(int staves, Draw draw, int width = 1000, int height = 800) : page(width, height)
    {
        for (int s = 0; s < staves; ++s)
            page.Stave(50, 950, Top(s), 20, 2);
        test::NoteDrawing d{page};
        draw(d);
        ctx = std::make_unique<test::PageContext>(page);
        PageDescr& pd = ctx->page();
        pd.staveCount = staves;
        for (auto& b : buffers)
            b.assign(static_cast<size_t>(2 * width + 64), 0);
        for (int i = 0; i < CLocStaveParams::kTraceBuffers; ++i)
            pointers[i] = buffers[i].data();
        for (int s = 0; s < staves; ++s) {
            test::MakeStaveDescr(pd.staves[s], 50, 950, Top(s), 20);
            loc().SetStaveParams(s, &pd.staves[s], &ctx->context.pageHeader, 24, 24, 0);
            params(s).m_ppTrBuf = pointers;
            params(s).m_nTrBufLength = 2 * width + 64;
            params(s).SetBeamThickness(8);
        }
    }
    explicit BeamPage(int staves) : BeamPage(staves, [](test::NoteDrawing&) {}) {}

    static int Top(int s) { return 60 + 200 * s; }
    CLocPage& loc() { return ctx->context.locPage; }
    CLocMgrBeam& mgr() { return loc().m_mgrBeam; }
    CLocStaveParams& params(int s) { return loc().GetLocStave(s)->GetParams(); }
    CLocStem& stem(int s, int n) { return loc().GetLocStem(s, n); }
    int Insert(int s, const CRect& r) { return loc().InsertStemAndRefreshBeamsIds(s, r); }
    // A flat group beam from x0 to x1 at row y, t thick.
    CLocBeam Beam(int x0, int y0, int x1, int y1, int t = 8)
    {
        CLocBeam b(&loc());
        b.SetFirstBeam(CPoint(x0, y0), CPoint(x1, y1), t);
        b.m_bRecognized = 1;
        b.m_nNumBeams = 1;
        return b;
    }

    test::TestPage page;
    std::unique_ptr<test::PageContext> ctx;
    std::vector<short> buffers[CLocStaveParams::kTraceBuffers];
    short* pointers[CLocStaveParams::kTraceBuffers] = {};
};

using Dir = CLocStem::TVertDirection;
constexpr Dir UP = CLocStem::UPPER;
constexpr Dir LO = CLocStem::LOWER;

// --- The group ---------------------------------------------------------------

TEST(BeamGroup, EntriesAreCheckedAndBounded)
{
    CLocBeamPage g;
    EXPECT_EQ(g.m_nGroupStave, -1);
    for (int i = 0; i < CLocBeamPage::kMaxStems; ++i)
        EXPECT_EQ(g.AddStem(0, i, UP), i);
    EXPECT_EQ(g.AddStem(0, 99, UP), -1) << "a 33rd stem is refused";
    EXPECT_EQ(g.GetNumStems(), 32);
    try {
        g.GetStemInfo(32);
        FAIL();
    } catch (const CLocExc_BadNumStem& e) {
        EXPECT_EQ(std::string(e.GetDescription()), "CLocExc_BadNumStem(32)");
    }
    EXPECT_THROW(g.RemoveStem(-1), CLocExc_BadNumStem);
    g.m_aStems[3].m_nNumNoteheads = 2;
    g.m_aStems[3].m_aNoteheads[0] = 7;
    g.RemoveStem(2);
    EXPECT_TRUE(g.GetStemInfo(2).ContainsNote(7)) << "the later entries move down whole";
    EXPECT_EQ(g.m_aStems[31].m_nStave, -1);
    EXPECT_EQ(g.m_aStems[31].m_nStem, -1);
    CLocBeamPage empty;
    int stave;
    Dir dir;
    try {
        empty.GetBeamInfo(stave, dir);
        FAIL();
    } catch (const CLocExc_NoStemsInBeam& e) {
        EXPECT_EQ(std::string(e.GetDescription()), "CLocExc_NoStemsInBeam");
    }
}

TEST(BeamGroup, SortStemsGoesLeftToRightStaveByStave)
{
    CLocBeamPage g;
    g.AddStem(1, 5, UP);
    g.AddStem(0, 2, LO);
    g.AddStem(1, 7, UP);
    g.m_aStems[0].m_nNumNoteheads = 1;
    g.SortStems();
    const int want[3][2] = {{0, 2}, {1, 7}, {1, 5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.m_aStems[i].m_nStave, want[i][0]);
        EXPECT_EQ(g.m_aStems[i].m_nStem, want[i][1]);
    }
    EXPECT_EQ(g.m_aStems[0].m_eDirection, LO) << "the direction moves with its entry";
    EXPECT_EQ(g.m_aStems[0].m_nNumNoteheads, 1) << "the notehead lists stay in place";
}

TEST(BeamGroup, BeamInfoTakesTheCommonStaveAndTheMajorityEnd)
{
    struct Case
    {
        std::vector<std::pair<int, Dir>> entries;
        int stave;
        Dir dir;
    };
    const Case cases[] = {
        {{{1, UP}, {0, UP}, {0, LO}}, 0, UP},
        {{{1, UP}, {0, LO}}, 1, LO},           // a tie: the first stave, the lower end
        {{{2, UP}, {2, UP}, {2, LO}}, 2, UP},
    };
    for (const Case& c : cases) {
        CLocBeamPage g;
        int n = 0;
        for (const auto& e : c.entries)
            g.AddStem(e.first, n++, e.second);
        int stave;
        Dir dir;
        g.GetBeamInfo(stave, dir);
        EXPECT_EQ(stave, c.stave);
        EXPECT_EQ(dir, c.dir);
    }
}

TEST(BeamGroup, StaveDecidedByTheShareAboveTheBoundary)
{
    BeamPage p(2);   // boundary between the staves at row 200
    ASSERT_EQ(p.loc().GetStavesBoundary(0, 500), 200);
    struct Case
    {
        int percentAbove;
        int stave;
    };
    const Case cases[] = {{30, 1}, {40, -1}, {50, -1}, {70, 0}, {100, 0}, {0, 1}};
    for (const Case& c : cases) {
        CLocBeamPage g(&p.loc());
        const int top = 200 - c.percentAbove;
        g = p.Beam(400, top, 500, top + 100);
        EXPECT_EQ(g.DecideWhichStaveBelongsTo(), c.stave) << c.percentAbove << " % above";
    }
    BeamPage one(1);
    CLocBeamPage g(&one.loc());
    g = one.Beam(400, 700, 500, 790);
    EXPECT_EQ(g.DecideWhichStaveBelongsTo(), 0) << "one stave: no test";
}

TEST(BeamGroup, CanBeStemAgreesWithTheGroupsEnds)
{
    // The beam from x 300 to 500 at row 100, 8 thick; stave height 80.
    BeamPage p(1, [](test::NoteDrawing& d) { d.Band(300, 100, 500, 100, 8); });
    struct Case
    {
        const char* what;
        CRect stick;
        std::vector<Dir> ends;
        int want;
        Dir dir;
    };
    const Case cases[] = {
        // Just right of the beam, its top at the beam: the upper end.
        {"beside, group all lower", CRect(502, 101, 505, 180), {LO, LO}, 0, UP},
        {"beside, group all upper", CRect(502, 101, 505, 180), {UP, UP}, 1, UP},
        {"beside, group mixed", CRect(502, 101, 505, 180), {UP, LO}, 1, UP},
        {"beside, group empty", CRect(502, 101, 505, 180), {}, 0, UP},
        {"through the band inside the beam", CRect(320, 101, 323, 180), {LO, LO}, 1, UP},
        {"hanging to the band, group all lower", CRect(402, 30, 405, 106), {LO}, 1, LO},
        {"beyond the margin", CRect(530, 101, 533, 180), {UP}, 0, UP},
        {"too far below", CRect(402, 200, 405, 280), {UP}, 0, UP},
    };
    for (const Case& c : cases) {
        CLocBeamPage g(&p.loc());
        g = p.Beam(300, 100, 500, 100);
        int n = 0;
        for (Dir e : c.ends)
            g.AddStem(0, n++, e);
        Dir dir = c.dir == UP ? LO : UP;
        EXPECT_EQ(g.CanBeStem(c.stick, 20, dir, p.params(0)), c.want) << c.what;
        if (c.want) {
            EXPECT_EQ(dir, c.dir) << c.what;
        }
    }
    // A stick beyond the beam's end needs beam ink in the gap.
    CLocBeamPage g(&p.loc());
    g = p.Beam(300, 100, 480, 100);
    g.AddStem(0, 0, UP);
    Dir dir;
    EXPECT_EQ(g.CanBeStem(CRect(495, 101, 498, 180), 20, dir, p.params(0)), 1) << "ink up to 500";
    BeamPage blank(1);
    CLocBeamPage h(&blank.loc());
    h = blank.Beam(300, 100, 480, 100);
    h.AddStem(0, 0, UP);
    EXPECT_EQ(h.CanBeStem(CRect(495, 101, 498, 180), 20, dir, blank.params(0)), 0) << "a white gap";
    // A degenerate stave finds nothing.
    p.params(0).m_nStaveHeight = 0;
    CLocBeamPage z(&p.loc());
    z = p.Beam(300, 100, 500, 100);
    z.AddStem(0, 0, UP);
    EXPECT_EQ(z.CanBeStem(CRect(320, 101, 323, 180), 20, dir, p.params(0)), 0);
}

// Two stems under a beam at row 100 (beam at their upper ends), A at 300,
// B at 400, with the given beam counts (left, right) at the upper end.
struct TwoStems
{
    TwoStems(int aLeft, int aRight, int bLeft, int bRight) : p(1)
    {
        const int b = p.Insert(0, CRect(400, 100, 403, 180));
        const int a = p.Insert(0, CRect(300, 100, 303, 180));
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 0);
        Set(p.stem(0, a), aLeft, aRight);
        Set(p.stem(0, 0), bLeft, bRight);
        group = std::make_unique<CLocBeamPage>(&p.loc());
        *group = p.Beam(300, 100, 403, 100);
        group->AddStem(0, 0, UP);
        group->AddStem(0, 1, UP);
    }
    static void Set(CLocStem& s, int left, int right)
    {
        CLocStem::TBeamsInfo& info = s.m_aBeams[UP];
        info.numBeams[CLocStem::LEFT] = left;
        info.numBeams[CLocStem::RIGHT] = right;
        info.yStart = 100;
        info.nThickness = 8;
        info.yEnd[0] = info.yEnd[1] = 108;
    }
    std::vector<vireo::HorParlgrm> Walk(int level) const
    {
        std::vector<vireo::HorParlgrm> bands;
        CLocBeamIterator it = group->Begin(level);
        const CLocBeamIterator end = group->End(it);
        for (; it != end; ++it)
            bands.push_back(*it);
        return bands;
    }
    BeamPage p;
    std::unique_ptr<CLocBeamPage> group;
};

TEST(BeamIterator, WalksLevelsAndStubs)
{
    TwoStems two(0, 2, 1, 0);   // a second beam only as a stub right of A
    const auto whole = two.Walk(0);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].top.p1.x, 303);
    EXPECT_EQ(whole[0].top.p2.x, 400);
    const auto first = two.Walk(0);
    EXPECT_EQ(first[0].height, 8);
    // Level 1 (the second beam) on the upper ends: A's stub to the right.
    const auto second = two.Walk(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].top.p1.x, 303);
    EXPECT_EQ(second[0].top.p2.x, 303 + 20) << "one line distance right of the stem";
    EXPECT_EQ(second[0].top.p1.y, 108);
    EXPECT_TRUE(two.Walk(-1).empty()) << "no stem has its beam at the lower end";

    TwoStems left(2, 1, 1, 0);   // a stub left of the first stem
    const auto stub = left.Walk(1);
    ASSERT_EQ(stub.size(), 1u);
    EXPECT_EQ(stub[0].top.p1.x, 300 - 20) << "starts one line distance left of the stem";
    EXPECT_EQ(stub[0].top.p2.x, 300);

    // Copies share one stem list.
    CLocBeamIterator it = two.group->Begin(0);
    const CLocBeamIterator end = two.group->End(it);
    EXPECT_EQ(&it.GetStems(), &end.GetStems());
    ASSERT_EQ(it.GetStems().size(), 2u);
    EXPECT_LT(it.GetStems()[0]->m_rcVertStick.left, it.GetStems()[1]->m_rcVertStick.left);
}

TEST(BeamIterator, OneStemYieldsNoBand)
{
    TwoStems two(0, 1, 1, 0);
    two.group->RemoveStem(1);
    for (int level : {0, 1, -1, 2})
        EXPECT_TRUE(two.Walk(level).empty()) << level;
    two.group->RemoveStem(0);
    CLocBeamIterator it = two.group->Begin(0);
    EXPECT_THROW(*it, CLocExc_BadNumStem);
}

// --- The manager ---------------------------------------------------------------

TEST(BeamManager, ShortGroupsAreRemovedByTheirFoundStems)
{
    // Stave height 80: (H + 2) / 3 = 27 with 2 found stems, (H + 1) / 2 = 40
    // with fewer.
    struct Case
    {
        int length, found;
        bool kept;
    };
    const Case cases[] = {{27, 2, false}, {28, 2, true}, {40, 1, false}, {41, 1, true}, {41, 0, true}};
    for (const Case& c : cases) {
        BeamPage p(1);
        p.Insert(0, CRect(100, 100, 103, 180));
        p.Insert(0, CRect(100 + c.length, 100, 103 + c.length, 180));
        CLocMgrBeam& m = p.mgr();
        m.InsertBeam(p.Beam(100, 100, 100 + c.length, 100), 0, 0, UP);
        m.GetGroup(0).AddStem(0, 1, UP);
        m.GetGroup(0).m_nNumFoundStems = c.found;
        m.RemoveBadBeams();
        EXPECT_EQ(m.GetSize(), c.kept ? 1 : 0) << c.length << " long, " << c.found << " found";
    }
    BeamPage p(1);
    p.Insert(0, CRect(100, 100, 103, 180));
    p.mgr().InsertBeam(p.Beam(100, 100, 300, 100), 0, 0, UP);
    p.mgr().RemoveBadBeams();
    EXPECT_EQ(p.mgr().GetSize(), 0) << "one stem is no group";
}

TEST(BeamManager, ThicknessUnifiedOnlyOnStavesOfAlikeHeight)
{
    struct Case
    {
        int h0, h1;
        bool unified;
    };
    for (const Case& c : {Case{60, 51, false}, Case{60, 52, true}, Case{80, 80, true}, Case{52, 60, true}}) {
        BeamPage p(2);
        p.params(0).m_nStaveHeight = c.h0;
        p.params(1).m_nStaveHeight = c.h1;
        p.params(0).m_nBeamThickness = 8;
        p.params(0).m_nBeamThicknessWeight = 2;
        p.params(1).m_nBeamThickness = 11;
        p.params(1).m_nBeamThicknessWeight = 3;
        p.mgr().UnifyBeamsThickness();
        EXPECT_EQ(p.params(0).m_nBeamThickness, c.unified ? 10 : 8) << c.h0 << "/" << c.h1;
        EXPECT_EQ(p.params(1).m_nBeamThickness, c.unified ? 10 : 11) << c.h0 << "/" << c.h1;
    }
}

TEST(BeamManager, RemovedStemsLeaveTheGroups)
{
    BeamPage p(2);
    for (int x : {100, 200, 300, 400})
        p.Insert(0, CRect(x, 100, x + 3, 180));   // stems 3 (x 100) .. 0 (x 400)
    p.Insert(1, CRect(150, 300, 153, 380));
    CLocMgrBeam& m = p.mgr();
    m.InsertBeam(p.Beam(100, 100, 200, 100), 0, 3, UP);   // one stem
    m.InsertBeam(p.Beam(300, 100, 403, 100), 0, 1, UP);
    m.GetGroup(1).AddStem(0, 0, UP);
    m.GetGroup(1).AddStem(1, 0, LO);
    p.loc().RemoveStem(0, 3);
    ASSERT_EQ(m.GetSize(), 1) << "the group of its only stem goes";
    p.loc().RemoveStem(0, 0);
    const CLocBeamPage& g = m.GetGroup(0);
    ASSERT_EQ(g.m_nNumStems, 2);
    EXPECT_EQ(g.m_aStems[0].m_nStem, 0) << "the later stem of the stave moved down";
    EXPECT_EQ(g.m_aStems[0].m_nStave, 0);
    EXPECT_EQ(g.m_aStems[1].m_nStave, 1);
    EXPECT_EQ(g.m_aStems[1].m_nStem, 0) << "other staves keep their numbers";
    EXPECT_EQ(p.stem(0, 0).m_rcVertStick.left, 300);
}

TEST(BeamManager, InsertedAndDividedStemsKeepTheirBeams)
{
    struct Case
    {
        int stem;
        Dir dir;
        int divided;
        int want;
    };
    const Case cases[] = {
        {4, LO, 1, 5}, {4, UP, 1, 4}, {4, UP, 0, 5}, {6, UP, 1, 7}, {3, LO, 1, 3},
    };
    for (const Case& c : cases) {
        BeamPage p(2);
        CLocMgrBeam& m = p.mgr();
        m.InsertBeam(p.Beam(100, 100, 300, 100), 0, c.stem, c.dir);
        m.GetGroup(0).AddStem(1, c.stem, c.dir);
        m.CorrectAfterStemInsert(0, 4, c.divided);
        EXPECT_EQ(m.GetGroup(0).m_aStems[0].m_nStem, c.want) << c.stem << " " << c.dir << " " << c.divided;
        EXPECT_EQ(m.GetGroup(0).m_aStems[1].m_nStem, c.stem) << "another stave";
    }
}

// The builder of a page whose stave 1 it cannot select.
class NoStaveOne : public CLocScoreCreator
{
public:
    bool SetStaveWithNumber(int slot, int n) override
    {
        asked.push_back(n);
        return n != 1 && CLocScoreCreator::SetStaveWithNumber(slot, n);
    }
    std::vector<int> asked;
};

TEST(BeamManager, WritingSkipsAGroupWithoutItsStaveAndDropsLoneBeams)
{
    BeamPage p(2);
    p.Insert(1, CRect(100, 300, 103, 380));
    p.Insert(1, CRect(200, 300, 203, 380));
    p.Insert(0, CRect(300, 100, 303, 180));
    p.Insert(0, CRect(400, 100, 403, 180));
    CLocMgrBeam& m = p.mgr();
    m.InsertBeam(p.Beam(100, 300, 203, 300), 1, 1, UP);
    m.GetGroup(0).AddStem(1, 0, UP);
    m.InsertBeam(p.Beam(300, 100, 403, 100), 0, 1, UP);
    m.GetGroup(1).AddStem(0, 0, UP);
    // Stave 0's group: only its left stem has a beam.
    TwoStems::Set(p.stem(0, 1), 0, 1);
    TwoStems::Set(p.stem(1, 0), 1, 0);
    TwoStems::Set(p.stem(1, 1), 0, 1);
    NoStaveOne creator;
    m.InsertToEMF(creator, 0);
    EXPECT_EQ(creator.asked, (std::vector<int>{1, 0})) << "the group after the unselectable one is written";
    ASSERT_EQ(m.GetSize(), 1) << "the lone beam's group is gone";
    EXPECT_EQ(m.GetGroup(0).m_aStems[0].m_nStave, 1);
    EXPECT_EQ(p.stem(0, 1).m_aBeams[UP].numBeams[CLocStem::RIGHT], 0) << "the lone stem's beam is removed";
}

TEST(BeamManager, ManageBuildsOneGroupOverBeamedStems)
{
    // Three stems up (heads below, beam on top) joined by one beam, and an
    // unbeamed stem further right.
    auto draw = [](test::NoteDrawing& d) {
        d.Band(300, 30, 503, 20, 8);
        for (int x : {300, 400, 500}) {
            const int top = 30 - (x - 300) / 20;
            d.page.Fill(x, top, x + 3, 170);
            d.Disc(x - 10, 170, 11, 8);
        }
        d.page.Fill(700, 90, 703, 170);
        d.Disc(690, 170, 11, 8);
    };
    BeamPage p(1, draw);
    for (int x : {300, 400, 500, 700}) {
        const int top = x == 700 ? 90 : 30 - (x - 300) / 20;
        p.Insert(0, CRect(x, top, x + 3, 170));
    }
    for (int k = 0; k < 4; ++k)
        p.stem(0, k).RecognizeFirstBeams(p.params(0), false);
    ASSERT_TRUE(p.stem(0, 1).m_FirstBeams[UP].m_bRecognized) << "the first beam of the middle stem";
    p.mgr().Manage();
    ASSERT_EQ(p.mgr().GetSize(), 1);
    const CLocBeamPage& g = p.mgr().GetGroup(0);
    EXPECT_EQ(g.m_nNumStems, 3);
    for (int e = 0; e < g.m_nNumStems; ++e) {
        EXPECT_EQ(g.m_aStems[e].m_nStave, 0);
        EXPECT_EQ(g.m_aStems[e].m_eDirection, UP);
        EXPECT_EQ(g.m_aStems[e].m_nStem, 3 - e) << "left to right";
    }
    EXPECT_FALSE(g.ContainsStem(0, 0)) << "the unbeamed stem";
    const CLocStem& middle = p.stem(0, 2);
    EXPECT_EQ(middle.m_aBeams[UP].numBeams[CLocStem::LEFT], 1);
    EXPECT_EQ(middle.m_aBeams[UP].numBeams[CLocStem::RIGHT], 1);
    EXPECT_EQ(p.stem(0, 3).m_aBeams[UP].numBeams[CLocStem::LEFT], 0);
    EXPECT_EQ(p.stem(0, 3).m_aBeams[UP].numBeams[CLocStem::RIGHT], 1);

    BeamPage none(1, draw);
    none.Insert(0, CRect(700, 90, 703, 170));
    none.mgr().Manage();
    EXPECT_EQ(none.mgr().GetSize(), 0) << "no beam, no group";
}

TEST(BeamManager, AStemBeamedAtBothEndsIsInTwoGroups)
{
    BeamPage p(1);
    p.Insert(0, CRect(300, 100, 303, 180));
    CLocStem& s = p.stem(0, 0);
    s.m_FirstBeams[UP] = p.Beam(300, 100, 380, 100);
    s.m_FirstBeams[LO] = p.Beam(300, 172, 380, 172);
    p.mgr().AddBeam(s, p.params(0), 0, 0);
    ASSERT_EQ(p.mgr().GetSize(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(p.mgr().GetGroup(i).m_nNumStems, 1);
}

// After random inserts, removals and divisions through the page, every
// group still names the same sticks.
TEST(BeamManager, GroupsFollowTheirSticksThroughStemMoves)
{
    std::mt19937 random(75);
    for (int round = 0; round < 20; ++round) {
        BeamPage p(2);
        std::uniform_int_distribution<int> column(60, 940);
        std::set<int> used[2];   // one stick per column and stave
        auto insert = [&](int s) {
            int x = column(random);
            while (!used[s].insert(x).second)
                x = column(random);
            p.Insert(s, CRect(x, BeamPage::Top(s), x + 3, BeamPage::Top(s) + 80));
        };
        for (int s = 0; s < 2; ++s)
            for (int k = 0; k < 12; ++k)
                insert(s);
        // Expected sticks of each group entry, by group beam start.
        CLocMgrBeam& m = p.mgr();
        for (int g = 0; g < 4; ++g) {
            m.InsertBeam(p.Beam(100 + 200 * g, 50, 250 + 200 * g, 50), g % 2, g, g % 2 ? LO : UP);
            for (int k = 0; k < 3; ++k)
                m.GetGroup(m.GetSize() - 1).AddStem((g + k) % 2, 4 + 2 * k + g % 2, k % 2 ? LO : UP);
        }
        std::map<int, std::vector<CRect>> want;
        auto sticks = [&](const CLocBeamPage& g) {
            std::vector<CRect> out;
            for (int e = 0; e < g.m_nNumStems; ++e)
                out.push_back(g.GetLocStem(e).m_rcVertStick);
            return out;
        };
        for (int g = 0; g < m.GetSize(); ++g)
            want[m.GetGroup(g).m_Beam.m_ptStart.x] = sticks(m.GetGroup(g));
        for (int step = 0; step < 40; ++step) {
            const int s = static_cast<int>(random() % 2);
            const int count = p.loc().GetLocStave(s)->GetStemCount();
            const int kind = static_cast<int>(random() % 3);
            const int n = count > 0 ? static_cast<int>(random() % count) : 0;
            if (kind == 0 || count < 4 || (kind == 2 && p.stem(s, n).m_rcVertStick.Height() < 4)) {
                insert(s);
            } else if (kind == 1) {
                const CRect gone = p.stem(s, n).m_rcVertStick;
                p.loc().RemoveStem(s, n);
                for (auto& w : want) {
                    auto& v = w.second;
                    v.erase(std::remove(v.begin(), v.end(), gone), v.end());
                }
            } else {
                // Divided: the lower half becomes a new stem behind it.
                const CRect whole = p.stem(s, n).m_rcVertStick;
                const int middle = (whole.top + whole.bottom) / 2;
                CLocStem lower = p.stem(s, n);
                lower.m_rcVertStick = CRect(whole.left, middle, whole.right, whole.bottom);
                p.stem(s, n).m_rcVertStick.bottom = middle;
                p.loc().InsertStemFromDivided(s, n, lower);
                for (int g = 0; g < m.GetSize(); ++g) {
                    const CLocBeamPage& group = m.GetGroup(g);
                    auto& v = want[group.m_Beam.m_ptStart.x];
                    for (int e = 0; e < group.m_nNumStems && e < static_cast<int>(v.size()); ++e)
                        if (v[static_cast<size_t>(e)] == whole)
                            v[static_cast<size_t>(e)] = group.m_aStems[e].m_eDirection == LO
                                                            ? lower.m_rcVertStick
                                                            : p.stem(s, n).m_rcVertStick;
                }
            }
            for (auto it = want.begin(); it != want.end();)
                it = it->second.empty() ? want.erase(it) : std::next(it);
            ASSERT_EQ(m.GetSize(), static_cast<int>(want.size())) << "round " << round << " step " << step;
            for (int g = 0; g < m.GetSize(); ++g)
                ASSERT_EQ(sticks(m.GetGroup(g)), want[m.GetGroup(g).m_Beam.m_ptStart.x])
                    << "round " << round << " step " << step;
        }
    }
}

TEST(BeamManager, LookupsAnswerMinusOneForBadGroups)
{
    BeamPage p(1);
    CPoint pt(7, 7);
    EXPECT_EQ(p.mgr().GetBeamStart(0, pt), -1);
    EXPECT_EQ(pt, CPoint(7, 7));
    EXPECT_EQ(p.mgr().GetStemNumber(3), -1);
    EXPECT_EQ(p.mgr().GetBeamStave(-1), -1);
    p.Insert(0, CRect(300, 100, 303, 180));
    p.mgr().InsertBeam(p.Beam(300, 100, 380, 104), 0, 0, LO);
    EXPECT_EQ(p.mgr().GetBeamEnd(0, pt), 0);
    EXPECT_EQ(pt, CPoint(380, 104));
    Dir dir = UP;
    EXPECT_EQ(p.mgr().GetBeamDir(0, dir), 0);
    EXPECT_EQ(dir, LO);
    EXPECT_EQ(CLocMgrBeam::GetBeamMinimalLength(*p.loc().GetLocStave(0)), 50);
    CRect r(350, 98, 360, 110);
    EXPECT_TRUE(p.loc().IsBeam(r, 0));
    EXPECT_EQ(r, CRect(300, 100, 381, 105)) << "r becomes the beam's box";
    CRect far(600, 98, 610, 110);
    EXPECT_FALSE(p.loc().IsBeam(far, 0));
    CRect again(350, 98, 360, 110);
    EXPECT_FALSE(p.loc().IsBeam(again, 100)) << "narrower than asked";
}

// --- Further operations --------------------------------------------------------

TEST(BeamManagerAux, OverlappingStemsOnTwoStavesLoseByStaveOrHeight)
{
    // The stave-1 stem is the longer one; the two overlap in c % of the
    // stave-0 stem.  Over half: the stem off the group's stave (0) goes;
    // otherwise the shorter one.
    struct Case
    {
        int percent;
        int goneStave;
    };
    for (const Case& c : {Case{60, 1}, Case{51, 1}, Case{50, 0}, Case{40, 0}}) {
        BeamPage p(2);
        p.Insert(0, CRect(300, 150, 304, 250));
        p.Insert(1, CRect(300, 250 - c.percent, 304, 400));
        EXPECT_EQ(p.mgr().RemoveIntersectedStem(0, 0, 1, 0, 0), 1);
        EXPECT_EQ(p.loc().GetLocStave(c.goneStave)->GetStemCount(), 0) << c.percent << " %";
        EXPECT_EQ(p.loc().GetLocStave(1 - c.goneStave)->GetStemCount(), 1) << c.percent << " %";
    }
    BeamPage apart(2);
    apart.Insert(0, CRect(300, 100, 304, 200));
    apart.Insert(1, CRect(320, 100, 324, 200));
    EXPECT_EQ(apart.mgr().RemoveIntersectedStem(0, 0, 1, 0, 0), 0);
}

TEST(BeamManagerAux, BrokenStemsNeedTheBeamNearby)
{
    BeamPage p(1);
    p.Insert(0, CRect(292, 120, 295, 180));
    p.mgr().InsertBeam(p.Beam(300, 100, 400, 100), 0, 0, UP);
    bool removed = true;
    EXPECT_EQ(p.mgr().ExtendBrokenStem(0, 0, 0, removed), 0) << "5 px left of the beam";
    EXPECT_FALSE(removed);
    EXPECT_EQ(p.stem(0, 0).m_rcVertStick, CRect(292, 120, 295, 180));
}

TEST(BeamManagerAux, ShorteningToTheFarthestNotehead)
{
    BeamPage p(1);
    p.Insert(0, CRect(300, 60, 303, 200));
    p.loc().GetLocStave(0)->m_aNoteheads = {vireo::Rect{303, 90, 20, 14}, vireo::Rect{303, 130, 20, 14}};
    p.mgr().InsertBeam(p.Beam(300, 192, 400, 192), 0, 0, LO);
    p.mgr().ShortenStemToFarthestNotehead(0, 0);
    EXPECT_EQ(p.stem(0, 0).m_rcVertStick, CRect(300, 60, 303, 200)) << "no noteheads: unchanged";
    CLocBeamPage::StemInfo& e = p.mgr().GetGroup(0).GetStemInfo(0);
    e.m_nNumNoteheads = 2;
    e.m_aNoteheads[0] = 0;
    e.m_aNoteheads[1] = 1;
    p.mgr().ShortenStemToFarthestNotehead(0, 0);
    EXPECT_EQ(p.stem(0, 0).m_rcVertStick, CRect(300, 90, 303, 200));
    e.m_eDirection = UP;
    p.mgr().ShortenStemToFarthestNotehead(0, 0);
    EXPECT_EQ(p.stem(0, 0).m_rcVertStick, CRect(300, 90, 303, 144));
    EXPECT_EQ(p.stem(0, 0).m_rcFull.bottom, 144);
}

TEST(BeamManagerAux, SharedNoteheadsOfTwoStemColumnsAreSorted)
{
    BeamPage p(1);
    p.Insert(0, CRect(300, 60, 303, 140));
    p.Insert(0, CRect(322, 120, 325, 200));
    p.loc().GetLocStave(0)->m_aNoteheads = {vireo::Rect{303, 130, 20, 14}, vireo::Rect{303, 112, 20, 14}};
    CLocMgrBeam& m = p.mgr();
    m.InsertBeam(p.Beam(300, 60, 400, 60), 0, 1, UP);
    m.InsertBeam(p.Beam(322, 192, 420, 192), 0, 0, LO);
    for (int g = 0; g < 2; ++g) {
        CLocBeamPage& group = m.GetGroup(g);
        group.m_nGroupStave = 0;
        group.m_aStems[0].m_nNumNoteheads = 2;
        group.m_aStems[0].m_aNoteheads[0] = 0;
        group.m_aStems[0].m_aNoteheads[1] = 1;
    }
    m.DistributeCommonNoteheads();
    ASSERT_EQ(m.GetCommonNoteheads().size(), 1u);
    const CLocMgrBeam::CommonNoteheads& c = m.GetCommonNoteheads()[0];
    EXPECT_EQ(c.holders.size(), 2u);
    EXPECT_EQ(c.noteheads, (std::vector<int>{1, 0})) << "top to bottom";
    EXPECT_EQ(m.GetGroup(0).m_aStems[0].m_aNoteheads[0], 0) << "the groups are not changed";
}

} // namespace
} // namespace qn
