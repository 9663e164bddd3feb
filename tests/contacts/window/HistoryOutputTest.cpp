// What the history page prints and exports of the quote or invoice it
// shows: Print asks whether to print the profit table when the pane shows
// it, and then prints it through the customer document with page setup
// first, putting the document and the views back however the print ends;
// the translator commands send the whole quote or invoice through the
// export runner and mark exported only the invoice stages the export took.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustHistory.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "contacts/window/LinesExportRunner.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/views/CControl.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "platform/events/Events.h"
#include "platform/print/Printing.h"
#include "documents/office/PropsIds.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/window/CProfitTable.h"
#include "tests/contacts/window/QuotePaneFixture.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CToggleWind.h"

namespace contactswindowtest {
namespace history_output_test {

using recordstest::FailureOf;

constexpr long kFirstTranslator = 2601;
constexpr long kRightInvoices = 2004;

// The customer document, noting what reaches it of page setup and print:
// the profit mode then, the print pane, where that pane stood in its
// enclosure and how far from the window's left edge it drew. It prints for
// real only when told; otherwise print may fail as told.
class NotingDoc : public CCustInfo {
 public:
  explicit NotingDoc(CCustomer* customer) : CCustInfo(customer, kLoadMaskAll, false, true, true) {}
  struct Seen {
    long command;
    unsigned char mode;
    CPane* printPane;
    long paneTop;
    long paneLeftInWindow;
  };
  void DoCommand(long command) override {
    if (command == cmdPageSetup || command == cmdPrint) {
      long h = 0, v = 0;
      Rect inWindow{};
      if (mainPane) {
        mainPane->GetEnclPosition(&h, &v);
        inWindow = InWindow(mainPane);
      }
      seen.push_back({command, gHistProfitMode, mainPane, v, inWindow.left});
      if (!printForReal) {
        if (command == cmdPrint && failPrint) Failure(kFailMemFull, 0);
        return;
      }
    }
    CCustInfo::DoCommand(command);
  }
  static Rect InWindow(CPane* pane) {
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    return r;
  }
  std::vector<Seen> seen;
  bool printForReal = false;
  bool failPrint = false;
};

// The translators as the application will run them: notes each run with
// the invoice's export-stage mask at that moment, then ends as told.
class TestTranslatorRunner : public LinesExportRunner {
 public:
  enum class End { ok, declined, fail };
  struct Run {
    long command;
    CQuoteObject* body;
    bool invoice;
    bool pickingShown;
    unsigned long mask;
  };
  bool RunExport(CBinderQuote*, short, short, short, short, ExportSequence*) override { return false; }
  bool TranslatesKind(short kind) override { return kind == kTranslateQuoteKind ? quotes : invoices; }
  void EnableTranslators(short kind) override { enabled.push_back(kind); }
  bool RunQuoteTranslator(long command, CQuoteObject* quote) override {
    runs.push_back({command, quote, false, false, 0});
    return Finish();
  }
  bool RunInvoiceTranslator(long command, CInvoice* invoice, bool pickingShown) override {
    runs.push_back({command, invoice, true, pickingShown, header ? header->GetExportStages() : 0});
    return Finish();
  }
  bool Finish() {
    if (end == End::fail) Failure(kFailMemFull, 0);
    return end == End::ok;
  }
  bool quotes = true;
  bool invoices = true;
  End end = End::ok;
  CInvoiceHeader* header = nullptr;
  std::vector<Run> runs;
  std::vector<short> enabled;
};

class HistoryOutputTest : public QuotePaneFixture {
 protected:
  void SetUp() override {
    QuotePaneFixture::SetUp();
    // The question's loop turns the application's events, whose idle time
    // gives the scripted user its turns.
    if (!app->GetSwitchboard()) app->MakeSwitchboard();
    app->AssignIdleChore(&user);
    printtest::UseNoPrinters();
  }
  void TearDown() override {
    app->CancelIdleChore(&user);
    gHistProfitMode = 0;
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    QuotePaneFixture::TearDown();
  }
  std::unique_ptr<CCustInfo> MakeDoc(CCustomer* shown) override { return std::make_unique<NotingDoc>(shown); }
  NotingDoc* Doc() { return static_cast<NotingDoc*>(doc.get()); }

  // A pane whose manager keeps the commands it is offered, showing
  // `header`'s lines.
  void ShowInPane(CQuoteHeader* header) {
    pane = MakePane(header->GetBlockStart());
    pane->Manager()->keptCommands = &managerCommands;
    Show(header);
    SwitchTo(2);
    // The lines' view, as the real panes show it: neither table.
    pane->GetTotalsScrollPane()->Hide();
    pane->GetProfitScrollPane()->Hide();
  }
  // The pane's profit view, as its switcher shows it.
  void ShowProfitView() {
    pane->GetProfitScrollPane()->Show();
    pane->GetProfitTable()->SetQuoteObject(pane->GetLoadedBody());
  }

  // The user's answer to the question in front: noted, then a click on the
  // button that gives `command`, whatever its title says.
  void Answer(long command) {
    user.steps.push_back([this, command](CWindow* front) {
      auto* dialog = dynamic_cast<CDialog*>(front);
      if (!dialog) {
        ADD_FAILURE() << "no question in front";
        return;
      }
      asked.emplace_back(static_cast<const char*>(GetFieldCString(dialog, 4)));
      std::string titles;
      for (short item : {1, 2}) {
        Str255 title{};
        if (auto* button = dynamic_cast<CControl*>(dialog->FindViewByID(item))) button->GetTitle(title);
        titles += (titles.empty() ? "" : " | ") + std::string(reinterpret_cast<const char*>(title + 1), title[0]);
      }
      buttons.push_back(titles);
      CButton* button = dialog->FindButton(command);
      ASSERT_NE(button, nullptr) << "no button gives " << command;
      const Point p = uitest::PaneCentreOnScreen(button);
      plat::ScriptMouse({{p, true}, {p, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
    });
  }

  uitest::DialogUser user;
  std::vector<std::string> asked;
  std::vector<std::string> buttons;  // the titles of the first two buttons
  std::vector<long> managerCommands;
};

// ---- Printing the profit table

TEST_F(HistoryOutputTest, PrintOffersTheProfitTableOnlyFromTheProfitViewAndPrintsItAsAnswered) {
  enum class Printed { nothing, usual, profitTable };
  struct Case {
    const char* what;
    bool invoice;
    bool profitShown;
    long answer;  // the button pressed; 0 not asked
    Printed printed;
  };
  const Case cases[] = {
      {"the lines shown: printed the usual way", false, false, 0, Printed::usual},
      {"quote, cancelled", false, true, cmdCancel, Printed::nothing},
      {"quote, the quote itself", false, true, cmdChoose2First, Printed::usual},
      {"quote, the profit table", false, true, cmdChoose2Other, Printed::profitTable},
      {"invoice, the invoice itself", true, true, cmdChoose2First, Printed::usual},
      {"invoice, the profit table", true, true, cmdChoose2Other, Printed::profitTable},
  };
  long id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    CQuoteHeader* header = c.invoice ? StoredInvoice("Order", id, 1, 1) : StoredQuote("Roof", id);
    ShowInPane(header);
    if (c.profitShown) ShowProfitView();
    asked.clear();
    buttons.clear();
    managerCommands.clear();
    Doc()->seen.clear();
    if (c.answer) Answer(c.answer);

    page->DoCommand(cmdPrint);
    ASSERT_EQ(asked.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(asked[0], plat::IndString(kQuotePaneStrings, 97));
      EXPECT_EQ(buttons[0], plat::IndString(kButtonTitlesList, c.invoice ? 104 : 103) + " | " +
                                plat::IndString(kButtonTitlesList, 102));
    }
    EXPECT_EQ(managerCommands, c.printed == Printed::usual ? std::vector<long>{cmdPrint} : std::vector<long>{});
    EXPECT_EQ(Doc()->seen.size(), c.printed == Printed::profitTable ? 2u : 0u);
    EXPECT_EQ(gHistProfitMode, 0);

    page->SetObject(nullptr, 1, 1);
    delete window;
    window = nullptr;
    page = nullptr;
  }
}

TEST_F(HistoryOutputTest, TheProfitTablePrintsAfterPageSetupAtTheTopAndEverythingIsPutBackEvenWhenPrintFails) {
  struct Case {
    const char* what;
    long besideFields;  // how far right of other fields the page stands; 0 a page of its own
    bool fail;
  };
  const Case cases[] = {
      {"printed", 0, false},
      {"the print fails", 0, true},
      {"beside the address fields", 150, false},
      {"beside the address fields, the print fails", 150, true},
  };
  long id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInvoiceHeader* invoice = StoredInvoice("Order", ++id, 2, 1);
    CPane* holder = nullptr;
    if (c.besideFields) {
      // As on the address page: the history fills a pane to the right of
      // the page's own fields.
      window = new CToggleWind(1, kHistoryWindow, doc.get(), 1);
      holder = new CPane(window->GetViewPane(), window, 280, 320, c.besideFields, 0, sizELASTIC, sizELASTIC);
      page = new CCustHistory(holder);
      page->FitToEnclosure(true, true);
      page->Show();
      window->Select();
      page->BuildDisplayList();
    }
    ShowInPane(invoice);
    ShowProfitView();
    CProfitTable* table = pane->GetProfitTable();
    doc->SetMainPane(page);
    long h = 0, tableTop = 0;
    table->GetEnclPosition(&h, &tableTop);
    const long tableLeft = NotingDoc::InWindow(table).left;
    CScrollPane* list = page->GetListScrollPane();
    ASSERT_NE(list, nullptr);
    long listWidth = 0, listHeight = 0, listLeft = 0, listTop = 0;
    list->GetLengths(&listWidth, &listHeight);
    list->GetEnclPosition(&listLeft, &listTop);
    Doc()->seen.clear();
    Doc()->failPrint = c.fail;
    Answer(cmdChoose2Other);

    EXPECT_EQ(FailureOf([&] { page->DoCommand(cmdPrint); }), c.fail ? kFailMemFull : 0);
    ASSERT_EQ(Doc()->seen.size(), 2u);
    EXPECT_EQ(Doc()->seen[0].command, cmdPageSetup) << "page setup comes first";
    EXPECT_EQ(Doc()->seen[1].command, cmdPrint);
    for (const NotingDoc::Seen& s : Doc()->seen) {
      EXPECT_EQ(s.mode, 1) << "the document prints plainly while the table prints";
      EXPECT_EQ(s.printPane, table);
      EXPECT_EQ(s.paneTop, tableTop - (listHeight + listTop)) << "moved up by the list's height";
      EXPECT_EQ(s.paneLeftInWindow, tableLeft - c.besideFields) << "printed from the left, not beside the fields";
    }
    EXPECT_NE(doc->GetPrinter(), nullptr) << "a printer was set up";
    EXPECT_EQ(gHistProfitMode, 0);
    EXPECT_EQ(doc->GetMainPane(), page);
    long after = 0;
    table->GetEnclPosition(&h, &after);
    EXPECT_EQ(after, tableTop);
    EXPECT_EQ(NotingDoc::InWindow(table).left, tableLeft);
    if (holder) {
      long holderLeft = 0, holderTop = 0;
      holder->GetEnclPosition(&holderLeft, &holderTop);
      EXPECT_EQ(holderLeft, c.besideFields) << "the fields' pane is back in place";
    }
    EXPECT_TRUE(managerCommands.empty());

    page->SetObject(nullptr, 1, 1);
    delete window;
    window = nullptr;
    page = nullptr;
  }
}

TEST_F(HistoryOutputTest, TheProfitTableReachesThePrinterThroughTheDocument) {
  const std::filesystem::path folder = printtest::NewPrintFolder("vq-profit-print");
  ASSERT_FALSE(folder.empty());
  const std::filesystem::path pdf = folder / "profit.pdf";
  CQuoteHeader* quote = StoredQuote("Roof", 12);
  ShowInPane(quote);
  ShowProfitView();
  Doc()->printForReal = true;
  plat::ScriptPageSetupDialog({.accept = true});
  plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
  Answer(cmdChoose2Other);

  EXPECT_EQ(FailureOf([&] { page->DoCommand(cmdPrint); }), 0);
  EXPECT_EQ(plat::ScriptedPrintAnswersLeft(), 0u) << "page setup and print both asked";
  EXPECT_GE(printtest::ReadPdfInfo(pdf).pages, 1);
  EXPECT_EQ(gHistProfitMode, 0);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// ---- Export through the translators

TEST_F(HistoryOutputTest, ATranslatorExportsTheShownRecordAndMarksOnlyTheStagesItTook) {
  using End = TestTranslatorRunner::End;
  struct Case {
    const char* what;
    bool invoice;
    int stages;
    short shown;
    long view;  // the pane's view
    int answer;  // -1 not asked, 0 declined, 1 every stage
    End end;
    unsigned long mask;
    bool picking;
    std::vector<bool> marked;
    bool mayChange = true;  // the user's right to change invoices
  };
  const Case cases[] = {
      {"a quote", false, 0, 0, 2, -1, End::ok, 0, false, {}},
      {"one stage: never asked", true, 1, 1, 2, -1, End::ok, 0x80000000UL, false, {true}},
      {"three stages, every one", true, 3, 2, 2, 1, End::ok, 0x80000000UL, false, {true, true, true}},
      {"three stages, declined: the shown one", true, 3, 2, 2, 0, End::ok, 0x80000002UL, false, {false, true, false}},
      {"from the picking list", true, 3, 3, 3, 0, End::ok, 0x80000004UL, true, {false, false, true}},
      {"the translator declined", true, 3, 2, 2, 1, End::declined, 0x80000000UL, false, {false, false, false}},
      {"the translator failed", true, 3, 2, 2, 0, End::fail, 0x80000002UL, false, {false, false, false}},
      {"no right to change invoices: exported, not marked", true, 3, 2, 2, 1, End::ok, 0x80000000UL, false,
       {false, false, false}, false},
  };
  long id = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    CQuoteHeader* header = c.invoice ? StoredInvoice("Order", id, c.stages, c.shown) : StoredQuote("Roof", id);
    ShowInPane(header);
    SwitchTo(c.view);
    TestTranslatorRunner runner;
    runner.end = c.end;
    runner.header = c.invoice ? static_cast<CInvoiceHeader*>(header) : nullptr;
    SetLinesExportRunner(&runner);
    Grant(kRightInvoices, c.mayChange ? kRightSee | kRightChange | kRightDelete : kRightSee);
    plat::ClearAlertsShown();
    dialogs.asked.clear();
    dialogs.answers.clear();
    if (c.answer >= 0) dialogs.answers.push_back(c.answer == 1);
    window->SetChanged(false);

    EXPECT_EQ(FailureOf([&] { page->DoCommand(kFirstTranslator + 4); }), c.end == End::fail ? kFailMemFull : 0);
    EXPECT_EQ(dialogs.asked.size(), c.answer >= 0 ? 1u : 0u);
    if (c.answer >= 0) {
      EXPECT_EQ(dialogs.asked[0], plat::IndString(kQuotePaneStrings, kExportAllStagesItem));
    }
    ASSERT_EQ(runner.runs.size(), 1u);
    const TestTranslatorRunner::Run& run = runner.runs[0];
    EXPECT_EQ(run.command, kFirstTranslator + 4);
    EXPECT_EQ(run.invoice, c.invoice);
    EXPECT_EQ(run.body, BodyOf(header));
    EXPECT_EQ(run.pickingShown, c.picking);
    EXPECT_EQ(run.mask, c.mask);
    if (c.invoice) {
      auto* invoice = static_cast<CInvoiceHeader*>(header);
      for (int s = 1; s <= c.stages; ++s)
        EXPECT_EQ(invoice->GetExported(short(s)), c.marked[std::size_t(s - 1)]) << "stage " << s;
      EXPECT_EQ(window->GetChanged(), c.end == End::ok && c.mayChange);
      EXPECT_EQ(plat::AlertsShown().empty(), c.mayChange) << "a refusal is told";
    }
    EXPECT_TRUE(managerCommands.empty()) << "the translator commands are not the manager's";

    SetLinesExportRunner(nullptr);
    page->SetObject(nullptr, 1, 1);
    delete window;
    window = nullptr;
    page = nullptr;
  }
}

TEST_F(HistoryOutputTest, WithoutATranslatorForTheKindNothingIsExportedOrEnabled) {
  CInvoiceHeader* invoice = StoredInvoice("Order", 50, 3, 2);
  ShowInPane(invoice);
  // No runner at all, then a runner whose translators take quotes only.
  EXPECT_EQ(FailureOf([&] { page->DoCommand(kFirstTranslator); }), 0);
  TestTranslatorRunner runner;
  runner.invoices = false;
  SetLinesExportRunner(&runner);
  page->UpdateMenus();
  page->DoCommand(kFirstTranslator);
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_TRUE(runner.enabled.empty());
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(invoice->GetExportStages(), 0u);
  EXPECT_FALSE(invoice->GetExported(2));

  runner.invoices = true;
  page->UpdateMenus();
  EXPECT_EQ(runner.enabled, std::vector<short>{kTranslateInvoiceKind});
}

}  // namespace history_output_test
}  // namespace contactswindowtest
