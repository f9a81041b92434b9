// Part-wide commands of the system manager: the beaming toggle, vertical
// alignment, deleting the selection down to one bar, voice usage and
// removal, vertical alignment of chunks, one time signature and one
// spacing for the part, resizing without history, ossia clean-up, system
// ranges and progress; and one table of the recording commands, each
// checked through whole saves and made again without history.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/BeamChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Editor/Selection.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

std::vector<CBeamChunkData*> BeamsOf(const CStaff* staff)
{
    std::vector<CBeamChunkData*> beams;
    for (CLongChunkData* data : staff->GetLongChunks())
        if (data->GetType() == CBeamChunkData::kType)
            beams.push_back(static_cast<CBeamChunkData*>(data));
    return beams;
}

// Eight selected eighth notes in the first measure of the staff, beamed in
// the groups given (sizes adding up to at most 8; the rest unbeamed).
std::vector<CStemChunk*> EightEighths(ChunkScore& s, const std::vector<int>& groups, int staffIndex = 0)
{
    CMeasure* measure = s.measureOf(staffIndex);
    std::vector<CStemChunk*> stems;
    for (int i = 0; i < 8; ++i) {
        CStemChunk* stem = s.AddStem(s.AddEvent(measure, 2000 + 2000 * i), 0, kEighth);
        s.AddNote(stem, 0x8004 + i % 3);
        stem->Select();
        stems.push_back(stem);
    }
    CStaff* staff = measure->GetStaff();
    std::size_t next = 0;
    for (int size : groups) {
        CBeamChunkData* beam = CBeamChunkData::CreateBeam(nullptr, staff);
        for (int k = 0; k < size; ++k)
            beam->AssociateDirect(stems[next++]);
    }
    staff->CheckLongSymbols();
    s.Settle();
    return stems;
}

void InOneAction(ChunkScore& s, const std::function<void(CScoreOperator&)>& command)
{
    s.op().BeginOperation(0);
    command(s.op());
    s.op().FinishOperation();
}

TEST(SystemManagerPartOps, BeamingTogglesOneBeamGroupAndBeamsAnyOtherSelection)
{
    const struct
    {
        const char* name;
        std::vector<int> groups;
        std::size_t beamsAfter;  // 0 or 1 beam of all eight
    } cases[] = {
        {"exactly one beam group loses it", {8}, 0},
        {"two beam groups become one", {4, 4}, 1},
        {"no beam: beamed", {}, 1},
        {"part of a beam: beamed whole", {6}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        const std::vector<CStemChunk*> stems = EightEighths(s, c.groups);
        CStaff* staff = s.manager().GetStaffRef(0);
        s.ExpectUndoAndRedo([&] { InOneAction(s, [&](CScoreOperator& op) { s.manager().BeamNotes(&op); }); });
        const std::vector<CBeamChunkData*> beams = BeamsOf(staff);
        ASSERT_EQ(beams.size(), c.beamsAfter);
        if (c.beamsAfter == 1) {
            ASSERT_EQ(beams[0]->GetNumStems(), 8);
            EXPECT_EQ(beams[0]->GetStems().front(), stems.front());
            EXPECT_EQ(beams[0]->GetStems().back(), stems.back());
        }
        for (CStemChunk* stem : stems)
            EXPECT_EQ(stem->GetBeam() != nullptr, c.beamsAfter == 1);
    }
}

TEST(SystemManagerPartOps, BeamingTwiceGivesTheBeamBack)
{
    ChunkScore s;
    EightEighths(s, {8});
    CStaff* staff = s.manager().GetStaffRef(0);
    InOneAction(s, [&](CScoreOperator& op) { s.manager().BeamNotes(&op); });
    EXPECT_TRUE(BeamsOf(staff).empty());
    InOneAction(s, [&](CScoreOperator& op) { s.manager().BeamNotes(&op); });
    ASSERT_EQ(BeamsOf(staff).size(), 1u);
    EXPECT_EQ(BeamsOf(staff)[0]->GetNumStems(), 8);
}

TEST(SystemManagerPartOps, BeamingLeavesStavesWithoutSelectedStems)
{
    ChunkScore s;
    s.AddStaff();
    EightEighths(s, {8}, 0);
    // The second staff's eighths are beamed and not selected.
    const std::vector<CStemChunk*> other = EightEighths(s, {8}, 1);
    for (CStemChunk* stem : other)
        stem->Unselect();
    InOneAction(s, [&](CScoreOperator& op) { s.manager().BeamNotes(&op); });
    EXPECT_TRUE(BeamsOf(s.manager().GetStaffRef(0)).empty());
    ASSERT_EQ(BeamsOf(s.manager().GetStaffRef(1)).size(), 1u);
}

int EventCount(const CMeasure* measure)
{
    int count = 0;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        count += chunk->GetType() == CVerticalEventChunk::kType ? 1 : 0;
    return count;
}

TEST(SystemManagerPartOps, VerticalAlignmentSplitsOneSelectedEventAndJoinsSeveral)
{
    const struct
    {
        const char* name;
        int selectedEvents;
        int eventsBefore;
        int eventsAfter;
    } cases[] = {
        {"one event of two voices splits", 1, 1, 2},
        {"two events of one voice each join", 2, 2, 1},
        {"nothing selected: nothing", 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        CMeasure* measure = s.measure();
        if (c.eventsBefore == 1) {
            CVerticalEventChunk* event = s.AddEvent(measure, 2000);
            for (int voice = 0; voice < 2; ++voice) {
                CStemChunk* stem = s.AddStem(event, voice);
                s.AddNote(stem, 0x8004 + voice);
                stem->Select();
            }
        } else {
            for (int voice = 0; voice < 2; ++voice) {
                CStemChunk* stem = s.AddStem(s.AddEvent(measure, 2000 + 3000 * voice), voice);
                s.AddNote(stem, 0x8004 + voice);
                if (voice < c.selectedEvents)
                    stem->Select();
            }
        }
        s.Settle();
        ASSERT_EQ(s.manager().CalculateNumVEsWithSelection(), c.selectedEvents);
        if (c.selectedEvents == 0) {
            const std::vector<char> before = SaveBytes(s.score());
            InOneAction(s, [&](CScoreOperator& op) { s.manager().VerticalAlignment(&op); });
            EXPECT_EQ(SaveBytes(s.score()), before);
        } else {
            s.ExpectUndoAndRedo(
                [&] { InOneAction(s, [&](CScoreOperator& op) { s.manager().VerticalAlignment(&op); }); });
        }
        EXPECT_EQ(EventCount(measure), c.eventsAfter);
    }
}

TEST(SystemManagerPartOps, DeletingTheOnlySystemsContentLeavesOneEmptyBarOnOneStaff)
{
    ChunkScore s;
    s.AddStaff();
    s.AddStaff(kStaffOssiaBelow);
    for (int staff = 0; staff < 2; ++staff) {
        CStemChunk* stem = s.AddStem(s.AddEvent(s.measureOf(staff), 2000), 0);
        s.AddNote(stem, 0x8004);
    }
    for (int staff = 0; staff < 3; ++staff)
        s.measureOf(staff)->SelectMeasure();
    s.Settle();
    s.ExpectUndoAndRedo([&] { InOneAction(s, [&](CScoreOperator& op) { s.manager().DeleteSelected(&op); }); });
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 1);
    ASSERT_EQ(s.manager().GetNumOfSystems(), 1u);
    EXPECT_EQ(EventCount(s.measure()), 0);
}

TEST(SystemManagerPartOps, DeletingDropsTheSystemsLeftHidden)
{
    const struct
    {
        const char* name;
        std::vector<int> selectedSystems;  // whole measures selected
        bool chunkOnly;                    // a note selected in system 1 instead
        unsigned long systemsAfter;
    } cases[] = {
        {"one of three", {1}, false, 2},
        {"two of three", {0, 2}, false, 1},
        {"all three: one bar is left", {0, 1, 2}, false, 1},
        {"a chunk only: every system stays", {}, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(3);
        std::vector<CStemChunk*> stems;
        for (int system = 0; system < 3; ++system) {
            CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(system), 2000), 0);
            s.AddNote(stem, 0x8004 + system);
            stems.push_back(stem);
        }
        for (int system : c.selectedSystems)
            s.measure(system)->SelectMeasure();
        if (c.chunkOnly)
            stems[1]->Select();
        s.Settle();
        s.ExpectUndoAndRedo([&] { InOneAction(s, [&](CScoreOperator& op) { s.manager().DeleteSelected(&op); }); });
        EXPECT_EQ(s.manager().GetNumOfSystems(), c.systemsAfter);
        ExpectSoundGrid(s.score());
    }
}

// Stems of the voices in the first measure of the staff.
void AddVoices(ChunkScore& s, int staff, const std::vector<int>& voices)
{
    CVerticalEventChunk* event = s.AddEvent(s.measureOf(staff), 2000);
    for (int voice : voices)
        s.AddNote(s.AddStem(event, voice), 0x8004 + voice);
}

TEST(SystemManagerPartOps, VoiceUsageMasksCountOrdinaryStavesOnlyAndKeepTheOtherBits)
{
    ChunkScore s;
    s.AddStaff(kStaffOssiaAbove);
    s.AddStaff();
    AddVoices(s, 0, {0, 2});
    AddVoices(s, 1, {1});  // the ossia: not counted
    AddVoices(s, 2, {3});
    s.Settle();
    // Two ordinary staves: the third entry is past the caller's array and
    // must stay as it is.
    unsigned short masks[3] = {0xFFFF, 0xA0F0, 0x1234};
    s.manager().GetVoiceUsage(masks);
    EXPECT_EQ(masks[0], 0xFFF5);
    EXPECT_EQ(masks[1], 0xA0F8);
    EXPECT_EQ(masks[2], 0x1234);
}

TEST(SystemManagerPartOps, TheUsageTableIsClearedAndFilledForTheFirstHundredStaves)
{
    ChunkScore s;
    s.AddStaff(kStaffOssiaBelow);
    AddVoices(s, 0, {0, 1});
    AddVoices(s, 1, {2});
    s.Settle();
    int usage[CSystemManager::kVoiceUsageRows][4];
    for (auto& row : usage)
        for (int& cell : row)
            cell = 7;
    s.manager().GetVoiceUsage(usage);
    EXPECT_EQ((std::vector<int>(usage[0], usage[0] + 4)), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ((std::vector<int>(usage[1], usage[1] + 4)), (std::vector<int>{0, 0, 1, 0}));
    for (int row = 2; row < CSystemManager::kVoiceUsageRows; ++row)
        for (int v = 0; v < 4; ++v)
            ASSERT_EQ(usage[row][v], 0) << row << " " << v;
}

TEST(SystemManagerPartOps, MoreThanAHundredStavesStayWithinTheTable)
{
    ChunkScore s;
    while (s.manager().GetNumOfStaffs() < CSystemManager::kVoiceUsageRows + 2)
        s.AddStaff();
    AddVoices(s, CSystemManager::kVoiceUsageRows + 1, {1});
    s.Settle();
    int usage[CSystemManager::kVoiceUsageRows][4];
    s.manager().GetVoiceUsage(usage);
    for (const auto& row : usage)
        for (int cell : row)
            EXPECT_EQ(cell, 0);
    // Removing by the table leaves the staves past it alone.
    s.manager().RemoveVoice(nullptr, usage);
    EXPECT_TRUE(s.manager().GetStaffRef(CSystemManager::kVoiceUsageRows + 1)->ContainsVoice(1));
}

TEST(SystemManagerPartOps, AnAllZeroTableRemovesEveryVoiceOfEveryStaff)
{
    ChunkScore s(2);
    s.AddStaff();
    AddVoices(s, 0, {0, 1, 2, 3});
    AddVoices(s, 1, {0, 3});
    s.Settle();
    int usage[CSystemManager::kVoiceUsageRows][4] = {};
    s.ExpectUndoAndRedo([&] { InOneAction(s, [&](CScoreOperator& op) { s.manager().RemoveVoice(&op, usage); }); });
    for (int staff = 0; staff < 2; ++staff)
        for (int v = 0; v < 4; ++v)
            EXPECT_FALSE(s.manager().GetStaffRef(staff)->ContainsVoice(v)) << staff << " " << v;
}

TEST(SystemManagerPartOps, ATableEntryKeepsItsVoice)
{
    ChunkScore s;
    s.AddStaff();
    AddVoices(s, 0, {0, 1});
    AddVoices(s, 1, {0, 1});
    s.Settle();
    int usage[CSystemManager::kVoiceUsageRows][4] = {};
    usage[0][1] = 1;
    usage[1][0] = 1;
    s.manager().RemoveVoice(nullptr, usage);
    EXPECT_FALSE(s.manager().GetStaffRef(0)->ContainsVoice(0));
    EXPECT_TRUE(s.manager().GetStaffRef(0)->ContainsVoice(1));
    EXPECT_TRUE(s.manager().GetStaffRef(1)->ContainsVoice(0));
    EXPECT_FALSE(s.manager().GetStaffRef(1)->ContainsVoice(1));
}

TEST(SystemManagerPartOps, AligningWithoutChunksOfTheTypeAnswersFalseAndChangesNothing)
{
    ChunkScore s(2);
    s.AddStaff();
    AddVoices(s, 0, {0});
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned int recorded = s.undo().GetUndoStackLength();
    InOneAction(s, [&](CScoreOperator& op) {
        EXPECT_FALSE(s.manager().ChunksAlignBottom(&op, CDynaSymbolChunk::kType, false));
        EXPECT_FALSE(s.manager().ChunksAlignBottom(&op, CDynaSymbolChunk::kType, true));
        EXPECT_FALSE(s.manager().ChunksAlignToSelected(&op, CDynaSymbolChunk::kType));
    });
    EXPECT_EQ(s.manager().GetMinPitchexForChunks(CDynaSymbolChunk::kType, false), INT_MAX);
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// Three dynamic marks: two on the first staff (systems 0 and 1), one on
// the second, at the places given; the marks flagged are selected.
std::vector<CDynaSymbolChunk*> ThreeMarks(ChunkScore& s, const std::vector<int>& places,
                                          const std::vector<bool>& selected)
{
    s.AddStaff();
    std::vector<CDynaSymbolChunk*> marks = {s.AddDynamics(s.measureOf(0, 0), 1000),
                                            s.AddDynamics(s.measureOf(0, 1), 1000),
                                            s.AddDynamics(s.measureOf(1, 0), 1000)};
    for (std::size_t i = 0; i < marks.size(); ++i) {
        marks[i]->SetPitchEx(nullptr, places[i]);
        if (selected[i])
            marks[i]->Select();
    }
    s.Settle();
    return marks;
}

TEST(SystemManagerPartOps, AligningGivesTheChunksTheLowestPlace)
{
    const std::vector<int> places = {0x8800500, 0x8800300, 0x8800400};
    const struct
    {
        const char* name;
        std::vector<bool> selected;
        std::function<bool(CSystemManager&, CScoreOperator*)> align;
        std::vector<int> expected;
    } cases[] = {
        {"all to the lowest of all", {false, false, false},
         [](CSystemManager& m, CScoreOperator* op) { return m.ChunksAlignBottom(op, CDynaSymbolChunk::kType, false); },
         {0x8800300, 0x8800300, 0x8800300}},
        {"the selected to the lowest selected", {true, false, true},
         [](CSystemManager& m, CScoreOperator* op) { return m.ChunksAlignBottom(op, CDynaSymbolChunk::kType, true); },
         {0x8800400, 0x8800300, 0x8800400}},
        {"all to the lowest selected", {true, false, true},
         [](CSystemManager& m, CScoreOperator* op) { return m.ChunksAlignToSelected(op, CDynaSymbolChunk::kType); },
         {0x8800400, 0x8800400, 0x8800400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        const std::vector<CDynaSymbolChunk*> marks = ThreeMarks(s, places, c.selected);
        s.ExpectUndoAndRedo([&] { InOneAction(s, [&](CScoreOperator& op) { EXPECT_TRUE(c.align(s.manager(), &op)); }); });
        for (std::size_t i = 0; i < marks.size(); ++i)
            EXPECT_EQ(marks[i]->GetPitchEx(), c.expected[i]) << i;
    }
}

TEST(SystemManagerPartOps, UnifiedTimeSignatureIsCommonTimeInTheFirstSystem)
{
    ChunkScore s(2);
    ASSERT_EQ(s.manager().GetSystemRef(0)->GetTimeSignature(), nullptr);
    s.ExpectUndoAndRedo([&] {
        InOneAction(s, [&](CScoreOperator& op) { s.manager().UnifyTimeSignatures_BasedOnFirstSystem(&op); });
    });
    CTimeSignatureChunk* signature = s.manager().GetSystemRef(0)->GetTimeSignature();
    ASSERT_NE(signature, nullptr);
    EXPECT_TRUE(signature->IsFirst(s.manager().GetSystemRef(0)));
    EXPECT_EQ(signature->GetNumerator(), 4);
    EXPECT_EQ(signature->GetDenominator(), 0);
    EXPECT_TRUE(signature->GetShowChange());
    int numerator = 0;
    int denominator = 0;
    signature->GetNumDenom(numerator, denominator);
    EXPECT_EQ(numerator, 4);
    EXPECT_EQ(denominator, 4);
    EXPECT_EQ(s.manager().GetSystemRef(1)->GetTimeSignature(), signature);
}

TEST(SystemManagerPartOps, ASignatureBeginningLaterGivesWayToTheFirstSystems)
{
    ChunkScore s(3);
    CSystem* first = s.manager().GetSystemRef(0);
    CTimeSignatureChunk::InsertTimeSignature(nullptr, first, s.NewID())->Set(2, 4, true);
    CTimeSignatureChunk::InsertTimeSignature(nullptr, s.manager().GetSystemRef(2), s.NewID())->Set(3, 4, true);
    CTimeSignatureChunk* kept = first->GetTimeSignature();
    s.ExpectUndoAndRedo([&] {
        InOneAction(s, [&](CScoreOperator& op) { s.manager().UnifyTimeSignatures_BasedOnFirstSystem(&op); });
    });
    EXPECT_EQ(first->GetTimeSignature(), kept);
    EXPECT_EQ(kept->GetNumerator(), 2);
    for (unsigned long i = 1; i < 3; ++i)
        EXPECT_EQ(s.manager().GetSystemRef(i)->GetTimeSignature(), kept) << i;
}

TEST(SystemManagerPartOps, OneSystemKeepsItsTimeSignatureAsItIs)
{
    ChunkScore s;
    const std::vector<char> before = SaveBytes(s.score());
    InOneAction(s, [&](CScoreOperator& op) { s.manager().UnifyTimeSignatures_BasedOnFirstSystem(&op); });
    EXPECT_EQ(SaveBytes(s.score()), before);
}

TEST(SystemManagerPartOps, ResizingInPercentHalvesEveryWidthWithoutHistory)
{
    const struct
    {
        int width;
        int percent;
        int expected;
    } cases[] = {
        {10668, 50, 5334},
        {10667, 50, 5333},  // integer arithmetic truncates
        {10668, 100, 10668},
        {30000000, 150, 45000000},  // the product needs more than 32 bits
        {2000000000, 200, INT_MAX},  // kept within the int range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.percent));
        ChunkScore s(2);
        for (unsigned long i = 0; i < 2; ++i)
            s.manager().GetSystemRef(i)->SetFavouriteWidth(c.width);
        const unsigned int recorded = s.undo().GetUndoStackLength();
        s.manager().ResizeAllSystemsInPercent(c.percent);
        for (unsigned long i = 0; i < 2; ++i)
            EXPECT_EQ(s.manager().GetSystemRef(i)->GetFavouriteWidth(), c.expected) << i;
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    }
}

TEST(SystemManagerPartOps, SpacesFollowTheModelSystemWhereItsMeasuresAreLaidOut)
{
    ChunkScore s(3);
    s.AddStaff();
    CSystem* model = s.manager().GetSystemRef(1);
    model->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 777);
    for (int staff = 0; staff < 2; ++staff)
        for (int p = CMeasure::kTopDistance; p <= CMeasure::kVerticalBase; ++p)
            model->GetMeasureRef(staff)->SetFavouriteMeasureParamDirect(p, 100 * (staff + 1) + p);
    // The second staff's model measure is not laid out: its distances are
    // not handed on.
    model->GetMeasureRef(1)->SetLaidOut(false);
    const int untouched = s.measureOf(1, 0)->GetFavouriteMeasureParam(CMeasure::kTopDistance);
    s.ExpectUndoAndRedo([&] {
        InOneAction(s, [&](CScoreOperator& op) { s.manager().UnifySpaces_BasedOnSystem(&op, model); });
    });
    for (unsigned long i : {0ul, 2ul}) {
        SCOPED_TRACE("system " + std::to_string(i));
        CSystem* system = s.manager().GetSystemRef(i);
        EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kSystemDistance), 777);
        for (int p = CMeasure::kTopDistance; p <= CMeasure::kVerticalBase; ++p)
            EXPECT_EQ(system->GetMeasureRef(0)->GetFavouriteMeasureParam(p), 100 + p) << p;
        EXPECT_EQ(system->GetMeasureRef(1)->GetFavouriteMeasureParam(CMeasure::kTopDistance), untouched);
    }
}

TEST(SystemManagerPartOps, SystemDistancesAreSetEverywhere)
{
    ChunkScore s(3);
    s.ExpectUndoAndRedo([&] { InOneAction(s, [&](CScoreOperator& op) { s.manager().SetSystemDistances(&op, 1234); }); });
    for (unsigned long i = 0; i < 3; ++i)
        EXPECT_EQ(s.manager().GetSystemRef(i)->GetFavouriteSystemParam(CSystem::kSystemDistance), 1234);
}

TEST(SystemManagerPartOps, EmptyOssiasGoAndOrdinaryStavesStay)
{
    ChunkScore s(2);
    s.AddStaff(kStaffOssiaBelow);
    s.AddStaff();
    s.Settle();
    s.ExpectUndoAndRedo([&] { InOneAction(s, [&](CScoreOperator& op) { s.manager().RemoveEmptyOssias(&op); }); });
    ASSERT_EQ(s.manager().GetNumOfStaffs(), 2);
    EXPECT_FALSE(s.manager().HasOssia());
}

TEST(SystemManagerPartOps, SystemRangesOfTheFinders)
{
    const struct
    {
        int first;
        int last;
        std::vector<int> systems;  // whose measures are found
    } cases[] = {
        {-1, -1, {0, 1, 2, 3}}, {1, 2, {1, 2}}, {2, -1, {2, 3}}, {-1, 0, {0}}, {2, 1, {}}, {3, 9, {3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        ChunkScore s(4);
        CSelection measures;
        s.manager().FindAllMeasures(&measures, c.first, c.last, -1);
        std::vector<CMeasure*> expected;
        for (int system : c.systems)
            expected.push_back(s.measure(system));
        EXPECT_EQ(measures.GetMeasures(), expected);
        CSelection chunks;
        s.manager().FindAllChunks(&chunks, c.first, c.last, -1);
        std::size_t expectedChunks = 0;
        for (int system : c.systems)
            expectedChunks += s.measure(system)->GetChunks().size();
        EXPECT_EQ(chunks.GetChunkList().size(), expectedChunks);
    }
}

TEST(SystemManagerPartOps, ClefCleanUpStepsTheProgressOncePerStaffOrRunsWithout)
{
    ChunkScore s;
    s.AddStaff();
    s.AddStaff();
    // A clef that changes nothing in each staff.
    for (int staff = 0; staff < 3; ++staff)
        s.AddClef(s.measureOf(staff), 5000, kClefTreble);
    s.Settle();
    ChunkScore plain;
    plain.AddStaff();
    plain.AddStaff();
    for (int staff = 0; staff < 3; ++staff)
        plain.AddClef(plain.measureOf(staff), 5000, kClefTreble);
    plain.Settle();

    CProgressInterface progress([](CProgressInterface*, void*) { return 0; }, nullptr, 0);
    InOneAction(s, [&](CScoreOperator& op) { s.manager().RemoveUselessClefs(&op, &progress); });
    // The range is closed: one step completes the outer one.
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.0);
    progress.Step();
    EXPECT_DOUBLE_EQ(progress.GetPos(), 1.0);
    InOneAction(plain, [&](CScoreOperator& op) { plain.manager().RemoveUselessClefs(&op, nullptr); });
    const std::vector<char> a = SaveBytes(s.score());
    const std::vector<char> b = SaveBytes(plain.score());
    EXPECT_TRUE(a == b) << FirstDifference(a, b);
    InOneAction(plain, [&](CScoreOperator& op) { plain.manager().RemoveDuplicateSignatures(&op, nullptr); });
}

struct ManagerEdit
{
    const char* name;
    int systems;
    std::function<void(ChunkScore&)> build;
    std::function<void(ChunkScore&, CScoreOperator&)> change;
};

void BuildBeamGroup(ChunkScore& s) { EightEighths(s, {8}); }

void BuildTwoStavesOfVoices(ChunkScore& s)
{
    s.AddStaff();
    AddVoices(s, 0, {0, 1});
    AddVoices(s, 1, {0, 2});
    s.Settle();
}

TEST(SystemManagerPartOps, EveryRecordingCommandIsUndoneWholeAndRecordsNothingWithoutHistory)
{
    const auto m = [](ChunkScore& s) -> CSystemManager& { return s.manager(); };
    const ManagerEdit cases[] = {
        {"beam toggle", 1, BuildBeamGroup, [&](ChunkScore& s, CScoreOperator& op) { m(s).BeamNotes(&op); }},
        {"delete selected", 3,
         [](ChunkScore& s) {
             AddVoices(s, 0, {0});
             s.measure(1)->SelectMeasure();
             s.Settle();
         },
         [&](ChunkScore& s, CScoreOperator& op) { m(s).DeleteSelected(&op); }},
        {"remove voices", 2, BuildTwoStavesOfVoices,
         [&](ChunkScore& s, CScoreOperator& op) {
             int usage[CSystemManager::kVoiceUsageRows][4] = {};
             usage[0][0] = 1;
             m(s).RemoveVoice(&op, usage);
         }},
        {"align bottom", 2,
         [](ChunkScore& s) { ThreeMarks(s, {0x8800500, 0x8800300, 0x8800400}, {false, false, false}); },
         [&](ChunkScore& s, CScoreOperator& op) { m(s).ChunksAlignBottom(&op, CDynaSymbolChunk::kType, false); }},
        {"align to selected", 2,
         [](ChunkScore& s) { ThreeMarks(s, {0x8800500, 0x8800300, 0x8800400}, {true, false, false}); },
         [&](ChunkScore& s, CScoreOperator& op) { m(s).ChunksAlignToSelected(&op, CDynaSymbolChunk::kType); }},
        {"unify time signatures", 3, [](ChunkScore&) {},
         [&](ChunkScore& s, CScoreOperator& op) { m(s).UnifyTimeSignatures_BasedOnFirstSystem(&op); }},
        {"unify spaces", 2,
         [](ChunkScore& s) {
             s.manager().GetSystemRef(0)->SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 555);
             s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 300);
         },
         [&](ChunkScore& s, CScoreOperator& op) { m(s).UnifySpaces_BasedOnSystem(&op, s.manager().GetSystemRef(0)); }},
        {"system distances", 2, [](ChunkScore&) {},
         [&](ChunkScore& s, CScoreOperator& op) { m(s).SetSystemDistances(&op, 999); }},
        {"remove empty ossias", 2, [](ChunkScore& s) { s.AddStaff(kStaffOssiaAbove); },
         [&](ChunkScore& s, CScoreOperator& op) { m(s).RemoveEmptyOssias(&op); }},
        {"favourite distances of one staff", 2, [](ChunkScore& s) { s.AddStaff(); },
         [&](ChunkScore& s, CScoreOperator& op) {
             m(s).SetFavouriteMeasureDistancesForStaff(&op, s.manager().GetStaffRef(1)->GetID(), 11, 22, 333);
         }},
        {"flip stems", 1, BuildBeamGroup,
         [&](ChunkScore& s, CScoreOperator& op) { EXPECT_TRUE(m(s).FlipStems(&op)); }},
    };
    for (const ManagerEdit& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(c.systems);
        c.build(s);
        s.ExpectUndoAndRedo([&] { InOneAction(s, [&](CScoreOperator& op) { c.change(s, op); }); });
        ExpectSameWithoutHistory(c.build, c.change, c.systems);
    }
}

TEST(SystemManagerPartOps, TheFavouriteDistancesOfAnUnknownStaffChangeNothing)
{
    ChunkScore s;
    const std::vector<char> before = SaveBytes(s.score());
    InOneAction(s, [&](CScoreOperator& op) { s.manager().SetFavouriteMeasureDistancesForStaff(&op, 0xDEAD, 1, 2, 3); });
    EXPECT_EQ(SaveBytes(s.score()), before);
}

} // namespace
} // namespace qn
