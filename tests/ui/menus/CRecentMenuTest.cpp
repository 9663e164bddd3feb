/*
 * Checks the menu of recently opened files: which documents enter the list, in what order, and
 * what choosing an entry opens. AddDoc changes the list kept in the preferences, and the menu
 * items are compared with the same expected names. ShowDocByCmd goes the other way, from a command
 * number to a call on the services.
 */
#include "ui/menus/CRecentMenu.h"

#include <gtest/gtest.h>

#include "tests/ui/menus/MenusFixture.h"

namespace c_recent_menu_test {

using menustest::MenusTest;

// A command for a menu item is negative, with the menu ID above the low 16 bits and the item
// number in them; long keeps the product from being worked out in a narrower type.
constexpr long RecentItem(short item) { return -(long(kRecentMenuID) * 65536 + item); }

std::vector<std::string> Names(CObjectList* list) {
  std::vector<std::string> out;
  for (long i = 1; i <= list->GetNumItems(); ++i)
    out.emplace_back(static_cast<const char*>(static_cast<CRecentFile*>(list->NthItem(i))->name));
  return out;
}

TEST_F(MenusTest, RecentListKeepsFifteenNewestFirstAndMovesAReopenedOneUp) {
  std::vector<menustest::TestDoc*> opened;
  for (int i = 1; i <= 16; ++i) {
    opened.push_back(Doc("doc" + std::to_string(i) + ".cus", i % 5));
    recentMenu->AddDoc(opened.back());
  }
  std::vector<std::string> expected;
  // Sixteen are added and fifteen kept, so doc1 drops off the end.
  for (int i = 16; i >= 2; --i) expected.push_back("doc" + std::to_string(i));  // the extension goes
  EXPECT_EQ(Names(prefs.list.get()), expected);
  EXPECT_EQ(Items(kRecentMenuID, 1), expected);
  plat::SInt16 icon = -1;
  plat::GetItemIcon(Menu(kRecentMenuID), 1, &icon);  // doc16, window kind 1
  EXPECT_EQ(icon, 257);

  // Index 4 counts from zero, so this is doc5; it moves up from inside the list, and no entry is
  // lost.
  recentMenu->AddDoc(opened[4]);  // doc5 again
  EXPECT_EQ(prefs.list->GetNumItems(), 15);
  EXPECT_EQ(Names(prefs.list.get()).front(), "doc5");
  EXPECT_EQ(Names(prefs.list.get())[1], "doc16");
  EXPECT_EQ(Items(kRecentMenuID, 1).front(), "doc5");
}

TEST_F(MenusTest, ContactsOfOneGroupFileAreSeparateEntries) {
  const plat::FSSpec group = FileSpec("Clients.cgp");
  auto contact = [&](long sub, const char* name) {
    auto* d = new menustest::TestDoc(group, FourCC("Cust"), Window(name, {100, 100, 300, 400}), sub, name);
    docs.push_back(d);
    recentMenu->AddDoc(d);
  };
  contact(11, "Ann Smith");
  contact(12, "Bob Jones");
  contact(11, "Ann Smith-Lee");  // renamed since: the entry takes the new name
  EXPECT_EQ(Names(prefs.list.get()), (std::vector<std::string>{"Ann Smith-Lee", "Bob Jones"}));

  // Choosing an entry opens the contact in its group file; a whole file
  // opens as a document of its type.
  recentMenu->AddDoc(Doc("Prices.pls"));
  // The list now runs Prices, Ann, Bob, so item 3 is Bob's contact number 12 and item 1 is the
  // whole file.
  recentMenu->ShowDocByCmd(RecentItem(3));
  recentMenu->ShowDocByCmd(RecentItem(1));
  recentMenu->ShowDocByCmd(RecentItem(9));  // no entry there
  EXPECT_EQ(services.calls, (std::vector<std::string>{"contact Clients.cgp 12",
                                                      "open Prices.pls " + std::to_string(FourCC("Cust"))}));
}

TEST_F(MenusTest, NothingIsAddedWithoutAUserAFileOrARunningLoop) {
  menustest::TestDoc* doc = Doc("a.cus");
  struct Case {
    const char* why;
    bool user, running, file;
  };
  // Each row leaves out one of the three conditions and keeps the other two.
  const Case cases[] = {
      {"no user's preferences", false, true, true},
      {"the loop is not running", true, false, true},
      {"the document has no file", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    prefs.loaded = c.user;
    app->SetRunning(c.running);
    menustest::TestDoc* d = c.file ? doc : Doc("b.cus");
    if (!c.file) {
      d->SetFileForTest(nullptr);
    }
    recentMenu->AddDoc(d);
    EXPECT_EQ(prefs.list->GetNumItems(), 0);
  }
  prefs.loaded = true;
  app->SetRunning(true);
  Update();
  EXPECT_FALSE(Enabled(cmdRecentMenu));
  recentMenu->AddDoc(doc);
  Update();
  EXPECT_TRUE(Enabled(cmdRecentMenu));
}

}  // namespace c_recent_menu_test
