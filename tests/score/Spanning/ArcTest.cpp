// The arc base of slurs and ties: its four points in the record (negative
// values too), their defaults, the atom that changes one point, and the
// shape recorded before a deletion so that undo restores it.
#include "ArcTestSupport.h"

#include "Score/Operations/SpanningOperations.h"

#include <gtest/gtest.h>

#include <vector>

namespace qn {
namespace {

using namespace test;

TEST(ArcPoints, TheControlsStartAt1200Below)
{
    CTieChunkData tie(1);
    EXPECT_EQ(tie.GetPoint(CArcChunkData::kFirstControl), CPoint(1200, -256));
    EXPECT_EQ(tie.GetPoint(CArcChunkData::kSecondControl), CPoint(1200, -256));
    CPoint point(0, 0);
    EXPECT_FALSE(tie.GetArcPoint(4, point));
    EXPECT_FALSE(tie.SetArcPointDirect(-1, point));
    EXPECT_TRUE(tie.SetArcPointDirect(2, CPoint(-5, 6)));
    EXPECT_TRUE(tie.GetArcPoint(2, point));
    EXPECT_EQ(point, CPoint(-5, 6));
}

TEST(ArcRecord, FourPointsAfterTheSpanningFieldsReadAndWrittenExactly)
{
    // The spanning fields, then x and y of each point, then the tie's own.
    const std::vector<char> bytes = Record(
        "tie-", 21,
        Concat({U32(4), U32(0), U32(0), U8(0),                                    // staff, no markers, shown
                I32(-1), I32(-2147483647 - 1), I32(-1200), I32(256), I32(0), I32(-7),  // points 0 to 2
                I32(2147483647), I32(-288),                                        // point 3
                U32(30), U32(31), U8(1)}));
    for (unsigned short version : {586, 512}) {
        CTieChunkData tie(21);
        auto reader = Reader(bytes, version);
        LoadRecord(tie, *reader);
        EXPECT_EQ(tie.GetPoint(0), CPoint(-1, -2147483647 - 1));
        EXPECT_EQ(tie.GetPoint(1), CPoint(-1200, 256));
        EXPECT_EQ(tie.GetPoint(2), CPoint(0, -7));
        EXPECT_EQ(tie.GetPoint(3), CPoint(2147483647, -288));
    }
    // Written back (the staff and the notes are not linked here: 0).
    CTieChunkData tie(21);
    auto reader = Reader(bytes);
    LoadRecord(tie, *reader);
    CENFSaver saver{CString()};
    tie.Save(saver);
    std::vector<char> expected = bytes;
    // Staff id and note ids: the tie holds no linked objects yet.
    const std::vector<char> zero = U32(0);
    std::copy(zero.begin(), zero.end(), expected.begin() + 10);
    std::copy(zero.begin(), zero.end(), expected.end() - 9);
    std::copy(zero.begin(), zero.end(), expected.end() - 5);
    EXPECT_EQ(WrittenBytes(saver), expected);
}

TEST(ArcUndo, APointChangeIsUndoneAndDeletionRecordsTheShape)
{
    ArcScore s;
    CSlurChunkData* slur = s.Slur(s.measure(0), 1000, s.measure(0), 20000);
    ASSERT_NE(slur, nullptr);
    s.ExpectUndoAndRedo([&] {
        s.op().BeginOperation(44000);
        slur->ChangePoint(&s.op(), CArcChunkData::kSecondControl, CPoint(-40, -4000));
        s.op().FinishOperation();
    });
    EXPECT_EQ(slur->GetPoint(2), CPoint(-40, -4000));
    // Without recording the change is direct and leaves no action.
    const unsigned actions = s.undo().GetUndoStackLength();
    slur->ChangePoint(nullptr, CArcChunkData::kBegin, CPoint(9, 0x08800100));
    EXPECT_EQ(slur->GetPoint(0), CPoint(9, 0x08800100));
    EXPECT_EQ(s.undo().GetUndoStackLength(), actions);
    // The shape is recorded point by point before the deletion.
    s.ExpectUndoAndRedo([&] { slur->Remove(&s.op(), nullptr); });
    ASSERT_TRUE(s.undo().Undo());
    CSlurChunkData* back = s.All<CSlurChunkData>().at(0);
    EXPECT_EQ(back->GetPoint(0), CPoint(9, 0x08800100));
    EXPECT_EQ(back->GetPoint(2), CPoint(-40, -4000));
}

} // namespace
} // namespace qn
