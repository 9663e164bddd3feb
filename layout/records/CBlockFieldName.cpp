/*
 * Saves and reloads a field number with its replacement title, base record first; LoadDB must read
 * in the same order as StoreDB writes.
 */
#include "layout/records/CBlockFieldName.h"

#include "store/stream/CDBStream.h"

void* CBlockFieldName::GetBasedOn(short classId) {
  if (classId == kClassCBlockFieldName) return this;
  return CDBObject::GetBasedOn(classId);
}

void CBlockFieldName::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreShort(field);
  stream->StoreCString(title);
}

void CBlockFieldName::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  short f = 0;
  stream->LoadShort(&f);
  CString t;
  stream->LoadCString(t);
  field = f;
  title = t;
}
