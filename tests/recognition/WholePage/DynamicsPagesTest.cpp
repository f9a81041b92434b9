// Dynamics marks on the LilyPond dynamics page (pages/dynamics,
// make-dynamics-pages.py), clean, noisy and blurred: the page's staves
// found, then the early second pass (blobs outside the staves, the
// dynamics classifier) over it; each mark held by a manager against the
// engraved mark its box meets.
#include "Recognition/Page/LocPage.h"
#include "Recognition/Symbols/DynamicSymbol.h"
#include "Recognition/Symbols/LocDynamic.h"
#include "Recognition/Symbols/LocLostLocalizer.h"

#include "../BoxPagesTruth.h"
#include "../EngravedMarkMeasure.h"
#include "../RecognizerPageImage.h"
#include "../RunSettings.h"
#include "../WholePageRun.h"
#include "Score/Chunks/DynaSymbolChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::TruthPage;
using test::TruthRow;

std::string DynamicsDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/dynamics/";
}

std::vector<TruthPage> ReadDynamicsTruth()
{
    return test::ReadBoxTruth(DynamicsDir() + "truth.txt");
}

struct DynamicsFigures
{
    int right = 0, wrongKind = 0, extra = 0;
    std::map<int, std::pair<int, int>> byCode;   // code: (right, all)
};

DynamicsFigures RunPage(const TruthPage& page)
{
    DynamicsFigures f;
    CRecogRoutines c(nullptr);
    if (!test::LoadStructuredPage(c, DynamicsDir() + page.file, page.dpi))
        return f;
    CLocLostLocalizer early(c.crle, &c.staffCuts, nullptr, c.pageDescr, &c.locPage);
    early.SetMask(CLocLostLocalizer::kEarlyMask);
    early.StartRecognition(nullptr);
    std::vector<bool> taken(page.rows.size(), false);
    for (const TruthRow& m : page.rows)
        ++f.byCode[m.value].second;
    const CDynamicSymbol* managers[] = {&c.locPage.m_dynPP, &c.locPage.m_dynP,  &c.locPage.m_dynMP,
                                        &c.locPage.m_dynFP, &c.locPage.m_dynMF, &c.locPage.m_dynF,
                                        &c.locPage.m_dynFF, &c.locPage.m_dynSF, &c.locPage.m_dynSFZ};
    for (const CDynamicSymbol* m : managers)
        for (int i = 0; i < m->GetSymbolCount(); ++i) {
            const CRect& r = m->GetSymbol(i)->rect;
            const int code = CDynamicSymbol::DynaTypeOf(m->GetId());
            size_t hit = page.rows.size();
            for (size_t k = 0; k < page.rows.size(); ++k) {
                const CRect& t = page.rows[k].box;
                if (!taken[k] && r.left < t.right && t.left < r.right && r.top < t.bottom && t.top < r.bottom) {
                    hit = k;
                    break;
                }
            }
            if (hit == page.rows.size()) {
                ++f.extra;
                continue;
            }
            taken[hit] = true;
            if (page.rows[hit].value == code) {
                ++f.right;
                ++f.byCode[code].first;
            } else {
                ++f.wrongKind;
                if (std::getenv("QN_DYNAMICS_DEBUG"))
                    std::cout << "  mark " << page.rows[hit].value << " taken as " << code << "\n";
            }
        }
    return f;
}

// Floors in per mille of the engraved marks: right kind, another kind,
// marks on no engraved mark.
struct DynamicsFloor
{
    const char* kind;
    int right, wrongAtMost, extraAtMost;
};

TEST(DynamicsPages, MarksByKindThroughTheEarlySecondPass)
{
    const DynamicsFloor floors[] = {{"clean", 666, 0, 0}, {"noise", 296, 0, 0}, {"blur", 666, 0, 0}};
    int checked = 0;
    for (const TruthPage& page : ReadDynamicsTruth()) {
        const DynamicsFigures f = RunPage(page);
        const int all = static_cast<int>(page.rows.size());
        ASSERT_GT(all, 0) << page.file;
        std::cout << page.file << ": " << f.right << "/" << all << " right, " << f.wrongKind << " of another kind, "
                  << f.extra << " extra;";
        for (const auto& [code, counts] : f.byCode)
            std::cout << " kind " << code << " " << counts.first << "/" << counts.second;
        std::cout << "\n";
        for (const DynamicsFloor& floor : floors)
            if (page.kind == floor.kind) {
                EXPECT_GE(1000 * f.right / all, floor.right - 10) << page.file;
                EXPECT_LE(1000 * f.wrongKind / all, floor.wrongAtMost + 10) << page.file;
                EXPECT_LE(1000 * f.extra / all, floor.extraAtMost + 10) << page.file;
            }
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// The engraved marks of the clean page one by one: the rectangle the
// classifier fits to the ink, its six invariants (each times 1000) and its
// distance to the mark's reference.  The invariants were computed apart,
// from the page's pixels by the formulas alone, so a fault in the moments,
// in the pixels read or in the fitted rectangle shows here.  LilyPond's p,
// f, sf and mf lie within their marks' limits; its sfz is lower than its
// mark's height gate and far from its reference; an mf right under a c'
// grows up over the notehead, which the early pass meets before any note
// is recognized.
TEST(DynamicsPages, EngravedMarksAgainstTheReferencesOfTheirKind)
{
    struct Page
    {
        std::string path;
        int staves;
        std::vector<test::EngravedMark> marks;
    };
    const Page pages[] = {
        {DynamicsDir() + "dynamics-300.tif",
         4,
         {
             {"p", CRect(287, 245, 328, 281), 0, CRect(287, 245, 328, 281), {267, 127, 70, 25, 1, 8}, 10},
             {"f", CRect(1380, 244, 1424, 297), 0, CRect(1379, 244, 1424, 297), {280, 246, 25, 21, 0, 10}, 21},
             {"sf", CRect(2172, 240, 2223, 293), 0, CRect(2172, 240, 2223, 293), {253, 163, 58, 16, 0, 6}, 11},
             {"sfz", CRect(221, 494, 287, 547), 1, CRect(221, 494, 287, 547), {252, 97, 42, 14, 0, 4}, 69},
             {"mf", CRect(1071, 230, 1144, 283), 0, CRect(1070, 210, 1144, 283), {233, 38, 13, 8, 0, 1}, 127},
         }},
        // The program road's page: its sfz under a g'.
        {std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/rests/road-300.tif",
         2,
         {
             {"sfz", CRect(665, 463, 730, 516), 1, CRect(665, 463, 730, 516), {251, 95, 39, 12, 0, 3}, 71},
         }},
    };
    for (const Page& page : pages) {
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(test::LoadStructuredPage(c, page.path, 300)) << page.path;
        ASSERT_EQ(c.pageDescr->staveCount, page.staves) << page.path;
        const std::map<std::string, const CDynamicSymbol*> managers = {
            {"p", &c.locPage.m_dynP}, {"f", &c.locPage.m_dynF}, {"sf", &c.locPage.m_dynSF},
            {"mf", &c.locPage.m_dynMF}, {"sfz", &c.locPage.m_dynSFZ}};
        CLocDynamic classifier(c.crle, &c.staffCuts, c.pageDescr, &c.locPage);
        for (const test::EngravedMark& t : page.marks) {
            const CRect R = test::ExpectMeasured(classifier, *managers.at(t.name), t);
            if (std::string(t.name) == "sfz") {
                const int D = c.pageDescr->staves[t.stave].lineSpacing;
                EXPECT_LT(R.Height(), 2.8 * D) << "the sfz is " << R.Height() << " high, D " << D;
            }
        }
    }
}

// Through the whole run with the pedal and dynamics pass on (setting 522):
// the score's dynamics marks counted by kind against the page's.
TEST(DynamicsPages, MarksReachTheScoreThroughTheWholeRun)
{
    test::RunSettings settings;
    settings.SetBool(522, true);
    const std::map<std::string, int> floors = {{"clean", 18}, {"noise", 8}, {"blur", 18}};
    int checked = 0;
    for (const TruthPage& page : ReadDynamicsTruth()) {
        CScore score;
        score.CreateScoreEmpty(nullptr);
        CLocScoreCreator creator(&score, nullptr);
        creator.BeginPart();
        ASSERT_TRUE(test::RecognizeWholePage(DynamicsDir() + page.file, creator)) << page.file;
        std::map<int, int> want, got;
        for (const TruthRow& m : page.rows)
            ++want[m.value];
        test::ForEachPageMeasure(creator, [&](const CMeasure& measure) {
            for (CMeasureChunk* c = measure.GetNextChunk(nullptr, CDynaSymbolChunk::kType); c != nullptr;
                 c = measure.GetNextChunk(c, CDynaSymbolChunk::kType))
                if (const auto* d = dynamic_cast<const CDynaSymbolChunk*>(c))
                    ++got[d->GetKind()];
        });
        int right = 0, extra = 0;
        for (const auto& [kind, n] : got) {
            right += std::min(n, want[kind]);
            extra += std::max(0, n - want[kind]);
        }
        std::cout << page.file << " through the run: " << right << "/" << page.rows.size() << " by kind, " << extra
                  << " beyond the page's\n";
        EXPECT_GE(right, floors.at(page.kind)) << page.file;
        EXPECT_LE(extra, 0) << page.file;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

} // namespace
} // namespace qn
