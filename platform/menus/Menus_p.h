#pragma once
// Shared between the menu manager's sources; nothing outside platform/menus
// includes it.

#include "platform/draw/GrafPort.h"
#include "platform/menus/Menus.h"

namespace plat {

bool IsKnownMenu(MenuRef menu);  // made here and not disposed of
bool IsSeparator(const MenuItem& item);
// An item the user can choose: it, and its menu, enabled; not a separator.
bool IsSelectable(const MenuInfo& menu, SInt16 item);
const MenuItem* ItemAt(MenuRef menu, SInt16 item);  // null outside 1..count
void ForgetMenu(MenuRef menu);  // takes it out of the bar and the submenu list

// The menu manager's own port on the whole screen, set up for menu text.
GrafPtr MenuPort();

}  // namespace plat
