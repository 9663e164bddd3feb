/*
 * Connects the text keys of the records' lists with the functions registered for them, and
 * installs the maker of the price preferences. It is a single run of registrations that keeps no
 * state here.
 */
#include "products/records/ProductRecords.h"

#include "catalogue/records/CBundleEntry.h"
#include "catalogue/records/CPriceIcons.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceColumns.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdVariation.h"
#include "products/records/CSalesTaxGroup.h"
#include "store/objects/ListFactories.h"

void RegisterProductRecords() {
  // The lambda captures nothing and makes a fresh CPricePrefs on each call, handed over as a bare
  // pointer.
  SetPricePrefsMaker([] { return new CPricePrefs; });
  RegisterListFactory("CSalesTaxGroup_", MakeSalesTaxEntry);
  RegisterListFactory("CPricePrefs_priceTypes", MakePriceTypeEntry);
  RegisterListFactory("CPricePrefs_currencies", MakeCurrencyEntry);
  // From here on key and function share one name, unlike the three entries above. The key is plain
  // text that the compiler does not compare with the function, so renaming a function must leave
  // the string as it is.
  RegisterListFactory("CPriceList_priceTypeSettings", CPriceList_priceTypeSettings);
  RegisterListFactory("CPriceObject_prodTypeSettings", CPriceObject_prodTypeSettings);
  RegisterListFactory("CProdGroup_pGrpTypeSettings", CProdGroup_pGrpTypeSettings);
  RegisterListFactory("CPriceBreaks_", CPriceBreaks_);
  RegisterListFactory("CPriceList_prodList", CPriceList_prodList);
  RegisterListFactory("CPriceList_prodGroups", CPriceList_prodGroups);
  RegisterListFactory("CPriceList_columns", CPriceList_columns);
  RegisterListFactory("CPriceIcons_", CPriceIcons_);
  RegisterListFactory("CProdVariation_", CProdVariation_);
  RegisterListFactory("CPriceObject_itsDocLinkList", CPriceObject_itsDocLinkList);
  RegisterListFactory("CPriceObject_suppliers", CPriceObject_suppliers);
  RegisterListFactory("CPriceObject_stockEvents", CPriceObject_stockEvents);
  RegisterListFactory("CPriceObject_variations", CPriceObject_variations);
  RegisterListFactory("CPriceObject_contactProps", CPriceObject_contactProps);
  RegisterListFactory("CCatBundle_itsChildren", CCatBundle_itsChildren);
  RegisterListFactory("CCatBundle_itsDocLinkList", CCatBundle_itsDocLinkList);
}
