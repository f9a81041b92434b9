#include "VireoTestSupport.h"

#include "vireo/VerScanner.h"

#include <algorithm>
#include <sstream>

using namespace vireo;
using namespace vireo_test;

namespace {

std::vector<Rect> Boxes(const VerScanner::Objects& objects)
{
    std::vector<Rect> boxes;
    for (const auto& o : objects) {
        Rect r;
        o->findMinimumBoundingRectangle(r);
        boxes.push_back(r);
    }
    return boxes;
}

std::vector<Rect> Scan(const std::shared_ptr<Image>& image, Rect rect = Rect{})
{
    VerScanner scanner(image, rect);
    EXPECT_TRUE(scanner.run());
    return Boxes(*scanner.objects);
}

} // namespace

TEST(VireoVerScanner, DarkMeansBelow171)
{
    auto image = BlankImage(3, 1);
    image->bits()[0] = 170;
    image->bits()[2] = 171;
    const std::vector<Rect> boxes = Scan(image);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (Rect{0, 0, 1, 1}));
}

TEST(VireoVerScanner, ShapesAndOrder)
{
    // Diagonal touch, a V whose arms meet at the bottom, a dot over a stem.
    auto image = ImageFromRows({
        "#.........#...#.....",
        "#..........#.#......",
        ".#..........#.....#.",
        ".#..................",
        "..................#.",
        "..................#.",
    });
    std::vector<Rect> boxes = Scan(image);
    ASSERT_EQ(boxes.size(), 4u);
    std::sort(boxes.begin(), boxes.end(), [](const Rect& a, const Rect& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); });
    EXPECT_EQ(boxes[0], (Rect{0, 0, 2, 4}));
    EXPECT_EQ(boxes[1], (Rect{10, 0, 5, 3}));
    EXPECT_EQ(boxes[2], (Rect{18, 2, 1, 1}));
    EXPECT_EQ(boxes[3], (Rect{18, 4, 1, 2}));
    // A rectangle of zeros scans the whole image; a smaller one only its part.
    EXPECT_EQ(Scan(image, Rect{9, 0, 7, 6}).size(), 1u);
    EXPECT_EQ(Scan(image, Rect{0, 0, 300, 300}).size(), 4u); // clipped to the image
}

TEST(VireoVerScanner, ObjectOperations)
{
    VerObject o;
    o.columns[3] = {VerLine{5, 7}};
    o.columns[4] = {VerLine{2, 4}, VerLine{9, 9}};
    Rect r;
    o.findMinimumBoundingRectangle(r);
    EXPECT_EQ(r, (Rect{3, 2, 2, 8}));
    EXPECT_TRUE(o.touchesFromRight(VerLine{10, 12}, 5));
    EXPECT_FALSE(o.touchesFromRight(VerLine{11, 12}, 5));
    EXPECT_FALSE(o.touchesFromRight(VerLine{0, 100}, 0));
    EXPECT_TRUE(o.isTouchedFromRight(VerLine{0, 1}));
    VerObject p;
    p.columns[4] = {VerLine{2, 3}, VerLine{6, 6}};
    p.columns[8] = {VerLine{1, 1}};
    o.join(p);
    ASSERT_EQ(o.columns[4].size(), 4u);
    EXPECT_EQ(o.columns[4][0].bottom, 4); // this object's run first among equal tops
    EXPECT_EQ(o.columns[4][1].bottom, 3);
    EXPECT_EQ(o.columns[4][2].top, 6);
    EXPECT_EQ(o.columns.count(8), 1u);
    std::wostringstream out;
    o.printRightLine(out, 2);
    EXPECT_EQ(out.str(), L"  [1, 1], \n");
    std::wostringstream none;
    VerObject().printRightLine(none, 2);
    EXPECT_TRUE(none.str().empty());
}

// The objects equal the 8-connected components that scipy finds.
TEST(VireoVerScannerOutside, ObjectsEqualConnectedComponents)
{
    const QString python = PythonWithNumpy();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with numpy and scipy is not installed";
    QTemporaryDir dir;
    std::vector<std::shared_ptr<Image>> images;
    QStringList args = {QString::fromStdString(ScriptPath("components.py"))};
    int seed = 0;
    for (const double black : {0.2, 0.45, 0.6}) {
        for (const QSize size : {QSize(61, 37), QSize(128, 96)}) {
            images.push_back(RandomBitmap(size.width(), size.height(), black, static_cast<unsigned>(++seed)));
            const std::string path = dir.filePath(QString("bitmap%1.bin").arg(seed)).toStdString();
            WriteFile(path, images.back()->bits(), static_cast<size_t>(size.width() * size.height()));
            args << QString::fromStdString(path) << QString::number(size.width()) << QString::number(size.height());
        }
    }
    const QStringList lines = QString::fromUtf8(RunTool(python, args)).split('\n', Qt::SkipEmptyParts);
    int line = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        std::vector<Rect> expected;
        for (; line < lines.size() && lines[line] != "end"; ++line) {
            const QStringList v = lines[line].split(' ');
            expected.push_back(Rect{v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()});
        }
        ++line;
        std::vector<Rect> boxes = Scan(images[i]);
        const auto less = [](const Rect& a, const Rect& b) {
            return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
        };
        std::sort(boxes.begin(), boxes.end(), less);
        std::sort(expected.begin(), expected.end(), less);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(boxes, expected) << "bitmap " << i;
    }
}
