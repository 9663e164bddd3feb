// A product's prices for one price type: the values of its own setting or
// the list's default one, the answers the price list cascades through group
// and list, and the chain of based-on price types.

#include <string>

#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/text/Utf8.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/PriceList_p.h"
#include "store/recordfile/RecordStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/NumberText.h"

short gCPriceObjectRecurrCount = 0;
bool gCPriceObjectWarnRecurr = true;

namespace price_object_prices {

// The product "^0 ^1" is based on itself (list 2060).
constexpr short kBasedOnItselfItem = 18;

// How many price types a chain of based-on types may pass through before
// it must have come back on itself.
long PriceTypeCount(CPriceList* list) {
  if (CPricePrefs* prefs = OfficePricePrefs()) return prefs->GetPriceTypes()->GetNumItems();
  return list->GetPriceTypeSettings()->GetNumItems();
}

void TellBasedOnItself(CPriceObject* product) {
  const CString text = multidoc::ListMessage(price_list::kPriceListMessages, kBasedOnItselfItem,
                                             static_cast<const char*>(product->GetProdCode()),
                                             static_cast<const char*>(product->GetName()));
  Str255 message;
  plat::SetPString(message, plat::Utf8Cut(static_cast<const char*>(text), 255));
  DoStopAlert(message, 0);
}

// The product's own setting for the type, else the list's default one; a
// list without any settings (no price types at all) fails with 39 rather
// than answering from nothing.
CProdTypeSetting* SettingFor(CPriceObject* product, long type) {
  CProdTypeSetting* setting = product->GetSettingByID(type);
  if (!setting) Failure(kErrNoOwnTypeSetting, SpecifyMsg(kStoreMessageList, kErrNoOwnTypeSetting));
  return setting;
}

}  // namespace price_object_prices

using namespace price_object_prices;

// ---- The own setting's values, else the list's defaults.

short CPriceObject::GetRetailMode(long type) { return SettingFor(this, type)->GetRetailMode(); }

double CPriceObject::GetMargin(long type) { return SettingFor(this, type)->GetMargin(); }

double CPriceObject::GetFixedSell(long type) { return SettingFor(this, type)->GetFixedSell(); }

CSalesTaxGroupPtrs* CPriceObject::GetMySalesTaxGroup(long type) { return SettingFor(this, type)->GetTaxes(); }

CString CPriceObject::GetMyAccountCode(long type) { return SettingFor(this, type)->GetAccountCode(); }

// ---- Through group and list.

CSalesTaxGroupPtrs* CPriceObject::GetSalesTaxGroup(long type) {
  return GetPriceList()->GetObjSalesTaxGroup(this, type);
}

CString CPriceObject::GetAccountCode(long type) { return GetPriceList()->GetObjAccountCode(this, type); }

double CPriceObject::GetQtyDiscount(double quantity) { return GetPriceList()->GetQtyDiscount(this, quantity); }

// ---- Prices and margins.

double CPriceObject::GetRetail(long type) { return GetPriceList()->GetObjRetail(this, type, false); }

double CPriceObject::GetLocalRetail(long type) { return GetPriceList()->GetObjRetail(this, type, true); }

double CPriceObject::GetRetailBasedValue(long type) {
  CPriceList* list = GetPriceList();
  type = list->ResolvePriceID(type);
  const long basedOn = SettingFor(this, type)->GetBasedOnType();
  if (basedOn == 0 || basedOn == type) return GetCost();
  ++gCPriceObjectRecurrCount;
  if (gCPriceObjectRecurrCount > PriceTypeCount(list)) {
    // The chain came back on itself: the whole question is abandoned, and
    // the callers up the chain see the cancel without telling it again.
    gCPriceObjectRecurrCount = 0;
    if (gCPriceObjectWarnRecurr) TellBasedOnItself(this);
    Failure(kFailCancelled, 0);
  }
  double based = 0;
  try {
    based = GetLocalRetail(basedOn);
  } catch (const CException&) {
    gCPriceObjectRecurrCount = 0;
    throw;
  }
  --gCPriceObjectRecurrCount;
  return based;
}

double CPriceObject::GetCalcMargin(long type) {
  const double local = GetLocalRetail(type);
  if (IsMoneyNA(local)) return MONEY_VALUE_NA;
  if (local == 0) return 0.0;
  const double base = GetRetailBasedValue(type);
  if (IsMoneyNA(base)) return MONEY_VALUE_NA;
  return (local - base) / local;
}

double CPriceObject::GetModesMargin(long type) {
  switch (GetRetailMode(type)) {
    case kRetailFixedSell: return GetCalcMargin(type);
    case kRetailOwnMargin: return GetMargin(type);
    default: return GetPriceList()->GetObjMargin(this, type);
  }
}

double CPriceObject::GetCost() {
  const double stored = GetForeignCost();
  auto* list = dynamic_cast<CPriceList*>(GetContainerDocument());
  CExchangeRate* currency = list && !IsMoneyNA(stored) ? list->GetCostCurrency() : nullptr;
  return currency ? currency->ConvertToLocal(stored) : stored;
}

CExchangeRate* CPriceObject::GetCurrency(long type) {
  CPrListTypeSetting* setting = GetPriceList()->GetPrListTypeSetting(type);
  return setting ? setting->GetCurrency() : nullptr;
}

// ---- Taxes.

CString CPriceObject::GetTaxCodes(long type) {
  CSalesTaxGroupPtrs* taxes = GetSalesTaxGroup(type);
  return taxes ? CString(taxes->GetTaxCodes()) : CString();
}

double CPriceObject::GetGSTValue(long type) {
  CSalesTaxGroupPtrs* taxes = GetSalesTaxGroup(type);
  if (!taxes) return MONEY_VALUE_NA;
  const long chargedOn = taxes->GetBasedPriceType(GetPriceList()->ResolvePriceID(type));
  return taxes->GetTaxValue(GetRetail(chargedOn), nullptr);
}

double CPriceObject::GetAfterGSTValue(long type) {
  const double tax = GetGSTValue(type);
  if (IsMoneyNA(tax)) return MONEY_VALUE_NA;
  const double retail = GetRetail(type);
  if (IsMoneyNA(retail)) return MONEY_VALUE_NA;
  return ExactMoneySum(retail, tax);
}
