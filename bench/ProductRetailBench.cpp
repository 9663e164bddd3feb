// Pricing every product of a list of 10,000, as a price-list table or a
// catalogue does when it draws: each product's retail of a margin-based
// type with retail rounding, and of a type in another currency based on
// the first, so that each of those asks the first type again.
//
// The list: two price types (Trade at 25 % rounded within 10 % up and 5 %
// down, Retail at 40 % in EUR based on Trade); half the products in a
// group with a margin of its own for Retail, one in ten with a fixed
// Retail price of its own. Costs vary from 1.00 to 500.00.
//
// Counter "prices": retail prices worked out per iteration.

#include <benchmark/benchmark.h>

#include <memory>

#include "BenchRecords.h"
#include "Lcg.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "store/objects/CIdleListDispose.h"

namespace {

constexpr long kProducts = 10'000;
constexpr long kTrade = 7;
constexpr long kRetail = 9;
constexpr long kGroup = 3;

class Office : public bench::RecordOffice {
 public:
  Office() {
    if (CPricePrefs* prefs = OfficePricePrefs()) {
      prefs->GetPriceTypes()->DisposeItems();
      prefs->GetPriceTypes()->Append(new CPriceType("Trade", kTrade));
      prefs->GetPriceTypes()->Append(new CPriceType("Retail", kRetail));
      auto* euro = new CExchangeRate(CLocale::Current());
      euro->SetCode("EUR");
      euro->SetRate(1.25);
      prefs->GetCurrencies()->Append(euro);
    }
    list = std::make_unique<CPriceList>();
    auto* trade = new CPrListTypeSetting;
    trade->SetElementID(kTrade);
    trade->SetMargin(0.25);
    trade->SetRoundUp(0.1);
    trade->SetRoundDown(0.05);
    auto* retail = new CPrListTypeSetting;
    retail->SetElementID(kRetail);
    retail->SetMargin(0.40);
    retail->SetBasedOnType(kTrade);
    retail->SetCurrencyCode("EUR");
    for (CPrListTypeSetting* setting : {trade, retail}) {
      list->GetPriceTypeSettings()->Append(setting);
      list->GetDefProdSettings()->Append(new CProdTypeSetting(*setting));
    }
    list->SetCurrentPriceID(kTrade);
    auto* group = new CProdGroup(CString("Tiles"));
    group->SetElementID(kGroup);
    auto* groupRetail = new CPrGroupTypeSetting;
    groupRetail->SetElementID(kRetail);
    groupRetail->SetMargin(0.5);
    group->GetPrGroupTypeSettings()->Append(groupRetail);
    list->GetProdGroupList()->Append(group);

    Lcg random(61);
    for (long i = 0; i < kProducts; ++i) {
      auto* product = new CPriceObject;
      product->SetCost(double(100 + random.Next(49'901)) / 100);
      if (i % 2 == 0) product->SetGroupID(kGroup);
      list->GetProdList()->Append(product);
      product->SetPriceList(list.get());
      if (i % 10 == 0) {
        auto* own = new CProdTypeSetting(*retail);
        own->SetRetailMode(kRetailFixedSell);
        own->SetFixedSell(double(random.Next(100'000)) / 100);
        product->GetProdTypeSettings()->Append(own);
      }
    }
  }
  ~Office() {
    list.reset();
    delete gDisposePriceListChore;
    gDisposePriceListChore = nullptr;
  }
  Office(const Office&) = delete;
  Office& operator=(const Office&) = delete;

  std::unique_ptr<CPriceList> list;
};

void PriceEveryProduct(benchmark::State& state) {
  Office office;
  CObjectList* products = office.list->GetProdList();
  for (auto _ : state) {
    double total = 0;
    for (long i = 1; i <= products->GetNumItems(); ++i) {
      auto* product = static_cast<CPriceObject*>(products->NthItem(i));
      total += product->GetRetail(kTrade) + product->GetRetail(kRetail);
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["prices"] = double(2 * kProducts);
  state.SetItemsProcessed(state.iterations() * 2 * kProducts);
}

}  // namespace

BENCHMARK(PriceEveryProduct)->Unit(benchmark::kMillisecond);
