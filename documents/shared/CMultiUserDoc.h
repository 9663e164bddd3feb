#pragma once
// The document of a shared record file: the properties file, contact files,
// price lists, catalogues, layouts, the mail store and the to-do files all
// derive from it. Its objects live in up to 12 registered object lists, and
// each stored object is one record of the record file, added, rewritten or
// removed on its own while other users' programs hold the same file open.
//
// The record layer (CRecordFile) holds the file's descriptor, its lock and
// its index. Documents on one file in one program share one CRecordFile: one
// descriptor and one lock, so that two documents of this program never wait
// for each other as two programs do. "Open" for the operations below means
// that the file's lock is held: OpenSharedFile(1) takes it shared,
// OpenSharedFile(2 or 3) exclusive, CloseSharedFile commits what was changed
// and lets it go. Every change of an object holds the exclusive lock from the
// comparison of stamps through the record's write, the history's rewrite and
// the commit, so that the record and its happening become visible to other
// programs together, in one commit of the index.
//
// Operations that change the file follow one pattern: remember whether the
// file is held; if not, OpenSharedFile(3); do the work (adding an object
// first brings the document up to date, HoldLatestOpen); if the file was
// taken for this operation, CloseSharedFile at the end, also on failure. No
// lock is held while a dialog, alert or question is shown: the operation
// lets the file go, asks, takes it again and compares afresh.
//
// Conflict codes (CompareObj2Res and the save operations): 0 the record is
// as the object last saw it, 3 the record is gone or holds another object
// (deleted by another user), 4 another user wrote it since. Save results: 0
// success, 1 nothing done, 3 and 4 unresolved conflicts, 5 a duplicate.
//
// Without alerts (quiet saves, background work) conflicts and failures that
// would be shown go to the error log window, and questions take their safe
// answer.

#include <memory>
#include <string>

#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "documents/base/CBaseDoc.h"
#include "store/recordfile/CRecordFile.h"
#include "store/recordfile/ObjRecord.h"

class CDBResObject;
class CObjectList;
class CResMatchDocObj;
class CMultiDeletedRecords;
class CSynchRecordSummaryList;
class CMultiUserDoc;

// Run-time class id, answered by GetBasedOn.
constexpr short kClassCMultiUserDoc = 5002;

// The run-time class id the customer document answers, which converting a
// customer file of the resource format asks for.
constexpr short kClassCCustomerDocument = 9001;

// The most lists a document registers.
constexpr int kMaxRegisteredLists = 12;

// Reserved records (more are in store/recordfile/RecordIndex.h).
constexpr OSType kOldVersionResType = FourCC("pVur");
constexpr short kOldVersionResID = 2;

// Versions of a record file and of its records' streams that are read.
constexpr long kOldestMultiVersion = 29;
constexpr long kCurrentMultiVersion = 80;
// Files up to this version keep 'LIDs' and an older history, both dropped.
constexpr long kLastOldHistoryVersion = 34;

// Happening actions.
constexpr short kHappenNewHistory = 0;
constexpr short kHappenAdded = 1;
constexpr short kHappenDeleted = 2;
constexpr short kHappenChanged = 3;

// Comparison and save results.
constexpr short kSaveOK = 0;
constexpr short kSaveNothingDone = 1;
constexpr short kSaveDeletedElsewhere = 3;
constexpr short kSaveChangedElsewhere = 4;
constexpr short kSaveDuplicate = 5;

// Strings.
constexpr short kSharedFileMessageList = 2140;  // conflicts, damaged records, modal edits
constexpr short kButtonTitleList = 2003;
constexpr short kBusyFileAlert = 80;  // of the general alerts (2002): ^0 the file's name
constexpr short kErrOtherUsersChanges = 20;  // 2001: other users' changes could not be taken in
constexpr short kErrHistoryDamaged = 19;     // 2001: the change history is damaged
constexpr short kErrEndOfData = 7;           // 2001
constexpr long kCmdSaveAs = 6;
constexpr long kCmdSynchronize = 2103;

// One registered list. The used entries come first; the first entry without
// a list ends the table.
struct MultiDocList {
  unsigned short classTag = 0;
  CObjectList* scratchList = nullptr;  // owned: only during a whole-file reload
  CObjectList* list = nullptr;         // not owned: the subclass owns its lists
  bool load = false;  // loaded on opening, saved by SaveAllLists, reloaded by a whole-file reload
};

// What shared documents and their check chore ask of the application
// object; it sets the one instance to itself when it is made (tests set
// their own).
class CSharedDocServices {
 public:
  virtual ~CSharedDocServices() = default;
  // The Synchronize command of a document with a file.
  virtual void Synchronize(CMultiUserDoc* doc) = 0;
  // Whether the application has its to-do document, which the queued
  // customer-summary updates need.
  virtual bool HasToDoDocument() = 0;
  // Whether the application is quitting.
  virtual bool Quitting() { return false; }
};
CSharedDocServices* SharedDocServices();
void SetSharedDocServices(CSharedDocServices* services);

// What converting a customer file of the resource format needs of the
// contact layers, which set the one instance: the default address's index
// held in the customer header's stored form ('cHed'), or -1 when it cannot
// be read.
class CCustomerConversion {
 public:
  virtual ~CCustomerConversion() = default;
  virtual long DefaultAddressIndex(const unsigned char* header, long size) = 0;
};
CCustomerConversion* CustomerConversion();
void SetCustomerConversion(CCustomerConversion* conversion);

// The document whose records are being loaded (AppendRecords), for stored
// objects of other layers that need it while they load; null otherwise.
// Each thread's own: a worker's quiet update loads beside the main thread.
extern constinit thread_local CMultiUserDoc* gConvertMultiDoc;
// The default address's id of a customer file converted from the resource
// format, read by the customer document after it opened.
extern unsigned long custInfoConvertAddrID;

// Converts a file whose records are resources of its resource fork in place
// into a record file (same name and folder) and opens it for writing; the
// answer is the old version from 'pVur' 2. A failure before the exchange
// leaves the file as it was.
long DoConvertToDataFork(CMultiUserDoc* doc, bool forCustomer);

// Search tests of the saving passes.
bool CMultiUserDoc_FindAdded(CDBObject* object);    // no record yet
bool CMultiUserDoc_FindDeleted(CDBObject* object);  // state 2
bool CMultiUserDoc_FindChanged(CDBObject* object);  // state 4
// Gives the object record id 0, so that Save As adds it anew.
void CMultiUserDoc_SetSaveAsResIDs(CDBObject* object);

class CMultiUserDoc : public CBaseDoc {
 public:
  CMultiUserDoc();
  CMultiUserDoc(unsigned char printable, short titlePrefix, unsigned long fileType);
  ~CMultiUserDoc() override;
  // Sets the fields' starting values on an existing object.
  void CMultiUserDocX();

  void* GetBasedOn(short classId) override;

  // ---- The record layer, through the shared CRecordFile. Failures are
  // raised with the store's numbers. A sub-file overrides SetCacheSizes,
  // GetFileLen, SetFileLen, LoadIndex, WriteIndex and CompactFile.
  virtual void SetCacheSizes(long fileSlack, long indexGrowth, long historyLimit);
  virtual long GetFileLen();
  virtual void SetFileLen(long length);
  virtual void LoadIndex();
  virtual long FindRecordsIndex(OSType type, long id);
  virtual bool HasRecord(OSType type, long id);
  virtual bool FindRecord(OSType type, long id, long* offset, long* length);
  virtual bool FindIndRecord(OSType type, long n, long* offset, long* length, long* id);
  virtual void LoadRecord(ObjRecord* record, long offset, long length);
  virtual void WriteIndex();
  virtual void CompactFile();
  virtual void TestToShrinkFile();
  virtual void ExtendFileForBlock(long* position, long size);
  virtual void WriteBlock(const RecordIndex* entry, const void* data);
  virtual void ShiftAndWriteBlock(long* position);
  virtual void MoveRecordTo(long from, long to);
  virtual void FindNewBlockLocation(long* position, long size);
  // A missing record is no failure: the answer is false and the record has
  // type and id but no data.
  virtual bool GetRecordCopy(ObjRecord* record, OSType type, long id);
  virtual bool GetIndRecordCopy(ObjRecord* record, OSType type, long n);
  // The next record of the type after the cursor, in index order; false at
  // the end. A walk is one pass while the file stays held.
  virtual bool NextRecordCopy(ObjRecord* record, OSType type, CRecordFile::Cursor* cursor);
  virtual void ResizeRecord(long* position, long newLength);
  virtual void UpdateRecord(ObjRecord* record);
  virtual void AddRecord(ObjRecord* record);
  virtual void MakeNewRecord(ObjRecord* record, OSType type, long id, long size);
  virtual void MakeRecord(ObjRecord* record, OSType type, long id, Handle data);
  virtual void RemoveRecord(OSType type, long id);
  virtual void SetFileVersion(long version);
  // The header's version. (Named apart from CBaseDoc::GetFileVersion, the
  // version the document was read in, which a converted file keeps.)
  virtual long GetHeaderVersion();
  virtual long GetUniqueRecordID(OSType type, CObjectList* list);
  virtual long CountRecords(OSType type);

  // ---- Conflicts that need the user.
  // Another user deleted the record: ask whether to store the object again.
  virtual short DoSaveObjDeleted(CDBResObject* master, CDBResObject* object, const CString& message);
  virtual void ShowObjMatchDoc(CResMatchDocObj* object);
  virtual void BuildMatchDoc(CResMatchDocObj* object);
  // Another user changed the record; `stamp` may take the other user's stamp.
  virtual short DoSaveObjChanged(CDBResObject* master, CDBResObject* object, const CString& message,
                                 unsigned long* stamp);
  virtual CResMatchDocObj* CanShowMatch(CDBResObject* object);

  // ---- A new file.
  virtual void PrepareNewFile();

  // ---- Synchronisation lists and the deleted-records list.
  // The caller owns the list.
  virtual CObjectList* BuildSynchList();
  virtual CSynchRecordSummaryList* GetSyncRecordSummary();
  virtual void BuildRecordList(CObjectList* list, bool withNames);
  virtual void AppendDeletedRecord(unsigned long type, long id);
  virtual void AppendDeletedRecord(ObjRecord* record);
  virtual void LoadDeletedRecords();
  virtual void AddNewDeletedRecs();
  // Deletes the loaded deleted-records list without writing it (the
  // destructor's last word).
  void DisposeDeletedRecords();

  // ---- The file.
  // Replaces the file object by one specified for the file but not opened;
  // with keepAlias also the alias.
  virtual void MakeQuietFile(plat::FSSpec* spec, bool keepAlias);
  // Shares the open record file of another document on the same file.
  virtual bool BorrowFileRef();
  // A document that moves its record file's range (a sub-file's) keeps a
  // path of its own: it neither borrows another document's nor lends its.
  virtual bool KeepsOwnFileRef() const { return false; }
  // 1 read (the shared lock), 2 or 3 write (the exclusive lock).
  virtual void OpenSharedFile(signed char permission);
  virtual void CloseSharedFile();
  virtual void CheckToSaveDeletedRecs();
  // Renames the file unless the name is the same, compared without case or
  // marks; nothing without a file.
  virtual void ChangeFileName(ConstStringPtr newName);
  virtual bool DoQuietSave();
  virtual bool SaveExtras();
  virtual bool SaveAllLists();
  virtual bool SaveChangedList(CObjectList* list);
  virtual void SetContainers();

  virtual short CompareObj2Res(CDBResObject* object, ObjRecord* record);

  virtual CObjectList* GetObjsList(unsigned short classTag);
  // With all 12 entries used the call does nothing.
  virtual void RegisterObjsList(CObjectList* list, unsigned short classTag, bool load);

  // A single object of a class kept outside the lists; the base has none.
  virtual CDBResObject* FindSingleObject(unsigned short classTag, long id);

  // ---- Saving single objects.
  virtual bool DeleteObject(CDBResObject* object, bool force);
  virtual short AddSaveObjectFixCopyobj(CDBResObject* edited, CDBResObject* listed);
  virtual short AddSaveObject(CDBResObject* object);
  virtual short EditSaveObject(CDBResObject* master, CDBResObject* object, bool force);
  // `*object` may be replaced by a reloaded object, or become null.
  virtual short UpdateObject(CDBResObject** object, CObjectList* list, bool removeIfDeleted);
  virtual void UpdateARecord(CDBResObject* object, ObjRecord* record);
  virtual bool AddOrEdit1Object(CDBResObject* object, long id, bool recordHappening);
  virtual void Add1Object(CDBResObject* object, long id, bool recordHappening);
  virtual void Edit1Object(CDBResObject* object, bool recordHappening);
  virtual bool Read1Object(CDBResObject* object);
  // Whether adding the object would duplicate a string id.
  virtual bool DoSaveObjAddPrepare(CDBResObject* object);
  virtual void ActionAdd(CDBResObject* object);
  virtual void ActionEdit(CDBResObject* object, ObjRecord* record);

  // ---- Holding the latest state.
  // True when the file's history counter is the last one this document saw.
  virtual bool FileSameTimeStamp();
  virtual void HoldLatestOpen();

  // ---- What subclasses keep current while other users' changes come in.
  virtual bool ObjectCurrentlyShown(CDBResObject* object);
  virtual void ChangedTempItemsID(CDBResObject* object, long newID);
  virtual void CheckAfterMultiUpdate();
  virtual void CheckChangedList(CObjectList* newList, CObjectList* list);

  // Makes the check chore when there is none and adds this document, due
  // at once.
  virtual void MakeMonitorChore();

  // ---- The change history.
  virtual void DropExcessHistory(Handle data);
  // Applies the happenings before `position`, oldest first.
  virtual void UpdateFromHistory(Handle data, long position, long size);
  virtual CDBResObject* HistAddObject(CObjectList* list, unsigned short classTag, bool hasStringID,
                                      const char* stringID, long id, long recordID);
  virtual void CheckSharedObjects();

  // Message 1 or 2 (code 3), else 3 or 4, of the shared-file messages.
  virtual void MakeDialogMessage(short code, CDBResObject* object, CString* message);

  virtual void AddHappening(unsigned short classTag, long id, bool hasStringID, const char* stringID,
                            short action);
  virtual void AddObjHappening(CDBResObject* object, short action);
  virtual void AddRecHappening(ObjRecord* record, short action);
  virtual long GetNewHistoryLen();
  virtual void AddNewHistory(ObjRecord* record);
  virtual long GetHappenSize(Handle data, long position, long size, bool forward);
  virtual long GetHappening(Handle data, long position, long size, unsigned long* counter,
                            unsigned short* classTag, bool* hasStringID, short* action, CString* stringID,
                            long* id, bool forward);
  virtual void LoadChangedObjects();
  virtual void UpdateDeleteAction(CDBResObject* object, CObjectList* list);

  // ---- Checking before use.
  virtual bool CheckObjModDate(CDBResObject* object);
  virtual bool CheckToUpdateObj(CDBResObject** object, CObjectList* list);

  // Loads every record of the sample's type into the list; deletes the sample.
  virtual void AppendRecords(CObjectList* list, CDBResObject* sample, bool checkDuplicates, bool recover);

  virtual unsigned long GetRecTimeStamp(ObjRecord* record);

  virtual void ChangedObject(CDBResObject* object);
  virtual void AppendObject(CDBResObject* object, CObjectList* list);
  virtual void RemoveObject(CDBResObject* object, CObjectList* list);

  // The file's modification date (seconds since 1904); 0 without a file.
  virtual unsigned long GetFileModDate();
  // The file's name, or text 5 of list 128 without a file.
  virtual CString GetFileName();

  // Whether opening may bring the file's bookkeeping up to date (the
  // history and deleted-records records, an old file's leftovers). A
  // document whose user may not change the file answers false, and the
  // file is read as it stands.
  virtual bool MayWriteWhenOpening() { return true; }

  // ---- Overrides.
  void OpenFSFile(plat::FSSpec* spec) override;
  bool SaveResPrefs() override;
  bool LoadResPrefs() override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  bool DoSave() override;
  bool DoSaveAs(plat::FSSpec* spec) override;

  // ---- Not in the virtual table.
  // The modification date at full resolution: seconds since 1904 and the
  // nanoseconds within that second; false without a file.
  bool GetFileModTime(unsigned long* seconds, unsigned long* nanoseconds);
  // Whether the file may have changed since this document last looked: its
  // date at full resolution differs from the last seen one, or the date is
  // unchanged but lies within two seconds of the last look (a file system
  // whose dates are coarse may not have moved it) and the history counter
  // differs. The check chore asks this before it takes changes in.
  bool FileChangedSinceLastLook();
  // Remembers the file's date now as the last seen one.
  void NoteFileModDate();
  // Whether this document holds the file's lock for an operation.
  bool FileHeld() const;
  CRecordFile* RecordFile() const { return records.get(); }

  long GetIndexGrowth() const { return indexGrowth; }
  long GetFileSlack() const { return fileSlack; }
  long GetHistoryLimit() const { return historyLimit; }
  CMultiDeletedRecords* GetDeletedRecords() const { return deletedRecords; }
  bool GetHoldingLatest() const { return holdingLatest; }
  const MultiDocList& RegisteredList(int index) const { return registeredLists[index]; }
  bool GetCopiesAllowed() const { return copiesAllowed; }
  void SetCopiesAllowed(bool allowed) { copiesAllowed = allowed; }
  const plat::AliasRecord* GetFileAlias() const { return fileAlias; }
  unsigned long GetLastHistoryCounter() const { return lastHistoryCounter; }
  void SetLastHistoryCounter(unsigned long counter) { lastHistoryCounter = counter; }
  short GetCompactionThreshold() const { return compactionThreshold; }
  void SetCompactionThreshold(short percent);
  long GetBaseOffset() const { return baseOffset; }
  void SetBaseOffset(long offset, long length = -1);
  unsigned long GetLastSeenModDate() const { return lastSeenModDate; }
  // A date in seconds alone leaves its nanoseconds unknown.
  void SetLastSeenModDate(unsigned long date) {
    lastSeenModDate = date;
    lastSeenModNanos = kUnknownNanos;
  }
  static constexpr unsigned long kUnknownNanos = 0xFFFFFFFF;
  bool GetDamagedRecordsKept() const { return damagedRecordsKept; }
  bool GetBulkUpdate() const { return bulkUpdate; }
  void SetBulkUpdate(bool on) { bulkUpdate = on; }
  bool GetUpdatingFromHistory() const { return updatingFromHistory; }
  bool GetLoaded() const { return loaded; }
  void SetLoaded(bool on) { loaded = on; }
  bool GetChecksPaused() const { return checksPaused; }
  void SetChecksPaused(bool on) { checksPaused = on; }
  bool GetBorrowedPath() const { return borrowedPath; }
  bool GetAlerts() const { return alerts; }
  void SetAlerts(bool on) { alerts = on; }
  bool GetSaving() const { return saving; }
  bool GetOpenedForWriting() const { return openedForWriting; }

  // The number of the user working at this installation (0 when none is
  // set), whole: the id of the user's window preferences record. Its low
  // byte is the top byte of new record ids, as in every file written so
  // far. The application sets it from the properties file.
  static unsigned long LocalUserNumber();
  static void SetLocalUserNumber(unsigned long number);
  // How long the file's lock is waited for before the file counts as busy
  // (ticks; the record layer's default unless set).
  static void SetLockWaitTicks(unsigned long ticks);
  static unsigned long LockWaitTicks();

 protected:
  // Called once a hold is taken, before anything of the file is read: a
  // document that works on a part of the file finds that part afresh,
  // since other documents may have moved it since its last hold.
  virtual void LocateHeldPart() {}
  // Shows the message as an alert, or without alerts writes it to the error
  // log window. The file is never held while it shows.
  void ReportMessage(const CString& message);
  // Asks a confirmation whose OK button has text `okIndex` of list 2003;
  // without alerts the message is logged and the answer is no.
  bool ConfirmMessage(const CString& message, short okIndex);

  long indexGrowth = CRecordFile::kDefaultIndexGrowth;
  long fileSlack = CRecordFile::kDefaultFileSlack;
  long historyLimit = CRecordFile::kDefaultHistoryLimit;
  CMultiDeletedRecords* deletedRecords = nullptr;  // owned
  bool openedForWriting = false;
  bool holdingLatest = false;
  bool compactionDue = false;
  MultiDocList registeredLists[kMaxRegisteredLists];
  bool copiesAllowed = false;
  plat::AliasRecord* fileAlias = nullptr;  // owned
  unsigned long lastHistoryCounter = 0;
  // The record layer: descriptor, lock and index, shared by the documents
  // of this program on the same file; null while the file is not open.
  std::shared_ptr<CRecordFile> records;
  short compactionThreshold = CRecordFile::kDefaultCompactionThreshold;
  long baseOffset = 0;
  unsigned long lastSeenModDate = 0;
  bool damagedRecordsKept = false;
  // A load let the file go (a question, or a waiter letting events
  // through): what it took for the file's latest state may be older.
  bool letGoWhileLoading = false;
  bool bulkUpdate = false;
  bool updatingFromHistory = false;
  bool loaded = false;
  bool checksPaused = false;
  bool borrowedPath = false;
  bool alerts = true;
  bool saving = false;

  // The modification date at full resolution: the nanoseconds within
  // lastSeenModDate, and when (seconds since 1904, the machine's clock)
  // this document last looked.
  unsigned long lastSeenModNanos = 0;
  unsigned long lastLookDate = 0;
  // How often an open found another file in this one's place. A history
  // read before that belongs to the old file: its counters say nothing
  // about the new one's, however alike they look.
  unsigned long fileReplacements = 0;
  // The length of a record file inside another file (-1: to the file's end).
  long rangeLength = -1;
  // The lock this document took for the operation running, if any.
  CRecordFile::LockKind heldKind = CRecordFile::LockKind::none;
};
