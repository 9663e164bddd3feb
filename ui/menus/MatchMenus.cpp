/*
 * Walks a match-mode menu by item number and enables the positive commands it finds, stopping at
 * kMatchModeCount or the menu's end, whichever comes first.
 */
#include "ui/menus/MatchMenus.h"

#include "framework/menus/CBartender.h"

void EnableMatchMenus(short menuID) {
  if (!gBartender || !gBartender->FindMacMenu(menuID)) return;
  const short items = plat::CountMenuItems(gBartender->FindMacMenu(menuID));
  for (short item = 1; item <= kMatchModeCount && item <= items; ++item) {
    // Items without a command answer a negative menu-and-item number.
    const long command = gBartender->FindCmdNumber(menuID, item);
    if (command > 0) gBartender->EnableCmd(command);
  }
}
