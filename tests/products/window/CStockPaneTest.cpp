// The price list's stock view: every product's stock events in one table,
// a delivery of several products under one reference shown as one block,
// rows that follow their products and events out, Clear asking the
// delete right, Get Info opening the product, and a changed product's
// rows taken out before they are added again.

#include <string>
#include <vector>

#include "framework/core/CArray.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Screen.h"
#include "products/records/CStockEvent.h"
#include "products/window/CPriceListWind.h"
#include "products/window/CStockInfoPane.h"
#include "products/window/CStockPane.h"
#include "tests/products/window/PriceListWindFixture.h"

namespace priceinfotest {
namespace {

// Seconds of a day at noon, days apart.
constexpr long long kDay = 86400;
constexpr long long kMay10 = 3'798'000'000LL;
constexpr long kCmdClear = 21;
constexpr long kCmdGetInfo = 2002;

class StockPaneTest : public PriceListWindTest {
 protected:
  void SetUp() override {
    PriceListWindTest::SetUp();
    if (HasFatalFailure()) return;
    pane = wind->GetStockPane();
    ASSERT_NE(pane, nullptr);
  }
  static CStockEvent* Event(CPriceObject* product, const char* ref, double quantity, long long date,
                            bool counted = true, short kind = kStockKindAdjustment) {
    CStockEvent* event = product->AddStockEvent();
    event->SetReference(ref);
    event->SetQuantity(quantity);
    event->SetDate(date);
    event->SetCounted(counted);
    event->SetKind(kind);
    return event;
  }
  void ShowStock() { ASSERT_TRUE(wind->DoCommand(kCmdShowStockPage)); }
  // Each row as "reference|product name", in order.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (long i = 0; CStockDisplay* row = pane->GetRow(i); ++i)
      out.push_back(StdString(row->GetEvent()->GetReference()) + "|" + StdString(row->GetProduct()->GetName()));
    return out;
  }
  std::string Cell(short row, short column) { return StdString(pane->GetCellContent(Point{row, column}).text); }

  CStockPane* pane = nullptr;
};

TEST_F(StockPaneTest, ADeliveryOfTwoProductsShowsAsOneBlockInDateOrder) {
  CPriceObject* cable = Add("C1", "Cable", 2);
  CPriceObject* adapter = Add("AD", "adapter", 3);
  Event(cable, "PO-9", 20, kMay10, false);
  Event(adapter, "PO-9", 5, kMay10);
  Event(apple, "", -1, kMay10 - 3 * kDay);
  Event(apple, "inv-2", 4, kMay10 + kDay);
  Event(cable, "INV-1", 4, kMay10 + kDay);
  ShowStock();

  ASSERT_EQ(Rows(), (std::vector<std::string>{"|Apple", "PO-9|adapter", "PO-9|Cable", "INV-1|Cable", "inv-2|Apple"}));
  struct Case {
    long row;
    bool starts, ends;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true},
                        Case{4, true, true}}) {
    EXPECT_EQ(pane->StartsGroup(c.row), c.starts) << c.row;
    EXPECT_EQ(pane->EndsGroup(c.row), c.ends) << c.row;
  }
  // The block's date and reference once, in bold; none on its next row.
  const CStockPane::CellContent date = pane->GetCellContent(Point{1, 0});
  EXPECT_FALSE(date.text.IsEmpty());
  EXPECT_TRUE(date.bold);
  const CStockPane::CellContent ref = pane->GetCellContent(Point{1, 1});
  EXPECT_EQ(StdString(ref.text), "PO-9");
  EXPECT_TRUE(ref.bold);
  EXPECT_FALSE(ref.italic);
  EXPECT_EQ(Cell(2, 0), "");
  EXPECT_EQ(Cell(2, 1), "");
  // An empty reference shows the untitled text in italics.
  const CStockPane::CellContent empty = pane->GetCellContent(Point{0, 1});
  EXPECT_EQ(StdString(empty.text), plat::IndString(128, 5));
  EXPECT_TRUE(empty.italic);
  // The mark and a bold quantity only for counted events; code and name.
  EXPECT_EQ(Cell(1, 2), CStockEventTable::kCountedMark);
  EXPECT_TRUE(pane->GetCellContent(Point{1, 3}).bold);
  EXPECT_EQ(Cell(2, 2), "");
  EXPECT_FALSE(pane->GetCellContent(Point{2, 3}).bold);
  EXPECT_EQ(Cell(2, 4), "C1");
  EXPECT_EQ(Cell(2, 5), "Cable");

  wind->GetWindow()->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-stock-pane.png";
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(wind->GetWindow(), plat::kWindowStructureRgn)), plat::noErr);

  // The rows exist only while the page shows.
  wind->ShowPage(kPriceListPageProducts);
  EXPECT_EQ(pane->GetDisplayList()->GetNumItems(), 0);
}

TEST_F(StockPaneTest, TheStockPageNeedsTheStockRight) {
  Event(apple, "A", 1, kMay10);
  Rights(4005, 0);
  EXPECT_TRUE(wind->DoCommand(kCmdShowStockPage));
  EXPECT_EQ(wind->GetShownPage(), kPriceListPageProducts);
  EXPECT_EQ(pane->GetDisplayList()->GetNumItems(), 0);
  Rights(4005, 1);
  ShowStock();
  EXPECT_EQ(wind->GetShownPage(), kPriceListPageStock);
  EXPECT_EQ(pane->GetDisplayList()->GetNumItems(), 1);
}

TEST_F(StockPaneTest, TheNameColumnTakesWhatTheWindowLeavesButNeverLessThanAHundred) {
  ShowStock();
  for (short width : {600, 300}) {
    wind->SetWindowRect(Rect{50, 50, 400, short(50 + Scaled(width))});
    LongRect frame;
    pane->GetFrame(&frame);
    const short expected = short(std::max<long>(GUIScaleDownSize(frame.right - frame.left) - 320, 100));
    EXPECT_EQ(pane->GetColWidth(5), Scaled(expected)) << width;
    EXPECT_EQ(pane->GetColWidth(3), Scaled(60));
  }
}

TEST_F(StockPaneTest, RowsGoWithTheirProductOrEvent) {
  CPriceObject* cable = Add("C1", "Cable", 2);
  Event(cable, "PO-9", 20, kMay10);
  Event(apple, "PO-9", 2, kMay10);
  // A product never saved leaves the list and is deleted outright.
  auto* fresh = new CPriceObject;
  fresh->SetProdCode("N1");
  fresh->SetName("New");
  list->GetProdList()->Append(fresh);
  Event(fresh, "PO-9", 1, kMay10);
  ShowStock();
  ASSERT_EQ(Rows().size(), 3u);

  list->DeleteProduct(fresh);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PO-9|Apple", "PO-9|Cable"}));
  list->DeleteProduct(cable);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PO-9|Apple"}));
  // Built again, a product marked deleted shows nothing either.
  pane->BuildDisplayList();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PO-9|Apple"}));
  // An event removed from the product takes its row.
  apple->UserRemoveStockEvent(pane->GetRow(0)->GetEvent());
  EXPECT_TRUE(Rows().empty());
}

TEST_F(StockPaneTest, AChangedProductShowsEachEventOnce) {
  Event(apple, "A", 1, kMay10);
  Event(apple, "B", 2, kMay10 + kDay);
  ShowStock();
  ASSERT_EQ(Rows().size(), 2u);
  // The product list tells its item changed, in place...
  list->GetProdList()->SetArrayItem(apple, list->GetProdList()->Offset(apple) + 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A|Apple", "B|Apple"}));
  // ...and when a price edited in the product's window is saved, the saved
  // copy takes the product's place.
  CPriceInfoDoc* doc = Open(apple);
  ASSERT_NE(doc, nullptr);
  doc->GetCopyObject()->SetCost(12.0);
  ASSERT_TRUE(doc->DoSave());
  CPriceObject* saved = static_cast<CPriceObject*>(list->GetProdList()->NthItem(1));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A|Apple", "B|Apple"}));
  for (long i = 0; i < 2; ++i) EXPECT_EQ(pane->GetRow(i)->GetProduct(), saved);
}

TEST_F(StockPaneTest, ClearNeedsTheDeleteRightForStock) {
  Event(apple, "A", 1, kMay10);
  Event(apple, "B", 2, kMay10 + kDay);
  ShowStock();
  // Seeing and changing stock is not enough.
  Rights(4005, 3);
  pane->SelectObject(pane->GetRow(0), false, true);
  pane->DoCommand(kCmdClear);
  EXPECT_FALSE(plat::AlertsShown().empty()) << "the refusal is told";
  EXPECT_EQ(apple->GetStockEvents()->GetNumItems(), 2);
  EXPECT_EQ(Rows().size(), 2u);

  Rights(4005, 7);
  pane->SelectObject(pane->GetRow(0), false, true);
  pane->DoCommand(kCmdClear);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B|Apple"}));
  ASSERT_EQ(apple->GetStockEvents()->GetNumItems(), 1);
  EXPECT_EQ(StdString(static_cast<CStockEvent*>(apple->GetStockEvents()->NthItem(1))->GetReference()), "B");
  EXPECT_TRUE(apple->GetResState(kResStateChanged));
}

TEST_F(StockPaneTest, GetInfoOpensTheProductsWindow) {
  Event(apple, "A", 1, kMay10);
  Event(apple, "B", 2, kMay10 + kDay);
  ShowStock();
  // A double click asks for Get Info.
  pane->SelectObject(pane->GetRow(1), false, true);
  pane->DoCommand(kCmdGetInfo);
  RunWith([] {});
  CPriceObject* product = static_cast<CPriceObject*>(list->GetProdList()->NthItem(1));
  auto* doc = dynamic_cast<CPriceInfoDoc*>(product->GetInfoDoc());
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(doc->GetCopyObject()->FindStockByRef(kStockKindAdjustment, CString("B"), kMay10 + kDay), nullptr);
}

}  // namespace
}  // namespace priceinfotest
