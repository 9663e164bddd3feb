#include "store/objects/CObjectList.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/core/CCollaboratorList.h"

#include "store/objects/CDBResObject.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

namespace {

constexpr short kObjectsBlockSize = 3;
constexpr unsigned short kEndOfList = 0;

CDBEventObj* AsEventObj(CDBObject* object) {
  return static_cast<CDBEventObj*>(object->GetBasedOn(kClassCDBEventObj));
}

CDBResObject* AsRecord(CDBObject* object) {
  return static_cast<CDBResObject*>(object->GetBasedOn(kClassCDBResObject));
}

CObjectList* AsList(CDBObject* object) { return static_cast<CObjectList*>(object->GetBasedOn(kClassCObjectList)); }

bool IsLive(CDBObject* object) {
  CDBResObject* record = AsRecord(object);
  return record && !record->GetResState(kResStateDeleted);
}

// Fails with 31 for an object whose class has no string id.
bool StringIDIs(CDBObject* object, const char* id) {
  CDBEventObj* e = AsEventObj(object);
  if (!e) FailStore(kErrNoStringIDOrName);
  return std::strcmp(e->GetStringID(), id) == 0;
}

bool ElementIDIs(CDBObject* object, long id) {
  CDBEventObj* e = AsEventObj(object);
  return e && e->GetDBElementID() == id;
}

// The list's own storage tells the list of each change itself, before its
// other dependents, as a dependent registered first would be told. Links
// kept in both collaborators' link lists cost two heap blocks each side,
// and records carry several small lists: opening 100,000 of them made
// hundreds of thousands of link lists for nothing else.
class ListStorage : public CPtrArray<CDBObject> {
 public:
  explicit ListStorage(CObjectList* owner) : CPtrArray<CDBObject>(kObjectsBlockSize), owner(owner) {}

  void BroadcastChange(long reason, void* info) override {
    long zero = 0;
    owner->ProviderChanged(this, reason, info ? info : &zero);
    CPtrArray<CDBObject>::BroadcastChange(reason, info);
  }

 private:
  CObjectList* owner;
};

// The class tag at the read position, left unread.
unsigned short PeekTag(CDBStream* stream) {
  unsigned char bytes[2] = {};
  stream->LookNextPart(bytes, sizeof bytes);
  return static_cast<unsigned short>(bytes[0] << 8 | bytes[1]);
}

}  // namespace

CObjectList::CObjectList(unsigned short tag, OSType anAEClass, unsigned char owns, unsigned char depends,
                         unsigned char hasStringID, unsigned char hasName)
    : CDBEventObj(tag, anAEClass, hasStringID, hasName),
      objects(std::make_unique<ListStorage>(this)),
      ownsObjects(owns),
      dependsOnObjects(depends) {}

CObjectList::CObjectList(unsigned char owns, unsigned char depends, unsigned char hasStringID, unsigned char hasName)
    : CObjectList(kTagObjectList, kAEClassObjectList, owns, depends, hasStringID, hasName) {}

CObjectList::CObjectList(const CObjectList& source)
    : CDBEventObj(source),
      objects(std::make_unique<ListStorage>(this)),
      ownsObjects(source.ownsObjects),
      masterProc(source.masterProc),
      masterData(source.masterData),
      dependsOnObjects(source.dependsOnObjects),
      undoFailedLoad(source.undoFailedLoad) {
  const long count = source.objects->GetNumItems();
  for (long i = 1; i <= count; ++i) {
    CDBObject* copy = source.objects->NthItem(i)->Copy();
    // A nested list that listened to the source listens to this copy; it
    // stays muted until Append hands it over.
    if (CObjectList* nested = AsList(copy); nested && nested->listener == &source) nested->listener = this;
    Append(copy);
  }
  listener = source.listener;
  listenerMuted = listener != nullptr;
}

CObjectList::~CObjectList() {
  ignoreChanges = true;
  if (ownsObjects) DisposeItems();
  objects.reset();
}

void* CObjectList::GetBasedOn(short classId) {
  return classId == kClassCObjectList ? this : CDBEventObj::GetBasedOn(classId);
}

CObjectList* CObjectList::Copy() { return new CObjectList(*this); }

CDBObject* CObjectList::CopyMasterObject(unsigned short tag) {
  return masterProc ? masterProc(tag, masterData) : nullptr;
}

CDBObject* CObjectList::AppendNewObject(unsigned short tag) {
  CDBObject* object = CopyMasterObject(tag);
  if (object) Append(object);
  return object;
}

void CObjectList::SetListener(CCollaborator* aListener) {
  listener = aListener;
  listenerMuted = false;
}

// ---- access ----

CDBResObject* CObjectList::NthLiveObject(long n) {
  const long count = GetNumItems();
  if (n < 1 || n > count) FailStore(kErrNoObjectAtIndex);
  long live = 0;
  for (long i = 1; i <= count; ++i) {
    CDBObject* object = objects->NthItem(i);
    if (IsLive(object) && ++live == n) return AsRecord(object);
  }
  FailStore(kErrNoObjectAtIndex);
}

long CObjectList::NumLiveObjects() {
  long live = 0;
  DoForEach([&live](CDBObject* object) {
    if (IsLive(object)) ++live;
  });
  return live;
}

CDBObject* CObjectList::FindObjectByID(const char* id) {
  return FirstSuccess([id](CDBObject* object) { return StringIDIs(object, id); });
}

CDBObject* CObjectList::FindLiveObjectByID(const char* id) {
  return FirstSuccess([id](CDBObject* object) { return IsLive(object) && StringIDIs(object, id); });
}

CDBObject* CObjectList::FindObjectByID(long id) {
  return FirstSuccess([id](CDBObject* object) { return ElementIDIs(object, id); });
}

CDBObject* CObjectList::FindLiveObjectByID(long id) {
  return FirstSuccess([id](CDBObject* object) { return IsLive(object) && ElementIDIs(object, id); });
}

long CObjectList::GetNumItems() { return objects->GetNumItems(); }

bool CObjectList::IsEmpty() { return objects->GetNumItems() == 0; }

CDBObject* CObjectList::NthItem(long index) {
  if (index < 1 || index > GetNumItems()) FailStore(kErrNoObjectAtIndex);
  return objects->NthItem(index);
}

bool CObjectList::Contains(CDBObject* object) { return objects->Includes(object); }

long CObjectList::Offset(CDBObject* object) { return objects->Offset(object); }

void CObjectList::DoForEach(const Action& fn) { objects->DoForEach(fn); }

void CObjectList::DoForEach1(const Action1& fn, long param) { objects->DoForEach1(fn, param); }

CDBObject* CObjectList::FirstSuccess(const Test& fn) { return objects->FirstSuccess(fn); }

CDBObject* CObjectList::FirstSuccess1(const Test1& fn, long param) { return objects->FirstSuccess1(fn, param); }

// ---- changes ----

void CObjectList::InsertAt(CDBObject* object, long index) {
  objects->InsertAt(object, index);
  PostObjectInsert(object);
}

void CObjectList::Append(CDBObject* object) { InsertAt(object, GetNumItems() + 1); }

void CObjectList::PostObjectInsert(CDBObject* object) {
  if (dependsOnObjects) DependUpon(object);
  if (CObjectList* nested = AsList(object); nested && nested->listener == this) nested->SetListener(this);
}

void CObjectList::SetArrayItem(CDBObject* object, long index) {
  CDBObject* old = NthItem(index);
  objects->SetArrayItem(object, index);
  if (dependsOnObjects) {
    CancelDependency(old);
    DependUpon(object);
  }
}

void CObjectList::MoveToIndex(CDBObject* object, long index) { objects->MoveToIndex(object, index); }

void CObjectList::Swap(long i, long j) { objects->Swap(i, j); }

void CObjectList::DeleteItem(long index) {
  CDBObject* object = NthItem(index);
  objects->DeleteItem(index);
  if (dependsOnObjects) CancelDependency(object);
}

void CObjectList::Remove(CDBObject* object) {
  const long at = Offset(object);
  if (at >= 0) DeleteItem(at + 1);
}

void CObjectList::DeleteItems() { TakeOutAll(nullptr); }

void CObjectList::TakeOutAll(std::vector<CDBObject*>* taken) {
  // Each object taken out cancels its dependency, which looks for the
  // object from the providers' end. Once the list has been sorted its
  // objects no longer stand there in the order they were added, and
  // closing a sorted list of n objects took n*n/2 steps; so the providers
  // are first put in the list's order (the objects last, other providers
  // before them as they were), which nothing else reads.
  if (dependsOnObjects && providers && GetNumItems() > 1) {
    std::unordered_map<CCollaborator*, long> listed;
    for (long i = 1; i <= GetNumItems(); ++i) ++listed[NthItem(i)];
    std::vector<CCollaborator*> others;
    for (long i = providers->GetNumItems(); i >= 1; --i) {
      CCollaborator* provider = providers->NthItem(i);
      auto found = listed.find(provider);
      if (found != listed.end() && found->second > 0)
        --found->second;
      else
        others.push_back(provider);
    }
    auto ordered = std::make_unique<CCollaboratorList>();
    for (auto it = others.rbegin(); it != others.rend(); ++it) ordered->Add(*it);
    // An object the list holds but never depended on (none should) is
    // left out, as before, where cancelling it found nothing.
    for (long i = 1; i <= GetNumItems(); ++i) {
      CDBObject* object = NthItem(i);
      auto found = listed.find(object);
      if (found != listed.end() && found->second > 0) {
        --found->second;
        continue;
      }
      ordered->Add(object);
    }
    providers = std::move(ordered);
  }
  // Taking the first object out moves every other one, so emptying a big
  // list from the front took n*n/2 steps (with tens of thousands of rows a
  // table's list took minutes). The last one moves nothing. Whoever hears
  // the notices is told each index as it goes, as for any other deletion;
  // one who takes more out, or puts some in, while hearing them is
  // followed until the list is empty.
  while (!IsEmpty()) {
    const long last = GetNumItems();
    CDBObject* object = NthItem(last);
    DeleteItem(last);
    if (taken) taken->push_back(object);
  }
}

void CObjectList::DisposeItem(long index) {
  CDBObject* object = NthItem(index);
  DeleteItem(index);
  delete object;
}

void CObjectList::DisposeItems() {
  // The objects are deleted once all are out, from the first to the last;
  // only those this list took out (a listener may have taken others).
  std::vector<CDBObject*> gone;
  gone.reserve(std::size_t(GetNumItems()));
  TakeOutAll(&gone);
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) delete *it;
}

// ---- broadcasting ----

void CObjectList::BroadcastChange(long reason, void* info) {
  CDBEventObj::BroadcastChange(reason, info);
  if (listener && !listenerMuted) listener->ProviderChanged(this, reason, info);
}

void CObjectList::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (ignoreChanges) return;
  auto* object = static_cast<CDBObject*>(provider->GetBasedOn(kClassCDBObject));
  if (reason == kChangeResigned && object && info) {
    const long at = Offset(object);
    if (at >= 0) SetArrayItem(static_cast<CDBObject*>(info), at + 1);
  }
  if (provider == objects.get()) {
    BroadcastChange(reason, info);
  } else if (listener && !listenerMuted && object && Contains(object)) {
    listener->ProviderChanged(provider, reason, info);
  }
  CDBEventObj::ProviderChanged(provider, reason, info);
}

// ---- storing and loading ----

void CObjectList::StoreDB(CDBStream* stream) {
  CDBEventObj::StoreDB(stream);
  DoForEach([stream](CDBObject* object) { object->StoreDB(stream); });
  stream->StoreUnsignedShort(kEndOfList);
}

void CObjectList::LoadDB(CDBStream* stream) {
  CDBEventObj::LoadDB(stream);
  if (ownsObjects) DisposeItems();
  else DeleteItems();
  const long before = GetNumItems();
  try {
    for (;;) {
      // A list ends with its end mark; running out of data first fails (7).
      unsigned short tag = PeekTag(stream);
      if (tag == kEndOfList) {
        stream->LoadUnsignedShort(&tag);
        return;
      }
      CDBObject* object = AppendNewObject(tag);
      if (!object) FailStore(kErrUnknownTagLoading);
      object->LoadDB(stream);
    }
  } catch (...) {
    if (undoFailedLoad) TakeOutAdded(before);
    throw;
  }
}

void CObjectList::TakeOutAdded(long before) {
  while (GetNumItems() > before) {
    CDBObject* object = NthItem(before + 1);
    DeleteItem(before + 1);
    if (ownsObjects) delete object;
  }
}

void CObjectList::GetClipData(CDBStream* stream) {
  DoForEach([stream](CDBObject* object) { object->GetClipData(stream); });
  stream->StoreUnsignedShort(kEndOfList);
}

void CObjectList::SetClipData(CDBStream* stream) {
  unsigned short tag = kEndOfList;
  while (stream->CanReadMore(sizeof tag)) {
    tag = PeekTag(stream);
    if (tag == kEndOfList) break;
    CDBObject* object = AppendNewObject(tag);
    if (!object) FailStore(kErrUnknownTagPasting);
    object->SetClipData(stream);
  }
  stream->LoadUnsignedShort(&tag);
}
