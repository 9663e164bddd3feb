// A customer's part of a report run: whether it satisfies the conditions,
// which of its history it loads for them, and the rows it adds.

#include "contacts/records/CustomerReport.h"

#include <algorithm>
#include <memory>

#include "app/CKeelixApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CMemo.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/CMultiUserDoc.h"
#include "reports/model/CReportRow.h"
#include "reports/model/CSearchForList.h"
#include "reports/model/CSearchWhereList.h"
#include "reports/model/CWhereMatchList.h"

// Decides for one customer whether it belongs in a report and adds its rows. CCustomer::MakeReport
// drives the run: it loads the history that the report mentions, leaves a match mark on the
// addresses and history records it tests, then makes rows from what was not ruled out. The marks
// live in the records themselves, so they are cleared after loading and before the conditions are
// checked. Or-joined conditions get a second pass that tries records of different kinds together
// and corrects the marks. The address index below acts as a hidden argument to the field-filling
// methods and has to be back at 0 once a pass over the addresses ends.
long gCustomerReportAddrIndex = 0;
bool gReportHasValidListCusts = true;
CString gCustReportHotLinkName;

namespace customer_report {

// The history kinds in the order conditions are checked and rows made.
struct ReportHistoryKind {
  // Compared with filter 0 of conditions and cells. A kind added to the table also needs a case in
  // ReportHasHistory and ReportHistoryList, whose defaults answer false and null.
  OSType kind;
  // Position of the kind's list in the customer's itsLists.
  short slot;
  // Bits or-ed into the mask for LoadFromFile when the report mentions this kind.
  long loadBits;
  // Asked when rows of the kind are collected, not when its conditions are checked.
  long privilege;
};
constexpr ReportHistoryKind kReportHistoryKinds[] = {
    {kReportQuote, kCustListQuoteHeaders, kLoadQuoteHeaders | kLoadQuotes | kLoadQuotesAtOpen, kPrivReportQuotes},
    {kReportInvoice, kCustListInvoiceHeaders, kLoadInvoiceHeaders | kLoadInvoices | kLoadInvoicesAtOpen,
     kPrivReportInvoices},
    {kReportMemo, kCustListMemos, kLoadMemos, kPrivReportMemos},
    {kReportEMail, kCustListEMails, kLoadEMails | kLoadEMailSummaries, kPrivReportEMails},
    {kReportLinkedDocs, kCustListDocLinks, kLoadDocLinks, kPrivReportDocLinks},
};

// Class tags of the records a row can come from that have no class here
// yet: quote and invoice headers, e-mails.
constexpr unsigned short kReportTagQuoteHeader = 83;
constexpr unsigned short kReportTagInvoiceHeader = 84;
constexpr unsigned short kReportTagEMail = 16723;

// Bit 1 names no list: it has an out-of-date list entry's file opened even
// when the report needs none of its history.
constexpr long kLoadOutOfDateEntry = 0x0001;

CPropsDoc* ReportPropsDoc() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// Without a properties document (conversions, tests) nothing is refused.
bool ReportGranted(long privilege) {
  CPropsDoc* props = ReportPropsDoc();
  return !props || props->Privileges()->CanSee(privilege, false);
}

// Can be asked of a bare list entry, before anything is loaded. MakeReport uses it both to choose
// what to load and as the guard before ReportHistoryList.
bool ReportHasHistory(CCustomer* customer, OSType kind) {
  switch (kind) {
    case kReportQuote:
      return customer->HasQuotes();
    case kReportInvoice:
      return customer->HasInvoices();
    case kReportMemo:
      return customer->HasMemos();
    case kReportEMail:
      return customer->HasEMails();
    case kReportLinkedDocs:
      return customer->HasDocs();
    default:
      return false;
  }
}

CObjectList* ReportHistoryList(CCustomer* customer, OSType kind) {
  switch (kind) {
    case kReportQuote:
      return customer->GetQuoteHeaderList();
    case kReportInvoice:
      return customer->GetInvoiceHeaderList();
    case kReportMemo:
      return customer->GetMemoList();
    case kReportEMail:
      return customer->GetEMailList(true);
    case kReportLinkedDocs:
      return customer->GetDocLinkList();
    default:
      return nullptr;
  }
}

// The cast is unchecked, so whatever goes into a history list or the address results must derive
// from CDBReportObject.
short ReportMatchOf(CDBObject* object) { return static_cast<CDBReportObject*>(object)->GetMatchResult(); }

bool ReportAnyMatched(CObjectList* list) {
  return list && list->FirstSuccess([](CDBObject* o) { return ReportMatchOf(o) == kMatchYes; }) != nullptr;
}

// One address's mark in an evaluation. Filling a condition through it
// fills the customer's fields at that address, so that an or-joined
// evaluation compares the address the mark stands for.
class ReportAddressMark final : public CDBReportObject {
 public:
  ReportAddressMark(CCustomer* owner, long addressIndex) : customer(owner), index(addressIndex) {}
  void FillReportValue(CSearchValue* cell) override {
    // The index is saved and put back, not zeroed, because the caller may itself be working at
    // some address.
    const long saved = gCustomerReportAddrIndex;
    gCustomerReportAddrIndex = index;
    customer->FillReportValue(cell);
    gCustomerReportAddrIndex = saved;
  }

 private:
  CCustomer* customer;  // not owned
  long index;
};

// Tries combinations depth first: an object of this list fills its values into the conditions,
// then the remaining lists are tried beneath it. With quotes Q1 and Q2 and memo M1, where only Q2
// with M1 satisfies the conditions, Q1 fails and is marked unmatched, Q2 keeps its mark and the
// result is true. An empty or null list gives false, since no choice can be made from it.
bool ReportOrListsFrom(const std::vector<CObjectList*>& lists, std::size_t first, CWhereMatchList* match,
                       bool markFirst) {
  // One object from each list has now filled the conditions, so they are judged as a whole.
  if (first >= lists.size()) return match->DoesMatch();
  CObjectList* list = lists[first];
  if (!list || list->IsEmpty()) return false;
  bool any = false;
  for (long i = 1; i <= list->GetNumItems(); ++i) {
    auto* object = static_cast<CDBReportObject*>(list->NthItem(i));
    if (object->GetMatchResult() == kMatchNo) continue;
    // The object is offered all the lines, whatever their kind, unlike in CheckObjectMatch. Values
    // from the previous candidate are still there, so each candidate has to fill its own again.
    for (long line = 1; line <= match->GetNumItems(); ++line) object->FillReportValue(match->GetLine(line));
    if (ReportOrListsFrom(lists, first + 1, match, false)) {
      // Below the first list one holding combination is enough, so the search stops there. In the
      // first list it goes on, because each object needs its own verdict.
      if (!markFirst) return true;
      any = true;
    } else if (markFirst) {
      // The mark lasts for the rest of the evaluation: later turns skip this object, and so do the
      // row makers.
      object->SetMatchResult(kMatchNo);
    }
  }
  return any;
}

// The text of a built-in contact field; false for a field the kind has not.
bool ReportContactFieldText(CCustomer* customer, OSType field, CString& text) {
  switch (field) {
    case FourCC("2Crf"):
      text = customer->GetCode();
      return true;
    case FourCC("2GFd"):
      text = customer->GetFolderName();
      return true;
    case FourCC("2Cnm"):
      text = customer->GetName();
      return true;
    default:
      return false;
  }
}

}  // namespace customer_report

using namespace customer_report;

// The result tells whether the code is known, not whether there is text: an address without a
// phone still returns true, and the cell is then set to empty text.
bool CustomerAddressReportText(CCustomer* customer, OSType field, long index, CString& text) {
  switch (field) {
    case FourCC("2Cpw"):
      text = customer->GetWholeContact(index);
      return true;
    case FourCC("2Cpf"):
      text = customer->GetContactFirst(index);
      return true;
    case FourCC("2Cpl"):
      text = customer->GetContactLast(index);
      return true;
    case FourCC("2Ttl"):
      text = customer->GetContactTitle(index);
      return true;
    case FourCC("2Job"):
      text = customer->GetContactJob(index);
      return true;
    case FourCC("2Cad"):
      text = customer->GetWholeAddress(index, false);
      return true;
    case FourCC("2Ad1"):
      text = customer->GetAddr1(index);
      return true;
    case FourCC("2Ad2"):
      text = customer->GetAddr2(index);
      return true;
    case FourCC("2Twn"):
      text = customer->GetTown(index);
      return true;
    case FourCC("2Sta"):
      text = customer->GetState(index);
      return true;
    case FourCC("2PCd"):
      text = customer->GetPostCode(index);
      return true;
    case FourCC("2Cty"):
      text = customer->GetCountry(index);
      return true;
    case FourCC("2Fon"):
      text = customer->GetPhone(index);
      return true;
    case FourCC("2Fax"):
      text = customer->GetFax(index);
      return true;
    case FourCC("2Eml"):
      text = customer->GetEMail(index);
      return true;
    case FourCC("2Ant"):
      text = customer->GetNotes(index);
      return true;
    case FourCC("2Asr"):
      text = customer->GetSalesman(index);
      return true;
    default:
      return false;
  }
}

bool MayReportRecordOf(unsigned long owner) {
  if (owner == CMultiUserDoc::LocalUserNumber()) return true;
  return ReportGranted(owner == 0 ? kPrivNoOwnersRecords : kPrivOtherUsersRecords);
}

void FillPropReportValue(CCustomer* customer, unsigned char fromListEntry, CSearchValue* cell, long addressID) {
  const OSType field = cell->GetFilter(1);
  // Unpacks the four-character code from the highest byte down and ends it with a zero: 0x41424344
  // becomes "ABCD".
  const char code[5] = {char(field >> 24), char(field >> 16), char(field >> 8), char(field), 0};
  if (fromListEntry) {
    CCustHandle* entry = customer->GetListData();
    const long pos = entry->GetPropStartPos(code, addressID);
    // No such property in the entry: the cell keeps what it had.
    if (pos <= 0) return;
    switch (entry->GetPropType(pos)) {
      case kPropYesNo:
        cell->SetBoolValue(entry->GetBoolValue(pos) ? 1 : 0);
        break;
      case kPropNumber:
        cell->SetNumValue(entry->GetNumValue(pos));
        break;
      case kPropDateTime:
        cell->SetDateValue(entry->GetDateValue(pos));
        break;
      case kPropText:
        cell->SetTextValue(entry->GetValueName(pos));
        break;
      default:
        break;
    }
    return;
  }
  // The same lookup in the loaded data, for a customer not read from its packed entry.
  CCustPropValueBase* value = customer->FindPropValueByCode(code, addressID);
  if (!value) return;
  switch (value->GetPropType()) {
    case kPropYesNo:
      cell->SetBoolValue(value->GetYesNo() ? 1 : 0);
      break;
    case kPropNumber:
      cell->SetNumValue(value->GetNumber());
      break;
    case kPropDateTime:
      cell->SetDateValue(value->GetDateTime());
      break;
    case kPropText:
      cell->SetTextValue(value->GetText());
      break;
    default:
      break;
  }
}

// The customer is tested once per address, with the global index choosing which address its fields
// answer for. The verdict goes on a separate mark, since the customer is one object and could not
// hold a result for each address.
bool CheckAddressMatch(CCustomer* customer, OSType kind, CWhereMatchList* match, CObjectList* addressResults) {
  bool any = false;
  const long count = customer->GetNumAddresses();
  // Addresses count from 1 here, because index 0 stands for the default address.
  for (long index = 1; index <= count; ++index) {
    gCustomerReportAddrIndex = index;
    auto* mark = new ReportAddressMark(customer, index);
    // Appended before the check, so the list already holds the mark if the check throws.
    addressResults->Append(mark);
    const bool matched = customer->CheckObjectMatch(kind, match, customer);
    mark->SetMatchResult(matched ? kMatchYes : kMatchNo);
    any = any || matched;
  }
  gCustomerReportAddrIndex = 0;
  return any;
}

void MakeReturnAddresses(CCustomer* customer, CObjectList* addressResults, CSearchForList* forList, CObjectList* rows) {
  const long count = customer->GetNumAddresses();
  for (long index = 1; index <= count; ++index) {
    // The marks run parallel to the addresses. Marks of yes, no, yes give rows for addresses 1 and
    // 3; with no address condition the list is empty and every address gets a row.
    const bool ruledOut = !addressResults->IsEmpty() && index <= addressResults->GetNumItems() &&
                          ReportMatchOf(addressResults->NthItem(index)) == kMatchNo;
    if (ruledOut) continue;
    gCustomerReportAddrIndex = index;
    customer->AddReportRow(customer, forList, rows);
  }
  gCustomerReportAddrIndex = 0;
}

bool CheckTheOrLists(const std::vector<CObjectList*>& lists, CWhereMatchList* match, unsigned char markFirst) {
  return ReportOrListsFrom(lists, 0, match, markFirst != 0);
}

// ---- the customer's operations

bool CCustomer::CheckObjectMatch(OSType kind, CWhereMatchList* match, CDBReportObject* object) {
  // Clears what the previous object left in this kind's lines, so that one record cannot pass on
  // another's values.
  match->ResetMatch(kind);
  for (long i = 1; i <= match->GetNumItems(); ++i) {
    CMatchValue* line = match->GetLine(i);
    if (line->GetFilter(0) == kind) object->FillReportValue(line);
  }
  return match->DoesMatchFilt1(kind);
}

bool CCustomer::CheckListMatch(OSType kind, CWhereMatchList* match, CObjectList* list) {
  // Invoice headers are tried stage by stage once they exist as records;
  // until then every object is tried once.
  bool any = false;
  for (long i = 1; list && i <= list->GetNumItems(); ++i) {
    auto* object = static_cast<CDBReportObject*>(list->NthItem(i));
    // The loop does not stop at the first match: each object needs its own mark, as rows and
    // totals are later chosen by it.
    const bool matched = CheckObjectMatch(kind, match, object);
    object->SetMatchResult(matched ? kMatchYes : kMatchNo);
    any = any || matched;
  }
  return any;
}

void CCustomer::MakeReturnList(OSType /*kind*/, CObjectList* list, CSearchForList* forList, CObjectList* rows) {
  for (long i = 1; list && i <= list->GetNumItems(); ++i) {
    auto* object = static_cast<CDBReportObject*>(list->NthItem(i));
    // Unknown counts as wanted: when the kind has no conditions its records were never tested, and
    // all of them are listed.
    if (object->GetMatchResult() != kMatchNo) AddReportRow(object, forList, rows);
  }
}

// Makes one row for a record or for the customer itself. The record's class tag chooses the kind
// of hot link; the customer counts as an address only while the address index is not 0. The row
// stays in a unique_ptr until it is complete, so a throw on the way adds nothing to the rows.
void CCustomer::AddReportRow(CDBReportObject* object, CSearchForList* forList, CObjectList* rows) {
  const unsigned short tag = object->GetBlockStart();
  if (tag == kReportTagEMail) {
    auto* owned = dynamic_cast<CReportOwnedRecord*>(object);
    if (owned && !MayReportRecordOf(owned->GetReportOwner())) return;
  }
  auto row = std::make_unique<CReportRow>(forList);

  const long addressIndex = gCustomerReportAddrIndex;
  std::unique_ptr<CFileHotLink> link;
  long sourceID = 0;
  gCustReportHotLinkName = "";
  if (tag == kTagMemo) {
    auto* memo = static_cast<CMemo*>(object);
    link = std::make_unique<CMemoHotLink>();
    sourceID = memo->GetDBElementID();
    gCustReportHotLinkName = memo->GetSubject(false, true);
  } else if (object == this && addressIndex != 0) {
    link = std::make_unique<CAddressHotLink>();
    gCustReportHotLinkName = GetWholeContact(addressIndex);
  } else if (tag == kTagCFileLink) {
    auto* doc = static_cast<CFileLink*>(object);
    link = std::make_unique<CDocHotLink>();
    sourceID = doc->GetDBElementID();
    gCustReportHotLinkName = doc->GetLastFileName();
  } else if (tag == kReportTagQuoteHeader || tag == kReportTagInvoiceHeader) {
    link = std::make_unique<CQuoteHotLink>();
  } else if (tag == kReportTagEMail) {
    link = std::make_unique<CEMailHotLink>();
  } else {
    link = std::make_unique<CFileHotLink>();
    gCustReportHotLinkName = GetName();
  }
  // A customer without a file name still gets its row, but the link carries no file.
  if (HasFileName()) link->SetFileSpec(&itsFileRef, itsSubFileIndexID);
  if (object == this && addressIndex != 0)
    static_cast<CAddressHotLink*>(link.get())->SetAddressID(GetAddrIDByIndex(addressIndex), addressIndex);
  else if (tag == kTagMemo || tag == kTagCFileLink)
    static_cast<CCustBitHotLink*>(link.get())->SetSourceID(sourceID);
  if (!gCustReportHotLinkName.IsEmpty()) link->SetHotLinkName(gCustReportHotLinkName, false);
  row->SetHotLink(link.release());

  for (long i = 1; i <= row->GetNumItems(); ++i) {
    CSearchValue* cell = row->GetCell(i);
    if (object == this) {
      FillReportValue(cell);
    } else if (cell->GetCalcType() == kCalcSingle) {
      object->FillReportValue(cell);
      // Beside a history record, address fields show the default address, so the index is 0 for
      // this call and is then restored.
      gCustomerReportAddrIndex = 0;
      FillReportValue(cell);
      gCustomerReportAddrIndex = addressIndex;
    }
  }
  rows->Append(row.release());
}

// Works in two ways by the cell's calculation. A single value is a contact, default address or
// address field, built in or a property; other kinds return untouched. Any other calculation is
// gathered over the history list of the cell's kind.
void CCustomer::FillReportValue(CSearchValue* cell) {
  if (!cell) return;
  const OSType kind = cell->GetFilter(0);
  if (cell->GetCalcType() == kCalcSingle) {
    if (kind != kReportContact && kind != kReportDefaultAddress && kind != kReportAddress) return;
    const OSType field = cell->GetFilter(1);
    // Only the address kind follows the global index; the default address always reads index 0.
    const long index = kind == kReportAddress ? gCustomerReportAddrIndex : 0;
    if (IsPropFilt2(field)) {
      const bool fromEntry = itsListData && itsListData->HasData();
      // Contact properties are looked up under address ID 0, address properties under the ID of
      // the address at the index.
      FillPropReportValue(this, fromEntry, cell, kind == kReportContact ? 0 : GetAddrIDByIndex(index));
      return;
    }
    CString text;
    const bool known = kind == kReportContact ? ReportContactFieldText(this, field, text)
                                              : CustomerAddressReportText(this, field, index, text);
    if (known) cell->SetTextValue(text);
    return;
  }
  for (const ReportHistoryKind& h : kReportHistoryKinds) {
    if (h.kind != kind || h.kind == kReportEMail) continue;
    // Starts the calculation afresh, so a cell filled before does not add to its old value.
    // Without history the cell stays reset.
    cell->ResetValue();
    // Only lists that are here: a list entry answers whether there is
    // history, not what it holds.
    if (ReportHasHistory(this, kind) && itsLists && itsLists->GetList(h.slot))
      FillReportValueList(cell, itsLists->GetList(h.slot));
  }
}

// Feeds the cell one record after another. Records marked unmatched are left out, so a total
// covers the same records that would be listed.
void CCustomer::FillReportValueList(CSearchValue* cell, CObjectList* list) {
  for (long i = 1; list && i <= list->GetNumItems(); ++i) {
    auto* object = static_cast<CDBReportObject*>(list->NthItem(i));
    if (object->GetMatchResult() != kMatchNo) object->FillReportValue(cell);
  }
}

void CCustomer::MakeReport(CSearchForList* forList, CSearchWhereList* whereList, CObjectList* rows) {
  FailNIL(forList);
  FailNIL(whereList);
  FailNIL(rows);
  // Noted before anything is loaded, so that cleanUp can return the customer to it.
  const long depth = GetDataDepth();
  long mask = 0;
  // A working copy that is filled with this customer's values; the caller's conditions serve the
  // next customer unchanged.
  auto match = std::make_unique<CWhereMatchList>(*whereList);
  const bool ors = match->ContainsOrs();
  CObjectList addressResults(true, false, false, false);

  // A false result means the customer was rejected before any row was made. The caller needs no
  // more than that, so it is not kept.
  auto evaluate = [&]() -> bool {
    // A customer open in its window holds its whole history, perhaps with
    // changes not yet saved: it is answered from memory, never reloaded.
    const bool fromEntry = depth != kCustDepthFull;
    bool untrusted = false;
    if (fromEntry && GetSubFileIndexID() == 0 && HasFileName()) {
      auto* contactList = dynamic_cast<CContactList*>(gCustomerDoc);
      // The entry's date is compared with the file's only while the contact list has a last scan
      // time of 0. If they differ, the entry's word on which history exists is not relied on, and
      // all kinds the report mentions are loaded.
      if (contactList && contactList->GetLastScanTime() == 0 && GetModDate() != GetCurrentFileModDate()) {
        untrusted = true;
        mask = kLoadOutOfDateEntry;
        gReportHasValidListCusts = false;
      }
    }
    if (fromEntry) {
      for (const ReportHistoryKind& h : kReportHistoryKinds)
        if ((untrusted || ReportHasHistory(this, h.kind)) &&
            (forList->ContainsFilt1(h.kind) || whereList->ContainsFilt1(h.kind)))
          mask |= h.loadBits;
      if (mask != 0) LoadFromFile(mask);
    }
    // Comes after loading, so that lists just read are covered too. A mark left by an earlier
    // report would otherwise drop records from this one.
    if (itsLists)
      for (const ReportHistoryKind& h : kReportHistoryKinds)
        if (CObjectList* list = itsLists->GetList(h.slot))
          list->DoForEach([](CDBObject* o) { static_cast<CDBReportObject*>(o)->SetMatchResult(kMatchUnknown); });

    // Conditions; without or-joins the first kind that fails rejects.
    auto passes = [ors](bool matched) { return matched || ors; };
    // With or-joins a failed kind does not reject, but the check still runs, because its marks
    // decide which lists enter the joint pass below.
    if (match->ContainsFilt1(kReportAddress) &&
        !passes(CheckAddressMatch(this, kReportAddress, match.get(), &addressResults)))
      return false;
    itsAllInvStages = !whereList->ContainsFilt1(kReportInvoice);
    for (const ReportHistoryKind& h : kReportHistoryKinds) {
      if (!match->ContainsFilt1(h.kind)) continue;
      const bool matched =
          ReportHasHistory(this, h.kind) && CheckListMatch(h.kind, match.get(), ReportHistoryList(this, h.kind));
      if (!passes(matched)) return false;
    }
    if (match->ContainsFilt1(kReportDefaultAddress) &&
        !passes(CheckObjectMatch(kReportDefaultAddress, match.get(), this)))
      return false;
    if ((match->ContainsFilt1(kReportContact) || match->ContainsNonSingleCalc()) &&
        !passes(CheckObjectMatch(kReportContact, match.get(), this)))
      return false;

    if (ors) {
      std::vector<CObjectList*> collected;
      // Only lists with at least one match are combined. A list without any would add nothing but
      // failing candidates.
      if (ReportAnyMatched(&addressResults)) collected.push_back(&addressResults);
      if (itsLists)
        for (const ReportHistoryKind& h : kReportHistoryKinds)
          if (ReportAnyMatched(itsLists->GetList(h.slot))) collected.push_back(itsLists->GetList(h.slot));
      if (collected.empty()) {
        // No address or history record matched, yet conditions on the contact or default address,
        // filled just above, may satisfy the or-join by themselves.
        if (!match->DoesMatch()) return false;
      } else {
        // CheckTheOrLists corrects the marks of the first list only, so each list takes a turn in
        // front: A B C, then B C A, then C A B. The last rotation restores the order.
        for (std::size_t turn = 0; turn < collected.size(); ++turn) {
          if (!CheckTheOrLists(collected, match.get(), true)) return false;
          std::rotate(collected.begin(), collected.begin() + 1, collected.end());
        }
      }
    }

    // Rows.
    bool collectedAny = false;
    if (forList->ShouldCollect1(kReportAddress)) {
      collectedAny = true;
      MakeReturnAddresses(this, &addressResults, forList, rows);
    }
    for (const ReportHistoryKind& h : kReportHistoryKinds) {
      if (!forList->ShouldCollect1(h.kind) || !ReportGranted(h.privilege)) continue;
      // Set even if this customer has no such history: a memo report then shows nothing for it,
      // not a bare contact row. A kind refused by privilege does not set it, so contact fields can
      // still give their row.
      collectedAny = true;
      if (ReportHasHistory(this, h.kind)) MakeReturnList(h.kind, ReportHistoryList(this, h.kind), forList, rows);
    }
    // Totals need the customer's own row even when record rows were made. Otherwise this row is
    // made only if nothing else was collected and contact or default address fields are wanted.
    if (forList->ContainsNonSingleCalc() ||
        (!collectedAny && (forList->ShouldCollect1(kReportContact) || forList->ShouldCollect1(kReportDefaultAddress))))
      AddReportRow(this, forList, rows);
    return true;
  };

  auto cleanUp = [&] {
    // A throw in the middle of an address loop leaves the index set, and the next customer would
    // then answer for the wrong address.
    gCustomerReportAddrIndex = 0;
    addressResults.DisposeItems();
    match.reset();
    // Done only when this run asked for quotes or invoices to be loaded.
    if ((mask & (kLoadQuotes | kLoadInvoices)) != 0)
      if (auto* doc = dynamic_cast<CCustInfo*>(GetInfoDoc())) doc->DropUnusedQuoteInvoices(false);
    // Back to the depth found on entry, after the rows have taken their values, so a long run does
    // not leave each list entry at the depth it was loaded to.
    if (GetDataDepth() != depth) SetDataDepth(depth);
  };
  try {
    evaluate();
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
}
