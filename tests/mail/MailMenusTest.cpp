// The folder menus and the account menu: what they list, in which order,
// what they keep of their own items, and names shown as typed.

#include "mail/MailMenus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/menus/CBartender.h"
#include "mail/records/CMailCentre.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "prefs/CEMailAccount.h"
#include "store/objects/CObjectList.h"
#include "tests/prefs/UserPrefsFixture.h"

namespace mail_menus_test {

using Texts = std::vector<std::string>;
using prefstest::kMe;
constexpr short kFolderPopup = 2035;

// SetUp puts three menus in as resources, lets the fixture's own bar take them up, and points
// gBartender and gUserPrefs at objects the fixture owns. The builders under test get little more
// than a menu id or a store, so they depend on these globals. Each test then reads the outcome
// back with Items and FindCmdNumber.
class MailMenusTest : public prefstest::UserPrefsTest {
 protected:
  void SetUp() override {
    UserPrefsTest::SetUp();
    AddMenu(kFolderPopup, {"Stale one", "Stale two", "Stale three"});
    // What follows the # is the item's command number and is not shown: "Fetch All#2860" is listed
    // as "Fetch All" and answers to 2860.
    AddMenu(kAccountMenu, {"Fetch All#2860", "-", "Old account", "Older account"});
    // Here the stale item stands above the two that stay, the reverse of the account menu, so a
    // rebuild has to put the folders in front of them.
    AddMenu(kMoveToMenu, {"Stale folder", "-", "New Folder…#2870"});
    gBartender = &bar;
    // The bar is given only an id, so the texts come from the resources put in above.
    bar.AddMenu(kFolderPopup, false, CBartender::kHierMenu);
    bar.AddMenu(kAccountMenu, false, CBartender::kHierMenu);
    bar.AddMenu(kMoveToMenu, false, CBartender::kHierMenu);
    prefs = std::make_unique<CUserPrefs>();
    prefs->CreateNewPrefs();
    gUserPrefs = prefs.get();
  }
  void TearDown() override {
    // The global is cleared before the object goes, so it never points at destroyed preferences.
    gUserPrefs = nullptr;
    prefs.reset();
    if (gBartender == &bar) gBartender = nullptr;
    plat::RemoveResource(FourCC("MENU"), kFolderPopup);
    plat::RemoveResource(FourCC("MENU"), kAccountMenu);
    plat::RemoveResource(FourCC("MENU"), kMoveToMenu);
    UserPrefsTest::TearDown();
  }
  static void AddMenu(short id, std::initializer_list<const char*> items) {
    nlohmann::json list = nlohmann::json::array();
    for (const char* text : items) list.push_back({{"text", text}});
    plat::AddResource({FourCC("MENU"), id, "", {{"title", "Menu"}, {"items", list}}});
  }
  // Menu items count from 1, so item n lands at index n - 1 of the result. The menu is looked up
  // afresh at each call, which shows a rebuilt menu as it now stands.
  Texts Items(short menu) {
    Texts texts;
    plat::MenuRef ref = bar.FindMacMenu(menu);
    for (short i = 1; i <= plat::CountMenuItems(ref); ++i) texts.push_back(plat::GetMenuItemText(ref, i));
    return texts;
  }
  void AddAccount(const char* name) {
    auto* account = new CEMailAccount;
    account->name = name;
    // The list gets the raw pointer and nothing here deletes it; the tests clear the list with
    // DisposeItems.
    prefs->GetEMailAccountList()->Append(account);
  }

  CBartender bar{0};
  std::unique_ptr<CUserPrefs> prefs;
};

TEST_F(MailMenusTest, AFolderMenuListsTheFoldersTheUserSeesInDisplayOrderNamedAsTyped) {
  CMailCentre store;
  for (auto [location, name] : std::initializer_list<std::pair<long, const char*>>{
           {1, "Drafts"}, {2, "Received"}, {3, "Outbox"}, {4, "Sent"}, {5, "Trash"}, {6, "Filed"},
           {100 + kMe, "Mine"}, {107, "Theirs"}, {1200, "Suppliers; old (2019)!"}, {1100, "Clients"}})
    store.GetEMailFolderList()->Append(new CEMailFolder(location, name));
  // The folders went in out of order, 1200 before 1100, yet "Clients" is expected ahead of
  // "Suppliers". "Theirs" at 107 is left out, while the folder at 100 + kMe is listed.
  store.SortEMailFolders();

  MakeEMailFolderMenu(&store, kFolderPopup);
  const Texts expected{"Received", "Drafts", "Outbox", "Sent", "Filed", "Trash", "Mine", "Clients",
                       "Suppliers; old (2019)!"};
  // The semicolon, the brackets and the exclamation mark include signs with a meaning in classic
  // Mac menu strings; the name must still come out as one plain item.
  EXPECT_EQ(Items(kFolderPopup), expected);
  // Item n is display index n, and answers to its place.
  for (short item = 1; item <= short(expected.size()); ++item) {
    EXPECT_EQ(StdString(store.GetEMailFolderByDisplayIndex(item)->GetName()), expected[std::size_t(item - 1)]);
    // An item without a command answers with its menu id in the upper 16 bits and its place in the
    // lower, negated: item 1 of menu 2035 gives -(133365760 + 1) = -133365761. The sign keeps it
    // apart from positive commands such as 2860.
    EXPECT_EQ(bar.FindCmdNumber(kFolderPopup, item), -(long(kFolderPopup) * 65536 + item));
  }

  // Made again after a change: the menu follows, nothing doubled.
  store.DeleteEMailFolder(1100);
  MakeEMailFolderMenu(&store, kFolderPopup);
  EXPECT_EQ(Items(kFolderPopup),
            (Texts{"Received", "Drafts", "Outbox", "Sent", "Filed", "Trash", "Mine", "Suppliers; old (2019)!"}));

  // A menu the bar does not know: nothing, and no failure.
  MakeEMailFolderMenu(&store, 2199);
  EXPECT_EQ(bar.FindMenuIndex(2199), -1);
}

TEST_F(MailMenusTest, TheAccountMenuKeepsItsFirstTwoItemsAndListsTheAccountsInOrder) {
  // Emptied first, so the expected items do not depend on what CreateNewPrefs left in the list.
  prefs->GetEMailAccountList()->DisposeItems();
  AddAccount("Office");
  // An account without a name is listed as a single blank, so it still takes up item 4 and the
  // next account stays item 5.
  AddAccount("");
  AddAccount("Sales; (ext)");
  RebuildAccountMenu();
  EXPECT_EQ(Items(kAccountMenu), (Texts{"Fetch All", "-", "Office", " ", "Sales; (ext)"}));
  EXPECT_EQ(bar.FindCmdNumber(kAccountMenu, 1), 2860) << "the kept items keep their commands";
  for (short item = 3; item <= 5; ++item)
    EXPECT_EQ(bar.FindCmdNumber(kAccountMenu, item), -(long(kAccountMenu) * 65536 + item));

  // Rebuilt after the accounts changed: the old ones go.
  prefs->GetEMailAccountList()->DisposeItems();
  // One account after three: an item left over from the longer list would show at once.
  AddAccount("Only");
  RebuildAccountMenu();
  EXPECT_EQ(Items(kAccountMenu), (Texts{"Fetch All", "-", "Only"}));

  // Without the user's preferences only the two items stay.
  gUserPrefs = nullptr;
  RebuildAccountMenu();
  EXPECT_EQ(Items(kAccountMenu), (Texts{"Fetch All", "-"}));
}

TEST_F(MailMenusTest, TheMoveToMenuListsTheVisibleFoldersAboveItsTwoOwnItemsAndFollowsTheirChanges) {
  CMailCentre store;
  for (auto [location, name] : std::initializer_list<std::pair<long, const char*>>{
           {1, "Drafts"}, {2, "Received"}, {5, "Trash"}, {100 + kMe, "Mine"}, {107, "Theirs"}, {1100, "Clients; (A)"}})
    store.GetEMailFolderList()->Append(new CEMailFolder(location, name));
  store.SortEMailFolders();

  RebuildMoveToMenu(&store);
  const Texts expected{"Received", "Drafts", "Trash", "Mine", "Clients; (A)", "-", "New Folder…"};
  EXPECT_EQ(Items(kMoveToMenu), expected);
  for (short item = 1; item <= 5; ++item) {
    EXPECT_EQ(StdString(store.GetEMailFolderByDisplayIndex(item)->GetName()), expected[std::size_t(item - 1)]);
    EXPECT_EQ(bar.FindCmdNumber(kMoveToMenu, item), -(long(kMoveToMenu) * 65536 + item));
  }
  // Five folders push the dash to place 6 and "New Folder…" from 3 to 7, and its command has to
  // move with it.
  EXPECT_EQ(bar.FindCmdNumber(kMoveToMenu, 7), 2870) << "the kept items keep their commands";

  // A folder added and one deleted: rebuilt, nothing doubled.
  auto* added = new CEMailFolder(0, "Archive");
  store.AddEMailFolder(added);
  store.SortEMailFolders();
  // One folder in and one out leaves five, so 2870 is again looked for at place 7.
  store.DeleteEMailFolder(5);
  RebuildMoveToMenu(&store);
  EXPECT_EQ(Items(kMoveToMenu), (Texts{"Received", "Drafts", "Mine", "Archive", "Clients; (A)", "-", "New Folder…"}));
  EXPECT_EQ(bar.FindCmdNumber(kMoveToMenu, 7), 2870);

  // Without a store there are no folders to list, but the menu's own two items remain.
  RebuildMoveToMenu(nullptr);
  EXPECT_EQ(Items(kMoveToMenu), (Texts{"-", "New Folder…"}));
}

}  // namespace mail_menus_test
