#pragma once
// A self-contained tax group that owns copies of its taxes, so that what a
// stored quote charges does not move when the office's list changes. The
// office's own list is one, made with the follow flag clear.

#include "products/records/CSalesTaxGroup.h"

class CSalesTaxGroupPtrs;

class CSalesTaxGroupEnsam : public CSalesTaxGroup {
 public:
  // With `follow` set a tax fetched through GetNthTax takes the name, rate
  // and mode of the office's tax with its code first.
  explicit CSalesTaxGroupEnsam(unsigned char follow);
  CSalesTaxGroupEnsam(const CSalesTaxGroupEnsam& other) = default;
  // A copy of the office's tax for each reference, in order; fails with 49
  // on a code the office lacks, before anything is built.
  CSalesTaxGroupEnsam(CSalesTaxGroupPtrs& refs, unsigned char follow);
  [[nodiscard]] CSalesTaxGroupEnsam* Copy() override { return new CSalesTaxGroupEnsam(*this); }

  long GetBasedPriceType(long type) override;
  double GetTaxValue(double amount, const char* code) override;
  // Fails with 30 when there is no n-th tax.
  CSalesTax* GetNthTax(long n) override;
  bool HasTaxCode(const char* code) override;
  // The first of its own taxes with the code, or null.
  CSalesTax* FindTaxByCode(const char* code);

  bool GetFollow() const { return follow; }

 private:
  unsigned char follow = false;
};
