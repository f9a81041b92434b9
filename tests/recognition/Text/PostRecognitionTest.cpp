// The analysis after the character recognizer: lines, merges, repeats,
// chord flats, character checks, words and lines of words.
#include "TextTestSupport.h"

#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/ocr/OCR.h"
#include "Recognition/ocr/PostRecognitionAnalysis.h"

#include <gtest/gtest.h>

using namespace qn;

namespace {

using texttest::Str;

COCRInfo Sym(const char* text, int left, int top, int right, int bottom, int group = 1, int line = 0)
{
    COCRInfo s(CRect(left, top, right, bottom), text, "", group, 0, 0);
    s.Line = line;
    return s;
}

std::vector<std::string> Texts(const std::list<COCRInfo>& symbols)
{
    std::vector<std::string> out;
    for (const COCRInfo& s : symbols)
        out.push_back(Str(s.Recognized));
    return out;
}

std::vector<std::string> WordTexts(const std::list<COCRWord>& words)
{
    std::vector<std::string> out;
    for (const COCRWord& w : words)
        out.push_back(Str(w.Recognized));
    return out;
}

// Letters of width 10 and height 20 on one line, after the given gaps.
std::list<COCRInfo> Row(const std::vector<const char*>& texts, const std::vector<int>& gaps, int top = 100)
{
    std::list<COCRInfo> row;
    int x = 10;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            x += gaps[i - 1];
        row.push_back(Sym(texts[i], x, top, x + 10, top + 20));
        x += 10;
    }
    return row;
}

} // namespace

TEST(PostRecognition, SymbolsOpenLinesAndTheLinesAreSortedTopToBottom)
{
    COCR ocr;
    std::list<COCRInfo>& symbols = ocr.Results().GetResults();
    symbols.push_back(Sym("*", 5, 500, 15, 520, -1));   // rejected, fits no line
    symbols.push_back(Sym("a", 10, 200, 20, 220));      // the lower line, found first
    symbols.push_back(Sym("b", 50, 100, 60, 120));      // the upper line
    symbols.push_back(Sym("c", 62, 200, 72, 220));
    PostRecognitionAnalysis analysis(&ocr);
    analysis.SplitInLines();
    ASSERT_EQ(symbols.size(), 3u);
    const auto& first = symbols.front();
    EXPECT_EQ(Str(first.Recognized), "b");
    EXPECT_EQ(first.Line, 2);
    EXPECT_EQ(first.sLine, 101);
    EXPECT_EQ(Texts(symbols), (std::vector<std::string>{"b", "a", "c"}));
    for (auto it = std::next(symbols.begin()); it != symbols.end(); ++it) {
        EXPECT_EQ(it->Line, 1);
        EXPECT_EQ(it->sLine, 102);
    }
    ASSERT_EQ(analysis.LineInfos().size(), 2u);
    EXPECT_EQ(analysis.LineInfos().front().nLine, 2);
}

TEST(PostRecognition, RepeatedSymbolGoesFromSeventyPercentCover)
{
    const struct
    {
        int shift;
        size_t left;
    } cases[] = {{30, 1}, {31, 2}, {0, 1}};
    for (const auto& c : cases) {
        COCR ocr;
        std::list<COCRInfo>& symbols = ocr.Results().GetResults();
        symbols.push_back(Sym("o", 0, 0, 100, 10));
        symbols.push_back(Sym("o", c.shift, 0, c.shift + 100, 10));
        PostRecognitionAnalysis(&ocr).RemoveRepeatedSymbols();
        EXPECT_EQ(symbols.size(), c.left) << c.shift;
    }
    COCR other;
    other.Results().GetResults() = {Sym("o", 0, 0, 100, 10), Sym("c", 0, 0, 100, 10)};
    PostRecognitionAnalysis(&other).RemoveRepeatedSymbols();
    EXPECT_EQ(other.Results().GetResults().size(), 2u);
}

TEST(PostRecognition, BrokenLetterOfSmallHeightIsMergedAndReadAgain)
{
    // An "n" drawn on the area image (at a size the shipped tables read),
    // found as two strokes read "l".
    const texttest::Page page(200, 100, {{"xn", 20, 70, 36}});
    CImage area(200, 100);
    area.Erase(0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (page.Ink(x, y))
                area.SetAtXY(x, y, 1);
    const CRect x = page.InkBox(CRect(0, 0, 40, 100));
    const CRect n = page.InkBox(CRect(x.right + 1, 0, 200, 100));
    ASSERT_GT(n.Width(), 8);
    const int half = n.left + n.Width() / 2;
    COCR ocr;
    ocr.SetImage(&area, 0, 0);
    std::list<COCRInfo>& symbols = ocr.Results().GetResults();
    symbols.push_back(Sym("x", x.left, x.top, x.right, x.bottom));
    symbols.push_back(Sym("l", n.left, n.top, half - 1, n.bottom));
    symbols.push_back(Sym("l", half + 1, n.top, n.right, n.bottom));
    PostRecognitionAnalysis analysis(&ocr);
    analysis.SplitInLines();
    ASSERT_EQ(symbols.size(), 3u);
    analysis.MergeInLines();
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols.back().Rect, n);
    EXPECT_EQ(symbols.back().Group, 1);
    EXPECT_NE(Str(symbols.back().Recognized), "l");
}

TEST(PostRecognition, StrokesOfCapitalHeightAreNotMerged)
{
    COCR ocr;
    std::list<COCRInfo> row = Row({"H", "E", "H", "E", "H", "l", "l"}, {3, 3, 3, 3, 3, 2});
    ocr.Results().GetResults() = row;
    PostRecognitionAnalysis analysis(&ocr);
    analysis.SplitInLines();
    analysis.MergeInLines();
    EXPECT_EQ(ocr.Results().GetResults().size(), 7u);
}

TEST(PostRecognition, FlatOfAChordNameAfterA)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> texts;
        int starGap;           // the "*"'s left edge minus the A's right edge
        const char* firstStar;  // what the first "*" reads after
        const char* secondStar;
    };
    const Case cases[] = {
        {"A*maj7", {"A", "*", "m", "a", "j", "7"}, 2, "%", nullptr},
        {"A*maj7 too far", {"A", "*", "m", "a", "j", "7"}, 6, "*", nullptr},
        {"A fails, E not looked for", {"A", "*", "m", "a", "j", "E", "*", "m", "a", "j"}, 6, "*", "*"},
        {"E*maj", {"E", "*", "m", "a", "j"}, 2, "%", nullptr},
    };
    for (const Case& c : cases) {
        COCR ocr;
        std::list<COCRInfo>& symbols = ocr.Results().GetResults();
        int x = 0;
        for (size_t i = 0; i < c.texts.size(); ++i) {
            const bool star = std::string(c.texts[i]) == "*";
            if (star)
                x += c.starGap;
            symbols.push_back(Sym(c.texts[i], x, 0, x + 10, 20, star ? -1 : 1, 1));
            x += 10 + (star ? 0 : 1);
        }
        PostRecognitionAnalysis(&ocr).CorrectChordSymbols();
        std::vector<std::string> stars;
        for (const COCRInfo& s : symbols)
            if (s.Group == 3 || s.Group == -1)
                stars.push_back(Str(s.Recognized));
        ASSERT_FALSE(stars.empty()) << c.name;
        EXPECT_EQ(stars[0], c.firstStar) << c.name;
        if (c.secondStar != nullptr) {
            ASSERT_EQ(stars.size(), 2u) << c.name;
            EXPECT_EQ(stars[1], c.secondStar) << c.name;
        }
        for (const COCRInfo& s : symbols) {
            if (Str(s.Recognized) == "%") {
                EXPECT_EQ(s.Group, 3) << c.name;
            }
        }
    }
}

TEST(PostRecognition, BadCharactersGetPlaceholdersByShape)
{
    CPostRecogLineInfo line;
    line.avgCharWidth = 10;
    line.avgCharHeight = 20;
    line.xp = 10;
    line.yp = 100;
    line.xk = 200;
    line.yk = 100;
    line.rcLine = CRect(0, 80, 300, 100);
    COCR ocr;
    PostRecognitionAnalysis analysis(&ocr);
    const struct
    {
        CRect rect;
        const char* text;
        bool answer;
    } cases[] = {
        {CRect(50, 80, 55, 100), "~", false},   // narrow
        {CRect(50, 80, 65, 100), "*", true},    // wide
        {CRect(50, 85, 60, 110), "$", true},    // below the baseline
        {CRect(50, 80, 60, 100), "@", true},    // anything else
    };
    for (const auto& c : cases) {
        COCRInfo s(c.rect, "x", "", -1, 0, 0);
        EXPECT_EQ(analysis.CheckChar(line, s), c.answer) << c.text;
        EXPECT_EQ(Str(s.Recognized), c.text);
    }
    line.nBigLetters = 1;
    line.probBigLettersHeight = 20;
    COCRInfo big(CRect(50, 80, 60, 100), "x", "", -1, 0, 0);
    analysis.CheckChar(line, big);
    EXPECT_EQ(Str(big.Recognized), "^");
    // A short "9" hanging below the baseline is a comma.
    COCRInfo comma(CRect(50, 95, 54, 108), "9", "", 1, 0, 0);
    analysis.CheckChar(line, comma);
    EXPECT_EQ(Str(comma.Recognized), ",");
}

TEST(PostRecognition, WordsAreCutAtWideGaps)
{
    const struct
    {
        const char* name;
        std::vector<const char*> texts;
        std::vector<int> gaps;
        std::vector<std::string> words;
    } cases[] = {
        {"gap above high", {"a", "m", "n", "e", "r"}, {2, 2, 2, 12}, {"amne", "r"}},
        {"between low and high, letter", {"a", "n", "a", "n", "a", "n", "x"}, {2, 2, 2, 2, 2, 5}, {"ananan", "x"}},
        {"between low and high, colon", {"a", "n", "a", "n", "a", "n", ":"}, {2, 2, 2, 2, 2, 5}, {"ananan:"}},
        {"gaps below low", {"a", "n", "a"}, {1, 2}, {"ana"}},
    };
    for (const auto& c : cases) {
        COCR ocr;
        ocr.Results().GetResults() = Row(c.texts, c.gaps);
        PostRecognitionAnalysis analysis(&ocr);
        analysis.PostRecognition();
        std::vector<std::string> words = WordTexts(ocr.Results().GetWords());
        EXPECT_EQ(words, c.words) << c.name;
        ASSERT_EQ(ocr.Results().GetLinesResults().size(), 1u) << c.name;
        EXPECT_EQ(ocr.Results().GetLinesResults().front().Words().size(), words.size()) << c.name;
        EXPECT_EQ(ocr.Results().GetLinesInfo().size(), 1u) << c.name;
    }
}

TEST(PostRecognition, WordsAreRepairedBeforeTheyAreStored)
{
    const struct
    {
        const char* text;
        int group;
        const char* stored;  // null: dropped
    } cases[] = {
        {"1O5", 1, "105"}, {"lO", 1, "IO"},  {"3lI", 1, "311"}, {"lT", 1, "IT"}, {"Hll", 1, "Hll"},
        {"la", 1, "la"},   {".", 1, nullptr}, {"-", 1, "-"},    {"ab", -1, nullptr},
        {"\x8A", 1, "\x8A"}, {"~@", 1, nullptr},
    };
    for (const auto& c : cases) {
        COCR ocr;
        PostRecognitionAnalysis analysis(&ocr);
        COCRWord word(Sym(c.text, 0, 0, 10, 10, c.group));
        analysis.AddWord(CPostRecogLineInfo(), word);
        const std::list<COCRWord>& words = ocr.Results().GetWords();
        if (c.stored == nullptr) {
            EXPECT_TRUE(words.empty()) << c.text;
        } else {
            ASSERT_EQ(words.size(), 1u) << c.text;
            EXPECT_EQ(Str(words.front().Recognized), c.stored);
        }
    }
}

TEST(PostRecognition, LinesOfWordsStartFromNone)
{
    COCR ocr;
    COCRResultsData& store = ocr.Results();
    store.GetLinesResults().emplace_back();
    store.GetLinesResults().back().Words().push_back(COCRWord(Sym("old", 0, 0, 10, 10)));
    store.GetWords() = {COCRWord(Sym("b", 50, 0, 60, 10, 1, 1)), COCRWord(Sym("a", 0, 0, 10, 10, 1, 1)),
                        COCRWord(Sym("c", 0, 40, 10, 50, 1, 2))};
    store.GetWords().back().sLine = 1;
    PostRecognitionAnalysis(&ocr).SortWords();
    ASSERT_EQ(store.GetLinesResults().size(), 2u);
    EXPECT_EQ(Str(store.GetLinesResults().front().getLineText()), "a b ");
    EXPECT_EQ(Str(store.GetLinesResults().back().getLineText()), "c ");
}

TEST(PostRecognition, LineWithoutLettersIsMarkedBad)
{
    COCR ocr;
    std::list<COCRInfo>& symbols = ocr.Results().GetResults();
    symbols = {Sym("a", 0, 0, 10, 10, 1, 1), Sym("b", 0, 0, 10, 10, 1, 1), Sym(".", 0, 0, 10, 10, 1, 2),
               Sym("-", 0, 0, 10, 10, 1, 2), Sym(".", 0, 0, 10, 10, 1, 3)};
    PostRecognitionAnalysis(&ocr).RemoveEmptyLines();
    std::vector<int> groups;
    for (const COCRInfo& s : symbols)
        groups.push_back(s.Group);
    // Line 2 has no text; line 3, the last, is never marked.
    EXPECT_EQ(groups, (std::vector<int>{1, 1, -1, -1, 1}));
}

TEST(PostRecognition, SecondPassOverAStoreDoesNotRepeatItsWords)
{
    COCR ocr;
    ocr.Results().GetResults() = Row({"a", "n"}, {2});
    PostRecognitionAnalysis(&ocr).PostRecognition();
    ASSERT_EQ(ocr.Results().GetWords().size(), 1u);
    PostRecognitionAnalysis(&ocr).PostRecognition();
    EXPECT_EQ(ocr.Results().GetWords().size(), 1u);
    EXPECT_EQ(ocr.Results().GetLinesResults().size(), 1u);
}
