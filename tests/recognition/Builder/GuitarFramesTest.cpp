// The string-line search of guitar chord frames: dark columns above a
// stave split into single thin lines, and the spacing of the lines found,
// on projections made in the test and on a drawn fret diagram.
#include "../LocTestSupport.h"
#include "../RunSettings.h"
#include "../PageScoreTestSupport.h"
#include "../StaffTestSupport.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Run/RecogRoutines.h"
#include "Score/Chunks/GuitarChordChunk.h"
#include "Score/Structure/Score.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qn {
namespace {

using test::PageContext;
using test::TestPage;

// A trace list of kGuitarListValues values (and a guard beyond it) whose
// records are the given (x, width) pairs.
struct GuitarList
{
    static constexpr short kGuard = 0x7777;
    explicit GuitarList(const std::vector<std::pair<int, int>>& records)
        : values(CRecogRoutines::kGuitarListValues + 8, kGuard)
    {
        for (int i = 0; i < CRecogRoutines::kGuitarListValues; ++i)
            values[static_cast<size_t>(i)] = 0;
        values[0] = values[1] = 4;
        for (const auto& [x, w] : records)
            Append(x, w);
    }
    void Append(int x, int w)
    {
        const int at = values[0];
        values[static_cast<size_t>(at)] = static_cast<short>(x);
        values[static_cast<size_t>(at) + 1] = static_cast<short>(w);
        values[0] = static_cast<short>(at + 4);
    }
    std::vector<std::pair<int, int>> Records(int from = 4) const
    {
        std::vector<std::pair<int, int>> out;
        for (int i = from; i + 4 <= values[0]; i += 4)
            out.emplace_back(values[static_cast<size_t>(i)], values[static_cast<size_t>(i) + 1]);
        return out;
    }
    bool GuardKept() const
    {
        for (size_t i = CRecogRoutines::kGuitarListValues; i < values.size(); ++i)
            if (values[i] != kGuard)
                return false;
        return true;
    }
    std::vector<short> values;
};

// A 40-column projection from band column 0, zero but where given.
std::vector<short> GuitarProjection(const std::vector<std::pair<int, int>>& counts, int background = 0)
{
    std::vector<short> p(40, static_cast<short>(background));
    for (const auto& [c, v] : counts)
        p[static_cast<size_t>(c)] = static_cast<short>(v);
    return p;
}

TEST(GuitarFrames, DarkRunsSplitIntoSingleThinLines)
{
    TestPage blank(200, 100);
    PageContext ctx(blank);  // 300 dpi: u = 4
    const QNRECT band{100, 0, 140, 50};
    struct Case
    {
        const char* what;
        std::vector<short> projection;
        std::pair<int, int> record;
        std::vector<std::pair<int, int>> lines;
    };
    for (const Case& c : std::vector<Case>{
             {"three thin lines separated by steep drops",
              GuitarProjection({{5, 60}, {6, 60}, {15, 60}, {16, 60}, {25, 60}, {26, 60}}, 10),
              {103, 27},
              {{105, 3}, {115, 3}, {125, 3}}},
             {"no column rises steeply: the record goes", GuitarProjection({}, 30), {103, 27}, {}},
             {"a record running past the band is read within it", GuitarProjection({{35, 60}, {36, 60}}, 10),
              {133, 20},
              {{135, 3}}},
             {"a thick run is narrowed to its peak",
              GuitarProjection({{10, 40}, {11, 40}, {12, 40}, {13, 40}, {14, 40}, {15, 60}, {16, 40}, {17, 40},
                                {18, 40}, {19, 40}, {20, 40}, {21, 40}}),
              {110, 12},
              {{114, 3}}},
         }) {
        GuitarList list({c.record});
        EXPECT_EQ(ctx.context.GetGuitarLines(20, 4, &band, nullptr, list.values.data(), c.projection.data()), 1);
        EXPECT_EQ(list.Records(), c.lines) << c.what;
    }
}

TEST(GuitarFrames, ASplitOnAFullListIsRefused)
{
    TestPage blank(200, 100);
    PageContext ctx(blank);
    const QNRECT band{100, 0, 140, 50};
    const std::vector<short> projection =
        GuitarProjection({{5, 60}, {6, 60}, {15, 60}, {16, 60}, {25, 60}, {26, 60}}, 10);
    // 249 records: the last one, holding three lines, ends at value 1000.
    GuitarList list({});
    for (int k = 0; k < 248; ++k)
        list.Append(100, 1);
    list.Append(103, 27);
    ASSERT_EQ(list.values[0], 1000);
    EXPECT_EQ(ctx.context.GetGuitarLines(20, 996, &band, nullptr, list.values.data(), projection.data()), 1);
    // One split fits (values 1000 to 1003); the next would not: its line
    // is kept and the rest of the record given up.
    EXPECT_EQ(list.Records(996), (std::vector<std::pair<int, int>>{{105, 3}, {115, 3}}));
    EXPECT_EQ(list.values[0], CRecogRoutines::kGuitarListValues);
    EXPECT_TRUE(list.GuardKept());
}

TEST(GuitarFrames, TheLineDistanceIsTheMostFrequentOne)
{
    TestPage blank(200, 100);
    PageContext ctx(blank);
    struct Case
    {
        const char* what;
        std::vector<int> centres;
        int distance;
    };
    for (const Case& c : std::vector<Case>{
             {"four lines 30 apart", {100, 130, 160, 190}, 30},
             {"two lines: one distance is no cluster", {100, 130}, 0},
             {"a line missing in between", {100, 130, 190, 220}, 30},
             {"lines too close for a frame", {100, 104, 108}, 0},
         }) {
        GuitarList list({});
        for (const int centre : c.centres)
            list.Append(centre - 1, 2);
        EXPECT_EQ(ctx.context.GetLineDistance(list.values.data(), 30, 4), c.distance) << c.what;
    }
}

// A page with a stave (top line 300, lines 20 apart, x 100 to 700) and ink
// drawn by the test; frame lists start empty.
struct FretPage
{
    explicit FretPage(const std::function<void(TestPage&)>& draw) : page(Drawn(draw)), ctx(page)
    {
        PageDescr& pd = ctx.page();
        pd.staveCount = 1;
        pd.currentStave = 0;
        test::MakeStaveDescr(pd.staves[0], 100, 700, 300, 20, 5, 2);
        buffers.assign(11, std::vector<short>(2000, 0));
        for (size_t i = 0; i < buffers.size(); ++i)
            pointers[i] = buffers[i].data();
        buffers[0][0] = buffers[0][1] = 4;
        buffers[6][0] = buffers[6][1] = 104;
    }
    static TestPage Drawn(const std::function<void(TestPage&)>& draw)
    {
        TestPage p(800, 500);
        p.Stave(100, 700, 300, 20, 2);
        draw(p);
        return p;
    }
    TestPage page;
    PageContext ctx;
    std::vector<std::vector<short>> buffers;
    short* pointers[11] = {};
};

// Six strings two columns wide at x 200 to 250 from row 200 to 269,
// crossed by six fret lines.
void StringLinesDiagram(TestPage& p)
{
    for (int s = 0; s < 6; ++s)
        p.Fill(200 + 10 * s, 200, 202 + 10 * s, 270);
    for (int f = 0; f < 6; ++f)
        p.Fill(200, 200 + 14 * f, 252, 202 + 14 * f);
}

TEST(GuitarFrames, StringLinesAreFoundAboveTheStave)
{
    for (const bool diagram : {false, true}) {
        FretPage p(diagram ? std::function<void(TestPage&)>(StringLinesDiagram) : [](TestPage&) {});
        StaveDescr* triple[3] = {nullptr, &p.ctx.page().staves[0], nullptr};
        QNRECT rects[9] = {};
        rects[1] = QNRECT{100, 250, 700, 420};
        EXPECT_EQ(p.ctx.context.GetGuitarFretsInStave(0, triple, p.pointers, rects), 1) << diagram;
        const short* list = p.pointers[0];
        if (!diagram) {
            EXPECT_EQ(list[0], 4) << "a blank band adds nothing";
            continue;
        }
        ASSERT_EQ(list[0], 4 + 6 * 4);
        for (int s = 0; s < 6; ++s) {
            const short* r = list + 4 + 4 * s;
            EXPECT_EQ(r[0], 200 + 10 * s) << s;
            EXPECT_EQ(r[1], 2) << s;
            EXPECT_NEAR(r[2], 200, 1) << s;
            EXPECT_NEAR(r[3], 70, 2) << s;
        }
    }
}

// A fret diagram drawn above the stave of a FretPage: strings two
// columns wide at the given x from row 200 to 265, fret lines two rows
// thick at the given rows across them.
struct DrawnFrame
{
    std::vector<int> strings{200, 214, 228, 242, 256, 270};
    std::vector<int> frets{200, 216, 232, 248, 264};
    bool dot = true;   // on the second string, in the third fret space
    bool ring = true;  // above the first string

    void Draw(TestPage& p) const
    {
        for (const int x : strings)
            p.Fill(x, 200, x + 2, 266);
        for (const int y : frets)
            p.Fill(strings.front(), y, strings.back() + 2, y + 2);
        if (dot)
            p.Fill(strings[1] - 3, 238, strings[1] + 5, 245);
        if (ring) {
            p.Fill(196, 186, 205, 195);
            for (int y = 188; y < 193; ++y)
                for (int x = 198; x < 203; ++x)
                    p.Set(x, y, false);
        }
    }
};

struct FramePage : FretPage
{
    explicit FramePage(const DrawnFrame& frame) : FretPage([&frame](TestPage& t) { frame.Draw(t); }) {}
};

TEST(GuitarFrames, AFrameGivesItsStringsFretsDotsAndRings)
{
    FramePage p(DrawnFrame{});
    QNRECT candidate{200, 180, 272, 270};
    // No arch: -1, and the frame added.
    EXPECT_EQ(p.ctx.context.GetGuitarTrace(0, &candidate, 14, p.pointers), -1);
    const CLocMgrGuitarChord& frames = p.ctx.context.locPage.m_mgrGuitarChord;
    ASSERT_EQ(frames.GetSymbolCount(), 1);
    const CGuitarChunkData chord = frames.GetChord(0);
    EXPECT_EQ(chord.GetStrings(), 6);
    EXPECT_EQ(chord.GetFrets(), 5);
    // A ring: 0x10; a dot in the third fret space: 0x13; nothing: 0.
    const uint16_t shapes[6] = {0x10, 0x13, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(chord.shapes[i], shapes[i]) << i;
    // The frame reaches up to the ring's top.
    EXPECT_EQ(frames.GetSymbol(0)->rect, CRect(200, 186, 272, 266));
    EXPECT_EQ(candidate.top, 186);
}

// A builder that keeps every chord frame it is handed.
class FrameKeepingCreator : public CLocScoreCreator
{
public:
    struct Frame
    {
        int slot;
        CRect rect;
        CGuitarChunkData chord;
    };
    using CLocScoreCreator::CLocScoreCreator;
    bool InsertGuitarToCurrentStaff(int slot, CRect& rect, const CGuitarChunkData& data, bool b, int n) override
    {
        handed.push_back(Frame{slot, rect, data});
        answers.push_back(CLocScoreCreator::InsertGuitarToCurrentStaff(slot, rect, data, b, n));
        return answers.back();
    }
    std::vector<Frame> handed;
    std::vector<bool> answers;
};

TEST(GuitarFrames, EachFrameReachesTheBuilderWhichWritesItIntoTheScore)
{
    FramePage p(DrawnFrame{});
    QNRECT candidate{200, 180, 272, 270};
    ASSERT_NE(p.ctx.context.GetGuitarTrace(0, &candidate, 14, p.pointers), 0);
    CScore score;
    score.CreateScoreEmpty(nullptr);
    FrameKeepingCreator creator(&score, nullptr);
    creator.BeginPart();
    creator.BeginPage(nullptr, 1, CPageInfo(), 300);
    creator.CreatePageStructure(&p.ctx.page());
    const std::vector<char> before = test::SaveScoreBytes(score);
    p.ctx.context.locPage.InsertGuitarChordsToEMF(creator, 1);
    ASSERT_EQ(creator.handed.size(), 1u);
    EXPECT_EQ(creator.handed[0].slot, 1);
    EXPECT_EQ(creator.handed[0].rect, CRect(200, 186, 272, 266));
    EXPECT_EQ(creator.handed[0].chord.shapes[1], 0x13);
    EXPECT_EQ(creator.handed[0].chord.GetStrings(), 6);
    EXPECT_EQ(creator.answers, std::vector<bool>{true});
    EXPECT_NE(test::SaveScoreBytes(score), before) << "the frame is a chord symbol of the score";
    creator.EndPage();
    creator.EndPart();
}

TEST(GuitarFrames, ShapesThatAreNoFrameAreRejected)
{
    struct Case
    {
        const char* what;
        DrawnFrame frame;
        bool accepted;
    };
    DrawnFrame threeFrets, threeStrings, fourEven, fourUneven;
    threeFrets.frets = {200, 216, 232};
    threeStrings.strings = {200, 214, 228};
    fourEven.strings = {200, 214, 228, 242};
    fourUneven.strings = {200, 214, 236, 250};  // the second gap 8 wider: at least c / 2
    for (DrawnFrame* f : {&threeStrings, &fourEven, &fourUneven})
        f->ring = false;
    for (const Case& c : {
             Case{"three fret lines", threeFrets, false},
             Case{"three strings", threeStrings, false},
             Case{"four strings evenly spaced", fourEven, true},
             Case{"four strings, the second gap too wide", fourUneven, false},
         }) {
        FramePage p(c.frame);
        QNRECT candidate{200, 180, static_cast<int16_t>(c.frame.strings.back() + 2), 270};
        EXPECT_EQ(p.ctx.context.GetGuitarTrace(0, &candidate, 14, p.pointers) != 0, c.accepted) << c.what;
        EXPECT_EQ(p.ctx.context.locPage.m_mgrGuitarChord.GetSymbolCount(), c.accepted ? 1 : 0) << c.what;
    }
}

TEST(GuitarFrames, TheStringCountSettingChoosesTheChainsAnalysed)
{
    struct Case
    {
        int setting, strings;  // strings of the frame found, 0 for none
    };
    for (const Case& c : {Case{0, 6}, Case{6, 6}, Case{5, 5}, Case{7, 0}}) {
        test::RunSettings settings;
        settings.SetInt(513, c.setting);
        FramePage p(DrawnFrame{});
        StaveDescr* triple[3] = {nullptr, &p.ctx.page().staves[0], nullptr};
        QNRECT rects[9] = {};
        rects[1] = QNRECT{100, 250, 700, 420};
        ASSERT_EQ(p.ctx.context.GetGuitarFretsInStave(0, triple, p.pointers, rects), 1);
        EXPECT_EQ(p.ctx.context.FindGuitarTraces(0, nullptr, 14, p.pointers), 1);
        const CLocMgrGuitarChord& frames = p.ctx.context.locPage.m_mgrGuitarChord;
        ASSERT_EQ(frames.GetSymbolCount(), c.strings > 0 ? 1 : 0) << c.setting;
        EXPECT_EQ(p.pointers[6][0], c.strings > 0 ? 108 : 104) << c.setting;
        if (c.strings > 0)
            EXPECT_EQ(frames.GetChord(0).GetStrings(), c.strings) << c.setting;
    }
}

TEST(GuitarFrames, LineListsAreRegularised)
{
    TestPage blank(200, 100);
    PageContext ctx(blank);  // u = 4
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> lines, expected;
    };
    for (const Case& c : std::vector<Case>{
             {"even lines stay", {{100, 101}, {116, 117}, {132, 133}, {148, 149}}, {{100, 101}, {116, 117}, {132, 133}, {148, 149}}},
             {"a line missing is put back",
              {{100, 101}, {116, 117}, {148, 149}, {164, 165}},
              {{100, 101}, {116, 117}, {132, 133}, {148, 149}, {164, 165}}},
             {"a line between two short gaps goes",
              {{100, 101}, {116, 117}, {124, 125}, {132, 133}, {148, 149}, {164, 165}},
              {{100, 101}, {116, 117}, {132, 133}, {148, 149}, {164, 165}}},
             {"one line: nothing to measure", {{100, 101}}, {{100, 101}}},
         }) {
        CRecogRoutines::GuitarLines list{};
        list[0][0] = static_cast<short>(c.lines.size() + 1);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            list[i + 1][0] = static_cast<short>(c.lines[i].first);
            list[i + 1][1] = static_cast<short>(c.lines[i].second);
        }
        ctx.context.CheckGuitarTrace(list, 20);
        std::vector<std::pair<int, int>> got;
        for (int i = 1; i < list[0][0]; ++i)
            got.emplace_back(list[i][0], list[i][1]);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

} // namespace
} // namespace qn
