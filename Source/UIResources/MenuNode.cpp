#include "UIResources/MenuNode.h"

#include <utility>

namespace qn {

MenuNode MenuNode::MakeItem(unsigned int nID, const QString& caption)
{
    MenuNode node;
    node.type = Item;
    node.action = nID;
    node.text = caption;
    return node;
}

MenuNode MenuNode::MakeCallable(Callable callable, const QString& caption)
{
    MenuNode node;
    node.type = Item;
    node.action = std::move(callable);
    node.text = caption;
    return node;
}

MenuNode MenuNode::MakeSeparator()
{
    MenuNode node;
    node.type = Separator;
    return node;
}

MenuNode MenuNode::MakePopup(const QString& caption, std::vector<MenuNode> children)
{
    MenuNode node;
    node.type = Popup;
    node.text = caption;
    node.children = std::move(children);
    return node;
}

MenuNode MenuNode::MakePopupOf(unsigned int menuId)
{
    MenuNode node;
    node.type = Popup;
    node.action = menuId;
    return node;
}

} // namespace qn
