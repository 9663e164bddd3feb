#pragma once
// A popup menu with submenus. Items of the menu itself keep their numbers
// (1..255); an item of a submenu is numbered submenu id × 256 + item, so
// item 3 of submenu 140 is 35,843.

#include "ui/controls/CPopupMenu.h"

class CPopupMenuHier : public CPopupMenu {
 public:
  using CPopupMenu::CPopupMenu;

  void* GetBasedOn(short classId) override;
  // The command argument plays no part: the current item opens under the
  // mouse, or the item that leads to its submenu.
  long PopupSelect(Point where, long command) override;
  void SelectItem(short item, tPMSelectAction action) override;
  std::string GetItemString(short item) override;
  void CheckAMenuItem(short item, bool on) override;

  static constexpr short Encode(short submenuID, short item) { return short((submenuID << 8) | (item & 0xFF)); }
  static constexpr short SubmenuOf(short code) { return short((static_cast<unsigned short>(code) >> 8) & 0xFF); }
  static constexpr short ItemOf(short code) { return short(code & 0xFF); }
};

// Sets up the submenus of a menu in the bartender's table: dim option 0 and
// unchecking in list mode, dim option 2 and no unchecking otherwise. True
// when some item opens a submenu (its id 0 included).
bool PrepareHierPop(short menuID, bool listMode);
// The item of the menu that opens the submenu; 0 when none or when the
// menu is not in the table.
short FindSubmenuIndex(short menuID, short submenuID);
// Depth first, items in order: menu id × 256 + item of the first item that
// carries the command, as a 16-bit value; 0 when none does.
short FindCmdMatch(short menuID, long command);
