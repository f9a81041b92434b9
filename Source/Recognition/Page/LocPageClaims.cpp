// The page's answers to "does a symbol found already claim this place?".
// Rectangles are compared with all four edges included, so that a one-row
// run (top equal to bottom) can meet a symbol.
#include "Recognition/Page/LocPage.h"

#include "Recognition/Page/LocStave.h"

#include <algorithm>

namespace qn {

namespace {

bool Meets(const CRect& a, const CRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

const CLocMgr::TLocMgrData* FirstMeeting(const CLocMgr& manager, const CRect& r)
{
    for (int i = 0; i < manager.GetSymbolCount(); ++i)
        if (Meets(manager.GetSymbol(i)->rect, r))
            return manager.GetSymbol(i);
    return nullptr;
}

} // namespace

bool CLocPage::IsClef(CRect& r) const
{
    return FirstMeeting(m_mgrClef, r) != nullptr;
}

bool CLocPage::IsPartOfClef(const CRect& r) const
{
    const long long area = static_cast<long long>(r.Width()) * r.Height();
    if (area <= 0)
        return false;
    for (int i = 0; i < m_mgrClef.GetSymbolCount(); ++i) {
        const CRect& c = m_mgrClef.GetSymbol(i)->rect;
        const long long w = std::min(c.right, r.right) - std::max(c.left, r.left);
        const long long h = std::min(c.bottom, r.bottom) - std::max(c.top, r.top);
        if (c.Height() > r.Height() && w > 0 && h > 0 && 2 * w * h >= area)
            return true;
    }
    return false;
}

bool CLocPage::IsTimeSignature(CRect& r) const
{
    const CLocMgr::TLocMgrData* time = FirstMeeting(m_mgrTimeSign, r);
    if (time == nullptr)
        return false;
    r = time->rect;
    return true;
}

bool CLocPage::IsGuitar(CRect& r) const
{
    // The frame reaches a sixth of its height higher: its chord name's foot.
    for (int i = 0; i < m_mgrGuitar.GetSymbolCount(); ++i) {
        const CRect& g = m_mgrGuitar.GetSymbol(i)->rect;
        if (g.bottom >= r.top && r.bottom >= g.top - g.Height() / 6 && g.right >= r.left && r.right >= g.left) {
            r = g;
            return true;
        }
    }
    return false;
}

bool CLocPage::IsFermata(CRect& r) const
{
    for (int n = 0; n < kMaxLocStaves; ++n)
        if (const CLocStave* stave = FindLocStave(n))
            if (stave->IsFermata(r))
                return true;
    return false;
}

bool CLocPage::IsLongPedal(const CRect& r) const
{
    return FirstMeeting(m_mgrLongPedal, r) != nullptr;
}

} // namespace qn
