#include "Mac/MacMFC/Controls/TreeCtrl.h"

#include "Mac/MacMFC/Controls/ControlCreation.h"
#include "Mac/MacMFC/Core/String.h"

#include <QtCore/QVariant>
#include <QtWidgets/QTreeWidget>

namespace qn {

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::~CTreeCtrl()
{
    DestroyWindow();
}

QTreeWidget* CTreeCtrl::Tree() const
{
    return qobject_cast<QTreeWidget*>(GetSafeHwnd());
}

int CTreeCtrl::Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID)
{
    return CWnd::Create("SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CTreeCtrl::CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                        unsigned int nID)
{
    return CreateWithExStyle(this, dwExStyle, Create(dwStyle, rect, pParentWnd, nID));
}

void CTreeCtrl::OnDestroy()
{
    // No image list is ever set, so there is none to release.
    CWnd::OnDestroy();
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* lpInsertStruct)
{
    QTreeWidget* tree = Tree();
    if (tree == nullptr || lpInsertStruct == nullptr)
        return nullptr;
    const char* text = lpInsertStruct->item.pszText;
    auto* item = new QTreeWidgetItem(QStringList(QString::fromUtf8(text != nullptr ? text : "")));
    if (lpInsertStruct->hParent != nullptr)
        lpInsertStruct->hParent->addChild(item);
    else
        tree->addTopLevelItem(item);
    return item;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    return hItem != nullptr ? CString(hItem->text(0).toUtf8().constData()) : CString();
}

unsigned long long CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    if (hItem == nullptr)
        return 0;
    bool ok = false;
    const unsigned long long value = hItem->data(0, Qt::UserRole).toULongLong(&ok);
    return ok ? value : 0;
}

int CTreeCtrl::SetItemData(HTREEITEM hItem, unsigned long long dwData)
{
    if (hItem == nullptr)
        return 0;
    hItem->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(dwData));
    return 1;
}

int CTreeCtrl::Expand(HTREEITEM hItem, unsigned int nCode)
{
    if (hItem == nullptr)
        return 0;
    switch (nCode) {
    case TVE_COLLAPSE: hItem->setExpanded(false); break;
    case TVE_EXPAND: hItem->setExpanded(true); break;
    case TVE_TOGGLE: hItem->setExpanded(!hItem->isExpanded()); break;
    default: break;
    }
    return 1;
}

int CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    if (hItem == nullptr)
        return 0;
    hItem->setSelected(true);
    return 1;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    const QTreeWidget* tree = Tree();
    return tree != nullptr && tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    const QTreeWidget* tree = Tree();
    if (tree == nullptr)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

unsigned int CTreeCtrl::GetCount() const
{
    const QTreeWidget* tree = Tree();
    return tree != nullptr ? static_cast<unsigned int>(tree->topLevelItemCount()) : 0;
}

int CTreeCtrl::DeleteAllItems()
{
    if (QTreeWidget* tree = Tree())
        tree->clear();
    return 1;
}

} // namespace qn
