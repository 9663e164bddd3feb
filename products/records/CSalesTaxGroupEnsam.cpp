/*
 * Keeps a tax group with its own copies of the taxes, found by code. Sums and the based price type
 * go through GetNthTax, so a following group refreshes each tax from the office's list just before
 * use.
 */
#include "products/records/CSalesTaxGroupEnsam.h"

#include <string>

#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/objects/StoreIds.h"

namespace {

bool SameTaxCode(CSalesTaxPtr* tax, const char* code) {
  return code && std::string(static_cast<const char*>(tax->GetTaxCode())) == code;
}

}  // namespace

CSalesTaxGroupEnsam::CSalesTaxGroupEnsam(unsigned char follow) : follow(follow) {}

CSalesTaxGroupEnsam::CSalesTaxGroupEnsam(CSalesTaxGroupPtrs& refs, unsigned char follow) : follow(follow) {
  // Every reference is resolved before the first copy is made, so the second loop can use the
  // results without a null check.
  for (long i = 1; i <= refs.GetNumItems(); ++i)
    if (!refs.FindRealObject(i)) Failure(kErrTaxNotInOffice, SpecifyMsg(kDataErrorList, kErrTaxNotInOffice));
  for (long i = 1; i <= refs.GetNumItems(); ++i) Append(refs.FindRealObject(i)->Copy());
}

CSalesTax* CSalesTaxGroupEnsam::GetNthTax(long n) {
  auto* tax = dynamic_cast<CSalesTax*>(NthItem(n));
  if (!tax) FailStore(kErrNoObjectAtIndex);
  CSalesTaxGroupEnsam* office = CSalesTaxGroupPtrs::GetAllTaxList();
  // The office's list never refreshes from itself. The values are written into this group's own
  // tax and stay there; a code the office lacks leaves the tax as it was.
  if (follow && office && office != this) {
    if (CSalesTax* real = office->FindTaxByCode(tax->GetTaxCode())) {
      tax->SetName(real->GetName());
      tax->SetTaxRate(real->GetTaxRate());
      tax->SetBasedMode(real->GetBasedMode());
    }
  }
  return tax;
}

// Reads the entries directly, without the refresh of GetNthTax, and passes over entries that are
// mere references.
CSalesTax* CSalesTaxGroupEnsam::FindTaxByCode(const char* code) {
  for (long i = 1; i <= GetNumItems(); ++i) {
    auto* tax = dynamic_cast<CSalesTax*>(NthItem(i));
    if (tax && SameTaxCode(tax, code)) return tax;
  }
  return nullptr;
}

long CSalesTaxGroupEnsam::GetBasedPriceType(long type) {
  return IsEmpty() ? type : GetNthTax(1)->GetBasedPriceType(type);
}

double CSalesTaxGroupEnsam::GetTaxValue(double amount, const char* code) {
  return SumTaxes(amount, code, [](CSalesTaxGroup* group, long n) {
    return static_cast<CSalesTaxGroupEnsam*>(group)->GetNthTax(n);
  });
}

bool CSalesTaxGroupEnsam::HasTaxCode(const char* code) { return FindTaxByCode(code) != nullptr; }
