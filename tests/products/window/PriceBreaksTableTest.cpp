// The product window's price breaks page as a user works it: New and
// Delete clicked, quantities and discounts typed into the cells, each
// break's price after its discount, the order after a quantity edit, the
// editors' ranges, and what the page stores with the product; and the
// table's columns beside a frame of 300, with and without a product.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/views/CScrollPane.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/Screen.h"
#include "products/records/CPriceBreaks.h"
#include "products/window/CPriceBreaksPane.h"
#include "products/window/CPriceBreaksTable.h"
#include "tests/products/window/PriceInfoDocFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/text/CAbstractText.h"

namespace priceinfotest {
namespace breaks_page_test {

// One line of the table as the tests compare it. The discount is a fraction, 0.1 for 10 %, and the
// price is the text the user reads, so its rounding is checked too. The numbers are compared
// exactly, so a typed 15 must become the same double as 0.15.
struct Row {
  double quantity;
  double discount;
  std::string price;
  bool operator==(const Row&) const = default;
};

// Lets a failed comparison print the rows in readable form; it must stay in the namespace of Row
// for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "(" << row.quantity << ", " << row.discount << ", " << row.price << ")";
}

// Works the page through posted clicks and keys, which are handled while RunWith runs.
// OpenOnBreaks sets page and table, and the clicking and typing helpers need the table it found.
class BreaksPageTest : public PriceInfoDocTest {
 protected:
  // The list's default type (Retail) sells the product at a fixed 19.99.
  void SellAt(CPriceObject* product, double price) {
    // The product gets a setting of its own, copied from the list's first price type and then
    // switched to a fixed price. Call it before the window is opened, because the page works on a
    // copy of the product made from what it holds then.
    auto* own = new CProdTypeSetting(*static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(1)));
    own->SetRetailMode(0);
    own->SetFixedSell(price);
    product->GetProdTypeSettings()->Append(own);
  }
  CPriceInfoDoc* OpenOnBreaks(CPriceObject* product) {
    CPriceInfoDoc* doc = Open(product);
    if (!doc) return nullptr;
    RunWith([&] { doc->ShowPage(kPriceInfoBreaksPage); });
    paneInfoStruct info;
    doc->GetToggleWindow()->GetPaneInfo(kPriceInfoBreaksPage, &info);
    // A pane of another class gives null, and the table is then null too, so a test must check the
    // table before it uses the page.
    page = dynamic_cast<CPriceBreaksPane*>(info.pane);
    table = page ? page->GetTable() : nullptr;
    return doc;
  }
  void Click(CView* view) {
    ASSERT_NE(view, nullptr);
    RunWith([&] { PostClick(Middle(view)); });
  }
  void ClickCell(short row, short col) {
    // The row goes in the vertical part of the point and the column in the horizontal one, both
    // counted from 0.
    RunWith([&] { PostClick(uitest::Centre(uitest::CellOnScreen(table, Point{row, col}))); });
  }
  // The cell's editor opened by clicks, its text replaced by typing, then Tab.
  void Type(short row, short col, const char* text) {
    ClickCell(row, col);
    // The first click may only select the cell. The second is sent only if no editor is open yet,
    // so it cannot disturb one that the first click opened.
    if (!table->GetEditDude()) ClickCell(row, col);
    ASSERT_NE(table->GetEditDude(), nullptr) << "row " << row << " column " << col;
    Retype(text);
  }
  void Retype(const char* text) {
    // With all of the old text selected, the typing replaces it and is not added to it.
    static_cast<CAbstractText*>(table->GetEditDude()->GetBasedOn(kClassCAbstractText))->SelectAll(false);
    RunWith([&] {
      PostText(text);
      // Tab ends the edit. An accepted value closes the editor and a refused one leaves it open,
      // so Retype can then be called again without clicking the cell.
      PostKey('\t');
    });
  }
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    // Read from the breaks the table is working on and not from the product, so edits show before
    // any save. The list counts from 1: table row 0 is item 1.
    CObjectList* breaks = table->GetBreaks()->GetPriceBreaksList();
    for (long i = 1; i <= breaks->GetNumItems(); ++i) {
      auto* qtyBreak = static_cast<CQtyDiscount*>(breaks->NthItem(i));
      rows.push_back({qtyBreak->GetQuantity(), qtyBreak->GetDiscount(), table->RetailText(qtyBreak)});
    }
    return rows;
  }
  bool Save(CPriceInfoDoc* doc) {
    doc->SetChanged(true);
    // Stays false if the save is never reached, so that counts as a failure too.
    bool saved = false;
    RunWith([&] { saved = doc->DoSave(); });
    return saved;
  }

  CPriceBreaksPane* page = nullptr;
  CPriceBreaksTable* table = nullptr;
};

TEST_F(BreaksPageTest, TheWorkedBreaksShowTheirPricesKeepTheirOrderAndAreStoredWithTheProduct) {
  SellAt(apple, 19.99);
  CPriceInfoDoc* doc = OpenOnBreaks(apple);
  ASSERT_NE(table, nullptr);
  // All the price texts below are worked out from 19.99, so the test stops here if the product
  // sells at anything else.
  ASSERT_DOUBLE_EQ(doc->GetCopyObject()->GetRetail(1), 19.99);
  EXPECT_EQ(table->GetProduct(), doc->GetCopyObject()) << "the page works on the copy";
  EXPECT_EQ(table->GetColCount(), 4) << "with the price column";
  EXPECT_TRUE(Rows().empty());
  ASSERT_NE(table->GetNewButton(), nullptr);
  ASSERT_NE(table->GetDeleteButton(), nullptr);
  EXPECT_FALSE(table->GetDeleteButton()->GetWantsClicks()) << "nothing to delete";

  Click(table->GetNewButton());
  // 19.99 x 0.9 = 17.991, shown as 17.99. The next New goes on from this break: 5 more in
  // quantity, at the same discount.
  EXPECT_EQ(Rows(), (std::vector<Row>{{10, 0.1, "17.99"}}));
  Click(table->GetNewButton());
  EXPECT_EQ(Rows(), (std::vector<Row>{{10, 0.1, "17.99"}, {15, 0.1, "17.99"}}));
  // 19.99 x 0.85 = 16.9915: whole cents.
  Type(1, kBreaksDiscountColumn, "15");
  EXPECT_EQ(Rows(), (std::vector<Row>{{10, 0.1, "17.99"}, {15, 0.15, "16.99"}}));
  EXPECT_TRUE(doc->GetChanged());

  // Quantities less than one apart still go in order.
  Type(0, kBreaksQuantityColumn, "2.9");
  // The second row now holds the smaller quantity and must move up, taking its 15 % along.
  // Compared as whole numbers, 2.5 and 2.9 would both be 2 and stay as they were.
  Type(1, kBreaksQuantityColumn, "2.5");
  EXPECT_EQ(Rows(), (std::vector<Row>{{2.5, 0.15, "16.99"}, {2.9, 0.1, "17.99"}}));
  doc->GetToggleWindow()->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-breaks-page.png";
  // Only the writing of the picture is checked, not what it shows.
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(doc->GetToggleWindow(), plat::kWindowStructureRgn)), plat::noErr);

  // Out of range: the editor refuses and stays for mending.
  struct Case {
    short col;
    const char* text;
    const char* mended;
  };
  // The mended texts are the values row 0 already has after the reordering, so the expected rows
  // are the same before and after each case.
  for (const Case& c : {Case{kBreaksQuantityColumn, "1000000", "2.5"}, Case{kBreaksDiscountColumn, "101", "15"}}) {
    SCOPED_TRACE(c.text);
    // Cleared so that the count below is that of this refusal alone.
    plat::ClearAlertsShown();
    Type(0, c.col, c.text);
    EXPECT_EQ(plat::AlertsShown().size(), 1u) << "refused";
    ASSERT_NE(table->GetEditDude(), nullptr);
    EXPECT_EQ(Rows(), (std::vector<Row>{{2.5, 0.15, "16.99"}, {2.9, 0.1, "17.99"}}));
    Retype(c.mended);
    EXPECT_EQ(table->GetEditDude(), nullptr);
  }

  ASSERT_TRUE(Save(doc));
  // The save may put another object in the list for the product, so the pointer is fetched again
  // before it is used.
  apple = list->FindByCode("A1");
  std::unique_ptr<CPriceObject> stored = Stored(apple);
  ASSERT_NE(stored->GetPriceBreaks(), nullptr);
  // A quantity gets the discount of the highest break it reaches: 2.7 lies between 2.5 and 2.9 and
  // gets 15 %, while 3 is past 2.9 and gets 10 %, although that is less.
  EXPECT_DOUBLE_EQ(stored->GetPriceBreaks()->GetDiscountForQty(2.7), 0.15);
  EXPECT_DOUBLE_EQ(stored->GetPriceBreaks()->GetDiscountForQty(3), 0.1);
  EXPECT_EQ(stored->GetPriceBreaks()->GetPriceBreaksList()->GetNumItems(), 2);

  // Every break deleted with the Delete button, each row first chosen by a
  // click: the product stores none and follows its group or list.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Row 0 is right in both rounds, because the second break moves up into it once the first is
    // deleted.
    ClickCell(0, kBreaksPercentColumn);
    ASSERT_TRUE(table->IsSelected(Point{0, kBreaksPercentColumn}));
    ASSERT_TRUE(table->GetDeleteButton()->GetWantsClicks()) << "a chosen break may be deleted";
    Click(table->GetDeleteButton());
    EXPECT_EQ(Rows().size(), size_t(1 - i));
    EXPECT_FALSE(table->GetDeleteButton()->GetWantsClicks()) << "nothing chosen after the delete";
  }
  EXPECT_TRUE(Rows().empty());
  // With no rows left the table gives null and not an empty set of breaks, which is how the
  // product comes to store none.
  EXPECT_EQ(table->GetPriceBreaksCopy(), nullptr);
  ASSERT_TRUE(Save(doc));
  EXPECT_EQ(Stored(list->FindByCode("A1"))->GetPriceBreaks(), nullptr);
  EXPECT_EQ(doc->GetCopyObject()->GetPriceBreaks(), nullptr);
}

TEST_F(BreaksPageTest, ThePageShowsTheProductsOwnBreaksAndItsCommandsWorkTheTable) {
  auto* own = new CPriceBreaks;
  own->GetPriceBreaksList()->Append(new CQtyDiscount(20, 0.05));
  apple->SetPriceBreaks(own);
  CPriceInfoDoc* doc = OpenOnBreaks(apple);
  ASSERT_NE(table, nullptr);
  // The cost of 10 divided by 1 - 0.5 gives 20.00, and 5 % off that is 19.00.
  EXPECT_EQ(Rows(), (std::vector<Row>{{20, 0.05, "19.00"}})) << "10 at a margin of 50 % sells at 20.00";
  EXPECT_NE(table->GetBreaks(), apple->GetPriceBreaks()) << "a copy";

  // The commands are sent to the page, which must reach the same table as the buttons do. The new
  // break is left selected, so the first clear removes it and the second finds nothing to remove.
  RunWith([&] { page->DoCommand(kCmdNewObject); });
  EXPECT_EQ(Rows().size(), 2u);
  RunWith([&] { page->DoCommand(cmdClear); });
  EXPECT_EQ(Rows(), (std::vector<Row>{{20, 0.05, "19.00"}})) << "the new, selected break went";
  RunWith([&] { page->DoCommand(cmdClear); });
  EXPECT_EQ(Rows().size(), 1u) << "nothing is selected: nothing goes";
  EXPECT_DOUBLE_EQ(apple->GetPriceBreaks()->GetPriceBreak(1)->GetDiscount(), 0.05) << "the listed product waits";
  EXPECT_TRUE(doc->GetChanged());
}

// Price types based on each other in a loop give no price: the table,
// drawn again and again, shows none and alerts nobody.
TEST_F(BreaksPageTest, AProductWhosePricesLoopShowsNoPriceAndNoAlert) {
  for (long i = 1; i <= 2; ++i) {
    auto* own = new CProdTypeSetting(*static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->NthItem(i)));
    // Retail is based on Trade and the other type on Retail, so working out either price leads
    // back to itself.
    own->SetBasedOnType(own->GetID() == kRetail ? kTrade : kRetail);
    apple->GetProdTypeSettings()->Append(own);
  }
  CPriceBreaks given;
  given.GetPriceBreaksList()->Append(new CQtyDiscount(20, 0.05));
  // The table is built by hand in a bare window, without a product document, so whatever is
  // alerted can only come from drawing the table.
  MakeWindow(Rect{60, 40, 400, 440}, kProcZoomDocument);
  auto* holder = new CPane(window, director, 320, 300, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  auto* scroll = new CScrollPane(holder, holder, 302, 200, 10, 30, sizFIXEDLEFT, sizFIXEDTOP, false, false, false);
  table = new CPriceBreaksTable(scroll, holder, apple, 1);
  table->SetPriceBreaksCopy(&given);
  plat::ClearAlertsShown();
  // Nothing is done in this run: it only lets the window be drawn, and drawing asks for the price
  // that loops.
  RunWith([] {});
  EXPECT_EQ(Rows(), (std::vector<Row>{{20, 0.05, ""}}));
  EXPECT_TRUE(plat::AlertsShown().empty());
  EXPECT_TRUE(gCPriceObjectWarnRecurr) << "the warning is on again for the pages that tell it";
}

// The quantity column takes what the others leave of the frame.
TEST_F(BreaksPageTest, TheColumnsFitAFrameOf300WithAndWithoutAProduct) {
  MakeWindow(Rect{60, 40, 400, 440}, kProcZoomDocument);
  struct Case {
    CPriceObject* product;
    std::vector<short> widths;
  };
  // Both sets of widths add up to 300: 238 + 50 + 12, and 178 + 50 + 12 + 60. The price column,
  // there only with a product, takes its 60 from the quantity column.
  for (const Case& c : {Case{nullptr, {238, 50, 12}}, Case{apple, {178, 50, 12, 60}}}) {
    SCOPED_TRACE(c.product ? "with a product" : "without");
    auto* holder = new CPane(window, director, 320, 300, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
    // The table's border takes a pixel on each side.
    auto* scroll = new CScrollPane(holder, holder, 302, 200, 10, 30, sizFIXEDLEFT, sizFIXEDTOP, false, false, false);
    auto* made = new CPriceBreaksTable(scroll, holder, c.product, 1);
    long width = 0, height = 0;
    made->GetFrameSpan(&width, &height);
    // The scroll pane is 302 wide and its border takes 2, which leaves 300; with any other width
    // the expected columns would mean nothing.
    ASSERT_EQ(width, 300);
    std::vector<short> widths;
    for (short col = 0; col < made->GetColCount(); ++col) widths.push_back(made->GetColWidth(col));
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(made->GetPriceBreaksCopy(), nullptr) << "an empty table gives none";
    // Removed before the next round puts its own holder in the same place in the window.
    delete holder;
  }
}

}  // namespace breaks_page_test
}  // namespace priceinfotest
