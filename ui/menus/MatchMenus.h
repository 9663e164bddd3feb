#pragma once
// The menus of match modes that finds and list filters pop up: eleven
// items, the modes 1 to 11 in order (contains, is, begins with, less,
// greater, the same five negated, and duplicates), each carrying a command
// of its own so that the target that shows the menu enables them.

constexpr short kMatchModeCount = 11;

// Enables the commands of the menu's first eleven items for this menu
// update; items without a command, and a menu the bartender does not know,
// are left alone.
void EnableMatchMenus(short menuID);
