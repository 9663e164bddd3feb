#include "products/records/CPriceListDefs.h"

#include <memory>

#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/stream/CDBStream.h"

namespace {

// Stream versions at which the record's layout changed.
constexpr long kDefsSettingsList = 48;    // before: one setting in its old form
constexpr long kDefsOldTaxesFrom = 41;    // 41-47: the office's taxes, then the setting's
constexpr long kDefsOldCurrencyFrom = 62; // 62-65: an optional exchange rate
constexpr long kDefsCurrencyCode = 66;
constexpr long kDefsBreaks = 78;

}  // namespace

CPriceListDefs::CPriceListDefs(CPriceList* list)
    : CDBResObject(kTagPriceListDefs, kClassPriceListDefs, kRecPriceListDefs, 0, 0), priceList(list) {
  SetResID(kPriceListDefsID);
}

void CPriceListDefs::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  priceList->GetPriceTypeSettings()->StoreDB(stream);
  stream->StoreLong(priceList->GetStoredDefaultPriceID());
  stream->StoreCString(priceList->GetCostCurrencyCode());
  CPriceBreaks* breaks = priceList->GetPriceBreaks();
  stream->StoreBoolean(breaks != nullptr);
  if (breaks) breaks->StoreDB(stream);
}

void CPriceListDefs::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  // Everything is read aside first: a damaged record leaves the list's
  // settings as they were.
  auto settings = std::make_unique<CObjectList>(true, false, false, false);
  settings->SetMasterProc(CPriceList_priceTypeSettings);
  long defaultID = priceList->GetStoredDefaultPriceID();
  CString costCode = priceList->GetCostCurrencyCode();
  std::unique_ptr<CPriceBreaks> breaks;
  CPricePrefs* prefs = OfficePricePrefs();
  std::unique_ptr<CSalesTaxGroupEnsam> oldTaxes;

  // Asked before the old setting is made: making it gives an office
  // without taxes the region's default one.
  const bool officeWithoutTaxes = prefs && prefs->GetTaxes()->IsEmpty();
  if (version < kDefsSettingsList) {
    CObjectList* types = prefs ? prefs->GetPriceTypes() : nullptr;
    auto setting = types && types->GetNumItems() > 0
                       ? std::make_unique<CPrListTypeSetting>(*static_cast<CPriceType*>(types->NthItem(1)))
                       : std::make_unique<CPrListTypeSetting>();
    setting->LoadDB(stream);
    if (version >= kDefsOldTaxesFrom) {
      oldTaxes = std::make_unique<CSalesTaxGroupEnsam>(false);
      oldTaxes->LoadDB(stream);
      setting->GetTaxes()->LoadDB(stream);
    }
    settings->Append(setting.release());
  } else {
    settings->LoadDB(stream);
    stream->LoadLong(&defaultID);
  }
  std::unique_ptr<PrListOldCurrency> oldCurrency;
  if (version >= kDefsOldCurrencyFrom && version < kDefsCurrencyCode && stream->LoadBoolean()) {
    // The currency as those versions stored it (symbol placement, code,
    // rate), read field by field as a list setting reads its own: its code
    // names the cost currency, and its rate must reach the office, or
    // costs in that currency would later be taken as local money.
    oldCurrency = std::make_unique<PrListOldCurrency>();
    oldCurrency->symbolBefore = stream->LoadBoolean() != 0;
    stream->LoadCString(oldCurrency->code);
    stream->LoadDouble(&oldCurrency->rate);
    costCode = oldCurrency->code;
  }
  if (version >= kDefsCurrencyCode) stream->LoadCString(costCode);
  if (version >= kDefsBreaks && stream->LoadBoolean()) {
    breaks = std::make_unique<CPriceBreaks>();
    breaks->LoadDB(stream);
  }

  // The whole record is read: it takes effect.
  CObjectList* listSettings = priceList->GetPriceTypeSettings();
  listSettings->DisposeItems();
  while (!settings->IsEmpty()) {
    CDBObject* setting = settings->NthItem(1);
    settings->DeleteItem(1);
    listSettings->Append(setting);
  }
  priceList->SetDefaultPriceID(defaultID);
  priceList->SetCostCurrencyCode(costCode);
  if (version >= kDefsBreaks) priceList->SetPriceBreaks(breaks.release());
  if (oldCurrency) TakeOldCurrencyIntoOffice(*oldCurrency);
  if (oldTaxes && !oldTaxes->IsEmpty() && officeWithoutTaxes) {
    // Lists of those versions kept the office's taxes; an office without
    // any takes them in place of the default the old setting gave it.
    prefs->GetTaxes()->DisposeItems();
    while (!oldTaxes->IsEmpty()) {
      CDBObject* tax = oldTaxes->NthItem(1);
      oldTaxes->DeleteItem(1);
      prefs->GetTaxes()->Append(tax);
    }
    prefs->SetResState(kResStateChanged, true);
  }
  if (version != kStreamVersion) {
    priceList->SetDefsChanged(true);
    priceList->SetChanged(true);
  }
}
