// The records of the grid ('syst', 'staf', 'meas', 'brln') read from
// hand-built bytes of every file version that changed them, whole
// structure-only files that load and save back byte for byte, and grids
// that are not whole, which are damaged files.
#include "DocPropertiesBytes.h"
#include "EnfLongRecordBytes.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "StructureTestSupport.h"

#include "../Chunks/ChunkTestSupport.h"

#include "MIDI/Model/MidiInstrument.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/Staff.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Reads one record of the version into the object.
template <typename T>
std::unique_ptr<T> ReadRecord(const std::vector<char>& record, unsigned version)
{
    CENFLoader loader(record, nullptr);
    loader.m_version = static_cast<unsigned short>(version);
    const CENFRecordHeader header = loader.BeginRecord();
    auto object = std::make_unique<T>(header.id);
    object->Load(loader);
    loader.EndRecord(header);
    EXPECT_TRUE(loader.IsAtEnd());
    return object;
}

std::vector<char> DefaultDrumSetBytes()
{
    CENFSaver saver{CString()};
    CDrumSet().Save(saver);
    return WrittenBytes(saver);
}

// ---------------------------------------------------------------------------
// 'syst'

std::vector<char> SystemPayload(int distance16, int width = 10668)
{
    return Concat({
        U32(1),              // part
        U32(4), U32(8),      // begin and end barline
        U32(0),              // no time signature
        I32(0),              // multi-rest count
        IdList({6, 7}),      // measures in staff order
        I32(width),          // favourite width
        U16(static_cast<unsigned>(distance16) & 0xFFFF),  // parameter 0, 16 bits
        I32(11), I32(-12), I32(13), I32(14),              // parameters 1 to 4
        U8(0),               // not locked to its time signature
    });
}

TEST(SystemRecordTest, ReadsEveryFieldAndSignExtendsTheSystemDistance)
{
    const auto system = ReadRecord<CSystem>(Record("syst", 5, SystemPayload(-5, 7000)), 586);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kSystemDistance), -5);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kLeftIndent), 11);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kRightIndent), -12);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kStaffNamePos), 13);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kTopOffset), 14);
    EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kLockToTimeSignature), 0);
    EXPECT_EQ(system->GetFavouriteSystemParam(6), 0);
    EXPECT_EQ(system->GetFavouriteWidth(), 7000);
    EXPECT_EQ(system->GetNumOfMeasures(), 2);
    EXPECT_TRUE(system->IsOnList(0, 6));
    EXPECT_TRUE(system->IsOnList(0, 7));
    EXPECT_TRUE(system->IsOnList(2, 4));
    EXPECT_TRUE(system->IsOnList(2, 8));
}

TEST(SystemRecordTest, TheSystemDistanceKeepsSixteenBitsAndNoTimeSignatureWritesZero)
{
    CSystem system(5);
    system.SetFavouriteSystemParamDirect(CSystem::kSystemDistance, 70000);
    CENFSaver saver{CString()};
    system.Save(saver, false);
    const std::vector<char> expected = Record(
        "syst", 5,
        Concat({U32(0), U32(0), U32(0),   // no part, no barlines
                U32(0),                   // no time signature
                I32(0), IdList({}),       // no multi-rest, no measures
                I32(10668), U16(4464),    // width; 70000 keeps its low 16 bits
                I32(0), I32(0), I32(0), I32(0), U8(1)}));
    EXPECT_EQ(WrittenBytes(saver), expected);
    EXPECT_EQ(ReadRecord<CSystem>(expected, 586)->GetFavouriteSystemParam(CSystem::kSystemDistance), 4464);
}

TEST(SystemRecordTest, AWidthBelowOneIsKeptAsOne)
{
    CSystem system(1);
    for (int width : {0, -3}) {
        system.SetFavouriteWidth(width);
        EXPECT_EQ(system.GetFavouriteWidth(), 1);
        EXPECT_EQ(system.GetCurrentWidth(), 1);
    }
}

TEST(SystemRecordTest, AnUnrepresentableWidthFactorKeepsTheFavouriteWidth)
{
    CSystem system(1);
    system.SetFavouriteWidth(1000);
    system.SetCurrentWidthByFactor(1.5);
    EXPECT_EQ(system.GetCurrentWidth(), 1500);
    for (double factor : {1e12, -1e12, 0.0 / 0.0}) {
        system.SetCurrentWidthByFactor(factor);
        EXPECT_EQ(system.GetCurrentWidth(), 1000);
    }
}

// ---------------------------------------------------------------------------
// 'staf'

// One instrument block as a file of the version holds it.
std::vector<char> InstrumentBlock(unsigned version, int voice)
{
    std::vector<char> block = Concat({
        U32(static_cast<uint32_t>(voice + 1)),  // device
        U8(static_cast<unsigned>(voice + 9)),   // channel
        U8(voice == 1 ? 1 : 0),                 // lock
        I32(voice == 2 ? 100 : -voice),         // transposition; 100: none of its own
        U8(voice == 3 ? 255 : 40 + voice),      // program; 255: none of its own
    });
    if (version < 527)
        return block;
    if (version < 530)
        return Concat({block, U8(90 + voice), U8(30 + voice), U8(voice & 1), U8(voice >> 1)});
    // From 530 the settings byte says which of volume and pan follow.
    const unsigned flags = static_cast<unsigned>(voice);  // 0 none, 1 volume, 2 pan, 3 both
    block = Concat({block, U8(flags)});
    if ((flags & 1) != 0)
        block = Concat({block, U8(90 + voice)});
    if ((flags & 2) != 0)
        block = Concat({block, U8(30 + voice)});
    return Concat({block, U8(voice & 1), U8(voice >> 1)});
}

std::vector<char> StaffPayload(unsigned version, const std::vector<char>& drumSet)
{
    std::vector<char> payload = Concat({
        U32(1),                   // part
        U32(3),                   // staff index
        // name: before 583 the file's own 8-bit encoding
        version >= 583 ? Str("Flöte") : OldStr("Fl\xF6te"),
        version >= 583 ? Str("") : OldStr(""),            // abbreviation
        U32(0x127),               // bracketing flags
        U32(4),                   // template index
        U8(2),                    // an ossia below
    });
    if (version >= 521)
        for (int voice = 0; voice < 4; ++voice)
            payload = Concat({payload, InstrumentBlock(version, voice)});
    if (version >= 576)
        payload = Concat({payload, drumSet});
    return Concat({payload, IdList({20, 21}), IdList({30})});
}

struct StaffVersionCase
{
    unsigned version;
    bool instruments;
    bool volumeAndPan;
    bool ownDrumSet;
};

class StaffRecordVersions : public ::testing::TestWithParam<StaffVersionCase>
{
};

TEST_P(StaffRecordVersions, ReadTheFieldsOfTheirVersion)
{
    const StaffVersionCase& c = GetParam();
    // A drum set that differs from the default everywhere it is read from.
    CDrumSet own;
    own.SetWithSwap(2, 7, 81);
    CENFSaver ownSaver{CString()};
    own.Save(ownSaver);
    CDrumSet fromScore;
    fromScore.SetWithSwap(1, 9, 35);

    CENFLoader loader(Record("staf", 9, StaffPayload(c.version, WrittenBytes(ownSaver))), nullptr);
    loader.m_version = static_cast<unsigned short>(c.version);
    loader.m_drumSet = fromScore;
    const CENFRecordHeader header = loader.BeginRecord();
    CStaff staff(header.id);
    staff.Load(loader);
    loader.EndRecord(header);
    EXPECT_TRUE(loader.IsAtEnd());

    EXPECT_EQ(staff.GetIndex(), 3);
    EXPECT_EQ(staff.GetOwnName(), "Flöte");
    EXPECT_EQ(staff.GetAbbreviation(), "");
    EXPECT_EQ(staff.GetBracketing(), 0x127u);
    EXPECT_EQ(staff.GetTemplateIndex(), 4);
    EXPECT_EQ(staff.GetKind(), kStaffOssiaBelow);
    EXPECT_EQ(staff.GetNumOfMeasures(), 2);
    EXPECT_TRUE(staff.IsOnList(1, 21));
    EXPECT_TRUE(staff.IsOnList(2, 30));
    EXPECT_EQ(staff.GetDrumSet(), c.ownDrumSet ? own : fromScore);
    for (int voice = 0; voice < 4; ++voice) {
        SCOPED_TRACE("voice " + std::to_string(voice));
        const CMidiInstrument* instrument = StaffInstrument(&staff, voice);
        ASSERT_NE(instrument, nullptr);
        EXPECT_EQ(instrument->GetCorrespondingScoreStaff(), &staff);
        EXPECT_EQ(instrument->GetCorrespondingVoice(), voice);
        if (!c.instruments) {
            EXPECT_EQ(instrument->GetDevice(), 0);
            EXPECT_FALSE(instrument->HasSpecialInstrument());
            continue;
        }
        EXPECT_EQ(instrument->GetDevice(), voice + 1);
        EXPECT_EQ(instrument->GetChannel(), voice + 9);
        EXPECT_EQ(instrument->GetLock(), voice == 1);
        EXPECT_EQ(instrument->HasSpecialTransposition(), voice != 2);
        EXPECT_EQ(instrument->HasSpecialInstrument(), voice != 3);
        EXPECT_EQ(instrument->GetStoredBasicInstrument(), voice != 3 ? 40 + voice : CMidiInstrument::kNoProgram);
        const bool volume = c.volumeAndPan && (c.version < 530 || (voice & 1) != 0);
        const bool pan = c.volumeAndPan && (c.version < 530 || (voice & 2) != 0);
        EXPECT_EQ(instrument->IsVolumeSet(), volume);
        EXPECT_EQ(instrument->GetVolume(), volume ? 90 + voice : 100);
        EXPECT_EQ(instrument->IsPanSet(), pan);
        EXPECT_EQ(instrument->GetPan(), pan ? 30 + voice : 64);
        EXPECT_EQ(instrument->GetMuteFlag(), c.volumeAndPan && (voice & 1) != 0);
        EXPECT_EQ(instrument->GetSoloFlag(), c.volumeAndPan && (voice >> 1) != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, StaffRecordVersions,
                         ::testing::Values(StaffVersionCase{520, false, false, false},
                                           StaffVersionCase{526, true, false, false},
                                           StaffVersionCase{528, true, true, false},
                                           StaffVersionCase{530, true, true, false},
                                           StaffVersionCase{575, true, true, false},
                                           StaffVersionCase{576, true, true, true},
                                           StaffVersionCase{586, true, true, true}),
                         [](const ::testing::TestParamInfo<StaffVersionCase>& info) {
                             return "Version" + std::to_string(info.param.version);
                         });

TEST(StaffRecordTest, AStaffWritesTheCurrentLayout)
{
    CStaff staff(9);
    staff.CreateStaff(nullptr, 2, 0);
    staff.SetNameDirect("Flöte", "");
    staff.SetBracketingDirect(0x127);
    staff.SetTemplateIndexDirect(4);
    staff.SetKind(kStaffOssiaBelow);
    for (int voice = 0; voice < 4; ++voice) {
        CMidiInstrument* instrument = StaffInstrument(&staff, voice);
        instrument->SetDevice(voice + 1);
        instrument->SetChannel(voice + 9);
        instrument->SetLock(voice == 1);
        if (voice != 2)
            instrument->SetStoredTransposition(-voice);
        if (voice != 3)
            instrument->SetBasicInstrument(40 + voice);
        if ((voice & 1) != 0)
            instrument->SetVolume(90 + voice);
        if ((voice & 2) != 0)
            instrument->SetPan(30 + voice);
        instrument->SetMuteFlag((voice & 1) != 0);
        instrument->SetSoloFlag((voice >> 1) != 0);
    }
    CENFSaver saver{CString()};
    staff.Save(saver, false);
    std::vector<char> payload = Concat({U32(0), U32(2), Str("Flöte"), Str(""), U32(0x127), U32(4), U8(2)});
    for (int voice = 0; voice < 4; ++voice)
        payload = Concat({payload, InstrumentBlock(586, voice)});
    payload = Concat({payload, DefaultDrumSetBytes(), IdList({}), IdList({})});
    EXPECT_EQ(WrittenBytes(saver), Record("staf", 9, payload));
}

// A staff of a long score: its record passes 65535 bytes and takes the long
// form; past 65534 measures its list count does too.
TEST(StaffRecordTest, ALongStaffRecordReadsEveryIdentifier)
{
    for (const uint32_t measures : {17000u, 70000u}) {
        SCOPED_TRACE(measures);
        std::vector<char> payload = Concat({U32(1), U32(0), Str("Long"), Str(""), U32(7), U32(0), U8(0)});
        for (int voice = 0; voice < 4; ++voice)
            payload = Concat({payload, InstrumentBlock(586, voice)});
        payload = Concat({payload, DefaultDrumSetBytes(), IdCount(measures)});
        for (uint32_t i = 0; i < measures; ++i) {
            const std::vector<char> id = U32(1000 + 2 * i);
            payload.insert(payload.end(), id.begin(), id.end());
        }
        payload = Concat({payload, IdList({30, 31})});

        CENFLoader loader(LongRecord("staf", 9, payload), nullptr);
        const CENFRecordHeader header = loader.BeginRecord();
        EXPECT_EQ(header.id, 9u);
        CStaff staff(header.id);
        staff.Load(loader);
        EXPECT_EQ(loader.m_cursor, loader.GetReadEnd()) << "the payload was not read to the record's end";
        loader.EndRecord(header);
        EXPECT_TRUE(loader.IsAtEnd());
        EXPECT_EQ(staff.GetOwnName(), "Long");
        EXPECT_EQ(staff.GetNumOfMeasures(), static_cast<int>(measures));
        EXPECT_TRUE(staff.IsOnList(1, 1000));
        EXPECT_TRUE(staff.IsOnList(1, 1000 + 2 * (measures - 1)));
        EXPECT_FALSE(staff.IsOnList(1, 1001));
        EXPECT_FALSE(staff.IsOnList(1, 1000 + 2 * measures));
        EXPECT_TRUE(staff.IsOnList(2, 30));
        EXPECT_TRUE(staff.IsOnList(2, 31));
        EXPECT_FALSE(staff.IsOnList(2, 1000));
    }
}

// ---------------------------------------------------------------------------
// 'meas'

std::vector<char> MeasurePayload(unsigned version)
{
    std::vector<char> payload = Concat({
        U32(5), U32(2), U32(0),   // system, staff, key signature
        I32(1000), I32(2000),     // top and bottom distance
        U16(700),                 // line distance, 16 bits
    });
    if (version >= 518)
        payload = Concat({payload, U32(0x08800000)});  // vertical base
    if (version >= 576)
        payload = Concat({payload, I32(32770), I32(1)});  // line offset, then line count
    if (version >= 580)
        payload = Concat({payload, U32(0x10)});  // hidden lines
    return Concat({
        payload,
        U16(2), I32(10), I32(20), I32(30), I32(40),  // recognized on page 2
        U8(0), U8(7),                                 // hidden; repeats the last measure
        IdList({41, 42}),                             // chunks
    });
}

struct MeasureVersionCase
{
    unsigned version;
    std::array<int, CMeasure::kParamCount> params;
};

class MeasureRecordVersions : public ::testing::TestWithParam<MeasureVersionCase>
{
};

TEST_P(MeasureRecordVersions, ReadTheParametersOfTheirVersion)
{
    const MeasureVersionCase& c = GetParam();
    const auto measure = ReadRecord<CMeasure>(Record("meas", 6, MeasurePayload(c.version)), c.version);
    for (int i = 0; i < CMeasure::kParamCount; ++i)
        EXPECT_EQ(measure->GetFavouriteMeasureParam(i), c.params[static_cast<std::size_t>(i)]) << "parameter " << i;
    EXPECT_EQ(measure->GetFavouriteMeasureParam(7), 0);
    EXPECT_EQ(measure->GetRecogRect(), CRecogRect(2, CRect(10, 30, 20, 40)));
    EXPECT_FALSE(measure->IsVisible());
    EXPECT_TRUE(measure->IsRepeatLast());
    EXPECT_EQ(measure->GetNumChunkIDs(), 2);
    EXPECT_TRUE(measure->IsOnList(0, 5));
    EXPECT_TRUE(measure->IsOnList(1, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, MeasureRecordVersions,
    ::testing::Values(MeasureVersionCase{517, {1000, 2000, 700, 0x087FF900, 5, 32768, 0}},
                      MeasureVersionCase{518, {1000, 2000, 700, 0x08800000, 5, 32768, 0}},
                      MeasureVersionCase{576, {1000, 2000, 700, 0x08800000, 1, 32770, 0}},
                      MeasureVersionCase{580, {1000, 2000, 700, 0x08800000, 1, 32770, 0x10}}),
    [](const ::testing::TestParamInfo<MeasureVersionCase>& info) {
        return "Version" + std::to_string(info.param.version);
    });

TEST(MeasureRecordTest, ALineDistanceIsStoredInSixteenBits)
{
    CMeasure measure(6);
    measure.SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 65536 + 609);
    measure.SetFavouriteMeasureParamDirect(9, 1);  // no such parameter: nothing
    CENFSaver saver{CString()};
    measure.Save(saver, false);
    const std::vector<char> expected = Record(
        "meas", 6,
        Concat({U32(0), U32(0), U32(0),                // no system, staff or key signature
                I32(2286), I32(2286), U16(609),        // distances; 65536 + 609 keeps 609
                U32(0x087FF900), I32(32768), I32(5),   // vertical base, line offset, line count
                U32(0), U16(0xFFFF),                   // hidden lines, no recognition area
                U8(1), U8(0), IdList({})}));           // visible, no repeat, no chunks
    EXPECT_EQ(WrittenBytes(saver), expected);
}

TEST(MeasureRecordTest, ACopyListsOnlyTheEventsMarkedToCopy)
{
    ChunkScore doc;
    CMeasure* measure = doc.manager().GetFirstSystem()->GetMeasureRef(0);
    CVerticalEventChunk* kept = doc.AddEvent(measure, 100);
    CVerticalEventChunk* left = doc.AddEvent(measure, 200);
    measure->ToCopy(false);
    kept->ToCopy(true);
    CENFSaver copy{CString()};
    measure->Save(copy, true);
    CENFLoader reader(WrittenBytes(copy), nullptr);
    reader.m_version = 586;
    const CENFRecordHeader header = reader.BeginRecord();
    CMeasure loaded(header.id);
    loaded.Load(reader);
    EXPECT_EQ(loaded.GetNumChunkIDs(), 1);
    EXPECT_TRUE(loaded.IsOnList(2, kept->GetID()));
    EXPECT_FALSE(loaded.IsOnList(2, left->GetID()));
    CENFSaver whole{CString()};
    measure->Save(whole, false);
    CENFLoader wholeReader(WrittenBytes(whole), nullptr);
    wholeReader.m_version = 586;
    const CENFRecordHeader wholeHeader = wholeReader.BeginRecord();
    CMeasure all(wholeHeader.id);
    all.Load(wholeReader);
    EXPECT_EQ(all.GetNumChunkIDs(), 2);
}

// ---------------------------------------------------------------------------
// 'brln'

TEST(BarlineRecordTest, AFileOlderThan518KeepsTheRepeatCountOfTwo)
{
    const std::vector<char> old = Concat({I32(4), U32(0), U32(5), U32(1), IdList({}), U32(5), U8(1), U8(2), U8(1)});
    const auto barline = ReadRecord<CBarlineChunk>(Record("brln", 3, old), 517);
    EXPECT_EQ(barline->GetBarlineType(), kBarlineBeginRepeat);
    EXPECT_EQ(barline->GetProperty(kBarlineParamRepeatCount), 2);
    EXPECT_EQ(barline->GetProperty(kBarlineParamBreak), 2);
    EXPECT_EQ(barline->GetProperty(kBarlineParamHidden), 1);
    EXPECT_EQ(barline->GetAltRepeatNum(), 5u);
    EXPECT_TRUE(barline->GetAltRepeatEnd());

    const std::vector<char> current =
        Concat({I32(5), U32(4), U32(0), U32(1), IdList({77}), U32(0), U8(0), U8(3), U8(1), U8(0)});
    const auto later = ReadRecord<CBarlineChunk>(Record("brln", 3, current), 586);
    EXPECT_EQ(later->GetBarlineType(), kBarlineEndRepeat);
    EXPECT_EQ(later->GetProperty(kBarlineParamRepeatCount), 3);
    EXPECT_EQ(later->GetProperty(kBarlineParamBreak), 1);
    EXPECT_EQ(later->GetProperty(kBarlineParamHidden), 0);
    EXPECT_EQ(later->GetProperty(7), 0);
}

// ---------------------------------------------------------------------------
// Whole files of the grid

// Two parts: a piano of two staves and two systems, a flute of one staff
// and one system; the first measure of each staff holds its staff-name
// chunk.  Identifiers are those a new document gives in record order, so
// the file saves back unchanged.
struct GridFile
{
    std::vector<uint32_t> system5 = {6, 8};
    std::vector<uint32_t> system11 = {12, 13};
    std::vector<uint32_t> staff2 = {6, 12};
    std::vector<uint32_t> staff3 = {8, 13};
    uint32_t system11Begin = 10;
    uint32_t system11End = 14;
    uint32_t measure12System = 11;
    uint32_t measure8Staff = 3;
    int system11MultiRest = 0;

    static std::vector<char> Ids(const std::vector<uint32_t>& ids)
    {
        std::vector<char> list = U16(static_cast<unsigned>(ids.size()));
        for (uint32_t id : ids)
            list = Concat({list, U32(id)});
        return list;
    }
    static std::vector<char> Staff(uint32_t part, uint32_t index, const std::vector<uint32_t>& measures)
    {
        std::vector<char> payload = Concat({U32(part), U32(index), Str(""), Str(""), U32(7), U32(0), U8(0)});
        for (int voice = 0; voice < 4; ++voice)  // instruments of their own defaults
            payload = Concat({payload, U32(0), U8(0), U8(0), I32(100), U8(255), U8(0), U8(0), U8(0)});
        return Concat({payload, DefaultDrumSetBytes(), Ids(measures), IdList({})});
    }
    static std::vector<char> Barline(uint32_t part, uint32_t before, uint32_t after)
    {
        return Concat({I32(1), U32(before), U32(after), U32(part), IdList({}), U32(0), U8(0), U8(2), U8(0), U8(0)});
    }
    static std::vector<char> System(uint32_t part, uint32_t begin, uint32_t end, int multiRest,
                                    const std::vector<uint32_t>& measures)
    {
        return Concat({U32(part), U32(begin), U32(end), U32(0), I32(multiRest), Ids(measures), I32(10668), U16(0),
                       I32(0), I32(0), I32(0), I32(0), U8(1)});
    }
    static std::vector<char> Measure(uint32_t system, uint32_t staff, const std::vector<uint32_t>& chunks = {})
    {
        return Concat({U32(system), U32(staff), U32(0), I32(2286), I32(2286), U16(609), U32(0x087FF900), I32(32768),
                       I32(5), U32(0), U16(0xFFFF), U8(1), U8(0), Ids(chunks)});
    }

    std::vector<char> Bytes() const
    {
        return ScoreFile(586, {1, 15}, DocumentScoreContents(),
                         Concat({
                             Record("part", 1, PartPayload("Piano", {2, 3}, {5, 11})),
                             Record("staf", 2, Staff(1, 0, staff2)),
                             Record("staf", 3, Staff(1, 1, staff3)),
                             Record("brln", 4, Barline(1, 0, 5)),
                             Record("syst", 5, System(1, 4, 10, 0, system5)),
                             Record("meas", 6, Measure(5, 2, {7})),
                             Record("meta", 7, NameChunkPayload(6)),
                             Record("meas", 8, Measure(5, measure8Staff, {9})),
                             Record("meta", 9, NameChunkPayload(8)),
                             Record("brln", 10, Barline(1, 5, 11)),
                             Record("syst", 11, System(1, system11Begin, system11End, system11MultiRest, system11)),
                             Record("meas", 12, Measure(measure12System, 2)),
                             Record("meas", 13, Measure(11, 3)),
                             Record("brln", 14, Barline(1, 11, 0)),
                             Record("part", 15, PartPayload("Flute", {16}, {18})),
                             Record("staf", 16, Staff(15, 0, {19})),
                             Record("brln", 17, Barline(15, 0, 18)),
                             Record("syst", 18, System(15, 17, 21, 0, {19})),
                             Record("meas", 19, Measure(18, 16, {20})),
                             Record("meta", 20, NameChunkPayload(19)),
                             Record("brln", 21, Barline(15, 18, 0)),
                         }));
    }
};

class GridFileTest : public ::testing::Test
{
protected:
    CScore& Score() { return *doc.GetScore(); }

    CQuillatone4Doc doc;
};

TEST_F(GridFileTest, AStructureOnlyFileOfTwoPartsSavesBackByteForByte)
{
    GridFile grid;
    grid.system11MultiRest = 4;
    const std::vector<char> file = grid.Bytes();
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    ExpectSoundGrid(Score());
    const CSystemManager& piano = *Score().GetPart(0)->GetSystemManager();
    EXPECT_EQ(piano.GetNumOfStaffs(), 2);
    EXPECT_EQ(piano.GetNumOfSystems(), 2u);
    EXPECT_EQ(piano.GetSystemRef(1)->GetMeasureRef(1)->GetID(), 13u);
    // Bar numbers: the document's first bar is 1, the multi-rest counts
    // four bars.
    EXPECT_EQ(piano.GetSystemRef(1)->GetEndBarline()->GetNumber(), 6);
    EXPECT_EQ(SaveBytes(Score()), file);
    // And a save of the loaded score loads again into the same bytes.
    CQuillatone4Doc again;
    ASSERT_TRUE(LoadScore(again, SaveBytes(Score())).loaded);
    EXPECT_EQ(SaveBytes(*again.GetScore()), file);
}

TEST_F(GridFileTest, AStaffSlotThatNamesNothingIsFilledFromItsSystem)
{
    GridFile grid;
    grid.staff2 = {6, 99};
    ASSERT_TRUE(LoadScore(doc, grid.Bytes()).loaded);
    ExpectSoundGrid(Score());
    EXPECT_EQ(Score().GetPart(0)->GetSystemManager()->GetStaffRef(0)->GetMeasure(1)->GetID(), 12u);
}

TEST_F(GridFileTest, ACellThatNamesNothingGetsANewMeasure)
{
    GridFile grid;
    grid.system11 = {12, 99};
    grid.staff3 = {8, 98};
    ASSERT_TRUE(LoadScore(doc, grid.Bytes()).loaded);
    ExpectSoundGrid(Score());
    // Measure 13 is claimed by no cell and goes; the new measure takes the
    // next identifier after the twenty that stay.
    const CMeasure* made = Score().GetPart(0)->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(1);
    EXPECT_EQ(made->GetID(), 21u);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, 21u);
}

struct BrokenGridCase
{
    const char* name;
    void (*change)(GridFile&);
};

class BrokenGrid : public ::testing::TestWithParam<BrokenGridCase>
{
};

TEST_P(BrokenGrid, IsADamagedFile)
{
    GridFile grid;
    GetParam().change(grid);
    CQuillatone4Doc doc;
    const LoadResult result = LoadScore(doc, grid.Bytes());
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.messages, std::vector<std::string>{"File corrupted"});
    EXPECT_EQ(doc.GetScore()->GetPartCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, BrokenGrid,
    ::testing::Values(
        BrokenGridCase{"ASystemWithFewerMeasuresThanStaves", [](GridFile& g) { g.system11 = {12}; }},
        BrokenGridCase{"AMeasureInTwoSystems", [](GridFile& g) { g.system11 = {6, 13}; }},
        BrokenGridCase{"AMeasureTwiceInOneSystem", [](GridFile& g) { g.system11 = {13, 13}; }},
        BrokenGridCase{"AMeasureOfAnotherSystem", [](GridFile& g) { g.measure12System = 5; }},
        BrokenGridCase{"AMeasureOfAnotherStaff", [](GridFile& g) { g.measure8Staff = 2; }},
        BrokenGridCase{"AStaffListingAnotherCell", [](GridFile& g) { g.staff2 = {12, 6}; }},
        BrokenGridCase{"ASystemWithoutEndBarline", [](GridFile& g) { g.system11End = 0; }},
        BrokenGridCase{"NeighboursThatShareNoBarline", [](GridFile& g) { g.system11Begin = 4; }},
        BrokenGridCase{"ABarlineOnBothSidesOfASystem",
                       [](GridFile& g) {
                           g.system11Begin = 10;
                           g.system11End = 10;
                       }},
        BrokenGridCase{"ABarlineOfAnotherPart", [](GridFile& g) { g.system11End = 21; }}),
    qn::test::CaseName<BrokenGridCase>);

} // namespace
} // namespace qn
