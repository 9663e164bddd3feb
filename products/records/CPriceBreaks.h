#pragma once
// Quantity discounts: from 10 pieces 10 % off, from 50 pieces 15 % off. A
// product, a product group and a price list may each hold a table; the
// owner writes a one-byte flag before the table's stored form.

#include <memory>

#include "store/objects/CObjectList.h"

constexpr unsigned short kTagQtyDiscount = 16728;

class CQtyDiscount : public CDBObject {
 public:
  CQtyDiscount() : CDBObject(kTagQtyDiscount) {}
  CQtyDiscount(double qty, double disc) : CDBObject(kTagQtyDiscount), quantity(qty), discount(disc) {}
  CQtyDiscount(const CQtyDiscount&) = default;
  [[nodiscard]] CQtyDiscount* Copy() override { return new CQtyDiscount(*this); }

  // The break applies from this quantity on.
  double GetQuantity() const { return quantity; }
  void SetQuantity(double qty) { quantity = qty; }
  // A fraction: 0.1 is 10 %.
  double GetDiscount() const { return discount; }
  void SetDiscount(double disc) { discount = disc; }

  // Tag, quantity, discount (doubles).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  double quantity = 0;
  double discount = 0;
};

class CPriceBreaks {
 public:
  CPriceBreaks();
  // A copy of every break.
  CPriceBreaks(const CPriceBreaks& other);
  CPriceBreaks& operator=(const CPriceBreaks&) = delete;
  virtual ~CPriceBreaks();
  [[nodiscard]] virtual CPriceBreaks* Copy() { return new CPriceBreaks(*this); }

  // Owns its breaks; makes only CQtyDiscount.
  CObjectList* GetPriceBreaksList() { return breaks.get(); }
  // 1-based; fails with 30 when there is none.
  CQtyDiscount* GetPriceBreak(long n);
  void DeletePriceBreak(long n);
  // Appends (10, 0.1) to an empty table, else the last break's quantity
  // plus 5 at 10 %. Answers the new break.
  CQtyDiscount* AddPriceBreak();
  // The discount of the last break at or below |quantity|, walking in list
  // order and stopping at the first break above it (the table is kept in
  // ascending order); 0 below the first and for an empty table.
  double GetDiscountForQty(double quantity);

  // Exactly the list's stored form.
  virtual void StoreDB(CDBStream* stream);
  virtual void LoadDB(CDBStream* stream);

 private:
  std::unique_ptr<CObjectList> breaks;
};

// The breaks list's factory: 16728 only.
CDBObject* CPriceBreaks_(unsigned short tag, long masterData);
