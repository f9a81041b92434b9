// Octave lines of real editions (pages/real, README there): the stave a
// line belongs to when it stands in the space between two lines.
#include "Score/Spanning/All8ChunkData.h"
#include "Score/Spanning/LongChunkEnd.h"
#include "Score/Spanning/LongChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn {
namespace {

// Per line of the page score and per stave, the kinds of the octave lines
// that begin there (5 over the notes, 6 under them).
std::vector<std::vector<std::vector<int>>> OctaveLinesPerStave(CLocScoreCreator& creator)
{
    std::vector<std::vector<std::vector<int>>> lines;
    for (CSystem* head : creator.GetLineHeads()) {
        std::vector<std::vector<int>> staves(static_cast<size_t>(head->GetNumOfMeasures()));
        for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
            if (s != head && creator.IsMeasureFirstInSystem(s))
                break;
            for (int k = 0; k < head->GetNumOfMeasures(); ++k)
                if (const CMeasure* measure = s->GetMeasureRef(k))
                    for (auto* c = measure->GetFirstChunk(CAll8ChunkData::kBeginType); c != nullptr;
                         c = measure->GetNextChunk(c, CAll8ChunkData::kBeginType))
                        if (const auto* begin = dynamic_cast<const CLongChunkEnd*>(c))
                            if (const CLongChunkData* data = begin->GetOwner())
                                staves[static_cast<size_t>(k)].push_back(data->GetSubType());
        }
        lines.push_back(staves);
    }
    return lines;
}

// Two lines of a piano study: the lower line's right hand goes an octave up
// from its second bar, the 8 and its dashed line standing in the space
// between the lines, nearer the left hand's stave above than the right
// hand's below; its hook, drawn down at its end, is joined to the last
// dash.  The hook says it is a line over the notes below it: the right
// hand's stave of the lower line takes it, not the stave above.
TEST(RealPageOctaveLines, ALineBetweenTwoSystemsGoesWhereItsHookPoints)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-octave-line-between-systems.tif");
    ASSERT_TRUE(run.recognized);
    using Staves = std::vector<std::vector<int>>;
    EXPECT_EQ(OctaveLinesPerStave(*run.creator), (std::vector<Staves>{Staves{{}, {}}, Staves{{5}, {}}}));
}

} // namespace
} // namespace qn
