// The history page turning the shown quote into an invoice (2075) and the
// shown invoice back into a quote (2110): the order number asked of the
// user, the quote kept (inactive, struck through) or removed by the user's
// switch, the new record listed, and every right the change needs asked
// before anything changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "documents/office/CustPropLayers.h"
#include "documents/office/PropCodes.h"
#include "framework/app/CChore.h"
#include "framework/app/WindowLayer.h"
#include "platform/events/Events.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"

namespace contactswindowtest {
namespace history_convert_test {

constexpr long kQuoteToInvoice = 2075;
constexpr long kInvoiceToQuote = 2110;
// The rights lists for quotes and invoices. Each conversion draws on both, as it writes one kind
// and removes or changes the other.
constexpr long kRightQuotes = 2003;
constexpr long kRightInvoices = 2004;

// Gives the checks real strings, so that they compare text and not pointers.
std::string S(const CString& s) { return static_cast<const char*>(s); }

// The user in front of the program's question: types `answer` into the
// order-number dialog's field and presses Return, or presses Escape when
// told to refuse. Any other question fails the test and is cancelled, so
// that nothing waits in it for ever. Counts the order numbers asked.
class OrderNumberTyper : public CChore {
 public:
  explicit OrderNumberTyper(std::function<CWindow*()> behind) : behind(std::move(behind)) {}
  // Runs at idle time, again and again, so it must recognise when there is nothing to answer: no
  // window, the test's own window in front, or events still waiting. The last condition keeps it
  // from typing a second answer into a dialog that has not yet handled the first.
  void Perform(long*) override {
    CWindow* front = TheWindowLayer().TopWindow();
    if (!front || front == behind() || plat::PendingEventCount() > 0) return;
    // Null for a window that is not a dialog, which is then reported with the ID 0.
    auto* dialog = dynamic_cast<CDialog*>(front);
    if (!dialog || dialog->GetDialogResID() != kAskDLOG) {
      ADD_FAILURE() << "an unexpected window in front: " << (dialog ? dialog->GetDialogResID() : 0);
      Key(0x1B, plat::kEscapeKeyCode);
      return;
    }
    // Counted once for each dialog answered, refusals included.
    ++asked;
    if (refuse) {
      Key(0x1B, plat::kEscapeKeyCode);
      return;
    }
    // The cast through unsigned char keeps a character above 127 from turning into a huge number
    // where char is signed. All keys are posted at once and handled in order, with Return last.
    for (char c : answer) Key(plat::UInt32(static_cast<unsigned char>(c)), 0);
    Key('\r', 0);
  }
  static void Key(plat::UInt32 character, plat::UInt32 code) {
    plat::PostEvent(
        {.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = character, .keyCode = code});
  }
  std::function<CWindow*()> behind;
  std::string answer = "PO-77";
  bool refuse = false;
  int asked = 0;
};

// Starts each test with a customer who has one active quote of one line, shown in a page whose
// quote and invoice panes only note what is done to them, and with the typer ready for the order
// number.
class HistoryConvertTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    // A fatal failure inside the helper would end only the helper; this ends SetUp as well, before
    // prefs is used.
    ASSERT_NO_FATAL_FAILURE(UseOfficePrefs());
    // The document that saves the customer, as a window's document is.
    customer->SetFileSaveDoc(doc.get());
    InstallStandardDialogService();
    // The dialog's loop turns the application's events, whose idle time
    // gives the typer its turns; without a switchboard it turns nothing.
    if (!app->GetSwitchboard()) app->MakeSwitchboard();
    app->AssignIdleChore(&typer);
    quote = AddQuote("Kitchen refit", Date(2026, 6, 1), true);
    quote->SetChance(40);
    // A quote is two records, the header listed in the page and the body holding its lines. The
    // conversion has to deal with both.
    CQuoteObject* body = customer->AddNewQuote(quote);
    auto* line = new CQuoteEntry;
    line->SetProdCode(CString("K-1"));
    line->SetName("Oak cabinet");
    line->SetQty(2);
    // Two at 150.0 make the 300.0 that the invoice's total is checked against.
    line->SetRetail(150.0, 1);
    body->GetBinder()->GetQuotePage(1)->AddObject(line, 0);
    MakePage();
    quotePane = new NotingPane(page, 0);
    page->InstallDetailPane(kHistKindQuote, quotePane);
    invoicePane = new NotingPane(page, 0);
    page->InstallDetailPane(kHistKindInvoice, invoicePane);
  }
  void TearDown() override {
    // Cancelled before the base class takes the window and the application down, because the typer
    // reads the window each time it runs.
    app->CancelIdleChore(&typer);
    HistoryPageTest::TearDown();
  }
  // On, the quote stays and becomes inactive; off, it is removed with its body.
  void KeepQuotes(bool on) { prefs->SetPrefAttr(1, 512, on); }
  // The customer's payment days (automatic property 1 of list 2075).
  void SetPaymentDays(double days) {
    // Held by the fixture so that the definition still exists when the conversion reads the days,
    // after this method has returned.
    paymentDays = std::make_unique<CCustProp>();
    paymentDays->SetStringID(CString(AutoPropCode(1).c_str()));
    paymentDays->SetPropType(kPropNumber);
    customer->AddNewPropValue(paymentDays.get())->SetNumber(days);
  }
  // Null for no invoice and also for more than one, so a result proves that there is exactly one.
  CInvoiceHeader* OnlyInvoice() {
    CObjectList* invoices = customer->GetInvoiceHeaderList();
    return invoices->GetNumItems() == 1 ? static_cast<CInvoiceHeader*>(invoices->NthItem(1)) : nullptr;
  }

  // The typer is built before the window exists, so it is given a function that looks the window
  // up at each turn and not the pointer itself.
  OrderNumberTyper typer{[this] { return static_cast<CWindow*>(window); }};
  CQuoteHeader* quote = nullptr;
  NotingPane* quotePane = nullptr;
  NotingPane* invoicePane = nullptr;
  std::unique_ptr<CCustProp> paymentDays;
};

// Takes the quote to an invoice with the switch off, checks header, body, list and panes, and then
// turns the invoice back into a quote.
TEST_F(HistoryConvertTest, TheQuoteBecomesAnInvoiceOfTheOrderNumberTypedAndGoes) {
  KeepQuotes(false);
  SetPaymentDays(30);
  // Cleared so that the changed mark checked below can only come from the conversion.
  doc->SetChanged(false);
  page->SetObject(quote, 1, 1);
  page->DoCommand(kQuoteToInvoice);

  EXPECT_EQ(typer.asked, 1) << "the order number is asked";
  CInvoiceHeader* invoice = OnlyInvoice();
  ASSERT_NE(invoice, nullptr);
  EXPECT_EQ(S(invoice->GetOrdNumber()), "PO-77");
  EXPECT_EQ(S(invoice->GetName()), "Kitchen refit");
  EXPECT_EQ(invoice->GetStartDate(), StartOfToday());
  ASSERT_EQ(invoice->GetNumStages(), 1);
  // Dates are in seconds, so the 30 payment days are added as 30 * kDay to the start of today.
  EXPECT_EQ(invoice->GetPayDueDate(1), StartOfToday() + 30 * kDay) << "due after the customer's payment days";
  EXPECT_EQ(S(invoice->GetInvNumber()), "") << "the office numbers no invoices";
  EXPECT_EQ(invoice->GetFullTotal(), 300.0);
  CInvoice* body = customer->FindInvoice(invoice);
  ASSERT_NE(body, nullptr) << "the invoice has its body before it is shown";
  EXPECT_EQ(body->GetBinder()->CountLines(), 1);
  EXPECT_EQ(customer->GetQuoteHeaderList()->GetNumItems(), 0) << "without the switch the quote goes";
  EXPECT_EQ(customer->GetQuoteList()->GetNumItems(), 0) << "and its body with it";
  // The invoice carries the quote's name, so a quote left in the list would show as the same name
  // twice.
  EXPECT_EQ(Listed(), std::vector<std::string>{"Kitchen refit"});
  EXPECT_EQ(page->GetShownObject(), invoice) << "the new invoice is selected";
  EXPECT_EQ(invoicePane->shown, invoice);
  EXPECT_TRUE(doc->GetChanged()) << "the customer is to be saved";
  // The pane logs "show" when the quote is selected. A later "collect" means that edits still in
  // the pane were taken into the quote when it was converted.
  EXPECT_EQ(quotePane->log.front(), "show");
  EXPECT_NE(std::find(quotePane->log.begin(), quotePane->log.end(), "collect"), quotePane->log.end())
      << "the pane's edits are collected first";

  // And back: the invoice goes, a quote of its lines comes.
  page->DoCommand(kInvoiceToQuote);
  EXPECT_EQ(customer->GetInvoiceHeaderList()->GetNumItems(), 0);
  ASSERT_EQ(customer->GetQuoteHeaderList()->GetNumItems(), 1);
  // A new header, fetched from the list because the fixture's own quote left the customer in the
  // first conversion.
  auto* back = static_cast<CQuoteHeader*>(customer->GetQuoteHeaderList()->NthItem(1));
  EXPECT_EQ(back->GetBlockStart(), kHistKindQuote);
  EXPECT_EQ(S(back->GetName()), "Kitchen refit");
  CQuoteObject* quoteBody = customer->FindQuote(back);
  ASSERT_NE(quoteBody, nullptr);
  EXPECT_EQ(quoteBody->GetBinder()->CountLines(), 1);
  EXPECT_EQ(page->GetShownObject(), back);
  EXPECT_EQ(Listed(), std::vector<std::string>{"Kitchen refit"});
}

// With the switch on, the quote's header remains the same record, so the fixture's pointer can
// still be used after the conversion.
TEST_F(HistoryConvertTest, WithTheSwitchTheQuoteStaysInactive) {
  KeepQuotes(true);
  page->SetObject(quote, 1, 1);
  page->DoCommand(kQuoteToInvoice);

  ASSERT_NE(OnlyInvoice(), nullptr);
  ASSERT_EQ(customer->GetQuoteHeaderList()->GetNumItems(), 1);
  EXPECT_FALSE(quote->GetStillActive()) << "listed struck through";
  // The quote has to be marked as changed itself, or its inactive state would not count as
  // something to save.
  EXPECT_TRUE(quote->GetResState(kResStateChanged));
  EXPECT_EQ(page->NumCustObjects(), 2);
  // An offset of -1 means that the page does not list the record.
  EXPECT_NE(page->CustObjectOffset(quote), -1);
  EXPECT_NE(page->CustObjectOffset(OnlyInvoice()), -1);
}

TEST_F(HistoryConvertTest, ACancelledOrderNumberMakesNothing) {
  KeepQuotes(false);
  typer.refuse = true;
  CQuoteObject* body = customer->FindQuote(quote);
  // Cleared beforehand, so that the check after the refusal tells whether the conversion left a
  // mark on the body.
  body->SetResState(kResStateChanged, false);
  page->SetObject(quote, 1, 1);
  page->DoCommand(kQuoteToInvoice);

  EXPECT_EQ(typer.asked, 1);
  EXPECT_EQ(customer->GetInvoiceHeaderList()->GetNumItems(), 0);
  EXPECT_EQ(customer->GetQuoteHeaderList()->GetNumItems(), 1);
  EXPECT_TRUE(quote->GetStillActive());
  EXPECT_FALSE(body->GetResState(kResStateChanged)) << "the in-use mark is put back";
  EXPECT_EQ(page->GetShownObject(), quote);
}

// Each refused row lacks exactly one right. Which right the quote needs depends on the switch:
// deleting when it goes, changing when it stays.
TEST_F(HistoryConvertTest, EachRightTheChangeNeedsIsAskedBeforeAnythingChanges) {
  struct Case {
    const char* name;
    bool keep;
    unsigned char quotes;
    unsigned char invoices;
    bool made;
  };
  const unsigned char all = kRightSee | kRightChange | kRightDelete;
  // The row that succeeds must come last. It leaves an invoice behind and makes the quote
  // inactive, and the refused rows expect neither.
  const Case cases[] = {
      {"no right to write invoices", false, all, kRightSee | kRightDelete, false},
      {"no right to delete the quote", false, kRightSee | kRightChange, all, false},
      {"no right to change the kept quote", true, kRightSee | kRightDelete, all, false},
      {"a kept quote needs no right to delete it", true, kRightSee | kRightChange, all, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeepQuotes(c.keep);
    Grant(kRightQuotes, c.quotes);
    Grant(kRightInvoices, c.invoices);
    // Emptied for each row, so that an alert from an earlier refusal cannot pass for this one's.
    plat::ClearAlertsShown();
    page->SetObject(quote, 1, 1);
    // The typer's count runs on through all rows, so only the difference belongs to this one.
    const int askedBefore = typer.asked;
    page->DoCommand(kQuoteToInvoice);
    EXPECT_EQ(typer.asked - askedBefore, c.made ? 1 : 0) << "a refusal comes before the order number";
    EXPECT_EQ(OnlyInvoice() != nullptr, c.made);
    // One quote in every row: a refusal leaves it untouched, and the row that succeeds keeps it.
    EXPECT_EQ(customer->GetQuoteHeaderList()->GetNumItems(), 1);
    EXPECT_EQ(quote->GetStillActive(), !c.made);
    if (!c.made) {
      EXPECT_FALSE(plat::AlertsShown().empty()) << "the refusal is told";
    }
  }
}

TEST_F(HistoryConvertTest, TurningBackNeedsTheRightsToWriteQuotesAndDeleteInvoices) {
  // The invoice is made first, while the fixture's rights still allow it. The kept quote stays in
  // the list, so a count of 1 below means that no second one was added.
  KeepQuotes(true);
  page->SetObject(quote, 1, 1);
  page->DoCommand(kQuoteToInvoice);
  CInvoiceHeader* invoice = OnlyInvoice();
  ASSERT_NE(invoice, nullptr);
  ASSERT_EQ(page->GetShownObject(), invoice);

  struct Case {
    const char* name;
    unsigned char quotes;
    unsigned char invoices;
  };
  const unsigned char all = kRightSee | kRightChange | kRightDelete;
  const Case cases[] = {
      {"no right to write quotes", kRightSee | kRightDelete, all},
      {"no right to delete the invoice", all, kRightSee | kRightChange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Grant(kRightQuotes, c.quotes);
    Grant(kRightInvoices, c.invoices);
    plat::ClearAlertsShown();
    page->DoCommand(kInvoiceToQuote);
    // Compares the record itself, so an invoice removed and made anew would not pass.
    EXPECT_EQ(OnlyInvoice(), invoice) << "the invoice stays";
    EXPECT_EQ(customer->GetQuoteHeaderList()->GetNumItems(), 1) << "no quote is added";
    EXPECT_EQ(page->GetShownObject(), invoice);
    EXPECT_FALSE(plat::AlertsShown().empty()) << "the refusal is told";
  }
}

}  // namespace history_convert_test
}  // namespace contactswindowtest
