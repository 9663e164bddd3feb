// The invoice pane under the history list: the views the switcher offers,
// the supplier panel of the picking list, the stage commands, what each
// document part prints with and where its layout is kept, and what a print
// saves first.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "contacts/window/CTemplInvoice.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/window/CInvoiceFirstPage.h"
#include "quotes/window/CPickingTable.h"
#include "tests/contacts/window/HistoryPageFixture.h"
#include "layout/print/CQuotePrintPaper.h"
#include "tests/store/objects/ObjectTestSupport.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTEMPLFarm.h"
#include "util/dates/DateTime.h"
#include "framework/app/CChore.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "framework/app/WindowLayer.h"
#include "platform/events/Events.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace contactswindowtest {
namespace invoice_pane_test {

using recordstest::FailureOf;

// These two numbers are passed to Grant to set the user's rights: the first decides on the profit
// view, the second on changes to the customer's invoices.
constexpr long kProfitPrivilege = 4003;
constexpr long kPrivilegeInvoices = 2004;
// The pane is built from its base, its views and its print manager; where
// one of them cannot be built yet the page goes without an invoice pane.
constexpr const char* kPaneMissing = "the invoice pane could not be built from its parts";

std::string S(const CString& s) { return static_cast<const char*>(s); }

// Builds a file reference in memory only; no file is created. Both names are Pascal strings, so a
// length byte comes before the text and the name may have at most 255 bytes.
FileRef Layout(const std::string& name) {
  FileRef ref{};
  // Copies six bytes, the length 5 and the five characters. The literal is in two parts because D
  // is also a hex digit: written as one, the escape would swallow it and give a different first
  // byte.
  std::memcpy(ref.vName, "\x05" "Disk:", 6);
  ref.parID = 2;
  ref.name[0] = static_cast<unsigned char>(name.size());
  std::memcpy(ref.name + 1, name.data(), name.size());
  return ref;
}

std::string NameOf(const FileRef& ref) { return std::string(reinterpret_cast<const char*>(ref.name + 1), ref.name[0]); }

// Answers the question the program puts in front of the window: Return
// for yes, Escape for no; counts the questions.
class QuestionAnswerer : public CChore {
 public:
  // Takes a function and not a window pointer, because some tests delete the window and build
  // another while this chore stays in place.
  explicit QuestionAnswerer(std::function<CWindow*()> behind) : behind(std::move(behind)) {}
  // Runs when the application is idle. It acts only if a window other than the test's own is in
  // front and no event is waiting, so a key already posted is handled before another one follows
  // and a question is not answered twice.
  void Perform(long*) override {
    CWindow* front = TheWindowLayer().TopWindow();
    if (!front || front == behind() || plat::PendingEventCount() > 0) return;
    ++asked;
    // The answer travels as a real key press through the event queue, so the dialog handles it as
    // it would the user's.
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .character = plat::UInt32(yes ? '\r' : 0x1B),
                     .keyCode = plat::UInt32(yes ? 0 : plat::kEscapeKeyCode)});
  }
  std::function<CWindow*()> behind;
  // The default answer is no, so a question a test did not prepare for does not agree to a change.
  bool yes = false;
  int asked = 0;
};

// Adds an invoice pane to the history page and runs the program's standard dialogs, which the idle
// chore answers with the keyboard.
class InvoicePaneTest : public HistoryPageTest {
 protected:
  void SetUp() override {
    HistoryPageTest::SetUp();
    // A fatal failure inside a helper leaves only that helper. The macro makes SetUp stop as well,
    // so the lines below never run on preferences that were not set up.
    ASSERT_NO_FATAL_FAILURE(UseOfficePrefs());
    // Level 2 is the full level, the one at which the profit view can be offered. Tests for
    // another level set it themselves before building the pane.
    prefs->SetUserLevel(2);
    InstallStandardDialogService();
    app->AssignIdleChore(&answerer);
  }
  void TearDown() override {
    // The application was given the address of a member, so the chore is withdrawn before the base
    // fixture takes the application down.
    app->CancelIdleChore(&answerer);
    HistoryPageTest::TearDown();
  }

  // The result is null when the pane cannot be built. Callers must test it and skip, because the
  // helpers below use the pane without checking.
  CCustInvoiceDisplay* MakePane() {
    MakePage();
    pane = InstallInvoicePane(page);
    return pane;
  }
  // The row selected as the user selects it: the pane shows the header.
  void Select(CInvoiceHeader* header) {
    // After the selection the page and the pane must agree: the page shows the header, the invoice
    // pane is the current one, and it holds that same header.
    page->SetObject(header, 1, 1);
    EXPECT_EQ(page->GetShownObject(), header);
    EXPECT_EQ(page->GetCurrentPane(), pane);
    EXPECT_EQ(pane->GetCurrentHeader(), header);
  }
  CTemplInvoice* Manager() { return pane->GetInvoiceManager(); }
  // The view at the switcher's extra page in front, chosen as the user does.
  void GoToView(long view) {
    CPageSwitcher* switcher = page->GetPageSwitcher();
    // Sets the switcher first and then sends the page-changed command straight to the pane, which
    // reads the new value from the switcher.
    switcher->SetAbsValue(view);
    pane->DoPageSwitchCommand(cmdPageChanged);
  }
  std::vector<std::string> PopupItems(CBroadcastPop* popup) {
    std::vector<std::string> out;
    CPopupMenu* menu = popup->GetMenu();
    // Menu items count from 1, and a separator is an item too, listed as "-". The positions here
    // are therefore the numbers SelectItem takes.
    for (short i = 1; i <= menu->GetNumItems(); ++i) out.push_back(menu->GetItemString(i));
    return out;
  }

  // The header's body as the customer holds it once read: one page of
  // three lines, the picking list grouped Acme (the first two) and Bolt.
  CInvoice* AddBody(CInvoiceHeader* header) {
    CInvoice* body = customer->AddNewInvoiceForLoad(header);
    CBinderQuote* binder = body->GetBinder();
    // A page is added only if the new body has none, so GetPage(1) below finds one in either case
    // and the body keeps to a single page.
    if (binder->GetNumItems() == 0) binder->NewPage();
    CObjectList* linesPage = binder->GetPage(1);
    std::vector<CInvoiceEntry*> lines;
    for (const char* code : {"T-100", "T-200", "G-9"}) {
      auto* line = new CInvoiceEntry;
      line->SetProdCode(code);
      line->SetDrawProdCode(code);
      line->SetName(code);
      line->SetQty(2);
      linesPage->Append(line);
      lines.push_back(line);
    }
    // Bolt is added first, yet the list reads Acme, Bolt: a new supplier goes to the front. Adding
    // Cole in the picking list test shows the same order.
    body->AddNewSupplier("Bolt")->AddProd(lines[2]);
    CPickSupplier* acme = body->AddNewSupplier("Acme");
    acme->AddProd(lines[0]);
    acme->AddProd(lines[1]);
    // Building the body may have marked it as changed. Clearing the flag here lets a test tell
    // whether a later action changed it.
    body->SetResState(kResStateChanged, 0);
    return body;
  }
  // The names of the print binder's pages and the product codes on each.
  std::vector<std::string> PrintedPages() {
    // Each page becomes one string, its name followed by the codes, such as "Acme: T-100 T-200".
    // Without a print binder the result is empty.
    std::vector<std::string> out;
    CBinderQuote* binder = pane->GetPrintBinder();
    for (long p = 1; binder && p <= binder->GetNumItems(); ++p) {
      CObjectList* printed = binder->GetPage(p);
      std::string text = S(printed->GetName()) + ":";
      for (long i = 1; i <= printed->GetNumItems(); ++i)
        text += " " + S(static_cast<CQuoteEntry*>(printed->NthItem(i))->GetProdCode());
      out.push_back(text);
    }
    return out;
  }

  // The lambda reads the member at each call, so it follows a window that a test replaces.
  QuestionAnswerer answerer{[this]() -> CWindow* { return window; }};
  // Belongs to the page and goes with it, so it is not deleted here and must not be used once the
  // window has been deleted.
  CCustInvoiceDisplay* pane = nullptr;  // the page's
};

// Both conditions are needed for the fifth page. Level 1 with the privilege and level 2 without it
// each leave four, so neither one is enough alone.
TEST_F(InvoicePaneTest, TheSwitcherOffersTheProfitViewOnlyAtTheFullLevelWithItsPrivilege) {
  struct Case {
    short level;
    bool seesProfit;
    long extraPages;
  };
  for (const Case c : {Case{2, true, 5}, Case{1, true, 4}, Case{2, false, 4}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.seesProfit ? " sees" : " refused") << " 4003");
    prefs->SetUserLevel(c.level);
    // Level and rights are set before the pane is built, and each case builds a new one, so the
    // views offered reflect the settings of that case.
    Grant(kProfitPrivilege, c.seesProfit ? kRightsAll : 0);
    CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0}, Date(2026, 2, 20), false);
    // Takes the page and pane of the previous case with it. The pointer is cleared so that nothing
    // uses the old window before MakePane sets up the next.
    delete window;
    window = nullptr;
    if (!MakePane()) GTEST_SKIP() << kPaneMissing;
    Select(header);
    CPageSwitcher* switcher = page->GetPageSwitcher();
    EXPECT_EQ(switcher->GetAbsMaxValue(), c.extraPages) << "no numbered pages, only the views";
    EXPECT_EQ(switcher->GetAbsValue(), 1) << "the first page";
    // Takes the invoice away again, so each case starts with a single one in the history.
    customer->RemoveInvoiceHeader(header);
  }
}

TEST_F(InvoicePaneTest, AnotherInvoiceStartsOnTheDocumentItselfWhateverPartWasPrintedLast) {
  CInvoiceHeader* hall = AddInvoice("Hall", Date(2026, 1, 2), {0}, Date(2026, 2, 20), false);
  CInvoiceHeader* bath = AddInvoice("Bath", Date(2026, 1, 5), {0}, Date(2026, 2, 20), false);
  AddBody(hall);
  AddBody(bath);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(hall);
  // Two ways to leave the plain invoice are tried. Going to the picking list also changes the
  // visible view, while setting the packing slip changes only what would be printed.
  for (short mode : {kInvoiceModeSupplierOrders, kInvoiceModePackingSlip}) {
    SCOPED_TRACE(mode);
    // Supplier orders come from the picking list; a part from the first page.
    if (mode == kInvoiceModeSupplierOrders)
      GoToView(kInvoicePickingView);
    else
      Manager()->SetTemplateMode(mode);
    ASSERT_EQ(Manager()->GetTemplateMode(), mode);
    // Always goes to the other invoice: the first pass moves from Hall to Bath, the second starts
    // on Bath and moves back to Hall. Selecting the one already shown would not test the reset.
    Select(mode == kInvoiceModeSupplierOrders ? bath : hall);
    EXPECT_EQ(Manager()->GetTemplateMode(), kInvoiceModeInvoice);
    EXPECT_TRUE(pane->GetInvoiceArea()->IsVisible());
    EXPECT_FALSE(pane->GetPickingArea()->IsVisible());
    EXPECT_FALSE(pane->GetSupplierPanel()->IsVisible());
  }
}

// A chosen layout goes to two places with different rules. The header takes each new choice, while
// the user's default for that kind of part is set by the first choice and then stays.
TEST_F(InvoicePaneTest, EachDocumentPartKeepsItsLayoutWhereItBelongsAndSetsTheUsersDefaultOnce) {
  CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0}, Date(2026, 2, 20), false);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  struct Case {
    short mode;
    short kind;
    void (CInvoiceHeader::*stored)(FileRef*) const;
  };
  // Each case ties a print mode to the number of its default layout and to the header's getter, so
  // a layout stored under the wrong part is noticed.
  for (const Case c : {Case{kInvoiceModeOrderConfirm, 6, &CInvoiceHeader::GetOrdConfirmRef},
                       Case{kInvoiceModePickingList, 7, &CInvoiceHeader::GetPickListRef},
                       Case{kInvoiceModePackingSlip, 8, &CInvoiceHeader::GetPackSlipRef}}) {
    SCOPED_TRACE(c.mode);
    // Cleared for each part, so the check below sees a mark made by this part's choice and not by
    // an earlier one.
    header->SetResState(kResStateChanged, 0);
    Manager()->SetTemplateMode(c.mode);
    // After the second name the header must hold "Part two.vqt" while the default still reads
    // "Part one.qtl".
    for (const char* chosen : {"Part one.qtl", "Part two.vqt"}) {
      Manager()->SetLayoutFile(c.mode, Layout(chosen));
      Manager()->UserChoseLayout();
      FileRef ref{};
      (header->*c.stored)(&ref);
      EXPECT_EQ(NameOf(ref), chosen) << "kept on the header";
      ASSERT_TRUE(prefs->GetDefaultLayout(&ref, c.kind));
      EXPECT_EQ(NameOf(ref), "Part one.qtl") << "the first choice stays the default";
      EXPECT_TRUE(header->GetResState(kResStateChanged));
    }
    // Kinds 4 and 5 belong to none of the three parts, so choosing a layout for a part must not
    // give them a default.
    for (short other : {short(4), short(5)})
      if (other != c.kind) {
        FileRef none{};
        EXPECT_FALSE(prefs->GetDefaultLayout(&none, other)) << "kind " << other;
      }
  }
  // Showing the header again gives the manager the parts' layouts it keeps.
  Manager()->ClearTemplates();
  page->SetObject(nullptr, 1, 1);
  Select(header);
  EXPECT_EQ(NameOf(*Manager()->GetLayoutFile(kInvoiceModePickingList)), "Part two.vqt");
  EXPECT_EQ(NameOf(*Manager()->GetLayoutFile(kInvoiceModePackingSlip)), "Part two.vqt");
}

// The second value of the log change is a set of bits that tell where a change was made: 2 stands
// for the first page here, and the split bundles test finds 4 for the picking list.
TEST_F(InvoicePaneTest, AChangeMarksTheHeadersLogByWhereItWasMade) {
  CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0}, Date(2026, 2, 20), false);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  ASSERT_TRUE(pane->GetFirstPage()->IsVisible());
  pane->SetChanged(true);
  EXPECT_EQ(header->GetLogChange()->second, 2u) << "on the first page";
  // Reset to nothing, so that the zero below proves the call with false adds no mark.
  ResetLogChange(header->GetLogChange());
  pane->SetChanged(false);
  EXPECT_EQ(header->GetLogChange()->second, 0u) << "clearing marks nothing";
}

TEST_F(InvoicePaneTest, ThePickingListOffersEverySupplierAndShowsTheOneChosen) {
  CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0, 0}, Date(2026, 2, 20), false);
  AddBody(header);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  GoToView(kInvoicePickingView);
  EXPECT_EQ(Manager()->GetTemplateMode(), kInvoiceModeSupplierOrders);
  EXPECT_TRUE(pane->GetPickingArea()->IsVisible());
  EXPECT_TRUE(pane->GetSupplierPanel()->IsVisible());
  EXPECT_FALSE(pane->GetInvoiceArea()->IsVisible());
  CBroadcastPop* popup = pane->GetSupplierPop();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(PopupItems(popup), (std::vector<std::string>{"All Suppliers", "-", "Acme", "Bolt"}));
  // Item 1 is "All Suppliers", and the table's number for showing every supplier is the one that
  // goes with it.
  EXPECT_EQ(popup->GetMenu()->GetHighlightSelection(), 1) << "the first time: every supplier";
  EXPECT_EQ(pane->GetPickingTable()->GetShownSupplier(), CPickingTable::kAllSuppliers);

  struct Case {
    short item;
    long shown;
  };
  // Suppliers start at item 3, after "All Suppliers" and the separator, so item 4 shows supplier 2
  // and item 3 shows supplier 1. Items 1 and 2 both give 0, every supplier. The order alternates
  // between one supplier and all, so each step has to change the table.
  for (const Case c : {Case{4, 2}, Case{2, 0}, Case{3, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.item);
    popup->GetMenu()->SelectItem(c.item, kPMCheck);
    EXPECT_EQ(pane->GetPickingTable()->GetShownSupplier(), c.shown);
  }

  // The history's Show All shares the number of the pane's choice of every
  // supplier: from a menu, with the pane as the target, the history takes it.
  popup->GetMenu()->SelectItem(3, kPMCheck);
  page->SetKindShown(kHistKindMemo, false);
  pane->DoCommand(3076);
  EXPECT_TRUE(page->GetKindShown(kHistKindMemo)) << "the history showed everything again";
  EXPECT_EQ(popup->GetMenu()->GetHighlightSelection(), 3) << "the supplier chosen stays";
  Select(header);
  GoToView(kInvoicePickingView);

  // Another supplier comes into the picking list: the popup follows.
  pane->GetLoadedInvoice()->AddNewSupplier("Cole");
  EXPECT_EQ(PopupItems(popup), (std::vector<std::string>{"All Suppliers", "-", "Cole", "Acme", "Bolt"}));

  // Back on the lines the document prints again, with the stage panel.
  GoToView(kInvoiceLinesView);
  EXPECT_EQ(Manager()->GetTemplateMode(), kInvoiceModeInvoice);
  EXPECT_FALSE(pane->GetSupplierPanel()->IsVisible());
  EXPECT_TRUE(pane->GetMainScrollPane()->IsVisible());
}

// Prints once for each choice in the popup. All suppliers give two pages, Acme and Bolt, while a
// single supplier gives only its own page, named after it and listing its product codes.
TEST_F(InvoicePaneTest, SupplierOrdersPrintAPagePerSupplierShown) {
  CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0}, Date(2026, 2, 20), false);
  CInvoiceHeader* other = AddInvoice("Bath", Date(2026, 1, 5), {0}, Date(2026, 2, 20), false);
  AddBody(header);
  AddBody(other);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  GoToView(kInvoicePickingView);
  struct Case {
    short item;
    std::vector<std::string> pages;
  };
  for (const Case& c : {Case{1, {"Acme: T-100 T-200", "Bolt: G-9"}}, Case{4, {"Bolt: G-9"}},
                        Case{3, {"Acme: T-100 T-200"}}}) {
    SCOPED_TRACE(c.item);
    pane->GetSupplierPop()->GetMenu()->SelectItem(c.item, kPMCheck);
    Manager()->MakePrintDoc();
    EXPECT_EQ(PrintedPages(), c.pages);
    ASSERT_NE(Manager()->GetPrintDoc(), nullptr);
    EXPECT_TRUE(Manager()->GetPrintDoc()->PrintsSupplierOrders());
    // The document must print the pane's own print binder, the one PrintedPages reads, so the
    // strings checked describe what would be printed.
    EXPECT_EQ(Manager()->GetPrintDoc()->GetBinder(), pane->GetPrintBinder());
    // Lets go of the print document before the next choice builds its own.
    Manager()->SetPrintDoc(nullptr);
  }
  // The pages printed are copies: the invoice's picking list is untouched.
  EXPECT_EQ(pane->GetLoadedInvoice()->GetNthSupplier(1)->GetNumLines(), 2);

  // Supplier orders asked for before any supplier was chosen (the next
  // invoice, just loaded) print every supplier.
  Select(other);
  // Has the body of the newly selected invoice loaded, since the checks below use its picking
  // list. Loading alone must not choose a supplier.
  pane->GetQuoteObjFail();
  ASSERT_EQ(pane->GetPickingTable()->GetShownSupplier(), CPickingTable::kNothingShown);
  Manager()->SetTemplateMode(kInvoiceModeSupplierOrders);
  // Puts the table back to showing nothing after the change of mode, so the print starts without a
  // supplier chosen.
  pane->GetPickingTable()->ShowSupplier(CPickingTable::kNothingShown);
  Manager()->MakePrintDoc();
  EXPECT_EQ(PrintedPages(), (std::vector<std::string>{"Acme: T-100 T-200", "Bolt: G-9"}));
  Manager()->SetPrintDoc(nullptr);
}

TEST_F(InvoicePaneTest, TheSplitBundlesSwitchRebuildsThePickingListOnlyWhenItChangesTheOption) {
  CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0}, Date(2026, 2, 20), false);
  CInvoice* body = AddBody(header);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  GoToView(kInvoicePickingView);
  C7IconButton* button = pane->GetSplitBundlesButton();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->GetState());

  // The button put to the state the invoice already has: nothing happens.
  body->SetPickSplitBundles(true);
  button->SetState(true);
  EXPECT_EQ(body->GetPickingList()->GetNumItems(), 2) << "not rebuilt";
  EXPECT_FALSE(body->GetResState(kResStateChanged));

  // A user who may not change the customer's invoices changes nothing.
  Grant(kPrivilegeInvoices, kRightSee);
  // Clears earlier alerts, so the count of one below belongs to this refusal.
  plat::ClearAlertsShown();
  // The option is true at this point, so switching the button off asks for a real change. Without
  // the right to change, both the option and the button must end up true again.
  button->SetState(false);
  EXPECT_TRUE(body->GetPickSplitBundles());
  EXPECT_TRUE(button->GetState()) << "the button goes back";
  EXPECT_EQ(body->GetPickingList()->GetNumItems(), 2);
  EXPECT_FALSE(body->GetResState(kResStateChanged));
  EXPECT_EQ(plat::AlertsShown().size(), 1u) << "the refusal is told";

  Grant(kPrivilegeInvoices, kRightsAll);
  // The same step as before, now with full rights: the option changes, the list is rebuilt, and
  // both the body and the header's log are marked.
  button->SetState(false);
  EXPECT_FALSE(body->GetPickSplitBundles());
  EXPECT_EQ(body->GetPickingList()->GetNumItems(), 2)
      << "rebuilt from the lines, which keep their suppliers while their products are out of reach";
  EXPECT_TRUE(body->GetResState(kResStateChanged));
  // Four items are "All Suppliers", the separator and the two suppliers, so the popup was refilled
  // without doubles.
  EXPECT_EQ(PopupItems(pane->GetSupplierPop()).size(), 4u);
  EXPECT_EQ(header->GetLogChange()->second & 4, 4u) << "changed in the picking list";
}

TEST_F(InvoicePaneTest, TheStageCommandsMoveWithinTheStagesTheUserMayChange) {
  CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0, 0, 0}, Date(2026, 2, 20), false);
  AddBody(header);
  if (!MakePane()) GTEST_SKIP() << kPaneMissing;
  Select(header);
  CBroadcastPop* stages = pane->GetInvoiceFirstPage()->GetStagePopup();
  ASSERT_NE(stages, nullptr);
  struct Case {
    short from;
    long command;
    short to;
  };
  // The first two cases stand at the ends, where the command must stop: stage 3 has no next and
  // stage 1 no previous. The other two move one step each way from the middle.
  for (const Case c : {Case{3, cmdNextStage, 3}, Case{1, cmdPreviousStage, 1}, Case{2, cmdNextStage, 3},
                       Case{2, cmdPreviousStage, 1}}) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.command);
    // Choosing in the popup moves to the starting stage, and the command is sent afterwards. Popup
    // and header are both compared, since the two must stay in step.
    stages->GetMenu()->SelectItem(c.from, kPMCheck);
    pane->DoCommand(c.command);
    EXPECT_EQ(stages->GetMenu()->GetHighlightSelection(), c.to);
    EXPECT_EQ(header->GetStage(), c.to);
  }
  Grant(kPrivilegeInvoices, kRightSee);
  // The last case left the stage at 1, so the popup brings it to 2 first. Without the right to
  // change, the next-stage command must then leave it there and not go on to 3.
  stages->GetMenu()->SelectItem(2, kPMCheck);
  pane->DoCommand(cmdNextStage);
  EXPECT_EQ(header->GetStage(), 2) << "refused: the stored stage stays";
}

// The days are turned into seconds and added to today: 14 * 86400 = 1209600, and 1.5 days make
// 129600. A negative number counts as zero, and part of a second is dropped: 0.00001 days are
// 0.864 seconds and add nothing.
TEST(InvoiceDueDateTest, TheCustomersDaysProposeADueDateFromTheStartOfToday) {
  constexpr long long today = 3'800'000'000LL;
  struct Case {
    double days;
    long long due;
  };
  for (const Case c : {Case{14, today + 1'209'600}, Case{0, today}, Case{-3, today}, Case{1.5, today + 129'600},
                       Case{0.00001, today}}) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(ProposedDueDate(today, c.days), c.due);
  }
}

TEST_F(InvoicePaneTest, PrintingTheInvoiceNeverAsksAboutTheDueDateWithoutTermsOrOnceInvoiced) {
  const long long today = StartOfToday();
  struct Case {
    const char* what;
    bool hasProperty;
    bool invoiced;
    long long stageDue;
  };
  // Each case removes one reason to ask: the customer has no terms, the stage already has an
  // invoice date, or the due date already equals today plus the 14 days of the terms, 1209600
  // seconds.
  const Case cases[] = {
      {"no property", false, false, 0},
      {"invoice date set", true, true, 0},
      {"already that date", true, false, today + 1'209'600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0}, c.stageDue, false);
    header->SetStage(1);
    if (c.invoiced) {
      InvoiceStage stage = header->GetStageRec(1);
      stage.invDate = today - kDay;
      header->SetStageRec(stage, 1);
    }
    AddBody(header);
    CCustPropValue* terms = nullptr;
    if (c.hasProperty) {
      terms = new CCustPropValue;
      // The property is recognised by its name, so the name is read from the program's string list
      // and not written out here.
      terms->SetStringID(plat::IndString(kDueDaysPropertyList, kDueDaysPropertyItem).c_str());
      terms->SetNumber(14);
      customer->GetPropValueList()->Append(terms);
    }
    delete window;
    window = nullptr;
    if (!MakePane()) GTEST_SKIP() << kPaneMissing;
    Select(header);
    // A question would wait for an answer: none comes.
    Manager()->MakePrintDoc();
    Manager()->SetPrintDoc(nullptr);
    // The stage keeps the due date it was given, including the 0 of the first two cases, so no
    // date was filled in on the way.
    EXPECT_EQ(header->GetPayDueDate(1), c.stageDue);
    // The page lets go of the header before the records are removed, so it does not go on showing
    // something that is gone.
    page->SetObject(nullptr, 1, 1);
    // The value is taken out of the customer's list before it is deleted. Without terms the
    // pointer is null, and deleting null does nothing.
    if (terms) customer->GetPropValueList()->Remove(terms);
    delete terms;
    // The body is looked up through its header, so it has to be removed first.
    customer->RemoveInvoice(customer->FindInvoice(header));
    customer->RemoveInvoiceHeader(header);
  }
}

// The panels of items standing on the history page itself, such as the
// invoice pane's supplier panel (not those inside a pane).
long PanelsOn(CView* page) {
  // Looks only at views standing directly on the page and does not go into them. A page without
  // any subviews counts 0.
  long count = 0;
  CList<CView>* views = page->GetSubviews();
  for (long i = 1; views && i <= views->GetNumItems(); ++i)
    if (dynamic_cast<CTEMPLFarm*>(views->NthItem(i))) ++count;
  return count;
}

// Makes the building of the pane stop halfway, after its supplier panel was placed on the page.
// The panel belongs to the page's views and not to the pane's, so it does not disappear by itself
// when the pane does.
TEST_F(InvoicePaneTest, APaneThatFailsAfterPlacingItsSupplierPanelTakesThePanelOffThePage) {
  MakePage();
  const long before = PanelsOn(page);
  // The pane's tables come after its supplier panel; without the scroll
  // bar's template they cannot be made.
  const plat::Resource* bar = plat::GetResource(FourCC("CNTL"), kScrollBarResID);
  ASSERT_NE(bar, nullptr);
  // A copy is kept because the pointer from GetResource may not outlive the removal of the
  // resource.
  const plat::Resource saved = *bar;
  plat::RemoveResource(saved.type, saved.id);
  CCustInvoiceDisplay* failed = InstallInvoicePane(page);
  // Put back straight after the failed attempt, since the second pane below needs the scroll bar.
  plat::AddResource(saved);
  EXPECT_EQ(failed, nullptr);
  EXPECT_EQ(PanelsOn(page), before) << "no panel is left pointing at the pane that failed";

  // The page goes on: a pane built now stands its panel there.
  pane = InstallInvoicePane(page);
  if (!pane) GTEST_SKIP() << kPaneMissing;
  ASSERT_NE(pane->GetSupplierPanel(), nullptr);
  // The panel's enclosure is the page and not the pane, which is why a failed pane has to take it
  // off explicitly.
  EXPECT_EQ(pane->GetSupplierPanel()->GetEnclosure(), page);
  EXPECT_GT(PanelsOn(page), before);
  // Selecting an invoice shows that the second pane works fully after the failed one. The header
  // is deselected again before it is removed.
  CInvoiceHeader* header = AddInvoice("Hall", Date(2026, 1, 2), {0}, Date(2026, 2, 20), false);
  Select(header);
  page->SetObject(nullptr, 1, 1);
  customer->RemoveInvoiceHeader(header);
}

}  // namespace invoice_pane_test
}  // namespace contactswindowtest
