// The customer window driven as a user drives it, with posted clicks and
// keys only: a new contact typed in and saved from the File menu lands in
// its file and the office's change log as typed, and an opened customer's
// history lists its records in their order and shows a linked document's
// pane on a click.

#include <gtest/gtest.h>

#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/CSaveWhere.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/window/CAddressCard.h"
#include "contacts/window/CCustAddress.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustWindow.h"
#include "contacts/window/CHistoryTable.h"
#include "contacts/window/CustAddressItems.h"
#include "documents/links/CFileLink.h"
#include "documents/links/CLinkDocsInfo.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsDocDefs.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/windows/Windows.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/OwnCustomerFiles.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/contacts/records/ChangeLogReading.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/PagedClassIds.h"
#include "ui/text/CToggleSwitcher.h"
#include "util/dates/DateTime.h"
#include "util/files/FileRefs.h"

namespace programtest {
namespace cust_window_drive_test {

namespace fs = std::filesystem;
using namespace cust_address;

// Plays a user's session against the started program and compares what the window shows with what
// reaches the file and the change log. The fixture starts the program for each test and ends it
// afterwards; its helpers find the open customer document through the application's list of
// directors and turn text into clicks and key events. One test goes from typing to the stored
// file, the other writes a customer first and opens it through the menu. Dialog answers are queued
// before the command that needs them, and later steps build on the window and log left by earlier
// ones.
std::string S(const CString& s) { return static_cast<const char*>(s); }

// A Str255 keeps its length in byte 0 and its text from byte 1, so the length is passed on instead
// of relying on a closing zero. For "Contact: Untitled" byte 0 holds 17.
std::string Title(CWindow* window) {
  Str255 title;
  window->GetTitle(title);
  return std::string(reinterpret_cast<const char*>(title + 1), title[0]);
}

class CustWindowDriveTest : public CustomerDriveTest {
 protected:
  // The start has to succeed before the office document is used to turn logging on. A failed
  // ASSERT leaves SetUp early; GoogleTest then skips the test body but still calls TearDown.
  void SetUp() override {
    CustomerDriveTest::SetUp();
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
    gStartupActionsDone = true;
    CustomerPagesApart();
    quote->GetPropsDoc()->SetPropAttr(kPropAttrLog, true);
  }
  // The order matters: unused file dialog answers are dropped so the next test cannot pick them
  // up, and the program is ended before its pending lists are disposed of, since no idle turns
  // follow that could work them off. The base class tears down last.
  void TearDown() override {
    plat::ClearFileDialogScript();
    quote = nullptr;
    app.reset();
    CQuoteApp::DisposePendingLists();
    CustomerDriveTest::TearDown();
  }
  // Directors are numbered from 1, and GetBasedOn gives null for those that are not customer
  // documents. Without a director list the result is empty.
  std::vector<CCustInfo*> CustomerDocs() {
    std::vector<CCustInfo*> found;
    CPtrArray<CDirector>* all = gApplication->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* doc = static_cast<CCustInfo*>(all->NthItem(i)->GetBasedOn(kClassCCustInfo))) found.push_back(doc);
    return found;
  }
  // Goes by the number of open customer documents, not by the order of windows: with none or with
  // two it returns null. Null also comes back when the single document has no customer window.
  CCustWindow* FrontCustomerWindow() {
    std::vector<CCustInfo*> docs = CustomerDocs();
    return docs.size() == 1 ? dynamic_cast<CCustWindow*>(docs[0]->GetWindow()) : nullptr;
  }
  // A click into the field, then its text typed key by key.
  void TypeInto(CView* field, const std::string& text) {
    // A failed ASSERT here leaves only this helper; the calling test carries on with its next
    // line.
    auto* pane = dynamic_cast<CPane*>(field);
    ASSERT_NE(pane, nullptr);
    Click(uitest::PaneCentreOnScreen(pane));
    // The lambda holds its own copy of the text, so it does not depend on the caller's string.
    RunWith([text] {
      for (char c : text) DialogAnswerer::PostKey(c);
    });
  }
  std::vector<std::string> Logged() { return LoggedChanges(quote->GetPropsDoc()); }
};

TEST_F(CustWindowDriveTest, ANewContactTypedInAndSavedIsStoredAndLoggedAsTyped) {
  // The office knows the user at this desk, so the salesperson field can
  // show him.
  CPropsUserList* users = quote->GetPropsDoc()->Users();
  if (!users->GetUserBySN(CMultiUserDoc::LocalUserNumber()))
    users->GetUserList()->Append(new CUser(users, CMultiUserDoc::LocalUserNumber()));
  // File › New, the contact entry.
  user.answers.push_back(DialogAnswerer::ClickThenReturn(10));
  // The answer must already be queued, because the dialog comes up while this key is being handled
  // and the window is looked up straight afterwards.
  RunWith([] { PostCommandKey('N'); });
  CCustWindow* window = FrontCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  // Nothing is posted; the program just gets its turns to deal with the window's selection before
  // the title is read.
  RunWith([] {});
  EXPECT_EQ(Title(window), "Contact: Untitled");
  CCustAddress* page = window->GetLink()->GetAddressPage();
  ASSERT_NE(page, nullptr);
  CAddressCard* card = page->GetAddressCard();
  ASSERT_NE(card, nullptr);

  TypeInto(page->FindMyViewByID(kPageCompany), "Harbour Tiles");
  TypeInto(card->FindMyViewByID(kCardFirstName), "Ann Smith");
  TypeInto(card->FindMyViewByID(kCardPhones), "01632 960123");
  // These checks rely on the click into the phones field above, which took the typing away from
  // the name field.
  EXPECT_EQ(S(page->GetFirstNameField()), "Ann") << "split on leaving the field";
  EXPECT_EQ(S(page->GetLastNameField()), "Smith");
  TypeInto(card->FindMyViewByID(kCardPostCode), "TR18 4AA");
  Snap(window, "vq-customer-address-typed.png");

  // File › Save: a file of its own, named in the save dialog.
  const fs::path path = home / "Harbour Tiles.cus";
  // Without a default contact group a file of its own is on offer.
  gUserPrefs->SetPrefAttr(2, 0x10000, false);
  user.answers.push_back(DialogAnswerer::ClickThenReturn(CSaveWhere::kOwnFileItem));
  // The second answer of this save, used after the choice of an own file. The name is given
  // without an ending, while the file is expected as "Harbour Tiles.cus".
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(home / "Harbour Tiles"));
  RunWith([] { PostCommandKey('S'); });
  ASSERT_TRUE(fs::exists(path)) << Said();
  EXPECT_EQ(Title(window), "Contact: Harbour Tiles");
  {
    // The checks read the saved file, not the open window, so a value that was shown but never
    // written would fail here.
    StoredCustomer stored = ReadBackCustomer(path);
    CCustomer* customer = stored.customer;
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(S(customer->GetName()), "Harbour Tiles");
    ASSERT_EQ(customer->GetNumAddresses(), 1);
    CAddress* address = customer->GetAddressByIndex(1);
    EXPECT_EQ(S(address->GetFirstName()), "Ann");
    EXPECT_EQ(S(address->GetLastName()), "Smith");
    EXPECT_EQ(S(address->GetPostCode()), "TR18 4AA");
    EXPECT_NE(S(address->GetPhone()).find("01632 960123"), std::string::npos) << S(address->GetPhone());
    EXPECT_EQ(customer->GetDefaultAddrID(), address->GetResID());
    EXPECT_EQ(customer->GetDeliveryAddrID(), address->GetResID());
    EXPECT_EQ(address->GetSalesmanNum(), CMultiUserDoc::LocalUserNumber());
  }
  std::vector<std::string> logged = Logged();
  // One save logs two entries, and sorting keeps their order out of the comparison.
  std::sort(logged.begin(), logged.end());
  EXPECT_EQ(logged, (std::vector<std::string>{"1 1/0 Harbour Tiles: ", "2 1/0 Harbour Tiles: Ann Smith"}));

  // The company's name and code changed later are the customer's own
  // edits: one entry of the customer's kind names both.
  TypeInto(page->FindMyViewByID(kPageCompany), " Ltd");
  TypeInto(page->FindMyViewByID(kPageCode), "7");
  RunWith([] { PostCommandKey('S'); });
  // The log lists its newest entry first.
  logged = Logged();
  // Two entries from the first save plus one for this one, although two fields were changed.
  // Stopping here on a wrong count also guards the call to front().
  ASSERT_EQ(logged.size(), 3u) << Said();
  EXPECT_EQ(logged.front(), "1 0/3 Harbour Tiles Ltd: ");
  EXPECT_EQ(Title(window), "Contact: Harbour Tiles Ltd") << "the file renamed after the company keeps the title's word";
  // Saved again untouched, nothing more is logged.
  const std::size_t entries = logged.size();
  RunWith([] { PostCommandKey('S'); });
  EXPECT_EQ(Logged().size(), entries);
}

TEST_F(CustWindowDriveTest, AnOpenedCustomersHistoryListsItsRecordsInOrderAndAClickShowsALinksPane) {
  const auto date = [](int y, int m, int d) { return LongDateToSeconds(y, m, d); };
  const fs::path path = home / "Northern Slate.cus";
  {
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before a link is made to it.
    std::ofstream((home / "plan.txt").string()) << "plan";
    auto* customer = new CCustomer(false);
    customer->SetDataDepth(kCustDepthFull);
    customer->SetName("Northern Slate");
    // The contact set next needs an address to go into; one is added only when the new customer
    // has none.
    if (customer->GetNumAddresses() == 0) customer->GetNewAddress();
    customer->SetWholeContact("Bo Ek", 1);
    CMemo* open = customer->AddNewMemo();
    open->SetNotes("Call about tiles");
    open->SetDate(date(2026, 3, 1));
    open->SetDone(0);
    CMemo* done = customer->AddNewMemo();
    done->SetNotes("Samples sent");
    done->SetDate(date(2025, 11, 5));
    done->SetDone(1);
    CQuoteHeader* roof = customer->AddNewQuoteHeader();
    roof->SetName("Roof");
    roof->SetDueDate(date(2026, 5, 1));
    roof->SetStillActive(true);
    auto* invoice = new CInvoiceHeader;
    invoice->SetName("Porch");
    invoice->SetStartDate(date(2026, 1, 10));
    invoice->AddNewStage();
    // This is a local copy of the stage, so the dates and the completed mark reach the invoice
    // only through SetStageRec below.
    InvoiceStage stage = invoice->GetStageRec(1);
    stage.paidDate = date(2026, 1, 20);
    stage.payDueDate = date(2026, 1, 31);
    stage.completed = true;
    invoice->SetStageRec(stage, 1);
    customer->AppendInvoiceHeader(invoice);
    auto* mail = new CEMail;
    mail->SetSubject("Delivery dates");
    mail->SetSentDate(date(2026, 2, 1));
    mail->SetSalesmanNum(CMultiUserDoc::LocalUserNumber());
    mail->SetAction(kEMailSent);
    auto* from = new CEMailAddress;
    from->SetEMail("office@harbour.example");
    mail->SetFromAddress(from);
    customer->GetEMailList(false)->Append(mail);
    plat::FSSpec plan{};
    ASSERT_EQ(plat::PathToFSSpec(home / "plan.txt", &plan), plat::noErr);
    customer->GetDocLinkList()->Append(new CFileLink(&plan));
    // Written by a document without a window, as an import writes one.
    CCustInfo writer(customer, kLoadMaskFull, 0, 1, 1);
    writer.SetChanged(true);
    // Saved straight into its file: a new customer's save would ask where.
    plat::FSSpec spec{};
    plat::PathToFSSpec(path, &spec);
    // The writing document ends with this block, so the lookup after Open, which accepts exactly
    // one customer document, finds the one read from the file.
    ASSERT_TRUE(writer.DoSaveAs(&spec)) << Said();
  }
  ASSERT_TRUE(fs::exists(path));

  // File › Open.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  CCustWindow* window = FrontCustomerWindow();
  ASSERT_NE(window, nullptr) << Said();
  window->Select();
  RunWith([] {});
  EXPECT_EQ(Title(window), "Contact: Northern Slate");

  ClickPage(window, kCustHistoryPage);
  ASSERT_EQ(window->GetPageNum(), kCustHistoryPage);
  auto* history = dynamic_cast<CCustHistory*>(window->GetLink()->GetHistoryPane());
  ASSERT_NE(history, nullptr);
  // Open ones first, oldest first; then done ones newest first (the link
  // dates from its file, made today).
  std::vector<std::string> listed;
  CFileLink* link = nullptr;
  // Objects are numbered from 1 up to and including the count. The link is recognised by its type
  // and kept for the click below.
  for (long n = 1; n <= history->NumCustObjects(); ++n) {
    CDBResObject* object = history->NthCustObject(n);
    listed.push_back(S(GetSortData(object).name));
    if (auto* l = dynamic_cast<CFileLink*>(object)) link = l;
  }
  // The records were added in a different order, so the sorting is really tested. Among the open
  // ones 1 March comes before 1 May; among the done ones the mail of 1 February leads, "Samples
  // sent" of 5 November 2025 ends, and each of Porch's January dates falls between them.
  EXPECT_EQ(listed, (std::vector<std::string>{"Call about tiles", "Roof", "plan.txt", "Delivery dates", "Porch",
                                              "Samples sent"}));
  ASSERT_NE(link, nullptr);

  CHistoryTable* table = history->GetTable();
  // The table is asked for the link's row, so the click does not depend on how list positions map
  // to rows. Point takes the vertical value first, hence row before column.
  const long row = history->CustObjectOffset(link);
  Click(uitest::Centre(uitest::CellOnScreen(table, Point{short(row), 1})));
  // Checked in steps: the clicked object is the one shown, the link pane is the current one, and
  // it exists before its visibility is asked for.
  EXPECT_EQ(history->GetShownObject(), link);
  EXPECT_TRUE(history->IsLinkPaneCurrent());
  ASSERT_NE(history->GetLinkPane(), nullptr);
  EXPECT_TRUE(history->GetLinkPane()->IsVisible());
  Snap(window, "vq-customer-history-link.png");
}

}  // namespace cust_window_drive_test
}  // namespace programtest
