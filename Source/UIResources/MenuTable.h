// The menu tables: the trees of the popup and context menus by menu
// identifier, built once on first use with their texts translated then.
#pragma once

#include "Mac/MacMFC/Window/Menu.h"

#include <optional>

namespace qn {

// A copy of the tree of a menu identifier; empty when there is none.
std::optional<CMenu::MenuNode> CreateMenuNode(unsigned int menuId);

// Adds or replaces the tree of a menu identifier, or removes it, for menus
// made while the program runs.
void SetMenuNode(unsigned int menuId, CMenu::MenuNode node);
void RemoveMenuNode(unsigned int menuId);

} // namespace qn
