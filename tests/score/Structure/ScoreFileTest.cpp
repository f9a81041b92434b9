// Score files into scores and back: the 'scor' record, the part records
// that follow it, the load sequence with its renumbering, and the files
// that are refused or damaged.
#include "../Chunks/ChunkTestSupport.h"
#include "DocPropertiesBytes.h"
#include "EnfLongRecordBytes.h"
#include "StructureTestSupport.h"

#include "Score/Chunks/NoteChunk.h"
#include "Score/Records/IDTable.h"
#include "Score/Records/PendingRows.h"
#include "Score/Records/ScoreObjectList.h"
#include "Score/Structure/Part.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ios>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

class ScoreFileTest : public ::testing::Test
{
protected:
    CScore& Score() { return *doc.GetScore(); }

    CQuillatone4Doc doc;
};

TEST_F(ScoreFileTest, AHeaderAndAnEmptyScoreRecordLoadAnEmptyScore)
{
    const LoadResult result = LoadScore(doc, ScoreFile(586, {}, ScoreContents({}), {}));
    EXPECT_TRUE(result.loaded);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(Score().GetPartCount(), 0);
}

TEST_F(ScoreFileTest, ALoadedFileSavesBackByteForByte)
{
    ScoreContentsFields contents;
    contents.title = "Sonata";
    contents.composer = "Anonymous";
    contents.noteValue = 3;  // a dotted half at 60
    contents.dots = 1;
    contents.tempo = 60;
    contents.voices = Concat({
        U16(2), U16(0),                                                // two voices, instrument set 0
        U16(0), U8(3), U16(26), FixedField("Flute", 26), U8(3), U16(12), FixedField("Fl", 12),  // voice 0: names
        U16(73), U16(0), U32(0x006000),                                //   program, transposition, colour
        U16(0x8001), U8(3), U16(26), FixedField("Drum", 26), U8(3), U16(12), FixedField("Dr", 12),  // voice 1, percussion
        U16(118), U16(0), U32(0),                                      //   program, transposition, colour
    });
    TextStyleFields fancy;
    fancy.name = "Fancy";
    fancy.height = -20;
    fancy.weight = 700;
    fancy.italic = 1;
    fancy.face = "Arial";
    fancy.colour = 0xFF;
    fancy.attributes = 1;
    contents.textStyles = Concat({I32(2), TextStyle({}), TextStyle(fancy)});
    contents.drumPatterns = Concat({U16(1), U32(0), U32(7), Str("Rock")});  // "Rock" over measures 0 to 7
    contents.drumPartId = 2;
    contents.properties = DocumentPropertyBlocks();
    contents.leftVolume = 100;
    contents.rightVolume = 27;
    contents.scanSynchronised = 1;

    PageTemplateFields scanned;
    scanned.width = 75600;
    scanned.name = "Recognized page 1";
    scanned.topDelta = -360;
    const std::vector<char> violin = Concat({
        Str("Violin"),                     // name
        U8(1), U8(0),                      // header flags
        I32(360), I32(-720),               // title and composer positions
        PageTemplatesBlock(4, {}, {}, {}, {}, {scanned}),
        IdList({}), IdList({}),            // no staves or systems stored
        U16(3),                            // three scans, the middle one empty
        Str("scan.tif"), U16(0), Str(""), U16(0), Str("scan.tif"), U16(2),
    });
    // Identifiers as the load gives them in a new document: 1, 2 in record
    // order.
    const std::vector<char> file = ScoreFile(586, {1, 2}, ScoreContents(contents),
                                             Concat({Record("part", 1, violin),
                                                     Record("part", 2, PartPayload("Drums", {}, {}))}));
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    ASSERT_EQ(Score().GetPartCount(), 2);
    EXPECT_EQ(Score().GetDrumPart(), Score().GetPart(1));
    EXPECT_EQ(Score().GetDefaultTempoBPM(), 60 * 3);  // a dotted half is three quarters
    EXPECT_EQ(Score().GetScoreParam(kScoreParamScanSynchronised), 1);
    EXPECT_EQ(SaveBytes(Score()), file);
}

TEST_F(ScoreFileTest, LoadedObjectsGetTheNextIdentifiersInRecordOrder)
{
    doc.GetIdGenerator().m_nLastID = 40;
    ScoreContentsFields contents;
    contents.drumPartId = 900;
    const std::vector<char> file = ScoreFile(586, {17, 900}, ScoreContents(contents),
                                             Concat({Record("part", 900, PartPayload("Second", {}, {})),
                                                     Record("part", 17, PartPayload("First", {}, {}))}));
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    ASSERT_EQ(Score().GetPartCount(), 2);
    // Parts stand in the order the score's record lists them.
    EXPECT_EQ(Score().GetPart(0)->GetName(), "First");
    EXPECT_EQ(Score().GetPart(0)->GetID(), 42u);
    EXPECT_EQ(Score().GetPart(1)->GetID(), 41u);
    EXPECT_EQ(Score().GetPart(1)->GetNumber(), 1);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, 42u);
    EXPECT_EQ(Score().GetDrumPart(), Score().GetPart(1));
}

TEST_F(ScoreFileTest, IdentifiersThatNameNoRecordAreSkipped)
{
    // The score lists a part that no record carries; a part record lists
    // staves and a system that no record carries; another part record is
    // listed by nothing.
    const std::vector<char> file =
        ScoreFile(586, {5, 6}, ScoreContents({}),
                  Concat({Record("part", 5, PartPayload("Kept", {70, 71}, {80})),
                          Record("part", 7, PartPayload("Unclaimed", {}, {}))}));
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    ASSERT_EQ(Score().GetPartCount(), 1);
    const CPart* part = Score().GetPart(0);
    EXPECT_EQ(part->GetName(), "Kept");
    EXPECT_EQ(part->GetSystemManager()->GetNumOfStaffs(), 0);
    EXPECT_EQ(part->GetSystemManager()->GetNumOfSystems(), 0u);
    // Only the part that stays was renumbered.
    EXPECT_EQ(part->GetID(), 1u);
    EXPECT_EQ(doc.GetIdGenerator().m_nLastID, 1u);
}

// What a load adds (a staff's name chunk) or drops (an event without stems)
// is numbered with the rest in record order: the save of a loaded score,
// loaded and saved again, gives the same bytes.
TEST(ScoreFileReload, ASaveOfALoadedScoreLoadsBackToTheSameBytes)
{
    struct Case
    {
        const char* name;
        std::function<void(ChunkScore&)> build;
    };
    const Case cases[] = {
        {"a staff without its name chunk", [](ChunkScore& s) { s.AddStaff(); }},
        {"an event without stems", [](ChunkScore& s) {
             NameStaves(s.score());
             s.AddEvent(s.measure(0), 4000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        s.AddNote(s.AddStem(s.AddEvent(s.measure(1), 8000), 0), 0x8004);
        c.build(s);
        s.Settle();
        CQuillatone4Doc once;
        ASSERT_TRUE(LoadScore(once, SaveBytes(s.score())).loaded);
        const std::vector<char> saved = SaveBytes(*once.GetScore());
        CQuillatone4Doc twice;
        ASSERT_TRUE(LoadScore(twice, saved).loaded);
        const std::vector<char> again = SaveBytes(*twice.GetScore());
        EXPECT_TRUE(again == saved) << FirstDifference(again, saved);
    }
}

// A loaded score keeps no identifiers waiting once its objects are
// connected: they would stay beside every object of a long score.
TEST(ScoreFileReload, ALoadedScoreKeepsNoPendingIdentifiers)
{
    ChunkScore s(2);
    NameStaves(s.score());
    CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(1), 8000), 0);
    s.AddNote(stem, 0x8004);
    s.AddNote(stem, 0x8006);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 4000), 0), 0x8002);
    s.Settle();
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(s.score())).loaded);
    CScoreObjectList objects;
    doc.GetScore()->AddToList(objects);
    int notes = 0;
    for (const CScoreObject* object : objects) {
        EXPECT_FALSE(object->HasPendingIDs()) << std::hex << object->GetType();
        notes += object->GetType() == CNoteChunk::kType ? 1 : 0;
    }
    EXPECT_EQ(notes, 3);
}

// The load keeps its objects' identifier rows in an arena of its own, so
// that letting go of them leaves no hole beside each loaded object, and the
// arena's blocks are all given back by the end of the load.
TEST(ScoreFileReload, TheLoadCarvesItsObjectsRowsFromAnArenaItGivesBack)
{
    ChunkScore s(40);
    NameStaves(s.score());
    for (int m = 0; m < 40; ++m) {
        CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(m), 2000), 0);
        s.AddNote(stem, 0x8004);
        s.AddNote(stem, 0x8006);
    }
    s.Settle();
    const std::vector<char> bytes = SaveBytes(s.score());
    const std::size_t blocks = CPendingRowsArena::BlocksHeld();
    const std::size_t carved = CPendingRowsArena::RoomsCarved();
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    CScoreObjectList objects;
    doc.GetScore()->AddToList(objects);
    // Every loaded object with references made its rows there (the 80 notes
    // and 40 stems among them).
    EXPECT_GE(CPendingRowsArena::RoomsCarved() - carved, 120u);
    EXPECT_GE(CPendingRowsArena::RoomsCarved() - carved, objects.size() / 2);
    EXPECT_EQ(CPendingRowsArena::BlocksHeld(), blocks);
}

// The load lets go of what only its reading and its connection need as soon
// as they are done: the file's bytes before the objects are connected, the
// identifier rows with their arena once they are, so that neither stacks on
// the other and on the objects the load goes on to lay out.
TEST(ScoreFileReload, TheLoadLetsGoOfTheFileAndTheRowsOnceTheyAreRead)
{
    ChunkScore s(40);
    NameStaves(s.score());
    for (int m = 0; m < 40; ++m) {
        CStemChunk* stem = s.AddStem(s.AddEvent(s.measure(m), 2000), 0);
        s.AddNote(stem, 0x8004);
        s.AddNote(stem, 0x8006);
    }
    s.Settle();
    const std::vector<char> bytes = SaveBytes(s.score());
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, bytes).loaded);
    const CScore::SLoadFootprint& footprint = doc.GetScore()->GetLoadFootprint();
    EXPECT_EQ(footprint.fileBytesWhileConnecting, 0u);
    EXPECT_EQ(footprint.rowBlocksOnceConnected, 0u);
    CScoreObjectList objects;
    doc.GetScore()->AddToList(objects);
    // One identifier and one object for each loaded record, nothing more.
    EXPECT_GT(footprint.identifierTableBytes, 0u);
    EXPECT_LE(footprint.identifierTableBytes, objects.size() * sizeof(CIDTable::Entry));
}

// The staff of a long score lists more measures than a record of 65535
// bytes holds (and so does its part, which lists the systems): both records
// take the long form, load back, and save to the same bytes again.
TEST(ScoreFileReload, AStaffPastTheShortRecordSavesAndLoadsBack)
{
    constexpr int kSystems = 17000;
    ChunkScore s(kSystems);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(0), 2000), 0), 0x8004);
    s.AddNote(s.AddStem(s.AddEvent(s.measure(kSystems - 1), 6000), 0), 0x8002);
    NameStaves(s.score());
    CENFSaver saver{CString()};
    s.score().Save(saver, false);
    ASSERT_FALSE(saver.HasFailed()) << "the long staff did not save";
    const std::vector<char> first = WrittenBytes(saver);
    for (const std::vector<char>& longHeader : {Concat({Code("staf"), U16(0)}), Concat({Code("part"), U16(0)})}) {
        EXPECT_NE(std::search(first.begin(), first.end(), longHeader.begin(), longHeader.end()), first.end())
            << std::string(longHeader.data(), 4) << " is not in the long form";
    }

    CQuillatone4Doc once;
    const LoadResult loaded = LoadScore(once, first);
    ASSERT_TRUE(loaded.loaded) << (loaded.messages.empty() ? "" : loaded.messages.front());
    const CSystemManager& manager = *once.GetScore()->GetPart(0)->GetSystemManager();
    EXPECT_EQ(manager.GetNumOfSystems(), static_cast<unsigned long>(kSystems));
    EXPECT_EQ(manager.GetStaffRef(0)->GetNumOfMeasures(), kSystems);
    ExpectSoundGrid(*once.GetScore());
    const std::vector<char> saved = SaveBytes(*once.GetScore());
    CQuillatone4Doc twice;
    ASSERT_TRUE(LoadScore(twice, saved).loaded);
    const std::vector<char> again = SaveBytes(*twice.GetScore());
    EXPECT_TRUE(again == saved) << FirstDifference(again, saved);
}

TEST_F(ScoreFileTest, TheOldMagicIsAccepted)
{
    const std::vector<char> file = Concat({Header(586, "EMNF"), Record("scor", 0, Concat({IdList({}),
                                                                                        ScoreContents({})}))});
    EXPECT_TRUE(LoadScore(doc, file).loaded);
}

struct RefusedCase
{
    const char* name;
    std::vector<char> bytes;
    std::vector<std::string> messages;
};

class ScoreFileRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(ScoreFileRefused, IsNotLoaded)
{
    CQuillatone4Doc doc;
    const LoadResult result = LoadScore(doc, GetParam().bytes);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.messages, GetParam().messages);
    EXPECT_EQ(doc.GetScore()->GetPartCount(), 0);
}

std::vector<char> WithHeader(const std::vector<char>& header)
{
    return Concat({header, Record("scor", 0, Concat({IdList({1}), ScoreContents({})})),
                   Record("part", 1, PartPayload("P", {}, {}))});
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScoreFileRefused,
    ::testing::Values(RefusedCase{"AnotherMagic", WithHeader(Header(586, "RIFF")), {}},
                      RefusedCase{"ShorterThanAHeader", Bytes("ENF"), {}},
                      RefusedCase{"Version587", WithHeader(Header(587)), {"Incorrect file version"}},
                      // Versions below 512 go to the 1.x importer, which
                      // finds a current body damaged.
                      RefusedCase{"Version511WithACurrentBody", WithHeader(Header(511)), {"File corrupted"}}),
    qn::test::CaseName<RefusedCase>);

std::vector<char> ContentsWith(void (*change)(ScoreContentsFields&))
{
    ScoreContentsFields contents;
    contents.title = "Damaged";
    change(contents);
    return ScoreContents(contents);
}

std::vector<char> Cut(std::vector<char> bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, ScoreFileRefused,
    ::testing::Values(
        RefusedCase{"TwoRecordsWithOneIdentifier",
                    ScoreFile(586, {5}, ScoreContents({}),
                              Concat({Record("part", 5, PartPayload("A", {}, {})),
                                      Record("part", 5, PartPayload("B", {}, {}))})),
                    {"File corrupted"}},
        RefusedCase{"APartListedTwice",
                    ScoreFile(586, {5, 5}, ScoreContents({}), Record("part", 5, PartPayload("A", {}, {}))),
                    {"File corrupted"}},
        RefusedCase{"ARecordOfLengthZero",
                    ScoreFile(586, {5}, ScoreContents({}),
                              Concat({Record("part", 5, PartPayload("A", {}, {})), Code("part"), U16(0), U32(6)})),
                    {"File corrupted"}},
        RefusedCase{"ALongRecordThatFitsTheShortForm",
                    ScoreFile(586, {5}, ScoreContents({}), LongRecord("part", 5, PartPayload("A", {}, {}))),
                    {"File corrupted"}},
        RefusedCase{"ALongRecordPastTheEnd",
                    ScoreFile(586, {5}, ScoreContents({}),
                              Concat({Code("part"), U16(0), U32(5), U32(70000), PartPayload("A", {}, {})})),
                    {"File corrupted"}},
        RefusedCase{"ALongRecordCutInItsHeader",
                    ScoreFile(586, {5}, ScoreContents({}),
                              Concat({Record("part", 5, PartPayload("A", {}, {})), Code("part"), U16(0), U32(6), U16(1)})),
                    {"File corrupted"}},
        RefusedCase{"ALongCountThatFitsTwoBytes",
                    ScoreFile(586, {5}, ScoreContents({}),
                              Record("part", 5, Concat({Str("A"), U8(0), U8(0), I32(0), I32(0),
                                                        PlainPageTemplatesBlock(), U16(0xFFFF), U32(0), IdList({}),
                                                        U16(0)}))),
                    {"File corrupted"}},
        RefusedCase{"ContentsCutShort", Cut(ScoreFile(586, {}, ScoreContents({}), {}), 3), {"File corrupted"}},
        RefusedCase{"ANegativeTextStyleCount",
                    ScoreFile(586, {}, ContentsWith([](ScoreContentsFields& c) { c.textStyles = I32(-1); }), {}),
                    {"File corrupted"}},
        RefusedCase{"MoreVoicesThanATableHolds",
                    ScoreFile(586, {}, ContentsWith([](ScoreContentsFields& c) { c.voices = Concat({U16(300), U16(0)}); }),
                              {}),
                    {"File corrupted"}},
        RefusedCase{"APaletteStateLongerThanTheFile",
                    ScoreFile(586, {},
                              ContentsWith([](ScoreContentsFields& c) {
                                  c.palette = Concat({U8(1), U32(0), U32(0x7FFFFFFF)});
                              }),
                              {}),
                    {"File corrupted"}}),
    qn::test::CaseName<RefusedCase>);

TEST_F(ScoreFileTest, ADamagedFileLeavesTheScoreEmpty)
{
    ScoreContentsFields contents;
    contents.title = "Lost";
    const std::vector<char> file = ScoreFile(586, {5}, ScoreContents(contents),
                                             Concat({Record("part", 5, PartPayload("A", {}, {})),
                                                     Code("part"), U16(0), U32(6)}));
    ASSERT_FALSE(LoadScore(doc, file).loaded);
    EXPECT_EQ(Score().GetTitle(), "");
    EXPECT_EQ(Score().GetPartCount(), 0);
    EXPECT_EQ(Score().GetTextStyles().GetSize(), CETextStyleMgr::kStandardStyles);
}

// A text style of a file older than 583: strings without an encoding byte.
std::vector<char> OldTextStyle(const std::string& name)
{
    return Concat({
        OldStr(name),                                   // name
        I32(-16), I32(0), I32(0), I32(0), I32(0),       // height, width, escapement, orientation, weight
        U8(0), U8(0), U8(0), U8(1), U8(0), U8(0), U8(0), U8(0),  // italic ... pitch and family
        OldStr("Courier"),                              // face name
        U32(0), I32(0),                                 // colour, attributes
    });
}

// A page template of a file older than 518: 2-byte margins, no deltas.
std::vector<char> OldPageTemplate(const std::string& name)
{
    return Concat({I32(77724), I32(100584),                      // size
                   U16(6858), U16(6858), U16(3429), U16(6858),   // margins
                   U8(0), U8(0), OldStr(name), U8(0)});          // paper, orientation, name, page position
}

TEST_F(ScoreFileTest, AFileOfVersion512)
{
    const std::vector<char> scor = Concat({
        IdList({3}),                                    // one part
        OldStr("Old title"), OldStr("Old composer"),    // title, composer: no encoding byte before 583
        U16(4), U8(0), U16(96),                         // default tempo: quarter at 96
        U16(1), U16(0),                                 // voices: one, instrument set 0
        U16(0), OldStr(std::string("Oboe").append(22, '\0')), OldStr(std::string("Ob").append(10, '\0')),
        U16(68), U16(0), U32(0x00AA00),                 //   program, transposition, colour
        I32(1), OldTextStyle("Default"),                // one text style
        U32(0), U32(0),                                 // properties: two empty sets; no palette state
        U16(0),                                         // drum patterns: none; no drum part before 513
        std::vector<char>(25, 35),                      // the drum table of files 512 to 575
        // no volumes (528), drum pan and volume (525) or scan flag (516)
    });
    const std::vector<char> part = Concat({
        OldStr("Oboe"), U8(2), U8(0),                   // name, header flags (nonzero reads as 1)
        // no title and composer positions before 523
        U16(1), U16(0), U16(0),                         // mode, paper, orientation
        OldPageTemplate("A"), OldPageTemplate("B"), OldPageTemplate("C"), OldPageTemplate("D"),
        I32(0),                                         // no scanned pages
        IdList({}), IdList({}), U16(0),                 // staves, systems, scans
    });
    ASSERT_TRUE(LoadScore(doc, Concat({Header(512), Record("scor", 0, scor), Record("part", 3, part)})).loaded);
    EXPECT_EQ(Score().GetTitle(), "Old title");
    EXPECT_EQ(Score().GetComposer(), "Old composer");
    EXPECT_EQ(Score().GetDefaultTempoBPM(), 96);
    EXPECT_STREQ(Score().GetVoices().m_aVoices[0].szName, "Oboe");
    // The rehearsal-mark style that older files lack stands at index 5.
    ASSERT_EQ(Score().GetTextStyles().GetSize(), 6);
    EXPECT_STREQ(Score().GetTextStyles().GetAt(0).font.lfFaceName, "Courier");
    EXPECT_EQ(Score().GetTextStyles().GetAt(5).attributes, 1);
    EXPECT_EQ(Score().GetVolume(0, true), CScore::kVolumeNotSet);
    EXPECT_EQ(Score().GetDrumPart(), nullptr);
    ASSERT_EQ(Score().GetPartCount(), 1);
    const CPart* loaded = Score().GetPart(0);
    EXPECT_EQ(loaded->GetName(), "Oboe");
    EXPECT_EQ(loaded->GetParam(CPart::kHeaderFlag0), 1);
    EXPECT_EQ(loaded->GetParam(CPart::kTitlePosition), 0);
    const CPageInfo& looseLeaf = loaded->GetPageTemplates().GetPageAtPosition(kPageLooseLeaf);
    EXPECT_EQ(looseLeaf.m_name, "A");
    EXPECT_EQ(looseLeaf.m_nLeft, 3429);
    EXPECT_EQ(looseLeaf.m_nTopDelta, 0);
}

TEST_F(ScoreFileTest, AFileOfVersion576)
{
    const std::vector<char> scor = Concat({
        IdList({3}),
        OldStr("T"), OldStr("C"),                       // title, composer
        U16(4), U8(0), U16(120),                        // default tempo
        U16(0), U16(0),                                 // voices: none
        I32(6), OldTextStyle("0"), OldTextStyle("1"), OldTextStyle("2"), OldTextStyle("3"),
        OldTextStyle("4"), OldTextStyle("5"),           // six styles of an older table
        U32(0), U32(0),                                 // properties; no palette state before 581
        U16(0),                                         // drum patterns
        U32(3),                                         // drum part (513)
        // no drum table after 575
        [] {                                            // volume table (528): slot i holds i and 2i
            std::vector<char> volumes;
            for (unsigned i = 0; i < 32; ++i)
                volumes = Concat({volumes, U16(i), U16(2 * i)});
            return volumes;
        }(),
        U32(30), U32(90),                               // drum pan and volume (525): read and dropped
        U8(5),                                          // scan-synchronised (516): nonzero reads as 1
    });
    const std::vector<char> part = Concat({
        OldStr("P"), U8(0), U8(1),                      // name, header flags
        I32(100), I32(200),                             // title and composer positions (523)
        U16(1), U16(0), U16(0),                         // mode, paper, orientation
        [] {                                            // four templates of 518 to 577: top and bottom deltas
            std::vector<char> all;
            for (int i = 0; i < 4; ++i)
                all = Concat({all, I32(77724), I32(100584), I32(1), I32(2), I32(3), I32(4), U8(0), U8(0),
                              OldStr(""), U8(0), I32(-5), I32(-6)});
            return all;
        }(),
        I32(0),                                         // no scanned pages
        IdList({}), IdList({}), U16(0),                 // staves, systems, scans
    });
    ASSERT_TRUE(LoadScore(doc, Concat({Header(576), Record("scor", 0, scor), Record("part", 3, part)})).loaded);
    ASSERT_EQ(Score().GetPartCount(), 1);
    EXPECT_EQ(Score().GetDrumPart(), Score().GetPart(0));
    EXPECT_EQ(Score().GetVolume(31, true), 31);
    EXPECT_EQ(Score().GetVolume(31, false), 62);
    EXPECT_EQ(Score().GetScoreParam(kScoreParamScanSynchronised), 1);
    EXPECT_EQ(Score().GetTextStyles().GetSize(), 7);
    EXPECT_STREQ(Score().GetTextStyles().GetAt(6).name, "5");
    const CPart* loaded = Score().GetPart(0);
    EXPECT_EQ(loaded->GetParam(CPart::kComposerPosition), 200);
    const CPageInfo& header = loaded->GetPageTemplates().GetPageAtPosition(kPageHeader);
    EXPECT_EQ(header.m_nRight, 4);
    EXPECT_EQ(header.m_nBottomDelta, -6);
    EXPECT_EQ(header.m_nLeftDelta, 0);
}

TEST_F(ScoreFileTest, SavingOnlyThePartsMarkedForCopyingWhenNoneIsWritesNoPart)
{
    const std::vector<char> file =
        ScoreFile(586, {1}, DocumentScoreContents(), Record("part", 1, PartPayload("Solo", {}, {})));
    ASSERT_TRUE(LoadScore(doc, file).loaded);
    EXPECT_EQ(SaveBytes(Score(), true), ScoreFile(586, {}, DocumentScoreContents(), {}));
    Score().GetPart(0)->ToCopy(true);
    EXPECT_EQ(SaveBytes(Score(), true), file);
}

TEST_F(ScoreFileTest, ANewScoreSavesNoDrumPartAndUnsetVolumesAndReadsBack)
{
    doc.SetScore(new CScore);
    CScore& score = Score();
    score.CreateScoreEmpty(&doc);
    const std::vector<char> saved = SaveBytes(score);
    CQuillatone4Doc other;
    ASSERT_TRUE(LoadScore(other, saved).loaded);
    EXPECT_EQ(SaveBytes(*other.GetScore()), saved);
    EXPECT_EQ(other.GetScore()->GetDrumPart(), nullptr);
    EXPECT_EQ(other.GetScore()->GetVolume(7, false), CScore::kVolumeNotSet);
}

} // namespace
} // namespace qn
