// The laid-out line and page: widths shared by a line's systems, zones,
// property markers, where lines and staves stand on their page, the
// page's navigation and searches.
#include "PaggingTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Pagging/ENFPage.h"
#include "Score/Pagging/ENFStaff.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Pagging/StaffPropRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr unsigned char kSharps = 128;

class LaidOutLineTest : public ::testing::Test, protected LayoutScore
{
protected:
    // Every measure of the staff gets the line distance.
    static void SetLineDistance(CPart& part, int staff, int distance)
    {
        CSystemManager& manager = *part.GetSystemManager();
        for (unsigned long s = 0; s < manager.GetNumOfSystems(); ++s)
            manager.GetSystemRef(s)->GetMeasureRef(staff)->SetFavouriteMeasureParam(nullptr, CMeasure::kLineDistance,
                                                                                    distance);
    }
    static CMeasure* MeasureOf(CPart& part, unsigned long system, int staff = 0)
    {
        return part.GetSystemManager()->GetSystemRef(system)->GetMeasureRef(staff);
    }
    static CENFSystem* Line(CPart& part, int page, int line) { return part.GetPage(page)->GetENFSystem(line); }
};

// --- Widths ------------------------------------------------------------------

struct WidthCase
{
    const char* name;
    std::vector<int> widths;
    int leftIndent;
    int rightIndent;
    std::vector<int> current;  // the systems' current widths
    int lineWidth;
};

// Usable width 10000; every system of the line gets its share, truncated.
const WidthCase kWidthCases[] = {
    {"stretched evenly", {3000, 3000, 3000}, 0, 0, {3333, 3333, 3333}, 10000},
    {"in proportion", {1000, 2000, 4000}, 0, 0, {1428, 2857, 5714}, 10000},
    {"exactly the width", {5000, 5000}, 0, 0, {5000, 5000}, 10000},
    {"indents narrow the line", {2000, 2000}, 1000, 1000, {4000, 4000}, 8000},
    {"a system wider than the page shrinks", {12000}, 0, 0, {10000}, 10000},
};

class WidthCases : public LaidOutLineTest, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(WidthCases, SystemsShareTheLineWidth)
{
    const WidthCase& c = GetParam();
    CPart* part = AddPart(c.widths);
    CSystem* first = part->GetSystemManager()->GetFirstSystem();
    first->SetFavouriteSystemParamDirect(CSystem::kLeftIndent, c.leftIndent);
    first->SetFavouriteSystemParamDirect(CSystem::kRightIndent, c.rightIndent);
    score().RearrangePages(part);
    ASSERT_EQ(part->GetPage(0)->GetNumOfSystems(), 1);
    EXPECT_EQ(Line(*part, 0, 0)->GetWidth(), c.lineWidth);
    for (std::size_t i = 0; i < c.current.size(); ++i)
        EXPECT_EQ(part->GetSystemManager()->GetSystemRef(i)->GetCurrentWidth(), c.current[i]) << i;
    // The favourite widths stay.
    for (std::size_t i = 0; i < c.widths.size(); ++i)
        EXPECT_EQ(part->GetSystemManager()->GetSystemRef(i)->GetFavouriteWidth(), c.widths[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Lines, WidthCases, ::testing::ValuesIn(kWidthCases),
                         CaseName<WidthCase>);

TEST_F(LaidOutLineTest, ALineWithoutSystemsSharesNothing)
{
    CENFSystem line(nullptr);
    line.CorrectWidth(10000);
    EXPECT_EQ(line.GetWidth(), 10000);
    line.CreateENFStaffs(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(line.GetNumOfStaffs(), 0);
    line.CreateBegEndZones();
    line.CreateStaffPropRects();
    EXPECT_TRUE(line.GetStaffPropRects().empty());
}

// --- Zones -------------------------------------------------------------------

// Line distance 600 (a = 600, half 300): a treble clef 3.5 a = 2100, two
// sharps 2 a + a / 2 = 1500, a time signature 2 a = 1200.
TEST_F(LaidOutLineTest, BeginningZonesWithTheWidestLineDistance600)
{
    // Two lines: systems 0 and 1, then 2 and 3.
    CPart* part = AddPart({5000, 5000, 5000, 5000});
    SetLineDistance(*part, 0, 600);
    CMeasure* first = MeasureOf(*part, 0);
    first->SetBeginingClef(nullptr, kClefTreble);
    first->SetKeySignature(nullptr, 2, kSharps, false);
    part->GetSystemManager()->GetSystemRef(1)->GetBegBarline()->SetPropertyDirect(kBarlineParamType,
                                                                                  kBarlineBeginRepeat);
    score().RearrangePages(part);
    ASSERT_EQ(part->GetPage(0)->GetNumOfSystems(), 2);
    const bool timeStarts = part->GetSystemManager()->GetFirstSystem()->GetTimeSignatureSize(1) != 0;

    const CENFSystem* line = Line(*part, 0, 0);
    const CENFSystemReferenceData& r0 = line->GetReferences()[0];
    EXPECT_EQ(r0.m_nClefStart, 300);
    EXPECT_EQ(r0.m_nClefEnd, 300 + 2100);
    EXPECT_EQ(r0.m_nKeyEnd, 300 + 2100 + 1500);
    EXPECT_EQ(r0.m_nTimeEnd, 3900 + (timeStarts ? 1200 : 0));
    EXPECT_EQ(r0.m_nBeginZone, r0.m_nTimeEnd);
    EXPECT_EQ(part->GetSystemManager()->GetSystemRef(0)->GetBeginZone(), r0.m_nBeginZone);
    // A later system opening a repeat: clef area to a + 2 half; no key
    // begins there.
    const CENFSystemReferenceData& r1 = line->GetReferences()[1];
    EXPECT_EQ(r1.m_nClefStart, 300);
    EXPECT_EQ(r1.m_nClefEnd, 600 + 2 * 300);
    EXPECT_EQ(r1.m_nKeyEnd, 1200);
    EXPECT_EQ(r1.m_nBeginZone, 1200);
    EXPECT_EQ(part->GetSystemManager()->GetSystemRef(1)->GetBeginZone(), 1200);

    // The next line's first system: its clef and the key without
    // naturals, no time signature beginning there.
    const CENFSystemReferenceData& r2 = Line(*part, 0, 1)->GetReferences()[0];
    EXPECT_EQ(r2.m_nClefEnd, 2400);
    EXPECT_EQ(r2.m_nKeyEnd, 3900);
    EXPECT_EQ(r2.m_nBeginZone, 3900);
    // A later system without repeat or key: half a line distance.
    const CENFSystemReferenceData& r3 = Line(*part, 0, 1)->GetReferences()[1];
    EXPECT_EQ(r3.m_nClefEnd, 300);
    EXPECT_EQ(r3.m_nBeginZone, 300);
}

TEST_F(LaidOutLineTest, TheFirstSystemOfALineOpeningARepeatMakesRoomForIt)
{
    CPart* part = AddPart({5000, 5000, 5000});
    SetLineDistance(*part, 0, 600);
    MeasureOf(*part, 2)->SetBeginingClef(nullptr, kClefBass);
    part->GetSystemManager()->GetSystemRef(2)->GetBegBarline()->SetPropertyDirect(kBarlineParamType,
                                                                                  kBarlineBeginRepeatAfterFinal);
    score().RearrangePages(part);
    const CENFSystemReferenceData& r = Line(*part, 0, 1)->GetReferences()[0];
    ASSERT_EQ(Line(*part, 0, 1)->GetFirstSystem(), part->GetSystemManager()->GetSystemRef(2));
    EXPECT_EQ(r.m_nClefEnd, 300 + 2100);
    // Time end grows by a, and the zone by two more.
    EXPECT_EQ(r.m_nTimeEnd, r.m_nKeyEnd + 600);
    EXPECT_EQ(r.m_nBeginZone, r.m_nTimeEnd + 1200);
}

TEST_F(LaidOutLineTest, ANewTimeSignatureTakesTwoLineDistancesAndATablatureCountsAThird)
{
    CPart* part = AddPart({5000, 5000, 5000}, TestTemplate(12000, 100000));
    // Staff 1 is a tablature with line distance 2400: a third is 800.
    CSystemManager& manager = *part->GetSystemManager();
    CStaff* tab = AddShownStaff(*part, kStaffNormal, 1);
    tab->SetTabulatureDirect(true);
    SetLineDistance(*part, 0, 600);
    SetLineDistance(*part, 1, 2400);
    manager.GetSystemRef(2)->SetTimeSignature(nullptr, 3, 4);
    score().RearrangePages(part);
    const CENFSystem* line = Line(*part, 0, 1);
    ASSERT_EQ(line->GetFirstSystem(), manager.GetSystemRef(2));
    EXPECT_EQ(line->GetWidestLineDistance(true), 800);
    EXPECT_EQ(line->GetWidestLineDistance(false), 2400);
    const CENFSystemReferenceData& r = line->GetReferences()[0];
    EXPECT_EQ(r.m_nClefStart, 400);
    EXPECT_EQ(r.m_nTimeEnd, r.m_nKeyEnd + 1600);
}

TEST_F(LaidOutLineTest, CourtesySignaturesAtTheEndOfALine)
{
    // Lines of two systems: 0 1 | 2 3 | 4 5.
    CPart* part = AddPart({5000, 5000, 5000, 5000, 5000, 5000});
    CSystemManager& manager = *part->GetSystemManager();
    SetLineDistance(*part, 0, 600);
    // The key changes at system 2 (three sharps), the time at system 4.
    CKeySignatureChunk* key = MeasureOf(*part, 2)->SetKeySignature(nullptr, 3, kSharps, false);
    ASSERT_NE(key, nullptr);
    key->Set(3, kSharps, true);
    manager.GetSystemRef(4)->SetTimeSignature(nullptr, 3, 4);
    ASSERT_TRUE(manager.GetSystemRef(4)->GetTimeSignature()->GetShowChange());
    score().RearrangePages(part);
    ASSERT_EQ(part->GetPage(0)->GetNumOfSystems(), 3);

    // Only the key changes: the widest courtesy key plus a / 2.
    const CENFSystem* first = Line(*part, 0, 0);
    const CENFSystemReferenceData& end0 = first->GetReferences()[1];
    EXPECT_EQ(end0.m_nEndTimePart, 0);
    EXPECT_EQ(end0.m_nEndKeyPart, key->GetWidth(600, true));
    EXPECT_EQ(end0.m_nEndWidth, key->GetWidth(600, true) + 300);
    EXPECT_EQ(first->GetReferences()[0].m_nEndWidth, 0);
    EXPECT_EQ(manager.GetSystemRef(1)->GetEndingZone(), end0.m_nEndWidth);
    EXPECT_EQ(manager.GetSystemRef(0)->GetEndingZone(), 0);

    // Only the time changes: exactly 2 a.
    const CENFSystemReferenceData& end1 = Line(*part, 0, 1)->GetReferences()[1];
    EXPECT_EQ(end1.m_nEndTimePart, 1200);
    EXPECT_EQ(end1.m_nEndKeyPart, 1200);
    EXPECT_EQ(end1.m_nEndWidth, 1200);
    EXPECT_EQ(manager.GetSystemRef(3)->GetEndingZone(), 1200);

    // A time signature shown at no change leaves no room.
    manager.GetSystemRef(4)->GetTimeSignature()->Set(3, 4, false);
    Line(*part, 0, 1)->CalculateEndZones();
    EXPECT_EQ(Line(*part, 0, 1)->GetReferences()[1].m_nEndWidth, 0);
    EXPECT_EQ(manager.GetSystemRef(3)->GetEndingZone(), 0);
}

TEST_F(LaidOutLineTest, TheLastLineOfAPartLeavesTheEndZonesAsTheyWere)
{
    CPart* part = AddPart({3000, 3000});
    CSystemManager& manager = *part->GetSystemManager();
    manager.GetSystemRef(1)->SetZones(0, 777);
    score().RearrangePages(part);
    EXPECT_EQ(manager.GetSystemRef(1)->GetEndingZone(), 777);
    EXPECT_EQ(Line(*part, 0, 0)->GetReferences()[1].m_nEndWidth, 0);
}

TEST_F(LaidOutLineTest, TheFirstClefAreaOfALineNeverShrinks)
{
    CPart* part = AddPart({3000});
    SetLineDistance(*part, 0, 600);
    MeasureOf(*part, 0)->SetBeginingClef(nullptr, kClefTreble);
    score().RearrangePages(part);
    CENFSystem* line = Line(*part, 0, 0);
    ASSERT_EQ(line->GetReferences()[0].m_nClefEnd, 2400);
    MeasureOf(*part, 0)->SetBeginingClefDirect(nullptr);
    line->CreateBegEndZones();
    EXPECT_EQ(line->GetReferences()[0].m_nClefEnd, 2400);
}

// --- What the systems and their measures receive ---------------------------

// Four systems of 4000 on a usable width of 10000: lines 0 1 | 2 3, each
// system stretched to 5000; line distance 600 (a = 600, half 300).
struct ReceivedCase
{
    const char* name;
    std::function<void(CPart&)> setup;
    unsigned long system;
    int beginZone;
    int endingZone;
};

const ReceivedCase kReceivedCases[] = {
    // 300 + a treble clef 2100 + two sharps 1500, no time signature begins.
    {"clef and key at a line start",
     [](CPart& part) {
         CMeasure* first = part.GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
         first->SetBeginingClef(nullptr, kClefTreble);
         first->SetKeySignature(nullptr, 2, kSharps, false);
     },
     2, 3900, 0},
    // A later system opening a repeat: its clef area ends at a + 2 half.
    {"repeat start inside a line",
     [](CPart& part) {
         part.GetSystemManager()->GetSystemRef(1)->GetBegBarline()->SetPropertyDirect(kBarlineParamType,
                                                                                        kBarlineBeginRepeat);
     },
     1, 1200, 0},
    // A later system without repeat or key: half a line distance.
    {"plain system inside a line", [](CPart&) {}, 1, 300, 0},
    // The next line begins a new time signature: the courtesy one is 2a.
    {"time change after the line",
     [](CPart& part) { part.GetSystemManager()->GetSystemRef(2)->SetTimeSignature(nullptr, 3, 4); }, 1, 300,
     1200},
};

class ReceivedCases : public LaidOutLineTest, public ::testing::WithParamInterface<ReceivedCase>
{
};

TEST_P(ReceivedCases, SystemsAndMeasuresTakeTheLinesWidthAndZones)
{
    const ReceivedCase& c = GetParam();
    CPart* part = AddPart({4000, 4000, 4000, 4000});
    SetLineDistance(*part, 0, 600);
    c.setup(*part);
    score().RearrangePages(part);
    ASSERT_EQ(part->GetPage(0)->GetNumOfSystems(), 2);
    CSystem* system = part->GetSystemManager()->GetSystemRef(c.system);
    const CENFSystem* line = Line(*part, 0, static_cast<int>(c.system / 2));
    const CENFSystemReferenceData& reference = line->GetReferences()[c.system % 2];
    ASSERT_EQ(reference.m_pSystem, system);
    EXPECT_EQ(reference.m_nBeginZone, c.beginZone);
    EXPECT_EQ(reference.m_nEndWidth, c.endingZone);
    // The system keeps them, and its measures place their chunks between.
    EXPECT_EQ(system->GetBeginZone(), c.beginZone);
    EXPECT_EQ(system->GetEndingZone(), c.endingZone);
    EXPECT_EQ(system->GetCurrentWidth(), 5000);
    EXPECT_EQ(system->GetFavouriteWidth(), 4000);
    const CMeasure* measure = system->GetMeasureRef(0);
    EXPECT_EQ(measure->GetCurrentBeginZoneWidth(), c.beginZone);
    EXPECT_EQ(measure->GetCurrentEndingZoneWidth(), c.endingZone);
    EXPECT_EQ(measure->GetCurrentInsideWidth(), 5000 - c.beginZone - c.endingZone);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReceivedCases, ::testing::ValuesIn(kReceivedCases), CaseName<ReceivedCase>);

TEST_F(LaidOutLineTest, ARepaginationOnAnotherPageGivesTheSystemsItsWidth)
{
    CPart* part = AddPart({4000, 4000});
    score().RearrangePages(part);
    ASSERT_EQ(part->GetSystemManager()->GetSystemRef(0)->GetCurrentWidth(), 5000);
    CPageInfoManager templates = part->GetPageTemplates();
    templates.SetPageAtPosition(kPageLooseLeaf, TestTemplate(8000));
    part->SetPageTemplatesDirect(templates);
    score().RearrangePages(part);
    // 6000 usable: a line for each system, each stretched to it.
    ASSERT_EQ(part->GetPage(0)->GetNumOfSystems(), 2);
    EXPECT_EQ(part->GetSystemManager()->GetSystemRef(0)->GetCurrentWidth(), 6000);
    EXPECT_EQ(part->GetSystemManager()->GetSystemRef(1)->GetCurrentWidth(), 6000);
}

// --- Property markers --------------------------------------------------------

TEST_F(LaidOutLineTest, MarkersOfHiddenStavesStandByIndexBetweenTheShownOnes)
{
    CPart* part = AddPart({3000});
    CSystemManager& manager = *part->GetSystemManager();
    for (unsigned long i = 1; i < 5; ++i)
        AddShownStaff(*part, kStaffNormal, i);
    // Staves 1 and 2 hidden between 0 and 3; staff 4 hidden at the end.
    for (int staff : {1, 2, 4})
        MeasureOf(*part, 0, staff)->SetVisibleDirect(false);
    score().RearrangePages(part);
    CENFSystem* line = Line(*part, 0, 0);
    ASSERT_EQ(line->GetNumOfStaffs(), 2);
    line->CreateStaffPropRects();
    ASSERT_EQ(line->GetStaffPropRects().size(), 5u);
    // Staff height 2436, distances 2286: the middles at 1218 and
    // 1218 + 2436 / 2 + 2286 + 2286 + 2436 / 2... the second staff's top at
    // 2436 + 2286 + 2286 = 7008, its middle 8226; the staff area ends at
    // 7008 + 2436 + 2286 = 11730.
    std::vector<int> ys;
    std::vector<bool> shown;
    for (int i = 0; i < 5; ++i) {
        const CStaffPropRect* marker = line->FindPropStaffRect(manager.GetStaffRef(i));
        ASSERT_NE(marker, nullptr) << i;
        EXPECT_EQ(marker->m_pSystem, line);
        EXPECT_EQ(marker->m_nX, 0);
        ys.push_back(marker->m_nY);
        shown.push_back(marker->m_pENFStaff != nullptr);
    }
    EXPECT_EQ(ys[0], 1218);
    EXPECT_EQ(ys[3], 8226);
    // (8226 - 1218) / 3 = 2336 per index.
    EXPECT_EQ(ys[1], 1218 + 2336);
    EXPECT_EQ(ys[2], 1218 + 2 * 2336);
    // The last hidden staff: toward the end of the staff area at index 5.
    EXPECT_EQ(ys[4], 8226 + (11730 - 8226) / 2);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(line->FindPropStaffRect(manager.GetStaffRef(3))->m_pENFStaff, line->GetStaff(1));
}

TEST_F(LaidOutLineTest, AHiddenFirstStaffStandsAboveTheFirstShownOne)
{
    CPart* part = AddPart({3000});
    CSystemManager& manager = *part->GetSystemManager();
    AddShownStaff(*part, kStaffNormal, 1);
    MeasureOf(*part, 0, 0)->SetVisibleDirect(false);
    score().RearrangePages(part);
    CENFSystem* line = Line(*part, 0, 0);
    line->CreateStaffPropRects();
    // Start: index 0 at -(2286 + 1218); the shown staff 1 at 1218.
    EXPECT_EQ(line->FindPropStaffRect(manager.GetStaffRef(0))->m_nY, -(2286 + 1218));
    EXPECT_EQ(line->FindPropStaffRect(manager.GetStaffRef(1))->m_nY, 1218);
}

TEST_F(LaidOutLineTest, OssiaStavesKeepNoMarkerAndMarkersGoBackToThePool)
{
    CPart* part = AddPart({3000});
    CSystemManager& manager = *part->GetSystemManager();
    AddShownStaff(*part, kStaffOssiaAbove, 0);
    MeasureOf(*part, 0, 0)->SetVisibleDirect(true);
    score().RearrangePages(part);
    CENFSystem* line = Line(*part, 0, 0);
    ASSERT_EQ(line->GetNumOfStaffs(), 2);
    CRectManager<CStaffPropRect>* pool = score().GetStaffPropRectPool();
    ASSERT_NE(pool, nullptr);
    line->CreateStaffPropRects();
    const int freeAfterOne = pool->GetFreeCount();
    ASSERT_EQ(line->GetStaffPropRects().size(), 1u);
    EXPECT_EQ(line->FindPropStaffRect(manager.GetStaffRef(0)), nullptr);
    EXPECT_NE(line->FindPropStaffRect(manager.GetStaffRef(1)), nullptr);
    // Rebuilding takes no more slots.
    line->CreateStaffPropRects();
    EXPECT_EQ(pool->GetFreeCount(), freeAfterOne);
    line->RemoveStaffPropRects();
    EXPECT_TRUE(line->GetStaffPropRects().empty());
    EXPECT_EQ(pool->GetFreeCount(), freeAfterOne + 1);
}

// --- Places on the page -------------------------------------------------------

TEST_F(LaidOutLineTest, LinesAndStavesStandUnderTheTitleAndTheLinesAbove)
{
    CPart* part = AddPart({6000, 6000, 6000}, TestTemplate(12000, 100000));
    part->SetParamDirect(CPart::kHeaderFlag0, 1);
    CSystemManager& manager = *part->GetSystemManager();
    AddShownStaff(*part, kStaffNormal, 1);
    for (unsigned long s = 0; s < 3; ++s) {
        manager.GetSystemRef(s)->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 100);
        manager.GetSystemRef(s)->SetFavouriteSystemParamDirect(CSystem::kTopOffset, 50);
    }
    score().RearrangePages(part);
    CENFPage* page = part->GetPage(0);
    ASSERT_GE(page->GetNumOfSystems(), 2);
    CENFSystem* first = page->GetENFSystem(0);
    CENFSystem* second = page->GetENFSystem(1);
    // Two staves: 2 x 7008 + 2 x 100 + 50.
    EXPECT_EQ(first->GetHeight(), 2 * kLineHeight + 250);
    EXPECT_EQ(first->GetTopPosOnPage(), 1000 + 4572);
    EXPECT_EQ(second->GetTopPosOnPage(), 1000 + 4572 + first->GetHeight());
    EXPECT_EQ(second->GetTopOffsetPosOnPage(), second->GetTopPosOnPage() + 50);
    EXPECT_EQ(first->GetTopPosOnPageForStaff(first->GetStaff(0)), 1000 + 4572 + 50 + 100 + 2286);
    EXPECT_EQ(first->GetTopPosOnPageForStaff(first->GetStaff(1)),
              1000 + 4572 + 50 + 100 + kLineHeight + 2286);
    // A line that is not on the page: under the last one.
    CENFSystem stray(nullptr);
    int below = 1000 + 4572;
    for (int l = 0; l < page->GetNumOfSystems(); ++l)
        below += page->GetENFSystem(l)->GetHeight();
    EXPECT_EQ(page->GetSystemPosOnPage(&stray), below);
    EXPECT_EQ(stray.GetTopPosOnPage(), 0);
}

TEST_F(LaidOutLineTest, StaffQueriesSkipOssiaStaves)
{
    CPart* part = AddPart({3000});
    AddShownStaff(*part, kStaffOssiaAbove, 0);
    AddShownStaff(*part, kStaffNormal, 2);
    MeasureOf(*part, 0, 1)->SetVisibleDirect(true);
    score().RearrangePages(part);
    const CENFSystem* line = Line(*part, 0, 0);
    ASSERT_EQ(line->GetNumOfStaffs(), 3);
    EXPECT_EQ(line->GetFirstStaff(), line->GetStaff(0));
    EXPECT_EQ(line->GetLastStaff(), line->GetStaff(2));
    EXPECT_EQ(line->GetFirstNonOssiaStaff(), line->GetStaff(1));
    EXPECT_EQ(line->GetNumENFNoOssiaStaffs(), 2);
    EXPECT_EQ(line->GetNoOssiaStaffOfNum(1), line->GetStaff(2));
    EXPECT_EQ(line->GetNoOssiaStaffOfNum(2), nullptr);
    EXPECT_EQ(line->GetNoOssiaStaffOfNum(-1), nullptr);
    EXPECT_EQ(line->GetNumOfStaff(line->GetStaff(2)), 2);
    EXPECT_EQ(line->GetNumOfStaff(nullptr), -1);
    CENFSystem empty(nullptr);
    EXPECT_EQ(empty.GetFirstStaff(), nullptr);
    EXPECT_EQ(empty.GetLastStaff(), nullptr);
    EXPECT_EQ(empty.GetFirstNonOssiaStaff(), nullptr);
}

// --- Navigation and searches --------------------------------------------------

TEST_F(LaidOutLineTest, NeighbouringLinesAcrossPages)
{
    // Three lines on page 0, one on page 1.
    CPart* part = AddPart({6000, 6000, 6000, 6000});
    score().RearrangePages(part);
    ASSERT_EQ(part->GetNumberOfPages(), 2);
    CENFPage* p0 = part->GetPage(0);
    CENFPage* p1 = part->GetPage(1);
    ASSERT_EQ(p0->GetNumOfSystems(), 3);
    CENFSystem* a = p0->GetENFSystem(0);
    CENFSystem* c = p0->GetENFSystem(2);
    CENFSystem* d = p1->GetENFSystem(0);
    EXPECT_EQ(c->GetNextENFSystem(), d);
    EXPECT_EQ(d->GetPrevENFSystem(), c);
    EXPECT_EQ(a->GetPrevENFSystem(), nullptr);
    EXPECT_EQ(d->GetNextENFSystem(), nullptr);
    EXPECT_EQ(p0->GetNextENFSystem(c, false), nullptr);
    EXPECT_EQ(p1->GetPrevENFSystem(d, false), nullptr);
    EXPECT_EQ(p0->GetPrevENFSystem(nullptr, false), c);
    EXPECT_EQ(p0->GetNextENFSystem(nullptr, false), a);
    // A line that is not on the page.
    EXPECT_EQ(p0->GetPrevENFSystem(d, true), nullptr);
    EXPECT_EQ(p0->GetNextENFSystem(d, true), a);
    EXPECT_EQ(p0->GetNumOfSystem(d), -1);
    EXPECT_EQ(p0->GetNumOfSystem(c), 2);
    EXPECT_TRUE(a->IsFirstOnPage());
    EXPECT_TRUE(a->IsFirstInPart());
    EXPECT_TRUE(c->IsLastOnPage());
    EXPECT_TRUE(d->IsFirstOnPage());
    EXPECT_FALSE(d->IsFirstInPart());
    EXPECT_TRUE(p0->IsFirstInPart());
    EXPECT_FALSE(p1->IsFirstInPart());
    EXPECT_EQ(p0->GetNextPage(), p1);
    EXPECT_EQ(p1->GetPrevPage(), p0);
    EXPECT_EQ(p1->GetNextPage(), nullptr);
}

TEST_F(LaidOutLineTest, AnEmptyPageHasNoNeighbouringLines)
{
    CENFPage page(TestTemplate(), 0, nullptr);
    CENFSystem stray(nullptr);
    EXPECT_EQ(page.GetPrevENFSystem(nullptr, true), nullptr);
    EXPECT_EQ(page.GetNextENFSystem(nullptr, true), nullptr);
    EXPECT_EQ(page.GetPrevENFSystem(&stray, true), nullptr);
    EXPECT_EQ(page.GetNextENFSystem(&stray, true), nullptr);
    EXPECT_FALSE(page.IsFirst(nullptr));
    EXPECT_FALSE(page.IsLast(nullptr));
    EXPECT_EQ(page.FindMeasureByNumber(1), nullptr);
    EXPECT_EQ(page.FindMeasureByIndex(0), nullptr);
    EXPECT_EQ(page.GetSystemPosOnPage(nullptr), 1000);
    EXPECT_EQ(page.GetPrevPage(), nullptr);
    EXPECT_TRUE(page.IsFirstInPart());
}

TEST_F(LaidOutLineTest, LinesFoundByMeasureNumberAndIndex)
{
    // Lines 0 1 | 2 3 | 4 on one page; bars numbered from 1.
    CPart* part = AddPart({5000, 5000, 5000, 5000, 5000});
    score().RearrangePages(part);
    CENFPage* page = part->GetPage(0);
    ASSERT_EQ(page->GetNumOfSystems(), 3);
    CSystemManager& manager = *part->GetSystemManager();
    const int firstNumber = manager.GetSystemRef(0)->GetNumber();
    struct Row
    {
        int number;
        int line;  // -1 none
    };
    for (const Row& row : {Row{firstNumber - 1, -1}, Row{firstNumber, 0}, Row{firstNumber + 1, 0},
                           Row{firstNumber + 2, 1}, Row{firstNumber + 4, 2}, Row{firstNumber + 5, -1}}) {
        CENFSystem* expected = row.line < 0 ? nullptr : page->GetENFSystem(row.line);
        EXPECT_EQ(page->FindMeasureByNumber(row.number), expected) << row.number;
    }
    for (const Row& row : {Row{-1, -1}, Row{0, 0}, Row{1, 0}, Row{2, 1}, Row{3, 1}, Row{4, 2}, Row{5, -1}}) {
        CENFSystem* expected = row.line < 0 ? nullptr : page->GetENFSystem(row.line);
        EXPECT_EQ(page->FindMeasureByIndex(row.number), expected) << row.number;
    }
}

TEST_F(LaidOutLineTest, APageDescribesItsTemplate)
{
    CPageInfo info = TestTemplate();
    info.m_name = "Custom";
    CENFPage page(info, 0, nullptr);
    EXPECT_EQ(page.GetTemplateName(), "Custom");
    EXPECT_EQ(page.GetTemplateSizeDescription(), info.GetSizeDescription());
    EXPECT_EQ(page.GetDimensions().cx, 12000);
    EXPECT_EQ(page.GetDimensions().cy, info.m_nHeight);
    CString file;
    int index = -1;
    EXPECT_FALSE(page.GetAssociatedImageData(file, index));
}

} // namespace
} // namespace qn
