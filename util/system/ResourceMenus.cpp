/*
 * Fills menus with font names, resource names and sound files. The public calls turn a menu number
 * into a menu, collect names, and put each one in through InsertItem, which goes by way of the
 * menu bar when that knows the menu. Resource names are sorted in and checked for duplicates by
 * AddResNames, while sound files are placed in the order of a folder walk. Item numbers start at
 * 1, and inserting "after 0" means at the top.
 */
#include "util/system/ResourceMenus.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/TextCase.h"
#include "framework/menus/CBartender.h"
#include "platform/draw/Fonts.h"
#include "platform/resources/Resources.h"
#include "platform/sound/SoundFolders.h"
#include "util/text/Collation.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

constexpr SInt16 kTemporaryFontMenu = 9999;

std::vector<std::string> NamesOf(OSType type) {
  if (type == kFontListType) {
    // The standard font list comes as a menu, as it always has.
    MenuRef temporary = NewMenu(kTemporaryFontMenu, "");
    AppendResMenu(temporary, type);
    std::vector<std::string> names;
    for (SInt16 i = 1; i <= CountMenuItems(temporary); ++i) names.push_back(GetMenuItemText(temporary, i));
    DisposeMenu(temporary);
    return names;
  }
  if (type == kFontFamilyType) return InstalledFontFamilies();
  return ResourceNames(type);
}

// The comparison ignores case and accents, so "click1" is kept out as well as "Click1". Types
// other than sounds and fonts have no such list.
bool KeptOut(OSType type, const std::string& name) {
  static const char* const sounds[] = {"Whistle", "Click1", "Click2"};
  static const char* const fonts[] = {"Password", "Digit"};
  // Generic because the two lists are arrays of different lengths, and so of different types.
  auto any = [&](const auto& list) {
    return std::any_of(std::begin(list), std::end(list),
                       [&](const char* n) { return EqualIgnoringCaseAndMarks(name, n); });
  };
  if (type == kSoundType) return any(sounds);
  if (type == kFontListType || type == kFontFamilyType) return any(fonts);
  return false;
}

// Gives a key for comparing only; the menu receives the name as it was.
std::string Upper(std::string s) {
  ToUpper(s.data(), long(s.size()));
  return s;
}

// Menus the menu bar knows keep its command table in step: the new item
// carries no command, and the items after it keep theirs.
void InsertItem(MenuRef menu, std::string_view name, SInt16 afterItem) {
  const SInt16 menuID = GetMenuID(menu);
  // The number alone is not enough: another menu could carry the same one, and inserting through
  // the menu bar would then change the wrong menu.
  if (gBartender && gBartender->FindMenuIndex(menuID) >= 0 && gBartender->FindMacMenu(menuID) == menu) {
    // Counted first to learn whether the menu bar really inserted the item. If the count does not
    // grow, the plain insertion below does the work.
    const SInt16 before = CountMenuItems(menu);
    gBartender->InsertMenuCmd(0, "-", menuID, afterItem);
    if (CountMenuItems(menu) > before) {
      // The placeholder keeps the item syntax away from the name.
      SetMenuItemText(menu, SInt16(afterItem + 1), name);
      // The item began as a "-", the text of a divider line, so it is enabled explicitly to be
      // sure it can be chosen.
      EnableMenuItem(menu, SInt16(afterItem + 1));
      return;
    }
  }
  InsertMenuItemText(menu, name, afterItem);
}

}  // namespace

void AddResNames(MenuRef menu, OSType type, short after) {
  if (!menu) return;
  const std::vector<std::string> names = NamesOf(type);
  for (const std::string& name : names) {
    if (name.empty() || KeptOut(type, name)) continue;
    const std::string key = Upper(name);
    // Counted anew for each name, since the name before may have added an item.
    const SInt16 count = CountMenuItems(menu);
    SInt16 place = count;  // after the last item unless a greater text is met
    bool there = false;
    // A negative `after` counts as 0. Items up to `after` are not compared, so the same name among
    // them does not stop an insertion.
    for (SInt16 item = SInt16(std::max<short>(after, 0) + 1); item <= count; ++item) {
      const int c = Upper(GetMenuItemText(menu, item)).compare(key);
      if (c == 0) {
        there = true;
        break;
      }
      // The first greater text ends the search, which relies on the items past `after` being
      // sorted already. With `after` 2 and items 3 "Chicago" and 4 "Monaco", "Geneva" stops at
      // item 4, gets place 3 and becomes the new item 4.
      if (c > 0) {
        place = SInt16(item - 1);
        break;
      }
    }
    if (!there) InsertItem(menu, name, place);
  }
}

namespace {

// The menu bar's own menu comes first; the system's menu list is asked when there is no menu bar
// or it does not have the number.
MenuRef MenuOf(short menuID) {
  if (gBartender) {
    if (MenuRef m = gBartender->FindMacMenu(menuID)) return m;
  }
  return GetMenuHandle(menuID);
}

}  // namespace

void AddFontsToMenu(short menuID) {
  MenuRef menu = MenuOf(menuID);
  if (!menu) return;
  // Taken once for both passes, so the second sorts into the names the first added and skips those
  // it shares with them. A fresh count would start a second sorted run and repeat them.
  const short existing = CountMenuItems(menu);
  AddResNames(menu, kFontFamilyType, existing);
  AddResNames(menu, kFontListType, existing);
}

void AddResourcesToMenu(short menuID, OSType type) {
  MenuRef menu = MenuOf(menuID);
  if (!menu) return;
  AddResNames(menu, type, CountMenuItems(menu));
  if (type == kSoundType) {
    AddSoundFilesToMenu(menuID, kSystemDomain, kSoundsFolderType);
    AddSoundFilesToMenu(menuID, kLocalDomain, kSoundsFolderType);
  }
}

void AddSoundFilesToMenu(short menuID, short domain, OSType folderType) {
  MenuRef menu = MenuOf(menuID);
  if (!menu || folderType != kSoundsFolderType) return;
  for (const fs::path& folder : SoundFolders(domain)) {
    // Folders met again through a link are not walked twice, so a link to
    // an enclosing folder cannot make the walk go round for ever.
    std::set<fs::path> entered;
    // Folders still to visit, the next one in front.
    std::vector<fs::path> pending{folder};
    while (!pending.empty()) {
      const fs::path dir = pending.front();
      pending.erase(pending.begin());
      std::error_code ec;
      const fs::path real = fs::canonical(dir, ec);
      // A folder whose real path cannot be worked out, such as a missing one, is skipped like one
      // already entered.
      if (ec || !entered.insert(real).second) continue;
      std::vector<fs::directory_entry> items;
      // An error ends the reading of this folder, but the entries read up to then are still used.
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) items.push_back(*it);
      // Directory iteration has no promised order; sorting by file name makes the menu come out
      // the same each time.
      std::sort(items.begin(), items.end(),
                [](const auto& x, const auto& y) { return x.path().filename() < y.path().filename(); });
      std::vector<fs::path> subfolders;
      for (const fs::directory_entry& item : items) {
        const std::string name = item.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // This test follows links, so a linked folder is queued too, and `entered` is what stops a
        // loop.
        if (item.is_directory(ec)) {
          subfolders.push_back(item.path());
          continue;
        }
        // The extension must match exactly, case included: "Bell.AIFF" is left out.
        if (!item.is_regular_file(ec) || item.path().extension() != ".aiff") continue;
        const std::string shown = item.path().stem().string();
        const SInt16 count = CountMenuItems(menu);
        // With 5 items the place is 4, so the new name becomes item 5 and the old last item moves
        // to 6. The next name then goes in at 6, which keeps the order found. An empty menu gives
        // 0, not -1.
        InsertItem(menu, shown, SInt16(std::max<SInt16>(count - 1, 0)));
      }
      // Files of a folder come before those of the folders inside it.
      pending.insert(pending.begin(), subfolders.begin(), subfolders.end());
    }
  }
}
