// A product's prices and a price list's price settings as a new user works
// them in the running program: the list opened from File › Open, a double
// click on a product, on the cost page the product's own margin typed and
// the sell price following, the price type switched and back, a based-on
// type that would price the product from itself refused, a unit typed on
// the product-details page, two price breaks made on the breaks page, File ›
// Save, and the file opened again in a fresh program holding all of it.
// Then the list's Price Settings…: a change cancelled leaves the list as it
// was, the same change confirmed puts it in place.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/documents/CFile.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/draw/Screen.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/window/CPriceBreaksTable.h"
#include "products/window/CPriceBreaksPane.h"
#include "products/window/CPriceCostPane.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPriceListPane.h"
#include "products/window/CPriceListWind.h"
#include "products/window/CPricePrefsDlog.h"
#include "products/window/CPriceSpecPane.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CTogglePane.h"
#include "ui/text/CToggleWind.h"

namespace programtest {
namespace price_settings_drive_test {

namespace fs = std::filesystem;

using Dlog = CPricePrefsDlog;

using Breaks = std::vector<std::pair<double, double>>;

Breaks BreaksOf(CPriceBreaks* breaks) {
  Breaks found;
  CObjectList* list = breaks ? breaks->GetPriceBreaksList() : nullptr;
  for (long i = 1; list && i <= list->GetNumItems(); ++i) {
    auto* entry = static_cast<CQtyDiscount*>(list->NthItem(i));
    found.emplace_back(entry->GetQuantity(), std::round(entry->GetDiscount() * 10000) / 10000);
  }
  return found;
}

class PriceSettingsDriveTest : public PriceListDriveTest {
 protected:
  void TearDown() override {
    plat::SetPopUpMenuHook(nullptr);
    plat::SetModalDialogHook(nullptr);
    PriceListDriveTest::TearDown();
  }
  void Type(const std::string& text) {
    for (char c : text) DialogAnswerer::PostKey(c);
    Drain();
  }
  // The whole text of a field replaced as a user does it: a click, Select
  // All, the keys.
  void Retype(CView* view, const std::string& text) {
    auto* field = view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
    ASSERT_NE(field, nullptr);
    ClickView(field);
    RunWith([] { PostCommandKey('A'); });
    Type(text);
  }
  // The popup's entry `item` chosen as a user chooses it.
  void Choose(CView* view, short item) {
    auto* popup = dynamic_cast<CBroadcastPop*>(view);
    ASSERT_NE(popup, nullptr);
    plat::SetPopUpMenuHook([item](plat::MenuRef menu, const Rect& frame) {
      const Point at = uitest::Centre(plat::MenuItemRect(menu, item, frame));
      plat::ScriptMouse({{at, true}, {at, false}});
    });
    ClickView(popup);
    plat::SetPopUpMenuHook(nullptr);
  }
  static short Shown(CView* view) {
    auto* popup = dynamic_cast<CBroadcastPop*>(view);
    return popup ? popup->GetMenu()->GetHighlightSelection() : -1;
  }
  static bool On(CView* view) {
    auto* button = dynamic_cast<C7IconButton*>(view);
    return button && button->GetState();
  }
  // What a money or number field shows, as a number; NaN for no field.
  static double Value(CTogglePane* page, long item) {
    CView* view = page->FindMyViewByID(item);
    auto* field = view ? static_cast<CDecimalText*>(view->GetBasedOn(kClassCDecimalText)) : nullptr;
    return field ? field->GetDecValue() : std::nan("");
  }
  static std::string Text(CView* page, long item) {
    return static_cast<const char*>(GetFieldCString(page, short(item)));
  }
  // The tab of `page` in the product window's switcher clicked.
  void ClickPage(CToggleWind* window, short page) {
    Point at{};
    if (PageTabPoint(window, page, &at)) Click(at);
  }
  static CTogglePane* Page(CPriceInfoDoc* doc, short page) {
    paneInfoStruct info;
    doc->GetToggleWindow()->GetPaneInfo(page, &info);
    return info.pane;
  }
  // An editable cell of the table edited as a user does: clicked until its
  // editor opens, its text selected and replaced, then Tab.
  void EditCell(CEditCellsPane* table, TableCell cell, const std::string& text) {
    const Point at = uitest::Centre(uitest::CellOnScreen(table, cell));
    for (int click = 0; click < 2 && !table->GetEditDude(); ++click) {
      plat::AdvanceTicks(60);
      Click(at);
    }
    ASSERT_NE(table->GetEditDude(), nullptr) << "the cell's editor";
    RunWith([] { PostCommandKey('A'); });
    Type(text + "\t");
  }
  // The office prices by a trade type before its retail type, saved as the
  // preferences window saves it; then a list of the test's own made from
  // File › New: trade at a 25 % margin, retail at 40 %, a lamp costing
  // 30.00 with no settings of its own; saved and its window closed.
  fs::path MakeList() {
    CPricePrefs* prices = OfficePricePrefs();
    if (!prices || !quote->GetPropsDoc()) return {};
    CObjectList types(*prices->GetPriceTypes());
    types.InsertAt(new CPriceType("Trade", prices->NewPriceTypeID("Trade")), 1);
    prices->SaveEdit(quote->GetPropsDoc(), {.priceTypes = &types});
    if (prices->GetPriceTypes()->GetNumItems() != 2) return {};
    trade = static_cast<CPriceType*>(prices->GetPriceTypes()->NthItem(1))->GetID();
    retail = static_cast<CPriceType*>(prices->GetPriceTypes()->NthItem(2))->GetID();

    CPriceList* list = NewList();
    if (!list) return {};
    CObjectList* settings = list->GetPriceTypeSettings();
    if (settings->GetNumItems() != 2) return {};
    const std::pair<long, double> margins[] = {{trade, 0.25}, {retail, 0.40}};
    CObjectList* defaults = list->GetDefProdSettings();
    defaults->DisposeItems();
    for (long i = 1; i <= settings->GetNumItems(); ++i) {
      auto* setting = static_cast<CPrListTypeSetting*>(settings->NthItem(i));
      for (const auto& [id, margin] : margins)
        if (setting->GetID() == id) setting->SetMargin(margin);
      defaults->Append(new CProdTypeSetting(*setting));
    }
    list->SetDefaultPriceID(trade);
    list->SetDefsChanged(true);
    auto* product = new CPriceObject;
    product->SetProdCode("LMP");
    product->SetName("Lamp");
    product->SetCost(30);
    if (list->AddSaveObject(product) != kSaveOK) return {};
    list->GetWindow()->Select();
    RunWith([] { PostCommandKey('S'); });
    if (list->GetDefsChanged()) return {};
    return CloseList(list);
  }
  CPriceList* OpenList(const fs::path& path) {
    plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(path));
    RunWith([] { PostCommandKey('O'); });
    std::vector<CPriceList*> lists = OpenLists();
    return lists.size() == 1 ? lists[0] : nullptr;
  }
  // The list's Price Settings… chosen from its menu, the dialog answered
  // by `answers` in turn.
  void PriceSettings(CPriceList* list, std::vector<DialogAnswerer::Answer> answers) {
    list->GetWindow()->Select();
    Drain();
    TheMenuBarLayer().UpdateAllMenus();
    short menu = 0, item = 0;
    plat::MenuRef found = nullptr;
    gBartender->FindMenuItem(kCmdPriceSettings, &menu, &found, &item);
    ASSERT_TRUE(found && item > 0 && plat::IsMenuItemEnabled(found, item)) << "Price Settings… offered";
    for (DialogAnswerer::Answer& answer : answers) user.answers.push_back(std::move(answer));
    RunWith([menu, item] { PickMenuItem(menu, item); });
    EXPECT_TRUE(user.answers.empty()) << "the dialog took every answer";
    user.answers.clear();
  }
  // The price settings dialog's breaks table, in the dialog's item 18.
  static CPriceBreaksTable* BreaksTable(CWindow* dialog) {
    auto* settings = dialog ? dynamic_cast<CPricePrefsDlog*>(dialog->GetDirector()) : nullptr;
    auto* scroll = dynamic_cast<CScrollPane*>(dialog->FindViewByID(Dlog::kBreaksItem));
    if (!settings || !scroll || scroll->GetPanorama() != settings->GetBreaksTable()) return nullptr;
    return settings->GetBreaksTable();
  }
  // The dialog's answers: the round-to step typed, a break added with the
  // breaks table's New button, the retail type chosen in the type popup
  // when `switchType`, and the dialog closed by `item`.
  std::vector<DialogAnswerer::Answer> StepAndBreakThen(short item, bool switchType, Breaks* seen) {
    std::vector<DialogAnswerer::Answer> answers = {
        [](CWindow* dialog) {
          auto* field = dynamic_cast<CPane*>(dialog->FindViewByID(Dlog::kRoundToItem));
          ASSERT_NE(field, nullptr) << "the step field";
          PostClick(uitest::PaneCentreOnScreen(field), 1);
          PostCommandKey('A');
          for (char c : std::string("0.25\t")) DialogAnswerer::PostKey(c);
        },
        [](CWindow* dialog) {
          EXPECT_EQ(Text(dialog, Dlog::kRoundToItem), "0.25");
          CPriceBreaksTable* table = BreaksTable(dialog);
          ASSERT_NE(table, nullptr) << "the breaks table";
          ASSERT_NE(table->GetNewButton(), nullptr) << "the table's New button";
          PostClick(uitest::PaneCentreOnScreen(table->GetNewButton()), 1);
        },
    };
    if (switchType)
      answers.push_back([](CWindow* dialog) {
        auto* types = dynamic_cast<CBroadcastPop*>(dialog->FindViewByID(Dlog::kTypesItem));
        ASSERT_NE(types, nullptr) << "the type popup";
        plat::SetPopUpMenuHook([](plat::MenuRef menu, const Rect& frame) {
          const Point at = uitest::Centre(plat::MenuItemRect(menu, 2, frame));
          plat::ScriptMouse({{at, true}, {at, false}});
        });
        PostClick(uitest::PaneCentreOnScreen(types), 1);
      });
    answers.push_back([item, switchType, seen](CWindow* dialog) {
      CPriceBreaksTable* table = BreaksTable(dialog);
      ASSERT_NE(table, nullptr);
      *seen = BreaksOf(table->GetBreaks());
      plat::SetPopUpMenuHook(nullptr);
      if (switchType) {
        EXPECT_EQ(static_cast<CPricePrefsDlog*>(dialog->GetDirector())->GetShownPosition(), 2) << "retail shown";
      }
      Snap(dialog, item == Dlog::kOKItem ? "vq-price-settings-ok.png" : "vq-price-settings-cancel.png");
      auto* button = dynamic_cast<CPane*>(dialog->FindViewByID(item));
      ASSERT_NE(button, nullptr);
      PostClick(uitest::PaneCentreOnScreen(button), 1);
    });
    return answers;
  }

  long trade = 0;
  long retail = 0;
};

TEST_F(PriceSettingsDriveTest, AProductsPricesUnitAndBreaksAreSavedAndTheListsSettingsCancelledThenConfirmed) {
  const fs::path path = MakeList();
  ASSERT_FALSE(path.empty()) << Said();

  // File › Open, and a double click on the lamp's row.
  CPriceList* list = OpenList(path);
  ASSERT_NE(list, nullptr) << Said();
  auto* wind = dynamic_cast<CPriceListWind*>(list->GetListWindow());
  ASSERT_NE(wind, nullptr);
  list->GetWindow()->Move(420, 60);
  list->GetWindow()->ChangeSize(560, 300);
  Drain();
  CPriceListPane* products = wind->GetProductTable();
  ASSERT_NE(products, nullptr);
  CPriceObject* lamp = list->FindByCode("LMP");
  ASSERT_NE(lamp, nullptr);
  const long row = products->GetDisplayList()->Offset(lamp);
  ASSERT_GE(row, 0);
  const Point cell = uitest::Centre(uitest::CellOnScreen(products, Point{short(row), 1}));
  Click(cell);
  Click(cell, 2);
  ASSERT_NE(lamp->GetInfoDoc(), nullptr) << Said();
  auto* doc = static_cast<CPriceInfoDoc*>(lamp->GetInfoDoc()->GetBasedOn(kClassCPriceInfoDoc));
  ASSERT_NE(doc, nullptr);
  CToggleWind* window = doc->GetToggleWindow();
  window->Move(20, 60);
  window->Select();
  Drain();

  // The cost page, on the trade type: the list's margin prices the lamp.
  ClickPage(window, kPriceInfoCostPage);
  CPriceCostPane* cost = doc->GetCostPage();
  ASSERT_NE(cost, nullptr) << "the cost and pricing page";
  EXPECT_EQ(Page(doc, kPriceInfoCostPage), cost);
  ASSERT_TRUE(cost->ReallyVisible());
  EXPECT_EQ(Shown(cost->FindMyViewByID(kCostTypePop)), 1) << "the first type, trade";
  EXPECT_TRUE(On(cost->FindMyViewByID(kCostListMarginRadio)));
  EXPECT_DOUBLE_EQ(Value(cost, kCostSellField), 40.00);
  EXPECT_DOUBLE_EQ(Value(cost, kCostCostField), 30.00);

  // Its own margin: 50 typed, Tab, and the sell price follows.
  ClickView(cost->FindMyViewByID(kCostOwnMarginRadio));
  EXPECT_TRUE(On(cost->FindMyViewByID(kCostOwnMarginRadio)));
  Retype(cost->FindMyViewByID(kCostMarginField), "50\t");
  EXPECT_DOUBLE_EQ(Value(cost, kCostSellField), 60.00);
  Snap(window, "vq-price-cost-drive.png");
  CProdTypeSetting* tradeSetting = doc->GetCopyObject()->GetMySettingByID(trade, false);
  ASSERT_NE(tradeSetting, nullptr);
  EXPECT_EQ(tradeSetting->GetRetailMode(), kRetailOwnMargin);
  EXPECT_DOUBLE_EQ(tradeSetting->GetMargin(), 0.5);

  // Retail, based on trade: priced from trade's 60.00 at 40 %, the cost
  // field showing trade's price and closed to typing.
  Choose(cost->FindMyViewByID(kCostTypePop), 2);
  EXPECT_EQ(Shown(cost->FindMyViewByID(kCostTypePop)), 2);
  EXPECT_EQ(cost->GetShownType(), retail);
  EXPECT_TRUE(On(cost->FindMyViewByID(kCostListMarginRadio)));
  EXPECT_DOUBLE_EQ(Value(cost, kCostSellField), 50.00);
  Choose(cost->FindMyViewByID(kCostBasedPop), 3);
  EXPECT_EQ(Shown(cost->FindMyViewByID(kCostBasedPop)), 3);
  EXPECT_DOUBLE_EQ(Value(cost, kCostCostField), 60.00);
  EXPECT_DOUBLE_EQ(Value(cost, kCostSellField), 100.00);
  CProdTypeSetting* retailSetting = doc->GetCopyObject()->GetMySettingByID(retail, false);
  ASSERT_NE(retailSetting, nullptr);
  EXPECT_EQ(retailSetting->GetBasedOnType(), trade);

  // Back on trade, its entries as they were.
  Choose(cost->FindMyViewByID(kCostTypePop), 1);
  EXPECT_EQ(Shown(cost->FindMyViewByID(kCostTypePop)), 1);
  EXPECT_EQ(cost->GetShownType(), trade);
  EXPECT_TRUE(On(cost->FindMyViewByID(kCostOwnMarginRadio)));
  EXPECT_FALSE(On(cost->FindMyViewByID(kCostFixedRadio)));
  EXPECT_DOUBLE_EQ(Value(cost, kCostMarginField), 50);
  EXPECT_DOUBLE_EQ(Value(cost, kCostSellField), 60.00);
  EXPECT_DOUBLE_EQ(Value(cost, kCostCostField), 30.00);

  // Trade based on retail would price each from the other: told once, and
  // the popup and the setting back to no based-on type.
  int alerts = 0;
  plat::SetModalDialogHook([&alerts](plat::WindowRef alert) {
    ++alerts;
    Rect frame{};
    plat::GetWindowBounds(alert, plat::kWindowStructureRgn, &frame);
    EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "vq-price-loop-alert.png", frame), plat::noErr);
    DialogAnswerer::PostKey('\r');
  });
  Choose(cost->FindMyViewByID(kCostBasedPop), 4);
  EXPECT_EQ(alerts, 1) << "the loop is told once";
  EXPECT_EQ(Shown(cost->FindMyViewByID(kCostBasedPop)), 1);
  EXPECT_EQ(tradeSetting->GetBasedOnType(), 0);
  EXPECT_DOUBLE_EQ(Value(cost, kCostSellField), 60.00);
  // Retail, still based on trade, prices again without a word.
  Choose(cost->FindMyViewByID(kCostTypePop), 2);
  EXPECT_DOUBLE_EQ(Value(cost, kCostSellField), 100.00);
  Choose(cost->FindMyViewByID(kCostTypePop), 1);
  EXPECT_EQ(alerts, 1) << "no loop is left";
  plat::SetModalDialogHook(nullptr);

  // The specification page: the unit.
  ClickPage(window, kPriceInfoSpecPage);
  auto* spec = dynamic_cast<CPriceSpecPane*>(Page(doc, kPriceInfoSpecPage));
  ASSERT_NE(spec, nullptr) << "the product-details page";
  ASSERT_TRUE(spec->ReallyVisible());
  Retype(spec->FindMyViewByID(kSpecUnitItem), "box");

  // The breaks page: New twice, and the second break's discount typed.
  ClickPage(window, kPriceInfoBreaksPage);
  auto* breaksPage = dynamic_cast<CPriceBreaksPane*>(Page(doc, kPriceInfoBreaksPage));
  ASSERT_NE(breaksPage, nullptr) << "the price breaks page";
  ASSERT_TRUE(breaksPage->ReallyVisible());
  CPriceBreaksTable* table = breaksPage->GetTable();
  ASSERT_NE(table, nullptr);
  auto* scroll = dynamic_cast<CScrollPane*>(breaksPage->FindMyViewByID(kBreaksTableItem));
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->GetPanorama(), table);
  ASSERT_NE(table->GetNewButton(), nullptr);
  ClickView(table->GetNewButton());
  ClickView(table->GetNewButton());
  EXPECT_EQ(BreaksOf(table->GetBreaks()), (Breaks{{10, 0.1}, {15, 0.1}}));
  EditCell(table, Point{1, 1}, "15");
  EXPECT_EQ(BreaksOf(table->GetBreaks()), (Breaks{{10, 0.1}, {15, 0.15}}));
  auto* second = static_cast<CQtyDiscount*>(table->GetBreaks()->GetPriceBreaksList()->NthItem(2));
  EXPECT_EQ(table->RetailText(second), "51.00") << "the trade price, 60.00, less 15 %";
  Snap(window, "vq-price-breaks-drive.png");

  // File › Save.
  RunWith([] { PostCommandKey('S'); });
  EXPECT_FALSE(doc->GetChanged()) << Said();

  // A fresh program opens the file: the lamp's settings, unit and breaks.
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  gStartupActionsDone = true;
  list = OpenList(path);
  ASSERT_NE(list, nullptr) << Said();
  lamp = list->FindByCode("LMP");
  ASSERT_NE(lamp, nullptr);
  tradeSetting = lamp->GetMySettingByID(trade, false);
  ASSERT_NE(tradeSetting, nullptr);
  EXPECT_EQ(tradeSetting->GetRetailMode(), kRetailOwnMargin);
  EXPECT_DOUBLE_EQ(tradeSetting->GetMargin(), 0.5);
  EXPECT_EQ(tradeSetting->GetBasedOnType(), 0);
  retailSetting = lamp->GetMySettingByID(retail, false);
  ASSERT_NE(retailSetting, nullptr);
  EXPECT_EQ(retailSetting->GetBasedOnType(), trade);
  EXPECT_NEAR(lamp->GetRetail(trade), 60, 0.005);
  EXPECT_NEAR(lamp->GetRetail(retail), 100, 0.005);
  EXPECT_EQ(std::string(static_cast<const char*>(lamp->GetUnit())), "box");
  EXPECT_EQ(BreaksOf(lamp->GetPriceBreaks()), (Breaks{{10, 0.1}, {15, 0.15}}));

  // Price Settings…: a step typed, a break added and the type switched,
  // then Cancel: the list's breaks and settings as they were.
  list->GetWindow()->Move(40, 60);
  list->GetWindow()->ChangeSize(560, 300);
  Drain();
  ASSERT_EQ(list->GetPriceBreaks(), nullptr) << "the list starts without breaks";
  Breaks seen;
  PriceSettings(list, StepAndBreakThen(Dlog::kCancelItem, true, &seen));
  EXPECT_EQ(seen, (Breaks{{10, 0.1}})) << "the dialog's table had the break";
  EXPECT_EQ(BreaksOf(list->GetPriceBreaks()), Breaks{}) << "cancelled";
  EXPECT_DOUBLE_EQ(list->GetPrListTypeSetting(trade)->GetRoundTo(), 0);
  EXPECT_FALSE(list->GetDefsChanged());

  // Again, and OK: the break and the step in the list, written at its save.
  seen.clear();
  PriceSettings(list, StepAndBreakThen(Dlog::kOKItem, false, &seen));
  EXPECT_EQ(seen, (Breaks{{10, 0.1}}));
  EXPECT_EQ(BreaksOf(list->GetPriceBreaks()), (Breaks{{10, 0.1}}));
  EXPECT_DOUBLE_EQ(list->GetPrListTypeSetting(trade)->GetRoundTo(), 0.25);
  EXPECT_TRUE(list->GetDefsChanged());
  list->GetWindow()->Select();
  RunWith([] { PostCommandKey('S'); });
  EXPECT_FALSE(list->GetDefsChanged()) << Said();
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  gStartupActionsDone = true;
  list = OpenList(path);
  ASSERT_NE(list, nullptr) << Said();
  EXPECT_EQ(BreaksOf(list->GetPriceBreaks()), (Breaks{{10, 0.1}}));
  EXPECT_DOUBLE_EQ(list->GetPrListTypeSetting(trade)->GetRoundTo(), 0.25);
}

}  // namespace price_settings_drive_test
}  // namespace programtest
