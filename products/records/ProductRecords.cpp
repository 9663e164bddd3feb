#include "products/records/ProductRecords.h"

#include "products/records/CPricePrefs.h"
#include "products/records/CSalesTaxGroup.h"
#include "store/objects/ListFactories.h"

void RegisterProductRecords() {
  SetPricePrefsMaker([] { return new CPricePrefs; });
  RegisterListFactory("CSalesTaxGroup_", MakeSalesTaxEntry);
  RegisterListFactory("CPricePrefs_priceTypes", MakePriceTypeEntry);
  RegisterListFactory("CPricePrefs_currencies", MakeCurrencyEntry);
}
