// A page of one short stave (pages/short, made by make-short-pages.py): one
// stave of two bars that ends before the page's middle, as LilyPond sets a
// short piece on its default paper.  The handle search of the staff
// detection looks where the staves are, and the page becomes a score.
#include "../WholePageRun.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Structure/Measure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qn;

namespace {

std::string ShortPagesDir()
{
    return std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/";
}

} // namespace

TEST(ShortStavePage, TheHandleSearchLooksWhereTheStavesRun)
{
    struct Case
    {
        const char* file;
        int staves;
        bool middle;   // the search stays at the page's middle
    };
    // The short stave's page, and pages of full-width staves: a piano page
    // and a page of staves of several sizes.
    for (const Case& c : {Case{"short/short-bilevel.tif", 1, false}, Case{"piano-300.tif", 12, true},
                          Case{"sizes-300.tif", 4, true}}) {
        SCOPED_TRACE(c.file);
        IMGSTRUCT* image = LoadImg((ShortPagesDir() + c.file).c_str());
        ASSERT_NE(image, nullptr);
        CRecogRoutines context(nullptr);
        ASSERT_EQ(RunPageStructure(context, image, 300), PageStructureResult::Done);
        const int width = GetWidth(image);
        FreeImg(image);
        const PageDescr& page = *context.pageDescr;
        if (c.staves > 0)
            EXPECT_EQ(page.staveCount, c.staves);
        ASSERT_GT(page.staveCount, 0);
        if (c.middle) {
            EXPECT_EQ(context.probeCentre, width / 2);
            continue;
        }
        // The whole window of the search lies on the stave.
        const StaveDescr& stave = page.staves[0];
        EXPECT_GE(context.probeCentre - 2 * context.sixthInch, stave.startX);
        EXPECT_LE(context.probeCentre + 2 * context.sixthInch, stave.endX);
        EXPECT_LT(stave.endX, width / 2) << "the stave ends before the middle";
    }
}

TEST(ShortStavePage, GreyAndBilevelPagesBecomeTheirTwoBars)
{
    for (const char* file : {"short/short-grey.tif", "short/short-bilevel.tif"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> boxes;
        ScopedModalAnswerer answerer([&](const ModalRequest& request) {
            boxes.push_back(request.text.toStdString());
            return QVariant(1);
        });
        test::WholePageRun run(ShortPagesDir() + file);
        ASSERT_TRUE(run.recognized);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(run.MeasuresPerLine(), std::vector<int>{2});
        // c d e f | g g: five steps up, then the same note; four quarters
        // and two halves.
        std::vector<int> levels;
        std::vector<int> values;
        run.ForEachMeasure([&](const CMeasure& measure) {
            for (CDurationChunk* d = measure.GetNextStem(nullptr); d != nullptr; d = measure.GetNextStem(d))
                if (auto* stem = dynamic_cast<CStemChunk*>(d))
                    for (const CNoteChunk* n : stem->GetNotes().GetList()) {
                        levels.push_back((n->GetPitch() & 0xFFFF) - 32640);
                        values.push_back(static_cast<int>(stem->GetDuration()));
                    }
        });
        ASSERT_EQ(levels.size(), 6u);
        for (size_t i = 1; i < levels.size(); ++i)
            EXPECT_EQ(levels[i] - levels[i - 1], i < 5 ? 1 : 0) << "note " << i;
        EXPECT_EQ(values, (std::vector<int>{kQuarter, kQuarter, kQuarter, kQuarter, kHalf, kHalf}));
    }
}
