// Clefs: letter pitches, key-signature places and tablature tunings from
// their tables, the measures and events a clef governs, its record in files
// of every version, its drawing, rectangles, moves, palette answers and
// paste.
#include "ChunkTestSupport.h"
#include "MIDI/Model/MidiNote.h"
#include "EnfDamage.h"

#include "MIDI/Model/MidiModel.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Pagging/StaffRect.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Staff.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

CClefChunk* AddClef(ChunkScore& s, CMeasure* measure, int position, ClefType type = kClefTreble)
{
    CClefChunk* clef = CClefChunk::InsertClef(nullptr, measure, position, s.NewID());
    if (clef != nullptr)
        clef->SetClefType(nullptr, type);
    return clef;
}

// ---------------------------------------------------------------------------
// Tables

struct LetterCase
{
    int type;
    int middleC;  // the staff pitch of letter 35
};

TEST(ClefTables, MiddleCStandsWhereEachClefPutsIt)
{
    const LetterCase cases[] = {
        {kClefTreble, 32766},           {kClefBass, 32778},
        {kClefMezzoSoprano, 32770},     {kClefAlto, 32772},
        {kClefTenor, 32774},            {kClefTrebleOttavaAlta, 32759},
        {kClefTrebleOttavaBassa, 32773}, {kClefBassOttavaAlta, 32771},
        {kClefBassOttavaBassa, 32785},  {kClefPercussion, 0},
        {kClefTablature, 0},
        {kClefSoprano, 32768},          {kClefBaritoneF, 32776},
        {kClefBaritoneC, 32776},
        // A type outside the table reads as a treble clef.
        {0, 32766},                     {15, 32766},
        {200, 32766},
    };
    for (const LetterCase& c : cases) {
        CClefChunk clef(1, static_cast<ClefType>(c.type));
        EXPECT_EQ(CClefChunk::GetC5Pitch(c.type), c.middleC) << "type " << c.type;
        EXPECT_EQ(clef.GetLetterPitchForStaffPitch(c.middleC), 35) << "type " << c.type;
        EXPECT_EQ(clef.GetStaffPitchForLetterPitch(0, 5), c.middleC) << "type " << c.type;
        EXPECT_EQ(clef.GetClefType(), c.type);  // kept as it came
    }
}

TEST(ClefTables, TheTrebleClefsSecondLineIsG)
{
    const CClefChunk treble(1);
    EXPECT_EQ(treble.GetLetterPitchForStaffPitch(32766), 35);
    EXPECT_EQ(treble.GetStaffPitchForLetterPitch(4, 5), 32770);
    EXPECT_EQ(treble.GetLetterPitchForStaffPitch(32770), 39);
    // Only the letter's place in its octave counts: 11 is an E too.
    EXPECT_EQ(treble.GetStaffPitchForLetterPitch(11, 5), treble.GetStaffPitchForLetterPitch(4, 5));
    const CClefChunk bass(2, kClefBass);
    EXPECT_EQ(bass.GetLetterPitchForStaffPitch(32768), 35 - 10);  // the bottom line is G two octaves down
}

struct KeyCase
{
    int type;
    int firstSharp;
    int lastSharp;
    int firstFlat;
    int lastFlat;
};

TEST(ClefTables, KeySignaturesStandWhereTheClefPutsThem)
{
    const KeyCase cases[] = {
        {kClefTreble, 32776, 32772, 32772, 32769},
        {kClefBass, 32774, 32770, 32770, 32767},
        {kClefMezzoSoprano, 32773, 32776, 32776, 32773},
        {kClefAlto, 32775, 32771, 32771, 32768},
        {kClefTenor, 32770, 32773, 32773, 32770},
        {kClefTrebleOttavaBassa, 32776, 32772, 32772, 32769},
        {kClefBassOttavaAlta, 32774, 32770, 32770, 32767},
        {kClefPercussion, 32768, 32768, 32768, 32768},
        {kClefTablature, 32768, 32768, 32768, 32768},
        {kClefSoprano, 32771, 32774, 32774, 32771},
        {kClefBaritoneF, 32772, 32775, 32775, 32772},
        {kClefBaritoneC, 32772, 32775, 32775, 32772},
        {15, 32776, 32772, 32772, 32769},  // outside the table: treble
    };
    for (const KeyCase& c : cases) {
        const int* sharps = CClefChunk::GetKeyPitches(c.type, false);
        const int* flats = CClefChunk::GetKeyPitches(c.type, true);
        EXPECT_EQ(sharps[0], c.firstSharp) << "type " << c.type;
        EXPECT_EQ(sharps[6], c.lastSharp) << "type " << c.type;
        EXPECT_EQ(flats[0], c.firstFlat) << "type " << c.type;
        EXPECT_EQ(flats[6], c.lastFlat) << "type " << c.type;
    }
}

TEST(ClefTables, TheSharpsAndFlatsOfEachClefAreTheTrebleOnesMovedWithMiddleC)
{
    // Every clef of pitches places the key's letters as the treble clef
    // does, shifted by its middle C, folded into the staff by octaves.
    const int* trebleSharps = CClefChunk::GetKeyPitches(kClefTreble, false);
    const int* trebleFlats = CClefChunk::GetKeyPitches(kClefTreble, true);
    for (int type = kClefTreble; type <= CClefChunk::kClefTypes; ++type) {
        if (type == kClefPercussion || type == kClefTablature)
            continue;
        const int shift = CClefChunk::GetC5Pitch(type) - CClefChunk::GetC5Pitch(kClefTreble);
        const int* sharps = CClefChunk::GetKeyPitches(type, false);
        const int* flats = CClefChunk::GetKeyPitches(type, true);
        for (int i = 0; i < CClefChunk::kKeyPlaces; ++i) {
            EXPECT_EQ(((sharps[i] - trebleSharps[i] - shift) % 7 + 7) % 7, 0) << "type " << type << " sharp " << i;
            EXPECT_EQ(((flats[i] - trebleFlats[i] - shift) % 7 + 7) % 7, 0) << "type " << type << " flat " << i;
            // Inside the staff or one step out of it.
            EXPECT_GE(sharps[i], 32767) << "type " << type;
            EXPECT_LE(sharps[i], 32777) << "type " << type;
            EXPECT_GE(flats[i], 32767) << "type " << type;
            EXPECT_LE(flats[i], 32777) << "type " << type;
        }
    }
}

TEST(ClefTables, TheStandardTuningOfSixLinesAndAnOctaveLowerOfOthers)
{
    const std::vector<int> six = {52, 57, 62, 67, 71, 76};
    for (int string = 0; string < 6; ++string) {
        EXPECT_EQ(CClefChunk::GetStandardMidiPitchForTabulatureString(6, string), six[string]);
        EXPECT_EQ(CClefChunk::GetStandardMidiPitchForTabulatureString(4, string), six[string] - 12);
    }
    EXPECT_EQ(CClefChunk::GetStandardMidiPitchForTabulatureString(6, 6), 0);
    EXPECT_EQ(CClefChunk::GetStandardMidiPitchForTabulatureString(6, -1), 0);
}

TEST(ClefTables, WidthsAreSevenQuartersOrSevenHalvesOfTheUnit)
{
    EXPECT_EQ(CClefChunk::GetWidth(100, true), 175);
    EXPECT_EQ(CClefChunk::GetWidth(100, false), 350);
    EXPECT_EQ(CClefChunk::GetWidth(3, true), 5);
    EXPECT_EQ(CClefChunk::GetWidth(3, false), 10);
}

// ---------------------------------------------------------------------------
// Tablature tunings

TEST(ClefTuning, ATablatureClefWithoutTuningPlaysTheStandardOneOfItsMeasure)
{
    ChunkScore s;
    CMeasure* measure = s.measure();
    measure->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    CClefChunk* clef = AddClef(s, measure, 0, kClefTablature);
    const std::vector<int> six = {52, 57, 62, 67, 71, 76, 0};
    for (int string = 0; string < 7; ++string)
        EXPECT_EQ(clef->GetMidiPitchForTabulatureString(string), six[string]) << string;
    measure->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 4);
    const std::vector<int> four = {40, 45, 50, 55};
    for (int string = 0; string < 4; ++string)
        EXPECT_EQ(clef->GetMidiPitchForTabulatureString(string), four[string]) << string;
}

TEST(ClefTuning, SettingAHighStringGrowsTheTuningWithSilentStrings)
{
    ChunkScore s;
    s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    CClefChunk* clef = AddClef(s, s.measure(), 0, kClefTablature);
    clef->SetMidiPitchForTabulatureString(nullptr, 8, 30);
    ASSERT_EQ(clef->GetStringPitches().size(), 9u);
    for (int string = 0; string < 8; ++string)
        EXPECT_EQ(clef->GetMidiPitchForTabulatureString(string), 0) << string;
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(8), 30);
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(9), 0);
    clef->SetMidiPitchForTabulatureString(nullptr, 1, 47);
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(1), 47);
    EXPECT_EQ(clef->GetStringPitches().size(), 9u);
}

TEST(ClefTuning, NoMoreStringsThanTheirCountByteHolds)
{
    CClefChunk clef(1, kClefTablature);
    clef.SetMidiPitchForTabulatureStringDirect(254, 40);
    EXPECT_EQ(clef.GetStringPitches().size(), 255u);
    clef.SetMidiPitchForTabulatureStringDirect(255, 40);
    clef.SetMidiPitchForTabulatureStringDirect(-1, 40);
    EXPECT_EQ(clef.GetStringPitches().size(), 255u);
}

// ---------------------------------------------------------------------------
// Measures and events in force

TEST(ClefInForce, EachMeasureKnowsTheClefsInForceAtItsStartAndEnd)
{
    ChunkScore s(4);
    CClefChunk* first = AddClef(s, s.measure(0), 0);
    CClefChunk* change = AddClef(s, s.measure(2), 5000, kClefBass);
    EXPECT_EQ(s.measure(0)->GetBeginingClef(), first);
    EXPECT_EQ(s.measure(1)->GetBeginingClef(), first);
    EXPECT_EQ(s.measure(2)->GetBeginingClef(), first);
    EXPECT_EQ(s.measure(2)->GetEndingClef(), change);
    EXPECT_EQ(s.measure(3)->GetBeginingClef(), change);
    EXPECT_EQ(first->GetReferencedMeasures(false),
              (std::vector<CMeasure*>{s.measure(0), s.measure(1), s.measure(2)}));
    EXPECT_EQ(first->GetReferencedMeasures(true), (std::vector<CMeasure*>{s.measure(0), s.measure(1)}));
    EXPECT_EQ(change->GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(3)}));
    EXPECT_EQ(change->GetReferencedMeasures(true), (std::vector<CMeasure*>{s.measure(2), s.measure(3)}));

    // Deleting the change hands its measures back to the first clef.
    ASSERT_TRUE(change->Remove(nullptr, nullptr));
    EXPECT_EQ(s.measure(3)->GetBeginingClef(), first);
    EXPECT_EQ(s.measure(2)->GetEndingClef(), first);
    EXPECT_EQ(first->GetReferencedMeasures(true).size(), 4u);
}

TEST(ClefInForce, InsertingAClefIntoItsOwnMeasureAgainChangesNothing)
{
    ChunkScore s(2);
    CClefChunk* clef = AddClef(s, s.measure(0), 0);
    CVerticalEventChunk* event = s.AddEvent(s.measure(0), 1000);
    s.measure(0)->SetupClefAndSignaturesinVEs();
    ASSERT_EQ(event->GetOwnClef(), clef);
    EXPECT_FALSE(clef->InsertSelfToMeasure(s.measure(0)));
    EXPECT_EQ(event->GetOwnClef(), clef);
    EXPECT_EQ(clef->GetReferencedMeasures(false).size(), 2u);
    EXPECT_EQ(s.measure(1)->GetBeginingClef(), clef);
}

TEST(ClefInForce, VerticalEventsAfterAChangeReadTheNewClef)
{
    ChunkScore s(2);
    AddClef(s, s.measure(0), 0);
    CVerticalEventChunk* before = s.AddEvent(s.measure(0), 1000);
    CVerticalEventChunk* after = s.AddEvent(s.measure(0), 20000);
    CVerticalEventChunk* next = s.AddEvent(s.measure(1), 1000);
    CClefChunk* bass = AddClef(s, s.measure(0), 10000, kClefBass);
    EXPECT_EQ(before->GetClef()->GetClefType(), kClefTreble);
    EXPECT_EQ(after->GetClef(), bass);
    EXPECT_EQ(next->GetClef(), bass);
    EXPECT_EQ(bass->GetVerticalEvents(), (std::vector<CVeBaseChunk*>{after}));
    bass->Remove(nullptr, nullptr);
    EXPECT_EQ(after->GetClef()->GetClefType(), kClefTreble);
    EXPECT_EQ(next->GetClef()->GetClefType(), kClefTreble);
}

TEST(ClefInForce, MeasuresAreListedInTheOrderOfTheirSystems)
{
    ChunkScore s(4);
    CClefChunk clef(1);
    for (int system : {2, 0, 3, 1})
        clef.AddReferencedMeasure(s.measure(system), false);
    const std::vector<CMeasure*> ordered = {s.measure(0), s.measure(1), s.measure(2), s.measure(3)};
    EXPECT_EQ(clef.GetReferencedMeasures(false), ordered);
    clef.AddReferencedMeasure(s.measure(3), false);  // the last one again: not added
    EXPECT_EQ(clef.GetReferencedMeasures(false), ordered);
    clef.RemoveMeasureReference(s.measure(1), false);
    EXPECT_EQ(clef.GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(0), s.measure(2), s.measure(3)}));
    EXPECT_TRUE(clef.GetReferencedMeasures(true).empty());
    // Renumbered systems are put in order again.
    s.manager().GetSystemRef(0)->SetPosition(9);
    clef.SortMeasures();
    EXPECT_EQ(clef.GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(2), s.measure(3), s.measure(0)}));
    for (CMeasure* measure : clef.GetReferencedMeasures(false))
        clef.RemoveMeasureReference(measure, false);
}

// A measure of the same place as the last one listed (its system on its way
// out, or none yet, as in a merge of two lines) is listed too: when the
// clef goes, every measure it governed lets it go.
TEST(ClefInForce, EveryMeasureOfTheSamePlaceLetsTheClefGoWithIt)
{
    ChunkScore s(2);
    auto detached = std::make_unique<CMeasure>(99);
    ASSERT_EQ(detached->GetSystem(), nullptr);
    auto* clef = new CClefChunk(1);
    s.measure(0)->SetBeginingClefDirect(clef);
    detached->SetBeginingClefDirect(clef);
    EXPECT_EQ(clef->GetReferencedMeasures(false), (std::vector<CMeasure*>{s.measure(0), detached.get()}));
    delete clef;
    EXPECT_EQ(s.measure(0)->GetBeginingClef(), nullptr);
    EXPECT_EQ(detached->GetBeginingClef(), nullptr);
}

// ---------------------------------------------------------------------------
// Records

// The payload of a clef record: the measure chunk's, then the clef's.
std::vector<char> ClefPayload(uint32_t measure, int position, int type, int hidden, const std::vector<char>& strings)
{
    return Concat({
        U32(measure),   // parent measure
        I32(position),  // logical position
        U8(type),       // clef type
        U8(hidden),     // hidden
        strings,        // from 585: string count and pitches
    });
}

TEST(ClefRecord, WritesTypeHiddenFlagAndStrings)
{
    ChunkScore s;
    CClefChunk* clef = AddClef(s, s.measure(), 3000, kClefTablature);
    clef->SetHiddenDirect(true);
    clef->SetMidiPitchForTabulatureStringDirect(0, 40);
    clef->SetMidiPitchForTabulatureStringDirect(2, 50);
    EXPECT_EQ(ChunkBytes(*clef), Record("clef", clef->GetID(),
                                        ClefPayload(s.measure()->GetID(), 3000, 11, 1,
                                                    Concat({U8(3), U8(40), U8(0), U8(50)}))));
    CClefChunk* plain = AddClef(s, s.measure(), 9000);
    EXPECT_EQ(ChunkBytes(*plain), Record("clef", plain->GetID(),
                                         ClefPayload(s.measure()->GetID(), 9000, 1, 0, U8(0))));
}

struct ClefLoadCase
{
    const char* name;
    unsigned short version;
    std::vector<char> payload;
    int type;
    bool hidden;
    std::vector<int> strings;
};

class ClefRecordLoad : public ::testing::TestWithParam<ClefLoadCase>
{
};

TEST_P(ClefRecordLoad, ReadsWhatItsVersionHolds)
{
    const ClefLoadCase& c = GetParam();
    CClefChunk clef(21);
    clef.SetMidiPitchForTabulatureStringDirect(0, 99);  // a loaded clef keeps no earlier tuning
    const std::vector<char> bytes = Record("clef", 21, c.payload);
    auto loader = Reader(bytes, c.version);
    LoadRecord(clef, *loader);
    EXPECT_TRUE(loader->IsAtEnd());
    EXPECT_EQ(clef.GetParentID_Load(), 7u);
    EXPECT_EQ(clef.GetLogicalPos(), 123);
    EXPECT_EQ(clef.GetClefType(), c.type);
    EXPECT_EQ(clef.IsHidden(), c.hidden);
    EXPECT_EQ(clef.GetStringPitches(), c.strings);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ClefRecordLoad,
    ::testing::Values(
        ClefLoadCase{"Version586", 586, ClefPayload(7, 123, 11, 0, Concat({U8(2), U8(45), U8(52)})), 11, false,
                     {45, 52}},
        ClefLoadCase{"Version585", 585, ClefPayload(7, 123, 11, 5, U8(0)), 11, true, {}},
        // Before 585 a clef has no strings: a tablature clef plays the
        // standard tuning.
        ClefLoadCase{"Version584", 584, ClefPayload(7, 123, 11, 1, {}), 11, true, {}},
        ClefLoadCase{"Version512", 512, ClefPayload(7, 123, 4, 0, {}), 4, false, {}},
        // A type the tables do not know is kept.
        ClefLoadCase{"UnknownType", 586, ClefPayload(7, 123, 200, 0, U8(0)), 200, false, {}}),
    qn::test::CaseName<ClefLoadCase>);

TEST(ClefRecord, AnOldTablatureClefPlaysTheStandardTuning)
{
    ChunkScore s;
    s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    auto* clef = new CClefChunk(s.NewID());
    const std::vector<char> bytes = Record("clef", clef->GetID(), ClefPayload(0, 0, 11, 0, {}));
    auto loader = Reader(bytes, 584);
    LoadRecord(*clef, *loader);
    clef->InsertSelfToMeasure(s.measure());
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(0), 52);
    EXPECT_EQ(clef->GetMidiPitchForTabulatureString(5), 76);
}

TEST(ClefRecord, MoreStringsThanTheRecordHoldsIsDamage)
{
    CClefChunk clef(21);
    const std::vector<char> bytes = Record("clef", 21, ClefPayload(7, 0, 11, 0, Concat({U8(6), U8(40), U8(45)})));
    auto loader = Reader(bytes, 586);
    EXPECT_EQ(DamageMessageOf([&] { LoadRecord(clef, *loader); }), kStringFileCorrupted);
}

// The offset of the first record of the type in a score file.
std::size_t FindRecord(const std::vector<char>& file, const char (&code)[5])
{
    std::size_t at = 6;  // after the header
    while (at + 10 <= file.size()) {
        if (std::string(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4) == code)
            return at;
        const unsigned length = (static_cast<unsigned char>(file[at + 4]) << 8) |
                                static_cast<unsigned char>(file[at + 5]);
        at += length;
    }
    return std::string::npos;
}

TEST(ClefRecord, AScoreFileWithAClefLoadsAndSavesByteForByte)
{
    ChunkScore s(2);
    CClefChunk* clef = AddClef(s, s.measure(0), 0, kClefTablature);
    clef->SetMidiPitchForTabulatureStringDirect(1, 47);
    AddClef(s, s.measure(1), 4000, kClefAlto)->SetHiddenDirect(true);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 8000), 0), 0x88004);
    NameStaves(s.score());
    const std::vector<char> saved = SaveBytes(s.score());

    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, saved).loaded);
    const std::vector<char> again = SaveBytes(*doc.GetScore());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, again).loaded);
    const std::vector<char> last = SaveBytes(*third.GetScore());
    EXPECT_EQ(last, again);

    CSystemManager* manager = third.GetScore()->GetPart(0)->GetSystemManager();
    CMeasure* second = manager->GetSystemRef(1)->GetMeasure(0);
    auto* loaded = dynamic_cast<CClefChunk*>(manager->GetSystemRef(0)->GetMeasure(0)->GetFirstChunk(CClefChunk::kType));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClefType(), kClefTablature);
    EXPECT_EQ(loaded->GetStringPitches(), (std::vector<int>{0, 47}));
    // The clefs in force are set up when the file is read.
    EXPECT_EQ(second->GetBeginingClef(), loaded);
    ASSERT_NE(second->GetEndingClef(), nullptr);
    EXPECT_EQ(second->GetEndingClef()->GetClefType(), kClefAlto);
    EXPECT_TRUE(second->GetEndingClef()->IsHidden());
    auto* event = dynamic_cast<CVerticalEventChunk*>(second->GetLastChunk());
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetClef(), second->GetEndingClef());
}

TEST(ClefRecord, ADamagedClefRecordMakesTheFileDamaged)
{
    ChunkScore s;
    CClefChunk* clef = AddClef(s, s.measure(), 0, kClefTablature);
    clef->SetMidiPitchForTabulatureStringDirect(1, 47);
    std::vector<char> file = SaveBytes(s.score());
    const std::size_t at = FindRecord(file, "clef");
    ASSERT_NE(at, std::string::npos);
    const std::size_t count = at + 10 + 4 + 4 + 1 + 1;  // header, measure, position, type, hidden
    ASSERT_EQ(file[count], 2);
    file[count] = 6;  // more strings than the record holds

    CQuillatone4Doc doc;
    const LoadResult result = LoadScore(doc, file);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.messages, (std::vector<std::string>{"File corrupted"}));
    EXPECT_EQ(doc.GetScore()->GetPartCount(), 0);
}

// ---------------------------------------------------------------------------
// Drawing, rectangles and handles

struct DrawCase
{
    int type;
    std::string call;  // with x 500
};

TEST(ClefDrawing, EachTypeDrawsItsSymbolAtItsLine)
{
    const DrawCase cases[] = {
        {1, "clef 1 500 32770 1"},  {2, "clef 2 500 32774 1"},  {3, "clef 4 500 32770 1"},
        {4, "clef 4 500 32772 1"},  {5, "clef 4 500 32774 1"},  {6, "clef 6 500 32770 1"},
        {7, "clef 7 500 32770 1"},  {8, "clef 8 500 32774 1"},  {9, "clef 9 500 32774 1"},
        {10, "clef 10 500 32772 1"}, {11, "clef 11 500 32774 1"}, {0, "clef 1 500 32770 1"},
        {12, "clef 4 500 32768 1"}, {13, "clef 2 500 32772 1"}, {14, "clef 4 500 32776 1"},
        {15, "clef 1 500 32770 1"},
    };
    for (const DrawCase& c : cases) {
        CClefChunk clef(1, static_cast<ClefType>(c.type));
        CStaffRect rect;
        rect.m_nAnchorX = 500;
        RecordingDC dc;
        clef.Draw(&dc, &rect, 0, false);
        ASSERT_EQ(dc.calls.size(), 3u) << c.type;
        EXPECT_EQ(dc.calls[1], c.call) << c.type;
    }
    // The clef that starts a line is drawn full size.
    CClefChunk clef(1, kClefBass);
    CStaffRect rect;
    rect.m_nAnchorX = 500;
    rect.m_nFlags = 1;
    RecordingDC dc;
    clef.Draw(&dc, &rect, 0, false);
    EXPECT_EQ(dc.calls[1], "clef 2 500 32774 0");
}

TEST(ClefDrawing, ATunedTablatureClefWritesTheNamesOfItsStrings)
{
    ChunkScore s;
    CMeasure* measure = s.measure();
    measure->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 4);
    CClefChunk* clef = AddClef(s, measure, 0, kClefTablature);
    clef->SetMidiPitchForTabulatureStringDirect(0, 38);  // a dropped D
    CStaffRect rect;
    rect.m_nAnchorX = 100;
    RecordingDC dc;
    clef->Draw(&dc, &rect, 0, false);
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"colour 0 -1", "tab clef 100 32768 D", "tab clef 100 32770 A",
                                                  "tab clef 100 32772 D", "tab clef 100 32774 G", "restore"}));
    // Without lines nothing is written.
    measure->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 0);
    RecordingDC empty;
    clef->Draw(&empty, &rect, 0, false);
    EXPECT_EQ(empty.calls, (std::vector<std::string>{"colour 0 -1", "restore"}));
}

TEST(ClefDrawing, ReadableNamesOfKeys)
{
    EXPECT_STREQ(CMidiNote::GetReadableNoteShort(66).GetString(), "F#");
    EXPECT_STREQ(CMidiNote::GetReadableNoteShort(60).GetString(), "C");
    EXPECT_STREQ(CMidiNote::GetReadableNoteShort(71).GetString(), "B");
    EXPECT_STREQ(CMidiNote::GetReadableNoteShort(70).GetString(), "A#");
    EXPECT_STREQ(CMidiNote::GetReadableNoteShort(-1).GetString(), "B");
}

class ClefLayoutTest : public ::testing::Test
{
protected:
    ClefLayoutTest()
    {
        // 10668 wide, zones 1000 and 500: 9168 inside.
        s.manager().GetSystemRef(0)->SetZones(1000, 500);
    }

    ChunkScore s;
    CStaffRectPool rects;
    CEditShapePointPool handles;
};

TEST_F(ClefLayoutTest, AClefInsideALineTakesASmallRectangleAtItsPlace)
{
    CClefChunk* clef = AddClef(s, s.measure(), 16384);
    std::vector<int> list;
    clef->CalculateChunkRectangles(&rects, 200, 100, list, 0);
    ASSERT_EQ(list.size(), 1u);
    const CStaffRect* rect = rects.Get(list[0]);
    EXPECT_EQ(rect->m_nLeft, 200 + 1000 + 4584);
    EXPECT_EQ(rect->m_nRight, 200 + 1000 + 4584 + 175);
    EXPECT_EQ(rect->m_nBottom, 0x08000000 | (32767 << 8));
    EXPECT_EQ(rect->m_nTop, 0x08000000 | (32777 << 8));
    EXPECT_EQ(rect->m_nAnchorX, rect->m_nLeft);
    EXPECT_EQ(rect->GetChunk(), clef);
    EXPECT_EQ(clef->GetSingleStaffRect(), rect);

    std::vector<int> points;
    clef->CreateEditShapePoints(&handles, points, const_cast<CStaffRect*>(rect));
    ASSERT_EQ(points.size(), 1u);
    const CEditShapePoint* handle = handles.Get(points[0]);
    EXPECT_EQ(handle->m_nX, rect->m_nAnchorX);
    EXPECT_EQ(handle->m_nPitchEx, 0x08000000 | (32772 << 8));
    EXPECT_EQ(handle->m_nMoveType, kMoveHorizontal);
    EXPECT_EQ(handle->GetSubIndex(), CMeasureChunk::kHandlePosition);
}

TEST_F(ClefLayoutTest, TheClefStartingALineIsFullSizeAtTheLinesStartAndHasNoHandle)
{
    CClefChunk* clef = AddClef(s, s.measure(), 0);
    std::vector<int> list;
    clef->CalculateChunkRectangles(&rects, 200, 100, list, 1);
    ASSERT_EQ(list.size(), 1u);
    CStaffRect* rect = rects.Get(list[0]);
    EXPECT_EQ(rect->m_nLeft, 200);
    EXPECT_EQ(rect->m_nRight, 550);
    EXPECT_EQ(rect->m_nFlags, 1u);
    std::vector<int> points;
    clef->CreateEditShapePoints(&handles, points, rect);
    EXPECT_TRUE(points.empty());
    // A pass that leaves the clefs at the measure's start to the line.
    std::vector<int> none;
    clef->CalculateChunkRectangles(&rects, 200, 100, none, 2);
    EXPECT_TRUE(none.empty());
}

// ---------------------------------------------------------------------------
// Moves

class ClefMoveTest : public ::testing::Test
{
protected:
    ClefMoveTest()
    {
        // A line distance of 800 makes a note head 900 wide; 36864 inside
        // makes that 800 logical units, and a clef keeps 1000 away.
        CSystem* system = s.manager().GetSystemRef(0);
        system->SetFavouriteWidth(36864 + 1500);
        system->SetZones(1000, 500);
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 800);
        s.AddEvent(s.measure(), 6500);
        s.AddEvent(s.measure(), 9500);
        clef = AddClef(s, s.measure(), 8000);
    }

    ChunkScore s;
    CClefChunk* clef = nullptr;
};

TEST_F(ClefMoveTest, AClefKeepsANoteheadAndAQuarterFromTheEventsAround)
{
    ASSERT_EQ(s.measure()->GetNoteheadWidthInLogicalUnits_Current(), 800);
    for (int position : {7500, 7800, 8200, 8500})
        EXPECT_TRUE(clef->CanBeMovedTo(position, nullptr)) << position;
    int limit = 0;
    EXPECT_FALSE(clef->CanBeMovedTo(8501, &limit));
    EXPECT_EQ(limit, 8500);
    EXPECT_FALSE(clef->CanBeMovedTo(7499, &limit));
    EXPECT_EQ(limit, 7500);
    EXPECT_FALSE(clef->CanBeMovedTo(20000, nullptr));
}

TEST_F(ClefMoveTest, ANeighbouringClefIsALimitToo)
{
    AddClef(s, s.measure(), 7000, kClefBass);
    int limit = 0;
    EXPECT_FALSE(clef->CanBeMovedTo(7999, &limit));
    EXPECT_EQ(limit, 8000);
    EXPECT_TRUE(clef->CanBeMovedTo(8000, nullptr));
    AddClef(s, s.measure(), 8800, kClefAlto);
    EXPECT_FALSE(clef->CanBeMovedTo(8000 + 1, &limit));
    EXPECT_EQ(limit, 7800);
}

TEST_F(ClefMoveTest, AClefAwayFromTheStartNeverMovesToItsStart)
{
    clef->MoveTo(nullptr, 0);
    EXPECT_EQ(clef->GetLogicalPos(), 1);
    clef->MoveTo(nullptr, -500);
    EXPECT_EQ(clef->GetLogicalPos(), 1);
    CClefChunk* start = AddClef(s, s.measure(), 0);
    start->MoveTo(nullptr, 0);
    EXPECT_EQ(start->GetLogicalPos(), 0);
}

// ---------------------------------------------------------------------------
// Editing answers

TEST(ClefEditing, ThePaletteCommandOfEachType)
{
    const unsigned commands[] = {16447, 16448, 16449, 16450, 16451, 16452, 16453, 16454, 16455, 16553, 16447};
    for (int type = 1; type <= 11; ++type)
        EXPECT_EQ(CClefChunk(1, static_cast<ClefType>(type)).GetMainCommand(nullptr), commands[type - 1]) << type;
    EXPECT_EQ(CClefChunk(1, static_cast<ClefType>(0)).GetMainCommand(nullptr), 16447u);
    EXPECT_EQ(CClefChunk(1, static_cast<ClefType>(40)).GetMainCommand(nullptr), 16447u);
}

struct RealizableCase
{
    const char* name;
    unsigned mode;
    unsigned command;
    unsigned options;
    bool accepted;
};

TEST(ClefEditing, AcceptsTheClefCommandsOfItsModes)
{
    const RealizableCase cases[] = {
        {"AnyWithOptionBit0", 0, 12345, 1, true},
        {"InsertAClef", 0x10, 16450, 0, true},
        {"InsertAnotherSymbol", 0x10, 16434, 0, false},
        {"Select", 0x100, 12345, 0, true},
        {"DeleteAnything", 0x40, 0, 0, true},
        {"DeleteWithAClefCommand", 0x40, 16455, 0, true},
        {"DeleteWithAnotherCommand", 0x40, 16434, 0, false},
        {"InsertAnyWithoutCommand", 0x10010, 0, 0, true},
        {"InsertWithoutCommand", 0x10, 0, 0, false},
        {"PercussionClefCommandIsNotAClefCommand", 0x10, 16553, 0, false},
        {"NoMode", 0, 16447, 0, false},
    };
    CClefChunk treble(1);
    for (const RealizableCase& c : cases)
        EXPECT_EQ(treble.IsOperationRealizable(nullptr, c.mode, c.command, c.options), c.accepted) << c.name;
    // Percussion and tablature clefs accept nothing.
    for (ClefType type : {kClefPercussion, kClefTablature}) {
        CClefChunk clef(1, type);
        EXPECT_FALSE(clef.IsOperationRealizable(nullptr, 0x100, 0, 1));
        EXPECT_FALSE(clef.IsOperationRealizable(nullptr, 0x10, 16447, 0));
    }
}

TEST(ClefEditing, AClefGoesWithEveryCopyOfItsMeasure)
{
    CClefChunk clef(1);
    EXPECT_FALSE(clef.SelectedToCopy());
    EXPECT_TRUE(clef.IsToCopy());
    clef.Select();
    EXPECT_TRUE(clef.SelectedToCopy());
    EXPECT_TRUE(clef.HasSelected(0));
}

// ---------------------------------------------------------------------------
// Paste

class ClefPasteTest : public ::testing::Test
{
protected:
    ClefPasteTest() : s(2)
    {
        clef = AddClef(s, s.measure(0), 30000, kClefTablature);
        clef->SetMidiPitchForTabulatureStringDirect(2, 60);
    }

    CClefChunk* Paste(const ClipboardData* clipboard, CMeasure* measure, int offset)
    {
        s.op().BeginOperation(44000);
        CMeasureChunk* copy = clef->PasteCopyOfSelf(measure, &s.op(), &map, clipboard, offset);
        s.op().FinishOperation();
        return dynamic_cast<CClefChunk*>(copy);
    }

    ChunkScore s;
    CClefChunk* clef = nullptr;
    CPasteAssociationsMap map;
};

TEST_F(ClefPasteTest, ACopyCarriesTypeAndTuningAndIsRemembered)
{
    CClefChunk* copy = Paste(nullptr, s.measure(0), 1000);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetID(), clef->GetID());
    EXPECT_EQ(copy->GetMeasure(), s.measure(0));
    EXPECT_EQ(copy->GetLogicalPos(), 31000);
    EXPECT_EQ(copy->GetClefType(), kClefTablature);
    EXPECT_EQ(copy->GetStringPitches(), clef->GetStringPitches());
    EXPECT_EQ(map.Find(clef->GetID()), copy);
    // The paste is one undoable step (which deletes the copy).
    const uint32_t copyId = copy->GetID();
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(s.measure(0)->FindChunkByID(copyId), nullptr);
}

TEST_F(ClefPasteTest, APlacePastTheMeasureGoesIntoTheNextOne)
{
    CClefChunk* copy = Paste(nullptr, s.measure(0), 5000);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMeasure(), s.measure(1));
    EXPECT_EQ(copy->GetLogicalPos(), 35000 - 32768);
    // Without a next measure nothing is pasted.
    EXPECT_EQ(Paste(nullptr, s.measure(1), 5000), nullptr);
}

TEST_F(ClefPasteTest, OnlyTheOptionsForClefsBringThem)
{
    // Clefs come with a whole structure or with systems inserted with their
    // signatures; a paste into measures or existing systems leaves them.
    struct Case
    {
        const char* name;
        bool insert;
        bool withSignatures;
        bool wholeStructure;
        bool before;
        bool pasted;
    };
    for (const Case& c : {Case{"no option", false, false, false, false, false},
                          Case{"whole structure", false, false, true, false, true},
                          Case{"systems inserted", true, true, false, false, true},
                          Case{"insert alone", true, false, false, false, false},
                          Case{"systems merged", false, true, false, false, false},
                          Case{"before alone", false, false, false, true, false}}) {
        ClipboardData options;
        options.m_bInsert = c.insert;
        options.m_bWithSignatures = c.withSignatures;
        options.m_bWholeStructure = c.wholeStructure;
        options.m_bBefore = c.before;
        EXPECT_EQ(Paste(&options, s.measure(0), 100) != nullptr, c.pasted) << c.name;
    }
}

} // namespace
} // namespace qn
