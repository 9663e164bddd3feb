// The invoice's first page over the two-stage invoice of the quote-body
// fixture: the header's fields, the stage panel's popup and due date, the
// document parts with the template mode each chooses, and the question
// after a part printed.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "contacts/window/CCustInvoiceDisplay.h"
#include "contacts/window/CTemplInvoice.h"
#include "platform/draw/Screen.h"
#include "quotes/window/CInvoiceFirstPage.h"
#include "quotes/window/QuoteViews.h"
#include "tests/quotes/window/QuoteViewsFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/DialogFields.h"
#include "util/dates/DateTime.h"
#include "util/services/StandardDialogService.h"

namespace quoteviewstest {
namespace {

// Seconds in a day, used to make a picking date that cannot be mistaken for the fixture's
// invoicing date.
constexpr long long kDay = 86'400;


// The pane as the history page makes it, told which header it shows.
class ShowingDisplay : public CCustInvoiceDisplay {
 public:
  using CCustInvoiceDisplay::CCustInvoiceDisplay;
  // Sets the pointer and nothing more; the first page takes up the new header when its DisplayInfo
  // runs, which Show in the fixture below sees to.
  void Shows(CQuoteHeader* shown) { header = shown; }
  // Counts the calls that report a change; a call with false goes to the base class uncounted.
  void SetChanged(bool changed) override {
    if (changed) ++changes;
    CCustInvoiceDisplay::SetChanged(changed);
  }
  int changes = 0;
};

// Answers the questions from a script and notes them.
class ScriptedDialogs : public CStandardDialogService {
 public:
  // Alerts are dropped without being noted, so a test sees nothing of them in asked.
  void AlertDialog(ConstStringPtr) override {}
  void AlertDialogString(short, short) override {}
  bool ConfirmDialog(ConstStringPtr message, short, short, short) override {
    // The message is a Pascal string: byte 0 holds the length and the text starts at byte 1.
    asked.emplace_back(reinterpret_cast<const char*>(message + 1), message[0]);
    // With the script used up the answer is no, but the question is still noted, so a test can
    // detect one it did not expect.
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.pop_front();
    return yes;
  }
  std::deque<bool> answers;
  std::vector<std::string> asked;
};

// Puts a display and its first page over the fixture's two-stage invoice, with questions answered
// by a script. Tests change the header or preference, call Show, then read the page's controls,
// the template mode or the header itself.
class InvoiceFirstPageTest : public QuoteViewsTest {
 protected:
  void SetUp() override {
    QuoteViewsTest::SetUp();
    SetStandardDialogService(&dialogs);
    display = new ShowingDisplay(page, page);
    first = display->GetInvoiceFirstPage();
    // If the display has no first page yet, one is made for it here, so first is set in either
    // case.
    if (!first) first = new CInvoiceFirstPage(display);
    // Tests start with the preference off, which leaves the invoice as the one part offered; those
    // that need the other rows turn it on.
    prefs->SetPrefAttr(2, 1, false);
  }
  void TearDown() override {
    // The service points at a member of this fixture, so it is taken out before the fixture is
    // destroyed.
    SetStandardDialogService(nullptr);
    QuoteViewsTest::TearDown();
  }
  void Show(CQuoteHeader* header) {
    display->Shows(header);
    first->DisplayInfo();
  }
  std::vector<std::string> PopupItems() {
    std::vector<std::string> items;
    CPopupMenu* menu = first->GetStagePopup()->GetMenu();
    // Menu items count from 1, so the loop includes GetNumItems() itself.
    for (short i = 1; i <= menu->GetNumItems(); ++i) items.push_back(menu->GetItemString(i));
    return items;
  }
  short Mode() { return display->GetTemplateManager()->GetTemplateMode(); }
  // Dates a part directly in the header, without telling the page: the stage record is copied,
  // changed and written back. The row must be 0 to 3.
  void SetPartDate(short stage, short row, long long date) {
    InvoiceStage rec = body.invoiceHeader->GetStageRec(stage);
    // The order matches the parts table's rows, so row 1 is the picking date and row 3 the invoice
    // date.
    long long* dates[] = {&rec.ordConfirmDate, &rec.pickDate, &rec.packSlipDate, &rec.invDate};
    *dates[row] = date;
    body.invoiceHeader->SetStageRec(rec, stage);
  }

  ScriptedDialogs dialogs;
  ShowingDisplay* display = nullptr;  // the page's
  CInvoiceFirstPage* first = nullptr;  // the display's
};

TEST_F(InvoiceFirstPageTest, ShowsTheHeaderAndOneStageItemPerStage) {
  InvoiceStage second = body.invoiceHeader->GetStageRec(2);
  const long long kDue = Date(2027, 6, 14);
  second.payDueDate = kDue;
  body.invoiceHeader->SetStageRec(second, 2);
  struct Case {
    short current;  // the header's stage when shown
    short shown;
  };
  // No stage chosen shows the last; a stage past the last is the last.
  const Case cases[] = {{1, 1}, {0, 2}, {2, 2}, {7, 2}};
  for (const Case& c : cases) {
    // The header is let go before its stage changes, so a case starts from a page showing nothing
    // and not from the previous case's stage.
    Show(nullptr);
    body.invoiceHeader->SetStage(c.current);
    Show(body.invoiceHeader);
    EXPECT_EQ(first->GetShownStage(), c.shown) << c.current;
    // The stage settled on is also written back to the header: after being shown with 0 or 7 it
    // holds 2.
    EXPECT_EQ(body.invoiceHeader->GetStage(), c.shown) << c.current;
    EXPECT_EQ(PopupItems(), (std::vector<std::string>{"stage 1", "stage 2"}));
    EXPECT_EQ(first->GetStagePopup()->GetMenu()->GetCheckedItem(), c.shown);
  }
  // The last case left stage 2 on show, so the field holds the due date given to that stage above.
  EXPECT_EQ(first->GetDueDateField()->GetLongValue(), kDue);
  EXPECT_EQ(std::string(GetFieldCString(first, 2)), "Workshop order");
  EXPECT_EQ(std::string(GetFieldCString(first, CInvoiceFirstPage::kInvNumberItem)), "INV-1001");

  // A quote header is no invoice's: the page stays as it was.
  Show(body.quoteHeader);
  EXPECT_EQ(first->GetShownStage(), 2);
  EXPECT_EQ(std::string(GetFieldCString(first, 2)), "Workshop order");

  Show(nullptr);
  EXPECT_EQ(first->GetShownStage(), 0);
  EXPECT_EQ(std::string(GetFieldCString(first, CInvoiceFirstPage::kInvNumberItem)), "");
  // With no header the pointer is on no row, which reads as -1.
  EXPECT_EQ(first->GetPartsTable()->GetPtrPos(), -1);
}

TEST_F(InvoiceFirstPageTest, ThePartPointedAtChoosesWhatIsPrinted) {
  // With only the invoice offered, the pointer stays on it.
  Show(body.invoiceHeader);
  EXPECT_EQ(first->GetPartsTable()->GetPtrPos(), CSwitchDocTable::kInvoiceRow);
  EXPECT_EQ(Mode(), 0);

  prefs->SetPrefAttr(2, 1, true);
  struct Case {
    short row;
    short mode;
  };
  // Rows 0 to 2 give modes 2 to 4 and the invoice row gives 0. The repeated row 1 checks that the
  // mode also changes back after the invoice was chosen.
  const Case cases[] = {{0, 2}, {1, 3}, {2, 4}, {3, 0}, {1, 3}};
  for (const Case& c : cases) {
    first->GetPartsTable()->SetPtrPos(c.row);
    EXPECT_EQ(Mode(), c.mode) << c.row;
  }
  // A stage whose invoice is not yet done points at the first part still
  // to produce; stage 1 was invoiced, so it points at the invoice.
  SetPartDate(2, 0, quotebody::kInvoicedOn);
  Show(nullptr);
  body.invoiceHeader->SetStage(2);
  Show(body.invoiceHeader);
  // Row 0 was dated above and row 1 was not, so the pointer lands on row 1, whose mode is 3.
  EXPECT_EQ(first->GetPartsTable()->GetPtrPos(), 1);
  EXPECT_EQ(Mode(), 3);
  first->ShowStage(1);
  EXPECT_EQ(first->GetPartsTable()->GetPtrPos(), CSwitchDocTable::kInvoiceRow);
  EXPECT_EQ(Mode(), 0);
}

TEST_F(InvoiceFirstPageTest, ClickingAPartPointsAtItOrMarksItDone) {
  display->Show();
  first->Show();
  Show(body.invoiceHeader);
  CSwitchDocTable* parts = first->GetPartsTable();
  // Hidden rows take no clicks.
  ClickCell(parts, 0, 1);
  EXPECT_EQ(parts->GetPtrPos(), CSwitchDocTable::kInvoiceRow);
  EXPECT_EQ(Mode(), 0);

  prefs->SetPrefAttr(2, 1, true);
  // The header is let go and shown again so that the table is set up under the new preference.
  Show(nullptr);
  Show(body.invoiceHeader);
  ClickCell(parts, 1, 1);
  EXPECT_EQ(parts->GetPtrPos(), 1);
  EXPECT_EQ(Mode(), 3);
  const int changes = display->changes;
  // Column 2 marks a part done where column 1 points at it. The first click dates row 2, the
  // second clears it, and the pointer stays on row 1 throughout.
  ClickCell(parts, 2, 2);
  EXPECT_NE(parts->GetPartDate(2), kStageDateNotSet);
  EXPECT_GT(display->changes, changes);
  EXPECT_EQ(parts->GetPtrPos(), 1);
  ClickCell(parts, 2, 2);
  EXPECT_EQ(parts->GetPartDate(2), kStageDateNotSet);
}

TEST_F(InvoiceFirstPageTest, ChoosingAStageKeepsWhatWasMarkedOnTheOneLeft) {
  prefs->SetPrefAttr(2, 1, true);
  Show(body.invoiceHeader);
  ASSERT_EQ(first->GetShownStage(), 1);
  const long long picked = quotebody::kInvoicedOn + kDay;
  first->GetPartsTable()->SetPartDone(1, true, picked);
  EXPECT_GT(display->changes, 0);

  // Choosing from the menu must store stage 1's marks before stage 2 replaces them in the table;
  // otherwise the picking date would be lost or turn up under stage 2.
  first->GetStagePopup()->GetMenu()->SelectItem(2, kPMCheck);
  EXPECT_EQ(first->GetShownStage(), 2);
  EXPECT_EQ(body.invoiceHeader->GetStage(), 2);
  EXPECT_EQ(body.invoiceHeader->GetStageRec(1).pickDate, picked);
  EXPECT_EQ(body.invoiceHeader->GetStageRec(2).pickDate, kStageDateNotSet);
  EXPECT_EQ(first->GetPartsTable()->GetPartDate(1), kStageDateNotSet);

  // The due date typed for the stage shown is that stage's.
  const long long due = Date(2027, 7, 1);
  first->GetDueDateField()->SetValue(due);
  // The change is announced by hand once the value is in the field; the page then stores it under
  // the stage shown.
  first->GetDueDateField()->BroadcastChange(kDateFieldChanged, nullptr);
  EXPECT_EQ(body.invoiceHeader->GetPayDueDate(2), due);
  EXPECT_NE(body.invoiceHeader->GetPayDueDate(1), due);
}

TEST_F(InvoiceFirstPageTest, AfterAPrintThePartIsMarkedDoneWhenTheUserAgrees) {
  Show(body.invoiceHeader);
  // Stage 1's invoice is dated already: nothing is asked.
  first->PrintedHappily();
  EXPECT_TRUE(dialogs.asked.empty());

  first->ShowStage(2);
  struct Case {
    bool agree;
    bool dated;
  };
  // The refusal comes first because agreeing dates the invoice, and a dated invoice raises no
  // question for a later case to answer.
  const Case cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    dialogs.answers = {c.agree};
    // Taken before the print, so the date stamped by it cannot be earlier.
    const long long before = GetLongDateTime();
    first->PrintedHappily();
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_NE(dialogs.asked.back().find("Invoice"), std::string::npos) << dialogs.asked.back();
    const long long date = body.invoiceHeader->GetInvDate(2);
    if (c.dated)
      EXPECT_GE(date, before);
    else
      EXPECT_EQ(date, kStageDateNotSet);
  }
  // Once dated, a further print asks nothing.
  const size_t asked = dialogs.asked.size();
  first->PrintedHappily();
  EXPECT_EQ(dialogs.asked.size(), asked);
}

TEST_F(InvoiceFirstPageTest, CollectingKeepsTheLastNameAndTakesTheNotes) {
  Show(body.invoiceHeader);
  // An empty name is not taken over, while the notes collected in the same call are.
  SetFieldContent(first, CQteInvFirstPage::kNameItem, "");
  SetFieldContent(first, CQteInvFirstPage::kNotesItem, "Deliver to the back door");
  first->CollectData();
  EXPECT_EQ(std::string(body.invoiceHeader->GetName()), "Workshop order");
  EXPECT_EQ(std::string(body.invoiceHeader->GetNotes()), "Deliver to the back door");
  SetFieldContent(first, CQteInvFirstPage::kNameItem, "Workshop order, part 2");
  first->CollectData();
  EXPECT_EQ(std::string(body.invoiceHeader->GetName()), "Workshop order, part 2");
  // Another header shown afterwards gets nothing of this one.
  Show(nullptr);
  first->CollectData();
  EXPECT_EQ(std::string(body.invoiceHeader->GetNotes()), "Deliver to the back door");
}

TEST_F(InvoiceFirstPageTest, AHeaderThatGoesIsForgotten) {
  auto* header = new CInvoiceHeader;
  header->SetName("Short-lived");
  header->AddNewStage();
  Show(header);
  ASSERT_EQ(first->GetBoundHeader(), header);
  // Shows keeps a plain pointer, so it is cleared before the delete. The page's own binding is
  // left in place, to prove that the header's destruction clears it.
  display->Shows(nullptr);
  delete header;
  EXPECT_EQ(first->GetBoundHeader(), nullptr);
  first->DisplayInfo();
  EXPECT_EQ(first->GetShownStage(), 0);
}

TEST_F(InvoiceFirstPageTest, StagePanelOnScreen) {
  prefs->SetPrefAttr(2, 1, true);
  Show(body.invoiceHeader);
  display->Show();
  first->Show();
  first->GetStagePanel()->Show();
  // The window is drawn first, so the picture has the panel in it. The check is that the file
  // could be saved; its pixels are not compared.
  window->Update();
  Rect bounds;
  window->GetBounds(&bounds);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "invoice-first-page.png", bounds),
            plat::noErr);
}

}  // namespace
}  // namespace quoteviewstest
