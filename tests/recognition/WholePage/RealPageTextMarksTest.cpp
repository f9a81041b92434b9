// Text and marks over the staves of real editions (pages/real, README
// there): what a tempo or expression mark prints is no note.
#include "Score/Chunks/DurationChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Pagging/ENFSystem.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// The stems of a measure that hold notes.
int Stems(const CMeasure& measure)
{
    int count = 0;
    for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
        if (d->GetType() == CStemChunk::kType)
            ++count;
    return count;
}

// A piano nocturne's first line under "Andante (quarter = 69)": the right
// hand rests through the first bar, the metronome mark's quarter note
// standing a little over the stave, an equals sign after it.  The mark's
// note is no note of the bar.
TEST(RealPageTextMarks, TheNoteOfAMetronomeMarkIsNoNote)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-metronome-mark-over-the-stave.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_FALSE(run.creator->GetLineHeads().empty());
    const CMeasure* first = run.creator->GetLineHeads().front()->GetMeasureRef(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Stems(*first), 0);
}

// The first two lines of a string quartet at 200 dpi.  The first violin
// rests through the first bar of the second line under an f, standing
// three spacings over the stave: its slanted stroke and the bulb at its
// foot read as a quarter note, on the bar's first beat beside the rest.  A
// head that far off the stave stands on ledger lines, and none runs
// between the letter and the stave: it is no note.
TEST(RealPageTextMarks, ALetterFarOverTheStaveWithoutLedgerLinesIsNoNote)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-dynamic-over-a-whole-bar-rest-200.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    const CSystem* column = lines.back()->GetSystem(0);
    const CMeasure* first = column != nullptr ? column->GetMeasureRef(0) : nullptr;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Stems(*first), 0);
}

// The third system of a string quartet at 200 dpi.  The second violin and
// the viola open its first bar on a dotted quarter chord marked fz, the
// letters under the stave: the f's bulb reads as a head two and a half
// spacings under the bottom line, its crossbar through that head as a
// ledger line.
// A head that far off the stave has its ledger lines between it and the
// stave, and none runs there: each stave holds the bar's notes alone.
TEST(RealPageTextMarks, ALetterUnderTheStaveWhoseCrossbarReadsAsALedgerLineIsNoNote)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/quartet-dotted-sixteenths-and-thirty-seconds-200.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_FALSE(run.creator->GetLineHeads().empty());
    const CSystem* first = run.creator->GetLineHeads().front();
    // The heads of each stem of the first bar, stave by stave.
    auto heads = [&](int staff) {
        std::vector<std::vector<int>> out;
        const CMeasure* m = first->GetMeasureRef(staff);
        if (m == nullptr)
            return out;
        for (CDurationChunk* d = m->GetNextStem(nullptr); d != nullptr; d = m->GetNextStem(d)) {
            const auto* stem = dynamic_cast<const CStemChunk*>(d);
            if (stem == nullptr)
                continue;
            out.emplace_back();
            for (const CNoteChunk* n = stem->GetFirstNote(); n != nullptr; n = stem->GetNextNote(n))
                out.back().push_back(n->GetMidiPitch(false));
        }
        return out;
    };
    EXPECT_EQ(heads(1), (std::vector<std::vector<int>>{{62, 71}, {62}, {64}, {65}, {67}, {64, 72}}));
    EXPECT_EQ(heads(2), (std::vector<std::vector<int>>{{55, 65}, {59}, {60}, {62}, {64}, {67}}));
}

} // namespace
} // namespace qn
