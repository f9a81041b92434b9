// The clefs, key signature and dynamics a measure keeps in force: the clef
// that governs a position, the references its events keep, the clef edits
// of its start and of a range, the removal of repeated clefs, the widths
// at a system's start and the dynamics chain; every recording edit checked
// through whole saves before it, after its undo and after its redo.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr unsigned kShowClefs = 8254;

// The clefs of a measure in list order: (position, type).
using Clefs = std::vector<std::pair<int, int>>;

Clefs ClefsOf(const CMeasure* measure)
{
    Clefs clefs;
    for (const CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CClefChunk::kType)
            clefs.emplace_back(chunk->GetLogicalPos(), static_cast<const CClefChunk*>(chunk)->GetClefType());
    return clefs;
}

// ---------------------------------------------------------------------------
// The clef at a position

// A chunk placed in the measure: a vertical event ('v') or a bass clef ('c').
struct Placed
{
    char kind;
    int position;
};

struct ClefForPosCase
{
    const char* name;
    std::vector<Placed> chunks;
    int position;
    int expected;  // position of the clef chunk answered; -1: the clef carried in
};

TEST(MeasureClefs, TheClefForAPositionStopsRightAfterTheFirstChunkPastIt)
{
    const ClefForPosCase cases[] = {
        {"a clef that is the first chunk past the position", {{'v', 100}, {'c', 200}}, 150, 200},
        {"an event before that clef", {{'v', 100}, {'v', 160}, {'c', 200}}, 150, -1},
        {"a clef alone after the position", {{'c', 200}}, 150, 200},
        {"a clef at the position", {{'c', 200}, {'v', 300}}, 200, 200},
        {"the second of two clefs", {{'c', 200}, {'c', 300}}, 250, 300},
        {"a clef at the start", {{'c', 0}, {'v', 100}}, 50, 0},
        {"a position past every chunk", {{'v', 100}, {'c', 200}}, 30000, 200},
        {"an empty measure", {}, 100, -1},
    };
    for (const ClefForPosCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        CClefChunk* carried = s.AddClef(s.measure(0), 0, kClefTreble);
        CMeasure* measure = s.measure(1);
        for (const Placed& placed : c.chunks) {
            if (placed.kind == 'v')
                s.AddEvent(measure, placed.position);
            else
                s.AddClef(measure, placed.position, kClefBass);
        }
        ASSERT_EQ(measure->GetBeginingClef(), c.chunks.empty() || c.chunks.front().position != 0
                                                  ? carried
                                                  : measure->GetFirstChunk(CClefChunk::kType));
        const CClefChunk* clef = measure->GetClefForPos(c.position);
        ASSERT_NE(clef, nullptr);
        if (c.expected < 0) {
            EXPECT_EQ(clef, carried);
        } else {
            EXPECT_EQ(clef->GetMeasure(), measure);
            EXPECT_EQ(clef->GetLogicalPos(), c.expected);
        }
    }
}

TEST(MeasureClefs, AMeasureWithoutAnyClefHasNoneForAPositionAndNoZeroClef)
{
    ChunkScore s;
    s.AddEvent(s.measure(0), 100);
    EXPECT_EQ(s.measure(0)->GetClefForPos(50), nullptr);
    EXPECT_EQ(s.measure(0)->GetZeroClef(), nullptr);
    s.AddClef(s.measure(0), 5000, kClefBass);
    EXPECT_EQ(s.measure(0)->GetZeroClef(), nullptr);
    CClefChunk* zero = s.AddClef(s.measure(0), 0, kClefAlto);
    EXPECT_EQ(s.measure(0)->GetZeroClef(), zero);
}

// ---------------------------------------------------------------------------
// Clef references of the events

TEST(MeasureClefs, EventsBeforeAChangeFollowTheMeasureAndEventsAfterItTakeTheChange)
{
    ChunkScore s(2);
    CClefChunk* bass = s.AddClef(s.measure(0), 0, kClefBass);
    CVerticalEventChunk* before = s.AddEvent(s.measure(1), 8000);
    CVerticalEventChunk* after = s.AddEvent(s.measure(1), 20000);
    CClefChunk* treble = s.AddClef(s.measure(1), 16384, kClefTreble);
    s.Settle();
    ASSERT_EQ(s.measure(1)->GetBeginingClef(), bass);
    EXPECT_EQ(before->GetOwnClef(), nullptr);
    EXPECT_EQ(before->GetClef(), bass);
    EXPECT_EQ(after->GetOwnClef(), treble);
    EXPECT_EQ(treble->GetVerticalEvents(), (std::vector<CVeBaseChunk*>{after}));

    // One event refers to no clef: not all of them referred to the change.
    EXPECT_FALSE(s.measure(1)->RemoveClefReferences(treble));
    EXPECT_EQ(after->GetOwnClef(), nullptr);
    EXPECT_TRUE(treble->GetVerticalEvents().empty());
    // Now none refers to the change, and all of them to none.
    EXPECT_TRUE(s.measure(1)->RemoveClefReferences(nullptr));
}

TEST(MeasureClefs, ClefReferencesOfAMeasureWhoseEventsAllReferToTheClefGoWithTrue)
{
    ChunkScore s;
    s.AddClef(s.measure(0), 0, kClefTreble);
    CClefChunk* alto = s.AddClef(s.measure(0), 1000, kClefAlto);
    CVerticalEventChunk* first = s.AddEvent(s.measure(0), 2000);
    CVerticalEventChunk* second = s.AddEvent(s.measure(0), 3000);
    s.Settle();
    ASSERT_EQ(first->GetOwnClef(), alto);
    EXPECT_TRUE(s.measure(0)->RemoveClefReferences(alto));
    EXPECT_EQ(first->GetOwnClef(), nullptr);
    EXPECT_EQ(second->GetOwnClef(), nullptr);
    EXPECT_TRUE(alto->GetVerticalEvents().empty());
    // A measure without events answers true.
    ChunkScore empty;
    EXPECT_TRUE(empty.measure(0)->RemoveClefReferences(alto));
}

TEST(MeasureClefs, AccidentalsEndWithTheirMeasureAndTheKeyGoesOn)
{
    ChunkScore s(2);
    s.AddClef(s.measure(0), 0, kClefTreble);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0));
    key->Set(nullptr, 2, CKeySignatureChunk::kSharps, true);
    CVerticalEventChunk* flat = s.AddEvent(s.measure(0), 4000);
    s.AddNote(s.AddStem(flat, 0), 0x8004, kAccidentalFlat);
    CVerticalEventChunk* later = s.AddEvent(s.measure(0), 12000);
    CVerticalEventChunk* next = s.AddEvent(s.measure(1), 4000);
    s.AddNote(s.AddStem(next, 0), 0x8004);
    s.Settle();
    ASSERT_EQ(s.measure(1)->GetKeySignature(), key);
    CAccidentalModifiers fromKey;
    key->SetupAccidentalModifiers(fromKey);
    EXPECT_EQ(flat->GetAccidentalModifiersBefore(), fromKey);
    EXPECT_NE(flat->GetAccidentalModifiersAfter(), fromKey);
    EXPECT_EQ(later->GetAccidentalModifiersBefore(), flat->GetAccidentalModifiersAfter());
    // The next measure starts from the key alone, again and again.
    EXPECT_EQ(next->GetAccidentalModifiersBefore(), fromKey);
    s.measure(1)->SetupClefAndSignaturesinVEs();
    s.measure(1)->SetupClefAndSignaturesinVEs();
    EXPECT_EQ(next->GetAccidentalModifiersBefore(), fromKey);
}

// ---------------------------------------------------------------------------
// Dynamics

// An event filed into a measure plays at the loudness in force where it
// stands: the measure's first one until a mark stands before it, and again
// once the mark has gone.
TEST(MeasureClefs, AFiledEventTakesTheDynamicsInForceWhereItStands)
{
    ChunkScore s(2);
    CDynaSymbolChunk* forte = s.AddDynamics(s.measure(0), 5000, 8);
    s.measure(0)->SetupDyna(nullptr);
    s.measure(1)->SetupDyna(forte);
    EXPECT_EQ(s.AddEvent(s.measure(1), 1000)->GetDyna(), forte);
    EXPECT_EQ(s.AddEvent(s.measure(0), 1000)->GetDyna(), nullptr);
    EXPECT_EQ(s.AddEvent(s.measure(0), 6000)->GetDyna(), forte);
    CDynaSymbolChunk* piano = s.AddDynamics(s.measure(1), 3000, 4);
    EXPECT_EQ(s.AddEvent(s.measure(1), 2000)->GetDyna(), forte);
    EXPECT_EQ(s.AddEvent(s.measure(1), 4000)->GetDyna(), piano);
    ASSERT_TRUE(piano->RemoveSelfFromMeasure(s.measure(1), true, nullptr));
    EXPECT_EQ(s.AddEvent(s.measure(1), 5000)->GetDyna(), forte);
    ASSERT_TRUE(forte->RemoveSelfFromMeasure(s.measure(0), false, nullptr));
    EXPECT_EQ(s.AddEvent(s.measure(0), 7000)->GetDyna(), nullptr);
    delete forte;
}

TEST(MeasureClefs, DynamicsRunFromMeasureToMeasureAndReachEveryEvent)
{
    ChunkScore s(3);
    CVerticalEventChunk* early = s.AddEvent(s.measure(0), 1000);
    CDynaSymbolChunk* forte = s.AddDynamics(s.measure(0), 5000, 8);
    CVerticalEventChunk* late = s.AddEvent(s.measure(0), 8000);
    CVerticalEventChunk* middle = s.AddEvent(s.measure(1), 1000);
    CVerticalEventChunk* beforePiano = s.AddEvent(s.measure(2), 1000);
    CDynaSymbolChunk* piano = s.AddDynamics(s.measure(2), 3000, 4);
    CVerticalEventChunk* afterPiano = s.AddEvent(s.measure(2), 4000);

    CDynaSymbolChunk* carried = nullptr;
    for (int i = 0; i < 3; ++i)
        carried = s.measure(i)->SetupDyna(carried);
    EXPECT_EQ(carried, piano);

    // Before the first mark: the beginning dynamics, none in the first
    // measure.
    EXPECT_EQ(early->GetDyna(), nullptr);
    EXPECT_EQ(late->GetDyna(), forte);
    EXPECT_EQ(middle->GetDyna(), forte);
    EXPECT_EQ(beforePiano->GetDyna(), forte);
    EXPECT_EQ(afterPiano->GetDyna(), piano);
    EXPECT_EQ(s.measure(0)->GetBeginingDynamics(), nullptr);
    EXPECT_EQ(s.measure(0)->GetEndingDynamics(), forte);
    EXPECT_EQ(s.measure(1)->GetBeginingDynamics(), forte);
    EXPECT_EQ(s.measure(1)->GetEndingDynamics(), forte);
    EXPECT_EQ(s.measure(2)->GetBeginingDynamics(), forte);
    EXPECT_EQ(s.measure(2)->GetEndingDynamics(), piano);
    EXPECT_EQ(forte->GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(1), s.measure(2)}));
    EXPECT_EQ(forte->GetReferencedMeasures(true), (std::vector<CMeasure*>{s.measure(0), s.measure(1)}));
    EXPECT_EQ(piano->GetReferencedMeasures(true), (std::vector<CMeasure*>{s.measure(2)}));
    EXPECT_EQ(forte->GetVerticalEvents(), (std::vector<CVerticalEventChunk*>{late, middle, beforePiano}));

    // Set up again from nothing: the lists hold each measure and event once.
    for (int i = 0; i < 3; ++i)
        s.measure(i)->SetupDyna(i == 0 ? nullptr : s.measure(i - 1)->GetEndingDynamics());
    EXPECT_EQ(forte->GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(1), s.measure(2)}));
    EXPECT_EQ(forte->GetVerticalEvents(), (std::vector<CVerticalEventChunk*>{late, middle, beforePiano}));

    // Clearing: true only where every event referred to the mark.
    EXPECT_TRUE(s.measure(1)->RemoveDynamicsReferences(forte));
    EXPECT_EQ(middle->GetDyna(), nullptr);
    EXPECT_FALSE(s.measure(0)->RemoveDynamicsReferences(forte));
    EXPECT_EQ(late->GetDyna(), nullptr);
    EXPECT_EQ(forte->GetVerticalEvents(), (std::vector<CVerticalEventChunk*>{beforePiano}));
    ChunkScore empty;
    EXPECT_TRUE(empty.measure(0)->RemoveDynamicsReferences(forte));

    // A mark that goes leaves no reference behind.
    ASSERT_TRUE(piano->RemoveSelfFromMeasure(s.measure(2), true, nullptr));
    EXPECT_EQ(s.measure(2)->GetEndingDynamics(), nullptr);
    EXPECT_EQ(afterPiano->GetDyna(), nullptr);
    EXPECT_EQ(s.measure(2)->SetupDyna(forte), forte);
    EXPECT_EQ(afterPiano->GetDyna(), forte);
}

TEST(MeasureClefs, SettingAStaffUpAgainListsEachMeasureOnceInSystemOrder)
{
    // Clefs governing runs of measures, set up again and again (as the
    // loader and every edit do): each clef lists the measures it begins and
    // ends, in system order, each once.
    ChunkScore s(8);
    CClefChunk* treble = s.AddClef(s.measure(0), 0, kClefTreble);
    CClefChunk* bass = s.AddClef(s.measure(3), 5000, kClefBass);
    CClefChunk* alto = s.AddClef(s.measure(6), 0, kClefAlto);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        s.Settle();
        const auto measures = [&s](std::initializer_list<int> systems) {
            std::vector<CMeasure*> list;
            for (const int system : systems)
                list.push_back(s.measure(system));
            return list;
        };
        EXPECT_EQ(treble->GetReferencedMeasures(false), measures({0, 1, 2, 3}));
        EXPECT_EQ(treble->GetReferencedMeasures(true), measures({0, 1, 2}));
        EXPECT_EQ(bass->GetReferencedMeasures(false), measures({4, 5}));
        EXPECT_EQ(bass->GetReferencedMeasures(true), measures({3, 4, 5}));
        EXPECT_EQ(alto->GetReferencedMeasures(false), measures({6, 7}));
        EXPECT_EQ(alto->GetReferencedMeasures(true), measures({6, 7}));
    }
    // Taken off, the measures leave every list.
    s.staff()->RemoveClefsInfo();
    for (CClefChunk* clef : {treble, bass, alto}) {
        EXPECT_TRUE(clef->GetReferencedMeasures(false).empty());
        EXPECT_TRUE(clef->GetReferencedMeasures(true).empty());
    }
}

// ---------------------------------------------------------------------------
// A beginning clef given directly

TEST(MeasureClefs, ABeginningClefIsACopyOfTheModelWithItsTuning)
{
    ChunkScore s(3);
    s.AddClef(s.measure(0), 0, kClefTreble);
    CClefChunk* model = s.AddClef(s.measure(0), 10000, kClefTablature);
    const std::vector<int> tuning{40, 45, 50, 55, 59, 64};
    for (int string = 0; string < 6; ++string)
        model->SetMidiPitchForTabulatureStringDirect(string, tuning[static_cast<std::size_t>(string)]);
    s.Settle();
    ASSERT_EQ(s.measure(1)->GetBeginingClef(), model);

    const uint32_t id = s.NewID();
    CClefChunk* clef = s.measure(1)->InsertBeginingClef(model, id);
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetID(), id);
    EXPECT_EQ(clef->GetMeasure(), s.measure(1));
    EXPECT_EQ(clef->GetLogicalPos(), 0);
    EXPECT_EQ(clef->GetClefType(), kClefTablature);
    EXPECT_EQ(clef->GetStringPitches(), tuning);
    EXPECT_EQ(s.measure(1)->GetBeginingClef(), clef);
    EXPECT_EQ(s.measure(2)->GetBeginingClef(), clef);
    EXPECT_EQ(clef->GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(1), s.measure(2)}));
    EXPECT_EQ(model->GetReferencedMeasures(false), std::vector<CMeasure*>{});
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);

    // Without a model, or with an identifier the measure holds, nothing.
    CVerticalEventChunk* event = s.AddEvent(s.measure(2), 100);
    const uint32_t unused = s.NewID();
    const std::vector<char> before = SaveBytes(s.score());
    EXPECT_EQ(s.measure(2)->InsertBeginingClef(nullptr, unused), nullptr);
    EXPECT_EQ(s.measure(2)->InsertBeginingClef(model, event->GetID()), nullptr);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

// ---------------------------------------------------------------------------
// Recording clef edits

// How a case builds its three-system staff: (system, position, type).
using ClefPlan = std::vector<std::tuple<int, int, ClefType>>;

void Build(ChunkScore& s, const ClefPlan& plan)
{
    while (s.manager().GetNumOfSystems() < 3)
        s.manager().InsertNewSystem(s.manager().GetNumOfSystems(), CSystem::kDefaultWidth, 1);
    for (const auto& [system, position, type] : plan)
        s.AddClef(s.measure(system), position, type);
    s.AddEvent(s.measure(1), 20000);
    s.Settle();
}

struct BeginingClefCase
{
    const char* name;
    ClefPlan plan;
    ClefType type;
    bool records;
    std::vector<Clefs> after;  // the clefs of measures 0 to 2
};

TEST(MeasureClefs, ABeginningClefChangesTheMeasuresOwnClefOrStartsOne)
{
    const BeginingClefCase cases[] = {
        {"no clef anywhere", {}, kClefBass, true, {{}, {{0, kClefBass}}, {}}},
        {"the type in force", {{0, 0, kClefTreble}}, kClefTreble, false, {{{0, kClefTreble}}, {}, {}}},
        {"the measure's own clef",
         {{0, 0, kClefBass}, {1, 0, kClefTreble}},
         kClefAlto,
         true,
         {{{0, kClefBass}}, {{0, kClefAlto}}, {}}},
        {"a clef carried in stays with the measure it is in",
         {{0, 0, kClefTreble}},
         kClefBass,
         true,
         {{{0, kClefTreble}}, {{0, kClefBass}}, {}}},
        {"a clef carried from two measures back",
         {{0, 0, kClefTreble}, {0, 9000, kClefAlto}},
         kClefBass,
         true,
         {{{0, kClefTreble}, {9000, kClefAlto}}, {{0, kClefBass}}, {}}},
    };
    for (const BeginingClefCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        Build(s, c.plan);
        if (c.records) {
            s.ExpectUndoAndRedo([&] {
                const CClefChunk* clef = s.measure(1)->SetBeginingClef(&s.op(), c.type);
                ASSERT_NE(clef, nullptr);
                EXPECT_EQ(clef, s.measure(1)->GetBeginingClef());
                EXPECT_EQ(clef->GetClefType(), c.type);
            });
            ExpectSameWithoutHistory([&](ChunkScore& each) { Build(each, c.plan); },
                                     [&](ChunkScore& each, CScoreOperator& op) {
                                         each.measure(1)->SetBeginingClef(&op, c.type);
                                     });
        } else {
            CClefChunk* held = s.measure(1)->GetBeginingClef();
            s.op().BeginOperation(0);
            EXPECT_EQ(s.measure(1)->SetBeginingClef(&s.op(), c.type), held);
            s.op().FinishOperation();
            EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ClefsOf(s.measure(i)), c.after[static_cast<std::size_t>(i)]) << "measure " << i;
        EXPECT_EQ(s.measure(0)->GetBeginingClef() == nullptr ? 0 : s.measure(0)->GetBeginingClef()->GetClefType(),
                  c.after[0].empty() ? 0 : c.after[0].front().second);
    }
}

struct RangeCase
{
    const char* name;
    ClefPlan plan;
    int from;
    int to;
    int inserted;  // position of the clef answered; -1: none
    std::vector<Clefs> after;
};

TEST(MeasureClefs, AClefForARangePutsBackTheClefThatGovernedAfterIt)
{
    const RangeCase cases[] = {
        {"to the end before a measure carrying the old clef",
         {{0, 0, kClefTreble}},
         0,
         -1,
         0,
         {{{0, kClefBass}}, {{0, kClefTreble}}, {}}},
        {"to 32768, the same",
         {{0, 0, kClefTreble}},
         -1,
         32768,
         0,
         {{{0, kClefBass}}, {{0, kClefTreble}}, {}}},
        {"to the end before a measure that begins with the type",
         {{0, 0, kClefTreble}, {1, 0, kClefBass}},
         0,
         -1,
         0,
         {{{0, kClefBass}}, {{0, kClefBass}}, {}}},
        {"inside the measure",
         {{0, 0, kClefTreble}, {0, 12000, kClefAlto}, {0, 16000, kClefTenor}},
         8000,
         16000,
         8000,
         {{{0, kClefTreble}, {8000, kClefBass}, {16000, kClefTenor}}, {}, {}}},
        {"inside the measure, a clef within the range goes",
         {{0, 0, kClefTreble}, {0, 12000, kClefAlto}},
         8000,
         16000,
         8000,
         {{{0, kClefTreble}, {8000, kClefBass}, {16000, kClefAlto}}, {}, {}}},
        {"inside a treble measure",
         {{0, 0, kClefTreble}},
         8000,
         16000,
         8000,
         {{{0, kClefTreble}, {8000, kClefBass}, {16000, kClefTreble}}, {}, {}}},
        {"from the middle to the end",
         {{0, 0, kClefTreble}},
         4000,
         -1,
         4000,
         {{{0, kClefTreble}, {4000, kClefBass}}, {{0, kClefTreble}}, {}}},
        {"two clefs at one place inside the range",
         {{0, 0, kClefTreble}, {0, 9000, kClefAlto}, {0, 9000, kClefTenor}},
         8000,
         16000,
         8000,
         {{{0, kClefTreble}, {8000, kClefBass}, {16000, kClefTenor}}, {}, {}}},
        {"a range that ends before a change to the type",
         {{0, 0, kClefTreble}, {0, 10000, kClefBass}},
         5000,
         8000,
         5000,
         {{{0, kClefTreble}, {5000, kClefBass}, {8000, kClefTreble}, {10000, kClefBass}}, {}, {}}},
        {"a range that ends before another change",
         {{0, 0, kClefTreble}, {0, 17000, kClefAlto}},
         8000,
         16000,
         8000,
         {{{0, kClefTreble}, {8000, kClefBass}, {16000, kClefTreble}, {17000, kClefAlto}}, {}, {}}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        Build(s, c.plan);
        s.ExpectUndoAndRedo([&] {
            const CClefChunk* clef = s.measure(0)->SetClefForRange(&s.op(), kClefBass, c.from, c.to);
            if (c.inserted < 0) {
                EXPECT_EQ(clef, nullptr);
            } else {
                ASSERT_NE(clef, nullptr);
                EXPECT_EQ(clef->GetLogicalPos(), c.inserted);
                EXPECT_EQ(clef->GetClefType(), kClefBass);
            }
        });
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ClefsOf(s.measure(i)), c.after[static_cast<std::size_t>(i)]) << "measure " << i;
        ExpectSameWithoutHistory([&](ChunkScore& each) { Build(each, c.plan); },
                                 [&](ChunkScore& each, CScoreOperator& op) {
                                     each.measure(0)->SetClefForRange(&op, kClefBass, c.from, c.to);
                                 });
    }
}

TEST(MeasureClefs, AClefForARangeOfTheLastMeasureStopsAtTheStaffsEnd)
{
    ChunkScore s;
    Build(s, {{0, 0, kClefTreble}});
    s.ExpectUndoAndRedo([&] { s.measure(2)->SetClefForRange(&s.op(), kClefBass, 0, -1); });
    EXPECT_EQ(ClefsOf(s.measure(2)), (Clefs{{0, kClefBass}}));
    EXPECT_EQ(ClefsOf(s.measure(0)), (Clefs{{0, kClefTreble}}));
}

TEST(MeasureClefs, AClefForARangeWhereTheTypeIsInForceAlreadyChangesNothing)
{
    ChunkScore s;
    Build(s, {{0, 0, kClefBass}});
    const std::vector<char> before = SaveBytes(s.score());
    s.op().BeginOperation(0);
    EXPECT_EQ(s.measure(0)->SetClefForRange(&s.op(), kClefBass, 8000, 16000), nullptr);
    EXPECT_EQ(s.measure(1)->SetClefForRange(&s.op(), kClefBass, 0, -1), nullptr);
    s.op().FinishOperation();
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
}

struct UselessCase
{
    const char* name;
    // Clefs and dynamic marks ('d', type ignored) of measures 0 and 1 in
    // the order they are placed: (system, position, type or 'd').
    std::vector<std::tuple<int, int, int>> plan;
    Clefs after;  // the clefs of measure 1
    int ending;   // the ending clef's type of measure 1
};

TEST(MeasureClefs, OnlyClefsAtTheStartThatRepeatTheClefInForceAreUseless)
{
    constexpr int kDyn = 'd';
    const UselessCase cases[] = {
        {"treble after a measure that ends in treble", {{0, 0, kClefTreble}, {1, 0, kClefTreble}}, {}, kClefTreble},
        {"treble after a measure that ends in bass",
         {{0, 0, kClefBass}, {1, 0, kClefTreble}},
         {{0, kClefTreble}},
         kClefTreble},
        {"a repeat inside the measure stays",
         {{0, 0, kClefTreble}, {1, 8000, kClefTreble}},
         {{8000, kClefTreble}},
         kClefTreble},
        {"a repeat after another chunk at the start, the walk going on",
         {{0, 0, kClefTreble}, {1, 0, kDyn}, {1, 0, kClefTreble}, {1, 10000, kClefBass}},
         {{10000, kClefBass}},
         kClefBass},
        {"two repeats at the start",
         {{0, 0, kClefAlto}, {1, 0, kClefAlto}, {1, 0, kClefAlto}, {1, 12000, kClefAlto}},
         {{12000, kClefAlto}},
         kClefAlto},
        {"a change back at the start of the measure",
         {{0, 0, kClefTreble}, {0, 9000, kClefBass}, {1, 0, kClefTreble}},
         {{0, kClefTreble}},
         kClefTreble},
    };
    for (const UselessCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto build = [&c](ChunkScore& s) {
            s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
            for (const auto& [system, position, type] : c.plan) {
                if (type == kDyn)
                    s.AddDynamics(s.measure(system), position);
                else
                    s.AddClef(s.measure(system), position, static_cast<ClefType>(type));
            }
            s.AddEvent(s.measure(1), 20000);
            s.Settle();
        };
        ChunkScore s;
        build(s);
        const bool changes = ClefsOf(s.measure(1)) != c.after;
        const std::vector<char> before = SaveBytes(s.score());
        const auto run = [&] {
            s.op().BeginOperation(0);
            s.measure(1)->RemoveUselessClefs(&s.op());
            s.op().FinishOperation();
        };
        if (changes)
            s.ExpectUndoAndRedo(run);
        else
            run();
        EXPECT_EQ(ClefsOf(s.measure(1)), c.after);
        ASSERT_NE(s.measure(1)->GetEndingClef(), nullptr);
        EXPECT_EQ(s.measure(1)->GetEndingClef()->GetClefType(), c.ending);
        if (changes) {
            ExpectSameWithoutHistory(build, [](ChunkScore& each, CScoreOperator& op) {
                each.measure(1)->RemoveUselessClefs(&op);
            });
        } else {
            EXPECT_EQ(SaveBytes(s.score()), before);
            EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
        }
    }
}

TEST(MeasureClefs, RepeatedClefsAtTheStartOfTheFirstMeasureLeaveOne)
{
    ChunkScore s;
    CClefChunk* first = s.AddClef(s.measure(0), 0, kClefBass);
    s.AddClef(s.measure(0), 0, kClefBass);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.measure(0)->RemoveUselessClefs(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(ClefsOf(s.measure(0)), (Clefs{{0, kClefBass}}));
    EXPECT_EQ(s.measure(0)->GetFirstChunk(CClefChunk::kType), first);
    EXPECT_EQ(s.measure(0)->GetEndingClef(), first);
}

TEST(MeasureClefs, AnEmptyMeasureEndsInTheClefCarriedIn)
{
    ChunkScore s(2);
    CClefChunk* bass = s.AddClef(s.measure(0), 0, kClefBass);
    s.measure(1)->SetEndingClefDirect(nullptr);
    s.measure(1)->RemoveUselessClefs(nullptr);
    EXPECT_EQ(s.measure(1)->GetEndingClef(), bass);
    EXPECT_EQ(bass->GetReferencedMeasures(true), (std::vector<CMeasure*>{s.measure(0), s.measure(1)}));
}

// ---------------------------------------------------------------------------
// Widths at the start of a system

TEST(MeasureClefs, TheClefWidthIsLeftOutOfLaterSystemsWhenClefsShowInTheFirstOnly)
{
    struct WidthCase
    {
        int showClefs;
        int measure;
        bool width;
    };
    const WidthCase cases[] = {
        {0, 0, true}, {0, 1, true}, {1, 0, true}, {1, 1, false}, {1, 2, true},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE("show clefs " + std::to_string(c.showClefs) + ", measure " + std::to_string(c.measure));
        ChunkScore s(3);
        ScopedDocProperties properties({{kShowClefs, c.showClefs}});
        s.AddClef(s.measure(0), 0, kClefTreble);
        s.AddClef(s.measure(2), 0, kClefBass);
        EXPECT_EQ(s.measure(c.measure)->GetClefSize(609), c.width ? CClefChunk::GetWidth(609, false) : 0);
    }
    ChunkScore none;
    EXPECT_EQ(none.measure(0)->GetClefSize(609), 0);
}

TEST(MeasureClefs, TheKeyWidthCountsWhereTheKeyBeginsOrWhenAlwaysAsked)
{
    ChunkScore s(3);
    CKeySignatureChunk* flats = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0));
    flats->Set(nullptr, 3, CKeySignatureChunk::kFlats, true);
    CKeySignatureChunk* sharps = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(2));
    sharps->Set(nullptr, 2, CKeySignatureChunk::kSharps, true);
    s.manager().GetStaffRef(0)->CheckKeySignatures();
    ASSERT_EQ(s.measure(1)->GetKeySignature(), flats);
    ASSERT_GT(sharps->GetWidth(609, true), sharps->GetWidth(609, false));
    EXPECT_EQ(s.measure(0)->GetKeySize(609, false), flats->GetWidth(609, true));
    EXPECT_EQ(s.measure(1)->GetKeySize(609, false), 0);
    EXPECT_EQ(s.measure(1)->GetKeySize(609, true), flats->GetWidth(609, false));
    EXPECT_EQ(s.measure(2)->GetKeySize(609, false), sharps->GetWidth(609, true));
    EXPECT_EQ(s.measure(2)->GetKeySize(609, true), sharps->GetWidth(609, false));
    ChunkScore none;
    EXPECT_EQ(none.measure(0)->GetKeySize(609, true), 0);
}

// ---------------------------------------------------------------------------
// A deleted measure hands its clef change on only where the next measure
// carried it

TEST(MeasureClefs, ADeletedMeasureLeavesTheNextMeasuresOwnClefAlone)
{
    ChunkScore s(3);
    s.AddClef(s.measure(0), 0, kClefTreble);
    s.AddClef(s.measure(0), 20000, kClefBass);
    s.AddClef(s.measure(1), 0, kClefAlto);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(0);
        s.manager().GetFirstSystem()->Remove(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(ClefsOf(s.measure(0)), (Clefs{{0, kClefAlto}}));
}

// ---------------------------------------------------------------------------
// A measure made again (undo of a staff or system deletion) reads its notes
// with the clef the staff's measure before it ends with

// The first note of the measure's first event.
const CNoteChunk* FirstNoteOf(const CMeasure* measure)
{
    const CMeasureChunk* first = measure->GetFirstChunk(CVerticalEventChunk::kType);
    const CDurationChunk* chunk =
        first != nullptr ? static_cast<const CVerticalEventChunk*>(first)->GetVoiceChunk(0) : nullptr;
    if (chunk == nullptr || chunk->GetType() != CStemChunk::kType)
        return nullptr;
    const auto& notes = static_cast<const CStemChunk*>(chunk)->GetNotes().GetList();
    return notes.empty() ? nullptr : notes.front();
}

struct RecreatedCase
{
    const char* name;
    std::function<void(ChunkScore&)> remove;
};

TEST(MeasureClefs, AMeasureMadeAgainReadsItsNotesWithTheClefCarriedIn)
{
    const RecreatedCase cases[] = {
        {"the lower staff", [](ChunkScore& s) { EXPECT_TRUE(s.staff(1)->Remove(&s.op())); }},
        {"the last system", [](ChunkScore& s) { s.system(2)->Remove(&s.op()); }},
        {"the middle system", [](ChunkScore& s) { s.system(1)->Remove(&s.op()); }},
    };
    for (const RecreatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lower staff starts in treble and changes to bass within its
        // first measure: the later measures are in bass.
        ChunkScore s(3);
        s.AddStaff();
        s.AddClef(s.measureOf(0, 0), 0, kClefTreble);
        s.AddClef(s.measureOf(1, 0), 0, kClefTreble);
        s.AddClef(s.measureOf(1, 0), 20000, kClefBass);
        for (int system = 1; system < 3; ++system)
            s.AddNote(s.AddStem(s.AddEvent(s.measureOf(1, system), 8000), 0), 0x8004);
        s.Settle();
        const CNoteChunk* last = FirstNoteOf(s.measureOf(1, 2));
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(last->GetMidiPitch(true), 50);
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(0);
            c.remove(s);
            s.op().FinishOperation();
        });
        ASSERT_TRUE(s.undo().Undo());
        for (int system = 1; system < 3; ++system) {
            const CNoteChunk* note = FirstNoteOf(s.measureOf(1, system));
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->GetMidiPitch(true), 50) << "system " << system;
        }
    }
}

// A note entered in a new system reads its MIDI pitch with the clef in
// force, and keeps that reading when a later clef edit is undone.
TEST(MeasureClefs, ANewSystemStartsInTheClefInForce)
{
    ChunkScore s(2);
    s.AddStaff();
    s.AddClef(s.measureOf(0, 0), 0, kClefTreble);
    s.AddClef(s.measureOf(1, 0), 0, kClefBass);
    s.Settle();
    std::vector<std::function<void()>> edits = {
        [&] {
            s.op().BeginOperation(0);
            s.manager().InsertNewSystem(&s.op(), 2, false);
            s.op().FinishOperation();
        },
        [&] {
            s.op().BeginOperation(0);
            s.measureOf(1, 2)->InsertNoteAtPercentPos(&s.op(), 50, 0.25, 0x80, 0);
            s.op().FinishOperation();
            const CNoteChunk* note = FirstNoteOf(s.measureOf(1, 2));
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->GetMidiPitch(true), 50);
            EXPECT_EQ(note->GetPitch() & 0xFFFF, 0x8004);
        },
        [&] {
            s.op().BeginOperation(0);
            s.measureOf(1, 1)->SetBeginingClef(&s.op(), kClefAlto);
            s.op().FinishOperation();
        },
    };
    ExpectUndoAndRedoChain(s.score(), s.undo(), edits);
}

} // namespace
} // namespace qn
