// The menus a started program makes of the plug-ins in its Plug-ins folder:
// the export submenu of the File menu, the handheld plug-ins' items, and
// which translators a window that exports may offer.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/PluginLists.h"
#include "app/main/CQuoteApp.h"
#include "comms/CallerIdDevices.h"
#include "documents/office/CustPropLayers.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "platform/text/Utf8.h"
#include "tests/app/PluginFolderFixture.h"
#include "tests/app/main/QuoteStartFixture.h"

namespace programtest {
namespace c_quote_app_plugins_test {

namespace fs = std::filesystem;
using namespace plugintest;

constexpr short kFileMenu = 2;

struct Item {
  std::string text;
  long command;
  bool operator==(const Item&) const = default;
};
// Lets a failed comparison show an item readably, as in "Lists Only.vntx#2602".
std::ostream& operator<<(std::ostream& out, const Item& item) { return out << item.text << "#" << item.command; }

// Menu items count from 1. A menu that is not there gives an empty list, and an item without a
// command, such as a separator, has the number 0.
std::vector<Item> Items(short menuID) {
  std::vector<Item> items;
  plat::MenuRef menu = gBartender->FindMacMenu(menuID);
  if (!menu) return items;
  for (short i = 1; i <= plat::CountMenuItems(menu); ++i)
    items.push_back({plat::GetMenuItemText(menu, i), gBartender->FindCmdNumber(menuID, i)});
  return items;
}

// A command found in no menu counts as not enabled, because `found` then stays null.
bool Enabled(long command) {
  short menu = 0, item = 0;
  plat::MenuRef found = nullptr;
  gBartender->FindMenuItem(command, &menu, &found, &item);
  return found && item > 0 && plat::IsMenuItemEnabled(found, item);
}

// A translator whose module for `kind` has a single-object module when
// `single` and a list module when `lists`.
Bytes Translator(short kind, bool single, bool lists) {
  Bytes bytes = Description(TranslatorIndex::kSize);
  // Every kind gets its entry, and a zero in it means that there is no such module. For kind 4
  // with `single`, the fourth entry, three sizes past the first, holds 200 for the single-object
  // module and 0 for the list module; all others hold zeros.
  for (short k = 1; k <= TranslatorIndex::kKinds; ++k) {
    const std::size_t at = TranslatorIndex::kFirstModule + std::size_t(k - 1) * ModuleIndex::kSize;
    PutU16(bytes, at + ModuleIndex::kSingleModule, k == kind && single ? 200 : 0);
    PutU16(bytes, at + ModuleIndex::kListModule, k == kind && lists ? 201 : 0);
  }
  return bytes;
}

// Each test starts with a program that has already scanned a folder of three plug-ins: two
// translators, which differ in kind and in single or list export, and one handheld plug-in. Tests
// that change the folder call LookTranslateFiles to have it scanned again.
class AppPlugins : public QuoteStartTest {
 protected:
  void SetUp() override {
    QuoteStartTest::SetUp();
    // This run makes the office's files first, so that the Start below is an ordinary one.
    FirstRun();
    plugins = home / "Plug-ins";
    MakePluginFolder(plugins);
    WritePlugin(plugins / "Contacts Out.vntx", plat::FourCC("VNtx"),
                {{plat::FourCC("VNtn"), 0, Translator(4, true, false)}});
    WritePlugin(plugins / "Lists Only.vntx", plat::FourCC("VNtx"),
                {{plat::FourCC("VNtn"), 0, Translator(2, false, true)}});
    WriteHandheld("Palm;Sync.hhpg");
    // The plug-ins must be in place before this, since the menus are filled from what start-up
    // finds.
    ASSERT_EQ(Start(), 0) << Said();
  }
  void TearDown() override {
    // The pointer is cleared before the application it refers to goes, and the application goes
    // before the base class takes down what it ran on.
    quote = nullptr;
    app.reset();
    QuoteStartTest::TearDown();
  }
  void WriteHandheld(const std::string& name) {
    WritePlugin(plugins / name, plat::FourCC("HhPg"), {{plat::FourCC("HhPg"), 100, {0, 1}}});
  }
  fs::path plugins;
};

TEST_F(AppPlugins, TheExportSubmenuAndTheHandheldMenuListWhatStartUpFound) {
  // The built-in exports come first with commands of their own. The translators follow, numbered
  // on from 2601 in the order listed, and AWindowOffersTheTranslatorsThatExportWhatItHolds relies
  // on these numbers.
  const std::vector<Item> exports = {{"Delimited Text…", 2600},
                                     {"iCalendar File…", 2700},
                                     {"Contacts Out.vntx", 2601},
                                     {"Lists Only.vntx", 2602}};
  EXPECT_EQ(Items(CQuoteApp::kExportMenu), exports);
  // The File menu's export item opens it.
  short menu = 0, item = 0;
  plat::MenuRef found = nullptr;
  gBartender->FindMenuItem(CQuoteApp::kCmdExport, &menu, &found, &item);
  ASSERT_EQ(menu, kFileMenu);
  // A submenu hangs on its item by menu ID, so the item must carry the very ID under which the
  // exports were listed above.
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(found, item), CQuoteApp::kExportMenu);
  // The name shows as it stands, separator character and all.
  EXPECT_EQ(Items(CQuoteApp::kHandheldMenu), (std::vector<Item>{{"-", 0}, {"Palm;Sync.hhpg", 2900}}));
  EXPECT_EQ(quote->CountHandheldPlugins(), 1);
  // The automatic handheld property offers the plug-ins installed.
  ASSERT_NE(GetAutoPropSources(), nullptr);
  EXPECT_EQ(GetAutoPropSources()->HandheldPlugInNames(), (std::vector<std::string>{"Palm;Sync.hhpg"}));

  // Read again after a plug-in was added: each listed once.
  WriteHandheld("Zire.hhpg");
  // The scan must replace the earlier entries, not add to them, or the exports and the first
  // handheld plug-in would appear twice.
  quote->LookTranslateFiles();
  EXPECT_EQ(Items(CQuoteApp::kExportMenu), exports);
  EXPECT_EQ(Items(CQuoteApp::kHandheldMenu),
            (std::vector<Item>{{"-", 0}, {"Palm;Sync.hhpg", 2900}, {"Zire.hhpg", 2901}}));

  // Without handheld plug-ins the menu is as its resource has it.
  fs::remove(plugins / "Palm;Sync.hhpg");
  fs::remove(plugins / "Zire.hhpg");
  quote->LookTranslateFiles();
  EXPECT_TRUE(Items(CQuoteApp::kHandheldMenu).empty());
  EXPECT_EQ(quote->CountHandheldPlugins(), 0);
}

TEST_F(AppPlugins, TheBuiltInCallerIdModemIsListedFromTheStartAndOnlyOnce) {
  // Reads the names afresh at each call, so the list can be compared before and after a scan. A
  // missing list gives no names.
  auto names = [this] {
    std::vector<std::string> found;
    CArray* list = quote->GetCallPlugins();
    for (long i = 1; list && i <= list->GetNumItems(); ++i) {
      CallPluginEntry entry;
      list->GetArrayItem(&entry, i);
      found.emplace_back(plat::PStringView(entry.spec.name));
    }
    return found;
  };
  EXPECT_EQ(names(), std::vector<std::string>{"Modem with Caller ID"});
  CallerIdDevice device;
  ASSERT_TRUE(FindCallerIdDevice("Modem with Caller ID", &device));
  EXPECT_EQ(device.initCommand, "AT#CID=1\r");
  quote->LookTranslateFiles();
  EXPECT_EQ(names(), std::vector<std::string>{"Modem with Caller ID"}) << "the scan again lists it once";
}

TEST_F(AppPlugins, AWindowOffersTheTranslatorsThatExportWhatItHolds) {
  struct Case {
    const char* what;
    short kind;
    bool contactsOut;  // 2601
    bool listsOnly;    // 2602
  };
  // A plain kind asks for the single-object module, and the added flag asks for the list module.
  // So 2 with the flag finds the list module of "Lists Only.vntx", while plain 2 finds no single
  // one there. "Contacts Out.vntx" answers the other way round for kind 4.
  const Case cases[] = {
      {"one contact", 4, true, false},
      {"a list of contacts", 4 + kExportListFlag, false, false},
      {"one quote", 2, false, false},
      {"a list of quotes", 2 + kExportListFlag, false, true},
      {"a kind no translator has", 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The menus are updated before each case, so that what CanExport offers is not mixed with the
    // offers of the case before.
    TheMenuBarLayer().UpdateAllMenus();
    quote->CanExport(c.kind);
    // The export item itself is enabled in every case, even for kind 3, which neither translator
    // handles.
    EXPECT_TRUE(Enabled(CQuoteApp::kCmdExport));
    EXPECT_EQ(Enabled(2601), c.contactsOut);
    EXPECT_EQ(Enabled(2602), c.listsOnly);
    // The window's own exports are its own to offer.
    EXPECT_FALSE(Enabled(CQuoteApp::kCmdExportText));
    EXPECT_FALSE(Enabled(CQuoteApp::kCmdExportICal));
  }
}

}  // namespace c_quote_app_plugins_test
}  // namespace programtest
