#pragma once
// A tax group of references by code into the office's list, so that a
// change of an office tax reaches every price list, group and product at
// once. Every question is asked of the office's list.

#include "products/records/CSalesTaxGroup.h"

class CSalesTaxGroupEnsam;

class CSalesTaxGroupPtrs : public CSalesTaxGroup {
 public:
  CSalesTaxGroupPtrs() = default;
  CSalesTaxGroupPtrs(const CSalesTaxGroupPtrs& other) = default;
  // One reference per tax of `group`, for editing; never stored.
  explicit CSalesTaxGroupPtrs(CSalesTaxGroupEnsam& group);
  [[nodiscard]] CSalesTaxGroupPtrs* Copy() override { return new CSalesTaxGroupPtrs(*this); }

  long GetBasedPriceType(long type) override;
  // Not available when a code is missing from the office's list.
  double GetTaxValue(double amount, const char* code) override;
  // The office's tax of the n-th code; fails with 30 when it has none.
  CSalesTax* GetNthTax(long n) override;
  // Whether the office's list has the code.
  bool HasTaxCode(const char* code) override;

  CSalesTax* FindRealObject(long n);
  CSalesTax* FindRealObjectByCode(const char* code);
  // Whether every code is in the office's list.
  bool HasValidPtrs();
  // The office's list (the open properties file's), or null.
  static CSalesTaxGroupEnsam* GetAllTaxList();
};

// Whether both charge the same office taxes at the same rates, position by
// position; names and modes are not compared.
bool EqualSalesTaxGroup(CSalesTaxGroupPtrs& a, CSalesTaxGroupPtrs& b);

// The locale's default taxes in place of the list's entries: its first
// tax at `rate` (the locale's rate when `rate` is 0), then its second tax
// when it has one. Nothing for a null list.
void MakeDefaultTaxList(CObjectList* list, double rate);
void MakeDefaultTaxGroup(CSalesTaxGroupEnsam* group, double rate);
// A reference to the locale's first default tax, the office's list filled
// with the defaults first when it is empty.
void MakeDefaultTaxGroup(CSalesTaxGroupPtrs* group);
