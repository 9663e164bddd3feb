// Opening a shared record file and loading its registered lists, starting
// a new file, reading one object's record, and updating files written by
// older versions of the program, the oldest of which kept every record as a
// resource of the file's resource fork.

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include "framework/app/AppGlobals.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/memory/Memory.h"
#include "platform/resources/LegacyResFork.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/MultiUserDocFile.h"
#include "documents/shared/RecordLoading.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/recordfile/RecordFailure.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"

using namespace multidoc;

namespace {

CCustomerConversion* gCustomerConversion = nullptr;

constexpr short kDamagedQuestion = 21;
constexpr short kDamagedSummary = 22;
constexpr short kOKContinue = 4;
constexpr short kOpeningMessage = 6;
constexpr short kUpdatingMessage = 7;
constexpr OSType kCustomerHeaderType = FourCC("cHed");
constexpr OSType kAddressType = FourCC("aDOb");

bool UnfinishedConversion(CMultiUserDoc* doc);

// Makes sure the document holds the file for writing.
void HoldForWriting(CMultiUserDoc* doc) {
  if (!doc->GetOpenedForWriting()) doc->OpenSharedFile(plat::fsRdWrPerm);
}

}  // namespace

CCustomerConversion* CustomerConversion() { return gCustomerConversion; }
void SetCustomerConversion(CCustomerConversion* conversion) { gCustomerConversion = conversion; }

void CMultiUserDoc::OpenFSFile(plat::FSSpec* spec) {
  const bool waiterBefore = gWaiter != nullptr;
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
        asked = true;
        fileVersion = DoConvertToDataFork(this, GetBasedOn(kClassCCustomerDocument) != nullptr);
        converted = true;
        try {
          CompactFile();
        } catch (const CException&) {
        }
      }
    }
    if (!converted) {
      LoadIndex();
      if (UnfinishedConversion(this)) {
        // A conversion that stopped before its records went in.
        if (!WarnUpdateFile(spec)) Failure(kFailCancelled, 0);
        asked = true;
        fileVersion = DoConvertToDataFork(this, GetBasedOn(kClassCCustomerDocument) != nullptr);
        converted = true;
      } else {
        fileVersion = GetHeaderVersion();
      }
    }
    const bool mayWrite = MayWriteWhenOpening();
    if (fileVersion != kCurrentMultiVersion && mayWrite) {
      if (!asked) {
        const signed char again = LetGoForQuestion(this);
        const bool update = WarnUpdateFile(spec);
        TakeBackAfterQuestion(this, again);
        if (!update) Failure(kFailCancelled, 0);
      }
      if (fileVersion <= kLastOldHistoryVersion) {
        HoldForWriting(this);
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
    if (!GetRecordCopy(&record, kHistoryType, kHistoryID) && mayWrite) {
      HoldForWriting(this);
      AddNewHistory(&record);
    }
    ForgetRecord(&record);
    if (!GetRecordCopy(&record, kDeletedRecordsType, kDeletedRecordsID) && mayWrite) {
      HoldForWriting(this);
      AddNewDeletedRecs();
    }
    ForgetRecord(&record);
    CommitChanges(this);
    // Known from here on, so that a save while loading (damaged records)
    // does not take the file for changed by someone else.
    NoteFileModDate();
    if (GetRecordCopy(&record, kHistoryType, kHistoryID)) lastHistoryCounter = RecordU32(record, 0, 0);
    ForgetRecord(&record);

    if (!waiterBefore && !gWaiter) gWaiter = waiter = new CProgressStatus(kOpeningMessage, 3, false, 0);
    long lists = 0;
    for (MultiDocList& entry : registeredLists) {
      if (!entry.list) break;
      if (!entry.load) continue;
      entry.list->DisposeItems();
      ++lists;
    }
    long position = 0;
    letGoWhileLoading = false;
    for (MultiDocList& entry : registeredLists) {
      if (!entry.list) break;
      if (!entry.load) continue;
      if (waiter && ShowProgress(this, 0, ++position, lists)) letGoWhileLoading = true;
      CDBObject* made = entry.list->CopyMasterObject(entry.classTag);
      auto* sample = made ? static_cast<CDBResObject*>(made->GetBasedOn(kClassCDBResObject)) : nullptr;
      if (!sample) {
        delete made;
        continue;
      }
      AppendRecords(entry.list, sample, false, true);
    }
    delete waiter;
    waiter = nullptr;
    if (FileHeld()) CommitChanges(this);
    if (letGoWhileLoading) {
      // Other programs may have changed what was already loaded: keep the
      // counter taken before the load and leave the date unknown, so that
      // the next check takes their changes in from the history.
      SetLastSeenModDate(0);
    } else {
      NoteFileModDate();
      if (GetRecordCopy(&record, kHistoryType, kHistoryID)) lastHistoryCounter = RecordU32(record, 0, 0);
      ForgetRecord(&record);
    }
    if (!wasOpen && FileHeld()) CloseSharedFile();
  } catch (const CException&) {
    delete waiter;
    if (!wasOpen && FileHeld()) LetGoAfterFailure(this, true);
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

namespace {

// The objects of a list by string id and by element id, each key giving
// its first object and that object's place, as the list's own searches
// would find it: built once per load, so that the duplicate test of each
// loaded record is a look-up rather than a walk over the list.
class LoadedKeys {
 public:
  explicit LoadedKeys(CObjectList* list) {
    const long count = list->GetNumItems();
    for (long i = 1; i <= count; ++i) Add(list->NthItem(i), i);
  }
  // The object the loaded one replaces, and its place.
  CDBObject* Find(CDBResObject* object, long* index) const {
    const Slot* slot = nullptr;
    if (object->HasStringID()) {
      const auto it = byString.find(static_cast<const char*>(object->GetStringID()));
      if (it != byString.end()) slot = &it->second;
    } else {
      const auto it = byElement.find(object->GetDBElementID());
      if (it != byElement.end()) slot = &it->second;
    }
    if (!slot) return nullptr;
    *index = slot->index;
    return slot->object;
  }
  // `object` now stands at `index`: the first there for its keys, also
  // when it took the place of the one that was.
  void Add(CDBObject* object, long index) {
    auto* e = static_cast<CDBEventObj*>(object->GetBasedOn(kClassCDBEventObj));
    if (!e) return;
    if (e->HasStringID()) Put(byString, std::string(static_cast<const char*>(e->GetStringID())), object, index);
    Put(byElement, e->GetDBElementID(), object, index);
  }
  // `old` left its place: keys that named it name nothing now.
  void Forget(CDBObject* old) {
    std::erase_if(byString, [old](const auto& kv) { return kv.second.object == old; });
    std::erase_if(byElement, [old](const auto& kv) { return kv.second.object == old; });
  }

 private:
  struct Slot {
    CDBObject* object = nullptr;
    long index = 0;
  };
  template <typename Map, typename Key>
  static void Put(Map& map, const Key& key, CDBObject* object, long index) {
    auto [it, added] = map.emplace(key, Slot{object, index});
    // The object in a place before this one keeps the key.
    if (!added && it->second.index >= index) it->second = Slot{object, index};
  }

  std::unordered_map<std::string, Slot> byString;
  std::unordered_map<long, Slot> byElement;
};

}  // namespace

void CMultiUserDoc::AppendRecords(CObjectList* list, CDBResObject* sample, bool checkDuplicates, bool recover) {
  std::unique_ptr<CDBResObject> owned(sample);
  const OSType type = sample->GetResType();
  const unsigned short tag = sample->GetBlockStart();
  gConvertMultiDoc = this;
  long damaged = 0;
  enum { notAsked, keep, stop } answer = notAsked;
  bool waiterTold = false;
  bool took = false;
  std::unique_ptr<LoadedKeys> index;
  try {
    // One hold for the whole walk: the records are read in index order in
    // one pass, the blocks in large reads.
    took = TakeFile(this, plat::fsRdPerm);
    if (checkDuplicates) index = std::make_unique<LoadedKeys>(list);
    const long count = CountRecords(type);
    CRecordFile::Cursor cursor;
    // Where the walk is, to find its place again after a question let the
    // file go, and the records taken, so that none is loaded twice when
    // other programs moved records meanwhile.
    plat::SInt32 lastOffset = -1;
    bool lostPlace = false;
    std::unordered_set<long> taken;
    for (long n = 1;; ++n) {
      if (lostPlace) {
        lostPlace = false;
        LoadIndex();
        const CRecordFile::IndexImage* image = records ? records->Index() : nullptr;
        if (image) {
          const auto& entries = image->entries;
          const auto next = std::upper_bound(entries.begin(), entries.end(), lastOffset,
                                             [](plat::SInt32 at, const RecordIndex& e) { return at < e.offset; });
          cursor.position = plat::SInt32(next - entries.begin());
        }
      }
      ObjRecord record;
      // A record whose bytes cannot be read is still a record of the walk:
      // its failure is raised below, where damage is dealt with.
      std::exception_ptr readFailure;
      const plat::SInt32 before = cursor.position;
      try {
        if (!NextRecordCopy(&record, type, &cursor)) break;
      } catch (const CException&) {
        if (cursor.position == before) throw;
        readFailure = std::current_exception();
      }
      if (const CRecordFile::IndexImage* image = records ? records->Index() : nullptr;
          image && cursor.position >= 1 && std::size_t(cursor.position) <= image->entries.size())
        lastOffset = image->entries[std::size_t(cursor.position - 1)].offset;
      if (!taken.insert(record.id).second) {
        ForgetRecord(&record);
        continue;
      }
      if (ShowProgress(this, 1, n, std::max(count, n))) {
        lostPlace = true;
        letGoWhileLoading = true;
      }
      CDBObject* made = list->CopyMasterObject(tag);
      auto* object = made ? static_cast<CDBResObject*>(made->GetBasedOn(kClassCDBResObject)) : nullptr;
      if (!object) {
        delete made;
        ForgetRecord(&record);
        FailStore(kErrUnknownTagLoading);
      }
      try {
        if (readFailure) std::rethrow_exception(readFailure);
        // A record without bytes is data cut short.
        if (!record.data) FailStore(kErrEndOfData);
        object->SetResID(record.id);
        // Versions are known before a byte of the object is read.
        unsigned long version = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(*record.data);
        const recordload::Verdict verdict = recordload::CheckVersion(bytes, RecordSize(record), &version);
        if (verdict != recordload::Verdict::load) FailStore(recordload::VerdictFailure(verdict));
        CDBStream stream(*record.data, RecordSize(record));
        object->LoadDB(&stream);
        // A record older than the object form carried its element id in its
        // header; the classes that keep it (product groups and icons) need it
        // until their document has turned the references to it into record
        // ids, so the record id must not take its place here.
        const long elementRead = object->GetDBElementID();
        object->SetResID(record.id);
        if (version < unsigned(kObjectFormVersion)) object->SetElementID(elementRead);
        if (gResObjectSetChanged) {
          object->SetResState(kResStateChanged, true);
          gResObjectSetChanged = false;
        }
        if (version < unsigned(kCurrentMultiVersion)) {
          if (!waiterTold && gWaiter) gWaiter->SetMessage(kUpdatingMessage);
          waiterTold = true;
          object->SetResState(kResStateChanged, true);
          SetChanged(true);
        }
        long at = 0;
        CDBObject* existing = index ? index->Find(object, &at) : nullptr;
        if (existing) {
          index->Forget(existing);
          ReplaceObject(list, existing, object, at);
          index->Add(object, at);
        } else {
          list->Append(object);
          if (index) index->Add(object, list->GetNumItems());
        }
        ForgetRecord(&record);
      } catch (const CException& e) {
        const short code = e.Code();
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
          // The question let the file go: the index may have changed.
          lostPlace = true;
          letGoWhileLoading = true;
        }
        ++damaged;
        SetChanged(true);
        if (answer == stop) {
          ForgetRecord(&record);
          delete object;
          throw;
        }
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
    LetGo(this, took);
  } catch (const CException&) {
    gConvertMultiDoc = nullptr;
    LetGoAfterFailure(this, took);
    throw;
  }
  gConvertMultiDoc = nullptr;
  if (damaged > 0) {
    std::string typeName, description;
    Describe(sample, &typeName, &description);
    const CString summary = ListMessage(kSharedFileMessageList, kDamagedSummary, typeName, std::to_string(damaged),
                                        static_cast<const char*>(GetFileName()));
    if (!ConfirmMessage(summary, kOKContinue)) Failure(kFailCancelled, 0);
    DoSave();
  }
}

bool CMultiUserDoc::Read1Object(CDBResObject* object) {
  if (!file) return false;
  ObjRecord record;
  bool took = false;
  try {
    took = TakeFile(this, plat::fsRdPerm);
    GetRecordCopy(&record, object->GetResType(), object->GetResID());
    LetGo(this, took);
  } catch (const CException&) {
    ForgetRecord(&record);
    LetGoAfterFailure(this, took);
    throw;
  }
  if (!record.data) return false;
  CDBStream stream(record.data, true);
  record.data = nullptr;
  object->LoadDB(&stream);
  if (stream.GetVersionNum() < kCurrentMultiVersion) {
    object->SetResState(kResStateChanged, true);
    SetChanged(true);
  }
  return true;
}

void CMultiUserDoc::PrepareNewFile() {
  bool took = false;
  ObjRecord record;
  try {
    if (!FileHeld()) {
      // A file with no header yet cannot pass the version check of an open.
      if (!records || !records->HasFile()) {
        auto opened = std::make_shared<CRecordFile>();
        FailRecordStatus(opened->OpenFile(PathOf(file), true));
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
      if (length < baseOffset + 12) {
        // The empty header, written whole: version, index length, count.
        const unsigned char header[12] = {0, 0, 0, 80, 0, 0, 0, 12, 0, 0, 0, 0};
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

namespace {

// A record file without records, with a resource fork of the old format
// beside it: a conversion that stopped before its records went in.
bool UnfinishedConversion(CMultiUserDoc* doc) {
  CFile* file = doc->GetFile();
  CRecordFile* records = doc->RecordFile();
  if (!file || !records || !records->Index() || !records->Index()->entries.empty()) return false;
  const std::filesystem::path original = PathOf(file);
  std::error_code ec;
  if (!std::filesystem::exists(plat::AppleDoublePath(original), ec)) return false;
  plat::LegacyResFork fork;
  return fork.Read(original) == plat::noErr && fork.Get(kOldVersionResType, kOldVersionResID) != nullptr;
}

}  // namespace

long DoConvertToDataFork(CMultiUserDoc* doc, bool forCustomer) {
  CFile* file = doc->GetFile();
  if (!gWaiter) plat::SetCursorID(plat::kWatchCursor);
  if (doc->FileHeld()) doc->CloseSharedFile();
  const std::filesystem::path original = PathOf(file);

  // Converted where it lies, under its exclusive lock from the read of the
  // fork to the last write: another program that has the file open, or
  // converts it at the same time, goes on with the same file and finds the
  // work done. The records go in as one change, so a crash leaves either
  // the records or an empty record file beside the fork, which the next
  // open converts again.
  CRecordFile target;
  FailRecordStatus(target.OpenFile(original.string(), true));
  target.SetLockWait(plat::UInt32(CMultiUserDoc::LockWaitTicks()));
  long oldVersion = kCurrentMultiVersion;
  try {
    FailRecordStatus(target.HoldFile(CRecordFile::LockKind::exclusive));
    plat::SInt32 length = 0;
    FailRecordStatus(target.GetFileLen(&length));
    bool done = false;
    if (length > 0) {
      FailRecordStatus(target.LoadIndex());
      done = !target.Index()->entries.empty();
    }
    if (!done) {
      plat::LegacyResFork fork;
      FailOSErr(fork.Read(original));
      const plat::LegacyResource* versionRes = fork.Get(kOldVersionResType, kOldVersionResID);
      if (!versionRes || versionRes->data.size() < 4) FailOSErr(plat::resNotFound);
      const auto& v = versionRes->data;
      oldVersion = long(plat::UInt32(v[0]) << 24 | plat::UInt32(v[1]) << 16 | plat::UInt32(v[2]) << 8 | v[3]);

      long addressIndex = -1;
      if (forCustomer) {
        custInfoConvertAddrID = 0;
        if (const plat::LegacyResource* header = fork.GetIndResource(kCustomerHeaderType, 1)) {
          if (gCustomerConversion && !header->data.empty())
            addressIndex = gCustomerConversion->DefaultAddressIndex(header->data.data(), long(header->data.size()));
        }
      }
      if (length == 0) FailRecordStatus(target.StartEmptyFile());
      FailRecordStatus(target.BeginChanges());
      for (int t = 1; t <= fork.CountTypes(); ++t) {
        const OSType type = fork.GetIndType(t);
        if (type == kOldVersionResType || type == kOldIDsType || type == kHistoryType) continue;
        const int count = fork.CountResources(type);
        for (int i = 1; i <= count; ++i) {
          const plat::LegacyResource* res = fork.GetIndResource(type, i);
          if (!res || res->data.empty()) continue;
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
          target.MakeRecord(&record, type, plat::SInt32(res->id), data);
          const RecordStatus added = target.AddRecord(&record);
          ForgetRecord(&record);
          FailRecordStatus(added);
        }
      }
      FailRecordStatus(target.CommitChanges());
      // The old fork goes with the old contents: the file is a record file
      // now. Still under the lock, so no other program reads it after this.
      std::error_code ec;
      std::filesystem::remove(plat::AppleDoublePath(original), ec);
    } else {
      plat::SInt32 version = 0;
      FailRecordStatus(target.GetFileVersion(&version));
      oldVersion = version;
    }
    FailRecordStatus(target.ReleaseFile());
  } catch (const CException&) {
    // Nothing of a change that did not commit stays.
    target.AbandonChanges();
    (void)target.ReleaseFile();
    throw;
  }
  target.CloseFile();
  doc->OpenSharedFile(plat::fsRdWrPerm);
  return oldVersion;
}
