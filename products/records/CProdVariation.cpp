/*
 * Stores and loads a product variation: its quote lines, then name and flag. Streams from version
 * 59 load through the object list and its factory, while older ones go through LoadOldItems, which
 * turns each catalogue item into a quote line.
 */
#include "products/records/CProdVariation.h"

#include <vector>

#include "catalogue/records/CCatObject.h"
#include "quotes/records/CQuoteEntry.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace {

constexpr long kVersionFlag = 51;
constexpr long kVersionQuoteLines = 59;

unsigned short PeekTag(CDBStream* stream) {
  // The high byte comes first: bytes 0 and 55 give tag 55. The tag must stay in the stream, as the
  // item's own LoadDB reads it again.
  unsigned char bytes[2] = {};
  stream->LookNextPart(bytes, sizeof bytes);
  return static_cast<unsigned short>(bytes[0] << 8 | bytes[1]);
}

// The quote line an old catalogue item of a variation becomes. A line
// with a source takes its prices once its price list answers for it; one
// without keeps 0 for every office price type.
CQuoteEntry* LineFromOldItem(CCatObject& item) {
  auto* line = new CQuoteEntry;
  line->SetVariationLine(true);
  FileRef source;
  item.GetFileSpec(&source);
  line->SetFileSpec(&source);
  line->SetProdCode(item.GetProdCode());
  line->SetName(item.GetName());
  if (!line->HasASourceDocument()) {
    line->FillRetailList();
    line->SetRetail(0.0, 1);
    // Walks a copy of the prices, because SetRetail works on the same line's prices during the
    // loop.
    for (const StoredPrice& price : std::vector<StoredPrice>(line->GetStoredPrices()))
      line->SetRetail(0.0, price.priceTypeID);
  }
  return line;
}

}  // namespace

CProdVariation::CProdVariation() : CObjectList(kTagProdVariation, FourCC("nada"), true, true, false, false) {
  SetMasterProc(CProdVariation_);
}

void* CProdVariation::GetBasedOn(short classId) {
  if (classId == kClassCProdVariation) return this;
  return CObjectList::GetBasedOn(classId);
}

void CProdVariation::StoreDB(CDBStream* stream) {
  CObjectList::StoreDB(stream);
  stream->StoreCString(variationName);
  stream->StoreBoolean(flag);
}

void CProdVariation::LoadDB(CDBStream* stream) {
  if (stream->GetVersionNum() >= kVersionQuoteLines) {
    CObjectList::LoadDB(stream);
  } else {
    LoadOldItems(stream);
  }
  // Name and flag are read into locals and assigned only once both have arrived, so a failure
  // leaves the old values; the lines already loaded are taken out. Before version 51 the flag
  // becomes 0.
  try {
    CString text;
    stream->LoadCString(text);
    unsigned char on = 0;
    if (stream->GetVersionNum() >= kVersionFlag) stream->LoadBoolean(&on);
    variationName = text;
    flag = on;
  } catch (...) {
    TakeOutAdded(0);
    throw;
  }
}

void CProdVariation::LoadOldItems(CDBStream* stream) {
  // Calls the event object's loader and not the list's, since the list's factory makes nothing for
  // a catalogue item's tag.
  CDBEventObj::LoadDB(stream);
  DisposeItems();
  try {
    // The items end with a tag 0, or with the data.
    while (stream->CanReadMore(2)) {
      const unsigned short tag = PeekTag(stream);
      if (tag == 0) {
        // The end tag has only been peeked at; it must be consumed or the name would be read from
        // the wrong place.
        unsigned short end = 0;
        stream->LoadUnsignedShort(&end);
        break;
      }
      if (tag != kTagCatObject) FailStore(kErrUnknownTagLoading);
      CCatObject item;
      item.LoadDB(stream);
      Append(LineFromOldItem(item));
    }
  } catch (...) {
    TakeOutAdded(0);
    throw;
  }
}

CDBObject* CProdVariation_(unsigned short tag, long /*masterData*/) {
  if (tag != kTagQuoteEntry) return nullptr;
  auto* line = new CQuoteEntry;
  line->SetVariationLine(true);
  return line;
}
