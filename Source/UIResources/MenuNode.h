// One node of a menu tree as the menu tables build it and the framework's
// menus load it: an item, a separator or a popup with its children.
#pragma once

#include <QtCore/QString>

#include <functional>
#include <variant>
#include <vector>

namespace qn {

struct MenuNode
{
    enum Type : int { Item = 0, Separator = 1, Popup = 2 };
    using Callable = std::function<void()>;

    Type type = Item;
    // An item's command identifier or the callable it runs instead; for a
    // popup, 0 when the children are its items, else the identifier of a
    // table menu loaded in its place.
    std::variant<unsigned int, Callable> action = 0u;
    QString text;  // translated, "&" mnemonics as written
    std::vector<MenuNode> children;

    static MenuNode MakeItem(unsigned int nID, const QString& caption);
    static MenuNode MakeCallable(Callable callable, const QString& caption);
    static MenuNode MakeSeparator();
    static MenuNode MakePopup(const QString& caption, std::vector<MenuNode> children);
    static MenuNode MakePopupOf(unsigned int menuId);
};

} // namespace qn
