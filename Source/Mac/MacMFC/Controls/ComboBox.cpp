#include "Mac/MacMFC/Controls/ComboBox.h"

#include "Mac/MacMFC/Controls/OwnerDraw.h"
#include "Mac/MacMFC/Core/String.h"
#include "Mac/MacMFC/WinApi/WinApiWindows.h"
#include "Mac/MacMFC/Window/ControlID.h"
#include "Mac/MacMFC/Window/QNQtSignalBlock.h"
#include "Mac/MacMFC/Window/TextBuffer.h"

#include <QtCore/QVariant>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <cstring>

namespace qn {

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox()
{
    m_nKind = kControlKindCombo;
}

CComboBox::~CComboBox()
{
    DestroyWindow();
}

QComboBox* CComboBox::Combo() const
{
    return qobject_cast<QComboBox*>(GetSafeHwnd());
}

bool CComboBox::IsComboKind() const
{
    return m_nKind == kControlKindCombo || m_nKind == kControlKindEditCombo;
}

bool CComboBox::HasStrings() const
{
    return (GetStyle() & CBS_HASSTRINGS) != 0;
}

bool CComboBox::IsValidIndex(int nIndex) const
{
    const QComboBox* combo = Combo();
    return combo != nullptr && nIndex >= 0 && nIndex < combo->count();
}

int CComboBox::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    CRect bounds(rect);
    if (bounds.Height() > 20)
        bounds.bottom = bounds.top + 20;
    return CWnd::Create("COMBOBOX", nullptr, dwStyle | CBS_HASSTRINGS, bounds, pParentWnd, nID);
}

int CComboBox::CreateMacView(QWidget* hOwner, const CRect& rect, unsigned int, const char*, void*)
{
    if (hOwner == nullptr)
        return 0;
    auto* combo = new QComboBox(hOwner);
    combo->setGeometry(static_cast<QRect>(rect));
    m_pControlWidget = combo;
    m_nKind = kControlKindCombo;
    return 1;
}

int CComboBox::OnChildNotify(unsigned int message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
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
    case WM_COMPAREITEM: {
        const int result = CompareItem(reinterpret_cast<tagCOMPAREITEMSTRUCT*>(lParam));
        if (pResult != nullptr)
            *pResult = result;
        return 1;
    }
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}

int CComboBox::GetCount() const
{
    const QComboBox* combo = Combo();
    return combo != nullptr ? combo->count() : 0;
}

int CComboBox::InsertString(int nIndex, const char* lpszString)
{
    QComboBox* combo = Combo();
    if (combo == nullptr || nIndex < 0 || nIndex > combo->count() || !IsComboKind())
        return -1;
    if (HasStrings()) {
        QNQtSignalBlock block{combo};
        combo->insertItem(nIndex, QString::fromUtf8(lpszString != nullptr ? lpszString : ""));
        return nIndex;
    }
    const auto* item = reinterpret_cast<const QNQtComboBoxItem*>(lpszString);
    if (item == nullptr)
        return -1;
    const int before = combo->count();
    item->InsertSelf(combo, nIndex);
    if (combo->count() != before + 1)
        return -1;
    SetItemDataPtr(nIndex, const_cast<QNQtComboBoxItem*>(item));
    return nIndex;
}

int CComboBox::AddString(const char* lpszString)
{
    return InsertString(GetCount(), lpszString);
}

int CComboBox::DeleteString(unsigned int nIndex)
{
    QComboBox* combo = Combo();
    if (combo == nullptr || !IsComboKind())
        return -1;
    if (nIndex > static_cast<unsigned int>(combo->count() - 1))
        return -1;
    QNQtSignalBlock block{combo};
    combo->removeItem(static_cast<int>(nIndex));
    return combo->count();
}

void CComboBox::ResetContent()
{
    SetCurSel(-1);
    QComboBox* combo = Combo();
    if (combo == nullptr)
        return;
    QNQtSignalBlock block{combo};
    combo->clear();
}

int CComboBox::GetCurSel() const
{
    if (m_nKind == kControlKindEditCombo)
        return m_nStoredSelection;
    const QComboBox* combo = Combo();
    return combo != nullptr ? combo->currentIndex() : -1;
}

int CComboBox::SetCurSel(int nSelect)
{
    return SetCurSel(Combo(), nSelect);
}

int CComboBox::SetCurSel(QComboBox* combo, int nSelect)
{
    if (combo == nullptr || nSelect < -1 || nSelect >= combo->count())
        return -1;
    QNQtSignalBlock block{combo};
    combo->setCurrentIndex(nSelect);
    return nSelect;
}

int CComboBox::GetLBText(int nIndex, char* lpszText, int nMaxCount) const
{
    if (!IsValidIndex(nIndex) || lpszText == nullptr || nMaxCount <= 0)
        return -1;
    return CopyToBuffer(CString(Combo()->itemText(nIndex).toUtf8().constData()), lpszText, nMaxCount);
}

int CComboBox::GetLBText(int nIndex, CString& rString) const
{
    rString.Empty();
    if (!IsValidIndex(nIndex))
        return -1;
    rString = CString(Combo()->itemText(nIndex).toUtf8().constData());
    return rString.GetLength();
}

int CComboBox::GetLBTextMaxUtf8Len(int nIndex) const
{
    return IsValidIndex(nIndex) ? Combo()->itemText(nIndex).toUtf8().size() : -1;
}

int CComboBox::GetLBTextLen(int nIndex) const
{
    return IsValidIndex(nIndex) ? Combo()->itemText(nIndex).size() : -1;
}

int CComboBox::FindString(int nStartAfter, const char* lpszString) const
{
    const QComboBox* combo = Combo();
    if (combo == nullptr || nStartAfter < -1 || lpszString == nullptr)
        return -1;
    const QByteArray wanted(lpszString);
    for (int i = nStartAfter + 1; i < combo->count(); ++i) {
        if (combo->itemText(i).toUtf8() == wanted)
            return i;
    }
    return -1;
}

int CComboBox::SelectString(int nStartAfter, const char* lpszString)
{
    QComboBox* combo = Combo();
    if (combo == nullptr || lpszString == nullptr || nStartAfter < -1 || nStartAfter >= combo->count())
        return -1;
    const QString wanted = QString::fromUtf8(lpszString);
    const int count = combo->count();
    for (int step = 1; step <= count; ++step) {
        const int i = (nStartAfter + step) % count;
        if (combo->itemText(i) == wanted) {
            QNQtSignalBlock block{combo};
            combo->setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

unsigned long long CComboBox::GetItemData(int nIndex) const
{
    if (!IsValidIndex(nIndex))
        return kNoItemData;
    const QVariant value = Combo()->itemData(nIndex, Qt::UserRole);
    return value.isValid() ? value.toULongLong() : kNoItemData;
}

void* CComboBox::GetItemDataPtr(int nIndex) const
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(GetItemData(nIndex)));
}

int CComboBox::SetItemData(int nIndex, unsigned long long dwItemData)
{
    if (!IsValidIndex(nIndex))
        return -1;
    QComboBox* combo = Combo();
    QNQtSignalBlock block{combo};
    combo->setItemData(nIndex, QVariant::fromValue<qulonglong>(dwItemData), Qt::UserRole);
    return 1;
}

int CComboBox::SetItemDataPtr(int nIndex, void* pData)
{
    return SetItemData(nIndex, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pData)));
}

int CComboBox::LimitText(int nMaxChars)
{
    QComboBox* combo = Combo();
    QLineEdit* edit = combo != nullptr ? combo->lineEdit() : nullptr;
    if (edit == nullptr)
        return 0;
    edit->setMaxLength(nMaxChars);
    return 1;
}

void CComboBox::SetItemEnabled(int nIndex, bool bEnable)
{
    QComboBox* combo = Combo();
    auto* model = combo != nullptr ? qobject_cast<QStandardItemModel*>(combo->model()) : nullptr;
    QStandardItem* item = model != nullptr ? model->item(nIndex, 0) : nullptr;
    if (item != nullptr)
        item->setEnabled(bEnable);
}

int CComboBox::GetDroppedState() const
{
    const QComboBox* combo = Combo();
    return combo != nullptr && combo->view() != nullptr && combo->view()->isVisible() ? 1 : 0;
}

int CComboBox::SetItemHeight(int nIndex, unsigned int cyItemHeight)
{
    if (nIndex != -1)
        return -1;
    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&rect);
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height() + static_cast<int>(cyItemHeight),
                 SWP_NOMOVE | SWP_NOZORDER);
    return 0;
}

int CComboBox::GetItemHeight(int nIndex) const
{
    if (nIndex != -1)
        return -1;
    CRect rect;
    GetWindowRect(&rect);
    return rect.Height();
}

} // namespace qn
