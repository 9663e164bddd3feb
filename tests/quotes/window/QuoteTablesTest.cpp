// The totals, profit, invoice-line and picking tables over the quote and
// the invoice of the quote-body fixture: which rows they make, what their
// cells say, how they follow the body, and that none keeps pointing at a
// body that went away.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/CBureaucrat.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/files/FileRef.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/window/CInvTable.h"
#include "quotes/window/CPickingTable.h"
#include "quotes/window/CProfitTable.h"
#include "quotes/window/CTotalTable.h"
#include "tests/quotes/window/QuoteViewsFixture.h"

namespace quoteviewstest {
namespace {

using quotebody::MakeLine;

std::string Cell(CTable* table, short row, short col) { return table->GetCellText(TableCell{row, col}, 200); }

// ---- Totals

class TotalTableTest : public QuoteViewsTest {
 protected:
  void SetUp() override {
    QuoteViewsTest::SetUp();
    table = new CTotalTable(area, area, true);
  }
  std::vector<unsigned short> Lines() { return table->GetLines(); }
  CTotalTable* table = nullptr;  // the area's
};

TEST_F(TotalTableTest, TheDiscountRowStandsThirdOnlyWhileThereIsADiscount) {
  using L = CTotalTable::LineType;
  const std::vector<unsigned short> plain = {L::kLineHeading, L::kLineGoods, L::kLineSubTotal, L::kLineTax,
                                             L::kLineFullTotal};
  const std::vector<unsigned short> discounted = {L::kLineHeading, L::kLineGoods,    L::kLineDiscount,
                                                  L::kLineSubTotal, L::kLineTax, L::kLineFullTotal};
  table->SetQuoteObject(body.quote);
  EXPECT_EQ(Lines(), plain);
  EXPECT_EQ(table->GetRowCount(), 5);

  struct Case {
    double discount;
    const std::vector<unsigned short>* lines;
  };
  // Twice each way: a second check changes nothing.
  const Case cases[] = {{0.1, &discounted}, {0.1, &discounted}, {0.0, &plain}, {0.0, &plain}, {0.25, &discounted}};
  for (const Case& c : cases) {
    body.quote->SetDiscount(c.discount);
    table->CheckDiscount();
    EXPECT_EQ(Lines(), *c.lines) << c.discount;
    EXPECT_EQ(table->GetRowCount(), short(c.lines->size())) << c.discount;
  }
  // A body attached with its discount already set shows the row at once.
  table->SetQuoteObject(nullptr);
  EXPECT_EQ(table->GetRowCount(), 0);
  table->SetQuoteObject(body.quote);
  EXPECT_EQ(Lines(), discounted);
}

TEST_F(TotalTableTest, AmountsAreTheBodysTotals) {
  body.quote->SetDiscount(0.1);
  table->SetQuoteObject(body.quote);
  // 2 × 150.00 + 8 × 4.99, and a tenth of it rounded to money.
  EXPECT_EQ(Cell(table, 1, 2), Money(339.92));
  EXPECT_EQ(Cell(table, 2, 2), Money(33.99));
  EXPECT_EQ(Cell(table, 3, 2), Money(body.quote->GetSubTotal()));
  EXPECT_EQ(Cell(table, 5, 2), Money(body.quote->GetFullTotal()));
  EXPECT_NE(Cell(table, 1, 1), "");
  EXPECT_EQ(Cell(table, 1, 0), "");
}

TEST_F(TotalTableTest, AnInvoiceShowsTheWholeOrderAndKeepsTheStageShown) {
  ASSERT_EQ(body.invoice->GetStage(), 1);
  table->SetQuoteObject(body.invoice);
  // 10 × 12.50 + 2 × 99.99 + 4 × 3.25, whatever stage 1 delivers.
  EXPECT_EQ(Cell(table, 1, 2), Money(337.98));
  EXPECT_EQ(body.invoice->GetStage(), 1);
  EXPECT_EQ(body.widget->GetQty(), 6);
}

// Notes the notices that climb to it.
class NotingSupervisor : public CBureaucrat {
 public:
  NotingSupervisor() : CBureaucrat(nullptr) {}
  void ProviderChanged(CCollaborator* provider, long reason, void* /*info*/) override {
    heard.push_back({provider, reason});
  }
  std::vector<std::pair<CCollaborator*, long>> heard;
};

TEST_F(TotalTableTest, TheBodysNoticesAreNotPassedUpASecondTime) {
  NotingSupervisor pane;
  auto* totals = new CTotalTable(area, &pane, true);
  auto* profit = new CProfitTable(area, &pane, true);
  totals->SetQuoteObject(body.quote);
  profit->SetQuoteObject(body.quote);
  constexpr long kDirty = 2055;
  body.quote->BroadcastChange(kDirty, nullptr);
  body.quote->GetBinder()->BroadcastChange(kDirty, nullptr);
  for (const auto& [provider, reason] : pane.heard)
    EXPECT_FALSE(provider == body.quote || provider == body.quote->GetBinder()) << reason;
  totals->SetQuoteObject(nullptr);
  profit->SetQuoteObject(nullptr);
  delete totals;
  delete profit;
}

TEST_F(TotalTableTest, ABodyThatGoesLeavesAnEmptyTable) {
  auto* quote = new CQuoteObject;
  quote->GetBinder()->GetQuotePage(1)->AddObject(MakeLine("K-9", "Shelf", 1, 10.0), 0);
  table->SetQuoteObject(quote);
  ASSERT_EQ(table->GetRowCount(), 5);
  delete quote;
  EXPECT_EQ(table->GetQuoteObject(), nullptr);
  EXPECT_EQ(table->GetRowCount(), 0);
  window->Update();
}

// ---- Profit

class ProfitTableTest : public QuoteViewsTest {
 protected:
  void SetUp() override {
    QuoteViewsTest::SetUp();
    table = new CProfitTable(area, area, true);
    prefs->SetUserLevel(2);
  }
  CProfitTable* table = nullptr;  // the area's
};

TEST_F(ProfitTableTest, RowsArePagesFollowedByTheirLines) {
  CPageQuote* cabinets = body.quote->GetBinder()->GetQuotePage(1);
  auto* second = static_cast<CPageQuote*>(body.quote->GetBinder()->NewPage());
  table->SetQuoteObject(body.quote);
  // Nine rows of summary, then a page of two lines and an empty page.
  EXPECT_EQ(table->GetRowCount(), 9 + 3 + 1);
  struct Case {
    long row;
    CPageQuote* page;
    CQuoteEntry* line;
  };
  const Case cases[] = {{8, nullptr, nullptr},
                        {9, cabinets, nullptr},
                        {10, nullptr, cabinets->GetLine(1)},
                        {11, nullptr, cabinets->GetLine(2)},
                        {12, second, nullptr},
                        {13, nullptr, nullptr}};
  for (const Case& c : cases) {
    table->FindEntry(c.row);
    EXPECT_EQ(table->GetCurrentPage(), c.page) << c.row;
    EXPECT_EQ(table->GetCurrentLine(), c.line) << c.row;
  }
  EXPECT_EQ(table->ObjectsRow(cabinets->GetLine(2)), 11);
  EXPECT_EQ(table->ObjectsRow(body.widget), -1);
  table->SetQuoteObject(nullptr);
  EXPECT_EQ(table->GetRowCount(), 0);
}

TEST_F(ProfitTableTest, OnlyTheDiscountRowAndLineRowsAreSelectedAndWhole) {
  table->SetQuoteObject(body.quote);
  struct Case {
    short row;
    bool selected;
  };
  const Case cases[] = {{0, false}, {2, true}, {4, false}, {8, false}, {9, false}, {10, true}};
  for (const Case& c : cases) {
    TableRange one{c.row, 1, c.row + 1, 2};
    table->SelectRect(&one, false, false);
    EXPECT_EQ(table->IsSelected(TableCell{c.row, 0}), c.selected) << c.row;
    EXPECT_EQ(table->IsSelected(TableCell{c.row, 9}), c.selected) << c.row;
  }
}

TEST_F(ProfitTableTest, LinesShowCostPriceAndMarginToTheFullLevelOnly) {
  CQuoteEntry* cabinet = body.quote->GetBinder()->GetQuotePage(1)->GetLine(1);
  cabinet->SetStoredCost(100.0, true);
  table->SetQuoteObject(body.quote);
  // 2 cabinets at 150.00 that cost 100.00 each.
  EXPECT_EQ(Cell(table, 10, 1), "Oak cabinet");
  EXPECT_EQ(Cell(table, 10, 6), Money(200.0));
  EXPECT_EQ(Cell(table, 10, 7), Money(300.0));
  EXPECT_EQ(Cell(table, 10, 3), Money(100.0));
  std::string third;
  CLocale::Current()->Dec2PcntStr(100.0 / 300.0, &third, true);
  EXPECT_EQ(Cell(table, 10, 2), third);
  EXPECT_EQ(Cell(table, 1, 1), Money(339.92));

  prefs->SetUserLevel(1);
  EXPECT_EQ(Cell(table, 10, 6), "");
  EXPECT_EQ(Cell(table, 1, 1), "");
}

// A line without a cost of its own costs what it was made from: nothing
// when typed in, its product's cost while the product is found, and not
// known once it is not (so neither is the goods cost).
TEST_F(ProfitTableTest, ALineWithoutAStoredCostCostsWhatItsProductCosts) {
  CQuoteEntry* cabinet = body.quote->GetBinder()->GetQuotePage(1)->GetLine(1);
  CQuoteEntry* handle = body.quote->GetBinder()->GetQuotePage(1)->GetLine(2);
  cabinet->SetStoredCost(100.0, true);
  table->SetQuoteObject(body.quote);
  const std::string notAvailable = plat::IndString(2007, 13);
  ASSERT_FALSE(notAvailable.empty());
  ASSERT_NE(notAvailable, Money(0.0));

  // Typed in: 8 handles at 4.99 that cost nothing.
  EXPECT_EQ(Cell(table, 11, 6), Money(0.0));
  EXPECT_EQ(Cell(table, 11, 3), Money(39.92));
  EXPECT_EQ(Cell(table, 4, 1), Money(200.0));

  // Made from a product that costs 0.50, here one no list holds (as the
  // copy in a product's window is): asking it for its list would fail.
  FileRef list;
  plat::SetPString(list.vName, "Office:", kFileRefNameBytes);
  plat::SetPString(list.name, "Hardware", kFileRefNameBytes);
  handle->SetFileSpec(&list);
  auto product = quotebody::MakeProduct("K-2", "Brassworks");
  product->SetCost(0.50);
  handle->SetSourceProduct(product.get());
  EXPECT_EQ(Cell(table, 11, 6), Money(4.00));
  EXPECT_EQ(Cell(table, 11, 3), Money(35.92));
  EXPECT_EQ(Cell(table, 4, 1), Money(204.00));
  EXPECT_EQ(Cell(table, 5, 1), Money(135.92));

  // The product goes and its list is not open: the cost is not known.
  product.reset();
  EXPECT_EQ(Cell(table, 11, 6), notAvailable);
  EXPECT_EQ(Cell(table, 11, 3), notAvailable);
  EXPECT_EQ(Cell(table, 4, 1), notAvailable);
  EXPECT_EQ(Cell(table, 5, 1), notAvailable);
}

TEST_F(ProfitTableTest, AnInvoiceShowsTheWholeOrderAndKeepsTheStageShown) {
  table->SetQuoteObject(body.invoice);
  ASSERT_EQ(table->GetRowCount(), 9 + 4);
  // Widget: 10 ordered, of which stage 1 delivers 6.
  EXPECT_EQ(Cell(table, 10, 0), Number(10));
  EXPECT_EQ(Cell(table, 10, 7), Money(125.00));
  EXPECT_EQ(Cell(table, 1, 1), Money(337.98));
  EXPECT_EQ(body.invoice->GetStage(), 1);
  EXPECT_EQ(body.widget->GetQty(), 6);
}

// ---- Picking list

// The invoice comes straight from the fixture rather than from a pane.
class StandInPickingTable : public CPickingTable {
 public:
  StandInPickingTable(CPane* area, CInvoice* invoice) : CPickingTable(area, nullptr), invoice(invoice) {}
  CInvoice* GetInvoice() override { return invoice; }
  CInvoice* invoice;
};

class PickingTableTest : public QuoteViewsTest {
 protected:
  void SetUp() override {
    QuoteViewsTest::SetUp();
    table = new StandInPickingTable(area, body.invoice);
  }
  // The supplier's name of a supplier row, the line's name of a line row.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (long r = 0; r < table->GetRowCount(); ++r) {
      const std::string supplier = Cell(table, r, 0);
      out.push_back(dynamic_cast<CPickSupplier*>(table->GetRowsObject(r)) ? supplier : Cell(table, r, 2));
    }
    return out;
  }
  StandInPickingTable* table = nullptr;  // the area's
};

TEST_F(PickingTableTest, ShowsEverySupplierOrOneOrNone) {
  EXPECT_EQ(table->GetShownSupplier(), CPickingTable::kNothingShown);
  EXPECT_TRUE(Rows().empty());
  struct Case {
    long shown;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {0, {"Acme", "Widget", "Gadget", "Bolt", "Bolt pack"}},
      {1, {"Acme", "Widget", "Gadget"}},
      {2, {"Bolt", "Bolt pack"}},
      {3, {}},
      {0, {"Acme", "Widget", "Gadget", "Bolt", "Bolt pack"}},
  };
  for (const Case& c : cases) {
    table->ShowSupplier(c.shown);
    EXPECT_EQ(table->GetShownSupplier(), c.shown);
    EXPECT_EQ(Rows(), c.rows) << c.shown;
  }
  // Row 0 carries the title and headings above its own text.
  EXPECT_GT(table->GetRowHeight(0), table->GetRowHeight(1));
}

TEST_F(PickingTableTest, RowsFollowThePickingListAndGoWithTheInvoice) {
  table->ShowSupplier(0);
  body.invoice->AddNewSupplier(CString("Crate"));
  table->CatchUpLines();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Crate", "Acme", "Widget", "Gadget", "Bolt", "Bolt pack"}));
  // A line row: its ordered quantity, code, name and supplier text.
  EXPECT_EQ(Cell(table, 2, 0), Number(10));
  EXPECT_EQ(Cell(table, 2, 1), "A-100");
  EXPECT_EQ(Cell(table, 2, 4), "Acme");

  table->RemoveInvoice();
  EXPECT_EQ(table->GetRowCount(), 0);
  // The rows were only views: the picking list keeps every group and line.
  EXPECT_EQ(body.invoice->GetPickingList()->GetNumItems(), 3);
  EXPECT_EQ(body.invoice->GetNthSupplier(2)->GetNumLines(), 2);
  window->Update();
}

TEST_F(PickingTableTest, ARebuiltPickingListLeavesNoRowOfTheGroupsItDeleted) {
  table->ShowSupplier(0);
  ASSERT_EQ(table->GetRowCount(), 5);
  body.invoice->RebuildPickingList();
  // The old groups are gone: until the rows catch up there are none.
  EXPECT_EQ(table->GetRowCount(), 0);
  window->Update();
  table->CatchUpLines();
  // The groups in whatever order the rebuild made them.
  std::vector<std::string> rows = Rows();
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"Acme", "Bolt", "Bolt pack", "Gadget", "Widget"}));
  CObjectList* groups = body.invoice->GetPickingList();
  for (long r = 0; r < table->GetRowCount(); ++r) {
    if (auto* group = dynamic_cast<CPickSupplier*>(table->GetRowsObject(r))) {
      EXPECT_TRUE(groups->Contains(group));
    }
  }
}

// ---- Invoice lines

class InvTableTest : public QuoteViewsTest {
 protected:
  void SetUp() override {
    QuoteViewsTest::SetUp();
    table = new CInvTable(area, nullptr);
  }
  void ShowStage(short stage) {
    body.invoiceHeader->SetStage(stage);
    body.invoice->SetStage(stage);
    table->SetInvoice(body.invoice);
  }
  void SetCompleted(short stage, bool on) {
    InvoiceStage rec = body.invoiceHeader->GetStageRec(stage);
    rec.completed = on;
    body.invoiceHeader->SetStageRec(rec, stage);
  }
  CInvTable* table = nullptr;  // the area's
};

TEST_F(InvTableTest, APageRowItsLinesAndATotal) {
  ShowStage(1);
  ASSERT_EQ(table->GetRowCount(), 5);
  const CInvTable::RowKind kinds[] = {CInvTable::kRowPage, CInvTable::kRowLine, CInvTable::kRowLine,
                                      CInvTable::kRowLine, CInvTable::kRowTotal};
  for (short r = 0; r < 5; ++r) EXPECT_EQ(table->GetRow(r).kind, kinds[r]) << r;
  EXPECT_EQ(Cell(table, 0, 0), "Order");
  EXPECT_EQ(Cell(table, 1, 4), "Widget");
  table->SetInvoice(nullptr);
  EXPECT_EQ(table->GetRowCount(), 0);
}

TEST_F(InvTableTest, QuantitiesAreThoseOfTheStageShown) {
  struct Case {
    short stage;
    double widget, gadget, bolts;
    double goodsTotal;
  };
  // Stage 1 delivers 6 widgets and both gadgets, stage 2 the rest.
  const Case cases[] = {{1, 6, 2, 0, 6 * 12.50 + 2 * 99.99}, {2, 4, 0, 4, 4 * 12.50 + 4 * 3.25}};
  for (const Case& c : cases) {
    ShowStage(c.stage);
    EXPECT_EQ(Cell(table, 1, CInvTable::kQtyColumn), Number(c.widget)) << c.stage;
    EXPECT_EQ(Cell(table, 2, CInvTable::kQtyColumn), Number(c.gadget)) << c.stage;
    EXPECT_EQ(Cell(table, 3, CInvTable::kQtyColumn), Number(c.bolts)) << c.stage;
    EXPECT_EQ(Cell(table, 4, 7), Money(c.goodsTotal)) << c.stage;
    // Two stages: the ordered and left columns are shown.
    EXPECT_TRUE(table->ShowsPartStock());
    EXPECT_EQ(Cell(table, 1, 0), Number(10)) << c.stage;
  }
}

TEST_F(InvTableTest, OnlyAnOpenLastStageTakesQuantities) {
  struct Case {
    short stage;
    bool completed;
    bool changeable;
  };
  const Case cases[] = {{1, false, false}, {2, false, true}, {2, true, false}};
  for (const Case& c : cases) {
    SetCompleted(c.stage, c.completed);
    ShowStage(c.stage);
    EXPECT_EQ(table->QuantitiesChangeable(), c.changeable) << c.stage << c.completed;
    CQtyEdit* editor = table->OpenQtyEditor(1);
    EXPECT_EQ(editor != nullptr, c.changeable) << c.stage << c.completed;
    if (editor) table->BecomeGopher(true);
    SetCompleted(c.stage, false);
  }
}

TEST_F(InvTableTest, TheQuantityEditorTakesAtMostWhatIsLeftAndStoresIt) {
  ShowStage(2);
  // Of 10 widgets stage 1 sent 6, so stage 2 may send 0 to 4.
  CQtyEdit* editor = table->OpenQtyEditor(1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(table->GetOpenEditor(), editor);
  EXPECT_EQ(editor->GetMinimum(), 0);
  EXPECT_EQ(editor->GetMaximum(), 4);
  EXPECT_EQ(table->OpenQtyEditor(0), nullptr);
  EXPECT_EQ(table->OpenQtyEditor(4), nullptr);

  // Typing more than is left is refused and keeps the editor open.
  editor->SetTextPtr("5", 1);
  table->BecomeGopher(true);
  EXPECT_EQ(table->GetOpenEditor(), editor);
  EXPECT_EQ(body.widget->GetStageQuantity(2), 4);

  editor->SetTextPtr("3", 1);
  table->BecomeGopher(true);
  EXPECT_EQ(table->GetOpenEditor(), nullptr);
  EXPECT_EQ(body.widget->GetStageQuantity(2), 3);
  EXPECT_EQ(body.widget->GetStageQuantity(1), 6);
  EXPECT_EQ(Cell(table, 4, 7), Money(3 * 12.50 + 4 * 3.25));
  window->Update();
}

TEST_F(InvTableTest, ClickingTheQuantityOfAChosenLineOpensTheEditor) {
  struct Case {
    short stage;
    bool opens;
  };
  // Only the last stage, still open, takes quantities.
  const Case cases[] = {{1, false}, {2, true}};
  for (const Case& c : cases) {
    ShowStage(c.stage);
    ClickCell(table, 3, 4);
    EXPECT_TRUE(table->IsSelected(TableCell{3, 0})) << c.stage;
    EXPECT_TRUE(table->IsSelected(TableCell{3, 8})) << c.stage;
    EXPECT_EQ(table->GetOpenEditor(), nullptr);
    ClickCell(table, 3, CInvTable::kQtyColumn);
    CQtyEdit* editor = table->GetOpenEditor();
    EXPECT_EQ(editor != nullptr, c.opens) << c.stage;
    if (!editor) continue;
    EXPECT_EQ(editor->GetLine(), body.bolts);
    EXPECT_EQ(gGopher, editor);
    table->BecomeGopher(true);
    EXPECT_EQ(table->GetOpenEditor(), nullptr);
    EXPECT_EQ(body.bolts->GetStageQuantity(2), 4);
  }
}

TEST_F(InvTableTest, TablesDrawOnTheScreen) {
  ShowStage(1);
  auto* picking = new StandInPickingTable(new CPane(page, page, 600, 120, 0, 260, sizFIXEDLEFT, sizFIXEDTOP),
                                          body.invoice);
  picking->ShowSupplier(0);
  window->Update();
  Rect bounds;
  window->GetBounds(&bounds);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "invoice-tables.png", bounds),
            plat::noErr);
}

}  // namespace
}  // namespace quoteviewstest
