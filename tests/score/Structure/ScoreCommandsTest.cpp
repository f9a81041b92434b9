// Score-wide and part-wide commands: one action over all parts, the
// answers combined, the selection cleared, the unification of a part.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Structure/BracketingInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

// A score of two parts of two systems; the second part's first measure
// holds two notes of the given velocities.
struct TwoParts
{
    explicit TwoParts(int first = 20, int second = 120)
    {
        s.manager().InsertNewSystem(1, CSystem::kDefaultWidth, 1);
        CPart* other = s.score().InsertPart(nullptr, 1);
        other->GetSystemManager()->InsertNewSystem(1, CSystem::kDefaultWidth, 1);
        CMeasure* measure = other->GetSystemManager()->GetFirstSystem()->GetMeasure(0);
        int position = 1000;
        for (int velocity : {first, second}) {
            CVerticalEventChunk* event = s.AddEvent(measure, position);
            s.AddNote(s.AddStem(event, 0), 0x8004);
            event->SetVelocity(nullptr, velocity);
            position += 8000;
        }
        s.Settle();
    }

    ChunkScore s;
};

TEST(ScoreCommandsTest, NormalizingVelocityWhereOnlyTheSecondPartChangesIsTrueAndOneStep)
{
    TwoParts t;
    bool changed = false;
    t.s.ExpectUndoAndRedo([&] { changed = t.s.score().NormalizeVelocity(&t.s.op(), 0.5); });
    EXPECT_TRUE(changed);
    EXPECT_EQ(t.s.op().m_nDepth, 0);
}

TEST(ScoreCommandsTest, ACommandThatChangesNothingAnswersFalseAndClosesItsAction)
{
    struct Case
    {
        const char* name;
        std::function<bool(CScore&, CScoreOperator*)> command;
    };
    const std::vector<Case> cases = {
        {"normalize velocity", [](CScore& score, CScoreOperator* op) { return score.NormalizeVelocity(op, 0.5); }},
        {"clear velocity", [](CScore& score, CScoreOperator* op) { return score.ClearVelocity(op); }},
        {"clear tempo", [](CScore& score, CScoreOperator* op) { return score.ClearTempo(op); }},
        {"normalize tempo", [](CScore& score, CScoreOperator* op) { return score.NormalizeTempo(op, 0.5); }},
        {"align bottoms", [](CScore& score, CScoreOperator* op) { return score.ChunksAlignBottom(op, 0x67756368, false); }},
        {"auto beams", [](CScore& score, CScoreOperator* op) { return score.ApplyAutoBeamsInSelectedMeasures(op); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChunkScore s(2);
        s.score().InsertPart(nullptr, 1);
        const std::vector<char> before = SaveBytes(s.score());
        const unsigned int recorded = s.undo().GetUndoStackLength();
        EXPECT_FALSE(c.command(s.score(), &s.op()));
        EXPECT_EQ(s.op().m_nDepth, 0);
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
        EXPECT_EQ(SaveBytes(s.score()), before);
        EXPECT_FALSE(c.command(s.score(), nullptr));
    }
}

TEST(ScoreCommandsTest, ClearingVelocityWithoutHistoryMakesTheSameChange)
{
    TwoParts recorded;
    EXPECT_TRUE(recorded.s.score().ClearVelocity(&recorded.s.op()));
    TwoParts direct;
    CScoreOperator plain(&direct.s.doc, nullptr, &direct.s.doc.GetIdGenerator());
    const unsigned int before = direct.s.undo().GetUndoStackLength();
    EXPECT_TRUE(direct.s.score().ClearVelocity(&plain));
    EXPECT_EQ(direct.s.undo().GetUndoStackLength(), before);
    EXPECT_EQ(SaveBytes(recorded.s.score()), SaveBytes(direct.s.score()));
}

TEST(ScoreCommandsTest, UselessClefsGoInOneStepOverAllPartsWithOrWithoutProgress)
{
    for (bool withProgress : {false, true}) {
        SCOPED_TRACE(withProgress ? "with progress" : "without progress");
        ChunkScore s(2);
        CPart* other = s.score().InsertPart(nullptr, 1);
        other->GetSystemManager()->InsertNewSystem(1, CSystem::kDefaultWidth, 1);
        // A treble clef at the start of a bar after a bar that ends in treble.
        s.AddClef(s.measure(1), 0, kClefTreble);
        s.AddClef(other->GetSystemManager()->GetSystemRef(1)->GetMeasure(0), 0, kClefTreble);
        s.Settle();
        CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
        s.ExpectUndoAndRedo(
            [&] { s.score().RemoveUselessClefs(&s.op(), withProgress ? &progress : nullptr); });
        EXPECT_EQ(MeasureContents(s.measure(1)).find("clef"), std::string::npos) << MeasureContents(s.measure(1));
    }
}

TEST(ScoreCommandsTest, SelectionCommandsClearTheSelectionAndAFlipThatChangesNothingKeepsIt)
{
    ChunkScore s(1);
    CVerticalEventChunk* event = s.AddEvent(s.measure(), 1000);
    CStemChunk* stem = s.AddStem(event, 0);
    s.AddNote(stem, 0x8004);
    s.Settle();
    s.measure()->Select();
    EXPECT_FALSE(s.part().FlipStems(&s.op()));
    EXPECT_TRUE(s.measure()->IsSelected());
    s.part().SwapStems(&s.op());
    EXPECT_FALSE(s.measure()->IsSelected());
}

TEST(ScoreCommandsTest, UnifyingAPartIsOneActionAndTheProgressFormReadsTheSameOptions)
{
    UnifyScoreOptions options;
    options.unifyTimes = 1;
    options.unifyKeys = 1;

    ChunkScore explicitForm(3);
    explicitForm.ExpectUndoAndRedo([&] {
        explicitForm.part().UnifyScore(&explicitForm.op(), nullptr, nullptr, options);
    });
    ASSERT_NE(explicitForm.manager().GetFirstSystem()->GetTimeSignature(), nullptr);
    EXPECT_EQ(explicitForm.manager().GetSystemRef(2)->GetTimeSignature(),
              explicitForm.manager().GetFirstSystem()->GetTimeSignature());

    ChunkScore wrapped(3);
    CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
    progress.m_pUserData = &options;
    wrapped.part().UnifyScore(&wrapped.op(), &progress, nullptr);
    EXPECT_EQ(SaveBytes(wrapped.score()), SaveBytes(explicitForm.score()));
}

TEST(ScoreCommandsTest, UnifyingWithoutOptionsInTheProgressDoesNothing)
{
    ChunkScore s(3);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned int recorded = s.undo().GetUndoStackLength();
    s.part().UnifyScore(&s.op(), nullptr, nullptr);
    CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
    s.part().UnifyScore(&s.op(), &progress, nullptr);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

TEST(ScoreCommandsTest, ScoreQueriesCombineTheParts)
{
    ChunkScore s(1);
    s.score().InsertPart(nullptr, 1);
    EXPECT_FALSE(s.score().HasOssia());
    s.score().GetPart(1)->CreateNewStaff(nullptr, 0, kStaffOssiaAbove, nullptr);
    EXPECT_TRUE(s.score().HasOssia());
}

TEST(ScoreCommandsTest, TheRecalculationAfterRecognitionCleansUpWithoutRecordingAnything)
{
    for (bool withProgress : {false, true}) {
        SCOPED_TRACE(withProgress ? "with progress" : "without progress");
        ChunkScore s(2);
        s.manager().GetFirstSystem()->SetTimeSignature(nullptr, 2, 2);
        s.AddClef(s.measure(1), 0, kClefTreble);
        s.Settle();
        const unsigned int recorded = s.undo().GetUndoStackLength();
        CProgressInterface progress([](CProgressInterface*) { return true; }, 0);
        s.score().PostRecogRecalculation(nullptr, withProgress ? &progress : nullptr);
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
        EXPECT_EQ(MeasureContents(s.measure(1)).find("clef"), std::string::npos) << MeasureContents(s.measure(1));
        ENF_DURATION value = kQuarter;
        int dots = -1;
        int tempo = 0;
        s.score().GetDefaultTempo(value, dots, tempo);
        EXPECT_EQ(value, kHalf);
        EXPECT_EQ(tempo, 60);
        ExpectSoundGrid(s.score());
    }
}

} // namespace
} // namespace qn
