// Menus and their items: made in code, read from resources, and changed
// through the item syntax or literally.

#include <algorithm>
#include <map>
#include <memory>

#include "platform/draw/Fonts.h"
#include "platform/menus/Menus_p.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace plat {
namespace {

// The list owns the menus and a MenuRef is a plain pointer to one of them. Each menu has its own
// allocation, so growing the list never moves a menu and refs already handed out stay good.
std::vector<std::unique_ptr<MenuInfo>> gMenus;  // every menu not yet disposed of
// Menus made by GetMenu, by resource id. These pointers own nothing, so a menu must leave this map
// before it is freed.
std::map<SInt16, MenuRef> gFromResource;

// Compares addresses and never follows the pointer, so null or a menu already disposed of simply
// answers false.
bool Known(MenuRef menu) {
  return menu && std::any_of(gMenus.begin(), gMenus.end(), [menu](const auto& m) { return m.get() == menu; });
}

// Item numbers count from 1, so item 1 is element 0; 0 and numbers past the count give null. The
// pointer goes into the vector and must not be kept across an insertion or a deletion.
MenuItem* At(MenuRef menu, SInt16 item) {
  if (!Known(menu) || item < 1 || item > SInt16(menu->items.size())) return nullptr;
  return &menu->items[std::size_t(item - 1)];
}

// One code point of UTF-8 text at `i`, which moves past it; a stray byte
// stands for itself.
UInt32 NextChar(std::string_view s, std::size_t& i) {
  const auto b = UInt8(s[i++]);
  // The lead byte tells how many continuation bytes follow, and 0x3F >> extra keeps its payload
  // bits. For ✓ (E2 9C 93) extra is 2, the lead byte leaves 2, and two steps of six bits give 0x9C
  // and then 0x2713.
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  UInt32 c = extra ? b & (0x3F >> extra) : b;
  std::size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    // `i` still stands just past the lead byte here, so after a broken sequence the next call goes
    // on with the byte that did not fit.
    if (j >= s.size() || (UInt8(s[j]) & 0xC0) != 0x80) return b;
    c = (c << 6) | (UInt8(s[j]) & 0x3F);
  }
  i = j;
  return c;
}

Style StyleFor(UInt32 letter) {
  switch (letter) {
    case 'B': return bold;
    case 'I': return italic;
    case 'U': return underline;
    case 'O': return outline;
    case 'S': return shadow;
    case 'C': return condense;
    case 'E': return extend;
    default: return normal;
  }
}

// 255 is the most a Str255 can hold after its length byte.
std::string CutText(std::string_view text) { return std::string(text.substr(0, Utf8CutLength(text, 255))); }

// One pass takes out each metacharacter with its argument and keeps the rest as text: "(Save/S!x"
// gives "Save", disabled, with cmd 'S' and mark 'x'. A repeated /, ! or ^ replaces the earlier
// value, while styles add up.
MenuItem ParseItem(std::string_view s) {
  MenuItem item;
  std::string text;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    const bool takesArgument = c == '/' || c == '!' || c == '<' || c == '^';
    if (c == '(') {
      item.enabled = false;
      ++i;
    } else if (takesArgument) {
      ++i;
      if (i >= s.size()) break;  // a metacharacter at the very end has nothing to act on
      // The argument may take several bytes, as in "!✓"; reading only one would leave the others
      // in the text.
      const UInt32 arg = NextChar(s, i);
      // For an icon a digit counts by its value and another character by its code: "^3" gives 3,
      // "^A" gives 65.
      if (c == '/') item.cmd = UInt16(arg);
      else if (c == '!') item.mark = UInt16(arg);
      else if (c == '<') item.style = Style(item.style | StyleFor(arg));
      else item.icon = SInt16(arg >= '0' && arg <= '9' ? arg - '0' : arg);
    } else {
      text += c;
      ++i;
    }
  }
  // A separator line: "-" alone, or any item starting "(-".
  if (text == "-" || s.starts_with("(-")) {
    // The text is cut to a single "-" because IsSeparator compares the whole text: "(-----" would
    // otherwise not be recognised.
    item.text.assign(1, '-');
    item.enabled = false;
    return item;
  }
  item.text = CutText(text);
  return item;
}

// `i` runs up to data.size() itself, so the last item is cut off too: "Cut;Copy" gives items at i
// = 3 and i = 8. Empty data gives no items, but an empty stretch beside a separator gives an item
// with empty text.
std::vector<MenuItem> ParseItems(std::string_view data) {
  std::vector<MenuItem> items;
  if (data.empty()) return items;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= data.size(); ++i) {
    if (i == data.size() || data[i] == ';' || data[i] == '\r' || data[i] == '\n') {
      items.push_back(ParseItem(data.substr(from, i - from)));
      from = i + 1;
    }
  }
  return items;
}

// As items count from 1, the number of the item to follow is also the index to insert at. The
// clamp sends a negative number to the top and a large one, such as AppendMenu's 0x7FFF, to the
// end.
void InsertItems(MenuRef menu, std::vector<MenuItem> items, SInt16 afterItem) {
  if (!Known(menu)) return;
  const auto count = SInt16(menu->items.size());
  const SInt16 at = std::clamp<SInt16>(afterItem, 0, count);
  menu->items.insert(menu->items.begin() + at, std::make_move_iterator(items.begin()),
                     std::make_move_iterator(items.end()));
}

// A number is the character code itself and a string counts by its first character: 79 and "O"
// give the same key. An empty string or another type gives 0, for none.
UInt16 CharFromJson(const nlohmann::json& j) {
  if (j.is_number_integer()) return UInt16(j.get<int>());
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    std::size_t i = 0;
    return s.empty() ? 0 : UInt16(NextChar(s, i));
  }
  return 0;
}

}  // namespace

bool IsKnownMenu(MenuRef menu) { return Known(menu); }

bool IsSeparator(const MenuItem& item) { return item.text == "-"; }

// The menu comes by reference and is not looked up, so the caller must have a live one.
bool IsSelectable(const MenuInfo& menu, SInt16 item) {
  if (!menu.enabled || item < 1 || item > SInt16(menu.items.size())) return false;
  const MenuItem& it = menu.items[std::size_t(item - 1)];
  return it.enabled && !IsSeparator(it);
}

const MenuItem* ItemAt(MenuRef menu, SInt16 item) { return At(menu, item); }

MenuRef NewMenu(SInt16 menuID, std::string_view title) {
  auto menu = std::make_unique<MenuInfo>();
  menu->menuID = menuID;
  menu->title = CutText(title);
  gMenus.push_back(std::move(menu));
  return gMenus.back().get();
}

// The menu is built in a local and registered only once the whole resource has been read, so a
// JSON error halfway leaves nothing behind in gMenus or gFromResource, and the next call tries
// again.
MenuRef GetMenu(SInt16 resourceID) {
  if (auto it = gFromResource.find(resourceID); it != gFromResource.end()) return it->second;
  const Resource* res = GetResource(FourCC("MENU"), resourceID);
  if (!res) return nullptr;
  const auto& d = res->data;
  MenuInfo read;
  read.menuID = resourceID;
  try {
    read.title = CutText(d.value("title", std::string()));
    read.enabled = d.value("enabled", true);
    if (d.contains("items")) {
      for (const auto& j : d.at("items")) {
        MenuItem item;
        item.text = CutText(j.at("text").get<std::string>());
        item.enabled = j.value("enabled", !IsSeparator(item));
        if (j.contains("key")) item.cmd = CharFromJson(j.at("key"));
        if (j.contains("mark")) item.mark = CharFromJson(j.at("mark"));
        item.style = Style(j.value("style", 0));
        item.icon = j.value("icon", SInt16(0));
        // A submenu takes over cmd and mark, so this must follow the reading of "key" and "mark",
        // whose values are lost on such an item.
        if (const SInt16 sub = j.value("submenu", SInt16(0)); sub != 0) {
          item.cmd = kHierarchicalMenuCmd;
          item.mark = UInt16(sub);
        }
        read.items.push_back(std::move(item));
      }
    }
    // A font menu lists the families installed on this machine; a text
    // given for "fontFamilies" follows each family's name.
    if (d.contains("fontFamilies") && d.at("fontFamilies") != false) {
      // Only a string adds a suffix; true lists the bare names. The families follow the items
      // given in the resource.
      const std::string suffix = d.at("fontFamilies").is_string() ? d.at("fontFamilies").get<std::string>() : "";
      for (const std::string& family : InstalledFontFamilies()) {
        MenuItem item;
        item.text = CutText(family + suffix);
        read.items.push_back(std::move(item));
      }
    }
  } catch (const nlohmann::json::exception&) {
    // The resource exists but cannot be read as a menu.
    return nullptr;
  }
  // NewMenu provides the owned menu at a lasting address; the move below then replaces its whole
  // contents.
  MenuRef menu = NewMenu(resourceID, read.title);
  *menu = std::move(read);
  gFromResource[resourceID] = menu;
  return menu;
}

// ForgetMenu runs while the menu still exists, and the map entry goes before the memory does, or
// GetMenu would hand out a freed pointer. A second disposal does nothing, as the menu is no longer
// known.
void DisposeMenu(MenuRef menu) {
  if (!Known(menu)) return;
  ForgetMenu(menu);
  for (auto it = gFromResource.begin(); it != gFromResource.end();) {
    if (it->second == menu) it = gFromResource.erase(it);
    else ++it;
  }
  gMenus.erase(std::find_if(gMenus.begin(), gMenus.end(), [menu](const auto& m) { return m.get() == menu; }));
}

// The ids are gathered in a local list, so on failure the caller's list keeps its old contents.
OSErr GetMenuBarResource(SInt16 id, std::vector<SInt16>* menuIDs) {
  const Resource* res = GetResource(FourCC("MBAR"), id);
  if (!res) return ResError();
  std::vector<SInt16> ids;
  try {
    for (const auto& j : res->data.at("menus")) ids.push_back(j.get<SInt16>());
  } catch (const nlohmann::json::exception&) {
    return paramErr;
  }
  if (menuIDs) *menuIDs = std::move(ids);
  return noErr;
}

SInt16 GetMenuID(MenuRef menu) { return Known(menu) ? menu->menuID : 0; }
std::string GetMenuTitle(MenuRef menu) { return Known(menu) ? menu->title : std::string(); }

void SetMenuTitle(MenuRef menu, std::string_view title) {
  if (Known(menu)) menu->title = CutText(title);
}

void AppendMenu(MenuRef menu, std::string_view data) { InsertItems(menu, ParseItems(data), SInt16(0x7FFF)); }

void AppendMenu(MenuRef menu, ConstStringPtr data) {
  if (data) AppendMenu(menu, PStringView(data));
}

void InsertMenuItem(MenuRef menu, std::string_view data, SInt16 afterItem) {
  InsertItems(menu, ParseItems(data), afterItem);
}

void InsertMenuItem(MenuRef menu, ConstStringPtr data, SInt16 afterItem) {
  if (data) InsertMenuItem(menu, PStringView(data), afterItem);
}

void AppendMenuItemText(MenuRef menu, std::string_view text) { InsertMenuItemText(menu, text, SInt16(0x7FFF)); }

// Nothing is parsed, so "Save/S" keeps its slash. A lone "-" still becomes a disabled separator.
void InsertMenuItemText(MenuRef menu, std::string_view text, SInt16 afterItem) {
  MenuItem item;
  item.text = CutText(text);
  item.enabled = !IsSeparator(item);
  InsertItems(menu, {item}, afterItem);
}

void DeleteMenuItem(MenuRef menu, SInt16 item) {
  if (At(menu, item)) menu->items.erase(menu->items.begin() + (item - 1));
}

SInt16 CountMenuItems(MenuRef menu) { return Known(menu) ? SInt16(menu->items.size()) : 0; }

// The enabled flag stays as it was, even when the text becomes "-" or stops being it.
void SetMenuItemText(MenuRef menu, SInt16 item, std::string_view text) {
  if (MenuItem* it = At(menu, item)) it->text = CutText(text);
}

void SetMenuItemText(MenuRef menu, SInt16 item, ConstStringPtr text) {
  if (text) SetMenuItemText(menu, item, PStringView(text));
}

std::string GetMenuItemText(MenuRef menu, SInt16 item) {
  const MenuItem* it = At(menu, item);
  return it ? it->text : std::string();
}

void GetMenuItemText(MenuRef menu, SInt16 item, Str255 text) {
  if (text) SetPString(text, GetMenuItemText(menu, item));
}

// Item 0 switches the menu's own flag and leaves those of the items alone, so enabling the menu
// again brings back each item's former state.
void EnableMenuItem(MenuRef menu, SInt16 item) {
  if (item == 0 && Known(menu)) menu->enabled = true;
  else if (MenuItem* it = At(menu, item)) it->enabled = true;
}

void DisableMenuItem(MenuRef menu, SInt16 item) {
  if (item == 0 && Known(menu)) menu->enabled = false;
  else if (MenuItem* it = At(menu, item)) it->enabled = false;
}

// Tells the item's own flag alone; a disabled menu does not show here, as it does in IsSelectable.
bool IsMenuItemEnabled(MenuRef menu, SInt16 item) {
  if (item == 0) return Known(menu) && menu->enabled;
  const MenuItem* it = At(menu, item);
  return it && it->enabled;
}

void CheckMenuItem(MenuRef menu, SInt16 item, bool checked) { SetItemMark(menu, item, checked ? checkMark : noMark); }

void SetItemMark(MenuRef menu, SInt16 item, UInt16 mark) {
  if (MenuItem* it = At(menu, item)) it->mark = mark;
}

void GetItemMark(MenuRef menu, SInt16 item, UInt16* mark) {
  const MenuItem* it = At(menu, item);
  if (mark) *mark = it ? it->mark : 0;
}

void SetItemCmd(MenuRef menu, SInt16 item, UInt16 cmd) {
  if (MenuItem* it = At(menu, item)) it->cmd = cmd;
}

void GetItemCmd(MenuRef menu, SInt16 item, UInt16* cmd) {
  const MenuItem* it = At(menu, item);
  if (cmd) *cmd = it ? it->cmd : 0;
}

void SetItemStyle(MenuRef menu, SInt16 item, Style style) {
  if (MenuItem* it = At(menu, item)) it->style = style;
}

void GetItemStyle(MenuRef menu, SInt16 item, Style* style) {
  const MenuItem* it = At(menu, item);
  if (style) *style = it ? it->style : Style(normal);
}

void SetItemIcon(MenuRef menu, SInt16 item, SInt16 icon) {
  if (MenuItem* it = At(menu, item)) it->icon = icon;
}

void SetItemColourSwatch(MenuRef menu, SInt16 item, const RGBColor* colour) {
  MenuItem* it = At(menu, item);
  if (!it) return;
  it->hasSwatch = colour != nullptr;
  it->swatch = colour ? *colour : RGBColor{};
}

bool GetItemColourSwatch(MenuRef menu, SInt16 item, RGBColor* colour) {
  const MenuItem* it = At(menu, item);
  if (!it || !it->hasSwatch) return false;
  if (colour) *colour = it->swatch;
  return true;
}

void GetItemIcon(MenuRef menu, SInt16 item, SInt16* icon) {
  const MenuItem* it = At(menu, item);
  if (icon) *icon = it ? it->icon : 0;
}

// An id of 0 clears cmd and mark only on an item that opened a submenu. On an ordinary item they
// are its command key and mark and must survive.
void SetMenuItemHierarchicalID(MenuRef menu, SInt16 item, SInt16 submenuID) {
  MenuItem* it = At(menu, item);
  if (!it) return;
  if (submenuID != 0) {
    it->cmd = kHierarchicalMenuCmd;
    it->mark = UInt16(submenuID);
  } else if (it->cmd == kHierarchicalMenuCmd) {
    it->cmd = 0;
    it->mark = noMark;
  }
}

// Ids are signed and marks are not, but the casts undo each other: -5 is kept as 65531 and read
// back as -5.
SInt16 GetMenuItemHierarchicalID(MenuRef menu, SInt16 item) {
  const MenuItem* it = At(menu, item);
  return it && it->cmd == kHierarchicalMenuCmd ? SInt16(it->mark) : 0;
}

// The bar is cleared while its menus still exist, the map goes next, and only then does gMenus
// free them. Drawing comes last, when the bar is empty.
void InitMenus() {
  ClearMenuBar();
  gFromResource.clear();
  gMenus.clear();
  DrawMenuBar();
}

}  // namespace plat
