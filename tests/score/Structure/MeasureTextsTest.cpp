// The measure's score-wide requests on its texts and lyrics: text styles
// removed and given to the selected texts, lyric lines asked about,
// removed and opened in every vertical event, and the distances scaled.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Chunks/LyricSyllabe.h"
#include "Score/Chunks/TextChunk.h"
#include "Score/Chunks/TextData.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qn {
namespace {

using namespace test;

CLyricSyllabe Syllable(const char* text, int line)
{
    return CLyricSyllabe{CString(text), ' ', line};
}

// Two events with a stem each: the first sings "a" on line 0 and "b" on
// line 1, the second "c" on line 0 only.
void BuildLyrics(ChunkScore& s)
{
    CVerticalEventChunk* first = s.AddEvent(s.measure(), 2000);
    s.AddNote(s.AddStem(first, 0), 32772);
    first->SetLyricLineDirect(Syllable("a", 0), 0);
    first->SetLyricLineDirect(Syllable("b", 1), 1);
    CVerticalEventChunk* second = s.AddEvent(s.measure(), 12000);
    s.AddNote(s.AddStem(second, 0), 32770);
    second->SetLyricLineDirect(Syllable("c", 0), 0);
}

// ---------------------------------------------------------------------------
// Lyric lines

TEST(MeasureLyrics, WhichLinesAreEmpty)
{
    ChunkScore s;
    EXPECT_TRUE(s.measure()->IsLyricLineEmpty(0));  // no event at all
    BuildLyrics(s);
    CVerticalEventChunk* second = static_cast<CVerticalEventChunk*>(s.measure()->GetLastChunk(CVerticalEventChunk::kType));
    second->SetLyricLineDirect(Syllable("d", 3), 3);
    second->SetLyricLineDirect(CLyricSyllabe(), 0);
    // Lines: first a|b, second -|-|-|d.
    const struct
    {
        int line;
        bool empty;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {-1, true}, {300, true}};
    for (const auto& each : cases)
        EXPECT_EQ(s.measure()->IsLyricLineEmpty(each.line), each.empty) << "line " << each.line;
}

TEST(MeasureLyrics, ALineBeyondEveryEventIsEmpty)
{
    ChunkScore s;
    BuildLyrics(s);
    EXPECT_TRUE(s.measure()->IsLyricLineEmpty(3));
}

TEST(MeasureLyrics, TheLineCountIsTheLargestOfTheEvents)
{
    ChunkScore s;
    s.measure()->RecalculateNumLyricLines();
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 0);
    BuildLyrics(s);
    s.measure()->RecalculateNumLyricLines();
    EXPECT_EQ(s.measure()->GetNumLyricLines(), 2);
}

TEST(MeasureLyrics, RemovingAndOpeningLines)
{
    const struct
    {
        const char* name;
        bool insert;
        int line;
        std::vector<std::string> after;
    } cases[] = {
        {"remove line 0", false, 0, {"b", ""}},
        {"remove line 1", false, 1, {"a", "c"}},
        {"open line 0", true, 0, {"-|a|b", "-|c"}},
        {"open line 1", true, 1, {"a|-|b", "c"}},  // the second has no line 1 to move
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ChunkScore s;
        BuildLyrics(s);
        ASSERT_EQ(LyricRows(s.measure()), (std::vector<std::string>{"a|b", "c"}));
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            if (each.insert)
                s.measure()->InsertLyricLine(&s.op(), each.line);
            else
                s.measure()->RemoveLyricLine(&s.op(), each.line);
            s.op().FinishOperation();
        });
        EXPECT_EQ(LyricRows(s.measure()), each.after);

        ExpectSameWithoutHistory(BuildLyrics, [&](ChunkScore& score, CScoreOperator& op) {
            if (each.insert)
                score.measure()->InsertLyricLine(&op, each.line);
            else
                score.measure()->RemoveLyricLine(&op, each.line);
        });
    }
}

TEST(MeasureLyrics, ALineNoEventHasIsNotRemoved)
{
    ChunkScore s;
    BuildLyrics(s);
    const std::vector<char> before = SaveBytes(s.score());
    s.measure()->RemoveLyricLine(&s.op(), 5);
    s.measure()->RemoveLyricLine(&s.op(), -1);
    EXPECT_EQ(SaveBytes(s.score()), before);
}

// ---------------------------------------------------------------------------
// Text styles

// Three texts of styles 2, 3 and 2; the last two selected.
void BuildTexts(ChunkScore& s)
{
    int position = 2000;
    for (int style : {2, 3, 2}) {
        CTextChunk* text = InAction(s, [&] { return CTextChunk::Create(&s.op(), s.measure(), position); });
        text->SetDataDirect(CTextData(CString("t"), style));
        if (position > 2000)
            text->Select();
        position += 5000;
    }
}

std::vector<int> Styles(const CMeasure* measure)
{
    std::vector<int> styles;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (chunk->GetType() == CTextChunk::kType)
            styles.push_back(static_cast<const CTextChunk*>(chunk)->GetData().GetStyle());
    return styles;
}

TEST(MeasureTexts, StyleChangesAreUndoable)
{
    const struct
    {
        const char* name;
        bool remove;
        int style;
        std::vector<int> after;
    } cases[] = {
        {"remove style 2", true, 2, {0, 3, 0}},
        {"style 7 to the selected texts", false, 7, {2, 7, 7}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        ChunkScore s;
        BuildTexts(s);
        auto change = [&each](CMeasure* measure, CScoreOperator* op) {
            if (each.remove)
                measure->RemoveTextStyle(op, each.style);
            else
                measure->SetTextStyleToSelectedTexts(op, each.style);
        };
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            change(s.measure(), &s.op());
            s.op().FinishOperation();
        });
        EXPECT_EQ(Styles(s.measure()), each.after);
        ExpectSameWithoutHistory(BuildTexts,
                                 [&](ChunkScore& score, CScoreOperator& op) { change(score.measure(), &op); });
    }
}

TEST(MeasureTexts, RemovingAStyleNoTextHasChangesNothing)
{
    ChunkScore s;
    BuildTexts(s);
    const std::vector<char> before = SaveBytes(s.score());
    const unsigned recorded = s.undo().GetUndoStackLength();
    s.op().BeginOperation(44000);
    s.measure()->RemoveTextStyle(&s.op(), 9);
    s.op().FinishOperation();
    EXPECT_EQ(SaveBytes(s.score()), before);
    EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
}

// ---------------------------------------------------------------------------
// Scaling

struct Distances
{
    int top;
    int bottom;
    int line;
    bool operator==(const Distances& other) const
    {
        return top == other.top && bottom == other.bottom && line == other.line;
    }
};

Distances DistancesOf(const CMeasure* measure)
{
    return {measure->GetFavouriteMeasureParam(CMeasure::kTopDistance),
            measure->GetFavouriteMeasureParam(CMeasure::kBottomDistance),
            measure->GetFavouriteMeasureParam(CMeasure::kLineDistance)};
}

TEST(MeasureScale, DistancesScaleFromTheirValuesBeforeTheCall)
{
    const struct
    {
        Distances from;
        int percent;
        Distances to;
    } cases[] = {
        {{2286, 2286, 609}, 50, {1143, 1143, 304}},
        {{2286, 2286, 609}, 100, {2286, 2286, 609}},
        {{2286, 2286, 609}, 200, {4572, 4572, 1218}},
        {{2286, 2286, 609}, -50, {-1143, -1143, -304}},  // truncated toward zero
        {{1, 199, 99}, 1, {0, 1, 0}},
        // Products beyond 32 bits neither wrap nor change sign.
        {{2000000000, 1500000000, 30000000}, 300, {INT_MAX, INT_MAX, 90000000}},
        {{-2000000000, 7, 0}, 300, {INT_MIN, 21, 0}},
    };
    for (const auto& each : cases) {
        ChunkScore s;
        CMeasure* m = s.measure();
        m->SetFavouriteMeasureParamDirect(CMeasure::kTopDistance, each.from.top);
        m->SetFavouriteMeasureParamDirect(CMeasure::kBottomDistance, each.from.bottom);
        m->SetFavouriteMeasureParamDirect(CMeasure::kLineDistance, each.from.line);
        const unsigned recorded = s.undo().GetUndoStackLength();
        m->Scale(nullptr, each.percent);
        EXPECT_TRUE(DistancesOf(m) == each.to) << each.from.top << " at " << each.percent << "%: " << DistancesOf(m).top
                                               << " " << DistancesOf(m).bottom << " " << DistancesOf(m).line;
        EXPECT_EQ(s.undo().GetUndoStackLength(), recorded);
    }
}

TEST(MeasureScale, ScalingIsOneUndoableStep)
{
    ChunkScore s;
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        s.measure()->Scale(&s.op(), 50);
        s.op().FinishOperation();
    });
    EXPECT_TRUE(DistancesOf(s.measure()) == (Distances{1143, 1143, 304}));
    ExpectSameWithoutHistory([](ChunkScore&) {},
                             [](ChunkScore& score, CScoreOperator& op) { score.measure()->Scale(&op, 50); });
}

} // namespace
} // namespace qn
