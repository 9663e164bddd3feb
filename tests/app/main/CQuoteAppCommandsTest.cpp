// The application's commands, menus and keys as a user meets them in a
// started program: the Window menu's fixed items, what the menus offer with
// and without a modal window in front, the keys the application turns into
// commands, the user level, the contact list rebuilt, the context menu of
// the contact list and a retitled window's place in the Window menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "app/office/OfficeFolderScan.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactCollection.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactIndexForm.h"
#include "contacts/records/CustListTable.h"
#include "documents/office/CPropsDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/WindowLayer.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Icons.h"
#include "platform/files/Files.h"
#include "platform/files/UserFolders.h"
#include "platform/menus/Menus.h"
#include "platform/text/Utf8.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/prefs/ScriptedPrefsDialogs.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/menus/CWindowMenu.h"
#include "tests/util/system/RecordingURLOpener.h"

namespace programtest {
namespace cquote_app_commands_test {

namespace fs = std::filesystem;

constexpr short kEditMenu = 3;
constexpr short kReadAllButton = 2;  // of the choice dialog
constexpr short kLayoutsMenu = 233;

// Whether the item of a command is enabled after a menu update; false for
// a command no item carries.
bool Offered(long command) {
  short menu = 0, item = 0;
  plat::MenuRef found = nullptr;
  gBartender->FindMenuItem(command, &menu, &found, &item);
  return found && item > 0 && plat::IsMenuItemEnabled(found, item);
}

std::vector<std::string> ItemTexts(plat::MenuRef menu) {
  std::vector<std::string> texts;
  for (short i = 1; i <= plat::CountMenuItems(menu); ++i) texts.push_back(plat::GetMenuItemText(menu, i));
  return texts;
}

// Takes every command it is sent and passes keys on up the chain.
class CommandTaker : public CBureaucrat {
 public:
  using CBureaucrat::CBureaucrat;
  void DoCommand(long command) override { taken.push_back(command); }
  std::vector<long> taken;
};

class AppCommands : public QuoteStartTest {
 protected:
  void SetUp() override {
    QuoteStartTest::SetUp();
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    // The start-up windows are their own tests' concern: these cases begin
    // with no window open.
    gStartupActionsDone = true;
  }
  void TearDown() override {
    plat::SetPopUpMenuHook(nullptr);
    quote = nullptr;
    app.reset();
    // Closed lists' customers wait for idle chores the ended program no
    // longer runs; deleting a chore finishes its work.
    CQuoteApp::DisposePendingLists();
    QuoteStartTest::TearDown();
  }
  // Customer files of their own in the office folder, as the program
  // saves a new customer.
  void MakeCustomers(const std::vector<std::string>& names) {
    SaveOwnCustomerFiles(home, names);
    // Found as the office's next scan finds them.
    office::ScanAppFolder(office::kScanFirstUse);
  }
  void Drain() {
    for (int turn = 0; turn < 10000 && plat::PendingEventCount() > 0; ++turn) quote->Process1Event();
    for (int turn = 0; turn < 5; ++turn) quote->Idle(nullptr);
  }
  void Command(long command) {
    quote->DoCommand(command);
    Drain();
  }
  void UpdateMenus() { TheMenuBarLayer().UpdateAllMenus(); }
  // A click with one of the mouse's buttons.
  void Press(Point at, plat::UInt16 button, plat::UInt32 modifiers = 0) {
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse,
                     .kind = plat::kEventMouseDown,
                     .where = at,
                     .modifiers = modifiers,
                     .button = button});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
    Drain();
  }
};

TEST_F(AppCommands, TheWindowMenuHoldsItsFixedItemsAndTheLayoutsSubmenu) {
  plat::MenuRef window = gBartender->FindMacMenu(kWindowMenuID);
  ASSERT_NE(window, nullptr);
  struct Fixed {
    short item;
    const char* text;
    long command;
  };
  const Fixed fixed[] = {{1, "Contact List", 2035}, {2, "To-Do List", 2023}, {3, "Default Catalogue", 2036}};
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(plat::GetMenuItemText(window, f.item), f.text);
    EXPECT_EQ(gBartender->FindCmdNumber(kWindowMenuID, f.item), f.command);
  }
  // Item 4 opens the layouts, whose only fixed item is the new layout.
  EXPECT_EQ(plat::GetMenuItemText(window, 4), "Layouts");
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(window, 4), kLayoutsMenu);
  plat::MenuRef layouts = gBartender->FindMacMenu(kLayoutsMenu);
  ASSERT_NE(layouts, nullptr);
  EXPECT_EQ(ItemTexts(layouts), (std::vector<std::string>{"New Layout…"}));
  EXPECT_EQ(gBartender->FindCmdNumber(kLayoutsMenu, 1), 2815);
  // The arrangement commands are the Window menu's own items now.
  for (long command : {cmdCloseAllWindows, cmdHideWindow, cmdShowAllWindows, cmdHideOtherWindows}) {
    short menu = 0, item = 0;
    plat::MenuRef found = nullptr;
    gBartender->FindMenuItem(command, &menu, &found, &item);
    EXPECT_EQ(menu, kWindowMenuID) << command;
  }
  // Every window kind with an icon has one to show.
  for (long kind = 1; kind <= 18; ++kind) {
    const short icon = WindType2IconID(kind);
    if (icon == 0) continue;
    EXPECT_TRUE(plat::GetIconFamily(icon, nullptr)) << "kind " << kind << ", icon " << icon;
  }
}

TEST_F(AppCommands, MenusOfferWhatTheProgramAnswersAndOverAModalWindowOnlyWhatStaysOffered) {
  struct Case {
    const char* what;
    long command;
    bool offered;
    bool overModal;
  };
  const Case cases[] = {
      {"New", cmdNew, true, false},
      {"Open", cmdOpen, true, false},
      {"Contact List", 2035, true, false},
      {"Preferences", 2031, true, false},
      {"Expert Mode", 2005, true, false},
      {"Office Properties", 2073, true, true},
      {"Default Catalogue", 2036, true, false},
      // Services the program does not have yet are never offered.
      {"To-Do List", 2023, false, false},
  };
  gGopher = quote;
  UpdateMenus();
  for (const Case& c : cases) EXPECT_EQ(Offered(c.command), c.offered) << c.what;
  EXPECT_TRUE(Offered(gBartender->FindCmdNumber(kWindowMenuID, 4))) << "the layouts submenu";

  // A command only a customer's window answers tells so in an alert, which
  // is modal: over it only what stays offered is.
  std::vector<bool> overModal;
  bool layoutsOverModal = true;
  user.answers.push_back([&](CWindow*) {
    UpdateMenus();
    for (const Case& c : cases) overModal.push_back(Offered(c.command));
    layoutsOverModal = Offered(gBartender->FindCmdNumber(kWindowMenuID, 4));
    DialogAnswerer::PostKey('\r');
  });
  Command(2241);
  ASSERT_EQ(user.met_.size(), 1u);
  EXPECT_EQ(user.met_[0].message, "This command works in a contact's own window.");
  ASSERT_EQ(overModal.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(overModal[i], cases[i].overModal) << cases[i].what;
  EXPECT_FALSE(layoutsOverModal);
}

TEST_F(AppCommands, CommandsWaitingForTheirWindowsDoNothingAndCustomerCommandsSaySo) {
  // The to-do document's commands among them: passed on they would climb
  // the chain back to the application.
  const long waiting[] = {1999, 2003, 2018, 2020, 2025, 2037, 2039, 2041,
                          2055, 2100, 2103, 2105, 2811, 2815, 2830, 2900, 3077};
  const std::size_t windowsBefore = gWindowMenu->GetWindows().size();
  for (long command : waiting) {
    SCOPED_TRACE(command);
    Command(command);
    EXPECT_TRUE(user.met_.empty()) << Said();
    EXPECT_EQ(gWindowMenu->GetWindows().size(), windowsBefore);
  }
  for (long command : {2240, 2243}) {
    SCOPED_TRACE(command);
    user.met_.clear();
    Command(command);
    ASSERT_EQ(user.met_.size(), 1u);
    EXPECT_EQ(user.met_[0].message, "This command works in a contact's own window.");
  }
}

TEST_F(AppCommands, KeysTheTargetLeavesBecomeItsCommands) {
  struct Case {
    const char* what;
    char character;
    unsigned char keyCode;
    std::vector<long> commands;
  };
  const Case cases[] = {
      {"delete", 8, 0x33, {cmdClear}},
      {"forward delete", 0x7F, 0x75, {cmdClear}},
      {"return", 13, 0x24, {2002}},
      {"enter", 3, 0x4C, {2002}},
      {"help", 5, 0x72, {1998}},
      {"F1", 0x10, 0x7A, {1998}},
      {"a letter", 'k', 0x28, {}},
  };
  CommandTaker target(quote);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gGopher = &target;
    target.taken.clear();
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .character = plat::UInt32(static_cast<unsigned char>(c.character)),
                     .keyCode = c.keyCode});
    Drain();
    EXPECT_EQ(target.taken, c.commands);
  }
  gGopher = quote;
}

// With no window to ask, help is the start of the manual installed in the
// office folder, opened as it is.
TEST_F(AppCommands, HelpWithNoWindowInFrontOpensTheStartOfTheInstalledManual) {
  const fs::path index = home / "manual" / "pro" / "index.html";
  fs::create_directories(index.parent_path());
  std::ofstream(index) << "<html><head></head></html>";
  RecordingURLOpener addresses;
  gGopher = quote;
  plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                   .kind = plat::kEventRawKeyDown,
                   .character = 0x10,
                   .keyCode = 0x7A});
  Drain();
  plat::FSSpec spec;
  ASSERT_EQ(plat::PathToFSSpec(index, &spec), plat::noErr);
  EXPECT_EQ(addresses.opened, (std::vector<std::string>{static_cast<const char*>(MakeFileURL(spec))}));
  EXPECT_FALSE(fs::exists(plat::UserCacheFolder() / "help")) << "the manual's start needs no copy";
  EXPECT_TRUE(user.met_.empty()) << Said();
}

TEST_F(AppCommands, TheUserLevelSwitchesAndAsksThePasswordWhenTheUserSaysSo) {
  CUserPrefs* prefs = gUserPrefs;
  ASSERT_NE(prefs, nullptr);
  ASSERT_EQ(prefs->GetUserLevel(), 2);
  auto checked = [] {
    TheMenuBarLayer().UpdateAllMenus();
    short menu = 0, item = 0;
    plat::MenuRef found = nullptr;
    gBartender->FindMenuItem(2005, &menu, &found, &item);
    plat::UInt16 mark = 0;
    plat::GetItemMark(found, item, &mark);
    return mark != plat::noMark;
  };
  gGopher = quote;
  EXPECT_TRUE(checked());
  Command(2005);
  EXPECT_EQ(prefs->GetUserLevel(), 1);
  EXPECT_FALSE(checked());
  Command(2005);
  EXPECT_EQ(prefs->GetUserLevel(), 2);
  EXPECT_TRUE(checked());

  // With the switch on, going back to the full level needs the password.
  prefs->SetPassword("pelican");
  prefs->SetPrefAttr(1, 0x80, true);
  Command(2005);
  ASSERT_EQ(prefs->GetUserLevel(), 1) << "going down asks nothing";
  {
    prefstest::ScriptedPrefsDialogs answers;
    answers.typed = {"heron", "gull", "tern"};
    Command(2005);
    EXPECT_EQ(prefs->GetUserLevel(), 1) << "refused";
    EXPECT_EQ(answers.prompts.size(), 1u);
    answers.typed = {"pelican"};
    answers.next = 0;
    Command(2005);
    EXPECT_EQ(prefs->GetUserLevel(), 2);
  }
  gPrefsDialogs = &dialogs;
}

TEST_F(AppCommands, ReloadingTheContactsBuildsTheListAgainOrLeavesItOnCancel) {
  MakeCustomers({"Acme Ltd", "Brill & Co"});
  Command(kCmdShowContactList);
  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCustList()->GetNumItems(), 2);
  // Closing writes the index; the reload deletes it before the list opens
  // again, so the new list comes from the files alone.
  Command(cmdClose);
  const fs::path index = home / contactindex::IndexFileName();
  ASSERT_TRUE(fs::exists(index));
  Command(kCmdShowContactList);
  list = ContactList();
  ASSERT_NE(list, nullptr);

  // Cancel: nothing changes.
  user.answers.push_back(DialogAnswerer::Escape());
  Command(kCmdRebuildContactList);
  EXPECT_EQ(ContactList(), list);
  EXPECT_TRUE(quote->GetFoldersScanned());

  // A third customer appears; the rebuild, reading every file, lists it.
  MakeCustomers({"Cato Farms"});
  user.answers.push_back([](CWindow* dialog) {
    auto* readAll = dynamic_cast<CPane*>(dialog->FindViewByID(kReadAllButton));
    ASSERT_NE(readAll, nullptr);
    const Point at = uitest::PaneCentreOnScreen(readAll);
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  });
  Command(kCmdRebuildContactList);
  ASSERT_EQ(user.met_.size(), 2u) << Said();
  EXPECT_NE(user.met_[1].message.find("Read every contact"), std::string::npos) << Said();
  list = ContactList();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->GetWindow(), nullptr);
  EXPECT_EQ(list->GetCustList()->GetNumItems(), 3);
  EXPECT_FALSE(gLoadAllContactsFromDisk) << "cleared when done";
  EXPECT_TRUE(quote->GetFoldersScanned()) << "the new list scanned the folders again";
}

TEST_F(AppCommands, OfficePropertiesComeForward) {
  CPropsDoc* props = quote->GetPropsDoc();
  ASSERT_NE(props, nullptr);
  Command(2073);
  ASSERT_NE(props->GetWindow(), nullptr);
  EXPECT_TRUE(props->GetWindow()->IsVisible());
  Command(kCmdShowContactList);
  ASSERT_NE(TheWindowLayer().TopWindow(), props->GetWindow());
  Command(2073);
  EXPECT_EQ(TheWindowLayer().TopWindow(), props->GetWindow()) << "selected again, not made twice";
  // The application goes with the window still open: the document takes
  // its window down before the lists the window's table shows.
}

TEST_F(AppCommands, AContextClickOnTheContactListPopsTheEditMenuWithTheListsMenu) {
  MakeCustomers({"Acme Ltd", "Brill & Co", "Cato Farms"});
  Command(kCmdShowContactList);
  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetTable(), nullptr);
  CPane* table = list->GetTable()->GetPane();
  plat::MenuRef edit = gBartender->FindMacMenu(kEditMenu);
  ASSERT_NE(edit, nullptr);
  UpdateMenus();
  const std::vector<std::string> before = ItemTexts(edit);
  const DimOption dimBefore = gBartender->Entry(gBartender->FindMenuIndex(kEditMenu))->dimOption;

  // What popped, and the user's choice of Select All in it.
  short popped = 0, submenu = 0;
  std::vector<std::string> shown;
  plat::SetPopUpMenuHook([&](plat::MenuRef menu, const Rect& frame) {
    popped = plat::GetMenuID(menu);
    shown = ItemTexts(menu);
    submenu = plat::GetMenuItemHierarchicalID(menu, 1);
    short selectAll = 0;
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i)
      if (plat::GetMenuItemText(menu, i) == "Select All") selectAll = i;
    const Point at = uitest::Centre(plat::MenuItemRect(menu, selectAll, frame));
    plat::ScriptMouse({{at, true}, {at, false}});
  });
  const Point at = uitest::PaneCentreOnScreen(table);
  Press(at, plat::kSecondaryButton);
  plat::SetPopUpMenuHook(nullptr);

  EXPECT_EQ(popped, kEditMenu);
  EXPECT_EQ(submenu, kContactListMenuID) << "the list's own menu is the first item's submenu";
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], plat::GetMenuTitle(gBartender->FindMacMenu(kContactListMenuID)));
  EXPECT_EQ(shown[1], "-");
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 2, shown.end()), before);
  EXPECT_EQ(list->GetTable()->GetSelectedCustomers().size(), 3u) << "the chosen command reached the list";
  // Afterwards the Edit menu is as it was, and is reset as before; its
  // items now name the customers selected, as the tool bar's idle update
  // of the menus leaves them.
  std::vector<std::string> after = ItemTexts(edit);
  ASSERT_EQ(after.size(), before.size()) << "the list's menu and its separator taken off again";
  for (std::string* text : {&after[2], &after[3], &after[5]})
    if (text->ends_with(" Customers")) text->resize(text->size() - std::string(" Customers").size());
  EXPECT_EQ(after, before);
  EXPECT_EQ(plat::GetMenuItemHierarchicalID(edit, 1), 0);
  EXPECT_EQ(gBartender->Entry(gBartender->FindMenuIndex(kEditMenu))->dimOption, dimBefore);

  // A Control-click is a context click too; the third button is none.
  struct Click {
    const char* what;
    plat::UInt16 button;
    plat::UInt32 modifiers;
    short pops;
  };
  const Click clicks[] = {{"control-click", plat::kPrimaryButton, plat::controlKey, kEditMenu},
                          {"third button", plat::kTertiaryButton, 0, 0}};
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.what);
    popped = 0;
    plat::SetPopUpMenuHook([&](plat::MenuRef menu, const Rect&) { popped = plat::GetMenuID(menu); });
    // With customers selected the edit commands are named after them.
    UpdateMenus();
    const std::vector<std::string> now = ItemTexts(edit);
    Press(at, c.button, c.modifiers);
    EXPECT_EQ(popped, c.pops);
    EXPECT_EQ(ItemTexts(edit), now);
  }
}

TEST_F(AppCommands, AWindowRenamedBySaveAsMovesToItsSortedPlaceInTheWindowMenu) {
  // A contact group "Zinc Traders" beside the clipboard's window.
  plat::FSSpec spec{};
  plat::PathToFSSpec(home / "Zinc Traders", &spec);
  {
    CMultiUserDoc group(0, 0, kGroupFileType);
    group.SetBuildsWindow(false);
    ASSERT_TRUE(group.DoSaveAs(&spec));
  }
  Command(cmdToggleClip);
  auto* group = new CCustGroupDoc();
  try {
    group->OpenFSFile(&spec);
  } catch (const CException& e) {
    delete group;
    FAIL() << "the group file did not open: " << e.Code();
  }
  ASSERT_NE(group->GetWindow(), nullptr);
  auto listed = [] {
    std::vector<std::string> titles;
    for (CWindow* w : gWindowMenu->GetWindows()) {
      Str255 title;
      w->GetTitle(title);
      titles.emplace_back(plat::PStringView(title));
    }
    return titles;
  };
  auto itemOf = [](const std::string& title) {
    plat::MenuRef menu = gBartender->FindMacMenu(kWindowMenuID);
    for (short i = gWindowMenu->GetFirstWindowItem(); i <= plat::CountMenuItems(menu); ++i)
      if (plat::GetMenuItemText(menu, i).rfind(title, 0) == 0) return i;
    return short(0);
  };
  ASSERT_EQ(listed(), (std::vector<std::string>{"Clipboard", "Zinc Traders"}));
  const short zincBefore = itemOf("Zinc Traders");

  // Saved under a new name, as a document whose copies are allowed is.
  group->SetCopiesAllowed(true);
  plat::FSSpec renamed{};
  plat::PathToFSSpec(home / "Amber Traders", &renamed);
  ASSERT_TRUE(group->DoSaveAs(&renamed));
  EXPECT_EQ(listed(), (std::vector<std::string>{"Amber Traders", "Clipboard"}));
  EXPECT_EQ(itemOf("Amber Traders"), gWindowMenu->GetFirstWindowItem());
  EXPECT_EQ(itemOf("Clipboard"), zincBefore);
}

}  // namespace cquote_app_commands_test
}  // namespace programtest
