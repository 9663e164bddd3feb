#include "contacts/records/QuietUpdates.h"

#include <memory>
#include <vector>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustGroupDoc.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/CustomerRegistry.h"
#include "documents/base/CBaseDoc.h"
#include "documents/links/LinkIds.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropsIds.h"
#include "documents/shared/CSubFileRec.h"
#include "framework/app/CChore.h"
#include "framework/app/CDirector.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/ThreadSafe.h"
#include "mail/records/CEMail.h"
#include "todo/records/CTodoDoc.h"
#include "util/files/FileRefs.h"

namespace quiet_updates {

constexpr QuietKind kQuietKinds[] = {
    {kTagMemo, kLoadMemos, kQuietKindMemo, kEntryHasMemos},
    {kTagCFileLink, kLoadDocLinks, kQuietKindDocLink, kEntryHasDocs},
};
constexpr QuietKind kNoQuietKind = {0, 0, kQuietKindNone, 0};

// What the main thread does for an update a worker made: the chore holds
// copies, never the worker's customer or document, which are gone by then.
class CQuietUpdateChore : public CChore {
 public:
  CQuietUpdateChore(const FileRef& file, long subFileID, bool checkTodos, bool refreshDocs, bool updateRegistry,
                    unsigned long modDate, short label)
      : file(file),
        subFileID(subFileID),
        checkTodos(checkTodos),
        refreshDocs(refreshDocs),
        updateRegistry(updateRegistry),
        modDate(modDate),
        label(label) {}

  void Perform(long* sleep) override {
    *sleep = 0;
    // The registry and the open documents belong to the main thread.
    if (!OnMainThread()) Failure(plat::paramErr, 0);
    if (updateRegistry) custregistry::UpdateCustRec(file, subFileID, modDate, label);
    if (checkTodos) CheckTodos();
    plat::FSSpec spec{};
    if (refreshDocs && FileRef2FSSpec(file, &spec)) CCustomer_ForceUpdateAll(spec);
  }

 private:
  // The to-do document derives the customer's automatic to-dos from what
  // the file holds now.
  void CheckTodos() {
    if (!gTodoDoc) return;
    plat::FSSpec spec{};
    if (!FileRef2FSSpec(file, &spec)) return;
    auto* customer = new CCustomer(&file, subFileID, false);
    std::unique_ptr<CCustInfo> doc;
    try {
      doc = std::make_unique<CCustInfo>(customer, kLoadMaskSummary, false, true, true);
    } catch (const CException&) {
      delete customer;
      throw;
    }
    doc->SetAlerts(false);
    doc->OpenFSFile(&spec);
    gTodoDoc->CheckCustTodos(customer, true, true);
  }

  FileRef file;
  long subFileID;
  bool checkTodos, refreshDocs, updateRegistry;
  unsigned long modDate;
  short label;
};

// Whether the summary follows the object: a memo that is not done yet
// makes or changes the customer's pending contact and automatic to-dos.
// Quote and invoice headers and e-mails decide from their own state when
// their records come.
bool RefreshesSummaryOnAdd(CDBResObject* object) {
  if (auto* memo = dynamic_cast<CMemo*>(object)) return !memo->GetDone();
  return false;
}

bool RefreshesSummaryOnEdit(CDBResObject* object) { return object->GetBlockStart() == kTagMemo; }

// The customer's file is written only with the change right on it, or on
// its group file. Only the main thread may show the refusal.
bool MayChange(CCustInfo* doc, plat::FSSpec* spec, long subFileID) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (!props) return true;
  const unsigned char alert = OnMainThread() ? 1 : 0;
  if (subFileID == 0) return props->GetAndCheckFileHasUserPrivs(doc, kRightChange, alert);
  CMultiUserDoc group(0, 0, kGroupFileType);
  group.SetAlerts(false);
  group.MakeQuietFile(spec, false);
  return props->GetAndCheckFileHasUserPrivs(&group, kRightChange, alert);
}

// Runs `work` holding the document's file for writing; the hold goes on
// every path.
template <class Work>
void Writing(CMultiUserDoc* doc, Work work) {
  const bool took = !doc->FileHeld();
  if (took) doc->OpenSharedFile(plat::fsRdWrPerm);
  try {
    work();
  } catch (...) {
    if (took && doc->FileHeld()) {
      try {
        doc->CloseSharedFile();
      } catch (const CException&) {
      }
    }
    throw;
  }
  if (took) doc->CloseSharedFile();
}

// Tells the programs that list a group file's customers that this one
// changed: a notice in the master file's history. Made in a hold of its
// own once the sub-file's writes are committed, as a save does: the switch
// to the master file must not meet the sub-file's writes still pending.
void NoteGroupChange(CCustInfo* doc) {
  const long id = doc->GetSubFileID();
  if (id == 0) return;
  Writing(doc, [doc, id] {
    doc->SwitchToMasterFile();
    try {
      doc->AddHappening(kTagCSubFileRec, id, false, "", kHappenChanged);
    } catch (...) {
      doc->SwitchToSubFile();
      throw;
    }
    doc->SwitchToSubFile();
  });
}

// The header and the summary the lists read, written again with the last
// contacts derived afresh. Under the file's lock the document first takes
// in what others added since it loaded: two updates at once each write a
// summary of everything before them, the later one last.
void WriteSummary(CCustInfo* doc) {
  Writing(doc, [doc] {
    doc->HoldLatestOpen();
    CCustomer* customer = doc->GetCustObject();
    customer->CalcLastMemos();
    customer->GetHeader()->SetResState(kResStateChanged, true);
    doc->SaveExtras();
  });
  NoteGroupChange(doc);
}

// The memo found in the file takes what the caller's copy carries.
bool EditMemo(CCustInfo* doc, CMemo* edited) {
  CMemo* found = doc->GetCustObject()->FindMemoByID(edited->GetDBElementID());
  if (!found) return false;
  found->SetDone(edited->GetDone());
  found->SetTodoType(edited->GetTodoType());
  found->SetDate(edited->GetDate());
  Writing(doc, [doc, found] { doc->Edit1Object(found, true); });
  NoteGroupChange(doc);
  return true;
}

// The customer's copy of a message, found by its identity, takes the
// message's action bits and the local user's read state; it is written
// only when either differs.
bool EditEMail(CCustInfo* doc, CEMail* edited) {
  auto* found = dynamic_cast<CEMail*>(
      doc->GetCustObject()->FindEMailByExternalID(edited->GetExternalApp(), edited->GetExternalID()));
  if (!found) return false;
  const bool read = edited->GetRead();
  if (found->GetAction() == edited->GetAction() && found->GetRead() == read) return true;
  found->SetAction(edited->GetAction());
  found->SetRead(read ? 1 : 0);
  Writing(doc, [doc, found] { doc->Edit1Object(found, true); });
  NoteGroupChange(doc);
  return true;
}

}  // namespace quiet_updates

using namespace quiet_updates;

const QuietKind& QuietKindOf(unsigned short classTag) {
  for (const QuietKind& kind : kQuietKinds)
    if (kind.classTag == classTag) return kind;
  return kNoQuietKind;
}

bool QuietObjectAdd(const FileRef* file, long subFileID, CDBResObject* object) {
  FailNIL(object);
  return QuietObjectDo(file, subFileID, object, RefreshesSummaryOnAdd(object), true);
}

bool QuietObjectAdd(CCustomer* customer, CDBResObject* object) {
  if (!customer || !customer->HasFileName()) {
    delete object;
    return false;
  }
  FileRef file{};
  long subFileID = 0;
  customer->GetFileSpec(&file, &subFileID);
  return QuietObjectAdd(&file, subFileID, object);
}

bool QuietObjectEdit(const FileRef* file, long subFileID, CDBResObject* object) {
  FailNIL(object);
  return QuietObjectDo(file, subFileID, object, RefreshesSummaryOnEdit(object), false);
}

bool QuietObjectEdit(CCustomer* customer, CDBResObject* object) {
  if (!customer || !customer->HasFileName()) return false;
  FileRef file{};
  long subFileID = 0;
  customer->GetFileSpec(&file, &subFileID);
  return QuietObjectEdit(&file, subFileID, object);
}

bool QuietObjectDo(const FileRef* file, long subFileID, CDBResObject* object, unsigned char refreshSummary,
                   unsigned char isAdd) {
  FailNIL(file);
  FailNIL(object);
  // In the add path the object is the file's from here: it goes unless
  // the customer's list took it.
  std::unique_ptr<CDBResObject> adding(isAdd ? object : nullptr);
  const QuietKind& kind = QuietKindOf(object->GetBlockStart());
  // A message's copy is edited in the customer's file; new messages are
  // added as they come.
  auto* mail = isAdd ? nullptr : dynamic_cast<CEMail*>(object);
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(*file, &spec)) FailOSErr(plat::fnfErr);

  auto* customer = new CCustomer(file, subFileID, false);
  std::unique_ptr<CCustomer> ownCustomer(refreshSummary ? nullptr : customer);
  // The summary is written again from the lists the customer's packed
  // entry is made of, so that it loses none of them.
  long mask = mail ? kLoadEMails : kind.loadBit;
  if (refreshSummary) mask |= kLoadMaskSummary | kLoadMaskEntry;
  std::unique_ptr<CCustInfo> doc;
  try {
    doc = std::make_unique<CCustInfo>(customer, mask, false, false, refreshSummary);
  } catch (const CException&) {
    if (refreshSummary) delete customer;
    throw;
  }
  // Other users' conflicting changes are never asked about here.
  doc->SetAlerts(false);

  bool answer = false;
  bool written = false;
  if (!refreshSummary && !mail) doc->MakeQuietFile(&spec, false);
  else doc->OpenFSFile(&spec);

  const bool main = OnMainThread();
  const bool edits = !isAdd && (kind.kind == kQuietKindMemo || mail);
  if (!isAdd && !edits) {
    // A kind whose records are not edited quietly: nothing is written.
    answer = true;
  } else if (MayChange(doc.get(), &spec, subFileID)) {
    if (isAdd) {
      CDBResObject* added = adding.release();
      const auto takenByList = [&doc, added] {
        CObjectList* list = doc->GetObjsList(added->GetBlockStart());
        return list && list->Contains(added);
      };
      short result = kSaveNothingDone;
      try {
        result = doc->AddSaveObject(added);
      } catch (const CException&) {
        if (!takenByList()) delete added;
        throw;
      }
      if (!takenByList()) delete added;
      answer = written = result == kSaveOK;
    } else if (mail) {
      answer = written = EditEMail(doc.get(), mail);
    } else {
      answer = written = EditMemo(doc.get(), static_cast<CMemo*>(object));
    }
  }

  if (written && refreshSummary) {
    WriteSummary(doc.get());
    // A worker leaves the to-do document to the main thread (below).
    if (main && gTodoDoc) gTodoDoc->CheckCustTodos(doc->GetCustObject(), true, true);
  } else if (written && isAdd && kind.kind != kQuietKindNone) {
    DoCustomerSummaryAddedObjectUpdate(customer, kind.kind);
  }
  doc.reset();

  if (answer && main) CCustomer_ForceUpdateAll(spec);
  unsigned long modDate = 0;
  short label = 0;
  if (!refreshSummary) {
    customer->SetFileAttr();
    modDate = customer->GetModDate();
    label = customer->GetLabel();
    if (main) custregistry::UpdateCustRec(customer);
  }
  // What belongs to the main thread is done there, from copies, once the
  // worker has let go of the file.
  const bool checkTodos = refreshSummary && written;
  if (!main && gApplication && (answer || checkTodos || !refreshSummary))
    gApplication->AssignUrgentChore(
        new CQuietUpdateChore(*file, subFileID, checkTodos, answer, !refreshSummary, modDate, label));
  return answer;
}

void DoCustomerSummaryAddedObjectUpdate(CCustomer* customer, short kind) {
  FailNIL(customer);
  long flag = 0;
  for (const QuietKind& row : kQuietKinds)
    if (row.kind == kind) flag = row.entryFlag;
  FileRef file{};
  long subFileID = 0;
  customer->GetFileSpec(&file, &subFileID);
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(file, &spec)) FailOSErr(plat::fnfErr);
  // A customer of its own, so that the caller's keeps its documents.
  auto* reader = new CCustomer(&file, subFileID, true);
  CCustInfo doc(reader, 0, false, true, true);
  doc.SetAlerts(false);
  doc.MakeQuietFile(&spec, false);
  bool written = false;
  Writing(&doc, [&doc, flag, &written] {
    CCustomerSummary summary;
    if (!doc.Read1Object(&summary) || !summary.HasEntry()) return;
    CPackedEntry* entry = summary.GetHeader();
    if (flag == 0 || entry->GetFlag(flag)) return;
    entry->SetFlag(flag, 1);
    doc.Edit1Object(&summary, true);
    written = true;
  });
  if (written) NoteGroupChange(&doc);
}

void CCustomer_ForceUpdate(CDirector* director, plat::FSSpec* spec) {
  if (!director || !spec) return;
  CMultiUserDoc* doc = nullptr;
  if (void* info = director->GetBasedOn(kClassCCustInfo)) doc = static_cast<CCustInfo*>(info);
  else if (void* group = director->GetBasedOn(kClassCCustGroupDoc)) doc = static_cast<CCustGroupDoc*>(group);
  if (!doc || !CBaseDoc_FindDocBySpec(doc, reinterpret_cast<long>(spec))) return;
  try {
    doc->CheckSharedObjects();
  } catch (const CException&) {
    // The document's own check chore looks again later.
  }
}

void CCustomer_ForceUpdateAll(const plat::FSSpec& spec) {
  if (!gApplication || !gApplication->GetDirectors()) return;
  // Copied first: taking in changes may open or close documents.
  std::vector<CDirector*> directors;
  CPtrArray<CDirector>* all = gApplication->GetDirectors();
  for (long i = 1; i <= all->GetNumItems(); ++i) directors.push_back(all->NthItem(i));
  plat::FSSpec file = spec;
  for (CDirector* director : directors) {
    if (!all->Includes(director)) continue;
    CCustomer_ForceUpdate(director, &file);
  }
}
