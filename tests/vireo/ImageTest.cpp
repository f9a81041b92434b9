#include "VireoTestSupport.h"

#include "vireo/Image.h"

#include <QtCore/QFile>

#include <set>
#include <stdexcept>

using namespace vireo;
using vireo_test::BlankImage;
using vireo_test::ImageFromRows;

TEST(VireoImage, FormatsAndNullImages)
{
    const Image null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.getBytesPerLine(), 0);
    EXPECT_EQ(null.getByteCount(), 0);
    EXPECT_TRUE(Image(4, 3, Image::Argb32).isNull()); // no channel count for format 4
    EXPECT_TRUE(Image(0, 3, Image::Grayscale8).isNull());
    const Image rgb(5, 2, Image::Rgb24);
    EXPECT_EQ(rgb.getBytesPerLine(), 15);
    EXPECT_EQ(rgb.getBitsPerPixel(), 24);
    EXPECT_EQ(rgb.getFormat(), Image::Rgb24);
    EXPECT_EQ(Image::formatToSpectrum(1), -1);
    EXPECT_EQ(Image::spectrumToFormat(2), Image::Invalid);
    EXPECT_EQ(*rgb.getRect(), (Rect{0, 0, 5, 2}));
    EXPECT_TRUE(rgb.contains(Point{4, 1}));
    EXPECT_FALSE(rgb.contains(Point{5, 1}));
    Image copy(rgb);
    copy = null;
    EXPECT_TRUE(copy.isNull());
}

TEST(VireoImage, PixelsOutsideTouchNothing)
{
    Image grey(3, 2, Image::Grayscale8);
    grey.fill(0xFF102030);
    EXPECT_EQ(grey.pixel(0, 0), 0xFF303030u);
    for (const Point p : {Point{-1, 0}, Point{3, 0}, Point{0, 2}, Point{0, -5}, Point{1 << 30, 1 << 30}}) {
        EXPECT_EQ(grey.pixel(p), 0xFF000000u);
        grey.setPixel(p, 0xFFFFFFFF); // an out-of-bounds write would show under the sanitizers
    }
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(grey.bits()[i], 0x30);
    Image rgb(2, 2, Image::Rgb24);
    rgb.fill(0);
    rgb.setPixel(1, 1, 0xFFAABBCC);
    EXPECT_EQ(rgb.pixel(1, 1), 0xFFAABBCCu);
    EXPECT_EQ(rgb.bits()[3], 0xAA);
    EXPECT_EQ(rgb.bits()[4 + 3], 0xBB);
    EXPECT_EQ(rgb.bits()[8 + 3], 0xCC);
    EXPECT_EQ(Image().pixel(0, 0), 0xFF000000u);
}

TEST(VireoImage, DrawingClipsToTheImage)
{
    Image image(8, 6, Image::Grayscale8);
    image.fill(0xFFFFFFFF);
    image.drawRect(-100, -100, 1000, 1000, 0, Image::DashLine, 1);
    image.drawRect(-3, -3, 20, 20, 0, Image::SolidLine, 9);
    image.drawRect(2147483000, 2147483000, 2000, 2000, 0, Image::SolidLine, 3);
    image.drawLine(-100, -50, 300, 200, 0, Image::DashLine);
    image.drawLine(-100, -50, 300, 200, 0, Image::SolidLine);
    image.draw(HorParlgrm(-40, -30, 60, 70, 25), 0, Image::DashLine, 1);
    image.fillRect(-5, -5, 100, 100, 0x80);
    for (int i = 0; i < 48; ++i)
        EXPECT_EQ(image.bits()[i], 0x80);
}

TEST(VireoImage, DashedRectangleLeavesEveryThirdPosition)
{
    Image image(6, 5, Image::Grayscale8);
    image.fill(0xFFFFFFFF);
    image.drawDashLineRect(1, 1, 4, 3, 0);
    const std::set<std::pair<int, int>> unpainted = {{3, 1}, {4, 3}, {1, 3}};
    int painted = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool onPerimeter = (y == 1 || y == 3 || x == 1 || x == 4) && x >= 1 && x <= 4 && y >= 1 && y <= 3;
            const bool expectBlack = onPerimeter && unpainted.count({x, y}) == 0;
            EXPECT_EQ(image.at(x, y), expectBlack ? 0 : 255) << x << "," << y;
            painted += image.at(x, y) == 0;
        }
    EXPECT_EQ(painted, 7);
}

TEST(VireoImage, SolidRectangleBands)
{
    Image image(12, 12, Image::Grayscale8);
    image.fill(0xFFFFFFFF);
    // Thickness 3: bands from one pixel outside to one inside each edge.
    image.drawSolidLineRect(2, 2, 8, 8, 0, 3);
    EXPECT_EQ(image.at(2, 1), 0);
    EXPECT_EQ(image.at(9, 5), 0);
    EXPECT_EQ(image.at(10, 5), 0);
    EXPECT_EQ(image.at(5, 8), 0);
    EXPECT_EQ(image.at(1, 5), 0);
    EXPECT_EQ(image.at(5, 5), 255);
    EXPECT_EQ(image.at(0, 5), 255);
    EXPECT_EQ(image.at(11, 5), 255);
    image.drawSolidLineRect(2, 2, 8, 8, 0x80, 0);
    EXPECT_EQ(image.at(5, 5), 255);
    image.fill(0xFFFFFFFF);
    image.drawRect(2, 2, 5, 4, 0, static_cast<Image::PenStyle>(7), 1);
    EXPECT_TRUE(image.isBlackAndWhite());
    EXPECT_EQ(image.at(2, 2), 255);
}

TEST(VireoImage, ThresholdsAndTests)
{
    auto image = ImageFromRows({"#.5", "1.."});
    const std::unique_ptr<Image> t = image->threshold(125);
    EXPECT_EQ(t->at(2, 0), 255); // equal to the threshold stays white
    EXPECT_EQ(t->at(0, 1), 0);
    EXPECT_FALSE(image->isBlackAndWhite());
    EXPECT_TRUE(t->isBlackAndWhite());
    // Three dark, three light: not a black background; 128 counts as light.
    auto even = BlankImage(6, 1);
    even->bits()[0] = even->bits()[1] = even->bits()[2] = 0;
    EXPECT_FALSE(even->determineIfhasBlackBackground());
    even->bits()[3] = 127;
    EXPECT_TRUE(even->determineIfhasBlackBackground());
    even->bits()[3] = 128;
    EXPECT_FALSE(even->determineIfhasBlackBackground());
    image->invert();
    EXPECT_EQ(image->at(0, 0), 255);
}

TEST(VireoImage, VelkoAndOtsu)
{
    // Paper at 200 and 210, print at 50: a run of five low bins below the
    // peak gives the foot 199, the right flank ends at 210.
    auto page = BlankImage(100, 1);
    for (int i = 0; i < 100; ++i)
        page->bits()[i] = i < 60 ? 200 : (i < 70 ? 210 : 50);
    EXPECT_EQ(page->velkoThreshold(Rect{0, 0, 100, 1}), 148);
    // Every value once: no quiet run below the peak, the fallback answers.
    auto spread = BlankImage(254, 1);
    for (int i = 0; i < 254; ++i)
        spread->bits()[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(spread->velkoThreshold(Rect{0, 0, 254, 1}), 83);
    // Mostly black and white already: Otsu's threshold.
    auto twoValued = BlankImage(10, 1);
    for (int i = 0; i < 6; ++i)
        twoValued->bits()[i] = 0;
    twoValued->bits()[6] = 100;
    EXPECT_EQ(twoValued->velkoThreshold(Rect{0, 0, 10, 1}), twoValued->otsuThreshold(Rect{0, 0, 10, 1}));
    auto bimodal = BlankImage(8, 1);
    for (int i = 0; i < 8; ++i)
        bimodal->bits()[i] = i < 4 ? 40 : 220;
    EXPECT_EQ(bimodal->otsuThreshold(Rect{0, 0, 8, 1}), 40);
    // An empty rectangle counts nothing and answers 0.
    EXPECT_EQ(bimodal->velkoThreshold(Rect{}), 0);
    int histogram[256] = {};
    histogram[220] = 5;
    bimodal->makeHistogram(Rect{-10, -10, 100, 100}, histogram); // clipped to the image
    EXPECT_EQ(histogram[220], 9);
    EXPECT_EQ(histogram[40], 4);
}

TEST(VireoImage, FrameThresholdTilesAndMargins)
{
    // 1000 x 1500: tiles of 117, margins of 64 and 96 pixels.
    std::mt19937 rng(7);
    Image page(1000, 1500, Image::Grayscale8);
    for (int y = 0; y < 1500; ++y)
        for (int x = 0; x < 1000; ++x)
            page.bits()[y * 1000 + x] = static_cast<unsigned char>((x * 7 + y * 3) % 200 + rng() % 56);
    Image withDefault(page);
    withDefault.frameThreshold();
    EXPECT_TRUE(withDefault.isBlackAndWhite()); // the margins are binarized too
    Image with117(page);
    with117.frameThreshold(117);
    EXPECT_EQ(std::memcmp(withDefault.bits(), with117.bits(), 1000 * 1500), 0);
    // The right margin of the first tile row is binarized with the
    // threshold of the edge-aligned window, not the last tile's.
    Image manual(page);
    Rect rects[4] = {Rect{7 * 117, 0, 117, 117}, Rect{1000 - 117, 0, 117, 117}, Rect{}, Rect{}};
    int thresholds[4] = {page.velkoThreshold(rects[0]), page.velkoThreshold(rects[1]), 0, 0};
    manual.applyThresholds(rects, thresholds);
    for (int y = 0; y < 117; ++y)
        for (int x = 936; x < 1000; ++x)
            ASSERT_EQ(manual.at(x, y), with117.at(x, y)) << x << "," << y;

    Image untouched(page);
    untouched.frameThreshold(0);
    untouched.frameThreshold(-3);
    untouched.frameThreshold(2000); // larger than the image
    EXPECT_EQ(std::memcmp(untouched.bits(), page.bits(), 1000 * 1500), 0);
    Image tiny(3, 3, Image::Grayscale8);
    tiny.fill(0xFF808080);
    tiny.frameThreshold(); // a tile size of 0
    EXPECT_EQ(tiny.at(1, 1), 0x80);
}

TEST(VireoImage, Scaling)
{
    const Image wide(100, 50, Image::Grayscale8);
    const std::unique_ptr<Image> kept = wide.scale(40, 40, Image::KeepAspectRatio);
    EXPECT_EQ(kept->getWidth(), 40);
    EXPECT_EQ(kept->getHeight(), 20);
    // 3 x 1 to 2 x 1: columns 0 and 1 average, column 2 alone.
    auto three = ImageFromRows({"..."});
    three->bits()[0] = 10;
    three->bits()[1] = 20;
    three->bits()[2] = 90;
    const std::unique_ptr<Image> two = three->scale(2, 1, Image::IgnoreAspectRatio);
    ASSERT_EQ(two->getWidth(), 2);
    EXPECT_EQ(two->at(0, 0), 15);
    EXPECT_EQ(two->at(1, 0), 90);
    // A wider target is interpolated linearly even when the height shrinks.
    Image ramp(2, 2, Image::Grayscale8);
    ramp.bits()[0] = ramp.bits()[2] = 0;
    ramp.bits()[1] = ramp.bits()[3] = 200;
    const std::unique_ptr<Image> linear = ramp.scale(4, 1, Image::IgnoreAspectRatio);
    ASSERT_EQ(linear->getWidth(), 4);
    ASSERT_EQ(linear->getHeight(), 1);
    bool between = false;
    for (int x = 0; x < 4; ++x)
        between = between || (linear->at(x, 0) > 0 && linear->at(x, 0) < 200);
    EXPECT_TRUE(between);
    EXPECT_THROW(Image(4, 4, Image::Rgb24).scale(2, 2, Image::IgnoreAspectRatio), std::runtime_error);
    // Centred in white, keeping the proportions.
    auto bar = BlankImage(10, 2, 0);
    const std::unique_ptr<Image> centred = bar->scaleAndCenter(5, 5);
    EXPECT_EQ(centred->at(2, 0), 255);
    EXPECT_EQ(centred->at(2, 2), 0);
    const std::unique_ptr<Image> taller = bar->scaleToHeight(4);
    EXPECT_EQ(taller->getWidth(), 20);
}

TEST(VireoImage, SubImagesConversionsRotations)
{
    auto image = ImageFromRows({"#.1", "23."});
    const std::unique_ptr<Image> sub = image->getSubImage(2, 1, 3, 2);
    EXPECT_EQ(sub->at(0, 0), 255);
    EXPECT_EQ(sub->at(1, 0), 0); // outside the image: black
    EXPECT_EQ(sub->at(0, 1), 0);
    EXPECT_EQ(image->getSubImage(Rect{-4, 0, 2, 2})->at(0, 0), 0);

    const std::unique_ptr<Image> r90 = image->rotate90();
    ASSERT_EQ(r90->getWidth(), 2);
    ASSERT_EQ(r90->getHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(r90->at(x, y), image->at(y, 1 - x));
    const std::unique_ptr<Image> r180 = image->rotate180();
    EXPECT_EQ(r180->at(0, 0), image->at(2, 1));
    const std::unique_ptr<Image> r270 = image->rotate270();
    EXPECT_EQ(r270->at(0, 0), image->at(2, 0));
    EXPECT_EQ(image->rotate(0, 0, 90.0f)->getWidth(), 2);

    Image rgb(2, 1, Image::Rgb24);
    rgb.setPixel(0, 0, 0xFF0A0A0A);
    rgb.setPixel(1, 0, 0xFF204060);
    const std::unique_ptr<Image> grey = rgb.convertToGrayscale();
    EXPECT_EQ(grey->at(0, 0), 10);
    EXPECT_EQ(grey->at(1, 0), (11 * 0x20 + 16 * 0x40 + 5 * 0x60) >> 5);
    const std::unique_ptr<Image> copy = rgb.convertToFormat(Image::Rgb24);
    EXPECT_EQ(std::memcmp(copy->bits(), rgb.bits(), 6), 0);
    EXPECT_EQ(rgb.convertToFormat(Image::Argb32), nullptr);
    EXPECT_EQ(grey->convertToRgb24()->pixel(1, 0) & 0xFF, grey->at(1, 0));

    unsigned char argb[8] = {0x20, 0x40, 0x60, 0, 0x60, 0x40, 0x20, 0};
    Image::convertToGrayscaleInPlace(argb, 2, 1, Image::Argb32);
    EXPECT_EQ(argb[0], (11 * 0x20 + 16 * 0x40 + 5 * 0x60) >> 5);
    EXPECT_EQ(argb[1], (11 * 0x60 + 16 * 0x40 + 5 * 0x20) >> 5);

    const unsigned char interleaved[6] = {1, 2, 3, 4, 5, 6};
    const Image fromInterleaved(interleaved, 2, 1, Image::Rgb24, true);
    EXPECT_EQ(fromInterleaved.pixel(1, 0), 0xFF040506u);
}

TEST(VireoImage, TiffNames)
{
    EXPECT_TRUE(Image::hasTiffExtension("page.Tif"));
    EXPECT_TRUE(Image::hasTiffExtension("a/b.TIFF"));
    EXPECT_FALSE(Image::hasTiffExtension("page.tiff.bak"));
    EXPECT_FALSE(Image::hasTiffExtension("page.tIF"));
    EXPECT_TRUE(Image("no-extension.png").isNull());
}

TEST(VireoImage, SaveAnswersWhetherItWrote)
{
    QTemporaryDir dir;
    const std::string grey = dir.filePath("grey.tif").toStdString();
    auto image = ImageFromRows({"#.1", "23.", "..#"});
    ASSERT_TRUE(image->saveAsTiff(grey));
    const Image back(grey.c_str());
    ASSERT_EQ(back.getWidth(), 3);
    ASSERT_EQ(back.getSpectrum(), 1);
    EXPECT_EQ(std::memcmp(back.bits(), image->bits(), 9), 0);

    Image rgb(2, 2, Image::Rgb24);
    rgb.fill(0xFF112233);
    const std::string colour = dir.filePath("rgb.tif").toStdString();
    ASSERT_TRUE(rgb.save(colour));
    const Image rgbBack(colour.c_str());
    ASSERT_EQ(rgbBack.getSpectrum(), 3);
    EXPECT_EQ(rgbBack.pixel(1, 1), 0xFF112233u);

    EXPECT_FALSE(image->save(dir.filePath("grey.png").toStdString()));
    EXPECT_FALSE(QFile::exists(dir.filePath("grey.png")));
    EXPECT_FALSE(image->saveAsTiff(dir.filePath("missing/x.tif").toStdString()));
    EXPECT_FALSE(Image().saveAsTiff(grey));
    // A failed save leaves a good file as it was.
    const unsigned char argbPixels[16] = {};
    Image fourChannels = *Image::fromPlanar(argbPixels, 2, 2, 1, 4);
    EXPECT_FALSE(fourChannels.saveAsTiff(grey));
    EXPECT_EQ(Image(grey.c_str()).getWidth(), 3);
    EXPECT_TRUE(image->save(std::wstring(dir.filePath("wide.tif").toStdWString())));
    EXPECT_THROW(Image(dir.filePath("absent.tif").toStdString().c_str()), std::exception);
}
