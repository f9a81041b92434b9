// Whole score files with notes: the staves, barlines, systems and measures
// of a part carry their events, stems and notes through saving and
// loading, and damaged chunk records are refused as damaged files.
#include "ChunkTestSupport.h"

#include "Score/Records/ScoreObjectList.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DrumSet.h"
#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Structure/Staff.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

using namespace test;

// Two systems; chords in two voices in each measure.
void BuildChords(ChunkScore& s)
{
    for (int system = 0; system < 2; ++system) {
        CMeasure* measure = s.measure(system);
        CVerticalEventChunk* first = s.AddEvent(measure, 2000);
        CStemChunk* upper = s.AddStem(first, 0, kQuarter);
        s.AddNote(upper, 0x88004);
        s.AddNote(upper, 0x88006, kAccidentalSharp);
        s.AddNote(upper, 0x88008);
        CStemChunk* lower = s.AddStem(first, 1, kHalf, 1);
        lower->SetStemHeightDirect(-1792);
        s.AddNote(lower, 0x88000);
        s.AddNote(lower, 0x88001, kAccidentalFlat);
        CVerticalEventChunk* second = s.AddEvent(measure, 18000);
        CStemChunk* eighth = s.AddStem(second, 0, kEighth);
        s.AddNote(eighth, 0x88005);
        eighth->SetFermataDirect(-1);
        CStemChunk* other = s.AddStem(second, 1, kEighth);
        s.AddNote(other, 0x87FFE);
    }
}

TEST(ScoreChunksFile, AScoreWithChordsInTwoVoicesSavesLoadsAndSavesAgainByteForByte)
{
    ChunkScore built(2);
    BuildChords(built);
    NameStaves(built.score());
    const std::vector<char> first = SaveBytes(built.score());

    CQuillatone4Doc second;
    ASSERT_TRUE(LoadScore(second, first).loaded);
    const std::vector<char> secondBytes = SaveBytes(*second.GetScore());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, secondBytes).loaded);
    // Loading numbers the objects anew in file order; from then on every
    // save and load keeps the file as it is.
    EXPECT_EQ(SaveBytes(*third.GetScore()), secondBytes);
    EXPECT_EQ(first.size(), secondBytes.size());

    CPart* part = third.GetScore()->GetPart(0);
    ASSERT_NE(part, nullptr);
    CSystemManager* manager = part->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfSystems(), 2u);
    ASSERT_EQ(manager->GetNumOfStaffs(), 1);
    CStaff* staff = manager->GetStaffRef(0);
    for (unsigned long system = 0; system < 2; ++system) {
        CMeasure* measure = manager->GetSystemRef(system)->GetMeasure(0);
        ASSERT_NE(measure, nullptr);
        EXPECT_EQ(measure->GetStaff(), staff);
        EXPECT_EQ(staff->GetMeasure(static_cast<int>(system)), measure);
        // The first measure holds the staff-name chunk too.
        ASSERT_EQ(measure->GetChunks().size(), system == 0 ? 3u : 2u);
        auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetFirstChunk(CVerticalEventChunk::kType));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->GetLogicalPos(), 2000);
        auto* upper = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(0));
        auto* lower = dynamic_cast<CStemChunk*>(event->GetVoiceChunk(1));
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(lower, nullptr);
        EXPECT_EQ(upper->GetVe(), event);
        EXPECT_EQ(upper->GetNotesCount(), 3);
        EXPECT_EQ(upper->GetLastNote()->GetAccidental(), kAccidentalNone);
        EXPECT_EQ(upper->GetNotes().GetNoteOnPos(1)->GetAccidental(), kAccidentalSharp);
        EXPECT_EQ(lower->GetDuration(), kHalf);
        EXPECT_EQ(lower->GetNumDots(), 1);
        EXPECT_TRUE(lower->IsStemDown());
        EXPECT_EQ(lower->GetFirstNote()->GetParent(), lower);
    }
    EXPECT_NE(manager->GetSystemRef(0)->GetEndBarline(), nullptr);
    EXPECT_EQ(manager->GetSystemRef(0)->GetEndBarline(), manager->GetSystemRef(1)->GetBegBarline());
}

// Two staves through two systems: chords in two voices on the upper staff,
// a clef change and lyrics on two lines, and a percussion staff with a kit
// of its own below.
TEST(ScoreChunksFile, TwoStavesWithAClefChangeLyricsAndPercussionSaveLoadAndSaveAgainByteForByte)
{
    ChunkScore built(2);
    BuildChords(built);
    CStaff* drums = built.manager().InsertNewStaff(built.NewID(), kStaffNormal, 1);
    ASSERT_NE(drums, nullptr);
    built.manager().InsertNewMeasuresToStaff(1, nullptr, &built.doc.GetIdGenerator());
    CDrumSet kit;
    kit.SetWithSwap(5, 4, 38);  // snare on the middle line
    drums->SetDrumSetDirect(kit);

    CMeasure* upperSecond = built.measure(1);
    ASSERT_NE(CClefChunk::InsertClef(nullptr, upperSecond, 10000, built.NewID()), nullptr);
    auto* upperFirstEvent = dynamic_cast<CVerticalEventChunk*>(built.measure(0)->GetFirstChunk());
    ASSERT_NE(upperFirstEvent, nullptr);
    upperFirstEvent->SetLyricLineDirect(CLyricSyllabe(CString("Glo"), '-', 0), 0);
    upperFirstEvent->SetLyricLineDirect(CLyricSyllabe(CString("Sing"), ' ', 1), 1);

    for (int system = 0; system < 2; ++system) {
        CMeasure* measure = built.manager().GetSystemRef(static_cast<unsigned long>(system))->GetMeasure(1);
        ASSERT_NE(measure, nullptr);
        CClefChunk* clef = CClefChunk::InsertClef(nullptr, measure, 0, built.NewID());
        ASSERT_NE(clef, nullptr);
        clef->SetClefTypeDirect(kClefPercussion);
        CStemChunk* hit = built.AddStem(built.AddEvent(measure, 4000), 0, kQuarter);
        built.AddNote(hit, 0x88004);
    }
    built.Settle();
    NameStaves(built.score());
    const std::vector<char> first = SaveBytes(built.score());

    CQuillatone4Doc second;
    ASSERT_TRUE(LoadScore(second, first).loaded);
    const std::vector<char> secondBytes = SaveBytes(*second.GetScore());
    EXPECT_EQ(first.size(), secondBytes.size());
    CQuillatone4Doc third;
    ASSERT_TRUE(LoadScore(third, secondBytes).loaded);
    EXPECT_EQ(SaveBytes(*third.GetScore()), secondBytes);

    CSystemManager* manager = third.GetScore()->GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager->GetNumOfStaffs(), 2);
    EXPECT_EQ(manager->GetStaffRef(1)->GetDrumSet().GetEntry(5, 4), 38);
    auto* event = dynamic_cast<CVerticalEventChunk*>(
        manager->GetSystemRef(0)->GetMeasure(0)->GetFirstChunk(CVerticalEventChunk::kType));
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->GetNumLyricLines(), 2);
    EXPECT_STREQ(event->GetLyric(1).GetText().GetString(), "Sing");
    // The clef change of the upper staff and the percussion clefs below.
    auto clefsIn = [](CMeasure* measure) {
        std::vector<int> types;
        for (CChunk* chunk : measure->GetChunks())
            if (auto* clef = dynamic_cast<CClefChunk*>(chunk))
                types.push_back(clef->GetClefType());
        return types;
    };
    EXPECT_EQ(clefsIn(manager->GetSystemRef(1)->GetMeasure(0)), std::vector<int>{kClefTreble});
    EXPECT_EQ(clefsIn(manager->GetSystemRef(0)->GetMeasure(1)), std::vector<int>{kClefPercussion});
    EXPECT_EQ(clefsIn(manager->GetSystemRef(1)->GetMeasure(1)), std::vector<int>{kClefPercussion});
}

TEST(ScoreChunksFile, ADamagedEventRecordIsAFileCorrupted)
{
    CQuillatone4Doc doc;
    // A 'vert' record whose payload stops inside the measure id.
    const std::vector<char> file = ScoreFile(586, {}, ScoreContents({}), Record("vert", 5, Bytes({0, 0})));
    const LoadResult result = LoadScore(doc, file);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(result.messages, std::vector<std::string>{"File corrupted"});
}

TEST(ScoreChunksFile, DamagedStemAndNoteRecordsFailTheLoad)
{
    const std::vector<std::vector<char>> records = {
        // A stem whose note list claims more ids than its record holds.
        Record("stem", 6,
               Concat({U32(5), U8(0), U8(0xFF), U16(4), U8(0), U8(0), U8(0), U8(50), U8(0), U16(0xFFFF),  // duration
                       Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 30, 15, 0, 0}),                           // articulations
                       I32(1792), U8(1), U16(3), U32(7)})),
        // A note cut inside its link list.
        Record("note", 7, Concat({U32(6), I32(0x88004), U8(0), U8(0), U8(0), U8(0), U16(4), U32(0)})),
    };
    for (const std::vector<char>& record : records) {
        CScoreObjectList list;
        CENFLoader loader(record, nullptr);
        EXPECT_FALSE(list.Load(loader));
        EXPECT_TRUE(list.empty());
    }
}

} // namespace
} // namespace qn
