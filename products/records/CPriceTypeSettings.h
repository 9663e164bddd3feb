#pragma once
// What one price type costs, set at three levels, each keyed by the price
// type's id (the element id): the price list's setting (margin, taxes,
// account code, rounding, currency, based-on type), the product group's
// (margin, taxes, account code) and the product's own (retail mode, margin,
// fixed sell, taxes, account code, based-on type). Each owns its tax group.

#include <memory>

#include "framework/core/CString.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/objects/CDBEventObj.h"

class CExchangeRate;
class CPriceList;
class CPriceType;
class CPropsDoc;

constexpr unsigned short kTagPrListTypeSetting = 16705;
constexpr unsigned short kTagProdTypeSetting = 16706;
constexpr unsigned short kTagPrGroupTypeSetting = 16707;

// Retail modes of a product's setting.
constexpr short kRetailFixedSell = 0;
constexpr short kRetailOwnMargin = 1;
constexpr short kRetailListMargin = 2;

// A currency as list settings of versions 62 to 65 held it.
struct PrListOldCurrency {
  bool symbolBefore = true;
  CString code;
  double rate = 1.0;
};

// The office currency of the old currency's code (added when missing)
// takes the old rate and symbol placement while its own rate is exactly
// 1.0, in the office file when it can be written, else in this program's
// copy. Nothing for an empty code or without an office.
void TakeOldCurrencyIntoOffice(const PrListOldCurrency& old);

class CPrListTypeSetting : public CDBEventObj {
 public:
  // Zero margin, rounding and based-on type, empty codes and taxes.
  CPrListTypeSetting();
  // The type's name and id, its taxes the locale's first default tax.
  explicit CPrListTypeSetting(CPriceType& type);
  CPrListTypeSetting(const CPrListTypeSetting& other);
  [[nodiscard]] CPrListTypeSetting* Copy() override { return new CPrListTypeSetting(*this); }

  long GetID() const { return elementID; }
  double GetMargin() const { return margin; }
  void SetMargin(double value) { margin = value; }
  double GetRoundUp() const { return roundUp; }
  void SetRoundUp(double value) { roundUp = value; }
  double GetRoundDown() const { return roundDown; }
  void SetRoundDown(double value) { roundDown = value; }
  double GetRoundTo() const { return roundTo; }
  void SetRoundTo(double value) { roundTo = value; }
  CString& GetAccountCode() { return accountCode; }
  void SetAccountCode(const char* code) { accountCode = CString(code); }
  // 0: prices of this type come from the product's cost.
  long GetBasedOnType() const { return basedOnType; }
  void SetBasedOnType(long type) { basedOnType = type; }
  CSalesTaxGroupPtrs* GetTaxes() { return taxes.get(); }
  // Empty for local money.
  CString& GetCurrencyCode() { return currencyCode; }
  void SetCurrencyCode(const char* code) { currencyCode = CString(code); }
  // The office's currency of the code (added at rate 1.0 and saved when
  // the office lacks it); null for an empty code or without a properties
  // file.
  CExchangeRate* GetCurrency();

  // From version 48 the object part, id, based-on type and taxes; then
  // margin and account code; from 36 the two tolerances; from 79 the
  // round-to step; 62-65 an optional old currency; from 66 the code.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  void TakeOldCurrency(const PrListOldCurrency& old);

  double margin = 0;
  double roundUp = 0;
  double roundDown = 0;
  double roundTo = 0;
  CString accountCode;
  std::unique_ptr<CSalesTaxGroupPtrs> taxes;
  long basedOnType = 0;
  CString currencyCode;
};

class CProdTypeSetting : public CDBEventObj {
 public:
  // Mode 2, margin 1.0, fixed sell 0, no own taxes.
  CProdTypeSetting();
  // The price list's default product setting for its type: mode 2, fixed
  // sell 0, the list's margin, account code and based-on type, no taxes.
  explicit CProdTypeSetting(CPrListTypeSetting& list);
  CProdTypeSetting(const CProdTypeSetting& other);
  [[nodiscard]] CProdTypeSetting* Copy() override { return new CProdTypeSetting(*this); }

  long GetID() const { return elementID; }
  short GetRetailMode() const { return retailMode; }
  void SetRetailMode(short mode) { retailMode = mode; }
  double GetMargin() const { return margin; }
  void SetMargin(double value) { margin = value; }
  double GetFixedSell() const { return fixedSell; }
  void SetFixedSell(double value) { fixedSell = value; }
  CString& GetAccountCode() { return accountCode; }
  void SetAccountCode(const char* code) { accountCode = CString(code); }
  long GetBasedOnType() const { return basedOnType; }
  void SetBasedOnType(long type) { basedOnType = type; }
  // Null when the group's or the list's taxes apply.
  CSalesTaxGroupPtrs* GetTaxes() { return taxes.get(); }
  // Takes the group; null drops the own taxes.
  void SetTaxes(CSalesTaxGroupPtrs* group) { taxes.reset(group); }
  // Whether the setting of a product in group `groupID` says nothing
  // beyond the list's default product setting for its type.
  bool SameAsPriceLists(CPriceList* list, long groupID);

  // Object part, id, based-on type, fixed sell, margin, mode (i16),
  // account code, a flag and the taxes when set.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  short retailMode = kRetailListMargin;
  double margin = 1.0;
  double fixedSell = 0;
  CString accountCode;
  std::unique_ptr<CSalesTaxGroupPtrs> taxes;
  long basedOnType = 0;
};

class CPrGroupTypeSetting : public CDBEventObj {
 public:
  // Margin 1.0 (no margin of its own), no account code, no own taxes.
  CPrGroupTypeSetting();
  // The list's margin, account code and a copy of its taxes.
  explicit CPrGroupTypeSetting(CPrListTypeSetting& list);
  CPrGroupTypeSetting(const CPrGroupTypeSetting& other);
  [[nodiscard]] CPrGroupTypeSetting* Copy() override { return new CPrGroupTypeSetting(*this); }

  long GetID() const { return elementID; }
  double GetMargin() const { return margin; }
  void SetMargin(double value) { margin = value; }
  CString& GetAccountCode() { return accountCode; }
  void SetAccountCode(const char* code) { accountCode = CString(code); }
  CSalesTaxGroupPtrs* GetTaxes() { return taxes.get(); }
  void SetTaxes(CSalesTaxGroupPtrs* group) { taxes.reset(group); }
  // Whether the setting says nothing beyond what the list gives: its
  // margin 1.0 or the list's, its account code empty or the list's, and no
  // own taxes or taxes equal to the list's.
  bool SameAsPriceLists(CPriceList* list);

  // Object part, id, margin, account code, a flag and the taxes when set.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  double margin = 1.0;
  CString accountCode;
  std::unique_ptr<CSalesTaxGroupPtrs> taxes;
};

// The 1-based place of the price type id among the office's price types;
// 0 when absent or without a properties file.
long PropPTypeID2Index(long id);

// The settings lists' factories: each makes its one class only.
CDBObject* CPriceList_priceTypeSettings(unsigned short tag, long masterData);
CDBObject* CPriceObject_prodTypeSettings(unsigned short tag, long masterData);
CDBObject* CProdGroup_pGrpTypeSettings(unsigned short tag, long masterData);
