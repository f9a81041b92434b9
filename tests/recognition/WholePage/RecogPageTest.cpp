// The recognized layout of a page: stave numbering, fine pitches of image
// rows and the staves that texts, lyrics and chord symbols belong to.
#include "Recognition/Builder/RecogPage.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

QNRECT Rect(int left, int top, int right, int bottom)
{
    return QNRECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                  static_cast<int16_t>(bottom)};
}

TEST(RecogPage, FinePitchOfImageRows)
{
    CRecogSystem system;
    const CRecogStaff* five = system.AddNewStaff(Rect(0, 100, 500, 180), 0, false, 5, 20);
    const CRecogStaff* one = system.AddNewStaff(Rect(0, 200, 500, 200), 1, false, 1, 20);
    struct Case
    {
        const CRecogStaff* staff;
        int y;
        int pitch;
    };
    const Case cases[] = {
        {five, 140, 0x800400}, {five, 100, 0x800800}, {five, 180, 0x800000}, {five, 120, 0x800600},
        {one, 190, 0x800500},  {one, 215, 0x800400 - 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(c.staff->GetPitchExForY(c.y), c.pitch);
    }
    EXPECT_EQ(five->GetPitchExForLocalY(40), 0x800400);
    EXPECT_EQ(five->GetPitchExForLocalY(0), 0x800400 + 40 * (2048 / 80));
}

TEST(RecogPage, NumberingRangesAndInsertion)
{
    CRecogPage page;
    CRecogSystem* a = page.AddNewSystem();
    a->AddNewStaff(Rect(0, 100, 500, 180), 0, false, 5, 20);
    a->AddNewStaff(Rect(0, 250, 500, 330), 1, false, 5, 20);
    CRecogSystem* b = page.AddNewSystem();
    for (int i = 0; i < 3; ++i)
        b->AddNewStaff(Rect(10, 500 + 150 * i, 510, 580 + 150 * i), 2 + i, false, 5, 20);
    EXPECT_EQ(page.NumOfStaffs(), 5);
    int first = 0, last = 0;
    page.GetSystemRange(1, first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(page.GetSystemNo(4), 1);
    EXPECT_EQ(page.GetSystemNo(5), -1);
    EXPECT_EQ(page.GetStaffNo(-1), nullptr);
    EXPECT_EQ(page.GetStaffNo(3)->number, 3);
    EXPECT_EQ(b->GetBounds().left, 10);
    EXPECT_EQ(b->GetBounds().bottom, 880);

    CRecogStaff* front = a->InsertNewStaff(0, Rect(0, 60, 500, 90), 9, true, 5, 8);
    EXPECT_EQ(a->GetStaff(0), front);
    EXPECT_EQ(a->GetStaff(1)->number, 0);
    EXPECT_EQ(front->NumberInSystem(), 0);
    EXPECT_EQ(a->GetBounds().top, 60);
    CRecogStaff* past = a->InsertNewStaff(5, Rect(0, 400, 500, 420), 8, true, 5, 5);
    EXPECT_EQ(a->GetStaff(3), past);
    EXPECT_TRUE(past->IsLastInSystem());
}

TEST(RecogPage, StavesForTextsLyricsAndChords)
{
    CRecogPage page;
    CRecogSystem* a = page.AddNewSystem();
    a->AddNewStaff(Rect(0, 60, 500, 90), 7, true, 5, 8);  // an ossia above the first stave
    a->AddNewStaff(Rect(0, 100, 500, 180), 0, false, 5, 20);
    CRecogSystem* b = page.AddNewSystem();
    b->AddNewStaff(Rect(0, 300, 500, 380), 1, false, 5, 20);
    struct Case
    {
        const char* name;
        int y;
        int text, lyric, guitar, closest;
    };
    const Case cases[] = {
        {"above everything", 20, 0, -1, 0, 7},
        {"between the systems, equally far from both", 240, 1, 0, 1, 0},
        {"below every stave", 600, 1, 1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.GetStaffForText(c.y), c.text);
        EXPECT_EQ(page.GetStaffForLyric(c.y), c.lyric);
        EXPECT_EQ(page.GetStaffForGuitar(c.y), c.guitar);
        EXPECT_EQ(page.GetClosestStaffNo(c.y), c.closest);
    }
    EXPECT_EQ(CRecogPage().GetClosestStaffNo(10), 0);
    EXPECT_EQ(CRecogPage().GetStaffForText(10), 0);
}

} // namespace
} // namespace qn
