// The measure's navigation and content queries: stepping through duration
// chunks and voices, the next note on a pitch, the ties that join measures
// of several systems, counts and the census of kinds, vertical places,
// MIDI pitches, duration divisions and the staff lines.
#include "../Chunks/ChunkTestSupport.h"
#include "../Spanning/ArcTestSupport.h"

#include "Score/Chunks/ExistanceMap.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/RestChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Chunks/TextChunk.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// Duration chunks

// Events at 1000 (empty), 5000 (a stem in voice 1, a rest in voice 3),
// 9000 (empty) and 13000 (a stem in voice 0).
class SteppingScore : public ChunkScore
{
public:
    SteppingScore() : ChunkScore(2)
    {
        AddEvent(measure(), 1000);
        CVerticalEventChunk* second = AddEvent(measure(), 5000);
        a = AddStem(second, 1);
        r = AddRestTo(second, 3);
        AddEvent(measure(), 9000);
        b = AddStem(AddEvent(measure(), 13000), 0);
        elsewhere = AddStem(AddEvent(measure(1), 2000), 0);
    }
    CStemChunk* a = nullptr;
    CRestChunk* r = nullptr;
    CStemChunk* b = nullptr;
    CStemChunk* elsewhere = nullptr;
};

TEST(MeasureNavigation, NextStemStepsIntoOneFollowingEventOnly)
{
    SteppingScore s;
    const struct
    {
        const char* name;
        const CDurationChunk* from;
        const CDurationChunk* expected;
    } cases[] = {
        {"from null past the empty first event", nullptr, s.a},
        {"to the next slot of the same event", s.a, s.r},
        {"not past the empty event that follows", s.r, nullptr},
        {"at the end of the measure", s.b, nullptr},
        {"a chunk of another measure", s.elsewhere, nullptr},
    };
    for (const auto& each : cases)
        EXPECT_EQ(s.measure()->GetNextStem(each.from), each.expected) << each.name;
}

TEST(MeasureNavigation, NextStemFromNullIsNullWhenTheFirstTwoEventsAreEmpty)
{
    ChunkScore s;
    EXPECT_EQ(s.measure()->GetNextStem(nullptr), nullptr);  // no event at all
    s.AddEvent(s.measure(), 1000);
    s.AddEvent(s.measure(), 2000);
    s.AddStem(s.AddEvent(s.measure(), 3000), 0);
    EXPECT_EQ(s.measure()->GetNextStem(nullptr), nullptr);
}

// Events: 0 (voice 0 a0, voice 2 c0), 1 (voice 0 a1), 2 (voice 2 c2),
// 3 (voice 0 a3).
class VoicesScore : public ChunkScore
{
public:
    VoicesScore()
    {
        CVerticalEventChunk* first = AddEvent(measure(), 1000);
        a0 = AddStem(first, 0);
        c0 = AddStem(first, 2);
        a1 = AddStem(AddEvent(measure(), 6000), 0);
        c2 = AddStem(AddEvent(measure(), 12000), 2);
        a3 = AddStem(AddEvent(measure(), 18000), 0);
    }
    CStemChunk* a0 = nullptr;
    CStemChunk* c0 = nullptr;
    CStemChunk* a1 = nullptr;
    CStemChunk* c2 = nullptr;
    CStemChunk* a3 = nullptr;
};

TEST(MeasureNavigation, VoiceSearchesInBothDirections)
{
    VoicesScore s;
    ChunkScore other;
    CStemChunk* foreign = other.AddStem(other.AddEvent(other.measure(), 1000), 2);
    const CMeasure* m = s.measure();
    const struct
    {
        const char* name;
        bool forward;
        const CDurationChunk* from;
        int voice;
        const CDurationChunk* expected;
    } cases[] = {
        {"first of voice 2", true, nullptr, 2, s.c0},
        {"voice 2 passes an event without it", true, s.c0, 2, s.c2},
        {"voice 2 after its last", true, s.c2, 2, nullptr},
        {"from the last event", true, s.a3, 0, nullptr},
        {"from another voice's chunk", true, s.a1, 2, s.c2},
        {"voice 4", true, nullptr, 4, nullptr},
        {"voice -1", true, nullptr, -1, nullptr},
        {"an event of another measure", true, foreign, 2, nullptr},
        {"last of voice 0", false, nullptr, 0, s.a3},
        {"voice 0 before the second event", false, s.a1, 0, s.a0},
        {"before the first event", false, s.a0, 0, nullptr},
        {"last of voice 2", false, nullptr, 2, s.c2},
        {"backwards in voice 4", false, nullptr, 4, nullptr},
        {"backwards from another measure", false, foreign, 2, nullptr},
    };
    for (const auto& each : cases) {
        const CDurationChunk* found =
            each.forward ? m->FindNextStemInVoice(each.from, each.voice) : m->FindPrevStemInVoice(each.from, each.voice);
        EXPECT_EQ(found, each.expected) << each.name;
    }
}

TEST(MeasureNavigation, NeighboursInAVoice)
{
    VoicesScore s;
    const struct
    {
        const char* name;
        const CDurationChunk* of;
        int voice;
        const CDurationChunk* previous;
        const CDurationChunk* next;
    } cases[] = {
        {"in the first event", s.a0, 0, nullptr, s.a1},
        {"in the middle", s.a1, 0, s.a0, s.a3},
        {"of another voice", s.a1, 2, s.c0, s.c2},
        {"in the last event", s.a3, 0, s.a1, nullptr},
        {"voice 4", s.a1, 4, nullptr, nullptr},
        {"voice -1", s.a1, -1, nullptr, nullptr},
    };
    for (const auto& each : cases) {
        // Both outputs start as something else: the search clears them.
        CDurationChunk* previous = s.a3;
        CDurationChunk* next = s.a0;
        s.measure()->FindNeighbours(each.of, each.voice, previous, next);
        EXPECT_EQ(previous, each.previous) << each.name;
        EXPECT_EQ(next, each.next) << each.name;
    }
}

TEST(MeasureNavigation, PreviousEventWithoutGrace)
{
    ChunkScore s;
    CVerticalEventChunk* plain = s.AddEvent(s.measure(), 1000);
    CVerticalEventChunk* grace = s.AddEvent(s.measure(), 4000);
    grace->SetGraceTypeDirect(1);
    CVerticalEventChunk* last = s.AddEvent(s.measure(), 8000);
    EXPECT_EQ(s.measure()->GetPrevNoGraceVEInMeasure(nullptr), last);
    EXPECT_EQ(s.measure()->GetPrevNoGraceVEInMeasure(last), plain);
    EXPECT_EQ(s.measure()->GetPrevNoGraceVEInMeasure(plain), nullptr);
}

// ---------------------------------------------------------------------------
// Notes on a pitch

constexpr int kB4 = 32772;
constexpr int kG4 = 32770;
constexpr int kD5 = 32774;

TEST(MeasureNavigation, NextNoteOnAPitchPassesRestsAndChordsWithoutIt)
{
    ChunkScore s(2);
    CNoteChunk* start = s.AddNote(s.AddStem(s.AddEvent(s.measure(), 1000), 0), kB4);
    s.AddRestTo(s.AddEvent(s.measure(), 5000), 0);
    auto* tablature = new CTabulatureStemChunk(s.NewID(), kQuarter, 0);
    tablature->SetVoice(0);
    ASSERT_TRUE(tablature->InsertSelfToVE(s.AddEvent(s.measure(), 7000)));
    CStemChunk* chord = s.AddStem(s.AddEvent(s.measure(), 9000), 0);
    s.AddNote(chord, kG4);
    s.AddNote(chord, kD5);
    // A rest, a tablature stem and a chord without the pitch come first.
    CNoteChunk* target = s.AddNote(s.AddStem(s.AddEvent(s.measure(), 13000), 0), kB4);
    // The same pitch in the next system is out of reach.
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 1000), 0), kB4);
    s.Settle();

    const CMeasure* m = s.measure();
    EXPECT_EQ(m->GetNextNoteChunkOnPitch(start, start->GetPitch()), target);
    EXPECT_EQ(m->GetNextNoteChunkOnPitch(target, target->GetPitch()), nullptr);
    EXPECT_EQ(m->GetNextNoteChunkOnPitch(start, 12345), nullptr);
    EXPECT_EQ(m->GetNextNoteChunkOnMusicPitch(start, start->GetMusicPitch()), target);
    EXPECT_EQ(m->GetNextNoteChunkOnMusicPitch(target, target->GetMusicPitch()), nullptr);
    EXPECT_EQ(m->GetNextNoteChunkOnPitch(nullptr, kB4), nullptr);
}

TEST(MeasureNavigation, AnEmptyEventEndsTheSearchForAPitch)
{
    ChunkScore s;
    CNoteChunk* start = s.AddNote(s.AddStem(s.AddEvent(s.measure(), 1000), 0), kB4);
    s.AddEvent(s.measure(), 5000);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(), 9000), 0), kB4);
    s.Settle();
    EXPECT_EQ(s.measure()->GetNextNoteChunkOnPitch(start, start->GetPitch()), nullptr);
}

TEST(MeasureNavigation, AnotherVoiceOfTheSameEventComesFirst)
{
    ChunkScore s;
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 1000);
    CNoteChunk* start = s.AddNote(s.AddStem(event, 0), kB4);
    CNoteChunk* below = s.AddNote(s.AddStem(event, 1), kB4);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(), 9000), 0), kB4);
    s.Settle();
    EXPECT_EQ(s.measure()->GetNextNoteChunkOnPitch(start, start->GetPitch()), below);
}

// ---------------------------------------------------------------------------
// Ties across systems

struct TiedRegion
{
    const CMeasure* first;
    const CMeasure* last;
};

TiedRegion RegionOf(CMeasure* measure)
{
    CMeasure* first = nullptr;
    CMeasure* last = nullptr;
    measure->GetTiedRegion(first, last);
    return {first, last};
}

TEST(MeasureTies, ATieOverThreeSystemsJoinsAllThreeMeasures)
{
    ArcScore s(4);
    CNoteChunk* from = s.Note(0, 24576);
    CNoteChunk* to = s.Note(2, 8192);
    s.Settle();
    ASSERT_NE(from->TieWith(&s.op(), to, false, true), nullptr);
    ASSERT_EQ(s.Pieces(s.measure(1), CTieChunkData::kPieceType).size(), 1u);

    const struct
    {
        int system;
        int first;
        int last;
        int previous;  // -1: none
        int next;
    } cases[] = {
        {0, 0, 2, -1, 2},
        {1, 0, 2, 0, 2},  // the middle measure holds only a piece
        {2, 0, 2, 0, -1},
        {3, 3, 3, -1, -1},  // no tie, no chunk
    };
    auto measureAt = [&](int system) -> const CMeasure* { return system < 0 ? nullptr : s.measure(system); };
    for (const auto& each : cases) {
        SCOPED_TRACE("system " + std::to_string(each.system));
        const TiedRegion region = RegionOf(s.measure(each.system));
        EXPECT_EQ(region.first, s.measure(each.first));
        EXPECT_EQ(region.last, s.measure(each.last));
        EXPECT_EQ(s.measure(each.system)->GetPrevTiedMeasure(), measureAt(each.previous));
        EXPECT_EQ(s.measure(each.system)->GetNextTiedMeasure(), measureAt(each.next));
    }
}

TEST(MeasureTies, AChainOfTiesThroughThreeSystems)
{
    ArcScore s(4);
    CNoteChunk* a = s.Note(0, 24576);
    CNoteChunk* b = s.Note(1, 16384);
    CNoteChunk* c = s.Note(2, 8192);
    CNoteChunk* alone = s.Note(3, 8192);
    s.Settle();
    ASSERT_NE(a->TieWith(&s.op(), b, false, true), nullptr);
    ASSERT_NE(b->TieWith(&s.op(), c, false, true), nullptr);
    for (int system = 0; system < 3; ++system) {
        const TiedRegion region = RegionOf(s.measure(system));
        EXPECT_EQ(region.first, s.measure(0)) << system;
        EXPECT_EQ(region.last, s.measure(2)) << system;
    }
    // A measure with notes but no tie is a region of its own.
    ASSERT_NE(alone, nullptr);
    const TiedRegion own = RegionOf(s.measure(3));
    EXPECT_EQ(own.first, s.measure(3));
    EXPECT_EQ(own.last, s.measure(3));
    EXPECT_EQ(s.measure(3)->GetPrevTiedMeasure(), nullptr);
}

TEST(MeasureTies, ATieInsideOneMeasureReachesNoOtherMeasure)
{
    ArcScore s(2);
    CNoteChunk* a = s.Note(0, 8192);
    CNoteChunk* b = s.Note(0, 24576);
    s.Settle();
    ASSERT_NE(a->TieWith(&s.op(), b, false, true), nullptr);
    EXPECT_EQ(s.measure(0)->GetPrevTiedMeasure(), nullptr);
    EXPECT_EQ(s.measure(0)->GetNextTiedMeasure(), nullptr);
    const TiedRegion region = RegionOf(s.measure(0));
    EXPECT_EQ(region.first, s.measure(0));
    EXPECT_EQ(region.last, s.measure(0));
}

// ---------------------------------------------------------------------------
// Counts and the census

TEST(MeasureContent, EventsAreCountedAndListedInOrder)
{
    ChunkScore s;
    CVerticalEventChunk* first = s.AddEvent(s.measure(), 1000);
    s.AddStem(first, 0)->Select();
    CVerticalEventChunk* second = s.AddEvent(s.measure(), 6000);
    s.AddStem(second, 0);
    s.AddClef(s.measure(), 3000, kClefBass);
    EXPECT_EQ(s.measure()->GetNumVEs(), 2);
    EXPECT_EQ(s.measure()->CalculateNumVEsWithSelection(), 1);
    std::vector<CVerticalEventChunk*> list{nullptr};
    s.measure()->AddVesToList(list);
    EXPECT_EQ(list, (std::vector<CVerticalEventChunk*>{nullptr, first, second}));
}

TEST(MeasureContent, AKeyCountsOnlyInTheMeasureWhereItBegins)
{
    ChunkScore s(2);
    s.AddStem(s.AddEvent(s.measure(0), 1000), 0);
    ASSERT_NE(s.measure(0)->SetKeySignature(nullptr, 2, CKeySignatureChunk::kSharps, false), nullptr);
    s.Settle();
    ASSERT_EQ(s.measure(1)->GetKeySignature(), s.measure(0)->GetKeySignature());
    CExistanceMap first;
    first.Add(CVerticalEventChunk::kType, 5);  // counts add to what is there
    s.measure(0)->FillExistanceMap(first);
    EXPECT_EQ(first.GetCount(CVerticalEventChunk::kType), 6);
    EXPECT_EQ(first.GetCount(CKeySignatureChunk::kType), 1);
    CExistanceMap second;
    s.measure(1)->FillExistanceMap(second);
    EXPECT_FALSE(second.Contains(CKeySignatureChunk::kType));
}

// ---------------------------------------------------------------------------
// Vertical places

class PlacesScore : public ChunkScore
{
public:
    PlacesScore()
    {
        int position = 2000;
        for (int place : {0x08900000, 0x08700000, 0x08800000}) {
            CTextChunk* text = InAction(*this, [&] { return CTextChunk::Create(&op(), measure(), position); });
            text->SetPitchEx(nullptr, place);
            texts.push_back(text);
            position += 6000;
        }
        texts[0]->Select();
        texts[2]->Select();
    }
    std::vector<int> Places() const
    {
        std::vector<int> places;
        for (const CTextChunk* text : texts)
            places.push_back(text->GetPitchEx());
        return places;
    }
    std::vector<CTextChunk*> texts;
};

TEST(MeasureContent, SmallestVerticalPlaceOfAKind)
{
    PlacesScore s;
    EXPECT_EQ(s.measure()->GetMinPitchexForChunks(CTextChunk::kType, false), 0x08700000);
    EXPECT_EQ(s.measure()->GetMinPitchexForChunks(CTextChunk::kType, true), 0x08800000);
    EXPECT_EQ(s.measure()->GetMinPitchexForChunks(CVerticalEventChunk::kType, false), INT_MAX);
    ChunkScore empty;
    EXPECT_EQ(empty.measure()->GetMinPitchexForChunks(CTextChunk::kType, false), INT_MAX);
}

TEST(MeasureContent, SettingTheVerticalPlaceIsOneUndoableStep)
{
    PlacesScore s;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        s.measure()->SetPitchexForChunks(&s.op(), CTextChunk::kType, true, 0x08600000);
        s.op().FinishOperation();
    });
    EXPECT_EQ(s.Places(), (std::vector<int>{0x08600000, 0x08700000, 0x08600000}));
}

TEST(MeasureContent, VerticalPlacesWithoutHistoryMatchTheRecordedChange)
{
    auto build = [](ChunkScore& s) {
        for (int position : {2000, 9000}) {
            CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), position); });
            text->SetPitchEx(nullptr, 0x08900000 - position);
        }
    };
    ExpectSameWithoutHistory(build, [](ChunkScore& s, CScoreOperator& op) {
        s.measure()->SetPitchexForChunks(&op, CTextChunk::kType, false, 0x08500000);
    });
}

// ---------------------------------------------------------------------------
// MIDI pitches

TEST(MeasureContent, AllMidiPitchesAreFlaggedWithinTheirRange)
{
    ChunkScore s;
    CStemChunk* chord = s.AddStem(s.AddEvent(s.measure(), 1000), 0);
    s.AddNote(chord, kOwnBand | kG4);
    s.AddNote(chord, kOwnBand | kB4);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(), 9000), 1), kOwnBand | kD5);
    // Far above the staff: its MIDI pitch may leave the range of 128.
    s.AddNote(s.AddStem(s.AddEvent(s.measure(), 15000), 0), kOwnBand | (kB4 + 60));
    s.Settle();

    NoteMidiPitchList pitches;
    s.measure()->CreateNoteMidiPitchList(pitches);
    ASSERT_EQ(pitches.size(), 4u);
    std::set<int> expected;
    for (const auto& entry : pitches)
        if (entry.second >= 0 && entry.second < CMeasure::kMidiPitches)
            expected.insert(entry.second);
    EXPECT_TRUE(expected.count(67) == 1 && expected.count(71) == 1 && expected.count(74) == 1);

    std::array<unsigned char, CMeasure::kMidiPitches> flags{};
    flags[0] = 1;  // flags already set stay
    s.measure()->GetAllMIDIPitches(flags);
    expected.insert(0);
    for (int pitch = 0; pitch < CMeasure::kMidiPitches; ++pitch)
        EXPECT_EQ(flags[static_cast<std::size_t>(pitch)], expected.count(pitch) != 0 ? 1 : 0) << "pitch " << pitch;
}

// ---------------------------------------------------------------------------
// Fields, divisions and lines

TEST(MeasureContent, FieldOfAPitchFromTheLineOffset)
{
    ChunkScore s;
    const struct
    {
        int offset;
        int pitch;
        int field;
    } cases[] = {
        {32768, 32772, 4},
        {32768, 0x18004, 4},  // only the low 16 bits count
        {32768, 32760, -8},
        {32772, 32772, 0},
        {0x18000, 32770, 2},
    };
    for (const auto& each : cases) {
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineOffset, each.offset);
        EXPECT_EQ(s.measure()->GetFieldForPitch(each.pitch), each.field) << each.offset << " " << each.pitch;
    }
}

TEST(MeasureContent, OptimalDurationDivisionOfTheVoices)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<ENF_DURATION, int>> stems;  // value, dots
        int division;
    } cases[] = {
        {"nothing", {}, 1},
        {"quarters and halves", {{kQuarter, 0}, {kHalf, 0}}, 1},
        {"an eighth", {{kQuarter, 0}, {kEighth, 0}}, 2},
        {"a dotted eighth", {{kEighth, 1}}, 4},
        {"a dotted 16th and an eighth", {{kEighth, 0}, {k16th, 1}}, 8},
        {"a double-dotted quarter", {{kQuarter, 2}}, 4},
    };
    for (const auto& each : cases) {
        ChunkScore s;
        // Two to an event, in voices 0 and 2.
        CVerticalEventChunk* event = nullptr;
        for (std::size_t i = 0; i < each.stems.size(); ++i) {
            if (i % 2 == 0)
                event = s.AddEvent(s.measure(), 1000 + static_cast<int>(i) * 4000);
            s.AddStem(event, i % 2 == 0 ? 0 : 2, each.stems[i].first, each.stems[i].second);
        }
        EXPECT_EQ(s.measure()->CalculateOptimalDurationDivision(), each.division) << each.name;
    }
}

TEST(MeasureLines, AutomaticLineSetUp)
{
    const struct
    {
        int asked;
        int lines;
        int mask;
        int offset;
        int real;
    } cases[] = {
        {5, 5, 0, 32768, 5},
        {1, 1, 0, 32772, 1},
        {2, 3, 2, 32770, 2},  // three lines, the middle one hidden
        {3, 3, 0, 32770, 3},
        {6, 6, 0, 32767, 6},
    };
    for (const auto& each : cases) {
        ChunkScore s;
        CMeasure* m = s.measure();
        m->SetFavouriteMeasureParamDirect(CMeasure::kHiddenLines, 5);  // an old mask goes
        const unsigned recorded = s.undo().GetUndoStackLength();
        EXPECT_EQ(m->AutoSetupNumLines(each.asked), each.offset) << each.asked;
        EXPECT_EQ(m->GetNumStaffLines(), each.lines) << each.asked;
        EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::kHiddenLines), each.mask) << each.asked;
        EXPECT_EQ(m->GetBottomLinePitch(), each.offset) << each.asked;
        EXPECT_EQ(m->GetRealNumStaffLines(), each.real) << each.asked;
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    }
}

TEST(MeasureLines, LinesThatShow)
{
    const struct
    {
        int lines;
        int mask;
        int real;
    } cases[] = {
        {5, 0, 5},
        {5, 1, 4},
        {5, 0x11, 3},
        {3, 8, 3},  // a bit above the lines hides nothing
        {6, 0, 6},
        {0, 3, 0},
        {-1, 1, -1},
        {32, -1, 0},
        {40, -1, 8},
    };
    for (const auto& each : cases) {
        ChunkScore s;
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, each.lines);
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kHiddenLines, each.mask);
        EXPECT_EQ(s.measure()->GetRealNumStaffLines(), each.real) << each.lines << " " << each.mask;
    }
}

} // namespace
} // namespace qn
