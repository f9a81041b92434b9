// Accidentals in front of the notes of a stem on a drawn stave: top line at
// row 100, line distance 20 (stave height 80); levels count the bottom line
// as 127.
#include "../AccidentalDrawing.h"
#include "Recognition/Run/RecogRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace qn;
using namespace qn::test;

namespace {

constexpr int kHeadLeft = 320;

// The row of a level and the notehead rectangle there.
int RowOfLevel(int level)
{
    return 180 - (level - 127) * 10;
}

QNRECT Head(int level, int left = kHeadLeft)
{
    const int y = RowOfLevel(level);
    return QNRECT{static_cast<short>(left), static_cast<short>(y - 8), static_cast<short>(left + 24),
                  static_cast<short>(y + 9)};
}

void DrawHead(NoteDrawing& d, int level, int left = kHeadLeft)
{
    d.Disc(left + 12, RowOfLevel(level), 12, 8);
}

NotePage Stave(std::function<void(NoteDrawing&)> draw)
{
    NotePage::Options o;
    o.height = 400;
    return NotePage(o, draw);
}

struct Result
{
    bool any = false;
    std::vector<QNRECT> rects;
    std::vector<int32_t> codes;
};

Result Search(NotePage& p, std::vector<int> levels, std::vector<int> lefts = {})
{
    Result r;
    std::vector<int32_t> table(levels.begin(), levels.end());
    for (size_t i = 0; i < levels.size(); ++i)
        r.rects.push_back(Head(levels[i], lefts.empty() ? kHeadLeft : lefts[i]));
    std::vector<short> buffer(2000);
    r.any = p.routines().CheckForAccidentals(r.rects.data(), table.data(), static_cast<int>(levels.size()),
                                             buffer.data(), &p.ctx->page().staves[0]);
    r.codes = table;
    return r;
}

} // namespace

TEST(Accidentals, OneSignBeforeANote)
{
    struct Row
    {
        const char* name;
        int level;
        std::function<void(NoteDrawing&, int cx, int cy)> sign;
        int code;
    };
    const std::vector<Row> rows = {
        // A note in a space (level 130, row 150) and on a line (level 131, row 140).
        {"sharp in a space", 130, DrawSharp, CRecogRoutines::kSharp},
        {"sharp on a line", 131, DrawSharp, CRecogRoutines::kSharp},
        {"natural in a space", 130, DrawNatural, CRecogRoutines::kNatural},
        {"natural on a line", 131, DrawNatural, CRecogRoutines::kNatural},
        {"flat in a space", 130, DrawFlat, CRecogRoutines::kFlat},
        {"flat on a line", 131, DrawFlat, CRecogRoutines::kFlat},
        {"nothing", 130, [](NoteDrawing&, int, int) {}, 0},
    };
    for (const Row& r : rows) {
        NotePage p = Stave([&](NoteDrawing& d) {
            DrawHead(d, r.level);
            r.sign(d, kHeadLeft - 16, RowOfLevel(r.level));
        });
        const Result res = Search(p, {r.level});
        EXPECT_EQ(res.any, r.code != 0) << r.name;
        EXPECT_EQ(res.codes[0], r.code) << r.name;
        if (r.code != 0) {
            EXPECT_LT(res.rects[0].right, kHeadLeft + 1) << r.name;
            EXPECT_GT(res.rects[0].left, kHeadLeft - 40) << r.name;
        }
    }
}

TEST(Accidentals, ASignLeftOfAFlat)
{
    // A second flat within a quarter of a flat's width, or touching it,
    // makes a double flat;
    // a natural there leaves the flat, its box widened over both.
    struct Row
    {
        const char* name;
        void (*sign)(NoteDrawing&, int, int);
        int cx;
        int code;
        int left;   // the box reaches at least this far left
    };
    for (const Row& r : {Row{"two flats", DrawFlat, kHeadLeft - 31, CRecogRoutines::kDoubleFlat, kHeadLeft - 37},
                         // The left bowl runs into the right stick, as engraved in one piece.
                         Row{"two flats in one piece", DrawFlat, kHeadLeft - 29, CRecogRoutines::kDoubleFlat,
                             kHeadLeft - 34},
                         Row{"a natural, then a flat", DrawNatural, kHeadLeft - 32, CRecogRoutines::kFlat,
                             kHeadLeft - 38}}) {
        NotePage p = Stave([&](NoteDrawing& d) {
            DrawHead(d, 130);
            DrawFlat(d, kHeadLeft - 16, RowOfLevel(130));
            r.sign(d, r.cx, RowOfLevel(130));
        });
        const Result res = Search(p, {130});
        ASSERT_TRUE(res.any) << r.name;
        EXPECT_EQ(res.codes[0], r.code) << r.name;
        EXPECT_LE(res.rects[0].left, r.left) << r.name;
    }
}

TEST(Accidentals, AStickEndingInAHeadOnItsLeftIsNoFlat)
{
    // A grace note's stem with its flag has a flat's outline; its stick ends
    // in a solid head on its left.  The hollow bowl of a second flat
    // touching a flat's stick leaves the flat.
    const int cx = kHeadLeft - 16, cy = RowOfLevel(130);
    struct Row
    {
        const char* name;
        std::function<void(NoteDrawing&)> left;
        bool flat;
    };
    const std::vector<Row> rows = {
        {"a small head at the stick's foot", [&](NoteDrawing& d) { d.Disc(cx - 14, cy + 10, 9, 6); }, false},
        {"a head on a line at the stick's foot", [&](NoteDrawing& d) { d.Disc(cx - 14, cy + 12, 9, 7); }, false},
        {"a second flat's bowl touching the stick", [&](NoteDrawing& d) { DrawFlat(d, cx - 13, cy); }, true},
        {"nothing", [](NoteDrawing&) {}, true},
    };
    for (const Row& r : rows) {
        NotePage p = Stave([&](NoteDrawing& d) {
            DrawHead(d, 130);
            DrawFlat(d, cx, cy);
            r.left(d);
        });
        const Result res = Search(p, {130});
        const bool flat = res.codes[0] == CRecogRoutines::kFlat || res.codes[0] == CRecogRoutines::kDoubleFlat;
        EXPECT_EQ(flat, r.flat) << r.name << ": code " << res.codes[0];
    }
}

TEST(Accidentals, ABarlineLeftOfTheNoteIsSteppedOver)
{
    NotePage p = Stave([](NoteDrawing& d) {
        DrawHead(d, 130);
        DrawSharp(d, kHeadLeft - 16, RowOfLevel(130));
        d.page.Fill(kHeadLeft - 40, 100, kHeadLeft - 37, 182);
    });
    const Result res = Search(p, {130});
    ASSERT_TRUE(res.any);
    EXPECT_EQ(res.codes[0], CRecogRoutines::kSharp);
    EXPECT_GE(res.rects[0].left, kHeadLeft - 36);
}

TEST(Accidentals, TwoNotesOfASecondClaimingOneSharp)
{
    // The sharp belongs to the lower note; the upper note's search goes on
    // left of it and finds nothing there.
    NotePage p = Stave([](NoteDrawing& d) {
        DrawHead(d, 130);
        DrawHead(d, 131, kHeadLeft + 24);
        DrawSharp(d, kHeadLeft - 16, RowOfLevel(130));
    });
    const Result res = Search(p, {130, 131}, {kHeadLeft, kHeadLeft + 24});
    ASSERT_TRUE(res.any);
    int sharps = 0;
    for (int32_t c : res.codes)
        sharps += c == CRecogRoutines::kSharp ? 1 : 0;
    EXPECT_EQ(sharps, 1);
}

TEST(Accidentals, AChordsSignsStackLeftwards)
{
    // Two notes a third apart, each with its own sharp, the upper one
    // further left.
    NotePage p = Stave([](NoteDrawing& d) {
        DrawHead(d, 128);
        DrawHead(d, 132);
        DrawSharp(d, kHeadLeft - 16, RowOfLevel(128));
        DrawSharp(d, kHeadLeft - 40, RowOfLevel(132));
    });
    const Result res = Search(p, {128, 132});
    ASSERT_TRUE(res.any);
    EXPECT_EQ(res.codes[0], CRecogRoutines::kSharp);
    EXPECT_EQ(res.codes[1], CRecogRoutines::kSharp);
    EXPECT_LT(res.rects[1].right, res.rects[0].left + 4);
}

TEST(Accidentals, TheSelectionOfANotesCandidates)
{
    // A sharp whose lower end a staff line cuts off looks like a flat: a
    // flat candidate standing in the sharp's lower end is dropped when a
    // column of the region from the flat's lower quarter to the sharp's
    // bottom is at least 3/4 as tall as that region.
    const int cx = kHeadLeft - 16, cy = RowOfLevel(130);
    auto slot = [](int l, int t, int r, int b, short code, short score) {
        CRecogRoutines::ACCSLOT a;
        a.rect = QNRECT{static_cast<short>(l), static_cast<short>(t), static_cast<short>(r), static_cast<short>(b)};
        a.code = code;
        a.score = score;
        return a;
    };
    const CRecogRoutines::ACCSLOT sharp = slot(cx - 10, cy - 34, cx + 11, cy + 35, CRecogRoutines::kSharp, 500);
    struct Row
    {
        const char* name;
        std::function<void(NoteDrawing&)> draw;
        CRecogRoutines::ACCSLOT first, flat, twoSharps;
        short code, score;
    };
    const std::vector<Row> rows = {
        {"a flat in the sharp's cut-off lower end", [&](NoteDrawing& d) { DrawSharp(d, cx, cy); }, sharp,
         slot(cx - 7, cy + 5, cx + 7, cy + 35, CRecogRoutines::kFlat, 900), {}, CRecogRoutines::kSharp, 500},
        {"a flat under a sign reaching far below it", [&](NoteDrawing& d) { DrawFlat(d, cx, cy); },
         slot(cx - 10, cy - 30, cx + 11, cy + 40, CRecogRoutines::kNatural, 500),
         slot(cx - 6, cy - 42, cx + 8, cy + 12, CRecogRoutines::kFlat, 900), {}, CRecogRoutines::kFlat, 900},
        {"the better of a sharp and a flat", [](NoteDrawing&) {}, sharp,
         slot(cx - 7, cy - 40, cx + 7, cy + 12, CRecogRoutines::kFlat, 400), {}, CRecogRoutines::kSharp, 500},
        {"a double sharp always wins", [](NoteDrawing&) {}, sharp,
         slot(cx - 7, cy - 40, cx + 7, cy + 12, CRecogRoutines::kFlat, 900),
         slot(cx - 8, cy - 3, cx + 8, cy + 3, CRecogRoutines::kDoubleSharp, 818), CRecogRoutines::kDoubleSharp, 818},
        {"nothing", [](NoteDrawing&) {}, {}, {}, {}, 0, 0},
    };
    for (const Row& r : rows) {
        NotePage p = Stave(r.draw);
        CRecogRoutines::ACCDATA data;
        data.slot[0] = r.first;
        data.slot[0].flag = 1;
        data.slot[1] = r.flat;
        data.slot[2] = r.twoSharps;
        std::vector<short> buffer(2000);
        EXPECT_EQ(p.routines().SelectAccidentalForNote(data, buffer.data()), r.score > 0) << r.name;
        EXPECT_EQ(data.slot[0].code, r.code) << r.name;
        EXPECT_EQ(data.slot[0].score, r.score) << r.name;
        EXPECT_EQ(data.slot[0].flag, 1) << r.name << ": the note's flag stays";
    }
}

TEST(Accidentals, DoubleSharpPoints)
{
    EXPECT_EQ(CRecogRoutines::DoubleSharpScore(17), 0);
    EXPECT_EQ(CRecogRoutines::DoubleSharpScore(18), 818);
    EXPECT_EQ(CRecogRoutines::DoubleSharpScore(22), 1000);
}

TEST(Accidentals, ADoubleSharpBeforeANote)
{
    NotePage p = Stave([](NoteDrawing& d) {
        DrawHead(d, 130);
        DrawDoubleSharp(d, kHeadLeft - 16, RowOfLevel(130));
    });
    const Result res = Search(p, {130});
    ASSERT_TRUE(res.any);
    EXPECT_EQ(res.codes[0], CRecogRoutines::kDoubleSharp);
}

TEST(Accidentals, NoNotesOrNoStave)
{
    NotePage p = Stave([](NoteDrawing&) {});
    std::vector<short> buffer(100);
    QNRECT r = Head(130);
    int32_t level = 130;
    EXPECT_FALSE(p.routines().CheckForAccidentals(&r, &level, 0, buffer.data(), &p.ctx->page().staves[0]));
    EXPECT_FALSE(p.routines().CheckForAccidentals(&r, &level, 1, buffer.data(), nullptr));
}

// --- The older search over a trace list ------------------------------------------

namespace {

QNRECT R(int l, int t, int r, int b)
{
    return QNRECT{static_cast<short>(l), static_cast<short>(t), static_cast<short>(r), static_cast<short>(b)};
}

// A trace list of the given strokes, in ascending left.
std::vector<short> TraceList(std::vector<QNRECT> strokes)
{
    std::sort(strokes.begin(), strokes.end(), [](const QNRECT& a, const QNRECT& b) {
        return std::make_pair(a.left, a.top) < std::make_pair(b.left, b.top);
    });
    std::vector<short> list(CRecogRoutines::kNoteTraceListValues, 0);
    list[0] = static_cast<short>(4 + 4 * strokes.size());
    for (size_t i = 0; i < strokes.size(); ++i) {
        list[4 + 4 * i] = strokes[i].left;
        list[5 + 4 * i] = strokes[i].top;
        list[6 + 4 * i] = strokes[i].right;
        list[7 + 4 * i] = strokes[i].bottom;
    }
    return list;
}

} // namespace

TEST(TraceAccidentals, SharpCondition)
{
    // d = 20, u = 4 (300 dpi): the strokes of DrawSharp about (0, 0).
    NotePage p = Stave([](NoteDrawing&) {});
    const QNRECT left = R(-6, -30, -3, 34), right = R(3, -34, 6, 30);
    struct Row
    {
        const char* name;
        QNRECT r1, r2;
        int flags;
        bool sharp;
    };
    const Row rows[] = {
        {"a sharp", left, right, 0, true},
        {"too wide", R(-12, -30, -9, 34), right, 0, false},
        {"strokes too close", R(-6, -30, 2, 34), R(3, -34, 6, 30), 0, false},
        {"strokes shorter than 2 d", R(-6, -16, -3, 20), R(3, -20, 6, 16), 0, false},
        {"the left stroke higher", R(-6, -34, -3, 30), R(3, -30, 6, 34), 0, false},
        {"no offset", R(-6, -32, -3, 32), R(3, -32, 6, 32), 0, false},
        {"no offset, bit 0 set", R(-6, -32, -3, 32), R(3, -32, 6, 32), 1, true},
    };
    for (const Row& r : rows) {
        int flags = r.flags;
        QNRECT out{};
        EXPECT_EQ(p.routines().SharpCondition(r.r1, r.r2, 20, flags, &out), r.sharp) << r.name;
        EXPECT_EQ((flags & CRecogRoutines::kTraceSharp) != 0, r.sharp) << r.name;
        if (r.sharp) {
            EXPECT_EQ(out.left, r.r1.left) << r.name;
            EXPECT_EQ(out.top, r.r1.top) << r.name;
            EXPECT_EQ(out.right, r.r2.right) << r.name;
            EXPECT_EQ(out.bottom, r.r2.bottom) << r.name;
        }
    }
    // The sharp's bit is flipped: a second sharp clears it.
    int flags = CRecogRoutines::kTraceSharp;
    QNRECT out{};
    EXPECT_TRUE(p.routines().SharpCondition(left, right, 20, flags, &out));
    EXPECT_EQ(flags, 0);
}

TEST(TraceAccidentals, NaturalCondition)
{
    NotePage p = Stave([](NoteDrawing&) {});
    // The strokes of DrawNatural about (0, 0).
    const QNRECT left = R(-7, -34, -4, 12), right = R(4, -12, 7, 34);
    struct Row
    {
        const char* name;
        QNRECT r1, r2;
        bool natural;
    };
    const Row rows[] = {
        {"a natural", left, right, true},
        {"a sharp's strokes", R(-6, -30, -3, 34), R(3, -34, 6, 30), false},
        {"overlapping less than d", R(-7, -34, -4, 4), R(4, -12, 7, 34), false},
        {"a stroke too wide", R(-11, -34, -4, 12), right, false},
        {"the right stroke not lower", left, R(4, -34, 7, 12), false},
    };
    for (const Row& r : rows) {
        int flags = 0;
        QNRECT rect = R(-7, -20, 7, 20);
        EXPECT_EQ(p.routines().NaturalCondition(r.r1, r.r2, 20, flags, &rect), r.natural) << r.name;
        EXPECT_EQ(flags, r.natural ? CRecogRoutines::kTraceNatural : 0) << r.name;
        if (r.natural) {
            EXPECT_EQ(rect.top, r.r1.top) << r.name;
            EXPECT_EQ(rect.bottom, r.r2.bottom) << r.name;
        }
    }
}

TEST(TraceAccidentals, CheckEnds)
{
    // A stroke 3 px wide from row 125 to 171 on the stave of lines 100..180
    // (2 rows each, u = 4): its rectangle, taken too long down to row 200
    // over empty rows and a staff line, loses them; an end on a staff line
    // moves off it.
    NotePage p = Stave([](NoteDrawing& d) { d.page.Fill(300, 125, 303, 171); });
    std::vector<short> buffer(400);
    QNRECT tail = R(300, 125, 303, 200);
    p.routines().CheckEnds(&tail, buffer.data(), &p.ctx->page().staves[0]);
    EXPECT_EQ(tail.top, 125);
    EXPECT_EQ(tail.bottom, 171);
    QNRECT onLines = R(300, 122, 303, 159);
    p.routines().CheckEnds(&onLines, buffer.data(), &p.ctx->page().staves[0]);
    EXPECT_EQ(onLines.top, 122);   // 120 + (4 + 1) / 2
    EXPECT_EQ(onLines.bottom, 158);   // 160 - 2
}

TEST(TraceAccidentals, SignsLeftOfANote)
{
    // A note on the line at row 140: the signs' strokes end in spaces.
    const int cx = kHeadLeft - 16, cy = RowOfLevel(131);
    struct Row
    {
        const char* name;
        void (*sign)(NoteDrawing&, int, int);
        std::vector<QNRECT> strokes;
        int flags;
    };
    const std::vector<Row> rows = {
        {"a sharp", DrawSharp, {R(cx - 6, cy - 30, cx - 3, cy + 34), R(cx + 3, cy - 34, cx + 6, cy + 30)},
         CRecogRoutines::kTraceSharp},
        {"a natural", DrawNatural, {R(cx - 7, cy - 34, cx - 4, cy + 12), R(cx + 4, cy - 12, cx + 7, cy + 34)},
         CRecogRoutines::kTraceNatural},
        {"a flat", DrawFlat, {R(cx - 6, cy - 42, cx - 3, cy + 12)}, CRecogRoutines::kTraceFlat},
        {"a barline alone", [](NoteDrawing& d, int x, int) { d.page.Fill(x, 100, x + 3, 182); },
         {R(cx, 100, cx + 3, 182)}, 0},
    };
    for (const Row& r : rows) {
        NotePage p = Stave([&](NoteDrawing& d) {
            DrawHead(d, 131);
            r.sign(d, cx, cy);
        });
        std::vector<short> list = TraceList(r.strokes);
        std::vector<short> buffer(400);
        QNRECT out{};
        const int found = p.routines().LookForAccidental(Head(131), list.data(), 20, buffer.data(),
                                                         &p.ctx->page().staves[0], &out, 0, 7);
        EXPECT_EQ(found, r.flags) << r.name;
        // The traces used are marked; restoring them gives the list back.
        std::vector<short> before = TraceList(r.strokes);
        int marked = 0;
        for (size_t i = 0; i < r.strokes.size(); ++i)
            marked += list[5 + 4 * i] < 0 ? 1 : 0;
        EXPECT_EQ(marked, r.flags == 0 ? 0 : static_cast<int>(r.strokes.size())) << r.name;
        if (r.flags != 0) {
            EXPECT_LE(out.left, cx - 3) << r.name;
            EXPECT_LE(out.right, kHeadLeft + 1) << r.name;
            EXPECT_EQ((static_cast<unsigned short>(list[6]) >> 8) & 0xFF, 7) << r.name;
        }
        list[3] = before[3] = static_cast<short>(list[0] - 4);   // the current entry, the last
        p.routines().CorrectTraces(list.data(), 20, static_cast<short>(kHeadLeft), nullptr, nullptr, false);
        EXPECT_EQ(list, before) << r.name;
    }
    // A note without traces beside it.
    NotePage p = Stave([](NoteDrawing& d) { DrawHead(d, 130); });
    std::vector<short> list = TraceList({});
    std::vector<short> buffer(400);
    QNRECT out{};
    EXPECT_EQ(p.routines().LookForAccidental(Head(130), list.data(), 20, buffer.data(), &p.ctx->page().staves[0], &out,
                                             0, 7),
              0);
}
