// The arc base of slurs and ties: its four points in the record (negative
// values too), their defaults, the atom that changes one point, and the
// shape recorded before a deletion so that undo restores it.
#include "ArcTestSupport.h"

#include "Score/Operations/SpanningOperations.h"

#include <gtest/gtest.h>

#include <functional>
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

// A slur and a tie over the break between two systems, and changes of the
// layout that are undone: the saved file does not follow the current
// widths, which are not saved and which undo does not give back as laid out.
TEST(ArcUndo, ResizesWithSlursAndTiesAreUndoneToTheSameFile)
{
    struct Case
    {
        const char* name;
        std::function<void(ArcScore&)> change;
    };
    const std::vector<Case> cases = {
        {"system width",
         [](ArcScore& s) { s.system(0)->Resize(&s.op(), s.system(0)->GetFavouriteWidth() * 3 / 2); }},
        {"left indent",
         [](ArcScore& s) { s.system(0)->SetFavouriteSystemParam(&s.op(), CSystem::kLeftIndent, 3000); }},
        {"both systems narrower",
         [](ArcScore& s) {
             for (int i = 0; i < 2; ++i)
                 s.system(i)->Resize(&s.op(), s.system(i)->GetFavouriteWidth() / 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArcScore s(2);
        CNoteChunk* a = s.Note(0, 20000);
        CNoteChunk* b = s.Note(0, 28000);
        CNoteChunk* d = s.Note(1, 4000);
        s.Note(1, 12000);
        s.Settle();
        ASSERT_NE(s.Slur(s.measure(0), 19999, s.measure(1), 12001), nullptr);
        ASSERT_NE(b->TieWith(&s.op(), d, false, true), nullptr);
        ASSERT_NE(a, nullptr);
        s.score().RearrangePages(&s.part());
        NameStaves(s.score());
        const std::vector<char> laidOut = SaveBytes(s.score());
        s.ExpectUndoAndRedo([&] {
            s.op().BeginOperation(44000);
            c.change(s);
            s.op().FinishOperation();
            s.score().RearrangePages(&s.part());
        });
        // Laid out again after undo, the file is still the one before.
        ASSERT_TRUE(s.undo().Undo());
        s.score().RearrangePages(&s.part());
        EXPECT_TRUE(SaveBytes(s.score()) == laidOut) << FirstDifference(SaveBytes(s.score()), laidOut);
    }
}

// A loaded tie keeps the points of its record, whatever it computes to
// draw; a new tie saves the arc's defaults.
TEST(ArcRecord, ATieSavesThePointsItWasLoadedWith)
{
    ArcScore s(2);
    CNoteChunk* b = s.Note(0, 28000);
    CNoteChunk* d = s.Note(1, 4000);
    s.Settle();
    CTieChunkData* tie = b->TieWith(&s.op(), d, false, true);
    ASSERT_NE(tie, nullptr);
    s.score().RearrangePages(&s.part());
    CPoint saved;
    ASSERT_TRUE(tie->GetArcPoint(CArcChunkData::kEnd, saved));
    EXPECT_EQ(saved, CPoint(0, 0));
    EXPECT_EQ(tie->GetPoint(CArcChunkData::kEnd).x, tie->GetTotalLength());
    // A record with points of its own: loaded, laid out, saved back as read.
    ASSERT_TRUE(tie->SetArcPointDirect(CArcChunkData::kFirstControl, CPoint(1778, -512)));
    NameStaves(s.score());
    CQuillatone4Doc doc;
    ASSERT_TRUE(LoadScore(doc, SaveBytes(s.score())).loaded);
    CScore& loaded = *doc.GetScore();
    loaded.RearrangePages(loaded.GetPart(0));
    const CStaff* staff = loaded.GetPart(0)->GetSystemManager()->GetStaffRef(0);
    ASSERT_EQ(staff->GetLongChunks().size(), 1u);
    const CLongChunkData* back = staff->GetLongChunks()[0];
    ASSERT_EQ(back->GetType(), CTieChunkData::kType);
    CPoint point;
    ASSERT_TRUE(back->GetArcPoint(CArcChunkData::kFirstControl, point));
    EXPECT_EQ(point, CPoint(1778, -512));
    ASSERT_TRUE(back->GetArcPoint(CArcChunkData::kEnd, point));
    EXPECT_EQ(point, CPoint(0, 0));
    EXPECT_GT(static_cast<const CTieChunkData*>(back)->GetPoint(CArcChunkData::kEnd).x, 0);
}

} // namespace
} // namespace qn
