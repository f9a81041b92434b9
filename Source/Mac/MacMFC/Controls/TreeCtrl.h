// The control object of a small tree of text items (a QTreeWidget).  An
// item is identified by the address of its QTreeWidgetItem; null stands
// for no item.
#pragma once

#include "Mac/MacMFC/Window/Wnd.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace qn {

using HTREEITEM = QTreeWidgetItem*;

// Expansion codes.
enum : unsigned int
{
    TVE_COLLAPSE = 1,
    TVE_EXPAND = 2,
    TVE_TOGGLE = 3
};

struct tagTVITEMA
{
    unsigned int mask = 0;
    HTREEITEM hItem = nullptr;
    unsigned int state = 0;
    unsigned int stateMask = 0;
    const char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    long long lParam = 0;
};
using TVITEM = tagTVITEMA;

struct tagTVINSERTSTRUCTA
{
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEM item;
};
using TVINSERTSTRUCT = tagTVINSERTSTRUCTA;

class CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    // No kind of its own: the lookup by identifier gives it "TCtr".
    CTreeCtrl() = default;
    ~CTreeCtrl() override;

    // The class builds no widget: creation in code fails.
    virtual int Create(unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd, unsigned int nID);
    virtual int CreateEx(unsigned int dwExStyle, unsigned int dwStyle, const RECT& rect, CWnd* pParentWnd,
                         unsigned int nID);
    using CWnd::CreateEx;
    void OnDestroy() override;

    // The new item: the parent's last child, or a top-level item appended
    // at the end; the insert-after item is not used.
    HTREEITEM InsertItem(const TVINSERTSTRUCT* lpInsertStruct);
    // Inserts nothing.
    HTREEITEM InsertItem(unsigned int, const char*, int, int, unsigned int, unsigned int, long long, HTREEITEM,
                         HTREEITEM)
    {
        return nullptr;
    }

    CString GetItemText(HTREEITEM hItem) const;
    unsigned long long GetItemData(HTREEITEM hItem) const;
    int SetItemData(HTREEITEM hItem, unsigned long long dwData);
    int Expand(HTREEITEM hItem, unsigned int nCode);
    // Adds the item to the selection.
    int SelectItem(HTREEITEM hItem);
    HTREEITEM GetRootItem() const;
    HTREEITEM GetSelectedItem() const;
    // Top-level items only.
    unsigned int GetCount() const;
    int DeleteAllItems();
    int GetCheck(HTREEITEM) const { return -1; }
    int SetCheck(HTREEITEM, int = 1) { return 0; }

    // Inert members.
    int GetItemRect(HTREEITEM, LPRECT, int) const { return 0; }
    int GetItemImage(HTREEITEM, int&, int&) const { return 0; }
    unsigned int GetItemState(HTREEITEM, unsigned int) const { return 0; }
    int ItemHasChildren(HTREEITEM) const { return 0; }
    int SetItem(TVITEM*) { return 0; }
    HTREEITEM HitTest(CPoint, unsigned int* pFlags = nullptr) const
    {
        if (pFlags != nullptr)
            *pFlags = 0;
        return nullptr;
    }
    void* CreateDragImage(HTREEITEM) { return nullptr; }
    void RemoveImageList(int) {}

private:
    QTreeWidget* Tree() const;
};

} // namespace qn
