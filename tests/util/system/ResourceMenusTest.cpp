// Font and sound menus: sorted names, no duplicates, the names kept out of
// menus, and sound files before the menu's last item.

#include "util/system/ResourceMenus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/menus/CBartender.h"
#include "platform/draw/Fonts.h"
#include "platform/files/FileTestFolder.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace resource_menus_test {

namespace fs = std::filesystem;
using namespace plat;

// The functions that fill the menu are given this number and not a MenuRef, so SetUp has to put
// the menu in the menu list.
constexpr SInt16 kMenu = 300;

std::vector<std::string> Items(MenuRef menu) {
  std::vector<std::string> out;
  for (SInt16 i = 1; i <= CountMenuItems(menu); ++i) out.push_back(GetMenuItemText(menu, i));
  return out;
}

class ResourceMenus : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    menu = NewMenu(kMenu, "Sounds");
    InsertMenu(menu, hierMenu);
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv below may invalidate the pointer getenv returned; null is turned
    // into an empty string, since std::string cannot be built from it.
    savedDataHome = dataHome ? dataHome : "";
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  }
  void TearDown() override {
    // Resources live outside the fixture, and one left loaded could turn up in a later test that
    // compares a whole menu.
    for (SInt16 id : added) RemoveResource(kSoundType, id);
    DisposeMenu(menu);
    ::unsetenv("XDG_DATA_DIRS");
    ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);
    FileTestFolder::TearDown();
  }
  void AddSound(SInt16 id, const std::string& name) {
    AddResource({kSoundType, id, name, nlohmann::json::object()});
    added.push_back(id);
  }
  static void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }

  MenuRef menu = nullptr;
  std::string savedDataHome;
  std::vector<SInt16> added;
};

// Nine names go in and four come out: glass falls to Glass as the same name in another case, the
// unnamed resource is skipped, and Whistle, CLICK1 and Click2 are among the names kept out. Case
// does not affect the order either, so basso comes before Funk.
TEST_F(ResourceMenus, SoundNamesSortInAfterTheGivenItemWithoutDuplicatesOrExclusions) {
  AppendMenuItemText(menu, "None");
  AppendMenuItemText(menu, "zebra");  // before `after`: never compared with
  for (auto [id, name] : std::vector<std::pair<SInt16, std::string>>{
           {9001, "Glass"}, {9002, "Whistle"}, {9003, "basso"}, {9004, "CLICK1"}, {9005, "Click2"},
           {9006, "glass"}, {9007, ""}, {9008, "Ping"}, {9009, "Funk"}}) {
    AddSound(id, name);
  }
  // With `after` 2 the sorted part begins at item 3, so zebra stays at item 2 although basso sorts
  // before it.
  AddResNames(menu, kSoundType, 2);
  std::vector<std::string> items = Items(menu);
  // Resources of other tests may be loaded too; look only at ours.
  std::vector<std::string> ours;
  for (const std::string& s : items) {
    // The filter also lets through the names that must be missing, so one wrongly added would
    // reach the comparison.
    if (s == "None" || s == "zebra" || s == "Glass" || s == "glass" || s == "basso" || s == "Ping" ||
        s == "Funk" || s == "Whistle" || s == "CLICK1" || s == "Click2") {
      ours.push_back(s);
    }
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"None", "zebra", "basso", "Funk", "Glass", "Ping"}));
}

TEST_F(ResourceMenus, SoundMenuListsFilesOfBothSoundsFoldersBeforeTheLastItem) {
  const fs::path system = root / "system";
  const fs::path local = fs::path(std::getenv("XDG_DATA_HOME")) / "sounds";
  ::setenv("XDG_DATA_DIRS", system.c_str(), 1);
  Touch(system / "sounds" / "Chime.aiff");
  Touch(system / "sounds" / "alerts" / "Bell.aiff");
  Touch(system / "sounds" / "readme.txt");
  Touch(system / "sounds" / ".Hidden.aiff");
  Touch(local / "Mine.aiff");
  // A link to the folder that holds it is not walked round and round.
  fs::create_directory_symlink(system / "sounds", system / "sounds" / "alerts" / "up");
  AddSound(9101, "Beep Beep");
  AppendMenuItemText(menu, "None");

  // The menu goes from None, Beep Beep to None, Chime, Beep Beep, and then Bell and Mine are put
  // in the same way. Bell stands after Chime, so files are not sorted by name; readme.txt and
  // .Hidden.aiff stay out.
  AddResourcesToMenu(kMenu, kSoundType);

  // The resources after the existing items, then the files of the system's
  // folders (a folder's own before those inside it) and the local one, each
  // before the last item.
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"None", "Chime", "Bell", "Mine", "Beep Beep"}));
}

TEST_F(ResourceMenus, FontMenuHoldsEachInstalledFamilyOnceButNotTheHiddenOnes) {
  AppendMenuItemText(menu, "Default");
  AddFontsToMenu(kMenu);
  const std::vector<std::string> items = Items(menu);
  const std::vector<std::string> families = InstalledFontFamilies();
  ASSERT_FALSE(families.empty());
  EXPECT_EQ(items.front(), "Default");
  std::size_t expected = 1;
  for (const std::string& f : families) {
    // Families skipped here do not raise `expected`, so listing one of them would push the menu
    // towards breaking the limit below.
    if (f.empty() || f == "Password" || f == "Digit") continue;
    EXPECT_EQ(std::count(items.begin(), items.end(), f), 1) << f;
    ++expected;
  }
  EXPECT_LE(items.size(), expected);
  // Starting at 2 leaves Default out of the order. The strict comparison in upper case also rules
  // out two names that differ in case alone.
  for (std::size_t i = 2; i < items.size(); ++i) {
    std::string a = items[i - 1];
    std::string b = items[i];
    for (char& c : a) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : b) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_LT(a, b);
  }
}

TEST_F(ResourceMenus, ItemsOfAMenuTheMenuBarKnowsCarryNoCommandAndLeaveOthersTheirs) {
  constexpr SInt16 kBarMenu = 301;
  AddResource({FourCC("MENU"), kBarMenu, "",
               {{"title", "Alarm"}, {"items", {{{"text", "None#500"}}, {{"text", "Zzz last#501"}}}}}});
  CBartender bartender(0);
  CBartender* saved = gBartender;
  // AddResNames is handed no bartender, so the test's own has to be the global one while names go
  // in; the old one returns before this local is destroyed.
  gBartender = &bartender;
  bartender.AddMenu(kBarMenu, false, 0);
  MenuRef m = bartender.FindMacMenu(kBarMenu);
  ASSERT_NE(m, nullptr);
  // In the Menu Manager's item strings a semicolon separates items and an opening parenthesis
  // disables one, so the name would come out split or greyed if read that way.
  AddSound(9201, "Middle; (odd");
  AddResNames(m, kSoundType, 1);
  const std::vector<std::string> items = Items(m);
  const auto at = std::find(items.begin(), items.end(), "Middle; (odd");
  ASSERT_NE(at, items.end()) << "the name is kept as it stands";
  EXPECT_TRUE(IsMenuItemEnabled(m, short(at - items.begin() + 1)));
  // Iterators count from 0 and menu items from 1, hence the + 1. The new name must not take
  // command 501 from the item it pushed down.
  EXPECT_LE(bartender.FindCmdNumber(kBarMenu, short(at - items.begin() + 1)), 0);
  EXPECT_EQ(bartender.FindCmdNumber(kBarMenu, 1), 500);
  EXPECT_EQ(bartender.FindCmdNumber(kBarMenu, CountMenuItems(m)), 501);
  gBartender = saved;
  bartender.RemoveMenu(kBarMenu);
  RemoveResource(FourCC("MENU"), kBarMenu);
}

}  // namespace resource_menus_test
