// A price list's products as a user works them in the running program: the
// list opened from File › Open shows its products page, the group popup
// filters, a header click sorts, a double click opens the product window,
// where a new name is typed and saved (the table's row, the file and the
// office change log follow) and Print prints the page shown; at the lower
// user level the codes are hidden in both windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsDocDefs.h"
#include "framework/app/CDirector.h"
#include "framework/core/CException.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/CFile.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/menus/Menus.h"
#include "platform/print/Printing.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "platform/dialogs/Alerts.h"
#include "products/window/CPriceCostPane.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/contacts/records/ChangeLogReading.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/text/CToggleWind.h"

namespace programtest {
namespace product_window_drive_test {

namespace fs = std::filesystem;

class ProductWindowDriveTest : public PriceListDriveTest {
 protected:
  void SetUp() override {
    PriceListDriveTest::SetUp();
    if (HasFatalFailure()) return;
    pdfs = printtest::NewPrintFolder("vq-product-drive");
    ASSERT_FALSE(pdfs.empty());
    printtest::UseNoPrinters();
  }
  void TearDown() override {
    plat::SetPopUpMenuHook(nullptr);
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    PriceListDriveTest::TearDown();
    std::error_code ec;
    if (!pdfs.empty()) fs::remove_all(pdfs, ec);
  }

  // A list of the test's own made from File › New: three products in two
  // groups, saved, and its window closed.
  fs::path MakeList() {
    CPriceList* list = NewList();
    if (!list) return {};
    const long second = list->GetProdGroupPosID(2);
    struct Row {
      const char* code;
      const char* name;
      double cost;
      long group;
    };
    for (const Row& r : {Row{"A1", "Apple", 10, 0}, Row{"B2", "Bolt", 4, second}, Row{"C3", "Chair", 40, second}}) {
      auto* product = new CPriceObject;
      product->SetProdCode(r.code);
      product->SetName(r.name);
      product->SetCost(r.cost);
      product->SetGroupID(r.group);
      if (list->AddSaveObject(product) != kSaveOK) return {};
    }
    return CloseList(list);
  }
  static std::vector<std::string> Codes(CPriceListPane* table) {
    std::vector<std::string> codes;
    CObjectList* shown = table->GetDisplayList();
    for (long i = 1; i <= shown->GetNumItems(); ++i)
      codes.emplace_back(static_cast<const char*>(static_cast<CPriceObject*>(shown->NthItem(i))->GetProdCode()));
    return codes;
  }
  static short ColumnOf(CPriceListPane* table, long field) {
    for (short c = 0; c < table->GetColCount(); ++c)
      if (table->GetColIndex(c) == field) return c;
    return -1;
  }
  // A click on the column's header, above its first cell.
  void ClickHeader(CPriceListPane* table, short column) {
    CPanorama* strip = table->GetHeaderStrip();
    ASSERT_NE(strip, nullptr);
    const Point stripCentre = uitest::PaneCentreOnScreen(strip);
    // Left in the title, clear of the field popup at its right.
    const Rect cell = uitest::CellOnScreen(table, Point{0, column});
    Click(Point{stripCentre.v, short(cell.left + 8)});
  }
  std::vector<std::string> Logged() { return LoggedChanges(quote->GetPropsDoc()); }

  fs::path pdfs;
};

TEST_F(ProductWindowDriveTest, AProductOpenedFromTheTableIsRenamedSavedLoggedAndPrinted) {
  const fs::path path = MakeList();
  ASSERT_FALSE(path.empty()) << Said();
  quote->GetPropsDoc()->SetPropAttr(kPropAttrLog, true);

  // File › Open: the products page with every product.
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  CPriceList* list = lists[0];
  auto* wind = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  ASSERT_NE(wind, nullptr);
  CPriceListPane* table = wind->GetProductTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(wind->GetShownPage(), kPriceListPageProducts);
  EXPECT_EQ(table->GetDisplayList()->GetNumItems(), 3);
  // Wide enough for the retail column.
  list->GetWindow()->Move(40, 60);
  list->GetWindow()->ChangeSize(960, 360);
  Drain();
  Snap(list->GetWindow(), "vq-products-page.png");

  // The group popup's second group: its two products only.
  CBroadcastPop* groups = table->GetGroupPop();
  ASSERT_NE(groups, nullptr);
  plat::SetPopUpMenuHook([](plat::MenuRef menu, const Rect& frame) {
    const Point at = uitest::Centre(plat::MenuItemRect(menu, 4, frame));
    plat::ScriptMouse({{at, true}, {at, false}});
  });
  ClickView(groups);
  plat::SetPopUpMenuHook(nullptr);
  std::vector<std::string> codes = Codes(table);
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<std::string>{"B2", "C3"}));

  // A click on the Retail header sorts by retail, the cheaper first; a
  // second click turns the order.
  const short retail = ColumnOf(table, 4);
  ASSERT_GE(retail, 0) << "the list shows retail";
  ClickHeader(table, retail);
  short column = -1;
  bool ascending = false;
  table->GetSortColumn(&column, &ascending);
  EXPECT_EQ(column, retail);
  const std::vector<std::string> sorted = Codes(table);
  EXPECT_EQ(sorted, ascending ? (std::vector<std::string>{"B2", "C3"}) : (std::vector<std::string>{"C3", "B2"}));
  ClickHeader(table, retail);
  std::vector<std::string> turned = sorted;
  std::reverse(turned.begin(), turned.end());
  EXPECT_EQ(Codes(table), turned);

  // A double click on Bolt's row opens its window.
  CPriceObject* bolt = list->FindByCode("B2");
  ASSERT_NE(bolt, nullptr);
  const long row = table->GetDisplayList()->Offset(bolt);
  ASSERT_GE(row, 0);
  Click(uitest::Centre(uitest::CellOnScreen(table, Point{short(row), short(ColumnOf(table, 2))})));
  Click(uitest::Centre(uitest::CellOnScreen(table, Point{short(row), short(ColumnOf(table, 2))})), 2);
  ASSERT_NE(bolt->GetInfoDoc(), nullptr) << Said();
  auto* doc = static_cast<CPriceInfoDoc*>(bolt->GetInfoDoc()->GetBasedOn(kClassCPriceInfoDoc));
  ASSERT_NE(doc, nullptr);
  Snap(doc->GetToggleWindow(), "vq-product-window-drive.png");
  auto field = [doc](long id) {
    CView* view = doc->GetToggleWindow()->FindViewByID(id);
    return view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
  };
  ASSERT_NE(field(kPriceInfoNameField), nullptr);
  EXPECT_TRUE(field(kPriceInfoCodeField)->IsVisible());

  // The window's own menu: the price list's pages, the current price type
  // named, Save As and Clone off.
  auto offered = [](long command, std::string* text = nullptr) {
    TheMenuBarLayer().UpdateAllMenus();
    short menu = 0, item = 0;
    plat::MenuRef found = nullptr;
    gBartender->FindMenuItem(command, &menu, &found, &item);
    if (text && found) *text = plat::GetMenuItemText(found, item);
    return found && item > 0 && plat::IsMenuItemEnabled(found, item);
  };
  for (long command : {kCmdPriceInfoGroups, kCmdPriceInfoIcons, kCmdPriceInfoProducts})
    EXPECT_TRUE(offered(command)) << command;
  EXPECT_FALSE(offered(cmdSaveAs));
  EXPECT_FALSE(offered(2004)) << "cloning waits for the installation of pasted products";
  std::string pricesText;
  offered(3031, &pricesText);
  EXPECT_EQ(pricesText.rfind("Prices: ", 0), 0u) << pricesText;
  EXPECT_GT(pricesText.size(), std::string("Prices: ").size()) << "names the type";
  RunWith([] { gGopher->DoCommand(kCmdPriceInfoGroups); });
  EXPECT_EQ(wind->GetShownPage(), kPriceListPageGroups);
  doc->GetToggleWindow()->Select();
  RunWith([] { gGopher->DoCommand(kCmdPriceInfoProducts); });
  EXPECT_EQ(wind->GetShownPage(), kPriceListPageProducts);
  doc->GetToggleWindow()->Select();
  Drain();

  // A new name typed, then File › Save.
  ClickView(field(kPriceInfoNameField));
  const long end = field(kPriceInfoNameField)->GetLength();
  field(kPriceInfoNameField)->SetSelection(end, end, true);
  RunWith([] {
    for (char c : std::string(" pack")) DialogAnswerer::PostKey(c);
  });
  RunWith([] { PostCommandKey('S'); });
  bolt = list->FindByCode("B2");
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(std::string(bolt->GetName()), "Bolt pack") << Said();
  const long shownRow = table->GetDisplayList()->Offset(bolt);
  ASSERT_GE(shownRow, 0);
  EXPECT_EQ(std::string(table->GetRowsColText(shownRow, ColumnOf(table, 2))), "Bolt pack")
      << "the table's row shows the new name";
  EXPECT_EQ(Logged(), std::vector<std::string>{"10 0/1 B2: Bolt pack"});
  {
    // The file read afresh holds the name.
    auto read = std::make_unique<CPriceObject>();
    read->SetResID(bolt->GetResID());
    read->SetResType(kRecPriceObject);
    ASSERT_TRUE(list->Read1Object(read.get()));
    EXPECT_EQ(std::string(read->GetName()), "Bolt pack");
  }

  // Print from the product window prints the page shown: the links page.
  const fs::path pdf = pdfs / "product.pdf";
  plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
  doc->ShowPage(kPriceInfoLinksPage);
  doc->GetToggleWindow()->Select();
  RunWith([] {
    try {
      gGopher->DoCommand(cmdPrint);
    } catch (const CException& e) {
      ADD_FAILURE() << "print failed with " << e.Code();
    }
  });
  ASSERT_TRUE(fs::exists(pdf)) << Said();
  EXPECT_EQ(doc->GetMainPane(), doc->GetToggleWindow()->GetTemplPanorama()) << "the printed view is back";
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Document"), std::string::npos) << "the links page's table:\n" << text;
  EXPECT_EQ(text.find("Bolt pack"), std::string::npos) << "the header is not the page shown:\n" << text;
  const fs::path png = fs::path(::testing::TempDir()) / "vq-product-printed";
  (void)ShellOutput("pdftoppm -png -r 50 -singlefile '" + pdf.string() + "' '" + png.string() + "' 2>/dev/null");

  // A print the user cancels leaves the printed view as it was too.
  plat::ScriptPrintDialog({.accept = false});
  RunWith([] {
    try {
      gGopher->DoCommand(cmdPrint);
    } catch (const CException&) {
    }
  });
  EXPECT_EQ(doc->GetMainPane(), doc->GetToggleWindow()->GetTemplPanorama());

  // At level 1 the code column shows the hidden text and the window hides
  // its code field.
  gUserPrefs->SetUserLevel(1);
  Drain();
  EXPECT_EQ(std::string(table->FieldText(bolt, 1)), plat::IndString(2040, 4));
  EXPECT_FALSE(field(kPriceInfoCodeField)->IsVisible());
  EXPECT_TRUE(doc->IsLocked());
  gUserPrefs->SetUserLevel(2);
  Drain();
  EXPECT_TRUE(field(kPriceInfoCodeField)->IsVisible());
}

// "abc" typed into a product's cost: the field refuses it with a message
// that asks for an amount, whole, with no placeholder left in it.
TEST_F(ProductWindowDriveTest, TextThatIsNoAmountInTheCostIsRefusedAskingForAnAmount) {
  const fs::path path = MakeList();
  ASSERT_FALSE(path.empty()) << Said();
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
  RunWith([] { PostCommandKey('O'); });
  std::vector<CPriceList*> lists = OpenLists();
  ASSERT_EQ(lists.size(), 1u) << Said();
  CPriceList* list = lists[0];
  auto* wind = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  ASSERT_NE(wind, nullptr);
  CPriceListPane* table = wind->GetProductTable();
  list->GetWindow()->Move(40, 60);
  list->GetWindow()->ChangeSize(960, 360);
  Drain();
  CPriceObject* bolt = list->FindByCode("B2");
  ASSERT_NE(bolt, nullptr);
  const Point cell = uitest::Centre(
      uitest::CellOnScreen(table, Point{short(table->GetDisplayList()->Offset(bolt)), short(ColumnOf(table, 2))}));
  Click(cell);
  Click(cell, 2);
  ASSERT_NE(bolt->GetInfoDoc(), nullptr) << Said();
  auto* doc = static_cast<CPriceInfoDoc*>(bolt->GetInfoDoc()->GetBasedOn(kClassCPriceInfoDoc));
  ASSERT_NE(doc, nullptr);
  CToggleWind* window = doc->GetToggleWindow();
  window->Select();
  Drain();
  Point tab{};
  ASSERT_TRUE(PageTabPoint(window, kPriceInfoCostPage, &tab));
  Click(tab);
  CView* costView = window->FindViewByID(kCostCostField);
  ASSERT_NE(costView, nullptr);
  auto* cost = static_cast<CDialogTextFix*>(costView->GetBasedOn(kClassCDialogTextFix));
  ASSERT_NE(cost, nullptr);
  ClickView(cost);
  cost->SelectAll(true);
  plat::ClearAlertsShown();
  RunWith([] {
    for (char c : std::string("abc\t")) DialogAnswerer::PostKey(c);
  });
  ASSERT_FALSE(plat::AlertsShown().empty()) << Said();
  const std::string message = plat::AlertsShown().back().params[0];
  EXPECT_NE(message.find("amount"), std::string::npos) << message;
  EXPECT_EQ(message.find('^'), std::string::npos) << message;
  EXPECT_EQ(bolt->GetCost(), 4) << "the cost is as it was";
}

}  // namespace product_window_drive_test
}  // namespace programtest
