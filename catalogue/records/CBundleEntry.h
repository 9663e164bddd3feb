#pragma once
// One product of a catalogue bundle: a stored-price entry with a discount of
// its own, whether its icon is one of the bundle's, and the list value it
// was last priced from, to tell when its product's price has moved.

#include "catalogue/records/CStoredPriceEntry.h"

constexpr unsigned short kTagBundleEntry = 56;
constexpr OSType kAEClassBundleEntry = FourCC("bntO");
constexpr short kClassCBundleEntry = 11006;

class CBundleEntry : public CStoredPriceEntry {
 public:
  CBundleEntry();
  CBundleEntry(const CBundleEntry& other) = default;
  ~CBundleEntry() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CBundleEntry* Copy() override { return new CBundleEntry(*this); }

  // The stored-price part, then use icon, discount and list value; older
  // streams held a quantity here (37 to 63), no discount before 44 and no
  // list value before 59.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  virtual double GetDiscount() { return discount; }
  virtual void SetDiscount(double value) { discount = value; }
  virtual bool GetUseIcon() { return useIcon; }
  virtual void SetUseIcon(bool on) { useIcon = on; }
  // The product's list value has moved since it was last taken; false while
  // it is not available.
  virtual bool DiffersFromList();
  virtual void ResetListValue();

  // The stored retail less the discount, taken as the exact decimal
  // product so that it does not round a cent low; not available when the
  // retail is not.
  double GetRetail(long priceType) override;
  // GetRetail times the quantity, rounded to money.
  double GetQtyPrice(long priceType) override;
  // With a source document the product's; without one the stored list
  // value, 0 while there is none.
  double GetListValue(long priceType) override;
  void UpdateStoredListInfo() override;

  double GetStoredListValue() const { return listValue; }

 private:
  double discount = 0.0;
  unsigned char useIcon = false;
  double listValue;
};

// The factories of a bundle's lists: its entries (tag 56) and its linked
// documents (tag 71); any other tag makes nothing.
CDBObject* CCatBundle_itsChildren(unsigned short tag, long masterData);
CDBObject* CCatBundle_itsDocLinkList(unsigned short tag, long masterData);
