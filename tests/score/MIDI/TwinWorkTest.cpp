// The work the MIDI twin does when a long score opens and closes, counted
// by its parts' recalculators: a score being destroyed recalculates
// nothing, and the twin an open builds plays as a fresh conversion of the
// same score does.
#include "../../../bench/ImportedPiece.h"
#include "MidiTestSupport.h"

#include "MIDI/MidiFileWriter.h"
#include "MIDI/MidiRecalculator.h"

#include <gtest/gtest.h>

namespace qn::test {
namespace {

// The measures all the model's parts have set up again so far.
long MeasureRecalculations(const CMidi& midi)
{
    long count = 0;
    for (int p = 0; p < midi.GetNumParts(); ++p)
        if (const CMidiRecalculator* recalculator = midi.GetPart(p)->GetRecalculator())
            count += recalculator->GetMeasureRecalculations();
    return count;
}

class TwinWorkTest : public ::testing::TestWithParam<int>
{
};

// Without the twin unlinked first, each system's signature let go on the
// way out recalculated every measure still there.
TEST_P(TwinWorkTest, ADestroyedScoreRecalculatesNothingInItsTwin)
{
    std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(GetParam());
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    const long opened = MeasureRecalculations(midi);
    EXPECT_GT(opened, 0);
    doc->SetScore(nullptr);
    EXPECT_EQ(MeasureRecalculations(midi), opened);
    EXPECT_EQ(midi.GetCorrespondingScore(), nullptr);
    for (int p = 0; p < midi.GetNumParts(); ++p)
        EXPECT_EQ(midi.GetPart(p)->GetCorrespondingScoreObject(), nullptr);
}

// The twin the open built writes the same file as the model converted
// again from the score it was built from.
TEST_P(TwinWorkTest, TheOpenedTwinPlaysAsAFreshConversion)
{
    std::unique_ptr<CQuillatone4Doc> doc = bench::ImportedPiece(GetParam());
    ASSERT_NE(doc, nullptr);
    CMidi& midi = ConvertAsOpened(*doc);
    const std::vector<unsigned char> opened = CMidiFileWriter(&midi).WriteToMemory(0);
    const std::vector<unsigned char> shown = CMidiFileWriter(&midi).WriteToMemory(1);
    ASSERT_FALSE(opened.empty());
    CMidi fresh;
    fresh.CreateMidi(doc.get());
    fresh.SetNewCorrespondingScore(doc->GetScore());
    ASSERT_EQ(fresh.GetNumParts(), midi.GetNumParts());
    EXPECT_TRUE(CMidiFileWriter(&fresh).WriteToMemory(0) == opened);
    EXPECT_TRUE(CMidiFileWriter(&fresh).WriteToMemory(1) == shown);
}

INSTANTIATE_TEST_SUITE_P(Lengths, TwinWorkTest, ::testing::Values(6, 12, 24));

} // namespace
} // namespace qn::test
