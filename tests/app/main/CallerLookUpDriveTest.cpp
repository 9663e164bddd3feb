// The caller-identification monitor of a running program, on a scripted
// modem: a known caller's customer window comes forward on the phone line
// that rang, or a memo of the call is filed in the history; an unknown
// caller is logged with the name the line sent.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/main/CQuoteApp.h"
#include "comms/CDialMonitor.h"
#include "comms/CallerCalls.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/ContactFolder.h"
#include "contacts/window/CCustWindow.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/WindowLayer.h"
#include "platform/clock/Ticks.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/main/ContactGroups.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/comms/FakeModem.h"
#include "ui/tables/CPhoneList.h"
#include "util/dates/DateTime.h"

namespace programtest {
namespace caller_lookup_drive_test {

// Starts the program with two known customers and a scripted modem. A test calls Listen to set up
// the monitor, Ring to play a call until it is logged, then Newest and the OnlyCustomer helpers to
// see what the call did. Ring and Newest both work on the callerLog in the user's preferences.
class CallerLookUpDrive : public CustomerDriveTest {
 protected:
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    ForgetDefContactFolder();
    // North Ltd's phone field holds two numbers parted by a return, and the tests ring both. They
    // are stored with spaces or a hyphen, while the modem sends bare digits, so a match has to
    // disregard the punctuation.
    WriteContactGroup(home / "Trade customers.cgp",
                      {{"North Ltd", "LS1 1AA", "Leeds", "", "0113 496 0000\r555-1234"},
                       {"South Ltd", "S1 2AB", "Sheffield", "", "0114 496 0000"}});
    // Made before the program starts, under the same name that Listen stores as callerIdSource.
    modem = std::make_unique<fakemodem::FakeModem>("modem");
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
  }
  void TearDown() override {
    // The monitor goes before the modem it listens to. The guard covers a start that failed before
    // the preferences existed.
    if (gUserPrefs) gUserPrefs->dialMonitor.reset();
    modem.reset();
    // The contact list the look-up opened hands its customers to idle
    // disposal, which a closed program no longer runs.
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    ForgetDefContactFolder();
    CustomerDriveTest::TearDown();
  }
  // Caller identification on "modem" as the telephone page sets it.
  void Listen(const char* memoText) {
    // The fields are filled in before the monitor is built from the same preferences. An empty
    // memoText leads to the customer's window being shown, other text to a memo being filed.
    UserPrefsData& fields = gUserPrefs->Fields();
    fields.callerIdSource = "modem";
    fields.phoneText4 = "Modem with Caller ID";
    fields.phoneText6 = memoText;
    RunWith([] { gUserPrefs->dialMonitor = std::make_unique<CDialMonitor>(gUserPrefs); });
    ASSERT_TRUE(modem->ReceivedCommand("AT#CID=1"));
    ASSERT_FALSE(static_cast<CDialMonitor*>(gUserPrefs->dialMonitor.get())->Stopped()) << Said();
  }
  // The modem sends a call; the program runs until it has logged it.
  bool Ring(const std::string& block) {
    // Success means that the log has grown past this count. The loop gives up after 600 turns, so
    // a call that is never logged returns false instead of hanging the test.
    const std::size_t before = gUserPrefs->Fields().callerLog.size();
    modem->SendAt(plat::TickCount(), block);
    for (int turn = 0; turn < 600 && gUserPrefs->Fields().callerLog.size() == before; ++turn) {
      // The program's clock stands still until moved: a poll is due.
      plat::AdvanceTicks(kPollTicks + 1);
      modem->Pump();
      RunWith([] {});
    }
    return gUserPrefs->Fields().callerLog.size() > before;
  }
  // Null when OnlyCustomerWindow finds no window. Otherwise the directors are searched from item
  // 1, as the list is 1-based, and the first one based on CCustInfo is returned.
  static CCustInfo* OnlyCustomerDoc() {
    CCustWindow* window = OnlyCustomerWindow();
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; window && all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo))) return doc;
    return nullptr;
  }
  static CCustomer* OnlyCustomer() {
    CCustInfo* doc = OnlyCustomerDoc();
    return doc ? doc->GetCustObject() : nullptr;
  }
  // New calls are put at the front of the log. The log must not be empty, so call this after Ring
  // has succeeded.
  static CallerCall Newest() { return DecodeCallerCall(gUserPrefs->Fields().callerLog.front()); }
  std::unique_ptr<fakemodem::FakeModem> modem;
};

TEST_F(CallerLookUpDrive, AKnownCallerBringsTheCustomerForwardOnTheLineThatRang) {
  Listen("");
  ASSERT_TRUE(Ring("NMBR = 5551234\r")) << Said();
  const CallerCall call = Newest();
  EXPECT_EQ(call.kind, kCallContact);
  EXPECT_EQ(call.actions, kCallActionWindowShown);
  EXPECT_EQ(call.number, "5551234");
  // The text is the contact, a comma and a space, then the company, so an empty contact leaves the
  // separator in front.
  EXPECT_EQ(call.text, ", North Ltd") << "the address's contact is empty";
  EXPECT_EQ(call.recordId, 1);
  EXPECT_NE(gCustomerDoc, nullptr) << "the contact list was opened for the look-up";

  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  EXPECT_EQ(TheWindowLayer().TopWindow(), window) << "in front";
  auto* line = dynamic_cast<CPhoneLine*>(gGopher);
  ASSERT_NE(line, nullptr) << "a phone line is selected";
  // This is the second number in North Ltd's phone field, so the selection follows the number that
  // rang and not simply the first line.
  EXPECT_EQ(std::string(static_cast<const char*>(line->GetTextCString())), "555-1234");
  CCustomer* customer = OnlyCustomer();
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(call.addressId, customer->GetAddrIDByIndex(1));
  Snap(window, "caller-known.png");

  // The other customer rings from a number written with spaces.
  ASSERT_TRUE(Ring("NMBR = 01144960000\r"));
  EXPECT_EQ(Newest().kind, kCallContact);
  EXPECT_EQ(Newest().text, ", South Ltd");
}

TEST_F(CallerLookUpDrive, WithAMemoTextTheCallIsFiledInTheHistory) {
  Listen("Rang about the tiles");
  // Taken before the ring, so that the memo's date can be held between this moment and the time of
  // the check.
  const LongDateTime before = GetLongDateTime();
  ASSERT_TRUE(Ring("NMBR = 01134960000\r")) << Said();
  const CallerCall call = Newest();
  EXPECT_EQ(call.kind, kCallContact);
  // Compared for equality: the memo is the only action recorded, without the window-shown action,
  // although the customer's window is open.
  EXPECT_EQ(call.actions, kCallActionMemoAdded);
  CCustWindow* window = OnlyCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  CCustomer* customer = OnlyCustomer();
  ASSERT_NE(customer, nullptr);
  CObjectList* memos = customer->GetMemoList();
  ASSERT_NE(memos, nullptr);
  ASSERT_EQ(memos->GetNumItems(), 1);
  auto* memo = static_cast<CMemo*>(memos->NthItem(1));
  EXPECT_EQ(std::string(static_cast<const char*>(memo->GetNotes())), "Rang about the tiles");
  EXPECT_TRUE(memo->GetDone());
  EXPECT_GE(memo->GetDate(), before);
  EXPECT_LE(memo->GetDate(), GetLongDateTime());
  EXPECT_EQ(memo->GetAddressID(), call.addressId);
  EXPECT_TRUE(OnlyCustomerDoc()->GetChanged()) << "the customer waits to be saved";
}

TEST_F(CallerLookUpDrive, AUserWhoMayNotChangeMemosIsToldAndTheCallIsLoggedWithoutOne) {
  CPropsPrivileges* privileges = quote->GetPropsDoc()->Privileges();
  ASSERT_NE(privileges, nullptr);
  // Administrator rights are held only while the privilege is changed and given up before the
  // call, so that the restriction applies to the user when the memo would be added.
  privileges->SetAdministrator(true);
  // Memos may be seen, not changed.
  ASSERT_TRUE(privileges->SetUserPrivs(2002, 1, CMultiUserDoc::LocalUserNumber()));
  privileges->SetAdministrator(false);
  Listen("Rang about the tiles");
  // Emptied just before the ring, so whatever is in it afterwards was met during the call.
  user.met_.clear();
  ASSERT_TRUE(Ring("NMBR = 01134960000\r")) << Said();
  const CallerCall call = Newest();
  EXPECT_EQ(call.kind, kCallContact);
  // Memo text is set, yet the logged action is the one used without it: a refused memo falls back
  // to showing the window.
  EXPECT_EQ(call.actions, kCallActionWindowShown);
  ASSERT_NE(OnlyCustomer(), nullptr) << Said();
  EXPECT_EQ(OnlyCustomer()->GetMemoList()->GetNumItems(), 0);
  EXPECT_FALSE(user.met_.empty()) << "the user is told why";
}

TEST_F(CallerLookUpDrive, AnUnknownCallerIsLoggedWithTheNameThatCameWithIt) {
  Listen("");
  // Both fields come in one block. The number matches neither customer, so the logged text is the
  // name sent by the line and not a contact and company.
  ASSERT_TRUE(Ring("NAME = J SMITH\rNMBR = 0219998888\r")) << Said();
  const CallerCall call = Newest();
  EXPECT_EQ(call.kind, kCallUnknown);
  EXPECT_EQ(call.number, "0219998888");
  EXPECT_EQ(call.text, "J SMITH");
  EXPECT_EQ(OnlyCustomerWindow(), nullptr) << "no customer opened";
}

}  // namespace caller_lookup_drive_test
}  // namespace programtest
