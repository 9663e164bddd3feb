#pragma once
// One user's view of a price list (record 'pHed', id the user's number in
// the office file; id 0 is a shared default any user without a record of
// their own starts from): the window's place, the product table's columns
// and sort, and the last import and export settings. Like the definitions
// record it holds nothing of its own: it stores and loads fields of the
// price list that owns it. Stored form in products/records/FORMATS.md.

#include "store/objects/CDBResObject.h"

class CPriceList;

class CPriceColumns : public CDBResObject {
 public:
  explicit CPriceColumns(CPriceList* list);
  CPriceColumns(const CPriceColumns& other) = default;
  [[nodiscard]] CPriceColumns* Copy() override { return new CPriceColumns(*this); }

  void StoreDB(CDBStream* stream) override;
  // The record part only from version 35; older records start with the
  // rectangle.
  void LoadDB(CDBStream* stream) override;

  CPriceList* GetPriceList() const { return priceList; }

 private:
  CPriceList* priceList = nullptr;  // not owned
};

// The columns record's factory (tag 100), for the record file's readers.
CDBObject* CPriceList_columns(unsigned short tag, long masterData);
