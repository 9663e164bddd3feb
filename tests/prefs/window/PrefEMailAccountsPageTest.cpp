// The e-mail accounts page driven as a user drives it: the default
// account's fixed switches, accounts that go through the default one, a
// plug-in without server settings, New and Delete, the two account check
// actions, and the passwords, which stay in the user's own store and show
// only as a fixed mask.

#include "prefs/window/PrefEMailAccountsPage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "framework/app/CApplication.h"
#include "framework/documents/CClipboard.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailRecords.h"
#include "platform/memory/Memory.h"
#include "prefs/CEMailAccount.h"
#include "prefs/MailPasswords.h"
#include "prefs/PluginChoicePop.h"
#include "store/objects/CObjectList.h"
#include "tests/prefs/window/PrefWindowFixture.h"
#include "ui/controls/C7IconButton.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/SpecialFields.h"

namespace prefwindowtest {
namespace pref_email_accounts_page_test {

// Sets up two accounts, a default one with servers of its own and a second that goes through it,
// and drives the accounts page over them. SetUp stores both before the window opens; a test then
// queues steps with OnPage and OnDialog, and RunWindowAt plays them in order. Afterwards the test
// compares the stored record, the user's password store and, for fetching, the mail store. Rows of
// the table count from 0 but accounts in a list from 1, so ClickRow(0) and AccountOf(record, 1)
// mean the same account.
constexpr long kOfficeID = 101;
constexpr long kSalesID = 202;
// The three passwords are 12, 13 and 10 characters long, so a mask of 8 matches none of them and a
// mask that followed the length would be noticed.
constexpr const char* kReceiveSecret = "Rcv_Secret_1";
constexpr const char* kSendSecret = "Snd_Secret_22";
constexpr const char* kSalesSecret = "Sales_Pw_3";
// Registered for both directions and without the flag for server settings, so it appears in both
// popups, as item 2 of each.
constexpr const char* kBridge = "Outside Bridge";
// Clicking this opens a dialog, so the step after it is an OnDialog.
constexpr short kFetchButtonItem = 34;

class AccountsPageTest : public PrefWindowTest {
 protected:
  void SetUp() override {
    PrefWindowTest::SetUp();
    // The popups are compared with exact lists, so plug-ins registered earlier must go first.
    ClearPrintPlugIns();
    RegisterPrintPlugin("Vendiquill POP", nullptr, kPlugInReceive, 10, kPlugInNeedsServer);
    RegisterPrintPlugin("Vendiquill SMTP", nullptr, kPlugInSend, 10, kPlugInNeedsServer);
    RegisterPrintPlugin(kBridge, nullptr, kPlugInReceive | kPlugInSend, 0, 0);
    CObjectList* list = prefs->GetEMailAccountList();
    // Empties the list so that the accounts appended below are certain to be the first and the
    // second; the first is the default one.
    list->DisposeItems();
    auto* office = new CEMailAccount;
    office->SetID(kOfficeID);
    office->name = "Office";
    office->address = "office@example.com";
    office->attributes = kAccountLeaveOnServer | kAccountSendAuthenticates;
    office->receiveServer = "pop.example.com";
    office->receiveUser = "office";
    office->receivePassword = kReceiveSecret;
    office->daysOnServer = 5;
    office->sendServer = "smtp.example.com";
    office->sendUser = "office";
    office->sendPassword = kSendSecret;
    list->Append(office);
    auto* sales = new CEMailAccount;  // through the default both ways
    sales->SetID(kSalesID);
    sales->name = "Sales";
    sales->address = "sales@example.com";
    // Left-over server and password of an account that uses neither. They are here so that the
    // tests can see them removed when the page is stored.
    sales->receiveServer = "old.example.com";
    sales->receivePassword = kSalesSecret;
    list->Append(sales);
    // Stored before any window opens, so that the user's password store has entries for the page
    // to mask.
    prefs->StorePrefs();
  }
  // The mail store goes before the application it was made under, and the application lets go of
  // the test's properties before it is destroyed. The globals are saved just before the reset and
  // put back just after it. The base class comes last, since it ends what the test itself runs on.
  void TearDown() override {
    CMailCentre::DisposeMailCentre();
    if (app) {
      app->SetPropsDoc(nullptr);
      Keep kept;
      app.reset();
      kept.Restore();
    }
    ClearPrintPlugIns();
    PrefWindowTest::TearDown();
  }

  using Keep = KeepRunningApplication;
  // The mail store can be made: an application whose properties file is the test's.
  void MakeApplication() {
    // The mail records are registered before the application and its properties are set up, so
    // that the store can be made when a fetch asks for it.
    RegisterMailRecords();
    Keep kept;
    app = std::make_unique<CKeelixApp>();
    kept.Restore();
    std::filesystem::create_directories(folder / "home");
    app->SetHomeFolder(folder / "home");
    app->SetPropsDoc(props);
  }

  // Gives null when there is no window or the page has not been made, which OnPage uses to tell
  // that the page is not there.
  static CPrefEMailAccountsPane* Page() {
    return Window() ? dynamic_cast<CPrefEMailAccountsPane*>(MadePage(kPrefEMailAccountsPage)) : nullptr;
  }
  static CEMailAccountsTable* Table() { return Page() ? Page()->GetTable() : nullptr; }
  // A step on the page; when something else is in front the test fails
  // and the window is cancelled.
  void OnPage(std::function<void()> step) {
    user.steps.push_back([this, step](CWindow*) {
      if (Page() && Window() == TheWindowLayer().TopWindow()) {
        step();
        return;
      }
      // The steps still queued were written for this page, so they are dropped, and closing
      // everything ends the run instead of leaving the window open with no one to drive it.
      ADD_FAILURE() << "the accounts page is not in front";
      user.steps.clear();
      CloseAll();
    });
  }
  // A click on a button of the dialog in front of the window.
  void OnDialog(long command) {
    user.steps.push_back([command](CWindow*) {
      auto* dialog = dynamic_cast<CDialog*>(TheWindowLayer().TopWindow());
      ASSERT_NE(dialog, nullptr);
      // The preferences window can pass the cast to CDialog too, so this check is what tells a
      // real dialog in front from the window itself.
      ASSERT_FALSE(dialog->GetBasedOn(kClassCPrefWindow)) << "no dialog in front";
      ClickView(dialog->FindButton(command));
    });
  }
  static void ClickRow(short row) { ClickAt(uitest::Centre(uitest::CellOnScreen(Table(), Point{row, 0}))); }
  // Here, as in Clickable and Visible, an item that is not on the page gives false.
  static bool Checked(short item) {
    auto* box = dynamic_cast<CControl*>(PageItem(item));
    return box && box->GetValue() != 0;
  }
  static bool Clickable(short item) { return PageItem(item) && PageItem(item)->GetWantsClicks(); }
  static bool Visible(short item) { return PageItem(item) && PageItem(item)->IsVisible(); }
  // Menu items count from 1. A missing popup gives an empty list, which then differs from the
  // names a test expects.
  static std::vector<std::string> PopupItems(short item) {
    std::vector<std::string> items;
    auto* pop = dynamic_cast<CBroadcastPop*>(PageItem(item));
    for (short i = 1; pop && i <= pop->GetMenu()->GetNumItems(); ++i) items.push_back(pop->GetMenu()->GetItemString(i));
    return items;
  }
  // The bytes in a handle carry no end mark, so the length comes from the handle's size. The
  // result is a copy, which lets callers dispose of the handle afterwards.
  static std::string Bytes(Handle h) {
    return h && *h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
  }
  // What a field holds, and what it shows.
  static std::string Text(short item) {
    // Reads the handle that belongs to the field, so it is not disposed of here. For a masked
    // password this is empty, while Shown gives the mask.
    auto* field = dynamic_cast<CEditText*>(PageItem(item));
    return field ? Bytes(field->GetTextHandle()) : "<none>";
  }
  static std::string Shown(short item) {
    auto* field = dynamic_cast<CEditText*>(PageItem(item));
    if (!field) return "<none>";
    // Unlike the handle in Text, this one is a copy made for the caller, who has to dispose of it.
    Handle h = field->CopyTextRange(0, field->GetLength());
    std::string s = Bytes(h);
    plat::DisposeHandle(h);
    return s;
  }
  static std::string Clip() {
    Handle h = nullptr;
    if (!gClipboard || !gClipboard->GetData(FourCC("TEXT"), &h)) return "<none>";
    std::string s = Bytes(h);
    plat::DisposeHandle(h);
    return s;
  }
  // The password the user's store keeps for the account and direction, "" for none.
  static std::string StoredPassword(long id, unsigned char direction) {
    for (const mailpasswords::Entry& e : mailpasswords::ReadStore())
      if (e.accountID == id && e.direction == direction) return e.password;
    return {};
  }
  // Counts from 1 and gives null past the end of the list.
  static CEMailAccount* AccountOf(CUserPrefs* record, long n) {
    CObjectList* list = record->GetEMailAccountList();
    return n <= list->GetNumItems() ? static_cast<CEMailAccount*>(list->NthItem(n)) : nullptr;
  }
  static std::string Str(const CString& s) { return std::string(static_cast<const char*>(s), std::size_t(s.length())); }

  // Empty unless a test calls MakeApplication; TearDown looks at this before taking it down.
  std::unique_ptr<CKeelixApp> app;
};

TEST_F(AccountsPageTest, TheDefaultAccountViaAccountsNewAndAPlugInWithoutServerSettings) {
  OnPage([&] {
    // The popups list the plug-ins of their kind only.
    EXPECT_EQ(PopupItems(kAccountReceivePopItem), (std::vector<std::string>{"Vendiquill POP", kBridge}));
    EXPECT_EQ(PopupItems(kAccountSendPopItem), (std::vector<std::string>{"Vendiquill SMTP", kBridge}));
    // The default account: items 8 and 19 off and out of reach, its servers shown.
    EXPECT_FALSE(Checked(kAccountReceiveViaItem));
    EXPECT_FALSE(Checked(kAccountSendViaItem));
    EXPECT_FALSE(Clickable(kAccountReceiveViaItem));
    EXPECT_FALSE(Clickable(kAccountSendViaItem));
    EXPECT_TRUE(Visible(kAccountReceivePanelItem));
    EXPECT_TRUE(Visible(kAccountSendPanelItem));
    EXPECT_EQ(Text(kAccountReceiveServerItem), "pop.example.com");
    EXPECT_EQ(Text(kAccountDaysItem), "5");
    EXPECT_TRUE(Checked(kAccountLeaveItem));
    EXPECT_TRUE(Checked(kAccountCheckItem));
    // Selecting another account is the last act of the step, so that the next step finds its
    // fields already shown.
    ClickRow(1);
  });
  OnPage([&] {
    // An account through the default one: switches on, no check box, no panels.
    EXPECT_TRUE(Checked(kAccountReceiveViaItem));
    EXPECT_TRUE(Checked(kAccountSendViaItem));
    EXPECT_TRUE(Clickable(kAccountReceiveViaItem));
    EXPECT_FALSE(Visible(kAccountCheckItem));
    EXPECT_FALSE(Visible(kAccountCheckNoteItem));
    EXPECT_FALSE(Visible(kAccountReceivePanelItem));
    EXPECT_FALSE(Visible(kAccountSendPanelItem));
    ClickView(Table()->GetNewButton());
  });
  OnPage([&] {
    TableCell cell{0, 0};
    ASSERT_TRUE(Table()->GetSelect(true, &cell));
    // Rows 0 and 1 are Office and Sales, so the new account stands in row 2.
    EXPECT_EQ(cell.v, 2) << "the new account is selected";
    EXPECT_EQ(Text(kAccountNameItem), plat::IndString(128, 5));
    EXPECT_TRUE(Checked(kAccountReceiveViaItem)) << "a new account receives through the default one";
    EXPECT_TRUE(Checked(kAccountSendViaItem));
    TypeIntoPageItem(kAccountNameItem, "Spare");
  });
  OnPage([&] { ClickRow(0); });
  // Item 2 is the bridge, after Vendiquill POP. Row 0 was selected in the step before, so this
  // changes the default account.
  OnPage([&] { ChoosePageItemPopup(kAccountReceivePopItem, 2); });
  OnPage([&] {
    EXPECT_FALSE(Visible(kAccountReceivePanelItem)) << "the bridge needs no server";
    EXPECT_TRUE(Visible(kAccountCheckItem));
    // Turns off the login for sending, which Office had on from SetUp. After OK its send user and
    // send password must be gone, though the send server stays.
    ClickPageItem(kAccountSendLoginItem);
  });
  OnPage([&] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefEMailAccountsPage));

  auto stored = StoredPrefs();
  ASSERT_EQ(stored->GetEMailAccountList()->GetNumItems(), 3);
  struct Case {
    long n;
    const char* name;
    const char* receivePlugin;
    const char* receiveServer;
    const char* sendServer;
    const char* sendUser;
    // All of setBits must be on and all of clearBits off; a bit named in neither is not looked at.
    short setBits, clearBits;
  };
  const Case cases[] = {
      // The bridge: receive server gone, leave-on-server kept; the send login turned off.
      {1, "Office", kBridge, "", "smtp.example.com", "", kAccountLeaveOnServer,
       kAccountSendAuthenticates | kAccountNoMailCheck},
      // Through the default account: its old server texts go and it is not checked itself.
      {2, "Sales", "Vendiquill POP", "", "", "", kAccountReceiveViaDefault | kAccountSendViaDefault | kAccountNoMailCheck,
       0},
      {3, "Spare", "Vendiquill POP", "", "", "", kAccountReceiveViaDefault | kAccountSendViaDefault | kAccountNoMailCheck,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CEMailAccount* a = AccountOf(stored.get(), c.n);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Str(a->name), c.name);
    EXPECT_EQ(Str(a->receivePlugin), c.receivePlugin);
    EXPECT_EQ(Str(a->receiveServer), c.receiveServer);
    // A receive user is expected only beside a receive server. No row here keeps a server, so it
    // must be empty for each of them, including Office, whose user went with the panel.
    EXPECT_EQ(Str(a->receiveUser), c.receiveServer[0] ? "office" : "");
    EXPECT_EQ(Str(a->sendServer), c.sendServer);
    EXPECT_EQ(Str(a->sendUser), c.sendUser);
    EXPECT_EQ(a->attributes & c.setBits, c.setBits);
    EXPECT_EQ(a->attributes & c.clearBits, 0);
  }
  EXPECT_EQ(AccountOf(stored.get(), 1)->GetID(), kOfficeID);
  EXPECT_EQ(AccountOf(stored.get(), 2)->GetID(), kSalesID);
  // The new account needs an ID of its own that is not zero, since stored passwords are looked up
  // by account ID and must not be mixed up with those of another account.
  const long spare = AccountOf(stored.get(), 3)->GetID();
  EXPECT_NE(spare, 0);
  EXPECT_NE(spare, kOfficeID);
  EXPECT_NE(spare, kSalesID);
  // Where a panel went, or the login, its stored password went too.
  EXPECT_EQ(StoredPassword(kOfficeID, mailpasswords::kReceive), "");
  EXPECT_EQ(StoredPassword(kOfficeID, mailpasswords::kSend), "");
  EXPECT_EQ(StoredPassword(kSalesID, mailpasswords::kReceive), "");
}

TEST_F(AccountsPageTest, StoredPasswordsShowAsAMaskAndStayInTheUsersStore) {
  OnPage([&] {
    // Nothing of either stored password, nor of their lengths, is in the fields.
    for (short item : {kAccountReceivePasswordItem, kAccountSendPasswordItem}) {
      SCOPED_TRACE(item);
      EXPECT_EQ(Text(item), "");
      EXPECT_EQ(Shown(item), "********");
      EXPECT_TRUE(dynamic_cast<CPasswordField*>(PageItem(item))->ShowsStoredMask());
    }
    // The page works on copies of the accounts. Their password fields must be empty, so that a
    // stored password cannot reach the page by way of its account.
    CObjectList* copies = Table()->GetAccounts();
    for (long i = 1; i <= copies->GetNumItems(); ++i) {
      auto* copy = static_cast<CEMailAccount*>(copies->NthItem(i));
      EXPECT_TRUE(copy->receivePassword.IsEmpty() && copy->sendPassword.IsEmpty()) << "copy " << i;
    }
    SaveWindowPNG("email-accounts-page.png");
    // Puts a known text on the clipboard first. If copying from the password field put anything
    // there, even the mask, the next step would no longer find it.
    Handle kept = plat::NewHandle(4);
    std::memcpy(*kept, "kept", 4);
    gClipboard->PutData(FourCC("TEXT"), kept);
    plat::DisposeHandle(kept);
    auto* field = dynamic_cast<CPasswordField*>(PageItem(kAccountReceivePasswordItem));
    ASSERT_TRUE(field->BecomeGopher(true));
    field->SelectAll(true);
    // The key is only posted here and is handled after this step, so its effect on the clipboard
    // is looked at in the next one. The field was made the target and fully selected so that the
    // copy command had something to take.
    PostKey('c', 0, plat::cmdKey);
  });
  OnPage([&] {
    EXPECT_EQ(Clip(), "kept");
    // Leaving the account and coming back keeps the stored ones masked.
    ClickRow(1);
  });
  OnPage([&] { ClickRow(0); });
  OnPage([&] {
    EXPECT_TRUE(dynamic_cast<CPasswordField*>(PageItem(kAccountReceivePasswordItem))->ShowsStoredMask());
    // Only the send password is typed over; the receive password stays masked, so one run covers
    // both a kept and a replaced password.
    TypeIntoPageItem(kAccountSendPasswordItem, "Fresh_Send_9");
  });
  OnPage([&] {
    EXPECT_EQ(Text(kAccountSendPasswordItem), "Fresh_Send_9");
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefEMailAccountsPage)) << "a stored password fills the required field";

  EXPECT_EQ(StoredPassword(kOfficeID, mailpasswords::kReceive), kReceiveSecret) << "untouched: kept";
  EXPECT_EQ(StoredPassword(kOfficeID, mailpasswords::kSend), "Fresh_Send_9") << "typed: replaced";
  EXPECT_EQ(StoredPassword(kSalesID, mailpasswords::kReceive), "") << "shown with its panel hidden: removed";
  // The program's record still has them for its logins.
  EXPECT_EQ(Str(AccountOf(prefs, 1)->receivePassword), kReceiveSecret);
  // Searches the raw bytes of the properties file for the old passwords and the new one, so a
  // password left in any record of the file would be found.
  const std::string file = FileBytes(PropsPath());
  for (const char* secret : {kReceiveSecret, kSendSecret, kSalesSecret, "Fresh_Send_9"})
    EXPECT_EQ(file.find(secret), std::string::npos) << secret;
}

TEST_F(AccountsPageTest, DeletingStopsAtTheLastAccount) {
  OnPage([&] {
    EXPECT_TRUE(Table()->GetDeleteButton()->IsActive());
    // Selects Sales, since Delete works on the selected account. The default account is the one
    // that must be left.
    ClickRow(1);
  });
  OnPage([&] { ClickView(Table()->GetDeleteButton()); });
  OnPage([&] {
    EXPECT_EQ(Table()->GetAccounts()->GetNumItems(), 1);
    EXPECT_EQ(Text(kAccountNameItem), "Office") << "the remaining account shows";
    EXPECT_EQ(Table()->CheckCanClear(), 0);
    // Sends the command straight to the table, so that the refusal has to come from the table
    // itself and not just from an inactive button.
    Table()->DoCommand(cmdClear);
    EXPECT_EQ(Table()->GetAccounts()->GetNumItems(), 1) << "the last account stays";
    PressOK();
  });
  ASSERT_TRUE(RunWindowAt(kPrefEMailAccountsPage));
  auto stored = StoredPrefs();
  ASSERT_EQ(stored->GetEMailAccountList()->GetNumItems(), 1);
  EXPECT_EQ(AccountOf(stored.get(), 1)->GetID(), kOfficeID);
  EXPECT_EQ(StoredPassword(kOfficeID, mailpasswords::kReceive), kReceiveSecret);
  // The deleted account's password goes from the user's store with it, while the one for Office is
  // untouched.
  EXPECT_EQ(StoredPassword(kSalesID, mailpasswords::kReceive), "");
}

TEST_F(AccountsPageTest, TheCheckActionsFetchAgainOnOKOrFetchNow) {
  // Needed before the window opens, because Fetch Now makes the mail store at once and that store
  // needs an application with a properties file.
  MakeApplication();
  // Fetch everything again at the next check: stored with the window.
  OnPage([&] { ClickPageItem(kFetchButtonItem); });
  // The first dialog offers the kinds of fetch and the second asks for an OK, so each action takes
  // two dialog steps. The first button answers to the cancel command although it chooses an
  // action.
  OnDialog(cmdCancel);  // the button titled "Fetch All Again"
  OnDialog(cmdOK);
  // Fetch now: at once, whatever becomes of the window.
  OnPage([&] {
    // Asking to fetch everything again counts as a change of the window, so OK has become active.
    EXPECT_TRUE(OKActive());
    ClickPageItem(kFetchButtonItem);
  });
  OnDialog(cmdChoose2Other);  // "Fetch Now"
  OnDialog(cmdOK);
  OnPage([&] { PressOK(); });
  ASSERT_TRUE(RunWindowAt(kPrefEMailAccountsPage));

  auto stored = StoredPrefs();
  // The request to fetch all again is kept as an attribute of the selected account only, so Sales
  // must not have it.
  EXPECT_TRUE(AccountOf(stored.get(), 1)->GetAttr(kAccountPluginState));
  EXPECT_FALSE(AccountOf(stored.get(), 2)->GetAttr(kAccountPluginState));
  CMailCentre* store = CMailCentre::GetExisting();
  ASSERT_NE(store, nullptr);
  // Exactly one fetch waits: the one from Fetch Now. Fetch All Again adds none, as it only marks
  // the account for the next check.
  ASSERT_EQ(store->GetPendingFetches().size(), 1u);
  const CMailCentre::PendingFetch& fetch = store->GetPendingFetches().front();
  EXPECT_EQ(fetch.account->GetID(), kOfficeID);
  EXPECT_TRUE(fetch.userAsked);
  EXPECT_FALSE(fetch.quiet);
  // The page's copies hold no passwords, so the fetch must have been given an account that still
  // has its own.
  EXPECT_EQ(Str(fetch.account->receivePassword), kReceiveSecret) << "the login has its password";
}

}  // namespace pref_email_accounts_page_test
}  // namespace prefwindowtest
