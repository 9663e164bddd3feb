/*
 * Turns menu resources into a table of menus whose items carry command numbers, and translates
 * between commands and items with it. ReadMenu appends a menu's entry, parses its item texts and
 * pulls in its submenus through AddMenu, which may come back to ReadMenu. A choice runs from
 * DoMenuClick through FindCmdNumber to gGopher; EnableCmd and its kin go the other way through
 * FindMenuItem. Each entry's command list runs parallel to the platform's items, so both must be
 * changed together, as InsertMenuCmd and RemoveMenuCmd do. Adding or removing menus can move the
 * table, so indexes and references into it must be fetched again afterwards.
 */
#include "framework/menus/CBartender.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "framework/app/CMBarChore.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/Failures.h"

using namespace plat;

CBartender* gBartender = nullptr;

namespace {

constexpr long kItemMask = 0xFFFF;
constexpr char kCommandSign = '#';

// Growing a table: a refused allocation is the framework's out-of-memory
// failure, not a stray exception.
template <typename F>
void Growing(F&& grow) {
  try {
    grow();
  } catch (const std::bad_alloc&) {
    Failure(kFailMemFull, 0);
  }
}

// Item 3 of menu 128 gives -(128 * 65536 + 3) = -8388611.
long PositionalCommand(short menuID, short item) { return -(long(menuID) * 65536 + item); }

// A submenu item is recognised by its command-key code; callers then read the submenu's id from
// the item's mark.
bool OpensSubmenu(MenuRef menu, short item) {
  UInt16 cmd = 0;
  GetItemCmd(menu, item, &cmd);
  return cmd == kHierarchicalMenuCmd;
}

// The digits after the sign; a number too large for 32 bits stops at the
// largest that fits rather than wrapping into another command.
long ReadSignedDecimal(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = INT32_MAX;
  // Clamping at each digit keeps the product far inside 64 bits: 99999999999 ends as 2147483647.
  // Without digits the result is 0.
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = std::min(kLimit, value * 10 + (s[i] - '0'));
  return long(negative ? -value : value);
}

}  // namespace

// While this constructor runs, virtual calls do not reach a derived class's overrides; calling
// IBartender on a finished object does.
CBartender::CBartender(short menuBarID) {
  if (menuBarID != 0) IBartender(menuBarID);
}

CBartender::~CBartender() {
  // Only the current bartender clears the pointer, so destroying another one leaves it in place.
  if (gBartender == this) gBartender = nullptr;
  for (MenuEntry& entry : menuTable) DisposeMenu(entry.macMenu);
}

void CBartender::IBartender(short menuBarID) {
  std::vector<SInt16> ids;
  FailOSErr(GetMenuBarResource(menuBarID, &ids));
  // Room for the bar's own menus only; submenus read on the way can still move the table.
  Growing([&] { menuTable.reserve(menuTable.size() + ids.size()); });
  for (SInt16 id : ids) {
    // An id already in the table, such as one listed twice, only gains a use, so it takes one more
    // RemoveMenu to drop it.
    if (short known = FindMenuIndex(id); known >= 0) {
      ++menuTable[std::size_t(known)].useCount;
      continue;
    }
    const short index = ReadMenu(id, true, false);
    // Inserting before id 0 puts the menu at the end, which keeps the order of the resource.
    InsertMenu(menuTable[std::size_t(index)].macMenu, 0);
  }
  // Still false during a bartender's first build, which therefore draws nothing and leaves the
  // first drawing to the caller.
  if (canDrawBar) DrawMenuBar();
  barChanged = false;
  canDrawBar = true;
}

// ---- menus ----

short CBartender::ReadMenu(short menuID, bool inBar, bool isHierMenu) {
  MenuRef menu = GetMenu(menuID);
  FailNILRes(menu);
  MenuEntry entry;
  entry.menuID = menuID;
  entry.macMenu = menu;
  entry.inBar = inBar;
  entry.isHierMenu = isHierMenu;
  // Item 0 is the menu's title. Recording its state now keeps UpdateMenuBar from taking an already
  // dimmed title for a change.
  entry.enabled = IsMenuItemEnabled(menu, 0);
  // The entry goes in before its submenus are read, so a submenu that leads back to this menu
  // finds it in the table and the recursion ends.
  Growing([&] { menuTable.push_back(std::move(entry)); });
  const short index = short(menuTable.size() - 1);
  ExtractCommands(&menuTable.back());
  ExtractHierMenus(menu, index);
  return index;
}

void CBartender::AddMenu(short menuID, bool addToBar, short beforeID) {
  short index = FindMenuIndex(menuID);
  if (index >= 0) {
    ++menuTable[std::size_t(index)].useCount;
  } else {
    // Read with inBar false, so that the test below still lets the menu be inserted.
    ReadMenu(menuID, false, beforeID == kHierMenu);
    index = FindMenuIndex(menuID);
  }
  MenuEntry& entry = menuTable[std::size_t(index)];
  if (!addToBar || entry.inBar) return;
  InsertMenu(entry.macMenu, beforeID);
  entry.inBar = true;
  // A submenu shows no title in the bar, so adding one needs no redraw.
  if (beforeID != kHierMenu) {
    barChanged = true;
    DeleteFromBar(0);
  }
}

void CBartender::InsertInBar(short menuID, short beforeID) { AddMenu(menuID, true, beforeID); }

void CBartender::RemoveMenu(short menuID) {
  short index = FindMenuIndex(menuID);
  if (index < 0) return;
  MenuEntry& entry = menuTable[std::size_t(index)];
  // A use count of 0 means the menu is on its way out already: a submenu
  // that leads back to it must not release it twice.
  if (entry.useCount == 0) return;
  if (--entry.useCount > 0) return;
  DeleteFromBar(menuID);
  MenuRef menu = entry.macMenu;
  // The submenu ids are kept in the menu's own items, so they must be read before the menu is
  // disposed of.
  for (short item = CountMenuItems(menu); item >= 1; --item) {
    if (!OpensSubmenu(menu, item)) continue;
    UInt16 submenu = 0;
    GetItemMark(menu, item, &submenu);
    // Gives back the use that was taken when this item's submenu was added.
    if (submenu != 0) RemoveMenu(short(submenu));
  }
  // Removing submenus may have erased entries in front of this one, so the old index and the
  // reference are no longer valid.
  index = FindMenuIndex(menuID);
  DisposeMenu(menu);
  menuTable.erase(menuTable.begin() + index);
}

void CBartender::DeleteFromBar(short menuID) {
  if (menuID == 0) {
    CMBarChore::Request();
    return;
  }
  DeleteMenu(menuID);
  barChanged = true;
  const short index = FindMenuIndex(menuID);
  // A menu missing from the table is treated as a bar title, so a redraw is posted for it too. For
  // a known menu this is settled before inBar is cleared.
  bool topLevel = index < 0;
  if (index >= 0) {
    MenuEntry& entry = menuTable[std::size_t(index)];
    topLevel = entry.inBar && !entry.isHierMenu;
    entry.inBar = false;
  }
  if (topLevel) DeleteFromBar(0);
}

void CBartender::InsertHierMenu(short hierMenuID, long command, short menuID, short afterItem) {
  if (FindMenuIndex(menuID) < 0) return;
  // Tried before AddMenu, so that a missing submenu raises the memory failure here instead of the
  // resource failure in ReadMenu.
  if (FindMenuIndex(hierMenuID) < 0 && !GetMenu(hierMenuID)) Failure(kFailMemFull, 0);
  AddMenu(hierMenuID, true, kHierMenu);
  MenuRef submenu = FindMacMenu(hierMenuID);
  if (!submenu) Failure(kFailMemFull, 0);
  // The new item's 1-based number: in a menu with 5 table entries, afterItem 0 gives 1 and
  // afterItem 99 gives 6. It must be computed before the insertion, which raises the count and
  // would turn that 6 into 7.
  const short place = InsertionPoint(menuTable[std::size_t(FindMenuIndex(menuID))], afterItem) + 1;
  InsertMenuCmd(command, GetMenuTitle(submenu), menuID, afterItem);
  MenuEntry& entry = menuTable[std::size_t(FindMenuIndex(menuID))];
  SetMenuItemHierarchicalID(entry.macMenu, place, hierMenuID);
  entry.hasHierItems = true;
}

void CBartender::ExtractHierMenus(MenuRef menu, short index) {
  for (short item = CountMenuItems(menu); item >= 1; --item) {
    if (!OpensSubmenu(menu, item)) continue;
    menuTable[std::size_t(index)].hasHierItems = true;
    UInt16 submenu = 0;
    GetItemMark(menu, item, &submenu);
    if (submenu == 0) continue;
    AddMenu(short(submenu), true, kHierMenu);
    // Adding may have moved the table, never this entry's place in it.
  }
}

void CBartender::EnableMenu(short menuID) {
  MenuRef menu = FindMacMenu(menuID);
  if (!menu || IsMenuItemEnabled(menu, 0)) return;
  EnableMenuItem(menu, 0);
  DeleteFromBar(0);
}

void CBartender::DisableMenu(short menuID) {
  MenuRef menu = FindMacMenu(menuID);
  // Falls back on the platform's menu list, so a menu the table does not know can be disabled too.
  if (!menu) menu = GetMenuHandle(menuID);
  if (!menu || !IsMenuItemEnabled(menu, 0)) return;
  DisableMenuItem(menu, 0);
  DeleteFromBar(0);
}

// The inBar flag is also set for listed submenus, so they are switched along with the bar's own
// menus.
void CBartender::EnableMenuBar() {
  for (std::size_t i = 0; i < menuTable.size(); ++i)
    if (menuTable[i].inBar) EnableMenu(menuTable[i].menuID);
}

void CBartender::DisableMenuBar() {
  for (std::size_t i = 0; i < menuTable.size(); ++i)
    if (menuTable[i].inBar) DisableMenu(menuTable[i].menuID);
}

// With three bar menus of which the second is disabled, the answer is 5 (binary 101); passing 5
// back enables the first and third and disables the second. Bits follow table order, so a saved
// state fits only while the same menus are in the bar.
long CBartender::SetMenuBarState(long state) {
  constexpr int kMaxMenus = 32;
  unsigned long previous = 0;
  int k = 0;
  for (std::size_t i = 0; i < menuTable.size() && k < kMaxMenus; ++i) {
    const MenuEntry& entry = menuTable[i];
    if (!entry.inBar || entry.isHierMenu) continue;
    const short id = entry.menuID;
    if (IsMenuItemEnabled(entry.macMenu, 0)) previous |= 1UL << k;
    if ((static_cast<unsigned long>(state) >> k) & 1)
      EnableMenu(id);
    else
      DisableMenu(id);
    ++k;
  }
  return long(previous);
}

void CBartender::UpdateMenuBar() {
  bool changed = barChanged;
  // Comparing with the remembered state also catches titles that were switched directly through
  // the platform.
  for (MenuEntry& entry : menuTable) {
    const bool actual = IsMenuItemEnabled(entry.macMenu, 0);
    if (actual == entry.enabled) continue;
    entry.enabled = actual;
    changed = true;
  }
  if (!changed) return;
  barChanged = false;
  if (canDrawBar) DrawMenuBar();
}

void CBartender::SetDimOption(short menuID, DimOption option) {
  if (short index = FindMenuIndex(menuID); index >= 0) menuTable[std::size_t(index)].dimOption = option;
}

void CBartender::SetUnchecking(short menuID, bool unchecking) {
  if (short index = FindMenuIndex(menuID); index >= 0) menuTable[std::size_t(index)].unchecking = unchecking;
}

short CBartender::FindMenuIndex(short menuID) {
  for (std::size_t i = 0; i < menuTable.size(); ++i)
    if (menuTable[i].menuID == menuID) return short(i);
  return -1;
}

MenuRef CBartender::FindMacMenu(short menuID) {
  const short index = FindMenuIndex(menuID);
  return index < 0 ? nullptr : menuTable[std::size_t(index)].macMenu;
}

// The pointer holds only until a menu is added or removed, since either may move the entries.
const MenuEntry* CBartender::Entry(short index) const {
  if (index < 0 || index >= NumMenus()) return nullptr;
  return &menuTable[std::size_t(index)];
}

// ---- items by command ----

long CBartender::FindCmdNumber(short menuID, short item) {
  const short index = FindMenuIndex(menuID);
  if (index < 0 || item < 1) return 0;
  const MenuEntry& entry = menuTable[std::size_t(index)];
  // With commands {5, 0, -1} in menu 128, item 1 answers 5, item 2 answers 0, and items 3 and 4
  // answer -8388611 and -8388612.
  if (item > entry.itemCount) return PositionalCommand(menuID, item);
  const long command = entry.commands[std::size_t(item - 1)];
  return command < 0 ? PositionalCommand(menuID, item) : command;
}

void CBartender::FindMenuItem(long command, short* menuID, MenuRef* macMenu, short* item) {
  *menuID = 0;
  *macMenu = nullptr;
  *item = 0;
  // Undoes PositionalCommand: -8388611 becomes 8388611, whose high word is menu 128 and low word
  // item 3. Whether the menu has such an item is not checked here.
  if (command < 0) {
    // Negated without overflow, whatever the caller passed.
    const unsigned long position = 0UL - static_cast<unsigned long>(command);
    *menuID = short(position >> kMenuShift);
    *item = short(position & kItemMask);
    // A menu outside the table is fetched from the platform, so callers can receive a menu that
    // has no entry.
    MenuRef menu = FindMacMenu(*menuID);
    *macMenu = menu ? menu : GetMenu(*menuID);
    return;
  }
  // Command 0 is "no command": it names no item, however many items carry
  // no number.
  if (command == 0) return;
  // A command both in a menu the user sees and in one kept out of sight
  // (a context menu, a window's menu while another window is in front) is
  // the visible one's, so enabling and naming reach what the user picks.
  for (const bool inBar : {true, false}) {
    for (const MenuEntry& entry : menuTable) {
      if (entry.inBar != inBar) continue;
      for (short i = 0; i < entry.itemCount; ++i) {
        if (entry.commands[std::size_t(i)] != command) continue;
        *menuID = entry.menuID;
        *macMenu = entry.macMenu;
        *item = short(i + 1);
        return;
      }
    }
  }
}

void CBartender::EnableCmd(long command) {
  short menuID, item;
  MenuRef menu;
  FindMenuItem(command, &menuID, &menu, &item);
  if (menu)
    EnableMenuItem(menu, item);
  else if (command != 0)
    enabledWithoutItem.insert(command);
}

void CBartender::DisableCmd(long command) {
  short menuID, item;
  MenuRef menu;
  FindMenuItem(command, &menuID, &menu, &item);
  if (menu) DisableMenuItem(menu, item);
  // Erased whether or not an item was found, so that a note made while the command had no item
  // does not outlast it.
  enabledWithoutItem.erase(command);
}

bool CBartender::IsCmdEnabled(long command) {
  short menuID, item;
  MenuRef menu;
  FindMenuItem(command, &menuID, &menu, &item);
  // Command -8388608 leads to item 0 of menu 128, which is the title and not an item, so it counts
  // as disabled.
  if (menu) return item != 0 && IsMenuItemEnabled(menu, item);
  return enabledWithoutItem.count(command) != 0;
}

void CBartender::CheckMarkCmd(long command, bool checked) {
  short menuID, item;
  MenuRef menu;
  FindMenuItem(command, &menuID, &menu, &item);
  if (menu && item != 0) CheckMenuItem(menu, item, checked);
}

void CBartender::SetCmdText(long command, std::string_view text) {
  short menuID, item;
  MenuRef menu;
  FindMenuItem(command, &menuID, &menu, &item);
  if (menu) SetMenuItemText(menu, item, text);
}

// Leaves the string untouched when no item carries the command.
void CBartender::GetCmdText(long command, std::string* text) {
  short menuID, item;
  MenuRef menu;
  FindMenuItem(command, &menuID, &menu, &item);
  if (menu) *text = GetMenuItemText(menu, item);
}

short CBartender::InsertionPoint(const MenuEntry& entry, short afterItem) {
  // The limit is the table's count, not the menu's, so the command list stays free of gaps and
  // items the platform added remain at the end. With 5 entries, -1 becomes 0 and 9 becomes 5.
  return std::clamp<short>(afterItem, 0, entry.itemCount);
}

void CBartender::InsertMenuCmd(long command, std::string_view text, short menuID, short afterItem) {
  const short index = FindMenuIndex(menuID);
  if (index < 0) return;
  MenuEntry& entry = menuTable[std::size_t(index)];
  const short after = InsertionPoint(entry, afterItem);
  // The text may make several items or none, so the number added is measured by counting before
  // and after.
  const short before = CountMenuItems(entry.macMenu);
  InsertMenuItem(entry.macMenu, text, after);
  const short added = short(CountMenuItems(entry.macMenu) - before);
  if (added <= 0) return;
  // Text the item syntax splits into several items gives each extra item
  // the positional command, so the items after them keep their numbers.
  Growing([&] {
    // Inserting command 7 after item 1 of {1, 2}, with text that makes two items, gives {1, 7, -1,
    // 2}.
    entry.commands.insert(entry.commands.begin() + after, std::size_t(added), -1);
    entry.commands[std::size_t(after)] = command;
  });
  entry.itemCount = short(entry.itemCount + added);
}

void CBartender::RemoveMenuCmd(long command) {
  short menuID, item;
  MenuRef menu;
  FindMenuItem(command, &menuID, &menu, &item);
  if (!menu || item < 1 || item > CountMenuItems(menu)) return;
  DeleteMenuItem(menu, item);
  const short index = FindMenuIndex(menuID);
  if (index < 0) return;
  MenuEntry& entry = menuTable[std::size_t(index)];
  // An item beyond the table has no number to erase, so the list is left alone.
  if (entry.macMenu != menu || item > entry.itemCount) return;
  entry.commands.erase(entry.commands.begin() + (item - 1));
  entry.commands.shrink_to_fit();
  --entry.itemCount;
}

// Compares whole texts and answers the first match, 1-based, or 0. Numbers were cut off when the
// menu was read, so the text to look for is "Save", not "Save#5".
short CBartender::FindItemText(short menuID, std::string_view text) {
  MenuRef menu = FindMacMenu(menuID);
  if (!menu) return 0;
  for (short item = 1, n = CountMenuItems(menu); item <= n; ++item)
    if (GetMenuItemText(menu, item) == text) return item;
  return 0;
}

// ---- reading menus ----

void CBartender::ExtractCommands(MenuEntry* entry) {
  MenuRef menu = entry->macMenu;
  const short count = CountMenuItems(menu);
  entry->itemCount = count;
  entry->commands.clear();
  Growing([&] { entry->commands.resize(std::size_t(count)); });
  for (short item = 1; item <= count; ++item) {
    std::string text = GetMenuItemText(menu, item);
    long command = 0;
    ParseItemString(&text, &command);
    entry->commands[std::size_t(item - 1)] = command;
    // The shown text loses its number here, so extracting again from the same menu would find no
    // numbers and set its commands to 0.
    SetMenuItemText(menu, item, text);
  }
}

void CBartender::ParseItemString(std::string* text, long* command) {
  // The first sign counts, and everything from it on is cut: "Go#12x" becomes "Go" with command
  // 12, and "Go#x" becomes "Go" with command 0.
  const std::size_t sign = text->find(kCommandSign);
  if (sign == std::string::npos) {
    *command = 0;
    return;
  }
  *command = ReadSignedDecimal(std::string_view(*text).substr(sign + 1));
  text->erase(sign);
}

// ---- updating and choosing ----

void CBartender::UpdateAllMenus() {
  // Notes of the previous update are dropped, so a command without an item stays enabled only if
  // it is enabled again.
  enabledWithoutItem.clear();
  for (MenuEntry& entry : menuTable) {
    MenuRef menu = entry.macMenu;
    const short count = CountMenuItems(menu);
    // With kDimCommands the smaller of the two counts is used, so items the platform added behind
    // the table keep their state.
    short dimmed = 0;
    if (entry.dimOption == kDimAll)
      dimmed = count;
    else if (entry.dimOption == kDimCommands)
      dimmed = std::min(count, entry.itemCount);
    for (short item = 1; item <= dimmed; ++item) DisableMenuItem(menu, item);
    if (!entry.unchecking) continue;
    // An item that opens a submenu keeps the submenu's id where a mark
    // would go; clearing it would cut the submenu off.
    for (short item = 1; item <= count; ++item)
      if (!OpensSubmenu(menu, item)) CheckMenuItem(menu, item, false);
  }
  if (!gGopher) return;
  try {
    // Must follow the reset above, which would otherwise undo what the chain of command enables
    // and checks.
    gGopher->UpdateMenus();
  } catch (...) {
    // The menus open as far as the update got.
  }
}

void CBartender::DoMenuClick(Point where) {
  UpdateAllMenus();
  // A choice of 0x00800003 means menu 128, item 3; a menu id of 0 means nothing was chosen.
  const long choice = MenuSelect(where);
  const short menuID = short(choice >> kMenuShift);
  const short item = short(choice & kItemMask);
  if (menuID != 0 && gGopher) gGopher->DoCommand(FindCmdNumber(menuID, item));
  // The chosen title stays highlighted while its command runs; 0 clears the highlight.
  HiliteMenu(0);
}
