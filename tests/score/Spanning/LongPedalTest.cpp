// Long pedals: records of the data and its steps, controller events of the
// steps, visiting steps on a grand staff, the order of the steps, drawing,
// the editor's tools, deletion with undo, loading of sound and damaged
// files, and paste.

#include "PedalTestSupport.h"

#include "EnfDamage.h"
#include "Score/Structure/BracketingInfo.h"
#include "Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace qn::test {
namespace {

constexpr uint32_t kPedalData = CLongPedalChunkData::kType;
constexpr uint32_t kStep = CLongPedalChunkData::kStepType;
constexpr uint32_t kVisitingStep = CLongPedalChunkData::kVisitingType;
// The step ids start after the payload's fixed fields: staff, two marker
// ids, hidden, kind, base pitch, height, count.
constexpr std::size_t kStepIdsOffset = 4 + 4 + 4 + 1 + 2 + 4 + 4 + 2;

std::vector<CLongPedalChunkData*> PedalsOf(const CStaff* staff)
{
    std::vector<CLongPedalChunkData*> pedals;
    for (CLongChunkData* data : staff->GetLongChunks())
        if (data->GetType() == kPedalData)
            pedals.push_back(static_cast<CLongPedalChunkData*>(data));
    return pedals;
}

int CountInStaff(const CStaff* staff, uint32_t type)
{
    int count = 0;
    for (int i = 0; i < staff->GetNumOfMeasures(); ++i)
        count += static_cast<int>(ChunksOf<CMeasureChunk>(staff->GetMeasure(i), type).size());
    return count;
}

// --- Records.

TEST(LongPedal, ReadsItsRecordWithTheStepIdsInEveryVersion)
{
    const std::vector<char> payload = Concat({SpanDataFields(5, 0, 0, true),
                                              U16(8),            // kind: notched
                                              I32(0x087FF400),   // base pitch
                                              I32(0x700),        // height
                                              U16(3),            // three steps
                                              U32(21), U32(22), U32(23)});
    // No field depends on the file's version.
    for (unsigned short version : {586, 560, 520, 500}) {
        SCOPED_TRACE(version);
        CLongPedalChunkData data(11, 0);
        LoadRecord(data, *Reader(Record("ped-", 11, payload), version));
        EXPECT_EQ(data.GetSubType(), 8);
        EXPECT_EQ(data.GetBasePitchEx(), 0x087FF400);
        EXPECT_EQ(data.GetMainValue(), 0x700);
        EXPECT_TRUE(data.IsHidden());
        EXPECT_EQ(data.GetStaffID_Load(), 5u);
        EXPECT_EQ(data.GetNumAssociatedIDs(), 3);
    }
}

TEST(LongPedal, ADamagedStepListIsAClearErrorOfTheRecord)
{
    // The count promises more ids than the record holds.
    const std::vector<char> payload =
        Concat({SpanDataFields(5, 0, 0, false), U16(7), I32(0x087FF000), I32(0x900), U16(40), U32(21)});
    CLongPedalChunkData data(11, 0);
    auto loader = Reader(Record("ped-", 11, payload));
    EXPECT_EQ(DamageMessageOf([&] { LoadRecord(data, *loader); }), std::optional<unsigned int>(162));
    EXPECT_EQ(data.GetNumAssociatedIDs(), 0);
}

TEST(LongPedal, WritesItsFieldsAndTheStepIdsInListOrder)
{
    PedalScore score(2);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 1), 3000, score.measureOf(0, 0), 8000);
    ASSERT_NE(pedal, nullptr);
    CLongPedalStepChunk* middle = score.AddStep(pedal, score.measureOf(0, 0), 20000);
    ASSERT_NE(middle, nullptr);
    pedal->SetBasePitchExDirect(0x087FF200);
    pedal->SetMainValueDirect(0x780);
    const std::vector<CLongPedalStepChunk*>& steps = pedal->GetSteps();
    ASSERT_EQ(steps.size(), 3u);
    CENFSaver saver{CString()};
    pedal->Save(saver);
    EXPECT_EQ(WrittenBytes(saver), Record("ped-", pedal->GetID(),
                                          Concat({SpanDataFields(score.staff(0)->GetID(), 0, 0, false),
                                                  U16(8), I32(0x087FF200), I32(0x780), U16(3),
                                                  U32(steps[0]->GetID()), U32(steps[1]->GetID()),
                                                  U32(steps[2]->GetID())})));
    // A step is a marker record: measure, position, its pedal.
    EXPECT_EQ(ChunkBytes(*middle), Record("ped^", middle->GetID(),
                                          Concat({U32(score.measureOf(0, 0)->GetID()), I32(20000),
                                                  U32(pedal->GetID())})));
}

TEST(LongPedal, ReadsAStepRecord)
{
    CLongPedalStepChunk step(21);
    LoadRecord(step, *Reader(Record("ped^", 21, Concat({U32(9), I32(12345), U32(11)}))));
    EXPECT_EQ(step.GetParentID_Load(), 9u);
    EXPECT_EQ(step.GetLogicalPos(), 12345);
    EXPECT_EQ(step.GetLongChunkDataID_Load(), 11u);
    EXPECT_EQ(step.GetPedal(), nullptr);
    EXPECT_EQ(step.GetEventCount(), 0);
}

// --- Controller events.

TEST(LongPedal, StepsAnswerTheSustainEventsOfTheirPlaceInThePedal)
{
    PedalScore score(2);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 1000, score.measureOf(0, 1), 9000);
    score.AddStep(pedal, score.measureOf(0, 0), 16000);
    const std::vector<CLongPedalStepChunk*> steps = pedal->GetSteps();
    ASSERT_EQ(steps.size(), 3u);
    struct Row
    {
        const char* name;
        CLongPedalStepChunk* step;
        std::vector<std::string> events;
    };
    const std::vector<Row> rows = {
        {"first: each voice released, then pressed", steps[0],
         {"0:64:0", "0:64:127", "1:64:0", "1:64:127", "2:64:0", "2:64:127", "3:64:0", "3:64:127"}},
        {"middle: released twice, then pressed", steps[1],
         {"0:64:0", "0:64:0", "0:64:127", "1:64:0", "1:64:0", "1:64:127", "2:64:0", "2:64:0", "2:64:127", "3:64:0",
          "3:64:0", "3:64:127"}},
        {"last: released in each voice", steps[2], {"0:64:0", "1:64:0", "2:64:0", "3:64:0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Events(*row.step), row.events);
        EXPECT_EQ(row.step->GetMidiTimePos(0), static_cast<unsigned>(row.step->GetTimePosFromPosition()));
        // Its visiting step on the lower staff answers the same.
        CLongPedalStepVisitingChunk* visiting = row.step->GetVisitingForStaff(score.staff(1));
        ASSERT_NE(visiting, nullptr);
        EXPECT_EQ(Events(*visiting), row.events);
    }
    // Indexes outside the events answer nothing harmful.
    EXPECT_EQ(steps[0]->GetControllerVoice(8), 0);
    EXPECT_EQ(steps[0]->GetValue(-1), 0);
    // An event moved in a MIDI view moves the step, through its copy too.
    const unsigned time = static_cast<unsigned>(score.measureOf(0, 1)->GetTimeLength() / 4);
    score.InOperation([&] { steps[2]->GetVisiting()[0]->OpSetMidiTimePos(&score.op(), kOwnMidiSystem, 0, time); });
    EXPECT_EQ(steps[2]->GetLogicalPos(), score.measureOf(0, 1)->GetXPosForTimePos(time));
    EXPECT_EQ(steps[2]->GetVisiting()[0]->GetLogicalPos(), steps[2]->GetLogicalPos());
    // Setting a value changes nothing.
    steps[0]->OpSetValue(&score.op(), 1, 0);
    EXPECT_EQ(steps[0]->GetValue(1), 127);
}

// --- Visiting steps.

TEST(LongPedal, StepsVisitTheOtherStaffOfAGrandStaffOnly)
{
    struct Row
    {
        const char* name;
        int staves;
        bool grand;
        int pedalStaff;
        std::vector<int> visitedStaves;
    };
    const std::vector<Row> rows = {
        {"upper staff of a grand staff", 2, true, 0, {1}},
        {"lower staff of a grand staff", 2, true, 1, {0}},
        {"two staves without a grand staff", 2, false, 0, {}},
        {"a staff below the grand staff", 3, true, 2, {}},
        {"the grand staff does not reach the third staff", 3, true, 0, {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PedalScore score(2, row.staves, row.grand);
        CLongPedalChunkData* pedal = score.AddPedal(CLongPedalChunkData::kKindLine, score.measureOf(row.pedalStaff, 0),
                                                    4000, score.measureOf(row.pedalStaff, 1), 12000);
        ASSERT_NE(pedal, nullptr);
        for (int staff = 0; staff < row.staves; ++staff)
            for (int system = 0; system < 2; ++system) {
                const bool visited = std::find(row.visitedStaves.begin(), row.visitedStaves.end(), staff) !=
                                     row.visitedStaves.end();
                const auto found =
                    ChunksOf<CLongPedalStepVisitingChunk>(score.measureOf(staff, system), kVisitingStep);
                ASSERT_EQ(found.size(), visited ? 1u : 0u) << "staff " << staff << " system " << system;
                if (!visited)
                    continue;
                // In the step's own system, at its position, linked to it.
                CLongPedalStepChunk* step = pedal->GetSteps()[static_cast<std::size_t>(system)];
                EXPECT_EQ(found[0]->GetStep(), step);
                EXPECT_EQ(found[0]->GetLogicalPos(), system == 0 ? 4000 : 12000);
                EXPECT_EQ(step->GetVisitingForStaff(score.staff(staff)), found[0]);
            }
    }
}

TEST(LongPedal, VisitingStepsFollowTheirStepAndGoWithTheGrandStaff)
{
    PedalScore score(3);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 4000, score.measureOf(0, 2), 12000);
    CLongPedalStepChunk* first = pedal->GetBegin();
    score.InOperation([&] { first->MoveTo(&score.op(), 9000); });
    ASSERT_EQ(first->GetVisiting().size(), 1u);
    EXPECT_EQ(first->GetVisiting()[0]->GetLogicalPos(), 9000);
    // Into the next system: the copy goes along.
    score.InOperation([&] { first->MoveTo(&score.op(), score.measureOf(0, 1), 500); });
    EXPECT_TRUE(ChunksOf<CMeasureChunk>(score.measureOf(1, 0), kVisitingStep).empty());
    const auto moved = ChunksOf<CLongPedalStepVisitingChunk>(score.measureOf(1, 1), kVisitingStep);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->GetStep(), first);
    EXPECT_EQ(moved[0]->GetLogicalPos(), 500);
    // The staves leave the grand staff: the copies go.
    score.staff(0)->SetBracketingDirect(CStaff::kDefaultBracketing);
    score.staff(1)->SetBracketingDirect(CStaff::kDefaultBracketing);
    score.manager().ChceckPedals();
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 0);
    for (const CLongPedalStepChunk* step : pedal->GetSteps())
        EXPECT_TRUE(step->GetVisiting().empty());
    // Back in the group: they come back.
    score.staff(0)->SetBracketingDirect(kGrandFirst);
    score.staff(1)->SetBracketingDirect(kGrandLast);
    score.manager().ChceckPedals();
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 2);
    // Deleting the step takes its copy along.
    score.InOperation([&] { first->Remove(&score.op(), nullptr); });
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 1);
}

TEST(LongPedal, TheBracketingDialogsWriteBackMakesTheCopiesOfANewGrandStaff)
{
    PedalScore score(1, 2, false);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindLine, score.measureOf(0, 0), 1000, score.measureOf(0, 0), 9000);
    CPedalChunk* mark = score.AddMark(score.measureOf(1, 0), CPedalChunk::kPress, 4000);
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 0);
    EXPECT_TRUE(mark->GetVisiting().empty());
    CBracketingInfo info(&score.part());
    info.SetFlags(0, kGrandFirst);
    info.SetFlags(1, kGrandLast);
    info.SetBracketing(&score.op());
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 2);
    ASSERT_EQ(mark->GetVisiting().size(), 1u);
    EXPECT_EQ(mark->GetVisiting()[0]->GetMeasure(), score.measureOf(0, 0));
    for (const CLongPedalStepChunk* step : pedal->GetSteps())
        EXPECT_EQ(step->GetVisiting().size(), 1u);
    // Undone, the staves are apart again and so are the copies; redone,
    // they come back.
    ASSERT_TRUE(score.undo().Undo());
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 0);
    EXPECT_TRUE(mark->GetVisiting().empty());
    ASSERT_TRUE(score.undo().Redo());
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 2);
    EXPECT_EQ(mark->GetVisiting().size(), 1u);
}

// --- Order, drawing, tools.

TEST(LongPedal, StepsStaySortedBySystemThenPosition)
{
    PedalScore score(2);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 1), 3000, score.measureOf(0, 0), 20000);
    ASSERT_NE(pedal, nullptr);
    CLongPedalStepChunk* early = score.AddStep(pedal, score.measureOf(0, 0), 5000);
    std::vector<std::pair<int, int>> places;
    for (const CLongPedalStepChunk* step : pedal->GetSteps())
        places.emplace_back(step->GetMeasure()->GetSystem()->GetPosition(), step->GetLogicalPos());
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{0, 5000}, {0, 20000}, {1, 3000}}));
    EXPECT_TRUE(early->IsFirst());
    EXPECT_EQ(pedal->GetBegin(), early);
    EXPECT_TRUE(pedal->GetEnd()->IsLast());
    // One piece per measure from the first to the last step's, each with
    // its own steps.
    ASSERT_EQ(pedal->GetNumPieces(), 2);
    EXPECT_EQ(static_cast<CLongPedalChunk*>(pedal->GetPieces()[0])->GetSteps().size(), 2u);
    EXPECT_EQ(static_cast<CLongPedalChunk*>(pedal->GetPieces()[1])->GetSteps().size(), 1u);
}

TEST(LongPedal, OnlyTheNotchedKindDrawsANotchAtEachInnerStep)
{
    for (const LongChunkSubType kind : {CLongPedalChunkData::kKindNotched, CLongPedalChunkData::kKindLine}) {
        SCOPED_TRACE(kind);
        PedalScore score(1);
        CMeasure* measure = score.measureOf(0, 0);
        CLongPedalChunkData* pedal = score.AddPedal(kind, measure, 2000, measure, 30000);
        score.AddStep(pedal, measure, 16384);
        ASSERT_EQ(pedal->GetNumPieces(), 1);
        CLongChunk* piece = pedal->GetPieces()[0];
        CStaffRect rect;
        rect.m_nLeft = 120;
        rect.m_nRight = 700;
        RecordingDC dc;
        piece->Draw(&dc, &rect, 0, true);
        const int base = CLongPedalChunkData::kDefaultBasePitch;
        const int top = base + CLongPedalChunkData::kDefaultHeight;
        const std::string ends = "120 120 700 700 " + std::to_string(base) + " " + std::to_string(top);
        const int notch = measure->GetXOffset() + measure->GetCurrentBeginZoneWidth() +
                          measure->GetCurrentInsideWidth() / 2 - 120;
        const std::string shape = kind == CLongPedalChunkData::kKindNotched
                                      ? "notched pedal " + ends + " 1 " + std::to_string(notch)
                                      : "long pedal " + ends;
        EXPECT_EQ(dc.calls, (std::vector<std::string>{"colour 0 -1", shape, "restore"}));
        EXPECT_EQ(piece->GetMainCommand(nullptr), kind == CLongPedalChunkData::kKindNotched
                                                      ? CLongPedalChunkData::kCommandNotched
                                                      : CLongPedalChunkData::kCommandLine);
        // The insert tool adds steps to the notched kind only.
        EXPECT_EQ(piece->IsOperationRealizable(nullptr, CChunk::kModeInsert, CLongPedalChunkData::kCommandNotched, 0),
                  kind == CLongPedalChunkData::kKindNotched);
        EXPECT_TRUE(piece->IsOperationRealizable(nullptr, CChunk::kModeDelete, CLongPedalChunkData::kCommandLine, 0));
        EXPECT_FALSE(piece->IsOperationRealizable(nullptr, CChunk::kModeDelete, 16532, 0));
    }
}

TEST(LongPedal, TheEndsHaveTwoHandlesAndAnInnerStepOne)
{
    PedalScore score(1);
    CMeasure* measure = score.measureOf(0, 0);
    CLongPedalChunkData* pedal = score.AddPedal(CLongPedalChunkData::kKindNotched, measure, 2000, measure, 30000);
    score.AddStep(pedal, measure, 16384);
    CEditShapePointPool pool;
    std::vector<int> handles;
    CStaffRect rect;
    pedal->GetPieces()[0]->CreateEditShapePoints(&pool, handles, &rect);
    ASSERT_EQ(handles.size(), 5u);
    const int base = CLongPedalChunkData::kDefaultBasePitch;
    const int height = CLongPedalChunkData::kDefaultHeight;
    const std::vector<std::tuple<int, int, int>> expected = {
        {base, kMoveBoth, 3}, {base + height, kMoveBoth, 5}, {base + height / 2, kMoveHorizontal, 1},
        {base, kMoveBoth, 3}, {base + height, kMoveBoth, 5}};
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const CEditShapePoint* handle = pool.Get(handles[i]);
        EXPECT_EQ(std::make_tuple(handle->m_nPitchEx, static_cast<int>(handle->m_nMoveType), handle->GetSubIndex()),
                  expected[i])
            << i;
    }
    // Dragging the top handle of an end sets the height.
    CEditShapePoint* top = pool.Get(handles[1]);
    score.InOperation([&] { top->GetChunk()->RealizeMoveTo(top, top->m_nX, base + 0x600, &score.op()); });
    EXPECT_EQ(pedal->GetMainValue(), 0x600);
}

// --- Deletion and undo.

TEST(LongPedal, DeletingAPedalUndoesAndRedoesExactly)
{
    PedalScore score(2);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 2000, score.measureOf(0, 1), 9000);
    score.AddStep(pedal, score.measureOf(0, 0), 20000);
    score.InOperation([&] {
        pedal->SetBasePitchExOp(&score.op(), 0x087FF300);
        pedal->SetMainValue(&score.op(), 0x640);
    });
    score.ExpectUndoAndRedo([&] { EXPECT_TRUE(pedal->Remove(&score.op(), nullptr)); });
    EXPECT_TRUE(PedalsOf(score.staff(0)).empty());
    EXPECT_EQ(CountInStaff(score.staff(0), kStep), 0);
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 0);
    // Undone, the pedal is whole again, with its values and copies.
    ASSERT_TRUE(score.undo().Undo());
    const auto pedals = PedalsOf(score.staff(0));
    ASSERT_EQ(pedals.size(), 1u);
    EXPECT_EQ(pedals[0]->GetSteps().size(), 3u);
    EXPECT_EQ(pedals[0]->GetBasePitchEx(), 0x087FF300);
    EXPECT_EQ(pedals[0]->GetMainValue(), 0x640);
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 3);
}

TEST(LongPedal, StepsAtOnePlaceComeBackInTheirOrderWhenADeletionIsUndone)
{
    // Two steps at one place keep the order they joined in; the removal
    // takes them front first, so an undo that appended them would swap them.
    const struct
    {
        const char* name;
        std::function<void(PedalScore&, CLongPedalChunkData*)> remove;
    } removals[] = {
        {"the pedal", [](PedalScore& score, CLongPedalChunkData* pedal) {
             score.InOperation([&] { EXPECT_TRUE(pedal->Remove(&score.op(), nullptr)); });
         }},
        {"its system", [](PedalScore& score, CLongPedalChunkData*) {
             score.InOperation([&] { score.system(0)->Remove(&score.op()); });
         }},
    };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.name);
        PedalScore score(2);
        CLongPedalChunkData* pedal =
            score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 5000, score.measureOf(0, 0), 20000);
        ASSERT_NE(pedal, nullptr);
        CLongPedalStepChunk* twin = score.AddStep(pedal, score.measureOf(0, 0), 5000);
        ASSERT_NE(twin, nullptr);
        ASSERT_EQ(pedal->GetSteps().size(), 3u);
        EXPECT_EQ(pedal->GetSteps()[1], twin);
        score.ExpectUndoAndRedo([&] { removal.remove(score, pedal); });
    }
}

TEST(LongPedal, MarkersBesideAVisitingStepComeBackInTheirOrderWithTheirStaff)
{
    // The pedal's visiting steps stand on the lower staff at the places of
    // its steps, before two hairpin ends at one of them; the copies are not
    // in the history, so the ends' places among the chunks there must not
    // count them.
    PedalScore score(2);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 8000, score.measureOf(0, 0), 20000);
    ASSERT_NE(pedal, nullptr);
    ASSERT_EQ(CountInStaff(score.staff(1), kVisitingStep), 2);
    for (const int from : {1000, 2000, 3000})
        ASSERT_NE(score.AddHairpin(score.measureOf(1, 0), from, score.measureOf(1, 0), 8000, 1), nullptr);
    score.ExpectUndoAndRedo([&] { score.InOperation([&] { score.staff(1)->Remove(&score.op()); }); });
}

TEST(LongPedal, AStepBelongsToOnePedalOnce)
{
    PedalScore score(2);
    CLongPedalChunkData* first =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 1000, score.measureOf(0, 0), 9000);
    CLongPedalChunkData* second =
        score.AddPedal(CLongPedalChunkData::kKindLine, score.measureOf(0, 1), 1000, score.measureOf(0, 1), 9000);
    CLongPedalStepChunk* step = first->GetBegin();
    EXPECT_FALSE(COpLongChunkAssociate::DoIt(second, step));
    EXPECT_FALSE(COpLongChunkAssociate::DoIt(first, step));
    EXPECT_EQ(step->GetPedal(), first);
    EXPECT_EQ(first->GetSteps().size(), 2u);
    EXPECT_EQ(second->GetSteps().size(), 2u);
    // Nothing else joins a pedal.
    CLongChunkEnd marker(77, ChunkCode("slu["));
    EXPECT_FALSE(first->AssociateDirect(&marker));
    EXPECT_FALSE(first->DeassociateDirect(second->GetBegin()));
}

TEST(LongPedal, APedalLeftWithOneStepGoesWithItsStepAndCopies)
{
    PedalScore score(2);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 1000, score.measureOf(0, 1), 9000);
    score.InOperation([&] { pedal->GetEnd()->Remove(&score.op(), nullptr); });
    ASSERT_EQ(pedal->GetSteps().size(), 1u);
    EXPECT_FALSE(pedal->IsUsefull());
    EXPECT_EQ(pedal->GetBegin()->GetEventCount(), 8);
    score.InOperation([&] { score.staff(0)->RemoveUnusedLongs(&score.op()); });
    EXPECT_TRUE(PedalsOf(score.staff(0)).empty());
    EXPECT_EQ(CountInStaff(score.staff(0), kStep), 0);
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 0);
    // Both edits undo: the pedal is whole again.
    ASSERT_TRUE(score.undo().Undo());
    ASSERT_TRUE(score.undo().Undo());
    const auto pedals = PedalsOf(score.staff(0));
    ASSERT_EQ(pedals.size(), 1u);
    EXPECT_EQ(pedals[0]->GetSteps().size(), 2u);
    EXPECT_EQ(CountInStaff(score.staff(1), kVisitingStep), 2);
}

// --- Loading.

TEST(LongPedal, ALoadedScoreRebuildsPiecesAndVisitingSteps)
{
    PedalScore score(2);
    CLongPedalChunkData* pedal =
        score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 2000, score.measureOf(0, 1), 9000);
    score.AddStep(pedal, score.measureOf(0, 0), 20000);
    CQuillatone4Doc loaded;
    ExpectStableReload(score.score(), loaded);
    CSystemManager* manager = loaded.GetScore()->GetPart(0)->GetSystemManager();
    const auto pedals = PedalsOf(manager->GetStaffRef(0));
    ASSERT_EQ(pedals.size(), 1u);
    EXPECT_EQ(pedals[0]->GetSteps().size(), 3u);
    EXPECT_EQ(pedals[0]->GetNumPieces(), 2);
    EXPECT_EQ(CountInStaff(manager->GetStaffRef(1), kVisitingStep), 3);
    for (const CLongPedalStepChunk* step : pedals[0]->GetSteps())
        EXPECT_EQ(step->GetPedal(), pedals[0]);
}

TEST(LongPedal, AOneStepPedalInAFileIsDroppedWithItsStep)
{
    PedalScore score(1);
    CStaff* staff = score.staff(0);
    const uint32_t id = score.NewID();
    ASSERT_TRUE(COpLongChunkCreate::DoIt(staff, kPedalData, id, CLongPedalChunkData::kKindNotched));
    auto* pedal = static_cast<CLongPedalChunkData*>(staff->FindLongChunkByID(id));
    ASSERT_NE(CLongPedalStepChunk::Create(nullptr, score.measureOf(0, 0), 5000, pedal), nullptr);
    ASSERT_FALSE(pedal->IsUsefull());
    CQuillatone4Doc loaded;
    const LoadResult result = LoadScore(loaded, SaveBytes(score.score()));
    ASSERT_TRUE(result.loaded);
    CSystemManager* manager = loaded.GetScore()->GetPart(0)->GetSystemManager();
    EXPECT_TRUE(PedalsOf(manager->GetStaffRef(0)).empty());
    EXPECT_EQ(CountInStaff(manager->GetStaffRef(0), kStep), 0);
    EXPECT_EQ(CountInStaff(manager->GetStaffRef(1), kVisitingStep), 0);
    ExpectSoundGrid(*loaded.GetScore());
}

TEST(LongPedal, AStepJoinsOnlyThePedalItsRecordNamesAndOnce)
{
    struct Row
    {
        const char* name;
        int pedal;      // whose list is damaged
        int slot;       // which id of its list
        int stolen;     // which step id goes there: pedal * 10 + step
        std::vector<std::size_t> stepCounts;  // of the pedals left, in order
    };
    const std::vector<Row> rows = {
        {"the second pedal claims a step of the first", 1, 0, 0, {3}},
        {"the first pedal lists its own step twice", 0, 2, 1, {2, 2}},
        {"the first pedal lists a step of the second", 0, 1, 10, {2, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PedalScore score(2);
        CLongPedalChunkData* first = score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 1000,
                                                    score.measureOf(0, 0), 9000);
        score.AddStep(first, score.measureOf(0, 0), 5000);
        CLongPedalChunkData* second = score.AddPedal(CLongPedalChunkData::kKindLine, score.measureOf(0, 1), 1000,
                                                     score.measureOf(0, 1), 9000);
        const CLongPedalChunkData* pedals[2] = {first, second};
        std::vector<char> bytes = SaveBytes(score.score());
        const CLongPedalStepChunk* stolen = pedals[row.stolen / 10]->GetSteps()[row.stolen % 10];
        ASSERT_TRUE(PatchRecordU32(bytes, kPedalData, pedals[row.pedal]->GetID(),
                                   kStepIdsOffset + 4 * static_cast<std::size_t>(row.slot), stolen->GetID()));
        CQuillatone4Doc loaded;
        ASSERT_TRUE(LoadScore(loaded, bytes).loaded);
        CSystemManager* manager = loaded.GetScore()->GetPart(0)->GetSystemManager();
        std::vector<std::size_t> counts;
        std::size_t owned = 0;
        for (const CLongPedalChunkData* pedal : PedalsOf(manager->GetStaffRef(0))) {
            counts.push_back(pedal->GetSteps().size());
            owned += pedal->GetSteps().size();
            for (const CLongPedalStepChunk* step : pedal->GetSteps())
                EXPECT_EQ(step->GetPedal(), pedal);
        }
        EXPECT_EQ(counts, row.stepCounts);
        // A step left without a pedal is gone too.
        EXPECT_EQ(CountInStaff(manager->GetStaffRef(0), kStep), static_cast<int>(owned));
        EXPECT_EQ(CountInStaff(manager->GetStaffRef(1), kVisitingStep), static_cast<int>(owned));
        ExpectSoundGrid(*loaded.GetScore());
    }
}

// --- Paste.

TEST(LongPedal, APasteSkipsStepsWithoutATargetAndNeedsTwoPlacedSteps)
{
    struct Row
    {
        const char* name;
        int mappedSystems;  // source systems 0 .. n-1 map to the next system
        std::size_t pastedSteps;
    };
    for (const Row& row : {Row{"two of three steps placed", 2, 2}, Row{"one step placed", 1, 0},
                           Row{"nothing placed", 0, 0}}) {
        SCOPED_TRACE(row.name);
        PedalScore score(4, 1, false);
        CLongPedalChunkData* source = score.AddPedal(CLongPedalChunkData::kKindNotched, score.measureOf(0, 0), 1000,
                                                     score.measureOf(0, 2), 3000);
        score.AddStep(source, score.measureOf(0, 1), 2000);
        score.InOperation([&] {
            source->SetBasePitchExOp(&score.op(), 0x087FF500);
            source->SetMainValue(&score.op(), 0x500);
        });
        CPasteAssociationsMap map;
        for (int i = 0; i < row.mappedSystems; ++i)
            map.insertMeasure(static_cast<int>(score.measureOf(0, i)->GetID()), 0, score.measureOf(0, i + 1));
        const unsigned actions = score.undo().GetUndoStackLength();
        score.InOperation([&] { source->PasteCopyOfSelf(score.staff(0), &score.op(), &map, 0, 0); });
        const auto pedals = PedalsOf(score.staff(0));
        if (row.pastedSteps == 0) {
            EXPECT_EQ(pedals.size(), 1u);
            EXPECT_EQ(CountInStaff(score.staff(0), kStep), 3);
            EXPECT_EQ(map.Find(source->GetID()), nullptr);
            continue;
        }
        ASSERT_EQ(pedals.size(), 2u);
        const CLongPedalChunkData* copy = pedals[1];
        EXPECT_EQ(map.Find(source->GetID()), copy);
        EXPECT_EQ(copy->GetSubType(), CLongPedalChunkData::kKindNotched);
        EXPECT_EQ(copy->GetBasePitchEx(), 0x087FF500);
        EXPECT_EQ(copy->GetMainValue(), 0x500);
        ASSERT_EQ(copy->GetSteps().size(), row.pastedSteps);
        EXPECT_EQ(copy->GetSteps()[0]->GetMeasure(), score.measureOf(0, 1));
        EXPECT_EQ(copy->GetSteps()[0]->GetLogicalPos(), 1000);
        EXPECT_EQ(copy->GetSteps()[1]->GetMeasure(), score.measureOf(0, 2));
        EXPECT_EQ(copy->GetSteps()[1]->GetLogicalPos(), 2000);
        EXPECT_EQ(score.undo().GetUndoStackLength(), actions + 1);
    }
}

} // namespace
} // namespace qn::test
