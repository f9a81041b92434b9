// The neural bridge over a page's leftovers: the staff-line parts it frees
// symbols of and draws back, the measuring, size filter and classification
// with scripted nets, the reuse of an earlier run's answers, and the checks
// before rests, pedal marks and accidentals reach the recognition page.
#include "Recognition/Symbols/StaffLinesLocalizer.h"
#include "Recognition/Symbols/VireoRecognizer.h"

#include "Recognition/Notes/LocBeam.h"
#include "Recognition/Notes/LocNote.h"
#include "Recognition/Page/LocMgrBeam.h"
#include "Recognition/Page/LocMgrRest.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/PageDescr.h"
#include "vireo/Image.h"

#include "../NoteFixtures.h"
#include "../RunSettings.h"
#include "../StaffTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::NotePage;
using test::TestPage;

// The recognition stave's staff lines as the localizer reads them.
void SetLocStaves(test::PageContext& ctx, int staves)
{
    for (int k = 0; k < staves; ++k)
        ctx.context.locPage.SetStaveParams(k, &ctx.page().staves[k], &ctx.context.pageHeader, 10, 12, 0);
}

// A page image as the bridge reads it (0 black, 255 white), without the
// rows `erased` says are gone.
std::unique_ptr<vireo::Image> ImageOf(const TestPage& page, const std::function<bool(int, int)>& erased = {})
{
    auto image = std::make_unique<vireo::Image>(page.width, page.height, vireo::Image::Grayscale8);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            image->bits()[static_cast<size_t>(y) * page.width + x] =
                page.At(x, y) && !(erased && erased(x, y)) ? 0 : 255;
    return image;
}

std::shared_ptr<vireo::SymbolData> Record(const vireo::Rect& r, vireo::SymbolType type, float confidence)
{
    auto d = std::make_shared<vireo::SymbolData>();
    d->rect = r;
    d->type = type;
    d->confidence = confidence;
    return d;
}

// --- The staff-lines localizer --------------------------------------------------------

TEST(StaffLinesLocalizer, EveryLineOfEveryStaveIsRecordedColumnByColumn)
{
    test::TwoStavePage p([](TestPage&) {});
    SetLocStaves(p.ctx, 2);
    StaffLinesLocalizer lines(p.ctx.context.locPage);
    lines.set(p.ctx.rle());
    ASSERT_EQ(lines.staves.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(lines.staves[static_cast<size_t>(k)].size(), 5u);
        for (int l = 0; l < 5; ++l) {
            const auto& line = lines.staves[static_cast<size_t>(k)][static_cast<size_t>(l)];
            ASSERT_EQ(line.size(), 1000u) << k << "/" << l << ": columns 100 to 1099";
            EXPECT_EQ(line.front().x, 100);
            EXPECT_EQ(line.back().x, 1099);
            for (const vireo::Rect& part : line)
                ASSERT_TRUE(part.y == 300 + 300 * k + 20 * l && part.width == 1 && part.height == 2)
                    << part.toString();
        }
    }
}

TEST(StaffLinesLocalizer, ABreakTakesTheNearThinRunAndAThickRunGivesNoPart)
{
    // The top line (rows 300, 301) of the first stave, worked on in three
    // places three columns wide.
    test::TwoStavePage p([](TestPage& page) {
        for (int x = 300; x < 303; ++x) {
            // Broken; a thin run ends a row above the expected row.
            page.Set(x, 300, false);
            page.Set(x, 301, false);
            page.Set(x, 297);
            page.Set(x, 298);
        }
        for (int x = 400; x < 403; ++x) {
            // Broken; runs 3 rows above and 3 rows below.
            page.Set(x, 300, false);
            page.Set(x, 301, false);
            page.Set(x, 295);
            page.Set(x, 296);
            page.Set(x, 303);
            page.Set(x, 304);
        }
        page.Fill(500, 296, 503, 308);   // 12 rows through the line
    });
    SetLocStaves(p.ctx, 2);
    StaffLinesLocalizer lines(p.ctx.context.locPage);
    lines.set(p.ctx.rle());
    const auto& top = lines.staves[0][0];
    const auto at = [&](int x) -> const vireo::Rect* {
        for (const vireo::Rect& r : top)
            if (r.x == x)
                return &r;
        return nullptr;
    };
    struct Case
    {
        int x;
        bool part;
        int y, height;
        const char* what;
    };
    const Case cases[] = {
        {301, true, 297, 2, "the run ending a row above the expected row"},
        {401, true, 295, 2, "equally near runs: the one above"},
        {501, false, 0, 0, "a run thicker than half a line distance"},
        {600, true, 300, 2, "an unbroken column"},
    };
    for (const Case& c : cases) {
        const vireo::Rect* r = at(c.x);
        ASSERT_EQ(r != nullptr, c.part) << c.what;
        if (r != nullptr) {
            EXPECT_EQ(r->y, c.y) << c.what;
            EXPECT_EQ(r->height, c.height) << c.what;
        }
    }
}

TEST(StaffLinesLocalizer, AStaveWhoseFirstCutShowsFourLinesGetsFourLines)
{
    test::TwoStavePage p([](TestPage&) {});
    p.ctx.page().staves[1].cuts[0].lineCount = 4;
    SetLocStaves(p.ctx, 2);
    StaffLinesLocalizer lines(p.ctx.context.locPage);
    lines.set(p.ctx.rle());
    EXPECT_EQ(lines.staves[0].size(), 5u);
    EXPECT_EQ(lines.staves[1].size(), 4u);
}

TEST(StaffLinesLocalizer, FillGivesThePartsCrossingARectangle)
{
    test::TwoStavePage p([](TestPage&) {});
    SetLocStaves(p.ctx, 2);
    StaffLinesLocalizer lines(p.ctx.context.locPage);
    lines.set(p.ctx.rle());
    struct Case
    {
        vireo::Rect r;
        std::vector<int> rows;   // the line rows of the ranges, in order
        const char* what;
    };
    const Case cases[] = {
        {{500, 400, 40, 180}, {}, "between the staves, touching no line"},
        {{500, 350, 40, 281}, {360, 380, 600, 620}, "the lower half of one stave and the upper half of the next"},
        {{1150, 300, 20, 100}, {}, "right of every line's last column"},
        {{500, 301, 10, 1}, {300}, "one row of one line"},
    };
    for (const Case& c : cases) {
        std::vector<StaffLinesLocalizer::PartRange> ranges;
        lines.fill(c.r, ranges);
        ASSERT_EQ(ranges.size(), c.rows.size()) << c.what;
        for (size_t i = 0; i < ranges.size(); ++i) {
            const auto& line = *ranges[i].line;
            EXPECT_EQ(line[ranges[i].first].y, c.rows[i]) << c.what;
            EXPECT_EQ(line[ranges[i].first].x, c.r.x) << c.what;
            EXPECT_EQ(line[ranges[i].end - 1].x, c.r.x + c.r.width - 1) << c.what;
        }
    }
}

TEST(StaffLinesLocalizer, ReadyMadePartsFormLinesAndStaves)
{
    test::TwoStavePage p([](TestPage&) {});
    SetLocStaves(p.ctx, 2);
    StaffLinesLocalizer lines(p.ctx.context.locPage);
    std::vector<vireo::Rect> parts;
    for (const int y : {300, 320, 600, 620, 640})
        for (int x = 100; x < 104; ++x)
            parts.push_back(vireo::Rect{x, y, 1, 2});
    lines.set(parts);
    ASSERT_EQ(lines.staves.size(), 2u);
    EXPECT_EQ(lines.staves[0].size(), 2u);
    EXPECT_EQ(lines.staves[1].size(), 3u);
    EXPECT_EQ(lines.staves[1][2].size(), 4u);
}

// --- The bridge ------------------------------------------------------------------------

// A stave of line distance 10 (lines at rows 100 to 140) and a bridge over
// it; its network is scripted and counts the questions.
struct BridgePage
{
    explicit BridgePage(const std::function<void(NoteDrawing&)>& draw = [](NoteDrawing&) {},
                        NotePage::Options o = Options10())
        : page(o, draw), source(ImageOf(page.page)), bridge(nullptr)
    {
        bridge.setPage(&page.loc());
        bridge.setSourceImage(source);
        bridge.setSymbolNet([this](const vireo::Rect& r) {
            ++asked;
            return Record(r, answerType, answerConfidence);
        });
    }
    static NotePage::Options Options10()
    {
        NotePage::Options o;
        o.spacing = 10;
        return o;
    }

    NotePage page;
    std::shared_ptr<vireo::Image> source;
    VireoRecognizer bridge;
    int asked = 0;
    vireo::SymbolType answerType = vireo::Rest8;
    float answerConfidence = 0.9f;
};

TEST(NeuralBridge, SizesAgainstTheLineDistanceDecideWhatTheNetSees)
{
    BridgePage p;
    struct Case
    {
        int w, h;
        bool candidate;
    };
    const Case cases[] = {
        {6, 6, true},     {5, 6, false},  {6, 5, false},  {54, 20, true},
        {55, 20, false},  {20, 99, true}, {20, 100, false},
    };
    std::vector<vireo::Rect> rects;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const vireo::Rect r{100 + 60 * static_cast<int>(i), 60, cases[i].w, cases[i].h};
        EXPECT_EQ(p.bridge.isTooSmallOrTooLarge(r), !cases[i].candidate) << cases[i].w << " x " << cases[i].h;
        rects.push_back(r);
    }
    // Without staff lines nothing is measured: the candidates are the input
    // rectangles of a symbol's size, in input order.
    p.bridge.run(rects, nullptr);
    std::vector<vireo::Rect> want;
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].candidate)
            want.push_back(rects[i]);
    ASSERT_EQ(p.bridge.candidateRects.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(*p.bridge.candidateRects[i], want[i]);
    EXPECT_EQ(p.asked, static_cast<int>(want.size()));
    EXPECT_EQ(p.bridge.wrongSizeRects.size(), std::size(cases) - want.size());
}

TEST(NeuralBridge, RectanglesOffThePageAreDroppedAndAnEmptyListDoesNothing)
{
    BridgePage p;   // 800 x 400
    p.bridge.run({vireo::Rect{790, 100, 11, 20}, vireo::Rect{790, 100, 10, 20}, vireo::Rect{-1, 100, 10, 20},
                  vireo::Rect{300, 381, 10, 20}},
                 nullptr);
    ASSERT_EQ(p.bridge.insideRects.size(), 1u);
    EXPECT_EQ(*p.bridge.insideRects[0], (vireo::Rect{790, 100, 10, 20})) << "ends exactly at the edge";
    p.bridge.run({}, nullptr);
    EXPECT_TRUE(p.bridge.rects.empty() && p.bridge.insideRects.empty() && p.bridge.measuredRects.empty() &&
                p.bridge.candidateRects.empty() && p.bridge.accepted.empty() && p.bridge.rejected.empty());
    p.bridge.insertSymbolsToLocPage();
    EXPECT_TRUE(p.bridge.inserted.empty() && p.bridge.notInserted.empty());
    EXPECT_EQ(p.page.loc().m_mgrRest.GetSymbolCount(), 0);
}

TEST(NeuralBridge, HalfConfidenceIsAcceptedAndJustBelowIsNot)
{
    struct Case
    {
        float confidence;
        bool accepted;
    };
    const Case cases[] = {{0.5f, true}, {0.4999f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
    for (const Case& c : cases) {
        BridgePage p;
        p.answerConfidence = c.confidence;
        p.bridge.run({vireo::Rect{300, 110, 8, 20}}, nullptr);
        EXPECT_EQ(p.bridge.accepted.size(), c.accepted ? 1u : 0u) << c.confidence;
        EXPECT_EQ(p.bridge.rejected.size(), c.accepted ? 0u : 1u) << c.confidence;
    }
}

TEST(NeuralBridge, ARunOverTheSameRectanglesTakesTheEarlierAnswersOver)
{
    BridgePage p;
    const std::vector<vireo::Rect> rects{{300, 110, 8, 20}, {400, 110, 8, 20}};
    int n = 0;
    p.bridge.setSymbolNet([&](const vireo::Rect& r) { return Record(r, vireo::Rest8, n++ == 0 ? 0.9f : 0.2f); });
    p.bridge.run(rects, nullptr);
    ASSERT_EQ(p.bridge.accepted.size(), 1u);
    ASSERT_EQ(p.bridge.rejected.size(), 1u);
    VireoRecognizer again(nullptr);
    again.setPage(&p.page.loc());
    again.setSourceImage(p.source);
    int asked = 0;
    again.setSymbolNet([&](const vireo::Rect& r) {
        ++asked;
        return Record(r, vireo::Sharp, 1.0f);
    });
    again.run(rects, &p.bridge);
    EXPECT_EQ(asked, 0) << "no network is asked";
    ASSERT_EQ(again.accepted.size(), 1u);
    ASSERT_EQ(again.rejected.size(), 1u);
    EXPECT_NE(again.accepted[0], p.bridge.accepted[0]) << "records of its own";
    EXPECT_EQ(again.accepted[0]->rect, p.bridge.accepted[0]->rect);
    EXPECT_EQ(again.accepted[0]->type, vireo::Rest8);
    EXPECT_FLOAT_EQ(again.rejected[0]->confidence, 0.2f);
    // A bridge runs again on its own after clearing.
    p.bridge.run(rects, nullptr);
    EXPECT_EQ(p.bridge.accepted.size() + p.bridge.rejected.size(), 2u);
}

TEST(NeuralBridge, PiecesAStaffLineCutApartAreMeasuredAsOneSymbol)
{
    // A symbol like a gate over the second staff line (rows 110, 111): two
    // posts at columns 300-301 and 306-307 from row 104 to 116 joined by a
    // bar at rows 104, 105.  The cleaned page has lost the line rows
    // altogether, posts included.
    const auto draw = [](NoteDrawing& d) {
        d.page.Fill(300, 104, 302, 117);
        d.page.Fill(306, 104, 308, 117);
        d.page.Fill(300, 104, 308, 106);
    };
    BridgePage p(draw);
    StaffLinesLocalizer lines(p.page.loc());
    lines.set(p.page.rle());
    const auto cleaned = ImageOf(p.page.page, [](int, int y) { return (y - 100) % 10 <= 1 && y >= 100 && y < 142; });
    p.bridge.setCleanedImage(cleaned.get());
    p.bridge.setStaffLines(&lines);
    // The top piece, then the lower stub of each post; and a rectangle
    // without ink.
    p.bridge.run({vireo::Rect{300, 104, 8, 6}, vireo::Rect{306, 112, 2, 5}, vireo::Rect{300, 112, 2, 5},
                  vireo::Rect{500, 60, 10, 10}},
                 nullptr);
    ASSERT_EQ(p.bridge.measuredRects.size(), 2u);
    EXPECT_EQ(p.bridge.measuredRects[0], (vireo::Rect{-1, -1, -1, -1})) << "no black pixel";
    EXPECT_EQ(p.bridge.measuredRects[1], (vireo::Rect{300, 104, 8, 13}));
    ASSERT_EQ(p.bridge.candidateRects.size(), 1u);
    EXPECT_EQ(p.asked, 1) << "three pieces, one classification";
    ASSERT_EQ(p.bridge.wrongSizeRects.size(), 1u);
    // The cleaned image itself is only read.
    EXPECT_EQ(cleaned->at(303, 110), 255);
}

TEST(NeuralBridge, APageHandedOverIsMeasuredAsACopyIsAndServesOneRunAlone)
{
    // The gate over the second staff line of the test above, measured by one
    // bridge on its copy of the cleaned page set and by another on the page
    // handed over to it.
    const auto draw = [](NoteDrawing& d) {
        d.page.Fill(300, 104, 302, 117);
        d.page.Fill(306, 104, 308, 117);
        d.page.Fill(300, 104, 308, 106);
    };
    BridgePage set(draw);
    BridgePage handed(draw);
    StaffLinesLocalizer setLines(set.page.loc());
    setLines.set(set.page.rle());
    StaffLinesLocalizer handedLines(handed.page.loc());
    handedLines.set(handed.page.rle());
    const auto cleaned =
        ImageOf(set.page.page, [](int, int y) { return (y - 100) % 10 <= 1 && y >= 100 && y < 142; });
    set.bridge.setCleanedImage(cleaned.get());
    set.bridge.setStaffLines(&setLines);
    handed.bridge.takeCleanedImage(std::make_unique<vireo::Image>(*cleaned));
    handed.bridge.setStaffLines(&handedLines);
    const std::vector<vireo::Rect> rects{vireo::Rect{300, 104, 8, 6}, vireo::Rect{306, 112, 2, 5},
                                         vireo::Rect{300, 112, 2, 5}, vireo::Rect{500, 60, 10, 10}};
    set.bridge.run(rects, nullptr);
    handed.bridge.run(rects, nullptr);
    ASSERT_EQ(set.bridge.measuredRects.size(), 2u);
    EXPECT_EQ(handed.bridge.measuredRects, set.bridge.measuredRects);
    EXPECT_EQ(handed.bridge.candidateRects.size(), set.bridge.candidateRects.size());
    EXPECT_EQ(handed.asked, set.asked);

    // Again: the page set is measured again the same way; the page handed
    // over is gone, and the rectangles are taken as they come, unmeasured.
    const std::vector<vireo::Rect> first = set.bridge.measuredRects;
    set.bridge.run(rects, nullptr);
    handed.bridge.run(rects, nullptr);
    EXPECT_EQ(set.bridge.measuredRects, first);
    EXPECT_EQ(handed.bridge.measuredRects, rects);
    // A copy of the bridge made after a hand-over gets a page of its own:
    // each measures as the bridge with the page set does.
    handed.bridge.takeCleanedImage(std::make_unique<vireo::Image>(*cleaned));
    VireoRecognizer copy = handed.bridge;
    copy.run(rects, nullptr);
    handed.bridge.run(rects, nullptr);
    EXPECT_EQ(copy.measuredRects, first);
    EXPECT_EQ(handed.bridge.measuredRects, first);
    // Setting a page after a hand-over measures on a copy of that page.
    handed.bridge.takeCleanedImage(std::make_unique<vireo::Image>(*cleaned));
    handed.bridge.setCleanedImage(cleaned.get());
    handed.bridge.run(rects, nullptr);
    handed.bridge.run(rects, nullptr);
    EXPECT_EQ(handed.bridge.measuredRects, first);
    EXPECT_EQ(cleaned->at(303, 110), 255) << "the page set is only read";
}

TEST(NeuralBridge, AnExtentMeasuredAgainIsClassifiedOnce)
{
    // A bar longer than the stave is high (40): each measurement is limited
    // to a stave height around its seed, so seeds 10 columns apart give two
    // extents with the same corner and different widths.
    BridgePage p([](NoteDrawing& d) { d.page.Fill(300, 60, 500, 66); });
    StaffLinesLocalizer lines(p.page.loc());   // no lines: nothing is drawn back
    const auto cleaned = ImageOf(p.page.page);
    p.bridge.setCleanedImage(cleaned.get());
    p.bridge.setStaffLines(&lines);
    const vireo::Rect a{300, 60, 5, 5};
    const vireo::Rect b{310, 60, 5, 5};
    p.bridge.run({a, b, a, b}, nullptr);
    ASSERT_EQ(p.bridge.measuredRects.size(), 2u);
    EXPECT_EQ(p.bridge.measuredRects[0], (vireo::Rect{300, 60, 20, 6}));
    EXPECT_EQ(p.bridge.measuredRects[1], (vireo::Rect{300, 60, 30, 6}));
    EXPECT_EQ(p.asked, 2);
}

TEST(NeuralBridge, WithoutAStaveNothingIsMeasured)
{
    TestPage blank(200, 200);
    blank.Fill(50, 50, 60, 60);
    test::PageContext ctx(blank);
    std::shared_ptr<vireo::Image> source = ImageOf(blank);
    StaffLinesLocalizer lines(ctx.context.locPage);
    lines.set(ctx.rle());
    VireoRecognizer bridge(nullptr);
    bridge.setPage(&ctx.context.locPage);
    bridge.setSourceImage(source);
    bridge.setCleanedImage(source.get());
    bridge.setStaffLines(&lines);
    bridge.setSymbolNet([](const vireo::Rect& r) { return Record(r, vireo::Rest8, 1.0f); });
    bridge.run({vireo::Rect{50, 50, 10, 10}}, nullptr);
    ASSERT_EQ(bridge.measuredRects.size(), 1u);
    EXPECT_EQ(bridge.measuredRects[0], (vireo::Rect{-1, -1, -1, -1}));
    EXPECT_TRUE(bridge.candidateRects.empty());
}

// --- What reaches the page -------------------------------------------------------------

NotePage::Options Spaced(int spacing, int lines = 5)
{
    NotePage::Options o;
    o.spacing = spacing;
    o.lines = lines;
    return o;
}

// The bridge's accepted records inserted into the page of `p`.
VireoRecognizer Inserting(NotePage& p, const std::vector<std::shared_ptr<vireo::SymbolData>>& records)
{
    VireoRecognizer bridge(nullptr);
    bridge.setPage(&p.loc());
    bridge.accepted = records;
    bridge.insertSymbolsToLocPage();
    return bridge;
}

TEST(NeuralBridgeInsertion, RestsMustFitTheirStave)
{
    // Lines at rows 100 to 156 (line distance 14) or 100 to 148 (12).
    struct Case
    {
        int spacing;
        int lines;
        vireo::Rect r;
        vireo::SymbolType type;
        int duration;   // 0: refused
        const char* what;
    };
    const Case cases[] = {
        {14, 5, {300, 110, 8, 20}, vireo::Rest4, 0, "20 high is not above 21"},
        {14, 5, {300, 110, 8, 22}, vireo::Rest4, 4, "22 high, 8 wide, inside the stave"},
        {14, 5, {300, 110, 7, 22}, vireo::Rest4, 0, "7 wide is not above 7"},
        {14, 5, {300, 93, 8, 22}, vireo::Rest8, 5, "half a line distance above the stave"},
        {14, 5, {300, 92, 8, 22}, vireo::Rest8, 0, "a row more above the stave"},
        {14, 5, {300, 95, 8, 29}, vireo::Rest16, 6, "29 high is above 28"},
        {14, 5, {300, 128, 8, 30}, vireo::Rest32, 0, "a row below the last line"},
        {14, 5, {300, 126, 8, 30}, vireo::Rest32, 7, "its bottom edge on the last line"},
        {14, 5, {300, 100, 8, 28}, vireo::Rest64, 0, "28 high is not above 28"},
        {14, 5, {300, 100, 8, 29}, vireo::Rest128, 9, "inside and tall enough"},
        {12, 5, {300, 112, 14, 9}, vireo::Rest1, 2, "hanging from the second line: whole"},
        {12, 5, {300, 115, 14, 9}, vireo::Rest1, 3, "down to the middle line: half"},
        {12, 5, {300, 112, 14, 9}, vireo::Rest2, 2, "the position decides, not the network"},
        {12, 4, {300, 112, 14, 9}, vireo::Rest2, 0, "four lines at its column"},
        {12, 5, {300, 112, 9, 9}, vireo::Rest1, 0, "not wider than high"},
        {12, 5, {300, 112, 25, 9}, vireo::Rest1, 0, "wider than two line distances"},
        {12, 5, {300, 110, 14, 13}, vireo::Rest1, 0, "higher than a line distance"},
        {12, 5, {300, 105, 14, 9}, vireo::Rest1, 0, "less than 0.7 of it between the lines"},
    };
    for (const Case& c : cases) {
        NotePage p(Spaced(c.spacing, c.lines), [](NoteDrawing&) {});
        const VireoRecognizer bridge = Inserting(p, {Record(c.r, c.type, 1.0f)});
        const CLocMgrRest& rests = p.loc().m_mgrRest;
        ASSERT_EQ(rests.GetSymbolCount(), c.duration != 0 ? 1 : 0) << c.what;
        EXPECT_EQ(bridge.inserted.size(), c.duration != 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(bridge.notInserted.size(), c.duration != 0 ? 0u : 1u) << c.what;
        if (c.duration != 0) {
            EXPECT_EQ(rests.GetRest(0)->duration, c.duration) << c.what;
            EXPECT_EQ(rests.GetRest(0)->rect, VireoUtil::toCRect(c.r)) << c.what;
            EXPECT_EQ(rests.GetRest(0)->symbolType, 0) << c.what;
        }
    }
}

TEST(NeuralBridgeInsertion, PedalMarksNeedTheSettingAndARowBelowTheStave)
{
    // Line distance 10: the last line at row 140, stave height 40.
    struct Case
    {
        bool setting;
        vireo::Rect r;
        vireo::SymbolType type;
        bool added;
        const char* what;
    };
    const Case cases[] = {
        {false, {300, 150, 30, 20}, vireo::PedalUp, false, "setting 522 off"},
        {true, {300, 140, 30, 20}, vireo::PedalDown, false, "top row on the last line"},
        {true, {300, 141, 30, 20}, vireo::PedalDown, true, "a row lower"},
        {true, {300, 141, 30, 20}, vireo::PedalUp, true, "the pedal-up manager"},
        {true, {300, 150, 40, 20}, vireo::PedalUp, false, "as wide as the stave is high"},
        {true, {300, 150, 30, 10}, vireo::PedalUp, false, "not higher than a line distance"},
    };
    for (const Case& c : cases) {
        test::RunSettings settings;
        settings.SetBool(522, c.setting);
        NotePage p(Spaced(10), [](NoteDrawing&) {});
        const VireoRecognizer bridge = Inserting(p, {Record(c.r, c.type, 1.0f)});
        const int down = p.loc().m_pedalPed.GetSymbolCount();
        const int up = p.loc().m_pedalStar.GetSymbolCount();
        EXPECT_EQ(c.type == vireo::PedalDown ? down : up, c.added ? 1 : 0) << c.what;
        EXPECT_EQ(c.type == vireo::PedalDown ? up : down, 0) << c.what;
        EXPECT_EQ(bridge.inserted.size(), c.added ? 1u : 0u) << c.what;
    }
}

TEST(NeuralBridgeInsertion, APedalMarkTheManagerRefusesIsNotInserted)
{
    test::RunSettings settings;
    settings.SetBool(522, true);
    NotePage p(Spaced(10), [](NoteDrawing&) {});
    const vireo::Rect r{300, 150, 30, 20};
    const VireoRecognizer bridge = Inserting(p, {Record(r, vireo::PedalDown, 1.0f), Record(r, vireo::PedalDown, 0.8f)});
    EXPECT_EQ(p.loc().m_pedalPed.GetSymbolCount(), 1);
    ASSERT_EQ(bridge.inserted.size(), 1u);
    ASSERT_EQ(bridge.notInserted.size(), 1u);
    EXPECT_FLOAT_EQ(bridge.notInserted[0]->confidence, 0.8f) << "the copy the manager already holds";
}

TEST(NeuralBridgeInsertion, ABandAlongARecognizedBeamIsNoSymbol)
{
    // Line distance 20 (lines at rows 100 to 180).  Three beams drawn as one
    // black block at rows 104 to 135 between stems at 300 and 400; the
    // beam group knows only the first.  What is left of the block between
    // the second line and the middle line has a whole rest's place and
    // shape.
    for (const bool group : {false, true}) {
        NotePage p(Spaced(20), [](NoteDrawing& d) {
            d.page.Fill(300, 104, 401, 136);
            d.page.Fill(300, 104, 304, 181);
            d.page.Fill(397, 104, 401, 181);
        });
        if (group) {
            p.stave()->InsertStem(CRect(300, 104, 304, 181));
            p.stave()->InsertStem(CRect(397, 104, 401, 181));
            CLocBeam beam(&p.loc());
            beam.SetFirstBeam(CPoint(300, 104), CPoint(400, 104), 8);
            beam.m_bRecognized = 1;
            beam.m_nNumBeams = 1;
            p.loc().m_mgrBeam.InsertBeam(beam, 0, 0, CLocStem::UPPER);
            p.loc().m_mgrBeam.GetGroup(0).AddStem(0, 1, CLocStem::UPPER);
        }
        const auto rest = Record(vireo::Rect{330, 121, 30, 14}, vireo::Rest1, 0.95f);
        const VireoRecognizer bridge = Inserting(p, {rest});
        EXPECT_EQ(p.loc().m_mgrRest.GetSymbolCount(), group ? 0 : 1) << group;
        EXPECT_EQ(bridge.notInserted.size(), group ? 1u : 0u) << group;
    }
}

TEST(NeuralBridgeInsertion, AccidentalsGoOntoTheNoteAtTheirPoint)
{
    // Line distance 6, lines at rows 47 to 71; the sharp's point (108, 50)
    // and the flat's (108, 53) lie on different pitch levels, each with a
    // note on the stem to their right.
    NotePage::Options o = Spaced(6);
    o.top = 47;
    NotePage p(o, [](NoteDrawing&) {});
    const int pitchSharp = CLocStem::CalculatePitch(p.params(), CRect(CPoint(108, 50), CPoint(108, 50)));
    const int pitchFlat = CLocStem::CalculatePitch(p.params(), CRect(CPoint(108, 53), CPoint(108, 53)));
    ASSERT_NE(pitchSharp, pitchFlat);
    CLocStem stem(&p.loc(), true);
    stem.m_rcVertStick = CRect(118, 20, 120, 56);
    for (const int pitch : {pitchSharp, pitchFlat}) {
        CLocNote& n = stem.GetEmptyLocNote();
        n.m_nEMFPitch = pitch;
        n.m_rcNoteHead = CRect(112, 47, 118, 56);
    }
    stem.RecalculateNoteRects();
    p.stave()->InsertStem(0, stem);
    const vireo::Rect r{100, 40, 9, 21};
    const auto sharp = Record(r, vireo::Sharp, 1.0f);
    const auto flat = Record(r, vireo::Flat, 1.0f);
    const auto again = Record(r, vireo::DoubleSharp, 1.0f);
    const auto narrow = Record(vireo::Rect{100, 40, 3, 21}, vireo::Natural, 1.0f);
    const auto note = Record(vireo::Rect{200, 40, 9, 21}, vireo::Note4Up, 1.0f);
    const VireoRecognizer bridge = Inserting(p, {note, sharp, flat, again, narrow});
    const CLocStem& held = p.stave()->GetLocStem(0);
    const auto noteOf = [&](int pitch) -> const CLocNote* {
        for (int i = 0; i < held.m_nFirstEmptyNote; ++i)
            if (held.GetLocNote(i).m_nEMFPitch == pitch)
                return &held.GetLocNote(i);
        return nullptr;
    };
    ASSERT_NE(noteOf(pitchSharp), nullptr);
    ASSERT_NE(noteOf(pitchFlat), nullptr);
    EXPECT_EQ(noteOf(pitchSharp)->m_dwAccidental, 128u) << "the first accidental stays";
    EXPECT_EQ(noteOf(pitchFlat)->m_dwAccidental, 32u);
    EXPECT_EQ(bridge.inserted, (std::vector<const vireo::SymbolData*>{sharp.get(), flat.get()}));
    EXPECT_EQ(bridge.notInserted,
              (std::vector<const vireo::SymbolData*>{note.get(), again.get(), narrow.get()}))
        << "the note type first, then the accidentals in their order";
}


// --- Notes and time signatures ---------------------------------------------------------

// Line distance 11 and quarter width 11: the expected notehead is 12 x 9;
// lines at rows 100 to 144, stave height 44.
NotePage::Options NoteheadTwelveByNine()
{
    NotePage::Options o = Spaced(11);
    o.quarterWidth = 11;
    return o;
}

CSize ExpectedHead(NotePage& p, const vireo::Rect& r)
{
    VireoRecognizer bridge(nullptr);
    bridge.setPage(&p.loc());
    CRect R;
    CLocStave* stave = nullptr;
    StaveVCut cut{};
    CSize head;
    EXPECT_TRUE(bridge.gatherNoteInfo(*Record(r, vireo::Note4Up, 1.0f), R, stave, cut, head));
    EXPECT_EQ(stave, p.stave());
    EXPECT_EQ(R, VireoUtil::toCRect(r));
    return head;
}

TEST(NeuralBridgeNotes, AStemmedNoteIsAboutANoteheadWideAndMuchTallerThanWide)
{
    NotePage p(NoteheadTwelveByNine(), [](NoteDrawing&) {});
    const CSize head = ExpectedHead(p, vireo::Rect{300, 120, 12, 25});
    ASSERT_EQ(head, CSize(12, 9));
    struct Case
    {
        vireo::SymbolType type;
        int w, h;
        bool fits;
        const char* what;
    };
    const Case cases[] = {
        {vireo::Note4Up, 12, 25, true, "6 < 12 < 24, 25 > 13, 25 / 12 > 1.8"},
        {vireo::Note4Up, 15, 25, false, "25 / 15 is not above 1.8"},
        {vireo::Note4Down, 6, 20, false, "6 is not above half a notehead"},
        {vireo::Note4Down, 7, 14, true, "7 wide, 14 high"},
        {vireo::Note4Down, 7, 13, false, "13 is not above 1.5 noteheads"},
        {vireo::Note4Up, 24, 50, false, "24 is not below two noteheads"},
        {vireo::Note4Up, 23, 50, true, "23 wide, 50 high"},
        {vireo::Note4Up, 23, 56, false, "taller than a line distance and the stave"},
        {vireo::Note8Up, 15, 25, true, "upward flags: only as high as a notehead"},
        {vireo::Note16Up, 15, 9, true, "exactly a notehead high"},
        {vireo::Note16Up, 15, 8, false, "lower than a notehead"},
        {vireo::Note8Down, 15, 25, false, "downward flags: the full size test"},
        {vireo::Note16Down, 12, 25, true, "the full size test passed"},
    };
    VireoRecognizer bridge(nullptr);
    bridge.setPage(&p.loc());
    for (const Case& c : cases) {
        const auto d = Record(vireo::Rect{300, 110, c.w, c.h}, c.type, 1.0f);
        VireoRecognizer::StemInfo info;
        bool fits = false;
        switch (c.type) {
        case vireo::Note4Up: fits = bridge.verifyNote4Up(*d, info); break;
        case vireo::Note4Down: fits = bridge.verifyNote4Down(*d, info); break;
        case vireo::Note8Up: fits = bridge.verifyNote8Up(*d, info); break;
        case vireo::Note8Down: fits = bridge.verifyNote8Down(*d, info); break;
        case vireo::Note16Up: fits = bridge.verifyNote16Up(*d, info); break;
        default: fits = bridge.verifyNote16Down(*d, info); break;
        }
        EXPECT_EQ(fits, c.fits) << c.what;
    }
}

TEST(NeuralBridgeNotes, TheHeadAtTheStemsEndAndTheStemAlongItsSide)
{
    NotePage p(NoteheadTwelveByNine(), [](NoteDrawing&) {});
    VireoRecognizer bridge(nullptr);
    bridge.setPage(&p.loc());
    const StaveVCut cut = [&] {
        StaveVCut c{};
        c.x = 305;
        c.lineCount = 5;
        CStaffCuts::GetStaveCutForDescr(&c, p.params().m_pStaveDescr);
        return c;
    }();
    // Rows 120 to 144: k = 9 / 2 + 0.5 = 5, the head 10 rows.
    VireoRecognizer::StemInfo up;
    ASSERT_TRUE(bridge.verifyNote4Up(*Record(vireo::Rect{300, 120, 12, 25}, vireo::Note4Up, 1.0f), up));
    EXPECT_EQ(up.stave, p.stave());
    EXPECT_EQ(up.noteRect, CRect(300, 135, 312, 145));
    EXPECT_EQ(up.stemRect, CRect(307, 120, 312, 145));
    EXPECT_EQ(up.pitch, CLocStem::CalculatePitch(p.params(), cut, 140));
    VireoRecognizer::StemInfo down;
    ASSERT_TRUE(bridge.verifyNote4Down(*Record(vireo::Rect{300, 120, 12, 25}, vireo::Note4Down, 1.0f), down));
    EXPECT_EQ(down.noteRect, CRect(300, 120, 312, 130));
    EXPECT_EQ(down.stemRect, CRect(300, 120, 305, 145));
    EXPECT_EQ(down.pitch, CLocStem::CalculatePitch(p.params(), cut, 125));
    EXPECT_NE(up.pitch, down.pitch);
}

// The bridge's accepted records inserted with notes and time signatures let
// through.
VireoRecognizer InsertingNotesAndTimes(NotePage& p, const std::vector<std::shared_ptr<vireo::SymbolData>>& records)
{
    VireoRecognizer bridge(nullptr);
    bridge.setPage(&p.loc());
    bridge.setInsertNotesAndTimes(true);
    bridge.accepted = records;
    bridge.insertSymbolsToLocPage();
    return bridge;
}

TEST(NeuralBridgeNotes, NotesBecomeStemsOfTheirStaveOnceEach)
{
    struct Case
    {
        vireo::SymbolType type;
        vireo::Rect r;
        int duration;   // 0: refused
        CLocStem::TVertDirection direction;
        const char* what;
    };
    const Case cases[] = {
        {vireo::Note4Up, {300, 120, 12, 25}, kQuarter, CLocStem::UPPER, "a quarter"},
        {vireo::Note2Down, {300, 120, 12, 25}, kHalf, CLocStem::LOWER, "a half"},
        {vireo::Note8Up, {300, 120, 15, 25}, kEighth, CLocStem::UPPER, "an eighth"},
        {vireo::Note16Down, {300, 120, 12, 25}, k16th, CLocStem::LOWER, "a 16th"},
        {vireo::Note1, {300, 120, 12, 9}, kWhole, CLocStem::UPPER, "a whole note, a notehead in size"},
        {vireo::Note1, {300, 120, 12, 13}, 0, CLocStem::UPPER, "a whole note 13 high (not below 13)"},
        {vireo::Note1, {300, 120, 7, 9}, 0, CLocStem::UPPER, "a whole note 7 wide (not above 7)"},
        {vireo::Note32Up, {300, 120, 12, 25}, 0, CLocStem::UPPER, "32nds are not taken"},
        {vireo::Note128Down, {300, 120, 12, 25}, 0, CLocStem::UPPER, "nor 128ths"},
        {vireo::Note0, {300, 120, 12, 9}, 0, CLocStem::UPPER, "nor breves"},
    };
    for (const Case& c : cases) {
        NotePage p(NoteheadTwelveByNine(), [](NoteDrawing&) {});
        const auto d = Record(c.r, c.type, 1.0f);
        const auto again = Record(c.r, c.type, 0.7f);
        const VireoRecognizer bridge = InsertingNotesAndTimes(p, {d, again});
        const auto& stems = p.stave()->m_aExternalStems;
        if (c.duration == 0) {
            EXPECT_TRUE(stems.empty()) << c.what;
            EXPECT_EQ(bridge.notInserted.size(), 2u) << c.what;
            continue;
        }
        ASSERT_EQ(stems.size(), 1u) << c.what << ": the second copy finds the place taken";
        EXPECT_EQ(bridge.inserted, (std::vector<const vireo::SymbolData*>{d.get()})) << c.what;
        EXPECT_EQ(bridge.notInserted, (std::vector<const vireo::SymbolData*>{again.get()})) << c.what;
        const CLocStem& stem = stems[0];
        EXPECT_EQ(stem.WrittenDuration(CLocStem::UPPER), c.duration) << c.what;
        EXPECT_EQ(stem.m_dirStem, c.direction) << c.what;
        ASSERT_EQ(stem.m_nFirstEmptyNote, 1) << c.what;
        EXPECT_FALSE(stem.GetLocNote(0).HasAccidental()) << c.what;
    }
}

TEST(NeuralBridgeNotes, NoteAndRestTypesGiveTheirValues)
{
    const std::pair<vireo::SymbolType, int> cases[] = {
        {vireo::Note0, kBreve},      {vireo::Note1, kWhole},      {vireo::Rest1, kWhole},
        {vireo::Note2Down, kHalf},   {vireo::Rest2, kHalf},       {vireo::Note4Up, kQuarter},
        {vireo::Note8Down, kEighth}, {vireo::Rest16, k16th},      {vireo::Note32Up, k32nd},
        {vireo::Rest64, k64th},      {vireo::Note128Down, k128th}, {vireo::Rest128, k128th},
        {vireo::Sharp, 0},           {vireo::TimeSign44, 0},      {vireo::NoteheadSolid, 0},
    };
    for (const auto& [type, value] : cases)
        EXPECT_EQ(VireoRecognizer::toEnfDuration(type), value) << type;
}

TEST(NeuralBridgeNotes, WithoutTheSwitchNotesAndTimesStayOut)
{
    NotePage p(NoteheadTwelveByNine(), [](NoteDrawing&) {});
    const VireoRecognizer bridge = Inserting(
        p, {Record(vireo::Rect{300, 120, 12, 25}, vireo::Note4Up, 1.0f),
            Record(vireo::Rect{300, 100, 10, 44}, vireo::TimeSign44, 1.0f)});
    EXPECT_TRUE(p.stave()->m_aExternalStems.empty());
    EXPECT_EQ(p.loc().m_mgrTimeSign.GetSymbolCount(), 0);
    EXPECT_EQ(bridge.notInserted.size(), 2u);
}

TEST(NeuralBridgeNotes, AnAccidentalTheNetworkNamesBesideItsNoteIsAttached)
{
    // Accidentals are attached after every note: the bridge's own note must
    // not look as though it carried one already.
    NotePage p(NoteheadTwelveByNine(), [](NoteDrawing&) {});
    const auto note = Record(vireo::Rect{300, 120, 12, 25}, vireo::Note4Up, 1.0f);
    // The sharp's point (290, 140) is the notehead's middle row.
    const auto sharp = Record(vireo::Rect{282, 130, 9, 21}, vireo::Sharp, 1.0f);
    const VireoRecognizer bridge = InsertingNotesAndTimes(p, {note, sharp});
    ASSERT_EQ(p.stave()->m_aExternalStems.size(), 1u);
    EXPECT_EQ(p.stave()->m_aExternalStems[0].GetLocNote(0).m_dwAccidental, 128u);
    EXPECT_EQ(bridge.inserted.size(), 2u);
}

TEST(NeuralBridgeNotes, StemsOfTheAcceptedNotesGoToTheirStaves)
{
    NotePage p(NoteheadTwelveByNine(), [](NoteDrawing&) {});
    VireoRecognizer bridge(nullptr);
    bridge.setPage(&p.loc());
    const auto quarter = Record(vireo::Rect{300, 120, 12, 25}, vireo::Note4Down, 1.0f);
    const auto wide = Record(vireo::Rect{400, 120, 15, 25}, vireo::Note4Up, 1.0f);
    const auto rest = Record(vireo::Rect{500, 110, 8, 22}, vireo::Rest4, 1.0f);
    bridge.accepted = {quarter, wide, rest};
    bridge.insertStemsToStaves();
    ASSERT_EQ(p.stave()->GetStemCount(), 1);
    EXPECT_EQ(p.stave()->GetLocStem(0).m_rcVertStick, CRect(300, 120, 305, 145));
    EXPECT_EQ(bridge.inserted, (std::vector<const vireo::SymbolData*>{quarter.get()}));
    EXPECT_EQ(bridge.notInserted, (std::vector<const vireo::SymbolData*>{wide.get(), rest.get()}));
    EXPECT_EQ(p.loc().m_mgrRest.GetSymbolCount(), 0) << "only stems";
}

TEST(NeuralBridgeNotes, TimeSignaturesAsTallAsTheStaveAndNarrow)
{
    // Line distance 6: lines at rows 100 to 124, stave height 24.
    struct Case
    {
        vireo::SymbolType type;
        vireo::Rect r;
        int numerator, denominator;   // 0 / 0: refused
        const char* what;
    };
    const Case cases[] = {
        {vireo::TimeSign44, {300, 102, 10, 20}, 0, 0, "2 x 10 is not below 20"},
        {vireo::TimeSign128, {300, 102, 10, 20}, 12, 8, "12/8: 10 is below 20"},
        {vireo::TimeSign128, {300, 102, 20, 20}, 0, 0, "12/8 as wide as high"},
        {vireo::TimeSign34, {300, 102, 9, 20}, 3, 4, "a narrow 3/4"},
        {vireo::TimeSign34, {300, 102, 8, 17}, 0, 0, "17 is below the stave height less a line distance"},
        {vireo::TimeSign34, {300, 97, 9, 20}, 3, 4, "three rows above the stave"},
        {vireo::TimeSign34, {300, 96, 9, 20}, 0, 0, "four rows above the stave"},
        {vireo::TimeSign34, {300, 100, 9, 28}, 0, 0, "past half a line distance below"},
        {vireo::TimeSignCommon, {300, 102, 9, 20}, 0, 4, "common time"},
        {vireo::TimeSignCut, {300, 102, 9, 20}, 0, 2, "cut time"},
    };
    for (const Case& c : cases) {
        NotePage p(Spaced(6), [](NoteDrawing&) {});
        const VireoRecognizer bridge = InsertingNotesAndTimes(p, {Record(c.r, c.type, 1.0f)});
        const CLocMgrTimeSign& times = p.loc().m_mgrTimeSign;
        const bool added = c.denominator != 0;
        ASSERT_EQ(times.GetSymbolCount(), added ? 1 : 0) << c.what;
        EXPECT_EQ(bridge.inserted.size(), added ? 1u : 0u) << c.what;
        if (added) {
            const auto* e = times.GetEntry(0);
            ASSERT_NE(e, nullptr) << c.what;
            EXPECT_EQ(e->numerator, c.numerator) << c.what;
            EXPECT_EQ(e->denominator, c.denominator) << c.what;
            EXPECT_EQ(e->stave, 0) << c.what;
        }
    }
}

} // namespace
} // namespace qn
