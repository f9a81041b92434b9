// The grace note a stem may have on its left: the search box beside it,
// its fitting to the grace note's own stick, the classification of the cut
// and the one-note stem handed to the page's grace-note manager.
#include "Mac/MacMFC/Core/VireoUtil.h"
#include "Mac/MacOthers/Imaging/Image.h"
#include "Recognition/Notes/GraceNoteRecognizer.h"
#include "Recognition/Notes/InkImage.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocPageNeighbours.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

// The gap kept between the grace box and the stem.
constexpr int kGap = 5;
// The longest stick of a cue-size note, in tenths of a line spacing (a
// full-size beamed note's stick reaches about three and a half).
constexpr int kCueStickTenthsOfSpacing = 30;
// The longest stick of a cue-size note with heads of grace size (below): a
// pair of grace sixteenths under their double beam reaches 3.1 to 3.3
// spacings, and so do the shorter stems of a full-size beamed group.
constexpr int kGraceStickTenthsOfSpacing = 34;
// The longest stick of a stem that is a grace note's whatever its beam, with
// a head of grace size, in tenths of a line spacing: the higher note of a
// beamed grace pair over a wide leap reaches 2.0.  The shortest stems of
// full-size beamed groups on the engraved pages reach 2.4, under heads of a
// note's full ink.
constexpr int kShortGraceStickTenthsOfSpacing = 25;
// The longest stick of a grace note's own stem (its box fitted about it),
// in tenths of a line spacing; a longer one is a note's.
constexpr int kOwnGraceStickTenthsOfSpacing = 31;
// The most ink a cue-size head holds, in hundredths of the box of a
// full-size head (a quarter head's width by a line spacing): full heads
// fill about four fifths of it, heads engraved at grace size about half to
// three fifths.
constexpr int kCueHeadInkPercent = 68;
// The most ink a head of grace size holds, in the same hundredths: grace
// heads hold 0.45 to 0.55 of the box, full heads on a bilevel page as
// little as 0.65.
constexpr int kGraceHeadInkPercent = 60;
// The white run, in tenths of a line spacing, that parts a stem's own ink
// from the beam its stick was drawn up to: a run of grace notes engraved
// under the beam of the notes about it hangs from beams of its own, 0.4 to
// 0.8 spacings below that beam, where a note's own stem runs on unbroken.
constexpr int kStickGapTenthsOfSpacing = 3;
// The share of the fitted box's width, in hundredths, that a row of a line
// under a grace head covers: a ledger or stave line reaches past the small
// head on both sides and fills 76 to 100 of the box (the real pages' grace
// notes), the head's own lowest rows above it 30 to 62.
constexpr int kLineUnderHeadPercent = 75;
// The share, in hundredths, of the smaller of a fitted grace box and a
// full-size head of another stem that their overlap covers where the box
// is taken for that head: the share at which a grace note found takes a
// regular head away (the page's collision check), so that a box this much
// on a note's head is that note's and never becomes a grace note.
constexpr int kHeadUnderBoxPercent = 50;
// The pixels a fitted grace box's middle column may stand beside a stem's
// stick and still be fitted to it (the box's half width is rounded, the
// stick found a pixel or two narrower than its ink).
constexpr int kStickColumnSlack = 2;

// The least height, in tenths of a grace note's box, of an upright stroke
// in it: the stick of a grace note, a stroke of a sharp or a natural.
constexpr int kTallStrokeTenths = 6;

// The share (in thousandths) of a grace note's box lying inside a clef
// found there from which the box is the clef's.
constexpr int kGraceShareInsideClef = 500;

// The least run of rows, in tenths of a line spacing, over which a grace
// note's stick stands straight (both its edges within a pixel, no wider
// than a third of a spacing): the real pages' grace sticks hold such a run
// of 0.4 spacings and more between head, flag and slash, a blurred page's
// 0.28 between slash and head; a quarter rest's strokes slant, their edges
// move from row to row, and no run of its rows reaches 0.15.
constexpr int kStraightStickTenths = 2;

// The widest white gap, in hundredths of a quarter head's width, between
// a flagless grace note's stem and the ink of the note it leads to: a grace
// quarter stands against its main note (the gap on the real pages is below
// a head's width), a note and the next one of its own size at least a
// head's width and a half apart.
constexpr int kGraceToMainGapPercent = 100;

// The shortest bar of an equals sign, in tenths of a line spacing (a
// metronome mark's "=" is 1.1 spacings wide; the horizontal strokes of its
// digits span 0.5 and less), and the thickest, and the widest gap between
// its two bars (0.2 to 0.3 spacings on the engraved pages).
constexpr int kEqualsBarTenthsOfSpacing = 7;
constexpr int kEqualsBarThickTenthsOfSpacing = 4;
constexpr int kEqualsGapTenthsOfSpacing = 8;

// The thinnest beam of a run of grace notes, in tenths of a line spacing
// (a cue-size beam is 0.3 to 0.45 spacings thick, a stave line below 0.15),
// and how far out from the stick it must run: to the next stem of the run,
// which stands a spacing or more away.
constexpr int kGraceBeamThickTenthsOfSpacing = 2;
constexpr int kGraceBeamReachTenthsOfSpacing = 9;
// The longest stick of a stem of a beamed grace run, up to its beam's top,
// in tenths of a line spacing: the lower note of a thirty-second pair under
// three beams reaches 3.6.
constexpr int kUnbeamedGraceStickTenthsOfSpacing = 38;

// Whether a beam leaves the top of the stick at column whose run begins at
// top: on one side of it every column out to the reach holds a black run
// thicker than a stave line within half a spacing of the beam's middle,
// which follows the beam's slant column by column.
bool BeamLeavesStickTop(const CRLE& rle, int column, int top, int s)
{
    const int thick = std::max(2, (kGraceBeamThickTenthsOfSpacing * s + 5) / 10);
    const int reach = (kGraceBeamReachTenthsOfSpacing * s + 5) / 10;
    for (const int dir : {-1, 1}) {
        int middle = top + thick / 2;
        bool held = true;
        for (int d = 1; d <= reach && held; ++d) {
            const int x = column + dir * d;
            // The black run nearest the beam's middle so far.
            held = false;
            int nearest = s, at = 0, to = 0;
            for (int y = middle - s / 2; y <= middle + s / 2;) {
                int a = 0, b = 0;
                const bool white = noteimage::VSection(rle, x, y, a, b);
                if (b <= y)
                    break;
                const int off = a > middle ? a - middle : (b <= middle ? middle - b + 1 : 0);
                if (!white && b - a >= thick && off < nearest) {
                    nearest = off;
                    at = a;
                    to = b;
                    held = true;
                }
                y = b;
            }
            // A run no longer than a spacing is the beam's own (a longer one
            // is the stick or a stem it meets) and carries its slant on.
            if (held && to - at <= s)
                middle = (at + to) / 2;
        }
        if (held)
            return true;
    }
    return false;
}

// The farthest, in tenths of a line spacing, that the other upright of a
// sharp or natural stands beside the one taken for a stick (half a spacing
// on the engraved pages); the next stem of a grace run stands a spacing
// or more away.
constexpr int kUprightPairTenthsOfSpacing = 7;

// Whether another upright stands close beside the stick at column between
// top and bottom: past the stick's own width, within the pair's distance, a
// column with one black run over half the stick's rows above its head (the
// beams of a grace run cross those rows in short runs).
bool UprightBeside(const CRLE& rle, int column, int top, int bottom, int s)
{
    const int reach = (kUprightPairTenthsOfSpacing * s + 5) / 10;
    const int above = bottom - s;
    if (above - top < s / 2)
        return false;
    // The stick's own columns: its narrowest row, where nothing crosses it.
    int left = column, right = column + 1, narrowest = 0;
    for (int y = top; y < above; ++y) {
        int a = 0, b = 0;
        if (noteimage::HSection(rle, column, y, a, b))
            continue;
        if (narrowest == 0 || b - a < narrowest) {
            narrowest = b - a;
            left = a;
            right = b;
        }
    }
    // The longest black run of a column in those rows.
    const auto longest = [&](int x) {
        int most = 0;
        for (int y = top; y < above;) {
            int a = 0, b = 0;
            const bool white = noteimage::VSection(rle, x, y, a, b);
            if (b <= y)
                break;
            if (!white)
                most = std::max(most, std::min(b, above) - std::max(a, top));
            y = b;
        }
        return most;
    };
    // Past the columns that still run along the stick, a column that runs
    // as long is another upright.
    const auto upright = [&](int x) { return 2 * longest(x) >= above - top; };
    int x = right;
    while (x <= column + reach && upright(x))
        ++x;
    for (; x <= column + reach; ++x)
        if (upright(x))
            return true;
    x = left - 1;
    while (x >= column - reach && upright(x))
        --x;
    for (; x >= column - reach; --x)
        if (upright(x))
            return true;
    return false;
}

// The width of the head at the foot of a stick whose column is its right
// edge (a stem up): the widest run through the column in the rows of a
// head above bottom, without the rows a line runs through.  With
// `acrossStick`, a row whose run goes on past the stick's right edge is a
// line's too (a ledger line through a small head reaches past both sides).
int HeadWidthAtStickFoot(const CRLE& rle, int column, int bottom, int s, int full, bool acrossStick = false)
{
    int widest = 0;
    for (int y = bottom - (2 * s) / 3; y < bottom - s / 5; ++y) {
        int a = 0, b = 0;
        if (noteimage::HSection(rle, column, y, a, b) || b - a >= 2 * full || (acrossStick && b > column + 2))
            continue;
        widest = std::max(widest, std::min(b, column + 2) - a);
    }
    return widest;
}

// An equals sign stands right of the box, at the height of the head whose
// bottom is `bottom`: two short level bars, one over the other, each begun
// and ended inside the window two spacings wide (a ledger or stave line
// runs through it), with white rows between them and nothing so long above
// or below.  The note of a metronome mark ("quarter = 69") over the stave
// has it; a grace note does not.
bool EqualsSignBeside(const CRLE& rle, const CRect& box, int bottom, int s)
{
    if (s <= 0)
        return false;
    const int left = box.right;
    const int right = box.right + 2 * s;
    const int top = std::max(0, bottom - 2 * s);
    const int end = std::min(rle.PageHeight(), bottom + s / 2);
    struct Band
    {
        int top, bottom, left;
    };
    std::vector<Band> bands;
    for (int y = top; y < end; ++y) {
        int longest = 0, start = 0;
        for (int x = left; x < right;) {
            int a = 0, b = 0;
            const bool white = noteimage::HSection(rle, x, y, a, b);
            if (b <= x)
                break;
            if (!white && a > left && b < right && b - a > longest) {
                longest = b - a;
                start = a;
            }
            x = b;
        }
        if (10 * longest < kEqualsBarTenthsOfSpacing * s)
            continue;
        if (!bands.empty() && bands.back().bottom == y)
            bands.back().bottom = y + 1;
        else
            bands.push_back({y, y + 1, start});
    }
    if (bands.size() != 2)
        return false;
    for (const Band& band : bands)
        if (10 * (band.bottom - band.top) > kEqualsBarThickTenthsOfSpacing * s)
            return false;
    const int gap = bands[1].top - bands[0].bottom;
    return 10 * gap <= kEqualsGapTenthsOfSpacing * s && 10 * std::abs(bands[1].left - bands[0].left) <= 3 * s;
}

// The classifier's answer for the ink of box, without the ink inside blank.
char ClassifyGraceCut(const CLocPage& page, const CRect& box, const CRect& blank)
{
    CImage cut = noteimage::InkImage(*page.GetRLE(), box);
    for (int x = std::max(box.left, blank.left); x < std::min(box.right, blank.right); ++x)
        for (int y = std::max(box.top, blank.top); y < std::min(box.bottom, blank.bottom); ++y)
            cut.SetAtXY(x - box.left, y - box.top, 0);
    if (page.m_graceClassifier)
        return page.m_graceClassifier(cut, box);
    CGraceNoteRecognizer recognizer;
    return recognizer.Recognize(&cut);
}

// The bottom of a grace note's head in its fitted box, without the line
// the head rests on (the box grows down through it): the rows at the box's
// bottom, no thicker than a stave line, that cross the box from side to
// side where the row above them is the head's narrower end.  A head
// centred on its line ends below it in rows of its own, and keeps them.
int BottomAboveLineUnderHead(const CRLE& rle, const CRect& fitted, int lineThickness)
{
    const int width = fitted.Width();
    const auto crosses = [&](int y) {
        return 100 * noteimage::RowBlack(rle, y, fitted.left, fitted.right) >= kLineUnderHeadPercent * width;
    };
    const int most = std::max(lineThickness, 1) + 1;
    int top = fitted.bottom;
    while (top > fitted.top && fitted.bottom - top < most && crosses(top - 1))
        --top;
    if (top == fitted.bottom || top <= fitted.top || crosses(top - 1))
        return fitted.bottom;
    return top;
}

// Whether box holds a natural sign: two upright strokes side by side, each
// of columns with a black run of at least kTallStrokeTenths of the box's
// height, apart by more than `gap` columns without one, the left stroke
// reaching higher by at least `offset` rows.  A grace note's stick and the
// root of its flag stand closer; a sharp's strokes begin level.
bool HoldsANatural(const CRLE& rle, const CRect& box, int gap, int offset)
{
    struct Stroke
    {
        int top, bottom, right;
    };
    std::vector<Stroke> strokes;
    bool inStroke = false;
    for (int x = box.left; x < box.right; ++x) {
        int longest = 0, top = 0, bottom = 0;
        for (int y = box.top; y < box.bottom;) {
            int a = 0, b = 0;
            const bool white = noteimage::VSection(rle, x, y, a, b);
            const int from = std::max(a, static_cast<int>(box.top)), to = std::min(b, static_cast<int>(box.bottom));
            if (!white && to - from > longest) {
                longest = to - from;
                top = from;
                bottom = to;
            }
            y = std::max(b, y + 1);
        }
        const bool tall = 10 * longest >= kTallStrokeTenths * box.Height();
        if (tall && !inStroke && (strokes.empty() || x - strokes.back().right > gap))
            strokes.push_back({top, bottom, x});
        if (tall) {
            Stroke& last = strokes.back();
            last.top = std::min(last.top, top);
            last.bottom = std::max(last.bottom, bottom);
            last.right = x;
        }
        inStroke = tall;
    }
    return strokes.size() == 2 && strokes[1].top - strokes[0].top >= offset;
}

// Whether the darkest column of a fitted grace box runs through a straight
// stick: kStraightStickTenths of a spacing of rows in a row where the
// black run through the column keeps both its ends within a pixel and is
// no wider than a third of a spacing.  Rows a stave or ledger line crosses
// (a run over two spacings) neither count nor break the run.
bool HasStraightStick(const CRLE& rle, const CRect& box, int s)
{
    const int column = noteimage::DarkestColumn(rle, box.left, box.top, box.right, box.bottom);
    if (column < 0 || s <= 0)
        return false;
    const int run = noteimage::LongestStraightRun(rle, column, box.top, box.bottom, s / 3, 2 * s);
    return 10 * run >= kStraightStickTenths * s;
}

// A head wider than four fifths of a quarter head is of a note's full size.
bool IsNoteSizedHead(const CRect& head, const CLocStaveParams& params)
{
    const int full = params.m_nQuarterNoteWidth > 0 ? params.m_nQuarterNoteWidth : params.m_nHalfNoteWidth;
    return 5 * head.Width() > 4 * full;
}

} // namespace

CRect CLocStem::OwnGraceNoteBox(const CLocStaveParams& params) const
{
    const int h = params.m_nHalfNoteWidth;
    const int s = params.GetLineSpacing();
    const CRect& stick = m_rcVertStick;
    // A stick longer than a grace note's is a note's own, and so is a stick
    // with a head of a note's size.
    if (h <= 0 || s <= 0 || stick.IsRectEmpty() || 10 * stick.Height() > kOwnGraceStickTenthsOfSpacing * s ||
        m_nFirstEmptyNote <= 0)
        return CRect(0, 0, 0, 0);
    if (HasNoteSizedHead(params))
        return CRect(0, 0, 0, 0);
    // The stick's rows and its heads'.
    const int top = m_rcFull.IsRectEmpty() ? stick.top : std::min(stick.top, m_rcFull.top);
    const int bottom = m_rcFull.IsRectEmpty() ? stick.bottom : std::max(stick.bottom, m_rcFull.bottom);
    return CRect(std::max(0, static_cast<int>(stick.left) - h), top, stick.right + h, bottom);
}

bool CLocStem::HasNoteSizedHead(const CLocStaveParams& params) const
{
    for (int i = 0; i < m_nFirstEmptyNote; ++i)
        if (IsNoteSizedHead(m_LocNotes[i].m_rcNoteHead, params))
            return true;
    return false;
}

bool CLocStem::IsStrokeOnAGraceSizedHead(const CLocStaveParams& params) const
{
    const int s = params.GetLineSpacing();
    const CRect& stick = m_rcVertStick;
    if (s <= 0 || m_nFirstEmptyNote != 1 || !m_LocNotes[0].m_bSolid || m_nNumFlags > 0 || m_bIsWholeNoteStem ||
        stick.IsRectEmpty() || 10 * stick.Height() > kOwnGraceStickTenthsOfSpacing * s || HasNoteSizedHead(params))
        return false;
    for (const TBeamsInfo& beams : m_aBeams)
        if (beams.numBeams[0] > 0 || beams.numBeams[1] > 0)
            return false;
    return true;
}

bool CLocStem::IsOnNeighboursHeads(const CLocStaveParams& params, const CRect& box) const
{
    const CLocStave* stave = m_pLocPage != nullptr ? m_pLocPage->GetLocStave(params) : nullptr;
    if (stave == nullptr || box.IsRectEmpty())
        return false;
    const vireo::Rect g = VireoUtil::toVireoRect(box);
    // The box stands centred on the column it was fitted to.
    const int column = (box.left + box.right) / 2;
    for (int k = 0; k < stave->m_nFirstEmptyStem; ++k) {
        const CLocStem& other = stave->m_LocStems[k];
        // A box fitted to the other stem's stick (its middle column on it)
        // is a grace note's stick and head taken for a stem of their own.
        const CRect& stick = other.m_rcVertStick;
        if (stick == m_rcVertStick || (column >= stick.left - kStickColumnSlack && column < stick.right + kStickColumnSlack))
            continue;
        for (int i = 0; i < other.m_nFirstEmptyNote; ++i) {
            const CRect& head = other.m_LocNotes[i].m_rcNoteHead;
            if (!IsNoteSizedHead(head, params))
                continue;
            const vireo::Rect n = VireoUtil::toVireoRect(head);
            const long long least = std::min(static_cast<long long>(n.width) * n.height,
                                             static_cast<long long>(g.width) * g.height);
            if (least > 0 && static_cast<long long>(n.intersectionArea(g)) * 100 >= kHeadUnderBoxPercent * least)
                return true;
        }
    }
    return false;
}

bool CLocStem::IsFlaglessGraceBefore(const CLocStaveParams& params, const std::vector<CRect>& graces) const
{
    const int s = params.GetLineSpacing();
    const int full = params.m_nQuarterNoteWidth;
    if (s <= 0 || full <= 0 || m_nFirstEmptyNote != 1 || !m_LocNotes[0].m_bSolid || m_nNumFlags > 0 ||
        m_rcVertStick.IsRectEmpty() || 10 * m_rcVertStick.Height() > kCueStickTenthsOfSpacing * s)
        return false;
    // Beams found on it lead to the grace notes after it, never to a main
    // note.
    bool beamed = false;
    for (const TBeamsInfo& beams : m_aBeams)
        beamed = beamed || beams.numBeams[0] > 0 || beams.numBeams[1] > 0;
    if (!HeadsHoldAtMost(params, kGraceHeadInkPercent))
        return false;
    const CLocStave* stave = m_pLocPage != nullptr ? m_pLocPage->GetLocStave(params) : nullptr;
    if (stave == nullptr)
        return false;
    // The stem whose heads or accidentals begin nearest on the right: the
    // main note, of a note's full size (a hollow head holds little ink, so
    // its width tells).
    const int right = std::max(m_rcFull.right, m_rcVertStick.right);
    const CLocStem* next = nullptr;
    int nearest = 0;
    for (int k = 0; k < stave->m_nFirstEmptyStem; ++k) {
        const CLocStem& other = stave->m_LocStems[k];
        if (&other == this || other.m_rcVertStick == m_rcVertStick || other.m_nFirstEmptyNote <= 0)
            continue;
        int left = other.m_rcVertStick.left;
        for (int i = 0; i < other.m_nFirstEmptyNote; ++i) {
            const CLocNote& note = other.m_LocNotes[i];
            left = std::min(left, static_cast<int>(note.m_rcNoteHead.left));
            if (note.HasAccidental() && !note.m_rcAccidental.IsRectEmpty())
                left = std::min(left, static_cast<int>(note.m_rcAccidental.left));
        }
        if (left < m_rcVertStick.right)
            continue;
        if (next == nullptr || left < nearest) {
            next = &other;
            nearest = left;
        }
    }
    const bool main = next != nullptr && next->HasNoteSizedHead(params);
    // A grace note found on the right: the next of a run of grace notes
    // whose beam was not found.
    bool grace = false;
    for (const CRect& box : graces)
        if (box.left >= m_rcVertStick.right && (next == nullptr || box.left <= nearest) &&
            100 * (box.left - right) <= kGraceToMainGapPercent * full) {
            grace = true;
            nearest = box.left;
        }
    return grace || (!beamed && main && 100 * (nearest - right) <= kGraceToMainGapPercent * full);
}

bool CLocStem::IsCueSized(const CLocStaveParams& params) const
{
    const int s = params.GetLineSpacing();
    if (s <= 0 || m_rcVertStick.IsRectEmpty() || 10 * m_rcVertStick.Height() > kGraceStickTenthsOfSpacing * s)
        return false;
    const bool shortStick = 10 * m_rcVertStick.Height() <= kCueStickTenthsOfSpacing * s;
    return HeadsHoldAtMost(params, shortStick ? kCueHeadInkPercent : kGraceHeadInkPercent);
}

bool CLocStem::HasCueSizedHeads(const CLocStaveParams& params) const
{
    return HeadsHoldAtMost(params, kCueHeadInkPercent);
}

bool CLocStem::IsShortGraceStem(const CLocStaveParams& params) const
{
    const int s = params.GetLineSpacing();
    return s > 0 && !m_rcVertStick.IsRectEmpty() && 10 * m_rcVertStick.Height() <= kShortGraceStickTenthsOfSpacing * s &&
           HeadsHoldAtMost(params, kGraceHeadInkPercent);
}

void CLocStem::RefitGraceHead(const CLocStaveParams& params)
{
    const int s = params.GetLineSpacing();
    if (m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr || s <= 0 || m_nFirstEmptyNote != 1)
        return;
    const CRLE& rle = *m_pLocPage->GetRLE();
    CLocNote& note = m_LocNotes[0];
    CRect head = note.m_rcNoteHead;
    if (head.IsRectEmpty())
        return;
    // Three columns through the head's middle, clear of its stick.
    const int middle = (head.left + head.right) / 2;
    const int quarter = head.Width() / 4;
    const int columns[3] = {middle - quarter, middle, middle + quarter};
    // A row holds the head's ink where one of the columns is black in a run
    // that ends inside the head's width; a run reaching past it on both
    // sides is a stave or ledger line, which the head may cross.
    const auto row = [&](int y) {
        bool line = false;
        for (const int x : columns) {
            if (x >= m_rcVertStick.left - 1 && x <= m_rcVertStick.right)
                continue;
            int a = 0, b = 0;
            if (noteimage::HSection(rle, x, y, a, b))
                continue;
            if (a <= head.left - 2 && b >= head.right + 2)
                line = true;
            else
                return 1;
        }
        return line ? 0 : -1;
    };
    // Away from the stick's tip: below the head of a stem up, above that of
    // a stem down.
    const int step = m_dirStem == UPPER ? 1 : -1;
    const int from = step > 0 ? static_cast<int>(head.bottom) : static_cast<int>(head.top) - 1;
    int inkEnd = from - step;
    for (int y = from; std::abs(y - from) < s; y += step) {
        const int r = row(y);
        if (r < 0)
            break;
        if (r > 0)
            inkEnd = y;
    }
    const int shift = inkEnd - (from - step);
    if (3 * std::abs(shift) < s)
        return;
    head.OffsetRect(0, shift);
    note.m_rcNoteHead = head;
    note.m_nEMFPitch = CalculatePitch(params, head);
}

bool CLocStem::IsGraceUnderForeignBeam(const CLocStaveParams& params) const
{
    return HasCueSizedHeads(params) && StickBreaksOff(params);
}

bool CLocStem::StickBreaksOff(const CLocStaveParams& params) const
{
    const int s = params.GetLineSpacing();
    if (m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr || s <= 0 || m_rcVertStick.IsRectEmpty())
        return false;
    const CRLE& rle = *m_pLocPage->GetRLE();
    const int top = std::max(0, static_cast<int>(m_rcVertStick.top));
    const int bottom = std::min(rle.PageHeight(), static_cast<int>(m_rcVertStick.bottom));
    // The stem's own column: the darkest of the stick's.
    int column = -1, darkest = 0;
    for (int x = m_rcVertStick.left; x < m_rcVertStick.right; ++x) {
        const int v = noteimage::ColumnBlack(rle, x, top, bottom);
        if (v > darkest) {
            darkest = v;
            column = x;
        }
    }
    if (column < 0)
        return false;
    for (int y = top; y < bottom;) {
        int a = 0, b = 0;
        const bool white = noteimage::VSection(rle, column, y, a, b);
        if (b <= y)
            break;
        if (white && 10 * (std::min(b, bottom) - std::max(a, top)) >= kStickGapTenthsOfSpacing * s)
            return true;
        y = b;
    }
    return false;
}

bool CLocStem::HeadsHoldAtMost(const CLocStaveParams& params, int percent) const
{
    const int s = params.GetLineSpacing();
    const int full = params.m_nQuarterNoteWidth;
    if (m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr || s <= 0 || full <= 0 || m_nFirstEmptyNote <= 0)
        return false;
    const CRLE& rle = *m_pLocPage->GetRLE();
    const long long box = static_cast<long long>(full) * s;
    for (int i = 0; i < m_nFirstEmptyNote; ++i) {
        const CRect& head = m_LocNotes[i].m_rcNoteHead;
        const long long ink = noteimage::RectBlack(rle, head.left, head.top, head.right, head.bottom);
        if (100 * ink > percent * box)
            return false;
    }
    return true;
}

CRect CLocStem::GraceNoteSearchBox(const CLocStaveParams& params) const
{
    const int h = params.m_nHalfNoteWidth;
    const int left = std::max(0, m_rcFull.left - (3 * h) / 2);
    const int right = m_rcFull.left - kGap;
    // A stem this near the page's left edge leaves no room (the box would
    // be turned inside out).
    if (h <= 0 || right <= left)
        return CRect(0, 0, 0, 0);
    const StaveVCut cut = StaveCutAt(params, (left + right) / 2);
    const int n = std::clamp<int>(cut.lineCount, 0, kMaxCutLines);
    int top = m_rcFull.top;
    int bottom = m_rcFull.bottom;
    if (n > 0) {
        // Two spacings above the top line as well: a grace note standing
        // above the stave beside a lower main note (its stick ends at or
        // above the stave) lies wholly above the stave's lines.
        top = std::min(top, cut.lineY[0] - 2 * std::max(0, params.GetLineSpacing()));
        bottom = std::max(bottom, cut.lineY[n - 1] + 1);
    }
    return CRect(left, std::max(0, top), right, bottom);
}

int CLocStem::ImproveGraceNoteRect(CRect* rect, CLocStaveParams& params) const
{
    if (rect == nullptr || m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr)
        return 0;
    const CRLE& rle = *m_pLocPage->GetRLE();
    const int s = params.GetLineSpacing();
    const int h = params.m_nHalfNoteWidth;
    if (s <= 0 || h <= 0 || rect->right <= rect->left || rect->bottom <= rect->top)
        return 0;

    CRect box = *rect;
    // The ink of every column; a stroke reaching above the box lifts its top
    // while the box is lower than eight spacings.
    long long black = 0;
    for (int x = box.left; x < box.right; ++x) {
        int y = box.top;
        while (y < box.bottom) {
            int a = 0, b = 0;
            const bool white = noteimage::VSection(rle, x, y, a, b);
            if (b <= y)
                break;
            if (!white) {
                if (a < box.top && box.Height() < 8 * s)
                    box.top = a;
                black += std::min(b, box.bottom) - std::max(a, box.top);
            }
            y = b;
        }
    }
    if (black < static_cast<long long>(h) * h)
        return 0;

    std::vector<int> projection(static_cast<size_t>(box.Width()), 0);
    int highest = 0;
    int column = box.left;
    for (int x = box.left; x < box.right; ++x) {
        const int v = noteimage::ColumnBlack(rle, x, box.top, box.bottom);
        projection[static_cast<size_t>(x - box.left)] = v;
        if (v > highest) {
            highest = v;
            column = x;
        }
    }
    if (10 * highest < 16 * s)
        return 0;

    // The longest black run of that column inside the box.
    int runTop = box.top;
    int runLength = 0;
    for (int y = box.top; y < box.bottom;) {
        int a = 0, b = 0;
        const bool white = noteimage::VSection(rle, column, y, a, b);
        if (b <= y)
            break;
        if (!white) {
            const int top = std::max(a, box.top);
            const int length = std::min(b, box.bottom) - top;
            if (length > runLength) {
                runLength = length;
                runTop = top;
            }
        }
        y = b;
    }

    CRect fitted(column - h / 2, runTop, column + h / 2, runTop + runLength);
    if (2 * fitted.Height() < 3 * s || 10 * fitted.Height() > 31 * s)
        return 0;
    // The head below the stick: rows on while a long enough run goes on.
    QNRECT q{static_cast<short>(fitted.left), static_cast<short>(fitted.top), static_cast<short>(fitted.right),
             static_cast<short>(fitted.bottom - 1)};
    rle.ImproveRectVerticalDown(&q, static_cast<short>((2 * fitted.Width()) / 10));
    fitted.bottom = q.bottom + 1;
    if (10 * fitted.Height() > 35 * s)
        return 0;
    // The box keeps its width about the stick (the slash of a grace note
    // close to its main note reaches right of the stick as far as for any
    // other; cut short, the box would lose it), held inside the page.
    fitted.left = std::max(fitted.left, 0);
    fitted.right = std::min(fitted.right, rle.PageWidth());
    if (fitted.right <= fitted.left)
        return 0;
    *rect = fitted;
    return 1;
}

bool CLocStem::IsBeamedGraceNoteCut(const CLocStaveParams& params, const CRect& fitted, const CRect& own) const
{
    const int s = params.GetLineSpacing();
    const int full = params.m_nQuarterNoteWidth;
    if (m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr || s <= 0 || full <= 0 || fitted.IsRectEmpty())
        return false;
    const CRLE& rle = *m_pLocPage->GetRLE();
    // The stick's column: the darkest of the box's middle.
    const int column = noteimage::DarkestColumn(rle, fitted.left, fitted.top, fitted.right, fitted.bottom);
    if (column < 0)
        return false;
    // A stick its own column's run: its top is where the beam joins it.
    int a = 0, b = 0;
    if (noteimage::VSection(rle, column, fitted.top, a, b))
        return false;
    // A stick that another stem of the stave holds is that stem's: the
    // beam's group tells its grace notes from its notes.
    if (const CLocStave* stave = m_pLocPage->GetLocStave(params))
        for (int k = 0; k < stave->m_nFirstEmptyStem; ++k) {
            const CRect& stick = stave->m_LocStems[k].m_rcVertStick;
            if (stick != own && column >= stick.left - kStickColumnSlack && column < stick.right + kStickColumnSlack &&
                stick.top < fitted.bottom && stick.bottom > fitted.top)
                return false;
        }
    // The upright stroke of a note's sharp or natural, with its bars, has
    // a stick's and a beam stub's shape.
    if (m_pLocPage->IsAccidental(fitted))
        return false;
    const int head = HeadWidthAtStickFoot(rle, column, fitted.bottom, s, full);
    // Narrower than a full-size head, wider than a stick alone; the
    // uprights of a sharp or natural stand in pairs.
    return 2 * head >= full && 5 * head <= 4 * full && BeamLeavesStickTop(rle, column, a, s) &&
           !UprightBeside(rle, column, a, fitted.bottom, s);
}

bool CLocStem::IsUnbeamedGraceRunStem(const CLocStaveParams& params, CRect* box) const
{
    const int s = params.GetLineSpacing();
    const int full = params.m_nQuarterNoteWidth;
    const int h = params.m_nHalfNoteWidth;
    const CRect& stick = m_rcVertStick;
    if (m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr || s <= 0 || full <= 0 || h <= 0 ||
        m_nFirstEmptyNote != 1 || !m_LocNotes[0].m_bSolid || stick.IsRectEmpty() ||
        10 * stick.Height() > kUnbeamedGraceStickTenthsOfSpacing * s)
        return false;
    // A stem with a beam found is its group's: the group tells its grace
    // notes from its notes.
    for (const TBeamsInfo& beams : m_aBeams)
        if (beams.numBeams[0] > 0 || beams.numBeams[1] > 0)
            return false;
    // A stem up: its head at the stick's foot.
    const CRect& head = m_LocNotes[0].m_rcNoteHead;
    if (2 * head.CenterPoint().y <= stick.top + stick.bottom || !HasCueSizedHeads(params))
        return false;
    const CRLE& rle = *m_pLocPage->GetRLE();
    int column = -1, darkest = 0;
    for (int x = stick.left; x < stick.right; ++x) {
        const int v = noteimage::ColumnBlack(rle, x, stick.top, stick.bottom);
        if (v > darkest) {
            darkest = v;
            column = x;
        }
    }
    // The stick's top: where its beam joins it.
    int a = 0, b = 0;
    if (column < 0 || noteimage::VSection(rle, column, stick.top, a, b))
        return false;
    const int width = HeadWidthAtStickFoot(rle, column, head.bottom, s, full);
    if (2 * width < full || 5 * width > 4 * full || !BeamLeavesStickTop(rle, column, a, s) ||
        UprightBeside(rle, column, a, head.bottom, s))
        return false;
    if (box != nullptr)
        *box = CRect(column - h / 2, a, column + h / 2, head.bottom);
    return true;
}

bool CLocStem::RecognizeGraceNote(CLocMgrGraceNotes& mgr, CLocStaveParams& params, CRect* mark) const
{
    if (m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr)
        return false;
    // The box beside the stem, cut without the stem's own symbols (its
    // heads, accidentals: no part of a grace note).
    char answer = CGraceNoteRecognizer::kBlank;
    CRect box = GraceNoteSearchBox(params);
    // Where the note before stands close, the box may reach into its heads
    // and fit itself to a column through them (two heads a second apart
    // stacked make a stroke of a grace note's height): heads of a note's
    // full size are no grace note.
    const bool fitted = !box.IsRectEmpty() && ImproveGraceNoteRect(&box, params) == 1 && !IsOnNeighboursHeads(params, box);
    // A natural before its note shows two upright strokes of most of its
    // height side by side, the left one reaching higher; a grace note has
    // one stick.
    const int spacing = params.GetLineSpacing();
    const auto natural = [&](const CRect& r) {
        return HoldsANatural(*m_pLocPage->GetRLE(), r, std::max(2, spacing / 8), std::max(2, spacing / 4));
    };
    if (fitted && !natural(box))
        answer = ClassifyGraceCut(*m_pLocPage, box, m_rcFull);
    // The classifier knows grace notes by their flags and slashes; a note of
    // a beamed run of grace notes shows a stub of its beam instead: a cue-size
    // head at the foot of a cue-size stick, a beam leaving the stick's top.
    if (fitted && !CGraceNoteRecognizer::IsGraceNote(answer) && IsBeamedGraceNoteCut(params, box, CRect(0, 0, 0, 0)))
        answer = '1';
    // A grace note's stick may have been taken for a stem of its own: the
    // box fitted about the stick itself.
    bool flagless = false;
    if (!CGraceNoteRecognizer::IsGraceNote(answer)) {
        box = OwnGraceNoteBox(params);
        // Fitted to another stick near it (a grace note beside this one),
        // the box is not about this stem's own.
        if (!box.IsRectEmpty() && ImproveGraceNoteRect(&box, params) == 1) {
            const int column = (box.left + box.right) / 2;
            if (column >= m_rcVertStick.left - kStickColumnSlack && column < m_rcVertStick.right + kStickColumnSlack &&
                !natural(box))
                answer = ClassifyGraceCut(*m_pLocPage, box, CRect(0, 0, 0, 0));
        }
        // A stem of a beamed grace run whose short beam was not found: its
        // head measured at the stick's foot is of cue size.
        CRect run(0, 0, 0, 0);
        if (!CGraceNoteRecognizer::IsGraceNote(answer) && IsUnbeamedGraceRunStem(params, &run)) {
            box = run;
            answer = '1';
        }
        // A grace quarter has no flag nor slash for the classifier: its
        // size and its place against the main note tell it; unslashed, it
        // is an appoggiatura.
        const CLocStave* own = m_pLocPage->GetLocStave(params);
        if (!CGraceNoteRecognizer::IsGraceNote(answer) &&
            IsFlaglessGraceBefore(params, mgr.BoxesOnStave(own != nullptr ? own->GetNumber() : 0))) {
            box = m_LocNotes[0].m_rcNoteHead | m_rcVertStick;
            answer = '2';
            flagless = true;
        }
    }
    // Only a class of a grace note counts; "0" and a blank do not.
    if (!CGraceNoteRecognizer::IsGraceNote(answer))
        return false;
    // A quarter rest beside the stem (before a chord, beside a natural) has
    // a grace note's height and a hook where its flag would be; its strokes
    // slant where a grace note's stick stands straight.  The stem's own
    // head and stick (a flagless grace) are a stem's.
    if (!flagless && !HasStraightStick(*m_pLocPage->GetRLE(), box, spacing))
        return false;
    // A head at the stick's foot as wide as a quarter note's is a note's of
    // full size (a beamed eighth whose beam was missed, close before the
    // next note): the real pages' grace heads measure 0.65 to 0.85 of a
    // quarter head there, such notes 1.0 to 1.3 (a ledger line through the
    // head is left out of the measure).
    if (!flagless && params.m_nQuarterNoteWidth > 0) {
        const int column = noteimage::DarkestColumn(*m_pLocPage->GetRLE(), box.left, box.top, box.right, box.bottom);
        if (column >= 0 && HeadWidthAtStickFoot(*m_pLocPage->GetRLE(), column, box.bottom, spacing,
                                                params.m_nQuarterNoteWidth, true) >= params.m_nQuarterNoteWidth)
            return false;
    }
    // A clef's curl or bowl beside a stroke of its own is no grace note:
    // nothing lying mostly inside a clef found is one.
    if (m_pLocPage->m_mgrClef.IsSymbol(VireoUtil::toVireoRect(box), kGraceShareInsideClef))
        return false;

    const int h = params.m_nHalfNoteWidth;
    const int lines = params.GetLineCount();
    const int bottom = flagless ? static_cast<int>(m_LocNotes[0].m_rcNoteHead.bottom)
                                : BottomAboveLineUnderHead(*m_pLocPage->GetRLE(), box,
                                                           lines > 0 ? params.GetLineThickness() / lines : 0);
    const CRect head = flagless ? m_LocNotes[0].m_rcNoteHead : CRect(box.left, bottom - h / 2, box.right, bottom);
    // A note over the stave beside an equals sign is a metronome mark's.
    const StaveVCut cut = StaveCutAt(params, head.CenterPoint().x);
    if (cut.lineCount > 0 && head.bottom < cut.lineY[0] &&
        EqualsSignBeside(*m_pLocPage->GetRLE(), box, bottom, params.GetLineSpacing())) {
        if (mark != nullptr)
            *mark = box;
        return false;
    }
    // The flagless grace note keeps the pitch and accidental its head was
    // read with.
    const int pitch = flagless ? static_cast<int>(m_LocNotes[0].m_nEMFPitch) : CalculatePitch(params, head);

    const CLocStave* stave = m_pLocPage->GetLocStave(params);
    CLocMgrGraceNotes::TLocMgrGraceNotesData* group = mgr.Add(stave != nullptr ? stave->GetNumber() : 0, box);
    if (group == nullptr)
        return true;
    group->kind = answer == '2' ? 2 : 1;
    CLocStem grace(m_pLocPage, true);
    grace.m_rcVertStick = box;
    grace.m_rcFull = box;
    CLocNote& note = grace.GetEmptyLocNote();
    note.m_bRecognized = 1;
    note.m_rcNoteHead = box;
    note.m_nEMFPitch = pitch;
    note.m_dwAccidental = flagless ? m_LocNotes[0].m_dwAccidental : 255;
    note.m_nVisiting = 0;
    grace.RecalculateNoteRects();
    group->stems.push_back(grace);
    return true;
}

bool CLocStem::LoneNoteBesideStave(const CLocStaveParams& params, CRect& head, StaveVCut& cut, int& spacing,
                                   CRect& note) const
{
    if (m_nFirstEmptyNote != 1 || m_pLocPage == nullptr || m_pLocPage->GetRLE() == nullptr)
        return false;
    head = GetLocNote(0).m_rcNoteHead;
    cut = StaveCutAt(params, head.CenterPoint().x);
    spacing = params.GetLineSpacing();
    if (cut.lineCount <= 0 || head.IsRectEmpty() || spacing <= 0)
        return false;
    note = head;
    note.UnionRect(&note, &m_rcFull);
    return true;
}

bool CLocStem::IsMetronomeMarkNote(const CLocStaveParams& params, CRect* mark) const
{
    CRect head;
    CRect note;
    StaveVCut cut{};
    int s = 0;
    if (!LoneNoteBesideStave(params, head, cut, s, note))
        return false;
    // The whole note (head, stem and flag) stands clear over the stave, its
    // head a third of a spacing or more above the top line, and is no wider
    // than a flagged note: a note of the stave reaches it with its stem or
    // sits on its top line, and a beamed one is wider.
    if (3 * (cut.lineY[0] - head.bottom) < s || note.bottom > cut.lineY[0] || 5 * note.Width() > 11 * s)
        return false;
    // A note of the stave this high has a ledger line through or under its
    // head, reaching past it on both sides; the mark's note has none.
    const CRLE& rle = *m_pLocPage->GetRLE();
    for (int y = head.top; y <= head.bottom + 2; ++y) {
        int a = 0, b = 0;
        if (!noteimage::HSection(rle, head.CenterPoint().x, y, a, b) && a <= head.left - 2 && b >= head.right + 2)
            return false;
    }
    if (!EqualsSignBeside(rle, note, head.bottom, s))
        return false;
    if (mark != nullptr)
        *mark = note;
    return true;
}

bool CLocStem::IsNoteWithoutItsLedgerLines(const CLocStaveParams& params, CRect* mark) const
{
    for (const TBeamsInfo& beams : m_aBeams)
        if (beams.numBeams[LEFT] > 0 || beams.numBeams[RIGHT] > 0)
            return false;
    CRect head;
    CRect note;
    StaveVCut cut{};
    int s = 0;
    if (!LoneNoteBesideStave(params, head, cut, s, note))
        return false;
    const int top = cut.lineY[0], bottom = cut.lineY[cut.lineCount - 1];
    // The rows strictly between the head and the stave's outer line, where
    // a head standing a spacing and a quarter or more off the stave has its
    // first ledger line.
    int from = 0, to = -1;
    if (note.bottom < top && 4 * (top - head.bottom) >= 5 * s) {
        from = head.bottom + 1;
        to = top - s / 2;
    } else if (note.top > bottom && 4 * (head.top - bottom) >= 5 * s) {
        from = bottom + s / 2;
        to = head.top - 1;
    } else {
        return false;
    }
    // The ledger lines found for the stem are the head's where they reach
    // into those rows; lines through or beyond the head alone are strokes
    // of the letter (the crossbar of an f).
    if (m_nNumLedgerLines != 0 && m_rcLedgerLines.top <= to && m_rcLedgerLines.bottom >= from)
        return false;
    // A ledger line there runs through the head's middle column across the
    // head's width.
    const CRLE& rle = *m_pLocPage->GetRLE();
    for (int y = from; y <= to; ++y) {
        int a = 0, b = 0;
        if (!noteimage::HSection(rle, head.CenterPoint().x, y, a, b) && a <= head.left + 1 && b >= head.right - 1)
            return false;
    }
    if (mark != nullptr)
        *mark = note;
    return true;
}

} // namespace qn
