/*
 * Holds what both kinds of tax group share: the entry factory, the joined codes and the running
 * tax sum. A derived group passes SumTaxes its own way of fetching the n-th tax.
 */
#include "products/records/CSalesTaxGroup.h"

#include <string>

#include "prefs/CLocale.h"
#include "products/records/CSalesTax.h"
#include "util/text/NumberText.h"

CDBObject* MakeSalesTaxEntry(unsigned short tag, long) {
  if (tag == kTagSalesTax) return new CSalesTax;
  if (tag == kTagSalesTaxPtr) return new CSalesTaxPtr;
  return nullptr;
}

CSalesTaxGroup::CSalesTaxGroup() : CObjectList(kTagSalesTaxGroup, kAEClassObjectList, true, false, false, false) {
  SetMasterProc(MakeSalesTaxEntry);
}

CString& CSalesTaxGroup::GetTaxCodes() {
  std::string codes;
  for (long i = 1; i <= GetNumItems(); ++i) {
    if (i > 1) codes += ',';
    codes += static_cast<const char*>(static_cast<CSalesTaxPtr*>(NthItem(i))->GetTaxCode());
  }
  if (IsEmpty() && CLocale::Current()) codes = static_cast<const char*>(CLocale::Current()->GetSpecialTaxCode());
  taxCodes = CString(codes.c_str());
  return taxCodes;
}

double CSalesTaxGroup::SumTaxes(double amount, const char* code, CSalesTax* (*nth)(CSalesTaxGroup*, long)) {
  if (IsMoneyNA(amount)) return MONEY_VALUE_NA;
  double before = 0;  // what the taxes before this one came to
  for (long i = 1; i <= GetNumItems(); ++i) {
    CSalesTax* tax = nth(this, i);
    if (!tax) return MONEY_VALUE_NA;
    // Each tax is offered the plain amount and the amount plus earlier taxes. On 100, a 5 % tax on
    // net gives 5; a compound 10 % tax then takes 105 and gives 10.5, in total 15.5.
    const double value = tax->GetTaxValue(amount, ExactMoneySum(amount, before));
    if (code && std::string(static_cast<const char*>(tax->GetTaxCode())) == code) return value;
    before = ExactMoneySum(before, value);
  }
  return code && *code ? 0 : before;
}
