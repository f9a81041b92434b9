// Geometric moments of the black pixels of a page rectangle.
#include "Recognition/Symbols/Moment.h"

#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace qn {
namespace {

using test::PageContext;
using test::TestPage;

// An asymmetric blot (no mirror or turn symmetry) as a list of cells of a
// 12 x 12 grid: a thick L, a detached dot and a slanted tail.
std::vector<std::pair<int, int>> Blot()
{
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 3; ++x)
            cells.emplace_back(x, y);
    for (int y = 7; y < 10; ++y)
        for (int x = 3; x < 8; ++x)
            cells.emplace_back(x, y);
    cells.emplace_back(9, 1);
    cells.emplace_back(10, 1);
    cells.emplace_back(9, 2);
    for (int k = 0; k < 4; ++k)
        cells.emplace_back(5 + k, 3 + k / 2);
    return cells;
}

struct Invariants
{
    std::array<double, 6> ami{};
    int black = 0;
};

// The invariants of the window (left, top, size x size) of a page with the
// given cells drawn at (ox, oy), each cell turned by `turn`.
Invariants Measure(int ox, int oy, const CRect& window,
                   const std::function<std::pair<int, int>(std::pair<int, int>)>& turn)
{
    TestPage page(120, 120);
    for (const auto& c : Blot()) {
        const auto t = turn(c);
        page.Set(ox + t.first, oy + t.second);
    }
    PageContext ctx(page);
    CMoment m(&ctx.rle());
    m.ImportPicture(window);
    Invariants out;
    out.ami = {m.AMI1(), m.AMI2(), m.AMI3(), m.AMI4(), m.AMI5(), m.AMI6()};
    out.black = m.BlackCount();
    return out;
}

const auto kSame = [](std::pair<int, int> c) { return c; };

void ExpectSame(const Invariants& a, const Invariants& b)
{
    ASSERT_EQ(a.black, b.black);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(a.ami[i], b.ami[i], 1e-9 * (1.0 + std::fabs(a.ami[i]))) << "invariant " << i + 1;
}

TEST(Moment, EmptyAndThinWindowsGiveZero)
{
    struct Case
    {
        const char* name;
        CRect window;
    };
    const Case cases[] = {
        {"no black pixel", CRect(60, 60, 100, 100)},
        {"one column wide", CRect(20, 20, 21, 40)},
        {"one row high", CRect(20, 25, 40, 26)},
        {"empty", CRect(30, 30, 30, 30)},
    };
    for (const Case& c : cases) {
        const Invariants v = Measure(20, 20, c.window, kSame);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(v.ami[i], 0.0) << c.name << " invariant " << i + 1;
    }
    TestPage page(50, 50);
    page.Fill(10, 10, 30, 30);
    PageContext ctx(page);
    CMoment m(&ctx.rle());
    m.ImportPicture(CRect(15, 15, 16, 25));
    EXPECT_EQ(m.BlackCount(), 10);
    EXPECT_EQ(m.GeneralMoment(2, 0), 0.0);
}

TEST(Moment, FullTwoByTwoWindow)
{
    TestPage page(20, 20);
    page.Fill(5, 5, 7, 7);
    PageContext ctx(page);
    CMoment m(&ctx.rle());
    m.ImportPicture(CRect(5, 5, 7, 7));
    // x and y in {-1, 0}, r = sqrt(2).
    EXPECT_NEAR(m.GeneralMoment(1, 0), -0.5 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(m.GeneralMoment(2, 0), 0.25, 1e-12);
    EXPECT_NEAR(m.Radius(), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(m.AMI1(), 0.25, 1e-12);
    EXPECT_NEAR(m.AMI2(), 0.0, 1e-12);
    EXPECT_EQ(m.HuX(), m.AMI1());
    EXPECT_EQ(m.HuY(), m.AMI2());
}

TEST(Moment, InvariantsIgnoreShiftsInsideTheWindow)
{
    const CRect window(20, 20, 60, 60);
    const Invariants base = Measure(25, 26, window, kSame);
    EXPECT_GT(base.ami[0], 0.0);
    EXPECT_GT(base.ami[2], 0.0);
    ExpectSame(base, Measure(38, 31, window, kSame));
    ExpectSame(base, Measure(21, 45, window, kSame));
}

TEST(Moment, InvariantsIgnoreATurnAndAMirrorInASquareWindow)
{
    const CRect window(20, 20, 60, 60);
    const Invariants base = Measure(30, 30, window, kSame);
    const auto turn = [](std::pair<int, int> c) { return std::make_pair(11 - c.second, c.first); };
    const auto mirror = [](std::pair<int, int> c) { return std::make_pair(11 - c.first, c.second); };
    ExpectSame(base, Measure(30, 30, window, turn));
    ExpectSame(base, Measure(30, 30, window, mirror));
    // A different shape does not pass for the same one.
    const auto stretch = [](std::pair<int, int> c) { return std::make_pair(c.first, c.second * 2); };
    const Invariants other = Measure(30, 30, window, stretch);
    EXPECT_GT(std::fabs(other.ami[0] - base.ami[0]), 1e-3);
}

TEST(Moment, DigitalPictureAndAccessors)
{
    TestPage page(20, 20);
    page.Set(5, 5);
    page.Set(7, 6);
    PageContext ctx(page);
    CMoment m(&ctx.rle());
    m.ImportPicture(CRect(5, 5, 9, 8));
    ASSERT_TRUE(m.CalculateDigitalPicture());
    EXPECT_EQ(m.digitalf(0, 0), 1);
    EXPECT_EQ(m.digitalf(2, 1), 1);
    EXPECT_EQ(m.digitalf(1, 1), 0);
    EXPECT_EQ(m.digitalf(9, 9), 0);
    EXPECT_EQ(m.f(2, 1), 1);
    EXPECT_EQ(m.picturef(3, 2), 0);
    EXPECT_DOUBLE_EQ(m.mi(2, 0), m.mi(2, 0));
    EXPECT_EQ(m.mi(4, 4), 0.0);
    m.Init();
    EXPECT_EQ(m.BlackCount(), 0);
    m.ImportPicture(CRect(5, 5, 5, 8));
    EXPECT_FALSE(m.CalculateDigitalPicture());
}

} // namespace
} // namespace qn
