#include "Mac/MacMFC/Core/Unit.h"
#include "Mac/MacMFC/Core/VireoUtil.h"

#include <gtest/gtest.h>

namespace qn {
namespace {

TEST(Units, Conversions)
{
    struct Case { double value; int from; int to; double resolution; double expected; };
    const Case cases[] = {
        {300, CUnit::Pixel, CUnit::Inch, 300, 1.0},
        {1, CUnit::Inch, CUnit::Pixel, 300, 300.0},
        {2480, CUnit::Pixel, CUnit::Meter, 300, 0.209973},
        {0.0254, CUnit::Meter, CUnit::Pixel, 300, 300.0},
        {2, CUnit::Inch, CUnit::Meter, 0, 0.0508},
        {0.0508, CUnit::Meter, CUnit::Inch, 0, 2.0},
        {7.5, CUnit::Pixel, CUnit::Pixel, 0, 7.5},
        {5, 3, CUnit::Inch, 300, 0.0},
        {5, CUnit::Inch, -1, 300, 0.0},
        {5, 3, 3, 300, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CUnit::Convert(c.value, c.from, c.to, c.resolution), c.expected, 1e-6)
            << c.value << " " << c.from << "->" << c.to;
}

TEST(Units, PageForms)
{
    struct Case { int form; double width; double height; int width300; int height300; };
    const Case cases[] = {
        {CUnit::Letter, 8.5, 11.0, 2550, 3300},
        {CUnit::A4, 8.284, 11.716, 2485, 3514},
        {CUnit::Legal, 8.5, 14.0, 2550, 4200},
        {CUnit::LetterDefault, 8.5, 11.0, 2550, 3300},
        {4, 0.0, 0.0, 0, 0},  // no such form
        {-1, 0.0, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_DOUBLE_EQ(CUnit::PageFormWidth(c.form), c.width);
        EXPECT_DOUBLE_EQ(CUnit::PageFormHeight(c.form), c.height);
        EXPECT_EQ(CUnit::PageFormWidth(c.form, 300), c.width300);
        EXPECT_EQ(CUnit::PageFormHeight(c.form, 300), c.height300);
    }
    EXPECT_EQ(CUnit::PageFormWidth(CUnit::A4, 72.5), 600);  // 600.59 cut toward zero
}

TEST(VireoConversions, RectanglesAndPoints)
{
    const vireo::Rect v = VireoUtil::toVireoRect(CRect(10, 20, 110, 70));
    EXPECT_EQ((std::array<int, 4>{v.x, v.y, v.width, v.height}), (std::array<int, 4>{10, 20, 100, 50}));
    EXPECT_EQ(VireoUtil::toCRect(v), CRect(10, 20, 110, 70));
    CRect out;
    VireoUtil::toCRect(vireo::Rect{-5, -6, 3, 4}, out);
    EXPECT_EQ(out, CRect(-5, -6, -2, -2));

    const QNRECT cut = VireoUtil::toQNRECT(CRect(1, 2, 70000, -3));
    EXPECT_EQ(cut.right, 4464);
    EXPECT_EQ(cut.bottom, -3);
    const QNRECT fromVireo = VireoUtil::toQNRECT(vireo::Rect{60000, 0, 10000, 5});
    EXPECT_EQ(fromVireo.left, static_cast<int16_t>(60000 - 65536));
    EXPECT_EQ(fromVireo.right, 4464);
    EXPECT_EQ(VireoUtil::toCRect(QNRECT{-1, -2, 300, 400}), CRect(-1, -2, 300, 400));

    vireo::Point p;
    VireoUtil::toVireoPoint(CPoint(-7, 9), p);
    EXPECT_EQ(p.x, -7);
    EXPECT_EQ(p.y, 9);
}

} // namespace
} // namespace qn
