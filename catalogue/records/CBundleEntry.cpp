/*
 * Prices one product of a bundle and stores it with the bundle's data. A price starts as the
 * stored-price part's retail, is lowered by the discount and then multiplied by the quantity, and
 * a price that is not available stays so through each step. Apart from that, the list value last
 * taken is kept, so that a later one can be compared with it and then accepted.
 */
#include "catalogue/records/CBundleEntry.h"

#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "store/stream/CDBStream.h"
#include "util/text/ExactMoney.h"
#include "util/text/NumberText.h"

namespace {

constexpr long kVersionQtyHere = 37;
constexpr long kVersionDiscount = 44;
constexpr long kVersionListValue = 59;
// From here the quantity is the stored-price part's.
constexpr long kVersionStoredPriceEntry = 64;

}  // namespace

CBundleEntry::CBundleEntry() : CStoredPriceEntry(kTagBundleEntry, kAEClassBundleEntry), listValue(MONEY_VALUE_NA) {
  followsList = true;
}

void* CBundleEntry::GetBasedOn(short classId) {
  if (classId == kClassCBundleEntry) return this;
  return CStoredPriceEntry::GetBasedOn(classId);
}

void CBundleEntry::StoreDB(CDBStream* stream) {
  CStoredPriceEntry::StoreDB(stream);
  stream->StoreBoolean(useIcon);
  stream->StoreDouble(discount);
  stream->StoreDouble(listValue);
}

// Reads in the order StoreDB writes, with fields skipped by version. A version 50 stream gives the
// icon flag, a quantity and a discount, while the list value stays not available, as constructed.
void CBundleEntry::LoadDB(CDBStream* stream) {
  CStoredPriceEntry::LoadDB(stream);
  const long version = stream->GetVersionNum();
  stream->LoadBoolean(&useIcon);
  if (version >= kVersionQtyHere && version < kVersionStoredPriceEntry) stream->LoadDouble(&quantity);
  if (version >= kVersionDiscount) stream->LoadDouble(&discount);
  if (version >= kVersionListValue) stream->LoadDouble(&listValue);
}

double CBundleEntry::GetRetail(long priceType) {
  const double full = CStoredPriceEntry::GetRetail(priceType);
  if (IsMoneyNA(full)) return MONEY_VALUE_NA;
  // R × (1 − discount) as one exact product: R less a separately taken
  // R × discount lands below the half cent (0.70 less 5 % is 0.66499…),
  // and so does 1 − discount taken in doubles (1 − 0.07 is 0.92999…).
  return ExactMoneyProduct(full, ExactMoneySum(1.0, -discount));
}

double CBundleEntry::GetQtyPrice(long priceType) {
  const double unit = GetRetail(priceType);
  if (IsMoneyNA(unit)) return MONEY_VALUE_NA;
  // Only the total is rounded: 0.70 less 5 % is 0.665, and ten of them make 6.65, where a unit
  // rounded first to 0.67 would make 6.70.
  return RoundMoney(ExactMoneyProduct(unit, GetQty()));
}

double CBundleEntry::GetListValue(long priceType) {
  if (HasASourceDocument()) return CCatObject::GetListValue(priceType);
  return IsMoneyNA(listValue) ? 0.0 : listValue;
}

bool CBundleEntry::DiffersFromList() {
  const double now = GetListValue(GetPriceTypeID());
  if (IsMoneyNA(now)) return false;
  // Without a source document a stored value is compared with itself, so nothing differs.
  return now != listValue;
}

void CBundleEntry::ResetListValue() { listValue = GetListValue(GetPriceTypeID()); }

void CBundleEntry::UpdateStoredListInfo() {
  CStoredPriceEntry::UpdateStoredListInfo();
  ResetListValue();
}

CDBObject* CCatBundle_itsChildren(unsigned short tag, long) {
  return tag == kTagBundleEntry ? new CBundleEntry : nullptr;
}

CDBObject* CCatBundle_itsDocLinkList(unsigned short tag, long) {
  return tag == kTagCFileLink ? new CFileLink : nullptr;
}
