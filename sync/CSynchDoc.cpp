/*
 * Holds the state common to both sides of a synchronisation and the two steps that carry a record
 * across: each copies it from the source document and hands it to the target's own add or update.
 */
#include "sync/CSynchDoc.h"

#include "documents/shared/CLastSynchList.h"
#include "documents/shared/CSynchRecord.h"
#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/ObjRecord.h"
#include "store/recordfile/RecordStatus.h"
#include "util/files/FileRefs.h"

namespace {

// The entry's record from `doc`, held until the scope ends.
struct HeldCopy {
  HeldCopy(CSynchDoc* doc, const CSynchRecord* entry) {
    doc->GetRecordCopy(&record, entry->type, entry->id);
    // When this throws, the destructor does not run, but there is no data to let go.
    if (!record.data) FailStore(kErrRecordMissing);
  }
  ~HeldCopy() { ForgetRecord(&record); }
  HeldCopy(const HeldCopy&) = delete;
  HeldCopy& operator=(const HeldCopy&) = delete;
  ObjRecord record;
};

}  // namespace

CSynchDoc::CSynchDoc(short side, CObjectList* theLog, const FileRef* theFile) : log(theLog), sideCode(side) {
  if (theFile) SetFileRef(&file, *theFile);
}

CLastSynchList::CLastSynchList(CSynchDoc* doc) : CLastSynchList() {
  connectionKind = kSynchConnectionFile;
  ownStamp = plat::UInt32(doc->fileStamp);
}

void CSynchDoc::SetSubFileID(long subID) {
  subFileID = subID;
  subFileChanged = false;
}

CString CSynchDoc::GetFileName() { return CString(file.name); }

void SynchAddRecordTo(CSynchRecord* entry, CSynchDoc* source, CSynchDoc* target) {
  HeldCopy copy(source, entry);
  // A record known by its string id may find its number taken in the target, so it asks for a new
  // one.
  target->AddRecordSynch(&copy.record, entry->StringID() != nullptr);
}

void SynchUpdateRecordTo(CSynchRecord* sourceEntry, CSynchRecord* targetEntry, CSynchDoc* source,
                         CSynchDoc* target) {
  HeldCopy copy(source, sourceEntry);
  // Must precede the update: source record 12 matched with target record 40 has to replace 40.
  copy.record.id = targetEntry->id;
  target->UpdateRecordSynch(&copy.record);
}
