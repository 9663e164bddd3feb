// The menus that follow the windows, driven as a user drives them: the
// Window menu names each open window once, as its title says, and a
// document's own menu leaves the bar with its window; the price list's
// menu offers a new product once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/window/CCustWindow.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "products/records/CPriceList.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/menus/CWindowMenu.h"

namespace programtest {
namespace window_menu_drive_test {

// The menu of a customer's document, titled "Contact", and the price list's.
constexpr short kCustomerMenu = 7;
constexpr short kPriceListMenu = 13;

class WindowMenuDriveTest : public PriceListDriveTest {
 protected:
  static std::vector<std::string> Items(short menuID) {
    TheMenuBarLayer().UpdateAllMenus();
    std::vector<std::string> texts;
    plat::MenuRef menu = gBartender->FindMacMenu(menuID);
    for (short i = 1; menu && i <= plat::CountMenuItems(menu); ++i) texts.push_back(plat::GetMenuItemText(menu, i));
    return texts;
  }
  // The Window menu's items for the open windows, below its fixed items.
  static std::vector<std::string> WindowItems() {
    std::vector<std::string> all = Items(kWindowMenuID);
    const std::size_t first = std::size_t(std::max<short>(1, gWindowMenu->GetFirstWindowItem()) - 1);
    return first < all.size() ? std::vector<std::string>(all.begin() + long(first), all.end())
                              : std::vector<std::string>{};
  }
  static bool InBar(short menuID) {
    const std::vector<plat::SInt16> ids = plat::MenuBarIDs();
    return std::find(ids.begin(), ids.end(), menuID) != ids.end();
  }
  static short ItemOf(short menuID, const std::string& text) {
    const std::vector<std::string> texts = Items(menuID);
    const auto found = std::find(texts.begin(), texts.end(), text);
    return found == texts.end() ? 0 : short(found - texts.begin() + 1);
  }
  CCustWindow* NewContact() {
    user.answers.push_back(DialogAnswerer::ClickThenReturn(10));
    RunWith([] { PostCommandKey('N'); });
    return OnlyCustomerWindow();
  }
};

// A price list, the contact list and a new customer open: the Window menu
// lists each by its title alone where the title already says its kind,
// and the price list by its name and kind.
TEST_F(WindowMenuDriveTest, TheWindowMenuNamesEachWindowByItsTitleWithoutAWrongKind) {
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  const short contactList = ItemOf(kWindowMenuID, "Contact List");
  ASSERT_NE(contactList, 0);
  RunWith([contactList] { PickMenuItem(kWindowMenuID, contactList); });
  CCustWindow* customer = NewContact();
  ASSERT_NE(customer, nullptr) << Said();
  std::vector<std::string> listed = WindowItems();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Contact List", "Contact: Untitled", "Prices.pls Price List"}));
}

// A customer's window in front puts its "Contact" menu in the bar; closed
// with the price list behind it, the bar holds the price list's menu and
// no "Contact" menu.
TEST_F(WindowMenuDriveTest, AClosedCustomerWindowTakesItsMenuFromTheBar) {
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  CCustWindow* customer = NewContact();
  ASSERT_NE(customer, nullptr) << Said();
  customer->Select();
  RunWith([] {});
  EXPECT_TRUE(InBar(kCustomerMenu));
  EXPECT_FALSE(InBar(kPriceListMenu));
  RunWith([] { PostCommandKey('W'); });
  ASSERT_EQ(OnlyCustomerWindow(), nullptr) << Said();
  EXPECT_EQ(TheWindowLayer().TopWindow(), list->GetWindow());
  EXPECT_TRUE(InBar(kPriceListMenu));
  EXPECT_FALSE(InBar(kCustomerMenu)) << "the closed customer's menu stays in the bar";
}

// The price list's menu offers one "New Product" on the products page.
TEST_F(WindowMenuDriveTest, ThePriceListMenuOffersNewProductOnce) {
  CPriceList* list = NewList();
  ASSERT_NE(list, nullptr) << Said();
  const std::vector<std::string> items = Items(kPriceListMenu);
  EXPECT_EQ(std::count(items.begin(), items.end(), "New Product"), 1) << ::testing::PrintToString(items);
}

}  // namespace window_menu_drive_test
}  // namespace programtest
