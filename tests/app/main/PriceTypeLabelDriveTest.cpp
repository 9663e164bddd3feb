// "Price type:" stands only beside a popup of price types: with the one
// type a first start makes there is nothing to choose, and the label goes
// with the popup, on a product's cost page, in a price list's settings and
// in a product group; with a second type both are drawn.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/main/CQuoteApp.h"
#include "documents/office/CPropsDoc.h"
#include "framework/menus/BartenderLayer.h"
#include "framework/menus/CBartender.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "products/records/CPriceList.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/window/CEditGroupDlog.h"
#include "products/window/CPriceCostPane.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/CPricePrefsDlog.h"
#include "products/window/CPriceSpecPane.h"
#include "store/objects/CObjectList.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"

namespace programtest {
namespace price_type_label_drive_test {

// The pixels of `r` on the screen dark enough to be text or a frame.
int DarkPixels(const Rect& r) {
  int dark = 0;
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h)
      if (std::optional<plat::UInt32> argb = plat::ScreenPixel(h, v)) {
        const int red = (*argb >> 16) & 0xFF, green = (*argb >> 8) & 0xFF, blue = *argb & 0xFF;
        if (red + green + blue < 3 * 0x60) ++dark;
      }
  return dark;
}

// The settings' "Price Types…" button.
constexpr long kPriceTypesButton = 19;

Rect PaneOnScreen(CView* view) {
  auto* pane = dynamic_cast<CPane*>(view);
  if (!pane) return {};
  LongRect frame{};
  pane->GetFrame(&frame);
  return uitest::OnScreen(pane, frame);
}

CView* DialogItem(CWindow* dialog, long id) {
  auto* extra = dynamic_cast<CDLOGExtra*>(dialog);
  CTEMPLFarm* farm = extra ? extra->GetTemplPanorama() : nullptr;
  return farm ? farm->FindMyViewByID(id) : nullptr;
}

class PriceTypeLabelDriveTest : public ScreenDriveTest {
 protected:
  // The label and the popup both shown and drawn with several types,
  // neither with one; a PNG of the window.
  static void ExpectLabelWithPopup(CWindow* window, CView* label, CView* popup, bool several, const std::string& png) {
    ASSERT_NE(label, nullptr);
    ASSERT_NE(popup, nullptr);
    Snap(window, png.c_str());
    EXPECT_EQ(label->ReallyVisible(), several);
    EXPECT_EQ(popup->ReallyVisible(), several);
    EXPECT_EQ(DarkPixels(PaneOnScreen(label)) > 0, several) << "the label drawn";
    EXPECT_EQ(DarkPixels(PaneOnScreen(popup)) > 0, several) << "the popup drawn";
  }
  CPriceList* OnlyList() {
    CPriceList* list = nullptr;
    CPtrArray<CDirector>* all = quote->GetDirectors();
    for (long i = 1; all && i <= all->GetNumItems(); ++i)
      if (auto* found = static_cast<CPriceList*>(all->NthItem(i)->GetBasedOn(kClassCPriceList))) list = found;
    return list;
  }
  // Brings the only list's window forward and finds Price Settings… in the
  // menus it then shows; `found` stays null when it is not there.
  void FindPriceSettings(short* menu, short* item, plat::MenuRef* found) {
    CPriceList* list = OnlyList();
    ASSERT_NE(list, nullptr);
    list->GetWindow()->Select();
    RunWith([] {});
    TheMenuBarLayer().UpdateAllMenus();
    gBartender->FindMenuItem(kCmdPriceSettings, menu, found, item);
  }
  // The office's types as the preferences window saves them, with a trade
  // type before the first start's one.
  void AddTradeType() {
    CPricePrefs* prices = OfficePricePrefs();
    ASSERT_NE(prices, nullptr);
    CObjectList types(*prices->GetPriceTypes());
    types.InsertAt(new CPriceType("Trade", prices->NewPriceTypeID("Trade")), 1);
    prices->SaveEdit(quote->GetPropsDoc(), {.priceTypes = &types});
    ASSERT_EQ(prices->GetPriceTypes()->GetNumItems(), 2);
  }
  // The page of the product's window clicked, as a user picks it.
  CPane* ShowPage(CToggleWind* window, short page) {
    window->Select();
    RunWith([] {});
    Point tab{};
    if (!PageTabPoint(window, page, &tab)) return nullptr;
    Click(tab);
    paneInfoStruct info;
    window->GetPaneInfo(page, &info);
    return info.pane;
  }
};

TEST_F(PriceTypeLabelDriveTest, TheLabelGoesWithThePopupWhereverPriceTypesAreChosen) {
  for (bool several : {false, true}) {
    const std::string types = several ? "two-types" : "one-type";
    SCOPED_TRACE(types);
    if (several) {
      ResetFolders();
      FirstRun();
    }
    StartOn(plat::kDefaultScreenWidth, plat::kDefaultScreenHeight, true);
    if (several) AddTradeType();
    CToggleWind* window = NewProductWindow();
    ASSERT_NE(window, nullptr) << Said();

    {
      SCOPED_TRACE("cost page");
      auto* page = dynamic_cast<CPriceCostPane*>(ShowPage(window, kPriceInfoCostPage));
      ASSERT_NE(page, nullptr);
      ExpectLabelWithPopup(window, page->FindMyViewByID(kCostTypeLabel), page->FindMyViewByID(kCostTypePop), several,
                           "vq-price-type-cost-" + types + ".png");
    }

    {
      SCOPED_TRACE("price settings");
      short menu = 0, item = 0;
      plat::MenuRef found = nullptr;
      ASSERT_NO_FATAL_FAILURE(FindPriceSettings(&menu, &item, &found));
      ASSERT_TRUE(found && item > 0 && plat::IsMenuItemEnabled(found, item)) << "Price Settings… offered";
      bool seen = false;
      user.answers.push_back([&seen, several, types](CWindow* dialog) {
        seen = dynamic_cast<CPricePrefsDlog*>(dialog->GetDirector()) != nullptr;
        ExpectLabelWithPopup(dialog, DialogItem(dialog, CPricePrefsDlog::kTypesLabelItem),
                             DialogItem(dialog, CPricePrefsDlog::kTypesItem), several,
                             "vq-price-type-settings-" + types + ".png");
        DialogAnswerer::PostKey(0x1B, plat::kEscapeKeyCode);
      });
      RunWith([menu, item] { PickMenuItem(menu, item); });
      EXPECT_TRUE(seen) << Said();
    }

    {
      SCOPED_TRACE("product group");
      auto* spec = dynamic_cast<CPriceSpecPane*>(ShowPage(window, kPriceInfoSpecPage));
      ASSERT_NE(spec, nullptr);
      ASSERT_NE(spec->GetGroupPopup(), nullptr);
      // "New Group…", the popup's last item.
      plat::SetPopUpMenuHook([](plat::MenuRef menu, const Rect& frame) {
        const Point at = uitest::Centre(plat::MenuItemRect(menu, plat::CountMenuItems(menu), frame));
        plat::ScriptMouse({{at, true}, {at, false}});
      });
      bool seen = false;
      user.answers.push_back([&seen, several, types](CWindow* dialog) {
        seen = dynamic_cast<CEditGroupDlog*>(dialog->GetDirector()) != nullptr;
        ExpectLabelWithPopup(dialog, DialogItem(dialog, CEditGroupDlog::kTypesLabelItem),
                             DialogItem(dialog, CEditGroupDlog::kTypesItem), several,
                             "vq-price-type-group-" + types + ".png");
        DialogAnswerer::PostKey(0x1B, plat::kEscapeKeyCode);
      });
      Click(uitest::PaneCentreOnScreen(spec->GetGroupPopup()));
      plat::SetPopUpMenuHook(nullptr);
      EXPECT_TRUE(seen) << Said();
    }
    RunAndExit();
  }
}

// The preferences window as the test's user answers it: `onShow` does
// what the user does there, then OK.
class AcceptingPrefsDialogs : public StartPrefsDialogs {
 public:
  bool ShowPreferencesWindow(unsigned long* changes) override {
    StartPrefsDialogs::ShowPreferencesWindow(changes);
    if (onShow) onShow();
    return true;
  }
  std::function<void()> onShow;
};

// A type added through the settings' own Price Types… button brings the
// popup, its label and the choices that need a second type into the open
// dialog.
TEST_F(PriceTypeLabelDriveTest, ATypeAddedFromThePriceSettingsShowsItsChoicesThere) {
  StartOn(plat::kDefaultScreenWidth, plat::kDefaultScreenHeight, true);
  CToggleWind* window = NewProductWindow();
  ASSERT_NE(window, nullptr) << Said();
  short menu = 0, item = 0;
  plat::MenuRef found = nullptr;
  ASSERT_NO_FATAL_FAILURE(FindPriceSettings(&menu, &item, &found));
  ASSERT_TRUE(found && item > 0);
  AcceptingPrefsDialogs prefsWindow;
  prefsWindow.onShow = [this] { AddTradeType(); };
  user.answers.push_back([](CWindow* dialog) {
    ExpectLabelWithPopup(dialog, DialogItem(dialog, CPricePrefsDlog::kTypesLabelItem),
                         DialogItem(dialog, CPricePrefsDlog::kTypesItem), false, "vq-price-type-before.png");
    CView* based = DialogItem(dialog, CPricePrefsDlog::kBasedOnItem);
    ASSERT_NE(based, nullptr);
    EXPECT_FALSE(based->ReallyVisible());
    auto* button = dynamic_cast<CPane*>(DialogItem(dialog, kPriceTypesButton));
    ASSERT_NE(button, nullptr);
    PostClick(uitest::PaneCentreOnScreen(button), 1);
  });
  bool seen = false;
  user.answers.push_back([&seen](CWindow* dialog) {
    seen = true;
    ExpectLabelWithPopup(dialog, DialogItem(dialog, CPricePrefsDlog::kTypesLabelItem),
                         DialogItem(dialog, CPricePrefsDlog::kTypesItem), true, "vq-price-type-added.png");
    for (long id : {CPricePrefsDlog::kBasedOnLabelItem, CPricePrefsDlog::kBasedOnItem,
                    CPricePrefsDlog::kDefaultTypeItem}) {
      CView* shown = DialogItem(dialog, id);
      ASSERT_NE(shown, nullptr);
      EXPECT_TRUE(shown->ReallyVisible()) << "item " << id;
      EXPECT_GT(DarkPixels(PaneOnScreen(shown)), 0) << "item " << id;
    }
    DialogAnswerer::PostKey(0x1B, plat::kEscapeKeyCode);
  });
  RunWith([menu, item] { PickMenuItem(menu, item); });
  gPrefsDialogs = &dialogs;
  EXPECT_TRUE(seen) << Said();
  EXPECT_EQ(prefsWindow.pages.size(), 1u) << "the preferences window was shown once";
  RunAndExit();
}

}  // namespace price_type_label_drive_test
}  // namespace programtest
