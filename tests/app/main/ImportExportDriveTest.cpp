// A price list's products imported and exported in the running program as
// a new user would do it: File › Open of a list, File › Import… with a file
// chosen, the mapping shown, the office's second price type picked from
// the popup and the Name row changed, the status dialog with its rejected
// line and its error list, the import and the save; the file reopened by a
// fresh program; a new product from the table's New button with its
// proposed code; and Export › Delimited Text… with two fields ticked, the
// file's bytes against a golden file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/main/CQuoteApp.h"
#include "documents/office/CPropsDoc.h"
#include "framework/app/CDirector.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/menus/Menus.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceListTransfer.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "reports/CExport.h"
#include "reports/CImport.h"
#include "reports/CImportDialog.h"
#include "reports/CImportPrice.h"
#include "reports/CStatusDir.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/DialogFields.h"

namespace programtest {
namespace import_export_drive_test {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Str(const CString& s) { return std::string(static_cast<const char*>(s)); }

class ImportExportDriveTest : public PriceListDriveTest {
 protected:
  // The test's own list made from File › New: two products, saved, its
  // window closed.
  fs::path MakeList() {
    CPriceList* list = NewList();
    if (!list) return {};
    struct Row {
      const char* code;
      const char* name;
      double cost;
    };
    for (const Row& r : {Row{"A1", "Apple", 10}, Row{"B2", "Bolt", 4}}) {
      auto* product = new CPriceObject;
      product->SetProdCode(r.code);
      product->SetName(r.name);
      product->SetCost(r.cost);
      if (list->AddSaveObject(product) != kSaveOK) return {};
    }
    return CloseList(list);
  }
  CPriceList* OpenList(const fs::path& path) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
    RunWith([] { PostCommandKey('O'); });
    std::vector<CPriceList*> lists = OpenLists();
    return lists.size() == 1 ? lists[0] : nullptr;
  }
  // The user presses on the title of the menu holding `command`, drags to
  // its item (through the parent item of a submenu) and lets go.
  static void PickCommand(long command) {
    short menuID = 0, item = 0;
    plat::MenuRef menu = nullptr;
    gBartender->FindMenuItem(command, &menuID, &menu, &item);
    ASSERT_NE(menu, nullptr) << "no menu item for " << command;
    // A submenu's parent in a menu of the bar.
    short barMenu = menuID, barItem = item;
    plat::MenuRef parent = nullptr;
    for (short id : {short(2), short(3), short(13)}) {
      plat::MenuRef m = gBartender->FindMacMenu(id);
      for (short i = 1; m && i <= plat::CountMenuItems(m); ++i)
        if (plat::GetMenuItemHierarchicalID(m, i) == menuID) {
          parent = m;
          barMenu = id;
          barItem = i;
        }
    }
    const Point title = Center(plat::MenuTitleRect(barMenu));
    const Rect frame = plat::MenuFrameBelow(barMenu);
    const Point at = Center(plat::MenuItemRect(parent ? parent : menu, barItem, frame));
    std::vector<plat::MouseSample> path{{title, true}, {at, true}, {at, true}};
    if (parent) {
      const Rect sub = plat::SubmenuFrame(parent, barItem, frame);
      const Point in = Center(plat::MenuItemRect(menu, item, sub));
      path.push_back({Point{at.v, in.h}, true});
      path.push_back({in, true});
      path.push_back({in, true});
      path.push_back({in, false});
    } else {
      path.push_back({at, false});
    }
    plat::ScriptMouse(std::move(path));
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = title});
  }
  static void PressItem(CWindow* dialog, short item) {
    auto* pane = dynamic_cast<CPane*>(dialog->FindViewByID(item));
    ASSERT_NE(pane, nullptr) << "item " << item;
    PostClick(uitest::PaneCentreOnScreen(pane), 1);
  }
  static void ClickCell(CPane* table, TableCell cell) {
    plat::AdvanceTicks(60);
    PostClick(uitest::Centre(uitest::CellOnScreen(static_cast<CTable*>(table), cell)), 1);
  }
  template <class T>
  static T* DirectorOf(CWindow* w) {
    return w ? dynamic_cast<T*>(w->GetDirector()) : nullptr;
  }
};

TEST_F(ImportExportDriveTest, ImportedProductsAreSavedAndANewOneAndTheExportFollow) {
  // The office prices by a second type too, saved as the preferences
  // window saves it.
  CPricePrefs* prices = OfficePricePrefs();
  ASSERT_NE(prices, nullptr);
  ASSERT_NE(gKeelixApp->GetPropsDoc(), nullptr);
  CObjectList types(*prices->GetPriceTypes());
  types.Append(new CPriceType("Trade", prices->NewPriceTypeID("Trade")));
  prices->SaveEdit(gKeelixApp->GetPropsDoc(), {.priceTypes = &types});
  ASSERT_EQ(prices->GetPriceTypes()->GetNumItems(), 2);
  const long firstType = static_cast<CPriceType*>(prices->GetPriceTypes()->NthItem(1))->GetID();
  const long secondType = static_cast<CPriceType*>(prices->GetPriceTypes()->NthItem(2))->GetID();
  const fs::path path = MakeList();
  ASSERT_FALSE(path.empty()) << Said();
  const fs::path importFile = home / "New prices.txt";
  fs::copy_file(fs::path(VQ_FIXTURES) / "reports/import-products.txt", importFile);

  // File › Open.
  CPriceList* list = OpenList(path);
  ASSERT_NE(list, nullptr) << Said();
  list->GetWindow()->Move(40, 60);
  list->GetWindow()->ChangeSize(760, 360);
  Drain();

  // File › Import…: the file dialog at once, then the mapping.
  std::vector<std::string> seen;
  long typeChosen = 0;
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(importFile));
  user.answers.push_back([&](CWindow* w) {
    auto* dialog = DirectorOf<CImportDialog>(w);
    ASSERT_NE(dialog, nullptr) << "the import dialog";
    auto* importer = dynamic_cast<CImportPrice*>(dialog->GetImporter());
    ASSERT_NE(importer, nullptr);
    Snap(w, "vq-import-drive-mapping.png");
    // The second price type, from the popup.
    CBroadcastPop* typePop = importer->GetTypePopup();
    ASSERT_NE(typePop, nullptr);
    ASSERT_TRUE(typePop->ReallyVisible());
    plat::SetPopUpMenuHook([](plat::MenuRef menu, const Rect& frame) {
      const Point at = uitest::Centre(plat::MenuItemRect(menu, 2, frame));
      plat::ScriptMouse({{at, true}, {at, false}});
    });
    PostClick(uitest::PaneCentreOnScreen(typePop), 1);
  });
  user.answers.push_back([&](CWindow* w) {
    auto* dialog = DirectorOf<CImportDialog>(w);
    ASSERT_NE(dialog, nullptr) << "the import dialog after the popup";
    auto* importer = dynamic_cast<CImportPrice*>(dialog->GetImporter());
    ASSERT_NE(importer, nullptr);
    typeChosen = gProdImportPriceTypeID;
    // The Name row's box.
    ClickCell(importer, Point{1, kImportColCheck});
    PressItem(w, CImportDialog::kImportItem);
  });
  // Neither retail prices nor margins are imported: go on.
  user.answers.push_back([&](CWindow*) { DialogAnswerer::PostKey('\r'); });
  // The status: two records, one rejected line; its list, then Import.
  user.answers.push_back([&](CWindow* w) {
    ASSERT_NE(DirectorOf<CStatusDir>(w), nullptr) << "the status dialog";
    for (short item : {CStatusDir::kAcceptedItem, CStatusDir::kErrorCountItem, CStatusDir::kBlankItem}) {
      CView* view = w->FindViewByID(item);
      auto* pane = view ? static_cast<CTextPane*>(view->GetBasedOn(kClassCTextPane)) : nullptr;
      seen.push_back(pane ? Str(pane->GetString()) : Str(GetFieldCString(w, item)));
    }
    Snap(w, "vq-import-drive-status.png");
    PressItem(w, CStatusDir::kShowErrorsItem);
  });
  user.answers.push_back([&](CWindow* w) {
    Snap(w, "vq-import-drive-errors.png");
    DialogAnswerer::PostKey('\r');
  });
  user.answers.push_back([&](CWindow* w) {
    ASSERT_NE(DirectorOf<CStatusDir>(w), nullptr) << "back in the status dialog";
    PressItem(w, CStatusDir::kImportItem);
  });
  // Back in the import dialog: closed.
  user.answers.push_back([&](CWindow* w) {
    ASSERT_NE(DirectorOf<CImportDialog>(w), nullptr);
    PressItem(w, CImportDialog::kCloseItem);
  });
  // Save the imported products: yes.
  user.answers.push_back([&](CWindow*) { DialogAnswerer::PostKey('\r'); });
  list->GetWindow()->Select();
  RunWith([] { PickCommand(kCmdPriceListImport); });
  plat::SetPopUpMenuHook(nullptr);
  EXPECT_TRUE(user.answers.empty()) << Said();
  ASSERT_EQ(seen.size(), 3u) << Said();
  EXPECT_NE(seen[0].find('2'), std::string::npos) << seen[0];
  EXPECT_NE(seen[1].find('1'), std::string::npos) << seen[1];
  EXPECT_EQ(typeChosen, secondType);

  // In the list: A1's cost, its name kept; C3 added; B2 untouched.
  ASSERT_NE(list->FindByCode("A1"), nullptr);
  EXPECT_DOUBLE_EQ(list->FindByCode("A1")->GetCost(), 12);
  EXPECT_EQ(Str(list->FindByCode("A1")->GetName()), "Apple");
  ASSERT_NE(list->FindByCode("C3"), nullptr);
  EXPECT_DOUBLE_EQ(list->FindByCode("C3")->GetCost(), 40);
  // The new product's prices follow the type picked, not the first one.
  EXPECT_NE(list->FindByCode("C3")->GetMySettingByID(secondType, false), nullptr);
  EXPECT_EQ(list->FindByCode("C3")->GetMySettingByID(firstType, false), nullptr);
  EXPECT_FALSE(list->GetChanged()) << "saved";

  // A fresh program opens the file: the merged products are there.
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  gStartupActionsDone = true;
  list = OpenList(path);
  ASSERT_NE(list, nullptr) << Said();
  ASSERT_NE(list->FindByCode("A1"), nullptr);
  EXPECT_DOUBLE_EQ(list->FindByCode("A1")->GetCost(), 12);
  EXPECT_EQ(Str(list->FindByCode("A1")->GetName()), "Apple");
  ASSERT_NE(list->FindByCode("C3"), nullptr);
  ASSERT_NE(list->FindByCode("B2"), nullptr);
  list->GetWindow()->Move(40, 60);
  list->GetWindow()->ChangeSize(760, 360);
  list->GetWindow()->Select();
  Drain();

  // The table's New button: the proposed code, Return, the product's
  // window.
  auto* wind = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  ASSERT_NE(wind, nullptr);
  ASSERT_NE(wind->GetProductTable(), nullptr);
  C7IconButton* newButton = wind->GetProductTable()->GetNewButton();
  ASSERT_NE(newButton, nullptr);
  const Point newAt = uitest::PaneCentreOnScreen(newButton);
  std::string proposed;
  user.answers.push_back([&](CWindow* w) {
    for (short item = 1; item <= 8; ++item) {
      const std::string text = Str(GetFieldCString(w, item));
      // The prompt first, then the field with the proposal.
      if (!text.empty()) proposed = text;
    }
    DialogAnswerer::PostKey('\r');
  });
  RunWith([newAt] { PostClick(newAt, 1); });
  EXPECT_FALSE(proposed.empty()) << Said();
  CPriceObject* made = list->FindOrphanByCode(CString(proposed.c_str()));
  ASSERT_NE(made, nullptr) << proposed;
  ASSERT_NE(made->GetInfoDoc(), nullptr) << "the new product's window";

  // Export › Delimited Text…: two fields ticked, OK, the file named.
  list->GetWindow()->Select();
  Drain();
  const fs::path exported = home / "Exported.txt";
  user.answers.push_back([&](CWindow* w) {
    auto* dialog = DirectorOf<CExport>(w);
    ASSERT_NE(dialog, nullptr) << "the export dialog";
    ClickCell(dialog->GetPane(), Point{0, 1});  // Code
    ClickCell(dialog->GetPane(), Point{1, 1});  // Name
    Snap(w, "vq-export-drive.png");
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(exported));
    PressItem(w, 1);
  });
  RunWith([] { PickCommand(kCmdPriceListExportText); });
  EXPECT_TRUE(user.answers.empty()) << Said();
  EXPECT_EQ(FileBytes(exported), FileBytes(fs::path(VQ_FIXTURES) / "reports/export-drive.txt"));
}

}  // namespace import_export_drive_test
}  // namespace programtest
