// Segno and coda signs on the LilyPond jump page (pages/jumps,
// make-jump-pages.py), clean, noisy and blurred, through the program's whole
// page run: the signs the page keeps reach the page score on the barlines
// of their line; each engraved sign is found when a sign of its kind stands
// on a barline of its line.
#include "Recognition/Builder/LocScoreCreator.h"
#include "Score/Chunks/BarlineChunk.h"
#include "Score/Chunks/JumpChunk.h"
#include "Score/Structure/System.h"

#include "../BoxPagesTruth.h"
#include "../RunSettings.h"
#include "../WholePageRun.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qn {
namespace {

std::string JumpsDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/jumps/";
}

struct Sign
{
    int kind;   // 1 segno, 2 coda
    int line;
};

struct JumpPage
{
    std::string file, kind;
    std::vector<Sign> signs;
};

// The page truth: each jump row's value is its kind, its further numbers
// its line and measure.
std::vector<JumpPage> ReadJumpTruth()
{
    std::vector<JumpPage> pages;
    for (const test::TruthPage& page : test::ReadBoxTruth(JumpsDir() + "truth.txt")) {
        pages.push_back({page.file, page.kind, {}});
        for (const test::TruthRow& r : page.rows)
            if (r.tag == "jump" && !r.extra.empty())
                pages.back().signs.push_back({r.value, r.extra[0]});
    }
    return pages;
}

struct Figures
{
    int all = 0, right = 0, extra = 0;
};

// A jump sign of the page score: the line of its barline and its kind.
struct Written
{
    int line;
    int type;
};

Figures RunJumpPage(const JumpPage& page)
{
    Figures f;
    f.all = static_cast<int>(page.signs.size());
    test::PageScoreRun run(JumpsDir() + page.file);
    if (!run.recognized)
        return f;
    std::vector<Written> written;
    std::set<const CJumpChunk*> seen;
    int lineIndex = 0;
    for (CSystem* head : run.creator->GetLineHeads()) {
        for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
            if (s != head && run.creator->IsMeasureFirstInSystem(s))
                break;
            for (const CBarlineChunk* barline : {s->GetBegBarline(), s->GetEndBarline()})
                for (int i = 0; barline != nullptr && i < barline->GetJumpCount(); ++i) {
                    const CJumpChunk* jump = barline->GetJumpSymbol(i);
                    if (seen.insert(jump).second)
                        written.push_back({lineIndex, jump->GetRepeatType()});
                }
        }
        ++lineIndex;
    }
    // Per line and kind: the page score's measures need not be the
    // engraved ones one by one (a clef or key at a line's start may open a
    // measure of its own), so signs are counted line by line.
    std::map<std::pair<int, int>, int> engraved, read;
    for (const Sign& sign : page.signs)
        ++engraved[{sign.line, sign.kind == 1 ? kSegno : kCoda}];
    for (const Written& w : written)
        ++read[{w.line, w.type}];
    for (const auto& [key, n] : read) {
        const int there = engraved.count(key) != 0 ? engraved[key] : 0;
        f.right += std::min(n, there);
        f.extra += std::max(0, n - there);
        if (n > there && std::getenv("QN_JUMPS_DEBUG"))
            std::cout << "  extra jump " << key.second << " line " << key.first << "\n";
    }
    return f;
}

TEST(JumpPages, SegnoAndCodaReachTheScoreThroughTheWholeRun)
{
    struct Floor
    {
        const char* kind;
        int right, extraAtMost;
    };
    const Floor floors[] = {{"clean", 21, 0}, {"noise", 21, 0}, {"blur", 21, 0}};
    int checked = 0;
    for (const JumpPage& page : ReadJumpTruth()) {
        test::RunSettings settings;
        const Figures f = RunJumpPage(page);
        ASSERT_GT(f.all, 0) << page.file;
        std::cout << page.file << " jump signs: " << f.right << "/" << f.all << " found, " << f.extra << " false\n";
        for (const Floor& floor : floors)
            if (page.kind == floor.kind) {
                EXPECT_GE(f.right, floor.right) << page.file;
                EXPECT_LE(f.extra, floor.extraAtMost) << page.file;
            }
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

} // namespace
} // namespace qn
