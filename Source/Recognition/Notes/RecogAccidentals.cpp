// Accidentals in front of the notes of a stem: a detector each for the
// double sharp, the flat (with two flats and a sign left of a flat) and the
// sharp or natural, the choice of one candidate per note, and the chord
// loop that settles signs two notes claim and stacks a chord's signs
// leftwards.
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Notes/Projections.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Run/RecogRoutines.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

using namespace projections;

namespace {

// The vertical black run through (x, y); 0 when white.
int VRun(const CRLE& rle, int x, int y)
{
    int a = 0, b = 0;
    return noteimage::VSection(rle, x, y, a, b) ? 0 : b - a;
}

int WhiteVRun(const CRLE& rle, int x, int y)
{
    int a = 0, b = 0;
    return noteimage::VSection(rle, x, y, a, b) ? b - a : 0;
}

int WhiteHRun(const CRLE& rle, int x, int y)
{
    int a = 0, b = 0;
    return noteimage::HSection(rle, x, y, a, b) ? b - a : 0;
}

// The tallest column of r.
int TallestColumn(const CRLE& rle, const QNRECT& r)
{
    return Columns(rle, r.left, r.top, r.right, r.bottom).max;
}

// The middle row of the sign in r: halfway between the highest and the
// lowest end of the strokes (runs of at least `tall` rows) through the row
// y in its columns; -1 when no stroke passes there.
int SignMiddle(const CRLE& rle, const QNRECT& r, int y, int tall)
{
    int top = -1, bottom = -1;
    for (int x = r.left; x < r.right; ++x) {
        int a = 0, b = 0;
        if (noteimage::VSection(rle, x, y, a, b) || b - a < tall)
            continue;
        top = top < 0 ? a : std::min(top, a);
        bottom = std::max(bottom, b);
    }
    return top < 0 ? -1 : (top + bottom) / 2;
}

// The best column near the maximum searching from the right.
int FromRight(const Profile& p, int tolerance)
{
    if (p.n() == 0)
        return -1;
    return CRecogRoutines::ux_FindVal_max_toleft(p.v.data(), static_cast<short>(p.n() - 1),
                                                 static_cast<short>(p.max), static_cast<short>(tolerance));
}

// The right stroke of a sharp or natural in the profile of its window
// (2q rows): the right-most run of columns at least half the window tall,
// at its top within the tolerance.  A taller stroke further left, the stem
// of the note before, is not the sign's.  Without such a run, the
// right-most column near the profile's top.
int RightStroke(const Profile& p, int q, int tolerance)
{
    int k = p.n() - 1;
    while (k >= 0 && p.at(k) < q)
        --k;
    if (k < 0)
        return FromRight(p, tolerance);
    int j = k, top = p.at(k);
    while (j - 1 >= 0 && p.at(j - 1) >= q)
        top = std::max(top, p.at(--j));
    while (k > j && p.at(k) < top - tolerance)
        --k;
    return k;
}

QNRECT Rect(int l, int t, int r, int b)
{
    return QNRECT{static_cast<short>(l), static_cast<short>(t), static_cast<short>(r), static_cast<short>(b)};
}

QNRECT UnionRect(const QNRECT& a, const QNRECT& b)
{
    return Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
}

int Agreeing(const Profile& a, const Profile& b, int tolerance)
{
    int n = 0;
    for (int i = 0; i < std::min(a.n(), b.n()); ++i)
        n += std::abs(a.at(i) - b.at(i)) <= tolerance ? 1 : 0;
    return n;
}


// A grace note's stem with its flag, standing left of a note, has a flat's
// outline: a stick with a bowl on its right.  Its stick ends in a solid head
// on its left, where a flat's stick ends in the sign's own point (left of a
// double flat's right half only the thin bowl of the left half touches it).
// Rows of the stick's foot whose ink runs from the stick at least half a
// spacing to the left, but not on like a staff line, belong to such a head.
bool StickEndsInHeadOnItsLeft(const CRLE& rle, int left, int top, int bottom, int spacing)
{
    if (spacing <= 0 || bottom <= top)
        return false;
    int stick = left, tallest = 0;
    for (int x = left; x < left + std::max(1, spacing / 4); ++x) {
        const int v = noteimage::ColumnBlack(rle, x, top, bottom);
        if (v > tallest) {
            tallest = v;
            stick = x;
        }
    }
    if (tallest == 0)
        return false;
    int foot = bottom - 1;
    while (foot >= top && !noteimage::IsBlack(rle, stick, foot))
        --foot;
    int a = 0, b = 0;
    if (foot < top || noteimage::VSection(rle, stick, foot, a, b))
        return false;
    foot = b - 1;
    int stickLeft = stick;
    while (stickLeft - 1 >= left - 2 &&
           4 * noteimage::ColumnBlack(rle, stickLeft - 1, top, foot + 1) >= 3 * (foot + 1 - top))
        --stickLeft;
    const int x0 = stickLeft - 2;
    int headRows = 0;
    for (int y = foot - (2 * spacing) / 3; y <= foot + spacing / 2; ++y) {
        if (noteimage::HSection(rle, x0, y, a, b))
            continue;
        const int reach = stickLeft - a;
        headRows += reach >= spacing / 2 && b - a <= (3 * spacing) / 2 ? 1 : 0;
    }
    return 4 * headRows >= spacing;
}

// The runs of a sign's own ink in row y between left and right; runs
// more than twice the sign's width across are a stave or ledger line
// through it, not counted but told in `line`.
int SignRunsInRow(const CRLE& rle, int y, int left, int right, int width, bool& line)
{
    int runs = 0;
    line = false;
    for (int x = left, a = 0, b = 0; x < right; x = std::max(b, x + 1)) {
        if (noteimage::HSection(rle, x, y, a, b))
            continue;
        if (b - a > 2 * width)
            line = true;
        else
            ++runs;
    }
    return runs;
}

// Whether the first row of the sign's own ink, walking from row `from`
// by `step` up to `rows` rows, holds two runs or more: the ends of the two
// arms of a double sharp, where a digit's first row is its one stroke.
// The row next to a line is passed over where the one beyond it holds ink
// too: there a blurred line's edge runs into the arms' ends.
bool TwoArmsAtEdge(const CRLE& rle, int from, int step, int rows, int left, int right, int width)
{
    bool line = false;
    SignRunsInRow(rle, from - step, left, right, width, line);
    for (int i = 0; i < rows; ++i) {
        const bool afterLine = line;
        const int runs = SignRunsInRow(rle, from + i * step, left, right, width, line);
        if (runs == 0 || line)
            continue;
        bool beyondLine = false;
        if (afterLine && runs < 2 && i + 1 < rows &&
            SignRunsInRow(rle, from + (i + 1) * step, left, right, width, beyondLine) > 0 && !beyondLine)
            continue;
        return runs >= 2;
    }
    return false;
}

// Whether the sign's own ink (without the lines through it) in the box
// weighs alike in its left and right halves, within a tenth of both: a
// double sharp is drawn the same on both sides, where a digit's bowls or
// strokes stand on one side (a 3 is heavier on its right).
bool InkBalancedLeftAndRight(const CRLE& rle, int left, int top, int right, int bottom)
{
    const int width = right - left, half = width / 2;
    int inLeft = 0, inRight = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left, a = 0, b = 0; x < right; x = std::max(b, x + 1)) {
            if (noteimage::HSection(rle, x, y, a, b) || b - a > 2 * width)
                continue;
            const int from = std::max(a, left), to = std::min(b, right);
            inLeft += std::max(0, std::min(to, left + half) - from);
            inRight += std::max(0, to - std::max(from, right - half));
        }
    return 10 * std::abs(inLeft - inRight) <= inLeft + inRight;
}

// Whether the tallest stroke through row cy in columns left..right - 1
// runs on under that row by a tenth of the stave height hs or more.  A
// flat stands with its bowl about the note's middle, its stick down to the
// bowl's foot well under it; a fingering digit at the head's height (a 4,
// a 1), whose upright the flat search takes for the stick, ends about the
// middle.
bool StickRunsOnUnderTheMiddle(const CRLE& rle, int left, int right, int cy, int hs)
{
    int tallest = 0, foot = cy;
    for (int x = left, a = 0, b = 0; x < right; ++x)
        if (!noteimage::VSection(rle, x, cy, a, b) && b - a > tallest) {
            tallest = b - a;
            foot = b;
        }
    return 10 * (foot - cy) >= hs;
}

} // namespace

int CRecogRoutines::TryToFindDoubleSharp(const QNRECT& note, int cy, int hs, QNRECT* out, short* buffer,
                                         const StaveDescr* stave, const StaveVCut* cut) const
{
    (void)buffer;
    (void)stave;
    (void)cut;
    if (hs <= 0)
        return 0;
    int left = note.left - hs / 2 - 1, right = note.left;
    const int top = cy - hs / 8, bottom = cy + hs / 8;
    const Profile box = Columns(crle, left, top, right, bottom);
    // The blob of columns above hs/16 around the column width - hs/4.
    const int start = box.n() - hs / 4;
    if (start < 0 || start >= box.n() || box.at(start) <= hs / 16)
        return 0;
    int first = start, last = start;
    while (first - 1 >= 0 && box.at(first - 1) > hs / 16)
        --first;
    while (last + 1 < box.n() && box.at(last + 1) > hs / 16)
        ++last;
    const int width = last - first + 1;
    if (width < hs / 8 || width > hs / 8 + hs / 4)
        return 0;
    right = left + last + 1;
    left = left + first;
    const int height = bottom - top;
    // The arms of a double sharp run out to the corners, alike on both
    // sides: its top and its foot are two ends each, where a fingering
    // digit of its size beside the head has one stroke across (0, 2, 3, 5,
    // 8...) or more ink on one side (a 3's bowls).  At 200 dpi the digit's
    // hollows pass for the sign's notches.
    if (!TwoArmsAtEdge(crle, top, 1, height / 2, left, right, width) ||
        !TwoArmsAtEdge(crle, bottom - 1, -1, height / 2, left, right, width) ||
        !InkBalancedLeftAndRight(crle, left, top, right, bottom))
        return 0;
    const Profile blob = Columns(crle, left, top, right, bottom);
    // A dense middle.
    const Profile inner = Columns(crle, left + width / 4, top + height / 3, right - width / 4, bottom - height / 3);
    if (inner.n() == 0 || 2 * inner.mean < bottom - height / 3 - (top + height / 3))
        return 0;
    if (blob.mean == blob.min || blob.mean == blob.max)
        return 0;
    int points = 0;
    // Symmetry of the columns and of the rows.
    int matches = 0;
    for (int j = 0; j < width / 2; ++j)
        matches += std::abs(blob.at(j) - blob.at(width - 1 - j)) < 2 ? 1 : 0;
    points += 3 * matches >= width ? 2 : 0;
    const Profile rows = Rows(crle, left, top, right, bottom);
    matches = 0;
    for (int i = 0; i < height / 2; ++i)
        matches += std::abs(rows.at(i) - rows.at(height - 1 - i)) < 2 ? 1 : 0;
    points += 3 * matches >= height ? 2 : 0;
    // The two diagonals.
    int agree = 0;
    for (int j = 0; j < width; ++j) {
        const int down = VRun(crle, left + j, top + j * height / width);
        const int up = VRun(crle, left + j, bottom - 1 - j * height / width);
        if (down > hs / 8 + hs / 4 || up > hs / 8 + hs / 4)
            return 0;
        agree += std::abs(down - up) <= 5 ? 1 : 0;
    }
    points += agree >= width - width / 8 - 1 ? 2 : 0;
    // Upper against lower half, left against right half.
    points += Agreeing(Columns(crle, left, top, right, cy), Columns(crle, left, cy, right, bottom), 3) >=
                      width - width / 8 - 1
                  ? 2
                  : 0;
    const int mid = left + width / 2;
    points += Agreeing(Rows(crle, left, top, mid, bottom), Rows(crle, mid, top, mid + width / 2, bottom), 3) >=
                      height - height / 8 - 1
                  ? 2
                  : 0;
    // The notch in the middle of the top and bottom thirds.
    if (height >= 3) {
        const int third = std::max(1, height / 3);
        const int xm = left + width / 2;
        bool topNotch = false, bottomNotch = false;
        for (int i = 0; i < third; ++i) {
            const int wt = WhiteHRun(crle, xm, top + i), wb = WhiteHRun(crle, xm, bottom - 1 - i);
            topNotch = topNotch || (wt > 0 && wt < width - width / 4);
            bottomNotch = bottomNotch || (wb > 0 && wb < width - width / 4);
        }
        points += (topNotch ? 3 : 0) + (bottomNotch ? 3 : 0);
    }
    // The notches at the middle of the left and right thirds.
    if (width >= 3) {
        const int third = std::max(1, width / 3);
        const int ym = top + height / 2;
        auto notch = [&](int x0) {
            for (int x = x0; x < x0 + third; ++x)
                for (int y = ym - 3; y <= ym + 3; ++y) {
                    const int w = WhiteVRun(crle, x, y);
                    if (w > 0 && w < height - height / 4)
                        return true;
                }
            return false;
        };
        points += (notch(left) ? 3 : 0) + (notch(right - third) ? 3 : 0);
    }
    const int score = DoubleSharpScore(points);
    if (score > 0 && out != nullptr)
        *out = Rect(left, top, right, bottom);
    return score;
}

int CRecogRoutines::DoubleSharpScore(int points)
{
    return points >= 18 ? points * 1000 / 22 : 0;
}

int CRecogRoutines::TryToFindFlat(const QNRECT& note, int cy, int hs, QNRECT* out, short* buffer,
                                  const StaveDescr* stave, const StaveVCut* cut) const
{
    (void)stave;
    if (hs <= 0 || cut == nullptr || cut->lineCount < 1)
        return 0;
    const int level = note.right;
    int left = note.left - hs / 2, right = note.left - 2;
    const int lineTop = cut->lineY[0], lineBottom = cut->lineY[std::min(cut->lineCount, kMaxCutLines) - 1];
    // A stave-high stroke (barline, stem) on the left is stepped over.
    {
        const Profile region = Columns(crle, left, lineTop, right, lineBottom + 1);
        if (region.n() > 0 && region.max >= hs - 2) {
            const int k = FromRight(region, 2);
            int x = k + 1;
            while (x < region.n() && region.at(x) > region.mean)
                ++x;
            left += x;
        }
    }
    // The stem: the rightmost tall column.
    right -= 1;
    const Profile stems = Columns(crle, left, cy - hs / 2, right, cy + hs / 4);
    if (stems.n() == 0 || stems.max == 0)
        return 0;
    int stem = FromRight(stems, hs / 8);
    if (stem < 0)
        return 0;
    while (stem - 1 >= 0 && stems.at(stem - 1) >= stems.mean)
        --stem;
    left += stem;
    right = std::min(left + hs / 2 + hs / 8, static_cast<int>(note.left));
    const Profile band = Columns(crle, left, cy - hs / 4, right, cy + hs / 4);
    if (band.n() == 0 || !(band.min + 1 < band.mean && band.mean < band.max - 1))
        return 0;
    const int reference = level >= 128 ? (band.mean + band.min) / 2 : (band.mean + 3 * band.min) / 4;
    int x = hs / 8 + hs / 32;
    // The left half of a double flat engraved in one piece: its bowl runs
    // into the right half's stick, where the search for it ends, and the
    // band stops short of the column the bowl is looked for at.
    if (right == note.left && x >= band.n())
        x = band.n() - 1;
    if (band.at(x) <= reference)
        return 0;
    while (x < band.n() && band.at(x) > reference)
        ++x;
    const int width = x;
    if (width < hs / 16 || width > hs / 4 + hs / 8)
        return 0;
    right = left + width;
    const Profile body = Columns(crle, left, cy - hs / 4, right, cy + hs / 4);
    if (body.max <= hs / 4)
        return 0;
    std::vector<short> local;
    short* buf = BufferOr(buffer, local, width + 2);
    short Q = 0, m = 0;
    GetSampleProjectionYconstT(static_cast<short>(left), static_cast<short>(right), static_cast<short>(cy), buf, &Q,
                               &m, 3, static_cast<short>(hs / 8));
    if (Q < hs / 4 || Q > hs / 2 + hs / 4)
        return 0;
    GetSampleProjectionYconst(static_cast<short>(left), static_cast<short>(right), static_cast<short>(cy), buf, &Q,
                              &m);
    for (int i = width / 2; i < width; ++i)
        if (buf[i] >= Q / 2 + Q / 4)
            return 0;
    bool bowl = false;
    for (int i = width / 2 + width / 4; i < width; ++i)
        bowl = bowl || 2 * buf[i] > m + body.mean;
    if (!bowl)
        return 0;
    const int score = CheckForFlatInRectangle(Rect(left, cy - hs / 4, right, cy + hs / 4), out,
                                              static_cast<short>(cy), static_cast<short>(hs), buf);
    const int spacing = (lineBottom - lineTop) / std::max(1, std::min(cut->lineCount, kMaxCutLines) - 1);
    if (score > 0 && StickEndsInHeadOnItsLeft(crle, left, cy - hs / 4, cy + hs / 4, spacing))
        return 0;
    if (score > 0 && !StickRunsOnUnderTheMiddle(crle, left, right, cy, hs))
        return 0;
    return score;
}

int CRecogRoutines::TryToFindSharpOrNatural(const QNRECT& note, int cy, int hs, QNRECT* out, short* buffer,
                                            const StaveDescr* stave, const StaveVCut* cut, short* code) const
{
    (void)stave;
    if (code != nullptr)
        *code = 0;
    if (hs <= 0 || cut == nullptr || cut->lineCount < 1)
        return 0;
    const int level = note.right;
    const int q = 2 * hs / 5;
    int left = note.left - hs / 2 - hs / 4;
    const int right = note.left - 3;
    const int lineTop = cut->lineY[0], lineBottom = cut->lineY[std::min(cut->lineCount, kMaxCutLines) - 1];
    int barrier = left;   // the first column right of a stave-high stroke
    {
        const Profile region = Columns(crle, left, lineTop, right, lineBottom + 1);
        if (region.n() > 0 && region.max >= hs) {
            int k = region.n() - 1;
            while (k >= 0 && region.at(k) != region.max)
                --k;
            left += k + 2;
            barrier = left;
        }
    }
    const Profile wide = Columns(crle, left, cy - q, right, cy + q);
    if (wide.n() == 0 || !(wide.min < wide.mean - 2 && wide.max > wide.mean + 2))
        return 0;
    const int k = RightStroke(wide, q, hs / 8);
    if (k < 0)
        return 0;
    const int s = left + k;
    // How far the sign reaches left and right of its right stroke in a half.
    auto reach = [&](int top, int bottom, int cap, int& l, int& r) {
        const int from = std::max(s - q, barrier), to = std::min(s + q, static_cast<int>(note.left));
        const Profile p = Columns(crle, from, top, to, bottom);
        if (p.n() == 0 || (p.min >= p.mean - 1 && p.max <= p.mean + 1))
            return false;
        const int si = s - from;
        int m = 32767;
        for (int i = 0; i < si; ++i)
            m = std::min<int>(m, p.at(i));
        if (si == 0)
            m = p.at(0);
        const int t = (m + p.mean) / 2;
        int i = si;
        while (i - 1 >= 0 && p.at(i - 1) > t && si - (i - 1) <= cap)
            --i;
        l = from + i;
        int m2 = 32767;
        for (int j = si; j < p.n(); ++j)
            m2 = std::min<int>(m2, p.at(j));
        const int t2 = std::max(1, (level % 2 != 0) ? (p.mean + 3 * m2) / 4 : (p.mean + m2) / 2);
        int j = si;
        while (j + 1 < p.n() && p.at(j + 1) > t2)
            ++j;
        r = from + j + 1;
        return true;
    };
    int lu = 0, ru = 0, ld = 0, rd = 0;
    if (!reach(cy - hs / 4, cy, 4 * hs, lu, ru) || !reach(cy, cy + hs / 4, q, ld, rd))
        return 0;
    const int l = std::max(lu, ld), r = std::min(ru, rd);
    if (l >= s)
        return 0;
    const int width = r - l;
    // A natural is the narrowest sign, about two thirds of a space; its
    // edges measured inside the ink.  One narrower than a sharp can be must
    // be plainly a natural (the right edge of a time signature's digits is
    // not).
    if (width < q / 4 + q / 16 || width > 2 * q)
        return 0;
    const bool narrow = width < q / 4 + q / 8 + q / 16;
    for (int half = 0; half < 2; ++half) {
        const Profile p = half == 0 ? Columns(crle, l, cy - q, r, cy) : Columns(crle, l, cy, r, cy + q);
        if (2 * p.max < q)
            return 0;
    }
    std::vector<short> local;
    short* buf = BufferOr(buffer, local, width + 2);
    short M = 0, mn = 0;
    GetSampleProjectionYconstT(static_cast<short>(l), static_cast<short>(r), static_cast<short>(cy), buf, &M, &mn,
                               static_cast<short>(hs / 8), static_cast<short>(hs / 8));
    if (M < hs / 4 || M > hs / 2 + hs / 4 + hs / 8 + hs / 16)
        return 0;
    const int p1 = ux_FindVal_max(buf, static_cast<short>(width), M, static_cast<short>(M / 4));
    const int p2 = ux_FindVal_max_toleft(buf, static_cast<short>(width - 1), M, static_cast<short>(M / 4));
    if (p1 < 0 || p2 < 0 || p1 == p2 || p1 >= width / 2 || p2 < width / 2)
        return 0;
    bool dip = false;
    for (int i = p1 + 1; i < p2; ++i)
        dip = dip || 4 * buf[i] < 3 * M;
    if (!dip)
        return 0;
    const QNRECT rect = Rect(l, cy - q, r, cy + q);
    QNRECT sharpOut{}, naturalOut{};
    int sharp = CheckForSharpInRectangle(rect, &sharpOut, static_cast<short>(cy), static_cast<short>(width / 2),
                                         static_cast<short>(q), static_cast<short>(hs), buf);
    if (sharp < 150 || narrow)
        sharp = 0;
    int natural = CheckForNaturalInRectangle(rect, &naturalOut, static_cast<short>(cy), static_cast<short>(width / 2),
                                             static_cast<short>(q), static_cast<short>(hs), buf);
    if (narrow && natural < 150)
        natural = 0;
    if (sharp == 0 && natural == 0)
        return 0;
    if (out != nullptr)
        *out = rect;
    if (sharp >= natural) {
        if (code != nullptr)
            *code = kSharp;
        return sharp;
    }
    if (code != nullptr)
        *code = kNatural;
    return natural;
}

bool CRecogRoutines::SelectRectangleForAccWhenEqualPoints(const QNRECT& a, const QNRECT& b, short* buffer) const
{
    (void)buffer;
    return TallestColumn(crle, a) > TallestColumn(crle, b);
}

bool CRecogRoutines::SelectAccidentalForNote(ACCDATA& data, short* buffer) const
{
    (void)buffer;
    ACCSLOT& first = data.slot[0];
    ACCSLOT& flat = data.slot[1];
    ACCSLOT& twoSharps = data.slot[2];
    // A flat under a sharp or natural is that sign's lower end.
    if (first.score > 0 && (first.code == kSharp || first.code == kNatural) && flat.score > 0) {
        const int l = std::min(first.rect.left, flat.rect.left), r = std::max(first.rect.right, flat.rect.right);
        const int t = flat.rect.bottom - (flat.rect.bottom - flat.rect.top) / 4, b = first.rect.bottom;
        if (b > t && r > l) {
            const int h = b - t;
            if (TallestColumn(crle, Rect(l, t, r, b)) >= h / 2 + h / 4)
                flat.score = 0;
        }
    }
    if (twoSharps.score > 0) {
        const int32_t flag = first.flag;
        first = twoSharps;
        first.flag = flag;
    } else if (flat.score > first.score) {
        const int32_t flag = first.flag;
        first = flat;
        first.flag = flag;
    }
    return first.score > 0;
}

bool CRecogRoutines::CheckForAccidentals(QNRECT* notes, int32_t* levels, int count, short* buffer,
                                         const StaveDescr* stave) const
{
    if (notes == nullptr || levels == nullptr || stave == nullptr || count <= 0 || stave->cutCount < 1)
        return false;
    const int n = std::min(count, kMaxAccidentalNotes);
    const StaveVCut* cut = &stave->cuts[0];
    const int lines = std::clamp<int>(cut->lineCount, 0, kMaxCutLines);
    if (lines < 2) {
        for (int i = 0; i < n; ++i)
            levels[i] = 0;
        return false;
    }
    const int hs = cut->lineY[lines - 1] - cut->lineY[0];
    ACCDATA data[kMaxAccidentalNotes];
    for (int i = 0; i < n; ++i) {
        data[i].slot[0].flag = 1;
        notes[i].right = static_cast<short>(levels[i]);
    }
    auto level = [&](int i) { return static_cast<int>(notes[i].right); };
    bool productive = true;
    for (int pass = 0; productive && pass < 4 * kMaxAccidentalNotes; ++pass) {
        productive = false;
        for (int i = 0; i < n; ++i) {
            ACCDATA& a = data[i];
            if (a.slot[0].score != 0 || a.slot[0].flag == 0)
                continue;
            a.slot[0].flag = 0;
            QNRECT& note = notes[i];
            const int cy = (note.top + note.bottom) / 2;
            for (ACCSLOT& s : a.slot) {
                s.cy = static_cast<short>(cy);
                s.score = 0;
                s.code = 0;
            }
            a.slot[2].score = static_cast<short>(TryToFindDoubleSharp(note, cy, hs, &a.slot[2].rect, buffer, stave, cut));
            if (a.slot[2].score > 0)
                a.slot[2].code = kDoubleSharp;
            a.slot[0].score = static_cast<short>(
                TryToFindSharpOrNatural(note, cy, hs, &a.slot[0].rect, buffer, stave, cut, &a.slot[0].code));
            a.slot[1].score = static_cast<short>(TryToFindFlat(note, cy, hs, &a.slot[1].rect, buffer, stave, cut));
            if (a.slot[1].score > 0) {
                a.slot[1].code = kFlat;
                const short keptLeft = note.left;
                note.left = static_cast<short>(a.slot[1].rect.left - 1);
                const QNRECT& flat = a.slot[1].rect;
                const int closeGap = (flat.right - flat.left) >> 2;
                a.slot[3].score =
                    static_cast<short>(TryToFindFlat(note, cy, hs, &a.slot[3].rect, buffer, stave, cut));
                if (a.slot[3].score > 0 && flat.left - a.slot[3].rect.right <= closeGap) {
                    a.slot[1].code = kDoubleFlat;
                    a.slot[1].score = std::max(a.slot[1].score, a.slot[3].score);
                    a.slot[1].rect = UnionRect(a.slot[1].rect, a.slot[3].rect);
                } else {
                    short code = 0;
                    a.slot[3].score = static_cast<short>(
                        TryToFindSharpOrNatural(note, cy, hs, &a.slot[3].rect, buffer, stave, cut, &code));
                    a.slot[3].code = code;
                    if (a.slot[3].score > 0 && flat.left - a.slot[3].rect.right <= closeGap) {
                        a.slot[1].score = static_cast<short>((a.slot[1].score + a.slot[3].score) >> 1);
                        a.slot[1].rect = UnionRect(a.slot[1].rect, a.slot[3].rect);
                    } else {
                        note.left = keptLeft;
                    }
                }
            }
            if (SelectAccidentalForNote(a, buffer))
                productive = true;
        }
        // Signs two notes claim: the lower score searches again further left.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                ACCSLOT& a = data[i].slot[0];
                ACCSLOT& b = data[j].slot[0];
                if (a.score <= 0 || b.score <= 0 || CheckIfRectColission(&a.rect, &b.rect) <= 500)
                    continue;
                // A sharp or natural is centred on its own note's level:
                // of two notes that claim one (a second's heads a step
                // apart) the one it is centred on takes it.  A flat's stick
                // rises above its note.
                const bool symmetric = (a.code == kSharp || a.code == kNatural) && a.code == b.code;
                const int middle = symmetric ? SignMiddle(crle, a.rect, (a.cy + b.cy) / 2, hs / 4) : -1;
                const int da = std::abs(middle - a.cy), db = std::abs(middle - b.cy);
                const bool centred = middle >= 0 && std::abs(da - db) > hs / 16;
                const bool iWins = centred            ? da < db
                                   : a.score != b.score ? a.score > b.score
                                                        : SelectRectangleForAccWhenEqualPoints(a.rect, b.rect, buffer);
                ACCSLOT& winner = iWins ? a : b;
                ACCSLOT& loser = iWins ? b : a;
                loser.score = 0;
                loser.flag = 1;
                notes[iWins ? j : i].left = winner.rect.left;
            }
        // A chord's signs stack leftwards.
        for (int i = 0; i < n; ++i)
            for (int j = std::max(0, i - 2); j <= std::min(n - 1, i + 2); ++j) {
                if (j == i || data[j].slot[0].score > 0 || std::abs(level(i) - level(j)) > 5)
                    continue;
                if (data[i].slot[0].score <= 0) {
                    if (notes[j].left > notes[i].left) {
                        notes[j].left = notes[i].left;
                        data[j].slot[0].flag = 1;
                    }
                } else if (notes[j].left >= data[i].slot[0].rect.left) {
                    notes[j].left = static_cast<short>(data[i].slot[0].rect.left - 1);
                    data[j].slot[0].flag = 1;
                }
            }
    }
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (data[i].slot[0].score > 0) {
            notes[i] = data[i].slot[0].rect;
            levels[i] = data[i].slot[0].code;
            any = true;
        } else {
            levels[i] = 0;
        }
    }
    return any;
}

} // namespace qn
