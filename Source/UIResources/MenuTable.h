// The menu tables: the menu bars and the popup menus by identifier.  Each
// table is built once, on its first use and safely from any thread, with its
// texts translated in the language installed then; it never changes after.
#pragma once
// A menu item is the one shared command action of its command identifier, so a state set once
// (enabled, checked, text) shows in every menu, tool button and shortcut of the command. Menus are
// built from the trees of the menu tables (UIResources/MenuTable.h): the menu bars (128 the
// main window's, 129 the score windows', 130 the image windows', 271 the karaoke window's, 20483,
// 20752 and 20753 the MIDI windows') and the popup menus, each table built once on first use with its
// texts translated then and constant after; code that needs a menu of its own loads its own tree.

#include "UIResources/MenuNode.h"

#include <map>
#include <optional>
#include <vector>

namespace qn {

// A menu bar's top-level menus, left to right, by menu-bar identifier.
using MenuBarTable = std::map<unsigned int, std::vector<MenuNode>>;
// A popup's tree (its title and its entries) by popup identifier.
using PopupTable = std::map<unsigned int, MenuNode>;

// The tables as they come out in the language installed at this moment.
MenuBarTable BuildMenuBarTable();
PopupTable BuildPopupTable();

// The program's tables, each built on its first use.
const MenuBarTable& MenuBars();
const PopupTable& Popups();

// A copy of a popup's tree; empty when the table has none.
std::optional<MenuNode> CreateMenuNode(unsigned int menuId);

} // namespace qn
