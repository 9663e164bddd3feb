// The tax-group editor driven by clicks: adding the office's taxes in
// order, the popup of office taxes on a row (what it offers from the
// second row on), clearing and collecting; and the dialog that edits a
// self-contained group through references, with OK, Cancel and an office
// tax that goes while the dialog is open.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/window/QuoteLineTaxEditor.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/CException.h"
#include "framework/views/CScrollPane.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/Screen.h"
#include "platform/intl/IntlSettings.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/window/CEditSalesTaxEnsam.h"
#include "products/window/CEditSalesTaxGroup.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "tests/products/window/KeelixAppFixture.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "tests/products/window/TaxEditorsSupport.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/tables/CNameEditTable.h"

namespace uitest {
namespace c_edit_sales_tax_group_test {

// No price type with this ID is set up in these tests. It only gives tax P a mode that is neither
// kTaxOnNet nor kTaxCompound.
constexpr long kTypeA = 0x41000001;

// Lists the codes in the group's own order, so one comparison checks both membership and order. It
// serves groups of references as well as groups that hold whole taxes.
std::vector<std::string> Codes(CObjectList& group) {
  std::vector<std::string> codes;
  for (long i = 1; i <= group.GetNumItems(); ++i)
    codes.emplace_back(static_cast<const char*>(static_cast<CSalesTaxPtr*>(group.NthItem(i))->GetTaxCode()));
  return codes;
}

// The press and release at `where`, posted as the user's.
void PostClick(Point where) {
  // The mouse script is set before the events are posted, so whatever tracks the button after the
  // press finds the release at the same spot.
  plat::ScriptMouse({{where, true}, {where, false}});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = where});
  plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = where});
}

// Holds an office list of S, P and L and an empty group of references to it. Tests fill `group`
// first and then call MakeEditor(); the dialog tests derived from this leave `table` null.
class TaxGroupTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    for (const char* file : {"/resources/prefprice.json", "/resources/alerts.json", "/resources/pricetaxeditors.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + file), plat::noErr);
    // The office's taxes come from the application's properties file; the
    // test's running application stays the one that runs the windows.
    locale = keelixtest::PlainLocale();
    // The maker is in place before the application starts, so that the price preferences fetched
    // below come from it.
    SetPricePrefsMaker([] { return new CPricePrefs; });
    keelixtest::StartKeelix(keelix, props);
    office = OfficePricePrefs()->GetTaxes();
    // Whatever taxes the office starts with are thrown out, because the tests count on popup items
    // 1, 2 and 3 being exactly S, P and L.
    office->DisposeItems();
    office->Append(Tax("S", "Standard", 0.2, kTaxOnNet));
    office->Append(Tax("P", "On retail", 0.05, kTypeA));
    office->Append(Tax("L", "Luxury", 0.1, kTaxCompound));
  }
  void TearDown() override {
    // Only MakeEditor() makes a table and hooks up the listener, so tests that never call it have
    // nothing to cancel.
    if (table) listener.CancelDependency(table);
    keelixtest::DropKeelix(keelix, props, locale);
    SetPricePrefsMaker({});
    // ChooseFromRow() takes its hook off itself; this also covers a test that ended before it got
    // that far.
    plat::SetPopUpMenuHook(nullptr);
    StandardDialogsTest::TearDown();
  }

  // The editor in a window of its own, on `group`.
  void MakeEditor() {
    window = Window("group", Rect{60, 40, 260, 440});
    Clean(window);
    auto* holder = new CPane(window, window, 380, 180, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    holder->SetWantsClicks(true);
    auto* scroll = new CScrollPane(holder, holder, 360, 140, 10, 30, sizFIXEDLEFT, sizFIXEDTOP, false, true, false);
    // The table works on the fixture's own group rather than on a copy, which is why the tests can
    // read the outcome of a command straight from `group`.
    table = new CEditSalesTaxGroup(scroll, &group);
    listener.DependUpon(table);
    window->Update();
  }
  // Clicks a row and, in the popup that opens, the office tax at `item`.
  void ChooseFromRow(short row, short item) {
    // The hook runs when the popup opens, since only then is its frame known. It scripts a press
    // and a release over the wanted item, which makes the menu's tracking end there.
    plat::SetPopUpMenuHook([item](plat::MenuRef menu, const Rect& frame) {
      const Point at = Centre(plat::MenuItemRect(menu, item, frame));
      plat::ScriptMouse({{at, true}, {at, false}});
    });
    // `row` counts from 1 as the group does and cells count from 0, hence the subtraction. Column
    // 1 is the second column.
    Click(Centre(CellOnScreen(table, Point{short(row - 1), 1})));
    plat::SetPopUpMenuHook(nullptr);
  }
  std::vector<bool> Enabled() {
    std::vector<bool> on;
    plat::MenuRef menu = table->GetMenu()->GetMacMenu();
    // Menu items count from 1 and the vector from 0, so on[0] tells about item 1, the office's
    // first tax.
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i) on.push_back(plat::IsMenuItemEnabled(menu, i));
    return on;
  }

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  // Belongs to the application's price preferences and is only borrowed here.
  CSalesTaxGroupEnsam* office = nullptr;
  CSalesTaxGroupPtrs group;
  CWindow* window = nullptr;
  CEditSalesTaxGroup* table = nullptr;
  TaxChangeListener listener;
};

TEST_F(TaxGroupTest, NewAddsTheOfficeTaxesTheGroupLacksInOfficeOrderThenSaysNoneIsLeft) {
  // P is second in the office list, so New has to look at what is missing and cannot simply go by
  // the number of rows: it adds S, then steps over P to L.
  group.Append(new CSalesTaxPtr("P"));
  MakeEditor();
  table->DoCommand(kCmdNewObject);
  table->DoCommand(kCmdNewObject);
  EXPECT_EQ(Codes(group), (std::vector<std::string>{"P", "S", "L"}));
  EXPECT_EQ(listener.changes, 2);
  TableCell cell{0, 0};
  ASSERT_TRUE(table->GetSelect(true, &cell));
  EXPECT_EQ(cell.v, 2) << "the new row is selected";

  std::string told;
  // The step is queued before the command because the alert is modal: DoCommand() returns only
  // once the step has read the text and pressed Return.
  user.steps.push_back([&](CWindow* w) {
    told = Text(w, 2);
    PostReturn();
  });
  table->DoCommand(kCmdNewObject);
  // A step leaves the queue when a dialog takes it, so an empty queue proves that the alert really
  // opened.
  EXPECT_TRUE(user.steps.empty()) << "the alert was shown";
  EXPECT_EQ(told, ListText(kTaxMessages, kMsgGroupHasAllTaxes));
  EXPECT_EQ(group.GetNumItems(), 3);

  // Clear takes the selected reference; the row before is selected.
  table->DoCommand(cmdClear);
  EXPECT_EQ(Codes(group), (std::vector<std::string>{"P", "S"}));
  // GetSelect() left the last hit in the cell. The search must start from the top again, or row 1
  // would lie before its starting point.
  cell = TableCell{0, 0};
  ASSERT_TRUE(table->GetSelect(true, &cell));
  EXPECT_EQ(cell.v, 1);

  CSalesTaxGroupPtrs collected;
  // A reference that is there beforehand must be gone afterwards, which shows that CollectData()
  // replaces instead of adding.
  collected.Append(new CSalesTaxPtr("old"));
  table->CollectData(&collected);
  EXPECT_EQ(Codes(collected), (std::vector<std::string>{"P", "S"}));
  EXPECT_NE(collected.NthItem(1), group.NthItem(1)) << "copies";

  // The Delete button, clicked as a user would, takes the chosen reference.
  ASSERT_NE(table->GetDeleteButton(), nullptr);
  // The button takes clicks only while a row is chosen. Clearing L above left S selected, and that
  // is the reference the click removes.
  ASSERT_TRUE(table->GetDeleteButton()->GetWantsClicks()) << "a reference is chosen";
  Click(PaneCentreOnScreen(table->GetDeleteButton()));
  EXPECT_EQ(Codes(group), (std::vector<std::string>{"P"}));
  table->DeselectAll(true);
  EXPECT_FALSE(table->GetDeleteButton()->GetWantsClicks()) << "nothing chosen";
}

TEST_F(TaxGroupTest, OnlyTheFirstRowMayTakeATaxChargedOnAPriceType) {
  group.Append(new CSalesTaxPtr("S"));
  group.Append(new CSalesTaxPtr("L"));
  MakeEditor();
  // Office order: S, P (on a price type), L.
  table->BuildMenu(1);
  // Row 1 may keep S or take P, which is charged on a price type. L is already used by the other
  // row, and a tax may stand in a group only once.
  EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, false})) << "L is in row 2";
  EXPECT_TRUE(table->GetMenu()->ItemIsChecked(1)) << "the row's own tax is marked";
  table->BuildMenu(2);
  // S belongs to row 1, P is refused on any row but the first, and L is this row's own, so only
  // the third item stays open.
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(table->GetMenu()->ItemIsChecked(3));
  // Both rows are served by one menu, so building it for row 2 has to take off the mark that row 1
  // left on S.
  EXPECT_FALSE(table->GetMenu()->ItemIsChecked(1));

  // Row 1 takes P through the popup; row 2 cannot.
  ChooseFromRow(1, 2);
  EXPECT_EQ(Codes(group), (std::vector<std::string>{"P", "L"}));
  EXPECT_EQ(listener.changes, 1);
  group.DisposeItems();
  group.Append(new CSalesTaxPtr("S"));
  group.Append(new CSalesTaxPtr("L"));
  // The group was refilled behind the table's back, so it is handed over again for the table to
  // take in the new rows.
  table->SetGroup(&group);
  // Calling ChooseTax() directly goes round the disabled menu item and shows that the rule is also
  // kept where the choice is carried out.
  EXPECT_FALSE(table->ChooseTax(2, 2));
  EXPECT_EQ(Codes(group), (std::vector<std::string>{"S", "L"}));
}

TEST_F(TaxGroupTest, InAWindowThatIsNotModalTheEditMenuIsLeftAlone) {
  MakeEditor();
  // The menu is switched on first, so that a table which disabled it on gaining or losing the
  // focus would be caught.
  gBartender->EnableMenu(kEditMenuID);
  ASSERT_TRUE(table->BecomeGopher(true));
  ASSERT_TRUE(window->GetDirector()->BecomeGopher(true));
  // Item 0 stands for the menu as a whole.
  EXPECT_TRUE(plat::IsMenuItemEnabled(plat::GetMenuHandle(kEditMenuID), 0));
}

TEST_F(TaxGroupTest, ACodeTheOfficeLacksStillShowsAndThePictureShowsTheColumns) {
  group.Append(new CSalesTaxPtr("S"));
  group.Append(new CSalesTaxPtr("GONE"));
  MakeEditor();
  window->Update();
  const auto png = std::filesystem::path(::testing::TempDir()) / "vq-tax-group-editor.png";
  EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(window, plat::kWindowStructureRgn)), plat::noErr);
  // The missing tax is no choice of its own: every office tax but S is free.
  table->BuildMenu(2);
  // S is taken by row 1 and P may not stand in a second row, which leaves L for the row whose own
  // code is unknown.
  EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, true}));
  for (short i = 1; i <= 3; ++i) EXPECT_FALSE(table->GetMenu()->ItemIsChecked(i));
}

// ---- the dialog over a self-contained group

class EditEnsamTest : public TaxGroupTest {
 protected:
  // The copies differ from the office's taxes in name and rate, and L in its mode too, so each
  // test can tell whether a value was refreshed. Their order, L before S, is the reverse of the
  // office's.
  void SetUp() override {
    TaxGroupTest::SetUp();
    // Stale copies of the office's taxes, as an old quote line holds them.
    lines.Append(Tax("L", "Old luxury", 0.3, kTaxOnNet));
    lines.Append(Tax("S", "Old standard", 0.15, kTaxOnNet));
  }
  // The dialog item is the scroll pane and the table is the panorama inside it. Null comes back
  // for a missing window, a missing item or another kind of panorama.
  CEditSalesTaxGroup* DialogTable(CWindow* w) {
    auto* scroll = w ? w->FindViewByID(kEditEnsamTableItem) : nullptr;
    return scroll ? dynamic_cast<CEditSalesTaxGroup*>(static_cast<CScrollPane*>(scroll)->GetPanorama()) : nullptr;
  }
  // The click is only posted, because this runs inside a step while the dialog is open; the
  // dialog's own event loop handles it after the step has returned.
  static void PressButton(CWindow* w, short item) { PostClick(PaneCentreOnScreen(static_cast<CPane*>(w->FindViewByID(item)))); }

  CSalesTaxGroupEnsam lines{false};
};

TEST_F(EditEnsamTest, OKBringsTheOfficeValuesInTheTablesOrderEvenWithoutAChange) {
  std::vector<std::string> shown;
  bool editMenuOn = false;
  user.steps.push_back([&](CWindow* w) {
    ASSERT_NE(DialogTable(w), nullptr);
    EXPECT_EQ(gGopher, static_cast<CBureaucrat*>(DialogTable(w)));
    editMenuOn = plat::IsMenuItemEnabled(plat::GetMenuHandle(kEditMenuID), 0);
    shown = Codes(*DialogTable(w)->GetGroup());
    const auto png = std::filesystem::path(::testing::TempDir()) / "vq-tax-group-dialog.png";
    EXPECT_EQ(plat::SaveScreenPNG(png, Bounds(w, plat::kWindowStructureRgn)), plat::noErr);
    PressButton(w, 1);
  });
  // The step above presses OK without touching a row, so any difference in `lines` comes from the
  // refresh alone.
  EXPECT_TRUE(UserEditSalesTaxEnsam(&lines, 0));
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(shown, (std::vector<std::string>{"L", "S"}));
  EXPECT_TRUE(editMenuOn) << "the table of a modal dialog opens the Edit menu";
  ASSERT_EQ(lines.GetNumItems(), 2);
  auto* first = static_cast<CSalesTax*>(lines.NthItem(1));
  EXPECT_EQ(std::string(first->GetTaxCode()), "L");
  EXPECT_EQ(std::string(first->GetName()), "Luxury");
  // The old copy said 0.3 on net; the office says 0.1 compound. Each reference is looked up by its
  // code and the office's values replace the old ones, while the place in the list stays.
  EXPECT_DOUBLE_EQ(first->GetTaxRate(), 0.1);
  EXPECT_EQ(first->GetBasedMode(), kTaxCompound);
  EXPECT_DOUBLE_EQ(static_cast<CSalesTax*>(lines.NthItem(2))->GetTaxRate(), 0.2);
}

TEST_F(EditEnsamTest, CancelAndAnOfficeTaxGoneMeanwhileLeaveTheGroupAsItWas) {
  user.steps.push_back([&](CWindow* w) {
    DialogTable(w)->DoCommand(kCmdNewObject);  // P added, then cancelled
    PressButton(w, 2);
  });
  EXPECT_FALSE(UserEditSalesTaxEnsam(&lines, 0));
  EXPECT_EQ(Codes(lines), (std::vector<std::string>{"L", "S"}));
  // The name is still the stale one, so Cancel drops the added P and also skips the refresh that
  // OK would have made.
  EXPECT_EQ(std::string(static_cast<CSalesTax*>(lines.NthItem(1))->GetName()), "Old luxury");

  user.steps.push_back([&](CWindow* w) {
    // Another user's change of the office list lands while the dialog is open.
    CDBObject* gone = office->NthItem(1);
    office->DeleteItem(1);
    delete gone;
    PressButton(w, 1);
  });
  // Stays 0 if nothing is thrown, so a call that quietly succeeded fails the check below.
  short failure = 0;
  try {
    UserEditSalesTaxEnsam(&lines, 0);
  } catch (const CException& e) {
    failure = e.Code();
  }
  EXPECT_EQ(failure, kErrTaxNotInOffice);
  // S cannot be found any more, yet both entries are still there in their order: the failure comes
  // before the group is replaced.
  EXPECT_EQ(Codes(lines), (std::vector<std::string>{"L", "S"}));
  EXPECT_EQ(std::string(static_cast<CSalesTax*>(lines.NthItem(2))->GetName()), "Old standard");
}

TEST_F(EditEnsamTest, CustomQuoteLinesAskForTheirTaxesInThisDialogOnceInstalled) {
  InstallQuoteLineTaxDialog();
  ASSERT_NE(GetQuoteLineTaxEditor(), nullptr);
  std::string title;
  user.steps.push_back([&](CWindow* w) {
    ASSERT_NE(DialogTable(w), nullptr);
    Str255 t;
    w->GetTitle(t);
    // Str255 keeps its length in the first byte and the text after it, without a closing zero, so
    // the length has to be passed on.
    title.assign(reinterpret_cast<const char*>(t + 1), t[0]);
    PressButton(w, 2);
  });
  // The second argument picks the window's title from string list 2006, which the check on `title`
  // confirms.
  EXPECT_FALSE(GetQuoteLineTaxEditor()->EditTaxes(&lines, 43));
  EXPECT_TRUE(user.steps.empty());
  EXPECT_EQ(title, ListText(2006, 43));
  EXPECT_EQ(Codes(lines), (std::vector<std::string>{"L", "S"}));
  // The installed editor is shared by the whole process, so it is taken out again before other
  // tests run.
  RemoveQuoteLineTaxDialog();
  EXPECT_EQ(GetQuoteLineTaxEditor(), nullptr);
}

}  // namespace c_edit_sales_tax_group_test
}  // namespace uitest
