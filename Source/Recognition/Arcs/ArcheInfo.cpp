// The members of the arc record that read the page image, the stave
// measurements and the score builder.
#include "Score/Structure/ArcheInfo.h"

#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Page/LocStaveParams.h"
#include "Recognition/Raster/PageDescr.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qn {

namespace {

long long Area(const CRect& r)
{
    return static_cast<long long>(std::max(r.right - r.left, 0)) * std::max(r.bottom - r.top, 0);
}

// The common part of two rectangles; empty (zero area) when they do not
// overlap.
CRect Meet(const CRect& a, const CRect& b)
{
    CRect m(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
    if (m.right <= m.left || m.bottom <= m.top)
        m = CRect(0, 0, 0, 0);
    return m;
}

bool HasNoLegs(const CArcheInfo& arc)
{
    return std::abs(arc.m_leftEnd.x - arc.m_rect.left) <= 1 || std::abs(arc.m_rightEnd.x - arc.m_rect.right) <= 1;
}

// The black fill of the columns [x0, x1) between rows y0 and y1 inclusive.
double Fill(const CRLE* rle, int x0, int x1, int y0, int y1)
{
    const long long columns = x1 - x0;
    const long long height = y1 - y0 + 1;
    if (rle == nullptr || columns <= 0 || height <= 0)
        return 1.0;
    long long black = 0;
    for (int x = x0; x < x1; ++x)
        black += ColBlackCount(*rle, x, y0, y1 + 1);
    return double(black) / double(columns * height);
}

} // namespace

bool CArcheInfo::IsPartOfOtherArc(CArcheInfo* other) const
{
    const CRect shared = Meet(m_bigRect, other->m_bigRect);
    if (Area(shared) == 0)
        return false;
    if (m_leftEnd == other->m_leftEnd || m_rightEnd == other->m_rightEnd)
        return true;
    if (HasNoLegs(*this))
        return true;
    if (HasNoLegs(*other)) {
        *other = *this;
        return true;
    }
    if (m_nTurned != other->m_nTurned) {
        const long long mine = Area(m_bigRect), theirs = Area(other->m_bigRect);
        const double a = theirs > 0 ? double(Area(shared)) / double(theirs) : 0.0;
        const double b = mine > 0 ? double(Area(shared)) / double(mine) : 0.0;
        if (std::max(a, b) > 0.5) {
            if (a > b)
                *other = *this;
            return true;
        }
    }
    const int otherHeight = other->m_rect.bottom - other->m_rect.top;
    const double centre = (m_rect.top + m_rect.bottom) / 2.0;
    const double otherCentre = (other->m_rect.top + other->m_rect.bottom) / 2.0;
    if (!(std::fabs(centre - otherCentre) < 0.2 * otherHeight))
        return false;
    if (m_rect.left > other->m_rect.right && m_rect.left - other->m_rect.right < 0.3 * otherHeight) {
        other->m_rect.right = m_rect.right;
        other->m_rightEnd = m_rightEnd;
        other->CalculateBigRect();
        return true;
    }
    if (other->m_rect.left > m_rect.right && other->m_rect.left - m_rect.right < 0.3 * otherHeight) {
        other->m_rect.left = m_rect.left;
        other->m_leftEnd = m_leftEnd;
        other->CalculateBigRect();
        return true;
    }
    return false;
}

double CArcheInfo::LegsFill() const
{
    const double left = Fill(m_pRLE, m_leftEnd.x, m_rect.left, std::min(m_rect.top, m_leftEnd.y),
                             std::max(m_rect.bottom, m_leftEnd.y));
    const double right = Fill(m_pRLE, m_rect.right, m_rightEnd.x, std::min(m_rect.top, m_rightEnd.y),
                              std::max(m_rect.bottom, m_rightEnd.y));
    return (left + right) / 2.0;
}

bool CArcheInfo::IsBrokenArc(CLocStaveParams* params) const
{
    const int W = params->m_nHalfNoteWidth;
    const int B = params->m_nBeamThickness;
    const int bigWidth = m_bigRect.right - m_bigRect.left;
    const int bigHeight = m_bigRect.bottom - m_bigRect.top;
    if (bigWidth > 10 * W && bigHeight <= 1.2 * B)
        return true;
    const int dl = m_rect.left - m_leftEnd.x;
    const int dr = m_rightEnd.x - m_rect.right;
    // A hook: one leg only, short or flat.
    auto hook = [&](const CPoint& end, int reach) {
        const int r = std::min(std::abs(end.y - m_rect.top), std::abs(end.y - m_rect.bottom));
        const double q = reach > 0 ? double(r) / reach : 0.0;
        return (q < 0.75 && reach < W) || q < 0.4;
    };
    if (dl <= 0 && dr > 0 && hook(m_rightEnd, dr))
        return true;
    if (dl > 0 && dr <= 0 && hook(m_leftEnd, dl))
        return true;
    auto flatLeg = [&](const CPoint& end, int reach) {
        return reach > 2 * W && std::max(std::abs(end.y - m_rect.top), std::abs(end.y - m_rect.bottom)) < B;
    };
    if (flatLeg(m_rightEnd, dr) || flatLeg(m_leftEnd, dl))
        return true;
    const int width = m_rect.right - m_rect.left;
    if (width > 3 * W && dl + dr < W)
        return true;
    if (m_pLocPage != nullptr) {
        CRect r = m_rect;
        if (m_pLocPage->IsGuitar(r))
            return true;
    }
    if (width <= dl + dr)
        return false;
    return LegsFill() > 0.9;
}

bool CArcheInfo::InsertToEMF(CLocScoreCreator& creator, int slot, int slurAllowed,
                             const std::vector<CArcheInfo*>& adjacent)
{
    creator.SetStaveWithNumber(slot, m_nStave);
    if (IsHairpin()) {
        CRect rect = m_rect;
        creator.InsertHearpinToCurrentStaff(slot, rect, m_nKind == kKindCrescendo);
        m_nInserted = 1;
    } else {
        m_nInserted = creator.InsertArcToCurrentStaff(slot, *this, slurAllowed != 0, &m_nKind, &adjacent) ? 1 : 0;
    }
    return true;
}

} // namespace qn
