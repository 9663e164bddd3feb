/*
 * Builds price types under the tag that MakePriceTypeEntry checks, and writes and reads the id at
 * the same place, after the base part.
 */
#include "products/records/CPriceType.h"

#include "store/stream/CDBStream.h"

CPriceType::CPriceType() : CDBEventObj(kTagPriceType, FourCC("nada"), false, true) {}

CPriceType::CPriceType(const char* name, long id) : CPriceType() {
  SetName(name);
  elementID = id;
}

void CPriceType::StoreDB(CDBStream* stream) {
  CDBEventObj::StoreDB(stream);
  stream->StoreLong(elementID);
}

void CPriceType::LoadDB(CDBStream* stream) {
  CDBEventObj::LoadDB(stream);
  stream->LoadLong(&elementID);
}
