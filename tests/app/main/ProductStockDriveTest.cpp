// A price list's stock as a new user works it in the running program: the
// list opened from File › Open, its Stock item showing every product's
// stock events, a double click there opening the product's window on its
// stock page with that event selected, the list's stock adjustment shown
// there at once, a new event typed, a contact dragged from the contact list
// onto the suppliers page, a product row dragged onto the variations page
// and the variation named, File › Save, and the file opened again in a
// fresh program holding what was saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "app/office/OfficeFolderScan.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CustListTable.h"
#include "framework/app/AppGlobals.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/menus/Menus.h"
#include "products/records/CProdVariation.h"
#include "products/window/CSupplierPane.h"
#include "products/window/CVariationInfo.h"
#include "products/window/CVariationTable.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/tables/CTable.h"
#include "framework/app/CDirector.h"
#include "framework/documents/CFile.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CStockEvent.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "products/window/CStockInfoPane.h"
#include "products/window/CStockPane.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CTimeBasePane.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/text/CTabbedPanel.h"
#include "ui/text/CToggleSwitcher.h"
#include "ui/text/CToggleWind.h"
#include "ui/text/PagedClassIds.h"
#include "ui/text/TextCommands.h"
#include "util/dates/DateTime.h"

namespace programtest {
namespace product_stock_drive_test {

namespace fs = std::filesystem;

LongDateTime Received() { return LongDateToSeconds(2024, 5, 10); }

class ProductStockDriveTest : public PriceListDriveTest {
 protected:
  void Type(const std::string& text) {
    for (char c : text) DialogAnswerer::PostKey(c);
    Drain();
  }
  // The whole text of a field replaced as a user does it: a click, Select All, the keys.
  void Retype(CView* view, const std::string& text) {
    auto* field = view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
    ASSERT_NE(field, nullptr);
    ClickView(field);
    RunWith([] { PostCommandKey('A'); });
    Type(text);
  }
  // A list of the test's own made from File › New: a cable and an adapter
  // received under one order on 05-10, a lamp with a plain count; saved and
  // its window closed.
  fs::path MakeList() {
    CPriceList* list = NewList();
    if (!list) return {};
    struct Row {
      const char* code;
      const char* name;
      const char* reference;
      double quantity;
      LongDateTime date;
    };
    for (const Row& r : {Row{"CBL-1", "Cable", "PO-9", 20, Received()}, Row{"ADP-2", "Adapter", "PO-9", 5, Received()},
                         Row{"LMP-3", "Lamp", "count", 2, LongDateToSeconds(2024, 5, 2)}}) {
      auto* product = new CPriceObject;
      product->SetProdCode(r.code);
      product->SetName(r.name);
      product->SetCost(10);
      product->AddStockAdjustment(0, CString(r.reference), r.quantity, r.date, 1);
      if (list->AddSaveObject(product) != kSaveOK) return {};
    }
    return CloseList(list);
  }
  // A customer file of the test's own in the office folder, saved as the
  // program saves a new customer and found by the office's folder scan.
  void MakeCustomer(const char* name) {
    const OSType signature = gSignature;
    gSignature = kCustCreator;
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName(name);
    customer->SetContactLast("Ada Brown", 1);
    customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
    plat::FSSpec spec{};
    (void)plat::PathToFSSpec(home / name, &spec);
    ASSERT_TRUE(doc.DoSaveAs(&spec));
    gSignature = signature;
    office::ScanAppFolder(office::kScanFirstUse);
  }
  // The Window menu's item of that title chosen.
  void ChooseWindowItem(const std::string& title) {
    TheMenuBarLayer().UpdateAllMenus();
    plat::MenuRef menu = gBartender->FindMacMenu(kWindowMenuID);
    for (short i = 1; i <= plat::CountMenuItems(menu); ++i)
      if (plat::GetMenuItemText(menu, i) == title) {
        RunWith([i] { PickMenuItem(kWindowMenuID, i); });
        return;
      }
    ADD_FAILURE() << "no " << title << " in the Window menu";
  }
  // The tab of `page` in the product window's switcher clicked.
  void ClickPage(CToggleWind* window, short page) {
    Point at{};
    if (PageTabPoint(window, page, &at)) Click(at);
  }
  static std::string Name(CStockPane* pane, long row) {
    CStockDisplay* shown = pane->GetRow(row);
    return shown ? std::string(static_cast<const char*>(shown->GetProduct()->GetName())) : "";
  }
  CPriceList* OpenList(const fs::path& path) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
    RunWith([] { PostCommandKey('O'); });
    std::vector<CPriceList*> lists = OpenLists();
    return lists.size() == 1 ? lists[0] : nullptr;
  }
};

TEST_F(ProductStockDriveTest, TheStockViewOpensAProductOnItsStockPageWhereANewEventIsTypedAndSaved) {
  const fs::path path = MakeList();
  ASSERT_FALSE(path.empty()) << Said();

  // File › Open, then the list's Stock item: every product's events.
  CPriceList* list = OpenList(path);
  ASSERT_NE(list, nullptr) << Said();
  auto* wind = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  ASSERT_NE(wind, nullptr);
  // Beside where the product window goes, so that drags between them land.
  list->GetWindow()->Move(380, 70);
  list->GetWindow()->ChangeSize(600, 340);
  list->GetWindow()->Select();
  // The list's Stock item: every product's events, oldest first, the
  // order's two products as one block by name.
  RunWith([] { gGopher->DoCommand(kPriceListPageCommands[kPriceListPageStock]); });
  EXPECT_EQ(wind->GetShownPage(), kPriceListPageStock);
  CStockPane* stock = wind->GetStockPane();
  ASSERT_NE(stock, nullptr);
  ASSERT_EQ(stock->GetDisplayList()->GetNumItems(), 3);
  EXPECT_EQ(Name(stock, 0), "Lamp");
  EXPECT_EQ(Name(stock, 1), "Adapter");
  EXPECT_EQ(Name(stock, 2), "Cable");
  Snap(list->GetWindow(), "vq-stock-drive-list.png");

  // A double click on Cable's row: its window on the stock page, the event selected.
  Click(uitest::Centre(uitest::CellOnScreen(stock, Point{2, 5})));
  Click(uitest::Centre(uitest::CellOnScreen(stock, Point{2, 5})), 2);
  CPriceObject* cable = list->FindByCode("CBL-1");
  ASSERT_NE(cable, nullptr);
  ASSERT_NE(cable->GetInfoDoc(), nullptr) << Said();
  auto* doc = static_cast<CPriceInfoDoc*>(cable->GetInfoDoc()->GetBasedOn(kClassCPriceInfoDoc));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetToggleWindow()->GetPageNum(), kPriceInfoStockPage);
  CStockInfoPane* page = doc->GetStockPage();
  ASSERT_NE(page, nullptr);
  CStockEventTable* events = page->GetTable();
  ASSERT_NE(events->GetEditedEvent(), nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(events->GetEditedEvent()->GetReference())), "PO-9");
  EXPECT_TRUE(events->IsSelected(TableCell{0, 0}));
  Snap(doc->GetToggleWindow(), "vq-stock-drive-page.png");

  // The list's Stock Adjustment on Cable's row while the window is open:
  // the page shows the delivery at once (the dialog answered as a user would).
  list->GetWindow()->Select();
  RunWith([] { gGopher->DoCommand(kPriceListPageCommands[kPriceListPageProducts]); });
  CPriceListPane* products = wind->GetProductTable();
  ASSERT_NE(products, nullptr);
  const long cableRow = products->GetDisplayList()->Offset(cable);
  ASSERT_GE(cableRow, 0);
  Click(uitest::Centre(uitest::CellOnScreen(products, Point{short(cableRow), 1})));
  CPriceListPane::SetStockAdjustAsker([](CPriceObject*, StockAdjustAnswer* answer) {
    answer->quantity = 7;
    answer->reference = CString("Delivery");
    answer->date = LongDateToSeconds(2024, 5, 12);
    answer->counted = true;
    return true;
  });
  RunWith([] { gGopher->DoCommand(kCmdStockAdjust); });
  CPriceListPane::SetStockAdjustAsker(nullptr);
  EXPECT_EQ(events->GetEvents()->GetNumItems(), 2);
  EXPECT_EQ(events->CellText(Point{0, 0}), "Adjustment Delivery");
  EXPECT_EQ(std::string(static_cast<const char*>(events->GetEditedEvent()->GetReference())), "PO-9")
      << "the selected event stays selected";
  doc->GetToggleWindow()->Select();
  Drain();

  // New, then a reference and a quantity typed and the day stepped back.
  ClickView(events->GetNewButton());
  CStockEvent* made = events->GetEditedEvent();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetReference(), CString("PO-9"));
  Retype(page->FindMyViewByID(kStockReferenceField), "Recount");
  Retype(page->FindMyViewByID(kStockQuantityField), "-4");
  auto* date = dynamic_cast<CDateMgr*>(page->FindMyViewByID(kStockDateField));
  ASSERT_NE(date, nullptr);
  const LongDateTime before = date->GetLongValue();
  ClickView(date->DayPart());
  RunWith([] { DialogAnswerer::PostKey(0, kDownArrowKey); });
  EXPECT_NE(date->GetLongValue(), before);
  const LongDateTime typedDay = date->GetLongValue();
  EXPECT_EQ(std::string(static_cast<const char*>(made->GetReference())), "Recount");
  EXPECT_DOUBLE_EQ(made->GetQuantity(), -4);
  EXPECT_EQ(made->GetDate(), typedDay);
  Snap(doc->GetToggleWindow(), "vq-stock-drive-new.png");

  // The suppliers page: a contact dragged there from the contact list.
  MakeCustomer("Acme Ltd");
  ChooseWindowItem("Contact List");
  CContactList* contacts = ContactList();
  ASSERT_NE(contacts, nullptr) << Said();
  auto* contactTable = contacts->GetTable() ? dynamic_cast<CTable*>(contacts->GetTable()->GetPane()) : nullptr;
  ASSERT_NE(contactTable, nullptr);
  ASSERT_EQ(contacts->GetTable()->GetDisplayList()->GetNumItems(), 1);
  doc->GetToggleWindow()->Move(20, 70);
  doc->GetToggleWindow()->Select();
  Drain();
  ClickPage(doc->GetToggleWindow(), kPriceInfoSuppliersPage);
  paneInfoStruct supplierInfo;
  doc->GetToggleWindow()->GetPaneInfo(kPriceInfoSuppliersPage, &supplierInfo);
  auto* suppliers = dynamic_cast<CSupplierPane*>(supplierInfo.pane);
  ASSERT_NE(suppliers, nullptr);
  ASSERT_TRUE(suppliers->ReallyVisible());
  contacts->GetWindow()->Select();
  Drain();
  Drag(contactTable, 0, 0, uitest::PaneCentreOnScreen(suppliers));
  EXPECT_EQ(doc->GetCopyObject()->GetSupplierList()->GetNumItems(), 1) << "the contact is the supplier";
  Snap(doc->GetToggleWindow(), "vq-stock-drive-suppliers.png");

  // The variations page: Adapter's row dragged there from the product table,
  // and "Sizes" typed as the variation's name.
  doc->GetToggleWindow()->Select();
  Drain();
  ClickPage(doc->GetToggleWindow(), kPriceInfoVariationsPage);
  CVariationInfo* variations = doc->GetVariationsPage();
  ASSERT_NE(variations, nullptr);
  ASSERT_TRUE(variations->ReallyVisible());
  list->GetWindow()->Select();
  Drain();
  CPriceObject* adapter = list->FindByCode("ADP-2");
  const long adapterRow = products->GetDisplayList()->Offset(adapter);
  ASSERT_GE(adapterRow, 0);
  Drag(products, short(adapterRow), 1, uitest::PaneCentreOnScreen(variations->GetVariationTable()));
  ASSERT_EQ(doc->GetCopyObject()->GetVariations()->GetNumItems(), 1) << "one variation with Adapter's line";
  auto* variation = static_cast<CProdVariation*>(doc->GetCopyObject()->GetVariations()->NthItem(1));
  EXPECT_EQ(variation->GetNumItems(), 1);
  doc->GetToggleWindow()->Select();
  Drain();
  Click(uitest::Centre(uitest::CellOnScreen(variations->GetVariationTable(), Point{0, 2})));
  Retype(variations->FindMyViewByID(kVariationNameItem), "Sizes");
  Click(uitest::Centre(uitest::CellOnScreen(variations->GetVariationTable(), Point{1, 2})));
  EXPECT_EQ(std::string(static_cast<const char*>(variation->GetVariationName())), "Sizes");
  Snap(doc->GetToggleWindow(), "vq-stock-drive-variations.png");

  // File › Save.
  RunWith([] { PostCommandKey('S'); });
  EXPECT_FALSE(doc->GetChanged()) << Said();
  cable = list->FindByCode("CBL-1");
  ASSERT_NE(cable, nullptr);
  EXPECT_NE(cable->FindStockByRef(0, CString("Recount"), typedDay), nullptr);

  // A fresh program opens the file: the event is there.
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  gStartupActionsDone = true;
  list = OpenList(path);
  ASSERT_NE(list, nullptr) << Said();
  cable = list->FindByCode("CBL-1");
  ASSERT_NE(cable, nullptr);
  CStockEvent* saved = cable->FindStockByRef(0, CString("Recount"), typedDay);
  ASSERT_NE(saved, nullptr);
  EXPECT_DOUBLE_EQ(saved->GetQuantity(), -4);
  EXPECT_DOUBLE_EQ(cable->GetStockLevel(), 23) << "20 received, 7 delivered, 4 taken";
  ASSERT_EQ(cable->GetSupplierList()->GetNumItems(), 1);
  ASSERT_EQ(cable->GetVariations()->GetNumItems(), 1);
  auto* sizes = static_cast<CProdVariation*>(cable->GetVariations()->NthItem(1));
  EXPECT_EQ(std::string(static_cast<const char*>(sizes->GetVariationName())), "Sizes");
  EXPECT_EQ(sizes->GetNumItems(), 1);
}

}  // namespace product_stock_drive_test
}  // namespace programtest
