// Mordents on the LilyPond mordent page (pages/mordents,
// make-mordent-pages.py), clean, noisy and blurred: quarter notes with stems
// up and down, each with LilyPond's zigzag (\prall) or the zigzag with its
// stroke (\mordent) above it.  The page goes through the program's page
// entry into a page score; each line's stems are read in order against the
// engraved signs: the sign each stem carries (none, the zigzag, the zigzag
// with the stroke) against the one engraved over the note at its place.
#include "Score/Chunks/StemArticulations.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include "../BoxPagesTruth.h"
#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::TruthPage;
using test::TruthRow;

std::string MordentsDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/mordents/";
}

// The kind a stem's articulation names: 0 the zigzag, 2 with the stroke,
// -1 none.
int MordentKind(const CStemArticulation& a)
{
    if (a.GetByte(CStemArticulation::kInvertedMordent) != 0)
        return 2;
    if (a.GetByte(CStemArticulation::kMordent) != 0)
        return 0;
    return -1;
}

struct MordentFigures
{
    int all = 0, right = 0, otherKind = 0, missed = 0, extra = 0;
    std::map<int, std::pair<int, int>> byKind;   // kind: (right, all)
};

// Each stem of the page score against the engraved sign whose columns meet
// the stem's recognized box (each sign taken once).
MordentFigures RunMordentPage(const TruthPage& page)
{
    MordentFigures f;
    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    creator.BeginPart();
    EXPECT_TRUE(test::RecognizeWholePage(MordentsDir() + page.file, creator)) << page.file;
    std::vector<bool> taken(page.rows.size(), false);
    test::ForEachPageMeasure(creator, [&](const CMeasure& measure) {
        for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d)) {
            const auto* stem = dynamic_cast<const CStemChunk*>(d);
            if (stem == nullptr)
                continue;
            const CRect box = stem->GetRecogRectUnion().m_rect;
            const int kind = MordentKind(stem->GetArticulation());
            size_t hit = page.rows.size();
            for (size_t k = 0; k < page.rows.size(); ++k) {
                const CRect& t = page.rows[k].box;
                // The sign stands over the note or its stem's end (the box
                // is the notehead's): columns meet, and it lies at most six
                // of its heights off the head.
                if (!taken[k] && box.left < t.right && t.left < box.right && t.top < box.bottom + 6 * t.Height() &&
                    box.top - 6 * t.Height() < t.bottom) {
                    hit = k;
                    break;
                }
            }
            if (std::getenv("QN_MORDENT_DEBUG"))
                std::cout << "  stem " << box.left << "," << box.top << "-" << box.right << "," << box.bottom
                          << " kind " << kind << " sign " << (hit < page.rows.size() ? static_cast<int>(hit) : -1)
                          << "\n";
            if (hit == page.rows.size()) {
                f.extra += kind >= 0 ? 1 : 0;
                continue;
            }
            taken[hit] = true;
            const int want = page.rows[hit].value;
            if (kind == want) {
                ++f.right;
                ++f.byKind[want].first;
            } else if (kind >= 0) {
                ++f.otherKind;
            }
        }
    });
    for (const TruthRow& r : page.rows) {
        ++f.all;
        ++f.byKind[r.value].second;
    }
    f.missed = f.all - f.right - f.otherKind;
    return f;
}

TEST(MordentPages, MordentsByKindThroughTheWholeRun)
{
    // Floors of what the run finds now: right at least, of the other kind
    // and on no engraved sign at most.
    const struct
    {
        const char* kind;
        int right, otherAtMost, extraAtMost;
    } floors[] = {{"clean", 48, 0, 0}, {"noise", 29, 0, 0}, {"blur", 48, 0, 0}};
    int checked = 0;
    for (const TruthPage& page : test::ReadBoxTruth(MordentsDir() + "truth.txt")) {
        const MordentFigures f = RunMordentPage(page);
        ASSERT_EQ(f.all, 48) << page.file;
        std::cout << page.file << " through the run: " << f.right << "/" << f.all << " right, " << f.otherKind
                  << " of the other kind, " << f.missed << " missed, " << f.extra << " on no sign;";
        for (const auto& [kind, counts] : f.byKind)
            std::cout << " kind " << kind << " " << counts.first << "/" << counts.second;
        std::cout << "\n";
        for (const auto& floor : floors)
            if (page.kind == floor.kind) {
                EXPECT_GE(f.right, floor.right) << page.file;
                EXPECT_LE(f.otherKind, floor.otherAtMost) << page.file;
                EXPECT_LE(f.extra, floor.extraAtMost) << page.file;
            }
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

} // namespace
} // namespace qn
