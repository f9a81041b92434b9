// The rest recognizer's neural path: a square window around the candidate
// for the rests network, the network's classes as durations, whole told
// from half rests by the white break between the rest and the staff lines,
// and the rectangles the classes leave short made whole.
#include "Recognition/Symbols/LocRest.h"

#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/RLE.h"
#include "vireo/Vireo.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qn {

namespace {

bool OneOf(int v, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), v) != set.end();
}

constexpr int kLongestBand = 1000;

// Of the rows by which a quarter rest's upper or lower part is lengthened
// into the whole rest, the least share (in hundredths) that must hold ink
// other than a staff line crossing all its columns: the rest's other half.
// A fingering digit the network calls such a part has none there.
constexpr int kLengthenedRowsWithInkPercent = 50;

// A quarter rest is about a line spacing wide and under three times as
// high as wide.  What the network calls one (or one of its parts) while
// narrower than this share of a spacing and more than four times as high
// as wide is an upright stroke: the bracket that joins a chord's notes, a
// piece of a barline, thickened by a blur to a rest's bolt.
constexpr double kQuarterRestLeastWidthSpaces = 0.6;
constexpr int kQuarterRestMostHeightPerWidth = 4;

} // namespace

bool CLocRest::InitNeural(int stave, int x)
{
    if (!Init(stave, CRect(x, 0, x + 1, 1)))
        return false;
    StaveVCut cut{};
    cut.x = x;
    CStaffCuts::GetStaveCutForDescr(&cut, &m_stave);
    m_cutLines = cut.lineCount;
    m_extra = cut.lineCount <= 3 ? cut.extra : 0;
    return true;
}

bool CLocRest::OnPage(const vireo::Rect& r) const
{
    return r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= m_rle.PageWidth() &&
           r.y + r.height <= m_rle.PageHeight();
}

int CLocRest::Black(const vireo::Rect& r) const
{
    if (!OnPage(r))
        return 0;
    std::vector<short> values(static_cast<size_t>(std::max(r.width, r.height)) + 1, 0);
    return m_rle.GetProjectionBlackSum(r, values.data());
}

vireo::SymbolData CLocRest::RecognizeWithVireo(const vireo::Rect& candidate, CLocStave& stave, int& type)
{
    const vireo::SymbolData none;
    if (m_page == nullptr || !m_page->IsWithinPageBoundaries(candidate) || !OnPage(candidate))
        return none;
    const int cx = candidate.x + (candidate.width - 1) / 2;
    if (!InitNeural(stave.GetNumber(), cx))
        return none;
    const int d = m_d;
    const int half = (d + 1) / 2;
    const vireo::Rect rect = CorrectPotentialWholeAndHalfRests(candidate);
    const int S = m_y[4] + 1 - m_y[0];
    if (rect.width < half || S < rect.width || rect.height < (2 * d + 3) / 6 || S < rect.height)
        return none;
    if (rect.y + rect.height - 1 < m_y[0] - half - m_extra || rect.y >= m_y[4] + 1 + half + m_extra)
        return none;
    if (S <= 0)
        return none;
    const int mx = rect.x + (rect.width - 1) / 2;
    const int my = rect.y + (rect.height - 1) / 2;
    const vireo::Rect square{mx - S / 2, my - S / 2, S, S};
    if (!m_page->IsWithinPageBoundaries(square) || !OnPage(square))
        return none;
    const vireo::Vireo* net = m_page->m_pVireo;
    if (!m_page->m_restNet && net == nullptr) {
        type = kNoRest;
        return none;
    }
    const vireo::SymbolData answer = m_page->m_restNet ? m_page->m_restNet(square) : net->recognizeRest(square);
    const vireo::SymbolData result = ApplyNetAnswer(answer, rect, type);
    return type == kNoRest ? none : result;
}

int CLocRest::FlaggedRestOfNetwork(const CRect& rect, int stave)
{
    if (m_page == nullptr || (!m_page->m_restNet && m_page->m_pVireo == nullptr))
        return 0;
    CLocStave* locStave = m_page->FindLocStave(stave);
    if (locStave == nullptr)
        return 0;
    int type = kNoRest;
    const vireo::Rect candidate{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    RecognizeWithVireo(candidate, *locStave, type);
    return type >= kEighth && type <= kThirtySecond ? type : 0;
}

vireo::SymbolData CLocRest::ApplyNetAnswer(const vireo::SymbolData& answer, const vireo::Rect& rect, int& type)
{
    vireo::SymbolData result;
    result.type = answer.type;
    result.confidence = answer.confidence;
    result.rect = rect;
    const int t = static_cast<int>(answer.type);
    if (t == 112) {
        type = kWhole;
    } else if (t == 113) {
        type = kHalf;
    } else if (OneOf(t, {114, 195})) {
        type = kQuarter;
    } else if (OneOf(t, {197, 198})) {
        type = kQuarter;
        const int q = (9 * m_d + 2) / 4;
        if (rect.height < q) {
            vireo::Rect longer = rect;
            longer.height = q;
            if (t == 198)
                longer.y -= q - rect.height;
            if (m_page != nullptr && m_page->IsWithinPageBoundaries(longer) && OnPage(longer)) {
                const int firstAdded = t == 198 ? longer.y : rect.y + rect.height;
                if (!OtherHalfInRows(rect.x, rect.width, firstAdded, q - rect.height)) {
                    type = kNoRest;
                    return result;
                }
                result.rect = longer;
                result.type = static_cast<vireo::SymbolType>(114);
            }
        }
    } else if (OneOf(t, {115, 199, 200})) {
        type = kEighth;
    } else if (t == 116) {
        type = kSixteenth;
    } else if (t == 117) {
        type = kThirtySecond;
    } else if (t == 194) {
        type = DecideRest1OrRest2(rect);
        result.type = static_cast<vireo::SymbolType>(type == kWhole ? 112 : 113);
    } else {
        type = kNoRest;
    }
    // A whole symbol of a flagged or quarter rest shorter than such a rest
    // can be is a piece of something else (a slur crossing a stem, what is
    // left of a grace note); the parts of a rest (197 to 200) are joined
    // later and may be short.
    if (OneOf(t, {114, 115, 116, 117, 195}) && m_d > 0 && rect.height < MinimumHeightInSpaces(type) * m_d)
        type = kNoRest;
    if (type == kQuarter && IsUprightStroke(rect))
        type = kNoRest;
    return result;
}

bool CLocRest::IsUprightStroke(const vireo::Rect& rect) const
{
    return m_d > 0 && rect.width < kQuarterRestLeastWidthSpaces * m_d &&
           rect.height > kQuarterRestMostHeightPerWidth * rect.width;
}

bool CLocRest::OtherHalfInRows(int x, int width, int firstRow, int rows) const
{
    if (rows <= 0 || width <= 0)
        return true;
    int inked = 0;
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const int black = Black(vireo::Rect{x, y, width, 1});
        if (black > 0 && black < width)
            ++inked;
    }
    return 100 * inked >= kLengthenedRowsWithInkPercent * rows;
}

double CLocRest::MinimumHeightInSpaces(int type)
{
    if (type == kQuarter || type == kEighth)
        return 1.5;
    if (type >= kSixteenth && type <= kThirtySecond + 2)
        return 2.0;
    return 0.0;
}

int CLocRest::DecideRest1OrRest2(const vireo::Rect& rect)
{
    const int mid = rect.y + (rect.height - 1) / 2;
    if (m_y[0] - m_extra < mid && mid < m_y[4] + m_extra) {
        const int a = ComputeBreakValue(rect, true);
        const int b = ComputeBreakValue(rect, false);
        if (a == -1 && b == -1)
            return kWhole;
        return a < b ? kHalf : kWhole;
    }
    const int v = std::abs(rect.y + rect.height - 1 + m_extra - m_y[0]);
    return v < 2 * m_d ? kHalf : kWhole;
}

int CLocRest::ComputeBreakValue(const vireo::Rect& rect, bool above) const
{
    if (m_cutLines != 5)
        return -1;
    const int mid = rect.y + (rect.height - 1) / 2;
    int i = -1;
    for (int k = 0; k < 4; ++k)
        if (m_y[k] < mid && mid < m_y[k + 1]) {
            i = k;
            break;
        }
    if (i < 0)
        return -1;
    const int q = (m_d + 2) / 4;
    const int cx = rect.x + (rect.width - 1) / 2;
    vireo::Rect strip{cx - 2 * m_d + 1, 0, 4 * m_d, 0};
    if (above) {
        strip.y = m_y[i] - q;
        strip.height = mid - strip.y;
    } else {
        strip.y = mid + 1;
        strip.height = q + m_y[i + 1] - mid;
    }
    if (!OnPage(strip))
        return -1;
    const int yb = ComputeMostBlackY(strip);
    return yb == -1 ? -1 : ComputeBreakBlackness(rect, above, yb, mid);
}

int CLocRest::ComputeMostBlackY(const vireo::Rect& strip) const
{
    if (strip.height > kLongestBand)
        return -1;
    int best = -1;
    int bestCount = -1;
    for (int y = strip.y; y <= strip.y + strip.height - 2; ++y) {
        const int count = Black(vireo::Rect{strip.x, y, strip.width, 2});
        if (count > bestCount) {
            bestCount = count;
            best = y;
        }
    }
    return best;
}

int CLocRest::ComputeBreakBlackness(const vireo::Rect& rect, bool above, int yb, int mid) const
{
    const int from = above ? yb : mid;
    const int to = above ? mid : yb;
    const vireo::Rect band{rect.x, from, rect.width, to - from + 1};
    if (to < from || !OnPage(band) || band.height > kLongestBand)
        return -1;
    int least = -1;
    for (int y = from; y <= to; ++y) {
        const int count = Black(vireo::Rect{rect.x, y, rect.width, 2});
        if (least < 0 || count < least)
            least = count;
    }
    return least;
}

vireo::Rect CLocRest::CorrectPotentialWholeAndHalfRests(const vireo::Rect& rect) const
{
    const int T = m_stave.lineThickness;
    if (rect.height < (2 * T + 3) / 6 || rect.height > (3 * T + 1) / 2 || rect.width <= 2 ||
        rect.width > m_y[4] - m_y[0] + 1)
        return rect;
    long long total = 0;
    const int bands = rect.width - 2;
    for (int i = 0; i < bands; ++i)
        total += Black(vireo::Rect{rect.x + i, rect.y, 3, rect.height});
    const double a = static_cast<double>(total) / bands;
    if (a == 0)
        return rect;
    int right = rect.x + rect.width - 1;
    for (int i = rect.x + rect.width - 2; T > 0 && i < rect.x + rect.width - 2 + (3 * T + 1) / 2; ++i) {
        const vireo::Rect band{i, rect.y, 3, rect.height};
        if (!OnPage(band))
            continue;
        const double ratio = Black(band) * 1000.0 / a;
        if (ratio < 800 || ratio > 1200)
            break;
        right = i + 2;
    }
    return vireo::Rect{rect.x, rect.y, right - rect.x + 1, rect.height};
}

} // namespace qn
