#include "UIResources/MenuTable.h"

#include <map>

namespace qn {

namespace {

using MenuTable = std::map<unsigned int, CMenu::MenuNode>;

// The program's popup and context menus, by menu identifier.  Texts go
// through QObject::tr here, once, when the table is first used.
MenuTable BuildMenuTable()
{
    MenuTable table;
    return table;
}

MenuTable& Table()
{
    static MenuTable table = BuildMenuTable();
    return table;
}

} // namespace

std::optional<CMenu::MenuNode> CreateMenuNode(unsigned int menuId)
{
    const MenuTable& table = Table();
    const auto found = table.find(menuId);
    if (found == table.end())
        return std::nullopt;
    return found->second;
}

void SetMenuNode(unsigned int menuId, CMenu::MenuNode node)
{
    Table()[menuId] = std::move(node);
}

void RemoveMenuNode(unsigned int menuId)
{
    Table().erase(menuId);
}

} // namespace qn
