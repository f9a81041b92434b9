#include "OcrTableSupport.h"
#include "OcrTestSupport.h"

#include "Recognition/ocr/OCR.h"
#include "Recognition/ocr/OCRResults.h"
#include "Recognition/ocr/PostRecogLineInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace ocrtest;
using qn::COCR;
using qn::COCRInfo;
using qn::COCRTables;
using qn::CRect;

namespace {

// Tables whose walk always ends in leaf "k", deciding by one feature: a
// positive weight accepts values above the threshold, a negative one below.
std::shared_ptr<const COCRTables> LeafKBy(int feature, double weight, double threshold)
{
    COCRTables t = OpenTables();
    SteerTo(t, "k", true);
    const int k = NodeIndex("k");
    t.nodes[k].coef[0] = weight;
    t.nodes[k].sv[feature] = 1;
    t.nodes[k].rho = weight * threshold;
    return Share(std::move(t));
}

std::shared_ptr<const COCRTables> Steered(const char* leaf, bool accept)
{
    COCRTables t = OpenTables();
    SteerTo(t, leaf, accept);
    return Share(std::move(t));
}

std::vector<std::string> Texts(COCR& ocr)
{
    std::vector<std::string> texts;
    for (const COCRInfo& s : ocr.Results().GetResults())
        texts.emplace_back(s.Recognized.GetString());
    return texts;
}

} // namespace

TEST(OcrRecognizer, ShapesAndSizes)
{
    struct Case { int w; int h; const char* text; int group; double value; };
    const Case cases[] = {
        {5, 5, ".", 1, 0.25},    // a solid dot
        {30, 4, "-", 1, 0.25},   // a solid dash
        {4, 30, "*", -1, 0},     // taller than 11: the classifier, which has no tables
        {10, 1, "*", -1, 0},     // too low
        {351, 20, "*", -1, 0},   // too wide
    };
    for (const Case& c : cases) {
        COCR ocr(nullptr);
        auto image = Solid(c.w, c.h);
        COCRInfo info;
        EXPECT_DOUBLE_EQ(ocr.Recognize(image.get(), CRect(0, 0, c.w, c.h), info, true), c.value) << c.text;
        ASSERT_EQ(ocr.Results().GetResults().size(), 1u) << c.w;
        const COCRInfo& stored = ocr.Results().GetResults().front();
        EXPECT_STREQ(stored.Recognized, c.text) << c.w;
        EXPECT_EQ(stored.Group, c.group) << c.w;
        EXPECT_EQ(stored.Rect, CRect(0, 0, c.w, c.h));
    }
}

TEST(OcrRecognizer, TallBarGoesToTheClassifier)
{
    COCR ocr(Steered("l", true));
    auto image = Solid(4, 30);
    COCRInfo info;
    EXPECT_DOUBLE_EQ(ocr.Recognize(image.get(), CRect(0, 0, 4, 30), info, true), 1.0);
    EXPECT_EQ(Texts(ocr), std::vector<std::string>{"l"});
}

TEST(OcrRecognizer, NarrowRejectionIsNotSplit)
{
    COCR ocr(Steered("k", false));
    auto image = Solid(8, 20);
    COCRInfo info;
    info.countBlack = 160;
    EXPECT_EQ(ocr.Recognize(image.get(), CRect(0, 0, 8, 20), info, true), 0);
    ASSERT_EQ(ocr.Results().GetResults().size(), 1u);
    const COCRInfo& stored = ocr.Results().GetResults().front();
    EXPECT_LT(stored.Group, 0);
    EXPECT_STREQ(stored.Alternative, "k");
    EXPECT_EQ(stored.countBlack, 160);
}

TEST(OcrRecognizer, SixPiecesAreStoredSevenAreNot)
{
    // Leaf "k" accepts an aspect of 14 or more: a 20 pixel high bar up to
    // 14 pixels wide.  A 57 wide bar splits into six such pieces, a 60 wide
    // one into seven.
    for (const auto& [width, pieces] : {std::pair{57, 6}, std::pair{60, 7}}) {
        COCR ocr(LeafKBy(0, 1, 13.5));
        auto image = Solid(width, 20);
        COCRInfo info;
        info.countBlack = width * 20;
        const double value = ocr.Recognize(image.get(), CRect(0, 0, width, 20), info, true);
        EXPECT_DOUBLE_EQ(value, 1.0);
        const auto& symbols = ocr.Results().GetResults();
        if (pieces == 6) {
            EXPECT_EQ(symbols.size(), 6u);
            EXPECT_STREQ(info.Recognized, "*");
            int left = -1;
            for (const COCRInfo& s : symbols) {
                EXPECT_STREQ(s.Recognized, "k");
                EXPECT_GT(s.Rect.left, left);
                left = s.Rect.left;
                EXPECT_TRUE(s.Group == 1 || s.Group == 2);
            }
        } else {
            ASSERT_EQ(symbols.size(), 1u);
            EXPECT_EQ(symbols.front().Group, -1);
            EXPECT_EQ(symbols.front().Rect, CRect(0, 0, width, 20));
        }
    }
}

TEST(OcrRecognizer, SplitWithoutDecisionsIsRejected)
{
    // Leaf "k" rejects everything: a 40 x 20 bar splits down to pieces that
    // are rejected and stored as one rejected symbol.
    COCR ocr(Steered("k", false));
    auto image = Solid(40, 20);
    COCRInfo info;
    const double value = ocr.Recognize(image.get(), CRect(0, 0, 40, 20), info, true);
    EXPECT_LT(value, 0.5);
    ASSERT_EQ(ocr.Results().GetResults().size(), 1u);
    EXPECT_EQ(ocr.Results().GetResults().front().Group, -1);
}

TEST(OcrRecognizer, SplitWhosePiecesDecideNothingGivesZero)
{
    // A sparse staircase 30 x 8: its halves trim to 5 rows, too low to be
    // classified and too sparse for a dash, so neither counts a piece.
    COCR ocr(Steered("k", false));
    auto image = Blank(30, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 30; ++x)
            if ((x + y) % 3 == 0 && (x < 15 ? y <= 4 : y >= 3))
                image->SetAtXY(x, y, 1);
    COCRInfo info;
    int count = 0;
    const double value = ocr.Recognize(image.get(), CRect(0, 0, 30, 8), info, true, true, count, 0, 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(count, 0);
    COCRInfo blob;
    EXPECT_EQ(ocr.Recognize(image.get(), CRect(0, 0, 30, 8), blob, true), 0);
    ASSERT_EQ(ocr.Results().GetResults().size(), 1u);
    EXPECT_EQ(ocr.Results().GetResults().front().Group, -1);
}

TEST(OcrRecognizer, UmlautMarks)
{
    COCR ocr(Steered("u", true));
    auto image = Solid(12, 14);
    COCRInfo dots;
    dots.Umlaut = 0;
    EXPECT_EQ(ocr.Recognize(image.get(), CRect(0, 0, 12, 14), dots, true), -1);
    EXPECT_TRUE(ocr.Results().GetResults().empty());
    COCRInfo letter;
    letter.Umlaut = 1;
    ocr.Recognize(image.get(), CRect(0, 0, 12, 14), letter, true);
    EXPECT_EQ(Texts(ocr), std::vector<std::string>{"\x9F"});
}

TEST(OcrRecognizer, OrderAndOffset)
{
    COCR ocr(nullptr);
    ocr.SetImage(nullptr, 100, 50);
    auto dot = Solid(10, 10);
    COCRInfo info;
    ocr.Recognize(dot.get(), CRect(10, 5, 20, 15), info, true);
    EXPECT_EQ(ocr.Results().GetResults().front().Rect, CRect(110, 55, 120, 65));
    COCRInfo second;
    second.countBlack = 7;
    ocr.Recognize(dot.get(), CRect(10, 30, 20, 40), second, true);
    COCRInfo left;
    ocr.Recognize(dot.get(), CRect(2, 5, 12, 15), left, true);
    std::vector<int> tops;
    for (const COCRInfo& s : ocr.Results().GetResults())
        tops.push_back(s.Rect.left * 1000 + s.Rect.top);
    EXPECT_EQ(tops, (std::vector<int>{102055, 110055, 110080}));
}

TEST(OcrRecognizer, SecondLookInTheArea)
{
    // Leaf "k" accepts at most 70 ink runs along the rows of the grid: a
    // solid block, not a frame.
    COCR ocr(LeafKBy(117, -1, 70));
    auto area = Blank(60, 40);
    Fill(*area, 30, 10, 12, 20);
    ocr.SetImage(area.get(), 0, 0);
    auto frame = Solid(12, 20);
    Fill(*frame, 2, 2, 8, 16, 0);
    COCRInfo info;
    info.countBlack = 12 * 20 - 8 * 16;
    // Narrow enough (12 < 15) not to be split: the second look decides.
    const double value = ocr.Recognize(frame.get(), CRect(30, 10, 42, 30), info, true);
    EXPECT_DOUBLE_EQ(value, 1.0);
    ASSERT_EQ(ocr.Results().GetResults().size(), 1u);
    const COCRInfo& stored = ocr.Results().GetResults().front();
    EXPECT_STREQ(stored.Recognized, "k");
    EXPECT_EQ(stored.Group, 3);
    EXPECT_EQ(stored.countBlack, 240);
}

TEST(OcrRecognizer, CountBlackPixelsStaysInsideTheImage)
{
    COCR ocr(nullptr);
    auto image = Solid(10, 10);
    EXPECT_EQ(ocr.CountBlackPixels(image.get(), CRect(0, 0, 20, 20), 5, 5), 25);
    EXPECT_EQ(ocr.CountBlackPixels(image.get(), CRect(0, 0, 0, 5), 0, 0), 0);
    EXPECT_EQ(ocr.CountBlackPixels(image.get(), CRect(0, 0, 4, 4), -2, -2), 4);
}

TEST(OcrRecognizer, TwoRecognizersOnTwoThreadsAgree)
{
    auto image = Solid(57, 20);
    // Two recognizers, one per thread, each recognizing the blob n times.
    auto onTwoThreads = [&](const std::function<std::unique_ptr<COCR>()>& make, int n) {
        std::vector<std::string> results[2];
        auto run = [&](int i) {
            const std::unique_ptr<COCR> ocr = make();
            for (int k = 0; k < n; ++k) {
                COCRInfo info;
                ocr->Recognize(image.get(), CRect(0, 0, 57, 20), info, true);
            }
            results[i] = Texts(*ocr);
        };
        std::thread a(run, 0);
        std::thread b(run, 1);
        a.join();
        b.join();
        EXPECT_EQ(results[0], results[1]);
        return results[0];
    };
    auto tables = LeafKBy(0, 1, 13.5);
    EXPECT_EQ(onTwoThreads([&] { return std::make_unique<COCR>(tables); }, 20).size(), 120u);
    // The tables built into the program, loaded by whichever thread is first.
    EXPECT_FALSE(onTwoThreads([] { return std::make_unique<COCR>(); }, 5).empty());
}

TEST(OcrResults, LineBuildingAndEditing)
{
    qn::COCRResults store;
    EXPECT_EQ(store.GetLastLineNumber(), -1);
    EXPECT_EQ(store.FindSymbol(CRect(0, 0, 10, 10)), nullptr);
    store.SortSymbols();
    store.SplitInLinesSimple();
    store.MergeInLinesSimple();
    EXPECT_TRUE(store.IsEmpty());

    auto symbol = [](int line, int left, int right, const char* text) {
        COCRInfo s(CRect(left, 0, right, 20), text, "", 1, line, 0, 10);
        return s;
    };
    store.GetResults() = {symbol(2, 30, 40, "c"), symbol(1, 10, 20, "b"), symbol(1, 0, 10, "a"),
                          symbol(1, 0, 5, "d"), symbol(3, 0, 0, "e")};
    store.RemoveEmptySymbols();
    store.SortSymbols();
    std::vector<std::string> order;
    for (const COCRInfo& s : store.GetResults())
        order.emplace_back(s.Recognized.GetString());
    EXPECT_EQ(order, (std::vector<std::string>{"d", "a", "b", "c"}));
    store.GetResults().erase(store.GetResults().begin());
    store.SplitInLinesSimple();
    ASSERT_EQ(store.GetLinesInfo().size(), 2u);
    EXPECT_EQ(store.GetLinesInfo().front().nChar, 2);
    EXPECT_EQ(store.GetLinesInfo().back().nChar, 1);
    std::vector<int> sub;
    for (const COCRInfo& s : store.GetResults())
        sub.push_back(s.sLine);
    EXPECT_EQ(sub, (std::vector<int>{101, 101, 102}));

    qn::COCRWord word;
    word.Line = 3;
    store.GetWords().push_back(word);
    store.RemoveWordsWithoutSymbols();
    EXPECT_TRUE(store.GetWords().empty());

    // Equal overlap: the earlier symbol.
    store.GetResults() = {symbol(1, 0, 10, "x"), symbol(1, 10, 20, "y")};
    EXPECT_STREQ(store.FindSymbol(CRect(5, 0, 15, 20))->Recognized, "x");
    EXPECT_EQ(store.FindSymbol(CRect(20, 0, 30, 20)), nullptr);
}

TEST(OcrLineStatistics, HeightsAndBaseline)
{
    COCRInfo first(CRect(0, 0, 10, 20), "a", "", 1, 0, 0);
    qn::CPostRecogLineInfo line(first);
    for (int h : {20, 30, 21, 31, 5})
        line.UpdateLettersHeight(h);
    EXPECT_NEAR(line.littleLetterHeight, 20, 1);
    EXPECT_NEAR(line.hugeLetterHeight, 30, 1);

    qn::CPostRecogLineInfo one(COCRInfo(CRect(0, 0, 10, 20), "x", "", 1, 0, 0));
    EXPECT_EQ(one.GetLineHeight(), qn::my_round(20 * 1.029 + 0.2));

    // Two baseline letters with the same centre column: the baseline is
    // level (no division by zero) and the tests take the fallback.
    qn::CPostRecogLineInfo level(COCRInfo(CRect(0, 0, 10, 20), "x", "", 1, 0, 0));
    COCRInfo same(CRect(0, 1, 10, 21), "x", "", 1, 0, 0);
    level.Update(same);
    EXPECT_EQ(level.xp, level.xk);
    EXPECT_EQ(level.GetBase(50), level.yp);
    COCRInfo below(CRect(20, 10, 30, 27), "x", "", 1, 0, 0);
    EXPECT_TRUE(level.IsUnderLine(below));

    // A dash within its own height of the baseline becomes "_".
    qn::CPostRecogLineInfo base(COCRInfo(CRect(0, 0, 10, 20), "x", "", 1, 0, 0));
    COCRInfo next(CRect(20, 0, 30, 20), "x", "", 1, 0, 0);
    base.Update(next);
    COCRInfo dash(CRect(40, 18, 50, 21), "-", "", 1, 0, 0);
    base.ClassifyLine(dash);
    EXPECT_STREQ(dash.Recognized, "_");
}
