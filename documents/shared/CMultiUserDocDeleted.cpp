// The deleted-records list of a shared record file and the lists that
// synchronisation builds from its index: the records with their stamps, and
// the records deleted since the list began, so that a deletion on one side
// is not taken for an addition on the other.

#include <memory>
#include <vector>

#include "framework/core/CException.h"
#include "documents/shared/CMultiDeletedRecords.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/CSynchRecord.h"
#include "documents/shared/CSynchRecordSummaryList.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/RecordFailure.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"

namespace {
constexpr short kSynchListMessage = 28;  // of the waiting messages (2010)

bool DamagedListRecord(short code) {
  return code == kErrEndOfData || code == kErrUnknownTagLoading || code == kErrWrongClassTag;
}
}  // namespace

void CMultiUserDoc::LoadDeletedRecords() {
  if (deletedRecords) return;
  auto list = std::make_unique<CMultiDeletedRecords>();
  try {
    Read1Object(list.get());
  } catch (const CException& e) {
    // A damaged list is begun afresh rather than stopping every deletion.
    if (!DamagedListRecord(e.Code())) throw;
    list = std::make_unique<CMultiDeletedRecords>();
  }
  deletedRecords = list.release();
}

void CMultiUserDoc::AppendDeletedRecord(unsigned long type, long id) {
  if (!IsSynchRecord(OSType(type))) return;
  LoadDeletedRecords();
  deletedRecords->AddDeletedRecord(OSType(type), plat::SInt32(id));
}

void CMultiUserDoc::AppendDeletedRecord(ObjRecord* record) {
  if (!IsSynchRecord(record->type)) return;
  LoadDeletedRecords();
  deletedRecords->AddDeletedRecord(record);
}

void CMultiUserDoc::AddNewDeletedRecs() {
  LoadDeletedRecords();
  deletedRecords->AddDummyLastRec();
}

void CMultiUserDoc::CheckToSaveDeletedRecs() {
  if (!deletedRecords) return;
  // Taken out first: writing the list may need room that a sub-file makes
  // by switching levels, which comes back here, and must find it gone.
  std::unique_ptr<CMultiDeletedRecords> list(deletedRecords);
  deletedRecords = nullptr;
  // Written whenever the file is held for writing, also by a document that
  // shares another's open file: a deletion left out of the list would come
  // back at the next synchronisation.
  if (list->GetResState(kResStateChanged) && records && records->Held() == CRecordFile::LockKind::exclusive) {
    try {
      AddOrEdit1Object(list.get(), kDeletedRecordsID, false);
    } catch (const CException&) {
      // The file keeps its previous list; the deletions are not lost from
      // the file itself.
    }
  }
}

void CMultiUserDoc::DisposeDeletedRecords() {
  delete deletedRecords;
  deletedRecords = nullptr;
}

void CMultiUserDoc::BuildRecordList(CObjectList* list, bool withNames) {
  const bool openedHere = !FileHeld();
  if (openedHere) OpenSharedFile(1);
  try {
    LoadIndex();
    // The entries are taken first: reading the records must not depend on
    // the index image staying where it is.
    std::vector<RecordIndex> entries;
    if (const CRecordFile::IndexImage* index = records ? records->Index() : nullptr) {
      index->entries.ForEach([&](const RecordIndex& e) {
        if (IsSynchRecord(e.recordType)) entries.push_back(e);
      });
    }
    if (!entries.empty()) FailRecordStatus(records->LoadRecords(entries, [&](ObjRecord* loaded) {
      if (gWaiter) gWaiter->DoWait();
      if (withNames)
        list->Append(new CSynchRecord(loaded, true));
      else
        list->Append(new CSyncRecordSummary(loaded));
      return RecordStatus{};
    }));
  } catch (...) {
    if (openedHere && FileHeld()) CloseSharedFile();
    throw;
  }
  if (openedHere) CloseSharedFile();
}

CObjectList* CMultiUserDoc::BuildSynchList() {
  std::unique_ptr<CObjectList> list(NewSynchList());
  CWaitStatus* waiter = gWaiter ? nullptr : new CProgressStatus(kSynchListMessage, CWaitStatus::kCancellable | CWaitStatus::kSecondLayout, false, 0);
  const bool openedHere = !FileHeld();
  try {
    // One hold for the records and the deleted list, so that both tell of
    // the same moment.
    if (openedHere) OpenSharedFile(1);
    BuildRecordList(list.get(), true);
    if (gWaiter) gWaiter->DoWait();
    LoadDeletedRecords();
    if (gWaiter) gWaiter->DoWait();
    deletedRecords->FillOtherList(list.get());
    if (openedHere) CloseSharedFile();
  } catch (...) {
    if (openedHere && FileHeld()) CloseSharedFile();
    delete waiter;
    throw;
  }
  delete waiter;
  return list.release();
}

CSynchRecordSummaryList* CMultiUserDoc::GetSyncRecordSummary() {
  auto summary = std::make_unique<CSynchRecordSummaryList>();
  BuildRecordList(summary->GetList(), false);
  return summary.release();
}
