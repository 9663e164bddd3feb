#include "products/records/ProductRecords.h"

#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CSalesTaxGroup.h"
#include "store/objects/ListFactories.h"

void RegisterProductRecords() {
  SetPricePrefsMaker([] { return new CPricePrefs; });
  RegisterListFactory("CSalesTaxGroup_", MakeSalesTaxEntry);
  RegisterListFactory("CPricePrefs_priceTypes", MakePriceTypeEntry);
  RegisterListFactory("CPricePrefs_currencies", MakeCurrencyEntry);
  // ---- The product's lists.
  RegisterListFactory("CPriceObject_itsDocLinkList", CPriceObject_itsDocLinkList);
  RegisterListFactory("CPriceObject_suppliers", CPriceObject_suppliers);
  RegisterListFactory("CPriceObject_stockEvents", CPriceObject_stockEvents);
  RegisterListFactory("CPriceObject_variations", CPriceObject_variations);
  RegisterListFactory("CPriceObject_contactProps", CPriceObject_contactProps);
  // ---- End of the product's lists.
}
