// The picture wrapper, the Tesseract layer and the Tesseract engine, with
// the tesseract command line as the outside check of what the layer reads.
#include "TextTestSupport.h"

#include "Mac/MacMFC/Core/Logging.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Text/QNPix.h"
#include "vireo/Image.h"
#include "Recognition/Text/TesseractApi.h"
#include "Recognition/Text/TesseractOcr.h"
#include "Recognition/Text/TextOcr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <tesseract/baseapi.h>

#include <gtest/gtest.h>

using namespace qn;
using texttest::Page;

namespace {

using texttest::Str;

// A picture of width x height, 1 bit deep, with pixel (x, y) set where ink.
Pix* Picture(int width, int height, const std::function<bool(int, int)>& ink)
{
    Pix* pix = pixCreate(width, height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink(x, y))
                pixSetPixel(pix, x, y, 1);
    return pix;
}

std::vector<std::string> SymbolTexts(const std::list<COCRInfo>& symbols)
{
    std::vector<std::string> out;
    for (const COCRInfo& s : symbols)
        out.push_back(Str(s.Recognized));
    return out;
}

std::string Joined(const std::list<COCRInfo>& symbols)
{
    std::string out;
    for (const COCRInfo& s : symbols)
        out += Str(s.Recognized);
    return out;
}

} // namespace

// --- The picture wrapper --------------------------------------------------

TEST(LeptonicaPicture, LoadsTiffPagesAndFailsLoudly)
{
    QTemporaryDir dir;
    const std::string one = (dir.path() + "/one.tif").toStdString();
    const std::string two = (dir.path() + "/two.tif").toStdString();
    QNPix a(Picture(30, 20, [](int x, int) { return x < 10; }));
    QNPix b(Picture(40, 25, [](int, int y) { return y < 5; }));
    ASSERT_EQ(pixWriteTiff(one.c_str(), a.Get(), IFF_TIFF_G4, "w"), 0);
    ASSERT_EQ(pixWriteTiff(two.c_str(), a.Get(), IFF_TIFF_G4, "w"), 0);
    ASSERT_EQ(pixWriteTiff(two.c_str(), b.Get(), IFF_TIFF_G4, "a"), 0);

    QNPix pix;
    EXPECT_TRUE(pix.Load(one, 0));
    EXPECT_EQ(pix.Width(), 30);
    EXPECT_TRUE(pix.Load(two, 1));
    EXPECT_EQ(pix.Width(), 40);
    EXPECT_FALSE(pix.Load(two, 2));
    EXPECT_FALSE(pix.IsValid());
    EXPECT_TRUE(pix.Load(one));
    EXPECT_TRUE(pix.IsValid());

    // A long path loads like any other; a missing file empties the wrapper
    // and says so.
    const QString deep = dir.path() + "/" + QString(120, 'd') + "/" + QString(120, 'e');
    ASSERT_TRUE(QDir().mkpath(deep));
    const std::string longPath = (deep + "/" + QString(40, 'f') + ".tif").toStdString();
    ASSERT_GE(longPath.size(), 260u);
    ASSERT_EQ(pixWriteTiff(longPath.c_str(), b.Get(), IFF_TIFF_G4, "w"), 0);
    EXPECT_TRUE(pix.Load(longPath, 0));
    EXPECT_EQ(pix.Height(), 25);

    LoggingSettings settings;
    settings.destinations = kLogToFile;
    settings.logFile = (dir.path() + "/log.txt").toStdString();
    ASSERT_TRUE(InitLogging(settings));
    const std::string missing = longPath + ".missing";
    EXPECT_FALSE(pix.Load(missing, 0));
    ShutdownLogging();
    EXPECT_FALSE(pix.IsValid());
    QFile log(QString::fromStdString(settings.logFile));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(QByteArray::fromStdString(missing)));
}

TEST(LeptonicaPicture, MovedFromIsEmptyAndPixelsLandInsideOnly)
{
    QNPix a(Picture(4, 3, [](int, int) { return true; }));
    QNPix b(std::move(a));
    EXPECT_FALSE(a.IsValid());
    EXPECT_TRUE(b.IsValid());
    QNPix canvas(Picture(5, 5, [](int, int) { return false; }));
    qn_pix::CopyPixels(canvas.Get(), b.Get(), -2, 1);
    int set = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            l_uint32 v = 0;
            pixGetPixel(canvas.Get(), x, y, &v);
            set += static_cast<int>(v);
            if (v != 0) {
                EXPECT_LT(x, 2);
                EXPECT_GE(y, 1);
                EXPECT_LT(y, 4);
            }
        }
    EXPECT_EQ(set, 2 * 3);
    EXPECT_FALSE(qn_pix::ExtractArea(canvas.Get(), vireo::Rect{10, 10, 3, 3}).IsValid());
    EXPECT_FALSE(qn_pix::ExtractArea(canvas.Get(), vireo::Rect{0, 0, 0, 3}).IsValid());
}

TEST(LeptonicaPicture, PageBitmapHoldsThePicturesInk)
{
    for (const int width : {1, 7, 8, 31, 32, 33, 70}) {
        const auto ink = [](int x, int y) { return (x * 7 + y * 3) % 5 == 0; };
        QNPix pix(Picture(width, 9, ink));
        std::vector<unsigned char> dib = qn_pix::ToBitonalDib(pix.Get());
        const auto image = RecogImg::toVireoImage(reinterpret_cast<tagBITMAPINFO*>(dib.data()));
        ASSERT_NE(image, nullptr) << width;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(image->at(x, y) == 0, ink(x, y)) << width << ": " << x << "," << y;
    }
    QNPix grey(pixCreate(4, 4, 8));
    EXPECT_TRUE(qn_pix::ToBitonalDib(grey.Get()).empty());
}

// --- The layer --------------------------------------------------------------

TEST(TesseractLayer, SubimageAtTheLeftEdgeIsWhiteCanvas)
{
    const Page page(400, 200, {{"Hello", 4, 120, 40}});
    tesseract_ocr::RecognitionAPI api(GetTesseractDataDir(), true);
    ASSERT_TRUE(api.IsReady());
    const CRect area(4, 70, 200, 140);
    api.SetSubimage(page.GetPix(), area);
    EXPECT_EQ(api.Offset(), (vireo::Point{-6, 60}));
    EXPECT_EQ(api.SubArea(), (vireo::Rect{4, 70, 196, 70}));
    Pix* image = api.Api()->GetInputImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixGetWidth(image), 196 + 20);
    EXPECT_EQ(pixGetHeight(image), 70 + 20);
    for (int y = 0; y < pixGetHeight(image); ++y)
        for (int x = 0; x < 6; ++x) {
            l_uint32 v = 0;
            pixGetPixel(image, x, y, &v);
            EXPECT_EQ(v, 0u) << x << "," << y;
        }
    // The picture's column 0 is the canvas's column 6.
    for (int y = 10; y < 80; ++y)
        for (int x = 6; x < 100; ++x) {
            l_uint32 v = 0;
            pixGetPixel(image, x, y, &v);
            EXPECT_EQ(v != 0, page.Ink(x - 6, y + 60)) << x << "," << y;
        }
    COCRResultsData store;
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.Recognize(store);
    ASSERT_EQ(store.GetWords().size(), 1u);
    EXPECT_EQ(Str(store.GetWords().front().Recognized), "Hello");
    const CRect ink = page.InkBox(area);
    const CRect word = store.GetWords().front().Rect;
    EXPECT_LE(std::abs(word.left - ink.left), 1);
    EXPECT_LE(std::abs(word.top - ink.top), 1);
    EXPECT_LE(std::abs(word.right - ink.right), 1);
    EXPECT_LE(std::abs(word.bottom - ink.bottom), 1);
}

TEST(TesseractLayer, WordsInTheMarginAreNotStored)
{
    // "cut" lies mostly outside the area, inside the widened margin.
    const Page page(500, 120, {{"inside", 100, 70, 30}, {"cut", 232, 70, 30}});
    tesseract_ocr::RecognitionAPI api(GetTesseractDataDir(), true);
    ASSERT_TRUE(api.IsReady());
    const CRect inside = page.InkBox(CRect(90, 0, 228, 120));
    api.SetSubimageInflateMargin(20, 5);
    api.SetSubimage(page.GetPix(), CRect(inside.left - 2, inside.top - 2, inside.right + 8, inside.bottom + 2));
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    COCRResultsData store;
    api.Recognize(store);
    ASSERT_EQ(store.GetWords().size(), 1u);
    EXPECT_EQ(Str(store.GetWords().front().Recognized), "inside");
    EXPECT_EQ(Joined(store.GetResults()), "inside");
}

TEST(TesseractLayer, WordReachingOutOfTheAreaIsKeptByItsMiddle)
{
    // The area begins a few rows below the word's top, as a text band
    // begins at the staff line that a lyric's box reaches up to.
    const Page page(500, 120, {{"inside", 100, 70, 30}});
    tesseract_ocr::RecognitionAPI api(GetTesseractDataDir(), true);
    ASSERT_TRUE(api.IsReady());
    const CRect ink = page.InkBox(CRect(0, 0, 500, 120));
    const CRect area(ink.left - 4, ink.top + 4, ink.right + 4, ink.bottom + 4);
    api.SetSubimage(page.GetPix(), area);
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    COCRResultsData store;
    api.Recognize(store);
    ASSERT_EQ(store.GetWords().size(), 1u);
    const COCRWord& word = store.GetWords().front();
    EXPECT_EQ(Str(word.Recognized), "inside");
    EXPECT_EQ(word.Rect.top, area.top);
    EXPECT_EQ(Joined(store.GetResults()), "inside");
}

TEST(TesseractLayer, LineBoxesMergeWhenEitherMiddleLiesInTheOther)
{
    using R = vireo::Rect;
    const struct
    {
        const char* name;
        std::vector<R> boxes;
        std::vector<R> lines;
    } cases[] = {
        {"middle inside", {R{0, 0, 50, 20}, R{60, 8, 30, 20}}, {R{0, 0, 90, 28}}},
        {"middles outside", {R{0, 0, 50, 20}, R{60, 12, 30, 20}}, {R{0, 0, 50, 20}, R{60, 12, 30, 20}}},
        {"touching", {R{0, 0, 50, 20}, R{0, 20, 50, 20}}, {R{0, 0, 50, 20}, R{0, 20, 50, 20}}},
        {"sorted by y", {R{0, 100, 10, 10}, R{0, 0, 10, 10}}, {R{0, 0, 10, 10}, R{0, 100, 10, 10}}},
        {"small in big", {R{0, 0, 100, 40}, R{10, 5, 5, 5}}, {R{0, 0, 100, 40}}},
        {"none", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tesseract_ocr::LayoutAnalysisAPI::MergeLineRects(c.boxes), c.lines) << c.name;
}

TEST(TesseractLayer, WordSpacesByTheInkedColumns)
{
    // '#' a column with ink, '.' a white one.
    const struct
    {
        const char* name;
        const char* columns;
        int symbolHeight;
        std::vector<int> cuts;
    } cases[] = {
        {"letters only", "##.##.##.##", 20, {}},
        {"a space", "##.##.##......##.##", 20, {11}},
        {"a space too narrow for the height", "##.##.##......##.##", 31, {}},
        {"under 3 columns", "#.#.#..#.#", 4, {}},
        {"a single gap", "##......##", 20, {}},
        {"even gaps", "##....##....##", 10, {}},
        {"a short word between two spaces", "##.##......##.##......##", 20, {8, 19}},
        {"white at the ends", "....##.##......##.##....", 20, {12}},
        {"no ink", "......", 20, {}},
    };
    for (const auto& c : cases) {
        std::vector<bool> ink;
        for (const char* p = c.columns; *p != '\0'; ++p)
            ink.push_back(*p == '#');
        EXPECT_EQ(tesseract_ocr::WordSpaceCuts(ink, c.symbolHeight), c.cuts) << c.name;
    }
}

TEST(TesseractLayer, GluedWordIsCutAtItsSpaceThroughALineAndASpeck)
{
    // Five letters as blocks 10 wide, 30 high: three 3 apart, a space of 12
    // with a speck of noise in it, two more; a staff line crosses the word's
    // box at its top, as over a lyric.
    const std::vector<int> lefts = {20, 33, 46, 68, 81};
    const Page page(200, 60, [&](int x, int y) {
        if (y == 10 || (x == 62 && y == 30))
            return true;
        for (int l : lefts)
            if (x >= l && x < l + 10 && y >= 15 && y < 45)
                return true;
        return false;
    });
    tesseract_ocr::RecognitionAPI api(GetTesseractDataDir(), true);
    ASSERT_TRUE(api.IsReady());
    api.SetSubimage(page.GetPix(), CRect(0, 0, 200, 60));
    COCRWord word;
    word.Rect = CRect(20, 10, 91, 45);
    word.Recognized = "abcde";
    word.Line = 1;
    std::vector<COCRInfo> symbols;
    for (size_t i = 0; i < lefts.size(); ++i) {
        COCRInfo s;
        s.Rect = CRect(lefts[i], 15, lefts[i] + 10, 45);
        s.Recognized = CString(std::string(1, static_cast<char>('a' + i)).c_str());
        symbols.push_back(s);
    }
    const std::vector<COCRWord> pieces = api.SplitAtWordSpaces(word, symbols);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(Str(pieces[0].Recognized), "abc");
    EXPECT_EQ(pieces[0].Rect, CRect(20, 10, 56, 45));
    EXPECT_EQ(Str(pieces[1].Recognized), "de");
    EXPECT_EQ(pieces[1].Rect, CRect(68, 10, 91, 45));
    EXPECT_EQ(pieces[1].Line, 1);

    // Without the space, the word stays whole.
    std::vector<COCRInfo> tight(symbols.begin(), symbols.begin() + 3);
    COCRWord abc = word;
    abc.Rect = CRect(20, 10, 56, 45);
    abc.Recognized = "abc";
    const std::vector<COCRWord> whole = api.SplitAtWordSpaces(abc, tight);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(Str(whole[0].Recognized), "abc");
}

TEST(TesseractLayer, WordsAtTwoHeightsGetTwoLineNumbers)
{
    const Page page(500, 200, {{"upper words", 20, 60, 30}, {"lower", 20, 150, 30}});
    tesseract_ocr::RecognitionAPI api(GetTesseractDataDir(), true);
    ASSERT_TRUE(api.IsReady());
    api.SetSubimage(page.GetPix(), CRect(10, 10, 490, 190));
    COCRResultsData store;
    api.Recognize(store);
    std::vector<int> lines;
    for (const COCRWord& w : store.GetWords())
        lines.push_back(w.Line);
    EXPECT_EQ(lines, (std::vector<int>{1, 1, 2}));
    for (const COCRInfo& s : store.GetResults()) {
        EXPECT_EQ(s.Group, 1);
        EXPECT_EQ(s.iItalic, 0);
        EXPECT_EQ(Str(s.Recognized).size() >= 1, true);
    }
}

// Each word carries the engine's own confidence: high for printed words,
// low for a scribble read as letters (the verse test relies on the figure).
TEST(TesseractLayer, WordsCarryTheEnginesConfidence)
{
    const Page page(500, 200, {{"morning song", 20, 60, 30}});
    tesseract_ocr::RecognitionAPI api(GetTesseractDataDir(), true);
    ASSERT_TRUE(api.IsReady());
    api.SetSubimage(page.GetPix(), CRect(10, 10, 490, 190));
    COCRResultsData store;
    api.Recognize(store);
    ASSERT_EQ(store.GetWords().size(), 2u);
    for (const COCRWord& w : store.GetWords()) {
        EXPECT_GE(w.Confidence, 80) << Str(w.Recognized);
        EXPECT_LT(w.Confidence, 100) << Str(w.Recognized);
    }
    // The pieces of a word cut at a hyphen keep its figure.
    COCRWord word = store.GetWords().front();
    word.Recognized = CString("morn-ing");
    for (const COCRInfo& piece : word.Explode("-"))
        EXPECT_EQ(piece.Confidence, word.Confidence);
}

TEST(TesseractLayer, FailedStartReadsNothing)
{
    QTemporaryDir empty;
    tesseract_ocr::RecognitionAPI api(empty.path().toUtf8().constData(), true);
    EXPECT_FALSE(api.IsReady());
    const Page page(200, 80, {{"word", 20, 50, 30}});
    api.SetSubimage(page.GetPix(), CRect(0, 0, 200, 80));
    COCRResultsData store;
    api.Recognize(store);
    api.PrepareSymbolsFromLines(store);
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_TRUE(api.RecognizeTextLines().empty());
}

// --- The engine ---------------------------------------------------------------

TEST(TesseractEngine, LinesAreNumberedOnOverTwoAreas)
{
    const Page page(600, 400, {{"first line", 20, 60, 30},
                               {"second line", 20, 130, 30},
                               {"third line", 320, 260, 30},
                               {"fourth line", 320, 330, 30}});
    CTesseractOcr engine(GetTesseractDataDir(), nullptr, true);
    ASSERT_TRUE(engine.IsReady());
    engine.RecognizeInRect(page.Images(), CRect(10, 10, 300, 160));
    const COCRResultsData& store = engine.Store();
    std::vector<int> numbers;
    for (const CLineInfo& l : store.GetLinesInfo())
        numbers.push_back(l.nLine);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    engine.RecognizeInRect(page.Images(), CRect(310, 200, 590, 380));
    numbers.clear();
    for (const CLineInfo& l : store.GetLinesInfo())
        numbers.push_back(l.nLine);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
    std::vector<std::string> lines;
    for (const CLineResults& line : engine.GetLinesResults())
        lines.push_back(Str(line.getLineText()));
    EXPECT_EQ(lines, (std::vector<std::string>{"first line ", "second line ", "third line ", "fourth line "}));
    for (const COCRInfo& s : engine.GetResults())
        EXPECT_TRUE(s.Line >= 1 && s.Line <= 4);
}

TEST(TesseractEngine, FretNumbers)
{
    const struct
    {
        const char* text;
        int number;
    } cases[] = {{"12", 12}, {"0", 0}, {"O", -1}, {"7b", 7}};
    for (const auto& c : cases) {
        const Page page(200, 100, {{c.text, 60, 70, 40}});
        CTesseractOcr engine(GetTesseractDataDir(), nullptr, true);
        EXPECT_EQ(engine.RecognizeTABNumberInRect(page.Images(), page.InkBox(CRect(0, 0, 200, 100))), c.number)
            << c.text << " read " << Joined(engine.GetResults());
    }
    const Page page(200, 100, {{"5", 60, 70, 40}});
    CTesseractOcr engine(GetTesseractDataDir(), nullptr, true);
    EXPECT_EQ(engine.RecognizeTABNumberInRect(page.Images(), CRect(50, 50, 50, 90)), -1);
}

TEST(TesseractEngine, SingleWordGivesSymbolsOnly)
{
    const Page page(300, 100, {{"4", 100, 70, 40}});
    CTesseractOcr engine(GetTesseractDataDir(), nullptr, true);
    engine.RecognizeInRectNoBlob(page.Images(), page.InkBox(CRect(0, 0, 300, 100)));
    EXPECT_EQ(SymbolTexts(engine.GetResults()), (std::vector<std::string>{"4"}));
    EXPECT_TRUE(engine.Store().GetWords().empty());
    EXPECT_TRUE(engine.GetLinesResults().empty());
    EXPECT_EQ(engine.GetResults().front().Rect, page.InkBox(CRect(0, 0, 300, 100)));
}

// The command line reads the same sub-image with the same mode; its words
// and, after the layer's offset, its boxes are the layer's.
TEST(TesseractEngine, CommandLineReadsTheSameWordsAndBoxes)
{
    const QString program = QStandardPaths::findExecutable("tesseract");
    if (program.isEmpty())
        GTEST_SKIP() << "the tesseract command line is not installed";
    const Page page(700, 260, {{"Allegro moderato", 40, 60, 36},
                               {"Sing a song of joy", 60, 150, 28},
                               {"123", 500, 220, 30}});
    const struct
    {
        tesseract::PageSegMode mode;
        CRect area;
    } cases[] = {{tesseract::PSM_SINGLE_BLOCK, CRect(20, 10, 680, 170)},
                 {tesseract::PSM_SINGLE_LINE, CRect(30, 15, 500, 75)},
                 {tesseract::PSM_SINGLE_WORD, CRect(490, 185, 600, 230)},
                 {tesseract::PSM_SPARSE_TEXT, CRect(4, 4, 696, 256)}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        tesseract_ocr::RecognitionAPI api(GetTesseractDataDir(), true);
        ASSERT_TRUE(api.IsReady());
        api.SetPageSegMode(c.mode);
        api.SetSubimage(page.GetPix(), c.area);
        const QString png = dir.path() + "/sub" + QString::number(static_cast<int>(c.mode)) + ".png";
        ASSERT_EQ(pixWritePng(png.toUtf8().constData(), api.Api()->GetInputImage(), 1.0f), 0);
        COCRResultsData store;
        api.Recognize(store);

        QProcess tesseract;
        tesseract.start(program, {png, "stdout", "--tessdata-dir", QString(GetTesseractDataDir().GetString()), "-l",
                                  "eng+deu", "--oem", "3", "--psm", QString::number(static_cast<int>(c.mode)),
                                  "tsv"});
        ASSERT_TRUE(tesseract.waitForFinished(60000));
        const QList<QByteArray> rows = tesseract.readAllStandardOutput().split('\n');
        std::vector<std::pair<std::string, CRect>> theirs;
        for (const QByteArray& row : rows) {
            const QList<QByteArray> f = row.split('\t');
            if (f.size() < 12 || f[0] != "5" || f[11].trimmed().isEmpty())
                continue;
            const int left = f[6].toInt() + api.Offset().x;
            const int top = f[7].toInt() + api.Offset().y;
            CRect box(left, top, left + f[8].toInt(), top + f[9].toInt());
            // Our engine keeps a word whose middle lies in the area, with
            // its part inside.
            const vireo::Rect& sub = api.SubArea();
            const CPoint middle(box.left + box.Width() / 2, box.top + box.Height() / 2);
            if (middle.x < sub.x || middle.x >= sub.x + sub.width || middle.y < sub.y || middle.y >= sub.y + sub.height)
                continue;
            box = CRect(std::max<int>(box.left, sub.x), std::max<int>(box.top, sub.y),
                        std::min<int>(box.right, sub.x + sub.width), std::min<int>(box.bottom, sub.y + sub.height));
            theirs.emplace_back(f[11].trimmed().toStdString(), box);
        }
        std::vector<std::pair<std::string, CRect>> ours;
        for (const COCRWord& w : store.GetWords())
            ours.emplace_back(Str(w.Recognized), w.Rect);
        ASSERT_EQ(ours.size(), theirs.size()) << "mode " << c.mode;
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i].first, theirs[i].first) << "mode " << c.mode;
            EXPECT_EQ(ours[i].second, theirs[i].second) << "mode " << c.mode << " " << ours[i].first;
        }
        EXPECT_FALSE(ours.empty()) << "mode " << c.mode;
    }
}
