#include "Dialogs/Structure/ScrStrucCtrl.h"

#include "Mac/MacMFC/GDI/Brush.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Pen.h"
#include "Score/StructureTree/ScrStrucTree.h"

namespace qn {

IMPLEMENT_DYNAMIC(CScrStrucCtrl, CStatic)

namespace {
// The view's font: "Arial" 12 pixels, light.
constexpr int kFontHeight = 12;
constexpr int kFontWeight = 300;
constexpr int kSelectedLineWidth = 2;

int Mid(const CRect& r)
{
    return (r.top + r.bottom) >> 1;
}
} // namespace

CBrushStack::~CBrushStack()
{
    while (Pop() > 0) {
    }
}

int CBrushStack::Push(uint32_t colour)
{
    if (m_pDC == nullptr || m_nDepth >= kDepth)
        return 0;
    const auto i = static_cast<std::size_t>(m_nDepth);
    m_made[i] = std::make_unique<CBrush>(colour);
    m_replaced[i] = m_pDC->SelectObject(m_made[i].get());
    m_background[i] = m_pDC->SetBkColor(colour);
    return ++m_nDepth;
}

int CBrushStack::Pop()
{
    if (m_pDC == nullptr || m_nDepth <= 0)
        return 0;
    const auto i = static_cast<std::size_t>(--m_nDepth);
    m_pDC->SetBkColor(m_background[i]);
    m_pDC->SelectObject(m_replaced[i]);
    m_made[i].reset();
    return m_nDepth;
}

void CClickState::Set(const CPoint& index, const CPoint& cell, int selected, int count)
{
    m_index = index;
    m_cell = cell;
    m_nCount = count;
    m_nFlags = selected ? kWasSelected : 0;
}

CScrStrucCtrl::CScrStrucCtrl()
{
    m_font.CreateFont(kFontHeight, 0, 0, 0, kFontWeight, 0, 0, 0, 1, 2, 1, 2, 0, "Arial");
}

CScrStrucCtrl::~CScrStrucCtrl() = default;

bool CScrStrucCtrl::Locate(CPoint& cell, CPoint point) const
{
    cell = CPoint(-1, -1);
    if (m_pTree == nullptr || m_nColumnWidth <= 0 || point.x <= 0)
        return false;
    const int column = point.x / m_nColumnWidth;
    if (point.x >= (column + 1) * m_nColumnWidth - kGap || column >= m_pTree->GetShownColumns())
        return false;
    const int y = point.y + m_rcView.top;
    if (y < 0)
        return false;
    cell = CPoint(column, y / kRowHeight);
    return true;
}

bool CScrStrucCtrl::GetCellRect(CRect& rect, const CPoint& index) const
{
    const CScrStrucElem* e = m_pTree != nullptr ? m_pTree->Elem(index) : nullptr;
    if (e == nullptr)
        return false;
    const int lines = static_cast<int>(e->m_lines.size() > e->m_names.size() ? e->m_lines.size() : e->m_names.size());
    rect.left = index.x * m_nColumnWidth + 1;
    rect.right = (index.x + 1) * m_nColumnWidth - kGap - 1;
    rect.top = e->m_nRow * kRowHeight + 1 - m_rcView.top;
    rect.bottom = e->m_nRow * kRowHeight + kRowHeight * (lines > 0 ? lines : 1) - 1 - m_rcView.top;
    return true;
}

bool CScrStrucCtrl::MakeRowVisible(int row)
{
    const int y = row * kRowHeight;
    int shift = 0;
    if (y < m_rcView.top)
        shift = y - m_rcView.top;
    else if (y + kRowHeight > m_rcView.bottom)
        shift = y + kRowHeight - m_rcView.bottom;
    if (shift == 0)
        return false;
    m_rcView.top += shift;
    m_rcView.bottom += shift;
    return true;
}

void CScrStrucCtrl::OnDraw(CDC* pDC)
{
    if (pDC == nullptr || m_pTree == nullptr)
        return;
    CFont* oldFont = pDC->SelectObject(&m_font);
    CBrushStack brushes(pDC);
    brushes.Push(kBoxFill);
    const int visibleHeight = m_rcView.bottom - m_rcView.top;
    for (int c = 0; c < m_pTree->GetShownColumns(); ++c) {
        const CScrStrucArr& column = m_pTree->Column(c);
        for (int i = 0; i < column.GetSize(); ++i) {
            const CScrStrucElem& e = column[i];
            CRect box;
            GetCellRect(box, CPoint(c, i));
            if (box.bottom > 0 && box.top < visibleHeight) {
                if (e.IsSelected()) {
                    brushes.Push(kSelectedFill);
                    const uint32_t bk = pDC->GetBkColor();
                    pDC->FillSolidRect(box.left - 1, box.top - 1, box.right - box.left + 2,
                                       box.bottom - box.top + 2, kSelectedBorder);
                    pDC->SetBkColor(bk);
                }
                pDC->Rectangle(&box);
                pDC->IntersectClipRect(box.left, box.top, box.right - 2, box.bottom);
                const uint32_t oldText = pDC->SetTextColor(e.m_crColor);
                for (std::size_t k = 0; k < e.m_names.size(); ++k)
                    pDC->TextOut(box.left + 2, box.top + 1 + kRowHeight * static_cast<int>(k), e.m_names[k]);
                pDC->SetTextColor(oldText);
                pDC->SelectClipRgn(nullptr);
                if (e.IsSelected())
                    brushes.Pop();
            }
            CPoint parent;
            CRect parentBox;
            if (!m_pTree->FindParent(parent, CPoint(c, i)) || !GetCellRect(parentBox, parent))
                continue;
            if (e.IsSelected()) {
                CPen pen(0, kSelectedLineWidth, kSelectedBorder);
                CPen* old = pDC->SelectObject(&pen);
                pDC->MoveTo(box.left, Mid(box));
                pDC->LineTo(parentBox.right, Mid(parentBox));
                pDC->SelectObject(old);
            }
            pDC->MoveTo(box.left, Mid(box));
            pDC->LineTo(parentBox.right - 1, Mid(parentBox));
        }
    }
    brushes.Pop();
    pDC->SelectObject(oldFont);
}

} // namespace qn
