#pragma once
// A shared record file document that works either on a whole file (sub-file
// id 0) or on one sub-file of it: a record file image kept as one 'scFi'
// record of a master file (see CSubFileRec.h). Contact group files keep each
// customer this way.
//
// The document has two levels: the master level works on the master file's
// own index and records, the sub-file level on the sub-file's. The record
// layer holds one index at a time; switching levels moves its range (base
// offset and length) and lets the other level's index be read again on
// demand, so each operation sees the file as other users last wrote it.
// What is pending at the level left is committed first. The fields of the
// shared document (base offset, last seen history counter and date, sizes)
// always describe the current level; the other level's are kept here.
//
// The sub-file's range is fixed to its record: the record layer may never
// write past it into the master's other records. When it needs more room,
// the sub-file's record is grown at the master level (the record layer may
// move it) and the operation is tried again in the larger range.

#include <vector>

#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/CSubFileRec.h"

constexpr short kClassCSubMultiFile = 5003;

// While set, index writes at the sub-file level are skipped (Save As during
// a contact import writes the index once at its end).
extern bool suspendSubFileIndexWrite;
// While a contact import runs, saves announce nothing in the master file.
extern bool gImportingContacts;

// Copies a sub-file of `source` (or, with source id 0, the whole file) into
// a new sub-file of `target`, a record file that exists. `*targetID` is the
// id to keep when it is free in the target (0: any new id) and answers the
// new sub-file's id. Offsets inside a record file are relative to its base,
// so the copied bytes are a sound sub-file as they stand; they go into free
// space of the target and count only once the target's index names them.
void CopyFromTo(plat::FSSpec* source, long sourceID, plat::FSSpec* target, long* targetID,
                unsigned long fileType);
// Copies a sub-file of `source` (or, with source id 0, the whole file) into
// a new record file of its own, `target`, of `fileType`, which must not
// exist yet. The file appears complete or not at all.
void CopyToOwnFile(plat::FSSpec* source, long sourceID, plat::FSSpec* target, unsigned long fileType);
// The most bytes CopyFromTo holds in memory at once.
constexpr long kCopyPieceBytes = 20000;

class CSubMultiFile : public CMultiUserDoc {
 public:
  explicit CSubMultiFile(long subID);
  CSubMultiFile(unsigned char printable, short titlePrefix, unsigned long fileType, long subID);
  ~CSubMultiFile() override = default;

  void* GetBasedOn(short classId) override;
  // Switching levels moves the record file's range: a group file's window
  // and a customer's inside it each read through a range of their own.
  bool KeepsOwnFileRef() const override { return true; }

  void SetMasterCacheSizes(long slack, long growth, long limit);
  void SetSubCacheSizes(long slack, long growth, long limit);
  void SetCacheSizes(long slack, long growth, long limit) override;

  // Selects another sub-file of the same master; the next index load finds
  // its record.
  void SetSubFileID(long subID);
  long GetSubFileID() const { return subFileID; }
  bool AtMasterLevel() const { return atMasterLevel; }

  void SwitchToMasterFile();
  void SwitchToSubFile();

  // The position of the sub-file's entry in the master index; a missing
  // record fails with 37, back at the sub-file level.
  long GetSubFilesRecordOffset();
  void GetSubFilesRecord(RecordIndex* entry);
  void LoadMainIndex();
  void ResetSubIndex();
  // 0: now. Failures are not reported.
  void SetSubFileModDate(unsigned long date);

  // ---- Overrides.
  void LoadIndex() override;
  void WriteIndex() override;
  long GetFileLen() override;
  void SetFileLen(long length) override;
  void AddRecord(ObjRecord* record) override;
  void UpdateRecord(ObjRecord* record) override;
  void CloseSharedFile() override;
  unsigned long GetFileModDate() override;
  bool DoSave() override;
  // Makes the sub-file a new sub-file of the file `spec` (an existing record
  // file), keeping its id when that is free there. On failure the sub-file
  // record added is removed again and the document is left without a file
  // (sub-file id -1).
  bool DoSaveAs(plat::FSSpec* spec) override;
  // Rewrites the sub-file's whole record, its blocks packed behind an index
  // with room for the index growth, and the file slack behind them; the new
  // record goes into the master's free space, so a crash leaves the old one.
  void CompactFile() override;
  void UpdateMenus() override;
  // The drag icon's file hot link names the sub-file too.
  void SetDragFileDef() override;

 protected:
  void LocateHeldPart() override;

 private:
  bool AtSubLevel() const { return subFileID != 0 && !atMasterLevel; }
  // Commits what the current level has pending before the record layer's
  // range moves, keeping the exclusive hold when there is one.
  void SettleLevel();
  // At the master level: writes the sub-file's record (taken, also on a
  // failure). The record layer may place it elsewhere, so the sub-file's
  // range is found again; `settle` commits before that.
  void WriteSubFileRecord(ObjRecord* record, bool settle);
  void ApplySizes(const long sizes[3]);
  // The last step of a switch: the level's own history counter, date and
  // cache sizes take over.
  void EnterLevel(bool master);
  // Runs a write of the record layer at the sub-file level; when the range
  // is too small for it, grows the sub-file and tries once more.
  template <class Write>
  void WithRoom(Write write, long needed);

  // The sub-file's blocks, packed: the image a compaction writes, `length`
  // bytes of record data (header included).
  std::vector<unsigned char> PackedRecord(long length, long indexLength);
  // Gives up what the current level changed since its last commit,
  // keeping the hold.
  void AbandonLevelChanges();
  // Gives the sub-file record Save As made its own type, in one commit.
  void FinishSubFileRecord();
  // At the sub-file level, holding the file for writing: points the
  // sub-file's record at a copy of `length` bytes of `fromFd` from `from`
  // (or, when `sameFileSource` is not 0, of that sub-file of this file).
  void TakeImage(int fromFd, long from, long length, long sameFileSource);
  friend void CopyFromTo(plat::FSSpec*, long, plat::FSSpec*, long*, unsigned long);
  friend void CopyToOwnFile(plat::FSSpec*, long, plat::FSSpec*, unsigned long);

  // The type of the sub-file's record: 'scFi', but another while Save As
  // fills a new one.
  OSType recordType = kSubFileRecordType;
  bool atMasterLevel = false;
  long subFileID = 0;
  long savedBaseOffset = 0;
  long savedRangeLength = -1;
  unsigned long otherHistoryCounter = 0;
  unsigned long otherModDate = 0;
  long masterSizes[3] = {1000, 50, 1000};
  long subSizes[3] = {1000, 50, 1000};
};
