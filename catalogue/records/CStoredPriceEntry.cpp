/*
 * Gives a catalogue line its own retail, quantity and table of prices by price type, and writes
 * and reads them as part of its stream record. UpdateStoredListInfo drives the refresh: it decides
 * whether the line's prices stay, lets FillRetailList rebuild the table from the list if not, then
 * settles the price type and the tax group. GetRetail and GetNumberFormat look in that table and
 * fall back to the retail field or the base class.
 */
#include "catalogue/records/CStoredPriceEntry.h"

#include <cstdint>
#include <cstring>

#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/files/ByteOrder.h"
#include "util/text/NumberText.h"

namespace {

constexpr long kVersionStoredPrices = 64;
constexpr long kStoredPriceSize = 16;

// A stored-price item in its stored order: id and retail big-endian, the
// currency bytes as they are.
void PutItem(const StoredPrice& item, unsigned char* bytes) {
  std::int32_t id = static_cast<std::int32_t>(item.priceTypeID);
  double retail = item.retail;
  PCNum(&id);
  PCNum(&retail);
  std::memcpy(bytes, &id, 4);
  std::memcpy(bytes + 4, &retail, 8);
  bytes[12] = item.symbolBefore;
  std::memcpy(bytes + 13, item.symbol.data(), 3);
}

StoredPrice GetItem(const unsigned char* bytes) {
  std::int32_t id = 0;
  double retail = 0.0;
  std::memcpy(&id, bytes, 4);
  std::memcpy(&retail, bytes + 4, 8);
  PCNum(&id);
  PCNum(&retail);
  StoredPrice item;
  item.priceTypeID = id;
  item.retail = retail;
  item.symbolBefore = bytes[12];
  std::memcpy(item.symbol.data(), bytes + 13, 3);
  return item;
}

}  // namespace

int FindStoredPrice(const StoredPrice& a, const StoredPrice& b) { return a.priceTypeID == b.priceTypeID ? 0 : 1; }

CStoredPriceEntry::CStoredPriceEntry() : retail(MONEY_VALUE_NA) {}

CStoredPriceEntry::CStoredPriceEntry(unsigned short tag, OSType aeClass)
    : CCatTaxObject(tag, aeClass), retail(MONEY_VALUE_NA) {}

// The currency is cloned, not shared, because GetNumberFormat rewrites its symbol and position in
// place; two entries on one object would change each other's format.
CStoredPriceEntry::CStoredPriceEntry(const CStoredPriceEntry& other)
    : CCatTaxObject(other),
      hasStoredPrices(other.hasStoredPrices),
      storedPrices(other.storedPrices),
      keepOwnTax(other.keepOwnTax),
      followsList(other.followsList),
      retail(other.retail),
      quantity(other.quantity),
      storedCurrency(other.storedCurrency ? new CCustomCurrency(*other.storedCurrency) : nullptr) {}

CStoredPriceEntry::~CStoredPriceEntry() = default;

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
  // A set flag with no items still writes a count of 0, so that state survives a reload.
  stream->StoreBoolean(hasStoredPrices);
  if (!hasStoredPrices) return;
  stream->StoreLong(static_cast<long>(storedPrices.size()));
  for (const StoredPrice& item : storedPrices) {
    unsigned char bytes[kStoredPriceSize];
    PutItem(item, bytes);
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
  ConvertGonePriceType();
}

void CStoredPriceEntry::ConvertGonePriceType() {
  if (priceTypeID == 1 || IsInvoiceLine()) return;
  // Without the office's preferences nothing says the type is gone.
  CPricePrefs* prefs = OfficePricePrefs();
  if (!prefs || prefs->FindPriceTypeByID(priceTypeID)) return;
  // Read before the table is dropped, since afterwards GetRetail can answer with nothing but the
  // retail field. With type 7 stored at 12.50 and a retail of 10.00, the line becomes type 1 at
  // 12.50.
  const double price = GetRetail(priceTypeID);
  SetStoredPrices(nullptr);
  priceTypeID = 1;
  SetRetail(price, 1);
  gResObjectSetChanged = true;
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
    // Zeroed so that an item shorter than 16 bytes reads as one without a currency symbol.
    // itemSize must not exceed this buffer.
    unsigned char bytes[kStoredPriceSize] = {};
    stream->LoadPart(bytes, itemSize);
    items.push_back(GetItem(bytes));
  }
  storedPrices = std::move(items);
  hasStoredPrices = true;
}

// Null and an empty list differ: null clears the flag, while an empty list leaves it set with
// nothing to find, so GetRetail falls back to the retail field.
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
  // The field changes even when priceType is not the entry's own, so types without a stored item
  // answer with the new value too.
  retail = value;
  if (hasStoredPrices)
    for (StoredPrice& item : storedPrices)
      if (item.priceTypeID == priceType) {
        item.retail = value;
        break;
      }
  BroadcastChange(kReasonStoredRetailSet, nullptr);
}

double CStoredPriceEntry::GetQtyPrice(long priceType) {
  // The marker is a subnormal: multiplied it would no longer be the marker.
  const double price = GetRetail(priceType);
  if (IsMoneyNA(price)) return MONEY_VALUE_NA;
  return price * GetQty();
}

double CStoredPriceEntry::GetListValue(long priceType) {
  if (!HasASourceDocument()) return GetRetail(priceType);
  return CCatTaxObject::GetListValue(priceType);
}

void CStoredPriceEntry::FillRetailList() {
  std::vector<StoredPrice> items;
  // Remembered before the loop, because a match changes priceTypeID and later types must still be
  // compared.
  const bool typeOne = priceTypeID == 1;
  if (CPricePrefs* prefs = OfficePricePrefs()) {
    CObjectList* types = prefs->GetPriceTypes();
    for (long i = 1; i <= types->GetNumItems(); ++i) {
      const long id = static_cast<CPriceType*>(types->NthItem(i))->GetID();
      StoredPrice item;
      item.priceTypeID = id;
      // Names the base version, since this class's override returns the line's own price when
      // there is no source document.
      item.retail = CCatTaxObject::GetListValue(id);
      if (CExchangeRate* currency = GetListCurrency(id)) {
        item.symbolBefore = currency->GetCurrencyBefore();
        // Whole characters only: a symbol cut inside one would not read back.
        const std::string symbol = currency->GetCurrencySymbol();
        // n grows by one whole UTF-8 character at a time and stays within three bytes. The euro
        // sign takes exactly three and fits; a letter followed by it would need four, so just the
        // letter is kept. Bytes past n stay zero.
        std::size_t n = 0;
        while (n < symbol.size()) {
          std::size_t next = n + 1;
          while (next < symbol.size() && (static_cast<unsigned char>(symbol[next]) & 0xC0) == 0x80) ++next;
          if (next > item.symbol.size()) break;
          n = next;
        }
        std::memcpy(item.symbol.data(), symbol.data(), n);
      }
      if (typeOne && !IsMoneyNA(retail) && retail == item.retail) priceTypeID = id;
      items.push_back(item);
    }
  }
  SetStoredPrices(&items);
}

void CStoredPriceEntry::SetTaxExempt(bool exempt) {
  // Set first, because UpdateStoredListInfo looks at keepOwnTax to decide whether to copy the
  // product's group.
  SetStoredTaxAcct(exempt);
  if (exempt) {
    SetSalesTaxGroup(nullptr);
  } else {
    UpdateStoredListInfo();
  }
}

void CStoredPriceEntry::UpdateStoredListInfo() {
  CCatTaxObject::UpdateStoredListInfo();
  CDBEventObj* source = GetObject();
  if (!source) return;
  auto* product = dynamic_cast<CPriceObject*>(source);
  // Taken before FillRetailList, which replaces the table and may move a type 1 entry to another
  // type.
  const double old = GetRetail(priceTypeID);
  const bool keepsPrices = !followsList && hasStoredPrices && !storedPrices.empty() && !IsMoneyNA(old);
  // A line of type 7 at 12.50 with no stored prices gets a table from the list, say with 10.00 for
  // type 7. If it does not follow its list, SetRetail then puts 12.50 back; if it does, the 10.00
  // stays.
  if (!keepsPrices) {
    FillRetailList();
    if (!IsMoneyNA(old) || priceTypeID == 1) {
      // Asked again because FillRetailList may already have found a matching type. If not, the
      // list's default is used, or the first office type when there is no list.
      if (priceTypeID == 1) {
        CPriceList* list = product ? product->GetPriceList() : nullptr;
        if (list) {
          priceTypeID = list->GetDefaultPriceID();
        } else if (CPricePrefs* prefs = OfficePricePrefs(); prefs && prefs->GetPriceTypes()->GetNumItems() > 0) {
          priceTypeID = static_cast<CPriceType*>(prefs->GetPriceTypes()->NthItem(1))->GetID();
        }
      }
      // A price the entry never had is not one to keep: the list's stands.
      if (!followsList && !IsMoneyNA(old)) SetRetail(old, priceTypeID);
    }
  }
  // Comes last because the group depends on the price type settled above.
  if (product && !keepOwnTax) CopySalesTaxGroup(product->GetSalesTaxGroup(priceTypeID));
}

const NumberPattern* CStoredPriceEntry::GetNumberFormat(bool withCurrency, long priceType) {
  if (withCurrency && hasStoredPrices)
    for (const StoredPrice& item : storedPrices) {
      if (item.priceTypeID != priceType || item.symbol[0] == 0) continue;
      // All three bytes may be in use with no zero after them, so they cannot be read as a C
      // string directly.
      std::string symbol;
      for (unsigned char c : item.symbol) {
        if (c == 0) break;
        symbol.push_back(static_cast<char>(c));
      }
      // One object serves later calls too: the returned pointer belongs to the entry, and the next
      // call that finds a stored symbol changes what it shows.
      if (!storedCurrency) storedCurrency = std::make_unique<CCustomCurrency>(CLocale::Current(), 0, false);
      storedCurrency->SetCurrencySymbol(symbol.c_str());
      storedCurrency->SetCurrencyBefore(item.symbolBefore != 0);
      return storedCurrency.get();
    }
  return CCatTaxObject::GetNumberFormat(withCurrency, priceType);
}
