#pragma once
// A tax item that keeps its own retail price and quantity and a stored copy
// of its product's price for every price type of the office, so that a line
// keeps its prices while its price list is closed or gone.

#include <array>
#include <memory>
#include <vector>

#include "catalogue/records/CCatTaxObject.h"

class CCustomCurrency;

// One price type's stored price: 16 bytes in a stream (id i32, retail
// double, symbol-before byte, three symbol bytes as they are).
struct StoredPrice {
  long priceTypeID = 0;
  double retail = 0.0;
  unsigned char symbolBefore = 0;
  // A zero first byte: the price type has no currency of its own.
  std::array<unsigned char, 3> symbol = {0, 0, 0};

  bool operator==(const StoredPrice&) const = default;
};

// The search rule of the stored prices: 0 (a match) when the price type ids
// are equal, 1 otherwise.
int FindStoredPrice(const StoredPrice& a, const StoredPrice& b);

class CStoredPriceEntry : public CCatTaxObject {
 public:
  CStoredPriceEntry();
  CStoredPriceEntry(unsigned short tag, OSType aeClass);
  CStoredPriceEntry(const CStoredPriceEntry& other);
  ~CStoredPriceEntry() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CStoredPriceEntry* Copy() override;

  // The tax item part, then keep own tax, follows list, retail, quantity,
  // a flag and the stored prices; read from version 64, older streams
  // keep the defaults. A line whose price type the office no longer has
  // goes to type 1 at the price it had, and its record is saved again.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  double GetQty() override { return quantity; }
  virtual void SetQty(double qty) { quantity = qty; }
  // The stored price of the type when there is one and the type is not 1;
  // the retail field otherwise.
  double GetRetail(long priceType) override;
  // The retail field, and the stored price of that type when there is one;
  // broadcasts 2018.
  virtual void SetRetail(double value, long priceType);
  // GetRetail times the quantity, not rounded; not available when the
  // retail is not.
  double GetQtyPrice(long priceType) override;
  // Without a source document the line's own price.
  double GetListValue(long priceType) override;
  // One stored price per office price type, from the list's values and
  // currencies. An entry of price type 1 takes the last type whose value
  // is its retail, without a notice.
  virtual void FillRetailList();
  // Exempt: no tax group at all.
  virtual bool GetTaxExempt() { return GetSalesTaxGroup() == nullptr; }
  // Keeps the choice as the entry's own: exempt drops the own group, not
  // exempt copies the product's again.
  virtual void SetTaxExempt(bool exempt);
  // The item's copies, then the stored prices (kept while the entry does
  // not follow its list and has a price) and the product's taxes.
  void UpdateStoredListInfo() override;
  // A stored currency symbol of the price type comes first.
  const NumberPattern* GetNumberFormat(bool withCurrency, long priceType) override;
  virtual bool GetStoredTaxAcct() { return keepOwnTax; }
  virtual void SetStoredTaxAcct(bool keep) { keepOwnTax = keep; }
  virtual bool GetFollowsList() { return followsList; }
  virtual void SetFollowsList(bool follows) { followsList = follows; }

  bool HasStoredPrices() const { return hasStoredPrices; }
  const std::vector<StoredPrice>& GetStoredPrices() const { return storedPrices; }
  // Null removes them.
  void SetStoredPrices(const std::vector<StoredPrice>* prices);

 protected:
  // The stored-price items as the stream holds them: `itemSize` 16, or 12
  // (id and retail only) before version 62.
  void LoadStoredPrices(CDBStream* stream, long itemSize);
  void ConvertGonePriceType();

  bool hasStoredPrices = false;
  std::vector<StoredPrice> storedPrices;
  unsigned char keepOwnTax = false;
  unsigned char followsList = false;
  double retail;
  double quantity = 1.0;
  // Made from a stored symbol on demand, and reused.
  std::unique_ptr<CCustomCurrency> storedCurrency;
};
