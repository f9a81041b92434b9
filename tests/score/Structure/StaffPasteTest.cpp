// Pasting a staff of the clipboard's score into a staff of the document:
// systems filled from a position and inserted where the part runs out (or
// where a system has width 0), the systems' format, the barlines and time
// signatures, and with the symbols-only flag only spanning symbols and
// instruments.  The clipboard's score is a second document; undo and redo
// are checked against whole saves, and an operator without history makes
// the same change.
#include "../Chunks/ChunkTestSupport.h"

#include "MIDI/Model/MidiInstrument.h"
#include "MIDI/Twin/StaffInstruments.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Operations/PasteAssociationsMap.h"
#include "Score/Spanning/HairpinChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// The events of every system's measure of staff 0, one string a system.
std::vector<std::string> Music(ChunkScore& s)
{
    std::vector<std::string> rows;
    for (unsigned long i = 0; i < s.manager().GetNumOfSystems(); ++i)
        rows.push_back(EventPositions(s.manager().GetSystemRef(i)->GetMeasure(0)));
    return rows;
}

// The format a paste carries over: the favourite width and parameters 0
// to 3.
std::vector<int> Format(const CSystem* system)
{
    return {system->GetFavouriteWidth(), system->GetFavouriteSystemParam(CSystem::kSystemDistance),
            system->GetFavouriteSystemParam(CSystem::kLeftIndent),
            system->GetFavouriteSystemParam(CSystem::kRightIndent),
            system->GetFavouriteSystemParam(CSystem::kStaffNamePos)};
}

// A clipboard score of `systems` systems: measure i holds a stem at
// 1000 x (i + 1); system i has width 9000 + 100 i and parameters of its
// own; the staff is named, bracketed and has a program for voice 0.
void BuildClip(ChunkScore& clip, int systems)
{
    for (int i = 0; i < systems; ++i) {
        CSystem* system = clip.system(i);
        clip.AddStem(clip.AddEvent(clip.measure(i), 1000 * (i + 1)), 0);
        system->Resize(nullptr, 9000 + 100 * i);
        system->SetFavouriteSystemParam(nullptr, CSystem::kSystemDistance, 300 + i);
        system->SetFavouriteSystemParam(nullptr, CSystem::kLeftIndent, 40 + i);
        system->SetFavouriteSystemParam(nullptr, CSystem::kRightIndent, 20 + i);
        system->SetFavouriteSystemParam(nullptr, CSystem::kStaffNamePos, 7 + i);
    }
    CStaff* staff = clip.staff();
    staff->SetNameDirect("Flute", "Fl.");
    staff->SetBracketingDirect(3);
    StaffInstrument(staff, 0)->SetBasicInstrument(73);
    StaffInstrument(staff, 0)->SetChannel(5);
    clip.Settle();
}

void Paste(ChunkScore& clip, ChunkScore& s, CScoreOperator* op, int first, ClipboardData* options,
           bool symbolsOnly = false)
{
    CPasteAssociationsMap map;
    clip.staff()->PasteCopyOfSelfToStaff(s.staff(), op, &map, options, nullptr, first, 0, symbolsOnly);
}

TEST(StaffPaste, ThreeMeasuresAtSystemFiveOfSixFillTwoAndInsertASeventh)
{
    ChunkScore clip(3);
    BuildClip(clip, 3);
    ChunkScore s(6);
    const std::vector<int> kept4 = Format(s.system(4));
    ClipboardData options;
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { Paste(clip, s, &s.op(), 4, &options); }));
    EXPECT_EQ(Music(s), (std::vector<std::string>{"", "", "", "", "1000", "2000", "3000"}));
    // The inserted system is sized like the source's third.
    EXPECT_EQ(Format(s.system(6)), Format(clip.system(2)));
    // Reused systems keep their width; parameter 0 is the source's.
    std::vector<int> expected = kept4;
    expected[1] = 300;
    EXPECT_EQ(Format(s.system(4)), expected);
    EXPECT_EQ(s.system(5)->GetFavouriteSystemParam(CSystem::kSystemDistance), 301);
    // Name, bracketing and the voice's instrument come along.
    EXPECT_EQ(s.staff()->GetOwnName(), CString("Flute"));
    EXPECT_EQ(s.staff()->GetAbbreviation(), CString("Fl."));
    EXPECT_EQ(s.staff()->GetBracketing(), 3u);
    EXPECT_EQ(StaffInstrument(s.staff(), 0)->GetBasicInstrument(), 73);
    EXPECT_EQ(StaffInstrument(s.staff(), 0)->GetChannel(), 5);
}

TEST(StaffPaste, BothFormatOptionsResizeTheSystemsThatAreReused)
{
    struct Case
    {
        const char* name;
        bool insert;
        bool systemLevel;
        bool resized;
    };
    for (const Case c : {Case{"neither", false, false, false}, Case{"insert only", true, false, false},
                         Case{"system level only", false, true, false}, Case{"both", true, true, true}}) {
        SCOPED_TRACE(c.name);
        ChunkScore clip(2);
        BuildClip(clip, 2);
        ChunkScore s(3);
        const std::vector<int> before = Format(s.system(1));
        ClipboardData options;
        options.m_bInsert = c.insert;
        options.m_bWithSignatures = c.systemLevel;
        s.ExpectUndoAndRedo(AsOneAction(s, [&] { Paste(clip, s, &s.op(), 0, &options); }));
        EXPECT_EQ(s.manager().GetNumOfSystems(), 3u);
        std::vector<int> expected = before;
        expected[1] = 301;
        EXPECT_EQ(Format(s.system(1)), c.resized ? Format(clip.system(1)) : expected);
    }
}

TEST(StaffPaste, ASystemOfWidthZeroIsNotReused)
{
    ChunkScore clip(1);
    BuildClip(clip, 1);
    ChunkScore s(2);
    CSystem* zero = s.manager().InsertNewSystem(1, 0, 1);
    ASSERT_NE(zero, nullptr);
    ASSERT_EQ(zero->GetFavouriteWidth(), 0);
    ClipboardData options;
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { Paste(clip, s, &s.op(), 1, &options); }));
    ASSERT_EQ(s.manager().GetNumOfSystems(), 4u);
    // A new system in front of it at the same index takes the music.
    EXPECT_EQ(Music(s), (std::vector<std::string>{"", "1000", "", ""}));
    EXPECT_EQ(s.system(2), zero);
    EXPECT_EQ(zero->GetFavouriteWidth(), 0);
    EXPECT_EQ(Format(s.system(1)), Format(clip.system(0)));
}

TEST(StaffPaste, PositionsOutsideThePartInsertAtItsEnds)
{
    struct Case
    {
        const char* name;
        int first;
        std::vector<std::string> music;
    };
    const std::vector<Case> cases = {
        {"past the end: appended", 9, {"", "", "1000"}},
        {"just past the end: appended", 2, {"", "", "1000"}},
        {"before the first: inserted at the start", -3, {"1000", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore clip(1);
        BuildClip(clip, 1);
        ChunkScore s(2);
        ClipboardData options;
        s.ExpectUndoAndRedo(AsOneAction(s, [&] { Paste(clip, s, &s.op(), c.first, &options); }));
        EXPECT_EQ(Music(s), c.music);
    }
}

TEST(StaffPaste, TheTimeSignatureBeginningInACopiedSystemComesAlong)
{
    ChunkScore clip(2);
    BuildClip(clip, 2);
    ASSERT_NE(clip.system(1)->SetTimeSignature(nullptr, 3, 4), nullptr);
    ChunkScore s(2);
    ClipboardData options;
    s.ExpectUndoAndRedo(AsOneAction(s, [&] { Paste(clip, s, &s.op(), 0, &options); }));
    const CTimeSignatureChunk* signature = s.system(1)->GetTimeSignature();
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->GetNumerator(), 3);
    EXPECT_TRUE(signature->IsFirst(s.system(1)));
}

TEST(StaffPaste, SymbolsOnlyPastesSpanningSymbolsAndInstrumentsAndNothingElse)
{
    ChunkScore clip(2);
    BuildClip(clip, 2);
    clip.op().BeginOperation(0);
    CHairpinChunkData* hairpin =
        CHairpinChunkData::Create(&clip.op(), clip.measure(0), 1000, clip.measure(1), 9000, kLongChunkCrescendo);
    clip.op().FinishOperation();
    ASSERT_NE(hairpin, nullptr);
    ASSERT_NE(clip.system(0)->SetTimeSignature(nullptr, 3, 4), nullptr);
    ChunkScore s(2);
    // The measures went over first, as a paste of the systems does; the
    // map knows where.
    CPasteAssociationsMap map;
    ClipboardData options;
    s.op().BeginOperation(0);
    for (int i = 0; i < 2; ++i)
        clip.measure(i)->PasteCopyOfSelf(s.measure(i), &s.op(), &map, &options, 0);
    s.op().FinishOperation();
    const std::vector<std::string> music = Music(s);
    const std::vector<int> format = Format(s.system(0));
    const CTimeSignatureChunk* signature = s.system(0)->GetTimeSignature();

    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        clip.staff()->PasteCopyOfSelfToStaff(s.staff(), &s.op(), &map, nullptr, nullptr, 0, 0, true);
    }));
    EXPECT_EQ(Music(s), music);
    EXPECT_EQ(Format(s.system(0)), format);
    EXPECT_EQ(s.system(0)->GetTimeSignature(), signature);
    EXPECT_EQ(s.staff()->GetOwnName(), CString());
    EXPECT_EQ(s.staff()->GetBracketing(), CStaff::kDefaultBracketing);
    ASSERT_EQ(s.staff()->GetLongChunks().size(), 1u);
    const CLongChunkData* pasted = s.staff()->GetLongChunks().front();
    EXPECT_EQ(pasted->GetType(), CHairpinChunkData::kType);
    EXPECT_EQ(pasted->GetBeginChunk()->GetMeasure(), s.measure(0));
    EXPECT_EQ(pasted->GetEndChunk()->GetMeasure(), s.measure(1));
    EXPECT_EQ(map.findStaff(clip.staff()->GetID()), s.staff());
    EXPECT_EQ(StaffInstrument(s.staff(), 0)->GetBasicInstrument(), 73);
}

TEST(StaffPaste, AStaffWithoutMeasuresStillPastesItsStaffValues)
{
    ChunkScore clip(1);
    BuildClip(clip, 1);
    // A staff of the clipboard's part that lost its measure.
    CStaff* bare = clip.staff();
    CMeasure* measure = bare->RemoveMeasureAtPos(0, true);
    ChunkScore s(2);
    ClipboardData options;
    s.ExpectUndoAndRedo(AsOneAction(s, [&] {
        CPasteAssociationsMap map;
        bare->PasteCopyOfSelfToStaff(s.staff(), &s.op(), &map, &options, nullptr, 1, 0, false);
    }));
    EXPECT_EQ(s.manager().GetNumOfSystems(), 2u);
    EXPECT_EQ(Music(s), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(s.staff()->GetOwnName(), CString("Flute"));
    EXPECT_EQ(s.staff()->GetBracketing(), 3u);
    bare->SetMeasure(0, measure);
}

TEST(StaffPaste, NoTargetChangesNothing)
{
    ChunkScore clip(1);
    BuildClip(clip, 1);
    const std::vector<char> before = SaveBytes(clip.score());
    CPasteAssociationsMap map;
    clip.staff()->PasteCopyOfSelfToStaff(nullptr, &clip.op(), &map, nullptr, nullptr, 0, 0, false);
    clip.staff()->PasteCopyOfSelfToStaff(clip.staff(), &clip.op(), &map, nullptr, nullptr, 0, 0, false);
    EXPECT_TRUE(SaveBytes(clip.score()) == before);
    EXPECT_EQ(map.findStaff(clip.staff()->GetID()), nullptr);
}

TEST(StaffPaste, WithoutHistoryThePasteIsTheSameAndRecordsNothing)
{
    ChunkScore clip(3);
    BuildClip(clip, 3);
    ExpectSameWithoutHistory([](ChunkScore&) {},
                             [&clip](ChunkScore& s, CScoreOperator& op) {
                                 ClipboardData options;
                                 options.m_bInsert = true;
                                 options.m_bWithSignatures = true;
                                 Paste(clip, s, &op, 4, &options);
                             },
                             6);
}

} // namespace
} // namespace qn
