#pragma once
// The menu manager: menus and their items, the menu bar drawn in the
// screen's top strip, tracking by mouse and by command key.
//
// A menu resource ("MENU") has the data
//   { "title": "File", "enabled": true,
//     "items": [ { "text": "Open…", "key": "O", "enabled": true,
//                  "mark": "✓", "submenu": 0, "icon": 0, "style": 0 }, … ] }
// where every field of an item but "text" may be left out; "-" is a
// separator. Item texts are taken as they stand. A menu-bar resource
// ("MBAR") has the data { "menus": [128, 129, …] }.
//
// Item numbers count from 1; item 0 stands for the whole menu where a call
// says so. Texts are UTF-8.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/DrawTypes.h"
#include "platform/types.h"

namespace plat {

struct MenuItem {
  std::string text;
  bool enabled = true;
  // The command-key character; kHierarchicalMenuCmd marks an item that
  // opens a submenu, whose id is then the mark.
  UInt16 cmd = 0;
  // The mark character shown before the text (0: none).
  UInt16 mark = 0;
  Style style = normal;
  SInt16 icon = 0;
  // A square of this colour before the text, for colour and label menus.
  bool hasSwatch = false;
  RGBColor swatch{};
};

struct MenuInfo {
  SInt16 menuID = 0;
  std::string title;
  bool enabled = true;
  std::vector<MenuItem> items;
};
using MenuRef = MenuInfo*;
using MenuHandle = MenuRef;

constexpr UInt16 kHierarchicalMenuCmd = 0x1B;
constexpr UInt16 noMark = 0;
constexpr UInt16 checkMark = 0x2713;  // ✓
// InsertMenu's beforeID for a submenu: kept in the list of submenus, not shown in the bar.
constexpr SInt16 hierMenu = -1;

// A new, empty, enabled menu. The caller disposes of it.
MenuRef NewMenu(SInt16 menuID, std::string_view title);
// The menu of a "MENU" resource; the same menu each time until it is
// disposed of. Null with ResError() resNotFound when missing, paramErr
// when malformed.
MenuRef GetMenu(SInt16 resourceID);
// Takes the menu out of the bar and the submenu list too.
void DisposeMenu(MenuRef menu);
// The menu ids of an "MBAR" resource; ResError() on failure.
OSErr GetMenuBarResource(SInt16 id, std::vector<SInt16>* menuIDs);

SInt16 GetMenuID(MenuRef menu);
std::string GetMenuTitle(MenuRef menu);
void SetMenuTitle(MenuRef menu, std::string_view title);

// Items in the classic item syntax. ';' (or a return) separates items;
// within an item:
//   ( disables it     /c gives command key c (/ then 0x1B: opens a submenu)
//   !c marks it with c  <B <I <U <O <S <C <E add bold, italic, underline,
//   ^n gives icon n       outline, shadow, condensed, extended
// An item that is "-" or starts with "(-" is a separator.
void AppendMenu(MenuRef menu, std::string_view data);
void AppendMenu(MenuRef menu, ConstStringPtr data);
// After item `afterItem` (0: at the top; past the end: at the end).
void InsertMenuItem(MenuRef menu, std::string_view data, SInt16 afterItem);
void InsertMenuItem(MenuRef menu, ConstStringPtr data, SInt16 afterItem);
// One item whose text shows as it stands, metacharacters and all.
void AppendMenuItemText(MenuRef menu, std::string_view text);
void InsertMenuItemText(MenuRef menu, std::string_view text, SInt16 afterItem);
void DeleteMenuItem(MenuRef menu, SInt16 item);
SInt16 CountMenuItems(MenuRef menu);

void SetMenuItemText(MenuRef menu, SInt16 item, std::string_view text);
void SetMenuItemText(MenuRef menu, SInt16 item, ConstStringPtr text);
std::string GetMenuItemText(MenuRef menu, SInt16 item);
void GetMenuItemText(MenuRef menu, SInt16 item, Str255 text);

// Item 0: the menu itself (its title shows dimmed in the bar when disabled,
// and none of its items can be chosen).
void EnableMenuItem(MenuRef menu, SInt16 item);
void DisableMenuItem(MenuRef menu, SInt16 item);
bool IsMenuItemEnabled(MenuRef menu, SInt16 item);

void CheckMenuItem(MenuRef menu, SInt16 item, bool checked);
void SetItemMark(MenuRef menu, SInt16 item, UInt16 mark);
void GetItemMark(MenuRef menu, SInt16 item, UInt16* mark);
void SetItemCmd(MenuRef menu, SInt16 item, UInt16 cmd);
void GetItemCmd(MenuRef menu, SInt16 item, UInt16* cmd);
void SetItemStyle(MenuRef menu, SInt16 item, Style style);
void GetItemStyle(MenuRef menu, SInt16 item, Style* style);
void SetItemIcon(MenuRef menu, SInt16 item, SInt16 icon);
void GetItemIcon(MenuRef menu, SInt16 item, SInt16* icon);
// A colour swatch in place of an icon; null takes it away.
void SetItemColourSwatch(MenuRef menu, SInt16 item, const RGBColor* colour);
// False when the item shows no swatch.
bool GetItemColourSwatch(MenuRef menu, SInt16 item, RGBColor* colour);
// The submenu an item opens (0: none): key code 0x1B and the id as mark.
void SetMenuItemHierarchicalID(MenuRef menu, SInt16 item, SInt16 submenuID);
SInt16 GetMenuItemHierarchicalID(MenuRef menu, SInt16 item);

// The menu bar. beforeID 0 (or an id not in the bar) puts the menu at the
// end, hierMenu into the submenu list; a menu already there stays put.
void InsertMenu(MenuRef menu, SInt16 beforeID);
void DeleteMenu(SInt16 menuID);
void ClearMenuBar();
// A menu of the bar or of the submenu list; null when neither holds it.
MenuRef GetMenuHandle(SInt16 menuID);
std::vector<SInt16> MenuBarIDs();

void DrawMenuBar();
// The bar is drawn again now: changes are cheap enough not to wait.
void InvalMenuBar();
// Highlights the title of the menu (0: none).
void HiliteMenu(SInt16 menuID);
SInt16 HilitedMenu();

// Follows the mouse, from a press at `start`, through the titles and the
// menus pulled down from them (submenus pull out to the side), until the
// button comes up. Answers menu id × 65536 + item, or 0 when nothing
// enabled was chosen. The chosen menu's title stays highlighted until
// HiliteMenu(0).
// A press and release on a title (a click) leaves its menu open until the
// next click: then moving lights items, a click on an item chooses it, a
// click on another title opens that menu, and one on the open title or
// outside every menu closes it. The arrow keys work in an open menu too.
SInt32 MenuSelect(Point start);
// What F10 does: opens the first menu of the bar with its first item lit.
// Up and down move through the items, right and left to the next and the
// previous menu (into and out of submenus), Return chooses, Escape closes;
// the mouse works as after a click. Answers as MenuSelect.
SInt32 MenuSelectFromKeyboard();
// The item whose command key is `ch` (letters in either case), in the
// bar's menus and then the submenus, first found; the same answer, with the
// title highlighted. 0 when none, or when the item or its menu is disabled.
SInt32 MenuKey(UInt32 ch);

// A popup: `menu` shown with item `popUpItem` at global (top, left) (the
// menu kept on the screen, below the bar), following the mouse as
// MenuSelect does, its submenus included, until the button comes up. The
// menus are measured and drawn in the current port's text font and size.
// Answers menu id × 65536 + item, 0 when nothing was chosen.
// With `clickArea` (the popup's button, global), a press let go where it
// was made, inside that area, is a click: the menu stays open until the
// next click, as a menu of the bar does (moving lights items, a click on
// one chooses it, a click outside closes it; up and down, Return and
// Escape work too).
SInt32 PopUpMenuSelect(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem, const Rect* clickArea = nullptr);
// Told as a popup opens, with where it shows, before it follows the mouse:
// whoever moves the mouse for the user (the answers of a headless run)
// finds its items there (MenuItemRect). Null for none.
using PopUpMenuHook = std::function<void(MenuRef menu, const Rect& frame)>;
void SetPopUpMenuHook(PopUpMenuHook hook);
// Where PopUpMenuSelect shows the menu, in the current port's font.
Rect PopUpMenuFrame(MenuRef menu, SInt16 top, SInt16 left, SInt16 popUpItem);
// The width of the menu pulled down, measured in the given font and size.
SInt16 MenuWidth(MenuRef menu, SInt16 font, SInt16 size);
// One item for each resource of the type, named as the resource; for
// "FONT" and "FOND" one for each installed font family.
void AppendResMenu(MenuRef menu, OSType type);
// Marks that stand for the check mark where a font has no mark of its own.
constexpr bool IsCheckMarkAlias(UInt16 mark) { return mark == 18 || mark == 0x889A || mark == 154; }

// Where things are drawn, for tests that move the mouse to them: a title in
// the bar, a menu pulled down from its title, and an item within a menu
// pulled down at `frame`. Empty rectangles when not there.
Rect MenuTitleRect(SInt16 menuID);
Rect MenuFrameBelow(SInt16 menuID);
Rect MenuItemRect(MenuRef menu, SInt16 item, const Rect& frame);
// A submenu pulled out beside item `item` of a menu at `frame`.
Rect SubmenuFrame(MenuRef parent, SInt16 item, const Rect& frame);

// Empties the bar, disposes of every menu and draws the empty strip.
void InitMenus();

}  // namespace plat
