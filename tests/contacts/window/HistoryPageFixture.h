#pragma once
// A customer's history page in a running program: the office's properties
// document with the local user and another, a customer document without
// a window of its own, and a paged window of the test's own whose only
// page is the history page, on a headless screen with a menu bar. The
// customer is filled before the page is made, as an opened customer is.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/ContactRecords.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustInfoPane.h"
#include "contacts/window/CHistoryTable.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailAddress.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "prefs/PrefsRegistration.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/contacts/CustListScreen.h"
#include "tests/contacts/records/CustomerFilesFixture.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CToggleWind.h"
#include "util/dates/DateTime.h"

namespace contactswindowtest {

using recordstest::kLocalUser;

constexpr unsigned long kOtherUser = 3;
constexpr short kHistoryWindow = 7690;
constexpr long long kDay = 86'400;
constexpr short kCustomerMenu = 7;

// A detail pane of the test's own: it notes what it is asked to show and,
// like a real pane, reads the record it holds whenever it lets go of it or
// collects into it, so a record that went away shows under the sanitizers.
class NotingPane : public CCustInfoPane {
 public:
  NotingPane(CCustHistory* page, short menu) : CCustInfoPane(page, page, 0) { menuID = menu; }
  void DisplayInfo(CDBResObject* object) override {
    Touch();
    shown = object;
    log.push_back(object ? "show" : "none");
  }
  void CollectData() override {
    Touch();
    log.push_back("collect");
  }
  void Touch() {
    if (auto* memo = dynamic_cast<CMemo*>(shown)) touched += memo->GetNotes().length();
  }
  CDBResObject* shown = nullptr;
  std::vector<std::string> log;
  long touched = 0;
};

class HistoryPageTest : public recordstest::CustomerFilesTest {
 protected:
  void SetUp() override {
    CustomerFilesTest::SetUp();
    RegisterContactRecords();
    RegisterPrefsClasses();
    app = MakeApp();
    gSignature = kCustCreator;
    props = std::make_unique<CPropsDoc>();
    for (unsigned long n : {kOtherUser, kLocalUser}) props->Users()->GetUserList()->Append(new CUser(props->Users(), n));
    props->Users()->SetLocalUser(kLocalUser);
    props->Privileges()->SetAdministrator(true);
    app->SetPropsDoc(props.get());
    screen.Start();
    // Alerts show as the system's plain alert, which the test reads.
    plat::RemoveResource(FourCC("DLOG"), kAlertDLOG);
    plat::ClearAlertsShown();
    using plat::AddResource;
    AddResource({FourCC("DLOG"), kHistoryWindow, "",
                 {{"bounds", {40, 40, 480, 360}}, {"kind", 8}, {"closeBox", true}, {"items", kHistoryWindow + 1},
                  {"title", "History"}}});
    AddResource({FourCC("DITL"), short(kHistoryWindow + 1), "",
                 {{"items", nlohmann::json::parse(R"([{"kind":"text","rect":[0,0,440,320],"text":"@\u221E$f$t"}])")}}});
    // The customer document's menu, which its window brings.
    if (!plat::GetResource(FourCC("MENU"), kCustomerMenu))
      AddResource({FourCC("MENU"), kCustomerMenu, "", {{"title", "Customer"}, {"items", {{{"text", "Notes#2360"}}}}}});
    customer = new CCustomer(false);
    customer->SetName("Harbour Tiles");
    doc = MakeDoc(customer);
  }
  void TearDown() override {
    delete window;
    window = nullptr;
    page = nullptr;
    doc.reset();
    for (CIdleListDispose* chore : gDisposeCustListChore) delete chore;
    screen.Stop();
    app->SetPropsDoc(nullptr);
    props.reset();
    app.reset();
    SetUserPrefsMaker({});
    plat::ClearAlertsShown();
    CustomerFilesTest::TearDown();
    if (savedPrefs) gUserPrefs = *savedPrefs;
  }

  // The office's preferences of the local user as the program's own until
  // the test ends.
  void UseOfficePrefs() {
    prefs = static_cast<CUserPrefs*>(props->GetUserPrefs());
    ASSERT_NE(prefs, nullptr);
    prefs->SetPropsDoc(props.get());
    savedPrefs = gUserPrefs;
    gUserPrefs = prefs;
  }

  // A test may stand in its own application or customer document.
  virtual std::unique_ptr<CKeelixApp> MakeApp() { return std::make_unique<CKeelixApp>(); }
  virtual std::unique_ptr<CCustInfo> MakeDoc(CCustomer* shown) {
    return std::make_unique<CCustInfo>(shown, kLoadMaskAll, false, true, true);
  }

  // The window with the history page, built over the customer as it is now.
  CCustHistory* MakePage() {
    window = new CToggleWind(1, kHistoryWindow, doc.get(), 1);
    page = new CCustHistory(window);
    window->SetPane(0, page);
    window->GoPage(0);
    window->Select();
    return page;
  }
  void Grant(long id, unsigned char rights) { props->Privileges()->SetUserPrivs(id, rights, kLocalUser); }

  CMemo* AddMemo(const char* notes, long long date, bool done = false, long addressID = 0,
                 unsigned long salesperson = 0) {
    auto* memo = new CMemo;
    memo->SetNotes(notes);
    memo->SetDate(date);
    memo->SetDone(done ? 1 : 0);
    memo->SetAddressID(addressID);
    memo->SetSalesmanNum(salesperson);
    customer->AppendMemo(memo);
    return memo;
  }
  CQuoteHeader* AddQuote(const char* name, long long due, bool active) {
    auto* quote = new CQuoteHeader;
    quote->SetName(name);
    quote->SetDueDate(due);
    quote->SetStillActive(active);
    customer->AppendQuoteHeader(quote);
    return quote;
  }
  // Stages given as paid dates (0: not paid, due `due`); the last stage
  // completed or not.
  CInvoiceHeader* AddInvoice(const char* name, long long start, std::vector<long long> paid, long long due,
                             bool completed) {
    auto* invoice = new CInvoiceHeader;
    invoice->SetName(name);
    invoice->SetStartDate(start);
    for (std::size_t s = 0; s < paid.size(); ++s) {
      invoice->AddNewStage();
      InvoiceStage stage = invoice->GetStageRec(short(s + 1));
      stage.paidDate = paid[s] ? paid[s] : kStageDateNotSet;
      stage.payDueDate = due;
      stage.completed = completed && s + 1 == paid.size();
      invoice->SetStageRec(stage, short(s + 1));
    }
    customer->AppendInvoiceHeader(invoice);
    return invoice;
  }
  CEMail* AddEMail(const char* subject, long long sent, unsigned long owner, bool received,
                   const char* address = "someone@elsewhere.example") {
    auto* mail = new CEMail;
    mail->SetSubject(subject);
    mail->SetSentDate(sent);
    mail->SetSalesmanNum(owner);
    mail->SetAction(received ? kEMailReceived : kEMailSent);
    auto* from = new CEMailAddress;
    from->SetEMail(address);
    mail->SetFromAddress(from);
    customer->GetEMailList(false)->Append(mail);
    return mail;
  }

  // The listed records by their names, in display order.
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (long n = 1; n <= page->NumCustObjects(); ++n)
      out.push_back(static_cast<const char*>(GetSortData(page->NthCustObject(n)).name));
    return out;
  }

  static long long Date(int year, int month, int day) { return LongDateToSeconds(year, month, day); }

  std::unique_ptr<CKeelixApp> app;
  std::unique_ptr<CPropsDoc> props;
  CUserPrefs* prefs = nullptr;
  std::optional<CUserPrefs*> savedPrefs;
  CustListScreen screen;
  CCustomer* customer = nullptr;  // the document's
  std::unique_ptr<CCustInfo> doc;
  CToggleWind* window = nullptr;
  CCustHistory* page = nullptr;  // the window's
};

}  // namespace contactswindowtest
