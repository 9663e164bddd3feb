#include "catalogue/records/CStoredPriceEntry.h"

#include <bit>
#include <cstdint>

#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/text/NumberText.h"

namespace {

constexpr long kVersionStoredPrices = 64;
constexpr long kStoredPriceSize = 16;

std::uint64_t ReadBig(const unsigned char* bytes, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | bytes[i];
  return v;
}

void WriteBig(unsigned char* bytes, std::uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) {
    bytes[i] = static_cast<unsigned char>(v & 0xFF);
    v >>= 8;
  }
}

}  // namespace

CStoredPriceEntry::CStoredPriceEntry() : retail(MONEY_VALUE_NA) {}

CStoredPriceEntry::CStoredPriceEntry(unsigned short tag, OSType aeClass)
    : CCatTaxObject(tag, aeClass), retail(MONEY_VALUE_NA) {}

void* CStoredPriceEntry::GetBasedOn(short classId) {
  if (classId == kClassCStoredPriceEntry) return this;
  return CCatTaxObject::GetBasedOn(classId);
}

CStoredPriceEntry* CStoredPriceEntry::Copy() { return new CStoredPriceEntry(*this); }

void CStoredPriceEntry::StoreDB(CDBStream* stream) {
  CCatTaxObject::StoreDB(stream);
  stream->StoreBoolean(keepOwnTax);
  stream->StoreBoolean(followsList);
  stream->StoreDouble(retail);
  stream->StoreDouble(quantity);
  stream->StoreBoolean(hasStoredPrices);
  if (!hasStoredPrices) return;
  stream->StoreLong(static_cast<long>(storedPrices.size()));
  for (const StoredPrice& item : storedPrices) {
    unsigned char bytes[kStoredPriceSize];
    WriteBig(bytes, static_cast<std::uint32_t>(item.priceTypeID), 4);
    WriteBig(bytes + 4, std::bit_cast<std::uint64_t>(item.retail), 8);
    bytes[12] = item.symbolBefore;
    for (int i = 0; i < 3; ++i) bytes[13 + i] = item.symbol[i];
    stream->StorePart(bytes, kStoredPriceSize);
  }
}

void CStoredPriceEntry::LoadDB(CDBStream* stream) {
  CCatTaxObject::LoadDB(stream);
  if (stream->GetVersionNum() < kVersionStoredPrices) return;
  stream->LoadBoolean(&keepOwnTax);
  stream->LoadBoolean(&followsList);
  stream->LoadDouble(&retail);
  stream->LoadDouble(&quantity);
  if (stream->LoadBoolean()) {
    LoadStoredPrices(stream, kStoredPriceSize);
  } else {
    SetStoredPrices(nullptr);
  }
}

void CStoredPriceEntry::LoadStoredPrices(CDBStream* stream, long itemSize) {
  long count = 0;
  stream->LoadLong(&count);
  // Check the whole array is there before making room for it: the count
  // comes from a file.
  if (count < 0 || !stream->CanReadMore(count * itemSize)) FailStore(kFailEndOfData);
  std::vector<StoredPrice> items;
  items.reserve(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) {
    unsigned char bytes[kStoredPriceSize] = {};
    stream->LoadPart(bytes, itemSize);
    StoredPrice item;
    item.priceTypeID = static_cast<std::int32_t>(ReadBig(bytes, 4));
    item.retail = std::bit_cast<double>(ReadBig(bytes + 4, 8));
    item.symbolBefore = bytes[12];
    for (int k = 0; k < 3; ++k) item.symbol[k] = bytes[13 + k];
    items.push_back(item);
  }
  storedPrices = std::move(items);
  hasStoredPrices = true;
}

void CStoredPriceEntry::SetStoredPrices(const std::vector<StoredPrice>* prices) {
  hasStoredPrices = prices != nullptr;
  storedPrices = prices ? *prices : std::vector<StoredPrice>{};
}

double CStoredPriceEntry::GetRetail(long priceType) {
  if (hasStoredPrices && priceType != 1)
    for (const StoredPrice& item : storedPrices)
      if (item.priceTypeID == priceType) return item.retail;
  return retail;
}

void CStoredPriceEntry::SetRetail(double value, long priceType) {
  retail = value;
  if (hasStoredPrices)
    for (StoredPrice& item : storedPrices)
      if (item.priceTypeID == priceType) {
        item.retail = value;
        break;
      }
  BroadcastChange(kReasonStoredRetailSet, nullptr);
}

double CStoredPriceEntry::GetListValue(long priceType) {
  if (!HasASourceDocument()) return GetRetail(priceType);
  return CCatTaxObject::GetListValue(priceType);
}

void CStoredPriceEntry::FillRetailList() {
  std::vector<StoredPrice> items;
  if (CPricePrefs* prefs = OfficePricePrefs()) {
    CObjectList* types = prefs->GetPriceTypes();
    for (long i = 1; i <= types->GetNumItems(); ++i) {
      const long id = static_cast<CPriceType*>(types->NthItem(i))->GetID();
      // No currency of its own until a price list answers for the product.
      StoredPrice item;
      item.priceTypeID = id;
      item.retail = CCatTaxObject::GetListValue(id);
      if (priceTypeID == 1 && !IsMoneyNA(retail) && retail == item.retail) priceTypeID = id;
      items.push_back(item);
    }
  }
  SetStoredPrices(&items);
}
