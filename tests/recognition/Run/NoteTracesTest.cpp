// The trace lists of a stave as the note routines read them, the sampled
// projections and the rectangle helpers.
#include "../NoteFixtures.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace qn;
using namespace qn::test;

namespace {

// A list of exactly its capacity, holding the given entries.
std::unique_ptr<short[]> List(std::initializer_list<QNRECT> entries, int current = 4)
{
    std::unique_ptr<short[]> l(new short[CRecogRoutines::kNoteTraceListValues]());
    int end = 4;
    for (const QNRECT& r : entries) {
        l[end] = r.left;
        l[end + 1] = r.top;
        l[end + 2] = r.right;
        l[end + 3] = r.bottom;
        end += 4;
    }
    l[0] = static_cast<short>(end);
    l[3] = static_cast<short>(current);
    return l;
}

void Mark(short* list, int entry, int mark)
{
    const int i = 4 + 4 * entry;
    const int width = list[i + 2] - list[i];
    list[i + 1] = static_cast<short>(-list[i + 1]);
    list[i + 3] = static_cast<short>(-list[i + 3]);
    list[i + 2] = static_cast<short>((mark << 8) | width);
}

NotePage Blank()
{
    return NotePage(NotePage::Options(), [](NoteDrawing&) {});
}

} // namespace

TEST(NoteTraces, MembershipTests)
{
    NotePage p = Blank();
    CRecogRoutines& c = p.routines();
    auto list = List({{100, 50, 104, 150}, {200, 60, 203, 160}});
    const QNRECT beside{105, 60, 120, 70};
    const QNRECT on{102, 60, 120, 70};
    EXPECT_TRUE(c.NotInATrace(&beside, list.get()));
    EXPECT_FALSE(c.NotInATrace(&on, list.get()));
    // Shrunk by (d + 2) / 4 = 5: the edge columns no longer count.
    EXPECT_TRUE(c.InThisStaveTrace(&on, list.get(), 18));
    // Narrowed by u (4 at 300 dpi) left and right.
    const QNRECT edge{101, 60, 105, 70};
    EXPECT_TRUE(c.NoteNotInATrace(&edge, list.get()));
    const QNRECT wide{90, 60, 140, 70};
    EXPECT_FALSE(c.NoteNotInATrace(&wide, list.get()));
    // A marked trace never counts.
    Mark(list.get(), 0, 7);
    EXPECT_TRUE(c.NotInATrace(&on, list.get()));
    auto empty = List({});
    EXPECT_TRUE(c.NotInATrace(&on, empty.get()));
}

TEST(NoteTraces, RemovingTheCurrentEntry)
{
    NotePage p = Blank();
    CRecogRoutines& c = p.routines();
    auto one = List({{100, 50, 104, 150}}, 4);
    EXPECT_TRUE(c.RemoveTraceFromList(one.get()));
    EXPECT_EQ(one[0], 4);
    EXPECT_FALSE(c.RemoveTraceFromList(one.get()));
    auto three = List({{10, 1, 12, 9}, {20, 1, 22, 9}, {30, 1, 32, 9}}, 8);
    EXPECT_TRUE(c.RemoveTraceFromList(three.get()));
    EXPECT_EQ(three[0], 12);
    EXPECT_EQ(three[8], 30);
}

TEST(NoteTraces, AHeaderBeyondTheListIsNotFollowed)
{
    NotePage p = Blank();
    CRecogRoutines& c = p.routines();
    auto l = List({{100, 50, 104, 150}});
    l[0] = 32000;   // past the 3000 values
    l[3] = 2998;
    const QNRECT r{0, 0, 10, 10};
    EXPECT_TRUE(c.NotInATrace(&r, l.get()));
    EXPECT_FALSE(c.RemoveTraceFromList(l.get()));
    QNRECT t{100, 40, 104, 60};
    c.CorrectTrace(&t, l.get());
    EXPECT_EQ(t.bottom, 50);
}

TEST(NoteTraces, RestoringMarks)
{
    NotePage p = Blank();
    CRecogRoutines& c = p.routines();
    auto l = List({{100, 50, 104, 150}, {200, 60, 203, 160}}, 8);
    Mark(l.get(), 0, 7);
    Mark(l.get(), 1, 9);
    // x more than 16 d right of every entry: nothing restored.
    c.CorrectTraces(l.get(), 10, 400, nullptr, nullptr, false);
    EXPECT_LT(l[5], 0);
    EXPECT_LT(l[9], 0);
    // Mark 9 listed for deletion: emptied; mark 7 restored.
    const short ids[3] = {2, 9, 0};
    c.CorrectTraces(l.get(), 10, 210, ids, nullptr, true);
    EXPECT_EQ(l[9], 0);
    EXPECT_EQ(l[11], 0);
    EXPECT_EQ(l[5], 50);
    EXPECT_EQ(l[7], 150);
    EXPECT_EQ(l[6], 104);
}

TEST(NoteTraces, FlagStickBesideTheCurrentTrace)
{
    NotePage p = Blank();
    CRecogRoutines& c = p.routines();
    // d = 20: entries 11..25 columns to the left count.
    auto l = List({{80, 40, 83, 200}, {90, 60, 93, 120}, {100, 50, 103, 150}}, 12);
    EXPECT_TRUE(c.CheckIfFlagStick(l.get(), 10, 20));   // (80..) holds the current rows
    auto far = List({{70, 40, 73, 200}, {100, 50, 103, 150}}, 8);
    EXPECT_FALSE(c.CheckIfFlagStick(far.get(), 10, 20));
}

TEST(NoteTraces, TrimmingAndBrokenTraces)
{
    NotePage p = Blank();
    CRecogRoutines& c = p.routines();
    auto l = List({{100, 40, 104, 60}, {100, 140, 104, 170}});
    QNRECT r{100, 50, 104, 150};
    c.CorrectTrace(&r, l.get());
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.bottom, 140);

    // A stroke 300..303 from 200 to 300; the trace found 240..260.
    NotePage s(NotePage::Options(), [](NoteDrawing& d) { d.page.Fill(300, 200, 304, 300); });
    short* buffers[11] = {};
    for (int mode : {0, 1, 2}) {
        QNRECT t{300, 240, 304, 260};
        s.routines().CorrectBrokenTrace(mode, &t, 0, 0, 10, buffers);
        EXPECT_EQ(t.top, mode == 1 ? 240 : 200) << mode;
        EXPECT_EQ(t.bottom, mode == 2 ? 260 : 300) << mode;
    }
}

TEST(NoteTraces, SampledProjections)
{
    NotePage p(NotePage::Options(), [](NoteDrawing& d) {
        d.page.Fill(300, 200, 301, 230);   // 30 rows
        d.page.Fill(301, 210, 302, 215);   // 5 rows
        d.page.Fill(302, 190, 303, 211);   // 211 - 190 = 21, a gap of 2, then 10 more
        d.page.Fill(302, 213, 303, 223);
    });
    CRecogRoutines& c = p.routines();
    short buf[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
    short mx = 0, mn = 0;
    c.GetSampleProjectionYconst(300, 304, 212, buf, &mx, &mn);
    EXPECT_EQ(buf[0], 30);
    EXPECT_EQ(buf[1], 5);
    EXPECT_EQ(buf[2], 0);   // row 212 is the gap
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(mx, 30);
    EXPECT_EQ(mn, 0);
    c.GetSampleProjectionYconst(310, 310, 212, buf, &mx, &mn);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(mn, 4095);
    // Bridging one gap of 2 rows: the white run 211..212 gains the runs
    // 2 rows above and below it.
    c.GetSampleProjectionYconstT(302, 303, 212, buf, &mx, &mn, 2, 3);
    EXPECT_EQ(buf[0], 21 + 10);
    const QNRECT diag{300, 200, 303, 215};
    c.GetSkewSampleProjection(diag, buf, &mx, &mn, 1);
    EXPECT_EQ(buf[0], 30);   // row 200
    EXPECT_EQ(buf[1], 0);    // row 205: white
    EXPECT_EQ(buf[2], 21);   // row 210
}

TEST(NoteTraces, FindValueToTheLeft)
{
    const short v[8] = {1, 9, 7, 3, 8, 2, 6, 4};
    EXPECT_EQ(CRecogRoutines::ux_FindVal_max_toleft(v, 7, 3, 2), 3);
    EXPECT_EQ(CRecogRoutines::ux_FindVal_max_toleft(v, 7, 5, 2), 6);   // 6 > 3; 2 < 3 under 6 stops
    EXPECT_EQ(CRecogRoutines::ux_FindVal_max_toleft(v, -1, 5, 2), -1);
    EXPECT_EQ(CRecogRoutines::ux_FindVal_max_toleft(v, 0, 5, 2), -1);
}

TEST(NoteTraces, RectangleHelpers)
{
    const QNRECT a{10, 10, 30, 20};
    EXPECT_EQ(CRecogRoutines::CheckIfRectColission(&a, &a), 1000);
    const QNRECT plus{15, 0, 20, 40};
    EXPECT_EQ(CRecogRoutines::CheckIfRectColission(&a, &plus), 0);
    const QNRECT inner{12, 12, 17, 16};   // 5 x 4 of 20 x 10
    EXPECT_EQ(CRecogRoutines::CheckIfRectColission(&a, &inner), 100);
    const QNRECT apart{40, 10, 50, 20};
    EXPECT_EQ(CRecogRoutines::CheckIfRectColission(&a, &apart), 0);
    const QNRECT flat{10, 10, 30, 10};
    EXPECT_EQ(CRecogRoutines::CheckIfRectColission(&flat, &a), 0);   // no area: no division
    QNRECT u;
    CRecogRoutines::RectangleAdd(&u, a, apart);
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.right, 50);
    EXPECT_TRUE(CRecogRoutines::IsPointInsideRect(30, 20, &a));
    EXPECT_FALSE(CRecogRoutines::IsPointInsideRect(31, 20, &a));
}
