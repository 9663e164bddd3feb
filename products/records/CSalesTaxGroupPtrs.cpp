/*
 * Resolves a group of tax references against the office's tax list, which lives in the price
 * preferences. Each entry holds just a code, so rates and modes are looked up anew at every
 * question and follow the office's changes. The default makers at the end fill a list or group
 * from the locale.
 */
#include "products/records/CSalesTaxGroupPtrs.h"

#include <string>

#include "prefs/CLocale.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "store/objects/StoreIds.h"

CSalesTaxGroupPtrs::CSalesTaxGroupPtrs(CSalesTaxGroupEnsam& group) {
  // Going through GetNthTax makes a bad entry fail here; only the code is kept.
  for (long i = 1; i <= group.GetNumItems(); ++i) Append(new CSalesTaxPtr(group.GetNthTax(i)->GetTaxCode()));
}

CSalesTaxGroupEnsam* CSalesTaxGroupPtrs::GetAllTaxList() {
  CPricePrefs* prefs = OfficePricePrefs();
  return prefs ? prefs->GetTaxes() : nullptr;
}

CSalesTax* CSalesTaxGroupPtrs::FindRealObjectByCode(const char* code) {
  CSalesTaxGroupEnsam* office = GetAllTaxList();
  return office ? office->FindTaxByCode(code) : nullptr;
}

CSalesTax* CSalesTaxGroupPtrs::FindRealObject(long n) {
  return FindRealObjectByCode(static_cast<CSalesTaxPtr*>(NthItem(n))->GetTaxCode());
}

bool CSalesTaxGroupPtrs::HasValidPtrs() {
  for (long i = 1; i <= GetNumItems(); ++i)
    if (!FindRealObject(i)) return false;
  return true;
}

CSalesTax* CSalesTaxGroupPtrs::GetNthTax(long n) {
  CSalesTax* real = FindRealObject(n);
  if (!real) FailStore(kErrNoObjectAtIndex);
  return real;
}

bool CSalesTaxGroupPtrs::HasTaxCode(const char* code) { return FindRealObjectByCode(code) != nullptr; }

long CSalesTaxGroupPtrs::GetBasedPriceType(long type) {
  CSalesTax* first = IsEmpty() ? nullptr : FindRealObject(1);
  // An empty group, or a first tax the office lacks, leaves the asked type unchanged.
  return first ? first->GetBasedPriceType(type) : type;
}

double CSalesTaxGroupPtrs::GetTaxValue(double amount, const char* code) {
  return SumTaxes(amount, code, [](CSalesTaxGroup* group, long n) {
    // Uses FindRealObject and not GetNthTax, so a missing tax makes the sum not available instead
    // of failing.
    return static_cast<CSalesTaxGroupPtrs*>(group)->FindRealObject(n);
  });
}

// Compares code and rate place by place, so the same taxes in another order differ. A reference
// the office lacks makes the groups unequal, even a group and itself; two empty groups are equal.
bool EqualSalesTaxGroup(CSalesTaxGroupPtrs& a, CSalesTaxGroupPtrs& b) {
  if (a.GetNumItems() != b.GetNumItems()) return false;
  for (long i = 1; i <= a.GetNumItems(); ++i) {
    CSalesTax* x = a.FindRealObject(i);
    CSalesTax* y = b.FindRealObject(i);
    if (!x || !y || x->GetTaxRate() != y->GetTaxRate()) return false;
    if (std::string(static_cast<const char*>(x->GetTaxCode())) != static_cast<const char*>(y->GetTaxCode()))
      return false;
  }
  return true;
}

void MakeDefaultTaxList(CObjectList* list, double rate) {
  if (!list) return;
  // Emptied before the locale is checked, so without a locale the list ends up empty.
  list->DisposeItems();
  CLocale* locale = CLocale::Current();
  if (!locale) return;
  for (short which = 1; which <= 2; ++which) {
    if (locale->GetTaxCode(which).IsEmpty()) continue;
    auto* tax = new CSalesTax;
    tax->SetTaxCode(locale->GetTaxCode(which));
    tax->SetName(locale->GetTaxName(which));
    // The given rate is the first tax's only.
    tax->SetTaxRate(which == 1 && rate != 0 ? rate : locale->GetTaxRate(which));
    list->Append(tax);
  }
}

void MakeDefaultTaxGroup(CSalesTaxGroupEnsam* group, double rate) { MakeDefaultTaxList(group, rate); }

void MakeDefaultTaxGroup(CSalesTaxGroupPtrs* group) {
  if (!group) return;
  CSalesTaxGroupEnsam* office = CSalesTaxGroupPtrs::GetAllTaxList();
  // An empty office list is filled first, so that the code appended below can be found in it. A
  // list with taxes is left alone.
  if (office && office->IsEmpty()) MakeDefaultTaxList(office, 0);
  CLocale* locale = CLocale::Current();
  group->Append(new CSalesTaxPtr(locale ? static_cast<const char*>(locale->GetTaxCode(1)) : ""));
}
