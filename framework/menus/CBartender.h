#pragma once
// The application's menus. The bartender builds the menu bar from a
// menu-bar resource, keeps a table of every menu it knows (the bar's menus,
// their submenus and menus registered without a place in the bar), gives
// every item a command number and answers the rest of the program in terms
// of those numbers: which command a menu choice means, and enabling,
// checking, renaming, inserting and removing the item of a command.
//
// Command numbers: an item's text in its menu resource carries its number
// after the first '#' ("Save#5" shows Save and means command 5); text
// without a '#' means 0, no command. An item whose number is negative, or
// that lies beyond the menu's table (items the platform added), answers to
// -(menu id * 65536 + item), so it follows the item's position.
//
// Changes to the bar's look are not drawn at once: they post one menu-bar
// redraw chore, which runs after the current event, however many changes
// the event made.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Toolbox.h"
#include "platform/menus/Menus.h"

// How a menu is reset before every menu update.
enum DimOption : long {
  kDimNone = 0,      // items stay as they are
  kDimCommands = 1,  // the items the command table covers are disabled
  kDimAll = 2,       // every item is disabled
};

// One menu the bartender knows.
struct MenuEntry {
  short menuID = 0;
  plat::MenuRef macMenu = nullptr;  // owned by the bartender once in the table
  DimOption dimOption = kDimAll;
  bool unchecking = false;    // check marks are cleared before every update
  bool hasHierItems = false;  // some item opens a submenu
  bool inBar = false;         // in the bar, or in the submenu list
  bool enabled = true;        // the title's state at the last look
  bool isHierMenu = false;    // added as a submenu
  unsigned short useCount = 1;
  short itemCount = 0;         // entries in `commands`
  std::vector<long> commands;  // item 1 first
};

class CBartender {
 public:
  // The id of the menu a submenu is added "before": the submenu list.
  static constexpr short kHierMenu = -1;
  // The choice answers of the platform: menu id in the high word.
  static constexpr long kMenuShift = 16;

  // 0 makes an empty bartender; any other id builds the bar from that
  // menu-bar resource.
  explicit CBartender(short menuBarID);
  CBartender(const CBartender&) = delete;
  CBartender& operator=(const CBartender&) = delete;
  // The program keeps its bartender to the end; one that goes earlier (a
  // test, a second run in the same process) takes its menus with it, so
  // the next one reads them fresh.
  virtual ~CBartender();

  // Raises the resource failure when the menu-bar resource or one of its
  // menus is missing; the menus read so far stay in the table.
  void IBartender(short menuBarID);

  // Menus.
  virtual void AddMenu(short menuID, bool addToBar, short beforeID);
  virtual void RemoveMenu(short menuID);
  virtual void InsertInBar(short menuID, short beforeID);
  // 0: only posts a redraw of the bar.
  virtual void DeleteFromBar(short menuID);
  // An item titled as the submenu, carrying `command`, inserted after
  // `afterItem` of menu `menuID` and opening the submenu. Raises -108 when
  // the submenu cannot be had.
  virtual void InsertHierMenu(short hierMenuID, long command, short menuID, short afterItem);

  // Items by command. A command no item carries is only noted, for
  // IsCmdEnabled: a tool bar's button may send it.
  virtual void EnableCmd(long command);
  virtual void DisableCmd(long command);
  // Whether the last update of the menus left the command enabled: its
  // item's state, or, for a command no item carries, whether the chain of
  // command enabled it during that update.
  bool IsCmdEnabled(long command);
  virtual void EnableMenu(short menuID);
  virtual void DisableMenu(short menuID);
  virtual void EnableMenuBar();
  virtual void DisableMenuBar();
  virtual void SetCmdText(long command, std::string_view text);
  virtual void GetCmdText(long command, std::string* text);
  virtual void CheckMarkCmd(long command, bool checked);
  // Sets the titles of the bar's own menus from the bits of `state` (bit k
  // for the k-th, at most 32) and answers the bits as they were, so the
  // answer of SetMenuBarState(0) restores the bar.
  virtual long SetMenuBarState(long state);
  // `text` in the item syntax.
  virtual void InsertMenuCmd(long command, std::string_view text, short menuID, short afterItem);
  virtual void RemoveMenuCmd(long command);

  // Look-ups.
  virtual short FindMenuIndex(short menuID);  // 0-based, -1 when unknown
  virtual plat::MenuRef FindMacMenu(short menuID);
  virtual long FindCmdNumber(short menuID, short item);
  // All three results 0 / null when no item carries the command. Menus in
  // the bar (and submenus) come before menus kept out of sight.
  virtual void FindMenuItem(long command, short* menuID, plat::MenuRef* macMenu, short* item);
  virtual short FindItemText(short menuID, std::string_view text);

  // Reading menus.
  virtual void ExtractCommands(MenuEntry* entry);
  // Cuts "#number" off the text; the number, or 0 without a '#'.
  virtual void ParseItemString(std::string* text, long* command);
  virtual void ExtractHierMenus(plat::MenuRef menu, short index);

  virtual void SetDimOption(short menuID, DimOption option);
  virtual void SetUnchecking(short menuID, bool unchecking);
  // Resets every menu by its dim option and asks the chain of command,
  // from the current target up, to set up its commands. A failure raised
  // there ends the update quietly: the menus show what they reached.
  virtual void UpdateAllMenus();
  // Redraws the bar when a title changed state or menus came or went.
  virtual void UpdateMenuBar();

  // A press in the menu bar at `where` (global): the menus are updated, the
  // user chooses, and the chosen item's command goes to the current target.
  // The desktop calls this for presses in the menu-bar part of the screen.
  void DoMenuClick(Point where);

  short NumMenus() const { return short(menuTable.size()); }
  const MenuEntry* Entry(short index) const;

 protected:
  // Where InsertMenuCmd puts an item placed after `afterItem`.
  static short InsertionPoint(const MenuEntry& entry, short afterItem);
  // Adds a menu from its resource to the table with its commands and
  // submenus; its index there.
  short ReadMenu(short menuID, bool inBar, bool isHierMenu);

  std::vector<MenuEntry> menuTable;
  // Commands without an item that the last update enabled.
  std::set<long> enabledWithoutItem;
  // The redraw chore keeps its own pending flag, so no second copy here.
  bool canDrawBar = false;
  bool barChanged = false;
};

// The application's bartender; null until the application makes it.
extern CBartender* gBartender;
