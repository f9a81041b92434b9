// A recognized line printed without barlines, counted in bars of its time
// signature after recognition: where the bars fall, where the line stays as
// read, and the division undone and redone by whole score and MIDI files.
#include "ConvertedScore.h"

#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/TimeSignatureChunk.h"
#include "Score/Structure/Measure.h"
#include "Undo/ScoreOperator.h"
#include "Score/Structure/System.h"
#include "Score/Structure/SystemManager.h"
#include "CaseTable.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qn {
namespace {

using namespace test;

struct Case
{
    const char* name;
    std::vector<std::vector<ENF_DURATION>> staves;  // the values each staff holds, one after the other
    bool opening;                                   // the line opens the part
    std::vector<int> bars;                          // the lengths (quarters) of the line's systems after
};

class UnbarredBars : public ::testing::TestWithParam<Case>
{
};

TEST_P(UnbarredBars, FallWhereTheTimeSignatureSays)
{
    const Case& c = GetParam();
    // A later line follows an empty system.
    const int index = c.opening ? 0 : 1;
    ConvertedScore score(index + 1);
    for (std::size_t staff = 1; staff < c.staves.size(); ++staff)
        score.s.AddStaff();
    score.s.op().BeginOperation(0);
    score.s.system(0)->SetTimeSignature(&score.s.op(), 4, 4);
    score.s.op().FinishOperation();
    CSystem* line = score.s.system(index);
    for (std::size_t staff = 0; staff < c.staves.size(); ++staff) {
        std::vector<std::pair<int, ENF_DURATION>> notes;
        for (const ENF_DURATION value : c.staves[staff])
            notes.emplace_back(60 + 2 * static_cast<int>(staff % 3), value);
        score.Line(score.s.measureOf(static_cast<int>(staff), index), notes);
    }
    line->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    score.Link();
    ASSERT_NE(line->GetTimeSignature(), nullptr);
    const auto count = [&] {
        score.s.op().BeginOperation(0);
        score.s.manager().PostRecogCountUnbarredBars(&score.s.op(), {line});
        score.s.op().FinishOperation();
    };
    const bool divides = c.bars.size() > 1;
    if (divides)
        ExpectUndoRedoWithMidi(score, count, false);
    else
        count();
    std::vector<int> bars;
    constexpr int kQuarterTime = 43008;
    for (unsigned long k = static_cast<unsigned long>(index); k < score.s.manager().GetNumOfSystems(); ++k)
        bars.push_back(static_cast<int>(score.s.system(static_cast<int>(k))->PlanContentTime()) / kQuarterTime);
    EXPECT_EQ(bars, c.bars);
    // A bar a bar long keeps to its time signature, any other follows its
    // content.
    for (unsigned long k = static_cast<unsigned long>(index); k < score.s.manager().GetNumOfSystems(); ++k) {
        const CSystem* system = score.s.system(static_cast<int>(k));
        EXPECT_EQ(system->GetFavouriteSystemParam(CSystem::kLockToTimeSignature),
                  bars[k - static_cast<unsigned long>(index)] == 4 && divides ? 1 : 0)
            << "system " << k;
    }
}

// The half note across the bar's moment becomes a quarter that ends the
// first bar, tied to a quarter of its pitch that begins the second; the
// other staff's notes stay as they were.
TEST(UnbarredBarsTie, TheNoteAcrossTheBarEndsItTiedToTheRestOfItsLength)
{
    ConvertedScore score(2);
    score.s.AddStaff();
    score.s.op().BeginOperation(0);
    score.s.system(0)->SetTimeSignature(&score.s.op(), 4, 4);
    score.s.op().FinishOperation();
    CSystem* line = score.s.system(1);
    score.Line(score.s.measureOf(0, 1),
               {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kHalf}, {67, kQuarter}, {69, kQuarter},
                {71, kQuarter}});
    std::vector<std::pair<int, ENF_DURATION>> quarters(8, {60, kQuarter});
    score.Line(score.s.measureOf(1, 1), quarters);
    line->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    score.Link();
    score.s.op().BeginOperation(0);
    score.s.manager().PostRecogCountUnbarredBars(&score.s.op(), {line});
    score.s.op().FinishOperation();
    ASSERT_EQ(score.s.manager().GetNumOfSystems(), 3u);
    const auto values = [](const CMeasure* measure) {
        std::vector<std::pair<int, int>> held;  // value, dots
        for (CDurationChunk* d = measure->GetNextStem(nullptr); d != nullptr; d = measure->GetNextStem(d))
            held.emplace_back(d->GetDuration(), d->GetNumDots());
        return held;
    };
    const std::vector<std::pair<int, int>> fourQuarters(4, {kQuarter, 0});
    EXPECT_EQ(values(score.s.measureOf(0, 1)), fourQuarters);
    EXPECT_EQ(values(score.s.measureOf(0, 2)), fourQuarters);
    EXPECT_EQ(values(score.s.measureOf(1, 1)), fourQuarters);
    EXPECT_EQ(values(score.s.measureOf(1, 2)), fourQuarters);
    CDurationChunk* last = nullptr;
    for (CDurationChunk* d = score.s.measureOf(0, 1)->GetNextStem(nullptr); d != nullptr;
         d = score.s.measureOf(0, 1)->GetNextStem(d))
        last = d;
    ASSERT_NE(last, nullptr);
    const auto* held = dynamic_cast<const CNoteChunk*>(last->GetFirstNote());
    ASSERT_NE(held, nullptr);
    const CNoteChunk* rest = held->GetNextTiedNote();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetPitch(), held->GetPitch());
    EXPECT_EQ(rest->GetStem(), score.s.measureOf(0, 2)->GetNextStem(nullptr));
}

// A grace note right after the half note across the bar's moment leaves no
// logical place between them for the tied rest of its length: the bar ends
// at the half note's start, and the rest of the line is still counted in
// bars (the whole line stayed as read when the tie was found impossible
// only while dividing).
TEST(UnbarredBarsTie, WithoutRoomForTheTiedRestTheBarEndsAtTheNotesStart)
{
    ConvertedScore score(2);
    score.s.AddStaff();
    score.s.op().BeginOperation(0);
    score.s.system(0)->SetTimeSignature(&score.s.op(), 4, 4);
    score.s.op().FinishOperation();
    CSystem* line = score.s.system(1);
    const std::vector<CNoteChunk*> upper = score.Line(
        score.s.measureOf(0, 1), {{60, kQuarter}, {62, kQuarter}, {64, kQuarter}, {65, kHalf}, {67, kQuarter},
                                  {69, kQuarter}, {71, kQuarter}, {72, kWhole}});
    CVerticalEventChunk* half = upper[3]->GetStem()->GetVe();
    CVerticalEventChunk* grace = score.s.AddEvent(score.s.measureOf(0, 1), half->GetLogicalPos() + 1);
    grace->SetGraceTypeDirect(kGraceAcciaccatura);
    score.s.AddNote(score.s.AddStem(grace, 0, kEighth), ConvertedScore::StaffPitchOf(67));
    std::vector<std::pair<int, ENF_DURATION>> quarters(12, {60, kQuarter});
    score.Line(score.s.measureOf(1, 1), quarters);
    line->SetFavouriteSystemParamDirect(CSystem::kLockToTimeSignature, 0);
    score.Link();
    ExpectUndoRedoWithMidi(
        score,
        [&] {
            score.s.op().BeginOperation(0);
            score.s.manager().PostRecogCountUnbarredBars(&score.s.op(), {line});
            score.s.op().FinishOperation();
        },
        false);
    std::vector<int> bars;
    constexpr int kQuarterTime = 43008;
    for (unsigned long k = 1; k < score.s.manager().GetNumOfSystems(); ++k)
        bars.push_back(static_cast<int>(score.s.system(static_cast<int>(k))->PlanContentTime()) / kQuarterTime);
    EXPECT_EQ(bars, (std::vector<int>{3, 5, 4}));
}

constexpr ENF_DURATION q = kQuarter;
constexpr ENF_DURATION h = kHalf;
constexpr ENF_DURATION w = kWhole;

INSTANTIATE_TEST_SUITE_P(
    Lines, UnbarredBars,
    ::testing::Values(
        Case{"two_whole_bars", {{q, q, q, q, q, q, q, q}, {h, h, h, h}}, false, {4, 4}},
        Case{"a_pickup_opens_the_part", {{h, q, q, q, q, q, q, q, q}, {h, h, h, h, h}}, true, {2, 4, 4}},
        Case{"what_is_left_over_ends_a_later_line", {{h, q, q, q, q, q, q, q, q}, {h, h, h, h, h}}, false,
             {4, 4, 2}},
        // A note across the bar's moment, where the other staff begins a
        // note, is tied over it (a half as two tied quarters, a whole as
        // two tied halves).
        Case{"a_note_across_the_bar_is_tied_over_it", {{q, q, q, h, q, q, q}, {q, q, q, q, q, q, q, q}}, false,
             {4, 4}},
        Case{"a_whole_across_the_bar_is_tied_over_it", {{h, w, h}, {q, q, q, q, q, q, q, q}}, false, {4, 4}},
        // Nothing begins at the bar's moment: the bar ends at the nearest
        // moment no note sounds across.
        Case{"the_bar_ends_at_the_note_across_it", {{q, q, q, h, q, q, q}, {q, q, q, h, q, q, q}}, false,
             {3, 5}},
        Case{"no_moment_free_within_half_a_bar", {{h, w, h}, {h, w, h}}, false, {8}},
        Case{"the_staves_fill_different_times", {{q, q, q, q, q, q, q, q}, {q, q, q, q, q, q, q, q, q}}, false,
             {9}},
        Case{"most_staves_give_the_line_its_time",
             {{q, q, q, q, q, q, q, q}, {h, h, h, h}, {q, q, q, q, h, h, q}}, false, {4, 5}}),
    qn::test::CaseName<Case>);

} // namespace
} // namespace qn
