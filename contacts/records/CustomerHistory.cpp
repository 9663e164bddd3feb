// A full customer's history: its memos and document links, found by
// element id, added with fresh ids and removed; and the last and pending
// contact derived from them. E-mails join these lists when their records
// exist; until then their list holds nothing this program reads, and its
// finds answer null. Quotes and invoices are in CustomerQuotes.cpp.

#include <algorithm>
#include <vector>

#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/ContactRecordServices.h"
#include "documents/links/CFileLink.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "mail/records/CEMail.h"
#include "platform/clock/Ticks.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "util/dates/DateText.h"

namespace customer_history {

// The user's switch under which a new memo starts as an open one.
constexpr unsigned char kOpenMemoSwitchWord = 2;
constexpr unsigned long kOpenMemoSwitchMask = 0x80000;
// The check mark before the last contact's date.
constexpr const char* kDoneMark = "\xE2\x88\x9A";

CDBResObject* FindLive(CObjectList* list, long id) {
  return list ? dynamic_cast<CDBResObject*>(list->FindLiveObjectByID(id)) : nullptr;
}

}  // namespace customer_history

using namespace customer_history;

CDBResObject* CCustomer::FindQuoteHeaderByID(long id) {
  return FindLive(itsLists ? itsLists->GetList(kCustListQuoteHeaders) : nullptr, id);
}

CDBResObject* CCustomer::FindInvoiceHeaderByID(long id) {
  return FindLive(itsLists ? itsLists->GetList(kCustListInvoiceHeaders) : nullptr, id);
}

CDBResObject* CCustomer::FindEMailByID(long id) {
  return FindLive(itsLists ? itsLists->GetList(kCustListEMails) : nullptr, id);
}

// Deleted copies count too: a message filed once is not filed again.
CDBResObject* CCustomer::FindEMailByExternalID(unsigned char app, const char* id) {
  CObjectList* list = itsLists ? itsLists->GetList(kCustListEMails) : nullptr;
  const std::string_view wanted(id ? id : "");
  for (long i = 1; list && i <= list->GetNumItems(); ++i) {
    auto* mail = dynamic_cast<CEMail*>(list->NthItem(i));
    if (mail && mail->GetExternalApp() == app &&
        std::string_view(mail->GetExternalID(), std::size_t(mail->GetExternalID().length())) == wanted)
      return mail;
  }
  return nullptr;
}

void CCustomer::AppendEMail(CDBResObject* email) {
  FailNIL(email);
  GetEMailList(false)->Append(email);
}

CMemo* CCustomer::FindMemoByID(long id) {
  return dynamic_cast<CMemo*>(FindLive(itsLists ? itsLists->GetList(kCustListMemos) : nullptr, id));
}

CFileLink* CCustomer::FindDocByID(long id) {
  return dynamic_cast<CFileLink*>(FindLive(itsLists ? itsLists->GetList(kCustListDocLinks) : nullptr, id));
}

long CCustomer::NewElementID(CObjectList* list) {
  long id = long(plat::TickCount()) + 1;
  if (!list) return id;
  // The first id from the clock's on that no live record of the list has,
  // from one reading of the list: records added within the same tick take
  // ids one after another, and asking the list for each id in turn read a
  // long history once for every id it had already given.
  std::vector<long> taken;
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    auto* record = static_cast<CDBResObject*>(list->NthItem(i)->GetBasedOn(kClassCDBResObject));
    if (record && !record->GetResState(kResStateDeleted) && record->GetDBElementID() >= id)
      taken.push_back(record->GetDBElementID());
  }
  std::sort(taken.begin(), taken.end());
  for (const long used : taken) {
    if (used > id) break;
    if (used == id) ++id;
  }
  return id;
}

void CCustomer::AppendMemo(CMemo* memo) {
  CObjectList* memos = GetMemoList();
  memo->SetContainer(this);
  memo->SetElementID(NewElementID(memos));
  memos->Append(memo);
}

CMemo* CCustomer::AddNewMemo() {
  auto* memo = new CMemo;
  memo->SetDone(CurrentUserSwitch(kOpenMemoSwitchWord, kOpenMemoSwitchMask) ? 0 : 1);
  try {
    AppendMemo(memo);
  } catch (const CException&) {
    delete memo;
    throw;
  }
  return memo;
}

void CCustomer::RemoveMemo(CMemo* memo) {
  if (!memo) return;
  if (itsLists) {
    if (CObjectList* memos = itsLists->GetList(kCustListMemos)) memos->Remove(memo);
  }
  delete memo;
}

void CCustomer::CalcLastMemos() {
  if (itsDataDepth == kCustDepthListEntry || !itsHeader) return;
  CCustHeader* header = itsHeader;
  header->SetLastText("");
  header->SetPendingText("");
  header->SetLastTime(0);
  header->SetPendingTime(0);
  CObjectList* memos = itsLists ? itsLists->GetList(kCustListMemos) : nullptr;
  if (!memos) return;
  for (long i = 1; i <= memos->GetNumItems(); ++i) {
    auto* memo = dynamic_cast<CMemo*>(memos->NthItem(i));
    // A memo marked deleted goes at the next save: it is nobody's contact.
    if (!memo || memo->GetResState(kResStateDeleted)) continue;
    // Only a strictly later date replaces, so of equal dates the first
    // memo in the list counts.
    if (memo->GetDone()) {
      if (memo->GetDate() > header->GetLastTime()) {
        header->SetLastTime(memo->GetDate());
        header->SetLastText(memo->GetSubject(true, true));
      }
    } else if (memo->GetDate() > header->GetPendingTime()) {
      header->SetPendingTime(memo->GetDate());
      header->SetPendingText(memo->GetSubject(true, true));
    }
  }
}

CString CCustomer::GetLastMemoText(bool last) {
  if (itsListData && itsListData->HasData()) return itsListData->GetStringData(last ? kEntryLastText : kEntryPendingText, 0);
  if (!itsHeader) return CString();
  return last ? itsHeader->GetLastText() : itsHeader->GetPendingText();
}

plat::SInt64 CCustomer::GetLastMemoTime(bool last) {
  if (itsListData && itsListData->HasData())
    return plat::SInt64(static_cast<unsigned long>(itsListData->GetNumber(last ? kEntryLastTime : kEntryPendingTime)) &
                        0xFFFFFFFFu);
  if (!itsHeader) return 0;
  return last ? itsHeader->GetLastTime() : itsHeader->GetPendingTime();
}

CString CCustomer::GetLastMemo(bool last) {
  const CString text = GetLastMemoText(last);
  const plat::SInt64 when = GetLastMemoTime(last);
  if (text.IsEmpty() && when == 0) return CString();
  std::string built = last ? kDoneMark : "";
  built += MyLongDateString(LongDateTime(when), kLongDate);
  built += ' ';
  built += static_cast<const char*>(text);
  itsWorkText = built.c_str();
  return itsWorkText;
}
