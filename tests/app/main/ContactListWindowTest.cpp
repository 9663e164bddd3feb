// The contact list as a user meets it: chosen from the Window menu, its
// window lists the customer files of the office's folders, comes forward
// when chosen again, and closing it writes the index the next opening
// reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "app/office/OfficeFolderScan.h"
#include "contacts/CCustListPane.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/ContactIndexForm.h"
#include "contacts/records/CustListTable.h"
#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/events/Events.h"
#include "platform/text/Utf8.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/app/main/QuietStart.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/contacts/CustListPaneReading.h"
#include "tests/framework/app/ProgramFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "framework/app/CDirector.h"
#include "framework/app/WindowLayer.h"
#include "ui/menus/CWindowMenu.h"

namespace programtest {
namespace contact_list_window_test {

namespace fs = std::filesystem;

// The program's own bar, as its start makes it.
class ContactListBar : public BartenderLayer {
 protected:
  std::unique_ptr<CBartender> NewBartender(short barId) override {
    CBartenderQ::cUserPrefsReady = true;
    auto bar = std::make_unique<CBartenderQ>(barId);
    bar->ParseStartupMenus();
    return bar;
  }
};

// A click where the user clicks, `clicks` counting a double click.
void PostClickAt(Point at, unsigned short clicks = 1) {
  plat::ScriptMouse({{at, true}, {at, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at,
                   .clickCount = clicks});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
}
void PostKeyChar(char c) {
  plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                   .kind = plat::kEventRawKeyDown,
                   .character = plat::UInt32(static_cast<unsigned char>(c))});
}

struct Customer {
  const char* name;
  const char* contact;
  const char* town;
};

class ContactListWindow : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetMenuBarLayer(&bar);
    auto made = std::make_unique<CQuoteApp>();
    quote = made.get();
    app = std::move(made);
    office = quietstart::Home();
    quote->SetHomeFolder(quietstart::Home());
    quote->IQuoteApp();
    quote->StartUpAction(0);
  }
  void TearDown() override {
    app.reset();
    // The closed list's customers wait for idle turns that will not come.
    CQuoteApp::DisposePendingLists();
    SetMenuBarLayer(nullptr);
    // The home folder is the test program's: what this test made goes.
    std::error_code ec;
    for (const std::string& name : made) fs::remove(office / name, ec);
    fs::remove(office / contactindex::IndexFileName(), ec);
    ProgramTest::TearDown();
  }
  // Customer files of their own in the home folder,
  // saved as the program saves a new customer, then found by the office's
  // folder scan.
  void MakeCustomers(const std::vector<Customer>& customers) {
    const OSType signature = gSignature;
    gSignature = kCustCreator;
    for (const Customer& c : customers) {
      auto* customer = new CCustomer(false);
      CCustInfo doc(customer, kLoadMaskAll, false, true, true);
      customer->SetName(c.name);
      customer->SetContactLast(c.contact, 1);
      customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
      customer->GetAddressByIndex(1)->SetTown(c.town);
      plat::FSSpec spec{};
      // A file still to be made: its specification comes with fnfErr.
      (void)plat::PathToFSSpec(office / c.name, &spec);
      ASSERT_TRUE(doc.DoSaveAs(&spec));
      made.push_back(c.name);
    }
    gSignature = signature;
    office::ScanAppFolder(office::kScanFirstUse);
  }
  short ContactListItem() {
    TheMenuBarLayer().UpdateAllMenus();
    plat::MenuRef menu = gBartender->FindMacMenu(kWindowMenuID);
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i)
      if (plat::GetMenuItemText(menu, i) == "Contact List") return i;
    return 0;
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    CContactList* list = ContactList();
    if (!list || !list->GetTable()) return names;
    CObjectList* shown = list->GetTable()->GetDisplayList();
    for (long i = 1; i <= shown->GetNumItems(); ++i)
      names.push_back(StdString(static_cast<CCustomer*>(shown->NthItem(i))->GetName()));
    std::sort(names.begin(), names.end());
    return names;
  }

  ContactListBar bar;
  quietstart::QuietDialogs dialogs;
  CQuoteApp* quote = nullptr;
  fs::path office;
  std::vector<std::string> made;
};

TEST_F(ContactListWindow, ChosenFromTheWindowMenuItListsTheOfficesCustomers) {
  MakeCustomers({{"Acme Ltd", "Ada Brown", "Leeds"},
                 {"Brill & Co", "Ben Carter", "York"},
                 {"Cato Farms", "Cora Dale", "Leeds"}});
  const short item = ContactListItem();
  ASSERT_NE(item, 0) << "the Window menu offers the contact list";
  RunWith([item] { PickMenuItem(kWindowMenuID, item); });

  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr);
  CWindow* window = list->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(plat::FrontNonFloatingWindow(), window->GetMacWindow());
  Str255 title;
  window->GetTitle(title);
  EXPECT_EQ(std::string(plat::PStringView(title)), "Contact List");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Acme Ltd", "Brill & Co", "Cato Farms"}));
  // The new window lies along the bottom of the screen.
  Rect frame;
  plat::GetWindowBounds(window->GetMacWindow(), plat::kWindowStructureRgn, &frame);
  EXPECT_GT(frame.top, kScreenHeight / 2);
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "contact-list-window.png", plat::ScreenBounds()),
            plat::noErr);

  // Chosen again, the same list comes forward.
  RunWith([item] { PickMenuItem(kWindowMenuID, item); });
  EXPECT_EQ(ContactList(), list);

  // Closing the window writes the index; the next opening reads it.
  RunWith([] { PostCommandKey('W'); });
  EXPECT_EQ(ContactList(), nullptr);
  EXPECT_TRUE(fs::exists(quietstart::Home() / contactindex::IndexFileName()));
  RunWith([item] { PickMenuItem(kWindowMenuID, item); });
  ASSERT_NE(ContactList(), nullptr);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Acme Ltd", "Brill & Co", "Cato Farms"}));
}

// What the user answers when the index cannot be written.
struct SaveAnswer {
  const char* what;
  char key;
  unsigned char keyCode;
  bool stopsTrying;
};

TEST_F(ContactListWindow, AFailedSaveAsksWhetherToStopTrying) {
  MakeCustomers({{"Acme Ltd", "Ada Brown", "Leeds"}});
  const short item = ContactListItem();
  RunWith([item] { PickMenuItem(kWindowMenuID, item); });
  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr);
  // A folder where the index belongs: the safe save cannot put the new
  // index in its place.
  const fs::path index = office / contactindex::IndexFileName();
  fs::remove(index);
  fs::create_directory(index);
  const SaveAnswer answers[] = {
      {"Return: stop until the list changes", 13, 0x24, true},
      {"Escape: keep trying", 27, plat::kEscapeKeyCode, false},
  };
  for (const SaveAnswer& a : answers) {
    SCOPED_TRACE(a.what);
    list->SetChangedCustomer(true);
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .character = plat::UInt32(static_cast<unsigned char>(a.key)),
                     .keyCode = a.keyCode});
    bool failed = false;
    try {
      (void)list->SaveMyFile();
    } catch (const CException&) {
      failed = true;
    }
    EXPECT_TRUE(failed) << "the failure passes on";
    EXPECT_EQ(list->GetChangedCustomer(), !a.stopsTrying);
  }
  fs::remove(index);
}

TEST_F(ContactListWindow, AnIndexThatCannotBeWrittenDoesNotKeepTheListClosed) {
  MakeCustomers({{"Acme Ltd", "Ada Brown", "Leeds"}});
  const fs::path index = office / contactindex::IndexFileName();
  fs::create_directory(index);
  const short item = ContactListItem();
  RunWith([item] {
    PickMenuItem(kWindowMenuID, item);
    // The question of the failed save: keep trying.
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .character = 27,
                     .keyCode = plat::kEscapeKeyCode});
  });
  CContactList* list = ContactList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetWindow(), nullptr);
  EXPECT_TRUE(list->GetWindow()->IsVisible());
  EXPECT_EQ(Listed(), std::vector<std::string>{"Acme Ltd"});
  EXPECT_TRUE(list->GetChangedCustomer()) << "still to be written";
  EXPECT_NE(list->GetCheckChore(), nullptr);
  fs::remove(index);
}

// How the user opens a customer from the list: the list as it stands
// (filtered by "harb" and Return, or whole), then a double click on the
// row. The window's customer takes the listed one's place; every row must
// then still hold a customer the list holds, through a save of the window
// and its closing.
struct OpenFromList {
  const char* what;
  const char* filter;  // typed in the filter row; null takes the row away
  const char* count;   // the count the list shows before the double click
};

TEST_F(ContactListWindow, OpeningACustomerFromTheListKeepsEveryRowsCustomer) {
  const OpenFromList cases[] = {
      {"filtered", "harb", "1 Customer of 2"},
      {"whole", nullptr, "2 Customers"},
  };
  MakeCustomers({{"Acme Ltd", "Ada Brown", "Leeds"}, {"Harbour Supplies", "Hal Smith", "Hull"}});
  const short item = ContactListItem();
  for (const OpenFromList& c : cases) {
    SCOPED_TRACE(c.what);
    RunWith([item] { PickMenuItem(kWindowMenuID, item); });
    CContactList* list = ContactList();
    ASSERT_NE(list, nullptr);
    auto* pane = dynamic_cast<CCustListPane*>(list->GetTable());
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->GetFilterRows().empty());
    CView* text = pane->GetRowPane(0)->FindMyViewByID(c.filter ? kFilterRowText : kFilterRowRemove);
    ASSERT_NE(text, nullptr);
    const Point at = uitest::PaneCentreOnScreen(dynamic_cast<CPane*>(text));
    RunWith([&] {
      PostClickAt(at);
      if (!c.filter) return;
      for (const char* k = c.filter; *k; ++k) PostKeyChar(*k);
      PostKeyChar('\r');
    });
    EXPECT_EQ(custlistreading::CountText(pane), c.count);
    ASSERT_GE(pane->GetDisplayList()->GetNumItems(), 1);
    const Point row = uitest::Centre(uitest::CellOnScreen(pane, Point{0, 1}));
    RunWith([&] { PostClickAt(row); });
    RunWith([&] { PostClickAt(row, 2); });
    CWindow* window = list->GetWindow();
    ASSERT_NE(window, nullptr);
    CCustInfo* opened = nullptr;
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* info = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo))) opened = info;
    ASSERT_NE(opened, nullptr) << "the double click opens the customer";
    ASSERT_NE(opened->GetWindow(), nullptr);
    EXPECT_EQ(TheWindowLayer().TopWindow(), opened->GetWindow()) << "the customer's window is in front";
    auto shownAreListed = [&](const char* when) {
      CObjectList* shown = pane->GetDisplayList();
      for (long i = 1; i <= shown->GetNumItems(); ++i)
        EXPECT_TRUE(list->GetCustList()->Contains(shown->NthItem(i))) << "row " << i << " " << when;
    };
    shownAreListed("after the window opened");
    window->Update();
    // The customer's window saved and closed: the row takes its news.
    RunWith([] { PostCommandKey('S'); });
    RunWith([] { PostCommandKey('W'); });
    ASSERT_EQ(ContactList(), list);
    shownAreListed("after the window was saved and closed");
    window->Select();
    window->Update();
    RunWith([] { PostCommandKey('W'); });
    ASSERT_EQ(ContactList(), nullptr);
  }
}

// The index cannot be written (a folder stands where it belongs) and the
// list has changed: how the user ends the list, or the program, and what
// is asked on the way. Neither answer to the question keeps the list open,
// the question is not asked again once the user said to stop trying, and a
// quit (the desktop's signal among them) asks nothing.
struct EndingTheList {
  const char* what;
  char command;       // Command with this key: W closes the list, Q quits
  char answer;        // to the question of the failed save; 0: none is asked
  bool stoppedFirst;  // an earlier write had failed and the user said to stop
};

TEST_F(ContactListWindow, AnIndexThatCannotBeSavedNeverKeepsTheListOrTheProgramOpen) {
  const EndingTheList cases[] = {
      {"close, stop trying", 'W', '\r', false},
      {"close, keep trying", 'W', 27, false},
      {"close after the user stopped the tries", 'W', 0, true},
      {"quit after the user stopped the tries", 'Q', 0, true},
  };
  MakeCustomers({{"Acme Ltd", "Ada Brown", "Leeds"}});
  const fs::path index = office / contactindex::IndexFileName();
  const short item = ContactListItem();
  DialogAnswerer user;
  quote->AssignIdleChore(&user);
  auto answer = [&user](char key) {
    user.answers.push_back([key](CWindow*) { DialogAnswerer::PostKey(key, key == 27 ? plat::kEscapeKeyCode : 0); });
  };
  for (const EndingTheList& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(index);
    RunWith([item] { PickMenuItem(kWindowMenuID, item); });
    CContactList* list = ContactList();
    ASSERT_NE(list, nullptr);
    fs::remove_all(index);
    fs::create_directory(index);
    list->SetChangedCustomer(true);
    user.met_.clear();
    if (c.stoppedFirst) {
      // As the list's check meets it: the question, answered "stop trying".
      answer('\r');
      RunWith([list] {
        try {
          (void)list->SaveMyFile();
        } catch (const CException&) {
        }
      });
      ASSERT_EQ(user.met_.size(), 1u) << user.met_.back().message;
    }
    user.met_.clear();
    plat::ClearAlertsShown();
    if (c.answer) answer(c.answer);
    RunWith([&] { PostCommandKey(c.command); });
    EXPECT_EQ(ContactList(), nullptr) << "the list closed";
    EXPECT_EQ(user.met_.size(), c.answer ? 1u : 0u);
    for (const DialogMet& met : user.met_)
      EXPECT_NE(met.message.find("contact list could not be saved"), std::string::npos) << met.message;
    for (const plat::AlertShown& shown : plat::AlertsShown())
      ADD_FAILURE() << "alert " << shown.alertId << ": " << shown.params[0];
    user.answers.clear();
    if (c.command == 'Q') {
      EXPECT_FALSE(quote->IsRunning()) << "the program quit";
    }
  }
  quote->CancelIdleChore(&user);
  fs::remove_all(index);
}

}  // namespace contact_list_window_test
}  // namespace programtest
