// The time-signature manager's network search of a stave: its measures as
// tables on drawn staves (the spaces' darkness, where a C ends, the choice
// among overlapping C candidates, the square the network reads, the stems
// that forbid a candidate), and the search over the engraved time page
// (pages/signs/times-*.tif) alone and together with the projection road.
// The page figures are those of docs/recognition-accuracy.md; a test fails
// when one drops by more than a point.

#include "../LocTestSupport.h"
#include "../RecognizerPageImage.h"
#include "../SignPagesTruth.h"
#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Raster/FloodFill.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Notes/StaveSticksRun.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "vireo/Image.h"
#include "vireo/Nets.h"
#include "vireo/SymbolType.h"
#include "vireo/Vireo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using Semicircles = CLocMgrTimeSign::Semicircles;

// A drawn page of one stave (line distance 20, lines 2 pixels thick, the
// top line at y = 60, from x = 100 to 900) with its parameters.
struct DrawnStave
{
    explicit DrawnStave(int lines = 5) : page(1000, 300), lines(lines)
    {
        page.Stave(100, 900, 60, 20, 2, lines);
    }
    // Builds the context once the ink is drawn.
    CLocStave& Ready()
    {
        ctx = std::make_unique<test::PageContext>(page);
        PageDescr& pd = ctx->page();
        pd.staveCount = 1;
        test::MakeStaveDescr(pd.staves[0], 100, 900, 60, 20, lines, 10);
        Loc().SetStaveParams(0, &pd.staves[0], &ctx->context.pageHeader, 10, 12, 0);
        return *Loc().GetLocStave(0);
    }
    CLocPage& Loc() { return ctx->context.locPage; }
    CLocMgrTimeSign& Mgr() { return Loc().m_mgrTimeSign; }
    test::TestPage page;
    int lines;
    std::unique_ptr<test::PageContext> ctx;
};

TEST(TimeStaveSearch, TheDarknessASpaceNeedsFollowsTheLineThickness)
{
    struct Row
    {
        int ratio, threshold;
    } rows[] = {{0, 200}, {109, 200}, {110, 250}, {139, 250}, {140, 350}, {229, 350}, {230, 450}, {900, 450}};
    for (const Row& r : rows)
        EXPECT_EQ(CLocMgrTimeSign::NarrowSpaceThreshold(r.ratio), r.threshold) << r.ratio;

    // Spaces 2 and 3 dark from x = 300 to 340: filled there, not at 400;
    // every space dark from 500 to 540.
    DrawnStave s;
    s.page.Fill(300, 80, 340, 100);
    s.page.Fill(300, 100, 340, 120);
    s.page.Fill(500, 60, 540, 140);
    CLocStave& stave = s.Ready();
    StaveVCut cut{};
    cut.x = 320;
    CStaffCuts::GetStaveCutForDescr(&cut, stave.GetParams().m_pStaveDescr);
    struct Probe
    {
        int x, level;
        bool wide, filled;
    } probes[] = {
        {320, 3, false, true}, {320, 5, true, true}, {320, 1, false, false}, {320, 7, true, false},
        {400, 3, false, false}, {338, 3, false, true},   // half the probe dark
        {339, 3, true, false},                           // a third of a wide probe dark
    };
    for (const Probe& p : probes)
        EXPECT_EQ(s.Mgr().IsSpaceFilled(stave, cut, p.x, p.level, p.wide), p.filled) << p.x << " " << p.level;
    EXPECT_FALSE(s.Mgr().IsPotentialTimeSig(320, stave));
    EXPECT_TRUE(s.Mgr().IsPotentialTimeSig(520, stave));
    EXPECT_TRUE(s.Mgr().IsPotentialTimeSig(498, stave)) << "two columns left of the block still see it";
    EXPECT_FALSE(s.Mgr().IsPotentialTimeSig(494, stave));
}

TEST(TimeStaveSearch, AOneLineStaveIsEverywhereAPotentialBlockAndNeverAC)
{
    DrawnStave s(1);
    CLocStave& stave = s.Ready();
    for (int x : {150, 400, 850}) {
        EXPECT_TRUE(s.Mgr().IsPotentialTimeSig(x, stave)) << x;
        const vireo::Rect r = s.Mgr().FindPotentialSemicircle(x, stave);
        EXPECT_TRUE(r.width == 0 && r.height == 0) << x;
    }
    CLocMgrTimeSign::Found found;
    s.Mgr().RecognizeInStave(stave, found);
    EXPECT_TRUE(found.empty());
}

TEST(TimeStaveSearch, WhereTheInkOfACDrops)
{
    // Line distance 10, the candidate at x = 0: samples at 10, 12, .., 18,
    // the search for the drop from sample 2 on, drops of 4 count.
    struct Row
    {
        const char* what;
        std::vector<int> sums;
        int end, sample;
    } rows[] = {
        {"the drop after the middle", {40, 40, 40, 10, 10}, 21, 2},
        {"a small late drop: the largest of all", {40, 10, 10, 9, 9}, 21, 0},
        {"two drops of 3 make one of 6", {40, 40, 37, 34, 34}, 21, 2},
        {"a drop of 3 alone", {40, 40, 40, 37, 37}, 21, -1},
        {"no drop", {20, 20, 20, 20, 20}, 21, -1},
        {"equal drops: the first from the middle on", {40, 30, 30, 20, 20, 10}, 21, 2},
        {"a short stave searches from the start", {40, 10, 40}, 15, 0},
        {"one sample", {40}, 21, -1},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CLocMgrTimeSign::SemicircleEndSample(r.sums, 0, 10, r.end, 10), r.sample) << r.what;
}

TEST(TimeStaveSearch, OneCandidatePerOverlappingGroup)
{
    const auto rect = [](int x, int w) { return vireo::Rect{x, 80, w, 40}; };
    struct Row
    {
        const char* what;
        std::vector<vireo::Rect> candidates;
        std::vector<int> chosen;   // indexes
    } rows[] = {
        {"right edges 2 apart: the earlier has a vote", {rect(100, 20), rect(103, 19)}, {0}},
        {"right edges 3 apart: no votes, the earlier", {rect(100, 20), rect(103, 20)}, {0}},
        {"the two sharing an edge", {rect(100, 30), rect(103, 20), rect(106, 17)}, {1}},
        {"apart: two groups", {rect(100, 20), rect(130, 20)}, {0, 1}},
        {"a candidate meeting the union only", {rect(100, 10), rect(108, 10), rect(116, 4)}, {1}},
        {"none", {}, {}},
    };
    for (const Row& r : rows) {
        auto in = std::make_unique<Semicircles>();
        auto out = std::make_unique<Semicircles>();
        for (const vireo::Rect& c : r.candidates)
            in->Add(c);
        CLocMgrTimeSign::ChooseBestSemicircles(*in, *out);
        ASSERT_EQ(out->Count(), static_cast<int>(r.chosen.size())) << r.what;
        for (size_t i = 0; i < r.chosen.size(); ++i)
            EXPECT_EQ((*out)[static_cast<int>(i)], r.candidates[static_cast<size_t>(r.chosen[i])]) << r.what;
    }

    // A group of 150: the first 120 end 4 pixels apart, the last 30 end
    // together, so that member 120 has the most votes, 29.
    auto in = std::make_unique<Semicircles>();
    auto out = std::make_unique<Semicircles>();
    for (int i = 0; i < 150; ++i)
        in->Add(i < 120 ? rect(i, 10 + 3 * i) : rect(i, 1000 - i));
    CLocMgrTimeSign::ChooseBestSemicircles(*in, *out);
    ASSERT_EQ(out->Count(), 1);
    EXPECT_EQ((*out)[0], (*in)[120]);
}

TEST(TimeStaveSearch, TheSquareTheNetworkReads)
{
    struct Row
    {
        vireo::Rect b;
        int top, bottom;
        vireo::Rect square;
    } rows[] = {
        {{100, 70, 40, 30}, 60, 89, {100, 55, 40, 40}},   // 40 wide on a stave 30 high
        {{100, 70, 20, 30}, 60, 89, {95, 60, 30, 30}},
        {{100, 70, 30, 30}, 60, 89, {100, 60, 30, 30}},
        {{100, 70, 21, 30}, 60, 89, {96, 60, 30, 30}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CLocMgrTimeSign::SemicircleSquare(r.b, r.top, r.bottom), r.square) << r.b.width;
}

TEST(TimeStaveSearch, StemsThatReachOutOfTheStaff)
{
    DrawnStave s;
    CLocStave& stave = s.Ready();
    const vireo::Rect c{400, 80, 30, 41};   // a C candidate, second to fourth line
    struct Row
    {
        const char* what;
        CRect stem;
        bool kept;   // by the C test
        bool block;  // by the numbers' test of c
    } rows[] = {
        {"no stem", CRect(0, 0, 0, 0), true, true},
        {"inside the staff", CRect(410, 62, 412, 138), true, true},
        {"up to four pixels above the top line", CRect(410, 56, 412, 130), true, true},
        {"five pixels above", CRect(410, 55, 412, 130), false, true},
        {"a line distance above", CRect(410, 40, 412, 130), false, false},
        {"five pixels below the bottom line", CRect(410, 90, 412, 146), false, true},
        {"four below", CRect(410, 90, 412, 145), true, true},
        {"left of the candidate within half a line distance", CRect(391, 40, 393, 130), false, true},
        {"further left", CRect(388, 40, 390, 130), true, true},
        {"right of it", CRect(431, 40, 433, 130), true, true},
    };
    const auto clear = [&] {
        while (stave.GetStemCount() > 0)
            stave.RemoveStem(0);
    };
    for (const Row& r : rows) {
        clear();
        if (r.stem.Width() > 0)
            stave.InsertStem(r.stem);
        EXPECT_EQ(s.Mgr().AntiStemTest3(stave, c), r.kept) << r.what;
        EXPECT_EQ(s.Mgr().OutsideStaffSticksTest(stave, c), r.block) << r.what;
    }
    // Stems right to left: the first wholly left of the region ends the
    // visit, so a later one reaching into it is not seen.
    clear();
    stave.InsertStem(CRect(380, 40, 382, 130));
    stave.InsertStem(CRect(300, 40, 500, 130));
    ASSERT_EQ(stave.GetLocStem(0).m_rcVertStick.left, 380);
    EXPECT_TRUE(s.Mgr().AntiStemTest3(stave, c));
}

TEST(TimeStaveSearch, BlocksBetweenOneAndThreeLineDistancesWide)
{
    // Dark blocks over the whole staff height: the block's columns and the
    // first column after it count (a probe is two columns wide).
    struct Row
    {
        int width;
        bool found;
    } rows[] = {{17, false}, {18, true}, {40, true}, {58, true}, {59, false}, {60, false}};
    for (const Row& r : rows) {
        DrawnStave s;
        s.page.Fill(400, 60, 400 + r.width, 142);
        CLocStave& stave = s.Ready();
        int left = 0, right = 0;
        s.Mgr().ExtendHorizontally(stave, 410, left, right);
        EXPECT_EQ(left, 399) << r.width;   // the probe left of the block reaches it
        EXPECT_EQ(right, 400 + r.width) << r.width;
        const vireo::Rect b = s.Mgr().ExpandAndMakeTests(410, stave);
        EXPECT_EQ(b.width != 0, r.found) << r.width;
        if (b.width != 0) {
            EXPECT_EQ(b.x, 399);
            EXPECT_EQ(b.y, 60);
            EXPECT_EQ(b.bottom(), 140) << "no flood fill: the staff height";
        }
    }
}

TEST(TimeStaveSearch, ABlockWithALightUpperSpaceIsNoTimeSignature)
{
    DrawnStave s;
    s.page.Fill(400, 60, 440, 142);
    for (int y = 62; y < 80; ++y)   // the top space white from 410 on
        for (int x = 410; x < 440; ++x)
            s.page.Set(x, y, false);
    CLocStave& stave = s.Ready();
    EXPECT_FALSE(s.Mgr().EnoughBlacknessTest(stave, vireo::Rect{399, 60, 42, 81}));
    EXPECT_TRUE(s.Mgr().EnoughBlacknessTest(stave, vireo::Rect{399, 60, 18, 81})) << "the light run too short";

    // A light run in a lower space counts only across the block's centre.
    for (int from : {424, 400}) {
        DrawnStave lower;
        lower.page.Fill(380, 60, 440, 142);
        for (int y = 122; y < 140; ++y)
            for (int x = from; x < 440; ++x)
                lower.page.Set(x, y, false);
        CLocStave& stave2 = lower.Ready();
        EXPECT_EQ(lower.Mgr().EnoughBlacknessTest(stave2, vireo::Rect{379, 60, 62, 81}), from > 409) << from;
    }
}

TEST(TimeStaveSearch, CandidatesOnClefsAndKeySignaturesOfAnyStaveAreDropped)
{
    DrawnStave s;
    s.Ready();
    CRect clef(100, 40, 140, 160), key(300, 600, 340, 700);
    s.Loc().m_mgrClef.Add(3, clef, 1);
    QNRECT accs[1] = {QNRECT{300, 600, 340, 700}};
    s.Loc().m_mgrKeySign.Add(5, 0, 1, accs);
    auto list = std::make_unique<Semicircles>();
    list->Add({130, 80, 30, 40});    // on the clef
    list->Add({141, 80, 30, 40});    // right of it
    list->Add({310, 650, 30, 40});   // on the key of another stave
    list->Add({310, 80, 30, 40});    // above it
    s.Mgr().RemoveOnClefs(*list);
    ASSERT_EQ(list->Count(), 3);
    s.Mgr().RemoveOnKeySignatures(*list);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ((*list)[0].x, 141);
    EXPECT_EQ((*list)[1].y, 80);
}

TEST(TimeStaveSearch, DegenerateStavesFindNothing)
{
    for (int spacing : {0, -20}) {
        DrawnStave s;
        s.page.Fill(400, 60, 440, 142);
        CLocStave& stave = s.Ready();
        s.ctx->page().staves[0].lineSpacing = spacing;
        CLocMgrTimeSign::Found found;
        s.Mgr().RecognizeInStave(stave, found);
        EXPECT_TRUE(found.empty()) << spacing;
        EXPECT_EQ(s.Mgr().FindFullSemicircle(400, stave).width, 0);
    }
    DrawnStave none;
    CLocStave& bare = none.Ready();
    bare.GetParams().m_pStaveDescr = nullptr;
    CLocMgrTimeSign::Found found;
    none.Mgr().RecognizeInStave(bare, found);
    EXPECT_TRUE(found.empty());
}

// The numbers the number network can name: 2 to 9 and 12.  So the network
// road never reads a numerator or denominator of 1: 1/2, 2/1 and 4/1 come
// from the projection road only; 4 over 8 is no time signature either way.
TEST(TimeStaveSearch, WhichNumberPairsTheNetworkRoadCanRead)
{
    std::vector<int> numbers;
    for (int i = 0; i < vireo::TimeSignNumbersNet::kOutputs; ++i) {
        const int n = vireo::SymbolTypeQuery::fromTimeSignNumber(vireo::TimeSignNumbersNet::s_symbols[i]);
        if (n > 0)
            numbers.push_back(n);
    }
    EXPECT_EQ(numbers, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 12}));
    const auto readable = [&](int n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); };
    struct Row
    {
        int numerator, denominator;
        bool accepted, byNetwork;
    } rows[] = {
        {1, 2, true, false}, {2, 1, true, false}, {4, 1, true, false}, {12, 8, true, true}, {4, 8, false, false},
        {7, 4, true, true},  {3, 2, true, true},  {1, 4, false, false},
    };
    for (const Row& r : rows) {
        const auto type = vireo::SymbolTypeQuery::toTimeSignatureSymbolType(r.numerator, r.denominator);
        EXPECT_EQ(type != vireo::None, r.accepted) << r.numerator << "/" << r.denominator;
        EXPECT_EQ(type != vireo::None && readable(r.numerator) && readable(r.denominator), r.byNetwork)
            << r.numerator << "/" << r.denominator;
    }
}

// --- The engraved time page ------------------------------------------------------

// The staff detection, every stave's sticks stored as its stems, the clefs
// at the stave starts, the networks over the page image.
struct TimePageRun
{
    bool Run(const test::SignPageTruth& t)
    {
        if (!test::LoadStructuredPage(c, test::SignPagesDir() + t.file, t.dpi))
            return false;
        test::StoreSticks(c, true);
        test::AddStartClefs(c);
        networks.Attach(c);
        return true;
    }
    // The projection road as the page pass runs it at the system starts:
    // every stave its own system, the area after its clef in slot 0.
    void Projections(const test::SignPageTruth& t) { test::EnterTimesAfterClefs(c, t); }
    CRecogRoutines c{nullptr};
    test::PageNetworks networks;
};

struct Tally
{
    int right = 0, wrong = 0;
    std::string log;
};

// Each truth matched by an entry with its numbers holding an occurrence on
// its stave that meets its box; entries matching no truth are wrong.
Tally Count(const test::SignPageTruth& t, const CLocMgrTimeSign& m)
{
    Tally out;
    std::vector<bool> used(static_cast<size_t>(m.GetSymbolCount()), false);
    for (const test::TimeTruth& tt : t.times) {
        const vireo::Rect box{tt.left, tt.top, tt.right - tt.left, tt.bottom - tt.top};
        std::string got = "none";
        bool ok = false;
        for (int i = 0; i < m.GetSymbolCount() && !ok; ++i) {
            const CLocMgrTimeSign::TLocMgrTimeSignData* e = m.GetEntry(i);
            if (e == nullptr || e->stave != tt.stave)
                continue;
            got = std::to_string(e->numerator) + "/" + std::to_string(e->denominator);
            if (e->numerator != tt.numerator || e->denominator != tt.denominator || !e->AnySymbolIntersects(box))
                continue;
            ok = true;
            used[static_cast<size_t>(i)] = true;
        }
        out.right += ok;
        out.log += "  stave " + std::to_string(tt.stave) + " " + std::to_string(tt.numerator) + "/" +
                   std::to_string(tt.denominator) + ": " + got + (ok ? "" : "  wrong") + "\n";
    }
    for (int i = 0; i < m.GetSymbolCount(); ++i)
        if (!used[static_cast<size_t>(i)]) {
            ++out.wrong;
            const CLocMgrTimeSign::TLocMgrTimeSignData* e = m.GetEntry(i);
            if (e != nullptr)
                out.log += "  extra on stave " + std::to_string(e->stave) + ": " + std::to_string(e->numerator) +
                           "/" + std::to_string(e->denominator) + " at x " + std::to_string(e->rect.left) + "\n";
        }
    return out;
}

// The network road alone, the projection road alone and both, as the page
// pass runs them (projections first, their conflicts resolved with the
// network's findings).
TEST(TimePages, TheNetworkSearchOfEveryStaveAndBothRoads)
{
    struct Goal
    {
        int network, projections, both;
    };
    // The network's C is taken only when its projections agree: the
    // blurred cut time passes that check on both roads (its stroke two rows
    // shorter than three line distances, within the check's half unit).
    const std::map<std::string, Goal> goal = {{"clean", {12, 12, 12}}, {"noise", {11, 12, 12}}, {"blur", {12, 12, 12}}};
    int seen = 0;
    for (const auto& p : test::ReadSignTruth()) {
        if (p.times.empty())
            continue;
        ++seen;
        TimePageRun network;
        ASSERT_TRUE(network.Run(p)) << p.file;
        network.c.locPage.m_mgrTimeSign.Recognize();
        const Tally n = Count(p, network.c.locPage.m_mgrTimeSign);
        TimePageRun both;
        ASSERT_TRUE(both.Run(p)) << p.file;
        both.Projections(p);
        const Tally projections = Count(p, both.c.locPage.m_mgrTimeSign);
        both.c.locPage.m_mgrTimeSign.Recognize();
        const Tally b = Count(p, both.c.locPage.m_mgrTimeSign);
        std::printf("%s: of %zu right: network %d (%d wrong), projections %d (%d wrong), both %d (%d wrong)\n"
                    "network:\n%sboth:\n%s",
                    p.file.c_str(), p.times.size(), n.right, n.wrong, projections.right, projections.wrong, b.right,
                    b.wrong, n.log.c_str(), b.log.c_str());
        EXPECT_GE(n.right, goal.at(p.kind).network) << p.file;
        EXPECT_GE(projections.right, goal.at(p.kind).projections) << p.file;
        EXPECT_GE(b.right, goal.at(p.kind).both) << p.file;
        EXPECT_EQ(n.wrong + projections.wrong + b.wrong, 0) << p.file;
    }
    EXPECT_EQ(seen, 3);
}

// The right edge of the barline left of x on a stave: the nearest column
// dark over nine tenths of the stave's height, plus one.
int MeasureStartBefore(const CRLE& rle, const StaveDescr& stave, int x)
{
    const int top = stave.cuts[0].lineY[0], bottom = stave.cuts[0].lineY[4];
    for (int b = x - 1; b > stave.startX; --b)
        if (noteimage::ColumnBlack(rle, b, top, bottom + 1) * 10 >= (bottom - top) * 9)
            return b + 1;
    return stave.startX;
}

// The projection road at the measure starts of the changes, as the page
// pass runs it: the signs after the barline (no key before, the stave's
// clef from the truth), then the entry of what they found.
void EnterTimeChanges(CRecogRoutines& c, const test::SignPageTruth& changes)
{
    static QNRECT rects[100][9];
    static short clef[100], key[100], time[100];
    std::memset(rects, 0, sizeof rects);
    std::memset(clef, 0, sizeof clef);
    std::memset(key, 0, sizeof key);
    std::memset(time, 0, sizeof time);
    for (const test::TimeTruth& t : changes.times) {
        StaveDescr& stave = c.pageDescr->staves[t.stave];
        const int x = MeasureStartBefore(c.crle, stave, t.left);
        clef[t.stave] = static_cast<short>(t.clef);
        c.pageDescr->currentStave = static_cast<short>(t.stave);
        StaveDescr* triple[3] = {nullptr, &stave, nullptr};
        c.GetSgnClfChange(t.stave, x, clef, key, time, rects, triple, nullptr);
    }
    StaveDescr* triple[3] = {};
    c.TimeSign2ENF(triple, nullptr, rects, key, time, c.pageDescr);
}

// pages/signs/timechanges-*.tif (make-sign-pages.py): on each of twelve
// lines a time signature at the start and another after two measures: 9/8
// four times, and 2/4, 3/4, 4/4, 6/8, 9/8, 12/8, 2/2, common and cut time
// among the changes.  The network road searches every stave as a whole;
// the projection road runs at the line starts (the area after the clef)
// and at the measure starts of the changes.  Figures per road, at line
// starts and inside lines, in docs/recognition-accuracy.md; a test fails
// when one drops by more than a point.
TEST(TimePages, TimeSignaturesAtLineStartsAndAsChangesInsideLines)
{
    // On the noisy copy the projections miss a 9/8 at a line start and the
    // 12/8 after it and read a 9/8 as 3/8.
    struct Goal
    {
        int networkStarts, networkChanges, projectionStarts, projectionChanges, wrong;
    };
    const std::map<std::string, Goal> goal = {
        {"clean", {12, 12, 12, 12, 0}}, {"noise", {11, 11, 10, 11, 1}}, {"blur", {12, 12, 12, 12, 0}}};
    int seen = 0;
    for (const auto& p : test::ReadSignTruth()) {
        if (p.timesAt.empty())
            continue;
        ++seen;
        const test::SignPageTruth all = test::TimesAt(p, -1), starts = test::TimesAt(p, 0), changes = test::TimesAt(p, 1);
        ASSERT_EQ(starts.times.size(), 12u) << p.file;
        ASSERT_EQ(changes.times.size(), 12u) << p.file;
        TimePageRun network;
        ASSERT_TRUE(network.Run(p)) << p.file;
        network.c.locPage.m_mgrTimeSign.Recognize();
        const CLocMgrTimeSign& n = network.c.locPage.m_mgrTimeSign;
        const Tally nAll = Count(all, n), nStarts = Count(starts, n), nChanges = Count(changes, n);
        TimePageRun projections;
        ASSERT_TRUE(projections.Run(p)) << p.file;
        projections.Projections(starts);
        EnterTimeChanges(projections.c, changes);
        const CLocMgrTimeSign& q = projections.c.locPage.m_mgrTimeSign;
        const Tally pAll = Count(all, q), pStarts = Count(starts, q), pChanges = Count(changes, q);
        std::printf("%s: network %d + %d of 12 + 12 (%d wrong), projections %d + %d (%d wrong)\n"
                    "network:\n%sprojections:\n%s",
                    p.file.c_str(), nStarts.right, nChanges.right, nAll.wrong, pStarts.right, pChanges.right,
                    pAll.wrong, nAll.log.c_str(), pAll.log.c_str());
        const Goal& g = goal.at(p.kind);
        EXPECT_GE(nStarts.right, g.networkStarts) << p.file;
        EXPECT_GE(nChanges.right, g.networkChanges) << p.file;
        EXPECT_GE(pStarts.right, g.projectionStarts) << p.file;
        EXPECT_GE(pChanges.right, g.projectionChanges) << p.file;
        EXPECT_EQ(nAll.wrong, 0) << p.file;
        EXPECT_LE(pAll.wrong, g.wrong) << p.file;
    }
    EXPECT_EQ(seen, 3);
}

// The pages of quarter notes (the clef, clef-change, outer-line clef, key
// and cancellation pages, and the pages of every key): their only time
// signature is the common time of the first stave; the stems, noteheads
// and key signatures elsewhere give no entry.  On the noisy copies the
// first stave's C fails the check of common time.
TEST(TimePages, TheNetworkSearchOverStavesOfQuarterNotes)
{
    int pages = 0, wrong = 0, first = 0, firstOfAllKeys = 0;
    for (const auto& p : test::ReadSignTruth()) {
        if (!p.times.empty() || !p.timesAt.empty())
            continue;
        ++pages;
        TimePageRun run;
        ASSERT_TRUE(run.Run(p)) << p.file;
        const CLocMgrTimeSign& m = run.c.locPage.m_mgrTimeSign;
        run.c.locPage.m_mgrTimeSign.Recognize();
        std::string log;
        for (int i = 0; i < m.GetSymbolCount(); ++i) {
            const CLocMgrTimeSign::TLocMgrTimeSignData* e = m.GetEntry(i);
            const bool common = e->stave == 0 && e->numerator == 0 && e->denominator == 4;
            (common ? (p.Named("allkeys") ? firstOfAllKeys : first) : wrong) += 1;
            log += "  stave " + std::to_string(e->stave) + ": " + std::to_string(e->numerator) + "/" +
                   std::to_string(e->denominator) + " at x " + std::to_string(e->rect.left) + ".." +
                   std::to_string(e->rect.right) + (common ? "\n" : "  wrong\n");
        }
        std::printf("%s: %d entries\n%s", p.file.c_str(), m.GetSymbolCount(), log.c_str());
    }
    EXPECT_EQ(pages, 27);
    std::printf("first staves' common time %d of 15 and %d of 12 (all keys), wrong entries %d\n", first,
                firstOfAllKeys, wrong);
    EXPECT_GE(first, 8);
    EXPECT_GE(firstOfAllKeys, 10);
    EXPECT_EQ(wrong, 0);
}

// The note page of flags and beams (pages/notes/notes-300.tif): rests with
// flags side by side (a sixteenth and an eighth) look like a C to the
// semicircle network; their projections are no C's, so the only entry is
// the common time at the page's start.
TEST(TimePages, RestsWithFlagsAreNoCommonTime)
{
    test::SignPageTruth t;
    t.file = "../notes/notes-300.tif";
    TimePageRun run;
    ASSERT_TRUE(run.Run(t));
    const CLocMgrTimeSign& m = run.c.locPage.m_mgrTimeSign;
    run.c.locPage.m_mgrTimeSign.Recognize();
    ASSERT_EQ(m.GetSymbolCount(), 1);
    EXPECT_EQ(m.GetEntry(0)->stave, 0);
    EXPECT_EQ(m.GetEntry(0)->numerator, 0);
    EXPECT_EQ(m.GetEntry(0)->denominator, 4);
    EXPECT_LT(m.GetEntry(0)->rect.left, 300);
}

} // namespace
} // namespace qn
