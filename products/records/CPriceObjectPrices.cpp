// A product's prices for one price type: the values of its own setting or
// the list's default one, the answers the price list cascades through group
// and list, and the chain of based-on price types.

#include "prefs/CNumberFormat.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "util/text/NumberText.h"

short gCPriceObjectRecurrCount = 0;
bool gCPriceObjectWarnRecurr = true;

short CPriceObject::GetRetailMode(long type) { return GetSettingByID(type)->GetRetailMode(); }
double CPriceObject::GetMargin(long type) { return GetSettingByID(type)->GetMargin(); }
double CPriceObject::GetFixedSell(long type) { return GetSettingByID(type)->GetFixedSell(); }
CSalesTaxGroupPtrs* CPriceObject::GetMySalesTaxGroup(long type) { return GetSettingByID(type)->GetTaxes(); }
CString CPriceObject::GetMyAccountCode(long type) { return GetSettingByID(type)->GetAccountCode(); }
CSalesTaxGroupPtrs* CPriceObject::GetSalesTaxGroup(long) { return nullptr; }
CString CPriceObject::GetAccountCode(long) { return CString(); }
double CPriceObject::GetQtyDiscount(double) { return 0.0; }
double CPriceObject::GetRetail(long) { return MONEY_VALUE_NA; }
double CPriceObject::GetLocalRetail(long) { return MONEY_VALUE_NA; }
double CPriceObject::GetRetailBasedValue(long) { return MONEY_VALUE_NA; }
double CPriceObject::GetCalcMargin(long) { return MONEY_VALUE_NA; }
double CPriceObject::GetModesMargin(long) { return MONEY_VALUE_NA; }
double CPriceObject::GetCost() { return GetForeignCost(); }
CExchangeRate* CPriceObject::GetCurrency(long) { return nullptr; }
CString CPriceObject::GetTaxCodes(long) { return CString(); }
double CPriceObject::GetGSTValue(long) { return MONEY_VALUE_NA; }
double CPriceObject::GetAfterGSTValue(long) { return MONEY_VALUE_NA; }
