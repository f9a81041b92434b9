#include "Mac/MacMFC/Controls/ListCtrl.h"

#include "Mac/MacMFC/Controls/ControlCreation.h"
#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/TextBuffer.h"

#include <QtCore/QVariant>
#include <QtWidgets/QTableWidget>

#include <cstdint>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl()
{
    m_nKind = kControlKindTable;
}

CListCtrl::~CListCtrl()
{
    DestroyWindow();
}

QTableWidget* CListCtrl::Table() const
{
    return qobject_cast<QTableWidget*>(GetSafeHwnd());
}

bool CListCtrl::IsRow(int nItem) const
{
    const QTableWidget* table = Table();
    return table != nullptr && nItem >= 0 && nItem < table->rowCount();
}

int CListCtrl::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                        unsigned int nID)
{
    return CreateWithExStyle(this, dwExStyle, Create(dwStyle, rect, pParentWnd, nID));
}

void CListCtrl::OnNcDestroy()
{
    // No image list is ever set, so there is none to release.
    CWnd::OnNcDestroy();
}

int CListCtrl::OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<tagDRAWITEMSTRUCT*>(lParam));
    return 1;
}

// ---------------------------------------------------------------------------
// Rows and cells

int CListCtrl::InsertItem(int nItem, const char* lpszItem)
{
    QTableWidget* table = Table();
    if (table == nullptr || nItem < 0 || nItem > table->rowCount())
        return -1;
    table->insertRow(nItem);
    for (int column = 0; column < table->columnCount(); ++column)
        table->setItem(nItem, column, new QTableWidgetItem());
    SetItemText(nItem, 0, lpszItem);
    return nItem;
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    return pItem != nullptr ? InsertItem(pItem->iItem, pItem->pszText) : -1;
}

int CListCtrl::InsertItem(unsigned int, int nItem, const char* lpszItem, unsigned int, unsigned int, int, long long)
{
    return InsertItem(nItem, lpszItem);
}

int CListCtrl::InsertItem(int nItem, const char* lpszItem, int)
{
    return InsertItem(nItem, lpszItem);
}

int CListCtrl::SetItemText(int nItem, int nSubItem, const char* lpszText)
{
    if (!IsRow(nItem))
        return 0;
    QTableWidgetItem* cell = Table()->item(nItem, nSubItem);
    if (cell == nullptr)
        return 0;
    const QString text = QString::fromUtf8(lpszText != nullptr ? lpszText : "");
    bool isNumber = false;
    const int number = text.toInt(&isNumber, 10);
    cell->setData(Qt::DisplayRole, isNumber ? QVariant(number) : QVariant(text));
    return 1;
}

int CListCtrl::SetItem(const LVITEM* pItem)
{
    return pItem != nullptr ? SetItemText(pItem->iItem, pItem->iSubItem, pItem->pszText) : 0;
}

int CListCtrl::GetItemText(int nItem, int nSubItem, char* lpszText, int nLen) const
{
    const QTableWidgetItem* cell = IsRow(nItem) ? Table()->item(nItem, nSubItem) : nullptr;
    const QString text = cell != nullptr ? cell->text() : QString();
    if (lpszText == nullptr)
        return text.size();
    return CopyToBuffer(CString(text.toUtf8().constData()), lpszText, nLen);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    const QTableWidgetItem* cell = IsRow(nItem) ? Table()->item(nItem, nSubItem) : nullptr;
    return cell != nullptr ? CString(cell->text().toUtf8().constData()) : CString();
}

int CListCtrl::GetItem(LVITEM* pItem) const
{
    if (pItem == nullptr)
        return 0;
    const QByteArray text = GetItemText(pItem->iItem, pItem->iSubItem).GetString();
    pItem->pszText = new char[static_cast<std::size_t>(text.size()) + 1];
    std::memcpy(pItem->pszText, text.constData(), static_cast<std::size_t>(text.size()) + 1);
    return 1;
}

unsigned long long CListCtrl::GetItemData(int nItem) const
{
    const QTableWidgetItem* cell = IsRow(nItem) ? Table()->item(nItem, 0) : nullptr;
    return cell != nullptr ? cell->data(Qt::UserRole).toULongLong() : 0;
}

int CListCtrl::SetItemData(int nItem, unsigned long long dwData)
{
    QTableWidgetItem* cell = IsRow(nItem) ? Table()->item(nItem, 0) : nullptr;
    if (cell == nullptr)
        return 0;
    cell->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dwData));
    return 1;
}

int CListCtrl::GetItemCount() const
{
    const QTableWidget* table = Table();
    return table != nullptr ? table->rowCount() : 0;
}

int CListCtrl::DeleteItem(int nItem)
{
    if (!IsRow(nItem))
        return 0;
    Table()->removeRow(nItem);
    return 1;
}

int CListCtrl::DeleteAllItems()
{
    if (QTableWidget* table = Table())
        table->setRowCount(0);
    return 1;
}

int CListCtrl::FindItem(const LVFINDINFO* pFindInfo, int nStart) const
{
    const QTableWidget* table = Table();
    if (table == nullptr || pFindInfo == nullptr || pFindInfo->psz == nullptr)
        return -1;
    const Qt::MatchFlags flags = (pFindInfo->flags & LVFI_PARTIAL) != 0 ? Qt::MatchContains : Qt::MatchExactly;
    for (const QTableWidgetItem* cell : table->findItems(QString::fromUtf8(pFindInfo->psz), flags)) {
        if (cell->row() > nStart)
            return cell->row();
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Selection

bool CListCtrl::IsRowSelected(int nItem) const
{
    const QTableWidgetItem* cell = IsRow(nItem) ? Table()->item(nItem, 0) : nullptr;
    return cell != nullptr && cell->isSelected();
}

int CListCtrl::NextSelectedRow(int nAfter) const
{
    for (int row = std::max(nAfter + 1, 0); row < GetItemCount(); ++row) {
        if (IsRowSelected(row))
            return row;
    }
    return -1;
}

int CListCtrl::SetItemState(int nItem, unsigned int nState, unsigned int nMask)
{
    if (!IsRow(nItem))
        return 0;
    if ((nMask & LVIS_SELECTED) == 0)
        return 1;
    QTableWidget* table = Table();
    for (int column = 0; column < table->columnCount(); ++column) {
        if (QTableWidgetItem* cell = table->item(nItem, column))
            cell->setSelected((nState & LVIS_SELECTED) != 0);
    }
    return 1;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    if (static_cast<unsigned int>(nFlags) != LVNI_SELECTED)
        return -1;
    return NextSelectedRow(nItem);
}

unsigned int CListCtrl::GetSelectedCount() const
{
    unsigned int count = 0;
    for (int row = 0; row < GetItemCount(); ++row)
        count += IsRowSelected(row) ? 1u : 0u;
    return count;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    return reinterpret_cast<POSITION>(static_cast<std::intptr_t>(NextSelectedRow(-1) + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    const int row = static_cast<int>(reinterpret_cast<std::intptr_t>(pos)) - 1;
    pos = reinterpret_cast<POSITION>(static_cast<std::intptr_t>(NextSelectedRow(row) + 1));
    return row;
}

} // namespace qn
