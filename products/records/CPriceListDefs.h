#pragma once
// The list definitions of a price list (record 'pDef', id -21, one per
// file, shared by every user): the list's per-price-type settings, its
// default price type, the currency of its costs and its own price breaks.
// The object holds no data of its own: it stores and loads fields of the
// price list that owns it. Stored form in products/records/FORMATS.md.

#include "store/objects/CDBResObject.h"

class CPriceList;

constexpr unsigned short kTagPriceListDefs = 102;
constexpr OSType kClassPriceListDefs = FourCC("pLDf");
constexpr OSType kRecPriceListDefs = FourCC("pDef");
constexpr long kPriceListDefsID = -21;

class CPriceListDefs : public CDBResObject {
 public:
  explicit CPriceListDefs(CPriceList* list);
  CPriceListDefs(const CPriceListDefs& other) = default;
  [[nodiscard]] CPriceListDefs* Copy() override { return new CPriceListDefs(*this); }

  void StoreDB(CDBStream* stream) override;
  // Reads into the price list; a record not of the current version flags
  // the definitions for writing and marks the list changed.
  void LoadDB(CDBStream* stream) override;

  CPriceList* GetPriceList() const { return priceList; }

 private:
  CPriceList* priceList = nullptr;  // not owned
};
