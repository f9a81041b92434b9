#include "Dialogs/SymbolProperties/LineThickBox.h"

#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/GdiTypes.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <algorithm>

namespace qn {

namespace {

constexpr int kBarLeftInset = 7;
constexpr int kBarRightInset = 21;
constexpr int kTextGap = 7;
constexpr unsigned int kCentredTopAlign = 6;

COLORREF ToColorRef(const QColor& color)
{
    return static_cast<COLORREF>(color.red()) | (static_cast<COLORREF>(color.green()) << 8) |
           (static_cast<COLORREF>(color.blue()) << 16);
}

} // namespace

void CLineThickBox::MeasureItem(tagMEASUREITEMSTRUCT* item)
{
    if (item != nullptr)
        item->itemHeight = kItemHeight;
}

void CLineThickBox::DrawItem(tagDRAWITEMSTRUCT* item)
{
    if (item == nullptr || item->hDC == nullptr)
        return;
    CDC& dc = *item->hDC;
    const int saved = dc.SaveDC();
    const tagRECT& rect = item->rcItem;
    if ((item->itemState & ODS_FOCUS) != 0)
        dc.DrawFocusRect(&rect);
    COLORREF background = dc.GetBkColor();
    if ((item->itemState & ODS_SELECTED) != 0) {
        const QPalette palette = QGuiApplication::palette();
        background = ToColorRef(palette.color(QPalette::Highlight));
        dc.SetTextColor(ToColorRef(palette.color(QPalette::HighlightedText)));
    }
    dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(&rect, background);
    dc.SetTextAlign(kCentredTopAlign);
    const int value = static_cast<int>(item->itemData);
    if (value > 0) {
        const int centre = (rect.top + rect.bottom) / 2;
        const int thickness = std::min(value, kThickestBar);
        tagRECT bar{rect.left + kBarLeftInset, centre - (thickness >> 1), rect.right - kBarRightInset, 0};
        bar.bottom = bar.top + thickness;
        dc.FillSolidRect(&bar, 0);
        CString text;
        text.Format("%d", value);
        dc.TextOut(bar.right + kTextGap, centre - 7, text.GetString(), text.GetLength());
    }
    dc.RestoreDC(saved);
}

} // namespace qn
