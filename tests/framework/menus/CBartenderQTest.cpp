/*
 * Checks CBartenderQ, the menu bar that words its items from string lists and from the kind of
 * object in front or on the clipboard. The fixture loads small menus and lists, starts an
 * application and makes a NamingTarget the head of the chain of command. The bar itself is built
 * later by Make, so that a test can first change the resources or cUserPrefsReady. UpdateAllMenus
 * asks the target, which may call SetEditObjectType back on the bar, and the tests then read the
 * texts, keys and command numbers.
 */
#include "framework/menus/CBartenderQ.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/documents/CClipboard.h"
#include "platform/clipboard/Scrap.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resource.h"
#include "tests/framework/menus/MenuBarFixture.h"

namespace c_bartender_q_test {

using plat::FourCC;

constexpr short kFile = 2;
constexpr short kEdit = 3;
constexpr short kWindow = 4;
constexpr short kObjects = 126;
constexpr short kArrange = 233;
constexpr short kSpare = 9;  // a menu outside the bar for item removal

using menutest::Item;

// With withPrint false the File menu lacks command 9, and the bar cannot be built without it.
void AddResources(bool withPrint = true) {
  using plat::AddResource;
  AddResource({FourCC("MBAR"), 1, "", {{"menus", {1, kFile, kEdit, kWindow}}}});
  AddResource({FourCC("MENU"), 1, "", {{"title", "@App$2030$40"}, {"items", {Item("@Quit$2030$2#1", "Q")}}}});
  // The keys here are not the ones the built bar shows: N on New thing becomes K, U on Page Setup
  // goes, and Print gains P.
  nlohmann::json fileItems = {Item("@Open$2030$5#3", "O"), Item("New thing#2000", "N"), Item("Page Setup#8", "U")};
  if (withPrint) fileItems.push_back(Item("Print#9"));
  AddResource({FourCC("MENU"), kFile, "", {{"title", "@File$2030$41"}, {"items", fileItems}}});
  AddResource({FourCC("MENU"), kEdit, "", {{"title", "Edit"},
                                          {"items", {Item("Cut#18"), Item("Copy#19"), Item("Paste#20"), Item("Clear#21"),
                                                     Item("Info#2002"), Item("Show#2004")}}}});
  AddResource({FourCC("MENU"), kWindow, "",
               {{"title", "Window"}, {"items", {Item("One#2032"), Item("Two#2033"), Item("Three#2034"), Item("Clip#22")}}}});
  AddResource({FourCC("MENU"), kArrange, "", {{"title", "Arrange"}, {"items", {Item("Tidy#2035")}}}});
  AddResource({FourCC("MENU"), kObjects, "",
               {{"title", "Objects"}, {"items", {Item("A#3001"), Item("B#3002"), Item("C#3003"), Item("D#3004")}}}});
  AddResource({FourCC("MENU"), kSpare, "",
               {{"title", "Spare"},
                {"items", {Item("S1#3101"), Item("S2#3102"), Item("-"), Item("S4#3104"), Item("S5#3105")}}}});

  std::vector<std::string> texts(41);
  // Entries count from 1, as in the menu texts, so set(2, ...) fills texts[1] and answers
  // "$2030$2". The kind's name takes the place of ^0: "New ^0" with "Catalogue" gives "New
  // Catalogue". Entries not set stay empty.
  auto set = [&texts](int i, const char* t) { texts[std::size_t(i - 1)] = t; };
  set(1, "Page Setup…");
  set(2, "Quit Now");
  set(3, "New ^0");
  set(4, "Get ^0 Info");
  set(5, "Open…");
  set(6, "Edit ^0 Info");
  set(7, "New");
  set(8, "Get Info");
  set(9, "Cut ^0");
  set(10, "Copy ^0");
  set(11, "Paste ^0");
  set(12, "Clear ^0");
  set(13, "Cut");
  set(14, "Copy");
  set(15, "Paste");
  set(16, "Clear");
  set(28, "Arrange");
  set(31, "Export…");
  set(36, "Show Item");
  set(37, "Show ^0");
  set(40, "Vendiquill");
  set(41, "File");
  AddResource({FourCC("STR#"), 2030, "", texts});
  std::vector<std::string> kinds(45, "Thing");
  auto kind = [&kinds](int i, const char* t) { kinds[std::size_t(i - 1)] = t; };
  kind(1, "Text");
  kind(2, "Picture");
  kind(4, "Catalogue");
  kind(5, "Quote");
  kind(7, "Price List");
  kind(12, "Time Entry");
  kind(23, "Address");
  kind(27, "Record");
  kind(43, "E-mail");
  kind(45, "File Link");
  AddResource({FourCC("STR#"), 2015, "", kinds});
  // All plurals are alike, so a plural text reads Things whatever the kind: kind 5 gives "Cut
  // Things", not a form of Quote.
  AddResource({FourCC("STR#"), 2016, "", std::vector<std::string>(45, "Things")});
  AddResource({FourCC("STR#"), 2035, "", {"", "", "", "", "", "", "Print…"}});
}

// A target that names commands as panes of many kinds do.
class NamingTarget : public KeyTarget {
 public:
  using KeyTarget::KeyTarget;
  std::function<void()> naming;
  bool isText = false;
  void UpdateMenus() override {
    if (naming) naming();
  }
  // With isText set, the target answers for the text class, so the bar treats it as a text pane;
  // other classes go to the base.
  void* GetBasedOn(short classId) override {
    if (isText && classId == kClassCAbstractText) return this;
    return KeyTarget::GetBasedOn(classId);
  }
};

class BartenderQTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    plat::InitScreen(800, 600);
    plat::InitMenus();
    // The host clipboard is cut off: reading answers false and writing drops the data, so a test
    // sees just what Clip put on the scrap.
    plat::SetScrapHostClipboard({[](std::string*) { return false; }, [](std::string_view) {}});
    plat::ClearCurrentScrap();
    AddResources();
    Start();
    new CClipboard(false);
    target = std::make_unique<NamingTarget>(app.get());
    gGopher = target.get();
    // The flag is static and outlives each bar, so it is reset here and in TearDown to keep one
    // test from affecting the next.
    CBartenderQ::cUserPrefsReady = false;
  }
  // The bar goes before the application, and gGopher turns back to the application before target
  // is deleted, so it is not left pointing at a dead target.
  void TearDown() override {
    bar.reset();
    gGopher = app.get();
    target.reset();
    CBartenderQ::cUserPrefsReady = false;
    plat::ClearCurrentScrap();
    plat::SetScrapHostClipboard({});
    app.reset();
    plat::InitMenus();
    plat::DisposeScreen();
    AppTest::TearDown();
  }

  void Make() { bar = std::make_unique<CBartenderQ>(1); }
  std::string Text(long command) {
    std::string t;
    bar->GetCmdText(command, &t);
    return t;
  }
  std::string ItemText(short menu, short item) { return plat::GetMenuItemText(bar->FindMacMenu(menu), item); }
  // An item must carry the command, as the menu found is used at once. 0 means that the item has
  // no key.
  plat::UInt16 Key(long command) {
    short menuID, item;
    plat::MenuRef menu;
    bar->FindMenuItem(command, &menuID, &menu, &item);
    plat::UInt16 key = 0;
    plat::GetItemCmd(menu, item, &key);
    return key;
  }
  static void Clip(const char* type) {
    plat::ScrapRef scrap;
    plat::GetCurrentScrap(&scrap);
    plat::PutScrapFlavor(scrap, plat::FourCCFrom(type), 0, 1, "x");
  }

  std::unique_ptr<CBartenderQ> bar;
  std::unique_ptr<NamingTarget> target;
};

// The form is @name$list$entry. The name and anything after the entry are ignored; a missing part,
// a list or entry that does not exist, or a number with a letter in it leaves the text as it was
// and answers false.
TEST_F(BartenderQTest, LocalisedTextsNameAStringListEntry) {
  struct Case {
    const char* text;
    const char* after;
    bool replaced;
  };
  const Case cases[] = {
      {"@Quit$2030$2", "Quit Now", true},
      {"@x$2030$2", "Quit Now", true},
      {"@x$2030$2$99", "Quit Now", true},
      {"@Quit$2030", "@Quit$2030", false},
      {"@Quit$0$2", "@Quit$0$2", false},
      {"@Quit$2030$0", "@Quit$2030$0", false},
      {"@Quit$2030$99", "@Quit$2030$99", false},
      {"@Quit$9999$1", "@Quit$9999$1", false},
      {"@Quit$20x0$2", "@Quit$20x0$2", false},
      {"Quit$2030$2", "Quit$2030$2", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(CBartenderQ::ParseStrResName(&text), c.replaced);
    EXPECT_EQ(text, c.after);
  }
}

TEST_F(BartenderQTest, MenuTextsComeFromStringListsOnceTheUserIsKnown) {
  Make();
  EXPECT_EQ(plat::GetMenuTitle(bar->FindMacMenu(1)), "Vendiquill") << "the first menu always";
  EXPECT_EQ(ItemText(1, 1), "Quit Now");
  EXPECT_EQ(bar->FindCmdNumber(1, 1), 1) << "the command number is read before the text is replaced";
  EXPECT_EQ(plat::GetMenuTitle(bar->FindMacMenu(kFile)), "@File$2030$41");
  EXPECT_EQ(ItemText(kFile, 1), "@Open$2030$5");

  CBartenderQ::cUserPrefsReady = true;
  // The menus were built with their raw @ texts, so this second pass replaces them now that the
  // flag is set. The command number was cut off at building and is kept: Open is still 3.
  bar->ParseStartupMenus();
  EXPECT_EQ(plat::GetMenuTitle(bar->FindMacMenu(kFile)), "File");
  EXPECT_EQ(ItemText(kFile, 1), "Open…");
  EXPECT_EQ(bar->FindCmdNumber(kFile, 1), 3);
}

TEST_F(BartenderQTest, TheBarIsPreparedAsItIsBuilt) {
  Make();
  EXPECT_EQ(Text(8), "Page Setup…");
  EXPECT_EQ(Key(8), 0);
  EXPECT_EQ(Key(9), 'P');
  EXPECT_EQ(Key(2000), 'K');
  // The arrangement submenu sits after the third item of the Window menu.
  plat::MenuRef window = bar->FindMacMenu(kWindow);
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(window, 4), kArrange);
  EXPECT_EQ(ItemText(kWindow, 4), "Arrange");
  // Arrange has no number of its own and answers its place, -(4 * 65536 + 4) = -262148. Clip moves
  // from item 4 to 5 and its 22 moves with it.
  EXPECT_EQ(bar->FindCmdNumber(kWindow, 4), -(4L * 65536 + 4));
  EXPECT_EQ(bar->FindCmdNumber(kWindow, 5), 22) << "the items after it keep their commands";
}

TEST_F(BartenderQTest, AMissingPrintItemIsAResourceFailure) {
  // SetUp has already loaded a File menu with Print, so everything is cleared and the start-up
  // resources are put back before the shorter menu is added.
  plat::ClearResources();
  AddStartUpResources();
  AddResources(false);
  try {
    Make();
    FAIL() << "built without a Print item";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kFailResNotFound);
  }
}

// The kinds have a rank, and the order on the clipboard does not count: TEXT put before PAdr still
// gives Address. In these cases the rank runs Catalogue, Price List, Time Entry, Quote, Address,
// Record, Text, then File Link and E-mail, with Picture last; unknown types name nothing.
TEST_F(BartenderQTest, PasteIsNamedAfterTheFirstKindOnTheClipboard) {
  Make();
  struct Case {
    std::vector<const char*> held;
    const char* paste;
  };
  const Case cases[] = {
      {{}, "Paste"},
      {{"PICT"}, "Paste Picture"},
      {{"EMal", "PICT"}, "Paste E-mail"},
      {{"PICT", "FLnk"}, "Paste File Link"},
      {{"TEXT", "FLnk", "EMal"}, "Paste Text"},
      {{"TEXT", "PAdr"}, "Paste Address"},
      {{"RecD", "PAdr"}, "Paste Address"},
      {{"TEXT", "RecD"}, "Paste Record"},
      {{"PAdr", "QEyO"}, "Paste Quote"},
      {{"QEyO", "TmBk"}, "Paste Time Entry"},
      {{"TmBk", "PceO"}, "Paste Price List"},
      {{"PceO", "CatO", "TEXT"}, "Paste Catalogue"},
      {{"styl", "XXXX"}, "Paste"},
  };
  for (const Case& c : cases) {
    plat::ClearCurrentScrap();
    for (const char* t : c.held) Clip(t);
    bar->UpdateAllMenus();
    EXPECT_EQ(Text(20), c.paste) << c.paste;
  }
}

// editKind picks the commands that take the kind's name: 0 Cut, Copy and Clear, 1 New, 2 Get Info,
// 4 Edit Info, 5 Show; 6 names none of them, and kind 0 leaves New plain. For {4, 4}, kind 4 is
// Catalogue and "Edit ^0 Info" becomes "Edit Catalogue Info".
TEST_F(BartenderQTest, CommandsAreNamedAfterTheKindInFront) {
  Make();
  struct Case {
    short kind;
    long editKind;
    bool plural;
    std::vector<std::pair<long, std::string>> texts;
  };
  const Case cases[] = {
      {5, 0, false, {{18, "Cut Quote"}, {19, "Copy Quote"}, {21, "Clear Quote"}, {2000, "New"}, {2002, "Get Info"}}},
      {5, 0, true, {{18, "Cut Things"}, {19, "Copy Things"}, {21, "Clear Things"}}},
      {4, 1, false, {{2000, "New Catalogue"}, {18, "Cut"}, {2002, "Get Info"}}},
      {4, 2, false, {{2002, "Get Catalogue Info"}, {2000, "New"}}},
      {4, 4, false, {{2002, "Edit Catalogue Info"}}},
      {27, 5, false, {{2004, "Show Record"}, {2002, "Get Info"}}},
      {0, 1, false, {{2000, "New"}, {2004, "Show Item"}}},
      {4, 6, false, {{2000, "New"}, {2002, "Get Info"}, {18, "Cut"}, {2004, "Show Item"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.editKind);
    // The closure refers to this round's case, so it must be replaced before an update outside the
    // loop.
    target->naming = [&] { bar->SetEditObjectType(c.kind, c.editKind, c.plural); };
    bar->UpdateAllMenus();
    for (auto& [command, text] : c.texts) EXPECT_EQ(Text(command), text) << command;
  }
  // Names last one update only.
  target->naming = nullptr;
  bar->UpdateAllMenus();
  EXPECT_EQ(Text(2002), "Get Info");
  EXPECT_EQ(Text(18), "Cut");
}

TEST_F(BartenderQTest, ATextPaneInFrontHasTheEditCommandsNamedForText) {
  Make();
  target->isText = true;
  bar->UpdateAllMenus();
  EXPECT_EQ(Text(18), "Cut Text");
  EXPECT_EQ(Text(19), "Copy Text");
  EXPECT_EQ(Text(21), "Clear Text");
  EXPECT_EQ(Text(9), "Print…");
  target->naming = [&] { bar->SetEditObjectType(5, 0, false); };
  bar->UpdateAllMenus();
  EXPECT_EQ(Text(18), "Cut Quote") << "a pane that names them wins";
}

TEST_F(BartenderQTest, InsertedTextsShowAsTyped) {
  Make();
  // Each text goes after the item given, 0 being the top. Save lands at 3 and the line at 4; the
  // last insertion pushes both down one, so Paste, once item 3, ends as 6. CBartender splits a
  // text at a semicolon, this bar does not.
  bar->InsertMenuCmd(3201, "Save; Close!", kEdit, 2);
  bar->InsertMenuCmd(3202, "-", kEdit, 3);
  bar->InsertMenuCmd(3203, "(Dim/X", kEdit, 0);
  EXPECT_EQ(ItemText(kEdit, 1), "(Dim/X");
  EXPECT_EQ(ItemText(kEdit, 4), "Save; Close!");
  EXPECT_EQ(ItemText(kEdit, 5), "-");
  EXPECT_EQ(plat::CountMenuItems(bar->FindMacMenu(kEdit)), 9) << "each text is one item";
  EXPECT_EQ(bar->FindCmdNumber(kEdit, 4), 3201);
  EXPECT_EQ(bar->FindCmdNumber(kEdit, 1), 3203);
  EXPECT_EQ(bar->FindCmdNumber(kEdit, 6), 20) << "items after the insertions keep their commands";
}

TEST_F(BartenderQTest, EmptyingMenus) {
  Make();
  bar->AddMenu(kObjects, false, 0);
  bar->AddMenu(kSpare, false, 0);
  ASSERT_EQ(plat::CountMenuItems(bar->FindMacMenu(kObjects)), 4);
  bar->EmptyMenuItems(kObjects, 0, 0);
  EXPECT_EQ(plat::CountMenuItems(bar->FindMacMenu(kObjects)), 0);
  EXPECT_EQ(bar->FindCmdNumber(kObjects, 1), -(126L * 65536 + 1));

  bar->EmptyMenuItems(kSpare, 2, -1);
  ASSERT_EQ(plat::CountMenuItems(bar->FindMacMenu(kSpare)), 2) << "items 5, 4 and 3 go";
  EXPECT_EQ(ItemText(kSpare, 1), "S1");
  EXPECT_EQ(ItemText(kSpare, 2), "S2");
  bar->EmptyMenuItems(kSpare, 5, 0);
  EXPECT_EQ(plat::CountMenuItems(bar->FindMacMenu(kSpare)), 2) << "fewer than kept: nothing";
  bar->EmptyMenuItems(999, 0, 0);
}

TEST_F(BartenderQTest, EmptyingUntilAnItemWithoutACommand) {
  Make();
  bar->AddMenu(kSpare, false, 0);
  // Here -2 removes from the top: S1 and S2 go, and the line, having no command, ends it.
  bar->EmptyMenuItems(kSpare, -2, 0);
  EXPECT_EQ(plat::CountMenuItems(bar->FindMacMenu(kSpare)), 3) << "stops at the separator";
  EXPECT_EQ(ItemText(kSpare, 1), "-");
}

TEST_F(BartenderQTest, EmptyingRemovesTheItemsOfThatMenuOnly) {
  Make();
  bar->AddMenu(kObjects, false, 0);
  // Edit stands before the object menu in the table, so a search by command number would find the
  // twin first; emptying has to go by menu.
  bar->InsertMenuCmd(3001, "Twin", kEdit, 0);  // the same command as an object-menu item
  bar->EmptyMenuItems(kObjects, 0, 0);
  EXPECT_EQ(plat::CountMenuItems(bar->FindMacMenu(kObjects)), 0);
  EXPECT_EQ(ItemText(kEdit, 1), "Twin");
}

TEST_F(BartenderQTest, TheObjectMenuComesAndGoes) {
  CBartenderQ::cUserPrefsReady = true;
  Make();
  bar->AddMenu(kObjects, true, plat::hierMenu);
  bar->EmptyMenuItems(kObjects, 0, 0);
  bar->AddObjectMenuItem(5, 3301, 'Q');
  bar->AddObjectMenuItem(0, 3302, 'B');
  // Once this has run, the New item, command 2000, opens the object menu. RemoveObjectMenu undoes
  // it: the link goes, the key K returns and the object menu is emptied.
  bar->AddEmptyObjectMenu();
  EXPECT_EQ(ItemText(kObjects, 1), "New Quote");
  EXPECT_EQ(ItemText(kObjects, 2), "New");
  plat::UInt16 key = 0;
  plat::GetItemCmd(bar->FindMacMenu(kObjects), 1, &key);
  EXPECT_EQ(key, 'Q');
  short menuID, item;
  plat::MenuRef menu;
  bar->FindMenuItem(2000, &menuID, &menu, &item);
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(menu, item), kObjects);

  bar->RemoveObjectMenu();
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(menu, item), 0);
  EXPECT_EQ(Key(2000), 'K');
  EXPECT_EQ(plat::CountMenuItems(bar->FindMacMenu(kObjects)), 0);
  try {
    bar->AttachHierMenu(4444, kObjects);
    FAIL() << "no item carries the command";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kFailResNotFound);
  }
}

}  // namespace c_bartender_q_test
