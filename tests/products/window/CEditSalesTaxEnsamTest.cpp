// The sales-tax list editor driven by clicks and keys: a row's tax shows in
// the fields and goes back into its tax when another row is chosen; a code
// another tax has keeps the user on the row; the based-on choice follows
// the price types; New, Clear and collecting the list.

#include <string>

#include "framework/app/CApplication.h"
#include "framework/views/CControl.h"
#include "platform/dialogs/Alerts.h"
#include "platform/resources/Resources.h"
#include "products/window/CEditSalesTaxEnsam.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/products/window/TaxEditorsSupport.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialogTextFix.h"

namespace uitest {
namespace c_edit_sales_tax_ensam_test {

// A tax's based mode is either a constant such as kTaxOnNet or kTaxCompound, or the ID of a price
// type. These IDs therefore serve both as the CPriceType records' IDs and as modes handed to
// Tax().
constexpr long kTypeA = 0x41000001;
constexpr long kTypeB = 0x42000001;

// Builds the editor over three taxes and two price types before each test. Rows passed to the
// helpers count from 0, while GetCurrentRow() and Nth() count from 1, so a click on row 0 edits
// Nth(1).
class EditSalesTaxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    for (const char* file : {"/resources/prefprice.json", "/resources/menutexts.json", "/resources/alerts.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    window = Window("taxes", Rect{60, 40, 260, 520});
    Clean(window);
    holder = new CPane(window, window, 460, 150, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    holder->SetWantsClicks(true);
    taxes.Append(Tax("S", "Standard", 0.2, kTaxOnNet));
    taxes.Append(Tax("L", "Luxury", 0.05, kTaxCompound));
    // Export is charged on the second price type, so its popup choice is item 2, which tells a
    // real lookup from a popup left at its first item.
    taxes.Append(Tax("E", "Export", 0.1, kTypeB));
    types.Append(new CPriceType("A", kTypeA));
    types.Append(new CPriceType("B", kTypeB));
    editor = new CEditSalesTaxEnsam(holder, &taxes);
    table = editor->GetTable();
    table->SetPriceTypesList(&types);
    listener.DependUpon(editor);
  }
  void TearDown() override {
    // The listener lets go while the editor is still there; the base TearDown runs only after
    // that.
    listener.CancelDependency(editor);
    DialogTest::TearDown();
  }

  void ClickRow(short row) { Click(Centre(CellOnScreen(table, Point{row, 0}))); }
  void ClickItem(short item) { Click(PaneCentreOnScreen(static_cast<CPane*>(editor->FindViewByID(item)))); }
  // The cast gives null when the item is no CDialogTextFix, and FieldText() and TypeInto() use the
  // result unchecked, so they may only be given the name, code and rate items.
  CDialogTextFix* Field(short item) { return dynamic_cast<CDialogTextFix*>(editor->FindViewByID(item)); }
  std::string FieldText(short item) { return static_cast<const char*>(Field(item)->GetTextCString()); }
  short Radio(short item) { return dynamic_cast<CControl*>(editor->FindViewByID(item))->GetValue(); }
  CBroadcastPop* Pop() { return dynamic_cast<CBroadcastPop*>(editor->FindViewByID(kTaxItemPriceTypePop)); }
  CSalesTax* Nth(long n) { return static_cast<CSalesTax*>(taxes.NthItem(n)); }
  // Replaces a field's text as the user would: click in it, select all, type.
  void TypeInto(short item, const char* text) {
    ClickItem(item);
    // The keys below go to gGopher, not to the field, so a click that failed to move the focus
    // would type into some other field.
    EXPECT_EQ(gGopher, Field(item)) << "a click puts the focus in field " << item;
    // With all the text selected the first key replaces it; otherwise "R" typed into a code of "S"
    // would be added to the old text.
    Field(item)->SelectAll(true);
    for (const char* p = text; *p; ++p) gGopher->DoKeyDown(*p, 0, nullptr);
  }

  CWindow* window = nullptr;
  CPane* holder = nullptr;
  // The editor is given the address of this list and the table that of `types`. As members they
  // outlive TearDown, so neither pointer dangles while the window is taken down.
  CSalesTaxGroupEnsam taxes{false};
  CObjectList types{true, false, false, false};
  CEditSalesTaxEnsam* editor = nullptr;
  CAllSalesTaxListTable* table = nullptr;
  TaxChangeListener listener;
};

TEST_F(EditSalesTaxTest, ARowShowsItsTaxAndTheBasedModeAsTheRadiosAndPopupSay) {
  EXPECT_FALSE(Field(kTaxItemName)->IsVisible()) << "no row, no fields";
  struct Case {
    short row;
    const char* name;
    const char* code;
    double percent;
    short radio;
    bool popShown;
    short popItem;
  };
  // Rates are stored as fractions and shown in percent, so 0.2 must read 20 and 0.05 must read 5.
  // Where popShown is false, popItem is not looked at.
  const Case cases[] = {
      {0, "Standard", "S", 20, kTaxItemOnNet, false, 0},
      {1, "Luxury", "L", 5, kTaxItemCompound, false, 0},
      {2, "Export", "E", 10, kTaxItemOnPriceType, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickRow(c.row);
    EXPECT_EQ(table->GetCurrentRow(), c.row + 1);
    EXPECT_TRUE(Field(kTaxItemName)->IsVisible());
    EXPECT_EQ(FieldText(kTaxItemName), c.name);
    EXPECT_EQ(FieldText(kTaxItemCode), c.code);
    EXPECT_DOUBLE_EQ(dynamic_cast<CDecimalText*>(editor->FindViewByID(kTaxItemRate))->GetDecValue(), c.percent);
    EXPECT_EQ(Radio(c.radio), 1);
    EXPECT_EQ(Pop()->IsVisible(), c.popShown);
    if (c.popShown) {
      EXPECT_EQ(Pop()->GetMenu()->GetHighlightSelection(), c.popItem);
    }
  }
  // The three clicks also pass through the code that stores the row being left, so a store that
  // reported unedited values as a change would be counted here.
  EXPECT_EQ(listener.changes, 0) << "showing a row changes nothing";
}

// All edits are made on row 0 and the tax is read only after the click on row 1, because leaving
// the row is what moves the fields' contents into the tax.
TEST_F(EditSalesTaxTest, EditsGoBackIntoTheirTaxWhenAnotherRowIsChosen) {
  ClickRow(0);
  TypeInto(kTaxItemName, "Reduced");
  TypeInto(kTaxItemCode, "R");
  TypeInto(kTaxItemRate, "12.5");
  ClickItem(kTaxItemCompound);
  ClickRow(1);
  EXPECT_EQ(std::string(Nth(1)->GetName()), "Reduced");
  EXPECT_EQ(std::string(Nth(1)->GetTaxCode()), "R");
  // The field holds percent and the tax a fraction: 12.5 typed is stored as 12.5 / 100 = 0.125.
  EXPECT_DOUBLE_EQ(Nth(1)->GetTaxRate(), 0.125);
  EXPECT_EQ(Nth(1)->GetBasedMode(), kTaxCompound);
  EXPECT_EQ(FieldText(kTaxItemName), "Luxury") << "the next row shows";
}

TEST_F(EditSalesTaxTest, ACodeAnotherTaxHasKeepsTheUserOnTheRow) {
  ClickRow(0);
  TypeInto(kTaxItemCode, "L");
  // Alerts shown earlier are dropped, so the count of one below belongs to the refused move alone.
  plat::ClearAlertsShown();
  ClickRow(2);
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  std::string refusal;
  plat::GetIndString(refusal, kTaxMessages, kMsgDuplicateTaxCode);
  EXPECT_EQ(plat::AlertsShown().back().params[0], refusal);
  EXPECT_EQ(table->GetCurrentRow(), 1);
  // The search for a selected cell starts here, at the top left, so it would find a selection on
  // any row; only then does cell.v say which row it was.
  TableCell cell{0, 0};
  ASSERT_TRUE(table->GetSelect(true, &cell));
  EXPECT_EQ(cell.v, 0) << "the selection is back on the edited row";
  EXPECT_EQ(FieldText(kTaxItemCode), "L") << "the typed code stays for mending";
  EXPECT_EQ(std::string(Nth(1)->GetTaxCode()), "S") << "nothing stored";

  // Mended, the move goes through.
  TypeInto(kTaxItemCode, "Z");
  // The same move that was refused with "L" is made again, and only the code differs, so the code
  // alone must have held the user back.
  ClickRow(2);
  EXPECT_EQ(table->GetCurrentRow(), 3);
  EXPECT_EQ(std::string(Nth(1)->GetTaxCode()), "Z");
}

TEST_F(EditSalesTaxTest, ChargingOnAPriceTypeTakesTheFirstTypeAndTheNetClearsIt) {
  ClickRow(0);
  ClickItem(kTaxItemOnPriceType);
  EXPECT_TRUE(Pop()->IsVisible());
  // No type has been picked yet, so the table has to fall back on the first one in `types`, which
  // is also popup item 1.
  EXPECT_EQ(table->GetBasedOnType(), kTypeA);
  EXPECT_EQ(Pop()->GetMenu()->GetHighlightSelection(), 1);

  ClickItem(kTaxItemOnNet);
  EXPECT_FALSE(Pop()->IsVisible());
  EXPECT_EQ(table->GetBasedOnType(), 0);
  // The table's own state was checked above; leaving the row shows that the mode also reaches the
  // tax, as the plain net mode and not as a leftover type ID.
  ClickRow(1);
  EXPECT_EQ(Nth(1)->GetBasedMode(), kTaxOnNet);

  // A type chosen in the popup is the one the tax is charged on.
  ClickRow(0);
  ClickItem(kTaxItemOnPriceType);
  // The choice is made on the menu itself rather than by mouse. Item 2 is kTypeB, so the default
  // of the first type cannot pass for it.
  Pop()->GetMenu()->SelectItem(2, kPMCheck);
  ClickRow(1);
  EXPECT_EQ(Nth(1)->GetBasedMode(), kTypeB);
}

TEST_F(EditSalesTaxTest, NewAddsAnEmptyTaxToNameAndClearingTheLastLeavesNoFields) {
  ClickRow(2);
  table->DoCommand(kCmdNewObject);
  ASSERT_EQ(taxes.GetNumItems(), 4);
  EXPECT_EQ(listener.changes, 1) << "the list changed";
  EXPECT_EQ(table->GetCurrentRow(), 4);
  // The name field already has the focus, which is why "Zero" can be typed below without a click
  // first.
  EXPECT_EQ(gGopher, Field(kTaxItemName));
  EXPECT_EQ(FieldText(kTaxItemCode), "");
  for (const char* p = "Zero"; *p; ++p) gGopher->DoKeyDown(*p, 0, nullptr);
  TypeInto(kTaxItemCode, "0");

  CSalesTaxGroupEnsam collected(false);
  // A tax that is there beforehand shows that CollectData() replaces the contents: were it to
  // append, the count would be 5 and "old" would come first.
  collected.Append(Tax("old", "gone", 0.5, 0));
  // Row 4 is still being edited here, so its name and code must be taken from the fields before
  // copying; otherwise the fourth tax would come out empty.
  editor->CollectData(&collected);
  ASSERT_EQ(collected.GetNumItems(), 4);
  const char* codes[] = {"S", "L", "E", "0"};
  for (long i = 1; i <= 4; ++i) {
    EXPECT_EQ(std::string(static_cast<CSalesTax*>(collected.NthItem(i))->GetTaxCode()), codes[i - 1]);
    EXPECT_NE(collected.NthItem(i), taxes.NthItem(i)) << "copies";
  }
  EXPECT_EQ(std::string(static_cast<CSalesTax*>(collected.NthItem(4))->GetName()), "Zero");

  // Clearing selects the row before; the last one leaves an empty table.
  table->DoCommand(cmdClear);
  EXPECT_EQ(taxes.GetNumItems(), 3);
  EXPECT_EQ(table->GetCurrentRow(), 3);
  // Three taxes are left, so the last of these three commands clears the only row and leaves none
  // to select, hence a current row of 0.
  for (int i = 0; i < 3; ++i) table->DoCommand(cmdClear);
  EXPECT_EQ(taxes.GetNumItems(), 0);
  EXPECT_EQ(table->GetCurrentRow(), 0);
  EXPECT_FALSE(Field(kTaxItemName)->IsVisible());
  // The code field is hidden now and nobody could fill it in, so it must not go on demanding a
  // value.
  EXPECT_FALSE(Field(kTaxItemCode)->GetFieldFlags() & CDialogText::kRequired);
  EXPECT_FALSE(Pop()->IsVisible());
}

}  // namespace c_edit_sales_tax_ensam_test
}  // namespace uitest
