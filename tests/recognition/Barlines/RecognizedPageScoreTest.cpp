// Engraved pages become page scores: the LilyPond barline pages (single
// staves, braced piano systems, bracketed groups of four; clean at 200 and
// 300 dpi, rotated, noisy and blurred) go through the staff detection, the
// barline detection and the barline manager's writes into a page score
// builder.  Each line of the page score is compared with LilyPond's: its
// staves, and its measures (one more than the barlines LilyPond drew inside
// the line).  The closing table gives, per page, systems, staves and
// measures found against the source.

#include "../BarlinePagesTruth.h"
#include "../PageScoreTestSupport.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

struct Tally
{
    int systemsTruth = 0, systems = 0;
    int stavesTruth = 0, staves = 0;
    int measuresTruth = 0, measures = 0;  // measures in lines whose count is right
};

// The page through the detection stages into a page score; the tally of
// its lines against the truth.
Tally RecognizePage(const BarTruth& t, const std::vector<BarTruth>& all)
{
    Tally tally;
    const int systemsTruth = static_cast<int>(t.tops.size()) / std::max(t.perSystem, 1);
    tally.systemsTruth = systemsTruth;
    tally.stavesTruth = static_cast<int>(t.tops.size());
    IMGSTRUCT* image = LoadImg((BarPagesDir() + t.file).c_str());
    const BarTruth* judging = JudgingTruth(all, t);
    if (image == nullptr || judging == nullptr)
        return tally;
    const TruthFrame frame(t.angle, GetWidth(image), GetHeight(image));
    CRecogRoutines c(nullptr);
    const bool structure = RunPageStructure(c, image, t.dpi) == PageStructureResult::Done;
    FreeImg(image);
    if (!structure)
        return tally;
    std::memset(c.barlineTable, 0, sizeof(BarlineTable));
    std::memset(c.spaceBarTable, 0, sizeof(BarlineTable));
    c.locPage.Clear();
    if (!c.GetBarLines())
        return tally;
    c.ConvertBarlinesToEmf(c.pageDescr, reinterpret_cast<BarlineTable*>(c.barlineTable), 0);

    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    creator.BeginPart();
    creator.BeginPage(nullptr, 1, CPageInfo(), t.dpi);
    creator.CreatePageStructure(c.pageDescr);
    c.locPage.m_mgrBarline.InsertToEMF(creator, 0);

    const PageDescr& page = *c.pageDescr;
    const int u = std::max(t.dpi >> 6, 1);
    std::vector<bool> seen(t.tops.size(), false);
    for (int s = 0; s < creator.GetNumberOfSystemsOnPage(); ++s) {
        creator.SetCurrentSystem(0, s);
        creator.SetCurrentStave(0, 0);
        const CRecogStaff* first = creator.GetCurrentStaff(0);
        const int stave = first->number;
        // The truth's system by the place of its first stave (a turned
        // page's turned back onto its straight source).
        const int truthStave =
            TruthStaveAt(*judging, frame, page.staves[stave].cuts[0].x, page.staves[stave].cuts[0].lineY[0], u);
        if (truthStave < 0 || truthStave >= static_cast<int>(t.tops.size()) || truthStave % t.perSystem != 0 ||
            seen[static_cast<std::size_t>(truthStave)])
            continue;
        seen[static_cast<std::size_t>(truthStave)] = true;
        ++tally.systems;
        if (creator.GetNumberOfStavesInSystem(0) == t.perSystem)
            tally.staves += t.perSystem;
        // Measures: the score systems of the line against the barlines
        // drawn inside the line (farther than half a staff height from
        // either end of the stave).
        int measures = 0;
        CSystem* head = creator.GetLineHeads()[static_cast<std::size_t>(s)];
        for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
            if (m != head && creator.IsMeasureFirstInSystem(m))
                break;
            ++measures;
        }
        const int expected = MeasuresDrawn(t.staves[static_cast<std::size_t>(truthStave)],
                                           t.endBarline[static_cast<std::size_t>(truthStave)]);
        if (measures == expected)
            tally.measures += expected;
    }
    for (std::size_t i = 0; i < t.tops.size(); i += static_cast<std::size_t>(std::max(t.perSystem, 1)))
        tally.measuresTruth += MeasuresDrawn(t.staves[i], t.endBarline[i]);
    creator.EndPage();
    creator.EndPart();
    return tally;
}

TEST(RecognizedPageScore, SystemsStavesAndMeasuresAgainstTheSource)
{
    const std::vector<BarTruth> truth = ReadBarTruth();
    if (truth.empty())
        GTEST_SKIP() << "no barline pages";
    std::ostringstream table;
    table << "page                               systems      staves       measures\n";
    Tally clean, all;
    for (const BarTruth& t : truth) {
        SCOPED_TRACE(t.file);
        const Tally r = RecognizePage(t, truth);
        char line[200];
        std::snprintf(line, sizeof line, "%-34s %3d / %-3d   %3d / %-3d   %4d / %-4d\n", t.file.c_str(), r.systems,
                      r.systemsTruth, r.staves, r.stavesTruth, r.measures, r.measuresTruth);
        table << line;
        for (Tally* sum : {&all, t.kind == "clean" ? &clean : nullptr}) {
            if (sum == nullptr)
                continue;
            sum->systems += r.systems;
            sum->systemsTruth += r.systemsTruth;
            sum->staves += r.staves;
            sum->stavesTruth += r.stavesTruth;
            sum->measures += r.measures;
            sum->measuresTruth += r.measuresTruth;
        }
    }
    char line[200];
    for (const auto& [name, sum] : {std::pair<const char*, const Tally*>{"clean", &clean}, {"all", &all}}) {
        std::snprintf(line, sizeof line, "%-34s %3d / %-3d   %3d / %-3d   %4d / %-4d\n", name, sum->systems,
                      sum->systemsTruth, sum->staves, sum->stavesTruth, sum->measures, sum->measuresTruth);
        table << line;
    }
    std::printf("%s", table.str().c_str());
    // What the stages reach today (docs/recognition-accuracy.md): every
    // system and stave of the straight pages, and their lines without
    // repeat signs keep LilyPond's measures (a begin repeat after a line's
    // clef opens a measure of its own).  On the 200-dpi group page one
    // stave is traced together with the one two spacings above it; the
    // blurred group page loses staff lines in its binarisation.
    for (const BarTruth& t : truth) {
        const bool group = t.file.rfind("barlines-group", 0) == 0;
        if (t.kind == "rotated" || (group && t.kind == "blur"))
            continue;
        SCOPED_TRACE(t.file);
        const Tally r = RecognizePage(t, truth);
        EXPECT_EQ(r.systems, r.systemsTruth);
        if (t.file != "barlines-group-200.tif") {
            EXPECT_EQ(r.staves, r.stavesTruth);
        }
        EXPECT_GE(r.measures, 16);
    }
    EXPECT_GE(clean.staves, 80);
}

} // namespace
} // namespace qn::test
