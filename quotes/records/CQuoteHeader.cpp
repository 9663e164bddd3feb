/*
 * Holds the quote's small history record: dates, chance, full total, page count and layout
 * reference, stored and loaded without the quote's content. The customer is the record's
 * container, and GetBindersObject goes through it to find the body or to read it from the
 * customer's file. A new name or a different full total is broadcast once the field is set, so
 * listeners read the new value. StoreDB and LoadDB handle the same fields in the same order and
 * have to be changed together.
 */
#include "quotes/records/CQuoteHeader.h"

#include <bit>
#include <cstdint>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/RecordTimes.h"
#include "documents/shared/CMultiUserDoc.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/records/NewRecord_p.h"
#include "quotes/records/QuoteRecords.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateTime.h"
#include "util/text/NumberText.h"

namespace {

// Older layouts and what they hold.
constexpr long kHeaderPagesFrom = 32;
constexpr long kHeaderLayoutFrom = 39;
constexpr long kHeaderSalesmanFrom = 57;
constexpr long kHeaderLongTimesFrom = 74;

}  // namespace

CQuoteHeader::CQuoteHeader() : CQuoteHeader(kTagQuoteHeader, kClassQuoteHeader, kRecQuoteHeader) {}

// The due and valid dates are copied from itsStartDate, which already has its value because the
// class declares it before them. The clock is read once, so the three dates agree even around
// midnight.
CQuoteHeader::CQuoteHeader(unsigned short tag, OSType aeClass, OSType recordType)
    : CDBReportObject(tag, aeClass, recordType, false, true),
      itsStartDate(StartOfToday()),
      itsDueDate(itsStartDate),
      itsValidDate(itsStartDate),
      itsFullTotal(MONEY_VALUE_NA),
      itsSalesmanNum(CMultiUserDoc::LocalUserNumber()) {
  ResetLogChange(&itsLogChange);
}

// itsQuotePane is left out and so is null in the copy: the pane goes on belonging to the source
// record.
CQuoteHeader::CQuoteHeader(const CQuoteHeader& other)
    : CDBReportObject(other),
      itsLayout(other.itsLayout),
      itsNotes(other.itsNotes),
      itsStartDate(other.itsStartDate),
      itsDueDate(other.itsDueDate),
      itsValidDate(other.itsValidDate),
      itsChance(other.itsChance),
      itsAddressID(other.itsAddressID),
      itsNumPages(other.itsNumPages),
      itsFullTotal(other.itsFullTotal),
      itsStillActive(other.itsStillActive),
      itsQuotePerPage(other.itsQuotePerPage),
      itsSalesmanNum(other.itsSalesmanNum),
      itsLogChange(other.itsLogChange) {
  // The copy belongs to no customer until one takes it.
  EmptyContainers();
}

// Copies just the CQuoteHeader part of the invoice header, then gives that copy the quote's tag,
// class and record type in place of the invoice's.
CQuoteHeader::CQuoteHeader(CInvoiceHeader& invoice) : CQuoteHeader(static_cast<const CQuoteHeader&>(invoice)) {
  BecomeNewRecord(*this, kTagQuoteHeader, kClassQuoteHeader, kRecQuoteHeader);
}

CQuoteHeader::~CQuoteHeader() = default;

void* CQuoteHeader::GetBasedOn(short classId) {
  return classId == kClassCQuoteHeader ? this : CDBReportObject::GetBasedOn(classId);
}

CQuoteHeader* CQuoteHeader::Copy() { return new CQuoteHeader(*this); }

void CQuoteHeader::SetName(const char* text) {
  CDBReportObject::SetName(text);
  BroadcastChange(kChangeQuoteName, nullptr);
}

CCustomer* CQuoteHeader::GetCustomerOrNull() const { return QuoteRecordCustomer(this); }

CCustomer* CQuoteHeader::GetCustomer() { return QuoteRecordCustomerOrFail(this); }

void CQuoteHeader::SetCustomer(CCustomer* customer) { SetQuoteRecordCustomer(this, customer); }

// Whole division drops the time of day: 100,000 / 86,400 is 1, so 86,400 is kept.
void CQuoteHeader::SetDueDate(long long t) { itsDueDate = (t / kSecondsPerDay) * kSecondsPerDay; }

void CQuoteHeader::SetFullTotal(double total) {
  // Compared bit for bit, so that a total that is not available (a NaN)
  // equals itself and an exact change is never lost.
  if (std::bit_cast<std::uint64_t>(total) == std::bit_cast<std::uint64_t>(itsFullTotal)) return;
  itsFullTotal = total;
  SetResState(kResStateChanged, true);
  BroadcastChange(kChangeQuoteTotal, nullptr);
}

void CQuoteHeader::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreCString(itsNotes);
  stream->StoreTime(itsValidDate);
  stream->StoreTime(itsStartDate);
  stream->StoreTime(itsDueDate);
  stream->StoreShort(itsChance);
  stream->StoreLong(itsAddressID);
  stream->StoreDouble(itsFullTotal);
  stream->StoreBoolean(itsStillActive);
  stream->StoreBoolean(itsQuotePerPage);
  stream->StoreLong(itsNumPages);
  stream->StoreFileRef(&itsLayout);
  stream->StoreUnsignedLong(itsSalesmanNum);
}

void CQuoteHeader::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  stream->LoadCString(itsNotes);
  LoadRecordTime(stream, &itsValidDate, kHeaderLongTimesFrom);
  LoadRecordTime(stream, &itsStartDate, kHeaderLongTimesFrom);
  LoadRecordTime(stream, &itsDueDate, kHeaderLongTimesFrom);
  stream->LoadShort(&itsChance);
  stream->LoadLong(&itsAddressID);
  stream->LoadDouble(&itsFullTotal);
  stream->LoadBoolean(&itsStillActive);
  stream->LoadBoolean(&itsQuotePerPage);
  if (version >= kHeaderPagesFrom)
    stream->LoadLong(&itsNumPages);
  else
    itsNumPages = 1;
  if (version >= kHeaderLayoutFrom) stream->LoadFileRef(&itsLayout);
  // A record from before 57 holds no salesperson, so the field keeps the value it had, in a new
  // record the local user's number.
  if (version >= kHeaderSalesmanFrom) stream->LoadUnsignedLong(&itsSalesmanNum);
}

CQuoteObject* CQuoteHeader::GetBindersObject() {
  CCustomer* customer = GetCustomer();
  if (CQuoteObject* body = customer->FindQuote(this)) return body;
  CCustInfo* doc = customer->GetFileSaveDoc();
  if (!doc) doc = dynamic_cast<CCustInfo*>(customer->GetInfoDoc());
  if (!doc) return nullptr;
  CQuoteObject* body = customer->AddNewQuote(this);
  // The body is already the customer's and takes this header's id for the read. If nothing is
  // found or the read throws, the id goes back to 0, so the body does not claim a stored record
  // that was not loaded.
  body->SetResID(GetResID());
  try {
    // Not found: a new body of the quote.
    if (!doc->Read1Object(body)) body->SetResID(0);
  } catch (...) {
    body->SetResID(0);
    throw;
  }
  // A body that kept its bytes has an empty binder, so the count already held here stands.
  if (!body->IsKeptAsStored()) SetNumPages(body->GetNumPages());
  return body;
}
