// Dividing a measure at a split point, joining two measures, scaling the
// logical positions, copying properties between ordinary and ossia staves
// and handing signatures on: worked examples, the edges of the split, and
// undo through whole saves.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Operations/ScoreStructureOperations.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/SlurChunkData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

struct Placement
{
    int before;   // logical position before the edit
    bool moved;   // in the other measure after it
    int after;    // logical position after it
};

// Events at the positions in the measure; returned in the same order.
std::vector<CVerticalEventChunk*> AddEvents(ChunkScore& s, CMeasure* measure, const std::vector<int>& positions)
{
    std::vector<CVerticalEventChunk*> events;
    for (int position : positions)
        events.push_back(s.AddEvent(measure, position));
    return events;
}

void ExpectPlacements(const std::vector<CVerticalEventChunk*>& events, const std::vector<Placement>& cases,
                      const CMeasure* stay, const CMeasure* other)
{
    ASSERT_EQ(events.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("event at " + std::to_string(cases[i].before));
        EXPECT_EQ(events[i]->GetMeasure(), cases[i].moved ? other : stay);
        EXPECT_EQ(events[i]->GetLogicalPos(), cases[i].after);
    }
}

std::vector<int> Befores(const std::vector<Placement>& cases)
{
    std::vector<int> positions;
    for (const Placement& c : cases)
        positions.push_back(c.before);
    return positions;
}

// ---------------------------------------------------------------------------
// Dividing

TEST(MeasureDivideTest, DividingAtTheMiddleStretchesBothHalves)
{
    // Width 10668 and the zones of its line: the middle of the inside
    // splits at 16384.
    const std::vector<Placement> cases = {
        {0, false, 0},         {8192, false, 16384}, {16383, false, 32766},
        {16384, true, 0},      {24576, true, 16384}, {32767, true, 32766},
    };
    ChunkScore s(2);
    const auto events = AddEvents(s, s.measure(0), Befores(cases));
    s.Settle();
    const int middle = s.InsideMiddleX();
    InAction(s, [&] {
        s.measure(0)->DivideMeasure(middle, s.measure(1), &s.op());
        return s.measure(0);
    });
    ExpectPlacements(events, cases, s.measure(0), s.measure(1));
}

TEST(MeasureDivideTest, TheSplitStaysStrictlyInsideWhateverTheLayout)
{
    // Split points outside the inside, at its very edges and an inside of
    // no width (the begin zone takes the whole system): the split is kept
    // at 1 or 32767, nothing is divided by 0.
    struct Case
    {
        const char* name;
        int x;
        int beginZone;
        int endingZone;
        std::vector<Placement> placements;
    };
    const std::vector<Case> cases = {
        {"left of the inside", -500, 0, 0, {{0, false, 0}, {1, true, 0}, {16385, true, 16384}}},
        {"at the left edge", 0, 0, 0, {{0, false, 0}, {32767, true, 32766}}},
        {"at the right edge", 10668, 0, 0, {{100, false, 100}, {32766, false, 32766}, {32767, true, 0}}},
        {"far right", INT_MAX, 0, 0, {{32767, true, 0}}},
        {"far left", INT_MIN, 0, 0, {{0, false, 0}, {2, true, 1}}},
        {"no inside", 5334, 10668, 0, {{0, false, 0}, {5000, true, 4999}}},
        {"negative inside", 5334, 8000, 8000, {{0, false, 0}, {5000, true, 4999}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        const auto events = AddEvents(s, s.measure(0), Befores(c.placements));
        s.manager().GetSystemRef(0)->SetZones(c.beginZone, c.endingZone);
        s.Settle();
        InAction(s, [&] {
            s.measure(0)->DivideMeasure(c.x, s.measure(1), &s.op());
            return s.measure(0);
        });
        ExpectPlacements(events, c.placements, s.measure(0), s.measure(1));
    }
}

TEST(MeasureDivideTest, TheSplitFollowsTheBeginZone)
{
    // Begin zone 668, ending zone 0: inside 10000; x 3168 is a quarter of
    // the inside, h = 8192.
    const std::vector<Placement> cases = {{4096, false, 16384}, {8192, true, 0}, {20480, true, 16384}};
    ChunkScore s(2);
    const auto events = AddEvents(s, s.measure(0), Befores(cases));
    s.manager().GetSystemRef(0)->SetZones(668, 0);
    s.Settle();
    InAction(s, [&] {
        s.measure(0)->DivideMeasure(3168, s.measure(1), &s.op());
        return s.measure(0);
    });
    ExpectPlacements(events, cases, s.measure(0), s.measure(1));
}

TEST(MeasureDivideTest, TheRecognitionAreaIsCutAtTheSplit)
{
    ChunkScore s(2);
    s.measure(0)->SetRecogRectDirect(CRecogRect(2, CRect(100, 10, 1100, 50)));
    InAction(s, [&] {
        s.measure(0)->DivideMeasure(5334, s.measure(1), &s.op());
        return s.measure(0);
    });
    // 100 + 1000 x 5334 / 10668.
    EXPECT_EQ(s.measure(0)->GetRecogRect(), CRecogRect(2, CRect(100, 10, 600, 50)));
    EXPECT_EQ(s.measure(1)->GetRecogRect(), CRecogRect(2, CRect(600, 10, 1100, 50)));

    // A measure without an area leaves both as they are.
    ChunkScore plain(2);
    InAction(plain, [&] {
        plain.measure(0)->DivideMeasure(5334, plain.measure(1), &plain.op());
        return plain.measure(0);
    });
    EXPECT_EQ(plain.measure(0)->GetRecogRect().m_nPage, -1);
    EXPECT_EQ(plain.measure(1)->GetRecogRect().m_nPage, -1);
}

TEST(MeasureDivideTest, TheMarkersOfASlurKeepTheirPositions)
{
    // A slur from 4000 to 20000 over notes; the split at 16384 takes its
    // end marker into the right measure without a position of its own: the
    // event at its end places it right after itself.  The slur stays whole.
    ChunkScore s(2);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 4000), 0), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 20000), 0), 0x8005);
    s.Settle();
    s.op().BeginOperation(44000);
    CSlurChunkData* slur = CSlurChunkData::Create(&s.op(), s.measure(0), 4000, s.measure(0), 20000);
    ASSERT_NE(slur, nullptr);
    // As the editor inserts it: its end goes right after its last stem.
    slur->GetPositionFromStems(&s.op(), false);
    s.op().FinishOperation();
    ASSERT_EQ(slur->GetEndChunk()->GetLogicalPos(), 20001);
    const uint32_t id = slur->GetID();
    const int middle = s.InsideMiddleX();
    InAction(s, [&] {
        s.measure(0)->DivideMeasure(middle, s.measure(1), &s.op());
        return s.measure(0);
    });
    CLongChunkData* data = s.manager().GetStaffRef(0)->FindLongChunkByID(id);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetBeginChunk()->GetMeasure(), s.measure(0));
    EXPECT_EQ(data->GetBeginChunk()->GetLogicalPos(), 4000);
    EXPECT_EQ(data->GetEndChunk()->GetMeasure(), s.measure(1));
    EXPECT_EQ(data->GetEndChunk()->GetLogicalPos(), 7233);
    EXPECT_EQ(s.measure(0)->GetFirstChunk(CVerticalEventChunk::kType)->GetLogicalPos(), 8000);
    EXPECT_EQ(s.measure(1)->GetFirstChunk(CVerticalEventChunk::kType)->GetLogicalPos(), 7232);
}

// ---------------------------------------------------------------------------
// Scaling and joining

TEST(MeasureDivideTest, ScalingMapsTheWholeWidthOntoTheRange)
{
    struct Case
    {
        int from;
        int to;
        int before;
        int after;
    };
    for (const Case c : {Case{0, 24576, 32768, 24576}, Case{0, 24576, 16384, 12288}, Case{24576, 32768, 0, 24576},
                         Case{24576, 32768, 16384, 28672}, Case{100, 100, 30000, 100}, Case{0, 16384, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " at " + std::to_string(c.before));
        ChunkScore s;
        CVerticalEventChunk* event = s.AddEvent(s.measure(0), c.before);
        InAction(s, [&] {
            s.measure(0)->ScaleChunksPositions(c.from, c.to, &s.op());
            return s.measure(0);
        });
        EXPECT_EQ(event->GetLogicalPos(), c.after);
    }
}

TEST(MeasureDivideTest, JoiningSqueezesBothMeasuresIntoTheirSystemsShares)
{
    // Favourite widths 3000 and 1000: the left chunks go onto 0..24576,
    // the right ones onto 24576..32768.
    ChunkScore s(2);
    s.manager().GetSystemRef(0)->SetFavouriteWidth(3000);
    s.manager().GetSystemRef(1)->SetFavouriteWidth(1000);
    const auto left = AddEvents(s, s.measure(0), {0, 16384, 32767});
    const auto right = AddEvents(s, s.measure(1), {0, 16384, 32767});
    s.Settle();
    InAction(s, [&] {
        s.measure(0)->JoinMeasureWith(s.measure(1), &s.op(), false);
        return s.measure(0);
    });
    ExpectPlacements(left, {{0, false, 0}, {16384, false, 12288}, {32767, false, 24575}}, s.measure(0), nullptr);
    ExpectPlacements(right, {{0, false, 24576}, {16384, false, 28672}, {32767, false, 32767}}, s.measure(0), nullptr);
    EXPECT_TRUE(s.measure(1)->GetChunks().empty());
}

TEST(MeasureDivideTest, JoiningKeepsPositionsWhenAsked)
{
    ChunkScore s(2);
    const auto right = AddEvents(s, s.measure(1), {8000});
    const auto left = AddEvents(s, s.measure(0), {20000});
    InAction(s, [&] {
        s.measure(0)->JoinMeasureWith(s.measure(1), &s.op(), true);
        return s.measure(0);
    });
    ExpectPlacements(right, {{8000, false, 8000}}, s.measure(0), nullptr);
    ExpectPlacements(left, {{20000, false, 20000}}, s.measure(0), nullptr);
}

TEST(MeasureDivideTest, JoiningWeighsHugeWidthsWithoutOverflow)
{
    // Two widths near the int range: their sum is taken in 64 bits and the
    // split lies at the middle.
    ChunkScore s(2);
    s.manager().GetSystemRef(0)->SetFavouriteWidth(INT_MAX);
    s.manager().GetSystemRef(1)->SetFavouriteWidth(INT_MAX);
    const auto right = AddEvents(s, s.measure(1), {0});
    InAction(s, [&] {
        s.measure(0)->JoinMeasureWith(s.measure(1), &s.op(), false);
        return s.measure(0);
    });
    ExpectPlacements(right, {{0, false, 16384}}, s.measure(0), nullptr);
}

TEST(MeasureDivideTest, AJoinCountsAWidthBelowOneFromAFileAsOne)
{
    // The favourite width is read raw from a file: -5 counts as 1, so the
    // right measure's chunks start at 1 / 10669 of the width.
    ChunkScore source(2);
    source.AddNote(source.AddStem(source.AddEvent(source.measure(1), 0), 0), 0x8004);
    std::vector<char> bytes = SaveBytes(source.score());
    const uint32_t id = source.manager().GetSystemRef(0)->GetID();
    const char head[] = {'s', 'y', 's', 't'};
    std::size_t at = 0;
    for (; at + 10 <= bytes.size(); ++at)
        if (std::equal(head, head + 4, bytes.begin() + static_cast<long>(at)) &&
            static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 6]) << 24 |
                                  static_cast<unsigned char>(bytes[at + 7]) << 16 |
                                  static_cast<unsigned char>(bytes[at + 8]) << 8 |
                                  static_cast<unsigned char>(bytes[at + 9])) == id)
            break;
    ASSERT_LT(at + 40, bytes.size());
    // Record head (type 4, length 2, id 4), part, barlines and time
    // signature (4 each), multi-rest (4), one measure id (2 + 4): then the
    // width.
    const std::size_t width = at + 10 + 16 + 4 + 6;
    const int32_t value = -5;
    for (int i = 0; i < 4; ++i)
        bytes[width + static_cast<std::size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (24 - 8 * i)) & 0xFF);
    ChunkScore s;
    ASSERT_TRUE(LoadScore(s.doc, bytes).loaded);
    ASSERT_EQ(s.manager().GetSystemRef(0)->GetFavouriteWidth(), -5);
    const CMeasureChunk* event = s.measure(1)->GetFirstChunk(CVerticalEventChunk::kType);
    ASSERT_NE(event, nullptr);
    InAction(s, [&] {
        s.measure(0)->JoinMeasureWith(s.measure(1), &s.op(), false);
        return s.measure(0);
    });
    EXPECT_EQ(event->GetMeasure(), s.measure(0));
    EXPECT_EQ(event->GetLogicalPos(), 3);
}

TEST(MeasureDivideTest, TheRepeatFlagAndTheRecognitionAreaOfAJoin)
{
    struct Case
    {
        bool leftRepeat;
        bool rightRepeat;
        CRecogRect leftRect;
        CRecogRect rightRect;
        bool repeat;
        CRecogRect rect;
    };
    const CRecogRect none;
    const std::vector<Case> cases = {
        {true, true, none, none, true, none},
        {true, false, none, none, false, none},
        {false, true, none, none, false, none},
        // One page: the bounding area.
        {false, false, CRecogRect(1, CRect(100, 20, 400, 60)), CRecogRect(1, CRect(380, 10, 700, 50)), false,
         CRecogRect(1, CRect(100, 10, 700, 60))},
        // Two pages, or one side without an area: none.
        {false, false, CRecogRect(1, CRect(100, 20, 400, 60)), CRecogRect(2, CRect(380, 10, 700, 50)), false, none},
        {false, false, CRecogRect(1, CRect(100, 20, 400, 60)), none, false, none},
        {false, false, none, CRecogRect(1, CRect(380, 10, 700, 50)), false, none},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        ChunkScore s(2);
        s.measure(0)->SetRepeatLastMeasureDirect(c.leftRepeat);
        s.measure(1)->SetRepeatLastMeasureDirect(c.rightRepeat);
        s.measure(0)->SetRecogRectDirect(c.leftRect);
        s.measure(1)->SetRecogRectDirect(c.rightRect);
        InAction(s, [&] {
            s.measure(0)->JoinMeasureWith(s.measure(1), &s.op(), false);
            return s.measure(0);
        });
        EXPECT_EQ(s.measure(0)->IsRepeatLast(), c.repeat);
        EXPECT_EQ(s.measure(0)->GetRecogRect(), c.rect);
    }
}

// ---------------------------------------------------------------------------
// Properties between ordinary and ossia staves

TEST(MeasureDivideTest, LineDistanceGoesToAnOssiaAndBack)
{
    // 609 on the ordinary staff gives 456 on the ossia (three quarters) and
    // 608 back (four thirds, truncated); the distances go by a quarter and
    // four times.
    ChunkScore s;
    CStaff* ossia = s.manager().InsertNewStaff(s.NewID(), kStaffOssiaBelow, 1);
    s.manager().InsertNewMeasuresToStaff(1, nullptr, &s.doc.GetIdGenerator());
    ASSERT_NE(ossia, nullptr);
    CMeasure* normal = s.measureOf(0);
    CMeasure* small = s.measureOf(1);
    normal->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, 2286);
    normal->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, 1001);
    normal->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 609);
    InAction(s, [&] {
        normal->CopyPropertiesTo(small, &s.op(), false, true);
        return normal;
    });
    EXPECT_EQ(small->GetFavouriteMeasureParam(CMeasure::kLineDistance), 456);
    EXPECT_EQ(small->GetFavouriteMeasureParam(CMeasure::kTopDistance), 571);
    EXPECT_EQ(small->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 250);
    InAction(s, [&] {
        small->CopyPropertiesTo(normal, &s.op(), false, true);
        return normal;
    });
    EXPECT_EQ(normal->GetFavouriteMeasureParam(CMeasure::kLineDistance), 608);
    EXPECT_EQ(normal->GetFavouriteMeasureParam(CMeasure::kTopDistance), 2284);
    EXPECT_EQ(normal->GetFavouriteMeasureParam(CMeasure::kBottomDistance), 1000);
}

// ---------------------------------------------------------------------------
// Signatures handed on

CKeySignatureChunk* KeyBeginningIn(CMeasure* measure)
{
    CKeySignatureChunk* key = measure->GetKeySignature();
    return key != nullptr && key->IsFirst(measure) ? key : nullptr;
}

TEST(MeasureDivideTest, SignaturesMoveToAMeasureWithoutItsOwn)
{
    ChunkScore s(3);
    InAction(s, [&] {
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(&s.op(), s.op().GetNewID(), s.measure(0));
        key->Set(&s.op(), 3, 1, true);
        CClefChunk::InsertClef(&s.op(), s.measure(0), 0, s.op().GetNewID())->SetClefType(&s.op(), kClefBass);
        return key;
    });
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        InAction(s, [&] {
            s.measure(0)->MoveSignaturesTo(&s.op(), s.measure(2));
            return s.measure(0);
        });
    });
    s.Settle();
    EXPECT_EQ(KeyBeginningIn(s.measure(0)), nullptr);
    const CKeySignatureChunk* key = KeyBeginningIn(s.measure(2));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetAccidentalCount(), 3);
    EXPECT_EQ(key->GetAccidentalKind(), 1);
    EXPECT_EQ(s.measure(0)->GetFirstChunk(CClefChunk::kType), nullptr);
    const CMeasureChunk* clef = s.measure(2)->GetFirstChunk(CClefChunk::kType);
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetLogicalPos(), 0);
    EXPECT_EQ(static_cast<const CClefChunk*>(clef)->GetClefType(), kClefBass);
}

TEST(MeasureDivideTest, AMeasureThatStartsItsOwnKeyAndClefKeepsThem)
{
    ChunkScore s(2);
    InAction(s, [&] {
        for (int i = 0; i < 2; ++i) {
            CKeySignatureChunk* key =
                CKeySignatureChunk::InsertKeySignature(&s.op(), s.op().GetNewID(), s.measure(i));
            key->Set(&s.op(), 2 + i, 0, true);
            CClefChunk::InsertClef(&s.op(), s.measure(i), 0, s.op().GetNewID())
                ->SetClefType(&s.op(), i == 0 ? kClefBass : kClefAlto);
        }
        return s.measure(0);
    });
    s.Settle();
    const std::vector<char> before = SaveBytes(s.score());
    InAction(s, [&] {
        s.measure(0)->MoveSignaturesTo(&s.op(), s.measure(1));
        return s.measure(0);
    });
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    EXPECT_EQ(KeyBeginningIn(s.measure(0))->GetAccidentalCount(), 2);
    EXPECT_EQ(KeyBeginningIn(s.measure(1))->GetAccidentalCount(), 3);
}

// ---------------------------------------------------------------------------
// Undo of every edit

// Two systems of favourite widths 6000 and 4000; notes at both ends of the
// first, one in the second; recognition areas on one page, the first
// measure repeats the last.
void BuildPair(ChunkScore& s)
{
    s.manager().GetSystemRef(0)->SetFavouriteWidth(6000);
    s.manager().GetSystemRef(1)->SetFavouriteWidth(4000);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 4000), 0), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 28000), 0), 0x8006);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 12000), 0), 0x8002);
    s.measure(0)->SetRecogRectDirect(CRecogRect(0, CRect(10, 10, 610, 90)));
    s.measure(1)->SetRecogRectDirect(CRecogRect(0, CRect(610, 12, 1010, 95)));
    s.measure(0)->SetRepeatLastMeasureDirect(true);
    s.Settle();
}

struct Edit
{
    const char* name;
    std::function<void(ChunkScore&, CScoreOperator&)> change;
};

const std::vector<Edit>& Edits()
{
    static const std::vector<Edit> edits = {
        {"divide", [](ChunkScore& s, CScoreOperator& op) { s.measure(0)->DivideMeasure(3000, s.measure(1), &op); }},
        {"join", [](ChunkScore& s, CScoreOperator& op) { s.measure(0)->JoinMeasureWith(s.measure(1), &op, false); }},
        {"join in place",
         [](ChunkScore& s, CScoreOperator& op) { s.measure(0)->JoinMeasureWith(s.measure(1), &op, true); }},
        {"scale", [](ChunkScore& s, CScoreOperator& op) { s.measure(0)->ScaleChunksPositions(1000, 9000, &op); }},
    };
    return edits;
}

TEST(MeasureDivideTest, EveryEditIsOneActionThatUndoAndRedoReplay)
{
    for (const Edit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        ChunkScore s(2);
        BuildPair(s);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            edit.change(s, s.op());
            s.op().FinishOperation();
        });
    }
}

TEST(MeasureDivideTest, EveryEditWithoutHistoryMakesTheSameScore)
{
    for (const Edit& edit : Edits()) {
        SCOPED_TRACE(edit.name);
        ExpectSameWithoutHistory(BuildPair, edit.change, 2);
    }
}

TEST(MeasureDivideTest, WithoutAnOperatorTheEditsChangeTheScoreDirectly)
{
    ChunkScore s(2);
    BuildPair(s);
    s.measure(0)->DivideMeasure(3000, s.measure(1), nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    EXPECT_EQ(s.measure(0)->GetNumVEs(), 1);
    EXPECT_EQ(s.measure(1)->GetNumVEs(), 2);
    s.measure(0)->JoinMeasureWith(s.measure(1), nullptr, false);
    EXPECT_EQ(s.measure(0)->GetNumVEs(), 3);
    EXPECT_EQ(s.measure(1)->GetNumVEs(), 0);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

} // namespace
} // namespace qn
