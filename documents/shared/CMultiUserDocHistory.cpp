// The change history of a shared record file and the taking in of other
// users' changes: every write of an object records a happening, and every
// other program's copy of the file's objects applies the happenings newer
// than the last it saw, or reloads the whole file when the history no
// longer reaches back that far. The byte layout is in HappeningHistory.h.

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/memory/Memory.h"
#include "documents/shared/CCheckSharedFile.h"
#include "documents/shared/CMultiUserDoc.h"
#include "documents/shared/HappeningHistory.h"
#include "documents/shared/MultiUserDocFile.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/dates/DateTime.h"

namespace {

constexpr short kReloadMessage = 15;  // of the waiting messages (2010)

// The history's bytes; a size the handle does not hold is damage.
std::vector<unsigned char> BytesOf(Handle data, long size) {
  if (!data || size < 0 || size > long(plat::GetHandleSize(data))) FailStore(history::kErrDamagedHistory);
  const auto* p = reinterpret_cast<const unsigned char*>(*data);
  return std::vector<unsigned char>(p, p + size);
}

std::vector<unsigned char> RecordBytes(const ObjRecord& record) {
  if (!record.data) return {};
  return BytesOf(record.data, long(plat::GetHandleSize(record.data)));
}

CDBResObject* AsRecordObject(CDBObject* object) {
  return object ? static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject)) : nullptr;
}

// The object a happening or a reloaded object names: by string id when it
// has one, else by element id.
CDBResObject* FindByID(CObjectList* list, bool hasStringID, const char* stringID, long id, bool liveOnly) {
  if (!list) return nullptr;
  if (hasStringID) {
    CDBObject* first = list->GetNumItems() > 0 ? list->NthItem(1) : nullptr;
    auto* sample = first ? static_cast<CDBEventObj*>(first->GetBasedOn(kClassCDBEventObj)) : nullptr;
    // A list whose class has no string id cannot be searched by one.
    if (!sample || !sample->HasStringID()) return nullptr;
    return AsRecordObject(liveOnly ? list->FindLiveObjectByID(stringID) : list->FindObjectByID(stringID));
  }
  return AsRecordObject(liveOnly ? list->FindLiveObjectByID(id) : list->FindObjectByID(id));
}

// Deletes a reload's scratch list and its objects from the back: taken
// from the front, as a list disposes of its objects, each removal would
// move every object behind it. Nothing listens to a scratch list, so the
// order is not seen.
void DropScratchList(CObjectList* list) {
  if (!list) return;
  for (long i = list->GetNumItems(); i >= 1; --i) list->DisposeItem(i);
  delete list;
}

// The file's date at full resolution, taken at one moment and made the
// document's last seen one later: the date as the document tells it (a
// document inside another file has its own), and the nanoseconds when they
// belong to that date.
struct ModTime {
  unsigned long seconds = 0;
  unsigned long nanos = CMultiUserDoc::kUnknownNanos;
  unsigned long lookedAt = 0;
};

ModTime TakeModTime(CMultiUserDoc* doc) {
  ModTime t;
  if (!doc->GetFile()) return t;
  t.seconds = doc->GetFileModDate();
  unsigned long seconds = 0, nanos = 0;
  if (doc->GetFileModTime(&seconds, &nanos) && seconds == t.seconds) t.nanos = nanos;
  t.lookedAt = static_cast<unsigned long>(static_cast<plat::UInt32>(GetLongDateTime()));
  return t;
}

// The records of a list by string id and by element id, each key giving
// the first object in list order as the list's own searches do, so that
// comparing a reloaded list with it costs a pass over each, not a pass
// over the list for every object.
class ListIndex {
 public:
  explicit ListIndex(CObjectList* list) : list(list) {
    const long count = list->GetNumItems();
    for (long i = 1; i <= count; ++i)
      if (CDBResObject* r = AsRecordObject(list->NthItem(i))) Add(r);
  }
  CDBResObject* Find(bool hasStringID, const std::string& text, long id, bool liveOnly) const {
    if (hasStringID) return Lookup(liveOnly ? liveByString : byString, text);
    return Lookup(liveOnly ? liveByElement : byElement, id);
  }
  bool ElementTaken(long id) const { return byElement.count(id) != 0; }
  // An object appended to the list.
  void Add(CDBResObject* r) {
    if (r->HasStringID()) {
      const std::string key(static_cast<const char*>(r->GetStringID()));
      byString.emplace(key, r);
      if (Live(r)) liveByString.emplace(key, r);
    }
    byElement.emplace(r->GetDBElementID(), r);
    if (Live(r)) liveByElement.emplace(r->GetDBElementID(), r);
  }
  // `old` left the list, or changed its ids: its keys are looked up afresh
  // where it was the first.
  void Forget(CDBResObject* old, bool hadString, const std::string& oldString, long oldElement) {
    if (hadString) {
      Refresh(byString, oldString, old, false);
      Refresh(liveByString, oldString, old, true);
    }
    Refresh(byElement, oldElement, old, false);
    Refresh(liveByElement, oldElement, old, true);
  }

 private:
  static bool Live(CDBResObject* r) { return !r->GetResState(kResStateDeleted); }
  template <typename Map, typename Key>
  static CDBResObject* Lookup(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
  }
  template <typename Key>
  void Refresh(std::unordered_map<Key, CDBResObject*>& map, const Key& key, CDBResObject* old, bool liveOnly) {
    const auto it = map.find(key);
    if (it == map.end() || it->second != old) return;
    map.erase(it);
    const long count = list->GetNumItems();
    for (long i = 1; i <= count; ++i) {
      CDBResObject* r = AsRecordObject(list->NthItem(i));
      if (!r || r == old || (liveOnly && !Live(r)) || !Matches(r, key)) continue;
      map.emplace(key, r);
      return;
    }
  }
  static bool Matches(CDBResObject* r, const std::string& key) {
    return r->HasStringID() && key == static_cast<const char*>(r->GetStringID());
  }
  static bool Matches(CDBResObject* r, long key) { return r->GetDBElementID() == key; }

  CObjectList* list;
  std::unordered_map<std::string, CDBResObject*> byString, liveByString;
  std::unordered_map<long, CDBResObject*> byElement, liveByElement;
};

}  // namespace


// ---- What subclasses override.

CDBResObject* CMultiUserDoc::FindSingleObject(unsigned short /*classTag*/, long /*id*/) { return nullptr; }

bool CMultiUserDoc::ObjectCurrentlyShown(CDBResObject* /*object*/) { return false; }

void CMultiUserDoc::ChangedTempItemsID(CDBResObject* object, long newID) { object->SetElementID(newID); }

void CMultiUserDoc::CheckAfterMultiUpdate() { SetContainers(); }

void CMultiUserDoc::ChangedObject(CDBResObject* /*object*/) {}

void CMultiUserDoc::AppendObject(CDBResObject* object, CObjectList* list) { list->Append(object); }

void CMultiUserDoc::RemoveObject(CDBResObject* object, CObjectList* list) {
  list->Remove(object);
  delete object;
}

void CMultiUserDoc::MakeMonitorChore() {
  if (!gCheckChore) gCheckChore = new CCheckSharedFile;
  gCheckChore->AssignToApplication();
  gCheckChore->AddDoc(this);
}

// ---- The history's bytes.

long CMultiUserDoc::GetNewHistoryLen() { return history::kNewHistoryLen; }

void CMultiUserDoc::AddNewHistory(ObjRecord* record) {
  const std::vector<unsigned char> fresh = history::NewHistory();
  Handle data = plat::NewHandle(plat::Size(fresh.size()));
  FailNIL(data);
  std::memcpy(*data, fresh.data(), fresh.size());
  MakeRecord(record, kHistoryType, kHistoryID, data);
  AddRecord(record);
}

long CMultiUserDoc::GetHappenSize(Handle data, long position, long size, bool forward) {
  const std::vector<unsigned char> bytes = BytesOf(data, size);
  return history::HappenSize(bytes.data(), position, size, forward);
}

long CMultiUserDoc::GetHappening(Handle data, long position, long size, unsigned long* counter,
                                 unsigned short* classTag, bool* hasStringID, short* action, CString* stringID,
                                 long* id, bool forward) {
  const std::vector<unsigned char> bytes = BytesOf(data, size);
  history::Happening h;
  const long next = history::ReadHappening(bytes.data(), position, size, forward, &h);
  if (counter) *counter = h.counter;
  if (classTag) *classTag = h.classTag;
  if (hasStringID) *hasStringID = h.hasStringID;
  if (action) *action = h.action;
  if (stringID) *stringID = h.stringID.c_str();
  if (id) *id = h.id;
  return next;
}

void CMultiUserDoc::DropExcessHistory(Handle data) {
  const long size = long(plat::GetHandleSize(data));
  const std::vector<unsigned char> bytes = BytesOf(data, size);
  const long cut = history::CutLength(bytes.data(), size, historyLimit);
  if (cut < size) plat::SetHandleSize(data, plat::Size(cut));
}

// ---- Recording.

void CMultiUserDoc::AddHappening(unsigned short classTag, long id, bool hasStringID, const char* stringID,
                                 short action) {
  if (bulkUpdate) return;
  ObjRecord record;
  try {
    const bool has = GetRecordCopy(&record, kHistoryType, kHistoryID);
    const std::vector<unsigned char> old = RecordBytes(record);
    history::Happening h;
    h.classTag = classTag;
    h.id = static_cast<std::int32_t>(id);
    h.hasStringID = hasStringID;
    h.stringID = hasStringID && stringID ? stringID : "";
    h.action = action;
    history::AddResult r = history::AddToHistory(has ? &old : nullptr, historyLimit, h);
    if (!r.recorded) {
      ForgetRecord(&record);
      return;
    }
    if (r.restarted) lastHistoryCounter = 0;
    const bool wasCurrent = lastHistoryCounter == r.newest;
    Handle data = plat::NewHandle(plat::Size(r.bytes.size()));
    FailNIL(data);
    std::memcpy(*data, r.bytes.data(), r.bytes.size());
    MakeRecord(&record, kHistoryType, kHistoryID, data);
    if (has) UpdateRecord(&record);
    else AddRecord(&record);
    ForgetRecord(&record);
    if (wasCurrent) {
      lastHistoryCounter = r.counter;
      // The document's own write must not look like another user's to the
      // check chore.
      if (!holdingLatest) NoteFileModDate();
      holdingLatest = true;
    }
  } catch (const CException& e) {
    ForgetRecord(&record);
    if (e.Code() == history::kErrDamagedHistory) {
      // The next happening starts a new history.
      try {
        RemoveRecord(kHistoryType, kHistoryID);
      } catch (const CException&) {
      }
    }
    lastHistoryCounter = 0;
    throw;
  }
}

void CMultiUserDoc::AddObjHappening(CDBResObject* object, short action) {
  const bool hasString = object->HasStringID();
  const CString text = hasString ? CString(object->GetStringID()) : CString();
  AddHappening(object->GetBlockStart(), object->GetResID(), hasString, text, action);
}

void CMultiUserDoc::AddRecHappening(ObjRecord* record, short action) {
  // The record's stored header: tag at 4, flags at 10, the string id at 14.
  const std::vector<unsigned char> bytes = RecordBytes(*record);
  if (bytes.size() < 14) FailStore(kErrEndOfData);
  const auto tag = static_cast<unsigned short>(bytes[4] << 8 | bytes[5]);
  const bool hasString = bytes[11] & 1;
  std::string text;
  if (hasString) {
    const auto end = std::find(bytes.begin() + 14, bytes.end(), 0);
    if (end == bytes.end()) FailStore(kErrEndOfData);
    text.assign(bytes.begin() + 14, end);
  }
  AddHappening(tag, record->id, hasString, text.c_str(), action);
}

// ---- Taking in other users' changes.

void CMultiUserDoc::CheckSharedObjects() {
  const bool openedHere = !FileHeld();
  if (openedHere) OpenSharedFile(1);
  ObjRecord record;
  try {
    const bool has = GetRecordCopy(&record, kHistoryType, kHistoryID);
    if (has && lastHistoryCounter != 0) {
      const ModTime taken = TakeModTime(this);
      if (openedHere) CloseSharedFile();
      const std::vector<unsigned char> bytes = RecordBytes(record);
      ForgetRecord(&record);
      const long at = history::FindCounter(bytes.data(), long(bytes.size()), static_cast<std::uint32_t>(lastHistoryCounter));
      if (at < 0) {
        LoadChangedObjects();
        return;
      }
      if (at > 0) {
        Handle data = plat::NewHandle(plat::Size(bytes.size()));
        FailNIL(data);
        std::memcpy(*data, bytes.data(), bytes.size());
        try {
          UpdateFromHistory(data, at, long(bytes.size()));
        } catch (...) {
          plat::DisposeHandle(data);
          throw;
        }
        plat::DisposeHandle(data);
        // The walk met another file in this one's place: the next look
        // takes the new one in whole.
        if (lastHistoryCounter == 0) {
          SetLastSeenModDate(0);
          return;
        }
      }
      lastSeenModDate = taken.seconds;
      lastSeenModNanos = taken.nanos;
      lastLookDate = taken.lookedAt;
      return;
    }
    ForgetRecord(&record);
    if (openedHere) CloseSharedFile();
    LoadChangedObjects();
  } catch (const CException& e) {
    ForgetRecord(&record);
    if (openedHere && FileHeld()) CloseSharedFile();
    if (e.Code() == history::kErrDamagedHistory) {
      // Removed so that the next happening starts a new history and the
      // next check reloads the whole file.
      lastHistoryCounter = 0;
      const bool take = !FileHeld();
      if (take) OpenSharedFile(3);
      try {
        RemoveRecord(kHistoryType, kHistoryID);
      } catch (...) {
        if (take) CloseSharedFile();
        throw;
      }
      if (take) CloseSharedFile();
    }
    throw;
  }
}

void CMultiUserDoc::UpdateFromHistory(Handle data, long position, long size) {
  const std::vector<unsigned char> bytes = BytesOf(data, size);
  updatingFromHistory = true;
  const unsigned long replacementsBefore = fileReplacements;
  try {
    history::WalkNewer(bytes.data(), position, size, [this, replacementsBefore](const history::Happening& h) {
      // Once another file has come in this one's place, the rest of this
      // history is the old file's.
      if (fileReplacements != replacementsBefore) return;
      CObjectList* list = GetObjsList(h.classTag);
      CDBResObject* single = list ? nullptr : FindSingleObject(h.classTag, h.id);
      if (list || single) {
        switch (h.action) {
          case kHappenDeleted:
            if (list) UpdateDeleteAction(FindByID(list, h.hasStringID, h.stringID.c_str(), h.id, false), list);
            break;
          case kHappenChanged: {
            CDBResObject* object = single ? single : FindByID(list, h.hasStringID, h.stringID.c_str(), h.id, false);
            // An object with unsaved changes of this user is left alone: its
            // next save meets the conflict.
            if (object && object->ResObjectNotUsed()) UpdateObject(&object, list, false);
            break;
          }
          case kHappenAdded:
            if (list) HistAddObject(list, h.classTag, h.hasStringID, h.stringID.c_str(), h.id, h.id);
            break;
          default:
            break;
        }
      }
      if (fileReplacements == replacementsBefore) lastHistoryCounter = h.counter;
    });
    CheckAfterMultiUpdate();
    updatingFromHistory = false;
  } catch (...) {
    updatingFromHistory = false;
    SetContainers();
    throw;
  }
}

CDBResObject* CMultiUserDoc::HistAddObject(CObjectList* list, unsigned short classTag, bool hasStringID,
                                           const char* stringID, long id, long recordID) {
  CDBResObject* object = AsRecordObject(list->CopyMasterObject(classTag));
  if (!object) return nullptr;
  if (hasStringID) object->SetStringID(stringID);
  else object->SetElementID(id);
  const bool openedHere = !FileHeld();
  ObjRecord record;
  try {
    if (openedHere) OpenSharedFile(1);
    const bool has = GetRecordCopy(&record, object->GetResType(), recordID);
    const short code = has ? CompareObj2Res(object, &record) : kSaveDeletedElsewhere;
    if (!has || (code != kSaveOK && code != kSaveChangedElsewhere)) {
      delete object;
      ForgetRecord(&record);
      if (openedHere) CloseSharedFile();
      return nullptr;
    }
    UpdateDeleteAction(FindByID(list, hasStringID, stringID, id, false), list);
    {
      CDBStream stream(record.data, true);
      record.data = nullptr;
      object->LoadDB(&stream);
    }
    object->SetResID(recordID);
    CObjectList* target = GetObjsList(classTag);
    AppendObject(object, target ? target : list);
    if (openedHere) CloseSharedFile();
    return object;
  } catch (...) {
    ForgetRecord(&record);
    if (list->Offset(object) < 0) delete object;
    if (openedHere && FileHeld()) CloseSharedFile();
    throw;
  }
}

void CMultiUserDoc::UpdateDeleteAction(CDBResObject* object, CObjectList* list) {
  if (!object) return;
  if (object->ResObjectNotUsed() && !ObjectCurrentlyShown(object)) RemoveObject(object, list);
  else object->SetResState(kResStateObsolete, true);
}

// ---- Reloading the whole file.

void CMultiUserDoc::LoadChangedObjects() {
  if (!GetFile()) return;
  bulkUpdate = true;
  const bool openedHere = !FileHeld();
  CWaitStatus* waiter = nullptr;
  auto dropScratch = [this] {
    for (MultiDocList& entry : registeredLists) {
      DropScratchList(entry.scratchList);
      entry.scratchList = nullptr;
    }
  };
  try {
    if (openedHere) OpenSharedFile(1);
    const unsigned long replacementsBefore = fileReplacements;
    ObjRecord record;
    bool has = GetRecordCopy(&record, kHistoryType, kHistoryID);
    if (!has) {
      lastHistoryCounter = 0;
      if (openedHere) {
        CloseSharedFile();
        OpenSharedFile(3);
      }
      ObjRecord fresh;
      AddNewHistory(&fresh);
      ForgetRecord(&fresh);
      if (openedHere) {
        CloseSharedFile();
        OpenSharedFile(1);
      }
      has = GetRecordCopy(&record, kHistoryType, kHistoryID);
      if (!has) FailStore(kErrRecordMissing);
    }
    const std::vector<unsigned char> bytes = RecordBytes(record);
    ForgetRecord(&record);

    if (!gWaiter) waiter = new CProgressStatus(kReloadMessage, 0, false, 0);
    int count = 0;
    for (MultiDocList& entry : registeredLists) {
      if (!entry.list) break;
      if (!entry.load) continue;
      delete entry.scratchList;
      entry.scratchList = new CObjectList(true, false, false, false);
      entry.scratchList->SetMasterProc(entry.list->GetMasterProc());
      entry.scratchList->SetMasterData(entry.list->GetMasterData());
      ++count;
    }
    int done = 0;
    letGoWhileLoading = false;
    for (MultiDocList& entry : registeredLists) {
      if (!entry.list) break;
      if (!entry.load) continue;
      if (!entry.scratchList) break;
      if (multidoc::ShowProgress(this, 0, ++done, count)) letGoWhileLoading = true;
      CDBResObject* sample = AsRecordObject(entry.list->CopyMasterObject(entry.classTag));
      if (sample) {
        AppendRecords(entry.scratchList, sample, true, true);
        CheckChangedList(entry.scratchList, entry.list);
      }
      DropScratchList(entry.scratchList);
      entry.scratchList = nullptr;
    }

    const unsigned long counter = bytes.empty() ? lastHistoryCounter : history::NewestCounter(bytes.data(), long(bytes.size()));
    const ModTime taken = TakeModTime(this);
    if (openedHere) CloseSharedFile();
    lastHistoryCounter = counter;
    lastSeenModDate = taken.seconds;
    lastSeenModNanos = taken.nanos;
    lastLookDate = taken.lookedAt;
    // The counter is the one read before the load; changes made while the
    // load let the file go are taken in from the history at the next check.
    if (letGoWhileLoading) SetLastSeenModDate(0);
    // A load that let the file go and found another in its place read part
    // of each: the next look loads the new one whole.
    if (fileReplacements != replacementsBefore) {
      lastHistoryCounter = 0;
      SetLastSeenModDate(0);
    }
    CheckAfterMultiUpdate();
    bulkUpdate = false;
    delete waiter;
  } catch (...) {
    dropScratch();
    if (openedHere && FileHeld()) CloseSharedFile();
    bulkUpdate = false;
    delete waiter;
    throw;
  }
}

void CMultiUserDoc::CheckChangedList(CObjectList* newList, CObjectList* list) {
  // Objects not yet saved were never in the file, so the file's contents
  // cannot make them obsolete.
  list->DoForEach([](CDBObject* o) {
    if (CDBResObject* r = AsRecordObject(o); r && r->GetResID() != 0) r->SetResState(kResStateObsolete, true);
  });
  ListIndex index(list);
  std::unordered_set<long> newElements;
  const long count = newList->GetNumItems();
  for (long i = 1; i <= count; ++i)
    if (CDBResObject* r = AsRecordObject(newList->NthItem(i))) newElements.insert(r->GetDBElementID());

  for (long i = 1; i <= count; ++i) {
    CDBResObject* fresh = AsRecordObject(newList->NthItem(i));
    if (!fresh) continue;
    fresh->SetResState(kResStateObsolete, false);
    const bool hasString = fresh->HasStringID();
    const std::string text = hasString ? std::string(static_cast<const char*>(fresh->GetStringID())) : std::string();
    const long elementID = fresh->GetDBElementID();
    CDBResObject* found = index.Find(hasString, text, elementID, true);
    if (found && found->GetResID() != 0) {
      if (found->ResObjectNotUsed() && found->GetResTimeStamp() != fresh->GetResTimeStamp()) {
        const bool hadString = found->HasStringID();
        const std::string oldString = hadString ? std::string(static_cast<const char*>(found->GetStringID())) : "";
        const long oldElement = found->GetDBElementID();
        CDBResObject* copy = AsRecordObject(fresh->Copy());
        multidoc::ReplaceObject(list, found, copy);
        index.Forget(found, hadString, oldString, oldElement);
        if (copy) index.Add(copy);
      } else {
        found->SetResState(kResStateObsolete, false);
      }
      continue;
    }
    if (found && !hasString) {
      // This user's unsaved object collides with another user's record: it
      // moves to the first element id free in both lists.
      long id = elementID + 1;
      while (index.ElementTaken(id) || newElements.count(id)) ++id;
      ChangedTempItemsID(found, id);
      index.Forget(found, false, std::string(), elementID);
      index.Add(found);
    }
    if (CDBResObject* any = index.Find(hasString, text, elementID, false)) {
      any->SetResState(kResStateObsolete, false);
    } else if (CDBResObject* copy = AsRecordObject(fresh->Copy())) {
      AppendObject(copy, list);
      index.Add(copy);
    }
  }
  for (long i = list->GetNumItems(); i >= 1; --i) {
    CDBResObject* r = AsRecordObject(list->NthItem(i));
    if (r && r->GetResState(kResStateObsolete) && r->ResObjectNotUsed() && !ObjectCurrentlyShown(r))
      RemoveObject(r, list);
  }
}
