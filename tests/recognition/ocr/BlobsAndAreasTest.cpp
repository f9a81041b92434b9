#include "OcrTestSupport.h"
// The one finder of a Python with numpy and scipy.
#include "../../vireo/VireoTestSupport.h"

#include "Recognition/ocr/Blob.h"
#include "Recognition/ocr/DocArea.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <fstream>
#include <random>
#include <tuple>

using namespace ocrtest;
using qn::CBlob;
using qn::CBlobifier;
using qn::CDocArea;

namespace {

bool AnySet(const qn::CImage& image)
{
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAtXY(x, y) != 0)
                return true;
    return false;
}

CBlob SolidBlob(int x, int y, int w, int h)
{
    CBlob b;
    auto image = new qn::CImage(w, h);
    image->Erase(0);
    b.SetImage(image);
    b.position = qn::CPosition(x, y);
    b.pixelCount = w * h;
    return b;
}

} // namespace

TEST(OcrBlobify, SmallCases)
{
    auto empty = Blank(20, 10);
    EXPECT_TRUE(CBlobifier().Blobify(empty.get()).empty());

    auto one = Blank(20, 10);
    one->SetAtXY(4, 3, 1);
    const auto blobs = CBlobifier().Blobify(one.get());
    ASSERT_EQ(blobs.size(), 1u);
    EXPECT_EQ(blobs[0].width, 1);
    EXPECT_EQ(blobs[0].height, 1);
    EXPECT_EQ(blobs[0].pixelCount, 1);
    EXPECT_EQ(blobs[0].position, qn::CPosition(4, 3));
    EXPECT_EQ(blobs[0].GetImage()->GetAtXY(0, 0), 0);

    auto diagonal = FromRows({"#....",
                              ".#...",
                              "..#..",
                              "...#.",
                              "....#"});
    EXPECT_EQ(CBlobifier().Blobify(diagonal.get()).size(), 1u);

    // Touching the last row and column.
    auto corner = FromRows({"......",
                            "....##",
                            "...#.#"});
    const auto c = CBlobifier().Blobify(corner.get());
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].pixelCount, 4);
    EXPECT_EQ(c[0].width, 3);
    EXPECT_EQ(c[0].height, 2);
    EXPECT_FALSE(AnySet(*corner));
}

TEST(OcrBlobify, SizeLimits)
{
    struct Case { int w; int h; bool kept; };
    for (const Case c : {Case{350, 2, true}, Case{351, 2, false}, Case{2, 250, true}, Case{2, 251, false}}) {
        auto image = Blank(400, 300);
        Fill(*image, 10, 10, c.w, c.h);
        image->SetAtXY(0, 299, 1);
        const auto blobs = CBlobifier().Blobify(image.get());
        EXPECT_EQ(blobs.size(), c.kept ? 2u : 1u) << c.w << "x" << c.h;
        EXPECT_FALSE(AnySet(*image));
    }
}

TEST(OcrBlobs, FusionCountsBothAndKeepsTheInkOfBoth)
{
    CBlob a = SolidBlob(10, 10, 3, 3);
    a.umlaut = 5;
    const CBlob b = SolidBlob(14, 12, 2, 2);
    a.Add(b);
    EXPECT_EQ(a.position, qn::CPosition(10, 10));
    EXPECT_EQ(a.width, 6);
    EXPECT_EQ(a.height, 4);
    EXPECT_EQ(a.pixelCount, 13);
    EXPECT_EQ(a.umlaut, 5);
    EXPECT_TRUE(a.Ink(0, 0));
    EXPECT_FALSE(a.Ink(3, 0));
    EXPECT_TRUE(a.Ink(5, 3));
    // A box inside another's box keeps the other's ink around it.
    CBlob big = SolidBlob(0, 0, 10, 10);
    big.Add(SolidBlob(3, 3, 2, 2));
    EXPECT_TRUE(big.Ink(0, 0));
    EXPECT_TRUE(big.Ink(9, 9));
    EXPECT_EQ(big.width, 10);
    big.Add(big);
    EXPECT_EQ(big.width, 10);
}

TEST(OcrBlobs, ResultScores)
{
    qn::CRecoResults r;
    EXPECT_EQ(r.Best(), "~");
    r.SetResult("a", 1.5);
    r.SetResult("b", -0.2);
    EXPECT_EQ(r.GetResult("a"), 100);
    EXPECT_EQ(r.GetResult("b"), 0);
    EXPECT_EQ(r.GetResult("c"), 0);
    r.SetResult("c", 1.0);
    EXPECT_EQ(r.Best(), "a");
}

namespace {

using Component = std::tuple<int, int, int, int, int>;

std::vector<Component> ScipyComponents(const QString& python, const std::vector<unsigned char>& bits, int w, int h)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bitmap.bin");
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
    QProcess p;
    p.start(python, {QString(QN_SOURCE_DIR) + "/tests/recognition/ocr/label_components.py", path,
                     QString::number(w), QString::number(h)});
    EXPECT_TRUE(p.waitForFinished(120000));
    std::vector<Component> out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> v = line.split(' ');
        if (v.size() != 5)
            continue;
        // The finder drops components wider than 350 or taller than 250.
        if (v[2].toInt() > 350 || v[3].toInt() > 250)
            continue;
        out.emplace_back(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toInt());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void ExpectSameAsScipy(const QString& python, qn::CImage& image, const char* what)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    std::vector<unsigned char> bits(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[static_cast<size_t>(y) * w + x] = static_cast<unsigned char>(image.GetAtXY(x, y));
    const std::vector<Component> expected = ScipyComponents(python, bits, w, h);
    std::vector<Component> found;
    for (const CBlob& b : CBlobifier().Blobify(&image)) {
        found.emplace_back(b.position.x, b.position.y, b.width, b.height, b.pixelCount);
        int ink = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                ink += b.Ink(x, y) ? 1 : 0;
        EXPECT_EQ(ink, b.pixelCount);
    }
    std::sort(found.begin(), found.end());
    EXPECT_FALSE(expected.empty()) << what;
    EXPECT_EQ(found, expected) << what;
}

} // namespace

TEST(OcrBlobifyOutside, EqualsScipyOnRandomImages)
{
    const QString python = vireo_test::PythonWithNumpy();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with numpy and scipy is not installed (scripts/install-deps)";
    std::mt19937 random(71);
    for (const double ink : {0.1, 0.3, 0.45}) {
        for (const auto& [w, h] : {std::pair{61, 37}, std::pair{203, 97}}) {
            auto image = Blank(w, h);
            std::bernoulli_distribution pick(ink);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    image->SetAtXY(x, y, pick(random) ? 1 : 0);
            ExpectSameAsScipy(python, *image, "random");
        }
    }
}

TEST(OcrBlobifyOutside, EqualsScipyOnALilyPondPage)
{
    const QString python = vireo_test::PythonWithNumpy();
    if (python.isEmpty())
        GTEST_SKIP() << "python3 with numpy and scipy is not installed (scripts/install-deps)";
    qn::CImage page;
    page.Load(std::string(QN_SOURCE_DIR) + "/tests/imaging/data/skew-page.tif");
    ASSERT_NE(page.Get(), nullptr);
    // Ink as set bits: the minority.
    if (page.CountBlackPixels() * 2 > static_cast<long long>(page.GetWidth()) * page.GetHeight())
        for (int y = 0; y < page.GetHeight(); ++y)
            for (int x = 0; x < page.GetWidth(); ++x)
                page.SetAtXY(x, y, 1 - page.GetAtXY(x, y));
    ExpectSameAsScipy(python, page, "LilyPond page");
}

TEST(OcrDocArea, SmallBlobsAndBands)
{
    EXPECT_TRUE(qn::SmallBlob(SolidBlob(0, 0, 2, 4)));
    EXPECT_FALSE(qn::SmallBlob(SolidBlob(0, 0, 3, 3)));

    CDocArea area;
    area.SetRectangles({qn::CRect(0, 10, 100, 30)});
    area.Blobs() = {SolidBlob(0, 5, 4, 4), SolidBlob(10, 12, 4, 10), SolidBlob(20, 25, 4, 10)};
    area.RemoveBlobs();
    ASSERT_EQ(area.Blobs().size(), 1u);
    EXPECT_EQ(area.Blobs()[0].position.y, 12);

    CDocArea empty;
    empty.SetImage(Blank(50, 20).release());
    empty.OCR();
    EXPECT_TRUE(empty.Lines().empty());
}

TEST(OcrDocArea, DotTest)
{
    CDocArea area;
    area.SetImage(Blank(100, 100).release());
    CBlob square = SolidBlob(10, 10, 6, 6);
    EXPECT_TRUE(area.IsDot(square));
    EXPECT_EQ(square.dotState, 1);
    CBlob tall = SolidBlob(10, 10, 6, 10);
    EXPECT_FALSE(area.IsDot(tall));
    CBlob ring = SolidBlob(10, 10, 12, 12);
    auto ringImage = new qn::CImage(12, 12);
    ringImage->Erase(0);
    Fill(*ringImage, 2, 2, 8, 8, 1);
    ring.SetImage(ringImage);
    EXPECT_FALSE(area.IsDot(ring));
    CBlob low = SolidBlob(10, 93, 6, 6);
    EXPECT_FALSE(area.IsDot(low));
}

namespace {

// An area whose image holds the given rows and has room below them.
std::unique_ptr<CDocArea> AreaOf(const std::vector<std::string>& rows)
{
    auto area = std::make_unique<CDocArea>();
    std::vector<std::string> padded = rows;
    for (int i = 0; i < 4; ++i)
        padded.push_back(std::string(rows[0].size(), '.'));
    area->SetImage(FromRows(padded).release());
    area->OCR();
    return area;
}

} // namespace

TEST(OcrDocArea, DotsFuseWithTheirLetters)
{
    // i: a 4 x 4 dot over a 4 x 16 stem.
    std::vector<std::string> i(22, std::string(12, '.'));
    for (int y = 0; y < 4; ++y)
        i[y].replace(4, 4, "####");
    for (int y = 6; y < 22; ++y)
        i[y].replace(4, 4, "####");
    auto areaI = AreaOf(i);
    ASSERT_EQ(areaI->Lines().size(), 1u);
    ASSERT_EQ(areaI->Lines()[0]->Blobs().size(), 1u);
    const CBlob& fused = areaI->Lines()[0]->Blobs()[0];
    EXPECT_EQ(fused.height, 22);
    EXPECT_EQ(fused.pixelCount, 16 + 64);

    // Colon: two 5 x 5 dots with a gap of 6.
    std::vector<std::string> colon(16, std::string(12, '.'));
    for (int y : {0, 1, 2, 3, 4, 11, 12, 13, 14, 15})
        colon[y].replace(3, 5, "#####");
    auto areaColon = AreaOf(colon);
    ASSERT_EQ(areaColon->Lines().size(), 1u);
    ASSERT_EQ(areaColon->Lines()[0]->Blobs().size(), 1u);
    EXPECT_EQ(areaColon->Lines()[0]->Blobs()[0].height, 16);

    // a with umlaut: two 4 x 4 dots 3 apart, over a 14 x 16 letter 3 below.
    std::vector<std::string> a(23, std::string(24, '.'));
    for (int y = 0; y < 4; ++y) {
        a[y].replace(5, 4, "####");
        a[y].replace(12, 4, "####");
    }
    for (int y = 7; y < 23; ++y)
        a[y].replace(3, 14, "##############");
    auto areaA = AreaOf(a);
    int dots = 0;
    int letters = 0;
    for (const auto& line : areaA->Lines())
        for (const CBlob& b : line->Blobs()) {
            if (b.umlaut == 0) {
                ++dots;
                EXPECT_EQ(b.width, 11);
            } else if (b.umlaut > 0) {
                ++letters;
                EXPECT_EQ(b.umlaut, 7);
            }
        }
    EXPECT_EQ(dots, 1);
    EXPECT_EQ(letters, 1);
}

TEST(OcrDocArea, LinesRunLeftToRight)
{
    CDocArea area;
    area.SetImage(Blank(200, 100).release());
    // Two rows of three letters; a blob left of the first line's start at
    // its height goes to a later line.
    area.Blobs() = {SolidBlob(20, 10, 8, 12), SolidBlob(40, 11, 8, 12), SolidBlob(60, 10, 8, 12),
                    SolidBlob(20, 50, 8, 12), SolidBlob(40, 50, 8, 12), SolidBlob(60, 51, 8, 12)};
    area.RemoveBlobs();
    std::vector<std::vector<int>> lines;
    for (;;) {
        const auto line = area.GetNextLine(12);
        if (line.empty())
            break;
        lines.emplace_back();
        for (const CBlob& b : line)
            lines.back().push_back(b.position.x * 1000 + b.position.y);
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::vector<int>{20010, 40011, 60010}));
    EXPECT_EQ(lines[1], (std::vector<int>{20050, 40050, 60051}));
}
