/*
 * Files a price list's column view as a record, stored and loaded through the base record class.
 */
#include "products/records/CPriceColumns.h"

#include "products/records/CPriceList.h"

CPriceColumns::CPriceColumns(CPriceList* list)
    : CDBResObject(kTagPriceColumns, kClassPriceColumns, kRecPriceColumns, 0, 0), priceList(list) {}

void CPriceColumns::StoreDB(CDBStream* stream) { CDBResObject::StoreDB(stream); }

void CPriceColumns::LoadDB(CDBStream* stream) { CDBResObject::LoadDB(stream); }

CDBObject* CPriceList_columns(unsigned short tag, long) {
  // Made without a list, so GetPriceList answers null.
  return tag == kTagPriceColumns ? new CPriceColumns(nullptr) : nullptr;
}
