#pragma once
// A named price level of the office (a trade price, a retail price). Its
// element id is the price type id, which products and price lists key
// their settings by; 0 and 1 are never a stored type's id.

#include "store/objects/CDBEventObj.h"

constexpr unsigned short kTagPriceType = 122;

class CPriceType : public CDBEventObj {
 public:
  CPriceType();
  CPriceType(const char* name, long id);
  CPriceType(const CPriceType&) = default;
  [[nodiscard]] CPriceType* Copy() override { return new CPriceType(*this); }

  long GetID() const { return elementID; }

  // The object part (tag, name), then the id (i32).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
};
