// A page of a real edition turned by a degree and a half (pages/real,
// README there): the staff detection must find every stave of its systems,
// not the few it traces from one line to the next.
#include "Recognition/RecogList.h"
#include "Recognition/RecogRoutines.h"
#include "Recognition/RecognizedPageInfo.h"
#include "Recognition/Staff/PageTilt.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/System.h"

#include "WholePageRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qn {
namespace {

// Two systems of a song (voice and piano), turned.  Upright, the staff
// detection's handle probe finds them all; turned, it found two staves and
// traced each from one line to another, so that their drifts (5 and 21
// pixels, where the turn drops 47 across a stave) agreed on no skew: the
// page was not turned back and read as two lines of one stave each.  Staves
// that drift without a skew agreed now have the page's tilt measured from
// its ink, and the page is turned and read again.
TEST(RealPageTurned, ATurnedSongPageReadsEveryStaveOfItsSystems)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/song-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const CENFSystem* line : lines) {
        ASSERT_GT(line->GetNumOfSystems(), 0);
        EXPECT_EQ(line->GetSystem(0)->GetNumOfMeasures(), 3) << "staves of a system";
    }
    int measures = 0;
    run.ForEachMeasure([&](const CMeasure&) { ++measures; });
    EXPECT_EQ(measures, 6);
}

// Two systems of a piano nocturne, turned.  The staff detection found one
// stave only, level (its drift 6 pixels where the turn drops 50 across it),
// so that no stave drifted and nothing asked for a turn: the page was read
// as one empty line.  A page that shows one or two level staves only has its
// tilt measured from its ink too, and is turned and read again.
TEST(RealPageTurned, ATurnedPianoPageWithOneLevelStaveFoundIsTurned)
{
    test::WholePageRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-turned-page.tif");
    ASSERT_TRUE(run.recognized);
    const std::vector<const CENFSystem*> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const CENFSystem* line : lines) {
        ASSERT_GT(line->GetNumOfSystems(), 0);
        EXPECT_EQ(line->GetSystem(0)->GetNumOfMeasures(), 2) << "staves of a system";
    }
    int measures = 0;
    run.ForEachMeasure([&](const CMeasure&) { ++measures; });
    EXPECT_EQ(measures, 8);
}

// A guitar page with its tablature, turned, as a worker tries it first.
// The staff detection traced one stave in part and took a skew from it of
// one in 43 (1.3 degrees): turned back by that, the page kept a tilt of a
// fifth of a degree, which the second attempt read as drift on every stave.
// The turn asked for is the tilt of the page's ink, a degree and a half.
TEST(RealPageTurned, ATurnedPageIsTurnedBackByTheTiltOfItsInk)
{
    CRecogItem item((std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/guitar-tab-turned-page.tif").c_str(), 1,
                    nullptr);
    ASSERT_TRUE(item.LoadImage(true));
    CRecogRoutines context(nullptr);
    RECOGNIZED_PAGE_INFO page;
    std::memset(&page, 0, sizeof page);
    page.bitonalDib = item.m_bitonal.GetDIBPtr();
    page.greyImage = item.m_grey.GetImage();
    page.pix = item.m_picture.Get();
    page.pageNumber = 1;
    page.item = &item;
    page.firstAttempt = 1;
    EXPECT_FALSE(context.CallRecognition(&page, nullptr)) << "the page asks for its turn";
    EXPECT_LE(std::abs(page.skew - SkewOfTilt(1.5)), 1) << page.skew;
}

} // namespace
} // namespace qn
