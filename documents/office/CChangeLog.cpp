/*
 * Records changes in a current log, turns a full log into a numbered archive record, and writes
 * archives out to files that can be listed and read back. An entry goes straight into the log or,
 * during suspension, into a queue that is emptied on resuming; both ways pass through
 * ReadCurrentLog, InsertNewest and, at the size limit, Archive while the file is held. The list of
 * archives in memory is optional: it receives new archives only after LoadArchiveList has made it,
 * and the dump works from that list, so it must be loaded first.
 */
#include "documents/office/CChangeLog.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "framework/app/AppGlobals.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/cursors/Cursors.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "documents/office/CLogList.h"
#include "documents/office/CLogRecord.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/MultiUserDocFile.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/dates/DateTime.h"
#include "util/files/FileNames.h"
#include "util/services/OfficeApplication.h"

namespace fs = std::filesystem;

namespace {

// A spec for an item that may not exist yet (its folder must).
void MakeSpec(const fs::path& path, plat::FSSpec* spec) {
  const OSErr err = plat::PathToFSSpec(path, spec);
  if (err != plat::fnfErr) FailOSErr(err);
}

CDBObject* MakeQueued(unsigned short tag, long) { return tag == kTagLogRecord ? new CLogRecord : nullptr; }

// The CLogList constructor gives a new log the archive record type, so both type and id have to be
// set here before it can stand for the current log.
std::unique_ptr<CLogList> NewCurrentLog() {
  auto log = std::make_unique<CLogList>();
  log->SetResType(kRecLogCurrent);
  log->SetResID(kLogCurrentID);
  return log;
}

}  // namespace

CChangeLog::CChangeLog(CPropsDoc* aDoc) : doc(aDoc) {}

CChangeLog::~CChangeLog() = default;

void CChangeLog::AddLogChange(const LogChange* change, CBaseDoc* changed, unsigned char kind, const char* text1,
                              const char* text2) {
  if (!doc->GetPropAttr(kPropAttrLog) || NoLogChange(change)) return;
  auto record = std::make_unique<CLogRecord>();
  record->user = CMultiUserDoc::LocalUserNumber();
  record->time = GetLongDateTime();
  record->kind = kind;
  if (changed && changed->GetFile()) {
    Str255 name;
    changed->GetFile()->GetName(name);
    record->fileName = CString(name);
  }
  record->text1 = text1 ? text1 : "";
  record->text2 = text2 ? text2 : "";
  record->change = *change;
  if (suspended) {
    if (!queue) {
      queue = std::make_unique<CObjectList>(true, false, false, false);
      queue->SetMasterProc(MakeQueued);
    }
    // Appending keeps the queue oldest first. Resuming inserts in that order, so the last change
    // made ends up at the top of the log.
    queue->Append(record.release());
    return;
  }
  AddLogRecord(record.release(), nullptr);
}

std::unique_ptr<CLogList> CChangeLog::ReadCurrentLog() {
  auto log = NewCurrentLog();
  // Reading the record may fail as any read of the file does, and that
  // passes on; what its bytes hold cannot be loaded only when it is
  // damaged (an unknown tag, a wrong tag, too few bytes), whatever the
  // failure, and a damaged current log can never be added to again.
  ObjRecord record;
  try {
    doc->GetRecordCopy(&record, kRecLogCurrent, kLogCurrentID);
  } catch (const CException&) {
    ForgetRecord(&record);
    throw;
  }
  bool read = false;
  if (record.data) {
    try {
      CDBStream stream(record.data, true);
      // The handle is the stream's from here on, so the record stops referring to it before
      // loading can fail.
      record.data = nullptr;
      log->LoadDB(&stream);
      read = true;
    } catch (const CException&) {
      // Its entries are lost.
      doc->RemoveRecord(kRecLogCurrent, kLogCurrentID);
      log = NewCurrentLog();
    }
  }
  // Missing and damaged records meet here. The empty log is added to the file at once, so that the
  // callers' Edit1Object finds a record to replace; numbering starts at 1 in both cases.
  if (!read) {
    log->archiveNumber = 1;
    doc->Add1Object(log.get(), kLogCurrentID, false);
  }
  return log;
}

void CChangeLog::AddLogRecord(CLogRecord* record, CLogList** cache) {
  // Owns the record until InsertNewest takes it, so a failure to lock or read the file still frees
  // it.
  std::unique_ptr<CLogRecord> owned(record);
  // Must be asked before TakeFile, which may itself take the hold. The log is handed to the cache
  // only if the caller's hold was there already and outlasts this call.
  const bool wasHeld = doc->FileHeld();
  bool took = false;
  std::unique_ptr<CLogList> ownLog;
  std::unique_ptr<CLogList> archived;
  CLogList* log = cache ? *cache : nullptr;
  try {
    took = multidoc::TakeFile(doc, plat::fsRdWrPerm);
    if (!log) {
      ownLog = ReadCurrentLog();
      log = ownLog.get();
    }
    log->InsertNewest(owned.release());
    // With 499 entries and number 3, the insert makes 500: an archive numbered 3 is added, and the
    // edit below writes an empty current log numbered 4.
    if (log->GetNumRecords() >= kLogArchiveSize) Archive(log, &archived);
    doc->Edit1Object(log, false);
    multidoc::LetGo(doc, took);
  } catch (const CException& e) {
    multidoc::LetGoAfterFailure(doc, took, e.Code());
    // A cached log may now hold what the file does not: the caller drops it.
    throw;
  }
  // Left until the file has been let go without failure, so that the list does not show an archive
  // whose writing failed.
  if (archived && archives) archives->Append(archived.release());
  if (ownLog && cache && wasHeld) *cache = ownLog.release();
}

// Uses the same object for both roles: it is added as an archive, copied for the caller, then
// emptied and turned back into the current log. If adding fails it is still typed as an archive,
// so callers must discard it.
void CChangeLog::Archive(CLogList* log, std::unique_ptr<CLogList>* archived) {
  log->SetResType(kRecLogArchive);
  // Takes the first free id: with 100 and 101 in use it is 102, and a deleted 100 is used again.
  // The order of archives therefore shows in archiveNumber, not in the id.
  long id = kFirstLogArchiveID;
  while (doc->HasRecord(kRecLogArchive, id)) ++id;
  doc->Add1Object(log, id, true);
  // The copy has its own entries and must be made before the originals are disposed of and the
  // number is raised.
  archived->reset(log->Copy());
  // The lower bound repairs a number below zero: 4 becomes 5, but -3 becomes 1.
  log->archiveNumber = std::max(1L, log->archiveNumber + 1);
  log->GetRecords()->DisposeItems();
  log->SetResID(kLogCurrentID);
  log->SetResType(kRecLogCurrent);
}

void CChangeLog::SetSuspendLogging(bool on) {
  if (suspended == on) return;
  // Changes before the queue is written and stays so if writing fails; trying again then takes a
  // suspend followed by a resume.
  suspended = on;
  if (on || !queue) return;
  if (queue->IsEmpty()) {
    queue.reset();
    return;
  }
  // The current log is read once and written once per archive and once at
  // the end, each time in a commit with the entries it took leaving the
  // queue: rewriting the whole log for every entry would cost hundreds of
  // times more. A failure forgets what was not committed, and those
  // entries are still queued.
  std::unique_ptr<CLogList> log;
  bool took = false;
  long taken = 0;  // queued entries in the log since the last commit
  // Entries leave the front of the queue only after the commit has succeeded; disposing of them
  // earlier would lose them if it failed.
  auto commit = [&] {
    doc->Edit1Object(log.get(), false);
    multidoc::CommitChanges(doc);
    while (taken > 0) {
      queue->DisposeItem(1);
      --taken;
    }
  };
  try {
    took = multidoc::TakeFile(doc, plat::fsRdWrPerm);
    log = ReadCurrentLog();
    // Entries taken but not committed are still in the queue, so the next one is at taken + 1.
    // With 450 entries in the log and 700 queued, commits follow after 50, 500 and the last 150.
    while (taken < queue->GetNumItems()) {
      auto* next = static_cast<CLogRecord*>(queue->NthItem(taken + 1)->GetBasedOn(kClassCLogRecord));
      // The log gets a copy because the queue must keep its own entry until the commit.
      log->InsertNewest(next->Copy());
      ++taken;
      if (log->GetNumRecords() < kLogArchiveSize) continue;
      std::unique_ptr<CLogList> archived;
      Archive(log.get(), &archived);
      commit();
      if (archives) archives->Append(archived.release());
    }
    // Nothing is left to write when the last entry has just filled an archive.
    if (taken > 0) commit();
    multidoc::LetGo(doc, took);
  } catch (const CException& e) {
    multidoc::LetGoAfterFailure(doc, took, e.Code());
    throw;
  }
  queue.reset();
}

void CChangeLog::LoadArchiveList() {
  // Filled apart and moved into place at the end, so a failed read leaves the earlier list as it
  // was.
  std::unique_ptr<CObjectList> list(NewLogListList());
  bool took = false;
  try {
    took = multidoc::TakeFile(doc, plat::fsRdPerm);
    auto* sample = new CLogList;
    doc->AppendRecords(list.get(), sample, false, false);
    multidoc::LetGo(doc, took);
  } catch (const CException& e) {
    multidoc::LetGoAfterFailure(doc, took, e.Code());
    throw;
  }
  archives = std::move(list);
}

fs::path CChangeLog::LogArchiveFolder() {
  COfficeApplication* app = OfficeApplication();
  if (!app) Fail(plat::fnfErr);
  plat::SInt32 dirID = 0;
  plat::SInt16 vRefNum = 0;
  app->GetHomeFolder(&dirID, &vRefNum);
  plat::FSSpec home;
  FailOSErr(plat::FSMakeFSSpec(vRefNum, dirID, "", &home));
  fs::path path;
  FailOSErr(plat::FSSpecToPath(home, &path));
  return path / kLogArchiveFolderName;
}

void CChangeLog::DumpLogArchiveToFiles() {
  // Tested here as well, so that having nothing to write cannot fail over the home folder.
  if (!archives || archives->IsEmpty()) return;
  DumpLogArchiveTo(LogArchiveFolder());
}

void CChangeLog::DumpLogArchiveTo(const fs::path& folder) {
  if (!archives || archives->IsEmpty()) return;
  plat::SetCursorID(plat::kWatchCursor);
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    plat::FSSpec spec;
    MakeSpec(folder, &spec);
    plat::SInt32 made = 0;
    FailOSErr(plat::FSpDirCreate(spec, &made));
  }
  bool took = false;
  try {
    took = multidoc::TakeFile(doc, plat::fsRdWrPerm);
    while (!archives->IsEmpty()) {
      auto* archive = static_cast<CLogList*>(archives->NthItem(1)->GetBasedOn(kClassCLogList));
      WriteArchiveFile(archive, folder);
      if (!doc->DeleteObject(archive, false)) Failure(kFailCancelled, 0);
      // The archive is disposed of only if the list still holds it after the deletion. Offset
      // counts from 0 and DisposeItem from 1.
      if (archives->Contains(archive)) archives->DisposeItem(archives->Offset(archive) + 1);
    }
    multidoc::LetGo(doc, took);
  } catch (const CException& e) {
    multidoc::LetGoAfterFailure(doc, took, e.Code());
    throw;
  }
}

void CChangeLog::WriteArchiveFile(CLogList* archive, const fs::path& folder) {
  // Entries are newest first, so entry 1 gives the date for the name; an empty archive uses the
  // present time.
  const long long newest = archive->GetNumRecords() > 0 ? archive->NthRecord(1)->time : GetLongDateTime();
  std::string name = LogArchiveFileName(archive->archiveNumber, newest);
  name.resize(name.size() - 4);  // the export adds the extension
  // A taken name gets a counter, as other files made free do.
  std::string free = name;
  std::error_code error;
  // If "X.zlg" exists, "X 2" is tried, then "X 3". An error while testing counts as not existing
  // and ends the loop.
  for (int n = 2; fs::exists(folder / (free + ".zlg"), error); ++n) free = name + " " + std::to_string(n);
  plat::FSSpec spec;
  MakeSpec(folder / free, &spec);
  CDBStream stream(kStreamVersion);
  archive->StoreDB(&stream);
  Handle data = nullptr;
  // Copies just the stored length into a separate handle, which has to be disposed of on success
  // and on failure.
  FailOSErr(plat::PtrToHand(*stream.GetDBHandle(), &data, plat::Size(stream.GetStoredLength())));
  try {
    // Written beside, flushed and renamed into place.
    ExportToFile(data, &spec, gSignature, kLogArchiveFileType);
  } catch (const CException&) {
    plat::DisposeHandle(data);
    throw;
  }
  plat::DisposeHandle(data);
}

std::vector<std::string> CChangeLog::ListLogArchiveFiles(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With an error code the iterator of a missing folder is simply at its end, so the result is an
  // empty list.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    plat::FSSpec spec;
    if (plat::PathToFSSpec(entry.path(), &spec) != plat::noErr) continue;
    plat::FInfo info;
    if (plat::FSpGetFInfo(spec, &info) != plat::noErr || info.fdType != kLogArchiveFileType) continue;
    names.push_back(entry.path().filename().string());
  }
  // Compares numbers, not text, so 12 comes before 3; names with equal numbers are in ascending
  // text order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const long na = LogArchiveNumberOfName(a);
    const long nb = LogArchiveNumberOfName(b);
    return na != nb ? na > nb : a < b;
  });
  return names;
}

std::unique_ptr<CLogList> CChangeLog::LoadLogArchive(const char* bytes, long length) {
  return LoadLogArchiveBytes(bytes, length);
}

std::unique_ptr<CLogList> CChangeLog::ReadLogArchiveFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(plat::fnfErr);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadLogArchive(bytes.data(), long(bytes.size()));
}
