#include "Recognition/Arcs/Tuplet.h"

#include "Recognition/Arcs/LocArches.h"
#include "Recognition/Builder/LocScoreCreator.h"
#include "Recognition/Page/LocPage.h"
#include "Recognition/Page/LocStave.h"
#include "Recognition/Raster/RLE.h"
#include "Recognition/Symbols/RunProbe.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace qn {

namespace {

} // namespace

CTuplet::CTuplet(CRLE* rle, CLocPage* page) : m_pRLE(rle), m_pPage(page) {}

CTuplet& CTuplet::operator=(const CTuplet& other)
{
    if (this == &other)
        return *this;
    m_direction = other.m_direction;
    m_stave = other.m_stave;
    m_tupletRect = other.m_tupletRect;
    m_leftRect = other.m_leftRect;
    m_rightRect = other.m_rightRect;
    m_pArches = other.m_pArches;
    m_pPage = other.m_pPage;
    m_number = other.m_number < 2 ? 3 : other.m_number;
    m_numberRect = other.m_numberRect;
    m_source = other.m_source;
    return *this;
}

void CTuplet::GrowBy(const CRect& r, bool leftHalf)
{
    if (m_tupletRect.IsRectEmpty()) {
        m_tupletRect = r;
        return;
    }
    m_tupletRect.top = std::min(m_tupletRect.top, r.top);
    m_tupletRect.bottom = std::max(m_tupletRect.bottom, r.bottom);
    if (leftHalf)
        m_tupletRect.left = r.left;
    else
        m_tupletRect.right = r.right;
}

void CTuplet::SetLeftRect(const CRect& r)
{
    m_leftRect = r;
    GrowBy(r, true);
}

void CTuplet::SetRightRect(const CRect& r)
{
    m_rightRect = r;
    GrowBy(r, false);
}

bool CTuplet::IsComplete() const
{
    return !m_leftRect.IsRectEmpty() && !m_rightRect.IsRectEmpty();
}

bool CTuplet::IsTuplet(const CRect& r) const
{
    return IsComplete() && r.left >= m_tupletRect.left - 10 && r.right <= m_tupletRect.right + 10 &&
           r.top >= m_tupletRect.top - 10 && r.bottom <= m_tupletRect.bottom + 10;
}

bool CTuplet::IsTupletNumber(const CRect& r) const
{
    if (m_numberRect.IsRectEmpty() || r.IsRectEmpty())
        return false;
    const long long w = std::min(m_numberRect.right, r.right) - std::max(m_numberRect.left, r.left);
    const long long h = std::min(m_numberRect.bottom, r.bottom) - std::max(m_numberRect.top, r.top);
    if (w <= 0 || h <= 0)
        return false;
    const long long area = static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return w * h * 1000 / area > 649;
}

bool CTuplet::IsPartOfTuplet(const CRect& r) const
{
    return r.right >= m_tupletRect.left && r.left <= m_tupletRect.right && r.top <= m_tupletRect.bottom &&
           r.bottom >= m_tupletRect.top;
}

void CTuplet::SetStave(int n)
{
    const int count = m_pPage != nullptr ? m_pPage->GetStaveCount() : 0;
    m_stave = count > 0 ? std::clamp(n, 0, count - 1) : 0;
}

int CTuplet::StaveHeight() const
{
    const CLocStave* stave = m_pPage != nullptr ? m_pPage->FindLocStave(m_stave) : nullptr;
    return stave != nullptr ? stave->GetParams().m_nStaveHeight : 0;
}

CRect CTuplet::CalculateTriRect(int width) const
{
    const int a = m_direction <= 0 ? m_tupletRect.top : m_tupletRect.bottom;
    const int t = m_tupletRect.bottom - m_tupletRect.top;
    const bool left = !m_leftRect.IsRectEmpty();
    const bool right = !m_rightRect.IsRectEmpty();
    if (left && right)
        return CRect(m_leftRect.right + 1, a - t, m_rightRect.left, a + t);
    if (width > 0 && right)
        return CRect(m_rightRect.left - width, a - t, m_rightRect.left, a + t);
    if (width > 0 && left)
        return CRect(m_leftRect.right + 1, a - t, m_leftRect.right + 1 + width, a + t);
    return CRect(0, 0, 0, 0);
}

bool CTuplet::ConnectTuplets(const CTuplet* other, CLocStaveParams* params, int& number, CRect& numberRect)
{
    if (other == nullptr || params == nullptr || m_direction != other->m_direction)
        return false;
    if (std::abs(m_tupletRect.CenterPoint().y - other->m_tupletRect.CenterPoint().y) >= 2 * params->m_nBeamThickness)
        return false;
    const int gap = std::max(m_tupletRect.left, other->m_tupletRect.left) -
                    std::min(m_tupletRect.right, other->m_tupletRect.right);
    if (gap >= 3 * params->m_nHalfNoteWidth)
        return false;
    const int mine = m_tupletRect.CenterPoint().x;
    const int theirs = other->m_tupletRect.CenterPoint().x;
    auto readNumber = [&]() {
        number = m_pArches->RecognizeTupletNumber(numberRect, CalculateTriRect(0), params);
        return number >= 0;
    };
    if (m_leftRect.IsRectEmpty() && other->m_rightRect.IsRectEmpty() && mine > theirs) {
        m_leftRect = other->m_leftRect;
        GrowBy(m_leftRect, true);
        if (m_pArches != nullptr) {
            if (readNumber())
                return true;
            m_tupletRect = m_leftRect = CRect(0, 0, 0, 0);
            return false;
        }
    }
    if (m_rightRect.IsRectEmpty() && other->m_leftRect.IsRectEmpty() && mine < theirs) {
        m_rightRect = other->m_rightRect;
        GrowBy(m_rightRect, false);
        if (m_pArches != nullptr && readNumber())
            return true;
        if (m_pArches != nullptr)
            m_tupletRect = m_rightRect = CRect(0, 0, 0, 0);
        return false;
    }
    return false;
}

bool CTuplet::RecognizeHalfHorizontalTuplet(CLocArches* arches, CLocStaveParams* params)
{
    if (arches == nullptr || params == nullptr || m_pRLE == nullptr)
        return true;
    const bool leftKnown = !m_leftRect.IsRectEmpty();
    const bool rightKnown = !m_rightRect.IsRectEmpty();
    if (leftKnown == rightKnown)
        return true;
    const int hw = params->m_nHalfNoteWidth;
    const int width = m_pRLE->PageWidth();
    const CRect half = leftKnown ? m_leftRect : m_rightRect;
    for (int y = half.top; y <= half.bottom; ++y) {
        // The first black run longer than a head beyond the gap.
        PixelRun piece{0, 0, false};
        bool found = false;
        if (leftKnown) {
            for (int x = half.right + 1; x < width;) {
                const PixelRun run = RowRunAt(*m_pRLE, x, y);
                if (run.start > half.right + 10 * hw)
                    break;
                if (run.black && run.Length() > hw) {
                    piece = run;
                    found = true;
                    break;
                }
                x = std::max(run.end, x + 1);
            }
        } else {
            for (int x = half.left - 1; x >= 0;) {
                const PixelRun run = RowRunAt(*m_pRLE, x, y);
                if (run.end < half.left - 10 * hw)
                    break;
                if (run.black && run.Length() > hw) {
                    piece = run;
                    found = true;
                    break;
                }
                x = std::min(run.start, x) - 1;
            }
        }
        if (!found)
            continue;
        CRect line(piece.start, y, piece.end, y);
        arches->HorizontalLine(line, false, nullptr, nullptr);
        CRect expected = leftKnown ? CalculateTriRect((line.left - 1) - m_leftRect.right)
                                   : CalculateTriRect(m_rightRect.left - line.right);
        if (expected.IsRectEmpty())
            continue;
        CRect where = expected;
        const int n = arches->RecognizeTupletNumber(where, expected, params);
        if (n < 0)
            continue;
        if (leftKnown) {
            m_rightRect = CRect(line.left - 1, m_leftRect.top, line.right, m_leftRect.bottom);
            GrowBy(m_rightRect, false);
        } else {
            m_leftRect = CRect(line.left, m_rightRect.top, line.right, m_rightRect.bottom);
            GrowBy(m_leftRect, true);
        }
        m_number = n >= 2 ? n : 3;
        m_numberRect = where;
        break;
    }
    return true;
}

int CTuplet::FindBrace(const CRLE& rle, int x0, int x1, int y, int& length, bool& down)
{
    length = 0;
    down = true;
    int answer = x0;
    for (int x = x0; x < x1; ++x) {
        const PixelRun run = ColRunAt(rle, x, y);
        if (!run.black)
            continue;
        int t = run.start;
        int e = run.end;
        const int q = down ? e : t - 1;
        auto widen = [&](int column) {
            const PixelRun side = ColRunAt(rle, column, q);
            if (side.black) {
                t = std::min(t, side.start);
                e = std::max(e, side.end);
            }
        };
        if (x > x0)
            widen(x - 1);
        if (x + 1 < x1)
            widen(x + 1);
        const int up = y - t;
        const int dn = e - y;
        if (up > dn && up > length) {
            length = up;
            down = false;
            answer = x;
        } else if (up <= dn && dn > length) {
            length = dn;
            down = true;
            answer = x;
        }
    }
    return answer;
}

void CTuplet::InsertToEMF(CLocScoreCreator& creator, int slot) const
{
    if (m_number == 8 && m_pPage != nullptr) {
        CRect at = m_numberRect;
        if (m_pPage->IsAll8(at))
            return;
    }
    creator.SetStaveWithNumber(slot, m_stave);
    CRect r = m_tupletRect;
    const int H = StaveHeight();
    if (m_direction <= 0) {
        r.bottom += H / 2;
    } else {
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        r.bottom -= H / 2;
    }
    creator.InsertTupletToCurrentStaff(slot, r, m_number);
}

} // namespace qn
