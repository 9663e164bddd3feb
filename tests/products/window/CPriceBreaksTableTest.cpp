// The price-breaks table edited in place by clicks and keys: quantities put
// back in order exactly (breaks a fraction apart included), discounts typed
// in percent, the editors' ranges, and the copies the table takes and gives.

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/Alerts.h"
#include "platform/intl/IntlSettings.h"
#include "prefs/CLocale.h"
#include "products/records/CPriceBreaks.h"
#include "products/window/CPriceBreaksTable.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/text/CAbstractText.h"

namespace uitest {
namespace c_price_breaks_table_test {

// Each test gets an empty table without a product. Show() fills it, Edit() works one cell as a
// user would and Quantities() reads the table's own breaks back in order.
class PriceBreaksTableTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Default number settings replace the machine's own, so that "10.5" reads the same wherever
    // the tests run. They are set before the locale is made.
    plat::SetIntlSettings(plat::Intl0Rec{});
    plat::SetNumberParts(plat::NumberParts{});
    locale = std::make_unique<CLocale>();
    window = Window("breaks", Rect{60, 40, 300, 340});
    Clean(window);
    holder = new CPane(window, window, 280, 220, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    holder->SetWantsClicks(true);
    auto* scroll = new CScrollPane(holder, holder, 200, 160, 10, 30, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
    table = new CPriceBreaksTable(scroll, holder, nullptr, 1);
    plat::ClearAlertsShown();
  }
  void TearDown() override {
    // The locale goes before the process's own settings return, in the reverse order of SetUp.
    locale.reset();
    plat::UseProcessIntlSettings();
    DialogTest::TearDown();
  }

  void Show(std::vector<std::pair<double, double>> rows) {
    // The breaks live only until this function returns, which is fine because the table keeps a
    // copy of them.
    CPriceBreaks given;
    for (auto [qty, disc] : rows) given.GetPriceBreaksList()->Append(new CQtyDiscount(qty, disc));
    table->SetPriceBreaksCopy(&given);
    window->Update();
  }
  // Selects the cell, opens its editor, replaces the text and gives up the focus.
  void Edit(short row, short col, const char* text) {
    const Point at = Centre(CellOnScreen(table, Point{row, col}));
    Click(at);
    // One click may only select the cell; the second is sent only if no editor has opened yet.
    if (!table->GetEditDude()) Click(at);
    ASSERT_NE(table->GetEditDude(), nullptr) << "row " << row << " column " << col;
    static_cast<CAbstractText*>(table->GetEditDude()->GetBasedOn(kClassCAbstractText))->SelectAll(false);
    for (const char* p = text; *p; ++p) gGopher->DoKeyDown(*p, 0, nullptr);
    // Key 9 is Tab. It makes the editor give up the focus, and that is when the value is checked
    // and stored. After a refused value the editor stays open.
    gGopher->DoKeyDown(9, 0, nullptr);
  }
  std::vector<double> Quantities() {
    std::vector<double> out;
    CObjectList* list = table->GetBreaks()->GetPriceBreaksList();
    for (long i = 1; i <= list->GetNumItems(); ++i) out.push_back(static_cast<CQtyDiscount*>(list->NthItem(i))->GetQuantity());
    return out;
  }

  std::unique_ptr<CLocale> locale;
  CWindow* window = nullptr;
  CPane* holder = nullptr;
  CPriceBreaksTable* table = nullptr;
};

TEST_F(PriceBreaksTableTest, AQuantityEditPutsTheBreaksInOrderEvenWhenTheyAreAFractionApart) {
  Show({{5, 0.05}, {20, 0.1}, {50, 0.15}});
  Edit(0, 0, "10.5");
  EXPECT_EQ(Quantities(), (std::vector<double>{10.5, 20, 50}));
  Edit(2, 0, "10.2");
  // The 50 becomes 10.2 and must move in front of 10.5. A comparison cut down to whole numbers
  // would see 10 and 10 and leave the rows as they were.
  EXPECT_EQ(Quantities(), (std::vector<double>{10.2, 10.5, 20}));
  // The copy belongs to the caller, hence the unique_ptr.
  std::unique_ptr<CPriceBreaks> taken(table->GetPriceBreaksCopy());
  ASSERT_NE(taken, nullptr);
  // The discount travelled with its break: 0.15 came from the former 50. A quantity of 10.3 has
  // reached 10.2 but not 10.5; 10.6 has reached both, and the higher one gives 0.05.
  EXPECT_DOUBLE_EQ(taken->GetDiscountForQty(10.3), 0.15) << "the 10.2 break applies";
  EXPECT_DOUBLE_EQ(taken->GetDiscountForQty(10.6), 0.05);

  // Equal quantities keep the order they had.
  Edit(2, 0, "10.5");
  CObjectList* list = table->GetBreaks()->GetPriceBreaksList();
  // The former 20 with its 0.1 now equals the 10.5 with 0.05. It stood behind that one before and
  // stays behind it.
  EXPECT_EQ(Quantities(), (std::vector<double>{10.2, 10.5, 10.5}));
  EXPECT_DOUBLE_EQ(static_cast<CQtyDiscount*>(list->NthItem(2))->GetDiscount(), 0.05);
  EXPECT_DOUBLE_EQ(static_cast<CQtyDiscount*>(list->NthItem(3))->GetDiscount(), 0.1);
}

TEST_F(PriceBreaksTableTest, TheEditorsTakeTheDiscountInPercentAndRefuseWhatIsOutOfRange) {
  Show({{10, 0.1}});
  Edit(0, 1, "12.5");
  EXPECT_DOUBLE_EQ(table->GetBreaks()->GetPriceBreak(1)->GetDiscount(), 0.125);
  EXPECT_EQ(plat::AlertsShown().size(), 0u);

  struct Case {
    short col;
    const char* text;
  };
  // Each value lies just past or beyond its column's limit: 150 is over 100 percent, and 1000000
  // is one more than the largest quantity, 999999.
  for (const Case& c : {Case{1, "150"}, Case{0, "1000000"}}) {
    SCOPED_TRACE(c.text);
    plat::ClearAlertsShown();
    const double qty = table->GetBreaks()->GetPriceBreak(1)->GetQuantity();
    const double disc = table->GetBreaks()->GetPriceBreak(1)->GetDiscount();
    // Tab is part of Edit(), so the refusal happens in here and the editor is still open with the
    // bad text afterwards.
    Edit(0, c.col, c.text);
    EXPECT_EQ(plat::AlertsShown().size(), 1u) << "refused";
    EXPECT_NE(table->GetEditDude(), nullptr) << "the editor stays for mending";
    EXPECT_DOUBLE_EQ(table->GetBreaks()->GetPriceBreak(1)->GetQuantity(), qty);
    EXPECT_DOUBLE_EQ(table->GetBreaks()->GetPriceBreak(1)->GetDiscount(), disc);
    static_cast<CAbstractText*>(table->GetEditDude()->GetBasedOn(kClassCAbstractText))->SelectAll(false);
    // The limits themselves must be accepted, and the Tab that was refused before now closes the
    // editor.
    for (const char* p = c.col == 0 ? "999999" : "100"; *p; ++p) gGopher->DoKeyDown(*p, 0, nullptr);
    gGopher->DoKeyDown(9, 0, nullptr);
    EXPECT_EQ(table->GetEditDude(), nullptr) << "the edge of the range is taken";
  }
  // Both corrected values are still there after the loop: 100 percent stored as 1.0, and the
  // largest quantity.
  EXPECT_DOUBLE_EQ(table->GetBreaks()->GetPriceBreak(1)->GetDiscount(), 1.0);
  EXPECT_DOUBLE_EQ(table->GetBreaks()->GetPriceBreak(1)->GetQuantity(), 999999);
}

TEST_F(PriceBreaksTableTest, TheTableWorksOnItsOwnCopyAndAnEmptyOneGivesNone) {
  EXPECT_EQ(table->GetColCount(), 3) << "without a product";
  // A table without breaks gives null and not an empty object, so callers must test the result.
  EXPECT_EQ(table->GetPriceBreaksCopy(), nullptr);

  CPriceBreaks given;
  given.AddPriceBreak();
  table->SetPriceBreaksCopy(&given);
  // The change is made to the table's breaks; `given` keeps its 10, so the two share no
  // CQtyDiscount.
  table->GetBreaks()->GetPriceBreak(1)->SetQuantity(3);
  EXPECT_DOUBLE_EQ(given.GetPriceBreak(1)->GetQuantity(), 10) << "the given breaks are untouched";

  table->DoCommand(kCmdNewObject);
  EXPECT_EQ(Quantities(), (std::vector<double>{3, 8}));
  std::unique_ptr<CPriceBreaks> taken(table->GetPriceBreaksCopy());
  ASSERT_NE(taken, nullptr);
  EXPECT_NE(taken.get(), table->GetBreaks());
  EXPECT_EQ(taken->GetPriceBreaksList()->GetNumItems(), 2);

  // Delete takes the selected row (the new one), and nothing without a selection.
  table->DoCommand(cmdClear);
  EXPECT_EQ(Quantities(), (std::vector<double>{3}));
  // The first Clear took the new row and its selection with it, so this one has nothing to work on
  // and must leave the 3 alone.
  table->DoCommand(cmdClear);
  EXPECT_EQ(Quantities(), (std::vector<double>{3}));
  // A click in the third column selects the row just as well, and no quantity or discount editor
  // gets in the way of the Clear.
  Click(Centre(CellOnScreen(table, Point{0, 2})));
  table->DoCommand(cmdClear);
  EXPECT_EQ(table->GetPriceBreaksCopy(), nullptr);

  // Null is allowed and gives an empty table.
  table->SetPriceBreaksCopy(nullptr);
  EXPECT_EQ(table->GetBreaks()->GetPriceBreaksList()->GetNumItems(), 0);
}

}  // namespace c_price_breaks_table_test
}  // namespace uitest
