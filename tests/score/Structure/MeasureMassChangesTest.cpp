// Changes of one property over a measure: velocities and tempos pulled to
// the middle or cleared, dynamics, tempo words, arpeggios, stems and rests.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ArpeggioChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/TempoMarkChunk.h"
#include "Score/Chunks/TempoRubatoChunk.h"
#include "Score/Chunks/TempoSymbolChunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Events at spread positions with one note of each base velocity.
std::vector<CVerticalEventChunk*> EventsWithVelocities(ChunkScore& s, const std::vector<int>& velocities)
{
    std::vector<CVerticalEventChunk*> events;
    int position = 2000;
    for (int velocity : velocities) {
        CVerticalEventChunk* event = s.AddEvent(s.measure(), position);
        s.AddNote(s.AddStem(event, 0), 0x8004)->SetBaseVelocityDirect(velocity);
        events.push_back(event);
        position += 4000;
    }
    s.Settle();
    return events;
}

std::vector<int> Velocities(const std::vector<CVerticalEventChunk*>& events)
{
    std::vector<int> velocities;
    for (const CVerticalEventChunk* event : events)
        velocities.push_back(event->GetVelocity());
    return velocities;
}

TEST(MeasureMassChanges, NormalizeVelocityPullsTowardTheMiddle)
{
    const struct
    {
        double x;
        std::vector<int> before;
        std::vector<int> after;
        bool changed;
    } cases[] = {
        {0.5, {40, 100}, {55, 86}, true},  // mid 70; -14.5 truncates to -14
        {0.25, {0, 127}, {16, 112}, true},
        {1.0, {40, 100}, {40, 100}, false},
        {0.0, {40, 100}, {40, 100}, false},
        {-0.5, {40, 100}, {40, 100}, false},
        {0.5, {70, 70, 70}, {70, 70, 70}, false},
        {0.5, {}, {}, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE("x " + std::to_string(each.x) + " over " + std::to_string(each.before.size()));
        ChunkScore s;
        const std::vector<CVerticalEventChunk*> events = EventsWithVelocities(s, each.before);
        const unsigned recorded = s.undo().GetUndoStackLength();
        s.op().BeginOperation(44000);
        EXPECT_EQ(s.measure()->NormalizeVelocity(&s.op(), each.x), each.changed);
        s.op().FinishOperation();
        EXPECT_EQ(Velocities(events), each.after);
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded + (each.changed ? 1u : 0u));
    }
}

TEST(MeasureMassChanges, AnEventOfRestsHasNoVelocityToPull)
{
    ChunkScore s;
    const std::vector<CVerticalEventChunk*> events = EventsWithVelocities(s, {40, 100});
    s.AddRestTo(s.AddEvent(s.measure(), 20000), 0);
    s.Settle();
    EXPECT_TRUE(s.measure()->NormalizeVelocity(nullptr, 0.5));
    EXPECT_EQ(Velocities(events), (std::vector<int>{55, 86}));
    // Nor a base velocity to clear: only the notes' events count.
    for (CVerticalEventChunk* event : events)
        event->SetBaseVelocity(nullptr, 85);
    const unsigned recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(44000);
    EXPECT_FALSE(s.measure()->ClearVelocity(&s.op()));
    s.op().FinishOperation();
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

TEST(MeasureMassChanges, ClearVelocityGivesEveryEvent85)
{
    ChunkScore s;
    const std::vector<CVerticalEventChunk*> events = EventsWithVelocities(s, {85, 60, 120});
    EXPECT_TRUE(s.measure()->ClearVelocity(nullptr));
    for (const CVerticalEventChunk* event : events)
        EXPECT_EQ(event->GetBaseVelocity(), 85);
    EXPECT_FALSE(s.measure()->ClearVelocity(nullptr));
}

CTempoMarkChunk* AddMark(ChunkScore& s, int position, int value)
{
    CTempoMarkChunk* mark =
        InAction(s, [&] { return CTempoMarkChunk::Create(&s.op(), s.measure(), position, s.NewID()); });
    if (mark != nullptr)
        mark->SetData(kQuarter, 0, value, true);
    return mark;
}

TEST(MeasureMassChanges, NormalizeTempoPullsMetronomeMarks)
{
    const struct
    {
        double x;
        std::vector<int> before;
        std::vector<int> after;
        bool changed;
    } cases[] = {
        {0.5, {60, 120}, {75, 106}, true},
        {0.5, {30, 200}, {73, 158}, true},
        {0.5, {90, 90}, {90, 90}, false},
        {1.0, {60, 120}, {60, 120}, false},
    };
    for (const auto& each : cases) {
        ChunkScore s;
        std::vector<CTempoMarkChunk*> marks;
        int position = 2000;
        for (int value : each.before) {
            marks.push_back(AddMark(s, position, value));
            ASSERT_NE(marks.back(), nullptr);
            position += 8000;
        }
        EXPECT_EQ(s.measure()->NormalizeTempo(nullptr, each.x), each.changed);
        std::vector<int> after;
        for (const CTempoMarkChunk* mark : marks)
            after.push_back(mark->GetBPM());
        EXPECT_EQ(after, each.after) << "x " << each.x;
    }
}

TEST(MeasureMassChanges, ClearTempoRemovesEveryRubatoMark)
{
    ChunkScore s;
    for (int position : {2000, 9000, 20000})
        ASSERT_NE(InAction(s, [&] { return CTempoRubatoChunk::Create(&s.op(), s.measure(), position, s.NewID(), 50); }),
                  nullptr);
    AddMark(s, 5000, 90);
    EXPECT_TRUE(s.measure()->ClearTempo(nullptr));
    EXPECT_FALSE(s.measure()->HasChunkType(CTempoRubatoChunk::kType));
    EXPECT_TRUE(s.measure()->HasChunkType(CTempoMarkChunk::kType));
    EXPECT_FALSE(s.measure()->ClearTempo(nullptr));
}

TEST(MeasureMassChanges, KindsChooseTheDynamicsAndTempoWords)
{
    ChunkScore s;
    CDynaSymbolChunk* loud = InAction(s, [&] { return CDynaSymbolChunk::Create(&s.op(), s.measure(), 5, 2000); });
    CDynaSymbolChunk* soft = InAction(s, [&] { return CDynaSymbolChunk::Create(&s.op(), s.measure(), 3, 9000); });
    CTempoSymbolChunk* lento =
        InAction(s, [&] { return CTempoSymbolChunk::Create(&s.op(), s.measure(), 1, 4000, s.NewID()); });
    CTempoSymbolChunk* presto =
        InAction(s, [&] { return CTempoSymbolChunk::Create(&s.op(), s.measure(), 7, 12000, s.NewID()); });
    ASSERT_TRUE(loud && soft && lento && presto);
    const int softVolume = soft->GetVolume();
    const int prestoValue = presto->GetTempoValue();
    s.measure()->ChangeAllDynamicSymbolsVolumes(nullptr, 111, 5);
    s.measure()->ChangeAllTempos(nullptr, 44, 1);
    EXPECT_EQ(loud->GetVolume(), 111);
    EXPECT_EQ(soft->GetVolume(), softVolume);
    EXPECT_EQ(lento->GetTempoValue(), 44);
    EXPECT_EQ(presto->GetTempoValue(), prestoValue);
}

TEST(MeasureMassChanges, StemsAndRestsAreChosenByTheirFlags)
{
    const struct
    {
        bool stems;
        bool rests;
    } cases[] = {{false, true}, {true, false}, {true, true}, {false, false}};
    for (const auto& each : cases) {
        ChunkScore s;
        CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
        CStemChunk* stem = s.AddStem(event, 0);
        s.AddNote(stem, 0x8004);
        CRestChunk* rest = s.AddRestTo(event, 1);
        s.Settle();
        const int stemPriority = stem->GetDrawPriority();
        const int restPriority = rest->GetDrawPriority();
        s.measure()->ChangeAllStemsProperty(nullptr, kStemParamDrawPriority, 9, each.stems, each.rests);
        EXPECT_EQ(stem->GetDrawPriority(), each.stems ? 9 : stemPriority);
        EXPECT_EQ(rest->GetDrawPriority(), each.rests ? 9 : restPriority);
    }
}

TEST(MeasureMassChanges, ArpeggiosTakeTheSpread)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
    s.AddNote(s.AddStem(event, 0), 0x8004);
    s.AddEvent(s.measure(), 16000);  // no arpeggio
    s.Settle();
    CArpeggioChunk* arpeggio = InAction(s, [&] { return CArpeggioChunk::InsertArpeggio(&s.op(), event, kArpeggioPlain); });
    ASSERT_NE(arpeggio, nullptr);
    s.measure()->ChangeAllArpeggioProperties(nullptr, 77);
    EXPECT_EQ(arpeggio->GetSpread(), 77);
}

TEST(MeasureMassChanges, RecalculatingEventsAndSpacingRecordNothing)
{
    ChunkScore s;
    EventsWithVelocities(s, {60, 70});
    // Spaced once: a second spacing finds every event in its column.
    s.measure()->Punctuate(nullptr);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(44000);
    s.measure()->RecalculateAllVEs();
    s.measure()->Punctuate(&s.op());
    s.op().FinishOperation();
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

} // namespace
} // namespace qn
