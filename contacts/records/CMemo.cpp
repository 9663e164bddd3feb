/*
 * Implements a memo's subject line, its scripting access and its stream format. GetSubject picks
 * and shapes the text, and GetElementName uses it as the memo's name for scripts, while StoreAE
 * and LoadAE carry the full notes. StoreDB writes one fixed field order, which LoadDB follows
 * while leaving out the fields that older versions lack.
 */
#include "contacts/records/CMemo.h"

#include <string_view>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/RecordTexts.h"
#include "contacts/records/RecordTimes.h"
#include "documents/base/CBaseDoc.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/core/Failures.h"
#include "platform/text/Utf8.h"
#include "store/objects/StoredAE.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateTime.h"
#include "util/text/NumberText.h"

namespace {

// Older layouts and what they hold.
constexpr long kMemoAddressFrom = 42;
constexpr long kMemoTypeFrom = 50;
constexpr long kMemoDurationFrom = 51;
constexpr long kMemoCreatedFrom = 57;
constexpr long kMemoLongTimesFrom = 74;

}  // namespace

// itsCreated copies itsDate instead of asking the clock again, so the two are equal. This relies
// on itsDate being declared before itsCreated.
CMemo::CMemo()
    : CDBReportObject(kTagMemo, kClassMemo, kRecMemo, false, false),
      itsDate(GetLongDateTime()),
      itsCreated(itsDate),
      itsSalesmanNum(CMultiUserDoc::LocalUserNumber()) {}

// itsSubject is left out because GetSubject rebuilds it on each call.
CMemo::CMemo(const CMemo& other)
    : CDBReportObject(other),
      itsNotes(other.itsNotes),
      itsObjectives(other.itsObjectives),
      itsDate(other.itsDate),
      itsCreated(other.itsCreated),
      itsDone(other.itsDone),
      itsCallSheet(other.itsCallSheet),
      itsAddressID(other.itsAddressID),
      itsMemoType(other.itsMemoType),
      itsDuration(other.itsDuration),
      itsSalesmanNum(other.itsSalesmanNum),
      itsLogChange(other.itsLogChange) {}

CMemo::~CMemo() = default;

CMemo* CMemo::Copy() { return new CMemo(*this); }

// With 0x0304 held, type 0x12 gives 0x0312; bits of the argument above the low byte are dropped.
void CMemo::SetTodoType(short type) { itsMemoType = short((itsMemoType & 0xFF00) | (type & 0xFF)); }

// The result refers to itsSubject, so a caller that needs two subjects of the same memo must copy
// the first. The order matters: the fallback text is chosen before shortening, so a memo that
// starts with a return gives an empty first line, not the fallback.
CString& CMemo::GetSubject(unsigned char firstLineOnly, unsigned char flatten) {
  if (itsCallSheet && !itsObjectives.IsEmpty())
    itsSubject = itsObjectives;
  else
    itsSubject = itsNotes;
  if (itsSubject.IsEmpty()) itsSubject = GetIndCString(kMemoSubjectList, kMemoNoSubjectIndex);
  if (firstLineOnly) {
    // "Call back\rTomorrow" becomes "Call back"; the limit of 30 characters is applied only after
    // that.
    const std::string_view all(itsSubject, std::size_t(itsSubject.length()));
    const std::size_t end = all.find_first_of("\r\n");
    if (end != std::string_view::npos) itsSubject.SetLength(long(end));
    CutToCharacters(itsSubject, kMemoSubjectChars);
  } else if (flatten) {
    itsSubject = FlattenReturns(itsSubject);
  }
  return itsSubject;
}

void CMemo::GetElementName(Str255 name) { plat::SetPString(name, static_cast<const char*>(GetSubject(1, 1))); }

void CMemo::StoreAE(AEDesc* record) {
  CDBReportObject::StoreAE(record);
  if (!itsNotes.IsEmpty()) StoreAECString(itsNotes, keyObjectName, record);
}

void CMemo::LoadAE(CAppleEvent* event) {
  CDBReportObject::LoadAE(event);
  CString notes;
  // Notes change only when the event supplies the text; otherwise the present ones stay.
  if (LoadAECString(notes, keyObjectName, event, false, this)) itsNotes = notes;
}

// Needs the memo to sit in a customer, since the open document is reached through containerObject.
// A memo elsewhere fails just like one whose customer has no open document.
void CMemo::AESelectObject(unsigned char select) {
  auto* customer = dynamic_cast<CCustomer*>(containerObject);
  CCustInfo* doc = customer ? customer->GetOpenDocument() : nullptr;
  if (!doc) Failure(kErrNoCustomerDoc, SpecifyMsg(kTableErrorList, kErrNoCustomerDoc));
  if (select)
    doc->SelectHistoryObject(this);
  else
    doc->DeselectHistoryObject(this);
}

void CMemo::StoreDB(CDBStream* stream) {
  CDBReportObject::StoreDB(stream);
  stream->StoreCString(itsNotes);
  stream->StoreTime(itsDate);
  stream->StoreBoolean(itsDone);
  stream->StoreShort(itsMemoType);
  stream->StoreLong(itsAddressID);
  stream->StoreUnsignedLong(itsDuration);
  stream->StoreUnsignedLong(itsSalesmanNum);
  stream->StoreTime(itsCreated);
  stream->StoreCString(itsObjectives);
  stream->StoreBoolean(itsCallSheet);
}

// The checks follow the order of the fields in the stream, not the order of the versions. A
// version 52 stream gives type, address and duration, then takes the creation time from the date
// and leaves objectives and call sheet as they were.
void CMemo::LoadDB(CDBStream* stream) {
  CDBReportObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  stream->LoadCString(itsNotes);
  LoadRecordTime(stream, &itsDate, kMemoLongTimesFrom);
  stream->LoadBoolean(&itsDone);
  if (version >= kMemoTypeFrom) stream->LoadShort(&itsMemoType);
  if (version >= kMemoAddressFrom) stream->LoadLong(&itsAddressID);
  if (version >= kMemoDurationFrom) stream->LoadUnsignedLong(&itsDuration);
  if (version < kMemoCreatedFrom) {
    // These layouts kept no creation date and no owner: the memo counts as
    // made when it is dated, and keeps the local user as a new memo does.
    itsCreated = itsDate;
  } else {
    stream->LoadUnsignedLong(&itsSalesmanNum);
    LoadRecordTime(stream, &itsCreated, kMemoLongTimesFrom);
    stream->LoadCString(itsObjectives);
    stream->LoadBoolean(&itsCallSheet);
  }
  // Layouts before 50 keep the constructor's type 1, but a stored 0 is raised to 1 here, so a
  // loaded memo has a type other than 0.
  if (itsMemoType == 0) itsMemoType = 1;
}

// Meant to be called once per kind on the same text. For type 10, mask 2 adds its name, mask 4
// adds nothing, and mask 8 adds ", " and its name.
void AppendTypeStr(short type, short mask, CString& text, short index) {
  if (!(type & mask)) return;
  if (!text.IsEmpty()) text += ", ";
  text += GetIndCString(kMemoKindNames, index);
}
