#pragma once
// A small price list held in memory, with the office around it, for asking
// products their prices. The office has the price types Trade (7) and
// Retail (9), the currency EUR at 1.25 and the taxes N (10 % on the net)
// and S (8 % compound). The list prices Trade at a margin of 25 % (account
// "4000", taxes N and S) and Retail at 40 % in EUR (account "4100", tax N);
// its current and default type is Trade; it takes 20 % off from 100
// units. Group G (3) passes Trade on to the list (margin 1.0, no account)
// and prices Retail at 50 % with account "4200"; it takes 5 % off from 5
// units. Products cost 30.00 and have no settings of their own.

#include <memory>
#include <string>

#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/objects/CIdleListDispose.h"
#include "tests/products/records/PriceRecordsFixture.h"

namespace recordstest {

constexpr long kTradeTypeID = 7;
constexpr long kRetailTypeID = 9;
constexpr long kGroupGID = 3;

class PriceQuestionsTest : public PriceRecordsTest {
 protected:
  void SetUp() override {
    PriceRecordsTest::SetUp();
    CObjectList* types = Office()->GetPriceTypes();
    types->DisposeItems();
    types->Append(new CPriceType("Trade", kTradeTypeID));
    types->Append(new CPriceType("Retail", kRetailTypeID));
    AddCurrency("EUR", 1.25);
    FillTaxes(*Office()->GetTaxes(), {{"N", 0.10, kTaxOnNet}, {"S", 0.08, kTaxCompound}});

    list = std::make_unique<CPriceList>();
    CPrListTypeSetting* trade = AddListSetting(kTradeTypeID, 0.25, "4000", {"N", "S"});
    trade->SetName("Trade");
    CPrListTypeSetting* retail = AddListSetting(kRetailTypeID, 0.40, "4100", {"N"});
    retail->SetName("Retail");
    retail->SetCurrencyCode("EUR");
    RebuildDefaults();
    list->SetCurrentPriceID(kTradeTypeID);
    list->SetDefaultPriceID(kTradeTypeID);
    list->SetPriceBreaks(Breaks({{100, 0.2}}));

    group = new CProdGroup(CString("G"));
    group->SetElementID(kGroupGID);
    list->GetProdGroupList()->Append(group);
    AddGroupSetting(kTradeTypeID, 1.0, "");
    AddGroupSetting(kRetailTypeID, 0.50, "4200");
    group->SetPriceBreaks(Breaks({{5, 0.05}}));
  }
  void TearDown() override {
    list.reset();
    delete gDisposePriceListChore;
    gDisposePriceListChore = nullptr;
    PriceRecordsTest::TearDown();
  }

  // An office currency at `rate` foreign units per local unit.
  CExchangeRate* AddCurrency(const char* code, double rate) {
    auto* currency = new CExchangeRate(CLocale::Current());
    currency->SetCode(code);
    currency->SetRate(rate);
    Office()->GetCurrencies()->Append(currency);
    return currency;
  }
  static CSalesTaxGroupPtrs* TaxRefs(std::initializer_list<const char*> codes) {
    auto* taxes = new CSalesTaxGroupPtrs;
    for (const char* code : codes) taxes->Append(new CSalesTaxPtr(code));
    return taxes;
  }
  static CPriceBreaks* Breaks(std::initializer_list<std::pair<double, double>> steps) {
    auto* breaks = new CPriceBreaks;
    for (const auto& [quantity, discount] : steps)
      breaks->GetPriceBreaksList()->Append(new CQtyDiscount(quantity, discount));
    return breaks;
  }
  CPrListTypeSetting* AddListSetting(long id, double margin, const char* account,
                                     std::initializer_list<const char*> taxes) {
    auto* setting = new CPrListTypeSetting;
    setting->SetElementID(id);
    setting->SetMargin(margin);
    setting->SetAccountCode(account);
    for (const char* code : taxes) setting->GetTaxes()->Append(new CSalesTaxPtr(code));
    list->GetPriceTypeSettings()->Append(setting);
    return setting;
  }
  CPrGroupTypeSetting* AddGroupSetting(long id, double margin, const char* account) {
    auto* setting = new CPrGroupTypeSetting;
    setting->SetElementID(id);
    setting->SetMargin(margin);
    setting->SetAccountCode(account);
    group->GetPrGroupTypeSettings()->Append(setting);
    return setting;
  }
  // The default product settings made afresh from the list's settings, as
  // the check at opening makes them: call after changing a list setting's
  // margin, account or based-on type.
  void RebuildDefaults() {
    CObjectList* defaults = list->GetDefProdSettings();
    defaults->DisposeItems();
    CObjectList* settings = list->GetPriceTypeSettings();
    for (long i = 1; i <= settings->GetNumItems(); ++i)
      defaults->Append(new CProdTypeSetting(*static_cast<CPrListTypeSetting*>(settings->NthItem(i))));
  }
  CPrListTypeSetting* ListSetting(long id) {
    return static_cast<CPrListTypeSetting*>(list->GetPriceTypeSettings()->FindObjectByID(id));
  }
  // A product of the list costing `cost`, in group `groupID` (0: none).
  CPriceObject* AddProduct(const std::string& code, long groupID = 0, double cost = 30.0) {
    auto* product = new CPriceObject;
    product->SetProdCode(code.c_str());
    product->SetName(("Product " + code).c_str());
    product->SetCost(cost);
    product->SetGroupID(groupID);
    list->GetProdList()->Append(product);
    product->SetPriceList(list.get());
    return product;
  }
  // An own setting for the type, starting as the list's defaults say.
  CProdTypeSetting* AddOwnSetting(CPriceObject* product, long id) {
    auto* setting = new CProdTypeSetting(*ListSetting(id));
    product->GetProdTypeSettings()->Append(setting);
    return setting;
  }

  std::unique_ptr<CPriceList> list;
  CProdGroup* group = nullptr;  // owned by the list
};

}  // namespace recordstest
