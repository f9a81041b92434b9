// Menus: Qt menus whose items are the shared command actions of the registry,
// so that a state set once shows in every menu, tool button and shortcut of
// a command.  Menus are built from the trees of the menu tables; items are
// found by position (MF_BYPOSITION) or by command identifier.
#pragma once

#include "Mac/MacMFC/Core/String.h"
#include "UIResources/MenuNode.h"

#include <QtCore/QString>
#include <QtWidgets/QMenu>

#include <functional>
#include <variant>
#include <vector>

namespace qn {

class CBitmap;
class CWnd;
class QNQtAction;
struct tagRECT;
struct tagDRAWITEMSTRUCT;
struct tagMEASUREITEMSTRUCT;

// Menu-item flags.
enum : unsigned int
{
    MF_BYCOMMAND = 0x0000,
    MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
    MF_STRING = 0x0000,
    MF_GRAYED = 0x0001,
    MF_DISABLED = 0x0002,
    MF_CHECKED = 0x0008,
    MF_POPUP = 0x0010,
    MF_BYPOSITION = 0x0400,
    MF_SEPARATOR = 0x0800,
};

// Flags of TrackPopupMenu (not used here; kept for callers).
enum : unsigned int
{
    TPM_LEFTALIGN = 0x0000,
    TPM_LEFTBUTTON = 0x0000,
    TPM_RIGHTBUTTON = 0x0002,
    TPM_CENTERALIGN = 0x0004,
    TPM_RIGHTALIGN = 0x0008,
};

class CMenu : public QMenu
{
    Q_OBJECT
public:
    // One node of a menu tree as the menu tables build it.
    using MenuNode = qn::MenuNode;

    explicit CMenu(QWidget* parent = nullptr);
    // When bOwning is set, the destructor schedules hMenu for deletion.
    CMenu(void* hMenu, bool bOwning, QWidget* parent);
    ~CMenu() override;

    // Empties the menu (this object stays usable) or, for a menu that stands
    // for another, schedules that one for deletion.  FALSE when already done.
    int DestroyMenu();

    // Loads the table menu of this identifier; FALSE, with nothing changed,
    // when the tables have none.
    int LoadMenu(unsigned int nIDResource);
    // Loads a popup node; FALSE for any other node.
    int LoadMenu(const MenuNode& node);
    int LoadMenu(const char*) { return 0; }
    int LoadMenuIndirect(const void*) { return 0; }

    // The command action at a position (separators, popups, titles and items
    // without a command count as not found) or the first of this menu with a
    // command identifier; null when there is none.
    QNQtAction* GetActionByPosition(unsigned int nPos) const;
    QNQtAction* GetActionByCommand(unsigned int nID) const;
    // Either lookup, chosen by MF_BYPOSITION in nFlags.
    QAction* GetAction(unsigned int nIDItem, unsigned int nFlags) const;

    // The previous state (MF_CHECKED or MF_UNCHECKED); 0xFFFFFFFF when not
    // found.  Only checkable actions take a check.
    unsigned int CheckMenuItem(unsigned int nIDItem, unsigned int nCheck);
    // The previous state (3 disabled, 0 enabled); 0xFFFFFFFF when not found.
    unsigned int EnableMenuItem(unsigned int nIDItem, unsigned int nEnable);
    // 3 when disabled, OR 8 when checked; 0xFFFFFFFF when not found.
    unsigned int GetMenuState(unsigned int nID, unsigned int nFlags) const;
    // The item's text in rString and its length; 0, rString unchanged, when
    // not found.
    int GetMenuString(unsigned int nIDItem, CString& rString, unsigned int nFlags) const;
    int GetMenuString(unsigned int, char*, int, unsigned int) const { return 0; }
    int GetMenuItemCount() const;
    // The command of the command action at a position; 0xFFFFFFFF otherwise.
    unsigned int GetMenuItemID(int nPos) const;

    // Removes the item; its command action lives on elsewhere.
    int DeleteMenu(unsigned int nPosition, unsigned int nFlags);
    // Inserts a separator, or the command action of nIDNewItem retitled with
    // lpszNewItem, before the item.  By position any item counts, and a
    // position at or past the end appends.
    int InsertMenu(unsigned int nPosition, unsigned int nFlags, unsigned int nIDNewItem, const char* lpszNewItem);
    int InsertMenu(unsigned int, unsigned int, unsigned int, const CBitmap*) { return 0; }
    // Puts a separator or the command action of nIDNewItem in place of the
    // item.  FALSE, with nothing changed, when the item or the new command's
    // action is missing.
    int ModifyMenu(unsigned int nPosition, unsigned int nFlags, unsigned int nIDNewItem, const char* lpszNewItem);
    int ModifyMenu(unsigned int, unsigned int, unsigned int, const CBitmap*) { return 0; }
    // A title line above the first item.
    void SetContextMenuTitle(const CString& title);

    // Shows the menu at a screen point and waits until it closes; a chosen
    // item runs its command.  Asks the modal seam first: it is offered the
    // items (see OfferedItems) and answers the position of the chosen item,
    // or a list of positions into sub-menus, or nothing.  TRUE.
    int TrackPopupMenu(unsigned int nFlags, int x, int y, CWnd* pWnd, const tagRECT* lpRect = nullptr);
    int TrackPopupMenuEx(unsigned int, int, int, CWnd*, const void*) { return 0; }

    // What the modal seam is offered: per item a map with "text", "id" (the
    // command, -1 for other items), "enabled", "checked", "separator" and,
    // for a sub-menu, "submenu" (the same list for it).
    QVariantList OfferedItems() const;

    virtual void DrawItem(tagDRAWITEMSTRUCT*) {}
    virtual void MeasureItem(tagMEASUREITEMSTRUCT*) {}

    // Without a counterpart here.
    static CMenu* FromHandle(void*) { return nullptr; }
    int Attach(void*) { return 0; }
    void* Detach() { return nullptr; }
    int CreateMenu() { return 0; }
    int CreatePopupMenu() { return 0; }
    int AppendMenu(unsigned int, unsigned int = 0, const char* = nullptr) { return 0; }
    int AppendMenu(unsigned int, unsigned int, const CBitmap*) { return 0; }
    int InsertMenuItem(unsigned int, void*, int = 0) { return 0; }
    int RemoveMenu(unsigned int, unsigned int) { return 0; }
    int SetMenuItemBitmaps(unsigned int, unsigned int, const CBitmap*, const CBitmap*) { return 0; }
    int SetDefaultItem(unsigned int, int = 0) { return 0; }
    unsigned int GetDefaultItem(unsigned int, int = 0) { return 0; }
    int GetMenuItemInfo(unsigned int, void*, int = 0) { return 0; }
    int SetMenuItemInfo(unsigned int, void*, int = 0) { return 0; }
    int CheckMenuRadioItem(unsigned int, unsigned int, unsigned int, unsigned int) { return 0; }
    int SetMenuContextHelpId(unsigned int) { return 0; }
    unsigned int GetMenuContextHelpId() const { return 0; }
    void* GetSafeHmenu() const { return nullptr; }
    // Sub-menus are not handed out as menu objects.
    CMenu* GetSubMenu(int) const { return nullptr; }
    operator void*() const { return nullptr; }
    int operator==(const CMenu&) const { return 0; }
    int operator!=(const CMenu&) const { return m_hMenu != nullptr; }

    QMenu* m_hMenu;

private:
    void AddChild(const MenuNode& child);
    void AddPopup(const MenuNode& child);
    void AddCommandItem(unsigned int nID, const QString& caption);
    void AddCallableItem(const MenuNode::Callable& callable, const QString& caption);
    QAction* ActionForPath(const QVariant& answer) const;

    bool m_bOwning = false;
};

// Switches the main window's menu bar to a menu-bar identifier through the
// hook the main frame installs; TRUE, also when there is none.
int SetMenuBarFromNib(int nMenuBarId);
using MenuBarHook = void (*)(unsigned int nMenuBarId);
// Installs (or, with null, removes) the hook; returns the former one.
MenuBarHook SetMenuBarHook(MenuBarHook hook);

// New menus without a parent, one per top-level menu of the menu table's bar
// (UIResources/MenuTable.h), in bar order; the caller owns them.  Empty for
// a bar the table does not hold.
std::vector<CMenu*> CreateMenuCollection(unsigned int menuBarId);

} // namespace qn
