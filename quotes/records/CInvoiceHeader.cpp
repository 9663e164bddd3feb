/*
 * Maintains an invoice's list of delivery stages, converts it between memory and several stored
 * layouts, and fetches the invoice body on demand. Stage numbers count from 1 and go through one
 * range check before a single stage is read or changed. Storing writes only the newest layout,
 * while loading branches on the stream's version and fills in what older layouts lack. The body is
 * looked up at the customer first and read from the customer's document only when it is not there.
 * The chosen stage and the export mask are not stored.
 */
#include "quotes/records/CInvoiceHeader.h"

#include <string>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/RecordTexts.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/NewRecord_p.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateTime.h"

namespace {

constexpr short kInvoiceTexts = 2073;
constexpr short kBodyNotFound = 23;

// Older layouts and what they hold.
constexpr long kInvoiceStagesAfter = 44;     // up to here: one sent and one paid flag
constexpr long kInvoiceExportFlagFrom = 46;  // 46 to 51: one exported flag for all stages
constexpr long kInvoiceStageDatesUpTo = 51;  // up to here: no delivery dates
constexpr long kInvoiceWideStagesFrom = 74;  // before: 32-byte stages with 4-byte dates
constexpr long kInvoiceQuoteDatesAfter = 77;

constexpr long kStageBytes = 60;
// Six 4-byte dates (24), three flags, a padding byte and a 4-byte delivery date.
constexpr long kOldStageBytes = 32;

// Writes the highest byte first by filling from the end: 0x0102 in 4 bytes becomes 00 00 01 02.
// Higher bytes that do not fit are dropped.
void PutBig(unsigned char* at, unsigned long long value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    at[i] = static_cast<unsigned char>(value & 0xFF);
    value >>= 8;
  }
}

unsigned long long GetBig(const unsigned char* at, int bytes) {
  unsigned long long value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | at[i];
  return value;
}

// The six dates in stored order, then the delivery date.
long long* StageDates(InvoiceStage& stage, int index) {
  // This order is part of the stored layout, so changing it would swap dates in existing records.
  // The index must be 0 to 5; the delivery date is not in the array and is handled separately by
  // the callers.
  long long* dates[] = {&stage.ordConfirmDate, &stage.pickDate, &stage.packSlipDate,
                        &stage.invDate,        &stage.paidDate, &stage.payDueDate};
  return dates[index];
}

// The stage is passed by value because StageDates needs a stage it may change. The buffer starts
// zeroed, so the padding byte 51 is stored as 0.
void StoreStage(CDBStream* stream, InvoiceStage stage) {
  unsigned char bytes[kStageBytes] = {};
  for (int i = 0; i < 6; ++i) PutBig(bytes + 8 * i, static_cast<unsigned long long>(*StageDates(stage, i)), 8);
  bytes[48] = stage.completed;
  bytes[49] = stage.stockChanged;
  bytes[50] = stage.exported;
  PutBig(bytes + 52, static_cast<unsigned long long>(stage.deliveryDate), 8);
  stream->StorePart(bytes, kStageBytes);
}

// Wide or old records: each date 8 bytes signed, or 4 bytes unsigned.
InvoiceStage LoadStage(CDBStream* stream, bool wide) {
  unsigned char bytes[kStageBytes];
  const int dateBytes = wide ? 8 : 4;
  // An old record fills only the first 32 bytes of the buffer; the offsets below stay within them.
  stream->LoadPart(bytes, wide ? kStageBytes : kOldStageBytes);
  InvoiceStage stage;
  for (int i = 0; i < 6; ++i) {
    // A 4-byte date is unsigned and keeps its value.
    *StageDates(stage, i) = static_cast<long long>(GetBig(bytes + dateBytes * i, dateBytes));
  }
  // The flags follow the dates: at byte 48 in a wide record, with the delivery date at 52, or at
  // 24 and 28 in an old one.
  const int flags = 6 * dateBytes;
  stage.completed = bytes[flags];
  stage.stockChanged = bytes[flags + 1];
  stage.exported = bytes[flags + 2];
  stage.deliveryDate = static_cast<long long>(GetBig(bytes + flags + 4, dateBytes));
  return stage;
}

// Dividing the stored length keeps the later multiplication in range: 600 stored bytes allow at
// most 10 wide stages. Only after this check is memory reserved for the count.
std::vector<InvoiceStage> LoadStages(CDBStream* stream, bool wide) {
  unsigned long count = 0;
  stream->LoadUnsignedLong(&count);
  const long size = wide ? kStageBytes : kOldStageBytes;
  // Checked before anything is made, and without overflow.
  if (count > static_cast<unsigned long>(stream->GetStoredLength()) / static_cast<unsigned long>(size) ||
      !stream->CanReadMore(long(count) * size))
    FailStore(kFailEndOfData);
  std::vector<InvoiceStage> stages;
  stages.reserve(count);
  for (unsigned long i = 0; i < count; ++i) stages.push_back(LoadStage(stream, wide));
  return stages;
}

}  // namespace

CInvoiceHeader::CInvoiceHeader() : CQuoteHeader(kTagInvoiceHeader, kClassInvoiceHeader, kRecInvoiceHeader) {}

CInvoiceHeader::CInvoiceHeader(const CInvoiceHeader& other) = default;

// The stage is added after the base has been copied, since it takes its delivery date from the
// start date. Its payment date is then replaced by the one from the preferences; without
// preferences it stays the start of today.
CInvoiceHeader::CInvoiceHeader(CQuoteHeader& quote, const CString& orderNumber) : CQuoteHeader(quote) {
  BecomeNewRecord(*this, kTagInvoiceHeader, kClassInvoiceHeader, kRecInvoiceHeader);
  SetStillActive(true);
  itsOrdNumber = orderNumber;
  itsQuoteStartDate = quote.GetStartDate();
  itsQuoteDueDate = quote.GetDueDate();
  AddNewStage();
  if (gUserPrefs) itsStages.front().payDueDate = gUserPrefs->GetInvoicePayementDate();
}

CInvoiceHeader::~CInvoiceHeader() = default;

CInvoiceHeader* CInvoiceHeader::Copy() { return new CInvoiceHeader(*this); }

// The range check for every access by stage number. Setters call it for its failure alone, before
// they index the vector.
const InvoiceStage& CInvoiceHeader::GetStageRec(short s) const {
  if (s < 1 || s > GetNumStages()) FailStore(kErrNoObjectAtIndex);
  return itsStages[std::size_t(s - 1)];
}

void CInvoiceHeader::SetStageRec(const InvoiceStage& stage, short s) {
  GetStageRec(s);
  itsStages[std::size_t(s - 1)] = stage;
}

// The new stage is appended but not chosen: the current stage stays as it was.
void CInvoiceHeader::AddNewStage() {
  InvoiceStage stage;
  stage.payDueDate = StartOfToday();
  stage.deliveryDate = GetStartDate();
  // Read before the push, while back() is still the previous stage.
  stage.exported = itsStages.empty() ? 0 : itsStages.back().exported;
  itsStages.push_back(stage);
}

void CInvoiceHeader::SetPayDueDate(long long t, short s) {
  GetStageRec(s);
  itsStages[std::size_t(s - 1)].payDueDate = t;
}

void CInvoiceHeader::SetExported(bool on, short s) {
  // The cast is allowed because this method is not const, so the stage it reaches is not a const
  // object.
  InvoiceStage& stage = const_cast<InvoiceStage&>(GetStageRec(s));
  // Setting the same state again neither stores nor broadcasts. Turning the flag off is stored
  // without a broadcast.
  if ((stage.exported != 0) == on) return;
  stage.exported = on;
  if (on) BroadcastChange(kChangeInvoiceExported, nullptr);
}

// Earlier stages are not looked at, even if their own flag is off.
bool CInvoiceHeader::GetCompleted() const { return !itsStages.empty() && itsStages.back().completed != 0; }

// A header without stages gives true, since no stage lacks a date.
bool CInvoiceHeader::GetInvSent() const {
  for (const InvoiceStage& stage : itsStages)
    if (stage.invDate == kStageDateNotSet) return false;
  return true;
}

// Both pointers are written without a check and must not be null. If stage 1 is paid and stage 2
// is not, the paid date ends as not set and the due date is that of stage 2. Without stages the
// result is true with both dates not set.
bool CInvoiceHeader::GetPaid(long long* paidDate, long long* dueDate) const {
  *paidDate = kStageDateNotSet;
  *dueDate = kStageDateNotSet;
  for (const InvoiceStage& stage : itsStages) {
    *paidDate = stage.paidDate;
    if (stage.paidDate == kStageDateNotSet) {
      *dueDate = stage.payDueDate;
      return false;
    }
  }
  return true;
}

// The order of these calls is the stored format and must match the newest path through LoadDB.
void CInvoiceHeader::StoreDB(CDBStream* stream) {
  CQuoteHeader::StoreDB(stream);
  stream->StoreFileRef(&itsPackSlipLayout);
  stream->StoreFileRef(&itsPickListLayout);
  stream->StoreFileRef(&itsOrdConfirmLayout);
  stream->StoreUnsignedLong(static_cast<unsigned long>(itsStages.size()));
  for (const InvoiceStage& stage : itsStages) StoreStage(stream, stage);
  stream->StoreBoolean(itsShowStagePop);
  stream->StoreCString(itsInvNumber);
  stream->StoreCString(itsOrdNumber);
  stream->StoreTime(itsQuoteStartDate);
  stream->StoreTime(itsQuoteDueDate);
}

void CInvoiceHeader::LoadDB(CDBStream* stream) {
  CQuoteHeader::LoadDB(stream);
  const long version = stream->GetVersionNum();
  // Stages are collected here and swapped in later, so a read that fails before then leaves the
  // header's own stages in place. The other fields are loaded directly.
  std::vector<InvoiceStage> stages;
  if (version > kInvoiceStagesAfter) {
    stream->LoadFileRef(&itsPackSlipLayout);
    stream->LoadFileRef(&itsPickListLayout);
    stream->LoadFileRef(&itsOrdConfirmLayout);
    stages = LoadStages(stream, version >= kInvoiceWideStagesFrom);
    stream->LoadBoolean(&itsShowStagePop);
  } else {
    // All four values are read even when no stage is made from them, because the numbers that
    // follow must be read from the right position.
    unsigned char sent = 0;
    unsigned char paid = 0;
    unsigned long sentDate = 0;
    unsigned long paidDate = 0;
    stream->LoadBoolean(&sent);
    stream->LoadUnsignedLong(&sentDate);
    stream->LoadBoolean(&paid);
    stream->LoadUnsignedLong(&paidDate);
    // Only a header converted with its customer's file becomes a stage.
    if (GetCustomerOrNull()) {
      InvoiceStage stage;
      stage.payDueDate = StartOfToday();
      stage.deliveryDate = GetStartDate();
      // The stored date counts only when its flag is set; otherwise the stage gets the mark for a
      // date not set.
      stage.invDate = sent ? static_cast<long long>(sentDate) : kStageDateNotSet;
      stage.paidDate = paid ? static_cast<long long>(paidDate) : kStageDateNotSet;
      stage.payDueDate = GetDueDate();
      stage.completed = paid ? 1 : 0;
      stages.push_back(stage);
    }
  }
  stream->LoadCString(itsInvNumber);
  stream->LoadCString(itsOrdNumber);
  unsigned char exported = 0;
  // The flag lies after the two numbers, so it is kept until the stages are in place. Layouts
  // without it leave the value 0.
  if (version >= kInvoiceExportFlagFrom && version <= kInvoiceStageDatesUpTo) stream->LoadBoolean(&exported);
  if (version > kInvoiceQuoteDatesAfter) {
    stream->LoadTime(&itsQuoteStartDate);
    stream->LoadTime(&itsQuoteDueDate);
  } else {
    itsQuoteStartDate = GetStartDate();
    itsQuoteDueDate = GetStartDate();
  }
  itsStages.swap(stages);
  // For these versions the delivery date and exported flag read with each stage are overwritten:
  // the date by the header's start date, the flag by the single one.
  if (version <= kInvoiceStageDatesUpTo) {
    for (InvoiceStage& stage : itsStages) {
      stage.deliveryDate = GetStartDate();
      stage.exported = exported;
      // Sent once for each stage, after the swap, so the header already holds the loaded stages.
      if (exported) BroadcastChange(kChangeInvoiceExported, nullptr);
    }
  }
}

// Returns null when no customer document is available or the body is not found in it; callers must
// expect that.
CQuoteObject* CInvoiceHeader::GetBindersObject() {
  CCustomer* customer = GetCustomer();
  if (CInvoice* body = customer->FindInvoice(this)) return body;
  CCustInfo* doc = customer->GetFileSaveDoc();
  if (!doc) doc = dynamic_cast<CCustInfo*>(customer->GetInfoDoc());
  if (!doc) return nullptr;
  // The new body is registered with the customer before it is read, so both ways of failing below
  // must remove it again.
  CInvoice* body = customer->AddNewInvoiceForLoad(this);
  // Header and body belong together through this shared record id.
  body->SetResID(GetResID());
  bool found = false;
  try {
    found = doc->Read1Object(body);
  } catch (...) {
    // After a failed read the body gives up the shared id and leaves the customer, then the error
    // goes on to the caller.
    body->SetResID(0);
    customer->RemoveInvoice(body);
    throw;
  }
  if (!found) {
    // An invoice has no content without its stored body.
    customer->RemoveInvoice(body);
    AlertListString(kInvoiceTexts, kBodyNotFound, std::string());
    return nullptr;
  }
  // The lines do not store a current stage, so the header's is handed to the body, which passes it
  // on to them. A body that was already loaded returns earlier and keeps its stage.
  body->SetStage(GetStage());
  return body;
}

// The cast holds because GetBindersObject returns either a CInvoice or null; null is passed on.
CInvoice* CInvoiceHeader::GetInvoice() { return static_cast<CInvoice*>(GetBindersObject()); }
