/*
 * Writes and reads a stock movement's fields in one fixed order and builds the text that lists
 * show for it. LoadDB mirrors StoreDB field by field, and the stream's version decides how wide
 * the date is and whether a kind follows.
 */
#include "products/records/CStockEvent.h"

#include "store/stream/CDBStream.h"
#include "util/text/NumberText.h"

namespace {

// The first versions with an eight-byte date and with the kind.
constexpr long kStockLongDateVersion = 74;
constexpr long kStockKindVersion = 45;

}  // namespace

void CStockEvent::StoreDB(CDBStream* stream) {
  CDBObject::StoreDB(stream);
  stream->StoreDouble(quantity);
  stream->StoreCString(reference);
  stream->StoreTime(date);
  stream->StoreBoolean(counted);
  stream->StoreShort(kind);
}

void CStockEvent::LoadDB(CDBStream* stream) {
  CDBObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  stream->LoadDouble(&quantity);
  stream->LoadCString(reference);
  if (version >= kStockLongDateVersion) stream->LoadTime(&date);
  else stream->LoadOldTime(&date);
  stream->LoadBoolean(&counted);
  // An older stream holds no kind, so trying to read one would take bytes that belong to whatever
  // follows.
  if (version >= kStockKindVersion) stream->LoadShort(&kind);
  else kind = kStockKindAdjustment;
}

// The text is rebuilt on each call in a member, so the reference a caller holds changes with the
// next call.
const CString& CStockEvent::GetDrawRef() {
  if (kind == kStockKindAdjustment) {
    drawRef = reference;
  } else {
    CString label = GetIndCString(kStockKindLabels, kind);
    drawRef = label;
    drawRef += " ";
    drawRef += reference;
  }
  return drawRef;
}
