// The quote print document: how a binder's pages and the body's totals are
// laid out on printed pages, what the printed PDF says, and the preview
// that prints or cancels.

#include "layout/print/CQuotePrintPaper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "contacts/records/ContactRecords.h"
#include "framework/app/CChore.h"
#include "platform/draw/Region.h"
#include "layout/print/CTemplateManager.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "quotes/records/QuoteRecords.h"
#include "tests/app/PrintMenuFixture.h"
#include "tests/quotes/records/QuoteBodyFixture.h"

namespace printmanagertest {
namespace quote_print_paper_test {

// A print document of a body given directly, as a pane would give it.
class BodyPaper : public CQuotePrintPaper {
 public:
  // The base is built with a null manager and a null third argument, and the body goes into quote
  // only afterwards, so nothing the base constructor does can depend on it.
  BodyPaper(CBinder* binder, CQuoteObject* body, bool orders)
      : CQuotePrintPaper(nullptr, binder, nullptr, orders ? 1 : 0, 0) {
    quote = body;
  }
};

// Content laid out as given.
class GivenPaper : public CQuotePrintPaper {
 public:
  explicit GivenPaper(PrintContent given) : CQuotePrintPaper(nullptr, nullptr, nullptr, 0, 0), given(std::move(given)) {}
  // Takes the place of the collection from a binder and body, both null here, so RebuildAll lays
  // out exactly what the test wrote. It hands back a copy, and given stays whole for a second
  // call.
  PrintContent CollectContent() override { return given; }
  PrintContent given;
};

PrintPageContent PageOf(const char* name, int lines) {
  PrintPageContent page{name, {}};
  for (int i = 1; i <= lines; ++i)
    page.lines.push_back({"P-" + std::to_string(i), "Part " + std::to_string(i), 1, 2.5, 2.5});
  return page;
}

// Each printed page as "name: lines, totals" (the name of its first row).
std::vector<std::string> Summary(const CQuotePrintPaper& paper) {
  std::vector<std::string> out;
  for (const PrintedPage& page : paper.GetPages()) {
    // The dash stays for a page without a name row, which is how a sheet of nothing but totals
    // shows up in the result.
    std::string name = "-";
    int lines = 0, totals = 0, heads = 0;
    for (const PrintRow& row : page.rows) {
      if (row.kind == PrintRow::kPageName) name = row.text;
      lines += row.kind == PrintRow::kLine;
      totals += row.kind == PrintRow::kTotal;
      heads += row.kind == PrintRow::kColumnHeads;
    }
    // Column heads must appear exactly once on each sheet that has lines. A miss is written into
    // the string, so it fails the same comparison as a wrong count; a sheet with totals alone is
    // not held to this.
    out.push_back(name + ": " + std::to_string(lines) + " lines, " + std::to_string(totals) + " totals" +
                  (lines > 0 && heads != 1 ? " (heads missing)" : ""));
  }
  return out;
}

// Runs its step at idle until the step says it is done.
class AnswerWhenDrawn : public CChore {
 public:
  void Perform(long*) override {
    // A step that answers false is tried again at a later idle call; once it answers true, done
    // keeps it from running again although the chore is still assigned. An empty queue means that
    // earlier events have been taken.
    if (!done && plat::PendingEventCount() == 0) done = step();
  }
  std::function<bool()> step;
  bool done = false;
};

class QuotePrintPaperTest : public printmenutest::PrintMenuTest {
 protected:
  void SetUp() override {
    PrintMenuTest::SetUp();
    RegisterContactRecords();
    RegisterQuoteRecords();
  }
};

TEST_F(QuotePrintPaperTest, PagesRunOnUnderTheirNameAndTheTotalsStayTogetherOnTheLastPage) {
  // Pages of 720 points: a name and the column heads take 39, a line 15,
  // so 45 lines fill a page; the four or five totals take 60 or 75.
  const PrintTotals totals{.shown = true, .goods = 100, .discount = 0, .subTotal = 100, .tax = 20, .full = 120};
  // Only the discount differs, and subTotal and full stay as they were, because what is under test
  // is the extra row a discount brings: 75 points of totals in place of 60.
  PrintTotals discounted = totals;
  discounted.discount = 10;
  struct Case {
    const char* name;
    std::vector<PrintPageContent> pages;
    PrintTotals totals;
    std::vector<std::string> printed;
  };
  // Fifty lines: 39 + 45 * 15 = 714 points fit in 720 and a 46th line would need 729, so five
  // lines go over and the totals follow them. Forty-four lines: 39 + 660 = 699 leaves 21 points,
  // too few for the 60 of the totals, so all four rows move to a sheet without a name.
  const Case cases[] = {
      {"a short quote", {PageOf("Cabinets", 2)}, totals, {"Cabinets: 2 lines, 4 totals"}},
      {"a discount adds its row", {PageOf("Cabinets", 2)}, discounted, {"Cabinets: 2 lines, 5 totals"}},
      {"each binder page starts a sheet",
       {PageOf("Cabinets", 2), PageOf("Worktops", 3)},
       totals,
       {"Cabinets: 2 lines, 0 totals", "Worktops: 3 lines, 4 totals"}},
      {"a long page runs on", {PageOf("Cabinets", 50)}, totals,
       {"Cabinets: 45 lines, 0 totals", "Cabinets: 5 lines, 4 totals"}},
      {"totals that do not fit go over whole", {PageOf("Cabinets", 44)}, totals,
       {"Cabinets: 44 lines, 0 totals", "-: 0 lines, 4 totals"}},
      {"no body, no totals", {PageOf("Acme", 1), PageOf("Bolt", 1)}, PrintTotals{},
       {"Acme: 1 lines, 0 totals", "Bolt: 1 lines, 0 totals"}},
      {"nothing at all is one blank page", {}, PrintTotals{}, {"-: 0 lines, 0 totals"}},
  };
  for (const Case& c : cases) {
    GivenPaper paper({c.pages, c.totals});
    paper.RebuildAll();
    EXPECT_EQ(paper.GetPageHeight(), 720) << c.name;
    EXPECT_EQ(Summary(paper), c.printed) << c.name;
  }
}

TEST_F(QuotePrintPaperTest, AQuotePrintsItsLinesAndTotalsIntoThePdf) {
  quotebody::QuoteBodyFixture body;
  body.Build();
  BodyPaper paper(body.quote->GetBinder(), body.quote, false);
  paper.RebuildAll();
  const PrintContent content = paper.CollectContent();
  ASSERT_EQ(content.pages.size(), 1u);
  EXPECT_EQ(content.pages[0].name, "Cabinets");
  ASSERT_EQ(content.pages[0].lines.size(), 2u);
  const PrintLine& oak = content.pages[0].lines[0];
  EXPECT_EQ(oak.code, "K-1");
  EXPECT_EQ(oak.name, "Oak cabinet");
  EXPECT_EQ(oak.quantity, 2);
  EXPECT_DOUBLE_EQ(oak.unitPrice, 150.00);
  // The line total is quantity times unit price, 2 * 150.00, and with the second line's 39.92 it
  // makes the goods total of 339.92 checked below.
  EXPECT_DOUBLE_EQ(oak.total, 300.00);
  EXPECT_DOUBLE_EQ(content.pages[0].lines[1].total, 39.92);
  EXPECT_TRUE(content.totals.shown);
  EXPECT_DOUBLE_EQ(content.totals.goods, 339.92);

  const auto pdf = PrintTo("Kitchen refit.pdf");
  EXPECT_TRUE(paper.PerformPrintCommand(cmdPrint));
  EXPECT_TRUE(paper.DidPrint());
  EXPECT_EQ(printtest::ReadPdfInfo(pdf).pages, 1);
  const std::string text = PdfText(pdf);
  for (const char* expected : {"Cabinets", "K-1", "Oak cabinet", "150.00", "300.00", "K-2", "Brass handle", "4.99",
                               "39.92", "Goods Total", "339.92"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
}

TEST_F(QuotePrintPaperTest, SupplierOrdersCarryNoCustomerTotals) {
  quotebody::QuoteBodyFixture body;
  body.Build();
  BodyPaper paper(body.invoice->GetBinder(), body.invoice, true);
  EXPECT_TRUE(paper.PrintsSupplierOrders());
  const PrintContent content = paper.CollectContent();
  EXPECT_FALSE(content.totals.shown);
  ASSERT_EQ(content.pages.size(), 1u);
  std::vector<std::string> codes;
  for (const PrintLine& line : content.pages[0].lines) codes.push_back(line.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"A-100", "A-200", "B-300"}));
}

TEST_F(QuotePrintPaperTest, APrintCancelledBetweenPagesDoesNotCountAsPrinted) {
  // Fifty lines run to two sheets, which gives the cancel a gap to fall into; the empty second
  // brace leaves the totals at their defaults.
  GivenPaper paper({{PageOf("Cabinets", 50)}, {}});
  paper.RebuildAll();
  ASSERT_EQ(paper.GetPages().size(), 2u);
  const auto pdf = PrintTo("cancelled.pdf");
  plat::ScriptPrintCancel(2);
  EXPECT_FALSE(paper.PerformPrint());
  EXPECT_FALSE(paper.DidPrint());
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(QuotePrintPaperTest, ThePreviewIsTitledWithTheNameAndPrintsOrCancels) {
  quotebody::QuoteBodyFixture body;
  body.Build();
  struct Case {
    const char* name;
    char key;
    plat::UInt32 keyCode;
    long answer;
    bool printed;
  };
  const Case cases[] = {
      {"cancelled", 0x1B, plat::kEscapeKeyCode, kPreviewCancelled, false},
      {"printed", '\r', 0, kCmdPrintToPrinter, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyPaper paper(body.quote->GetBinder(), body.quote, false);
    paper.RebuildAll();
    std::string title;
    plat::WindowRef shown = nullptr;
    // ShowWindow does not return until the preview is answered, so the test learns of the window
    // through this hook and answers it from an idle chore.
    plat::SetModalDialogHook([&](plat::WindowRef w) {
      title = plat::GetWTitle(w);
      shown = w;
    });
    // The user looks once the preview is drawn, then answers.
    AnswerWhenDrawn answer;
    answer.step = [&] {
      if (!shown) return false;
      plat::Region waiting;
      // A non-empty update region means that drawing is still owed; going on now would answer the
      // preview, or save its picture, before it had been drawn.
      plat::GetWindowRegion(shown, plat::kWindowUpdateRgn, &waiting);
      if (!plat::EmptyRgn(&waiting)) return false;
      if (c.printed) {
        Rect content;
        plat::GetWindowBounds(shown, plat::kWindowContentRgn, &content);
        EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "quote-print-preview.png", content),
                  plat::noErr);
      }
      PostKey(c.key, c.keyCode);
      return true;
    };
    // Assigned before ShowWindow, because idle time while the preview is up is when the chore has
    // to run.
    app->AssignIdleChore(&answer);
    const auto pdf = PrintTo(std::string(c.name) + ".pdf");
    EXPECT_EQ(paper.ShowWindow("Kitchen refit"), c.answer);
    // The chore and the variables the hook captured are locals of this pass, so both must be let
    // go before the pass ends.
    app->CancelIdleChore(&answer);
    plat::SetModalDialogHook(nullptr);
    EXPECT_EQ(title, "Kitchen refit");
    EXPECT_EQ(paper.DidPrint(), c.printed);
    EXPECT_EQ(std::filesystem::exists(pdf), c.printed);
    // A cancelled preview never uses the print script that PrintTo set up; left in place it would
    // still be there for the next print.
    if (!c.printed) plat::ClearPrintScript();
  }
}

}  // namespace quote_print_paper_test
}  // namespace printmanagertest
