// Key signatures: the 'kysg' record, the naturals and widths after the key
// before, the accidental table, MIDI keys, palette commands and drawing,
// the staff's key check and the files that hold keys.
#include "ChunkTestSupport.h"
#include "SignatureFileBytes.h"
#include "../Drawing/ScoreDCTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/Staff.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

namespace qn {
namespace {

using namespace test;

constexpr unsigned char kSharps = CKeySignatureChunk::kSharps;
constexpr unsigned char kFlats = CKeySignatureChunk::kFlats;

// ---------------------------------------------------------------------------
// 'kysg'

struct KeyRecordCase
{
    const char* name;
    unsigned kind;
    unsigned count;
    int expectedCount;
};

class KeyRecord : public ::testing::TestWithParam<KeyRecordCase>
{
};

TEST_P(KeyRecord, ReadsItsFieldsWithTheCountLimitedToSeven)
{
    const KeyRecordCase& c = GetParam();
    const std::vector<char> bytes = Record("kysg", 9, Concat({
                                                          U8(c.kind),   // kind
                                                          U8(c.count),  // count
                                                          U8(1),        // show change
                                                          U8(2),        // hidden (any nonzero)
                                                      }));
    CKeySignatureChunk key(9);
    auto loader = Reader(bytes);
    LoadRecord(key, *loader);
    EXPECT_TRUE(loader->IsAtEnd());
    EXPECT_EQ(key.GetAccidentalKind(), c.kind);
    EXPECT_EQ(key.GetAccidentalCount(), c.expectedCount);
    EXPECT_TRUE(key.GetShowChange());
    EXPECT_TRUE(key.IsHidden());
    // The table takes no more than the seven degrees.
    CAccidentalModifiers table;
    key.SetupAccidentalModifiers(table);
}

INSTANTIATE_TEST_SUITE_P(
    Records, KeyRecord,
    ::testing::Values(KeyRecordCase{"ThreeSharps", 0x80, 3, 3}, KeyRecordCase{"SevenFlats", 0x20, 7, 7},
                      KeyRecordCase{"EightSharps", 0x80, 8, 7}, KeyRecordCase{"CountOf255", 0x20, 255, 7},
                      KeyRecordCase{"NewKeyWithoutKind", 0, 0, 0}),
    qn::test::CaseName<KeyRecordCase>);

TEST(KeySignatureRecordTest, WritesItsFourFields)
{
    CKeySignatureChunk key(5);
    key.Set(2, kFlats, true);
    EXPECT_EQ(ChunkBytes(key), Record("kysg", 5, Concat({U8(0x20), U8(2), U8(1), U8(0)})));
    CKeySignatureChunk fresh(6);  // kind 0, no accidentals, not shown
    EXPECT_EQ(ChunkBytes(fresh), Record("kysg", 6, Concat({U8(0), U8(0), U8(0), U8(0)})));
}

// ---------------------------------------------------------------------------
// Naturals and widths

struct NaturalsCase
{
    const char* name;
    bool hasPrevious;
    unsigned char previousKind;
    int previousCount;
    unsigned char kind;
    int count;
    int naturals;
    std::vector<int> naturalPitches;  // under the treble clef
    int width;                        // unit 100, with naturals
    bool rectangle;                   // one is taken when not at a line start
};

void PrintTo(const NaturalsCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyNaturals : public ::testing::TestWithParam<NaturalsCase>
{
};

TEST_P(KeyNaturals, CancelThePreviousKey)
{
    const NaturalsCase& c = GetParam();
    CKeySignatureChunk previous(c.previousCount, c.previousKind);
    CKeySignatureChunk key(c.count, c.kind);
    if (c.hasPrevious)
        key.SetPrevKeySignature(&previous);
    EXPECT_EQ(key.GetNumNaturals(), c.naturals);
    int pitches[7] = {};
    const int count = key.GetNaturalPitches(1, pitches);
    EXPECT_EQ(std::vector<int>(pitches, pitches + count), c.naturalPitches);
    EXPECT_EQ(key.GetWidth(100, true), c.width);
    EXPECT_EQ(key.GetWidth(100, false), 100 * c.count + 50);

    CStaffRectPool pool;
    std::vector<int> list;
    key.CalculateChunkRectangles(&pool, 2000, 100, list, 0);
    ASSERT_EQ(list.size(), c.rectangle ? 1u : 0u);
    if (c.rectangle) {
        EXPECT_EQ(pool.Get(list[0])->m_nLeft, 2000);
        EXPECT_EQ(pool.Get(list[0])->m_nRight, 2000 + c.width);
    }
    // Repeated at the start of a line the key always takes its own width.
    list.clear();
    key.CalculateChunkRectangles(&pool, 0, 100, list, 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(pool.Get(list[0])->m_nRight, 100 * c.count + 50);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, KeyNaturals,
    ::testing::Values(
        // The second and third sharps (C and G) are cancelled.
        NaturalsCase{"ThreeSharpsToOneSharp", true, kSharps, 3, kSharps, 1, 2, {0x8005, 0x8009}, 350, true},
        // The two flats (B and E) are cancelled before the sharps.
        NaturalsCase{"TwoFlatsToTwoSharps", true, kFlats, 2, kSharps, 2, 2, {0x8004, 0x8007}, 450, true},
        NaturalsCase{"EqualKeys", true, kSharps, 2, kSharps, 2, 0, {}, 0, false},
        NaturalsCase{"CAfterTwoSharps", true, kSharps, 2, 0, 0, 2, {0x8008, 0x8005}, 250, true},
        NaturalsCase{"CWithoutPreviousKey", false, 0, 0, 0, 0, 0, {}, 50, true},
        NaturalsCase{"MoreSharps", true, kSharps, 1, kSharps, 3, 0, {}, 350, true}),
    qn::test::CaseName<NaturalsCase>);

// ---------------------------------------------------------------------------
// Accidentals, MIDI keys, commands

TEST(KeySignatureAccidentalsTest, TwoFlatsLowerBAndEInEveryOctaveAndLeaveTheRest)
{
    CAccidentalModifiers table;
    for (int i = 0; i < CAccidentalModifiers::kOctaves * CAccidentalModifiers::kSteps; ++i)
        table.Set(i, 1);  // what was there before
    CKeySignatureChunk(2, kFlats).SetupAccidentalModifiers(table);
    for (int octave = 0; octave < CAccidentalModifiers::kOctaves; ++octave) {
        for (int step = 0; step < CAccidentalModifiers::kSteps; ++step) {
            const bool flat = step == 6 || step == 2;  // B and E
            EXPECT_EQ(table.Get(octave * CAccidentalModifiers::kSteps + step), flat ? -1 : 1)
                << "octave " << octave << " step " << step;
        }
    }
}

TEST(KeySignatureAccidentalsTest, MidiKeys)
{
    EXPECT_EQ(CKeySignatureChunk(4, kFlats).GetMidiKey(), -4);
    EXPECT_EQ(CKeySignatureChunk(3, kSharps).GetMidiKey(), 3);
    EXPECT_EQ(CKeySignatureChunk(0, 0).GetMidiKey(), 0);
}

TEST(KeySignatureCommandTest, EachKeyHasItsPaletteCommand)
{
    EXPECT_EQ(CKeySignatureChunk(0, 0).GetMainCommand(nullptr), 16482u);
    EXPECT_EQ(CKeySignatureChunk(1, kSharps).GetMainCommand(nullptr), 16483u);
    EXPECT_EQ(CKeySignatureChunk(7, kSharps).GetMainCommand(nullptr), 16489u);
    EXPECT_EQ(CKeySignatureChunk(1, kFlats).GetMainCommand(nullptr), 16490u);
    EXPECT_EQ(CKeySignatureChunk(7, kFlats).GetMainCommand(nullptr), 16496u);
    CKeySignatureChunk key(2, kSharps);
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x10, 16496, 0));
    EXPECT_FALSE(key.IsOperationRealizable(nullptr, 0x10, 16474, 0));
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x40, 0, 0));
    EXPECT_TRUE(key.IsOperationRealizable(nullptr, 0x100000, 1, 0));
    EXPECT_FALSE(key.IsOperationRealizable(nullptr, 0x40, 16474, 0));
}

class KeyRecordingDC : public CScoreDC
{
public:
    void DrawKeySignature(int x, int kind, int naturalCount, const int* naturals, int count,
                          const int* keyPitches) override
    {
        calls.push_back({x, kind, naturalCount});
        calls.back().insert(calls.back().end(), naturals, naturals + naturalCount);
        calls.back().push_back(count);
        calls.back().insert(calls.back().end(), keyPitches, keyPitches + count);
    }
    std::vector<std::vector<int>> calls;
};

TEST(KeySignatureDrawTest, NaturalsFirstThenTheKeyAndNothingUnderPercussionOrTablature)
{
    CKeySignatureChunk previous(3, kSharps);
    CKeySignatureChunk key(1, kSharps);
    key.SetPrevKeySignature(&previous);
    KeyRecordingDC dc;
    key.DrawAt(&dc, 100, 10, 0, 0);
    key.DrawAt(&dc, 100, 11, 0, 0);
    EXPECT_TRUE(dc.calls.empty());
    key.DrawAt(&dc, 100, 1, 0, 0);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_EQ(dc.calls[0], (std::vector<int>{100, 0x80, 2, 0x8005, 0x8009, 1, 0x8008}));
    // Repeated at a line start: no naturals.
    key.DrawAt(&dc, 100, 1, 1, 0);
    EXPECT_EQ(dc.calls[1], (std::vector<int>{100, 0x80, 0, 1, 0x8008}));
}

// A symbol drawn in its own colour gives the caller's pen, brush and text
// colour back: the next symbol is not drawn in its colour (a hidden or
// selected key would pass its shade on) and no drawing object is left over.
TEST(KeySignatureDrawTest, KeysAndTimesGiveTheColourBackAfterDrawing)
{
    CKeySignatureChunk key(2, kSharps);
    CTimeSignatureChunk time(3, 4);
    key.SetHiddenDirect(true);
    time.SetHiddenDirect(true);
    const std::pair<const char*, std::function<void(CScoreDC&)>> draws[] = {
        {"key", [&key](CScoreDC& dc) { key.DrawAt(&dc, 100, 1, 0, 0); }},
        {"time", [&time](CScoreDC& dc) { time.DrawAt(&dc, 100, false, 0, false); }},
    };
    for (const auto& [name, draw] : draws) {
        SCOPED_TRACE(name);
        CScoreDC dc;
        RecordingCDC device;
        dc.BeginPainting(&device, false, false);
        for (int i = 0; i < 3; ++i)
            draw(dc);
        EXPECT_EQ(dc.PenDepth(), 0u);
        EXPECT_EQ(dc.BrushDepth(), 0u);
        EXPECT_EQ(dc.TextColourDepth(), 0u);
        dc.EndPainting();
    }
}

TEST(KeySignatureDrawTest, ARectangleDrawsUnderTheClefItWasMadeUnder)
{
    // The pool outlives the key, whose destructor gives its rectangles back.
    CStaffRectPool pool;
    CKeySignatureChunk key(2, kSharps);
    CClefChunk bass(1, kClefBass);
    CClefChunk percussion(2, kClefPercussion);
    std::vector<int> list;
    key.CalculateChunkRectangles(&pool, 2000, 100, list, 0, &bass);
    key.CalculateChunkRectangles(&pool, 4000, 100, list, 0);
    key.CalculateChunkRectangles(&pool, 6000, 100, list, 0, &percussion);
    ASSERT_EQ(list.size(), 3u);
    KeyRecordingDC dc;
    for (int index : list)
        key.Draw(&dc, pool.Get(index), 0, false);
    ASSERT_EQ(dc.calls.size(), 2u) << "nothing under the percussion clef";
    const int* bassPitches = CClefChunk::GetKeyPitches(kClefBass, false);
    const int* treblePitches = CClefChunk::GetKeyPitches(kClefTreble, false);
    EXPECT_EQ(dc.calls[0], (std::vector<int>{2000, 0x80, 0, 2, bassPitches[0], bassPitches[1]}));
    EXPECT_EQ(dc.calls[1], (std::vector<int>{4000, 0x80, 0, 2, treblePitches[0], treblePitches[1]}));
    // A rectangle taken again for another chunk forgets the clef.
    pool.Get(list[0])->Set(nullptr, 0, 0, 10, 10, 0);
    EXPECT_EQ(pool.Get(list[0])->m_pClef, nullptr);
}

// ---------------------------------------------------------------------------
// The staff's key check

TEST(KeySignatureStaffTest, AKeyGovernsTheFollowingMeasuresUpToTheNextKey)
{
    ChunkScore s(5);
    CKeySignatureChunk* first = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0));
    ASSERT_NE(first, nullptr);
    first->Set(nullptr, 2, kSharps, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.measure(i)->GetKeySignature(), first) << i;
    CKeySignatureChunk* third = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(3));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(s.measure(2)->GetKeySignature(), first);
    EXPECT_EQ(s.measure(3)->GetKeySignature(), third);
    EXPECT_EQ(s.measure(4)->GetKeySignature(), third);
    EXPECT_EQ(third->GetPrevKeySignature(), first);
    EXPECT_EQ(first->GetNextKeySignature(), third);
    EXPECT_EQ(first->GetMeasures().size(), 3u);
    // Deleted, its measures fall back to the key before.
    third->Remove(nullptr, nullptr);
    EXPECT_EQ(s.measure(4)->GetKeySignature(), first);
    EXPECT_EQ(first->GetNextKeySignature(), nullptr);
    EXPECT_EQ(first->GetMeasures().size(), 5u);
}

TEST(KeySignatureStaffTest, TheKeyReachesTheNotesOfItsMeasures)
{
    ChunkScore s(2);
    CNoteChunk* note = s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 8000), 0), 0x88001);  // F under treble
    s.Settle();
    const int natural = note->GetMidiPitch(false);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(nullptr, s.NewID(), s.measure(0));
    key->Set(nullptr, 1, kSharps, false);
    EXPECT_EQ(note->GetMidiPitch(false), natural + 1);
}

// ---------------------------------------------------------------------------
// Files

class KeySignatureFileTest : public ::testing::Test
{
protected:
    CMeasure* Measure(int i)
    {
        return doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(static_cast<unsigned long>(i))->GetMeasure(0);
    }

    CQuillatone4Doc doc;
};

TEST_F(KeySignatureFileTest, OnlyTheFirstMeasureNamesItsKeyAndTheFollowingMeasuresJoinIt)
{
    SignatureFileIds ids;
    SignatureFileSystem twoSharps;
    twoSharps.beginsKey = true;
    twoSharps.keyCount = 2;
    SignatureFileSystem threeFlats;
    threeFlats.beginsKey = true;
    threeFlats.keyKind = 0x20;
    threeFlats.keyCount = 3;
    const std::vector<char> file =
        SignatureFile({SignatureFileSystem(), twoSharps, SignatureFileSystem(), threeFlats}, &ids);
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    ExpectSoundGrid(*doc.GetScore());
    EXPECT_EQ(Measure(0)->GetKeySignature(), nullptr);
    CKeySignatureChunk* sharps = Measure(1)->GetKeySignature();
    ASSERT_NE(sharps, nullptr);
    EXPECT_EQ(sharps->GetID(), ids.keys[1]);
    EXPECT_EQ(Measure(2)->GetKeySignature(), sharps);
    CKeySignatureChunk* flats = Measure(3)->GetKeySignature();
    ASSERT_NE(flats, nullptr);
    EXPECT_EQ(flats->GetID(), ids.keys[3]);
    EXPECT_EQ(flats->GetPrevKeySignature(), sharps);
    EXPECT_EQ(flats->GetNumNaturals(), 2);
    EXPECT_TRUE(SaveBytes(*doc.GetScore()) == file) << FirstDifference(SaveBytes(*doc.GetScore()), file);
}

TEST_F(KeySignatureFileTest, AClonedPartKeepsItsKeysAndTimeSignatures)
{
    SignatureFileSystem first;
    first.beginsKey = true;
    first.keyCount = 3;
    first.beginsTime = true;
    first.numerator = 6;
    first.denominator = 8;
    ASSERT_TRUE(LoadScore(doc, SignatureFile({first, SignatureFileSystem(), SignatureFileSystem()})).loaded);
    std::unique_ptr<CPart> clone(doc.GetScore()->GetPart(0)->Clone(nullptr));
    ASSERT_NE(clone, nullptr);
    const CSystemManager& manager = *clone->GetSystemManager();
    const CTimeSignatureChunk* time = manager.GetSystemRef(0)->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetNumerator(), 6);
    EXPECT_EQ(manager.GetSystemRef(2)->GetTimeSignature(), time);
    const CKeySignatureChunk* key = manager.GetSystemRef(0)->GetMeasure(0)->GetKeySignature();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetAccidentalCount(), 3);
    EXPECT_EQ(manager.GetSystemRef(2)->GetMeasure(0)->GetKeySignature(), key);
}

TEST_F(KeySignatureFileTest, AKeyNamedByTwoMeasuresIsDamage)
{
    SignatureFileIds ids;
    SignatureFileSystem key;
    key.beginsKey = true;
    key.keyCount = 1;
    SignatureFileSystem other;
    SignatureFile({key, other}, &ids);
    other.measureNamesKey = ids.keys[0];
    const LoadResult result = LoadScore(doc, SignatureFile({key, other}));
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.messages, std::vector<std::string>{"File corrupted"});
}

TEST_F(KeySignatureFileTest, AKeyOfAMeasureThatNoSystemTakesGoesWithIt)
{
    SignatureFileIds ids;
    const std::vector<char> file = SignatureFile({SignatureFileSystem()}, &ids);
    // A measure record that names the system, which does not list it, and
    // a key of its own; a system record that no part lists, with a time
    // signature of its own.
    const std::vector<char> stray = Concat({
        Record("meas", 90, Concat({U32(ids.systems[0]), U32(2), U32(91), I32(2286), I32(2286), U16(609),
                                   U32(0x087FF900), I32(32768), I32(5), U32(0), U16(0xFFFF), U8(1), U8(0),
                                   IdList({})})),
        Record("kysg", 91, Concat({U8(0x80), U8(2), U8(0), U8(0)})),
        Record("syst", 92, Concat({U32(1), U32(0), U32(0), U32(93), I32(0), IdList({}), I32(10668), U16(0), I32(0),
                                   I32(0), I32(0), I32(0), U8(1)})),
        Record("tmsg", 93, Concat({I32(3), I32(4), U8(1), U8(0)})),
    });
    ASSERT_TRUE(LoadScore(doc, Concat({file, stray})).loaded);
    ExpectSoundGrid(*doc.GetScore());
    EXPECT_EQ(Measure(0)->GetKeySignature(), nullptr);
    EXPECT_EQ(doc.GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(0)->GetTimeSignature(), nullptr);
    // What nobody took is gone (the sanitizer watches for leaks).
    EXPECT_EQ(SaveBytes(*doc.GetScore()), file);
}

TEST_F(KeySignatureFileTest, ADanglingKeyIdentifierIsSkipped)
{
    SignatureFileSystem dangling;
    dangling.measureNamesKey = 4321;
    ASSERT_TRUE(LoadScore(doc, SignatureFile({dangling})).loaded);
    EXPECT_EQ(Measure(0)->GetKeySignature(), nullptr);
}

} // namespace
} // namespace qn
