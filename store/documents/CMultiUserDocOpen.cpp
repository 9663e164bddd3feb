// Opening a shared record file and loading its registered lists, starting
// a new file, reading one object's record, and updating files written by
// older versions of the program, the oldest of which kept every record as a
// resource of the file's resource fork.

#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "framework/app/AppGlobals.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/memory/Memory.h"
#include "platform/resources/LegacyResFork.h"
#include "store/documents/CMultiUserDoc.h"
#include "store/documents/MultiUserDocFile.h"
#include "store/documents/RecordLoading.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/RecordFailure.h"
#include "ui/dialogs/CWaitStatus.h"

using namespace multidoc;

namespace {

// May be null; DoConvertToDataFork then looks for no default address.
CCustomerConversion* gCustomerConversion = nullptr;

constexpr short kDamagedQuestion = 21;
constexpr short kDamagedSummary = 22;
constexpr short kOKContinue = 4;
constexpr short kOpeningMessage = 6;
constexpr short kUpdatingMessage = 7;
constexpr OSType kCustomerHeaderType = FourCC("cHed");
constexpr OSType kAddressType = FourCC("aDOb");

std::string PathOf(CFile* file) {
  plat::FSSpec spec;
  file->GetFSSpec(&spec);
  std::filesystem::path path;
  FailOSErr(plat::FSSpecToPath(spec, &path));
  return path.string();
}

// Makes sure the document holds the file for writing.
void HoldForWriting(CMultiUserDoc* doc) {
  // The callers hold the file already, perhaps for reading only; this raises the hold just when
  // something must be written.
  if (!doc->GetOpenedForWriting()) doc->OpenSharedFile(plat::fsRdWrPerm);
}

}  // namespace

CCustomerConversion* CustomerConversion() { return gCustomerConversion; }
void SetCustomerConversion(CCustomerConversion* conversion) { gCustomerConversion = conversion; }

// Opens the file, converts or updates an old one after asking, makes sure that the history and
// deleted-records records are there, and then fills each registered list through AppendRecords. A
// file already held on entry stays held; one opened here is closed at the end. After a failure the
// document has no file at all.
void CMultiUserDoc::OpenFSFile(plat::FSSpec* spec) {
  const bool waiterBefore = gWaiter != nullptr;
  // Stays null unless this call makes the progress window, so the deletes below leave a caller's
  // window alone.
  CProgressStatus* waiter = nullptr;
  if (!file) MakeQuietFile(spec, true);
  const bool wasOpen = FileHeld();
  try {
    bool asked = false;
    bool converted = false;
    if (!wasOpen) {
      try {
        OpenSharedFile(plat::fsRdPerm);
      } catch (const CException& e) {
        if (e.Code() != plat::eofErr) throw;
        // An empty data fork: the records are resources of the old format.
        if (!WarnUpdateFile(spec)) Failure(kFailCancelled, 0);
        // Keeps the version check below from asking the same question again.
        asked = true;
        // The result is the version of the old file, not of the new one, so the update steps below
        // still run for it. The conversion leaves the file held for writing.
        fileVersion = DoConvertToDataFork(this, GetBasedOn(kClassCCustomerDocument) != nullptr);
        converted = true;
        // Compacting is optional here: the converted records are already in place, so a failure is
        // passed over.
        try {
          CompactFile();
        } catch (const CException&) {
        }
      }
    }
    if (!converted) {
      LoadIndex();
      fileVersion = GetHeaderVersion();
    }
    if (fileVersion != kCurrentMultiVersion) {
      if (!asked) {
        // The hold on the file is given up while the question waits for the user; the value
        // returned is what TakeBackAfterQuestion needs to restore it.
        const signed char again = LetGoForQuestion(this);
        const bool update = WarnUpdateFile(spec);
        TakeBackAfterQuestion(this, again);
        if (!update) Failure(kFailCancelled, 0);
      }
      if (fileVersion <= kLastOldHistoryVersion) {
        HoldForWriting(this);
        // The old history is not carried over; with it removed, the check below finds none and
        // adds a fresh one. Each type has its own try, so a missing record of one does not keep
        // the other from being removed.
        for (OSType type : {kOldIDsType, kHistoryType}) {
          try {
            RemoveRecord(type, type == kOldIDsType ? kOldIDsID : kHistoryID);
          } catch (const CException&) {
          }
        }
      }
      if (!gWaiter) plat::SetCursorID(plat::kWatchCursor);
    }
    ObjRecord record;
    // Found or newly added, the record ends up holding data, hence the ForgetRecord after either
    // path.
    if (!GetRecordCopy(&record, kHistoryType, kHistoryID)) {
      HoldForWriting(this);
      AddNewHistory(&record);
    }
    ForgetRecord(&record);
    if (!GetRecordCopy(&record, kDeletedRecordsType, kDeletedRecordsID)) {
      HoldForWriting(this);
      AddNewDeletedRecs();
    }
    ForgetRecord(&record);
    CommitChanges(this);
    // Known from here on, so that a save while loading (damaged records)
    // does not take the file for changed by someone else.
    NoteFileModDate();
    // The counter is the first four bytes of the history, so one just made by AddNewHistory gives
    // 1.
    if (GetRecordCopy(&record, kHistoryType, kHistoryID)) lastHistoryCounter = RecordU32(record, 0, 0);
    ForgetRecord(&record);

    if (!waiterBefore && !gWaiter) gWaiter = waiter = new CProgressStatus(kOpeningMessage, 3, false, 0);
    long lists = 0;
    // Every list to be loaded is emptied before the first is filled, and counted for the progress
    // display. The first entry without a list ends the table; entries not marked for loading keep
    // their objects.
    for (MultiDocList& entry : registeredLists) {
      if (!entry.list) break;
      if (!entry.load) continue;
      entry.list->DisposeItems();
      ++lists;
    }
    long position = 0;
    for (MultiDocList& entry : registeredLists) {
      if (!entry.list) break;
      if (!entry.load) continue;
      if (waiter) waiter->SetStage(0, ++position, lists);
      CDBObject* made = entry.list->CopyMasterObject(entry.classTag);
      auto* sample = made ? static_cast<CDBResObject*>(made->GetBasedOn(kClassCDBResObject)) : nullptr;
      // The list made no object for this tag, or one that is not a CDBResObject and so has no
      // record type to look for; the entry is skipped.
      if (!sample) {
        delete made;
        continue;
      }
      // AppendRecords takes over the sample. The lists were just emptied, so no duplicates are
      // looked for, and damaged records are put to the user instead of ending the load at once.
      AppendRecords(entry.list, sample, false, true);
    }
    delete waiter;
    waiter = nullptr;
    // AppendRecords may have saved the document, which can change the hold, the file date and the
    // history counter, so all three are looked at again.
    if (FileHeld()) CommitChanges(this);
    NoteFileModDate();
    if (GetRecordCopy(&record, kHistoryType, kHistoryID)) lastHistoryCounter = RecordU32(record, 0, 0);
    ForgetRecord(&record);
    if (!wasOpen && FileHeld()) CloseSharedFile();
  } catch (const CException&) {
    delete waiter;
    if (!wasOpen && FileHeld()) LetGoAfterFailure(this, true);
    // The file pointer must be null after this, since Read1Object and the next OpenFSFile go by it
    // to tell whether there is a file.
    records.reset();
    borrowedPath = false;
    delete file;
    file = nullptr;
    SetContainers();
    throw;
  }
  SetContainers();
  loaded = true;
}

// Reads each record of the sample's type into a new object for the list. The sample belongs to
// this call and is deleted even on failure. With checkDuplicates an object already listed under
// the same id takes in the new one; with recover, damage leads to a question instead of a failure.
void CMultiUserDoc::AppendRecords(CObjectList* list, CDBResObject* sample, bool checkDuplicates, bool recover) {
  std::unique_ptr<CDBResObject> owned(sample);
  const OSType type = sample->GetResType();
  const unsigned short tag = sample->GetBlockStart();
  gConvertMultiDoc = this;
  long damaged = 0;
  // The user is asked at the first damaged record only, and the answer holds for the rest of this
  // call.
  enum { notAsked, keep, stop } answer = notAsked;
  bool waiterTold = false;
  try {
    const long count = CountRecords(type);
    // Records are numbered from 1, in the count taken before the loop.
    for (long n = 1; n <= count; ++n) {
      if (gWaiter) gWaiter->SetStage(1, n, count);
      CDBObject* made = list->CopyMasterObject(tag);
      auto* object = made ? static_cast<CDBResObject*>(made->GetBasedOn(kClassCDBResObject)) : nullptr;
      if (!object) {
        delete made;
        FailStore(kErrUnknownTagLoading);
      }
      ObjRecord record;
      try {
        GetIndRecordCopy(&record, type, n);
        object->SetResID(record.id);
        // Versions are known before a byte of the object is read.
        unsigned long version = 0;
        const auto* bytes = record.data ? reinterpret_cast<const unsigned char*>(*record.data) : nullptr;
        // A verdict other than load becomes a failure, so it takes the same path as a LoadDB that
        // fails. The stream below dereferences the handle, so a record without data has to be
        // turned down here.
        const recordload::Verdict verdict = recordload::CheckVersion(bytes, RecordSize(record), &version);
        if (verdict != recordload::Verdict::load) FailStore(recordload::VerdictFailure(verdict));
        CDBStream stream(*record.data, RecordSize(record));
        object->LoadDB(&stream);
        // Set again because the id in the file's index counts, whatever LoadDB did to it.
        object->SetResID(record.id);
        // A global flag that can be raised during LoadDB; it is cleared at once so that the next
        // object is not marked changed as well.
        if (gResObjectSetChanged) {
          object->SetResState(kResStateChanged, true);
          gResObjectSetChanged = false;
        }
        // An older object is marked changed, and the document with it, so that the next save
        // writes it again.
        if (version < unsigned(kCurrentMultiVersion)) {
          if (!waiterTold && gWaiter) gWaiter->SetMessage(kUpdatingMessage);
          waiterTold = true;
          object->SetResState(kResStateChanged, true);
          SetChanged(true);
        }
        CDBObject* existing = nullptr;
        if (checkDuplicates) {
          existing = object->HasStringID() ? list->FindObjectByID(static_cast<const char*>(object->GetStringID()))
                                           : list->FindObjectByID(object->GetDBElementID());
        }
        // The list keeps the object it already has, which is handed the newly read one.
        if (existing)
          existing->HandInResignation(object);
        else
          list->Append(object);
        ForgetRecord(&record);
      } catch (const CException& e) {
        const short code = e.Code();
        // Failures that are not damage, such as a read error, end the load even when recovering.
        if (!recover || !recordload::IsDamage(code)) {
          ForgetRecord(&record);
          delete object;
          throw;
        }
        if (answer == notAsked) {
          std::string typeName, description;
          Describe(sample, &typeName, &description);
          const CString question =
              ListMessage(kSharedFileMessageList, kDamagedQuestion, typeName, static_cast<const char*>(GetFileName()));
          answer = ConfirmMessage(question, kOKContinue) ? keep : stop;
          damagedRecordsKept = answer == keep;
        }
        ++damaged;
        SetChanged(true);
        // Stopping passes on the failure of the damaged record itself, which makes OpenFSFile give
        // up the file.
        if (answer == stop) {
          ForgetRecord(&record);
          delete object;
          throw;
        }
        // When merging into a filled list no placeholder is added; an object already listed stays
        // as it is.
        if (checkDuplicates) {
          delete object;
        } else if (recordload::IsForeign(code)) {
          // Another version's data, not damage: listed so that its id stays
          // taken, but never saved over and never removed.
          object->SetResID(record.id);
          object->SetResState(kResStateObsolete, true);
          list->Append(object);
        } else {
          // Cut short: kept as a placeholder that the next save removes.
          if (object->HasStringID()) {
            // LoadDB may have failed before it set the string id, so one is worked out from the
            // raw bytes.
            const auto* bytes = record.data ? reinterpret_cast<const unsigned char*>(*record.data) : nullptr;
            object->SetStringID(recordload::PlaceholderStringID(bytes, RecordSize(record)).c_str());
          }
          object->SetResID(record.id);
          // Its stamp is the record's, so that the save that removes it
          // finds the record as it left it.
          object->SetResTimeStamp(GetRecTimeStamp(&record));
          object->SetResState(kResStateDeleted, true);
          list->Append(object);
        }
        ForgetRecord(&record);
      }
    }
  } catch (const CException&) {
    gConvertMultiDoc = nullptr;
    throw;
  }
  gConvertMultiDoc = nullptr;
  // Reached only if the user chose to go on. The number covers foreign records too: two cut short
  // and one foreign give 3. Refusing here cancels before anything is saved; agreeing saves at
  // once, which removes the placeholders.
  if (damaged > 0) {
    std::string typeName, description;
    Describe(sample, &typeName, &description);
    const CString summary = ListMessage(kSharedFileMessageList, kDamagedSummary, typeName, std::to_string(damaged),
                                        static_cast<const char*>(GetFileName()));
    if (!ConfirmMessage(summary, kOKContinue)) Failure(kFailCancelled, 0);
    DoSave();
  }
}

// Reads the object's record again by its type and id. The result is false, with the object
// untouched, when there is no file or no such record. The file is let go before LoadDB runs, so it
// is held no longer than the copying takes.
bool CMultiUserDoc::Read1Object(CDBResObject* object) {
  if (!file) return false;
  ObjRecord record;
  bool took = false;
  try {
    // Tells whether this call took the file, so that a hold the caller already had is left in
    // place.
    took = TakeFile(this, plat::fsRdPerm);
    GetRecordCopy(&record, object->GetResType(), object->GetResID());
    LetGo(this, took);
  } catch (const CException&) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took);
    throw;
  }
  if (!record.data) return false;
  // The stream takes over the handle, so the record's pointer is cleared to leave it a single
  // owner.
  CDBStream stream(record.data, true);
  record.data = nullptr;
  object->LoadDB(&stream);
  // Here the version is known only from the stream after loading, while AppendRecords checks it
  // beforehand.
  if (stream.GetVersionNum() < kCurrentMultiVersion) {
    object->SetResState(kResStateChanged, true);
    SetChanged(true);
  }
  return true;
}

// Gives a new file its empty header and first history record and commits them. If the caller
// already held the file, it is still held afterwards.
void CMultiUserDoc::PrepareNewFile() {
  bool took = false;
  ObjRecord record;
  try {
    if (!FileHeld()) {
      // A file with no header yet cannot pass the version check of an open.
      if (!records || !records->HasFile()) {
        auto opened = std::make_shared<CRecordFile>();
        FailRecordStatus(opened->OpenFile(PathOf(file), true));
        // The settings were kept in the document while it had no record file; a new one starts
        // without them.
        opened->SetCacheSizes(fileSlack, indexGrowth, historyLimit);
        opened->SetCompactionThreshold(compactionThreshold);
        opened->SetBaseOffset(plat::SInt32(baseOffset), plat::SInt32(rangeLength));
        records = std::move(opened);
        borrowedPath = false;
      }
      long length = 0;
      {
        plat::SInt32 l = 0;
        FailRecordStatus(records->GetFileLen(&l));
        length = l;
      }
      // With a base offset of 0, an empty file has length 0, below 12, and gets the header; one of
      // 12 bytes or more keeps what it has.
      if (length < baseOffset + 12) {
        // The empty header, written whole: version, index length, count.
        const unsigned char header[12] = {0, 0, 0, 80, 0, 0, 0, 12, 0, 0, 0, 0};
        // A short write counts as a failure too. The header is forced to disk before
        // OpenSharedFile reads it back for its version check.
        if (::pwrite(records->FileDescriptor(), header, sizeof header, baseOffset) != ssize_t(sizeof header) ||
            ::fsync(records->FileDescriptor()) != 0)
          FailRecordStatus(RecordStatus::FromErrno(errno));
      }
      OpenSharedFile(plat::fsRdWrPerm);
      took = true;
    } else {
      OpenSharedFile(plat::fsRdWrPerm);
    }
    AddNewHistory(&record);
    // Read from the record just added, this gives 1.
    lastHistoryCounter = RecordU32(record, 0, 1);
    ForgetRecord(&record);
    CommitChanges(this);
    NoteFileModDate();
    LetGo(this, took);
  } catch (const CException&) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took);
    throw;
  }
}

// Turns an old resource-fork file into a record file and returns its old version number. All
// resources are read first, then written to a temporary file that replaces the original. On
// success the document holds the new file for writing; on failure before the rename the original
// is unchanged.
long DoConvertToDataFork(CMultiUserDoc* doc, bool forCustomer) {
  CFile* file = doc->GetFile();
  if (!gWaiter) plat::SetCursorID(plat::kWatchCursor);
  if (doc->FileHeld()) doc->CloseSharedFile();
  const std::filesystem::path original = PathOf(file);
  // The old records, read before anything is written.
  plat::LegacyResFork fork;
  FailOSErr(fork.Read(original));
  const plat::LegacyResource* versionRes = fork.Get(kOldVersionResType, kOldVersionResID);
  // A file without a version resource of at least four bytes is refused before anything is
  // written.
  if (!versionRes || versionRes->data.size() < 4) FailOSErr(plat::resNotFound);
  const auto& v = versionRes->data;
  // The number is stored high byte first: 0, 0, 1, 44 gives 300. Widening each byte before the
  // shift keeps a high bit from landing in the sign of an int.
  const long oldVersion = long(plat::UInt32(v[0]) << 24 | plat::UInt32(v[1]) << 16 | plat::UInt32(v[2]) << 8 | v[3]);

  // Resource indexes start at 1, so -1 matches no address.
  long addressIndex = -1;
  if (forCustomer) {
    custInfoConvertAddrID = 0;
    if (const plat::LegacyResource* header = fork.GetIndResource(kCustomerHeaderType, 1)) {
      if (gCustomerConversion && !header->data.empty())
        addressIndex = gCustomerConversion->DefaultAddressIndex(header->data.data(), long(header->data.size()));
    }
  }

  // A record file beside the file, which then takes its place in one step:
  // until then the file is as it was.
  static unsigned counter = 0;
  std::filesystem::path temporary;
  for (;;) {
    // The same folder keeps the later rename within one file system. The process id and the
    // counter keep names apart between programs and between calls.
    temporary = original.parent_path() /
                ("~vq-convert-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::error_code ec;
    if (!std::filesystem::exists(temporary, ec)) break;
  }
  // True while the temporary file exists under its own name and must be removed on failure;
  // cleared once the rename has used it up.
  bool made = false;
  try {
    CRecordFile building;
    FailRecordStatus(building.CreateFile(temporary.string()));
    made = true;
    FailRecordStatus(building.BeginChanges());
    for (int t = 1; t <= fork.CountTypes(); ++t) {
      const OSType type = fork.GetIndType(t);
      // The version goes back as the result, and OpenFSFile starts a new history, so these old
      // records are not copied.
      if (type == kOldVersionResType || type == kOldIDsType || type == kHistoryType) continue;
      const int count = fork.CountResources(type);
      for (int i = 1; i <= count; ++i) {
        const plat::LegacyResource* res = fork.GetIndResource(type, i);
        if (!res || res->data.empty()) continue;
        // Ten bytes are needed because the id lies in bytes 6 to 9, high byte first. Only the
        // resource at the default index is looked at.
        if (forCustomer && custInfoConvertAddrID == 0 && type == kAddressType && i == addressIndex &&
            res->data.size() >= 10) {
          const auto& d = res->data;
          custInfoConvertAddrID =
              plat::UInt32(d[6]) << 24 | plat::UInt32(d[7]) << 16 | plat::UInt32(d[8]) << 8 | plat::UInt32(d[9]);
        }
        Handle data = plat::NewHandle(plat::Size(res->data.size()));
        FailNIL(data);
        std::memcpy(*data, res->data.data(), res->data.size());
        ObjRecord record;
        // The resource id, a signed 16-bit number, widened with its sign.
        building.MakeRecord(&record, type, plat::SInt32(res->id), data);
        const RecordStatus added = building.AddRecord(&record);
        // Let go before the status is checked, so that a failed add does not leak the handle.
        ForgetRecord(&record);
        FailRecordStatus(added);
      }
    }
    // The new file is committed, released and closed before the rename, so the original is
    // replaced only by a finished one.
    FailRecordStatus(building.CommitChanges());
    FailRecordStatus(building.ReleaseFile());
    building.CloseFile();
    std::error_code ec;
    std::filesystem::rename(temporary, original, ec);
    if (ec) FailRecordStatus(RecordStatus::FromErrno(ec.value()));
    made = false;
  } catch (const CException&) {
    if (made) {
      std::error_code ec;
      std::filesystem::remove(temporary, ec);
    }
    throw;
  }
  // The old fork goes with the old contents: the file is a record file now.
  std::error_code ec;
  // Done only after the rename, since until then this fork holds the sole copy of the records
  // under the original name. A failure to remove it is ignored.
  std::filesystem::remove(plat::AppleDoublePath(original), ec);
  plat::FSSpec spec;
  file->GetFSSpec(&spec);
  // A descriptor opened before the rename still refers to the replaced contents, so the document
  // needs a new one before it opens the records.
  doc->MakeQuietFile(&spec, false);  // a descriptor on the new contents
  doc->OpenSharedFile(plat::fsRdWrPerm);
  return oldVersion;
}
