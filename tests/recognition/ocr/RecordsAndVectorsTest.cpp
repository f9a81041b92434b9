#include "Recognition/ocr/OCRInfo.h"
#include "Recognition/ocr/Vector.h"

#include <gtest/gtest.h>

#include <sstream>

using qn::COCRInfo;
using qn::COCRWord;
using qn::CRect;

TEST(OcrRecords, DefaultRecordIsARejection)
{
    const COCRInfo r;
    EXPECT_STREQ(r.GetRecognized(), "*");
    EXPECT_EQ(r.Group, -1);
    EXPECT_TRUE(r.IsBad());
    EXPECT_EQ(r.countBlack, -1);
    EXPECT_EQ(r.Umlaut, -1);
    struct Case { int group; bool positive; };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, true}, Case{-2, false}}) {
        COCRInfo g;
        g.Group = c.group;
        EXPECT_EQ(g.IsPositive(), c.positive) << c.group;
    }
    COCRInfo f;
    f.Group = -2;
    EXPECT_TRUE(f.IsFiltr());
}

TEST(OcrRecords, ItalicWordNeedsMoreThanHalfItsBytes)
{
    COCRInfo w;
    w.Recognized = "abc";
    w.iItalic = 2;
    EXPECT_TRUE(w.isItalic());
    w.iItalic = 1;
    EXPECT_FALSE(w.isItalic());
}

TEST(OcrRecords, AnchorPointFallsBackToTheLineCorner)
{
    qn::CLineInfoData line(CRect(10, 20, 50, 40));
    EXPECT_EQ(line.GetAnchorPoint(), qn::CPoint(10, 20));
    line.AnchorPoint = qn::CPoint(12, 22);
    EXPECT_EQ(line.GetAnchorPoint(), qn::CPoint(12, 22));
}

TEST(OcrRecords, LineTextEndsEveryWordWithABlank)
{
    qn::CLineResults line;
    EXPECT_STREQ(line.getLineText(), "");
    EXPECT_FALSE(line.IsItalic());
    EXPECT_EQ(line.getLineRect(), CRect(0, 0, 0, 0));
    COCRWord a;
    a.Recognized = "a";
    a.Rect = CRect(0, 0, 5, 5);
    COCRWord b;
    b.Recognized = "b";
    b.Rect = CRect(10, 2, 15, 9);
    line.Words() = {a, b};
    EXPECT_STREQ(line.getLineText(), "a b ");
    EXPECT_EQ(line.getLineRect(), CRect(0, 0, 15, 9));
}

TEST(OcrRecords, SameLineOfAZeroHighCharacterIsFalse)
{
    COCRInfo c;
    c.Rect = CRect(10, 10, 20, 10);
    COCRInfo last;
    last.Group = 1;
    EXPECT_FALSE(c.theSameLine(CRect(0, 0, 9, 20), 20, last));
    c.Rect = CRect(10, 2, 20, 18);
    EXPECT_TRUE(c.theSameLine(CRect(0, 0, 9, 20), 16, last));
}

TEST(OcrRecords, AppendGrowsUpwardButNeverMovesTheLeftEdge)
{
    COCRInfo first(CRect(10, 10, 20, 30), "a", "", 1, 1, 50);
    COCRWord word(first);
    COCRInfo second(CRect(21, 5, 30, 28), "b", "x", 3, 1, 40);
    word.Append(second);
    EXPECT_EQ(word.Rect, CRect(10, 5, 30, 30));
    EXPECT_STREQ(word.Recognized, "ab");
    EXPECT_STREQ(word.Alternative, "x");
    EXPECT_EQ(word.Group, 3);
    EXPECT_EQ(word.iItalic, 2);
}

TEST(OcrRecords, ExplodeCutsAtSeparators)
{
    COCRWord word;
    word.Recognized = "ab-c";
    word.Rect = CRect(0, 0, 40, 10);
    const auto pieces = word.Explode("-");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_STREQ(pieces[0].Recognized, "ab");
    EXPECT_EQ(pieces[0].Rect, CRect(0, 0, 20, 10));
    EXPECT_STREQ(pieces[1].Recognized, "-");
    EXPECT_EQ(pieces[1].Rect, CRect(20, 0, 30, 10));
    EXPECT_STREQ(pieces[2].Recognized, "c");
}

TEST(OcrVectors, CopiesAssignmentOffsetAndStream)
{
    qn::CVector empty;
    qn::CVector v(3);
    v = empty;
    EXPECT_EQ(v.GetSize(), 0);
    EXPECT_EQ(v.Data(), nullptr);

    const double values[] = {1, 2.5, 3, 4};
    qn::CVector w(4, values);
    w.setOffset(3);
    EXPECT_EQ(w[0], 4);
    EXPECT_EQ(w.GetNA(1), 1);

    std::ostringstream text;
    text << qn::CVector(2, values);
    EXPECT_EQ(text.str(), "1,2.5\n");
    std::ostringstream none;
    none << empty;
    EXPECT_EQ(none.str(), "\n");

    const int ints[] = {7, 8};
    EXPECT_EQ(qn::CVector(2, ints).GetA(1), 8);
    EXPECT_EQ(qn::CVector(2, static_cast<const int*>(nullptr)).GetA(1), 0);
}

TEST(OcrVectors, NumberStatsMedianKeepsTheOrder)
{
    qn::NumberStats s;
    EXPECT_EQ(s.avg(), 0);
    EXPECT_EQ(s.median(), 0);
    for (double x : {1.0, 5.0, 2.0})
        s.increase(x);
    EXPECT_EQ(s.median(), 2);
    s.increase(8);
    EXPECT_EQ(s.median(), 3.5);
    EXPECT_EQ(s.avg(), 4);
    qn::NumberStats order;
    order.reset(1);
    order.increase(5);
    order.increase(2);
    order.median();
    qn::NumberStats copy;
    copy.increase(order);
    EXPECT_EQ(copy.count(), 3);
    EXPECT_EQ(copy.median(), 2);
    copy.set(4);
    EXPECT_EQ(copy.count(), 4);
    EXPECT_EQ(copy.avg(), 4);
}
