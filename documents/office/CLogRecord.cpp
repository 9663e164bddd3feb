/*
 * Identifies, copies, stores and loads a single log entry; storing and loading must go through the
 * fields in the same order.
 */
#include "documents/office/CLogRecord.h"

#include "store/stream/CDBStream.h"

namespace {
constexpr long kLastOldTimeVersion = 73;
}

void* CLogRecord::GetBasedOn(short classId) {
  return classId == kClassCLogRecord ? this : CDBObject::GetBasedOn(classId);
}

CLogRecord* CLogRecord::Copy() { return new CLogRecord(*this); }

void CLogRecord::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreUnsignedLong(user);
  stream->StoreTime(time);
  stream->StoreChar(kind);
  stream->StoreCString(fileName);
  stream->StoreCString(text1);
  stream->StoreCString(text2);
  stream->StoreUnsignedLong(change.first);
  stream->StoreUnsignedLong(change.second);
}

void CLogRecord::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  // Everything is read into locals before the fields change, so a short stream cannot leave an
  // entry half old and half new.
  unsigned long u = 0;
  long long t = 0;
  unsigned char k = 0;
  CString name, first, second;
  LogChange c;
  stream->LoadUnsignedLong(&u);
  // Version 73 still reads the older time, 74 the newer one; StoreDB writes the newer form.
  if (stream->GetVersionNum() <= kLastOldTimeVersion) stream->LoadOldTime(&t);
  else stream->LoadTime(&t);
  stream->LoadChar(&k);
  stream->LoadCString(name);
  stream->LoadCString(first);
  stream->LoadCString(second);
  stream->LoadUnsignedLong(&c.first);
  stream->LoadUnsignedLong(&c.second);
  user = u;
  time = t;
  kind = k;
  fileName = name;
  text1 = first;
  text2 = second;
  change = c;
}
