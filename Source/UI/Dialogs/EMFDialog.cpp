#include "UI/Dialogs/EMFDialog.h"

#include "Mac/MacMFC/Controls/CheckScrollListBox.h"
#include "Mac/MacMFC/Controls/ListBox.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <vector>

namespace qn {

IMPLEMENT_DYNAMIC(CEMFDialog, CDialog)

namespace {

bool Within(unsigned int id, unsigned int first, unsigned int last)
{
    return id >= first && id <= last;
}

} // namespace

int CEMFDialog::GetListCell(CListBox* box, int*, CPoint& cell, CRect& rect, bool byMouse)
{
    if (box == nullptr)
        return -1;
    const int row = box->GetCurSel();
    CRect rowRect(0, 0, 0, 0);
    if (row < 0 || box->GetItemRect(row, &rowRect) != 0)
        return -1;
    const int stops = box->GetNumTabStops();
    std::vector<int> tabStops(static_cast<std::size_t>(std::max(stops, 0)));
    if (stops > 0)
        box->GetTabStops(stops, tabStops.data());
    // Column i runs from tab stop i - 1 (0 for the first) to tab stop i; the
    // last from the last stop to the row's right edge.
    const auto left = [&](int column) { return column == 0 ? 0 : tabStops[static_cast<std::size_t>(column - 1)]; };
    const auto right = [&](int column) {
        return column < stops ? tabStops[static_cast<std::size_t>(column)] : static_cast<int>(rowRect.right);
    };
    int column = stops;
    if (byMouse) {
        CPoint mouse(0, 0);
        GetCursorPos(&mouse);
        box->ScreenToClient(&mouse);
        for (int c = 0; c < stops; ++c) {
            if (mouse.x >= left(c) && mouse.x < right(c)) {
                column = c;
                break;
            }
        }
    } else {
        column = std::clamp(static_cast<int>(cell.x), 0, stops);
    }
    rect = CRect(left(column), rowRect.top, right(column), rowRect.bottom);
    box->ClientToScreen(&rect);
    ScreenToClient(&rect);
    if (byMouse)
        cell = CPoint(column, row);
    return column;
}

void CEMFDialog::BeginListEdit(CListBox* box, unsigned int id, const CRect& rect)
{
    const bool combo = Within(id, kFirstCombo, kLastCombo);
    const bool edit = Within(id, kFirstEdit, kLastEdit);
    const bool spin = Within(id, kFirstSpin, kLastSpin);
    const bool other = Within(id, kFirstOther, kLastOther);
    CWnd* control = GetDlgItem(static_cast<int>(id));
    QWidget* widget = control != nullptr ? control->GetSafeHwnd() : nullptr;
    if (box == nullptr || widget == nullptr || !(combo || edit || spin || other))
        return;
    // Into the coordinates of the control's parent (the list box when the
    // control lies on it).
    CRect cellRect = rect;
    ClientToScreen(&cellRect);
    QWidget* parent = widget->parentWidget();
    const QPoint origin = parent != nullptr ? parent->mapFromGlobal(QPoint(cellRect.left, cellRect.top))
                                            : QPoint(cellRect.left, cellRect.top);
    cellRect.OffsetRect(origin.x() - cellRect.left, origin.y() - cellRect.top);
    cellRect.bottom += 3;
    widget->setGeometry(cellRect.left, cellRect.top, cellRect.Width(), cellRect.Height());
    widget->show();
    widget->raise();
    if (edit)
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->selectAll();
    widget->setFocus();
    if (!other)
        widget->update();
}

void CEMFDialog::EndListEdit(CListBox* box, unsigned int id, const CPoint& cell)
{
    if (box == nullptr)
        return;
    const int row = cell.y;
    if (row >= 0 && row < box->GetCount()) {
        box->DeleteString(static_cast<unsigned int>(row));
        box->InsertString(row, FormatItemString(row).GetString());
    }
    if (auto* scrolling = dynamic_cast<CScrollListBox*>(box))
        scrolling->m_rectEdit.SetRectEmpty();
    if (Within(id, kFirstCombo, kLastCombo) || Within(id, kFirstEdit, kLastEdit) || Within(id, kFirstOther, kLastOther))
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            if (QWidget* widget = control->GetSafeHwnd())
                widget->hide();
}

CString CEMFDialog::FormatItemString(int)
{
    return CString();
}

} // namespace qn
