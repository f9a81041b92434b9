// The working copy of a part's bracketing flags: joining inserted staves to
// their neighbours' groups, repairing begin and end marks, and writing the
// flags back as one undoable step.
#include "../Chunks/ChunkTestSupport.h"

#include "Score/Operations/StaffBracketingOperations.h"
#include "Undo/Operation.h"
#include "Score/Structure/BracketingInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qn {
namespace {

using namespace test;

// Loose staves with indexes, kinds and flags, and a working copy of them.
class LooseStaves
{
public:
    CStaff* Add(uint32_t flags, STAFF_TYPE kind = kStaffNormal)
    {
        auto staff = std::make_unique<CStaff>(static_cast<uint32_t>(100 + m_staves.size()));
        staff->SetIndex(static_cast<int>(m_staves.size()));
        staff->SetKind(kind);
        staff->SetBracketingDirect(flags);
        m_staves.push_back(std::move(staff));
        return m_staves.back().get();
    }
    // An info holding the first `count` staves.
    CBracketingInfo Info(int count)
    {
        CBracketingInfo info(nullptr);
        for (int i = 0; i < count; ++i)
            info.InsertStaffAtPos(i, m_staves[static_cast<std::size_t>(i)].get());
        return info;
    }

private:
    std::vector<std::unique_ptr<CStaff>> m_staves;
};

std::vector<uint32_t> Flags(const CBracketingInfo& info)
{
    std::vector<uint32_t> flags;
    for (int i = 0; i < info.GetCount(); ++i)
        flags.push_back(info.GetFlags(i));
    return flags;
}

TEST(BracketingInfo, AStaffInsertedBelowJoinsTheGroupAboveIt)
{
    struct Case
    {
        STAFF_TYPE kind;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        // A normal staff closes the group: the second staff gives up its end.
        {kStaffNormal, {0x003, 0x001, 0x005}},
        // An ossia forms a barline group of its own after the group's end.
        {kStaffOssiaBelow, {0x003, 0x005, 0x007}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LooseStaves staves;
        CStaff* top = staves.Add(0x003);
        staves.Add(0x005);
        CStaff* added = staves.Add(CStaff::kDefaultBracketing, c.kind);
        CBracketingInfo info = staves.Info(2);
        EXPECT_TRUE(info.InsertStaff(2, added, top));
        EXPECT_EQ(Flags(info), c.expected);
        EXPECT_EQ(info.GetEntry(2).m_pStaff, added);
    }
}

TEST(BracketingInfo, AStaffInsertedInFrontOfABraceTakesItsBeginning)
{
    LooseStaves staves;
    staves.Add(0x037);  // a brace of two begins here, in a barline group of its own
    staves.Add(0x055);
    CStaff* added = staves.Add(CStaff::kDefaultBracketing);
    CBracketingInfo info = staves.Info(2);
    EXPECT_TRUE(info.InsertStaffBefore(1, added));
    // The new staff stands first; the barline group's begin moved to it too.
    EXPECT_EQ(Flags(info), (std::vector<uint32_t>{0x033, 0x015, 0x055}));
    EXPECT_EQ(info.GetEntry(0).m_pStaff, added);
}

TEST(BracketingInfo, InsertionsWithoutTheNeighbourToJoinAreRefused)
{
    LooseStaves staves;
    staves.Add(0x003);
    staves.Add(0x005);
    CStaff* added = staves.Add(CStaff::kDefaultBracketing);
    CBracketingInfo info = staves.Info(2);
    // In front of the first staff would be index -1.
    EXPECT_FALSE(info.InsertStaffBefore(0, added));
    EXPECT_FALSE(info.InsertStaffAfter(2, added));
    EXPECT_FALSE(info.InsertStaffAfter(-1, added));
    EXPECT_FALSE(info.ConnectStaffToNext(1, 0x001, 0x002, 0x004));
    EXPECT_FALSE(info.ConnectStaffToPrev(0, 0x001, 0x002, 0x004));
    EXPECT_FALSE(info.InsertStaffAtPos(3, added));
    // A reference above with nothing above the position, or below with
    // nothing below it.
    CStaff* below = staves.Add(0x007);
    EXPECT_FALSE(info.InsertStaff(0, added, staves.Info(1).GetEntry(0).m_pStaff));
    EXPECT_FALSE(info.InsertStaff(2, added, below));
    EXPECT_EQ(Flags(info), (std::vector<uint32_t>{0x003, 0x005}));
    EXPECT_TRUE(info.InsertStaff(2, added, nullptr));
    EXPECT_EQ(Flags(info), (std::vector<uint32_t>{0x003, 0x005, 0x007}));
}

TEST(BracketingInfo, ConnectingOneGroupKind)
{
    LooseStaves staves;
    staves.Add(0x007);
    staves.Add(0x107);
    staves.Add(0x307, kStaffOssiaAbove);
    staves.Add(0x507);
    CBracketingInfo info = staves.Info(4);
    // The first staff joins the grand staff that does not begin at the
    // second: it becomes a member only.
    EXPECT_TRUE(info.ConnectStaffToNext(0, 0x100, 0x200, 0x400));
    EXPECT_EQ(info.GetFlags(0), 0x107u);
    // The fourth joins the ossia above it, which begins but does not end:
    // member only.  Then the ossia joins the staff below in the barline
    // group: that staff begins one, so the ossia stays a group of its own.
    EXPECT_TRUE(info.ConnectStaffToPrev(3, 0x100, 0x200, 0x400));
    EXPECT_EQ(info.GetFlags(3), 0x107u);
    EXPECT_TRUE(info.ConnectStaffToNext(2, 0x001, 0x002, 0x004));
    EXPECT_EQ(info.GetFlags(2), 0x307u);
    EXPECT_EQ(info.GetFlags(3), 0x107u);
    // An ossia joining a grand staff that goes on past the staff above it
    // becomes a plain member.
    EXPECT_TRUE(info.ConnectStaffToPrev(2, 0x100, 0x200, 0x400));
    EXPECT_EQ(info.GetFlags(2), 0x107u);
    // A normal staff joining a group that begins takes the begin bit.
    CBracketingInfo pair = staves.Info(2);
    pair.SetFlags(1, 0x003);
    EXPECT_TRUE(pair.ConnectStaffToNext(0, 0x001, 0x002, 0x004));
    EXPECT_EQ(Flags(pair), (std::vector<uint32_t>{0x003, 0x001}));
    // Joining a non-member drops the kind's bits.
    EXPECT_TRUE(pair.ConnectStaffToNext(0, 0x010, 0x020, 0x040));
    pair.SetFlags(0, 0x073);
    EXPECT_TRUE(pair.ConnectStaffToNext(0, 0x010, 0x020, 0x040));
    EXPECT_EQ(pair.GetFlags(0), 0x003u);
}

TEST(BracketingInfo, CorrectAddsMissingBeginsAndEnds)
{
    struct Case
    {
        std::vector<uint32_t> flags;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {{0x001, 0x001, 0x001}, {0x003, 0x001, 0x005}},
        // After a group that ends, a member begins a group, and the last ends.
        {{0x007, 0x001}, {0x007, 0x007}},
        {{0x000, 0x001}, {0x000, 0x007}},
        // Bits are only added; the kinds are repaired independently.
        {{0x113, 0x015, 0x101}, {0x733, 0x055, 0x707}},
        {{0x004, 0x002}, {0x004, 0x002}},
    };
    for (const Case& c : cases) {
        LooseStaves staves;
        for (uint32_t flags : c.flags)
            staves.Add(flags);
        CBracketingInfo info = staves.Info(static_cast<int>(c.flags.size()));
        info.Correct();
        EXPECT_EQ(Flags(info), c.expected);
    }
}

class BracketingWriteBack : public ::testing::Test
{
protected:
    BracketingWriteBack()
    {
        s.manager().InsertNewStaff(static_cast<CScoreOperator*>(nullptr), kStaffNormal, 1);
        s.manager().InsertNewStaff(static_cast<CScoreOperator*>(nullptr), kStaffNormal, 2);
    }
    uint32_t StaffFlags(int i) { return s.manager().GetStaffRef(i)->GetBracketing(); }

    ChunkScore s;
};

TEST_F(BracketingWriteBack, OneUndoableStepForEveryChangedStaff)
{
    CBracketingInfo info(&s.part());
    ASSERT_EQ(info.GetCount(), 3);
    EXPECT_EQ(info.GetEntry(1).m_pStaff, s.manager().GetStaffRef(1));
    EXPECT_EQ(info.GetPartName(1), s.manager().GetStaffRef(1)->GetName());
    EXPECT_TRUE(info.GetPartName(3).IsEmpty());
    info.SetFlags(0, 0x001);
    info.SetFlags(1, 0x001);
    info.Correct();
    s.ExpectUndoAndRedo([&] { info.SetBracketing(&s.op()); });
    EXPECT_EQ(StaffFlags(0), 0x003u);
    EXPECT_EQ(StaffFlags(1), 0x005u);
    EXPECT_EQ(StaffFlags(2), 0x007u);
    const COperation* last = s.undo().GetLastOperation();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetCaptionID(), CBracketingInfo::kCaptionChangeBracketing);
    ASSERT_TRUE(s.undo().Undo());
    EXPECT_EQ(StaffFlags(0), 0x007u);
    EXPECT_EQ(StaffFlags(1), 0x007u);
}

TEST_F(BracketingWriteBack, NothingChangedRecordsNoStaffChange)
{
    CBracketingInfo info(&s.part());
    const std::vector<char> before = SaveBytes(s.score());
    info.SetBracketing(&s.op());
    EXPECT_TRUE(SaveBytes(s.score()) == before);
    const COperation* last = s.undo().GetLastOperation();
    if (last != nullptr) {
        EXPECT_TRUE(s.undo().Undo());
        EXPECT_TRUE(SaveBytes(s.score()) == before);
    }
}

TEST_F(BracketingWriteBack, WithoutUndoTheFlagsChangeDirectly)
{
    CStaff* staff = s.manager().GetStaffRef(1);
    staff->SetBracketing(nullptr, 0x111);
    EXPECT_EQ(staff->GetBracketing(), 0x111u);
    CScoreOperator plain(nullptr, nullptr, nullptr);
    staff->SetBracketing(&plain, 0x222);
    EXPECT_EQ(staff->GetBracketing(), 0x222u);
    EXPECT_EQ(s.undo().GetUndoStackLength(), 0u);
    // The atom finds its staff by identifier after the staff was re-created.
    COpStaffBracketing atom(staff, 0x333);
    EXPECT_EQ(atom.GetOldFlags(), 0x222u);
    std::unique_ptr<COperation> inverse(atom.CreateInverted());
    EXPECT_EQ(static_cast<COpStaffBracketing*>(inverse.get())->GetNewFlags(), 0x222u);
}

} // namespace
} // namespace qn
