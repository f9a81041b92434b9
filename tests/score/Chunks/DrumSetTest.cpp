// The drum set of a staff: its default kits, the lookups in both
// directions, the arrangement for a track's notes and its bytes in files of
// both generations.
#include "../Structure/StructureTestSupport.h"
#include "EnfBytes.h"
#include "EnfDamage.h"
#include "EnfRecordBytes.h"
#include "Score/Records/ENFLoader.h"
#include "Score/Records/ENFSaver.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kDrumMiddleLine = 0x88004;  // own staff, staff pitch 0x8004
constexpr int kBottomLine = 0x88000;

TEST(DrumSet, EachKitIsTheFiveLineKitWithItsOuterPositionsCleared)
{
    const CDrumSet::Kit& five = CDrumSet::kDefaultKits[4];
    for (int kit = 1; kit <= CDrumSet::kKits; ++kit) {
        for (int position = 0; position < CDrumSet::kPositions; ++position) {
            const bool inside = position >= 10 - 2 * kit && position <= 14 + 2 * kit;
            EXPECT_EQ(CDrumSet::kDefaultKits[kit - 1][position], inside ? five[position] : 0)
                << "kit " << kit << " position " << position;
        }
    }
    EXPECT_EQ(five[0], 36);
    EXPECT_EQ(five[24], 81);
}

TEST(DrumSet, ANewDrumSetHoldsTheDefaultKits)
{
    const CDrumSet drums;
    for (int kit = 1; kit <= CDrumSet::kKits; ++kit) {
        unsigned char table[CDrumSet::kPositions];
        CDrumSet::MakeDefault(kit, table);
        for (int position = 0; position < CDrumSet::kPositions; ++position)
            EXPECT_EQ(drums.GetEntry(kit, position), table[position]);
    }
    unsigned char none[CDrumSet::kPositions];
    std::fill(std::begin(none), std::end(none), 9);
    CDrumSet::MakeDefault(6, none);
    EXPECT_EQ(std::count(std::begin(none), std::end(none), 0), CDrumSet::kPositions);
}

TEST(DrumSet, TheMiddleLinePlaysTheCrashCymbalAndTheBottomLineTheOpenHiHat)
{
    const CDrumSet drums;
    EXPECT_EQ(drums.GetMidiPitch(5, kDrumMiddleLine), 49);
    EXPECT_EQ(drums.GetMidiPitch(5, kBottomLine), 46);
    EXPECT_EQ(drums.GetMidiPitch(1, kDrumMiddleLine), 49);
}

struct LinesCase
{
    int lines;
    int kit;
};

TEST(DrumSet, ALineCountOutsideOneToFiveWrapsAround)
{
    for (const LinesCase& c : {LinesCase{1, 1}, LinesCase{5, 5}, LinesCase{6, 1}, LinesCase{0, 5},
                               LinesCase{-1, 4}, LinesCase{-5, 5}, LinesCase{12, 2}})
        EXPECT_EQ(CDrumSet::GetKitForLines(c.lines), c.kit) << c.lines << " lines";
    // Position 2 is empty in kit 1 and plays 60 in kit 4 (-1 lines).
    const CDrumSet drums;
    EXPECT_EQ(drums.GetMidiPitch(-1, CDrumSet::kFirstPitch + 2), 60);
    EXPECT_EQ(drums.GetMidiPitch(0, CDrumSet::kFirstPitch), 36);
}

TEST(DrumSet, PitchesOutsideThePositionsPlayNothing)
{
    const CDrumSet drums;
    EXPECT_EQ(drums.GetMidiPitch(5, CDrumSet::kFirstPitch - 1), 0);
    EXPECT_EQ(drums.GetMidiPitch(5, CDrumSet::kFirstPitch + 25), 0);
    EXPECT_EQ(drums.GetMidiPitch(5, 0x18004), 0);   // the middle line of the staff below
    EXPECT_EQ(drums.GetMidiPitch(5, 0x208004), 0);  // of the staff above
}

TEST(DrumSet, FindsTheLowestPlaceOfANote)
{
    CDrumSet drums;
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(5, 46), 0x88000);
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(1, 35), -1);
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(1, 0), -1);  // no instrument is no place
    drums.SetMidiPitchForStaffPitch(5, CDrumSet::kFirstPitch + 20, 36);
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(5, 36), CDrumSet::kFirstPitch);
}

TEST(DrumSet, StoresANoteOnlyInsideThePositions)
{
    CDrumSet drums;
    drums.SetMidiPitchForStaffPitch(3, kDrumMiddleLine, 70);
    EXPECT_EQ(drums.GetEntry(3, 12), 70);
    EXPECT_EQ(drums.GetEntry(5, 12), 49);
    const CDrumSet before = drums;
    for (int pitch : {CDrumSet::kFirstPitch - 1, CDrumSet::kFirstPitch + 25, 0x18004, 0})
        drums.SetMidiPitchForStaffPitch(5, pitch, 70);
    EXPECT_EQ(drums, before);
}

TEST(DrumSet, SettingWithSwapNeverPutsANoteTwiceIntoAKit)
{
    CDrumSet drums;
    drums.SetWithSwap(5, 12, 38);
    EXPECT_EQ(drums.GetEntry(5, 12), 38);
    EXPECT_EQ(drums.GetEntry(5, 6), 49);  // where 38 was
    drums.SetWithSwap(5, 3, 100);         // a new note simply replaces
    EXPECT_EQ(drums.GetEntry(5, 3), 100);
    const CDrumSet before = drums;
    drums.SetWithSwap(0, 12, 38);
    drums.SetWithSwap(6, 12, 38);
    drums.SetWithSwap(5, 25, 38);
    drums.SetWithSwap(5, -1, 38);
    EXPECT_EQ(drums, before);
}

std::array<char, 256> Used(std::initializer_list<int> notes)
{
    std::array<char, 256> used{};
    for (int note : notes)
        used[static_cast<std::size_t>(note)] = 1;
    return used;
}

struct SetupCase
{
    const char* name;
    std::vector<int> notes;
    int lines;
    std::vector<int> positions;  // where the ascending notes stand in that kit
};

class DrumSetSetup : public ::testing::TestWithParam<SetupCase>
{
};

TEST_P(DrumSetSetup, ArrangesAKitForTheNotesOfATrack)
{
    const SetupCase& c = GetParam();
    std::array<char, 256> used{};
    for (int note : c.notes)
        used[static_cast<std::size_t>(note)] = 1;
    CDrumSet drums;
    EXPECT_EQ(drums.SetupForPitches(used.data()), c.lines);
    for (std::size_t i = 0; i < c.positions.size(); ++i)
        EXPECT_EQ(drums.GetEntry(c.lines, c.positions[i]), c.notes[i]) << "note " << c.notes[i];
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, DrumSetSetup,
    ::testing::Values(SetupCase{"OneNote", {38}, 1, {12}},
                      SetupCase{"TwoNotes", {36, 42}, 2, {10, 14}},
                      SetupCase{"ThreeNotes", {36, 38, 42}, 3, {10, 12, 14}},
                      SetupCase{"FourNotes", {35, 36, 38, 42}, 3, {10, 11, 12, 14}},
                      SetupCase{"FiveNotes", {35, 36, 38, 42, 49}, 3, {10, 11, 12, 13, 14}},
                      SetupCase{"SixNotes", {35, 36, 38, 42, 46, 49}, 2, {9, 10, 11, 13, 14, 15}}),
    qn::test::CaseName<SetupCase>);

TEST(DrumSet, ATrackOfOneNoteGetsAOneLineStaffWithTheNoteOnItsLine)
{
    CDrumSet drums;
    const std::array<char, 256> used = Used({38});
    ASSERT_EQ(drums.SetupForPitches(used.data()), 1);
    EXPECT_EQ(drums.GetMidiPitch(1, kDrumMiddleLine), 38);
    EXPECT_EQ(drums.GetStaffPitchForMidiPitch(1, 38), kDrumMiddleLine);
}

TEST(DrumSet, ManyNotesFillTheFiveLineKitFromTheMiddleOutwards)
{
    CDrumSet drums;
    // 36 and 38 are in the kit already; 100, 101 and 102 are not.  The
    // track also uses 49 (position 12) and 51 (position 13), which stay.
    const std::array<char, 256> used = Used({36, 38, 49, 51, 100, 101, 102});
    ASSERT_EQ(drums.SetupForPitches(used.data()), 5);
    EXPECT_EQ(drums.GetEntry(5, 12), 49);
    EXPECT_EQ(drums.GetEntry(5, 13), 51);
    EXPECT_EQ(drums.GetEntry(5, 11), 100);
    EXPECT_EQ(drums.GetEntry(5, 14), 101);
    EXPECT_EQ(drums.GetEntry(5, 10), 102);
    EXPECT_EQ(drums.GetEntry(5, 0), 36);
    EXPECT_EQ(drums.GetEntry(5, 6), 38);

    CDrumSet untouched;
    const std::array<char, 256> none{};
    EXPECT_EQ(untouched.SetupForPitches(none.data()), 5);
    EXPECT_EQ(untouched, CDrumSet());
}

TEST(DrumSet, ANoteFindsNoPlaceWhenEveryPlaceHoldsAUsedNote)
{
    CDrumSet drums;
    std::array<char, 256> used{};
    for (int position = 0; position < CDrumSet::kPositions; ++position)
        used[CDrumSet::kDefaultKits[4][position]] = 1;
    used[120] = 1;
    ASSERT_EQ(drums.SetupForPitches(used.data()), 5);
    EXPECT_EQ(drums, CDrumSet());
}

TEST(DrumSet, DrumSetsDifferingInOneEntryAreUnequal)
{
    CDrumSet a;
    CDrumSet b;
    EXPECT_EQ(a, b);
    b.SetMidiPitchForStaffPitch(1, CDrumSet::kFirstPitch + 8, 47);
    EXPECT_NE(a, b);
}

// The 125 bytes of a drum set whose entry of kit k and position p is
// 5k + p, so that every byte tells where it belongs.
std::vector<char> NumberedKits()
{
    std::vector<char> bytes;
    for (int kit = 1; kit <= 5; ++kit)
        for (int position = 0; position < 25; ++position)
            bytes.push_back(static_cast<char>(5 * kit + position));
    return bytes;
}

TEST(DrumSet, AStaffOfAFileOf576ReadsItsOwnFiveKits)
{
    CENFLoader loader(NumberedKits(), nullptr);
    loader.m_version = 576;
    CStaff staff(1);
    staff.LoadDrumSet(loader);
    EXPECT_TRUE(loader.IsAtEnd());
    EXPECT_EQ(staff.GetDrumSet().GetEntry(1, 0), 5);
    EXPECT_EQ(staff.GetDrumSet().GetEntry(3, 7), 22);
    EXPECT_EQ(staff.GetDrumSet().GetEntry(5, 24), 49);

    CENFSaver saver{CString()};
    staff.GetDrumSet().Save(saver);
    EXPECT_EQ(std::vector<char>(saver.GetBytes(), saver.GetBytes() + saver.GetLength()), NumberedKits());
}

TEST(DrumSet, AShortTableIsDamage)
{
    CENFLoader loader(std::vector<char>(124, 1), nullptr);
    loader.m_version = 576;
    CDrumSet drums;
    EXPECT_EQ(DamageOf([&] { drums.Load(loader); }), CENFException::truncated);
}

// The record of a score of version 575: no parts, no text styles, and the
// file's one drum table.
std::vector<char> ScoreRecordOf575(const std::vector<char>& drumTable)
{
    return Concat({
        IdList({}),                                     // no parts
        OldStr("T"), OldStr("C"),                       // title, composer (no encoding byte before 583)
        U16(4), U8(0), U16(120),                        // default tempo
        U16(0), U16(0),                                 // voices: none, instrument set 0
        I32(0),                                         // text styles: none
        U32(0), U32(0),                                 // properties; no palette state before 581
        U16(0),                                         // drum patterns
        U32(0),                                         // drum part (513)
        drumTable,                                      // the drum table (512 to 575)
        std::vector<char>(128, 0),                      // volume table (528)
        U32(64), U32(100),                              // drum pan and volume (525)
        U8(0),                                          // scan-synchronised (516)
    });
}

TEST(DrumSet, EveryStaffOfAFileOf575TakesTheFilesTableAsItsFiveLineKit)
{
    std::vector<char> table;
    for (int position = 0; position < 25; ++position)
        table.push_back(static_cast<char>(100 + position));
    const std::vector<char> record = ScoreRecordOf575(table);
    CENFLoader loader(record, nullptr);
    loader.m_version = 575;
    std::vector<unsigned> parts;
    loader.LoadIDList(parts);
    CScore score;
    score.LoadContents(loader);
    EXPECT_TRUE(loader.IsAtEnd());

    CDrumSet expected;
    for (int position = 0; position < 25; ++position)
        expected.SetMidiPitchForStaffPitch(5, CDrumSet::kFirstPitch + position, 100 + position);
    EXPECT_EQ(loader.m_drumSet, expected);

    // The staves of such a file read nothing: each takes the file's table.
    const long long at = loader.m_cursor;
    CStaff first(1);
    CStaff second(2);
    first.LoadDrumSet(loader);
    second.LoadDrumSet(loader);
    EXPECT_EQ(loader.m_cursor, at);
    EXPECT_EQ(first.GetDrumSet(), expected);
    EXPECT_EQ(second.GetDrumSet(), expected);
    EXPECT_EQ(first.GetDrumSet().GetMidiPitch(5, kDrumMiddleLine), 112);
    EXPECT_EQ(first.GetDrumSet().GetMidiPitch(1, kDrumMiddleLine), 49);  // kits 1 to 4 stay
}


// A staff record of a file of version 575: no drum set of its own.
std::vector<char> StaffRecordOf575(uint32_t part, int index)
{
    std::vector<char> instruments;
    for (int voice = 0; voice < 4; ++voice)
        instruments = Concat({instruments,
                              U32(0), U8(voice), U8(0), I32(100), U8(255),  // device, channel, lock, transposition,
                                                                            //   program (521)
                              U8(1), U8(90),                                // flags: a volume (530), the volume
                              U8(0), U8(0)});                               // mute, solo (527)
    return Concat({
        U32(part), U32(static_cast<uint32_t>(index)),   // part, staff index
        OldStr("Drums"), OldStr(""),                    // name, abbreviation (no encoding byte before 583)
        U32(0), U32(0), U8(0),                          // bracketing, template index, kind
        instruments,                                    // the four voice instruments
        // no drum set before 576
        IdList({}), IdList({}),                         // measures, spanning symbols
    });
}

TEST(DrumSet, EveryStaffOfAScoreFileOf575PlaysTheFilesOneTableOnFiveLines)
{
    std::vector<char> table;
    for (int position = 0; position < 25; ++position)
        table.push_back(static_cast<char>(100 + position));
    std::vector<char> scor = ScoreRecordOf575(table);
    scor.erase(scor.begin(), scor.begin() + 2);  // the part list goes first
    scor = Concat({IdList({1}), scor});
    const std::vector<char> part = Concat({
        OldStr("Kit"), U8(0), U8(0),                    // name, header flags
        I32(0), I32(0),                                 // title and composer positions (523)
        U16(1), U16(0), U16(0),                         // mode, paper, orientation
        [] {                                            // four templates of 518 to 577
            std::vector<char> all;
            for (int i = 0; i < 4; ++i)
                all = Concat({all, I32(77724), I32(100584), I32(1), I32(2), I32(3), I32(4), U8(0), U8(0),
                              OldStr(""), U8(0), I32(0), I32(0)});
            return all;
        }(),
        I32(0),                                         // no scanned pages
        IdList({2, 3}), IdList({}), U16(0),             // two staves, no systems, no scans
    });
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, Concat({Header(575), Record("scor", 0, scor), Record("part", 1, part),
                                       Record("staf", 2, StaffRecordOf575(1, 0)),
                                       Record("staf", 3, StaffRecordOf575(1, 1))}))
                    .loaded);
    CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 2);
    CDrumSet expected;
    for (int position = 0; position < 25; ++position)
        expected.SetMidiPitchForStaffPitch(5, CDrumSet::kFirstPitch + position, 100 + position);
    for (int staff = 0; staff < 2; ++staff) {
        EXPECT_EQ(manager->GetStaffRef(staff)->GetDrumSet(), expected) << staff;
        EXPECT_EQ(manager->GetStaffRef(staff)->GetDrumSet().GetMidiPitch(5, kDrumMiddleLine), 112);
        EXPECT_EQ(manager->GetStaffRef(staff)->GetDrumSet().GetMidiPitch(1, kDrumMiddleLine), 49);
    }
    // Saved again, each staff holds the five kits itself.
    CQuillatone4Doc again;
    ASSERT_TRUE(LoadScore(again, SaveBytes(*doc.GetScore())).loaded);
    EXPECT_EQ(again.GetScore()->GetPart(0)->GetSystemManager()->GetStaffRef(1)->GetDrumSet(), expected);
}

} // namespace
} // namespace qn
