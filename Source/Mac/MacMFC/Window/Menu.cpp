#include "Mac/MacMFC/Window/Menu.h"

#include "Mac/MacMFC/Window/ModalSeam.h"
#include "Mac/MacMFC/Window/QNQtAction.h"
#include "Mac/MacMFC/Window/QNQtActionManager.h"
#include "UIResources/MenuTable.h"
#include "UIResources/Theme.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidgetAction>

namespace qn {

namespace {

constexpr unsigned int kNotFound = 0xFFFFFFFFu;
constexpr unsigned int kDisabledState = MF_DISABLED | MF_GRAYED;

// The title line of a context menu: a label styled by the theme.
class QNQtContextMenuTitleAction : public QWidgetAction
{
public:
    QNQtContextMenuTitleAction(const QString& title, QObject* parent) : QWidgetAction(parent), m_title(title)
    {
        setText(title);
    }

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        auto* label = new QLabel(m_title, parent);
        label->setStyleSheet(CTheme::Get()->GetContextMenuStyleSheet());
        return label;
    }

    void deleteWidget(QWidget* widget) override { widget->deleteLater(); }

private:
    QString m_title;
};

MenuBarHook g_menuBarHook = nullptr;

} // namespace

// --- Construction and life -------------------------------------------------

CMenu::CMenu(QWidget* parent) : QMenu(parent), m_hMenu(this) {}

CMenu::CMenu(void* hMenu, bool bOwning, QWidget* parent)
    : QMenu(parent), m_hMenu(static_cast<QMenu*>(hMenu)), m_bOwning(bOwning)
{
}

CMenu::~CMenu()
{
    if (m_bOwning && m_hMenu != nullptr && m_hMenu != this)
        m_hMenu->deleteLater();
    m_hMenu = nullptr;
}

int CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return 0;
    if (m_hMenu == this) {
        // The object belongs to its caller (often on the stack): it is
        // emptied, never deleted behind the caller's back.
        clear();
        for (CMenu* child : findChildren<CMenu*>(QString(), Qt::FindDirectChildrenOnly))
            delete child;
    } else {
        m_hMenu->deleteLater();
    }
    m_hMenu = nullptr;
    return 1;
}

// --- Loading ---------------------------------------------------------------

int CMenu::LoadMenu(unsigned int nIDResource)
{
    const std::optional<MenuNode> tree = CreateMenuNode(nIDResource);
    if (!tree || !LoadMenu(*tree))
        return 0;
    m_hMenu = this;
    return 1;
}

int CMenu::LoadMenu(const MenuNode& node)
{
    if (node.type != MenuNode::Popup)
        return 0;
    setTitle(node.text);
    for (const MenuNode& child : node.children)
        AddChild(child);
    return 1;
}

void CMenu::AddChild(const MenuNode& child)
{
    switch (child.type) {
    case MenuNode::Separator:
        addSeparator();
        return;
    case MenuNode::Popup:
        AddPopup(child);
        return;
    case MenuNode::Item:
        if (const auto* callable = std::get_if<MenuNode::Callable>(&child.action))
            AddCallableItem(*callable, child.text);
        else
            AddCommandItem(std::get<unsigned int>(child.action), child.text);
        return;
    }
}

void CMenu::AddPopup(const MenuNode& child)
{
    auto* subMenu = new CMenu(this);
    const auto* menuId = std::get_if<unsigned int>(&child.action);
    if (menuId != nullptr && *menuId != 0) {
        // Loaded in its place, under the loaded tree's own title; an unknown
        // menu leaves an empty sub-menu.
        if (const std::optional<MenuNode> tree = CreateMenuNode(*menuId))
            subMenu->LoadMenu(*tree);
    } else {
        subMenu->LoadMenu(child);
    }
    addMenu(subMenu);
}

void CMenu::AddCommandItem(unsigned int nID, const QString& caption)
{
    QNQtAction* action = QNQtActionManager::Get().GetAction(nID);
    if (action == nullptr) {
        addAction(new QAction(QStringLiteral("NotImpl"), this));
        return;
    }
    action->setText(caption);
    addAction(action);
}

void CMenu::AddCallableItem(const MenuNode::Callable& callable, const QString& caption)
{
    auto* action = new QAction(caption, this);
    connect(action, &QAction::triggered, action, [callable] { callable(); }, Qt::DirectConnection);
    addAction(action);
}

// --- Finding items ---------------------------------------------------------

QNQtAction* CMenu::GetActionByPosition(unsigned int nPos) const
{
    const QList<QAction*> items = actions();
    if (nPos >= static_cast<unsigned int>(items.size()))
        return nullptr;
    return qobject_cast<QNQtAction*>(items.at(static_cast<int>(nPos)));
}

QNQtAction* CMenu::GetActionByCommand(unsigned int nID) const
{
    for (QAction* item : actions()) {
        auto* action = qobject_cast<QNQtAction*>(item);
        if (action != nullptr && action->GetID() == nID)
            return action;
    }
    return nullptr;
}

QAction* CMenu::GetAction(unsigned int nIDItem, unsigned int nFlags) const
{
    if (nFlags & MF_BYPOSITION)
        return GetActionByPosition(nIDItem);
    return GetActionByCommand(nIDItem);
}

// --- Item operations -------------------------------------------------------

unsigned int CMenu::CheckMenuItem(unsigned int nIDItem, unsigned int nCheck)
{
    QAction* action = GetAction(nIDItem, nCheck);
    if (action == nullptr)
        return kNotFound;
    const unsigned int previous = action->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    // Only a command-state object makes an action checkable.
    if (action->isCheckable())
        action->setChecked((nCheck & MF_CHECKED) != 0);
    return previous;
}

unsigned int CMenu::EnableMenuItem(unsigned int nIDItem, unsigned int nEnable)
{
    QAction* action = GetAction(nIDItem, nEnable);
    if (action == nullptr)
        return kNotFound;
    const unsigned int previous = action->isEnabled() ? MF_ENABLED : kDisabledState;
    action->setEnabled((nEnable & kDisabledState) == 0);
    return previous;
}

unsigned int CMenu::GetMenuState(unsigned int nID, unsigned int nFlags) const
{
    const QAction* action = GetAction(nID, nFlags);
    if (action == nullptr)
        return kNotFound;
    return (action->isEnabled() ? 0u : kDisabledState) | (action->isChecked() ? MF_CHECKED : 0u);
}

int CMenu::GetMenuString(unsigned int nIDItem, CString& rString, unsigned int nFlags) const
{
    const QAction* action = GetAction(nIDItem, nFlags);
    if (action == nullptr)
        return 0;
    rString = action->text().toUtf8().constData();
    return rString.GetLength();
}

int CMenu::GetMenuItemCount() const
{
    return actions().size();
}

unsigned int CMenu::GetMenuItemID(int nPos) const
{
    if (nPos < 0)
        return kNotFound;
    const QNQtAction* action = GetActionByPosition(static_cast<unsigned int>(nPos));
    return action != nullptr ? action->GetID() : kNotFound;
}

int CMenu::DeleteMenu(unsigned int nPosition, unsigned int nFlags)
{
    QAction* action = GetAction(nPosition, nFlags);
    if (action == nullptr)
        return 0;
    removeAction(action);
    return 1;
}

int CMenu::InsertMenu(unsigned int nPosition, unsigned int nFlags, unsigned int nIDNewItem, const char* lpszNewItem)
{
    // By position the new item goes before whatever stands there, or at the
    // end; by command before that command's item.
    QAction* before = nullptr;
    if (nFlags & MF_BYPOSITION) {
        const QList<QAction*> items = actions();
        if (nPosition < static_cast<unsigned int>(items.size()))
            before = items.at(static_cast<int>(nPosition));
    } else {
        before = GetActionByCommand(nPosition);
        if (before == nullptr)
            return 0;
    }
    if (nFlags & MF_SEPARATOR) {
        insertSeparator(before);
        return 1;
    }
    QNQtAction* action = QNQtActionManager::Get().GetAction(nIDNewItem);
    if (action == nullptr)
        return 0;
    if (action != before)
        insertAction(before, action);
    action->setText(QString::fromUtf8(lpszNewItem != nullptr ? lpszNewItem : ""));
    return 1;
}

int CMenu::ModifyMenu(unsigned int nPosition, unsigned int nFlags, unsigned int nIDNewItem, const char*)
{
    QAction* found = GetAction(nPosition, nFlags);
    if (found == nullptr)
        return 0;
    if (nFlags & MF_SEPARATOR) {
        insertSeparator(found);
        removeAction(found);
        return 1;
    }
    QNQtAction* action = QNQtActionManager::Get().GetAction(nIDNewItem);
    if (action == nullptr)
        return 0;
    if (action == found)
        return 1;
    insertAction(found, action);
    removeAction(found);
    return 1;
}

void CMenu::SetContextMenuTitle(const CString& title)
{
    const QList<QAction*> items = actions();
    insertAction(items.isEmpty() ? nullptr : items.first(),
                 new QNQtContextMenuTitleAction(QString::fromUtf8(title.GetString()), this));
}

// --- Showing ---------------------------------------------------------------

namespace {

QVariantList DescribeItems(const QMenu& menu)
{
    QVariantList items;
    for (QAction* action : menu.actions()) {
        const auto* command = qobject_cast<QNQtAction*>(action);
        QVariantMap item;
        item.insert(QStringLiteral("text"), action->text());
        item.insert(QStringLiteral("id"), command != nullptr ? static_cast<qlonglong>(command->GetID()) : -1LL);
        item.insert(QStringLiteral("enabled"), action->isEnabled());
        item.insert(QStringLiteral("checked"), action->isChecked());
        item.insert(QStringLiteral("separator"), action->isSeparator());
        if (const QMenu* subMenu = action->menu())
            item.insert(QStringLiteral("submenu"), DescribeItems(*subMenu));
        items.append(item);
    }
    return items;
}

// The item at a position of a menu; null out of range.
QAction* ItemAt(const QMenu& menu, const QVariant& position)
{
    bool ok = false;
    const int index = position.toInt(&ok);
    const QList<QAction*> items = menu.actions();
    if (!ok || index < 0 || index >= items.size())
        return nullptr;
    return items.at(index);
}

} // namespace

QVariantList CMenu::OfferedItems() const
{
    return DescribeItems(*this);
}

QAction* CMenu::ActionForPath(const QVariant& answer) const
{
    const QVariantList path = answer.type() == QVariant::List ? answer.toList() : QVariantList{answer};
    const QMenu* menu = this;
    QAction* item = nullptr;
    for (const QVariant& position : path) {
        if (menu == nullptr)
            return nullptr;
        item = ItemAt(*menu, position);
        if (item == nullptr)
            return nullptr;
        menu = item->menu();
    }
    return item;
}

int CMenu::TrackPopupMenu(unsigned int nFlags, int x, int y, CWnd*, const tagRECT*)
{
    ModalRequest request;
    request.kind = ModalRequest::Kind::PopupMenu;
    request.caption = title();
    request.type = nFlags;
    request.detail = OfferedItems();
    QVariant answer;
    if (!AnswerModal(request, &answer)) {
        exec(QPoint(x, y));
        return 1;
    }
    // As a real menu: only an enabled item that is no separator or sub-menu
    // can be chosen.
    QAction* chosen = answer.isValid() ? ActionForPath(answer) : nullptr;
    if (chosen != nullptr && chosen->isEnabled() && !chosen->isSeparator() && chosen->menu() == nullptr)
        chosen->activate(QAction::Trigger);
    return 1;
}

// --- Menu bar --------------------------------------------------------------

MenuBarHook SetMenuBarHook(MenuBarHook hook)
{
    MenuBarHook previous = g_menuBarHook;
    g_menuBarHook = hook;
    return previous;
}

int SetMenuBarFromNib(int nMenuBarId)
{
    if (g_menuBarHook != nullptr)
        g_menuBarHook(static_cast<unsigned int>(nMenuBarId));
    return 1;
}

std::vector<CMenu*> CreateMenuCollection(unsigned int menuBarId)
{
    const MenuBarTable& bars = MenuBars();
    const auto found = bars.find(menuBarId);
    if (found == bars.end())
        return {};
    std::vector<CMenu*> menus;
    menus.reserve(found->second.size());
    for (const MenuNode& node : found->second) {
        auto* menu = new CMenu(nullptr);
        const auto* popupId = std::get_if<unsigned int>(&node.action);
        if (popupId != nullptr && *popupId != 0)
            menu->LoadMenu(*popupId);
        else
            menu->LoadMenu(node);
        menus.push_back(menu);
    }
    return menus;
}

} // namespace qn
