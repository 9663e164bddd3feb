/*
 * Lets one 16-bit number name an item of the menu or of a submenu, and makes lookup, marking and
 * selection work with both kinds. Numbers from 1 to 255 go to the base class; others are split
 * into submenu id and item, and the submenu is found through the bartender. PopupSelect builds
 * such a number from the platform's answer and makes it the current item. The free functions walk
 * menus by id and need no popup object.
 */
#include "ui/controls/CPopupMenuHier.h"

#include "framework/menus/CBartender.h"
#include "ui/controls/PopupClassIds.h"

namespace {

bool OpensSubmenu(plat::MenuRef menu, short item) {
  plat::UInt16 cmd = 0;
  plat::GetItemCmd(menu, item, &cmd);
  return cmd == plat::kHierarchicalMenuCmd;
}

short SubmenuID(plat::MenuRef menu, short item) {
  plat::UInt16 mark = 0;
  plat::GetItemMark(menu, item, &mark);
  return short(mark);
}

// Guards the depth-first walk against menus that lead back to themselves.
constexpr int kMaxDepth = 8;

// Depth counts from 0, so at most nine levels are searched. The result carries the menu id even
// for an item of the starting menu: item 2 of menu 130 gives 33,282, which a short holds as
// -32,254.
short FindCmdMatchIn(short menuID, long command, int depth) {
  plat::MenuRef menu = gBartender ? gBartender->FindMacMenu(menuID) : nullptr;
  if (!menu || depth > kMaxDepth) return 0;
  for (short item = 1; item <= plat::CountMenuItems(menu); ++item) {
    if (OpensSubmenu(menu, item)) {
      if (short found = FindCmdMatchIn(SubmenuID(menu, item), command, depth + 1)) return found;
    } else if (gBartender->FindCmdNumber(menuID, item) == command) {
      return CPopupMenuHier::Encode(menuID, item);
    }
  }
  return 0;
}

}  // namespace

bool PrepareHierPop(short menuID, bool listMode) {
  plat::MenuRef menu = gBartender ? gBartender->FindMacMenu(menuID) : nullptr;
  if (!menu) return false;
  bool any = false;
  for (short item = 1; item <= plat::CountMenuItems(menu); ++item) {
    if (!OpensSubmenu(menu, item)) continue;
    any = true;
    // Only submenus opened directly from this menu are set up; deeper ones are not visited.
    const short sub = SubmenuID(menu, item);
    gBartender->SetDimOption(sub, listMode ? kDimNone : kDimAll);
    gBartender->SetUnchecking(sub, listMode);
  }
  return any;
}

short FindSubmenuIndex(short menuID, short submenuID) {
  plat::MenuRef menu = gBartender ? gBartender->FindMacMenu(menuID) : nullptr;
  if (!menu) return 0;
  for (short item = 1; item <= plat::CountMenuItems(menu); ++item)
    if (OpensSubmenu(menu, item) && SubmenuID(menu, item) == submenuID) return item;
  return 0;
}

short FindCmdMatch(short menuID, long command) { return FindCmdMatchIn(menuID, command, 0); }

void* CPopupMenuHier::GetBasedOn(short classId) {
  return classId == kClassCPopupMenuHier ? this : CPopupMenu::GetBasedOn(classId);
}

std::string CPopupMenuHier::GetItemString(short item) {
  // A submenu id from 128 to 255 makes the code negative as a short (item 3 of 140 is -29,693), so
  // testing both ends sends it to the submenu path. 0 goes there too and gives an empty string,
  // because its item part is 0.
  if (item >= 1 && item < 256) return CPopupMenu::GetItemString(item);
  plat::MenuRef sub = gBartender->FindMacMenu(SubmenuOf(item));
  const short inSub = ItemOf(item);
  if (!sub || inSub < 1 || inSub > plat::CountMenuItems(sub)) return {};
  return plat::GetMenuItemText(sub, inSub);
}

void CPopupMenuHier::CheckAMenuItem(short item, bool on) {
  if (item >= 1 && item < 256) {
    CPopupMenu::CheckAMenuItem(item, on);
    return;
  }
  plat::MenuRef sub = gBartender->FindMacMenu(SubmenuOf(item));
  const short inSub = ItemOf(item);
  // The leading colons pick the helper at the top; the inherited member of the same name takes
  // only an item and would otherwise hide it.
  if (!sub || inSub < 1 || inSub > plat::CountMenuItems(sub) || ::OpensSubmenu(sub, inSub)) return;
  plat::SetItemMark(sub, inSub, on ? plat::UInt16(markChar) : plat::noMark);
}

void CPopupMenuHier::SelectItem(short item, tPMSelectAction action) {
  if (multiSelect) {
    CPopupMenu::SelectItem(item, action);
    return;
  }
  if (action == kPMUncheck || item == currItem) return;
  CheckAMenuItem(currItem, false);
  CheckAMenuItem(item, true);
  SetCurrentAndBroadcast(item);
}

long CPopupMenuHier::PopupSelect(Point where, long /*command*/) {
  gBartender->UpdateAllMenus();
  short start = currItem;
  if (start == 0) start = GetNumItems() > 0 ? short(1) : short(0);
  if (radioStyle && start != 0) CheckAMenuItem(start, true);
  // The cast makes negative codes count as 256 or more. A current item in submenu 140 opens the
  // popup at the item that leads to 140.
  const short openAt = static_cast<unsigned short>(start) >= 256 ? FindSubmenuIndex(menuID, SubmenuOf(start)) : start;
  const std::shared_ptr<bool> stillHere = alive;
  const long choice = GetNumItems() > 0 ? ShowPopup(where, openAt) : 0;
  if (radioStyle && start != 0) CheckAMenuItem(start, false);
  const short chosenMenu = short(choice >> CBartender::kMenuShift);
  const short chosenItem = short(choice & 0xFFFF);
  if (chosenMenu == 0 || chosenItem == 0) return 0;
  const long chosen = gBartender->FindCmdNumber(chosenMenu, chosenItem);
  if (chosen != 0 && supervisor) {
    supervisor->DoCommand(chosen);
    // The flag is tested first, since menuID and macMenu are members. The second test stops when
    // the object survived but the command removed or replaced the menu under its id.
    if (!*stillHere || gBartender->FindMacMenu(menuID) != macMenu) return 0;
  }
  lastCommand = chosen;
  const bool fromSubmenu = chosenMenu != menuID;
  const short code = fromSubmenu ? Encode(chosenMenu, chosenItem) : chosenItem;
  // A submenu choice becomes current and is announced, but no mark moves, even with auto-select.
  if (!autoSelect || fromSubmenu)
    SetCurrentAndBroadcast(code);
  else
    SelectItem(chosenItem, kPMToggle);
  return chosen;
}
