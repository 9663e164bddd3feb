/*
 * Stores and reloads one typed layout text with its two keys, and builds the list whose factory
 * makes such a text again from its tag.
 */
#include "quotes/records/CQuoteUserString.h"

#include "quotes/records/QuoteRecords.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"

namespace {

CDBObject* MakeUserText(unsigned short tag, long /*masterData*/) {
  return tag == kTagQuoteUserString ? new CQuoteUserString : nullptr;
}

}  // namespace

CQuoteUserString::CQuoteUserString() : CDBObject(kTagQuoteUserString) {}

CQuoteUserString::CQuoteUserString(const CString& text, short first, short second)
    : CDBObject(kTagQuoteUserString), itsText(text), itsFirst(first), itsSecond(second) {}

void* CQuoteUserString::GetBasedOn(short classId) {
  return classId == kClassCQuoteUserString ? this : CDBObject::GetBasedOn(classId);
}

void CQuoteUserString::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreCString(itsText);
  // The second key goes out before the first, the reverse of the constructor's order. LoadDB reads
  // them in this same order, so swapping one side alone would exchange the keys of texts already
  // stored.
  stream->StoreShort(itsSecond);
  stream->StoreShort(itsFirst);
}

void CQuoteUserString::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  stream->LoadCString(itsText);
  stream->LoadShort(&itsSecond);
  stream->LoadShort(&itsFirst);
}

CObjectList* NewUserTextList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(MakeUserText);
  return list;
}
