// The clef search: its decisions as tables, the shape tests' gates and
// grades on drawn pictures, the percussion bars, the keep-the-best rule, and
// the clefs of an engraved page (pages/signs, made by make-sign-pages.py:
// treble, bass, alto, tenor, mezzo-soprano and percussion clefs at stave
// starts and as smaller changes inside measures; clean at 300 dpi, noisy
// and blurred) through the staff detection.  The page figures are those of
// docs/recognition-accuracy.md; a test fails when one drops by more than a
// point.

#include "../LocTestSupport.h"
#include "../NoteFixtures.h"
#include "../RecognizerPageImage.h"
#include "../SignPagesTruth.h"
#include "../StaffTestSupport.h"
#include "../WholePageRun.h"

#include "Mac/MacOthers/Imaging/Img.h"
#include "Mac/MacOthers/Imaging/ImgFiles.h"
#include "Mac/MacMFC/Core/StandInCalls.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocMgrClef.h"
#include "Recognition/Barlines/BarlineTable.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocMgrBarline.h"
#include "Score/Chunks/ClefChunk.h"
#include "Score/Chunks/KeySignatureChunk.h"
#include "Score/Chunks/NoteChunk.h"
#include "Score/Chunks/StemChunk.h"
#include "Score/Chunks/VerticalEventChunk.h"
#include "Score/Structure/Measure.h"
#include "Score/Structure/Score.h"
#include "Score/Structure/System.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Recognition/Signs/ClefRules.h"
#include "Recognition/Signs/ClefShapes.h"
#include "Recognition/Staff/PageStructureRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qn {
namespace {

using test::NoteDrawing;
using test::PageContext;
using test::TestPage;

// --- Decisions as tables ----------------------------------------------------

TEST(ClefRules, TheStartClefFromTheThreeBestScores)
{
    struct Row
    {
        double treble, bass, c;
        int cKind, expected;
    } rows[] = {
        {0.64, 0.66, 0.55, 4, -1},   // exactly at the thresholds: not enough, the percussion test decides
        {-1, -1, -1, 4, -1},         // nothing scored
        {0.641, 0.66, 0.55, 4, 0},   // a passing treble below a failing bass: none
        {0.67, 0.66, 0.55, 4, 1},
        {0.64, 0.661, 0.55, 4, 2},
        {0.64, 0.66, 0.551, 5, 5},
        {0.8, 0.8, 0.1, 4, 1},       // the treble clef wins ties
        {0.8, 0.8, 0.8, 3, 1},
        {0.7, 0.9, 0.2, 4, 2},
        {0.7, 0.9, 0.9, 4, 2},       // the bass clef wins a tie with the C clef
        {0.7, 0.9, 0.95, 4, 4},
        {0.9, 0.5, 0.95, 3, 3},      // a treble above its threshold loses to a better C clef
        {0.6, 0.9, 0.95, 5, 5},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChooseBeginClef(r.treble, r.bass, r.c, r.cKind), r.expected)
            << r.treble << " " << r.bass << " " << r.c;
}

TEST(ClefRules, TheOctaveMarkIsANarrowFigureThatEndsInItsBand)
{
    // A staff space of 20 pixels; the clef 30 columns wide.
    const auto columns = [](int from, int to, short height) {
        std::vector<short> p(30, 0);
        for (int x = from; x < to; ++x)
            p[static_cast<size_t>(x)] = height;
        return p;
    };
    // Specks of a noisy scan at the clef's edges, a pixel or two each.
    const auto specked = [](std::vector<short> p) {
        p[0] = 1;
        p[1] = 1;
        p[28] = 2;
        return p;
    };
    struct Row
    {
        const char* name;
        std::vector<short> band, beyond;
        bool mark;
    } rows[] = {
        {"a figure 8 of 12 columns", columns(8, 20, 6), columns(0, 0, 0), true},
        {"nothing under the clef", columns(0, 0, 0), columns(0, 0, 0), false},
        {"a speck", columns(10, 12, 2), columns(0, 0, 0), false},
        {"a line going on below (a brace, a stem)", columns(2, 5, 20), columns(2, 5, 10), false},
        {"ink across the clef's width (a beam, a slur)", columns(0, 30, 3), columns(0, 0, 0), false},
        {"a figure with a little below it", columns(8, 20, 6), columns(10, 11, 2), true},
        {"a figure among specks of dirt", specked(columns(8, 20, 6)), specked(columns(0, 0, 0)), true},
        {"specks of dirt alone", specked(columns(0, 0, 0)), columns(0, 0, 0), false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ShowsOctaveMark(r.band, r.beyond, 20.0), r.mark) << r.name;
    EXPECT_FALSE(ShowsOctaveMark({}, {}, 20.0));
    EXPECT_FALSE(ShowsOctaveMark(columns(8, 20, 6), columns(0, 0, 0), 0.0));
}

// Crops of real editions' first systems (pages/real, README there): the
// guitar's and the tenor's treble clefs with their small 8 below, plain
// treble and bass clefs beside them and in a braced piano system, a piano
// system whose treble clef carries its 8 above and whose bass clef carries
// it below; a voice in the soprano clef, and a choir's treble,
// mezzo-soprano, alto and F clef on the middle line.
TEST(ClefPages, OctaveClefsOfRealPagesAndThePlainOnesBesideThem)
{
    struct Page
    {
        const char* file;
        std::vector<int> clefs;  // of the staves, top to bottom
    } pages[] = {
        {"guitar-octave-clef.tif", {kClefTrebleOttavaBassa}},
        {"choir-tenor-octave-clef.tif", {kClefTreble, kClefTreble, kClefTrebleOttavaBassa, kClefBass}},
        {"piano-plain-clefs.tif", {kClefTreble, kClefBass}},
        {"voice-soprano-clef.tif", {kClefSoprano, kClefSoprano}},
        {"choir-c-clefs-and-baritone.tif", {kClefTreble, kClefMezzoSoprano, kClefAlto, kClefAlto, kClefBaritoneF}},
        {"piano-octave-clefs-above-and-below.tif", {kClefTrebleOttavaAlta, kClefBassOttavaBassa}},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.file);
        CRecogRoutines c(nullptr);
        ASSERT_TRUE(test::LoadStructuredPage(c, std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/" + p.file,
                                             300));
        PageDescr& page = *c.pageDescr;
        std::vector<int> found;
        for (int k = 0; k < page.staveCount; ++k) {
            page.currentStave = k;
            page.staveCursor = &page.staves[k];
            QNRECT r{};
            found.push_back(c.BegClefRecognize(&r, nullptr, &page.staves[k], k));
        }
        EXPECT_EQ(found, p.clefs);
    }
}

// The choir's first system through the page pass: its F clef on the middle
// line puts the first sharp of a key on the middle line, where the quarter
// rest opening a measure stands; the rest is no key change, and no staff
// changes key.
TEST(ClefPages, ARestOnTheMiddleLineUnderTheFClefThereIsNoKeyChange)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/choir-c-clefs-and-baritone.tif");
    ASSERT_TRUE(run.recognized);
    int measures = 0, keys = 0;
    for (CSystem* head : run.creator->GetLineHeads())
        for (CSystem* m = head; m != nullptr; m = m->GetNextSystem()) {
            if (m != head && run.creator->IsMeasureFirstInSystem(m))
                break;
            for (int staff = 0; staff < 5; ++staff) {
                const CMeasure* measure = m->GetMeasureRef(staff);
                ASSERT_NE(measure, nullptr);
                const CKeySignatureChunk* key = measure->GetKeySignature();
                keys += key != nullptr && key->GetAccidentalCount() > 0 ? 1 : 0;
            }
            ++measures;
        }
    EXPECT_EQ(measures, 6);
    EXPECT_EQ(keys, 0);
}

// The clef type of each event of the lower stave, measure by measure, on
// a page of one line (0 where an event holds no clef).
std::vector<std::vector<int>> LowerStaveClefs(const test::PageScoreRun& run)
{
    std::vector<std::vector<int>> clefs;
    CSystem* head = run.creator->GetLineHeads().front();
    for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
        if (s != head && run.creator->IsMeasureFirstInSystem(s))
            break;
        const CMeasure* lower = s->GetMeasureRef(1);
        if (lower == nullptr)
            break;
        clefs.emplace_back();
        for (const CVerticalEventChunk* event : lower->GetVerticalEvents())
            clefs.back().push_back(event->GetClef() != nullptr ? static_cast<int>(event->GetClef()->GetClefType()) : 0);
    }
    return clefs;
}

// A line of a real edition whose left hand changes to the treble clef after
// the first beat of the line's first measure (the small clef close before
// the next note) and back to the bass clef before the last beat of its
// fourth: every event takes the clef printed before it, until the next, and
// the clef leaves nothing beside the note after it (the end of its curve
// read as a flat).
TEST(ClefPages, EveryEventTakesTheClefPrintedBeforeIt)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) + "/tests/recognition/pages/real/piano-clef-change-after-the-first-beat.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_EQ(run.creator->GetLineHeads().size(), 1u);
    std::vector<int> firstPitches;
    if (const CMeasure* first = run.creator->GetLineHeads().front()->GetMeasureRef(1))
        for (CDurationChunk* d = first->GetNextStem(nullptr); d != nullptr; d = first->GetNextStem(d)) {
            const auto* stem = dynamic_cast<const CStemChunk*>(d);
            if (const CNoteChunk* head = stem != nullptr ? stem->GetFirstNote() : nullptr)
                firstPitches.push_back(head->GetMidiPitch(false));
        }
    EXPECT_EQ(firstPitches, (std::vector<int>{57, 65, 64, 62}));   // A3, then F4 E4 D4 under the treble clef
    std::vector<std::vector<int>> clefs;
    CSystem* head = run.creator->GetLineHeads().front();
    for (CSystem* s = head; s != nullptr; s = s->GetNextSystem()) {
        if (s != head && run.creator->IsMeasureFirstInSystem(s))
            break;
        const CMeasure* lower = s->GetMeasureRef(1);
        ASSERT_NE(lower, nullptr);
        clefs.emplace_back();
        for (const CVerticalEventChunk* event : lower->GetVerticalEvents())
            clefs.back().push_back(event->GetClef() != nullptr ? static_cast<int>(event->GetClef()->GetClefType()) : 0);
    }
    const std::vector<std::vector<int>> expected = {{kClefBass, kClefTreble, kClefTreble, kClefTreble},
                                                    {kClefTreble, kClefTreble, kClefTreble, kClefTreble},
                                                    {kClefTreble, kClefTreble, kClefTreble, kClefTreble},
                                                    {kClefTreble, kClefTreble, kClefBass}};
    EXPECT_EQ(clefs, expected);
}

// The same line on the copy at 200 dpi, where the small treble clef is 45
// rows tall and 23 columns wide and its main stroke, crossing a staff line
// as it falls to the left, moves on by more than its own width under the
// line.  The clef is read: the events after it take the treble clef, until
// the bass clef before the last beat of the fourth measure.
TEST(ClefPages, ASmallTrebleClefAt200DpiIsAClefChange)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-clef-change-after-the-first-beat-200.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_EQ(run.creator->GetLineHeads().size(), 1u);
    const std::vector<std::vector<int>> clefs = LowerStaveClefs(run);
    ASSERT_EQ(clefs.size(), 4u);
    const std::vector<std::vector<int>> firstThree = {{kClefBass, kClefTreble, kClefTreble, kClefTreble},
                                                      {kClefTreble, kClefTreble, kClefTreble, kClefTreble},
                                                      {kClefTreble, kClefTreble, kClefTreble, kClefTreble}};
    EXPECT_EQ(std::vector<std::vector<int>>(clefs.begin(), clefs.begin() + 3), firstThree);
    ASSERT_GE(clefs[3].size(), 3u);
    EXPECT_EQ(clefs[3][0], kClefTreble);
    EXPECT_EQ(clefs[3][1], kClefTreble);
    EXPECT_EQ(clefs[3].back(), kClefBass);
}

// Another line of the same piece at 200 dpi: the left hand opens on a bass
// clef, an eighth and an eighth rest, and changes to the treble clef for
// the rest of the line (a bass clef again at its end, for the next line).
// The small clef's lower loop shows a single row of its hole under the
// widest one, its strokes as thick as at any size: measured per half of
// the clef's width, the loop gave the clef too little.  Per two of the rows
// the hole shows, the clef is read, and the line's next three measures are
// in the treble clef.
TEST(ClefPages, ASmallTrebleClefWithAShallowLowerLoopIsAClefChange)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-clef-change-after-an-eighth-200.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_EQ(run.creator->GetLineHeads().size(), 1u);
    const std::vector<std::vector<int>> clefs = LowerStaveClefs(run);
    ASSERT_EQ(clefs.size(), 4u);
    ASSERT_GE(clefs[0].size(), 3u);
    EXPECT_EQ(clefs[0][0], kClefBass);
    EXPECT_EQ(clefs[0].back(), kClefTreble);
    for (size_t m = 1; m < 3; ++m)
        for (int clef : clefs[m])
            EXPECT_EQ(clef, kClefTreble) << "measure " << m;
    ASSERT_FALSE(clefs[3].empty());
    EXPECT_EQ(clefs[3][0], kClefTreble);
}

// The same line on a blurred copy (a Gaussian blur of 1.2 pixels): the
// strokes spread into wide grey ramps, and a split between ink and paper
// taken too near the paper's level fills the small clef's upper loop, so
// that the clef is no longer read.  With the split held between the ink's
// level and the paper's, the line reads as the clean one: the treble clef
// after the first beat and the bass clef before the last.
TEST(ClefPages, ASmallTrebleClefOnABlurredCopyIsAClefChange)
{
    test::PageScoreRun run(std::string(QN_SOURCE_DIR) +
                           "/tests/recognition/pages/real/piano-clef-change-after-the-first-beat-blurred.tif");
    ASSERT_TRUE(run.recognized);
    ASSERT_EQ(run.creator->GetLineHeads().size(), 1u);
    const std::vector<std::vector<int>> expected = {{kClefBass, kClefTreble, kClefTreble, kClefTreble},
                                                    {kClefTreble, kClefTreble, kClefTreble, kClefTreble},
                                                    {kClefTreble, kClefTreble, kClefTreble, kClefTreble},
                                                    {kClefTreble, kClefTreble, kClefBass}};
    EXPECT_EQ(LowerStaveClefs(run), expected);
}

TEST(ClefRules, TheCClefKindFromWhereItStands)
{
    // Staff height 80: alto while the margins differ by less than 20.
    struct Row
    {
        int m1, m2, kind;
    } rows[] = {
        {-10, -10, kClefAlto}, {0, 19, kClefAlto}, {19, 0, kClefAlto}, {0, 20, kClefTenor},
        {-20, 10, kClefTenor}, {20, 0, kClefMezzoSoprano}, {30, -5, kClefMezzoSoprano},
        // From a space and a half off the middle line on: the outer lines.
        {29, -30, kClefMezzoSoprano}, {30, -30, kClefSoprano}, {40, -40, kClefSoprano},
        {-30, 29, kClefTenor}, {-30, 30, kClefBaritoneC}, {-45, 35, kClefBaritoneC},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CClefKind(r.m1, r.m2, 80), r.kind) << r.m1 << " " << r.m2;
    // The F clef: its body's top at the top line, or a space lower.
    EXPECT_EQ(FClefKind(3, 80), kClefBass);
    EXPECT_EQ(FClefKind(-4, 80), kClefBass);
    EXPECT_EQ(FClefKind(10, 80), kClefBass);
    EXPECT_EQ(FClefKind(11, 80), kClefBaritoneF);
    EXPECT_EQ(FClefKind(24, 80), kClefBaritoneF);
    // As changes inside a measure: 0x84 on the middle line, 0x85 placed high.
    EXPECT_EQ(CClefKind(-8, -8, 80) | kClefInMeasure, 0x84);
    EXPECT_EQ(CClefKind(-25, 5, 80) | kClefInMeasure, 0x85);
}

TEST(ClefRules, ADarkStretchBeforeTheClefIsSkipped)
{
    // Staff height 80: dark is more than 10 black pixels, a gap column at
    // most 1; within the first 27 columns two gap columns do, further
    // right the gap must reach 5 columns past its first.
    auto columns = [](std::initializer_list<std::pair<int, int>> runs) {
        std::vector<short> p;
        for (const auto& [n, v] : runs)
            p.insert(p.end(), static_cast<size_t>(n), static_cast<short>(v));
        return p;
    };
    struct Row
    {
        std::vector<short> projection;
        int skip;
    } rows[] = {
        {columns({{6, 80}, {2, 0}, {20, 40}, {10, 10}}), 8},  // a bar, two white columns, the clef
        {columns({{6, 80}, {1, 0}, {20, 40}}), 0},            // one white column is not a gap
        {columns({{3, 0}, {20, 40}, {3, 10}}), 3},            // white first: the clef's own start
        {columns({{30, 40}, {5, 0}, {10, 40}}), 0},           // further right five white columns are not enough
        {columns({{30, 40}, {6, 0}, {10, 40}}), 36},          // six are (the sixth lies 5 past the first)
        {columns({{6, 5}, {2, 0}, {20, 40}}), 8},             // the stretch before needs no darkness of its own
        {columns({{40, 0}}), 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SkipLeadingDarkStretch(r.projection, 80), r.skip);
}

TEST(ClefShapeTables, GradesAtTheLimitsAndUnmeasurable)
{
    // Every feature of the three tables: at a and d 0, at e and f 1,
    // unmeasurable (a - 1) 0.
    for (ClefShapeTest test : {kClefShapeBass, kClefShapeTreble, kClefShapeC}) {
        std::vector<TFeatureRange> table = ClefFeatureTable(test);
        const int n = static_cast<int>(table.size());
        for (int i = 0; i + 1 < n; ++i) {
            struct Probe
            {
                double value, grade;
            } probes[] = {{table[i].min, table[i].min == table[i].fullMin ? 1.0 : 0.0},
                          {table[i].max, table[i].max == table[i].fullMax ? 1.0 : 0.0},
                          {table[i].fullMin, 1.0},
                          {table[i].fullMax, 1.0},
                          {table[i].min - 1.0, 0.0}};
            for (const Probe& p : probes) {
                std::vector<TFeatureRange> t = ClefFeatureTable(test);
                for (auto& f : t)
                    f.value = f.min - 1.0;
                t[i].value = p.value;
                FeaturesCalculate(t.data(), n);
                EXPECT_DOUBLE_EQ(t[i].membership, p.grade) << "test " << test << " feature " << i << " at " << p.value;
            }
        }
    }
    // A ramp shorter than 0.00001 grades 0.5 between its ends.
    TFeatureRange steep[2] = {{1, 0.2, 1, 0.200001, 0.5, 0.2000005, 0}, {}};
    FeaturesCalculate(steep, 2);
    EXPECT_DOUBLE_EQ(steep[0].membership, 0.5);
    // The weighted mean: the bass table's weights sum to 13.
    std::vector<TFeatureRange> bass = ClefFeatureTable(kClefShapeBass);
    for (auto& f : bass)
        f.value = f.fullMin;
    bass[8].value = bass[8].min - 1;   // the dots, weight 1.5
    EXPECT_NEAR(FeaturesCalculate(bass.data(), static_cast<int>(bass.size())), 11.5 / 13, 1e-12);
}

// --- Drawn pictures ---------------------------------------------------------

// A page of one stave (lines 2 px thick, spacing 20: staff height 80 from
// y = 100) with its description.
struct ClefPage
{
    static constexpr int kTop = 100, kSpacing = 20, kH = 80, kStart = 60, kEnd = 900;
    explicit ClefPage(int lines = 5) : page(1000, 400), lines(lines) { page.Stave(kStart, kEnd, kTop, kSpacing, 2, lines); }
    PageContext& Context()
    {
        if (!context) {
            context = std::make_unique<PageContext>(page);
            PageDescr& d = context->page();
            d.staveCount = 1;
            d.currentStave = 0;
            test::MakeStaveDescr(d.staves[0], kStart, kEnd, kTop, kSpacing, lines, 2);
            d.staveCursor = &d.staves[0];
        }
        return *context;
    }
    CRecogRoutines& R() { return Context().context; }
    QNRECT Candidate(int left, int right) const
    {
        return QNRECT{static_cast<short>(left), kTop, static_cast<short>(right), kTop + kH};
    }
    TestPage page;
    int lines;
    std::unique_ptr<PageContext> context;
};

TEST(ClefShapes, TheBassTestNeedsFiveLinesAtTheFirstCut)
{
    for (int lines : {4, 5, 6}) {
        ClefPage p(lines);
        p.page.Fill(210, 102, 216, 158);
        QNRECT r = p.Candidate(200, 240);
        const double v = p.R().ClefBass(&r, nullptr, 1);
        if (lines == 5)
            EXPECT_GT(v, 0.0);
        else
            EXPECT_EQ(v, 0.0) << lines << " lines";
    }
}

TEST(ClefShapes, TrebleGatesKeepTheRectangle)
{
    struct Row
    {
        int width;
        int inkTop, inkBottom;
        bool gated;
    } rows[] = {
        {19, 60, 200, true},    // narrower than a quarter of the staff height
        {20, 60, 200, false},
        {161, 60, 200, true},   // wider than twice the staff height
        {40, 130, 148, true},   // lower than a quarter of it
        {40, 130, 152, false},
    };
    for (const Row& row : rows) {
        ClefPage p;
        const int left = 300;
        p.page.Fill(left + row.width / 2 - 2, row.inkTop, left + row.width / 2 + 2, row.inkBottom);
        QNRECT r = p.Candidate(left, left + row.width);
        const QNRECT before = r;
        const double v = p.R().ClefViolin(&r, nullptr, 0);
        if (row.gated) {
            EXPECT_EQ(v, 0.0) << row.width << " " << row.inkTop << ".." << row.inkBottom;
            EXPECT_TRUE(p.R().EqualQNRect(&r, &before));
        } else {
            EXPECT_FALSE(LastClefFeatures(kClefShapeTreble).empty()) << "measured " << row.width;
        }
    }
}

TEST(ClefShapes, CClefGatesOnItsHeightAndSlenderness)
{
    struct Row
    {
        int width, height;
        bool gated;
    } rows[] = {
        // h runs from the clef's top to the white row below it.
        {40, 44, true},     // h / H 45 / 80 = 0.5625 < 0.575
        {40, 46, false},    // 47 / 80 = 0.5875
        {40, 109, true},    // W = H / 2 and h / W = 110 / 40 = 2.75
        {40, 103, false},   // 104 / 40 = 2.6
        {41, 112, false},   // wider than H / 2: no slenderness gate
    };
    for (const Row& row : rows) {
        ClefPage p;
        const int left = 300, mid = ClefPage::kTop + ClefPage::kH / 2;
        // A thick bar and a thin one with the height wanted, no staff line
        // across the whole candidate in between.
        const int top = mid - row.height / 2;
        p.page.Fill(left + 2, top, left + 8, top + row.height + 1);
        p.page.Fill(left + 11, top, left + 13, top + row.height + 1);
        QNRECT r = p.Candidate(left, left + row.width);
        const double v = p.R().ClefVoice(&r, nullptr);
        if (row.gated)
            EXPECT_EQ(v, 0.0) << row.width << "x" << row.height;
        else
            EXPECT_GT(v, 0.0) << row.width << "x" << row.height;
    }
}

TEST(ClefShapes, BassDotsInAdjacentBandsGiveTwoAndWithABandBetween145)
{
    struct Row
    {
        std::vector<int> dotRows;   // centres, relative to the top line
        double feature;
    } rows[] = {
        {{10, 30}, 2.0},
        {{10, 50}, 1.45},
        {{10}, 1.0},
        {{30, 50}, 2.0 - 0.55},     // the first dot's band begins below the body's upper third
    };
    for (const Row& row : rows) {
        ClefPage p;
        NoteDrawing draw{p.page};
        const int left = 300, right = 340;
        p.page.Fill(left + 10, ClefPage::kTop, left + 16, ClefPage::kTop + 60);
        for (int y : row.dotRows)
            draw.Disc(right + 5, ClefPage::kTop + y, 4, 4);
        QNRECT r = p.Candidate(left, right);
        const double v = p.R().ClefBass(&r, nullptr, 1);
        ASSERT_GT(v, 0.0);
        const std::vector<TFeatureRange>& f = LastClefFeatures(kClefShapeBass);
        ASSERT_EQ(f.size(), 12u);
        EXPECT_NEAR(f[8].value, row.feature, 1e-9) << row.dotRows.size() << " dots";
        EXPECT_EQ(r.right, right + 10) << "the dots widen the rectangle";
    }
}

TEST(ClefShapes, DegenerateStavesFindNothing)
{
    ClefPage p;
    for (QNRECT r : {QNRECT{300, 100, 340, 100}, QNRECT{300, 100, 340, 95}, QNRECT{300, 100, 300, 180},
                     QNRECT{300, 100, 299, 180}}) {
        const QNRECT before = r;
        EXPECT_EQ(p.R().ClefBass(&r, nullptr, 1), 0.0);
        EXPECT_EQ(p.R().ClefViolin(&r, nullptr, 1), 0.0);
        EXPECT_EQ(p.R().ClefVoice(&r, nullptr), 0.0);
        EXPECT_TRUE(p.R().EqualQNRect(&r, &before));
    }
    // A stave description whose lines coincide.
    ClefPage flat;
    PageDescr& d = flat.Context().page();
    for (int l = 0; l < 5; ++l)
        d.staves[0].cuts[0].lineY[l] = 100;
    QNRECT out{};
    EXPECT_EQ(flat.R().BegClefRecognize(&out, nullptr, &d.staves[0], 0), 0);
}

TEST(ClefSearch, PercussionBarsAtTheStartAndAnEmptyStave)
{
    {
        ClefPage p;
        // Two bars from the second to the fourth line, 5 px wide, 10 apart.
        p.page.Fill(90, 121, 95, 160);
        p.page.Fill(104, 121, 109, 160);
        QNRECT out{};
        PageDescr& d = p.Context().page();
        EXPECT_EQ(p.R().BegClefRecognize(&out, nullptr, &d.staves[0], 0), kClefPercussion);
        EXPECT_GE(out.left, ClefPage::kStart);
        EXPECT_EQ(out.top, ClefPage::kTop + 20);
        EXPECT_EQ(out.bottom, ClefPage::kTop + 60);
        EXPECT_EQ(out.left, 90) << "the box holds the first bar";
        EXPECT_EQ(out.right, 109) << "and the second";
    }
    {
        ClefPage p;
        QNRECT out{1, 2, 3, 4};
        PageDescr& d = p.Context().page();
        EXPECT_EQ(p.R().BegClefRecognize(&out, nullptr, &d.staves[0], 0), 0);
        EXPECT_EQ(out.left, 1) << "no clef leaves the rectangle";
    }
    {
        // Bars that stop short of the fourth line are no percussion clef.
        ClefPage p;
        p.page.Fill(90, 121, 95, 150);
        p.page.Fill(104, 121, 109, 150);
        QNRECT out{};
        EXPECT_EQ(p.R().BegClefRecognize(&out, nullptr, &p.Context().page().staves[0], 0), 0);
    }
}

TEST(ClefRules, PercussionBarsOfAChangeAndOfAStaveStart)
{
    // Lines 20 apart from y = 100: the middle line at 140.
    struct Row
    {
        DrumBar a, b;
        bool clef;
        const char* what;
    } rows[] = {
        {{300, 307, 124, 156}, {313, 320, 124, 156}, true, "a change: 0.35 of a space wide, 0.3 apart, 1.6 tall"},
        {{300, 309, 120, 162}, {317, 326, 120, 162}, true, "a start clef from the second line to the fourth"},
        {{300, 304, 124, 156}, {310, 314, 124, 156}, true, "0.2 of a space wide"},
        {{300, 303, 124, 156}, {309, 312, 124, 156}, false, "strokes of 0.15 of a space: stems, a sharp's"},
        {{300, 314, 124, 156}, {320, 334, 124, 156}, false, "0.7 of a space wide"},
        {{300, 307, 124, 156}, {313, 326, 124, 156}, false, "widths 7 and 13"},
        {{300, 307, 124, 156}, {313, 325, 124, 156}, true, "widths 7 and 12"},
        {{300, 307, 124, 156}, {322, 329, 124, 156}, true, "0.75 of a space apart"},
        {{300, 307, 124, 156}, {323, 330, 124, 156}, false, "0.8 of a space apart"},
        {{300, 307, 124, 156}, {310, 317, 124, 156}, true, "0.15 of a space apart"},
        {{300, 307, 124, 156}, {309, 316, 124, 156}, false, "0.1 of a space apart"},
        {{300, 307, 124, 156}, {307, 314, 124, 156}, false, "touching"},
        {{300, 307, 128, 152}, {313, 320, 128, 152}, false, "1.2 spaces tall"},
        {{300, 307, 115, 165}, {313, 320, 115, 165}, false, "2.5 spaces tall: a double barline's strokes"},
        {{300, 307, 118, 156}, {313, 320, 124, 156}, false, "one beginning 6 rows higher"},
        {{300, 307, 119, 156}, {313, 320, 124, 156}, true, "one beginning 5 rows higher"},
        {{300, 307, 112, 144}, {313, 320, 112, 144}, false, "centred 0.4 of a space above the middle line"},
        {{300, 307, 129, 161}, {313, 320, 129, 161}, true, "centred 0.25 of a space below it"},
        {{313, 320, 124, 156}, {300, 307, 124, 156}, false, "b left of a"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(DrumBarsMakeAClef(r.a, r.b, 100, 20.0), r.clef) << r.what;
    EXPECT_FALSE(DrumBarsMakeAClef(rows[0].a, rows[0].b, 100, 1.5)) << "a staff of lines 1.5 px apart";
}

// The clef search of a measure finds a percussion clef of a change's size
// (its bars stop short of the second and fourth lines) and nothing on two
// strokes that are no such clef.
TEST(ClefSearch, PercussionClefChangesInsideAMeasure)
{
    struct Row
    {
        const char* what;
        void (*draw)(TestPage&);
        int found;
    } rows[] = {
        {"a change's bars", [](TestPage& t) { t.Fill(400, 124, 407, 156); t.Fill(413, 124, 420, 156); }, 1},
        {"a start clef's bars",
         [](TestPage& t) { t.Fill(400, 121, 409, 160); t.Fill(417, 121, 426, 160); }, 1},
        {"white specks in the bars",
         [](TestPage& t) {
             t.Fill(400, 124, 407, 156);
             t.Fill(413, 124, 420, 156);
             t.Set(403, 130, false);
             t.Set(416, 150, false);
             t.Set(404, 137, false);
         },
         1},
        {"a stroke joining the bars in the second space",
         [](TestPage& t) { t.Fill(400, 124, 407, 156); t.Fill(413, 124, 420, 156); t.Fill(407, 128, 413, 133); }, 0},
        {"a note head close beside",
         [](TestPage& t) { t.Fill(400, 124, 407, 156); t.Fill(413, 124, 420, 156); t.Fill(422, 122, 442, 138); }, 0},
        {"one bar", [](TestPage& t) { t.Fill(400, 124, 407, 156); }, 0},
        {"bars through the whole staff",
         [](TestPage& t) { t.Fill(400, 100, 407, 182); t.Fill(413, 100, 420, 182); }, 0},
        {"bars in the upper half", [](TestPage& t) { t.Fill(400, 104, 407, 136); t.Fill(413, 104, 420, 136); }, 0},
        {"thin strokes", [](TestPage& t) { t.Fill(400, 124, 402, 156); t.Fill(408, 124, 410, 156); }, 0},
    };
    for (const Row& row : rows) {
        ClefPage p;
        row.draw(p.page);
        QNRECT area{200, ClefPage::kTop, 700, ClefPage::kTop + ClefPage::kH};
        // The kind of the change found is the search's answer.
        EXPECT_EQ(p.R().ClefRecognize(&area, nullptr, 0), row.found != 0 ? kClefPercussion : 0) << row.what;
        const CLocMgrClef& m = p.R().locPage.m_mgrClef;
        int found = 0;
        for (int i = 0; i < m.GetSymbolCount(); ++i) {
            EXPECT_EQ(m.GetKind(i), kClefPercussion | kClefInMeasure) << row.what;
            const CRect& r = m.GetSymbol(i)->rect;
            EXPECT_EQ(r.left, 400) << row.what << ": the box from the first bar";
            EXPECT_GE(r.right, 420) << row.what << ": to the second";
            ++found;
        }
        EXPECT_EQ(found, row.found) << row.what;
    }
}

TEST(ClefSearch, TheBetterOfOverlappingCandidatesIsKept)
{
    ClefPage p;
    CRecogRoutines& r = p.R();
    QNRECT best{};
    double bestScore = 0;
    unsigned char bestKind = 0;
    QNRECT a{100, 100, 140, 180}, b{120, 100, 160, 180}, c{200, 100, 240, 180};
    r.ClefCheckToInsert(0, nullptr, &a, 0.9, &best, &bestScore, 0x81, &bestKind);
    EXPECT_EQ(bestScore, 0.9);
    r.ClefCheckToInsert(0, nullptr, &b, 0.88, &best, &bestScore, 0x82, &bestKind);
    EXPECT_EQ(best.left, 100) << "a worse overlapping candidate does not replace";
    r.ClefCheckToInsert(0, nullptr, &b, 0.9, &best, &bestScore, 0x82, &bestKind);
    EXPECT_EQ(best.left, 120) << "an equal one does";
    EXPECT_EQ(bestKind, 0x82);
    EXPECT_EQ(r.locPage.m_mgrClef.GetSymbolCount(), 0);
    r.ClefCheckToInsert(0, nullptr, &c, 0.87, &best, &bestScore, 0x84, &bestKind);
    ASSERT_EQ(r.locPage.m_mgrClef.GetSymbolCount(), 1) << "the kept best goes in when one apart comes";
    EXPECT_EQ(r.locPage.m_mgrClef.GetKind(0), 0x82);
    EXPECT_EQ(best.left, 200);
}

TEST(ClefManager, KindsTheLeftMostClefAndTheTrebleErasedLarger)
{
    ClefPage p;
    CLocMgrClef& m = p.R().locPage.m_mgrClef;
    CRect a(300, 100, 340, 180), b(100, 90, 140, 200), c(100, 50, 140, 60);
    m.Add(1, a, 0x82);
    m.Add(1, b, 1);
    m.Add(1, c, 2);
    m.Add(0, a, 4);
    ASSERT_NE(m.GetLeftMostClef(1), nullptr);
    EXPECT_EQ(m.GetLeftMostClef(1)->kind, 1) << "the earlier on equal lefts";
    EXPECT_EQ(m.GetLeftMostClef(0)->kind, 4);
    EXPECT_EQ(m.GetLeftMostClef(2), nullptr);
    // Written with their kinds; a plain record names no clef and is not.
    m.AddSymbol(2, a);
    CLocScoreCreator creator;
    TakeStandInCalls();
    for (int i = 0; i < m.GetSymbolCount(); ++i)
        m.InsertSymbolToEMF(i, creator, 0);
    const std::vector<std::string> expected = {
        "CLocScoreCreator::InsertClefToCurrentStaff(0,300,130)", "CLocScoreCreator::InsertClefToCurrentStaff(0,100,1)",
        "CLocScoreCreator::InsertClefToCurrentStaff(0,100,2)", "CLocScoreCreator::InsertClefToCurrentStaff(0,300,4)"};
    EXPECT_EQ(TakeStandInCalls(), expected);
}

// --- The engraved page ------------------------------------------------------

using test::ClefTruth;
using test::SignPageTruth;
using test::SignPagesDir;

// The pages with clef rows whose files start with the name (the key and
// time pages of the same folder have no clef rows).
std::vector<SignPageTruth> ReadClefTruth(const std::string& name = "clefs-")
{
    std::vector<SignPageTruth> pages = test::ReadSignTruth();
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [&](const SignPageTruth& p) { return p.clefs.empty() || !p.Named(name); }),
                pages.end());
    return pages;
}

struct ClefFigures
{
    int staves = 0, starts = 0, startsRight = 0, changes = 0, changesRight = 0, falseChanges = 0;
    std::map<int, int> changesRightOfKind;
    std::string log;
};

ClefFigures RunClefPage(const SignPageTruth& t)
{
    ClefFigures f;
    CRecogRoutines c(nullptr);
    if (!test::LoadStructuredPage(c, SignPagesDir() + t.file, t.dpi))
        return f;
    PageDescr& page = *c.pageDescr;
    f.staves = page.staveCount;
    char text[200];
    for (const ClefTruth& truth : t.clefs)
        (truth.change ? f.changes : f.starts) += 1;
    for (int k = 0; k < page.staveCount; ++k) {
        page.currentStave = k;
        page.staveCursor = &page.staves[k];
        const StaveDescr& s = page.staves[k];
        const int top = s.cuts[0].lineY[0], bottom = s.cuts[0].lineY[s.cuts[0].lineCount - 1];
        // The truth of this stave: its clefs within its lines' reach.
        std::vector<const ClefTruth*> mine;
        for (const ClefTruth& truth : t.clefs)
            if ((truth.top + truth.bottom) / 2 >= top - (bottom - top) / 2 &&
                (truth.top + truth.bottom) / 2 <= bottom + (bottom - top) / 2)
                mine.push_back(&truth);
        // The calibration log: the three shape tests on every clef of the
        // stave, from the clef's left to its right and the staff's top to
        // its bottom there.
        for (const ClefTruth* truth : mine) {
            StaveVCut cut{};
            cut.x = truth->left;
            CStaffCuts::GetStaveCutForDescr(&cut, &s);
            const QNRECT box{static_cast<short>(truth->left), static_cast<short>(cut.lineY[0]),
                             static_cast<short>(truth->right), static_cast<short>(cut.lineY[cut.lineCount - 1])};
            QNRECT b = box, t = box, v = box;
            const double sb = c.ClefBass(&b, nullptr, truth->change ? 0 : 1);
            const double st = c.ClefViolin(&t, nullptr, truth->change ? 0 : 1);
            const double sv = c.ClefVoice(&v, nullptr);
            std::snprintf(text, sizeof text, "  clef %d%s: bass %.3f treble %.3f C %.3f\n", truth->kind,
                          truth->change ? " (change)" : "", sb, st, sv);
            f.log += text;
            for (ClefShapeTest test : {kClefShapeBass, kClefShapeTreble, kClefShapeC}) {
                QNRECT again = box;
                if (test == kClefShapeBass)
                    c.ClefBass(&again, nullptr, truth->change ? 0 : 1);
                else if (test == kClefShapeTreble)
                    c.ClefViolin(&again, nullptr, truth->change ? 0 : 1);
                else
                    c.ClefVoice(&again, nullptr);
                std::string line = "    ";
                for (const TFeatureRange& x : LastClefFeatures(test)) {
                    std::snprintf(text, sizeof text, "%.2f/%.2f ", x.value, x.membership);
                    line += text;
                }
                f.log += line + "\n";
            }
        }
        QNRECT r{};
        const int kind = c.BegClefRecognize(&r, nullptr, &page.staves[k], k);
        int want = 0;
        for (const ClefTruth* truth : mine)
            if (!truth->change)
                want = truth->kind;
        if (want != 0 && kind == want)
            ++f.startsRight;
        std::snprintf(text, sizeof text, "stave %d start: %d (truth %d)\n", k, kind, want);
        f.log += text;
        // Changes: the stave right of a generous start zone.
        const int before = c.locPage.m_mgrClef.GetSymbolCount();
        test::ClefChangesAfter(c, k, r);
        for (int i = before; i < c.locPage.m_mgrClef.GetSymbolCount(); ++i) {
            const CRect& got = c.locPage.m_mgrClef.GetSymbol(i)->rect;
            const int gotKind = c.locPage.m_mgrClef.GetKind(i) & 0x7F;
            bool right = false;
            for (const ClefTruth* truth : mine)
                if (truth->change && truth->kind == gotKind && got.left < truth->right && truth->left < got.right)
                    right = true;
            right ? ++f.changesRight : ++f.falseChanges;
            f.changesRightOfKind[gotKind] += right ? 1 : 0;
            std::snprintf(text, sizeof text, "stave %d change: %d at %d..%d %s\n", k, gotKind, int(got.left),
                          int(got.right), right ? "right" : "wrong");
            f.log += text;
        }
    }
    return f;
}

int Percent(int a, int b)
{
    return b > 0 ? (100 * a + b / 2) / b : 0;
}

TEST(ClefPages, TheClefsOfTheEngravedPages)
{
    const std::vector<SignPageTruth> pages = ReadClefTruth();
    ASSERT_EQ(pages.size(), 3u);
    // Figures of docs/recognition-accuracy.md: start clefs right, changes
    // right, at most so many false changes.
    struct Goal
    {
        const char* kind;
        int startsPercent, changesPercent, falseChanges;
    } goals[] = {{"clean", 100, 100, 0}, {"noise", 100, 86, 0}, {"blur", 100, 100, 0}};
    for (const SignPageTruth& t : pages) {
        const ClefFigures f = RunClefPage(t);
        const int starts = Percent(f.startsRight, f.starts), changes = Percent(f.changesRight, f.changes);
        std::printf("%s: staves %d, start clefs %d/%d (%d %%), changes %d/%d (%d %%), false changes %d\n%s",
                    t.file.c_str(), f.staves, f.startsRight, f.starts, starts, f.changesRight, f.changes, changes,
                    f.falseChanges, f.log.c_str());
        EXPECT_EQ(f.staves, 12) << t.file;
        for (const Goal& g : goals)
            if (t.kind == g.kind) {
                EXPECT_GE(starts, g.startsPercent - 1) << t.file;
                EXPECT_GE(changes, g.changesPercent - 1) << t.file;
                EXPECT_LE(f.falseChanges, g.falseChanges) << t.file;
            }
    }
}

// The outer-line page (pages/signs/outerclefs-*.tif, make-sign-pages.py):
// twelve lines, four opening with the soprano clef (the C clef on the
// bottom line), two with the C clef on the top line and two with the F
// clef on the middle line, the others with the treble, bass, alto, tenor
// and mezzo-soprano clefs; eleven change clef after two beats of their
// third measure, three to each of the new clefs.  The F clef on the middle
// line is the bass clef's shape a space lower, the C clefs on the outer
// lines the alto's two spaces off the middle.
TEST(ClefPages, TheClefsOnTheOuterLinesAndTheFClefOnTheMiddleLine)
{
    const std::vector<SignPageTruth> pages = ReadClefTruth("outerclefs");
    ASSERT_EQ(pages.size(), 3u);
    // The noisy copy loses its treble clef change.
    const std::map<std::string, int> changes = {{"clean", 11}, {"noise", 10}, {"blur", 11}};
    for (const SignPageTruth& t : pages) {
        const ClefFigures f = RunClefPage(t);
        std::printf("%s: staves %d, start clefs %d/%d, changes %d/%d, false changes %d\n%s", t.file.c_str(), f.staves,
                    f.startsRight, f.starts, f.changesRight, f.changes, f.falseChanges, f.log.c_str());
        EXPECT_EQ(f.staves, 12) << t.file;
        EXPECT_EQ(f.starts, 12) << t.file;
        EXPECT_EQ(f.changes, 11) << t.file;
        EXPECT_EQ(f.startsRight, 12) << t.file;
        EXPECT_GE(f.changesRight, changes.at(t.kind)) << t.file;
        EXPECT_EQ(f.falseChanges, 0) << t.file;
    }
}

// The clef-change page (pages/signs/clefchanges-*.tif, make-sign-pages.py):
// twelve lines under treble, bass, alto, tenor and mezzo-soprano clefs,
// each with a clef change after two beats of its third measure: five to
// the mezzo-soprano clef, five to the percussion clef, one to the treble
// and one to the bass clef.  Figures of docs/recognition-accuracy.md.
TEST(ClefPages, MezzoSopranoAndPercussionClefsAsChanges)
{
    const std::vector<SignPageTruth> pages = ReadClefTruth("clefchanges");
    ASSERT_EQ(pages.size(), 3u);
    struct Goal
    {
        const char* kind;
        int starts, changes, mezzo, percussion, falseChanges;
    } goals[] = {{"clean", 12, 12, 5, 5, 0}, {"noise", 12, 11, 5, 5, 0}, {"blur", 12, 12, 5, 5, 0}};
    for (const SignPageTruth& t : pages) {
        const ClefFigures f = RunClefPage(t);
        const int mezzo = f.changesRightOfKind.count(3) ? f.changesRightOfKind.at(3) : 0;
        const int percussion = f.changesRightOfKind.count(10) ? f.changesRightOfKind.at(10) : 0;
        std::printf("%s: staves %d, start clefs %d/%d, changes %d/%d (mezzo-soprano %d/5, percussion %d/5), false "
                    "changes %d\n%s",
                    t.file.c_str(), f.staves, f.startsRight, f.starts, f.changesRight, f.changes, mezzo, percussion,
                    f.falseChanges, f.log.c_str());
        EXPECT_EQ(f.staves, 12) << t.file;
        EXPECT_EQ(f.changes, 12) << t.file;
        for (const Goal& g : goals)
            if (t.kind == g.kind) {
                EXPECT_GE(f.startsRight, g.starts) << t.file;
                EXPECT_GE(f.changesRight, g.changes) << t.file;
                EXPECT_GE(mezzo, g.mezzo) << t.file;
                EXPECT_GE(percussion, g.percussion) << t.file;
                EXPECT_LE(f.falseChanges, g.falseChanges) << t.file;
            }
    }
}

// The clefs reach the page score: the clean clef and clef-change pages
// (percussion clef changes among the latter's) through the staff
// detection, the barlines and the page builder; the clef search of every
// stave, the clef manager's writes; then each line's clefs in the score.
class ClefPageScore : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ClefPageScore, ThePageScoreHoldsTheClefsOfTheEngravedPage)
{
    const std::vector<SignPageTruth> pages = ReadClefTruth(GetParam());
    ASSERT_FALSE(pages.empty());
    const SignPageTruth& t = pages.front();
    ASSERT_EQ(t.kind, "clean");
    CRecogRoutines c(nullptr);
    ASSERT_TRUE(test::LoadStructuredPage(c, SignPagesDir() + t.file, t.dpi));
    std::memset(c.barlineTable, 0, sizeof(BarlineTable));
    std::memset(c.spaceBarTable, 0, sizeof(BarlineTable));
    ASSERT_TRUE(c.GetBarLines());
    c.ConvertBarlinesToEmf(c.pageDescr, reinterpret_cast<BarlineTable*>(c.barlineTable), 0);
    PageDescr& page = *c.pageDescr;
    for (int k = 0; k < page.staveCount; ++k) {
        page.currentStave = k;
        page.staveCursor = &page.staves[k];
        StaveDescr& s = page.staves[k];
        QNRECT r{};
        const int kind = c.BegClefRecognize(&r, nullptr, &s, k);
        if (kind != 0) {
            CRect cr(r.left, r.top, r.right, r.bottom);
            c.locPage.m_mgrClef.Add(k, cr, kind);
        }
        test::ClefChangesAfter(c, k, r);
    }
    CScore score;
    score.CreateScoreEmpty(nullptr);
    CLocScoreCreator creator(&score, nullptr);
    creator.BeginPart();
    creator.BeginPage(nullptr, 1, CPageInfo(), t.dpi);
    creator.CreatePageStructure(c.pageDescr);
    c.locPage.m_mgrBarline.InsertToEMF(creator, 0);
    c.locPage.m_mgrClef.InsertToEMF(creator, 0);
    // Each line (one stave each): its clefs in reading order.
    const std::vector<CSystem*>& heads = creator.GetLineHeads();
    ASSERT_EQ(heads.size(), 12u);
    int right = 0, clefs = 0;
    for (std::size_t line = 0; line < heads.size(); ++line) {
        std::vector<int> found;
        for (CSystem* m = heads[line]; m != nullptr; m = m->GetNextSystem()) {
            if (m != heads[line] && creator.IsMeasureFirstInSystem(m))
                break;
            const CMeasure* measure = m->GetMeasureRef(0);
            for (const CMeasureChunk* ch = measure->GetFirstChunk(CClefChunk::kType); ch != nullptr;
                 ch = measure->GetNextChunk(ch, CClefChunk::kType))
                found.push_back(static_cast<int>(static_cast<const CClefChunk*>(ch)->GetClefType()));
        }
        std::vector<int> expected;
        for (const ClefTruth& truth : t.clefs)
            if (truth.stave == static_cast<int>(line))
                expected.push_back(truth.kind);
        clefs += static_cast<int>(expected.size());
        if (found == expected)
            right += static_cast<int>(expected.size());
        EXPECT_EQ(found, expected) << "line " << line;
    }
    EXPECT_EQ(right, clefs);
    creator.EndPage();
    creator.EndPart();
}

INSTANTIATE_TEST_SUITE_P(ClefPages, ClefPageScore, ::testing::Values("clefs-", "clefchanges", "outerclefs"));

} // namespace
} // namespace qn
