#include "quotes/records/CBinderEdit.h"

#include <cstring>
#include <string>

#include "catalogue/records/CCatObject.h"
#include "contacts/records/RecordTexts.h"
#include "framework/core/Failures.h"
#include "platform/resources/Resources.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/StoreIds.h"

namespace {

constexpr short kPageNameList = 128;
constexpr short kDefaultPageName = 8;
constexpr short kQuoteAlerts = 2073;
constexpr short kMixedCurrencies = 38;
// Deleting the last page is refused.
constexpr short kFailLastPage = 4;

CDBEventObj* AsEventObj(CDBObject* object) {
  return static_cast<CDBEventObj*>(object->GetBasedOn(kClassCDBEventObj));
}

}  // namespace

CBinder::CBinder() : CObjectList(kTagBinder, kAEClassBinder, true, true, false, false) {
  SetMasterData(reinterpret_cast<long>(this));
}

CBinder::CBinder(const CBinder& other) : CObjectList(other) {
  SetMasterData(reinterpret_cast<long>(this));
  SetPageNumbering();
}

CBinder::~CBinder() = default;

void* CBinder::GetBasedOn(short classId) { return classId == kClassCBinder ? this : CObjectList::GetBasedOn(classId); }

CBinder* CBinder::Copy() { return new CBinder(*this); }

void CBinder::SetDirty() { BroadcastChange(kChangeBinderDirty, nullptr); }

CObjectList* CBinder::GetPage(long n) { return static_cast<CObjectList*>(NthItem(n)->GetBasedOn(kClassCObjectList)); }

void CBinder::SetPageNumbering() {
  for (long i = 1; i <= GetNumItems(); ++i)
    if (CDBEventObj* page = AsEventObj(NthItem(i))) page->SetElementID(i);
}

void CBinder::InsertAt(CDBObject* object, long index) {
  if (CDBEventObj* page = AsEventObj(object)) page->SetContainer(this);
  CObjectList::InsertAt(object, index);
  SetPageNumbering();
}

void CBinder::DeleteItem(long index) {
  CObjectList::DeleteItem(index);
  SetPageNumbering();
}

void CBinder::LoadDB(CDBStream* stream) {
  CObjectList::LoadDB(stream);
  DoForEach([this](CDBObject* page) {
    if (CDBEventObj* event = AsEventObj(page)) event->SetContainer(this);
  });
  SetPageNumbering();
}

CBinderEdit::CBinderEdit(long resolveCmd, long openCmd, long checkCmd)
    : itsResolveCmd(resolveCmd), itsOpenCmd(openCmd), itsCheckCmd(checkCmd) {}

CBinderEdit::CBinderEdit(const CBinderEdit& other)
    : CBinder(other),
      itsPageNum(other.itsPageNum),
      itsResolveCmd(other.itsResolveCmd),
      itsOpenCmd(other.itsOpenCmd),
      itsCheckCmd(other.itsCheckCmd) {}

CBinderEdit::~CBinderEdit() = default;

void* CBinderEdit::GetBasedOn(short classId) {
  return classId == kClassCBinderEdit ? this : CBinder::GetBasedOn(classId);
}

CBinderEdit* CBinderEdit::Copy() { return new CBinderEdit(*this); }

void CBinderEdit::SetMasterProc(MasterProc proc) {
  const bool first = GetMasterProc() == nullptr;
  CBinder::SetMasterProc(proc);
  if (first && proc) NewPage();
}

CObjectList* CBinderEdit::NewPage() {
  CDBObject* made = CopyMasterObject(kTagPageQuote);
  if (!made) FailStore(kErrUnknownTagLoading);
  std::string name;
  plat::GetIndString(name, kPageNameList, kDefaultPageName);
  if (CDBEventObj* page = AsEventObj(made)) page->SetName(name.c_str());
  Append(made);
  return static_cast<CObjectList*>(made->GetBasedOn(kClassCObjectList));
}

bool CBinderEdit::DeletePage(CObjectList* page) {
  const long at = Offset(page);
  if (at < 0) return false;
  if (GetNumItems() <= 1) Failure(kFailLastPage, 0);
  DisposeItem(at + 1);
  BroadcastChange(kChangePageDeleted, nullptr);
  return true;
}

void CBinderEdit::DeleteItem(long index) {
  if (itsCurrentPage && NthItem(index) == itsCurrentPage) itsCurrentPage = nullptr;
  CBinder::DeleteItem(index);
}

CString CBinderEdit::GetCurrency(CCatObject* line) {
  bool haveReference = false;
  CString reference;
  auto check = [&](CDBObject* object) {
    auto* entry = static_cast<CQuoteEntry*>(object->GetBasedOn(kClassCQuoteEntry));
    if (!entry) return;
    const CString code = entry->GetCurrencyCode();
    if (!haveReference) {
      reference = code;
      haveReference = true;
    } else if (std::strcmp(code, reference) != 0) {
      AlertListString(kQuoteAlerts, kMixedCurrencies, std::string(static_cast<const char*>(entry->GetName())));
      Failure(kFailCancelled, 0);
    }
  };
  if (line) check(line);
  for (long p = 1; p <= GetNumItems(); ++p) {
    CObjectList* page = GetPage(p);
    if (!page) continue;
    for (long i = 1; i <= page->GetNumItems(); ++i) check(page->NthItem(i));
  }
  return reference;
}

void CBinderEdit::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kChangePageContents) {
    BroadcastChange(kChangePageContents, nullptr);
    return;
  }
  if (reason == kReasonLineChanged) {
    SetDirty();
    return;
  }
  CBinder::ProviderChanged(provider, reason, info);
}
