/*
 * Carries out one side of a synchronisation on a file this program opens itself. The constructor
 * picks a document class by file type, and reading, adding, replacing and removing records go
 * through that document. Each record change ends in Record, which adds the history, commits and
 * logs it. Opens are counted, and fileStamp follows the document's history counter. Where a method
 * takes hold of the file, it remembers whether the hold was its own, so that calls nest inside a
 * longer hold.
 */
#include "sync/CSynchFileDoc.h"

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/CCheckSharedFile.h"
#include "documents/shared/CLastSynchList.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/CSubFileRec.h"
#include "documents/shared/CSubMultiFile.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "mail/records/CMailCentre.h"
#include "mail/records/MailIds.h"
#include "platform/memory/Memory.h"
#include "products/records/CPriceList.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/RecordIndex.h"
#include "store/recordfile/RecordStatus.h"
#include "sync/CSynchAction.h"
#include "todo/records/CTodoDoc.h"
#include "util/files/FileRefs.h"
#include "util/files/FileTypes.h"

namespace {

constexpr OSType kOwnCreator = FourCC("vCus");

// The type a file is read as: its own, or for a file another program made
// the one its name's extension stands for.
OSType SynchFileType(const plat::FSSpec& spec) {
  plat::FInfo info;
  FailOSErr(plat::FSpGetFInfo(spec, &info));
  OSType type = info.fdType;
  if (info.fdCreator != kOwnCreator) {
    // An extension that stands for no type gives 0 and leaves the file's own type in force.
    if (const OSType byName = PCFileType2Mac(FName2FileType(spec.name))) type = byName;
  }
  return type;
}

// The document that reads a file of the type. Catalogues and print
// templates are read as plain shared files: their records are all the
// merge needs.
CMultiUserDoc* MakeDocument(OSType type, const FileRef& ref) {
  switch (type) {
    case kPriceListFileType:
      return new CPriceList;
    case kCustFileType:
      return new CCustInfo(new CCustomer(&ref, 0, false), 0, false, true, true);
    case kGroupFileType:
      return new CSubMultiFile(0, 0, kGroupFileType, 0);
    case kMailCentreFileType:
      return new CMailCentre;
    case kPropsFileType:
      return new CPropsDoc;
    case kTodoFileType:
      return new CTodoDoc;
    default:
      return new CMultiUserDoc(0, 0, type);
  }
}

bool Code(const CException& e, short a, short b) { return e.Code() == a || e.Code() == b; }

}  // namespace

CSynchFileDoc::CSynchFileDoc(short side, CObjectList* theLog, const FileRef* theFile)
    : CSynchDoc(side, theLog, theFile) {
  plat::FSSpec spec{};
  if (!FileRef2FSSpec(file, &spec)) FailOSErr(plat::nsvErr);
  fileType = SynchFileType(spec);
  document.reset(MakeDocument(fileType, file));
  document->SetBuildsWindow(false);
}

CSynchFileDoc::~CSynchFileDoc() {
  // A run that failed may leave its hold: nothing it changed after its
  // last commit counts.
  if (document && document->FileHeld()) multidoc::LetGoAfterFailure(document.get(), true);
}

// Null when the document has no sub-files; callers test for it.
CSubMultiFile* CSynchFileDoc::SubFiles() const {
  return static_cast<CSubMultiFile*>(document->GetBasedOn(kClassCSubMultiFile));
}

bool CSynchFileDoc::GetFSSpec(plat::FSSpec* spec) const { return FileRef2FSSpec(file, spec); }

void CSynchFileDoc::TakeHistoryStamp() {
  ObjRecord history;
  if (document->GetRecordCopy(&history, kHistoryType, kHistoryID))
    document->SetLastHistoryCounter(multidoc::RecordU32(history, 0, document->GetLastHistoryCounter()));
  ForgetRecord(&history);
  fileStamp = document->GetLastHistoryCounter();
}

void CSynchFileDoc::OpenFSFile() {
  // A nested open leaves the document open as it is and just refreshes the counter. Two opens need
  // two calls of CloseSharedFile before the file closes.
  if (openCount++ > 0) {
    TakeHistoryStamp();
    return;
  }
  try {
    plat::FSSpec spec{};
    if (!GetFSSpec(&spec)) FailOSErr(plat::nsvErr);
    document->OpenFSFile(&spec);
    // A document already changed by being opened is saved before the shared open; if that fails,
    // the run must not go on with the file.
    if (document->GetChanged() && !document->DoSave())
      Failure(kErrSynchConvertedNotSaved, SpecifyMsg(kDataErrorList, kErrSynchConvertedNotSaved));
    document->OpenSharedFile(plat::fsRdWrPerm);
  } catch (...) {
    // Takes back the count, so that a later call tries a real open instead of taking the file for
    // open.
    --openCount;
    throw;
  }
  fileStamp = document->GetLastHistoryCounter();
}

CObjectList* CSynchFileDoc::OpenFSFileGetSynchList() {
  // The file stays open after the list is built; the caller ends that with CloseSharedFile.
  OpenFSFile();
  return document->BuildSynchList();
}

void CSynchFileDoc::CloseSharedFile() {
  fileStamp = document->GetLastHistoryCounter();
  // The test for a positive count makes a surplus close harmless to the count, which cannot fall
  // below 0.
  if (openCount > 0 && --openCount == 0) document->CloseSharedFile();
  // Windows on this file, in this program, take in what the run changed.
  plat::FSSpec spec{};
  if (gCheckChore && GetFSSpec(&spec)) gCheckChore->AddUrgentCheck(&spec);
}

unsigned long CSynchFileDoc::GetFileModDate() { return document->GetFileModDate(); }

void CSynchFileDoc::SetSubFileModDate(unsigned long date) {
  CSubMultiFile* sub = SubFiles();
  if (sub && subFileID != 0) sub->SetSubFileModDate(date);
}

void CSynchFileDoc::SetSubFileID(long subID) {
  // Choosing the current sub-file again returns at once, so subFileChanged keeps its value for the
  // visit.
  if (subID == subFileID) return;
  const long old = subFileID;
  plat::FSSpec spec{};
  // Has to come before the base method, which clears subFileChanged. `old` names the sub-file
  // whose summary is to be brought up to date.
  if (subID == 0 && subFileChanged && gCheckChore && GetFSSpec(&spec))
    gCheckChore->QueueCustomerSummaryUpdate(&spec, old);
  CSynchDoc::SetSubFileID(subID);
  if (CSubMultiFile* sub = SubFiles()) {
    if (subID != 0) {
      if (old == 0) sub->SwitchToMasterFile();
      sub->SetSubFileID(subID);
      sub->SwitchToSubFile();
      // The index in memory still describes the records read before the switch, so it is dropped
      // and loaded anew for this sub-file.
      sub->ResetSubIndex();
      sub->LoadIndex();
    } else {
      sub->SetSubFileID(0);
      if (old != 0) sub->SwitchToMasterFile();
    }
    // Reads the counter of the file now switched to, so that fileStamp does not keep the value of
    // the one just left.
    TakeHistoryStamp();
  }
  fileStamp = document->GetLastHistoryCounter();
}

void CSynchFileDoc::GetCurrentSynchData(CLastSynchList* list) {
  list->SetFileRefAlias(&file, document->GetFileAlias());
  list->connectionKind = kSynchConnectionFile;
  list->ipAddress = 0;
  list->host = CString("");
}

void CSynchFileDoc::GetRecordCopy(ObjRecord* record, unsigned long type, long id) {
  // Inside a hold from HoldForChange `took` is false, and letting go here leaves the outer hold in
  // place.
  const bool took = multidoc::TakeFile(document.get(), plat::fsRdPerm);
  try {
    document->GetRecordCopy(record, OSType(type), id);
  } catch (...) {
    multidoc::LetGo(document.get(), took);
    throw;
  }
  multidoc::LetGo(document.get(), took);
}

// Runs after the record itself was changed. History, deleted-records entry and the master file's
// mark are written before the commit, so they are stored together; the stamp and the log line come
// after it, so a change whose commit fails is not logged.
void CSynchFileDoc::Record(ObjRecord* record, short action) {
  document->AddRecHappening(record, action);
  if (action == kHappenDeleted) document->AppendDeletedRecord(record);
  AddSubFileAction();
  multidoc::CommitChanges(document.get());
  fileStamp = document->GetLastHistoryCounter();
  // The history action doubles as the log line's kind, so the kHappen values passed here must
  // agree with kSynchAdded, kSynchRemoved and kSynchReplaced.
  if (log) log->Append(new CSynchAction(action, sideCode, record, this));
}

void CSynchFileDoc::UpdateRecordSynch(ObjRecord* record) {
  document->UpdateRecord(record);
  Record(record, kHappenChanged);
}

void CSynchFileDoc::AddRecordSynch(ObjRecord* record, unsigned char newID) {
  // The new id is set before the record is added, so that file, history and log all name the same
  // one.
  if (newID) record->id = plat::SInt32(document->GetUniqueRecordID(record->type, nullptr));
  document->AddRecord(record);
  Record(record, kHappenAdded);
}

void CSynchFileDoc::RemoveRecordSynch(unsigned long type, long id) {
  ObjRecord record;
  try {
    // The copy is taken before the removal because the history, the deleted-records list and the
    // log line still need the record's contents. A missing record leaves no trace in any of them.
    if (document->GetRecordCopy(&record, OSType(type), id)) {
      document->RemoveRecord(OSType(type), id);
      Record(&record, kHappenDeleted);
    }
  } catch (...) {
    ForgetRecord(&record);
    throw;
  }
  ForgetRecord(&record);
}

bool CSynchFileDoc::HoldForChange() { return multidoc::TakeFile(document.get(), plat::fsRdWrPerm); }

void CSynchFileDoc::LetGoAfterChange(bool took, bool failed) {
  // After a failure the hold ends by the failure path, so that changes not yet committed do not
  // count.
  if (failed)
    multidoc::LetGoAfterFailure(document.get(), took);
  else
    multidoc::LetGo(document.get(), took);
}

void CSynchFileDoc::AddSubFileAction() {
  CSubMultiFile* sub = SubFiles();
  // One mark per visit is enough: three changes in sub-file 12 give the master file a single
  // entry, and changes in the file itself give none.
  if (subFileID == 0 || subFileChanged || !sub) return;
  sub->SwitchToMasterFile();
  try {
    sub->AddHappening(kTagCSubFileRec, subFileID, false, "", kHappenChanged);
  } catch (...) {
    // Without switching back, the next record call would work on the master file instead of the
    // sub-file.
    sub->SwitchToSubFile();
    throw;
  }
  sub->SwitchToSubFile();
  // Set after the entry is made, so a failed attempt is repeated at the next change.
  subFileChanged = true;
}

CObjectList* CSynchFileDoc::GetCurrentSynchList() { return document->BuildSynchList(); }

CSynchRecordSummaryList* CSynchFileDoc::GetCurrentSyncRecordSummaryList() { return document->GetSyncRecordSummary(); }

CLastSynchList* CSynchFileDoc::GetLastSynch(const FileRef* peer) {
  auto list = std::make_unique<CLastSynchList>();
  try {
    // No stored list, one of another class and one cut short all count as no earlier
    // synchronisation and give null; other errors go to the caller.
    if (!document->Read1Object(list.get())) return nullptr;
  } catch (const CException& e) {
    if (Code(e, kErrWrongClassTag, kErrEndOfData)) return nullptr;
    throw;
  }
  // A list kept for another partner is of no use here; without `peer` whichever is stored is
  // returned. The caller owns the result.
  if (peer && !EqualFileRef(list->peerFile, *peer)) return nullptr;
  return list.release();
}

CSynchRecordSummaryList* CSynchFileDoc::GetSyncRecordSummaryList() {
  auto summary = std::make_unique<CSynchRecordSummaryList>();
  try {
    if (!document->Read1Object(summary.get())) return nullptr;
  } catch (const CException& e) {
    if (Code(e, kErrWrongClassTag, kErrEndOfData)) return nullptr;
    throw;
  }
  return summary.release();
}

void CSynchFileDoc::SetSynchInfo(CDBResObject* object) {
  // One hold spans the removal, the adding and the commit, so no other user finds the file between
  // the old object and the new one.
  const bool took = multidoc::TakeFile(document.get(), plat::fsRdWrPerm);
  try {
    try {
      document->RemoveRecord(object->GetResType(), object->GetResID());
    } catch (const CException& e) {
      // The first synchronisation has nothing to replace, so a missing record is no error here.
      if (e.Code() != kErrRecordMissing) throw;
    }
    document->Add1Object(object, object->GetResID(), false);
    multidoc::CommitChanges(document.get());
  } catch (...) {
    multidoc::LetGoAfterFailure(document.get(), took);
    throw;
  }
  multidoc::LetGo(document.get(), took);
}

void CSynchFileDoc::SetNewSynch(CLastSynchList* list) { SetSynchInfo(list); }

void CSynchFileDoc::SetRecSummary(CSynchRecordSummaryList* summary) { SetSynchInfo(summary); }
