// Ties of real editions (pages/real, README there).
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/NoteValues.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Spanning/TieChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

struct Tie
{
    int measure;       // of the first note, counted on the staff
    int pitch;         // of the first note
    int lastMeasure;   // of the last note
    int lastPitch;
    ENF_DURATION value;  // the first note's

    bool operator==(const Tie& o) const
    {
        return measure == o.measure && pitch == o.pitch && lastMeasure == o.lastMeasure && lastPitch == o.lastPitch;
    }
};

std::ostream& operator<<(std::ostream& out, const Tie& t)
{
    return out << "{" << t.measure << ":" << t.pitch << " -> " << t.lastMeasure << ":" << t.lastPitch << "}";
}

// The complete ties that leave the notes of one staff's measures, the
// measures given in reading order.
std::vector<Tie> TiesOf(const std::vector<const CMeasure*>& measures)
{
    std::map<const CMeasure*, int> index;
    for (const CMeasure* m : measures)
        index.emplace(m, static_cast<int>(index.size()));
    std::vector<Tie> out;
    for (std::size_t i = 0; i < measures.size(); ++i)
        for (const CMeasureChunk* chunk : measures[i]->GetChunks()) {
            if (chunk->GetType() != CVerticalEventChunk::kType)
                continue;
            const auto* event = static_cast<const CVerticalEventChunk*>(chunk);
            for (int v = 0; v < CVerticalEventChunk::kVoices; ++v) {
                const auto* stem = dynamic_cast<const CStemChunk*>(event->GetVoiceChunk(v));
                if (stem == nullptr)
                    continue;
                for (const CNoteChunk* note : stem->GetNotes().GetList()) {
                    const CTieChunkData* tie = note->GetTie(1);
                    const CNoteChunk* last = tie != nullptr ? tie->GetLastNote() : nullptr;
                    const CStemChunk* lastStem = last != nullptr ? last->GetStem() : nullptr;
                    if (lastStem == nullptr)
                        continue;
                    const auto found = index.find(lastStem->GetParentMeasure());
                    out.push_back({static_cast<int>(i), note->GetMidiPitch(false),
                                   found != index.end() ? found->second : -1, last->GetMidiPitch(false),
                                   stem->GetDuration()});
                }
            }
        }
    return out;
}

// One staff's measures of a page score, line by line.
std::vector<const CMeasure*> StaffMeasures(CLocScoreCreator& creator, int staff)
{
    std::vector<const CMeasure*> out;
    for (CSystem* head : creator.GetLineHeads())
        for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
            if (m != head && creator.IsMeasureFirstInSystem(m))
                break;
            if (const CMeasure* measure = m->GetMeasureRef(staff))
                out.push_back(measure);
        }
    return out;
}

bool Holds(const std::vector<Tie>& ties, const Tie& wanted)
{
    for (const Tie& t : ties)
        if (t == wanted)
            return true;
    return false;
}

// The first system of an air for four trombones.  The second trombone's
// bar 2 ends on a half A held over the barline into the first eighth of
// bar 3: a long, nearly flat arc just over the stave's top line, its right
// leg crossing the barline.  Flat and long as it is, its ends lie beside
// two heads of one pitch, the first before the second: it is a tie.
TEST(RealPageTies, AFlatTieOverABarlineJoinsTwoStemmedNotes)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/trombones-tie-over-a-barline.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<Tie> ties = TiesOf(StaffMeasures(*run.creator, 1));
    const int a3 = 57;
    EXPECT_TRUE(Holds(ties, {1, a3, 2, a3, kHalf})) << ::testing::PrintToString(ties);
}

// The second system of the same air.  The first trombone's bar 5 opens on
// a half A tied under the stave to the eighth A after it: a flat bowl below
// the bottom line, longer than ten head widths.  It is a tie, not a broken
// arc.
TEST(RealPageTies, AFlatBowlUnderTheStaveJoinsAHalfToTheNextNote)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/trombones-flat-tie-under-a-half.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<Tie> ties = TiesOf(StaffMeasures(*run.creator, 0));
    const int a3 = 57;
    EXPECT_TRUE(Holds(ties, {1, a3, 1, a3, kHalf})) << ::testing::PrintToString(ties);
}

// The first system of a piano piece in 4/4.  Bars 1 and 5 open the left
// hand with a whole F and a quarter struck on the same F; the whole note
// is tied into the next bar.  The heads coincide, so the arc's start lies
// beside both: the tie leaves the note held until the tied one begins, the
// whole note, not the quarter that ends on the second beat.
TEST(RealPageTies, ATieFromUnisonHeadsLeavesTheNoteHeldUntilItsEnd)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-fingering-beside-a-chord.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.front()->GetNumOfSystems(), 7);
    std::vector<const CMeasure*> lower;
    for (int bar = 0; bar < lines.front()->GetNumOfSystems(); ++bar)
        if (const CSystem* system = lines.front()->GetSystem(bar))
            lower.push_back(system->GetMeasureRef(1));
    const std::vector<Tie> ties = TiesOf(lower);
    const int f2 = 41;
    for (int bar : {1, 5}) {
        int fromF = 0;
        for (const Tie& t : ties)
            if (t.measure == bar && t.pitch == f2) {
                ++fromF;
                EXPECT_EQ(t.value, kWhole) << "bar " << bar;
                EXPECT_EQ(t.lastMeasure, bar + 1) << "bar " << bar;
            }
        EXPECT_EQ(fromF, 1) << "bar " << bar << " " << ::testing::PrintToString(ties);
    }
}

// Two systems of a string quartet.  The first violin ends the first on a
// dotted quarter A tied over the line break into the A that opens the
// second; the arc runs on over the eighths of the lower voice after it to
// the end of the line, and the second line shows the tie's other half before
// its first A.  The two halves are one tie from the first A to the second.
TEST(RealPageTies, ATieOverALineBreakJoinsItsTwoHalves)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/quartet-tie-over-a-line-break.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_GE(lines.size(), 2U);
    std::vector<const CMeasure*> upper;
    for (const CENFSystem* line : lines)
        for (int bar = 0; bar < line->GetNumOfSystems(); ++bar)
            if (const CSystem* system = line->GetSystem(bar))
                upper.push_back(system->GetMeasureRef(0));
    const int firstOfSecondLine = lines[0]->GetNumOfSystems();
    const int a4 = 69;
    const std::vector<Tie> ties = TiesOf(upper);
    EXPECT_TRUE(Holds(ties, {firstOfSecondLine - 1, a4, firstOfSecondLine, a4, kQuarter}))
        << ::testing::PrintToString(ties);
}

// The second system of a piano piece in 4/4.  In its first bar the left
// hand's upper voice strikes a C on an eighth and holds it into the dotted
// quarter right after it: the tie between the two neighbouring chords is a
// small arc, too short for the row scan to see its crest.  The stave numbers
// its stems from right to left, so the later stem's note is the left one of
// the pair the short-tie search traces between.
TEST(RealPageTies, AShortTieJoinsTwoNeighbouringChords)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-short-ties-between-neighbouring-chords.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<Tie> ties = TiesOf(StaffMeasures(*run.creator, 1));
    const int c4 = 60;
    EXPECT_TRUE(Holds(ties, {0, c4, 0, c4, kEighth})) << ::testing::PrintToString(ties);
}

// The third system of the same piece.  Its last bar holds the right hand's
// eighth A into the quarter A after it with a short arc over the heads whose
// right end stops nearer the eighth's head than the quarter's.  Both ends
// coming to one head, the arc's other end takes the next head of that pitch
// on its side: the quarter.
TEST(RealPageTies, AShortTieEndingBesideTheFirstHeadReachesTheNextOne)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-short-tie-ending-beside-the-first-head.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<Tie> ties = TiesOf(StaffMeasures(*run.creator, 0));
    const int a4 = 69;
    EXPECT_TRUE(Holds(ties, {9, a4, 9, a4, kEighth})) << ::testing::PrintToString(ties);
}

// The alto of a madrigal's second system, in the alto clef.  Bar 8 ends
// on a half F sharp tied over the barline into the half that opens bar 9,
// which then strikes the F sharp again, its sharp written again between the
// two heads.  The sharp's slanted bars are thin and level as a short tie's
// crest: no tie joins the two halves of bar 9.
TEST(RealPageTies, ASharpBetweenTwoHeadsOfOnePitchIsNoTie)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/choir-sharp-between-two-heads-of-one-pitch.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<Tie> ties = TiesOf(StaffMeasures(*run.creator, 1));
    const int fSharp4 = 66;
    EXPECT_TRUE(Holds(ties, {1, fSharp4, 2, fSharp4, kHalf})) << ::testing::PrintToString(ties);
    EXPECT_FALSE(Holds(ties, {2, fSharp4, 2, fSharp4, kHalf})) << ::testing::PrintToString(ties);
}

} // namespace
} // namespace qn
