#pragma once
// An ordered group of taxes: what a price list, product group, product,
// catalogue item or quote line charges. Both kinds of group hold entries of
// either class (114 a tax, 115 a reference) and answer the same questions.

#include "framework/core/CString.h"
#include "store/objects/CObjectList.h"

class CSalesTax;

constexpr unsigned short kTagSalesTaxGroup = 116;
// A reference group's tax is missing from the office's list.
constexpr short kErrTaxNotInOffice = 49;

class CSalesTaxGroup : public CObjectList {
 public:
  CSalesTaxGroup();
  CSalesTaxGroup(const CSalesTaxGroup& other) = default;

  // The price type on whose price the group's taxes are charged when a
  // price of `type` is asked for: only the first tax decides.
  virtual long GetBasedPriceType(long type) = 0;
  // With a null or empty code the group's total tax on `amount`; with a
  // code that one tax's value (compound taxes see those before it), 0
  // when no tax has it. Not available in, not available out.
  virtual double GetTaxValue(double amount, const char* code) = 0;
  // 1-based.
  virtual CSalesTax* GetNthTax(long n) = 0;
  virtual bool HasTaxCode(const char* code) = 0;
  // The codes joined by "," (the locale's no-tax text for an empty
  // group), valid until the next call.
  virtual CString& GetTaxCodes();

 protected:
  // Walks the taxes in order, as fetched by `nth`; null from it means
  // not available.
  double SumTaxes(double amount, const char* code, CSalesTax* (*nth)(CSalesTaxGroup*, long));

  CString taxCodes;
};

// The factory of tax groups: 114 and 115, nothing else.
CDBObject* MakeSalesTaxEntry(unsigned short tag, long masterData);
