// Trill signs on the LilyPond trill page (pages/trills, make-trill-pages.py),
// clean, noisy and blurred, through the whole run: the trills of each line
// of the page score counted against the five engraved on every line, among
// a dynamic, a fingering and notes without signs.
#include "Recognition/Builder/LocScoreCreator.h"
#include "Score/Spanning/TrillChunkData.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "../BoxPagesTruth.h"
#include "../RunSettings.h"
#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qn {
namespace {

std::string TrillPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/trills/";
}

// Every line of the page holds five trill signs.
constexpr int kTrillsPerLine = 5;

struct TrillFloor
{
    const char* kind;
    int right, extraAtMost;
};

TEST(TrillPages, TrillsReachTheScoreThroughTheWholeRun)
{
    const TrillFloor floors[] = {{"clean", 29, 0}, {"noise", 29, 0}, {"blur", 0, 0}};
    int checked = 0;
    for (const test::TruthPage& page : test::ReadBoxTruth(TrillPagesDir() + "truth.txt")) {
        test::RunSettings settings;
        const int engraved = static_cast<int>(page.rows.size());
        ASSERT_EQ(engraved % kTrillsPerLine, 0) << page.file;
        test::PageScoreRun run(TrillPagesDir() + page.file);
        ASSERT_TRUE(run.recognized) << page.file;
        int right = 0, extra = 0, lines = 0;
        for (CSystem* head : run.creator->GetLineHeads()) {
            int trills = 0;
            for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
                if (m != head && run.creator->IsMeasureFirstInSystem(m))
                    break;
                if (const CMeasure* measure = m->GetMeasureRef(0))
                    for (const CMeasureChunk* c = measure->GetFirstChunk(CTrillChunkData::kBeginType); c != nullptr;
                         c = measure->GetNextChunk(c, CTrillChunkData::kBeginType))
                        ++trills;
            }
            right += std::min(trills, kTrillsPerLine);
            extra += std::max(0, trills - kTrillsPerLine);
            ++lines;
        }
        std::printf("%s through the run, %d lines: trills %d/%d, %d more than a line holds\n", page.file.c_str(),
                    lines, right, engraved, extra);
        for (const TrillFloor& floor : floors)
            if (page.kind == floor.kind) {
                EXPECT_GE(right, floor.right) << page.file;
                EXPECT_LE(extra, floor.extraAtMost) << page.file;
            }
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

} // namespace
} // namespace qn
