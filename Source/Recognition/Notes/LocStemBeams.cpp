// What a stem knows and finds about its beams: the first beam at each end,
// the record of the beams at each end, the further beams of a group along
// the stem and the queries of the beam passes.
#include "Recognition/Notes/FirstBeamRecognizer.h"
#include "Recognition/Notes/LocStem.h"
#include "Recognition/Notes/NoteImage.h"
#include "Recognition/Page/LocExc.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/RLE.h"

#include <algorithm>
#include <cstdlib>

namespace qn {

using noteimage::ColumnBlack;
using noteimage::HSection;
using noteimage::VSection;

namespace {

const CRLE* PageRLE(const CLocPage* page)
{
    return page != nullptr ? page->GetRLE() : nullptr;
}

// Whether the stick is missing in row y: the white run through (x, y)
// reaches from left or further left to right or further right.
bool StickMissing(const CRLE& rle, int x, int y, int left, int right)
{
    int a, b;
    return HSection(rle, x, y, a, b) && a <= left && b >= right;
}

// What a further-beam search measures with: the page image, the stave
// height and line spacing and the end's beam thickness.
struct RestMeasures
{
    const CRLE* rle = nullptr;
    int H = 0, s = 0, t = 0;
};

// False when one is missing or, the thickness aside, not positive.
bool GetRestMeasures(const CLocPage* page, const CLocStaveParams& params, const CLocStem::TBeamsInfo& info,
                     RestMeasures& m)
{
    m.rle = PageRLE(page);
    m.H = params.m_nStaveHeight;
    m.s = params.GetLineSpacing();
    m.t = info.nThickness;
    return m.rle != nullptr && m.H > 0 && m.s > 0 && m.t != 0;
}

} // namespace

CLocBeam& CLocStem::GetFirstBeam(TVertDirection end)
{
    if (end != UPPER && end != LOWER)
        throw CLocExc_NotRecognizedBeam();
    if (!m_FirstBeams[end].m_bRecognized)
        throw CLocExc_NotRecognizedBeam();
    return m_FirstBeams[end];
}

bool CLocStem::RecognizeFirstBeamAt(TVertDirection end, int y0, int g, const CRect& box, CLocStaveParams& params)
{
    CLocBeam left(m_pLocPage), right(m_pLocPage);
    const int toward = end == UPPER ? y0 + g : y0 - g;
    right.RecognizeFirst(m_rcVertStick.right, y0, box.right, toward, params);
    left.RecognizeFirst(m_rcVertStick.left - 1, y0, box.left, toward, params);
    if (!left.m_bRecognized && !right.m_bRecognized)
        return false;
    CLocBeam joined(m_pLocPage);
    joined.JoinLeftRightBeams(left, right);
    m_FirstBeams[end] = joined;
    return joined.m_bRecognized != 0;
}

void CLocStem::RecognizeFirstBeams(CLocStaveParams& params, bool useRecognizer)
{
    const CRLE* rle = PageRLE(m_pLocPage);
    if (rle == nullptr || m_rcVertStick.IsRectEmpty())
        return;
    const int w = params.m_nQuarterNoteWidth;
    const int height = m_rcVertStick.Height();
    const int g = 3 * height / 4;
    const CRect box(std::max(0, m_rcVertStick.left - w), std::max(0, m_rcVertStick.top),
                    std::min(rle->PageWidth(), m_rcVertStick.right + w),
                    std::min(rle->PageHeight(), m_rcVertStick.bottom));
    if (box.IsRectEmpty())
        return;
    m_FirstBeams[UPPER].Clear();
    m_FirstBeams[LOWER].Clear();

    bool upper = RecognizeFirstBeamAt(UPPER, box.top, g, box, params);
    if (!upper) {
        int first = -1, last = -1;
        if (FindBreak(1, m_rcVertStick.top, m_rcVertStick.bottom, m_rcVertStick.left, m_rcVertStick.right, first,
                      last) &&
            last - m_rcVertStick.top >= 4 && last - m_rcVertStick.top < height / 3) {
            upper = RecognizeFirstBeamAt(UPPER, last, g, box, params);
            if (upper)
                m_rcVertStick.top = last;
        }
    }
    bool lower = RecognizeFirstBeamAt(LOWER, box.bottom - 1, g, box, params);
    if (!lower) {
        int first = -1, last = -1;
        if (FindBreak(1, m_rcVertStick.bottom, m_rcVertStick.top, m_rcVertStick.left, m_rcVertStick.right, first,
                      last) &&
            m_rcVertStick.bottom - last >= 4 && m_rcVertStick.bottom - last < height / 3) {
            lower = RecognizeFirstBeamAt(LOWER, last, g, box, params);
            if (lower)
                m_rcVertStick.bottom = last;
        }
    }
    if (upper || lower)
        for (CLocBeam& b : m_FirstBeams)
            if (b.m_bRecognized)
                b.Normalize();
    if (!useRecognizer)
        return;
    CLocBeam candidates[2] = {CLocBeam(m_pLocPage), CLocBeam(m_pLocPage)};
    FirstBeamRecognizer recognizer(m_pLocPage, params);
    recognizer.Recognize(*this, candidates[UPPER], candidates[LOWER]);
    for (int e = 0; e < 2; ++e) {
        const TVertDirection end = static_cast<TVertDirection>(e);
        if (m_FirstBeams[e].m_bRecognized || (!upper && !lower))
            m_FirstBeams[e] = ChooseBetterBeam(m_FirstBeams[e], candidates[e], end, params);
    }
}

CLocBeam CLocStem::ChooseBetterBeam(const CLocBeam& found, const CLocBeam& other, TVertDirection end,
                                    CLocStaveParams& params) const
{
    if (!found.m_bRecognized)
        return other.m_bRecognized ? other : found;
    if (!other.m_bRecognized)
        return found;
    const vireo::HorParlgrm a = found.ToParlgrm();
    const vireo::HorParlgrm b = other.ToParlgrm();
    const int sw = m_rcVertStick.Width();
    if (std::abs(a.top.p1.x - b.top.p1.x) <= sw && std::abs(a.top.p1.y - b.top.p1.y) <= sw &&
        std::abs(a.top.p2.x - b.top.p2.x) <= sw && std::abs(a.top.p2.y - b.top.p2.y) <= sw)
        return found;
    const int lengthA = a.top.p2.x - a.top.p1.x;
    const int lengthB = b.top.p2.x - b.top.p1.x;
    if (lengthB - lengthA >= params.GetLineSpacing())
        return other;
    // The band of one thickness beyond the first beam, away from the notes.
    const CRLE* rle = PageRLE(m_pLocPage);
    const int t = a.height;
    if (rle == nullptr || t <= 0 || lengthA < 0)
        return found;
    const int shift = end == UPPER ? -t : t;
    const double slope = lengthA > 0 ? static_cast<double>(a.top.p2.y - a.top.p1.y) / lengthA : 0.0;
    long long black = 0, area = 0;
    for (int x = a.top.p1.x; x <= a.top.p2.x; ++x) {
        const int top = a.top.p1.y + shift + RoundHalfUp((x - a.top.p1.x) * slope);
        if (x < 0 || x >= rle->PageWidth() || top < 0 || top + t > rle->PageHeight())
            return found;   // a band outside the page keeps the first
        black += ColumnBlack(*rle, x, top, top + t);
        area += t;
    }
    if (area <= 0)
        return found;
    return black * 1000 <= 400 * area ? found : other;
}

bool CLocStem::SetBeam(int y, int xLeft, int xRight, int thickness, double slope, TVertDirection end)
{
    if (end != UPPER && end != LOWER)
        return false;
    TBeamsInfo& info = m_aBeams[end];
    if (info.numBeams[LEFT] != 0 || info.numBeams[RIGHT] != 0)
        return false;
    const int t = thickness;
    int yStart = end == UPPER ? y : y + t;
    const int stickEnd = end == UPPER ? m_rcVertStick.top : m_rcVertStick.bottom;
    if (std::abs(yStart - stickEnd) <= (2 * t + 2) / 3)
        yStart = (yStart + stickEnd) / 2;
    info.yStart = yStart;
    info.nThickness = end == UPPER ? t : -t;
    info.yEnd[LEFT] = info.yEnd[RIGHT] = yStart + info.nThickness;
    info.dSlope = slope;
    const int m = (3 * t + 1) / 2;
    info.numBeams[LEFT] = xLeft <= m_rcVertStick.left - m ? 1 : 0;
    info.numBeams[RIGHT] = xRight >= m_rcVertStick.right + m ? 1 : 0;
    if (!info.numBeams[LEFT] && !info.numBeams[RIGHT])
        return false;
    if (end == UPPER) {
        m_rcVertStick.top = std::max(0, y);
    } else {
        const int pageH = m_pLocPage != nullptr ? m_pLocPage->GetHeight() : 0;
        m_rcVertStick.bottom = pageH > 0 ? std::min(pageH, y + t) : y + t;
    }
    return true;
}

void CLocStem::RemoveBeam(TVertDirection end)
{
    if (end != UPPER && end != LOWER)
        return;
    m_aBeams[end].numBeams[LEFT] = m_aBeams[end].numBeams[RIGHT] = 0;
}

void CLocStem::CorrectNumBeams(CLocStaveParams& params, TVertDirection end)
{
    if (end != UPPER && end != LOWER)
        return;
    CLocBeam& b = m_FirstBeams[end];
    if (b.m_bRecognized && b.m_nNumBeams > 1)
        b.CorrectNumBeams(params);
}

bool CLocStem::FindBreak(int onePass, int yFrom, int yTo, int xLeft, int xRight, int& yFirst, int& yLast) const
{
    if (std::abs(yFrom - yTo) <= 1)
        return false;
    const CRLE* rle = PageRLE(m_pLocPage);
    if (rle == nullptr)
        return false;
    const int step = yTo > yFrom ? 1 : -1;
    const int centre = (xLeft + xRight + 1) / 2;
    for (int pass = 0; pass < (onePass ? 1 : 2); ++pass) {
        auto counts = [&](int y) {
            int a, b;
            const bool white = HSection(*rle, xLeft, y, a, b);
            if (pass == 0)
                return white && a <= xLeft && b >= xRight;
            return white ? b > centre : b <= centre;
        };
        bool seenSolid = false;
        int runFirst = -1, runLength = 0;
        for (int y = yFrom + step; y != yTo; y += step) {
            if (counts(y)) {
                if (seenSolid) {
                    if (runFirst < 0)
                        runFirst = y;
                    ++runLength;
                }
                continue;
            }
            if (runFirst >= 0 && runLength >= 2) {
                yFirst = runFirst;
                yLast = y - step;
                return true;
            }
            runFirst = -1;
            runLength = 0;
            seenSolid = true;
        }
    }
    yFirst = yLast = -1;
    return false;
}

int CLocStem::GetLengthNextBeam(int x, int y, int thickness, double slope, int step, CLocStaveParams&) const
{
    const CRLE* rle = PageRLE(m_pLocPage);
    if (rle == nullptr || step == 0)
        return 0;
    const int W = rle->PageWidth();
    const int middle = y + (thickness + 1) / 2;
    const int minRun = (3 * std::abs(thickness) + 2) / 4;
    int e = 0;
    for (;;) {
        const int before = x + e * step;
        ++e;
        if (before < 1 || before > W - 2)
            return e;
        const int dx = e * step;
        const int row = middle + static_cast<int>(dx * slope + (dx * slope >= 0 ? 0.5 : -0.5));
        int a, b;
        if (VSection(*rle, x + dx, row, a, b) || b - a < minRun)
            return e;
    }
}

void CLocStem::RecognizeRestBeamsInDir(TVertDirection end, CLocStaveParams& params)
{
    if ((end != UPPER && end != LOWER) || m_pLocPage == nullptr)
        return;
    TBeamsInfo& info = m_aBeams[end];
    const int nl = info.numBeams[LEFT], nr = info.numBeams[RIGHT];
    if (!((nl == 1 && nr == 0) || (nl == 0 && nr == 1) || (nl == 1 && nr == 1)))
        return;
    RestMeasures mm;
    if (!GetRestMeasures(m_pLocPage, params, info, mm))
        return;
    const CRLE* rle = mm.rle;
    const int H = mm.H, s = mm.s, t = mm.t;
    const int W = rle->PageWidth();
    const CRect& st = m_rcVertStick;
    const int cx = (st.left + st.right) / 2;

    // The stem end: the last row near the end where the stick is missing.
    const int reach = (H + 4) / 8;
    for (int k = 0; k < reach; ++k) {
        const int y = end == UPPER ? st.top + k : st.bottom - 1 - k;
        if (StickMissing(*rle, cx, y, st.left, st.right))
            info.yStart = y;
    }
    const int m = std::min(s, (H + 3) / 6);
    const int xMin = std::max(0, st.left - m - 2);
    const int xMax = std::min(W - 1, st.right + m + 2);
    const int w = params.m_nQuarterNoteWidth;
    auto beyond = [&](int far) { return end == UPPER ? far >= st.bottom - s : far <= st.top + s; };

    bool active[2] = {nl > 0, nr > 0};
    int outer[2] = {info.yEnd[LEFT], info.yEnd[RIGHT]};
    int nearRow = info.yStart + t, farRow = info.yStart + 2 * t;
    for (int pass = 0; pass < 8 && (active[LEFT] || active[RIGHT]); ++pass) {
        if (beyond(farRow))
            break;
        for (int side = LEFT; side <= RIGHT; ++side) {
            if (!active[side])
                continue;
            int yFrom = nearRow, yTo = farRow, yFar = 0;
            const int xStem = side == LEFT ? st.left - 1 : st.right;
            const int xOut = side == LEFT ? xMin : xMax;
            bool found = CLocBeam::RecognizeNext(yFrom, yTo, yFar, xStem, xOut, info.dSlope, params, *m_pLocPage) != 0;
            if (found && beyond(yTo))
                found = false;
            if (!found) {
                active[side] = false;
                continue;
            }
            const int count = info.numBeams[side];
            const int at = std::abs(t);
            // Whether the band lies one gap past the beams counted, their
            // last edge at last and their gap as those edges give it.
            const auto followsOn = [&](int last) {
                const int gap = count >= 2 ? (last - info.yStart - count * t) / (count - 1) : (t + 1) / 2;
                return std::abs(yFrom - (last + gap)) <= (3 * at + 3) / 5 &&
                       std::abs(yFar - (last + gap + t)) < (4 * at + 3) / 5;
            };
            // The search places a band's near edge a few rows early, its far
            // edge closely; on a page of small staff spacing that error is a
            // large part of a gap, and the gap taken from the near edges
            // misplaces a further beam as short as a head (a stub at a
            // thirty-second), so the far edges measured are tried too.
            const bool regular = followsOn(info.yEnd[side]) || followsOn(outer[side]);
            const bool accepted =
                regular || GetLengthNextBeam(xStem, yFrom, t, info.dSlope, side == LEFT ? -1 : 1, params) >=
                               (3 * w + 1) / 2;
            if (!accepted) {
                active[side] = false;
                continue;
            }
            ++info.numBeams[side];
            info.yEnd[side] = yFrom + t;
            outer[side] = yFar;
        }
        int ref;
        if (active[LEFT] && active[RIGHT])
            ref = (info.yEnd[LEFT] + info.yEnd[RIGHT]) / 2;
        else if (active[RIGHT])
            ref = info.yEnd[RIGHT];
        else
            ref = info.yEnd[LEFT];
        nearRow = end == UPPER ? ref + 2 : ref - 2;
        farRow = end == UPPER ? ref + t + 2 : ref + t - 2;
    }
}

void CLocStem::RecognizeRestBeamsInFlippedStem(TVertDirection end, CLocStaveParams& params)
{
    if ((end != UPPER && end != LOWER) || m_pLocPage == nullptr)
        return;
    TBeamsInfo& info = m_aBeams[end];
    if (info.numBeams[LEFT] <= 0 && info.numBeams[RIGHT] <= 0)
        return;
    RestMeasures mm;
    if (!GetRestMeasures(m_pLocPage, params, info, mm))
        return;
    const CRLE* rle = mm.rle;
    const int H = mm.H, s = mm.s, t = mm.t;
    const CRect& st = m_rcVertStick;
    const int m = std::min(s, (H + 5) / 6) + 2;
    const int xMin = std::max(0, st.left - m);
    const int xMax = std::min(rle->PageWidth() - 1, st.right + m);
    const int cx = (st.left + st.right) / 2;
    // The further beams of a flipped stem lie beyond its end: each search
    // runs from the outer edge of the beams found so far one thickness
    // outward.
    for (int pass = 0; pass < 8 && info.numBeams[LEFT] <= 3 && info.numBeams[RIGHT] <= 3; ++pass) {
        int lf = info.yStart, lt = info.yStart - t, lfar = 0;
        int rf = lf, rt = lt, rfar = 0;
        const bool fl = CLocBeam::RecognizeNext(lf, lt, lfar, cx, xMin, info.dSlope, params, *m_pLocPage) != 0;
        const bool fr = !fl && CLocBeam::RecognizeNext(rf, rt, rfar, cx, xMax, info.dSlope, params, *m_pLocPage) != 0;
        if (!fl && !fr)
            break;
        const int start = fl ? lf : rf;
        const int outer = fl ? lfar : rfar;
        // A band lying over half a thickness on the beams counted is one of
        // them again, not a further beam.
        const int inner = info.numBeams[LEFT] > 0 ? info.yEnd[LEFT] : info.yEnd[RIGHT];
        const int onBeams = std::min(std::max(info.yStart, inner), std::max(start, outer)) -
                            std::max(std::min(info.yStart, inner), std::min(start, outer));
        if (2 * onBeams > std::abs(t))
            break;
        const int count = info.numBeams[LEFT];
        if (count > 1) {
            const int g = (info.yEnd[LEFT] - info.yStart - count * t) / (count - 1);
            if (std::abs(start - (info.yStart - g)) >= (3 * std::abs(t) + 2) / 4)
                break;
        }
        for (int side = LEFT; side <= RIGHT; ++side)
            if (info.numBeams[side] > 0)
                ++info.numBeams[side];
        info.yStart = outer;
    }
}

bool CLocStem::GetBeamInfo(TVertDirection end, THorzDirection side, int& x, int& yA, int& yB) const
{
    if ((end != UPPER && end != LOWER) || (side != LEFT && side != RIGHT))
        return false;
    const TBeamsInfo& info = m_aBeams[end];
    if (info.numBeams[side] <= 0)
        return false;
    x = side == LEFT ? m_rcVertStick.left : m_rcVertStick.right;
    yA = std::min(info.yStart, info.yEnd[side]);
    yB = std::max(info.yStart, info.yEnd[side]);
    return true;
}

bool CLocStem::GetSingleBeamInfo(TVertDirection end, THorzDirection side, int& x, int& yA, int& yB, int k) const
{
    if ((end != UPPER && end != LOWER) || (side != LEFT && side != RIGHT))
        return false;
    const TBeamsInfo& info = m_aBeams[end];
    if (k < 0 || k >= info.numBeams[side])
        return false;
    x = side == LEFT ? m_rcVertStick.left : m_rcVertStick.right;
    const int a = info.yStart + k * info.nThickness;
    const int b = a + info.nThickness;
    yA = std::min(a, b);
    yB = std::max(a, b);
    return true;
}

vireo::Rect CLocStem::GetStemPartAdjacentToBeam(TVertDirection end, THorzDirection side) const
{
    vireo::Rect r;
    if (end != UPPER && end != LOWER)
        return r;
    const TBeamsInfo& info = m_aBeams[end];
    if (info.numBeams[LEFT] <= 0 && info.numBeams[RIGHT] <= 0)
        return r;
    int lo = info.yStart, hi = info.yStart;
    if (side == LEFT || side == RIGHT) {
        lo = std::min(lo, info.yEnd[side]);
        hi = std::max(hi, info.yEnd[side]);
    } else {
        lo = std::min({lo, info.yEnd[LEFT], info.yEnd[RIGHT]});
        hi = std::max({hi, info.yEnd[LEFT], info.yEnd[RIGHT]});
    }
    lo = std::max(lo, static_cast<int>(m_rcVertStick.top));
    hi = std::min(hi, m_rcVertStick.bottom - 1);
    if (lo > hi || m_rcVertStick.Width() <= 0)
        return r;
    r.x = m_rcVertStick.left;
    r.y = lo;
    r.width = m_rcVertStick.Width();
    r.height = hi - lo + 1;
    return r;
}

} // namespace qn
