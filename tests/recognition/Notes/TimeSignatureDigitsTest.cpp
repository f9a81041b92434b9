// The numbers of a numeric time signature read by projections: the small
// tools and the hole codes as tables, drawn digits, and the time signatures
// of the engraved time page (pages/signs/times-*.tif, made by
// make-sign-pages.py: 4/4, 3/4, 2/4, 6/8, 12/8, 2/2, 5/4 and 3/8 under
// treble and bass clefs, besides common and cut time) read from their
// boxes.  The page figures are those of docs/recognition-accuracy.md; a
// test fails when one drops by more than a point.

#include "../LocTestSupport.h"
#include "../RecognizerPageImage.h"
#include "../SignPagesTruth.h"
#include "../StaffTestSupport.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocMgrTimeSign.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Signs/TimeSignatureDigits.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn {
namespace {

using tsdigits::Proj;

TEST(TimeSignatureDigits, RoundedDivisionAndTheAcceptedNumbers)
{
    EXPECT_EQ(rsidiv(7, 2), 4);
    EXPECT_EQ(rsidiv(7, 0), -1);
    EXPECT_EQ(rsidiv(6, 4), 2);
    EXPECT_EQ(rsidiv(5, 4), 1);
    struct Row
    {
        int numerator, denominator;
        bool accepted;
        int n, d;   // after the reading
    } rows[] = {
        {4, 4, true, 4, 4},   {12, 8, true, 12, 8}, {13, 8, false, 0, 8},  // 13 is read, never accepted
        {7, 8, false, 0, 8},  {3, 6, true, 3, 8},   {6, 3, true, 6, 8},    // 3, 6 and 9 below were an 8
        {9, 9, true, 9, 8},   {4, 5, false, 4, 0},  {1, 16, true, 1, 16},
        {0, 4, false, 0, 4},  {2, 0, false, 2, 0},  {16, 2, false, 0, 2},
    };
    for (const Row& r : rows) {
        int n = r.numerator, d = r.denominator;
        EXPECT_EQ(tsdigits::ValidatePair(&n, &d), r.accepted) << r.numerator << "/" << r.denominator;
        EXPECT_EQ(n, r.n) << r.numerator << "/" << r.denominator;
        EXPECT_EQ(d, r.d) << r.numerator << "/" << r.denominator;
    }
    const short stops[] = {3, 5, 0, 7};
    EXPECT_TRUE(NTSVerifyNumber(5, stops));
    EXPECT_FALSE(NTSVerifyNumber(7, stops)) << "the list ends at its first value of 0 or less";
}

TEST(TimeSignatureDigits, MeansAndExtremesOfAProjection)
{
    const short v[] = {4, 1, 1, 6, 6, 2};
    const Proj p{v, 6};
    EXPECT_EQ(tsdigits::Mean(p, 0, 5), 3);    // 20 / 6 rounded
    EXPECT_EQ(tsdigits::Mean(p, 2, 2), 0);    // a range of one entry counts as none
    EXPECT_EQ(tsdigits::Mean(p, 4, 9), 1);    // past the end reads 0: 8 / 6
    EXPECT_EQ(tsdigits::FirstMin(p, 0, 5), 1);
    EXPECT_EQ(tsdigits::FirstMax(p, 0, 5), 3);
    EXPECT_EQ(tsdigits::FirstMin(p, 4, 2), 4) << "an empty range gives its start";
    EXPECT_EQ(p[-1], 0);
    EXPECT_EQ(p[6], 0);
    EXPECT_EQ(p.Max(), 6);
    EXPECT_EQ(p.Mean(), 3);
}

TEST(TimeSignatureDigits, TheDigitOfTwoHoleCodes)
{
    constexpr int kNone = 0xFFFF;
    struct Row
    {
        int upper, lower, digit, open;
    } rows[] = {
        {0x300, 0x300, 3, 1},   // both halves open to the left
        {0x200, 0x300, 3, 0},
        {0x300, 0, 3, 0},
        {0, 0, 8, 1},           // two closed holes of even strokes
        {2, 0x200, 8, 0},       // thin strokes on the two sides an 8 draws thin
        {0, 0x300, 9, 1},       // closed above, open to the left below
        {0, 0x200, 9, 0},
        {3, 0, 6, 1},           // open to the right above
        {2, 2, 6, 0},
        {0x300, 3, 0, 0},
        {kNone, 0, 0, 0},
        {0, kNone, 0, 0},
    };
    for (const Row& r : rows) {
        int open = -1;
        EXPECT_EQ(tsdigits::HoleCodesDigit(r.upper, r.lower, &open), r.digit) << std::hex << r.upper << " " << r.lower;
        EXPECT_EQ(open, r.open) << std::hex << r.upper << " " << r.lower;
    }
}

TEST(TimeSignatureVote, WhatTheStavesOfASystemAgreeOn)
{
    struct Row
    {
        const char* what;
        std::vector<short> codes;
        bool decided;
        int numerator, denominator;
    } rows[] = {
        {"one stave, 3/4", {0x0304}, true, 3, 4},
        {"two of four read 3/4, one 3/8, one nothing", {0x0304, 0x0304, 0x0308, 0}, true, 3, 4},
        {"one stave reading 8/8 once: n + m = 2 passes one", {0x0808}, true, 8, 8},
        {"common time on two of three, nothing on the third", {4, 4, 0}, true, 0, 4},
        {"two staves agree", {0x0304, 0x0304}, true, 3, 4},
        {"one of two staves: n + m = 2 reaches two", {0x0304, 0}, true, 3, 4},
        {"an 8 of one of two staves is not enough", {0x0808, 0}, false, 0, 0},
        {"an 8 on both", {0x0808, 0x0808}, true, 8, 8},
        {"8 and 3 tie: 3", {0x0808, 0x0308}, true, 3, 8},
        {"9 and 3 tie: 3", {0x0908, 0x0308}, true, 3, 8},
        {"the larger numerator wins other ties", {0x0204, 0x0404}, true, 4, 4},
        {"common time on two of three", {4, 4, 0x0304}, true, 0, 4},
        {"cut time on one of three is too few", {2, 0, 0}, false, 0, 0},
        {"cut time on two of three", {2, 2, 0}, true, 0, 2},
        {"numbers outvote a symbol they equal", {4, 0x0404}, true, 4, 4},
        {"nothing found", {0, 0, 0}, false, 0, 0},
        {"numbers above 19 never win", {0x1404, 0x1404}, false, 0, 0},
    };
    for (const Row& r : rows) {
        const tsdigits::TimeVote v = tsdigits::VoteTimeSignature(r.codes.data(), static_cast<int>(r.codes.size()));
        EXPECT_EQ(v.decided, r.decided) << r.what;
        EXPECT_EQ(v.numerator, r.numerator) << r.what;
        EXPECT_EQ(v.denominator, r.denominator) << r.what;
    }
}

TEST(TimeSignatureDigits, StrokeChecksAtTheirBounds)
{
    // A 2's bottom stroke: the last quarter of 8 rows at least 3/8 of 10 wide (4).
    std::vector<short> rows(8, 1);
    rows[6] = rows[7] = 4;
    EXPECT_TRUE(tsdigits::HPCheck2(Proj{rows.data(), 8}, 8, 10));
    rows[7] = 3;
    EXPECT_TRUE(tsdigits::HPCheck2(Proj{rows.data(), 8}, 8, 10)) << "a mean of 3.5 rounds up to 4";
    rows[6] = 3;
    EXPECT_FALSE(tsdigits::HPCheck2(Proj{rows.data(), 8}, 8, 10));
    // A 1 or 4 needs a column of three quarters of the height.
    EXPECT_TRUE(tsdigits::VPCheck14(40, 30));
    EXPECT_FALSE(tsdigits::VPCheck14(40, 29));
    // Two tall strokes with a valley between them (3, 6, 8, 9).
    const short two[] = {2, 20, 20, 6, 6, 6, 20, 20, 2};
    EXPECT_TRUE(tsdigits::VPCheck3689(Proj{two, 9}, 9, 20, 20));
    const short flat[] = {2, 20, 20, 16, 16, 16, 20, 20, 2};
    EXPECT_FALSE(tsdigits::VPCheck3689(Proj{flat, 9}, 9, 20, 20)) << "no valley";
    const short solid[] = {20, 20, 20, 20, 20, 20, 20, 20, 20};
    EXPECT_FALSE(tsdigits::VPCheck3689(Proj{solid, 9}, 9, 20, 20)) << "too many full columns";
}

TEST(TimeSignatureDigits, DegenerateBlocksReadNothing)
{
    test::TestPage page(400, 300);
    page.Stave(20, 380, 100, 20, 2, 5);
    test::PageContext p(page);
    PageDescr& d = p.page();
    d.staveCount = 1;
    d.currentStave = 0;
    test::MakeStaveDescr(d.staves[0], 20, 380, 100, 20, 5, 2);
    short n = -1, den = -1;
    for (QNRECT r : {QNRECT{100, 100, 100, 180}, QNRECT{100, 100, 90, 180}, QNRECT{100, 180, 130, 180}})
        EXPECT_FALSE(p.context.NumTSRecognize(&r, &n, &den, nullptr));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(den, 0);
    QNRECT empty{100, 100, 130, 180};
    EXPECT_FALSE(p.context.NumTSRecognize(&empty, &n, &den, nullptr)) << "no ink";
    QNRECT digit{100, 100, 130, 140};
    EXPECT_EQ(p.context.NTSDigitRecognize(&digit, nullptr, 0, 120, 0), 0);
    // A page without staves reads nothing.
    test::PageContext bare(page);
    QNRECT r{100, 100, 130, 180};
    EXPECT_FALSE(bare.context.NumTSRecognize(&r, &n, &den, nullptr));
}

// One stave (spacing 20, staff height 80 from y = 100, lines 2 px) at 300
// dpi: the resolution unit is 4.
struct TimeStave
{
    TimeStave() : page(600, 300) { page.Stave(20, 580, 100, 20, 2, 5); }
    CRecogRoutines& R()
    {
        if (!context) {
            context = std::make_unique<test::PageContext>(page);
            PageDescr& d = context->page();
            d.staveCount = 1;
            d.currentStave = 0;
            test::MakeStaveDescr(d.staves[0], 20, 580, 100, 20, 5, 2);
            d.staveCursor = &d.staves[0];
        }
        return context->context;
    }
    StaveDescr* Stave() { return &context->page().staves[0]; }
    test::TestPage page;
    std::unique_ptr<test::PageContext> context;
};

TEST(TimeSignatureSearch, ThinTallStrokesAreNoNumbers)
{
    struct Row
    {
        const char* what;
        std::vector<std::pair<int, int>> bars;   // left, width; from y 95 to 185
        bool numeric;
    } rows[] = {
        {"one stroke 3 px wide", {{200, 3}}, false},
        {"one stroke 4 px wide (the unit)", {{200, 4}}, true},
        {"two strokes 5 px wide", {{200, 5}, {215, 5}}, false},
        {"two strokes, the second 6 px wide", {{200, 5}, {215, 6}}, true},
        {"a bar 12 px wide", {{200, 12}}, true},
    };
    for (const Row& r : rows) {
        TimeStave t;
        for (const auto& [x, w] : r.bars)
            t.page.Fill(x, 95, x + w, 185);
        QNRECT block{195, 100, 225, 181};
        EXPECT_EQ(t.R().IsNumTimeSignature(&block, nullptr, t.Stave()), r.numeric) << r.what;
    }
    TimeStave low;
    low.page.Fill(200, 120, 202, 160);   // no taller than the staff height less an eighth
    QNRECT block{195, 100, 225, 181};
    EXPECT_TRUE(low.R().IsNumTimeSignature(&block, nullptr, low.Stave()));
}

TEST(TimeSignatureSearch, NothingOnASolidBlockABlankStaveOrAFlatStave)
{
    TimeStave solid;
    solid.page.Fill(200, 100, 229, 180);
    QNRECT area{20, 100, 180, 181};
    EXPECT_EQ(solid.R().LookForTimeSignature(&area, nullptr, solid.Stave()), 0);
    TimeStave blank;
    area = QNRECT{20, 100, 180, 181};
    EXPECT_EQ(blank.R().LookForTimeSignature(&area, nullptr, blank.Stave()), 0);
    TimeStave flat;
    flat.R();
    for (StaveVCut& c : flat.Stave()->cuts)
        for (int& y : c.lineY)
            y = 100;   // a staff height of 0
    area = QNRECT{20, 100, 180, 181};
    EXPECT_EQ(flat.R().LookForTimeSignature(&area, nullptr, flat.Stave()), 0);
    EXPECT_EQ(flat.R().LookForTimeSignature(&area, nullptr, nullptr), 0);
}

// --- The engraved time page ------------------------------------------------------

struct TimeReading
{
    int read = 0, right = 0, numeric = 0;
    std::map<std::string, std::string> got;   // "4/4" -> what was read
};

TimeReading ReadPage(const test::SignPageTruth& truth)
{
    TimeReading out;
    CRecogRoutines c(nullptr);
    if (!test::LoadStructuredPage(c, test::SignPagesDir() + truth.file, truth.dpi))
        return out;
    for (const test::TimeTruth& t : truth.times) {
        if (t.numerator == 0)
            continue;   // common and cut time are the semicircle road's
        ++out.numeric;
        c.pageDescr->currentStave = static_cast<short>(t.stave);
        // The block from the staff's top to its bottom line, a few pixels
        // wider than the ink.
        QNRECT block{static_cast<short>(t.left - 2), static_cast<short>(t.top - 2), static_cast<short>(t.right + 2),
                     static_cast<short>(t.bottom + 2)};
        short n = 0, d = 0;
        const bool ok = c.NumTSRecognize(&block, &n, &d, nullptr);
        out.read += ok;
        out.right += ok && n == t.numerator && d == t.denominator;
        out.got[std::to_string(t.stave) + ": " + std::to_string(t.numerator) + "/" + std::to_string(t.denominator)] =
            std::to_string(n) + "/" + std::to_string(d);
    }
    return out;
}

TEST(TimePages, TheNumericTimeSignaturesOfTheEngravedPages)
{
    std::vector<test::SignPageTruth> pages = test::ReadSignTruth();
    std::vector<test::SignPageTruth> timePages;
    for (auto& p : pages)
        if (!p.times.empty())
            timePages.push_back(p);
    ASSERT_EQ(timePages.size(), 3u);
    // Right of the ten numeric time signatures per page.
    const std::map<std::string, int> goal = {{"clean", 10}, {"noise", 10}, {"blur", 10}};
    for (const auto& p : timePages) {
        const TimeReading r = ReadPage(p);
        std::string log;
        for (const auto& [want, got] : r.got)
            log += "  " + want + " read " + got + "\n";
        std::printf("%s: %d of %d right, %d read\n%s", p.file.c_str(), r.right, r.numeric, r.read, log.c_str());
        EXPECT_EQ(r.numeric, 10) << p.file;
        EXPECT_GE(r.right, goal.at(p.kind)) << p.file;
    }
}

// The search right of the clef on every stave of a time page: the area
// ends where the clef's ink ends (found as the last dark column before the
// time signature's box).
struct SearchReading
{
    int right = 0, found = 0, total = 0;
    std::string log;
};

SearchReading SearchPage(const test::SignPageTruth& truth)
{
    SearchReading out;
    CRecogRoutines c(nullptr);
    if (!test::LoadStructuredPage(c, test::SignPagesDir() + truth.file, truth.dpi))
        return out;
    for (const test::TimeTruth& t : truth.times) {
        ++out.total;
        c.pageDescr->currentStave = static_cast<short>(t.stave);
        StaveDescr* stave = &c.pageDescr->staves[t.stave];
        QNRECT area = test::AreaAfterClef(c.crle, *stave, t);
        const int code = c.LookForTimeSignature(&area, nullptr, stave);
        const int want = t.numerator == 0 ? (t.denominator == 4 ? 4 : 2) : t.numerator * 256 + t.denominator;
        out.found += code != 0;
        out.right += code == want;
        char line[160];
        std::snprintf(line, sizeof line, "  stave %d: %d/%d found %d/%d (code %d) at %d..%d\n", t.stave, t.numerator,
                      t.denominator, code >= 256 ? code / 256 : 0, code >= 256 ? code % 256 : code, code, area.left,
                      area.right);
        out.log += line;
    }
    return out;
}

TEST(TimePages, TheSearchRightOfTheClef)
{
    std::vector<test::SignPageTruth> pages = test::ReadSignTruth();
    // Right of the twelve time signatures per page, common and cut time
    // among them.
    const std::map<std::string, int> goal = {{"clean", 12}, {"noise", 12}, {"blur", 12}};
    int seen = 0;
    for (const auto& p : pages) {
        if (p.times.empty())
            continue;
        ++seen;
        const SearchReading r = SearchPage(p);
        std::printf("%s: %d of %d right, %d found\n%s", p.file.c_str(), r.right, r.total, r.found, r.log.c_str());
        EXPECT_EQ(r.total, 12) << p.file;
        EXPECT_GE(r.right, goal.at(p.kind)) << p.file;
    }
    EXPECT_EQ(seen, 3);
}

// The same search right of the clef at the line starts of the time-change
// page: 9/8 four times among them, and a 12/8 whose 1 alone is narrower
// than a digit, so the 2 beside it joins its block (read as 2/8 while the
// join reached only 5u).  On the noisy copy one 9/8 is not read and one is
// read as 3/8.
TEST(TimePages, TheSearchRightOfTheClefAtTheTimeChangePagesLineStarts)
{
    const std::map<std::string, int> goal = {{"clean", 12}, {"noise", 10}, {"blur", 12}};
    int seen = 0;
    for (const auto& p : test::ReadSignTruth()) {
        if (p.timesAt.empty())
            continue;
        ++seen;
        const SearchReading r = SearchPage(test::TimesAt(p, 0));
        std::printf("%s: %d of %d right, %d found\n%s", p.file.c_str(), r.right, r.total, r.found, r.log.c_str());
        EXPECT_EQ(r.total, 12) << p.file;
        EXPECT_GE(r.right, goal.at(p.kind)) << p.file;
    }
    EXPECT_EQ(seen, 3);
}

// The entry of a page's time signatures by projections: every stave of the
// time page its own system, the area after its clef in slot 0 and no key;
// the manager's entries per stave.  A voted common or cut time is checked
// again: the blurred page's cut time passes the check, its stroke three
// line distances tall when clean, two rows shorter after the blur (the
// check allows half a unit).
TEST(TimePages, TheProjectionRoadEntersEveryStavesTimeSignature)
{
    std::vector<test::SignPageTruth> pages = test::ReadSignTruth();
    const std::map<std::string, int> goal = {{"clean", 12}, {"noise", 12}, {"blur", 12}};
    for (const auto& p : pages) {
        if (p.times.empty())
            continue;
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(test::LoadStructuredPage(c, test::SignPagesDir() + p.file, p.dpi));
        EXPECT_EQ(test::EnterTimesAfterClefs(c, p), 1);
        const CLocMgrTimeSign& m = c.locPage.m_mgrTimeSign;
        int right = 0;
        std::string log;
        for (const test::TimeTruth& t : p.times) {
            const CLocMgrTimeSign::TLocMgrTimeSignData* e = nullptr;
            for (int i = 0; i < m.GetSymbolCount(); ++i)
                if (m.GetEntry(i) != nullptr && m.GetEntry(i)->stave == t.stave)
                    e = m.GetEntry(i);
            const bool ok = e != nullptr && e->numerator == t.numerator && e->denominator == t.denominator &&
                            e->rect.left < t.right && e->rect.right > t.left;
            right += ok;
            log += "  stave " + std::to_string(t.stave) + ": " + std::to_string(t.numerator) + "/" +
                   std::to_string(t.denominator) + (e == nullptr ? std::string(" none")
                                                              : " entered " + std::to_string(e->numerator) + "/" +
                                                                    std::to_string(e->denominator)) + "\n";
        }
        std::printf("%s: %d of %zu entered right\n%s", p.file.c_str(), right, p.times.size(), log.c_str());
        EXPECT_GE(right, goal.at(p.kind)) << p.file;
        EXPECT_EQ(m.GetSymbolCount(), right) << p.file << ": no wrong entries";
    }
}

// The checks of a voted common or cut time, and the key search's question
// whether a time signature stands at an area's left edge, on the time
// pages: each stave's time signature box (two units wider).
TEST(TimePages, CommonAndCutTimeChecksAndTheKeySearchsQuestion)
{
    // The checks only follow a vote for a symbol; on numbers the cut-time
    // check is not asked here (the 4's stroke passes it).  The key search
    // asks about symbols only.
    struct Row
    {
        int numerator, denominator;   // 0/4 common, 0/2 cut
        bool common;
        int cut;                      // -1 not asked
        bool asked;
    } rows[] = {
        {0, 4, true, 0, true},
        {0, 2, false, 1, true},
        {4, 4, false, -1, false},
        {3, 8, false, -1, false},
    };
    int asked = 0, seen = 0;
    for (const auto& p : test::ReadSignTruth()) {
        if (p.times.empty() || p.kind != "clean")
            continue;
        ++seen;
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(test::LoadStructuredPage(c, test::SignPagesDir() + p.file, p.dpi));
        const int u = c.lineUnit;
        for (const test::TimeTruth& t : p.times)
            for (const Row& r : rows) {
                if (t.numerator != r.numerator || t.denominator != r.denominator)
                    continue;
                StaveDescr& stave = c.pageDescr->staves[t.stave];
                c.pageDescr->currentStave = static_cast<short>(t.stave);
                StaveVCut cut{};
                cut.x = t.left - 2 * u;
                CStaffCuts::GetStaveCutForDescr(&cut, &stave);
                QNRECT area{static_cast<short>(t.left - 2 * u), static_cast<short>(cut.lineY[0] - 2 * u),
                            static_cast<short>(t.right + 2 * u), static_cast<short>(cut.lineY[4] + 2 * u)};
                QNRECT copy = area;
                EXPECT_EQ(c.CheckCCommonTimeSignature(&copy, &cut, nullptr), r.common)
                    << t.stave << ": " << t.numerator << "/" << t.denominator;
                copy = area;
                if (r.cut >= 0) {
                    EXPECT_EQ(c.CheckCCutTimeSignature(&copy, &cut, nullptr), r.cut == 1)
                        << t.stave << ": " << t.numerator << "/" << t.denominator;
                }
                QNRECT at{static_cast<short>(t.left), static_cast<short>(t.top), static_cast<short>(t.right + 4 * u),
                          static_cast<short>(t.bottom)};
                const int code = c.CheckForTimeSignature(&at, nullptr, &stave);
                const int want = t.numerator == 0 ? t.denominator : t.numerator * 256 + t.denominator;
                std::printf("stave %d %d/%d: time signature at its left edge %#x\n", t.stave, t.numerator,
                            t.denominator, code);
                if (r.asked) {
                    EXPECT_NE(code, 0) << t.stave << ": a time signature, " << want;
                    ++asked;
                }
            }
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace qn
