/*
 * Runs a popup menu from registration to choice. The constructor adds the menu to the bartender,
 * reads its marks and sets its options. PopupSelect updates the menus, shows this one, sends the
 * chosen item's command to the supervisor and only after that records the selection. SelectItem
 * and PopupSelect report the current item with a kPopupChanged broadcast. Item numbers start at 1,
 * and 0 stands for no item.
 */
#include "ui/controls/CPopupMenu.h"

#include <utility>

#include "framework/core/EventHelpers.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/scripting/TextFold.h"
#include "platform/draw/Draw.h"
#include "ui/controls/PopupClassIds.h"
#include "ui/KeyChars.h"

namespace {


char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

CPopupMenu::CPopupMenu(short menuID, CBureaucrat* supervisor, bool autoSelect, bool multiSelect, bool radioStyle)
    : CBureaucrat(supervisor),
      autoSelect(autoSelect),
      multiSelect(multiSelect),
      radioStyle(radioStyle),
      menuID(menuID) {
  FailNIL(gBartender);
  gBartender->AddMenu(menuID, false, 0);
  macMenu = gBartender->FindMacMenu(menuID);
  FailNILRes(macMenu);
  // Virtual calls made here run this class's versions, even when a derived menu is being built.
  MenuItemsChanged();
  PreparePopup();
}

CPopupMenu::~CPopupMenu() {
  *alive = false;
  if (gBartender && macMenu) gBartender->RemoveMenu(menuID);
  macMenu = nullptr;
}

void* CPopupMenu::GetBasedOn(short classId) {
  return classId == kClassCPopupMenu ? this : CBureaucrat::GetBasedOn(classId);
}

bool CPopupMenu::OpensSubmenu(short item) {
  plat::UInt16 cmd = 0;
  plat::GetItemCmd(macMenu, item, &cmd);
  return cmd == plat::kHierarchicalMenuCmd;
}

void CPopupMenu::MenuItemsChanged() {
  if (!macMenu) return;
  // Goes from last to first, so with several marked items the topmost one's character is kept.
  // Items that open submenus are passed over because their mark holds the submenu's id.
  for (short item = plat::CountMenuItems(macMenu); item >= 1; --item) {
    plat::UInt16 mark = 0;
    plat::GetItemMark(macMenu, item, &mark);
    if (mark && !OpensSubmenu(item)) markChar = short(mark);
  }
  currItem = GetCheckedItem();
}

void CPopupMenu::PreparePopup() {
  gBartender->SetDimOption(menuID, kDimNone);
  // A menu without auto-select is marked afresh by its owner's UpdateMenus.
  gBartender->SetUnchecking(menuID, !autoSelect);
  if (autoSelect && GetNumItems() > 0) {
    CheckAMenuItem(1, true);
    currItem = 1;
  }
}

std::string CPopupMenu::GetTitle() { return macMenu ? plat::GetMenuTitle(macMenu) : std::string(); }

short CPopupMenu::GetNumItems() { return macMenu ? plat::CountMenuItems(macMenu) : short(0); }

void CPopupMenu::AppendResNames(plat::OSType type) { plat::AppendResMenu(macMenu, type); }

short CPopupMenu::GetWidth() {
  plat::GrafPtr port = plat::GetPort();
  if (!port) return plat::MenuWidth(macMenu, plat::systemFont, 12);
  return plat::MenuWidth(macMenu, plat::GetPortTextFont(port), plat::GetPortTextSize(port));
}

std::string CPopupMenu::GetItemString(short item) {
  if (item < 1 || item > GetNumItems()) return {};
  return plat::GetMenuItemText(macMenu, item);
}

long CPopupMenu::GetItemCommand(short item) { return gBartender->FindCmdNumber(menuID, item); }

bool CPopupMenu::ItemIsChecked(short item) {
  if (!macMenu || item < 1 || item > GetNumItems() || OpensSubmenu(item)) return false;
  plat::UInt16 mark = 0;
  plat::GetItemMark(macMenu, item, &mark);
  return mark != 0;
}

void CPopupMenu::CheckAMenuItem(short item, bool on) {
  // Writing a mark on an item that opens a submenu would overwrite the submenu's id and break the
  // link.
  if (!macMenu || item < 1 || item > GetNumItems() || OpensSubmenu(item)) return;
  plat::SetItemMark(macMenu, item, on ? plat::UInt16(markChar) : plat::noMark);
}

short CPopupMenu::GetCheckedItem() {
  if (!macMenu) return 0;
  if (radioStyle) return currItem;
  for (short item = 1; item <= GetNumItems(); ++item)
    if (ItemIsChecked(item)) return item;
  return 0;
}

std::string CPopupMenu::GetCurrItemString() {
  const short item = GetCheckedItem();
  return item ? GetItemString(item) : std::string();
}

// These three only change the flag. The unchecking option that PreparePopup derives from
// autoSelect stays as it was until that method runs again.
bool CPopupMenu::SetAutoSelect(bool on) { return std::exchange(autoSelect, on); }
bool CPopupMenu::SetMultiSelect(bool on) { return std::exchange(multiSelect, on); }
bool CPopupMenu::SetRadioStyle(bool on) { return std::exchange(radioStyle, on); }

void CPopupMenu::SetMarkChar(short ch) {
  markChar = ch;
  for (short item = 1; item <= GetNumItems(); ++item)
    if (ItemIsChecked(item)) plat::SetItemMark(macMenu, item, plat::UInt16(ch));
}

void CPopupMenu::SetCurrentAndBroadcast(short item) {
  currItem = item;
  short info = item;
  BroadcastChange(kPopupChanged, &info);
}

void CPopupMenu::SelectItem(short item, tPMSelectAction action) {
  if (item < 1 || item > GetNumItems()) return;
  if (multiSelect) {
    const bool on = action == kPMToggle ? !ItemIsChecked(item) : action == kPMCheck;
    CheckAMenuItem(item, on);
    // Without radio style, the item announced is the first one checked, not the one just switched:
    // with 2 checked, turning 5 on still reports 2. When the last check goes, 0 is reported.
    currItem = GetCheckedItem();
    short info = currItem;
    BroadcastChange(kPopupChanged, &info);
    return;
  }
  // One item stays chosen in single selection, so an uncheck is ignored and a toggle acts as a
  // check. Choosing the current item again renews its mark but broadcasts nothing.
  if (action == kPMUncheck) return;
  if (currItem >= 1 && currItem <= GetNumItems()) CheckAMenuItem(currItem, false);
  CheckAMenuItem(item, true);
  if (item != currItem) SetCurrentAndBroadcast(item);
}

void CPopupMenu::SelectItemName(std::string_view name, tPMSelectAction action) {
  for (short item = 1; item <= GetNumItems(); ++item)
    if (EqualFolded(GetItemString(item), name)) {
      SelectItem(item, action);
      return;
    }
}

void CPopupMenu::CheckCmdKey(char ch, unsigned char /*keyCode*/, EventRef event, long* command, short* item) {
  *command = 0;
  *item = 0;
  if (!GetEventHasCommandKeyDown(event) || static_cast<unsigned char>(ch) == kEscapeChar || !macMenu) return;
  const char key = Upper(ch);
  for (short i = 1; i <= GetNumItems(); ++i) {
    plat::UInt16 cmd = 0;
    plat::GetItemCmd(macMenu, i, &cmd);
    // Both sides are upper-cased, so a typed q finds an item whose key is Q. Items without a key,
    // items that open submenus and codes above 0x7F are skipped, and the first match wins.
    if (cmd == plat::kHierarchicalMenuCmd || cmd == 0 || plat::UInt16(Upper(char(cmd))) != plat::UInt16(key) ||
        cmd > 0x7F)
      continue;
    *item = i;
    *command = GetItemCommand(i);
    return;
  }
}

long CPopupMenu::ShowPopup(Point where, short startItem) {
  // The popup is measured in the port's font, in place of the menus' own.
  return plat::PopUpMenuSelect(macMenu, where.v, where.h, startItem, clickArea ? &*clickArea : nullptr);
}

long CPopupMenu::PopupSelect(Point where, long command) {
  gBartender->UpdateAllMenus();
  if (GetNumItems() == 0) return 0;
  short start = 0;
  if (command != 0) {
    short foundMenu = 0;
    plat::MenuRef found = nullptr;
    gBartender->FindMenuItem(command, &foundMenu, &found, &start);
  } else {
    start = currItem;
  }
  if (start == 0) start = 1;
  // A radio menu shows its mark only while it is up; the matching call after ShowPopup takes it
  // off again.
  if (radioStyle && start > 0) CheckAMenuItem(start, true);
  const long choice = ShowPopup(where, start);
  if (radioStyle && start > 0) CheckAMenuItem(start, false);
  // The answer packs the menu's id above a 16-bit item number. The choice may lie in a submenu, so
  // the command is looked up by this id and not by menuID.
  const short chosenMenu = short(choice >> CBartender::kMenuShift);
  const short chosenItem = short(choice & 0xFFFF);
  if (chosenMenu == 0 || chosenItem == 0) return 0;
  const long chosen = gBartender->FindCmdNumber(chosenMenu, chosenItem);
  if (chosen != 0 && supervisor) {
    // Copied before the command goes out, because reading the member afterwards would touch freed
    // memory if the command deleted this menu.
    const std::shared_ptr<bool> stillHere = alive;
    supervisor->DoCommand(chosen);
    if (!*stillHere) return 0;
  }
  // Recorded only after the command was sent, so during DoCommand GetLastCommand still answers the
  // previous choice, and currItem has not moved to the new one either.
  lastCommand = chosen;
  // With auto-select in a single-selection menu, choosing the current item again is silent.
  // Without auto-select the marks are left alone and the choice is announced even when it repeats.
  if (autoSelect && chosenMenu == menuID)
    SelectItem(chosenItem, kPMToggle);
  else
    SetCurrentAndBroadcast(chosenItem);
  return chosen;
}
