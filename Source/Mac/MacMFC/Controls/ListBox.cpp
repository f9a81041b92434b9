#include "Mac/MacMFC/Controls/ListBox.h"

#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/GDI/DC.h"
#include "Mac/MacMFC/GDI/Colors.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtListBoxDelegate.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/TextBuffer.h"

#include <QtCore/QVariant>
#include <QtGui/QPainter>
#include <QtWidgets/QListWidget>

#include <cstdint>
#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

// The control type and the action of a list box's drawing record.
constexpr unsigned int kListBoxControlType = 2;
constexpr unsigned int kDrawEntireAction = 1;

QByteArray Utf8Of(const QListWidgetItem* item)
{
    return item->text().toUtf8();
}

} // namespace

int CListBox::ColumnIdToColumnIndex(unsigned int id)
{
    if (id < kFirstColumnId || id > kLastColumnId)
        return -1;
    return static_cast<int>(id - kFirstColumnId);
}

int CListBox::ColumnIndexToColumnId(int index)
{
    if (index < 0 || index > 9)
        return -1;
    return static_cast<int>(kFirstColumnId + static_cast<unsigned int>(index));
}

CListBox::CListBox()
{
    m_nKind = kControlKindListBox;
}

CListBox::~CListBox()
{
    DestroyWindow();
}

QListWidget* CListBox::List() const
{
    return qobject_cast<QListWidget*>(GetSafeHwnd());
}

QListWidgetItem* CListBox::Row(int nIndex) const
{
    const QListWidget* list = List();
    if (list == nullptr || nIndex < 0 || nIndex >= list->count())
        return nullptr;
    return list->item(nIndex);
}

int CListBox::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto store = [pResult](LRESULT value) {
        if (pResult != nullptr)
            *pResult = value;
    };
    const unsigned int key = static_cast<unsigned int>(wParam & 0xFFFFu);
    const unsigned int caret = static_cast<unsigned int>((wParam >> 16) & 0xFFFFu);
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<tagDRAWITEMSTRUCT*>(lParam));
        return 1;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<tagMEASUREITEMSTRUCT*>(lParam));
        return 1;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<tagDELETEITEMSTRUCT*>(lParam));
        return 1;
    case WM_VKEYTOITEM:
        store(VKeyToItem(key, caret));
        return 1;
    case WM_CHARTOITEM:
        store(CharToItem(key, caret));
        return 1;
    case WM_COMPAREITEM:
        store(CompareItem(reinterpret_cast<tagCOMPAREITEMSTRUCT*>(lParam)));
        return 1;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}

// ---------------------------------------------------------------------------
// Contents

int CListBox::GetCount() const
{
    const QListWidget* list = List();
    return list != nullptr ? list->count() : 0;
}

int CListBox::AddString(const char* lpszItem)
{
    int index = GetCount();
    if ((GetStyle() & LBS_SORT) != 0 && List() != nullptr) {
        const char* text = lpszItem != nullptr ? lpszItem : "";
        int low = 0;
        int high = GetCount();
        while (low < high) {
            const int middle = (low + high) / 2;
            if (std::strcmp(Utf8Of(List()->item(middle)).constData(), text) <= 0)
                low = middle + 1;
            else
                high = middle;
        }
        index = low;
    }
    return InsertString(index, lpszItem);
}

int CListBox::InsertString(int nIndex, const char* lpszItem)
{
    QListWidget* list = List();
    if (list == nullptr || nIndex < -1 || nIndex > list->count())
        return -1;
    QNQtSignalBlock block{list};
    const int row = nIndex == -1 ? list->count() : nIndex;
    auto* item = new QListWidgetItem();
    if (m_bHasStrings) {
        item->setText(QString::fromUtf8(lpszItem != nullptr ? lpszItem : ""));
    } else {
        const auto address = static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(lpszItem));
        item->setData(Qt::UserRole, QVariant::fromValue(address));
    }
    list->insertItem(row, item);
    OnInsertString(row, 0);
    return row;
}

int CListBox::DeleteString(unsigned int nIndex)
{
    QListWidget* list = List();
    if (list == nullptr || nIndex >= static_cast<unsigned int>(list->count()))
        return -1;
    OnDeleteString(static_cast<int>(nIndex), 0);
    delete list->takeItem(static_cast<int>(nIndex));
    return list->count();
}

void CListBox::ResetContent()
{
    OnResetContent(0, 0);
    SetCurSel(-1);
    if (QListWidget* list = List())
        list->clear();
}

void CListBox::GetText(int nIndex, CString& rString) const
{
    if (const QListWidgetItem* item = Row(nIndex))
        rString = CString(Utf8Of(item).constData());
}

int CListBox::GetText(int nIndex, char* lpszBuffer, int nMaxCount) const
{
    const QListWidgetItem* item = Row(nIndex);
    if (item == nullptr || lpszBuffer == nullptr || nMaxCount <= 0)
        return -1;
    return CopyToBuffer(CString(Utf8Of(item).constData()), lpszBuffer, nMaxCount);
}

int CListBox::GetTextLen(int nIndex) const
{
    const QListWidgetItem* item = Row(nIndex);
    if (item != nullptr)
        return Utf8Of(item).size();
    // The place just past the last row holds an empty text.
    const QListWidget* list = List();
    return list != nullptr && nIndex == list->count() ? 0 : -1;
}

unsigned long long CListBox::GetItemData(int nIndex) const
{
    const QListWidgetItem* item = Row(nIndex);
    if (item == nullptr)
        return kNoItemData;
    return item->data(Qt::UserRole).toULongLong();
}

void* CListBox::GetItemDataPtr(int nIndex) const
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(GetItemData(nIndex)));
}

int CListBox::SetItemData(int nIndex, unsigned long long dwItemData)
{
    QListWidgetItem* item = Row(nIndex);
    if (item == nullptr)
        return -1;
    QNQtSignalBlock block{List()};
    item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(dwItemData));
    return 0;
}

int CListBox::SetItemDataPtr(int nIndex, void* pData)
{
    return SetItemData(nIndex, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pData)));
}

int CListBox::FindString(int nStartAfter, const char* lpszItem) const
{
    const QListWidget* list = List();
    if (list == nullptr || lpszItem == nullptr || nStartAfter < -1 || nStartAfter > list->count())
        return -1;
    const QString wanted = QString::fromUtf8(lpszItem);
    for (int i = std::max(nStartAfter, 0); i < list->count(); ++i) {
        if (list->item(i)->text() == wanted)
            return i;
    }
    return -1;
}

int CListBox::FindStringExact(int nIndexStart, const char* lpszFind) const
{
    const QListWidget* list = List();
    if (list == nullptr || lpszFind == nullptr || (GetStyle() & LBS_HASSTRINGS) == 0)
        return -1;
    const int count = list->count();
    const int first = std::max(nIndexStart, 0);
    const auto matches = [&](int i) { return CString(Utf8Of(list->item(i)).constData()).CompareNoCase(lpszFind) == 0; };
    for (int i = first; i < count; ++i) {
        if (matches(i))
            return i;
    }
    for (int i = 0; i < std::min(first, count); ++i) {
        if (matches(i))
            return i;
    }
    return -1;
}

int CListBox::SelectString(int nStartAfter, const char* lpszItem)
{
    const QListWidget* list = List();
    if (list == nullptr || lpszItem == nullptr || nStartAfter < -1 || nStartAfter > list->count())
        return -1;
    const int found = FindString(nStartAfter, lpszItem);
    SetCurSel(found);
    return found;
}

// ---------------------------------------------------------------------------
// Selection

int CListBox::GetCurSel() const
{
    const QListWidget* list = List();
    if (list == nullptr || list->selectedItems().size() != 1)
        return -1;
    return list->currentRow();
}

int CListBox::SetCurSel(int nSelect)
{
    QListWidget* list = List();
    if (list == nullptr || GetControlWidget() == nullptr || list->count() == 0)
        return -1;
    if (nSelect < -1 || nSelect >= list->count())
        return -1;
    QNQtSignalBlock block{list};
    if (nSelect == -1) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return 0;
    }
    list->setCurrentRow(nSelect, QItemSelectionModel::ClearAndSelect);
    return 0;
}

int CListBox::GetSel(int nIndex) const
{
    const QListWidgetItem* item = Row(nIndex);
    if (item == nullptr)
        return -1;
    return item->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int nIndex, int bSelect)
{
    QListWidget* list = List();
    if (list == nullptr || nIndex < -1 || nIndex >= list->count())
        return -1;
    const int first = nIndex == -1 ? 0 : nIndex;
    const int last = nIndex == -1 ? list->count() - 1 : nIndex;
    for (int i = first; i <= last; ++i) {
        QNQtSignalBlock block{list};
        list->item(i)->setSelected(bSelect != 0);
    }
    return 1;
}

int CListBox::SelItemRange(int bSelect, int nFirstItem, int nLastItem)
{
    if (nLastItem < nFirstItem)
        return 0;
    if (QListWidget* list = List()) {
        const int first = std::max(nFirstItem, 0);
        const int last = std::min(nLastItem, list->count() - 1);
        QNQtSignalBlock block{list};
        for (int i = first; i <= last; ++i)
            list->item(i)->setSelected(bSelect != 0);
    }
    return nLastItem - nFirstItem + 1;
}

int CListBox::GetSelCount() const
{
    const QListWidget* list = List();
    return list != nullptr ? list->selectedItems().size() : 0;
}

int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const
{
    const QListWidget* list = List();
    if (list == nullptr)
        return -1;
    int written = 0;
    for (int i = 0; i < list->count() && written < nMaxItems && rgIndex != nullptr; ++i) {
        if (list->item(i)->isSelected())
            rgIndex[written++] = i;
    }
    return written;
}

int CListBox::GetCaretIndex() const
{
    const QListWidget* list = List();
    if (list == nullptr)
        return -1;
    bool ok = false;
    const int caret = list->property(kCaretIndexProperty).toInt(&ok);
    return ok ? caret : list->currentRow();
}

int CListBox::SetCaretIndex(int nIndex, int)
{
    if (QListWidget* list = List())
        list->setProperty(kCaretIndexProperty, nIndex);
    return 0;
}

int CListBox::GetTopIndex() const
{
    const QListWidget* list = List();
    const QListWidgetItem* item = list != nullptr ? list->itemAt(0, 0) : nullptr;
    return item != nullptr ? list->row(item) : -1;
}

int CListBox::SetTopIndex(int nIndex)
{
    QListWidgetItem* item = Row(nIndex);
    if (item == nullptr)
        return -1;
    QNQtSignalBlock block{List()};
    List()->scrollToItem(item, QAbstractItemView::PositionAtTop);
    return 0;
}

// ---------------------------------------------------------------------------
// Geometry

int CListBox::ItemFromPoint(CPoint pt, int& bOutside) const
{
    bOutside = 0;
    const QListWidget* list = List();
    const QListWidgetItem* item = list != nullptr ? list->itemAt(pt.x, pt.y) : nullptr;
    return item != nullptr ? list->row(item) : -1;
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
    const QListWidgetItem* item = Row(nIndex);
    if (item == nullptr || lpRect == nullptr)
        return -1;
    const QRect rect = List()->visualItemRect(item);
    *lpRect = {rect.left(), rect.top(), rect.left() + rect.width() - 1, rect.top() + rect.height() - 1};
    return 0;
}

int CListBox::GetItemHeight(int nIndex) const
{
    const QListWidgetItem* item = Row(nIndex);
    return item != nullptr ? List()->visualItemRect(item).height() : -1;
}

int CListBox::SetItemHeight(int nIndex, int cyItemHeight)
{
    QListWidgetItem* item = Row(nIndex);
    if (item == nullptr)
        return -1;
    item->setSizeHint(cyItemHeight < 0 ? QSize() : QSize(10, cyItemHeight));
    return 1;
}

// ---------------------------------------------------------------------------
// Tab stops

int CListBox::SetTabStops(int nTabStops, const int* rgTabStops)
{
    m_tabStops.clear();
    if (rgTabStops != nullptr && nTabStops > 0)
        m_tabStops.assign(rgTabStops, rgTabStops + nTabStops);
    return OnSetTabStops(nTabStops, rgTabStops);
}

void CListBox::GetTabStops(int nTabStops, int* rgTabStops) const
{
    if (rgTabStops == nullptr || nTabStops <= 0 || nTabStops > GetNumTabStops())
        return;
    std::copy(m_tabStops.begin(), m_tabStops.begin() + nTabStops, rgTabStops);
}

CString CListBox::GetTabValue(const CString& text, int column)
{
    const QList<QByteArray> fields = QByteArray(text.GetString()).split('\t');
    if (column < 0 || column >= fields.size())
        return CString();
    return CString(fields.at(column).constData());
}

// ---------------------------------------------------------------------------
// Owner drawing

void CListBox::SetupCustomDrawing()
{
    QListWidget* list = List();
    if (list == nullptr)
        return;
    auto delegate = std::make_unique<QNQtListBoxDelegate>(this);
    list->setItemDelegate(delegate.get());
    m_pDelegate = std::move(delegate);
}

void CListBox::PaintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                        const QRect& checkRect)
{
    CDC dc(nullptr, painter, nullptr);
    dc.SetTextColor(FromQColor(painter->pen().color()));
    dc.SetBkColor(FromQColor(painter->brush().color()));
    tagDRAWITEMSTRUCT record;
    record.CtlType = kListBoxControlType;
    record.CtlID = static_cast<unsigned int>(GetDlgCtrlID());
    record.itemID = static_cast<unsigned int>(index.row());
    record.itemAction = kDrawEntireAction;
    record.itemState = option.state.testFlag(QStyle::State_Selected) ? static_cast<unsigned int>(ODS_SELECTED) : 0u;
    record.hwndItem = GetSafeHwnd();
    record.hDC = &dc;
    const QRect rect = option.rect.adjusted(checkRect.isEmpty() ? 0 : checkRect.right() + 1 - option.rect.left(), 0,
                                            0, 0);
    record.rcItem = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    record.itemData = index.data(Qt::UserRole).toULongLong();
    DrawItem(&record);
    dc.Detach();
}

void CListBox::DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct)
{
    if (CWnd* owner = GetOwner())
        owner->OnDrawItem(GetDlgCtrlID(), lpDrawItemStruct);
}

int CListBox::VKeyToItem(unsigned int, unsigned int)
{
    Default();
    return 0;
}

int CListBox::CharToItem(unsigned int, unsigned int)
{
    Default();
    return 0;
}

} // namespace qn
