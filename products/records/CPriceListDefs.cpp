#include "products/records/CPriceListDefs.h"

#include "products/records/CPriceList.h"

CPriceListDefs::CPriceListDefs(CPriceList* list)
    : CDBResObject(kTagPriceListDefs, kClassPriceListDefs, kRecPriceListDefs, 0, 0), priceList(list) {
  SetResID(kPriceListDefsID);
}

void CPriceListDefs::StoreDB(CDBStream* stream) { CDBResObject::StoreDB(stream); }
void CPriceListDefs::LoadDB(CDBStream* stream) { CDBResObject::LoadDB(stream); }
