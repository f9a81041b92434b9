// The run tables of random and hand-made pages (and the column counts made
// from them) against brute-force counts of the page's pixels, and the
// tables' edge cases.
#include "../IdleHelperRun.h"
#include "../StaffTestSupport.h"

#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Mac/MacMFC/Threads/IdleHelpers.h"
#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Recognition/Raster/ColumnCounts.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Run/RecogBlocks.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace qn;
using qn::test::PageContext;
using qn::test::WithIdleHelpers;
using qn::test::TestPage;

namespace {

TestPage RandomPage(std::mt19937& random, int width, int height)
{
    TestPage page(width, height);
    std::uniform_int_distribution<int> percent(0, 99);
    const int density = percent(random);
    for (int y = 0; y < height; ++y) {
        const int kind = percent(random);
        for (int x = 0; x < width; ++x) {
            bool black;
            if (kind < 10)
                black = false;                          // an empty row
            else if (kind < 15)
                black = x == 0;                         // a one-pixel run at x = 0
            else if (kind < 20)
                black = x == width - 1;                 // ink in the last bit
            else if (kind < 30)
                black = (x / 3) % 2 == 0;               // short regular runs
            else
                black = percent(random) < density;
            page.Set(x, y, black);
        }
    }
    return page;
}

struct Runs
{
    std::vector<std::pair<int, int>> black;
};

// The black runs of row y (horizontal) or column x, from the page.
std::vector<std::pair<int, int>> BruteRuns(const TestPage& page, bool row, int line)
{
    std::vector<std::pair<int, int>> runs;
    const int n = row ? page.width : page.height;
    int start = -1;
    for (int i = 0; i <= n; ++i) {
        const bool black = i < n && (row ? page.At(i, line) : page.At(line, i));
        if (black && start < 0)
            start = i;
        if (!black && start >= 0) {
            runs.emplace_back(start, i);
            start = -1;
        }
    }
    return runs;
}

std::vector<std::pair<int, int>> RecordRuns(const short* record)
{
    std::vector<std::pair<int, int>> runs;
    const int pairs = (static_cast<uint16_t>(record[0]) - 8) / 2;
    for (int p = 0; p < pairs; ++p)
        if (record[8 + 2 * p + 1] > record[8 + 2 * p])
            runs.emplace_back(record[8 + 2 * p], record[8 + 2 * p + 1]);
    return runs;
}

// The section through a pixel, from the page: first, end (clipped to the
// line's length) and colour (1 white).
void BruteSection(const TestPage& page, bool row, int line, int pos, int* first, int* end, int* colour)
{
    const int n = row ? page.width : page.height;
    const auto at = [&](int i) { return row ? page.At(i, line) : page.At(line, i); };
    const bool black = at(pos);
    int a = pos;
    while (a > 0 && at(a - 1) == black)
        --a;
    int b = pos;
    while (b < n && at(b) == black)
        ++b;
    *first = a;
    *end = b;
    *colour = black ? 0 : 1;
}

int BruteCount(const TestPage& page, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += page.At(x, y) ? 1 : 0;
    return n;
}

void CheckTables(const TestPage& page, PageContext& pc)
{
    CRLE& rle = pc.rle();
    const int L = pc.context.pageHeader.bytesPerRow * 8;
    int previous = 0;
    for (int y = 0; y < page.height; ++y) {
        const short* record = rle.GetRowPointer(static_cast<short>(y), rle.rowRuns);
        ASSERT_NE(record, nullptr);
        const int length = static_cast<uint16_t>(record[0]);
        ASSERT_EQ((length - 8) % 2, 0);
        ASSERT_GE(length, 10);
        EXPECT_EQ(record[1], previous) << "row " << y;
        for (int i = 3; i < 8; ++i)
            EXPECT_EQ(record[i], 0);
        EXPECT_EQ(RecordRuns(record), BruteRuns(page, true, y)) << "row " << y;
        EXPECT_EQ(record[2], BruteCount(page, 0, y, page.width, y + 1));
        // A line ending white closes with (L, L), one ending black with its run.
        const bool endsBlack = false;   // the fill bits are white
        (void)endsBlack;
        EXPECT_EQ(record[length - 1], L);
        previous = length;
    }
    previous = 0;
    for (int x = 0; x < page.width; ++x) {
        const short* record = rle.GetColPointer(static_cast<short>(x), static_cast<const short*>(rle.colRuns));
        ASSERT_NE(record, nullptr);
        const int length = static_cast<uint16_t>(record[0]);
        EXPECT_EQ(record[1], previous) << "column " << x;
        EXPECT_EQ(RecordRuns(record), BruteRuns(page, false, x)) << "column " << x;
        EXPECT_EQ(record[2], BruteCount(page, x, 0, x + 1, page.height));
        const bool lastBlack = page.At(x, page.height - 1);
        EXPECT_EQ(record[length - 1], page.height);
        EXPECT_EQ(record[length - 2] == page.height, !lastBlack || page.height == 0) << "column " << x;
        previous = length;
    }
}

} // namespace

TEST(RunLengthImage, RandomPagesMatchTheirPixels)
{
    std::mt19937 random(6500);
    for (int round = 0; round < 60; ++round) {
        const int width = 1 + static_cast<int>(random() % 97);
        const int height = 1 + static_cast<int>(random() % 53);
        const TestPage page = RandomPage(random, width, height);
        for (const bool zeroIsBlack : {true, false}) {
            PageContext pc(page, 300, zeroIsBlack);
            ASSERT_GT(pc.rowLength, 0);
            ASSERT_GT(pc.colLength, 0);
            CheckTables(page, pc);
            CRLE& rle = pc.rle();
            std::uniform_int_distribution<int> xs(-3, width + 3);
            std::uniform_int_distribution<int> ys(-3, height + 3);
            for (int q = 0; q < 200; ++q) {
                QNRECT r{static_cast<int16_t>(xs(random)), static_cast<int16_t>(ys(random)),
                         static_cast<int16_t>(xs(random)), static_cast<int16_t>(ys(random))};
                const bool onPage = r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height &&
                                    r.right > r.left && r.bottom > r.top;
                std::vector<short> values(200, 777);
                short lo = 5, hi = 5, avg = 5;
                const int result = rle.GetHorizontalProjection(&r, &lo, &hi, &avg, values.data(), rle.rowRuns);
                if (!onPage) {
                    EXPECT_EQ(result, 0);
                    EXPECT_EQ(lo, 0);
                    EXPECT_EQ(hi, 0);
                    EXPECT_EQ(avg, 0);
                    EXPECT_EQ(values, std::vector<short>(200, 777));
                } else {
                    int total = 0, mn = 1 << 30, mx = 0;
                    for (int y = r.top; y < r.bottom; ++y) {
                        const int c = BruteCount(page, r.left, y, r.right, y + 1);
                        EXPECT_EQ(values[y - r.top], c);
                        total += c;
                        mn = std::min(mn, c);
                        mx = std::max(mx, c);
                    }
                    const int n = r.bottom - r.top;
                    EXPECT_EQ(lo, mn);
                    EXPECT_EQ(hi, mx);
                    EXPECT_EQ(avg, (total + n / 2) / n);
                    EXPECT_EQ(result, mx - mn);
                }
                std::fill(values.begin(), values.end(), 777);
                int sum = -1;
                const int vresult =
                    rle.GetVerticalProjection(&r, &lo, &hi, &avg, values.data(), rle.colRuns, &sum);
                if (!onPage) {
                    EXPECT_EQ(vresult, 0);
                    EXPECT_EQ(sum, -1);
                    EXPECT_EQ(values, std::vector<short>(200, 777));
                } else {
                    int total = 0;
                    for (int x = r.left; x < r.right; ++x) {
                        EXPECT_EQ(values[x - r.left], BruteCount(page, x, r.top, x + 1, r.bottom));
                        total += values[x - r.left];
                    }
                    EXPECT_EQ(sum, total);
                }
                // A column's black pixels between limits, through the column
                // counts (first ask and repeated) as through the run table;
                // limits off the page are clipped.
                {
                    const ColumnCounts counts(&rle);
                    for (int x = r.left; x <= r.right; ++x)
                        for (int repeat = 0; repeat < 2; ++repeat) {
                            const int top = std::max<int>(r.top, 0), bottom = std::min<int>(r.bottom, height);
                            const int brute = x >= 0 && x < width && bottom > top
                                                  ? BruteCount(page, x, top, x + 1, bottom)
                                                  : 0;
                            EXPECT_EQ(counts.Black(x, r.top, r.bottom), brute);
                            EXPECT_EQ(counts.Black(x, r.top, r.bottom), noteimage::ColumnBlack(rle, x, r.top, r.bottom));
                        }
                }
                // Sections through a pixel, also off the page.
                short x = static_cast<short>(xs(random));
                const short y = static_cast<short>(ys(random));
                short end = -9;
                const short inX = x;
                const short colour = rle.GetXSectionForPoint(&x, &end, y);
                if (y < 0 || y >= height || inX < 0) {
                    EXPECT_EQ(colour, 1);
                    EXPECT_EQ(x, 0);
                    EXPECT_EQ(end, 0);
                } else if (inX >= width) {
                    EXPECT_EQ(colour, 1);
                    EXPECT_EQ(x, width);
                    EXPECT_EQ(end, width);
                } else {
                    int a, b, c;
                    BruteSection(page, true, y, inX, &a, &b, &c);
                    EXPECT_EQ(colour, c);
                    EXPECT_EQ(x, a);
                    EXPECT_EQ(end, b);
                }
                const short cx = static_cast<short>(xs(random));
                short cy = static_cast<short>(ys(random));
                const short inY = cy;
                const short ccolour = rle.GetYSectionForPoint(cx, &cy, &end);
                if (cx < 0 || cx >= width || inY < 0) {
                    EXPECT_EQ(ccolour, 1);
                    EXPECT_EQ(cy, 0);
                } else if (inY >= height) {
                    EXPECT_EQ(cy, height);
                    EXPECT_EQ(end, height);
                } else {
                    int a, b, c;
                    BruteSection(page, false, cx, inY, &a, &b, &c);
                    EXPECT_EQ(ccolour, c);
                    EXPECT_EQ(cy, a);
                    EXPECT_EQ(end, b);
                }
                // Black pixels of a line segment.
                if (y >= 0 && y < height) {
                    const short from = static_cast<short>(xs(random));
                    const short to = static_cast<short>(xs(random));
                    const int expected = to > from ? BruteCount(page, std::max<int>(from, 0), y,
                                                                std::min<int>(to, width), y + 1)
                                                   : 0;
                    EXPECT_EQ(rle.GetRowColProjection(from, to, rle.GetRowPointer(y, rle.rowRuns)), expected);
                }
            }
            // Runs of a colour next to given segments of a row.
            for (int q = 0; q < 40 && height > 0; ++q) {
                const int y = static_cast<int>(random() % height);
                const int colour = static_cast<int>(random() % 2);
                std::vector<vireo::HorLine> segments;
                int x = static_cast<int>(random() % 4) - 2;
                while (x < width + 2 && segments.size() < 4) {
                    const int right = x + static_cast<int>(random() % 6);
                    segments.push_back(vireo::HorLine{x, right});
                    x = right + 2 + static_cast<int>(random() % 8);
                }
                std::vector<vireo::HorLine> out(64);
                int n = 64;
                ASSERT_EQ(rle.GetAdjacentXSections(segments.data(), static_cast<int>(segments.size()), y, out.data(),
                                                   &n, colour),
                          1);
                std::vector<std::pair<int, int>> expected;
                for (int px = 0; px < width; ++px) {
                    bool covered = false;
                    for (const auto& s : segments)
                        covered |= s.left <= px && px <= s.right;
                    if (!covered || (page.At(px, y) ? 0 : 1) != colour)
                        continue;
                    int a, b, c;
                    BruteSection(page, true, y, px, &a, &b, &c);
                    if (expected.empty() || expected.back() != std::make_pair(a, b - 1))
                        expected.emplace_back(a, b - 1);
                }
                std::vector<std::pair<int, int>> got;
                for (int i = 0; i < n; ++i)
                    got.emplace_back(out[i].left, out[i].right);
                EXPECT_EQ(got, expected) << "row " << y;
                if (!expected.empty()) {
                    int small = static_cast<int>(expected.size()) - 1;
                    EXPECT_EQ(rle.GetAdjacentXSections(segments.data(), static_cast<int>(segments.size()), y,
                                                       out.data(), &small, colour),
                              0);
                }
            }
            // Runs of a colour next to given ranges of a column.
            for (int q = 0; q < 40; ++q) {
                const int x = static_cast<int>(random() % width);
                const int colour = static_cast<int>(random() % 2);
                const int diagonal = static_cast<int>(random() % 2);
                std::vector<vireo::VerLine> ranges;
                int y = static_cast<int>(random() % 4);
                while (y < height && ranges.size() < 4) {
                    const int bottom = std::min(height - 1, y + static_cast<int>(random() % 5));
                    ranges.push_back(vireo::VerLine{y, bottom});
                    y = bottom + 3 + static_cast<int>(random() % 6);
                }
                vireo::Rect limit{0, 0, 0, 0};
                if (random() % 2) {
                    limit.y = static_cast<int>(random() % height);
                    limit.height = 1 + static_cast<int>(random() % (height - limit.y));
                    limit.width = 1;
                }
                std::vector<vireo::VerLine> out;
                rle.GetAdjacentYSections(ranges, x, out, limit, colour, diagonal);
                const int lowRow = limit.height ? limit.y : 0;
                const int highRow = limit.height ? limit.y + limit.height - 1 : height - 1;
                std::vector<std::pair<int, int>> expected;
                for (int py = 0; py < height; ++py) {
                    bool covered = false;
                    for (const auto& r : ranges) {
                        int a = r.top, b = r.bottom;
                        if (diagonal) {
                            a = std::max(a - 1, 0);
                            b = std::min(b + 1, height - 1);
                        }
                        a = std::max(a, lowRow);
                        b = std::min(b, highRow);
                        covered |= a <= py && py <= b;
                    }
                    if (!covered || (page.At(x, py) ? 0 : 1) != colour)
                        continue;
                    int a, b, c;
                    BruteSection(page, false, x, py, &a, &b, &c);
                    const std::pair<int, int> run(std::max(a, lowRow), std::min(b - 1, highRow));
                    if (expected.empty() || expected.back() != run)
                        expected.push_back(run);
                }
                std::vector<std::pair<int, int>> got;
                for (const auto& v : out)
                    got.emplace_back(v.top, v.bottom);
                EXPECT_EQ(got, expected) << "column " << x;
            }
        }
    }
}

TEST(RunLengthImage, RecordEdgeCases)
{
    TestPage page(40, 20);
    page.Set(0, 1);                 // a one-pixel run at x = 0
    page.Fill(30, 2, 40, 3);        // ink up to the last pixel of a 40-wide page
    PageContext pc(page);
    CRLE& rle = pc.rle();
    const short* empty = rle.GetRowPointer(0, rle.rowRuns);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 10);        // the record of an empty row
    EXPECT_EQ(empty[2], 0);
    EXPECT_EQ(empty[8], 64);
    EXPECT_EQ(empty[9], 64);
    const short* first = rle.GetRowPointer(1, rle.rowRuns);
    EXPECT_EQ(first[8], 0);
    EXPECT_EQ(first[9], 1);
    EXPECT_EQ(first[10], 64);       // ends white: the empty pair
    EXPECT_EQ(first[11], 64);
    // A row ending black at the last bit of its padded width gets no empty pair.
    TestPage full(32, 3);
    full.Fill(20, 1, 32, 2);
    PageContext pf(full);
    const short* black = pf.rle().GetRowPointer(1, pf.rle().rowRuns);
    EXPECT_EQ(black[0], 10);
    EXPECT_EQ(black[8], 20);
    EXPECT_EQ(black[9], 32);
    // The unchecked lookup on a record: the trailing white of a line is the
    // run before its empty pair; at the line's end, past its last pixel,
    // there is no pixel, and a line ending black there must not read black.
    {
        short pos = 10, end = -1;
        EXPECT_EQ(rle.GetXYSectionForPoint(&pos, &end, first, nullptr, 40), 1);
        EXPECT_EQ(pos, 1);
        EXPECT_EQ(end, 40);
        pos = 64;
        EXPECT_EQ(rle.GetXYSectionForPoint(&pos, &end, first, nullptr, 64), 1);
        EXPECT_EQ(pos, 64);
        EXPECT_EQ(end, 64);
        pos = 31;
        EXPECT_EQ(pf.rle().GetXYSectionForPoint(&pos, &end, black, nullptr, 32), 0);
        EXPECT_EQ(pos, 20);
        EXPECT_EQ(end, 32);
        pos = 32;
        EXPECT_EQ(pf.rle().GetXYSectionForPoint(&pos, &end, black, nullptr, 32), 1);
        EXPECT_EQ(pos, 32);
        EXPECT_EQ(end, 32);
    }
    // Out of the page and the index.
    EXPECT_EQ(rle.GetRowPointer(20, rle.rowRuns), nullptr);
    EXPECT_EQ(rle.GetRowPointer(-1, rle.rowRuns), nullptr);
    EXPECT_EQ(rle.GetColPointer(40, static_cast<const short*>(rle.colRuns)), nullptr);
    int32_t second;
    std::memcpy(&second, rle.rowRuns + 2, sizeof second);
    EXPECT_EQ(rle.GetRowPointer(16, rle.rowRuns), rle.rowRuns + second);
}

TEST(RunLengthImage, RoundedMeans)
{
    struct Case
    {
        int counts[3];
        int avg;
    } cases[] = {{{1, 1, 2}, 1}, {{1, 2, 2}, 2}};
    for (const Case& c : cases) {
        TestPage page(10, 3);
        for (int y = 0; y < 3; ++y)
            page.Fill(0, y, c.counts[y], y + 1);
        PageContext pc(page);
        QNRECT r{0, 0, 10, 3};
        short lo, hi, avg, values[3];
        EXPECT_EQ(pc.rle().GetHorizontalProjection(&r, &lo, &hi, &avg, values, pc.rle().rowRuns), 1);
        EXPECT_EQ(avg, c.avg);
    }
}

TEST(RunLengthImage, BandLimits)
{
    TestPage page(64, 64);
    page.Fill(0, 10, 64, 20);
    PageContext pc(page);
    CRLE& rle = pc.rle();
    std::vector<short> values(10010, 0);
    int area = 0;
    struct Case
    {
        int span;
        bool accepted;
    } bands[] = {{9999, true}, {10000, false}};
    for (const Case& c : bands) {
        const vireo::Line upper{{-5000, 5}, {-5000 + c.span, 5}};
        const vireo::Line lower{{-5000, 30}, {-5000 + c.span, 30}};
        EXPECT_EQ(rle.GetVerticalProjection(upper, lower, values.data(), &area), c.accepted) << c.span;
    }
    // Columns of the band on the page are counted; those off it keep their value.
    std::fill(values.begin(), values.end(), 123);
    area = 0;
    EXPECT_TRUE(rle.GetVerticalProjection(vireo::Line{{-2, 5}, {70, 5}}, vireo::Line{{-2, 30}, {70, 30}},
                                          values.data(), &area));
    EXPECT_EQ(values[0], 123);
    EXPECT_EQ(values[2], 10);
    EXPECT_EQ(values[72], 123);
    EXPECT_EQ(area, 73 * 26);
    // Lines with different ends are refused.
    EXPECT_FALSE(rle.GetVerticalProjection(vireo::Line{{0, 5}, {10, 5}}, vireo::Line{{0, 30}, {11, 30}},
                                           values.data(), &area));
    struct Slanted
    {
        int columns;
        int result;
    } slanted[] = {{10000, 64 * 10}, {10001, -1}};
    for (const Slanted& c : slanted) {
        const vireo::HorParlgrm band(0, 0, c.columns - 1, 0, 40);
        EXPECT_EQ(rle.GetProjectionBlackSum(band, values.data()), c.result) << c.columns;
    }
    // The band below a line reads nothing off the page.
    int sum = 0;
    EXPECT_TRUE(rle.GetVerticalProjection(vireo::Line{{60, 50}, {63, 50}}, 40, sum, values.data()));
    EXPECT_EQ(sum, 0);
}

TEST(RunLengthImage, OversizedPagesAreRefused)
{
    struct Case
    {
        int width;
        int height;
        bool fits;
    } cases[] = {{32736, 10, true}, {32737, 10, false}, {100, 32767, true}, {100, 32768, false}};
    for (const Case& c : cases) {
        const TiffStruct page = MakeTiffStruct(c.width, c.height, true);
        EXPECT_EQ(RunTablesFit(page), c.fits) << c.width << "x" << c.height;
    }
    TiffStruct page = MakeTiffStruct(40000, 4, true);
    std::vector<char> pixels(page.imageSize, 0);
    HLOCAL handle = nullptr;
    short* table = nullptr;
    int capacity = 0;
    EXPECT_EQ(CRLE::ConvertTIFFtoRLEHor(&page, pixels.data(), &handle, &table, &capacity), 0);
    EXPECT_EQ(handle, nullptr);
}

TEST(RunLengthImage, FailedGrowthReportsAndKeepsNothing)
{
    TestPage page(300, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = y % 2; x < 300; x += 2)
            page.Set(x, y);   // a run table far larger than its first block
    std::vector<std::string> boxes;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.text.toStdString());
        return QVariant(1);
    });
    for (const bool vertical : {false, true}) {
        boxes.clear();
        SetRecogBlockFault([](RecogBlockStep step, size_t size) { return !(step == RecogBlockStep::Alloc && size > 2000); });
        TiffStruct header = MakeTiffStruct(300, 300, true);
        const std::vector<char> pixels = page.Pixels(header);
        HLOCAL handle = QN_LocalAlloc(0, 100);
        short* table = static_cast<short*>(QN_LocalLock(handle));
        int capacity = 100;
        const int length = vertical ? CRLE::ConvertTIFFtoRLEVer(&header, pixels.data(), &handle, &table, &capacity)
                                    : CRLE::ConvertTIFFtoRLEHor(&header, pixels.data(), &handle, &table, &capacity);
        SetRecogBlockFault({});
        EXPECT_EQ(length, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Not enought memory"), std::string::npos);
        // The caller's block is still its own, to be freed once.
        QN_LocalFree(handle);
    }
}

TEST(RunLengthImage, RegeneratedTablesFollowThePage)
{
    TestPage page(50, 40);
    page.Fill(5, 5, 45, 8);
    PageContext pc(page);
    page.Fill(0, 30, 50, 31);
    pc.pixels = page.Pixels(pc.context.pageHeader);
    ASSERT_TRUE(pc.rle().RegenerateRLE(&pc.context.pageHeader, pc.pixels.data()));
    CheckTables(page, pc);
}

// The records of a page read once are found through an index of every line;
// tables built again in the same blocks, with runs of other lengths, are
// read anew and not through the index made before.
TEST(RunLengthImage, TablesRebuiltInTheirBlocksAreNotReadThroughTheOldLineIndex)
{
    TestPage page(60, 48);
    page.Fill(5, 5, 45, 8);
    PageContext pc(page);
    CheckTables(page, pc);
    const short* rows = pc.rle().rowRuns;
    const short* columns = pc.rle().colRuns;
    for (int x = 0; x < 60; x += 3)
        page.Fill(x, 20 + x % 7, x + 2, 40);
    pc.pixels = page.Pixels(pc.context.pageHeader);
    ASSERT_TRUE(pc.rle().RegenerateRLE(&pc.context.pageHeader, pc.pixels.data()));
    ASSERT_EQ(pc.rle().rowRuns, rows);
    ASSERT_EQ(pc.rle().colRuns, columns);
    CheckTables(page, pc);
}

namespace {

// One table built from a page into a block of `firstBytes` bytes: its
// length, the block's capacity and size, and its values.
struct BuiltTable
{
    int length = 0;
    int capacity = 0;
    size_t blockBytes = 0;
    std::vector<short> values;
};

BuiltTable BuildTable(const TiffStruct& header, const std::vector<char>& pixels, bool vertical, int firstBytes)
{
    BuiltTable built;
    HLOCAL handle = QN_LocalAlloc(0, static_cast<unsigned>(firstBytes));
    short* table = static_cast<short*>(QN_LocalLock(handle));
    // The index has room for an entry more than the lines use, never
    // written: the block starts clean so that both builds show the same.
    std::memset(table, 0, static_cast<size_t>(firstBytes));
    built.capacity = firstBytes;
    built.length = vertical ? CRLE::ConvertTIFFtoRLEVer(&header, pixels.data(), &handle, &table, &built.capacity)
                            : CRLE::ConvertTIFFtoRLEHor(&header, pixels.data(), &handle, &table, &built.capacity);
    built.blockBytes = QN_LocalSize(handle);
    if (built.length > 0)
        built.values.assign(table, table + built.length);
    QN_LocalFree(handle);
    return built;
}

} // namespace

// Idle helpers work the rows and the groups of columns out band by band:
// the tables, and the blocks grown to hold them, are those one thread
// makes, whatever the page's size against the bands.
TEST(RunLengthImage, TablesWorkedOutByIdleHelpersAreThoseOfOneThread)
{
    struct Case
    {
        int width, height, firstBytes;
    };
    // Sizes on and off the bands' edges (64 rows, 128 columns), one band
    // only, and first blocks far too small, grown on the way.
    const Case cases[] = {{700, 1000, 200000}, {128, 64, 100}, {129, 65, 100},
                          {1000, 300, 100},    {40, 2000, 100}, {2500, 130, 5000}};
    std::mt19937 random(8150);
    for (const Case& c : cases) {
        const TestPage page = RandomPage(random, c.width, c.height);
        for (const bool zeroIsBlack : {true, false}) {
            const TiffStruct header = MakeTiffStruct(c.width, c.height, zeroIsBlack);
            const std::vector<char> pixels = page.Pixels(header);
            for (const bool vertical : {false, true}) {
                const BuiltTable alone = BuildTable(header, pixels, vertical, c.firstBytes);
                ASSERT_GT(alone.length, 0);
                const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                          (vertical ? " columns" : " rows") + (zeroIsBlack ? "" : " inverted");
                const int bands = vertical ? (header.bytesPerRow / 2 + 7) / 8 : (c.height + 63) / 64;
                // The bands are short: a helper woken late may find none
                // left, so the table is built again until one took part.
                int items = 0;
                for (int attempt = 0; attempt < 50 && (attempt == 0 || (bands > 1 && items == 0)); ++attempt) {
                    BuiltTable helped;
                    items = WithIdleHelpers(4, [&] { helped = BuildTable(header, pixels, vertical, c.firstBytes); });
                    ASSERT_EQ(helped.length, alone.length) << where;
                    ASSERT_EQ(helped.capacity, alone.capacity) << where;
                    ASSERT_EQ(helped.blockBytes, alone.blockBytes) << where;
                    ASSERT_TRUE(helped.values == alone.values) << where;
                }
                if (bands > 1)
                    EXPECT_GT(items, 0) << where << ": no band was worked out by a helper";
            }
        }
    }
}

// A block that cannot grow fails the table worked out by helpers as it
// fails one thread's: one message, no table, the caller's block its own.
TEST(RunLengthImage, TablesOfHelpersThatCannotGrowReportOnce)
{
    TestPage page(300, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = y % 2; x < 300; x += 2)
            page.Set(x, y);
    std::vector<std::string> boxes;
    ScopedModalAnswerer answerer([&](const ModalRequest& request) {
        boxes.push_back(request.text.toStdString());
        return QVariant(1);
    });
    const TiffStruct header = MakeTiffStruct(300, 300, true);
    const std::vector<char> pixels = page.Pixels(header);
    for (const bool vertical : {false, true}) {
        boxes.clear();
        SetRecogBlockFault([](RecogBlockStep step, size_t size) { return !(step == RecogBlockStep::Alloc && size > 2000); });
        BuiltTable built;
        WithIdleHelpers(4, [&] { built = BuildTable(header, pixels, vertical, 100); });
        SetRecogBlockFault({});
        EXPECT_EQ(built.length, 0) << vertical;
        ASSERT_EQ(boxes.size(), 1u) << vertical;
        EXPECT_NE(boxes[0].find("Not enought memory"), std::string::npos);
    }
}
