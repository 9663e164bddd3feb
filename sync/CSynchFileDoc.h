#pragma once
// A synchronised file that this computer opens itself: the local side of a
// direct run, or the file a server answers for. The file's own document
// class reads it (a price list as a price list, a group file with its
// sub-files), without a window, so that whatever that class brings an
// older file up to date with happens here too. Every change goes through
// the document's record writes, into the file's history and, for a
// removal, its deleted-records list, so that other users' open windows
// follow and the next run knows what was deleted.

#include <memory>

#include "platform/files/Files.h"
#include "sync/CSynchDoc.h"

class CDBResObject;
class CMultiUserDoc;
class CSubMultiFile;
class CSynchRecordSummaryList;

// Failure raised when a file converted while it opened cannot be saved.
constexpr short kErrSynchConvertedNotSaved = 43;

class CSynchFileDoc : public CSynchDoc {
 public:
  // Reads the file's type (a foreign file's from its name's extension) and
  // makes the document of that type; the file is not opened yet. A
  // platform error reading the type is raised as its code.
  CSynchFileDoc(short sideCode, CObjectList* log, const FileRef* file);
  ~CSynchFileDoc() override;

  void SetSubFileID(long subID) override;
  unsigned long GetFileModDate() override;
  void SetSubFileModDate(unsigned long date) override;
  void CloseSharedFile() override;
  CObjectList* OpenFSFileGetSynchList() override;
  void GetCurrentSynchData(CLastSynchList* list) override;
  void GetRecordCopy(ObjRecord* record, unsigned long type, long id) override;
  void UpdateRecordSynch(ObjRecord* record) override;
  void AddRecordSynch(ObjRecord* record, unsigned char newID) override;
  void RemoveRecordSynch(unsigned long type, long id) override;
  bool HoldForChange() override;
  void LetGoAfterChange(bool took, bool failed) override;

  bool GetFSSpec(plat::FSSpec* spec) const;
  // Opens the file, or for a nested open only takes in its newest stamp.
  void OpenFSFile();
  // The caller owns what these answer.
  CObjectList* GetCurrentSynchList();
  CSynchRecordSummaryList* GetSyncRecordSummaryList();
  CSynchRecordSummaryList* GetCurrentSyncRecordSummaryList();
  // The stored record, when there is one and, with `peer`, it was made
  // with that partner; otherwise null.
  CLastSynchList* GetLastSynch(const FileRef* peer);
  // Replaces the bookkeeping record of the object's type and id.
  void SetSynchInfo(CDBResObject* object);
  void SetNewSynch(CLastSynchList* list);
  void SetRecSummary(CSynchRecordSummaryList* summary);
  // Tells the master file, once per sub-file visit, that the sub-file
  // changed.
  void AddSubFileAction();

  CMultiUserDoc* Document() const { return document.get(); }
  short OpenCount() const { return openCount; }
  OSType FileType() const { return fileType; }

 private:
  // The group file's document, or null for any other kind.
  CSubMultiFile* SubFiles() const;
  // The newest counter of the current level's history becomes the
  // document's, and the file stamp.
  void TakeHistoryStamp();
  // After a change: the history entry, the sub-file's notice, the stamp,
  // the log line, and the commit that makes them visible together.
  void Record(ObjRecord* record, short action);

  std::unique_ptr<CMultiUserDoc> document;
  short openCount = 0;
  OSType fileType = 0;
};
