#include "Dialogs/SymbolProperties/TempoCtrl.h"

#include "Mac/MacMFC/GDI/DC.h"
#include "Score/Drawing/OrlaneFont.h"

namespace qn {

IMPLEMENT_DYNAMIC(CTempoCtrl, CStatic)

void CTempoCtrl::SetChunk(ENF_DURATION unit, int dots, int tempo)
{
    m_nUnit = unit;
    m_nDots = dots;
    m_nTempo = tempo;
    if (GetSafeHwnd() != nullptr)
        Invalidate(0);
}

void CTempoCtrl::OnDraw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    CRect client(0, 0, 0, 0);
    GetClientRect(&client);
    client.DeflateRect(1, 1);
    // The staff size of a normal staff at full size.
    COrlaneFont font;
    font.Use(pDC, 12, 12, 100);
    font.DrawTempoMark(kMarkLeft, client.top + client.Height() / 2 + kMarkBelowMiddle, m_nUnit, m_nDots, m_nTempo);
}

} // namespace qn
