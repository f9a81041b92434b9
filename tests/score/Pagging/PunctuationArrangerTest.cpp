// The horizontal spacing of a system: the columns the staves need, the
// positions the free space gives them, the widening of a system whose
// fixed space does not fit, and the moves of every kind of symbol, each
// run undone and redone against whole saves.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Pagging/PunctuationArranger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

constexpr int kQuarterTime = kWholeNoteTime / 4;

CSystem* Sys(ChunkScore& s)
{
    return s.manager().GetSystemRef(0);
}

// Every measure of the first system gets a favourite line distance of 800
// (note heads of 900) and the system the favourite width: on 73728 the
// head is 400 logical units wide.  The current line distance is small, so
// that the events' own clearance (taken at the current width, here
// without zones) never refuses a column.
void UseFavouriteWidth(ChunkScore& s, int width)
{
    Sys(s)->SetZones(0, 0);
    for (int staff = 0; staff < s.manager().GetNumOfStaffs(); ++staff) {
        CMeasure* measure = s.measureOf(staff);
        measure->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 800);
        measure->SetCurrentLineDistance(8);
    }
    Sys(s)->SetFavouriteWidth(width);
}

int Head(ChunkScore& s, int staff = 0)
{
    return s.measureOf(staff)->GetNoteheadWidthInLogicalUnits_Favourite();
}

// A note of the value on a new event at the position: its left size is 0
// and its right size one head (four quarters).
CVerticalEventChunk* AddNoteEvent(ChunkScore& s, CMeasure* measure, int position, ENF_DURATION value = kQuarter)
{
    CVerticalEventChunk* event = s.AddEvent(measure, position);
    s.AddNote(s.AddStem(event, 0, value), 0x8004);
    return event;
}

// `count` quarter notes spread over the measure in a count/4 time.
std::vector<CVerticalEventChunk*> Quarters(ChunkScore& s, int count, int staff = 0)
{
    std::vector<CVerticalEventChunk*> events;
    for (int i = 0; i < count; ++i)
        events.push_back(AddNoteEvent(s, s.measureOf(staff), 1000 + i * 30000 / count));
    return events;
}

void Settle(ChunkScore& s, int numerator)
{
    Sys(s)->SetTimeSignature(nullptr, numerator, 4);
    s.Settle();
    Sys(s)->SetupTimePositions();
}

std::vector<int> Positions(const std::vector<CVerticalEventChunk*>& events)
{
    std::vector<int> positions;
    for (const CVerticalEventChunk* event : events)
        positions.push_back(event->GetLogicalPos());
    return positions;
}

std::vector<int> NewPositions(const CPunctuationArranger& arranger)
{
    std::vector<int> positions;
    for (const CPunctuationArranger::TimeInfo& entry : arranger.GetTimeInfo())
        positions.push_back(entry.newPos);
    return positions;
}

// Spaces the first system as one action of the score's operator.
void PunctuateSystem(ChunkScore& s)
{
    s.op().BeginOperation(44000);
    Sys(s)->Punctuate(&s.op());
    s.op().FinishOperation();
}

// Document properties with "Constrain measure widths" off (and the first
// bar number the grid checks: the document's, 1, which numbered the bars).
std::vector<std::pair<unsigned, int>> WideningAllowed()
{
    return {{CSystem::kConstrainWidthsProperty, 0}, {8242, 1}};
}

// --- The columns and their positions.

struct Column
{
    unsigned time;
    int left;
    int right;
};

struct CalculationCase
{
    const char* name;
    std::vector<Column> columns;
    bool first;            // the first attempt succeeds
    int required;          // the width recorded by the first attempt
    bool second;           // a second attempt succeeds
    int requiredAfter;     // the width recorded after it
    std::vector<int> positions;
};

// The fixed space may take three quarters of the width at the first
// attempt and the whole width at the second; the free space goes to the
// columns by the time since the previous one (4/4: 172032).
TEST(PunctuationArranger, FixedSpaceLimitsAndFreeSpaceShares)
{
    const CalculationCase cases[] = {
        {"three quarters of the width", {{0, 20000, 4576}}, true, 0, true, 0, {20000}},
        {"one unit more fails once", {{0, 20000, 4577}}, false, 24577, true, 24577, {20000}},
        {"the whole width at the second attempt", {{0, 30000, 2768}}, false, 32768, true, 32768, {30000}},
        {"more than the whole width never fits", {{0, 30000, 2769}}, false, 32769, false, 32769, {}},
        // k = 30768 / 172032; 1000 + 0, then 300 + k x 86016 + 1500.
        {"free space by time", {{0, 1000, 500}, {86016, 300, 200}}, true, 0, true, 0, {1000, 17184}},
        // Each quarter's share is 32467 / 4 = 8116.75, and the fraction of
        // the previous column's end is kept: 8417.75, 16534.5, 24651.25.
        {"ends kept unrounded", {{0, 100, 201}, {43008, 0, 0}, {86016, 0, 0}, {129024, 0, 0}},
         true, 0, true, 0, {100, 8417, 16534, 24651}},
        {"no columns", {}, true, 0, true, 0, {}},
    };
    for (const CalculationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        Settle(s, 4);
        CPunctuationArranger arranger(Sys(s), &s.op(), true, 0, 0);
        for (const Column& column : c.columns)
            arranger.AddTimeInfo(column.time, column.left, column.right, 0, 0);
        EXPECT_EQ(arranger.CalculatePositions(), c.first);
        EXPECT_EQ(arranger.GetRequiredWidth(), c.required);
        if (!c.first) {
            EXPECT_EQ(arranger.CalculatePositions(), c.second);
            EXPECT_EQ(arranger.GetRequiredWidth(), c.requiredAfter);
        }
        if (c.second) {
            EXPECT_EQ(NewPositions(arranger), c.positions);
        }
    }
}

TEST(PunctuationArranger, ASystemWithoutLengthIsNotSpaced)
{
    ChunkScore s;
    // No time signature governs an unlocked system, and it holds nothing.
    Sys(s)->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    Sys(s)->SetupTimePositions();
    ASSERT_EQ(Sys(s)->GetFullTime(), 0);
    CPunctuationArranger arranger(Sys(s), &s.op(), true, 0, 0);
    arranger.AddTimeInfo(0, 40000, 0, 0, 0);
    EXPECT_FALSE(arranger.CalculatePositions());
    // Nothing is recorded: a widening would not help.
    EXPECT_EQ(arranger.GetRequiredWidth(), 0);
}

TEST(PunctuationArranger, TheLastStaffIsKeptInsideTheSystem)
{
    ChunkScore s;
    s.AddStaff();
    EXPECT_EQ(CPunctuationArranger(Sys(s), &s.op(), false, 0, INT_MAX).GetLastStaff(), 1);
    EXPECT_EQ(CPunctuationArranger(Sys(s), &s.op(), false, 1, 0).GetLastStaff(), 0);
}

// One entry per time, in ascending order; each side the larger need; a
// staff's old position is the first one it gave.
TEST(PunctuationArranger, StavesMergeTheirNeedsIntoOneColumnPerTime)
{
    ChunkScore s;
    s.AddStaff();
    CPunctuationArranger arranger(Sys(s), &s.op(), false, 0, 1);
    arranger.AddTimeInfo(86016, 100, 200, 0, 5000);
    arranger.AddTimeInfo(0, 300, 100, 1, 700);
    arranger.AddTimeInfo(86016, 150, 50, 1, 5100);
    arranger.AddTimeInfo(86016, 10, 10, 1, 9999);
    arranger.AddTimeInfo(43008, 0, 0, 0, 2000);

    const auto& entries = arranger.GetTimeInfo();
    ASSERT_EQ(entries.size(), 3u);
    constexpr int none = CPunctuationArranger::kNoPosition;
    const struct
    {
        unsigned time;
        int left, right;
        std::vector<int> old;
    } expected[] = {{0, 300, 100, {none, 700}}, {43008, 0, 0, {2000, none}}, {86016, 150, 200, {5000, 5100}}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(entries[i].time, expected[i].time);
        EXPECT_EQ(entries[i].left, expected[i].left);
        EXPECT_EQ(entries[i].right, expected[i].right);
        EXPECT_EQ(entries[i].oldPos, expected[i].old);
    }
}

// --- What one measure needs.

struct NeedCase
{
    const char* name;
    std::function<void(ChunkScore&, CMeasure*)> build;
    // In heads and in the events' own sizes: the expected columns.
    std::function<std::vector<Column>(ChunkScore&, CMeasure*)> expected;
};

int SizeOf(int quarters, int head)
{
    return quarters * head / 4;
}

// Grace eighths (acciaccaturas) at the positions.
void AddGraces(ChunkScore& s, CMeasure* m, std::initializer_list<int> positions)
{
    for (int position : positions)
        AddNoteEvent(s, m, position, kEighth)->SetGraceTypeDirect(kGraceAcciaccatura);
}

// The left and right extents of the measure's grace events, summed.
int GraceExtents(CMeasure* m, int head)
{
    int graces = 0;
    for (CMeasureChunk* chunk : m->GetChunks()) {
        if (chunk->GetType() != CVerticalEventChunk::kType)
            continue;
        auto* event = static_cast<CVerticalEventChunk*>(chunk);
        if (event->GetGraceType() != kGraceNone)
            graces += SizeOf(event->CalculateLeftSize(), head) + SizeOf(event->CalculateRightSize(), head);
    }
    return graces;
}

TEST(PunctuationArranger, TheColumnsOfAMeasure)
{
    const NeedCase cases[] = {
        {"a lone note: two heads before the first, one after the last",
         [](ChunkScore& s, CMeasure* m) { AddNoteEvent(s, m, 5000); },
         [](ChunkScore& s, CMeasure*) {
             const int h = Head(s);
             return std::vector<Column>{{0, 2 * h, h + h}};
         }},
        {"a chunk behind the last note leaves it its extra head",
         [](ChunkScore& s, CMeasure* m) {
             AddNoteEvent(s, m, 5000);
             AddNoteEvent(s, m, 15000);
             s.AddDynamics(m, 20000);
         },
         [](ChunkScore& s, CMeasure*) {
             const int h = Head(s);
             return std::vector<Column>{{0, 2 * h, h}, {kQuarterTime, 0, h + h}};
         }},
        {"grace notes after the last note add their extents behind it",
         [](ChunkScore& s, CMeasure* m) {
             AddNoteEvent(s, m, 5000);
             AddGraces(s, m, {9000, 12000});
         },
         [](ChunkScore& s, CMeasure* m) {
             const int h = Head(s);
             const int graces = GraceExtents(m, h);
             EXPECT_GT(graces, 0);
             return std::vector<Column>{{0, 2 * h, h + h + graces}};
         }},
        {"a clef change adds three heads before the next note; a clef at 0 nothing",
         [](ChunkScore& s, CMeasure* m) {
             s.AddClef(m, 0, kClefTreble);
             AddNoteEvent(s, m, 5000);
             s.AddClef(m, 10000, kClefBass);
             AddNoteEvent(s, m, 15000);
         },
         [](ChunkScore& s, CMeasure*) {
             const int h = Head(s);
             return std::vector<Column>{{0, 2 * h, h}, {kQuarterTime, 3 * h, h + h}};
         }},
        {"grace notes add their own extents before their note",
         [](ChunkScore& s, CMeasure* m) {
             AddNoteEvent(s, m, 5000);
             AddGraces(s, m, {9000, 12000});
             AddNoteEvent(s, m, 15000);
         },
         [](ChunkScore& s, CMeasure* m) {
             const int h = Head(s);
             const int graces = GraceExtents(m, h);
             EXPECT_GT(graces, 0);
             return std::vector<Column>{{0, 2 * h, h}, {kQuarterTime, graces, h + h}};
         }},
        {"the walk back ends at the previous note",
         [](ChunkScore& s, CMeasure* m) {
             s.AddClef(m, 2000, kClefBass);
             AddNoteEvent(s, m, 5000);
             AddNoteEvent(s, m, 15000);
         },
         [](ChunkScore& s, CMeasure*) {
             const int h = Head(s);
             return std::vector<Column>{{0, 3 * h + 2 * h, h}, {kQuarterTime, 0, h + h}};
         }},
    };
    for (const NeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        UseFavouriteWidth(s, 73728);
        ASSERT_EQ(Head(s), 400);
        c.build(s, s.measure());
        Settle(s, 4);
        CPunctuationArranger arranger(Sys(s), &s.op(), false, 0, 0);
        arranger.GenerateTimeInfo();
        const std::vector<Column> expected = c.expected(s, s.measure());
        const auto& entries = arranger.GetTimeInfo();
        ASSERT_EQ(entries.size(), expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE("column " + std::to_string(i));
            EXPECT_EQ(entries[i].time, expected[i].time);
            EXPECT_EQ(entries[i].left, expected[i].left);
            EXPECT_EQ(entries[i].right, expected[i].right);
        }
    }
}

TEST(PunctuationArranger, AnAppoggiaturaDoesNotShiftItsNotesColumn)
{
    ChunkScore s;
    UseFavouriteWidth(s, 73728);
    AddNoteEvent(s, s.measure(), 5000);
    CVerticalEventChunk* grace = AddNoteEvent(s, s.measure(), 9000, kEighth);
    grace->SetGraceTypeDirect(kGraceAppoggiatura);
    CVerticalEventChunk* note = AddNoteEvent(s, s.measure(), 15000);
    Settle(s, 4);
    ASSERT_GT(note->GetAppoggiaturaShift(), 0);
    CPunctuationArranger arranger(Sys(s), &s.op(), false, 0, 0);
    arranger.GenerateTimeInfo();
    ASSERT_EQ(arranger.GetTimeInfo().size(), 2u);
    EXPECT_EQ(arranger.GetTimeInfo()[1].time, static_cast<unsigned>(kQuarterTime));
}

TEST(PunctuationArranger, OssiaStavesAndEmptySlotsGiveNoColumns)
{
    ChunkScore s;
    s.AddStaff(kStaffOssiaAbove);
    UseFavouriteWidth(s, 73728);
    AddNoteEvent(s, s.measureOf(1), 5000);
    CVerticalEventChunk* kept = AddNoteEvent(s, s.measureOf(1), 20000);
    Settle(s, 4);
    CPunctuationArranger arranger(Sys(s), &s.op(), false, 0, 1);
    arranger.GenerateTimeInfo();
    EXPECT_TRUE(arranger.GetTimeInfo().empty());
    arranger.Apply();
    EXPECT_EQ(kept->GetLogicalPos(), 20000);
}

// --- Whole runs.

// Five quarters: the fixed space is two heads before the first, one after
// each and one after the last: 8 heads.
struct WidthCase
{
    const char* name;
    int notes;
    int width;          // favourite width before
    bool mayWiden;      // "Constrain measure widths" off
    int widthAfter;
    bool moved;
};

TEST(PunctuationArranger, WideningAndPacking)
{
    const WidthCase cases[] = {
        // 8 heads of 3072 = 24576: the first attempt takes it.
        {"exactly three quarters", 5, 9600, true, 9600, true},
        // 8 heads of 3073 = 24584: one attempt fails, the system grows by
        // a quarter, ceil(9596 x 1.25).
        {"over three quarters widens by a quarter", 5, 9596, true, 11995, true},
        // 6 heads of 5000 = 30000 in the same width.
        {"constrained 30000 is packed", 3, 5898, false, 5898, true},
        // 8 heads of 5000 = 40000: nothing fits, nothing moves.
        {"constrained 40000 moves nothing", 5, 5898, false, 5898, false},
        // The overflow asks for ceil(5898 x 40000 / 32768 x 1.25).
        {"40000 widens to what it needs and a quarter", 5, 5898, true, 9000, true},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        // Without document properties measure widths are constrained; with
        // them (made after the document, which puts its own link in place)
        // the setting is off.
        std::unique_ptr<ScopedDocProperties> properties;
        if (c.mayWiden)
            properties = std::make_unique<ScopedDocProperties>(WideningAllowed());
        UseFavouriteWidth(s, c.width);
        const std::vector<CVerticalEventChunk*> events = Quarters(s, c.notes);
        Settle(s, c.notes);
        const std::vector<int> before = Positions(events);
        if (!c.moved) {
            const std::vector<char> saved = SaveBytes(s.score());
            const unsigned stack = s.undo().GetUndoStackLength();
            PunctuateSystem(s);
            EXPECT_EQ(SaveBytes(s.score()), saved);
            EXPECT_EQ(s.undo().GetUndoStackLength(), stack);
            continue;
        }
        s.ExpectUndoAndRedo([&] { PunctuateSystem(s); });
        EXPECT_EQ(Sys(s)->GetFavouriteWidth(), c.widthAfter);
        EXPECT_NE(Positions(events), before);
        // The events stand in the columns a fresh calculation gives now.
        CPunctuationArranger check(Sys(s), nullptr, false, 0, 0);
        check.GenerateTimeInfo();
        if (!check.CalculatePositions()) {
            ASSERT_TRUE(check.CalculatePositions());
        }
        EXPECT_EQ(Positions(events), NewPositions(check));
    }
}

TEST(PunctuationArranger, PackedColumnsOfTheConstrainedSystem)
{
    ChunkScore s;
    UseFavouriteWidth(s, 5898);
    ASSERT_EQ(Head(s), 5000);
    const std::vector<CVerticalEventChunk*> events = Quarters(s, 3);
    Settle(s, 3);
    PunctuateSystem(s);
    // Fixed 30000 in 3/4: k = 2768 / 129024; 10000; 922.67 + 15000;
    // 922.67 + 20922.67.
    EXPECT_EQ(Positions(events), (std::vector<int>{10000, 15922, 21845}));
    EXPECT_EQ(Sys(s)->GetFavouriteWidth(), 5898);
}

TEST(PunctuationArranger, ALoneWholeRestStandsInTheMiddle)
{
    ChunkScore s;
    UseFavouriteWidth(s, 73728);
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 3000);
    ASSERT_NE(s.AddRestTo(event, 0, kWhole), nullptr);
    Settle(s, 4);
    ASSERT_NE(s.measure()->GetFullRest(), nullptr);
    s.ExpectUndoAndRedo([&] { PunctuateSystem(s); });
    EXPECT_EQ(event->GetLogicalPos(), CPunctuationArranger::kFullRestPosition);
}

TEST(PunctuationArranger, TwoStavesShareTheirColumns)
{
    ChunkScore s;
    s.AddStaff();
    UseFavouriteWidth(s, 73728);
    // Halves above, quarters below, at unrelated places.
    const std::vector<CVerticalEventChunk*> halves = {AddNoteEvent(s, s.measureOf(0), 3000, kHalf),
                                                      AddNoteEvent(s, s.measureOf(0), 9000, kHalf)};
    const std::vector<CVerticalEventChunk*> quarters = Quarters(s, 4, 1);
    Settle(s, 4);
    s.ExpectUndoAndRedo([&] { PunctuateSystem(s); });
    EXPECT_EQ(halves[0]->GetLogicalPos(), quarters[0]->GetLogicalPos());
    EXPECT_EQ(halves[1]->GetLogicalPos(), quarters[2]->GetLogicalPos());
    EXPECT_LT(quarters[0]->GetLogicalPos(), quarters[1]->GetLogicalPos());
    EXPECT_LT(quarters[1]->GetLogicalPos(), quarters[2]->GetLogicalPos());
    // The lower staff's column at 1/4 takes the same share of the first
    // half's time as its own column at 3/4 of the second's; the column at
    // 2/4 keeps one head more after it, which the upper staff's last note
    // asks for.
    const int firstGap = quarters[1]->GetLogicalPos() - quarters[0]->GetLogicalPos();
    const int secondGap = quarters[3]->GetLogicalPos() - quarters[2]->GetLogicalPos();
    EXPECT_EQ(firstGap + Head(s), secondGap);
}

// Spacing one staff through its measure takes every staff's needs, moves
// that staff only and never widens, whatever the setting says.
TEST(PunctuationArranger, OneStaffSpacingNeverWidens)
{
    auto build = [](ChunkScore& s) {
        // Heads of 4000: 3 + 2 + 2 heads, more than three quarters.
        s.AddStaff();
        UseFavouriteWidth(s, 7372);
        Quarters(s, 2, 0);
        Quarters(s, 3, 1);
        Settle(s, 3);
    };
    ChunkScore s;
    ScopedDocProperties properties(WideningAllowed());
    build(s);
    const std::string lower = MeasureContents(s.measureOf(1));
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        s.measureOf(0)->Punctuate(&s.op());
        s.op().FinishOperation();
    });
    EXPECT_EQ(Sys(s)->GetFavouriteWidth(), 7372);
    EXPECT_EQ(MeasureContents(s.measureOf(1)), lower);

    // The same columns as the packed spacing of both staves.
    ChunkScore packed;
    build(packed);
    CPunctuationArranger(Sys(packed), nullptr, false, 0, 1).Punctuate();
    EXPECT_EQ(Sys(packed)->GetFavouriteWidth(), 7372);
    EXPECT_EQ(MeasureContents(s.measureOf(0)), MeasureContents(packed.measureOf(0)));
    EXPECT_NE(MeasureContents(packed.measureOf(1)), lower);
}

// Other symbols keep their share of the way between the columns of their
// staff; markers of spanning symbols, texts and clefs have their own rules.
TEST(PunctuationArranger, OtherSymbolsFollowTheirColumns)
{
    ChunkScore s;
    UseFavouriteWidth(s, 73728);
    CVerticalEventChunk* first = AddNoteEvent(s, s.measure(), 4000);
    CVerticalEventChunk* second = AddNoteEvent(s, s.measure(), 12000);
    CDynaSymbolChunk* between = s.AddDynamics(s.measure(), 10000);  // three quarters of the way
    CDynaSymbolChunk* atEvent = s.AddDynamics(s.measure(), 12000);  // with the second event
    CDynaSymbolChunk* atStart = s.AddDynamics(s.measure(), 0);      // before every column
    CDynaSymbolChunk* behind = s.AddDynamics(s.measure(), 22000);   // toward the end
    Settle(s, 2);
    s.ExpectUndoAndRedo([&] { PunctuateSystem(s); });
    const int a = first->GetLogicalPos();
    const int b = second->GetLogicalPos();
    EXPECT_EQ(between->GetLogicalPos(), static_cast<int>(a + (b - a) * 0.75));
    EXPECT_EQ(atEvent->GetLogicalPos(), b);
    EXPECT_EQ(atStart->GetLogicalPos(), 0);
    EXPECT_EQ(behind->GetLogicalPos(), static_cast<int>(b + (32768.0 - b) * (22000 - 12000) / (32768 - 12000)));
}

// An event its neighbours hold short of its column's place, or push past
// it (the clearance of the current heads differs from the spacing's): a
// dynamic mark just before it still stands before it, so that it governs
// the event as a save read again has it, and one just after it stays
// after it.
TEST(PunctuationArranger, ASymbolKeepsItsPlaceAmongEventsAwayFromTheirColumns)
{
    for (const int shift : {-500, 1000}) {
        SCOPED_TRACE(shift);
        ChunkScore s;
        UseFavouriteWidth(s, 73728);
        CVerticalEventChunk* first = AddNoteEvent(s, s.measure(), 4000);
        CVerticalEventChunk* second = AddNoteEvent(s, s.measure(), 12000);
        CDynaSymbolChunk* before = s.AddDynamics(s.measure(), 3999);
        CDynaSymbolChunk* after = s.AddDynamics(s.measure(), 4001);
        Settle(s, 2);
        CPunctuationArranger arranger(Sys(s), nullptr, false, 0, 0);
        arranger.GenerateTimeInfo();
        ASSERT_TRUE(arranger.CalculatePositions());
        ASSERT_EQ(arranger.GetTimeInfo().size(), 2u);
        const int column = arranger.GetTimeInfo()[0].newPos;
        ASSERT_GT(column, 600);
        second->MoveTo(nullptr, arranger.GetTimeInfo()[1].newPos);
        first->MoveTo(nullptr, column + shift);
        // The columns alone would take one of the marks past the event.
        if (shift < 0)
            ASSERT_GT(arranger.CalculateNewPos(0, 3999), first->GetLogicalPos());
        else
            ASSERT_LT(arranger.CalculateNewPos(0, 4001), first->GetLogicalPos());
        arranger.ApplyInMeasureToOthers(s.measure());
        EXPECT_LT(before->GetLogicalPos(), first->GetLogicalPos());
        EXPECT_EQ(s.measure()->GetNextChunk(before, CVerticalEventChunk::kType), first);
        EXPECT_GT(after->GetLogicalPos(), first->GetLogicalPos());
        EXPECT_EQ(s.measure()->GetNextChunk(after, CVerticalEventChunk::kType), second);
    }
}

// A symbol at 0 with a column at 0 meets both ends of the interpolation:
// it goes with that column.
TEST(PunctuationArranger, ASymbolAtZeroWithAColumnAtZeroGoesWithIt)
{
    ChunkScore s;
    UseFavouriteWidth(s, 73728);
    CVerticalEventChunk* event = AddNoteEvent(s, s.measure(), 0);
    Settle(s, 4);
    CPunctuationArranger arranger(Sys(s), &s.op(), false, 0, 0);
    arranger.GenerateTimeInfo();
    ASSERT_TRUE(arranger.CalculatePositions());
    EXPECT_EQ(arranger.CalculateNewPos(0, 0), arranger.GetTimeInfo()[0].newPos);
    EXPECT_EQ(arranger.GetTimeInfo()[0].oldPos[0], event->GetLogicalPos());
    int prevOld = -1, prevNew = -1, nextOld = -1, nextNew = -1;
    arranger.GetPrevNextPos(0, 0, prevOld, prevNew, nextOld, nextNew);
    EXPECT_EQ(prevOld, nextOld);
}

TEST(PunctuationArranger, ClefChangesAndGraceNotesKeepBeforeTheirNotes)
{
    ChunkScore s;
    UseFavouriteWidth(s, 73728);
    AddNoteEvent(s, s.measure(), 2000);
    CClefChunk* clef = s.AddClef(s.measure(), 6000, kClefBass);
    std::vector<CVerticalEventChunk*> graces;
    for (int position : {7000, 8000}) {
        graces.push_back(AddNoteEvent(s, s.measure(), position, kEighth));
        graces.back()->SetGraceTypeDirect(kGraceAcciaccatura);
    }
    CVerticalEventChunk* note = AddNoteEvent(s, s.measure(), 9000);
    Settle(s, 2);
    s.ExpectUndoAndRedo([&] { PunctuateSystem(s); });
    // The graces pack leftward from their note at their own extents; the
    // clef keeps two heads before the first of them, also in the rounds
    // after its move.
    const int h = Head(s);
    const auto extents = [h](const CVerticalEventChunk* left, const CVerticalEventChunk* right) {
        return SizeOf(left->CalculateRightSize(), h) + SizeOf(right->CalculateLeftSize(), h);
    };
    EXPECT_EQ(graces[1]->GetLogicalPos(), note->GetLogicalPos() - extents(graces[1], note));
    EXPECT_EQ(graces[0]->GetLogicalPos(), graces[1]->GetLogicalPos() - extents(graces[0], graces[1]));
    EXPECT_EQ(clef->GetLogicalPos(), graces[0]->GetLogicalPos() - 2 * h);
    EXPECT_GT(note->GetLogicalPos(), 9000);
}

// A clef change stands two heads before the column of the note it
// precedes, however far the spacing moves the columns from where they
// stood.  Packed tight, the columns all move left: the clef's new place
// lies before the old place of the column before its own, and every round
// of the spacing must still find its own column.  A clef after the last
// note stands two heads before the barline, and the last note keeps room
// for it: packed tight, it stays clear of the note's column.
TEST(PunctuationArranger, AClefChangeKeepsBeforeItsOwnColumnInTightSpacing)
{
    struct TightCase
    {
        const char* name;
        int width;      // heads of 400 x 73728 / width
        bool mayWiden;  // "Constrain measure widths" off
    };
    // Nine heads of fixed space: two before the first note, one after each
    // note, three for the clef change, one before the barline.
    const TightCase cases[] = {
        {"wide", 73728, false},
        {"packed within three quarters", 11796, false},   // heads of 2500
        {"packed to the full width", 8937, false},        // heads of 3300
        {"widened and packed", 7000, true},               // heads of 4213 widened by a quarter
    };
    for (const TightCase& c : cases) {
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (atEnd ? ", the clef after the last note" : ", the clef before a note"));
            ChunkScore s;
            std::unique_ptr<ScopedDocProperties> properties;
            if (c.mayWiden)
                properties = std::make_unique<ScopedDocProperties>(WideningAllowed());
            UseFavouriteWidth(s, c.width);
            CVerticalEventChunk* first = AddNoteEvent(s, s.measure(), 2000);
            CVerticalEventChunk* second = AddNoteEvent(s, s.measure(), 20000);
            CClefChunk* clef = atEnd ? nullptr : s.AddClef(s.measure(), 29000, kClefBass);
            CVerticalEventChunk* third = AddNoteEvent(s, s.measure(), 30000);
            if (atEnd)
                clef = s.AddClef(s.measure(), 31000, kClefBass);
            Settle(s, 3);
            s.ExpectUndoAndRedo([&] { PunctuateSystem(s); });
            const int h = Head(s);
            const int before = atEnd ? third->GetLogicalPos() : second->GetLogicalPos();
            const int own = atEnd ? CPunctuationArranger::kFullWidth : third->GetLogicalPos();
            EXPECT_LT(first->GetLogicalPos(), second->GetLogicalPos());
            EXPECT_LT(second->GetLogicalPos(), third->GetLogicalPos());
            EXPECT_EQ(clef->GetLogicalPos(), own - 2 * h) << "the note before at " << before << ", heads of " << h;
            // The note's own head and one more.
            EXPECT_GE(clef->GetLogicalPos() - before, 2 * h) << "the note before at " << before;
            EXPECT_EQ(s.measure()->GetNextChunk(clef, CVerticalEventChunk::kType), atEnd ? nullptr : third);
        }
    }
}

// Columns closer together than a clef change's two heads (heads of 14745
// on a narrow system, columns half a measure apart): the clef stands one
// unit behind the column before its own, never on it.
TEST(PunctuationArranger, AClefChangeBetweenColumnsTooCloseStaysBehindThePreviousOne)
{
    ChunkScore s;
    UseFavouriteWidth(s, 2000);
    const int h = Head(s);
    AddNoteEvent(s, s.measure(), 1000);
    CClefChunk* clef = s.AddClef(s.measure(), 10000, kClefBass);
    AddNoteEvent(s, s.measure(), 20000);
    Settle(s, 2);
    CPunctuationArranger arranger(Sys(s), nullptr, false, 0, 0);
    arranger.AddTimeInfo(0, 0, 0, 0, 1000);
    arranger.AddTimeInfo(static_cast<unsigned>(kQuarterTime), 0, 0, 0, 20000);
    ASSERT_TRUE(arranger.CalculatePositions());
    const int previous = arranger.GetTimeInfo()[0].newPos;
    const int own = arranger.GetTimeInfo()[1].newPos;
    ASSERT_LT(own - 2 * h, previous);
    EXPECT_EQ(arranger.CalculateNewPosForClef(0, clef), previous + 1);
}

// A spaced system is spaced again without a move: the second run records
// nothing.
TEST(PunctuationArranger, ASpacedSystemStaysAsItIs)
{
    ChunkScore s;
    s.AddStaff();
    UseFavouriteWidth(s, 73728);
    AddNoteEvent(s, s.measureOf(0), 2000);
    s.AddClef(s.measureOf(0), 6000, kClefBass);
    CVerticalEventChunk* grace = AddNoteEvent(s, s.measureOf(0), 8000, kEighth);
    grace->SetGraceTypeDirect(kGraceAcciaccatura);
    AddNoteEvent(s, s.measureOf(0), 9000);
    s.AddDynamics(s.measureOf(0), 11000);
    Quarters(s, 3, 1);
    s.AddDynamics(s.measureOf(1), 0);
    s.AddDynamics(s.measureOf(1), 30000);
    Settle(s, 3);
    PunctuateSystem(s);
    const std::vector<char> spaced = SaveBytes(s.score());
    const unsigned stack = s.undo().GetUndoStackLength();
    PunctuateSystem(s);
    EXPECT_EQ(SaveBytes(s.score()), spaced);
    EXPECT_EQ(s.undo().GetUndoStackLength(), stack);
}

// An event that never settles: wherever it is asked to go, it offers the
// place one unit to the right of where it stands.
class RestlessEvent : public CVerticalEventChunk
{
public:
    using CVerticalEventChunk::CVerticalEventChunk;
    bool CanBeMovedTo(int, int* suggested) override
    {
        if (suggested != nullptr)
            *suggested = GetLogicalPos() + 1;
        return false;
    }
};

TEST(PunctuationArranger, TheRoundsOfAMeasureAreBounded)
{
    ChunkScore s;
    UseFavouriteWidth(s, 73728);
    auto* restless = new RestlessEvent(s.NewID());
    restless->SetLogicalPos(5000);
    ASSERT_TRUE(restless->InsertSelfToMeasure(s.measure()));
    Settle(s, 4);
    const int rounds = CPunctuationArranger::MaxApplyRounds(s.measure());
    CPunctuationArranger(Sys(s), nullptr, false, 0, 0).Punctuate();
    EXPECT_EQ(restless->GetLogicalPos(), 5000 + rounds);
}

// A run made without history makes the same change (the widening too) and
// records nothing.
TEST(PunctuationArranger, WithoutHistoryTheSameSpacing)
{
    ExpectSameWithoutHistory(
        [](ChunkScore& s) {
            s.AddStaff();
            UseFavouriteWidth(s, 9596);
            Quarters(s, 5, 0);
            Quarters(s, 2, 1);
            s.AddDynamics(s.measureOf(1), 20000);
            Settle(s, 5);
        },
        [](ChunkScore& s, CScoreOperator& op) {
            CPunctuationArranger(Sys(s), &op, true, 0, INT_MAX).Punctuate();
            EXPECT_EQ(Sys(s)->GetFavouriteWidth(), 11995);
        });
}

TEST(PunctuationArranger, HugeNoteHeadsNeverFit)
{
    // A damaged staff: a line distance of 100000 on a system 1 unit wide
    // gives heads far beyond the int range (held at its end).  Four
    // quarters of such a head, or two heads, must not wrap round to a
    // small or negative space that fits.
    struct Case
    {
        const char* name;
        int clefAt;  // a clef change before the second note, or -1
    };
    const Case cases[] = {{"two notes", -1}, {"a clef change between", 10000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s;
        UseFavouriteWidth(s, 1);
        s.measure()->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, 100000);
        ASSERT_EQ(Head(s), INT_MAX);
        AddNoteEvent(s, s.measure(), 5000);
        if (c.clefAt >= 0)
            s.AddClef(s.measure(), c.clefAt, kClefBass);
        AddNoteEvent(s, s.measure(), 15000);
        Settle(s, 2);
        CPunctuationArranger arranger(Sys(s), &s.op(), false, 0, 0);
        arranger.GenerateTimeInfo();
        ASSERT_EQ(arranger.GetTimeInfo().size(), 2u);
        for (const CPunctuationArranger::TimeInfo& entry : arranger.GetTimeInfo()) {
            EXPECT_EQ(entry.right, INT_MAX) << entry.time;
            EXPECT_GE(entry.left, 0) << entry.time;
        }
        EXPECT_EQ(arranger.GetTimeInfo().front().left, INT_MAX);
        EXPECT_FALSE(arranger.CalculatePositions());
        EXPECT_EQ(arranger.GetRequiredWidth(), INT_MAX);
        // Spacing moves nothing.
        const std::vector<char> saved = SaveBytes(s.score());
        PunctuateSystem(s);
        EXPECT_EQ(SaveBytes(s.score()), saved);
    }
}

} // namespace
} // namespace qn
