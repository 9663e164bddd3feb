#pragma once
// A product line of a quote or invoice page: a stored-price entry with the
// line's discount, the list values it was priced from, an optional stored
// cost and list value, an account code and when its product last changed.

#include "catalogue/records/CStoredPriceEntry.h"
#include "products/records/CPriceObject.h"

class CPriceList;
class CPriceObject;
class CPriceObjectClip;

constexpr unsigned short kTagQuoteEntry = 55;
constexpr OSType kAEClassQuoteEntry = FourCC("qntO");
constexpr short kClassCQuoteEntry = 12001;

class CQuoteEntry : public CStoredPriceEntry {
 public:
  CQuoteEntry();
  CQuoteEntry(unsigned short tag, OSType aeClass);
  CQuoteEntry(const CQuoteEntry& other) = default;
  ~CQuoteEntry() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CQuoteEntry* Copy() override { return new CQuoteEntry(*this); }

  // The stored-price entry, then the line's thirteen fields; every older
  // layout is read.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  void SetFixedName(bool on) { fixedName = on; }

  // The numbered fields an export writes for the line (1 to 15); the cost
  // and the cost of the quantity only for a user who may see costs.
  CString ExportPart(short field) override;
  // The line's information dialog; false when it was cancelled or there is
  // none.
  bool OpenInfoDoc(CBaseDoc* doc, bool show) override;
  // The source product's own window when the line has its product;
  // otherwise the catalogue item's Get Info, which offers to find it.
  virtual bool FindAndShowSourceInfo(CBaseDoc* doc);

  // The suggestions text of the line's product, found by its code in its
  // price list while that list is open; empty otherwise.
  CString GetListSuggestions() override;
  // The line's product: the linked one, or the one its open source price
  // list holds under the line's code, which is then linked; null when the
  // line has no source document, its list is not open or the list no
  // longer holds the code.
  CPriceObject* GetObject() override;
  // The open price list whose file is the line's source file, or null.
  using CStoredPriceEntry::GetListDocument;
  CPriceList* GetListDocument();
  // Takes the product's prices for every price type of the office, its
  // price at the line's own price type and its taxes.
  void UpdateFromProduct(CPriceObject* product);

  // The line total: quantity × the unit price after discount as the exact
  // decimal product, rounded to money; not available when the unit price is.
  double GetQtyPrice(long priceType) override;
  // GetQtyPrice at the line's own price type.
  virtual double GetLineTotal();
  // The discount per unit of the own price type's retail: the retail less
  // the net unit price (not rounded), or the retail × the rate rounded to
  // money; 0 when the retail is not available.
  virtual double GetDiscountTTL();
  // The discount as a rate; in net-price mode rounded to four places, and
  // 0 for a retail of 0 or not available.
  virtual double GetDiscount();
  // Shown and not zero in its own mode.
  virtual bool ShouldDisplayDiscount();
  virtual double GetUnitAfterDiscount(long priceType);
  // The stored list value while the line has one (for its own price type,
  // or any type while it is of type 1); a line without a source file its
  // own retail; otherwise its product's list value.
  double GetListValue(long priceType) override;
  // The stored cost while the line has one, else the product's list cost.
  double GetListCost() override;
  // The tax for one tax code (all codes for null) on the price its group is
  // based on; 0 instead of not available for a line with a fixed name.
  double GetGSTValue(const char* code) override;
  // One unit's tax, and the unit with it; not available without a group.
  virtual double GetGSTUnit();
  virtual double GetAfterGSTUnit();
  // The discount per unit with its tax.
  virtual double GetAfterGSTDiscount();
  // The unit price after discount less the cost; not available when either
  // is.
  virtual double GetMargin();
  // The margin as a share of the unit price after discount; 1 when either
  // is not available or the unit price is 0.
  virtual double GetMarginPcnt();
  // The line's product's update time; 0 without one.
  virtual long long GetListUpdated();
  // Whether the line's price is its list's: kept in the line and told to
  // the pane when it changes.
  virtual void CheckCurrentRetail();
  // Takes the product's current price when the line has its product.
  virtual void UpdateRetail();
  // A new quantity; true when it changed the list price and the line took
  // the new one.
  virtual bool CheckIfNewQtyChangesRetail(double qty);
  // The line's own account code while it keeps its own tax and account;
  // otherwise its product's, taken into the line.
  virtual CString GetAccountCode();
  virtual CString GetListAccountCode();
  // The tax codes text of the line's own group; empty without one.
  CString GetTaxCodes() override;
  // The stored cost when there is one; else 0 for a line typed in, and the
  // product's cost (in the price type's currency) for a line made from one,
  // not available while that product cannot be found.
  double GetCost() override;
  // The product code printed for the line.
  virtual CString GetDrawProdCode() { return GetProdCode(); }
  // The supplier lines of the line's product (a linked price-list
  // product's), empty without one.
  virtual CString GetSupplierText();
  // The currency code of the line's price type: the stored price's symbol,
  // empty for the office's own currency.
  virtual CString GetCurrencyCode();

  // A line of a product's variation (not stored).
  bool IsVariationLine() const { return variationLine; }
  void SetVariationLine(bool on) { variationLine = on; }


  bool SamePriceAsList() const { return samePriceAsList; }
  short GetDiscountMode() const { return discountMode; }
  double GetDiscountRate() const { return discountRate; }
  double GetNetUnitPrice() const { return netUnitPrice; }
  // Mode 0: `value` is the rate and the net unit price is cleared; any
  // other mode the reverse.
  void SetDiscount(short mode, double value);
  bool GetShowDiscount() const { return showDiscount; }
  void SetShowDiscount(bool on) { showDiscount = on; }
  long long GetUpdated() const { return listUpdated; }
  void SetListUpdated(long long when) { listUpdated = when; }
  bool GetStoredCost() const { return hasStoredCost; }
  double GetStoredCostValue() const { return storedCost; }
  void SetStoredCost(double cost, bool has) { storedCost = cost; hasStoredCost = has; }
  bool GetStoredListValue() const { return hasStoredListValue; }
  double GetStoredListValueAmount() const { return storedListValue; }
  void SetStoredListValue(double value, bool has) { storedListValue = value; hasStoredListValue = has; }
  double GetListValueAtPriceType() const { return listValueAtPriceType; }
  double GetListValueAtTaxBase() const { return listValueAtTaxBase; }
  void SetListValues(double atPriceType, double atTaxBase) {
    listValueAtPriceType = atPriceType;
    listValueAtTaxBase = atTaxBase;
  }
  double GetListQtyDiscount() const { return listQtyDiscount; }
  void SetListQtyDiscount(double discount) { listQtyDiscount = discount; }
  CString& GetMyAccountCode() { return accountCode; }
  void SetAccountCode(const CString& code) { accountCode = code; }

 private:
  unsigned char samePriceAsList = false;
  unsigned char showDiscount = true;
  short discountMode = 0;
  double netUnitPrice = 0.0;
  double discountRate = 0.0;
  long long listUpdated = 0;
  double storedCost = 0.0;
  double listValueAtPriceType = 0.0;
  double listValueAtTaxBase = 0.0;
  double storedListValue = 0.0;
  double listQtyDiscount = 0.0;
  unsigned char hasStoredCost = false;
  unsigned char hasStoredListValue = false;
  CString accountCode;
  bool variationLine = false;
};

// Makes a quote line for tag 55, nothing else.
CDBObject* MakeQuoteEntry(unsigned short tag, long masterData);
// The tax sources of a mixed-tax line: plain stored-price entries stored
// under the bundle item's tag and class (56, 'bntO').
CDBObject* CQuoteEntry_gstSources(unsigned short tag, long masterData);
