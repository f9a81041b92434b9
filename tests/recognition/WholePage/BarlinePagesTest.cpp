// Barlines of engraved pages: the LilyPond pages in pages/barlines (single
// staves, braced piano systems, bracketed groups of four; clean at 200 and
// 300 dpi, rotated, noisy and blurred at 300) against the signs LilyPond
// drew, read from a render with coloured barlines (make-barline-pages.py).
// Each page goes through the staff detection, the barline detection and the
// conversion into measure columns; the closing table gives, per page,
// barlines found, missed, extra and typed right (a turned page against the
// signs of its straight source, turned with it).  And the same pages on
// eight workers at once, each with its own context, equal to one thread.

#include "../BarlinePagesTruth.h"
#include "../WholePageRun.h"
#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Staff/PageStructureRun.h"
#include "Score/Chunks/BarlineChunk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qn {
namespace {

int TypeOfSign(const std::string& parts)
{
    if (parts == "|")
        return kBarlineSingle;
    if (parts == "||")
        return kBarlineDouble;
    if (parts == "|I")
        return kBarlineFinal;
    if (parts == "I|:")
        return kBarlineBeginRepeat;
    if (parts == ":|I")
        return kBarlineEndRepeat;
    if (parts == ":|I|:" || parts == ":||:")
        return kBarlineDoubleRepeat;
    return 0;
}

// A measure column of a system as the conversion left it, with the middle
// of the system's first stave at its nearest cut.
struct Column
{
    int left, right, type, y;
};

struct PageResult
{
    bool detected = false;
    int staves = 0;
    std::vector<std::vector<Column>> systems;   // per system, its columns
    std::vector<int> firstStaves;
    std::vector<int> firstTops;   // top line of the first stave at its first cut
    std::vector<int> firstTopXs;
};


PageResult Recognize(CRecogRoutines& c, IMGSTRUCT* image, int dpi)
{
    PageResult r;
    if (RunPageStructure(c, image, dpi) != PageStructureResult::Done)
        return r;
    std::memset(c.barlineTable, 0, sizeof(BarlineTable));
    std::memset(c.spaceBarTable, 0, sizeof(BarlineTable));
    c.locPage.Clear();
    if (!c.GetBarLines())
        return r;
    c.ConvertBarlinesToEmf(c.pageDescr, reinterpret_cast<BarlineTable*>(c.barlineTable), 0);
    r.detected = true;
    const PageDescr& page = *c.pageDescr;
    r.staves = page.staveCount;
    const int u = c.lineUnit;
    const CLocMgrBarline& m = c.locPage.m_mgrBarline;
    for (int s = 0; s < page.staveCount;) {
        int end = s + 1;
        while (end < page.staveCount && (page.staves[end].beginFlags & kBeginJoinPrev))
            ++end;
        const BarRow& row = BarTableRow(c.barlineTable, s);
        std::vector<Column> columns;
        const int L = page.staves[s].startX;
        const StaveDescr& first = page.staves[s];
        const auto middleAt = [&](int x) {
            int best = 0;
            for (int k = 1; k < first.cutCount; ++k)
                if (std::abs(first.cuts[k].x - x) < std::abs(first.cuts[best].x - x))
                    best = k;
            const StaveVCut& cut = first.cuts[best];
            return (cut.lineY[0] + cut.lineY[std::max(cut.lineCount - 1, 0)]) / 2;
        };
        for (int e = 2; e < row[0][kRowCount]; ++e) {
            Column col{row[e][kBarLeft], row[e][kBarRight], kBarlineSingle, 0};
            col.y = middleAt((col.left + col.right) / 2);
            for (int i = 0; i < m.GetSymbolCount(); ++i) {
                const auto* rec = static_cast<const CLocMgrBarline::TLocMgrBarlineData*>(m.GetSymbol(i));
                const int x = rec->rect.left + L;
                if (rec->stave == s && x >= col.left - 3 * u && x <= col.right + 3 * u)
                    col.type = rec->type;
            }
            columns.push_back(col);
        }
        r.systems.push_back(columns);
        r.firstStaves.push_back(s);
        r.firstTops.push_back(page.staves[s].cuts[0].lineY[0]);
        r.firstTopXs.push_back(page.staves[s].cuts[0].x);
        s = end;
    }
    c.locPage.Clear();
    return r;
}

struct Score
{
    int truth = 0, found = 0, missed = 0, extra = 0, typed = 0;
};

// The page's columns against the signs of `t`, whose positions are those
// of the straight page; `frame` takes the page's points there.
Score Compare(const BarTruth& t, const PageResult& r, int u, const TruthFrame& frame)
{
    Score sc;
    std::vector<bool> seen(t.staves.size(), false);
    for (size_t k = 0; k < r.systems.size(); ++k) {
        // The truth's stave at the system's first stave, by its place.
        int s0 = TruthStaveAt(t, frame, r.firstTopXs[k], r.firstTops[k], u);
        if (s0 < 0) {
            sc.extra += static_cast<int>(r.systems[k].size());
            continue;
        }
        // A system found from its second stave on is still that system.
        s0 -= s0 % std::max(t.perSystem, 1);
        if (seen[static_cast<size_t>(s0)]) {
            sc.extra += static_cast<int>(r.systems[k].size());
            continue;
        }
        seen[static_cast<size_t>(s0)] = true;
        const std::vector<Sign>& signs = t.staves[static_cast<size_t>(s0)];
        const std::vector<Column>& cols = r.systems[k];
        sc.truth += static_cast<int>(signs.size());
        std::vector<bool> used(cols.size(), false);
        for (size_t i = 0; i < signs.size(); ++i) {
            int match = -1;
            for (size_t c = 0; c < cols.size() && match < 0; ++c)
                if (!used[c] && frame.X(cols[c].left, cols[c].y) <= signs[i].right + 3 * u &&
                    frame.X(cols[c].right, cols[c].y) >= signs[i].left - 3 * u)
                    match = static_cast<int>(c);
            if (match < 0) {
                ++sc.missed;
                continue;
            }
            used[static_cast<size_t>(match)] = true;
            ++sc.found;
            sc.typed += cols[static_cast<size_t>(match)].type == TypeOfSign(signs[i].parts);
        }
        for (bool u2 : used)
            sc.extra += !u2;
    }
    // Systems the page lost count as missed whole.
    for (size_t i = 0; i < t.staves.size(); i += static_cast<size_t>(std::max(1, t.perSystem)))
        if (!seen[i]) {
            sc.truth += static_cast<int>(t.staves[i].size());
            sc.missed += static_cast<int>(t.staves[i].size());
        }
    return sc;
}

TEST(BarlinePages, FoundMissedExtraAndTyped)
{
    const std::vector<BarTruth> truth = ReadBarTruth();
    if (truth.empty())
        GTEST_SKIP() << "no barline pages";
    std::ostringstream table;
    table << "page                               staves truth found missed extra typed\n";
    Score all;
    for (const BarTruth& t : truth) {
        IMGSTRUCT* image = LoadImg((BarPagesDir() + t.file).c_str());
        ASSERT_NE(image, nullptr) << t.file;
        // A turned page is judged by the signs of its straight source.
        const TruthFrame frame(t.angle, GetWidth(image), GetHeight(image));
        const BarTruth* signs = JudgingTruth(truth, t);
        ASSERT_NE(signs, nullptr) << t.file;
        CRecogRoutines c(nullptr);
        const PageResult r = Recognize(c, image, t.dpi);
        FreeImg(image);
        const int u = std::max(t.dpi >> 6, 1);
        const Score sc = Compare(*signs, r, u, frame);
        char line[200];
        std::snprintf(line, sizeof line, "%-34s %6d %5d %5d %6d %5d %5d\n", t.file.c_str(), r.staves, sc.truth, sc.found,
                      sc.missed, sc.extra, sc.typed);
        table << line;
        all.truth += sc.truth;
        all.found += sc.found;
        all.missed += sc.missed;
        all.extra += sc.extra;
        all.typed += sc.typed;
        // What the barline stage reaches today: single staves, clean or
        // degraded, straight or turned by half a degree, lose no barline,
        // type each right and take no stem for one.  A page whose staves the
        // staff detection does not all find is only measured.
        const bool straight = t.kind != "rotated" || t.angle < 0.75;
        if (t.file.rfind("barlines-single", 0) == 0 && straight) {
            EXPECT_EQ(r.staves, static_cast<int>(t.staves.size())) << t.file;
            EXPECT_EQ(sc.missed, 0) << t.file;
            EXPECT_EQ(sc.typed, sc.found) << t.file;
            EXPECT_EQ(sc.extra, 0) << t.file;
        }
        // Braced and bracketed systems, as straight and not blurred past
        // their staff lines, lose no barline either; but on the 200-dpi
        // group page one stave stands two line spacings below the one above,
        // a beam between them, and is traced as one with it, and on the
        // group page turned by half a degree two staves are not found
        // (their systems' barlines are still found in the others).
        const bool groups = t.file.rfind("barlines-group", 0) == 0;
        if (straight && !(groups && t.kind == "blur") && t.file.rfind("barlines-single", 0) != 0) {
            if (t.file != "barlines-group-200.tif" && t.file != "barlines-group-rot0.5.tif") {
                EXPECT_EQ(r.staves, static_cast<int>(t.staves.size())) << t.file;
            }
            EXPECT_EQ(sc.missed, 0) << t.file;
            EXPECT_EQ(sc.typed, sc.found) << t.file;
            EXPECT_EQ(sc.extra, 0) << t.file;
        }
    }
    char line[200];
    std::snprintf(line, sizeof line, "%-34s %6s %5d %5d %6d %5d %5d\n", "all", "", all.truth, all.found, all.missed,
                  all.extra, all.typed);
    table << line;
    std::printf("%s", table.str().c_str());
    EXPECT_EQ(all.truth, 525);
    EXPECT_GE(all.found, 422);
    EXPECT_GE(all.typed, 415);
    EXPECT_LE(all.extra, 2);
}

TEST(BarlinePages, BracketedGroupsAreLinked)
{
    // The choir's two systems of four bracketed staves.
    IMGSTRUCT* image = LoadImg((std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/choir-300.tif").c_str());
    ASSERT_NE(image, nullptr);
    CRecogRoutines c(nullptr);
    const PageResult r = Recognize(c, image, 300);
    FreeImg(image);
    ASSERT_TRUE(r.detected);
    ASSERT_EQ(r.staves, 8);
    const int expected[8] = {4, 12, 12, 8, 4, 12, 12, 8};
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(c.pageDescr->staves[s].bracketFlags, expected[s]) << s;
        EXPECT_EQ(c.pageDescr->staves[s].braceFlags, 0) << s;
    }
}

TEST(BarlinePages, EightWorkersAtOnceEqualOneThread)
{
    const std::vector<BarTruth> truth = ReadBarTruth();
    if (truth.empty())
        GTEST_SKIP() << "no barline pages";
    std::vector<IMGSTRUCT*> images;
    std::vector<int> dpis;
    for (const BarTruth& t : truth) {
        images.push_back(LoadImg((BarPagesDir() + t.file).c_str()));
        dpis.push_back(t.dpi);
    }
    auto describe = [](const PageResult& r) {
        std::ostringstream o;
        o << r.staves;
        for (const auto& sys : r.systems)
            for (const Column& c : sys)
                o << " " << c.left << "-" << c.right << ":" << c.type;
        return o.str();
    };
    std::vector<std::string> alone(images.size());
    {
        CRecogRoutines c(nullptr);
        for (size_t i = 0; i < images.size(); ++i)
            alone[i] = describe(Recognize(c, images[i], dpis[i]));
    }
    std::vector<std::vector<std::string>> together(8, std::vector<std::string>(images.size()));
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([&, w] {
            CRecogRoutines c(nullptr);
            for (size_t k = 0; k < images.size(); ++k) {
                const size_t i = (k + static_cast<size_t>(w)) % images.size();
                together[static_cast<size_t>(w)][i] = describe(Recognize(c, images[i], dpis[i]));
            }
        });
    for (std::thread& t : workers)
        t.join();
    for (int w = 0; w < 8; ++w)
        for (size_t i = 0; i < images.size(); ++i)
            EXPECT_EQ(together[static_cast<size_t>(w)][i], alone[i]) << truth[i].file << " worker " << w;
    for (IMGSTRUCT* image : images)
        FreeImg(image);
}


// What the whole run gave on the lines of the barline pages: lines and
// measures, and those of the lines whose measure count is right.
struct WholeRunLineCounts
{
    int lines = 0, linesRight = 0, measures = 0, measuresRight = 0;
};

// A barline page through the program's recognition run: the measures of
// each line of the score a user gets (none when the page failed), printed
// beside the source's and added to counts.
std::vector<int> MeasuresOfTheWholeRun(const BarTruth& t, WholeRunLineCounts& counts, bool& recognized)
{
    test::WholePageRun run(BarPagesDir() + t.file);
    recognized = run.recognized;
    const std::vector<int> want = MeasuresPerLineDrawn(t);
    const std::vector<int> got = run.recognized ? run.MeasuresPerLine() : std::vector<int>();
    std::printf("%-28s lines %zu/%zu measures", t.file.c_str(), got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const int g = i < got.size() ? got[i] : 0;
        std::printf(" %d/%d", g, want[i]);
        counts.measures += want[i];
        ++counts.lines;
        if (g == want[i]) {
            counts.measuresRight += g;
            ++counts.linesRight;
        }
    }
    std::printf("\n");
    return got;
}

TEST(BarlinePages, MeasuresThroughTheWholeRun)
{
    // The clean 300-dpi pages and their noisy copies through the program's
    // recognition run, every symbol pass, the merge and the recalculation
    // included: the measures of each line of the score a user gets against
    // the source's, counted in the lines whose count is right.  (On the
    // noisy copies a clef change beside a barline is missed and its spine
    // left as a stick, which must not become a barline.)
    const std::vector<BarTruth> truth = ReadBarTruth();
    if (truth.empty())
        GTEST_SKIP() << "no barline pages";
    WholeRunLineCounts counts;
    for (const BarTruth& t : truth) {
        if (!(t.kind == "clean" && t.dpi == 300) && t.kind != "noise")
            continue;
        bool recognized = false;
        const std::vector<int> got = MeasuresOfTheWholeRun(t, counts, recognized);
        const std::vector<int> want = MeasuresPerLineDrawn(t);
        ASSERT_EQ(got.size(), want.size()) << t.file;
        if (t.file.rfind("barlines-single", 0) == 0) {
            // The first line ends without a barline (the second opens with
            // a repeat sign); its last measure line still divides it.
            EXPECT_EQ(got[0], want[0]) << t.file;
        }
    }
    std::printf("lines counted right %d/%d, measures %d/%d\n", counts.linesRight, counts.lines, counts.measuresRight,
                counts.measures);
    EXPECT_EQ(counts.linesRight, counts.lines);
    EXPECT_EQ(counts.measuresRight, counts.measures);
}


TEST(BarlinePages, SystemsAreBracedAndBracketed)
{
    // On the clean piano pages every two staves the staff detection joins
    // within one of LilyPond's systems are linked by the brace, on the group
    // pages by the bracket; nothing else is linked (staves of two systems
    // that the detection joins have nothing between them).
    const std::vector<BarTruth> truth = ReadBarTruth();
    int linked = 0;
    for (const BarTruth& t : truth) {
        const bool piano = t.file.rfind("barlines-piano", 0) == 0;
        const bool group = t.file.rfind("barlines-group", 0) == 0;
        if (!(piano || group) || t.kind != "clean")
            continue;
        IMGSTRUCT* image = LoadImg((BarPagesDir() + t.file).c_str());
        ASSERT_NE(image, nullptr) << t.file;
        CRecogRoutines c(nullptr);
        const PageResult r = Recognize(c, image, t.dpi);
        FreeImg(image);
        ASSERT_TRUE(r.detected) << t.file;
        const PageDescr& page = *c.pageDescr;
        const int u = std::max(t.dpi >> 6, 1);
        // LilyPond's stave at a stave's top line, -1 when none.
        const auto source = [&](int s) {
            for (size_t i = 0; i < t.tops.size(); ++i)
                if (std::abs(t.tops[i] - page.staves[s].cuts[0].lineY[0]) <= 4 * u)
                    return static_cast<int>(i);
            return -1;
        };
        const auto joined = [&](int s) {   // stave s with the one below it
            if (s < 0 || s + 1 >= page.staveCount || !(page.staves[s + 1].beginFlags & kBeginJoinPrev))
                return false;
            const int a = source(s), b = source(s + 1);
            return a >= 0 && b == a + 1 && a / t.perSystem == b / t.perSystem;
        };
        for (int s = 0; s < page.staveCount; ++s) {
            // A stave the detection made up (LilyPond has none there) is
            // judged by nothing.
            if (source(s) < 0 || (s + 1 < page.staveCount && source(s + 1) < 0) || (s > 0 && source(s - 1) < 0))
                continue;
            const int links = (joined(s) ? 4 : 0) | (joined(s - 1) ? 8 : 0);
            EXPECT_EQ(page.staves[s].braceFlags, piano ? links : 0) << t.file << " stave " << s;
            EXPECT_EQ(page.staves[s].bracketFlags, piano ? 0 : links) << t.file << " stave " << s;
            linked += joined(s);
        }
    }
    std::printf("staves linked %d\n", linked);
    EXPECT_GE(linked, 45);
}

TEST(BarlinePages, TurnedPagesThroughTheWholeRun)
{
    // The copies turned by one and two degrees through the program's run:
    // at one degree the staff detection misses staves but their skew turns
    // the page back; at two it finds no stave and the tilt of the ink does.
    // Every line comes back; the single staves with every measure right.
    const std::vector<BarTruth> truth = ReadBarTruth();
    if (truth.empty())
        GTEST_SKIP() << "no barline pages";
    WholeRunLineCounts counts;
    for (const BarTruth& t : truth) {
        if (t.kind != "rotated" || t.file.find("-rot0.5") != std::string::npos)
            continue;
        bool recognized = false;
        const std::vector<int> got = MeasuresOfTheWholeRun(t, counts, recognized);
        const std::vector<int> want = MeasuresPerLineDrawn(t);
        EXPECT_TRUE(recognized) << t.file;
        if (t.file.rfind("barlines-group-rot1", 0) != 0) {
            EXPECT_EQ(got.size(), want.size()) << t.file;
        }
        if (t.file.rfind("barlines-single", 0) == 0) {
            EXPECT_EQ(got, want) << t.file;
        }
    }
    std::printf("lines counted right %d/%d, measures %d/%d\n", counts.linesRight, counts.lines, counts.measuresRight,
                counts.measures);
}

} // namespace
} // namespace qn
