// The price settings dialog and the popups it shares with the product's
// cost page: the based-on popup over a list's settings, the currency popup
// over the office's currencies.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/ProductRecords.h"
#include "products/window/PricePopups.h"
#include "store/objects/CObjectList.h"
#include "tests/products/window/KeelixAppFixture.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"

namespace uitest {
namespace price_prefs_dlog_test {

constexpr long kTrade = 7;
constexpr long kRetail = 9;

// What a popup offers: each item's text, whether it is enabled, and the
// chosen position.
struct Offered {
  std::vector<std::string> texts;
  std::vector<bool> enabled;
  short chosen = 0;
};

Offered Offers(CBroadcastPop* pop) {
  Offered offered;
  plat::MenuRef mac = pop->GetMenu()->GetMacMenu();
  for (short i = 1; i <= plat::CountMenuItems(mac); ++i) {
    offered.texts.push_back(plat::GetMenuItemText(mac, i));
    offered.enabled.push_back(plat::IsMenuItemEnabled(mac, i));
  }
  offered.chosen = pop->GetMenu()->GetHighlightSelection();
  return offered;
}

class PricePopupsTest : public StandardDialogsTest {
 protected:
  void SetUp() override {
    StandardDialogsTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/pricesettings.json"), plat::noErr);
    locale = keelixtest::PlainLocale();
    RegisterProductRecords();
    keelixtest::StartKeelix(keelix, props);
    CPricePrefs* prices = OfficePricePrefs();
    ASSERT_NE(prices, nullptr);
    prices->GetPriceTypes()->DisposeItems();
    prices->GetPriceTypes()->Append(new CPriceType("Trade", kTrade));
    prices->GetPriceTypes()->Append(new CPriceType("Retail", kRetail));
    prices->GetCurrencies()->DisposeItems();
    for (const char* code : {"EUR", "USD"}) {
      auto* currency = new CExchangeRate(CLocale::Current());
      currency->SetCode(code);
      prices->GetCurrencies()->Append(currency);
    }
    for (long id : {kTrade, kRetail})
      settings.Append(new CPrListTypeSetting(*prices->FindPriceTypeByID(id)));
    window = Window("popups", Rect{60, 40, 200, 400});
    Clean(window);
    based = new CBroadcastPop(kPrefsBasedOnMenu, window, window, 160, 20, 10, 10, false, false);
    currency = new CBroadcastPop(kPrefsTypeCurrencyMenu, window, window, 160, 20, 10, 50, false, false);
  }
  void TearDown() override {
    if (window) window->Close();
    window = nullptr;
    settings.DisposeItems();
    keelixtest::DropKeelix(keelix, props, locale);
    StandardDialogsTest::TearDown();
  }

  std::unique_ptr<CLocale> locale;
  std::unique_ptr<CKeelixApp> keelix;
  std::unique_ptr<CPropsDoc> props;
  CObjectList settings{true, false, false, false};
  CWindow* window = nullptr;
  CBroadcastPop* based = nullptr;
  CBroadcastPop* currency = nullptr;
};

TEST_F(PricePopupsTest, TheBasedOnPopupOffersNoneThenTheListsTypesWithoutTheTypeItself) {
  const std::string none = plat::GetMenuItemText(based->GetMenu()->GetMacMenu(), 1);
  struct Case {
    long basedOn;
    long self;
    std::vector<bool> enabled;
    short chosen;
  };
  const Case cases[] = {
      {0, kRetail, {true, false, true, false}, 1},
      {kTrade, kRetail, {true, false, true, false}, 3},
      {kRetail, kTrade, {true, false, false, true}, 4},
      // A type the list lacks shows as none.
      {8, kRetail, {true, false, true, false}, 1},
  };
  for (const Case& c : cases) {
    BuildBasedTypePop(based, &settings, c.basedOn, c.self);
    const Offered offered = Offers(based);
    EXPECT_EQ(offered.texts, (std::vector<std::string>{none, "-", "Trade", "Retail"})) << c.basedOn;
    // The separator is never a choice.
    EXPECT_EQ(offered.enabled, c.enabled) << c.basedOn << " on " << c.self;
    EXPECT_EQ(offered.chosen, c.chosen) << c.basedOn << " on " << c.self;
  }
}

TEST_F(PricePopupsTest, ATypesPositionInTheBasedOnPopup) {
  struct Case {
    long id;
    long position;
  };
  const Case cases[] = {{0, 1}, {kTrade, 3}, {kRetail, 4}, {8, 0}};
  for (const Case& c : cases) EXPECT_EQ(PriceTypeID2Index(&settings, c.id), c.position) << c.id;
  EXPECT_EQ(PriceTypeID2Index(nullptr, kTrade), 0);
}

TEST_F(PricePopupsTest, TheCurrencyPopupOffersLocalMoneyThenTheOfficeCurrenciesMatchedExactly) {
  const std::string local = plat::GetMenuItemText(currency->GetMenu()->GetMacMenu(), 1);
  struct Case {
    const char* code;
    short chosen;
    const char* answered;
  };
  const Case cases[] = {{"", 1, ""}, {"EUR", 2, "EUR"}, {"USD", 3, "USD"}, {"usd", 1, ""}, {"NOK", 1, ""}};
  for (const Case& c : cases) {
    BuildCurrencyPop(currency, c.code);
    const Offered offered = Offers(currency);
    EXPECT_EQ(offered.texts, (std::vector<std::string>{local, "EUR", "USD"})) << c.code;
    EXPECT_EQ(offered.chosen, c.chosen) << c.code;
    EXPECT_EQ(GetCurrencyPopCode(currency), c.answered) << c.code;
  }
  // Rebuilt after the office dropped a currency, the popup offers what is
  // left and answers local money past it.
  OfficePricePrefs()->GetCurrencies()->DisposeItem(2);
  BuildCurrencyPop(currency, "USD");
  EXPECT_EQ(Offers(currency).texts, (std::vector<std::string>{local, "EUR"}));
  EXPECT_EQ(GetCurrencyPopCode(currency), "");
}

}  // namespace price_prefs_dlog_test
}  // namespace uitest
