// The page score builder: structure from synthetic page descriptions,
// context slots, lookups and the measure symbols, notes and rests.
#include "../PageScoreTestSupport.h"

#include "Mac/MacMFC/Properties/GProperties.h"
#include "Mac/MacMFC/Properties/PropertiesOwner.h"
#include "Recognition/Page/LocPageNeighbours.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/OssiaChunkData.h"
#include "Score/Spanning/SlurChunkData.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Spanning/TupletChunkData.h"
#include "Score/Spanning/AccelerandoChunkData.h"
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/CrescendoChunkData.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Recognition/Page/LocMgrFingering.h"
#include "Score/Chunks/PedalChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Spanning/LongPedalChunkData.h"
#include "Score/Structure/ArcheInfo.h"

#include <gtest/gtest.h>

namespace qn::test {
namespace {

constexpr int kUnits300 = 9144;  // per inch; 300 dpi pages below

int Units(int pixels)
{
    return pixels * kUnits300 / 300;
}

TEST(LocScoreCreatorStructure, OneStaveMakesOneSystemWithItsMargins)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_EQ(f.creator->GetLineHeads().size(), 1u);
    EXPECT_EQ(f.creator->GetNumberOfSystemsOnPage(), 1);
    EXPECT_EQ(f.Manager()->GetNumOfStaffs(), 1);
    EXPECT_EQ(f.Manager()->GetNumOfSystems(), 1u);
    CSystem* head = f.creator->GetLineHeads().front();
    EXPECT_EQ(head->GetFavouriteWidth(), Units(2200));
    const CMeasure* m = head->GetMeasureRef(0);
    EXPECT_TRUE(m->IsVisible());
    EXPECT_EQ(m->GetRecogRect().m_rect, CRect(100, 100, 2300, 180));
    EXPECT_EQ(m->GetRecogRect().m_nPage, 0);
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kLineDistance), Units(20));

    f.creator->EndPage();
    const CPageInfo& page = f.score.GetPart(0)->GetPageTemplates().m_recognizedPages.at(0);
    EXPECT_EQ(page.m_nLeft, Units(100));
    EXPECT_EQ(page.m_nRight, CPageInfo().m_nWidth - Units(2200) - Units(100) - 1);
    EXPECT_EQ(page.m_nTop, Units(100));
    EXPECT_EQ(head->GetFavouriteSystemParam(CSystem::kLeftIndent), 0);
    EXPECT_EQ(head->GetFavouriteSystemParam(CSystem::kRightIndent), 0);
    EXPECT_EQ(head->GetFavouriteSystemParam(CSystem::kStaffNamePos), 2286 - Units(100));
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kTopDistance), 0);
    EXPECT_EQ(f.creator->GetPagesEnded(), 1);
    EXPECT_EQ(f.creator->GetRecogPage(), nullptr);
    EXPECT_EQ(f.score.GetPart(0)->GetPageTemplates().m_nMode, 0);
}

TEST(LocScoreCreatorStructure, ContinuationBitsGroupStavesIntoSystems)
{
    // Systems of 3, 1 and 2 staves.
    std::vector<SyntheticStave> staves(6);
    for (int i = 0; i < 6; ++i)
        staves[static_cast<std::size_t>(i)].top = 100 + 150 * i;
    staves[0].joinNext = staves[1].joinNext = true;
    staves[4].joinNext = true;
    PageFixture f(staves);
    EXPECT_EQ(f.creator->GetNumberOfSystemsOnPage(), 3);
    EXPECT_EQ(f.Manager()->GetNumOfStaffs(), 3);
    EXPECT_EQ(f.Manager()->GetNumOfSystems(), 3u);
    const int counts[] = {3, 1, 2};
    for (int s = 0; s < 3; ++s) {
        ASSERT_TRUE(f.creator->SetCurrentSystem(0, s));
        EXPECT_EQ(f.creator->GetNumberOfStavesInSystem(0), counts[s]);
        EXPECT_EQ(f.System(static_cast<unsigned long>(s))->GetUnhiddenNoOssiaMeasuresNum(), counts[s]);
    }
    EXPECT_EQ(f.creator->GetSystemsCreated(), 3);
    EXPECT_EQ(f.creator->GetLargestSystem(), 3);
    EXPECT_EQ(f.creator->GetLargestCount(), 1);
    EXPECT_EQ(f.creator->GetSmallestSystem(), 1);
    EXPECT_EQ(f.creator->GetSmallestPage(), 1);
    // Page stave numbers run over the page.
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 4));
    EXPECT_EQ(f.creator->GetNumOfCurrentSystem(0), 2);
    EXPECT_EQ(f.creator->GetNumOfCurrentStave(0), 0);
    EXPECT_FALSE(f.creator->SetStaveWithNumber(0, 6));
    EXPECT_EQ(f.creator->GetNumOfCurrentSystem(0), 2);
}

TEST(LocScoreCreatorStructure, LineCountsAndFiveLineRectangles)
{
    struct Case
    {
        const char* name;
        int lines;
        int expectedCount;   // stored line count of the measure
        int expectedHidden;  // hidden-line mask
        int recogGrow;       // pixels the recognized stave grows on each side
    };
    const Case cases[] = {
        {"five lines", 5, 5, 0, 0},
        {"four lines", 4, 4, 0, 0},
        {"three lines", 3, 3, 0, 20},        // (5 - 3) * 20 / 2
        {"two lines kept as three", 2, 3, 2, 30},
        {"one line", 1, 1, 0, 40},
        {"no lines: five", 0, 5, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticStave st;
        st.lines = c.lines;
        PageFixture f({st});
        const CMeasure* m = f.System(0)->GetMeasureRef(0);
        EXPECT_EQ(m->GetNumStaffLines(), c.expectedCount);
        EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kHiddenLines), c.expectedHidden);
        const int bottom = 100 + 20 * (c.lines > 0 ? c.lines - 1 : 0);
        EXPECT_EQ(m->GetRecogRect().m_rect, CRect(100, 100, 2300, bottom));
        ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
        const CRecogStaff* recog = f.creator->GetCurrentStaff(0);
        EXPECT_EQ(recog->rect.top, 100 - c.recogGrow);
        EXPECT_EQ(recog->rect.bottom, bottom + c.recogGrow);
        EXPECT_EQ(recog->GetLineCount(), c.lines);
    }
}

TEST(LocScoreCreatorStructure, NoLinesTakeThePreviousMeasuresCount)
{
    std::vector<SyntheticStave> staves(2);
    staves[0].lines = 1;
    staves[1].top = 400;
    staves[1].lines = 0;
    PageFixture f(staves);
    EXPECT_EQ(f.System(1)->GetMeasureRef(0)->GetNumStaffLines(), 1);
}

// Setting 524 chooses where a system with fewer staves than the part sits.
class PartLinkingSetting
{
public:
    explicit PartLinkingSetting(int value)
    {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_int(kSettingPartLinking, false, value);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
    }
    ~PartLinkingSetting() { CGProperties::getInstance() = m_saved; }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

TEST(LocScoreCreatorStructure, PartLinkingChoosesTopOrBottomStaves)
{
    for (const int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        const PartLinkingSetting linking(setting);
        std::vector<SyntheticStave> staves(3);
        staves[0].joinNext = true;
        staves[1].top = 250;
        staves[2].top = 600;
        PageFixture f(staves);
        const CSystem* second = f.System(1);
        ASSERT_EQ(second->GetNumOfMeasures(), 2);
        EXPECT_EQ(second->GetMeasureRef(0)->IsVisible(), setting == 1);
        EXPECT_EQ(second->GetMeasureRef(1)->IsVisible(), setting == 0);
        // The recognized stave maps onto the visible measure.
        ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 2));
        EXPECT_EQ(f.creator->GetFirstMeasureOfCurrentStaff(0), second->GetMeasureRef(setting == 1 ? 0 : 1));
    }
}

TEST(LocScoreCreatorStructure, BarlineBraceAndBracketCodesSetStaffFlags)
{
    struct Case
    {
        int bar, brace, bracket;
        uint32_t flags;
    };
    // A new staff starts from 7.
    const Case cases[] = {
        {0, 0, 0, 7},         {1, 0, 0, 3},         {2, 0, 0, 5},          {3, 0, 0, 1},
        {0, 1, 0, 0x37},      {0, 2, 0, 0x57},      {0, 3, 0, 0x17},       {0, 0, 1, 0x307},
        {0, 0, 2, 0x507},     {0, 0, 3, 0x107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + " " + std::to_string(c.brace) + " " + std::to_string(c.bracket));
        SyntheticStave st;
        st.barCode = c.bar;
        st.braceCode = c.brace;
        st.bracketCode = c.bracket;
        PageFixture f({st});
        EXPECT_EQ(f.Manager()->GetStaffRef(0)->GetBracketing(), c.flags);
    }
}

TEST(LocScoreCreatorStructure, IndentsAreRelativeToTheSmallestLeft)
{
    std::vector<SyntheticStave> staves(2);
    staves[0].left = 250;  // an indented first line
    staves[1].top = 400;
    PageFixture f(staves);
    f.creator->EndPage();
    const CPageInfo& page = f.score.GetPart(0)->GetPageTemplates().m_recognizedPages.at(0);
    EXPECT_EQ(page.m_nLeft, Units(100));
    EXPECT_EQ(f.System(0)->GetFavouriteSystemParam(CSystem::kLeftIndent), Units(250) - Units(100));
    EXPECT_EQ(f.System(1)->GetFavouriteSystemParam(CSystem::kLeftIndent), 0);
}

TEST(LocScoreCreatorStructure, TopMarginAtMostThreeQuartersBottomNeverNegative)
{
    struct Case
    {
        const char* name;
        int top;
        int topMargin;
        int bottomMargin;
    };
    const int lineDistance4 = 4 * Units(20);
    const Case cases[] = {
        {"high stave", 100, Units(100), 6858},
        {"low first stave", 400, 6858, 6858},
        {"stave below the page", 3290, 6858, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyntheticStave st;
        st.top = c.top;
        PageFixture f({st});
        const CMeasure* m = f.System(0)->GetMeasureRef(0);
        const int bottomBefore = m->GetFavouriteMeasureParam(CMeasure::kBottomDistance);
        f.creator->EndPage();
        const CPageInfo& page = f.score.GetPart(0)->GetPageTemplates().m_recognizedPages.at(0);
        EXPECT_EQ(page.m_nTop, c.topMargin);
        EXPECT_EQ(page.m_nBottom, c.bottomMargin);
        EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kTopDistance), Units(c.top) - c.topMargin);
        EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kBottomDistance), bottomBefore - c.bottomMargin);
        EXPECT_GE(page.m_nBottom, 0);
        (void)lineDistance4;
    }
}

TEST(LocScoreCreatorStructure, StaffDistancesShareGapsAndKeepNegativeOnesAsOffsets)
{
    std::vector<SyntheticStave> staves(3);
    staves[0].joinNext = true;
    staves[1].top = 300;  // 120 pixels below the first stave's bottom
    staves[2].top = 350;  // overlaps the second stave: a gap of -30
    PageFixture f(staves);
    const CMeasure* a = f.System(0)->GetMeasureRef(0);
    const CMeasure* b = f.System(0)->GetMeasureRef(1);
    const CMeasure* c = f.System(1)->GetMeasureRef(1);
    EXPECT_EQ(a->GetFavouriteMeasureParam(CMeasure::kTopDistance), Units(100));
    EXPECT_EQ(a->GetFavouriteMeasureParam(CMeasure::kBottomDistance), Units(120) / 2);
    EXPECT_EQ(b->GetFavouriteMeasureParam(CMeasure::kTopDistance), Units(120) / 2);
    EXPECT_EQ(b->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 0);
    EXPECT_EQ(c->GetFavouriteMeasureParam(CMeasure::kTopDistance), 0);
    EXPECT_EQ(f.System(1)->GetFavouriteSystemParam(CSystem::kTopOffset), Units(-30));
    EXPECT_EQ(f.System(0)->GetFavouriteSystemParam(CSystem::kTopOffset), 0);
}

TEST(LocScoreCreatorStructure, OssiaGetsItsStaffMarkersAndPositions)
{
    std::vector<SyntheticStave> staves(1);
    staves[0].top = 400;
    PageFixture f(staves);
    // The ossia stands above the stave from x 700 to 1500.
    std::vector<SyntheticStave> withOssia(2);
    withOssia[0].top = 300;
    withOssia[0].left = 700;
    withOssia[0].right = 1500;
    withOssia[0].spacing = 12;
    withOssia[0].ossia = true;
    withOssia[1].top = 400;
    auto descr = MakePageDescr(withOssia);
    f.creator->CreateOssias(descr.get());

    ASSERT_EQ(f.Manager()->GetNumOfStaffs(), 2);
    const CStaff* ossia = f.Manager()->GetStaffRef(0);
    EXPECT_EQ(ossia->GetKind(), kStaffOssiaAbove);
    ASSERT_TRUE(f.creator->SetCurrentSystem(0, 0));
    EXPECT_EQ(f.creator->GetNumberOfStavesInSystem(0), 2);
    ASSERT_TRUE(f.creator->SetCurrentStave(0, 0));
    EXPECT_TRUE(f.creator->GetCurrentStaff(0)->IsOssia());
    const CMeasure* m = f.System(0)->GetMeasureRef(0);
    EXPECT_TRUE(m->IsVisible());
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kLineDistance), Units(48) / 4);
    const auto* begin = static_cast<const CLongChunkEnd*>(m->GetFirstChunk(COssiaChunkData::kBeginType));
    const auto* end = static_cast<const CLongChunkEnd*>(m->GetFirstChunk(COssiaChunkData::kEndType));
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    const int width = Units(2200);
    EXPECT_EQ(begin->GetLogicalPos(), static_cast<int>(static_cast<double>(Units(700) - Units(100)) * 32768 / width));
    EXPECT_EQ(end->GetLogicalPos(), static_cast<int>(static_cast<double>(Units(1500) - Units(100)) * 32768 / width));
}

TEST(LocScoreCreatorStructure, BadCallsFailThePageNotTheProcess)
{
    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    auto descr = MakePageDescr({SyntheticStave{}});
    EXPECT_THROW(creator.BeginPage(nullptr, 1, CPageInfo(), 300), CLocScoreCreatorError);  // no part
    creator.BeginPart();
    EXPECT_THROW(creator.CreatePageStructure(descr.get()), CLocScoreCreatorError);  // no page
    EXPECT_THROW(creator.BeginPage(nullptr, 1, CPageInfo(), 0), CLocScoreCreatorError);
    EXPECT_THROW(creator.BeginPage(nullptr, 1, CPageInfo(), -300), CLocScoreCreatorError);
    creator.BeginPage(nullptr, 1, CPageInfo(), 300);
    auto broken = MakePageDescr({SyntheticStave{}});
    broken->staves[0].cutCount = 0;
    EXPECT_THROW(creator.CreatePageStructure(broken.get()), CLocScoreCreatorError);
    broken->staveCount = 40;
    EXPECT_THROW(creator.CreatePageStructure(broken.get()), CLocScoreCreatorError);
    EXPECT_THROW(creator.CreateSystemOnPage(descr.get(), 1), CLocScoreCreatorError);
    creator.CreatePageStructure(descr.get());
    // Slots outside 0..3 answer without touching anything.
    EXPECT_FALSE(creator.SetCurrentSystem(4, 0));
    EXPECT_FALSE(creator.SetCurrentStave(-1, 0));
    EXPECT_EQ(creator.GetCurrentStaff(7), nullptr);
    int x = 0;
    EXPECT_EQ(creator.FindMeasureInCurrentStaff(9, 100, x), nullptr);
    EXPECT_EQ(creator.InsertBarlineToCurrentSystem(5, 100, -1), nullptr);
}

TEST(LocScoreCreatorSlots, SystemAndStaveStepping)
{
    PageFixture f(EvenPage(2, 2));
    CLocScoreCreator& c = *f.creator;
    EXPECT_TRUE(c.SetCurrentSystem(0, 0));
    EXPECT_TRUE(c.SetCurrentSystem(0, CLocScoreCreator::kNext));
    EXPECT_EQ(c.GetNumOfCurrentSystem(0), 1);
    EXPECT_FALSE(c.SetCurrentSystem(0, CLocScoreCreator::kNext));
    EXPECT_EQ(c.GetNumOfCurrentSystem(0), -1);
    EXPECT_EQ(c.GetNumOfCurrentStave(0), -1);
    ASSERT_TRUE(c.SetCurrentSystem(0, 1));
    EXPECT_TRUE(c.SetCurrentStave(0, 0));
    EXPECT_FALSE(c.SetCurrentStave(0, -1));  // from stave 0
    EXPECT_EQ(c.GetNumOfCurrentStave(0), -1);
    EXPECT_TRUE(c.SetCurrentStave(0, 0));
    EXPECT_TRUE(c.SetCurrentStave(0, CLocScoreCreator::kNext));
    EXPECT_EQ(c.GetStaveNumberOnPage(0), 3);
    EXPECT_EQ(c.GetStafflineDistance(0), 20);
    c.SetContextIndices(0, 3);
    EXPECT_TRUE(c.SetCurrentStave(3, -1));
    EXPECT_EQ(c.GetStaveNumberOnPage(3), 2);
    EXPECT_EQ(c.GetStaveNumberOnPage(0), 3);
}

// A lyric line belongs to the nearest stave above it; above every stave it
// has none, and the slot stays where it was.
TEST(LocScoreCreatorSlots, ALyricLineAboveEveryStaveLeavesTheSlot)
{
    PageFixture f(EvenPage(2, 1));  // lines at 150..230 and 350..430
    CLocScoreCreator& c = *f.creator;
    ASSERT_TRUE(c.SetStaveWithNumber(0, 1));
    const CRecogStaff* before = c.GetCurrentStaff(0);
    EXPECT_FALSE(c.SetStaffForLyric(0, 100));
    EXPECT_EQ(c.GetCurrentStaff(0), before);
    EXPECT_EQ(c.GetStaveNumberOnPage(0), 1);
    EXPECT_TRUE(c.SetStaffForLyric(0, 300));
    EXPECT_EQ(c.GetStaveNumberOnPage(0), 0);
    EXPECT_TRUE(c.SetStaffForLyric(0, 500));
    EXPECT_EQ(c.GetStaveNumberOnPage(0), 1);
}

TEST(LocScoreCreatorLookups, MeasureBeyondTheLineEndStaysInTheLastSystem)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    f.creator->InsertBarlineToCurrentSystem(0, 1100, -1);
    int x = 0;
    CMeasure* m = f.creator->FindMeasureInCurrentStaff(0, Units(2600), x);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSystem(), f.System(1));
    EXPECT_GT(x, f.System(1)->GetFavouriteWidth());
    EXPECT_TRUE(f.creator->IsMeasureLastInSystem(m));
    EXPECT_FALSE(f.creator->IsMeasureFirstInSystem(m));
    // A position past the line's end is held at the measure's end.
    const int before = f.creator->GetClampedPositions();
    EXPECT_EQ(f.creator->LogicalPos(m, x), 32767);
    EXPECT_EQ(f.creator->GetClampedPositions(), before + 1);
}

TEST(LocScoreCreatorBarlines, SplitsAndNearEdgeBarlines)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    const int width = f.System(0)->GetFavouriteWidth();
    // Half a staff height is 40 pixels: a barline closer to the line's
    // start is its begin barline.
    EXPECT_EQ(f.creator->InsertBarlineToCurrentSystem(0, 30, -1), f.System(0)->GetBegBarline());
    EXPECT_EQ(f.creator->InsertBarlineToCurrentSystem(0, 2170, -1), f.System(0)->GetEndBarline());
    EXPECT_EQ(f.Manager()->GetNumOfSystems(), 1u);
    // The caller's minimum distance at the line's end.
    EXPECT_EQ(f.creator->InsertBarlineToCurrentSystem(0, 2050, 200), f.System(0)->GetEndBarline());

    CBarlineChunk* first = f.creator->InsertBarlineToCurrentSystem(0, 800, -1, kBarlineDouble);
    CBarlineChunk* second = f.creator->InsertBarlineToCurrentSystem(0, 1500, -1);
    ASSERT_EQ(f.Manager()->GetNumOfSystems(), 3u);
    EXPECT_EQ(first, f.System(1)->GetBegBarline());
    EXPECT_EQ(first->GetBarlineType(), kBarlineDouble);
    EXPECT_EQ(second, f.System(2)->GetBegBarline());
    EXPECT_EQ(f.System(0)->GetFavouriteWidth() + f.System(1)->GetFavouriteWidth() + f.System(2)->GetFavouriteWidth(),
              width);
    EXPECT_EQ(f.System(0)->GetFavouriteWidth(), Units(800));
    // The measures split their recognition areas and keep the staff.
    EXPECT_EQ(f.System(0)->GetMeasureRef(0)->GetRecogRect().m_rect.right,
              f.System(1)->GetMeasureRef(0)->GetRecogRect().m_rect.left);
    EXPECT_EQ(f.System(2)->GetMeasureRef(0)->GetRecogRect().m_rect.right, 2300);
    EXPECT_EQ(f.System(1)->GetMeasureRef(0)->GetNumStaffLines(), 5);
    EXPECT_TRUE(f.System(1)->GetMeasureRef(0)->IsVisible());
}

TEST(LocScoreCreatorSymbols, StemsUpAndDownAtOneXAreTwoUnitsApart)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CStemChunk* up = f.creator->InsertStemWithVEToCurrentStaff(0, 600, static_cast<ENF_DURATION>(4), 0, true, nullptr);
    CStemChunk* down =
        f.creator->InsertStemWithVEToCurrentStaff(0, 600, static_cast<ENF_DURATION>(4), 0, false, nullptr);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    const int width = f.System(0)->GetFavouriteWidth();
    const int x = Units(600) - Units(100);
    EXPECT_EQ(up->GetVe()->GetLogicalPos(), static_cast<int>(static_cast<double>(x - 1) * 32768 / width));
    EXPECT_EQ(down->GetVe()->GetLogicalPos(), static_cast<int>(static_cast<double>(x + 1) * 32768 / width));

    // Notes go to the current stem; unknown accidentals are dropped.
    CNoteChunk* sharp = f.creator->InsertNoteToCurrentStem(130, 128, 0, CRect(590, 120, 610, 140));
    CNoteChunk* odd = f.creator->InsertNoteToCurrentStem(132, 16, -1, CRect(590, 100, 610, 120));
    CNoteChunk* below = f.creator->InsertNoteToCurrentStem(126, 8, 1, CRect(590, 100, 610, 120));
    EXPECT_EQ(sharp->GetPitch(), (130 + 32640) | 0x80000);
    EXPECT_EQ(sharp->GetAccidental(), 128);
    EXPECT_EQ(odd->GetAccidental(), 0);
    EXPECT_EQ(odd->GetPitch(), (132 + 32640) | 0x200000);
    EXPECT_EQ(below->GetPitch(), (126 + 32640) | 0x10000);
    EXPECT_EQ(sharp->GetRecogRect().m_rect, CRect(590, 120, 610, 140));

    // The stem's height from its image extent: two line spaces.
    f.creator->SetupStemHeight(0, down, false, CRect(600, 100, 602, 140));
    EXPECT_EQ(down->GetHeight(), -1024);
}

TEST(LocScoreCreatorSymbols, RestPitchesAndTheTwentyStepRefusal)
{
    struct Case
    {
        const char* name;
        int duration;
        int top, bottom;  // image rows on a stave with lines at 100..180
        int stored;       // base pitch, 0 for a refused rest
    };
    const Case cases[] = {
        {"whole rest under the middle line", 2, 120, 140, 0x8004 | 0x80000},
        {"quarter rest at step 1", 4, 160, 180, 0x8000 | 0x80000},
        {"quarter rest at step 7", 4, 100, 120, 0x8008 | 0x80000},
        {"quarter rest on the middle line", 4, 130, 150, 0x8004 | 0x80000},
        {"far below the staff", 4, 380, 400, 0},
        {"far above the staff", 4, -140, -120, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f({SyntheticStave{}});
        ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
        CRestChunk* rest = f.creator->InsertRestWithVEToCurrentStaff(0, 500, static_cast<ENF_DURATION>(c.duration), 0,
                                                                    CRect(490, c.top, 510, c.bottom));
        if (c.stored == 0) {
            EXPECT_EQ(rest, nullptr);
            EXPECT_EQ(f.System(0)->GetMeasureRef(0)->GetChunks().size(), 0u);
            continue;
        }
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->GetBasePitch(), c.stored);
    }
}

TEST(LocScoreCreatorSymbols, ClefsKeysAndTimeSignaturesWidenTheBeginOffset)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CMeasure* m = f.System(0)->GetMeasureRef(0);
    f.creator->InsertClefToCurrentStaff(0, CRect(110, 80, 160, 200), kClefTreble);
    const auto* clef = static_cast<const CClefChunk*>(m->GetFirstChunk(CClefChunk::kType));
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetLogicalPos(), 0);
    EXPECT_EQ(m->GetBeginOffset(), Units(110) - Units(100) + Units(50));

    f.creator->InsertKeySignToCurrentStaff(0, CRect(170, 100, 210, 180), 128, 2);
    EXPECT_EQ(m->GetBeginOffset(), Units(210) - Units(100));

    // A time signature's right edge; one at the line's very end is refused.
    EXPECT_EQ(f.creator->InsertTimeSignatureToCurrentSystem(0, CRect(2260, 100, 2290, 180), 4, 4), nullptr);
    CTimeSignatureChunk* time = f.creator->InsertTimeSignatureToCurrentSystem(0, CRect(220, 100, 250, 180), 3, 4);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(f.System(0)->GetTimeSignature(), time);
    EXPECT_EQ(m->GetBeginOffset(), Units(150));
    EXPECT_EQ(m->GetSavedBeginOffset(), Units(110));
}

TEST(LocScoreCreatorSymbols, BeamHeightsAndGraceStems)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CBeamChunkData* beam = f.creator->CreateBeamInCurrentStaff(0, 140, 100);
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetLeftPitchEx(), 0x800400 | 0x8000000);
    EXPECT_EQ(beam->GetRightPitchEx(), 0x800800 | 0x8000000);
    CStemChunk* beamed =
        f.creator->InsertStemWithVEToCurrentStaff(0, 700, static_cast<ENF_DURATION>(5), 0, true, beam);
    ASSERT_NE(beamed, nullptr);

    CStemChunk* grace = f.creator->InsertGraceNote(0, CRect(400, 130, 412, 142), 132);
    ASSERT_NE(grace, nullptr);
    EXPECT_EQ(grace->GetHeight(), 896);
    EXPECT_EQ(grace->GetVe()->GetGraceType(), 1);
    EXPECT_EQ(grace->GetDuration(), 5);
}

TEST(LocScoreCreatorSymbols, GraceNotesKeepTheirKind)
{
    // Slashed grace notes are written as acciaccaturas, unslashed ones as
    // appoggiaturas; a kind the score has no grace note of falls back to
    // the acciaccatura.
    struct Case
    {
        int kind;
        int written;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {0, 1}, {3, 1}, {-1, 1}};
    int x = 300;
    for (const Case& c : cases) {
        PageFixture f({SyntheticStave{}});
        ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
        CStemChunk* grace = f.creator->InsertGraceNote(0, CRect(x, 130, x + 12, 142), 132, c.kind);
        ASSERT_NE(grace, nullptr) << c.kind;
        EXPECT_EQ(grace->GetVe()->GetGraceType(), c.written) << c.kind;
        EXPECT_EQ(grace->GetDuration(), 5) << c.kind;
        x += 100;
    }
}

TEST(LocScoreCreatorSymbols, ClefInAnOssiaPastTheMiddleStaysInPlace)
{
    PageFixture f({SyntheticStave{}});
    std::vector<SyntheticStave> withOssia(2);
    withOssia[0].top = 30;
    withOssia[0].ossia = true;
    withOssia[0].spacing = 12;
    auto descr = MakePageDescr(withOssia);
    f.creator->CreateOssias(descr.get());
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    ASSERT_TRUE(f.creator->GetCurrentStaff(0)->IsOssia());
    CMeasure* ossia = f.creator->GetFirstMeasureOfCurrentStaff(0);
    f.creator->InsertClefToCurrentStaff(0, CRect(1800, 20, 1830, 90), kClefBass);
    const auto* clef = static_cast<const CClefChunk*>(ossia->GetFirstChunk(CClefChunk::kType));
    ASSERT_NE(clef, nullptr);
    EXPECT_GT(clef->GetLogicalPos(), 16384);
    EXPECT_EQ(clef->GetClefType(), kClefBass);
    EXPECT_EQ(ossia->GetBeginOffset(), 0);
}

// Two quarter notes of one pitch (or of the given second pitch) at x 600
// and 900 on a stave with lines at 100..180.
CNoteChunk* AddChord(CLocScoreCreator& c, int x, int pitch)
{
    c.InsertStemWithVEToCurrentStaff(0, x, static_cast<ENF_DURATION>(4), 0, true, nullptr);
    return c.InsertNoteToCurrentStem(pitch, 0, 0, CRect(x - 10, 120, x + 10, 140));
}

TEST(LocScoreCreatorArcs, TiesAgainstSlurs)
{
    struct Case
    {
        const char* name;
        int secondPitch;
        int arcs;           // the same arc inserted this many times
        bool slurAllowed;
        int lastKind;       // kind the last arc reports, 0: untouched
        bool lastResult;
        int ties, slurs;
    };
    const Case cases[] = {
        {"one arc between equal notes is a tie", 130, 1, true, CArcheInfo::kKindTie, true, 1, 0},
        {"a second arc over a tied pair is a slur", 130, 2, true, CArcheInfo::kKindSlur, true, 1, 1},
        {"without slurs the second arc is refused", 130, 2, false, 0, false, 1, 0},
        {"different pitches make a slur", 132, 1, true, CArcheInfo::kKindSlur, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f({SyntheticStave{}});
        ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
        CNoteChunk* a = AddChord(*f.creator, 600, 130);
        CNoteChunk* b = AddChord(*f.creator, 900, c.secondPitch);
        const CArcheInfo arc(CPoint(612, 118), CPoint(888, 118), false);
        int kind = 0;
        bool result = false;
        for (int i = 0; i < c.arcs; ++i) {
            kind = 0;
            result = f.creator->InsertArcToCurrentStaff(0, arc, c.slurAllowed, &kind, nullptr);
        }
        EXPECT_EQ(result, c.lastResult);
        EXPECT_EQ(kind, c.lastKind);
        const CStaff* staff = f.Manager()->GetStaffRef(0);
        EXPECT_EQ(a->GetTie(1) != nullptr, c.ties == 1);
        if (c.ties == 1) {
            EXPECT_EQ(a->GetTie(1), b->GetTie(0));
            EXPECT_FALSE(a->GetTie(1)->IsBelow());
        }
        const CMeasure* m = f.System(0)->GetMeasureRef(0);
        EXPECT_EQ(m->GetFirstChunk(CSlurChunkData::kBeginType) != nullptr, c.slurs == 1);
        (void)staff;
    }
}

TEST(LocScoreCreatorArcs, SlurWithoutAMeasureIsRefusedKindUntouched)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    f.creator->SetCurrentStave(0, 5);  // no such stave: no measure either
    int kind = 77;
    const CArcheInfo arc(CPoint(612, 118), CPoint(888, 118), false);
    EXPECT_FALSE(f.creator->InsertArcToCurrentStaff(0, arc, true, &kind, nullptr));
    EXPECT_EQ(kind, 77);
}

class TripletsOnlySetting
{
public:
    explicit TripletsOnlySetting(bool value)
    {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_bool(kSettingTripletsOnly, false, value);
        m_saved = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
    }
    ~TripletsOnlySetting() { CGProperties::getInstance() = m_saved; }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
};

TEST(LocScoreCreatorTuplets, QuintupletsNeedTheSettingOff)
{
    for (const bool tripletsOnly : {true, false}) {
        SCOPED_TRACE(tripletsOnly);
        const TripletsOnlySetting setting(tripletsOnly);
        PageFixture f({SyntheticStave{}});
        ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
        EXPECT_EQ(f.creator->InsertTupletToCurrentStaff(0, CRect(500, 60, 800, 70), 5) != nullptr, !tripletsOnly);
        EXPECT_NE(f.creator->InsertTupletToCurrentStaff(0, CRect(500, 60, 800, 70), 3), nullptr);
    }
}

TEST(LocScoreCreatorTuplets, ATupletOverABarlineKeepsToTheLargerPart)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    f.creator->InsertBarlineToCurrentSystem(0, 1000, -1);
    CTupletChunkData* tuplet = f.creator->InsertTupletToCurrentStaff(0, CRect(1050, 60, 1400, 70), 3);
    ASSERT_NE(tuplet, nullptr);
    const CMeasure* second = f.System(1)->GetMeasureRef(0);
    const CMeasureChunk* begin = second->GetFirstChunk(CTupletChunkData::kBeginType);
    const CMeasureChunk* end = second->GetFirstChunk(CTupletChunkData::kEndType);
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(begin->GetLogicalPos(), 1);
    const int x = Units(1400) - Units(1100);
    EXPECT_EQ(end->GetLogicalPos(),
              static_cast<int>(static_cast<double>(x) * 32768 / f.System(1)->GetFavouriteWidth()));
    EXPECT_EQ(f.System(0)->GetMeasureRef(0)->GetFirstChunk(CTupletChunkData::kBeginType), nullptr);
    // An upside-down rectangle puts the bracket below the notes.
    CTupletChunkData* below = f.creator->InsertTupletToCurrentStaff(0, CRect(300, 220, 600, 210), 3);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->GetParam(CTupletChunkData::kLeftHeight), 0x87FFA00);
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

TEST(LocScoreCreatorSpanning, HairpinAtABarlineLandsInThePreviousMeasure)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    f.creator->InsertBarlineToCurrentSystem(0, 1000, -1);  // page x 1100
    CRect rect(1100, 200, 1600, 220);
    CHairpinChunkData* hairpin = f.creator->InsertHearpinToCurrentStaff(0, rect, true);
    ASSERT_NE(hairpin, nullptr);
    EXPECT_EQ(rect.left, 1100 - 80 / 16);
    EXPECT_NE(f.System(0)->GetMeasureRef(0)->GetFirstChunk(CHairpinChunkData::kBeginType), nullptr);
    EXPECT_NE(f.System(1)->GetMeasureRef(0)->GetFirstChunk(CHairpinChunkData::kEndType), nullptr);
}

TEST(LocScoreCreatorSpanning, LineSymbolsTheirEndsAndHeights)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CAccelerandoChunkData* accel = f.creator->InsertAccelerandoToCurrentStaff(0, CRect(300, 40, 600, 60), 1);
    ASSERT_NE(accel, nullptr);
    const CMeasure* m = f.System(0)->GetMeasureRef(0);
    EXPECT_EQ(m->GetFirstChunk(CAccelerandoChunkData::kEndType)->GetLogicalPos(), 32767);
    CAll8ChunkData* above = f.creator->InsertAll8ToCurrentStaff(0, CRect(300, 20, 600, 40));
    CAll8ChunkData* below = f.creator->InsertAll8ToCurrentStaff(0, CRect(300, 220, 600, 240));
    ASSERT_NE(above, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(above->GetSubType(), 5);
    EXPECT_EQ(below->GetSubType(), 6);
    EXPECT_NE(f.creator->InsertTrillToCurrentStaff(0, CRect(300, 40, 600, 60)), nullptr);
    EXPECT_NE(f.creator->InsertCrescendoToCurrentStaff(0, CRect(300, 220, 900, 240), 1), nullptr);
    // Outside the stave's measures nothing is made.
    f.creator->SetCurrentStave(0, 3);
    EXPECT_EQ(f.creator->InsertTrillToCurrentStaff(0, CRect(300, 40, 600, 60)), nullptr);
}

// The words the text pass reads become the score symbols they name, at
// the stave given: a dynamic once only where the page has none, the
// crescendo and tempo-change words with their text, a repeat instruction
// on the barline it stands by, an octave line of the variety read, a
// plain text with its line; what the score has no kind for makes nothing.
TEST(LocScoreCreatorTexts, WordsBecomeTheSymbolsTheyName)
{
    using K = CLocScoreCreator::TextKind;
    PageFixture f({SyntheticStave{}});
    const CMeasure* m = f.System(0)->GetMeasureRef(0);
    ASSERT_NE(m, nullptr);

    EXPECT_TRUE(f.creator->InsertTextAtStave(0, K::Dynamics, 2, CRect(300, 200, 330, 230), "p"));
    const CMeasureChunk* dynamic = m->GetFirstChunk(CDynaSymbolChunk::kType);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(static_cast<const CDynaSymbolChunk*>(dynamic)->GetKind(), 5) << "p";
    EXPECT_FALSE(f.creator->InsertTextAtStave(0, K::Dynamics, 2, CRect(310, 200, 340, 230), "p"))
        << "a dynamic stands there already";
    EXPECT_FALSE(f.creator->InsertTextAtStave(0, K::Dynamics, 10, CRect(1300, 200, 1330, 230), "fz"))
        << "no dynamic kind of the score";
    EXPECT_TRUE(f.creator->InsertTextAtStave(0, K::Dynamics, 4, CRect(1300, 200, 1340, 230), "mf"));

    EXPECT_TRUE(f.creator->InsertTextAtStave(0, K::Crescendo, 1, CRect(500, 220, 620, 240), "dim."));
    EXPECT_TRUE(f.creator->InsertTextAtStave(0, K::TempoChange, 1, CRect(700, 40, 780, 60), "rit."));
    EXPECT_TRUE(f.creator->InsertTextAtStave(0, K::Octave, 6, CRect(900, 20, 960, 40), "8vb"));
    std::vector<std::string> lines;
    for (const CLongChunkData* data : m->GetStaff()->GetLongChunks())
        lines.push_back(std::to_string(data->GetSubType()) + ":" + data->GetUncommonName().GetString());
    EXPECT_EQ(lines, (std::vector<std::string>{"2:dim.", "9:rit.", "6:"}));

    EXPECT_TRUE(f.creator->InsertTextAtStave(0, K::Jump, 6, CRect(2100, 220, 2280, 240), "D.C. al Fine"));
    const CBarlineChunk* end = f.System(0)->GetEndBarline();
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->GetJumpCount(), 1);
    EXPECT_EQ(end->GetJumpSymbol(0)->GetRepeatType(), kDaCapoAlFine);
    EXPECT_FALSE(f.creator->InsertTextAtStave(0, K::Jump, 0, CRect(2100, 220, 2280, 240), "?"));

    EXPECT_TRUE(f.creator->InsertTextAtStave(0, K::Plain, 0, CRect(400, 200, 520, 230), "dolce"));
    const auto* text = static_cast<const CTextChunk*>(m->GetFirstChunk(CTextChunk::kType));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetData().GetLines(), std::vector<CString>{CString("dolce")});
    EXPECT_FALSE(f.creator->InsertTextAtStave(0, K::Plain, 0, CRect(400, 200, 520, 230), ""));
    EXPECT_FALSE(f.creator->InsertTextAtStave(1, K::Plain, 0, CRect(400, 200, 520, 230), "dolce")) << "no stave 1";
}

// A fingering (or any text handed to the current stave) is written only
// while the page's texts are; then it is a text of its digit where it
// stood.
TEST(LocScoreCreatorTexts, FingeringsAreWrittenWithThePagesTexts)
{
    PageFixture f({SyntheticStave{}});
    const CMeasure* m = f.System(0)->GetMeasureRef(0);
    ASSERT_NE(m, nullptr);
    CLocMgrFingering fingerings(nullptr);
    fingerings.Add(0, CRect(400, 230, 412, 246), 3);
    fingerings.InsertToEMF(*f.creator, 0);
    EXPECT_EQ(m->GetFirstChunk(CTextChunk::kType), nullptr) << "texts are off";
    f.creator->SetWritesTexts(true);
    fingerings.InsertToEMF(*f.creator, 0);
    const auto* text = static_cast<const CTextChunk*>(m->GetFirstChunk(CTextChunk::kType));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetData().GetLines(), std::vector<CString>{CString("3")});
    EXPECT_EQ(m->GetNextChunk(text, CTextChunk::kType), nullptr);
}

// A chord symbol read over a stave, and a chord frame, become chord
// symbols where they begin: the name's root and quality, the frame's
// strings; outside the stave's measures nothing is made.
TEST(LocScoreCreatorTexts, ChordNamesAndFramesBecomeChordSymbols)
{
    PageFixture f({SyntheticStave{}});
    const CMeasure* m = f.System(0)->GetMeasureRef(0);
    ASSERT_NE(m, nullptr);
    CGuitarChunkData minor;
    minor.root = 6;  // A
    CGuitarChunkData::SetChordDataString(minor.quality, sizeof minor.quality, "min", 3);
    EXPECT_TRUE(f.creator->InsertGuitarAtStave(0, CRect(400, 20, 460, 50), minor));
    CGuitarChunkData frame = CGuitarChunkData::NewChord();
    frame.root = 1;  // C
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CRect rect(1400, 0, 1470, 60);
    EXPECT_TRUE(f.creator->InsertGuitarToCurrentStaff(0, rect, frame, false, 0));
    std::vector<std::string> chords;
    for (const CMeasureChunk* c = m->GetFirstChunk(CGuitarChordChunk::kType); c != nullptr;
         c = m->GetNextChunk(c, CGuitarChordChunk::kType)) {
        CString name;
        static_cast<const CGuitarChordChunk*>(c)->ConstructChordName(name, false);
        chords.push_back(std::string(name.GetString()) + "/" +
                         std::to_string(static_cast<const CGuitarChordChunk*>(c)->GetChord().GetStrings()));
    }
    EXPECT_EQ(chords.size(), 2u);
    EXPECT_EQ(chords.size() == 2 ? chords[1] : "", "C/6");
    EXPECT_EQ(chords.empty() ? "" : chords[0].substr(0, 1), "A");
    EXPECT_FALSE(f.creator->InsertGuitarAtStave(1, CRect(400, 20, 460, 50), minor)) << "no stave 1";
}

TEST(LocScoreCreatorSpanning, MeasureRepeatsAndMultiMeasureRests)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    f.creator->InsertBarlineToCurrentSystem(0, 1000, -1);
    EXPECT_EQ(f.creator->InsertMeasureRepeat(0, CRect(1500, 120, 1600, 160), true), nullptr);
    EXPECT_TRUE(f.System(1)->GetMeasureRef(0)->IsRepeatLast());
    f.creator->InsertStemWithVEToCurrentStaff(0, 500, static_cast<ENF_DURATION>(4), 0, true, nullptr);
    EXPECT_NE(f.creator->InsertMeasureRepeat(0, CRect(450, 120, 550, 160), true), nullptr);
    EXPECT_FALSE(f.System(0)->GetMeasureRef(0)->IsRepeatLast());

    CRect rest(1500, 120, 1600, 160);
    f.creator->InsertMultiMeasureRest(0, rest, 12);
    EXPECT_EQ(rest.left, 1400);
    EXPECT_EQ(f.System(1)->GetMultiRest(), 12);
    EXPECT_EQ(f.System(0)->GetMultiRest(), 0);
    EXPECT_EQ(f.creator->GetVesFromCurrentStaff(0).size(), 1u);
}

TEST(LocScoreCreatorSpanning, TheMultiMeasureRestManagerWritesItsCounts)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    f.creator->InsertBarlineToCurrentSystem(0, 1000, -1);
    CLocMgrMultiMeasureRests rests(nullptr);
    rests.Add(0, CRect(1500, 120, 1600, 160), 12);
    rests.Add(0, CRect(400, 120, 500, 160), 7);
    EXPECT_EQ(rests.GetCount(0), 12);
    EXPECT_EQ(rests.GetCount(1), 7);
    rests.InsertSymbolToEMF(0, *f.creator, 0);
    rests.InsertSymbolToEMF(1, *f.creator, 0);
    EXPECT_EQ(f.System(1)->GetMultiRest(), 12);
    EXPECT_EQ(f.System(0)->GetMultiRest(), 7);
    // The manager's rectangle is not moved by the writing.
    EXPECT_EQ(rests.GetSymbol(0)->rect.left, 1500);
}

TEST(LocScoreCreatorSpanning, PointSymbolsStandAtTheirRows)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CDynaSymbolChunk* dynamic = f.creator->InsertDynaSymbolCurrentStaff(0, CRect(400, 120, 440, 160), 3);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->GetLogicalPos(),
              static_cast<int>(static_cast<double>(Units(400) - Units(100)) * 32768 / Units(2200)));
    EXPECT_NE(f.creator->InsertPedalToCurrentStaff(0, CRect(400, 220, 440, 250), 1), nullptr);
    EXPECT_NE(f.creator->InsertTempoSymbolToCurrentStaff(0, CRect(400, 20, 440, 50), 1), nullptr);
}

TEST(LocScoreCreatorSpanning, ChordNameTest)
{
    const std::pair<const char*, bool> cases[] = {
        {"C7", true}, {"Am", true}, {"F#m", true}, {"Bb", false}, {"G/B", true},
        {"C", false}, {"Hm", false}, {"Dsus", true}, {"Ex", false},
    };
    for (const auto& [text, chord] : cases)
        EXPECT_EQ(CLocScoreCreator::CanBeGuitar(text), chord) << text;
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

TEST(LocScoreCreatorSpanning, JumpSymbolsOnBarlines)
{
    struct Case
    {
        const char* name;
        int first, second;
        bool secondMade;
        int left;  // the one symbol left on the barline
    };
    const Case cases[] = {
        {"a To Coda turns the Coda into itself", kCoda, kToCoda, true, kToCoda},
        {"a Coda where a To Coda is is not added", kToCoda, kCoda, false, kToCoda},
        {"a symbol the barline has is not added twice", kSegno, kSegno, false, kSegno},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f({SyntheticStave{}});
        ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
        // Right of the system's middle: its end barline.
        ASSERT_NE(f.creator->InsertJumpSymbol(0, CRect(2200, 40, 2260, 70), c.first), nullptr);
        EXPECT_EQ(f.creator->InsertJumpSymbol(0, CRect(2200, 40, 2260, 70), c.second) != nullptr, c.secondMade);
        const CBarlineChunk* barline = f.System(0)->GetEndBarline();
        ASSERT_EQ(barline->GetJumpCount(), 1);
        EXPECT_EQ(barline->GetJumpSymbol(0)->GetRepeatType(), c.left);
        EXPECT_EQ(f.System(0)->GetBegBarline()->GetJumpCount(), 0);
    }
}

TEST(LocScoreCreatorSpanning, TheMeasureRepeatManagerMarksAWeakSignsMeasureOnlyWhenEmpty)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    f.creator->InsertBarlineToCurrentSystem(0, 1000, -1);
    f.creator->InsertStemWithVEToCurrentStaff(0, 500, static_cast<ENF_DURATION>(4), 0, true, nullptr);
    CLocMgrMeasureRepeat signs(nullptr);
    signs.Add(0, CRect(450, 120, 550, 160), true);    // weak, over a note
    signs.Add(0, CRect(1500, 120, 1600, 160), true);  // weak, in an empty measure
    signs.Manage();
    ASSERT_EQ(signs.GetSymbolCount(), 2);
    EXPECT_EQ(signs.GetSymbol(0)->rect.left, 450) << "the signs keep their order";
    signs.InsertSymbolToEMF(0, *f.creator, 0);
    signs.InsertSymbolToEMF(1, *f.creator, 0);
    EXPECT_FALSE(f.System(0)->GetMeasureRef(0)->IsRepeatLast());
    EXPECT_TRUE(f.System(1)->GetMeasureRef(0)->IsRepeatLast());
    // A sure sign marks its measure whatever it holds.
    signs.Add(0, CRect(450, 120, 550, 160), false);
    signs.InsertSymbolToEMF(2, *f.creator, 0);
    EXPECT_TRUE(f.System(0)->GetMeasureRef(0)->IsRepeatLast());
}

TEST(LocScoreCreatorSpanning, ThePedalManagerJoinsMeetingLinesAndWritesAStepPerMark)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CLocMgrLongPedal lines(nullptr);
    lines.Merge(0, CRect(300, 200, 700, 230), {500});
    lines.Merge(0, CRect(650, 205, 1200, 228), {800, 500});
    lines.Merge(0, CRect(1500, 200, 1600, 230), {});
    ASSERT_EQ(lines.GetSymbolCount(), 2);
    EXPECT_EQ(lines.GetSymbol(0)->rect, CRect(300, 200, 1200, 230));
    EXPECT_EQ(lines.GetSymbol(1)->rect, CRect(1500, 200, 1600, 230));
    EXPECT_EQ(lines.GetMarks(0), (std::list<int>{800, 500})) << "each mark once";
    EXPECT_TRUE(lines.GetMarks(1).empty());
    lines.InsertSymbolToEMF(0, *f.creator, 0);
    int steps = 0;
    for (const CMeasureChunk* chunk : f.System(0)->GetMeasureRef(0)->GetChunks())
        steps += chunk->GetType() == CLongPedalChunkData::kStepType;
    EXPECT_EQ(steps, 4);
}

TEST(LocScoreCreatorSpanning, LongPedalStepsAndArpeggios)
{
    PageFixture f({SyntheticStave{}});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CLongPedalChunkData* pedal =
        f.creator->InsertLongPedalToCurrentStaff(0, CRect(300, 200, 1200, 230), {500, 800});
    ASSERT_NE(pedal, nullptr);
    // Both ends and the two inner marks.
    const CMeasure* m = f.System(0)->GetMeasureRef(0);
    int steps = 0;
    for (const CMeasureChunk* chunk : m->GetChunks())
        steps += chunk->GetType() == CLongPedalChunkData::kStepType;
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(pedal->GetHeight(), f.creator->GetCurrentStaff(0)->GetPitchExForY(200) -
                                      f.creator->GetCurrentStaff(0)->GetPitchExForY(230));

    CStemChunk* a = f.creator->InsertStemWithVEToCurrentStaff(0, 600, static_cast<ENF_DURATION>(4), 0, true, nullptr);
    CArpeggioChunk* upper = f.creator->InsertArpeggio(0, a->GetVe(), CRect(580, 100, 590, 180), nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetTopPitch(), 0x8008 | 0x80000);
    EXPECT_EQ(upper->GetBottomPitch(), 0x8000 | 0x80000);
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

TEST(LocScoreCreatorSpanning, EndingsMarkTheirBarlines)
{
    struct Case
    {
        unsigned char number;
        uint32_t mask;
    };
    // The numbers come as a set: 3 is the ending of 1. and 2.
    for (const Case c : {Case{0, 255}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{0x84, 0x84}}) {
        SCOPED_TRACE(static_cast<int>(c.number));
        PageFixture f({SyntheticStave{}});
        ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
        f.creator->InsertBarlineToCurrentSystem(0, 1000, -1);  // page x 1100
        CRect rect(1110, 40, 2280, 60);
        f.creator->InsertEnding(0, rect, true, true, c.number);
        EXPECT_EQ(rect.left, 1010);
        EXPECT_EQ(f.System(1)->GetBegBarline()->GetAltRepeatNum(), c.mask);
        EXPECT_TRUE(f.System(1)->GetEndBarline()->GetAltRepeatEnd());
        EXPECT_FALSE(f.System(1)->GetBegBarline()->GetAltRepeatEnd());
    }
}

TEST(LocScoreCreatorSymbols, TablatureStemsAndFretsAndTheDiagnosticTexts)
{
    SyntheticStave tab;
    tab.lines = 6;
    PageFixture f({tab});
    ASSERT_TRUE(f.creator->SetStaveWithNumber(0, 0));
    CStemChunk* current =
        f.creator->InsertStemWithVEToCurrentStaff(0, 400, static_cast<ENF_DURATION>(4), 0, true, nullptr);
    CTabulatureStemChunk* stem =
        f.creator->InsertTabulatureStemWithVEToCurrentStaff(0, CRect(600, 100, 620, 200), static_cast<ENF_DURATION>(3), 1);
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetNumDots(), 1);
    CTabulatureNoteChunk* note = f.creator->InsertTabulatureNoteToTabulatureStem(stem, 2, 7, CRect(600, 140, 612, 152));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetParamValue(static_cast<NoteParamType>(5)), 7);
    EXPECT_EQ(note->GetParamValue(static_cast<NoteParamType>(6)), 2);
    // The builder's current stem is the ordinary one still.
    CNoteChunk* head = f.creator->InsertNoteToCurrentStem(130, 0, 0, CRect(390, 120, 410, 140));
    EXPECT_EQ(head->GetStem(), current);
    EXPECT_EQ(f.creator->PrintInitialChunksToString(0).rfind("current system: 0\n", 0), 0u);
    EXPECT_GT(f.creator->PrintScoreChunksToString().size(), 0u);
}

} // namespace
} // namespace qn::test

namespace qn::test {
namespace {

TEST(LocScoreCreatorStructure, ABuilderWithoutAPageScoreMakesNothing)
{
    CLocScoreCreator recording;
    EXPECT_THROW(recording.BeginPart(), CLocScoreCreatorError);
    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator other(&score, nullptr);
    other.BeginPart();
    other.BeginPage(nullptr, 1, CPageInfo(), 300);
    auto descr = MakePageDescr({SyntheticStave{}});
    other.CreatePageStructure(descr.get());
    other.SetStaveWithNumber(0, 0);
    CStemChunk* stem =
        other.InsertStemWithVEToCurrentStaff(0, 500, static_cast<ENF_DURATION>(4), 0, true, nullptr);
    // An event of another page score is not written through this builder.
    EXPECT_THROW(recording.InsertArpeggio(0, stem->GetVe(), CRect(490, 100, 500, 180), nullptr),
                 CLocScoreCreatorError);
    EXPECT_EQ(recording.InsertNoteToCurrentStem(130, 0, 0, CRect()), nullptr);
    int x = 0;
    EXPECT_EQ(recording.FindMeasureInCurrentStaff(0, 100, x), nullptr);
}

} // namespace
} // namespace qn::test
