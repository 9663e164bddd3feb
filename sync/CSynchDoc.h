#pragma once
// One side of a synchronisation: the file on this computer or a partner's
// behind a connection. The merge reaches both through this interface: open
// the file and list its records, read a record, add, replace or remove one
// while the file's history and deleted-records list stay right, and step
// into a sub-file. Every change the document makes goes into the run's log.

#include "framework/core/CString.h"
#include "platform/types.h"
#include "util/files/FileRef.h"

struct ObjRecord;
class CObjectList;
class CLastSynchList;
class CSynchRecord;

// The labels (list 2140) a log shows beside a document's changes.
constexpr short kSynchSideLocal = 27;
constexpr short kSynchSideRemote = 28;

class CSynchDoc {
 public:
  // `log` may be null; it stays the caller's.
  CSynchDoc(short sideCode, CObjectList* log, const FileRef* file);
  virtual ~CSynchDoc() = default;
  CSynchDoc(const CSynchDoc&) = delete;
  CSynchDoc& operator=(const CSynchDoc&) = delete;

  // A new sub-file visit (0: the file itself) has recorded nothing yet.
  virtual void SetSubFileID(long subID);
  virtual CString GetFileName();
  virtual unsigned long GetFileModDate() = 0;
  virtual void SetSubFileModDate(unsigned long date) = 0;
  virtual void CloseSharedFile() = 0;
  // Opens the file (opens nest) and answers its synchronisation list, which
  // the caller owns.
  virtual CObjectList* OpenFSFileGetSynchList() = 0;
  // How this document's file is reached.
  virtual void GetCurrentSynchData(CLastSynchList* list) = 0;
  // A copy of the record; its data is none when there is no such record.
  virtual void GetRecordCopy(ObjRecord* record, unsigned long type, long id) = 0;
  virtual void UpdateRecordSynch(ObjRecord* record) = 0;
  // With `newID`, the record first gets an id unused for its type here.
  virtual void AddRecordSynch(ObjRecord* record, unsigned char newID) = 0;
  // Nothing at all for a record that is not there.
  virtual void RemoveRecordSynch(unsigned long type, long id) = 0;
  // Holds the file for writing from a check of a record to the change
  // that depends on it, so that no other user's change falls between;
  // true when this call took the hold, which LetGoAfterChange then ends.
  virtual bool HoldForChange() { return false; }
  virtual void LetGoAfterChange(bool /*took*/, bool /*failed*/) {}

  long GetSubFileID() const { return subFileID; }
  short SideCode() const { return sideCode; }
  CObjectList* Log() const { return log; }
  bool SubFileChanged() const { return subFileChanged; }

  unsigned long fileStamp = 0;
  FileRef file{};
  bool doNotRecord = false;

 protected:
  long subFileID = 0;
  CObjectList* log = nullptr;
  short sideCode = kSynchSideLocal;
  // Set once the current sub-file visit has told the master file.
  bool subFileChanged = false;
};

// Copies the entry's record from `source` into `target`; a record known by
// its string id gets a fresh id there. A record gone from `source` fails
// with 37.
void SynchAddRecordTo(CSynchRecord* entry, CSynchDoc* source, CSynchDoc* target);
// Replaces the target entry's record by the source entry's, keeping the
// target's id. A record gone from `source` fails with 37.
void SynchUpdateRecordTo(CSynchRecord* sourceEntry, CSynchRecord* targetEntry, CSynchDoc* source,
                         CSynchDoc* target);
