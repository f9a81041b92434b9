#include "Recognition/Raster/FloodFill.h"
#include "vireo/Image.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

using qn::FloodFill;
using vireo::Image;
using vireo::Point;
using vireo::Rect;

namespace {

Image FromRows(const std::vector<std::string>& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows[0].size());
    Image image(w, h, Image::Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.bits()[y * w + x] = rows[y][x] == '#' ? 0 : 255;
    return image;
}

} // namespace

TEST(FloodFill, Regions)
{
    const Image image = FromRows({
        "#.......#...#",
        ".#......#...#",
        "........#...#",
        "........#####",
        "..###........",
        "..###......##",
    });
    FloodFill fill(image);
    EXPECT_EQ(fill.run(Point{0, 0}, nullptr), (Rect{0, 0, 2, 2})); // a corner touch joins
    // A U seeded at the top of its left arm covers the right arm too.
    EXPECT_EQ(fill.run(Point{8, 0}, nullptr), (Rect{8, 0, 5, 4}));
    EXPECT_EQ(fill.run(Point{12, 0}, nullptr), (Rect{8, 0, 5, 4}));
    EXPECT_EQ(fill.run(Point{3, 5}, nullptr), (Rect{2, 4, 3, 2}));
    // The white around everything is one region too.
    EXPECT_EQ(fill.run(Point{5, 0}, nullptr), (Rect{0, 0, 13, 6}));
    // Cut at the limit.
    const Rect limit{8, 0, 3, 6};
    EXPECT_EQ(fill.run(Point{8, 1}, &limit), (Rect{8, 0, 3, 4}));
    // A seed outside its limit measures nothing.
    EXPECT_EQ(fill.run(Point{0, 0}, &limit), Rect{});
    const Image single = FromRows({"...", ".#.", "..."});
    FloodFill one(single);
    EXPECT_EQ(one.run(Point{1, 1}, nullptr), (Rect{1, 1, 1, 1}));
    EXPECT_EQ(one.extendHorizontally(Point{1, 1}), std::make_pair(1, 1));
}

TEST(FloodFill, SizeLimit)
{
    Image image(30, 30, Image::Grayscale8);
    image.fill(0xFFFFFFFF);
    image.fillRect(2, 2, 10, 10, 0);
    image.fillRect(15, 2, 11, 3, 0);
    FloodFill fill(image);
    fill.maxSize = qn::CSize(10, 10);
    EXPECT_EQ(fill.run(Point{5, 5}, nullptr), (Rect{2, 2, 10, 10}));
    EXPECT_EQ(fill.run(Point{15, 2}, nullptr), Rect{}); // 11 wide
    fill.maxSize = qn::CSize(20, 0);
    EXPECT_EQ(fill.run(Point{5, 5}, nullptr), Rect{});
    fill.maxSize = qn::CSize(10, 2);
    EXPECT_EQ(fill.run(Point{5, 5}, nullptr), Rect{}); // grows past two rows
    fill.maxSize = qn::CSize(0, 0);
    EXPECT_EQ(fill.run(Point{15, 2}, nullptr), (Rect{15, 2, 11, 3}));
}

TEST(FloodFill, BlackSeeds)
{
    const Image image = FromRows({
        "....................",
        "#...................",
        "....................",
    });
    EXPECT_EQ(FloodFill::FindBlackPointFromCenter(image, Rect{0, 0, 20, 3}), (Point{-1, -1}));
    EXPECT_EQ(FloodFill::FindBlackPointFromTop(image, Rect{0, 0, 20, 3}), (Point{0, 1}));
    EXPECT_EQ(FloodFill::FindBlackPointFromBottom(image, Rect{0, 0, 20, 3}), (Point{0, 1}));
    EXPECT_EQ(FloodFill::FindBlackPointFromTop(image, Rect{1, 0, 19, 3}), (Point{-1, -1}));
    EXPECT_EQ(FloodFill::FindBlackPointFromBottom(image, Rect{1, 0, 19, 3}), (Point{-1, -1}));
    const Image centre = FromRows({".....", ".....", "..#..", ".....", "....."});
    EXPECT_EQ(FloodFill::FindBlackPointFromCenter(centre, Rect{0, 0, 5, 5}), (Point{2, 2}));
    // The spiral's order: right, down, left, up, with growing legs.
    const Image ring = FromRows({".....", ".#...", ".....", "#....", "....."});
    EXPECT_EQ(FloodFill::FindBlackPointFromCenter(ring, Rect{0, 0, 5, 5}), (Point{1, 1}));
    const Image two = FromRows({".....", ".....", "...#.", "..#..", "....."});
    EXPECT_EQ(FloodFill::FindBlackPointFromCenter(two, Rect{0, 0, 5, 5}), (Point{3, 2}));
    // Rectangles reaching past the image read nothing outside it.
    EXPECT_EQ(FloodFill::FindBlackPointFromTop(image, Rect{-5, -5, 100, 100}), (Point{0, 1}));
    EXPECT_EQ(FloodFill::FindBlackPointFromCenter(image, Rect{-50, -50, 10, 10}), (Point{-1, -1}));
}

// Fill extents equal the 8-connected components that scipy finds.
TEST(FloodFillOutside, ExtentsEqualConnectedComponents)
{
    QString python;
    for (const QString candidate : {QString("/usr/bin/python3"), QString("python3")}) {
        QProcess p;
        p.start(candidate, {"-c", "import numpy, scipy.ndimage"});
        if (p.waitForFinished(30000) && p.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with numpy and scipy is not installed";
    QTemporaryDir dir;
    std::mt19937 rng(21);
    std::vector<Image> images;
    QStringList args = {QString(QN_SOURCE_DIR) + "/tests/vireo/components.py"};
    for (int round = 0; round < 4; ++round) {
        const int w = 50 + round * 17;
        const int h = 40 + round * 9;
        Image image(w, h, Image::Grayscale8);
        std::bernoulli_distribution dark(0.25 + 0.05 * round);
        for (int i = 0; i < w * h; ++i)
            image.bits()[i] = dark(rng) ? 0 : 255;
        const QString path = dir.filePath(QString("bitmap%1.bin").arg(round));
        std::FILE* f = std::fopen(path.toUtf8().constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(image.bits(), 1, static_cast<size_t>(w * h), f);
        std::fclose(f);
        args << path << QString::number(w) << QString::number(h);
        images.push_back(image);
    }
    QProcess p;
    p.start(python, args);
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    int line = 0;
    for (const Image& image : images) {
        std::vector<Rect> expected;
        for (; line < lines.size() && lines[line] != "end"; ++line) {
            const QStringList v = lines[line].split(' ');
            expected.push_back(Rect{v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()});
        }
        ++line;
        // Every black pixel's region, once per region.
        FloodFill fill(image);
        std::vector<Rect> measured;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                if (image.at(x, y) != 0)
                    continue;
                const Rect r = fill.run(Point{x, y}, nullptr);
                if (std::find(measured.begin(), measured.end(), r) == measured.end())
                    measured.push_back(r);
            }
        const auto less = [](const Rect& a, const Rect& b) {
            return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
        };
        std::sort(measured.begin(), measured.end(), less);
        std::sort(expected.begin(), expected.end(), less);
        // Two regions may share a bounding rectangle; compare the sets.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(measured, expected) << "bitmap " << image.getWidth();
    }
}
