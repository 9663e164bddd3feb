#include "documents/shared/CMultiUserDoc.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/app/AppGlobals.h"
#include "framework/app/CChore.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "framework/core/ThreadSafe.h"
#include "framework/menus/CBartender.h"
#include "platform/clock/Ticks.h"
#include "platform/cursors/Cursors.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "documents/shared/CCheckSharedFile.h"
#include "documents/shared/HappeningHistory.h"
#include "documents/shared/MultiUserDocFile.h"
#include "documents/shared/SaveLeftovers.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/objects/ObjectTypeNames.h"
#include "store/recordfile/RecordFailure.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"
#include "util/text/Collation.h"

constinit thread_local CMultiUserDoc* gConvertMultiDoc = nullptr;
unsigned long custInfoConvertAddrID = 0;

namespace {

using LockKind = CRecordFile::LockKind;

CSharedDocServices* gSharedServices = nullptr;
unsigned long gLocalUserNumber = 0;
unsigned long gLockWaitTicks = recfile::kDefaultLockWaitTicks;

// Every shared document of the main thread, so that documents on one file
// share one record file. A document a worker thread makes (a quiet update)
// keeps a record file of its own and excludes the others through the
// file's lock, as another program does.
std::vector<CMultiUserDoc*>& LiveDocs() {
  static std::vector<CMultiUserDoc*> docs;
  return docs;
}

// How many documents of this program hold each record file for an
// operation: the lock goes when the last of them lets go. Workers' documents
// count their own record files here too, so the table has a lock.
std::map<const CRecordFile*, int>& Holders() {
  static std::map<const CRecordFile*, int> holders;
  return holders;
}
std::mutex& HoldersLock() {
  static std::mutex lock;
  return lock;
}
bool IsHeldHere(const CRecordFile* file) {
  std::lock_guard<std::mutex> guard(HoldersLock());
  return Holders().contains(file);
}
// Map nodes stay where they are, so the count is changed outside the
// lock by the one thread whose documents use that record file.
int& HolderCount(const CRecordFile* file) {
  std::lock_guard<std::mutex> guard(HoldersLock());
  return Holders()[file];
}
// One holder fewer; true when it was the last.
bool LastHolderGone(const CRecordFile* file) {
  std::lock_guard<std::mutex> guard(HoldersLock());
  int& holders = Holders()[file];
  if (--holders > 0) return false;
  Holders().erase(file);
  return true;
}

constexpr short kGeneralAlertList = 2002;
constexpr short kDocStringsList = 128;
constexpr short kUntitledIndex = 5;

CRecordFile* Need(const std::shared_ptr<CRecordFile>& records) {
  if (!records) FailOSErr(plat::fnOpnErr);
  return records.get();
}

// Whether the file open as `records` is no longer the one at `path`: another
// program put a file of its own in its place (a copy saved over it, a backup
// put back). A path that names nothing is not a replacement: the file is
// away, which the look at its date tells.
bool HeldFileReplaced(const CRecordFile& records, const std::string& path) {
  struct stat held {}, named {};
  if (::fstat(records.FileDescriptor(), &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return held.st_dev != named.st_dev || held.st_ino != named.st_ino;
}

bool SameFile(CFile* a, CFile* b) {
  if (!a || !b) return false;
  plat::FSSpec sa, sb;
  a->GetFSSpec(&sa);
  b->GetFSSpec(&sb);
  std::filesystem::path pa, pb;
  if (plat::FSSpecToPath(sa, &pa) != plat::noErr || plat::FSSpecToPath(sb, &pb) != plat::noErr) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(pa, pb, ec)) return true;
  return std::filesystem::weakly_canonical(pa, ec) == std::filesystem::weakly_canonical(pb, ec);
}

}  // namespace

// ---- Holding the file for an operation.

namespace multidoc {

std::string PathOf(CFile* file) {
  plat::FSSpec spec;
  file->GetFSSpec(&spec);
  std::filesystem::path path;
  FailOSErr(plat::FSSpecToPath(spec, &path));
  return path.string();
}

bool TakeFile(CMultiUserDoc* doc, signed char permission) {
  const bool took = !doc->FileHeld();
  doc->OpenSharedFile(permission);
  return took && doc->FileHeld();
}

void LetGo(CMultiUserDoc* doc, bool took) {
  if (took && doc->FileHeld()) doc->CloseSharedFile();
}

void LetGoAfterFailure(CMultiUserDoc* doc, bool took, short code) {
  CRecordFile* file = doc->RecordFile();
  if (file && file->Held() == LockKind::exclusive) {
    file->AbandonChanges();
    (void)file->BeginChanges();
    if (code == kErrHistoryDamaged) {
      // The change went with the rest, but the damaged history goes on
      // its own, so that the next change starts a new one.
      try {
        doc->RemoveRecord(kHistoryType, kHistoryID);
        CommitChanges(doc);
      } catch (const CException&) {
        file->AbandonChanges();
        (void)file->BeginChanges();
      }
    }
  }
  if (took && doc->FileHeld()) {
    try {
      doc->CloseSharedFile();
    } catch (const CException&) {
    }
  }
}

void CommitChanges(CMultiUserDoc* doc) {
  CRecordFile* file = doc->RecordFile();
  if (!file || file->Held() != LockKind::exclusive) return;
  FailRecordStatus(file->CommitChanges());
  FailRecordStatus(file->BeginChanges());
}

void ReplaceObject(CObjectList* list, CDBObject* old, CDBObject* successor, long index) {
  if (list) {
    if (index < 1 || index > list->GetNumItems() || list->NthItem(index) != old) index = list->Offset(old) + 1;
    // Replaced before it resigns: a list that depends on it no longer hears
    // of it, and one that does not never keeps a pointer to it.
    if (index >= 1) list->SetArrayItem(successor, index);
  }
  old->HandInResignation(successor);
}

signed char LetGoForQuestion(CMultiUserDoc* doc) {
  if (!doc->FileHeld()) return 0;
  const signed char again = doc->GetOpenedForWriting() ? plat::fsRdWrPerm : plat::fsRdPerm;
  doc->CloseSharedFile();
  return again;
}

void TakeBackAfterQuestion(CMultiUserDoc* doc, signed char permission) {
  if (permission != 0) doc->OpenSharedFile(permission);
}

bool ShowProgress(CMultiUserDoc* doc, long level, long position, long maximum) {
  if (!gWaiter) return false;
  if (!doc->FileHeld() || !gWaiter->LetsEventsThroughNow()) {
    gWaiter->SetStage(level, position, maximum);
    return false;
  }
  const signed char again = LetGoForQuestion(doc);
  try {
    gWaiter->SetStage(level, position, maximum);
  } catch (const CException&) {
    TakeBackAfterQuestion(doc, again);
    throw;
  }
  TakeBackAfterQuestion(doc, again);
  return true;
}

unsigned long NowSeconds() { return static_cast<unsigned long>(static_cast<plat::UInt32>(GetLongDateTime())); }

unsigned long RecordU32(const ObjRecord& record, long offset, unsigned long otherwise) {
  if (!record.data || offset < 0 || RecordSize(record) < offset + 4) return otherwise;
  const auto* p = reinterpret_cast<const unsigned char*>(*record.data) + offset;
  return (unsigned long)p[0] << 24 | (unsigned long)p[1] << 16 | (unsigned long)p[2] << 8 | p[3];
}

long RecordSize(const ObjRecord& record) { return record.data ? long(plat::GetHandleSize(record.data)) : 0; }

CString ListMessage(short list, short index, const std::string& p0, const std::string& p1, const std::string& p2) {
  std::string text;
  plat::GetIndString(text, list, index);
  text = ReplaceParam(text, p0, 0);
  text = ReplaceParam(text, p1, 1);
  text = ReplaceParam(text, p2, 2);
  return CString(text.c_str());
}

void Describe(CDBResObject* object, std::string* typeName, std::string* description) {
  Str255 type = {}, desc = {};
  GetObjectDescription(object, type, desc);
  *typeName = std::string(reinterpret_cast<const char*>(type + 1), type[0]);
  *description = std::string(reinterpret_cast<const char*>(desc + 1), desc[0]);
}

}  // namespace multidoc

using namespace multidoc;

CSharedDocServices* SharedDocServices() { return gSharedServices; }
void SetSharedDocServices(CSharedDocServices* services) { gSharedServices = services; }

unsigned long CMultiUserDoc::LocalUserNumber() { return gLocalUserNumber; }
void CMultiUserDoc::SetLocalUserNumber(unsigned long number) { gLocalUserNumber = number; }
void CMultiUserDoc::SetLockWaitTicks(unsigned long ticks) { gLockWaitTicks = ticks; }
unsigned long CMultiUserDoc::LockWaitTicks() { return gLockWaitTicks; }

bool CMultiUserDoc_FindAdded(CDBObject* object) {
  auto* r = static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject));
  return r && r->GetResID() == 0;
}

bool CMultiUserDoc_FindDeleted(CDBObject* object) {
  auto* r = static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject));
  return r && r->GetResState(kResStateDeleted);
}

bool CMultiUserDoc_FindChanged(CDBObject* object) {
  auto* r = static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject));
  return r && r->GetResState(kResStateChanged);
}

void CMultiUserDoc_SetSaveAsResIDs(CDBObject* object) {
  if (auto* r = static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject))) r->SetResID(0);
}

// ---- Making and destroying.

CMultiUserDoc::CMultiUserDoc() {
  CMultiUserDocX();
  if (OnMainThread()) LiveDocs().push_back(this);
}

CMultiUserDoc::CMultiUserDoc(unsigned char printable, short titlePrefix, unsigned long fileType)
    : CBaseDoc(printable, titlePrefix, static_cast<OSType>(fileType)) {
  CMultiUserDocX();
  if (OnMainThread()) LiveDocs().push_back(this);
}

CMultiUserDoc::~CMultiUserDoc() {
  DisposeDeletedRecords();
  if (FileHeld()) {
    try {
      CloseSharedFile();
    } catch (const CException&) {
    }
  }
  records.reset();
  if (OnMainThread()) {
    if (gCheckChore) gCheckChore->RemoveDoc(this);
    auto& docs = LiveDocs();
    docs.erase(std::remove(docs.begin(), docs.end(), this), docs.end());
  }
  for (MultiDocList& entry : registeredLists) {
    delete entry.scratchList;
    entry.scratchList = nullptr;
  }
  delete fileAlias;
  fileAlias = nullptr;
}

void CMultiUserDoc::CMultiUserDocX() {
  deletedRecords = nullptr;
  openedForWriting = holdingLatest = compactionDue = false;
  for (MultiDocList& entry : registeredLists) entry = MultiDocList{};
  copiesAllowed = false;
  lastHistoryCounter = 0;
  compactionThreshold = CRecordFile::kDefaultCompactionThreshold;
  baseOffset = 0;
  lastSeenModDate = 0;
  damagedRecordsKept = bulkUpdate = updatingFromHistory = loaded = checksPaused = borrowedPath = saving = false;
  alerts = true;
  SetCacheSizes(CRecordFile::kDefaultFileSlack, CRecordFile::kDefaultIndexGrowth, CRecordFile::kDefaultHistoryLimit);
}

void* CMultiUserDoc::GetBasedOn(short classId) {
  return classId == kClassCMultiUserDoc ? this : CBaseDoc::GetBasedOn(classId);
}

// ---- Registered lists.

CObjectList* CMultiUserDoc::GetObjsList(unsigned short classTag) {
  for (const MultiDocList& entry : registeredLists) {
    if (!entry.list) break;
    if (entry.classTag == classTag) return entry.list;
  }
  return nullptr;
}

void CMultiUserDoc::RegisterObjsList(CObjectList* list, unsigned short classTag, bool load) {
  if (!list) return;
  for (MultiDocList& entry : registeredLists) {
    if (entry.list) continue;
    entry.classTag = classTag;
    entry.list = list;
    entry.load = load;
    return;
  }
}

// ---- The file.

void CMultiUserDoc::MakeQuietFile(plat::FSSpec* spec, bool keepAlias) {
  if (FileHeld()) CloseSharedFile();
  records.reset();
  borrowedPath = false;
  delete file;
  file = nullptr;
  auto* made = new CDataFile;
  file = made;
  made->SpecifyFSSpec(spec);
  if (keepAlias) {
    auto* alias = new plat::AliasRecord;
    if (OSErr err = plat::NewAlias(*spec, alias)) {
      delete alias;
      FailOSErr(err);
    }
    delete fileAlias;
    fileAlias = alias;
  }
}

bool CMultiUserDoc::BorrowFileRef() {
  if (!file || KeepsOwnFileRef() || !OnMainThread()) return false;
  for (CMultiUserDoc* other : LiveDocs()) {
    if (other == this || other->KeepsOwnFileRef() || !other->records || !other->records->HasFile()) continue;
    if (!SameFile(other->file, file)) continue;
    records = other->records;
    borrowedPath = true;
    return true;
  }
  return false;
}

void CMultiUserDoc::OpenSharedFile(signed char permission) {
  if (!file) return;
  const bool write = (permission & plat::fsWrPerm) != 0;
  const LockKind want = write ? LockKind::exclusive : LockKind::shared;
  if (FileHeld()) {
    // Held already: only a write on a read hold needs more.
    if (want == LockKind::exclusive && heldKind != LockKind::exclusive) {
      // An upgrade that has to wait lets go of the file meanwhile, and
      // another program may move the part this document works on: it is
      // found again under the new hold, before anything is read or written.
      const bool waited = records->Held() != LockKind::exclusive;
      if (waited) FailRecordStatus(records->HoldFile(LockKind::exclusive));
      FailRecordStatus(records->BeginChanges());
      heldKind = LockKind::exclusive;
      openedForWriting = true;
      if (waited) LocateHeldPart();
    }
    return;
  }
  std::string waiterMessage;
  const bool keepMessage = gWaiter != nullptr;
  if (keepMessage) waiterMessage = gWaiter->GetMessageText();

  if (fileAlias) {
    plat::FSSpec found;
    bool changed = false;
    FailOSErr(plat::ResolveAlias(fileAlias, &found, &changed));
    plat::FSSpec now;
    file->GetFSSpec(&now);
    if (changed || found.vRefNum != now.vRefNum || found.parID != now.parID ||
        std::memcmp(found.name, now.name, std::size_t(now.name[0]) + 1) != 0)
      file->SpecifyFSSpec(&found);
  }
  openedForWriting = false;
  // A file replaced under this document while nothing held it is let go, and
  // its history means nothing for the new one: the document reads the new
  // file, and takes in all of it at its next look.
  if (records && records->HasFile() && !borrowedPath && records->BaseOffset() == 0 &&
      !IsHeldHere(records.get()) && HeldFileReplaced(*records, PathOf(file))) {
    records.reset();
    lastHistoryCounter = 0;
    ++fileReplacements;
  }
  if (!records || !records->HasFile()) {
    records.reset();
    borrowedPath = false;
    if (!BorrowFileRef()) {
      auto opened = std::make_shared<CRecordFile>();
      const std::string path = PathOf(file);
      RecordStatus st = opened->OpenFile(path, true);
      // A user who may only read the file reads it; a write then fails with -61.
      if (st.Failed() && st.OSError() == kWritePermErr) st = opened->OpenFile(path, false);
      FailRecordStatus(st);
      opened->SetCacheSizes(fileSlack, indexGrowth, historyLimit);
      opened->SetCompactionThreshold(compactionThreshold);
      opened->SetBaseOffset(plat::SInt32(baseOffset), plat::SInt32(rangeLength));
      records = std::move(opened);
    }
  }
  // New record ids keep one byte of the number, as the stored ids of every
  // file written so far do.
  records->SetUserNumber(plat::UInt8(gLocalUserNumber & 0xFF));
  records->SetLockWait(plat::UInt32(gLockWaitTicks));

  // The lock. Documents of this program on the same file share it.
  RecordStatus st;
  const LockKind has = records->Held();
  if (has == LockKind::none || (want == LockKind::exclusive && has != LockKind::exclusive))
    st = records->HoldFile(want);
  if (st.Ok() && want == LockKind::exclusive) st = records->BeginChanges();
  if (st.Failed()) {
    if (st.OSError() == kFileBusyErr && !(gProcessingChores && !gWaiter)) {
      // Another program keeps the file past the wait: told once, by name.
      ReportMessage(ListMessage(kGeneralAlertList, kBusyFileAlert, static_cast<const char*>(GetFileName())));
    }
    if (HolderCount(records.get()) == 0 && records->Held() != LockKind::none) (void)records->ReleaseFile();
    FailRecordStatus(st);
  }
  ++HolderCount(records.get());
  heldKind = want;
  openedForWriting = write;
  if (gCheckChore && OnMainThread()) gCheckChore->FileWasOpened(this);

  // A file outside the versions this program reads is let go at once.
  long version = 0;
  try {
    LocateHeldPart();
    version = GetHeaderVersion();
  } catch (const CException&) {
    CloseSharedFile();
    throw;
  }
  if (version < kOldestMultiVersion || version > kCurrentMultiVersion) {
    CloseSharedFile();
    FailStore(version < kOldestMultiVersion ? kErrFileTooOld : kErrFileTooNew);
  }
  if (keepMessage && gWaiter) gWaiter->SetMessage(waiterMessage.c_str());
}

void CMultiUserDoc::CloseSharedFile() {
  RecordStatus committed;
  try {
    CheckToSaveDeletedRecs();
  } catch (const CException&) {
    // The deleted-records list is written when it can be; a failure leaves
    // the file's previous list.
  }
  holdingLatest = false;
  if (!FileHeld()) return;
  CRecordFile* held = records.get();
  if (heldKind == LockKind::exclusive && held->Held() == LockKind::exclusive) {
    committed = held->CommitChanges();
    if (committed.Ok() && held->CompactionDue()) {
      compactionDue = false;
      (void)held->CompactFile();  // a failure leaves the file uncompacted
    }
    // This document's own write is not another user's change.
    if (committed.Ok()) {
      try {
        if (lastHistoryCounter != 0 && FileSameTimeStamp()) NoteFileModDate();
      } catch (const CException&) {
      }
    }
  }
  if (LastHolderGone(held)) {
    const RecordStatus released = held->ReleaseFile();
    if (committed.Ok()) committed = released;
  } else if (heldKind == LockKind::exclusive && held->Held() == LockKind::exclusive) {
    (void)held->BeginChanges();
  }
  heldKind = LockKind::none;
  openedForWriting = false;
  FailRecordStatus(committed);
}

bool CMultiUserDoc::FileHeld() const { return heldKind != LockKind::none && records != nullptr; }

void CMultiUserDoc::ChangeFileName(ConstStringPtr newName) {
  if (!file) return;
  const std::string wanted(reinterpret_cast<const char*>(newName + 1), newName[0]);
  const std::string current = static_cast<const char*>(GetFileName());
  if (EqualIgnoringCaseAndMarks(wanted, current)) return;
  ChangeName(newName);
  if (fileAlias) {
    plat::FSSpec spec;
    file->GetFSSpec(&spec);
    (void)plat::NewAlias(spec, fileAlias);
  }
}

CString CMultiUserDoc::GetFileName() {
  if (!file) return ListMessage(kDocStringsList, kUntitledIndex);
  Str255 name = {};
  file->GetName(name);
  return CString(std::string(reinterpret_cast<const char*>(name + 1), name[0]).c_str());
}

bool CMultiUserDoc::GetFileModTime(unsigned long* seconds, unsigned long* nanoseconds) {
  *seconds = *nanoseconds = 0;
  if (!file) return false;
  plat::FSSpec spec;
  file->GetFSSpec(&spec);
  plat::CatInfo info;
  OSErr err = plat::GetCatInfo(spec, &info);
  if (err != plat::noErr && fileAlias) {
    // Moved or renamed: found again through the alias.
    bool changed = false;
    FailOSErr(plat::ResolveAlias(fileAlias, &spec, &changed));
    file->SpecifyFSSpec(&spec);
    err = plat::GetCatInfo(spec, &info);
  }
  FailOSErr(err);
  *seconds = info.modDate;
  *nanoseconds = info.modNanoseconds;
  return true;
}

unsigned long CMultiUserDoc::GetFileModDate() {
  unsigned long seconds = 0, nanos = 0;
  GetFileModTime(&seconds, &nanos);
  return seconds;
}

void CMultiUserDoc::NoteFileModDate() {
  if (!file) return;
  const unsigned long date = GetFileModDate();
  unsigned long seconds = 0, nanos = 0;
  const bool fine = GetFileModTime(&seconds, &nanos) && seconds == date;
  lastSeenModDate = date;
  lastSeenModNanos = fine ? nanos : kUnknownNanos;
  lastLookDate = NowSeconds();
}

bool CMultiUserDoc::FileChangedSinceLastLook() {
  if (!file) return false;
  // The date as the document tells it (a document inside another file has
  // its own), then the nanoseconds within it.
  const unsigned long date = GetFileModDate();
  if (date != lastSeenModDate) return true;
  // Another file put in this one's place while this document was reading
  // leaves the date of the new one noted beside what the old one held, and
  // the old one, still open, answers the history question below for itself:
  // only the names tell.
  if (records && records->HasFile() && !borrowedPath && records->BaseOffset() == 0 &&
      HeldFileReplaced(*records, PathOf(file)))
    return true;
  if (lastSeenModNanos != kUnknownNanos && lastSeenModDate != 0) {
    unsigned long seconds = 0, nanos = 0;
    if (GetFileModTime(&seconds, &nanos) && seconds == date && nanos != lastSeenModNanos) return true;
  }
  // The same date: on a file system whose dates are coarse, a write made
  // just after the last look leaves it unchanged, so a date this close to
  // the last look is checked against the history as well.
  if (lastLookDate != 0 && date + 2 >= lastLookDate) return !FileSameTimeStamp();
  return false;
}

bool CMultiUserDoc::FileSameTimeStamp() {
  ObjRecord history;
  bool same = false;
  try {
    if (GetRecordCopy(&history, kHistoryType, kHistoryID) && RecordSize(history) >= 4)
      same = RecordU32(history, 0, 0) == lastHistoryCounter;
  } catch (const CException&) {
    ForgetRecord(&history);
    throw;
  }
  ForgetRecord(&history);
  return same;
}

void CMultiUserDoc::HoldLatestOpen() {
  int unmoved = 0;
  while (!holdingLatest) {
    if (FileSameTimeStamp()) {
      holdingLatest = true;
      return;
    }
    const unsigned long before = lastHistoryCounter;
    CloseSharedFile();
    CheckSharedObjects();
    OpenSharedFile(plat::fsRdWrPerm);
    if (lastHistoryCounter == before && ++unmoved >= 2) FailStore(kErrOtherUsersChanges);
  }
}

// ---- Messages.

void CMultiUserDoc::ReportMessage(const CString& message) {
  const char* text = message;
  Str255 p = {};
  const std::size_t n = std::min<std::size_t>(std::strlen(text), 255);
  p[0] = static_cast<unsigned char>(n);
  std::memcpy(p + 1, text, n);
  if (!alerts) {
    LogWindowError(std::string_view(text));
    return;
  }
  const signed char again = LetGoForQuestion(this);
  AlertDialog(p);
  TakeBackAfterQuestion(this, again);
}

bool CMultiUserDoc::ConfirmMessage(const CString& message, short okIndex) {
  const char* text = message;
  if (!alerts) {
    LogWindowError(std::string_view(text));
    return false;
  }
  Str255 p = {};
  const std::size_t n = std::min<std::size_t>(std::strlen(text), 255);
  p[0] = static_cast<unsigned char>(n);
  std::memcpy(p + 1, text, n);
  const signed char again = LetGoForQuestion(this);
  const bool yes = ConfirmDialog(p, okIndex, 0, 0);
  TakeBackAfterQuestion(this, again);
  return yes;
}

// ---- Saving.

bool CMultiUserDoc::DoSave() {
  if (!file) return DoSaveFileAs();
  if (saving) return false;
  if (!gWaiter) plat::SetCursorID(plat::kWatchCursor);
  saving = true;
  bool ok = false;
  try {
    ok = SaveAllLists();
    if (ok) ok = SaveExtras();
  } catch (const CException&) {
    saving = false;
    SetContainers();
    throw;
  }
  SetContainers();
  saving = false;
  if (ok) SetChanged(false);
  return ok;
}

bool CMultiUserDoc::DoQuietSave() {
  const bool before = alerts;
  alerts = false;
  bool ok = false;
  try {
    ok = DoSave();
  } catch (const CException&) {
    alerts = before;
    throw;
  }
  alerts = before;
  return ok;
}

bool CMultiUserDoc::SaveExtras() { return true; }

void CMultiUserDoc::SetContainers() {}

bool CMultiUserDoc::SaveAllLists() {
  bool ok = true;
  bool first = true;
  try {
    for (MultiDocList& entry : registeredLists) {
      if (!entry.list) break;
      if (!entry.load) continue;
      if (first) {
        first = false;
        // Other users' changes first, so that this save meets them.
        if (FileChangedSinceLastLook()) CheckSharedObjects();
      }
      ok = SaveChangedList(entry.list);
      if (!ok) break;
    }
  } catch (const CException&) {
    SetContainers();
    throw;
  }
  SetContainers();
  return ok;
}

namespace {

// A long save: a waiter after 180 ticks, and the file let go for others
// after every 1,200 ticks of work.
class ListSaveRun {
 public:
  ListSaveRun(CMultiUserDoc* doc, CObjectList* list)
      : doc(doc), list(list), wasHeld(doc->FileHeld()), waiterBefore(gWaiter != nullptr),
        start(plat::TickCount()) {}
  ~ListSaveRun() { EndPass(); }

  void Hold() {
    if (doc->FileHeld()) return;
    doc->OpenSharedFile(plat::fsRdWrPerm);
    heldSince = plat::TickCount();
  }
  // Between two objects.
  void Breathe(short message, CDBObject* at) {
    if (!wasHeld && doc->FileHeld() && plat::TickCount() - heldSince >= 1200) doc->CloseSharedFile();
    if (!waiterBefore && !waiter && plat::TickCount() - start > 180)
      gWaiter = waiter = new CProgressStatus(message, 3, false, 0);
    if (waiter) {
      // The waiter lets events through: nothing may wait on this
      // program's lock meanwhile.
      if (!wasHeld && doc->FileHeld()) doc->CloseSharedFile();
      waiter->SetStage(1, list->Offset(at) + 1, list->GetNumItems());
    }
  }
  void EndPass() {
    delete waiter;
    waiter = nullptr;
  }
  void Finish() {
    EndPass();
    if (!wasHeld && doc->FileHeld()) doc->CloseSharedFile();
  }
  void Failed() {
    EndPass();
    LetGoAfterFailure(doc, !wasHeld);
  }

 private:
  CMultiUserDoc* doc;
  CObjectList* list;
  bool wasHeld;
  bool waiterBefore;
  unsigned long start;
  unsigned long heldSince = 0;
  CProgressStatus* waiter = nullptr;
};

CDBResObject* AsRecord(CDBObject* object) {
  return object ? static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject)) : nullptr;
}

// The object after `object` in the list, when the test holds for it.
CDBResObject* NextIf(CObjectList* list, CDBObject* object, bool (*test)(CDBObject*)) {
  const long at = list->Offset(object);
  if (at < 0 || at + 1 >= list->GetNumItems()) return nullptr;
  CDBObject* next = list->NthItem(at + 2);
  return test(next) ? AsRecord(next) : nullptr;
}

}  // namespace

bool CMultiUserDoc::SaveChangedList(CObjectList* list) {
  ListSaveRun run(this, list);
  bool ok = true;
  try {
    // New objects.
    CDBResObject* object = AsRecord(list->FirstSuccess(CMultiUserDoc_FindAdded));
    while (object && ok) {
      run.Hold();
      ok = AddSaveObject(object) == kSaveOK;
      if (!ok) break;
      CDBResObject* next = NextIf(list, object, CMultiUserDoc_FindAdded);
      if (!next) next = AsRecord(list->FirstSuccess(CMultiUserDoc_FindAdded));
      if (next) run.Breathe(23, next);
      object = next;
    }
    run.EndPass();
    // Objects the user deleted.
    while (ok) {
      object = AsRecord(list->FirstSuccess(CMultiUserDoc_FindDeleted));
      if (!object) break;
      run.Hold();
      ok = DeleteObject(object, false);
      if (ok && list->Contains(object) && object->GetResState(kResStateDeleted)) {
        // Deleted, but kept in the list by its class: not to be met again.
        object->SetResState(kResStateDeleted, false);
      }
      if (ok) {
        if (CDBObject* more = list->FirstSuccess(CMultiUserDoc_FindDeleted)) run.Breathe(24, more);
      }
    }
    run.EndPass();
    // Objects the user changed.
    object = ok ? AsRecord(list->FirstSuccess(CMultiUserDoc_FindChanged)) : nullptr;
    while (object && ok) {
      run.Hold();
      ok = EditSaveObject(object, object, false) == kSaveOK;
      if (!ok) break;
      if (list->Contains(object) && object->GetResState(kResStateChanged)) object->SetResState(kResStateChanged, false);
      CDBResObject* next = list->Contains(object) ? NextIf(list, object, CMultiUserDoc_FindChanged) : nullptr;
      if (!next) next = AsRecord(list->FirstSuccess(CMultiUserDoc_FindChanged));
      if (next) run.Breathe(25, next);
      object = next;
    }
  } catch (const CException&) {
    run.Failed();
    throw;
  }
  run.Finish();
  return ok;
}

// ---- Save As.

namespace {

// Whether the file at `path` is a record file whose index reads: one that
// other programs may hold open as a shared file.
bool IsRecordFile(const std::filesystem::path& path) {
  CRecordFile probe;
  if (probe.OpenFile(path.string(), false).Failed()) return false;
  probe.SetLockWait(plat::UInt32(gLockWaitTicks));
  if (probe.HoldFile(LockKind::shared).Failed()) return true;  // held by another: so it is shared
  const bool reads = probe.LoadIndex().Ok();
  (void)probe.ReleaseFile();
  return reads;
}

// Puts the records of the finished file at `from` in place of all those of
// the record file at `to`, as one change under `to`'s exclusive lock: `to`
// keeps its name, place and identity, so that the programs that have it
// open go on with its new contents instead of writing to a file nobody
// sees. Its history goes on from its newest counter, past every counter
// another program can have seen, so that each of them takes in the whole
// file at its next look. Answers the new history's counter.
std::uint32_t RewriteInPlace(const std::string& from, const std::string& to) {
  CRecordFile source;
  FailRecordStatus(source.OpenFile(from, false));
  FailRecordStatus(source.HoldFile(LockKind::shared));
  FailRecordStatus(source.LoadIndex());
  std::vector<RecordIndex> wanted;
  source.Index()->entries.ForEach([&](const RecordIndex& e) { wanted.push_back(e); });

  CRecordFile target;
  FailRecordStatus(target.OpenFile(to, true));
  target.SetLockWait(plat::UInt32(gLockWaitTicks));
  std::uint32_t counter = 1;
  try {
    FailRecordStatus(target.BeginChanges());
    FailRecordStatus(target.LoadIndex());
    {
      ObjRecord old;
      FailRecordStatus(target.GetRecordCopy(&old, kHistoryType, kHistoryID));
      if (old.data) {
        try {
          counter = history::NextCounter(
              history::NewestCounter(reinterpret_cast<const unsigned char*>(*old.data), plat::GetHandleSize(old.data)));
        } catch (const CException&) {
          // A damaged history: the counter a new one starts with.
        }
      }
      ForgetRecord(&old);
    }
    std::vector<RecordIndex> present;
    target.Index()->entries.ForEach([&](const RecordIndex& e) { present.push_back(e); });
    for (const RecordIndex& e : present) FailRecordStatus(target.RemoveRecord(e.recordType, e.recordID));
    for (const RecordIndex& e : wanted) {
      ObjRecord record;
      if (e.recordType == kHistoryType && e.recordID == kHistoryID) {
        history::Happening start;
        start.counter = counter;
        start.action = history::kActionNewHistory;
        const std::vector<unsigned char> bytes = history::BuildHappening(start);
        Handle data = plat::NewHandle(plat::Size(bytes.size()));
        FailNIL(data);
        std::memcpy(*data, bytes.data(), bytes.size());
        target.MakeRecord(&record, e.recordType, e.recordID, data);
      } else {
        FailRecordStatus(source.GetRecordCopy(&record, e.recordType, e.recordID));
      }
      const RecordStatus added = target.AddRecord(&record);
      ForgetRecord(&record);
      FailRecordStatus(added);
    }
    FailRecordStatus(target.CommitChanges());
    FailRecordStatus(target.ReleaseFile());
  } catch (const CException&) {
    target.AbandonChanges();
    (void)target.ReleaseFile();
    throw;
  }
  return counter;
}

void CopyInPieces(const std::string& from, const std::string& to) {
  constexpr std::size_t kPiece = 20000;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) FailRecordStatus(RecordStatus::FromErrno(errno));
  const int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    FailRecordStatus(RecordStatus::FromErrno(e));
  }
  std::vector<char> buffer(kPiece);
  int failure = 0;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      failure = errno;
      break;
    }
    if (got == 0) break;
    ssize_t done = 0;
    while (done < got) {
      const ssize_t wrote = ::write(out, buffer.data() + done, std::size_t(got - done));
      if (wrote < 0) {
        failure = errno;
        break;
      }
      done += wrote;
    }
    if (failure) break;
  }
  if (!failure && ::fsync(out) != 0) failure = errno;
  ::close(in);
  ::close(out);
  if (failure) FailRecordStatus(RecordStatus::FromErrno(failure));
}

}  // namespace

bool CMultiUserDoc::DoSaveAs(plat::FSSpec* spec) {
  if (file && !copiesAllowed) return false;
  std::filesystem::path target;
  // A file not made yet is fnfErr, with its path.
  if (OSErr err = plat::FSSpecToPath(*spec, &target); err != plat::noErr && err != plat::fnfErr) FailOSErr(err);

  // The document's present file, put back when the save fails.
  if (FileHeld()) CloseSharedFile();
  CFile* oldFile = file;
  plat::AliasRecord* oldAlias = fileAlias;
  std::shared_ptr<CRecordFile> oldRecords = records;
  const bool oldBorrowed = borrowedPath;
  const unsigned long oldCounter = lastHistoryCounter, oldDate = lastSeenModDate;
  bool sameFile = false;
  if (oldFile) {
    std::error_code ec;
    sameFile = std::filesystem::equivalent(PathOf(oldFile), target, ec);
  }

  // What the save does to the objects (new ids and stamps, in a file that
  // may never take the chosen file's place) is undone when it fails.
  struct Kept {
    CDBResObject* object;
    long id;
    unsigned long stamp;
    bool changed, deleted, obsolete;
  };
  std::vector<Kept> kept;
  for (MultiDocList& entry : registeredLists) {
    if (!entry.list) break;
    entry.list->DoForEach([&kept](CDBObject* o) {
      if (auto* r = static_cast<CDBResObject*>(o->GetBasedOn(kClassCDBResObject)))
        kept.push_back({r, r->GetResID(), r->GetResTimeStamp(), r->GetResState(kResStateChanged),
                        r->GetResState(kResStateDeleted), r->GetResState(kResStateObsolete)});
    });
  }
  auto restoreObjects = [&] {
    for (const Kept& k : kept) {
      bool listed = false;
      for (MultiDocList& entry : registeredLists) {
        if (!entry.list) break;
        if (entry.list->Contains(k.object)) listed = true;
      }
      if (!listed) continue;
      k.object->SetResID(k.id);
      k.object->SetResTimeStamp(k.stamp);
      k.object->SetResState(kResStateChanged, k.changed);
      k.object->SetResState(kResStateDeleted, k.deleted);
      k.object->SetResState(kResStateObsolete, k.obsolete);
    }
  };
  const bool wasChanged = GetChanged();

  // The new file is built under a temporary name beside the chosen one and
  // takes its place only once it is complete: a failed Save As leaves
  // whatever was there, the document's own file too. A shared file that
  // other programs may have open (the document's own, or another record
  // file) is rewritten where it lies; anything else is replaced.
  // What saves killed before their rename left in this folder goes first;
  // a file that a running program may still be building stays.
  (void)saveleftovers::RemoveAbandoned(target.parent_path());
  const std::filesystem::path temporary = saveleftovers::TemporaryBeside(target);
  const bool inPlace = sameFile || IsRecordFile(target);
  plat::FSSpec temporarySpec;
  bool made = false;
  auto* building = new CDataFile;
  try {
    {
      const int created = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (created < 0) FailRecordStatus(RecordStatus::FromErrno(errno));
      ::close(created);
      made = true;
    }
    FailOSErr(plat::PathToFSSpec(temporary, &temporarySpec));
    building->SpecifyFSSpec(&temporarySpec);
    file = building;
    fileAlias = nullptr;
    records.reset();
    borrowedPath = false;
    if (!oldFile || sameFile) {
      // Every object goes in anew.
      PrepareNewFile();
      for (MultiDocList& entry : registeredLists) {
        if (!entry.list) break;
        entry.list->DoForEach(CMultiUserDoc_SetSaveAsResIDs);
      }
    } else {
      // The old file's records as they are, then what is pending. The old
      // file is read under its shared lock, so no writer is half-way.
      CRecordFile* source = oldRecords.get();
      std::shared_ptr<CRecordFile> reader;
      if (!source || !source->HasFile()) {
        reader = std::make_shared<CRecordFile>();
        FailRecordStatus(reader->OpenFile(PathOf(oldFile), false));
        source = reader.get();
      }
      const bool sourceHeld = source->Held() != LockKind::none;
      if (!sourceHeld) FailRecordStatus(source->HoldFile(LockKind::shared));
      try {
        CopyInPieces(PathOf(oldFile), temporary.string());
      } catch (const CException&) {
        if (!sourceHeld) (void)source->ReleaseFile();
        throw;
      }
      if (!sourceHeld) (void)source->ReleaseFile();
    }
    if (!DoSave()) Failure(kFailCancelled, 0);
    if (FileHeld()) CloseSharedFile();
    if (inPlace) {
      // The document reads the chosen file from here on, not the one built.
      records.reset();
      lastHistoryCounter = RewriteInPlace(temporary.string(), target.string());
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
    } else {
      // The file shows under its name already of its kind: a program
      // stopped right after the rename leaves a file its next start opens.
      plat::FSSpec built;
      plat::FInfo info;
      if (plat::PathToFSSpec(temporary, &built) == plat::noErr && plat::FSpGetFInfo(built, &info) == plat::noErr) {
        info.fdType = fileType;
        info.fdCreator = gSignature;
        (void)plat::FSpSetFInfo(built, info);
      }
      std::error_code ec;
      std::filesystem::rename(temporary, target, ec);
      if (ec) FailRecordStatus(RecordStatus::FromErrno(ec.value()));
    }
    made = false;
  } catch (const CException&) {
    if (FileHeld()) LetGoAfterFailure(this, true);
    records.reset();
    if (made) {
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
    }
    delete building;
    file = oldFile;
    delete fileAlias;
    fileAlias = oldAlias;
    records = oldRecords;
    borrowedPath = oldBorrowed;
    lastHistoryCounter = oldCounter;
    lastSeenModDate = oldDate;
    restoreObjects();
    SetChanged(wasChanged);
    throw;
  }
  // The new file under its chosen name.
  building->SpecifyFSSpec(spec);
  if (inPlace) {
    // A path on the chosen file, as opening gives one; the next operation
    // makes it when this cannot.
    try {
      OpenSharedFile(plat::fsRdPerm);
      CloseSharedFile();
    } catch (const CException&) {
    }
  }
  plat::FInfo info;
  if (plat::FSpGetFInfo(*spec, &info) == plat::noErr) {
    info.fdType = fileType;
    info.fdCreator = gSignature;
    (void)plat::FSpSetFInfo(*spec, info);
  }
  delete oldFile;
  delete oldAlias;
  fileAlias = new plat::AliasRecord;
  if (plat::NewAlias(*spec, fileAlias) != plat::noErr) {
    delete fileAlias;
    fileAlias = nullptr;
  }
  try {
    NoteFileModDate();
  } catch (const CException&) {
  }
  loaded = true;
  SetWindName();
  SetDragFileDef();
  return true;
}

// ---- Window preferences, one record per user.

namespace {
// The whole number: users 3 and 259 have window preferences of their own.
long UserPrefsID() { return long(plat::SInt32(plat::UInt32(gLocalUserNumber))); }
}  // namespace

bool CMultiUserDoc::LoadResPrefs() {
  if (!file) return false;
  ObjRecord record;
  bool took = false;
  try {
    took = TakeFile(this, plat::fsRdPerm);
    GetRecordCopy(&record, kUserPrefsType, UserPrefsID());
    LetGo(this, took);
    took = false;
    if (!record.data) return false;
    CDBStream stream(record.data, true);
    record.data = nullptr;
    LoadPrefs(&stream);
    return true;
  } catch (const CException&) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took);
    return false;
  }
}

bool CMultiUserDoc::SaveResPrefs() {
  if (!file) return false;
  ObjRecord record;
  bool took = false;
  try {
    CDBStream stream(kCurrentMultiVersion);
    StorePrefs(&stream);
    took = TakeFile(this, plat::fsRdWrPerm);
    const long size = stream.GetStoredLength();
    Handle data = plat::NewHandle(size);
    FailNIL(data);
    std::memcpy(*data, *stream.GetDBHandle(), std::size_t(size));
    MakeRecord(&record, kUserPrefsType, UserPrefsID(), data);
    // Rewritten in place: the user's preferences are never missing from
    // the file, not even between two commits.
    if (HasRecord(kUserPrefsType, UserPrefsID()))
      UpdateRecord(&record);
    else
      AddRecord(&record);
    ForgetRecord(&record);
    CommitChanges(this);
    LetGo(this, took);
    return true;
  } catch (const CException&) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took);
    return false;
  }
}

// ---- Menus and commands.

void CMultiUserDoc::UpdateMenus() {
  CBaseDoc::UpdateMenus();
  if (!copiesAllowed && gBartender) gBartender->DisableCmd(kCmdSaveAs);
}

void CMultiUserDoc::DoCommand(long command) {
  if (command == kCmdSynchronize && file) {
    if (gSharedServices) gSharedServices->Synchronize(this);
    return;
  }
  CBaseDoc::DoCommand(command);
}

// ---- The record layer.

void CMultiUserDoc::SetCacheSizes(long slack, long growth, long limit) {
  fileSlack = slack;
  indexGrowth = growth;
  historyLimit = limit;
  if (records) records->SetCacheSizes(slack, growth, limit);
}

long CMultiUserDoc::GetFileLen() {
  plat::SInt32 length = 0;
  FailRecordStatus(Need(records)->GetFileLen(&length));
  return length;
}

void CMultiUserDoc::SetFileLen(long length) { FailRecordStatus(Need(records)->SetFileLen(plat::SInt32(length))); }

void CMultiUserDoc::LoadIndex() {
  if (records) FailRecordStatus(records->LoadIndex());
}

long CMultiUserDoc::FindRecordsIndex(OSType type, long id) {
  return records ? records->FindRecordsIndex(type, plat::SInt32(id)) : -1;
}

bool CMultiUserDoc::HasRecord(OSType type, long id) {
  bool has = false;
  FailRecordStatus(Need(records)->HasRecord(type, plat::SInt32(id), &has));
  return has;
}

bool CMultiUserDoc::FindRecord(OSType type, long id, long* offset, long* length) {
  plat::SInt32 o = -1, l = -1;
  FailRecordStatus(Need(records)->FindRecord(type, plat::SInt32(id), &o, &l));
  *offset = o;
  *length = l;
  return o != -1;
}

bool CMultiUserDoc::FindIndRecord(OSType type, long n, long* offset, long* length, long* id) {
  plat::SInt32 o = -1, l = -1, i = 0;
  FailRecordStatus(Need(records)->FindIndRecord(type, plat::SInt32(n), &o, &l, &i));
  *offset = o;
  *length = l;
  *id = i;
  return o != -1;
}

void CMultiUserDoc::LoadRecord(ObjRecord* record, long offset, long length) {
  FailRecordStatus(Need(records)->LoadRecord(record, plat::SInt32(offset), plat::SInt32(length)));
}

void CMultiUserDoc::WriteIndex() { FailRecordStatus(Need(records)->WriteIndex()); }

void CMultiUserDoc::CompactFile() { FailRecordStatus(Need(records)->CompactFile()); }

void CMultiUserDoc::TestToShrinkFile() { FailRecordStatus(Need(records)->TestToShrinkFile()); }

void CMultiUserDoc::ExtendFileForBlock(long* position, long size) {
  plat::SInt32 p = plat::SInt32(*position);
  FailRecordStatus(Need(records)->ExtendFileForBlock(&p, plat::SInt32(size)));
  *position = p;
}

void CMultiUserDoc::WriteBlock(const RecordIndex* entry, const void* data) {
  FailRecordStatus(Need(records)->WriteBlock(*entry, data));
}

void CMultiUserDoc::ShiftAndWriteBlock(long* position) {
  plat::SInt32 p = plat::SInt32(*position);
  FailRecordStatus(Need(records)->ShiftAndWriteBlock(&p));
  *position = p;
}

void CMultiUserDoc::MoveRecordTo(long from, long to) { Need(records)->MoveRecordTo(plat::SInt32(from), plat::SInt32(to)); }

void CMultiUserDoc::FindNewBlockLocation(long* position, long size) {
  plat::SInt32 p = plat::SInt32(*position);
  FailRecordStatus(Need(records)->FindNewBlockLocation(&p, plat::SInt32(size)));
  *position = p;
}

bool CMultiUserDoc::GetRecordCopy(ObjRecord* record, OSType type, long id) {
  FailRecordStatus(Need(records)->GetRecordCopy(record, type, plat::SInt32(id)));
  return record->data != nullptr;
}

bool CMultiUserDoc::NextRecordCopy(ObjRecord* record, OSType type, CRecordFile::Cursor* cursor) {
  bool found = false;
  FailRecordStatus(Need(records)->NextRecordCopy(record, type, cursor, &found));
  return found;
}

bool CMultiUserDoc::GetIndRecordCopy(ObjRecord* record, OSType type, long n) {
  FailRecordStatus(Need(records)->GetIndRecordCopy(record, type, plat::SInt32(n)));
  return record->data != nullptr;
}

void CMultiUserDoc::ResizeRecord(long* position, long newLength) {
  plat::SInt32 p = plat::SInt32(*position);
  FailRecordStatus(Need(records)->ResizeRecord(&p, plat::SInt32(newLength)));
  *position = p;
}

void CMultiUserDoc::UpdateRecord(ObjRecord* record) { FailRecordStatus(Need(records)->UpdateRecord(record)); }

void CMultiUserDoc::AddRecord(ObjRecord* record) { FailRecordStatus(Need(records)->AddRecord(record)); }

void CMultiUserDoc::MakeNewRecord(ObjRecord* record, OSType type, long id, long size) {
  if (records) {
    FailRecordStatus(records->MakeNewRecord(record, type, plat::SInt32(id), plat::SInt32(size)));
    return;
  }
  CRecordFile scratch;
  FailRecordStatus(scratch.MakeNewRecord(record, type, plat::SInt32(id), plat::SInt32(size)));
}

void CMultiUserDoc::MakeRecord(ObjRecord* record, OSType type, long id, Handle data) {
  ForgetRecord(record);
  record->type = type;
  record->id = plat::SInt32(id);
  record->data = data;
}

void CMultiUserDoc::RemoveRecord(OSType type, long id) {
  FailRecordStatus(Need(records)->RemoveRecord(type, plat::SInt32(id)));
}

void CMultiUserDoc::SetFileVersion(long version) { FailRecordStatus(Need(records)->SetFileVersion(plat::SInt32(version))); }

long CMultiUserDoc::GetHeaderVersion() {
  plat::SInt32 version = 0;
  FailRecordStatus(Need(records)->GetFileVersion(&version));
  return version;
}

long CMultiUserDoc::GetUniqueRecordID(OSType type, CObjectList* list) {
  plat::SInt32 id = 0;
  std::function<bool(plat::SInt32)> taken;
  if (list) taken = [list](plat::SInt32 candidate) { return list->FindObjectByID(long(candidate)) != nullptr; };
  FailRecordStatus(Need(records)->GetUniqueRecordID(type, taken, &id));
  return id;
}

long CMultiUserDoc::CountRecords(OSType type) {
  plat::SInt32 count = 0;
  FailRecordStatus(Need(records)->CountRecords(type, &count));
  return count;
}

unsigned long CMultiUserDoc::GetRecTimeStamp(ObjRecord* record) {
  CRecordFile scratch;
  return records ? records->GetRecTimeStamp(record) : scratch.GetRecTimeStamp(record);
}

void CMultiUserDoc::SetCompactionThreshold(short percent) {
  compactionThreshold = percent;
  if (records) records->SetCompactionThreshold(percent);
}

void CMultiUserDoc::SetBaseOffset(long offset, long length) {
  baseOffset = offset;
  rangeLength = length;
  if (records) records->SetBaseOffset(plat::SInt32(offset), plat::SInt32(length));
}

