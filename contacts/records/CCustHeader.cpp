/*
 * Stores and reloads a customer's header record and holds the ten list slots that go with it.
 * StoreDB writes the fields in one fixed order, and LoadDB reads them back in that order, leaving
 * out those that the stream's version predates. The list holder owns what is put into its slots
 * and copies list by list. A free function loads a throwaway header from raw bytes when just the
 * default address id is wanted.
 */
#include "contacts/records/CCustHeader.h"

#include "contacts/records/ContactRecordServices.h"
#include "contacts/records/RecordTimes.h"
#include "framework/core/CException.h"
#include "prefs/CLocale.h"
#include "store/stream/CDBStream.h"

namespace {

// Older layouts and what they hold.
constexpr long kHeaderDeliveryFrom = 42;
// A version 45 header ends after the pending time; from version 46 the state flag follows it.
constexpr long kHeaderHasStateFrom = 46;
constexpr long kHeaderDomainsFrom = 73;
constexpr long kHeaderLongTimesFrom = 74;

}  // namespace

CCustHeader::CCustHeader()
    : CDBResObject(kTagCustHeader, kClassCustHeader, kRecCustHeader, false, true),
      itsAttributes(CurrentUserSwitch(1, 0x4) ? kCustAttrPostCodeAfter : 0),
      itsHasState(CurrentRegionFlag(kRegionFlagNewCustomer) ? 1 : 0) {}

CCustHeader::CCustHeader(const CCustHeader& other) = default;
CCustHeader::~CCustHeader() = default;

CCustHeader* CCustHeader::Copy() { return new CCustHeader(*this); }

// The mask may name several bits; the others stay as they are. With attributes 3, clearing mask 2
// gives 3 & 0xFD = 1.
void CCustHeader::SetAttr(unsigned char mask, unsigned char on) {
  if (on)
    itsAttributes |= mask;
  else
    itsAttributes &= (unsigned char)~mask;
}

void CCustHeader::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  // The whole byte goes through the boolean field, so both bits survive.
  stream->StoreBoolean(itsAttributes);
  stream->StoreCString(itsCode);
  stream->StoreLong(itsDefaultID);
  stream->StoreLong(itsDeliveryID);
  stream->StoreCString(itsLastText);
  stream->StoreTime(itsLastTime);
  stream->StoreCString(itsPendingText);
  stream->StoreTime(itsPendingTime);
  stream->StoreBoolean(itsHasState);
  stream->StoreCString(itsDomainText);
}

void CCustHeader::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  stream->LoadBoolean(&itsAttributes);
  stream->LoadCString(itsCode);
  stream->LoadLong(&itsDefaultID);
  // This field sits mid-layout: reading it from a version 41 stream would swallow the start of the
  // last text.
  if (version >= kHeaderDeliveryFrom) stream->LoadLong(&itsDeliveryID);
  stream->LoadCString(itsLastText);
  LoadRecordTime(stream, &itsLastTime, kHeaderLongTimesFrom);
  stream->LoadCString(itsPendingText);
  LoadRecordTime(stream, &itsPendingTime, kHeaderLongTimesFrom);
  if (version >= kHeaderHasStateFrom) stream->LoadBoolean(&itsHasState);
  if (version >= kHeaderDomainsFrom) stream->LoadCString(itsDomainText);
}

long DefaultAddressIDOfStoredHeader(const unsigned char* bytes, long size) {
  if (!bytes || size <= 0) return -1;
  // The stream is built inside the try, so a CException from its constructor also becomes -1.
  try {
    CDBStream stream(reinterpret_cast<const char*>(bytes), size);
    if (stream.GetVersionNum() < kOldestStreamVersion || stream.GetVersionNum() > kStreamVersion) return -1;
    CCustHeader header;
    header.LoadDB(&stream);
    return header.GetDefaultID();
  } catch (const CException&) {
    return -1;
  }
}

// ---- CCustLists

CCustLists::CCustLists() = default;

CCustLists::CCustLists(CCustLists& other, CDBEventObj* container) {
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (!other.lists[i]) continue;
    lists[i] = std::make_unique<CObjectList>(*other.lists[i]);
    if (container) CDBEventObj::SetAllContainers(lists[i].get(), container);
  }
}

CCustLists::~CCustLists() = default;

CObjectList* CCustLists::GetList(short slot) const {
  if (slot < 1 || slot > kCustListCount) return nullptr;
  return lists[std::size_t(slot - 1)].get();
}

// Ownership passes in every case, so a list for an invalid slot is deleted here. The list must not
// be the one already in the slot, as reset would delete it.
void CCustLists::SetList(short slot, CObjectList* list) {
  if (slot < 1 || slot > kCustListCount) {
    delete list;
    return;
  }
  lists[std::size_t(slot - 1)].reset(list);
}
