#include "products/records/CPriceColumns.h"

#include "products/records/CPriceList.h"
#include "store/stream/CDBStream.h"

namespace {

// Records of older versions begin with the rectangle.
constexpr long kLastColumnsWithoutRecordPart = 34;

}  // namespace

CPriceColumns::CPriceColumns(CPriceList* list)
    : CDBResObject(kTagPriceColumns, kClassPriceColumns, kRecPriceColumns, 0, 0), priceList(list) {}

void CPriceColumns::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  if (priceList) priceList->StoreDBCols(stream);
}

void CPriceColumns::LoadDB(CDBStream* stream) {
  if (stream->GetVersionNum() > kLastColumnsWithoutRecordPart) CDBResObject::LoadDB(stream);
  damaged = priceList && !priceList->LoadDBCols(stream);
}

CDBObject* CPriceList_columns(unsigned short tag, long) {
  return tag == kTagPriceColumns ? new CPriceColumns(nullptr) : nullptr;
}
