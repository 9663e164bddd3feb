/*
 * Checks CBartender, which keeps a table of menus and their items' command numbers and uses it to
 * find, enable, check, rename, insert and remove items. Tests that work on gBartender call Start
 * first, or StartWithTarget when they need a target in the chain of command. A number written
 * after # is the item's command, and a negative one stands for the item's place. Table and menu
 * must stay in step through insertions and removals. UpdateAllMenus resets the menus first and
 * lets the chain enable its commands afterwards.
 */
#include <gtest/gtest.h>

#include "MenuBarFixture.h"
#include "platform/draw/Fonts.h"
#include "platform/resources/Resource.h"

namespace menutest {
namespace c_bartender_test {

using plat::MenuRef;

// A place is written as -(menu * 65536 + item): Find, item 3 of menu 7, gives -(458752 + 3) =
// -458755. Edit's table ends at six items, yet item 9 still answers its place, while an unknown
// menu or item 0 answers 0.
TEST_F(MenuBarTest, ItemTextsGiveCommandNumbers) {
  Start();
  struct Case {
    const char* why;
    short menu;
    short item;
    long command;
  };
  const Case cases[] = {
      {"the number after the sign", kEdit, 1, 5},
      {"no sign: no command", kEdit, 2, 0},
      {"a negative number: the item's place", kEdit, 3, -458755},
      {"a separator", kEdit, 4, 0},
      {"beyond the command table", kEdit, 9, -458761},
      {"item 0", kEdit, 0, 0},
      {"a menu the bar does not know", 99, 1, 0},
      {"a submenu read with its menu", kMore, 2, 41},
  };
  for (const Case& c : cases) EXPECT_EQ(gBartender->FindCmdNumber(c.menu, c.item), c.command) << c.why;

  MenuRef edit = gBartender->FindMacMenu(kEdit);
  EXPECT_EQ(plat::CountMenuItems(edit), 6);
  EXPECT_EQ(plat::GetMenuItemText(edit, 1), "Save");
  EXPECT_EQ(plat::GetMenuItemText(edit, 3), "Find");
}

// After an optional minus, the number stops at the first character that is not a digit, so 12x
// gives 12 and 3#4 gives 3; one too large is held at 2147483647.
TEST_F(MenuBarTest, ParseItemStringCutsTheTextAtTheFirstSign) {
  CBartender bar(0);
  struct Case {
    const char* in;
    const char* text;
    long command;
  };
  const Case cases[] = {
      {"Save#5", "Save", 5},    {"Options", "Options", 0},
      {"Find#-1", "Find", -1},  {"Empty#", "Empty", 0},
      {"Two#3#4", "Two", 3},    {"#7", "", 7},
      {"Tail#12x", "Tail", 12}, {"Huge#99999999999", "Huge", 2147483647},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    long command = -99;
    bar.ParseItemString(&text, &command);
    EXPECT_EQ(text, c.text) << c.in;
    EXPECT_EQ(command, c.command) << c.in;
  }
}

TEST_F(MenuBarTest, FindMenuItemByNumberOrByPlace) {
  Start();
  gBartender->AddMenu(kSpare, false, 0);
  struct Case {
    const char* why;
    long command;
    short menu;
    short item;
    bool found;
  };
  const Case cases[] = {
      {"a negative command names its place", -458755, kEdit, 3, true},
      {"two menus carry 19: the first in the table wins", 19, kEdit, 5, true},
      {"a submenu's command", 40, kMore, 1, true},
      {"a menu not in the table is read from its resource", Positional(kExtra, 1), kExtra, 1, true},
      {"no item carries it", 12345, 0, 0, false},
      {"0 is no command", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Starting from -1 proves that a failed search writes 0 to both numbers rather than leaving
    // them alone.
    short menu = -1, item = -1;
    MenuRef macMenu = nullptr;
    gBartender->FindMenuItem(c.command, &menu, &macMenu, &item);
    EXPECT_EQ(menu, c.menu) << c.why;
    EXPECT_EQ(item, c.item) << c.why;
    EXPECT_EQ(macMenu != nullptr, c.found) << c.why;
  }
}

TEST_F(MenuBarTest, CommandsEnableCheckAndRenameTheirItems) {
  Start();
  // Dims Edit first, so that the items found enabled below owe it to EnableCmd.
  gBartender->UpdateAllMenus();
  gBartender->EnableCmd(5);
  gBartender->EnableCmd(Positional(kEdit, 2));
  EXPECT_TRUE(Enabled(kEdit, 1));
  EXPECT_TRUE(Enabled(kEdit, 2));
  EXPECT_FALSE(Enabled(kEdit, 5));

  gBartender->CheckMarkCmd(19, true);
  plat::UInt16 mark = 0;
  plat::GetItemMark(gBartender->FindMacMenu(kEdit), 5, &mark);
  EXPECT_NE(mark, 0);

  gBartender->SetCmdText(5, "Save Quote");
  std::string text;
  gBartender->GetCmdText(5, &text);
  EXPECT_EQ(text, "Save Quote");
  EXPECT_EQ(gBartender->FindItemText(kEdit, "Save Quote"), 1);
  EXPECT_EQ(gBartender->FindItemText(kEdit, "save quote"), 0) << "case counts";

  // Unknown commands and menus change nothing and raise nothing.
  gBartender->EnableCmd(777);
  gBartender->SetCmdText(777, "Nothing");
  gBartender->CheckMarkCmd(777, true);
  gBartender->RemoveMenuCmd(777);
  gBartender->EnableCmd(Positional(99, 1));
  gBartender->SetDimOption(99, kDimNone);
  EXPECT_EQ(plat::CountMenuItems(gBartender->FindMacMenu(kEdit)), 6);
}

TEST_F(MenuBarTest, InsertedAndRemovedItemsMoveTheCommandsAfterThem) {
  Start();
  // The last argument is the item to insert after. Edit starts as Save, Options, Find, the line,
  // Copy and the submenu; Bold makes seven, and 99 is brought down to the end, so Window A is item
  // 8. Its -1 is read back as its place, -(7 * 65536 + 8) = -458760.
  gBartender->InsertMenuCmd(30, "Bold", kEdit, 1);       // new item 2
  gBartender->InsertMenuCmd(-1, "Window A", kEdit, 99);  // at the end of the table: item 8
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 2), 30);
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 3), 0) << "Options moved down";
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 4), Positional(kEdit, 4)) << "Find follows its place";
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 6), 19);
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 8), Positional(kEdit, 8));
  EXPECT_EQ(plat::GetMenuItemText(gBartender->FindMacMenu(kEdit), 8), "Window A");

  // Text that the item syntax splits into two items keeps the table in step.
  gBartender->InsertMenuCmd(31, "Italic;Under", kEdit, 0);
  // Under needs a table row as well: with one row for both items, item 3 would read Bold's 30
  // instead of Save's 5.
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 1), 31);
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 3), 5) << "Save is still Save";

  // Removal is by command and closes the gap in the table, so Bold and its 30 move up into item 3.
  gBartender->RemoveMenuCmd(5);
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 3), 30);
  short menu, item;
  MenuRef m;
  gBartender->FindMenuItem(19, &menu, &m, &item);
  EXPECT_EQ(item, 7) << "Italic, Under, Bold, Options, Find, the line, Copy";
  EXPECT_EQ(plat::GetMenuItemText(m, item), "Copy");

  gBartender->InsertMenuCmd(32, "Nowhere", 99, 0);  // a menu the table does not hold
  EXPECT_EQ(plat::GetMenuHandle(99), nullptr);
}

// An index of 0 or more means that the menu is in the table; -1 means that it is not.
TEST_F(MenuBarTest, UseCountsKeepAMenuUntilItsLastUserRemovesIt) {
  Start();
  gBartender->AddMenu(kSpare, false, 0);
  gBartender->AddMenu(kSpare, false, 0);
  gBartender->RemoveMenu(kSpare);
  EXPECT_GE(gBartender->FindMenuIndex(kSpare), 0) << "one user is left";
  gBartender->RemoveMenu(kSpare);
  EXPECT_EQ(gBartender->FindMenuIndex(kSpare), -1);

  // Removing a menu removes the submenus its items open, one use each.
  gBartender->AddMenu(kMore, false, 0);  // a second user of the submenu
  // Edit's sixth item opens kMore, so this gives up one of its two uses and leaves the one taken
  // by the AddMenu above. The RemoveMenu of kMore below then drops the menu itself, and its handle
  // is gone.
  gBartender->RemoveMenu(kEdit);
  EXPECT_EQ(gBartender->FindMenuIndex(kEdit), -1);
  EXPECT_GE(gBartender->FindMenuIndex(kMore), 0);
  EXPECT_EQ(plat::MenuBarIDs(), (std::vector<plat::SInt16>{kAppMenu, kWindow}));
  gBartender->RemoveMenu(kMore);
  EXPECT_EQ(gBartender->FindMenuIndex(kMore), -1);
  EXPECT_EQ(plat::GetMenuHandle(kMore), nullptr);

  // Read again, the menu has its numbers again.
  gBartender->InsertInBar(kEdit, kWindow);
  // The second argument of InsertInBar is the menu to stand before, and reading Edit back brings
  // its submenu into the table too.
  EXPECT_EQ(plat::MenuBarIDs(), (std::vector<plat::SInt16>{kAppMenu, kEdit, kWindow}));
  EXPECT_EQ(gBartender->FindCmdNumber(kEdit, 1), 5);
  EXPECT_GE(gBartender->FindMenuIndex(kMore), 0);
}

TEST_F(MenuBarTest, ASubmenuInsertedByCommandOpensFromItsItem) {
  Start();
  // A position below 0 counts as the top. No text is passed, so the item is named after the
  // submenu, and command 22 moves down to item 2.
  gBartender->InsertHierMenu(kExtra, -1, kWindow, -5);  // at the top
  MenuRef window = gBartender->FindMacMenu(kWindow);
  ASSERT_EQ(plat::CountMenuItems(window), 2);
  EXPECT_EQ(plat::GetMenuItemText(window, 1), "Extra");
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(window, 1), kExtra);
  EXPECT_EQ(gBartender->FindCmdNumber(kWindow, 1), Positional(kWindow, 1));
  EXPECT_EQ(gBartender->FindCmdNumber(kWindow, 2), 22);
  EXPECT_EQ(gBartender->FindCmdNumber(kExtra, 1), 50);
  EXPECT_TRUE(gBartender->Entry(gBartender->FindMenuIndex(kWindow))->hasHierItems);
  EXPECT_NE(plat::GetMenuHandle(kExtra), nullptr) << "in the submenu list";

  gBartender->InsertHierMenu(kExtra, -1, 99, 0);  // into a menu the table lacks: nothing
  EXPECT_EQ(plat::CountMenuItems(window), 2);
}

TEST_F(MenuBarTest, MissingResourcesRaiseTheirFailures) {
  Start();
  // This bar lists one menu that exists and one, 55, that does not, so the failure comes from the
  // menu and not from the bar.
  plat::AddResource({FourCC("MBAR"), 6, "", {{"menus", {kSpare, 55}}}});
  struct Case {
    const char* why;
    std::function<void()> act;
    short code;
  };
  const Case cases[] = {
      {"no menu bar resource", [] { CBartender bar(5); }, kFailResNotFound},
      {"a menu of the bar is missing", [] { CBartender bar(6); }, kFailResNotFound},
      {"adding a missing menu", [] { gBartender->AddMenu(55, true, 0); }, kFailResNotFound},
      {"a submenu that does not exist", [] { gBartender->InsertHierMenu(56, -1, kEdit, 0); }, kFailMemFull},
  };
  for (const Case& c : cases) {
    try {
      c.act();
      ADD_FAILURE() << c.why << ": nothing raised";
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), c.code) << c.why;
    }
  }
  EXPECT_EQ(plat::CountMenuItems(gBartender->FindMacMenu(kEdit)), 6) << "the failed insertion added no item";
}

TEST_F(MenuBarTest, DimOptionsResetMenusBeforeTheChainEnablesItsCommands) {
  StartWithTarget();
  // Appended without going through gBartender, so the table has no row for item 7: kDimAll dims it
  // and kDimCommands passes it over.
  plat::AppendMenu(gBartender->FindMacMenu(kEdit), "Added");  // item 7, beyond the table
  target->enable = {5};
  struct Case {
    DimOption option;
    std::vector<bool> enabled;  // items 1..7 after the update
  };
  const Case cases[] = {
      {kDimAll, {true, false, false, false, false, false, false}},
      {kDimCommands, {true, false, false, false, false, false, true}},
      {kDimNone, {true, true, true, false, true, true, true}},
  };
  for (const Case& c : cases) {
    MenuRef edit = gBartender->FindMacMenu(kEdit);
    // Each round starts with the items enabled, the separator apart, so a dimmed item was dimmed
    // by this update. Item 1 comes out enabled under each option because the target enables
    // command 5 after the reset.
    for (short i = 1; i <= 7; ++i)
      if (i != 4) plat::EnableMenuItem(edit, i);
    gBartender->SetDimOption(kEdit, c.option);
    gBartender->UpdateAllMenus();
    for (short i = 1; i <= 7; ++i)
      EXPECT_EQ(Enabled(kEdit, i), c.enabled[i - 1]) << "option " << c.option << " item " << i;
  }
  EXPECT_TRUE(Enabled(kAppMenu, 1)) << "the first menu keeps its items";
  EXPECT_TRUE(Enabled(kWindow, 1)) << "the application enabled Show Clipboard";
}

// What the chain of command enabled at the last update answers for a
// command, whether an item carries it or not (a tool bar's button sends
// commands no menu has); the next update starts again from nothing.
TEST_F(MenuBarTest, IsCmdEnabledAnswersWhatTheLastUpdateEnabledWithOrWithoutAnItem) {
  StartWithTarget();
  // 777 is on no item, so its answer cannot come from a menu's state and must be kept by the bar
  // itself.
  target->enable = {5, 777};
  gBartender->UpdateAllMenus();
  EXPECT_TRUE(gBartender->IsCmdEnabled(5)) << "an item's command";
  EXPECT_TRUE(gBartender->IsCmdEnabled(777)) << "a command no item carries";
  EXPECT_FALSE(gBartender->IsCmdEnabled(19)) << "an item left dimmed";
  EXPECT_FALSE(gBartender->IsCmdEnabled(778)) << "a command nobody enabled";
  EXPECT_FALSE(gBartender->IsCmdEnabled(0));
  gBartender->DisableCmd(777);
  EXPECT_FALSE(gBartender->IsCmdEnabled(777)) << "disabled again";

  target->enable = {};
  // Enabling outside an update lasts until the next one, which starts by forgetting what was
  // enabled.
  gBartender->EnableCmd(777);
  gBartender->UpdateAllMenus();
  EXPECT_FALSE(gBartender->IsCmdEnabled(5));
  EXPECT_FALSE(gBartender->IsCmdEnabled(777)) << "enabled before the update only";
}

TEST_F(MenuBarTest, UncheckingClearsMarksButNotTheSubmenuItems) {
  StartWithTarget();
  MenuRef edit = gBartender->FindMacMenu(kEdit);
  plat::CheckMenuItem(edit, 1, true);
  plat::CheckMenuItem(edit, 5, true);
  target->enable = {};
  gBartender->UpdateAllMenus();
  plat::UInt16 mark = 0;
  plat::GetItemMark(edit, 1, &mark);
  EXPECT_NE(mark, 0) << "marks stay while unchecking is off";

  gBartender->SetUnchecking(kEdit, true);
  gBartender->UpdateAllMenus();
  for (short item : {1, 5}) {
    plat::GetItemMark(edit, item, &mark);
    EXPECT_EQ(mark, 0) << item;
  }
  // Item 6 opens kMore; clearing marks must leave that link, or the submenu would no longer open.
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(edit, 6), kMore);
}

TEST_F(MenuBarTest, AFailureInTheChainLeavesTheMenusAsFarAsTheyGot) {
  StartWithTarget();
  target->enable = {5};
  // The target raises after it has enabled 5 and before the application above is asked, and
  // UpdateAllMenus lets no exception out: what was enabled stays, the rest stays dimmed.
  target->failInUpdate = true;
  EXPECT_NO_THROW(gBartender->UpdateAllMenus());
  EXPECT_TRUE(Enabled(kEdit, 1));
  EXPECT_FALSE(Enabled(kWindow, 1)) << "the application above the failure was not asked";

  // Through the loop: the command key still works and no alert is shown.
  PostKey('s', plat::cmdKey);
  app->Process1Event();
  EXPECT_EQ(target->commands, std::vector<long>{5});
  EXPECT_TRUE(plat::AlertsShown().empty());
}

TEST_F(MenuBarTest, SetMenuBarStateAnswersAMaskThatRestoresTheBar) {
  Start();
  gBartender->AddMenu(kSpare, true, 0);  // a fourth menu in the bar
  gBartender->DisableMenu(kWindow);
  const long saved = gBartender->SetMenuBarState(0);
  // Each menu of the bar has one bit, the first menu the lowest: App 1, Edit 2, Window 4, Spare 8.
  // With Window dimmed the mask is 1 + 2 + 8 = 11.
  EXPECT_EQ(saved, 0b1011) << "App, Edit and Spare were enabled; Window was not";
  for (short id : {kAppMenu, kEdit, kWindow, kSpare}) EXPECT_FALSE(Enabled(id, 0)) << id;
  // The answer is the state before the call, 0 here because all four were just disabled.
  EXPECT_EQ(gBartender->SetMenuBarState(saved), 0);
  for (short id : {kAppMenu, kEdit, kSpare}) EXPECT_TRUE(Enabled(id, 0)) << id;
  EXPECT_FALSE(Enabled(kWindow, 0));
  EXPECT_TRUE(Enabled(kMore, 0)) << "submenus are not the bar's titles";
}

TEST_F(MenuBarTest, TheProgramsMenusCarryTheFrameworksCommands) {
  // The small test menus are cleared so that what the bar reads next comes from the resource
  // folder in the source tree.
  plat::ClearResources();
  std::string message;
  ASSERT_EQ(plat::LoadResourceFolder(std::filesystem::path(VQ_SOURCE_DIR) / "resources", &message), plat::noErr)
      << message;
  CBartender bar(1);
  EXPECT_EQ(plat::MenuBarIDs(), (std::vector<plat::SInt16>{1, 2, 3, 10, 11, 12, 4}));
  struct Case {
    long command;
    short menu;
    const char* text;
    char key;
  };
  const Case cases[] = {
      {1, 1, "Quit", 'Q'},   {2, 2, "New", 'N'},    {3, 2, "Open…", 'O'},       {4, 2, "Close", 'W'},
      {5, 2, "Save", 'S'},   {6, 2, "Save As…", 0}, {7, 2, "Revert", 0},        {8, 2, "Page Setup…", 0},
      {9, 2, "Print…", 'P'}, {16, 3, "Undo", 'Z'},  {18, 3, "Cut", 'X'},        {19, 3, "Copy", 'C'},
      {20, 3, "Paste", 'V'}, {21, 3, "Clear", 0},   {23, 3, "Select All", 'A'}, {22, 4, "Show Clipboard", 0},
      {30, 12, "Plain", 'T'}, {31, 12, "Bold", 'B'}, {37, 12, "Extend", 0},      {41, 12, "Align Left", 0},
      {42, 12, "Centre", 0},  {40, 12, "Align Right", 0}, {52, 12, "Double Space", 0},
  };
  for (const Case& c : cases) {
    short menu, item;
    MenuRef m;
    bar.FindMenuItem(c.command, &menu, &m, &item);
    ASSERT_NE(m, nullptr) << c.command;
    EXPECT_EQ(menu, c.menu) << c.command;
    EXPECT_EQ(plat::GetMenuItemText(m, item), c.text) << c.command;
    plat::UInt16 key = 0;
    plat::GetItemCmd(m, item, &key);
    EXPECT_EQ(key, plat::UInt16(c.key)) << c.command;
  }
  // The Font menu lists the installed families; the Size menu the sizes.
  const std::vector<std::string> families = plat::InstalledFontFamilies();
  // Menu 10 is filled from the fonts of the machine, so it is compared with the list the platform
  // gives instead of fixed names; on a machine with none the menu is empty.
  MenuRef fonts = bar.FindMacMenu(10);
  ASSERT_NE(fonts, nullptr);
  ASSERT_EQ(plat::CountMenuItems(fonts), plat::SInt16(families.size()));
  if (!families.empty()) {
    EXPECT_EQ(plat::GetMenuItemText(fonts, 1), families.front());
  }
  EXPECT_EQ(bar.FindItemText(11, "12"), 4);
}

}  // namespace c_bartender_test
}  // namespace menutest
