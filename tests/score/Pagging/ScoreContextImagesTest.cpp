// The scanned pages shown in place of the notation: each page's scan drawn
// at the view's zoom, made once and kept until the zoom or the scans
// change.
#include "../Drawing/ScoreDCTestSupport.h"
#include "../Structure/AssociatedImageTestSupport.h"
#include "TwoStaffScore.h"

#include "Mac/MacMFC/GDI/Bitmap.h"
#include "Score/Pagging/ScoreContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qn::test {
namespace {

class ImageHost : public CScoreContextHost
{
public:
    CDC* GetDrawingContext() override { return nullptr; }
    void ReleaseDrawingContext(CDC*) override {}
    bool IsImageDisplay() const override { return images; }
    bool images = true;
};

class ContextImages : public ::testing::Test
{
protected:
    ContextImages() : context(&s.score(), &s.op(), nullptr)
    {
        EXPECT_TRUE(folder.IsValid());
        // A scan of 400 x 600 pixels at 300 dpi with ink in its top left.
        EXPECT_TRUE(WriteScanTiff(folder.Path("scan.tif"), {ScanPage{400, 600, 0, 0, 100, 100}}));
        s.score().AssociateImage(0, 0, folder.Path("scan.tif").c_str(), 1);
        context.SetHost(&host);
    }
    // The pictures one paint of the images draws.
    std::vector<std::string> Bitmaps()
    {
        RecordingCDC dc;
        context.DrawImages(&dc, nullptr);
        return dc.Only("bitmap");
    }

    TwoStaffScore s;
    ScanFolder folder;
    ImageHost host;
    CScoreContext context;
};

TEST_F(ContextImages, ThePageScanIsDrawnAtTheZoomAndKept)
{
    context.SetZoom(4.0);
    ASSERT_EQ(context.GetZoomedImages().size(), 1u);
    ASSERT_EQ(context.GetZoomedImages()[0].size(), 1u);
    EXPECT_EQ(context.GetZoomedImages()[0][0], nullptr) << "made when first drawn";

    const std::vector<std::string> half = Bitmaps();
    ASSERT_EQ(half.size(), 1u);
    CBitmap* kept = context.GetZoomedImages()[0][0];
    ASSERT_NE(kept, nullptr);
    const CSize halfSize = kept->GetSize();
    EXPECT_GT(halfSize.cx, 0);
    // Drawn again from the same picture.
    EXPECT_EQ(Bitmaps(), half);
    EXPECT_EQ(context.GetZoomedImages()[0][0], kept);

    // At twice the zoom the picture is made again, twice as large.
    context.SetZoom(8.0);
    EXPECT_EQ(context.GetZoomedImages()[0][0], nullptr);
    const std::vector<std::string> full = Bitmaps();
    ASSERT_EQ(full.size(), 1u);
    const CSize fullSize = context.GetZoomedImages()[0][0]->GetSize();
    EXPECT_NEAR(fullSize.cx, 2 * halfSize.cx, 2);
    EXPECT_NEAR(fullSize.cy, 2 * halfSize.cy, 2);
    EXPECT_NE(full, half);
}

TEST_F(ContextImages, APaintBeforeTheViewAskedForImagesStillShowsThem)
{
    // The zoom was set while the view showed notes: no slots yet.
    host.images = false;
    context.SetZoom(8.0);
    EXPECT_TRUE(context.GetZoomedImages().empty());
    host.images = true;
    EXPECT_EQ(Bitmaps().size(), 1u);
    // Asking again drops the kept pictures.
    context.RecreateZoomedImages();
    ASSERT_EQ(context.GetZoomedImages().size(), 1u);
    EXPECT_EQ(context.GetZoomedImages()[0][0], nullptr);
}

TEST_F(ContextImages, APageWithoutAScanShowsItsTextAndNoPicture)
{
    s.score().AssociateImage(0, 0, folder.Path("missing.tif").c_str(), 1);
    context.SetZoom(8.0);
    RecordingCDC dc;
    context.DrawImages(&dc, nullptr);
    EXPECT_TRUE(dc.Only("bitmap").empty());
    EXPECT_FALSE(dc.Only("drawtext").empty());
}

TEST_F(ContextImages, NothingIsDrawnWithoutADevice)
{
    context.SetZoom(8.0);
    context.DrawImages(nullptr, nullptr);
    EXPECT_EQ(context.GetZoomedImages()[0][0], nullptr);
}

} // namespace
} // namespace qn::test
