// Choosing strings and frets for a tablature event: the cost of one note
// per string, the stretch penalty from four frets, excess notes deleted
// (undoably), the hand position of the event before, and equal pitches in
// two voices.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/TabulatureStemChunk.h"
#include "Score/Pagging/TabulatureVEOrganizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A six-line tablature staff in standard tuning: 52 57 62 67 71 76.
class TabulatureOrganizerTest : public ::testing::Test
{
protected:
    TabulatureOrganizerTest()
    {
        s.manager().GetStaffRef(0)->SetTabulatureDirect(true);
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 6);
    }
    std::vector<std::pair<int, int>> Places(const std::vector<CTabulatureNoteChunk*>& notes)
    {
        std::vector<std::pair<int, int>> places;
        for (const CTabulatureNoteChunk* note : notes)
            places.emplace_back(note->GetLine(), note->GetFret());
        return places;
    }

    ChunkScore s;
};

TEST_F(TabulatureOrganizerTest, OneNoteCostsTheDistanceAndTwiceItsFret)
{
    struct Case
    {
        const char* name;
        int pitch, baseFret, string, value;
    };
    const Case cases[] = {
        {"fret 12 on string 0", 64, 0, 0, 12 + 2 * 12},
        {"fret 13 on string 0: uncomfortable", 65, 0, 0, 1000 + 13 + 2 * 13},
        {"fret 13 on string 1: uncomfortable", 70, 0, 1, 1000 + 13 + 2 * 13},
        {"fret 14 on string 2", 76, 0, 2, 14 + 2 * 14},
        {"fret 15 on string 2: uncomfortable", 77, 0, 2, 1000 + 15 + 2 * 15},
        {"fret 24 on string 3", 91, 0, 3, 24 + 2 * 24},
        {"fret 7 with the hand at 10", 64, 10, 1, 3 + 2 * 7},
        {"an open string with the hand at 3", 52, 3, 0, 3},
        {"below the open string", 60, 0, 3, 10000 + 7 - 7 - 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
        s.AddTabPitch(s.AddTabStem(event, 0), c.pitch);
        CTabulatureVEOrganizer organizer;
        organizer.Organize(nullptr, event, c.baseFret);
        ASSERT_EQ(organizer.GetPossibilities().size(), 6u);
        EXPECT_EQ(organizer.GetPossibilities()[static_cast<std::size_t>(c.string)].value, c.value);
        event->Remove(nullptr, nullptr);
    }
}

TEST_F(TabulatureOrganizerTest, TheCheapestStringWinsAndTheChangeUndoes)
{
    // 64 on string 0 (fret 12) goes to string 2 (fret 2): the lowest fret.
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
    CTabulatureNoteChunk* note = s.AddTabNote(s.AddTabStem(event, 0), 0, 11);
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        note->SetMidiPitch(64, &s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(Places({note}), (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST_F(TabulatureOrganizerTest, AStretchCostsFromFourFrets)
{
    // Two notes on strings 0 and 1, the first possibility generated.
    struct Case
    {
        const char* name;
        int low, high, value;
    };
    const Case cases[] = {
        {"a semitone apart, stretch 3", 53, 61, (1 + 1) + (4 + 4) + 1},
        {"stretch 4", 53, 62, (1 + 1) + (5 + 5) + 400 + 1},
        {"one shared fret", 55, 60, (3 + 3) + (3 + 3) + 3},
        {"an open string and a fret", 52, 59, 0 + (2 + 2) + 2},
        {"two open strings", 52, 57, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
        CTabulatureStemChunk* stem = s.AddTabStem(event, 0);
        s.AddTabNote(stem, 0, c.low - 52);
        s.AddTabNote(stem, 1, c.high - 57);
        CTabulatureVEOrganizer organizer;
        organizer.Organize(nullptr, event, 0);
        ASSERT_EQ(organizer.GetPossibilities().size(), 15u);  // 6 strings over 2 notes
        EXPECT_EQ(organizer.GetPossibilities().front().value, c.value);
        event->Remove(nullptr, nullptr);
    }
}

TEST_F(TabulatureOrganizerTest, SevenNotesOnSixStringsLoseTheLastSorted)
{
    struct Case
    {
        const char* name;
        int extraLine, extraFret;  // the seventh note, in voice 1
        bool extraGoes;
    };
    const Case cases[] = {
        // 76 + 30 = 106: above fret 24 of the top string, sorted last.
        {"an unplayable note goes first", 5, 30, true},
        // 52 + 2 = 54: playable; the highest (76 + 5) goes.
        {"else the highest", 0, 2, false},
    };
    int position = 8000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVerticalEventChunk* event = s.AddEvent(s.measure(), position);
        position += 8000;
        CTabulatureStemChunk* chord = s.AddTabStem(event, 0);
        std::vector<CTabulatureNoteChunk*> notes;
        for (int line = 0; line < 6; ++line)
            notes.push_back(s.AddTabNote(chord, line, 5));
        CTabulatureNoteChunk* extra = s.AddTabNote(s.AddTabStem(event, 1), c.extraLine, c.extraFret);
        s.Settle();
        const uint32_t goneId = c.extraGoes ? extra->GetID() : notes.back()->GetID();
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            CTabulatureVEOrganizer().Organize(&s.op(), event, -1);
            s.op().FinishOperation();
        });
        std::list<CTabulatureNoteChunk*> left;
        event->Tabulature_GetAllNotes(left);
        EXPECT_EQ(left.size(), 6u);
        for (const CTabulatureNoteChunk* note : left)
            EXPECT_NE(note->GetID(), goneId);
    }
}

TEST_F(TabulatureOrganizerTest, TheHandPositionComesFromTheEventBefore)
{
    struct Case
    {
        const char* name;
        int previousFret;  // on string 0 of the event before; 0: no fret above 0
        int handAt;
    };
    const Case cases[] = {
        {"fret 5", 5, 5},
        {"fret 24", 24, 24},
        {"fret 25 counts as 0", 25, 0},
        {"only open strings", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVerticalEventChunk* before = s.AddEvent(s.measure(), 4000);
        s.AddTabNote(s.AddTabStem(before, 0), 0, c.previousFret);
        CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
        s.AddTabNote(s.AddTabStem(event, 0), 1, 7);  // 64: fret 2 on string 2
        CTabulatureVEOrganizer organizer;
        organizer.Organize(nullptr, event, -1);
        ASSERT_EQ(organizer.GetPossibilities().size(), 6u);
        EXPECT_EQ(organizer.GetPossibilities()[2].value, std::abs(c.handAt - 2) + 2 * 2);
        event->Remove(nullptr, nullptr);
        before->Remove(nullptr, nullptr);
    }
}

TEST_F(TabulatureOrganizerTest, EqualPitchesInTwoVoicesTheHigherVoiceTakesTheLowerString)
{
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
    CTabulatureNoteChunk* upper = s.AddTabNote(s.AddTabStem(event, 0), 2, 0);  // 62
    CTabulatureNoteChunk* lower = s.AddTabNote(s.AddTabStem(event, 1), 2, 0);  // 62 as well
    s.Settle();
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        CTabulatureVEOrganizer().Organize(&s.op(), event, 0);
        s.op().FinishOperation();
    });
    // Strings 1 and 2: fret 5 and the open string.
    EXPECT_EQ(Places({lower, upper}), (std::vector<std::pair<int, int>>{{1, 5}, {2, 0}}));
}

TEST_F(TabulatureOrganizerTest, AFretANoteCannotHoldIsNeverWritten)
{
    // Two notes below the open pitch of every string (negative frets, as a
    // damaged file may hold): every placement needs a negative fret, so the
    // notes stay as they are.
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
    CTabulatureStemChunk* stem = s.AddTabStem(event, 0);
    CTabulatureNoteChunk* a = s.AddTabNote(stem, 0, 0);
    CTabulatureNoteChunk* b = s.AddTabNote(stem, 1, 0);
    a->SetParamDirect(kNoteParamFret, -12);
    b->SetParamDirect(kNoteParamFret, -12);
    CTabulatureVEOrganizer organizer;
    organizer.Organize(nullptr, event, 0);
    EXPECT_FALSE(organizer.GetPossibilities().empty());
    EXPECT_EQ(Places({a, b}), (std::vector<std::pair<int, int>>{{0, -12}, {1, -12}}));
}

TEST_F(TabulatureOrganizerTest, AStaffOfSixteenStringsAndMoreIsBounded)
{
    // 40 lines: the organizer counts 16 strings, so 16 notes are kept.
    s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineCount, 40);
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 8000);
    CTabulatureStemChunk* stem = s.AddTabStem(event, 0);
    for (int line = 0; line < 17; ++line)
        s.AddTabNote(stem, line, 1);
    CTabulatureVEOrganizer organizer;
    organizer.Organize(nullptr, event, 0);
    EXPECT_EQ(stem->GetNotesCount(), CTabulatureVEOrganizer::kMaxStrings);
    EXPECT_EQ(organizer.GetPossibilities().size(), 1u);
}

} // namespace
} // namespace qn
