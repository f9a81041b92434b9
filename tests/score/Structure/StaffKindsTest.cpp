// What a staff is (told by the clef at its start), the clefs and keys in
// force along it, the staff-wide clean-up of keys, and every recording
// edit of the staff's name, instruments, kinds, clefs and keys checked
// against whole saves.
#include "../Chunks/ChunkTestSupport.h"

#include "MIDI/Model/MidiInstrument.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/MidiChunk.h"
#include "Score/Chunks/TabulatureStemChunk.h"
#include "Undo/Operation.h"
#include "Mac/MacMFC/Controls/ProgressInterface.h"
#include "Score/Settings/Voices.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr unsigned char kSharps = CKeySignatureChunk::kSharps;
constexpr unsigned char kFlats = CKeySignatureChunk::kFlats;

CStaff& KindStaffOf(ChunkScore& s)
{
    return *s.manager().GetStaffRef(0);
}

CClefChunk* AddClef(ChunkScore& s, int system, int position, ClefType type)
{
    CClefChunk* clef = CClefChunk::InsertClef(nullptr, s.measure(system), position, s.NewID());
    clef->SetClefType(nullptr, type);
    return clef;
}

// A key written in a measure: its count and kind (count -1: none).
struct Key
{
    int count;
    unsigned char kind;
};
constexpr Key kNone{-1, 0};

// Writes the keys, one per measure, and lets the staff link them.
void WriteKeys(ChunkScore& s, const std::vector<Key>& keys)
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].count < 0)
            continue;
        CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(static_cast<int>(i)));
        key->Set(keys[i].count, keys[i].kind, true);
    }
    KindStaffOf(s).CheckKeySignatures();
    s.Settle();
}

// The keys that begin in each measure (kNone where none begins).
std::vector<Key> WrittenKeys(ChunkScore& s)
{
    std::vector<Key> keys;
    for (int i = 0; i < KindStaffOf(s).GetNumOfMeasures(); ++i) {
        const CKeySignatureChunk* key = s.measure(i)->GetKeySignature();
        if (key != nullptr && key->IsFirst(s.measure(i)))
            keys.push_back({key->GetAccidentalCount(), key->GetAccidentalKind()});
        else
            keys.push_back(kNone);
    }
    return keys;
}

std::string Describe(const std::vector<Key>& keys)
{
    std::string text;
    for (const Key& key : keys)
        text += key.count < 0 ? "- " : std::to_string(key.count) + (key.kind == kSharps ? "# " : "b ");
    return text;
}

// ---------------------------------------------------------------------------
// Kinds and clefs in force

TEST(StaffKinds, TheClefAtTheStartTellsTheKind)
{
    const struct
    {
        ClefType clef;  // 0: none
        bool percussion;
        bool tablature;
    } cases[] = {{static_cast<ClefType>(0), false, false},
                 {kClefTreble, false, false},
                 {kClefBass, false, false},
                 {kClefPercussion, true, false},
                 {kClefTablature, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.clef));
        ChunkScore s(2);
        if (c.clef != 0)
            AddClef(s, 0, 0, c.clef);
        s.Settle();
        EXPECT_EQ(KindStaffOf(s).IsPercussionStaff(), c.percussion);
        EXPECT_EQ(KindStaffOf(s).IsTabulature(), c.tablature);
        EXPECT_EQ(s.measure(1)->IsTabulatureMeasure(), c.tablature);
    }
    CStaff empty(9);
    EXPECT_FALSE(empty.IsPercussionStaff());
    EXPECT_FALSE(empty.IsTabulature());
}

TEST(StaffKinds, WithTheSwitchOffTheClefsInForceStayAsTheyAre)
{
    ChunkScore s(3);
    CClefChunk* treble = AddClef(s, 0, 0, kClefTreble);
    CClefChunk* bass = AddClef(s, 1, 16000, kClefBass);
    s.Settle();
    CStaff& staff = KindStaffOf(s);
    ASSERT_EQ(s.measure(2)->GetBeginingClef(), bass);

    staff.TurnOffClefRecalculationAndSignatures();
    EXPECT_FALSE(staff.IsClefRecalculationOn());
    staff.RemoveClefsInfo();  // no switch test
    EXPECT_EQ(s.measure(0)->GetBeginingClef(), nullptr);
    EXPECT_EQ(s.measure(1)->GetEndingClef(), nullptr);
    staff.RecalculateClefInfo();
    staff.SetupClefsInfo();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.measure(i)->GetBeginingClef(), nullptr) << i;
        EXPECT_EQ(s.measure(i)->GetEndingClef(), nullptr) << i;
    }
    staff.TurnOnClefRecalculationAndSignatures();
    const CClefChunk* expected[3][2] = {{treble, treble}, {treble, bass}, {bass, bass}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.measure(i)->GetBeginingClef(), expected[i][0]) << i;
        EXPECT_EQ(s.measure(i)->GetEndingClef(), expected[i][1]) << i;
    }
    // The walk alone keeps what is there and fills what is missing.
    s.measure(2)->SetBeginingClefDirect(nullptr);
    staff.SetupClefsInfo();
    EXPECT_EQ(s.measure(2)->GetBeginingClef(), bass);
}

TEST(StaffKinds, TheDynamicsInForceAreRebuiltAlongTheStaff)
{
    ChunkScore s(3);
    CDynaSymbolChunk* forte = s.AddDynamics(s.measure(0), 5000, 8);
    CDynaSymbolChunk* piano = s.AddDynamics(s.measure(2), 3000, 4);
    CStaff& staff = KindStaffOf(s);
    staff.RecalculateDynamicsInfo();
    const CDynaSymbolChunk* expected[3][2] = {{nullptr, forte}, {forte, forte}, {forte, piano}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.measure(i)->GetBeginingDynamics(), expected[i][0]) << i;
        EXPECT_EQ(s.measure(i)->GetEndingDynamics(), expected[i][1]) << i;
    }
    staff.RemoveDynamicsInfo();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.measure(i)->GetBeginingDynamics(), nullptr) << i;
        EXPECT_EQ(s.measure(i)->GetEndingDynamics(), nullptr) << i;
    }
    staff.SetupDynamicsInfo();
    EXPECT_EQ(s.measure(2)->GetBeginingDynamics(), forte);
    // A mark that goes leaves no measure pointing at it.
    s.measure(0)->RemoveChunk(forte, true, nullptr);
    staff.RecalculateDynamicsInfo();
    EXPECT_EQ(s.measure(1)->GetBeginingDynamics(), nullptr);
    EXPECT_EQ(s.measure(2)->GetEndingDynamics(), piano);
}

TEST(StaffKinds, ADynamicMarkMadeOrDeletedRenewsTheDynamicsInForce)
{
    for (const bool records : {true, false}) {
        SCOPED_TRACE(records);
        ChunkScore s(3);
        CScoreOperator plain(&s.doc, nullptr, &s.doc.GetIdGenerator());
        CScoreOperator& op = records ? s.op() : plain;
        op.BeginOperation(0);
        CDynaSymbolChunk* forte = CDynaSymbolChunk::Create(&op, s.measure(0), 8, 4000);
        op.FinishOperation();
        ASSERT_NE(forte, nullptr);
        EXPECT_EQ(s.measure(2)->GetBeginingDynamics(), forte);
        forte->Remove(&op, nullptr);
        EXPECT_EQ(s.measure(1)->GetBeginingDynamics(), nullptr);
        EXPECT_EQ(s.measure(2)->GetEndingDynamics(), nullptr);
        if (!records)
            continue;
        // Undoing the deletion brings the mark back in force.
        ASSERT_TRUE(s.undo().Undo());
        const CMeasureChunk* back = s.measure(0)->GetFirstChunk(CDynaSymbolChunk::kType);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(s.measure(2)->GetBeginingDynamics(), back);
    }
}

// ---------------------------------------------------------------------------
// Keys

TEST(StaffKeys, ARepeatedKeyGoes)
{
    const struct
    {
        std::vector<Key> written;
        std::vector<Key> left;
    } cases[] = {
        {{{2, kSharps}, {2, kSharps}, {3, kFlats}}, {{2, kSharps}, kNone, {3, kFlats}}},
        {{{2, kSharps}, {3, kFlats}, {2, kSharps}}, {{2, kSharps}, {3, kFlats}, {2, kSharps}}},
        {{{2, kSharps}, {2, kFlats}, {2, kFlats}}, {{2, kSharps}, {2, kFlats}, kNone}},
        {{kNone, {1, kSharps}, {1, kSharps}}, {kNone, {1, kSharps}, kNone}},
        {{{0, kSharps}, {0, kSharps}, {0, kSharps}}, {{0, kSharps}, kNone, kNone}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.written));
        ChunkScore s(3);
        WriteKeys(s, c.written);
        KindStaffOf(s).RemoveDuplicateSignatures(nullptr);
        EXPECT_EQ(Describe(WrittenKeys(s)), Describe(c.left));
    }
}

TEST(StaffKeys, TheFirstVisibleMeasuresKeyBecomesTheOnlyOne)
{
    const struct
    {
        const char* name;
        std::vector<Key> written;
        int firstVisible;  // 3: none visible
        Key unified;
    } cases[] = {
        {"no key", {kNone, {2, kSharps}, kNone}, 0, {0, kSharps}},
        {"its key", {{3, kFlats}, {2, kSharps}, kNone}, 0, {3, kFlats}},
        {"after a hidden one", {{3, kFlats}, {2, kSharps}, kNone}, 1, {2, kSharps}},
        {"none visible", {{3, kFlats}, {2, kSharps}, kNone}, 3, {0, kSharps}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(3);
        WriteKeys(s, c.written);
        for (int i = 0; i < c.firstVisible; ++i)
            s.measure(i)->SetVisibleDirect(false);
        KindStaffOf(s).UnifyKeySignatures_BasedOnFirstMeasure(nullptr);
        EXPECT_EQ(Describe(WrittenKeys(s)), Describe({c.unified, kNone, kNone}));
        const CKeySignatureChunk* key = s.measure(0)->GetKeySignature();
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(key->GetShowChange());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.measure(i)->GetKeySignature(), key) << i;
    }
}

TEST(StaffKeys, AllKeysCanGo)
{
    ChunkScore s(3);
    WriteKeys(s, {{1, kSharps}, kNone, {4, kFlats}});
    KindStaffOf(s).RemoveAllKeySignatures(nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.measure(i)->GetKeySignature(), nullptr) << i;
}

TEST(StaffKeys, AHiddenFirstMeasureTakesTheClefAndKeyTheFirstVisibleOneShows)
{
    struct Case
    {
        const char* name;
        bool firstHidden;
        int clefPosition;  // of the bass clef in the second measure
        bool moved;        // the clef moved into the first measure
    };
    const Case cases[] = {
        {"first visible", false, 0, false},
        {"hidden, clef at the start", true, 0, true},
        {"hidden, clef later", true, 9000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(3);
        CClefChunk* bass = AddClef(s, 1, c.clefPosition, kClefBass);
        WriteKeys(s, {kNone, {2, kSharps}, kNone});
        s.measure(0)->SetVisibleDirect(!c.firstHidden);
        const std::vector<char> before = SaveBytes(s.score());
        KindStaffOf(s).SetupClefKeyInFirstHiddenMeasure(&s.op());
        if (!c.firstHidden) {
            EXPECT_EQ(SaveBytes(s.score()), before);
            EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
            continue;
        }
        EXPECT_EQ(s.undo().GetUndoStackLength(), 1u);
        EXPECT_EQ(bass->GetMeasure(), c.moved ? s.measure(0) : s.measure(1));
        EXPECT_EQ(s.measure(0)->GetBeginingClef(), c.moved ? bass : nullptr);
        EXPECT_EQ(Describe(WrittenKeys(s)), Describe({{2, kSharps}, kNone, kNone}));
    }
}

TEST(StaffKeys, TheKeySearchStopsAtTheFirstVisibleMeasure)
{
    ChunkScore s(4);
    WriteKeys(s, {kNone, {1, kSharps}, {3, kFlats}, {5, kSharps}});
    s.measure(0)->SetVisibleDirect(false);
    s.measure(1)->SetVisibleDirect(false);
    KindStaffOf(s).SetupClefKeyInFirstHiddenMeasure(nullptr);
    // The last key before the first visible measure wins; later keys stay.
    EXPECT_EQ(Describe(WrittenKeys(s)), Describe({{3, kFlats}, kNone, kNone, {5, kSharps}}));
}

// ---------------------------------------------------------------------------
// Conversions and staff-wide clefs

// The types of the clef chunks of the staff, measure by measure.
std::vector<std::vector<int>> ClefTypes(ChunkScore& s)
{
    std::vector<std::vector<int>> types;
    for (int i = 0; i < KindStaffOf(s).GetNumOfMeasures(); ++i) {
        types.emplace_back();
        for (const CMeasureChunk* chunk : s.measure(i)->GetChunks())
            if (chunk->GetType() == CClefChunk::kType)
                types.back().push_back(static_cast<const CClefChunk*>(chunk)->GetClefType());
    }
    return types;
}

// Two systems with a treble clef, a bass clef later in the second, a
// note and a key of two sharps.
void BuildMelody(ChunkScore& s)
{
    s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
    CVoices voices = s.score().GetVoices();
    voices.m_nCount = 14;
    s.score().SetVoices(&voices);
    AddClef(s, 0, 0, kClefTreble);
    AddClef(s, 1, 12000, kClefBass);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 8000), 0), 0x8004);
    CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0))->Set(2, CKeySignatureChunk::kSharps, true);
    s.Settle();
}

TEST(StaffConversions, ATablatureTakesItsLinesOffsetAndTemplateFromTheStringCount)
{
    struct Case
    {
        int strings;
        int distance;  // line distance after, from 609 over five lines
        int offset;
        int templateIndex;
    };
    const Case cases[] = {
        {6, 487, 0x7FFF, 9},    // 4 x 609 / 5
        {4, 812, 0x8001, 13},   // 4 x 609 / 3
        {5, 609, 0x8000, 13},
        {2, 2436, 0x8003, 13},  // 4 x 609 / 1
        {7, 406, 0x7FFE, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strings);
        ChunkScore s;
        BuildMelody(s);
        ASSERT_TRUE(KindStaffOf(s).MakeTabulature(&s.op(), c.strings, {}, false, nullptr));
        EXPECT_EQ(s.undo().GetUndoStackLength(), 1u);
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CStaff::kCaptionInsertClef);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(s.measure(i)->GetFavouriteMeasureParam(CMeasure::kLineCount), c.strings);
            EXPECT_EQ(s.measure(i)->GetFavouriteMeasureParam(CMeasure::kLineDistance), c.distance);
            EXPECT_EQ(s.measure(i)->GetFavouriteMeasureParam(CMeasure::kLineOffset), c.offset);
            EXPECT_EQ(s.measure(i)->GetKeySignature(), nullptr);
        }
        EXPECT_EQ(ClefTypes(s), (std::vector<std::vector<int>>{{kClefTablature}, {}}));
        EXPECT_TRUE(KindStaffOf(s).IsTabulature());
        EXPECT_EQ(KindStaffOf(s).GetTemplateIndex(), c.templateIndex);
        for (int voice = 0; voice < CStaff::kVoices; ++voice)
            EXPECT_TRUE(KindStaffOf(s).IsTemplateInstrument(voice));
    }
}

TEST(StaffConversions, FewerThanTwoStringsAreRefusedAndNothingIsRecorded)
{
    for (int strings : {1, 0, -4}) {
        SCOPED_TRACE(strings);
        ChunkScore s;
        BuildMelody(s);
        const std::vector<char> before = SaveBytes(s.score());
        EXPECT_FALSE(KindStaffOf(s).MakeTabulature(&s.op(), strings, {40, 45}, true, nullptr));
        EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
        EXPECT_EQ(SaveBytes(s.score()), before);
    }
}

TEST(StaffConversions, TheTuningsFirstEntryTunesTheLastString)
{
    struct Case
    {
        const char* name;
        int strings;
        std::vector<int> tuning;
        std::vector<int> pitches;  // strings 0 upwards
    };
    const Case cases[] = {
        {"whole", 6, {64, 59, 55, 50, 45, 40}, {40, 45, 50, 55, 59, 64}},
        {"longer than the strings", 4, {43, 38, 33, 28, 99, 99}, {28, 33, 38, 43}},
        {"shorter", 6, {70, 71}, {52, 57, 62, 67, 71, 70}},
        {"none", 6, {}, {52, 57, 62, 67, 71, 76}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        BuildMelody(s);
        ASSERT_TRUE(KindStaffOf(s).MakeTabulature(&s.op(), c.strings, c.tuning, false, nullptr));
        const CClefChunk* clef = s.measure(0)->GetBeginingClef();
        ASSERT_NE(clef, nullptr);
        std::vector<int> pitches;
        for (int string = 0; string < c.strings; ++string)
            pitches.push_back(clef->GetMidiPitchForTabulatureString(string));
        EXPECT_EQ(pitches, c.pitches);
    }
}

TEST(StaffConversions, BackToMelodyTheLineCountChoosesTheClef)
{
    struct Case
    {
        int strings;
        ClefType clef;
        int distance;  // after the round trip from 609
    };
    // 609 -> (4 x 609 / (n - 1)) -> ((n - 1) x that / 4).
    const Case cases[] = {{4, kClefBass, 609}, {6, kClefTreble, 608}, {3, kClefBass, 609}, {7, kClefTreble, 609}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strings);
        ChunkScore s;
        BuildMelody(s);
        ASSERT_TRUE(KindStaffOf(s).MakeTabulature(nullptr, c.strings, {}, false, nullptr));
        KindStaffOf(s).MakeMelodyStaff(&s.op(), nullptr);
        EXPECT_EQ(s.undo().GetLastOperation()->GetCaptionID(), CStaff::kCaptionInsertClef);
        EXPECT_EQ(ClefTypes(s), (std::vector<std::vector<int>>{{c.clef}, {}}));
        EXPECT_FALSE(KindStaffOf(s).IsTabulature());
        EXPECT_EQ(s.measure(1)->GetFavouriteMeasureParam(CMeasure::kLineCount), 5);
        EXPECT_EQ(s.measure(1)->GetFavouriteMeasureParam(CMeasure::kLineOffset), 0x8000);
        EXPECT_EQ(s.measure(1)->GetFavouriteMeasureParam(CMeasure::kLineDistance), c.distance);
    }
}

TEST(StaffConversions, AFewLinedStaffKeepsItsLineDistanceAsMelody)
{
    ChunkScore s;
    BuildMelody(s);
    s.measure(0)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 1);
    s.measure(1)->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 2);
    KindStaffOf(s).MakeMelodyStaff(nullptr, nullptr);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.measure(i)->GetFavouriteMeasureParam(CMeasure::kLineDistance), 609);
        EXPECT_EQ(s.measure(i)->GetFavouriteMeasureParam(CMeasure::kLineCount), 5);
    }
}

TEST(StaffConversions, APercussionStaffHasOnlyItsClefAndNoKey)
{
    ChunkScore s;
    BuildMelody(s);
    KindStaffOf(s).MakePercussionStaff(&s.op(), nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 1u);
    EXPECT_EQ(ClefTypes(s), (std::vector<std::vector<int>>{{kClefPercussion}, {}}));
    EXPECT_TRUE(KindStaffOf(s).IsPercussionStaff());
    EXPECT_EQ(s.measure(0)->GetKeySignature(), nullptr);
    // Again: nothing changes and nothing is recorded.
    const std::vector<char> before = SaveBytes(s.score());
    KindStaffOf(s).MakePercussionStaff(&s.op(), nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 1u);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

TEST(StaffConversions, ATablatureBecomesPercussionThroughMelody)
{
    ChunkScore s;
    BuildMelody(s);
    ASSERT_TRUE(KindStaffOf(s).MakeTabulature(nullptr, 4, {}, false, nullptr));
    KindStaffOf(s).MakePercussionStaff(&s.op(), nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 1u);
    EXPECT_EQ(ClefTypes(s), (std::vector<std::vector<int>>{{kClefPercussion}, {}}));
    EXPECT_EQ(s.measure(0)->GetFavouriteMeasureParam(CMeasure::kLineCount), 5);
}

TEST(StaffConversions, EveryProgressRangeAConversionOpensItCloses)
{
    ChunkScore s;
    BuildMelody(s);
    CProgressInterface progress([](CProgressInterface*, void*) { return 0; }, nullptr, 0);
    KindStaffOf(s).MakeMelodyStaff(&s.op(), &progress);
    ASSERT_TRUE(KindStaffOf(s).MakeTabulature(&s.op(), 6, {}, false, &progress));
    KindStaffOf(s).MakePercussionStaff(&s.op(), &progress);
    EXPECT_TRUE(KindStaffOf(s).IsPercussionStaff());
    // Back in the outermost range of one step: one step completes it.
    progress.Step();
    EXPECT_DOUBLE_EQ(progress.GetPos(), 1.0);
}

TEST(StaffClefs, OneClefOfTheFirstVisibleMeasuresType)
{
    const struct
    {
        const char* name;
        int hidden;  // leading hidden measures
        ClefType expected;
    } cases[] = {{"first", 0, kClefTreble}, {"second", 1, kClefBass}, {"none visible", 2, kClefTreble}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        BuildMelody(s);
        s.measure(0)->RemoveChunk(s.measure(0)->GetBeginingClef(), true, nullptr);
        AddClef(s, 0, 0, kClefAlto);
        AddClef(s, 1, 0, kClefBass);
        s.Settle();
        for (int i = 0; i < c.hidden; ++i)
            s.measure(i)->SetVisibleDirect(false);
        KindStaffOf(s).UnifyClefSigns_BasedOnFirstMeasure(nullptr, false);
        const int first = c.hidden == 0 ? kClefAlto : static_cast<int>(c.expected);
        EXPECT_EQ(ClefTypes(s), (std::vector<std::vector<int>>{{first}, {}}));
    }
}

TEST(StaffClefs, AllClefsGo)
{
    ChunkScore s;
    BuildMelody(s);
    KindStaffOf(s).RemoveAllClefs(nullptr);
    EXPECT_EQ(ClefTypes(s), (std::vector<std::vector<int>>{{}, {}}));
    EXPECT_EQ(s.measure(1)->GetBeginingClef(), nullptr);
}

// ---------------------------------------------------------------------------
// Every recording edit: one action under its caption; undo gives the save
// before it, redo the save after it; an operator without history makes the
// same change and records nothing.

struct RecordedEdit
{
    const char* name;
    unsigned caption;  // 0: the caller's action
    std::function<void(ChunkScore&)> build;
    std::function<void(ChunkScore&, CScoreOperator&)> change;
};

void ExpectRecordedEdit(const RecordedEdit& edit)
{
    SCOPED_TRACE(edit.name);
    ChunkScore recorded;
    edit.build(recorded);
    recorded.ExpectUndoAndRedo([&] {
        if (edit.caption == 0)
            recorded.op().BeginOperation(0);
        edit.change(recorded, recorded.op());
        if (edit.caption == 0)
            recorded.op().FinishOperation();
    });
    ASSERT_NE(recorded.undo().GetLastOperation(), nullptr);
    EXPECT_EQ(recorded.undo().GetLastOperation()->GetCaptionID(), edit.caption);
    ExpectSameWithoutHistory(edit.build, edit.change);
}

// Three systems; a voice table of two entries; a treble clef, a note and
// the keys 2 sharps, 2 sharps, 3 flats.
void BuildStaff(ChunkScore& s)
{
    s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
    s.manager().InsertNewSystem(2, CSystem::kDefaultWidth, 1);
    CVoices voices = s.score().GetVoices();
    voices.m_nCount = 2;
    voices.m_aVoices[0].nProgram = 73;
    voices.m_aVoices[1].nProgram = 68;
    s.score().SetVoices(&voices);
    AddClef(s, 0, 0, kClefTreble);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 8000), 0), 0x8004);
    WriteKeys(s, {{2, kSharps}, {2, kSharps}, {3, kFlats}});
}

void BuildHiddenStart(ChunkScore& s)
{
    BuildStaff(s);
    s.measure(0)->SetVisibleDirect(false);
    s.measure(0)->GetKeySignature()->Remove(nullptr, nullptr);
    s.measure(0)->RemoveChunk(s.measure(0)->GetBeginingClef(), true, nullptr);
    AddClef(s, 1, 0, kClefBass);
    s.Settle();
}

// The staff above as a tablature of four strings, its note on a tablature
// stem.
void BuildTablature(ChunkScore& s)
{
    BuildStaff(s);
    KindStaffOf(s).MakeTabulature(nullptr, 4, {}, false, nullptr);
    auto* stem = new CTabulatureStemChunk(s.NewID(), kQuarter, 0);
    EXPECT_TRUE(stem->InsertSelfToVE(s.AddEvent(s.measure(1), 6000)));
    CTabulatureNoteChunk* note = stem->CreateNote(s.NewID());
    note->SetParamDirect(kNoteParamLine, 1);
    note->SetParamDirect(kNoteParamFret, 3);
    s.Settle();
}

// A treble clef at the start of the second measure repeats the one in force.
void BuildUselessClef(ChunkScore& s)
{
    BuildStaff(s);
    AddClef(s, 1, 0, kClefTreble);
    s.Settle();
}

TEST(StaffEditsUndo, EveryRecordingEditUndoesAndRedoesWhole)
{
    const RecordedEdit edits[] = {
        {"name and abbreviation", 0, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).SetNameAndNameAbbr(&op, "Viola", "Va."); }},
        {"template", 0, BuildStaff, [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).SetTemplateIndex(&op, 1); }},
        {"program", 0, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).SetInstrumentNumber(&op, 1, 12); }},
        {"drum set", CStaff::kCaptionChangeDrumSet, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) {
             CDrumSet drums = KindStaffOf(s).GetDrumSet();
             drums.SetWithSwap(3, 12, 81);
             KindStaffOf(s).SetDrumSet(&op, drums);
         }},
        {"controller", CStaff::kCaptionChangeController, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).SetControllerValue(&op, 2, 7, 90); }},
        {"pan", CStaff::kCaptionChangeController, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).SetPan(&op, 64); }},
        {"name chunk", 0, BuildStaff, [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).UpdateNameChunk(&op); }},
        {"all keys", 0, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).RemoveAllKeySignatures(&op); }},
        {"repeated keys", 0, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).RemoveDuplicateSignatures(&op); }},
        {"one key", 0, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).UnifyKeySignatures_BasedOnFirstMeasure(&op); }},
        {"hidden start", 0, BuildHiddenStart,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).SetupClefKeyInFirstHiddenMeasure(&op); }},
        {"tablature", CStaff::kCaptionInsertClef, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) {
             KindStaffOf(s).MakeTabulature(&op, 6, {64, 59, 55, 50, 45, 40}, true, nullptr);
         }},
        {"tablature of a tablature", CStaff::kCaptionInsertClef, BuildTablature,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).MakeTabulature(&op, 6, {}, true, nullptr); }},
        {"percussion", CStaff::kCaptionInsertClef, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).MakePercussionStaff(&op, nullptr); }},
        {"percussion of a tablature", CStaff::kCaptionInsertClef, BuildTablature,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).MakePercussionStaff(&op, nullptr); }},
        {"melody", CStaff::kCaptionInsertClef, BuildTablature,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).MakeMelodyStaff(&op, nullptr); }},
        {"all clefs", 0, BuildStaff, [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).RemoveAllClefs(&op); }},
        {"all beginning clefs", 0, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).RemoveAllBegClefs(&op); }},
        {"one clef", 0, BuildStaff,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).UnifyClefSigns_BasedOnFirstMeasure(&op, false); }},
        {"useless clefs", 0, BuildUselessClef,
         [](ChunkScore& s, CScoreOperator& op) { KindStaffOf(s).RemoveUselessClefs(&op); }},
    };
    for (const RecordedEdit& edit : edits)
        ExpectRecordedEdit(edit);
}

} // namespace
} // namespace qn
