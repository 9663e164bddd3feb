#include "reports/model/CFindRequest.h"

#include <algorithm>
#include <vector>

#include "app/CKeelixApp.h"
#include "app/office/OfficeRegistries.h"
#include "documents/base/CBaseDoc.h"
#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/files/FileRegistries.h"

namespace find_request {

// A background search yields after this many ticks, for this many.
constexpr unsigned long kYieldInterval = 10;
constexpr long kYieldTicks = 2;

CCollaborator* AsCollaborator(CBaseDoc* doc) { return static_cast<CDocument*>(doc); }

}  // namespace find_request

using find_request::AsCollaborator;

// The request's view of the documents it holds plain pointers to: it
// depends upon each queued document and the one being searched, so that a
// document's going (its destruction cuts every dependency) reaches the
// request before the memory is reused.
class CFindRequest::DocWatch : public CCollaborator {
 public:
  explicit DocWatch(CFindRequest& request) : request(request) {}
  ~DocWatch() override { Watch({}); }

  // Depends upon exactly these documents.
  void Watch(std::vector<CBaseDoc*> docs) {
    std::sort(docs.begin(), docs.end());
    docs.erase(std::unique(docs.begin(), docs.end()), docs.end());
    for (CBaseDoc* doc : watched)
      if (!std::binary_search(docs.begin(), docs.end(), doc)) CancelDependency(AsCollaborator(doc));
    for (CBaseDoc* doc : docs)
      if (!std::binary_search(watched.begin(), watched.end(), doc)) DependUpon(AsCollaborator(doc));
    watched = std::move(docs);
  }

  void RemoveProvider(CCollaborator* provider) override {
    CCollaborator::RemoveProvider(provider);
    for (auto it = watched.begin(); it != watched.end(); ++it) {
      if (AsCollaborator(*it) != provider) continue;
      CBaseDoc* doc = *it;
      watched.erase(it);
      request.DocumentGone(doc);
      return;
    }
  }

 private:
  CFindRequest& request;
  std::vector<CBaseDoc*> watched;  // sorted
};

// Hears every change to the found list's items; a change the request did
// not make itself leaves its set of found objects to be made again.
class CFindRequest::FoundWatch : public CCollaborator {
 public:
  explicit FoundWatch(CObjectList* list) : items(list ? list->GetList() : nullptr) {
    if (items) DependUpon(items);
  }
  ~FoundWatch() override {
    if (items) CancelDependency(items);
  }
  FoundWatch(const FoundWatch&) = delete;
  FoundWatch& operator=(const FoundWatch&) = delete;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    if (provider == items && !appending) stale = true;
    CCollaborator::ProviderChanged(provider, reason, info);
  }
  void RemoveProvider(CCollaborator* provider) override {
    CCollaborator::RemoveProvider(provider);
    if (provider == items) {
      items = nullptr;
      stale = true;
    }
  }

  CCollaborator* items;
  bool appending = false;
  bool stale = true;
};

CFindRequest::CFindRequest(CObjectList* foundList)
    : keys(sizeof(long), 4),
      foundList(foundList),
      queue(sizeof(CBaseDoc*), 4),
      watch(std::make_unique<DocWatch>(*this)),
      foundWatch(std::make_unique<FoundWatch>(foundList)) {}

CFindRequest::~CFindRequest() { DisposeSetAside(); }

void CFindRequest::Init(CString& text, long key, short type) {
  DeleteKeys();
  SetFindText(text);
  AddKey(key);
  matchType = type;
}

void CFindRequest::SetFindText(CString& text) {
  if (&text != this) CString::operator=(text);
}

void CFindRequest::AddKey(long key) { keys.Add(&key); }

void CFindRequest::DeleteKeys() {
  keys.DeleteItems();
  keyCursor = 0;
}

bool CFindRequest::HasMoreKeys() { return keyCursor < keys.GetNumItems(); }

long CFindRequest::GetNextFindKey() {
  if (keyCursor >= keys.GetNumItems()) Failure(kErrNoMoreFindKeys, SpecifyMsg(kDataErrorList, kErrNoMoreFindKeys));
  long key = 0;
  keys.GetItem(&key, ++keyCursor);
  return key;
}

bool CFindRequest::CanKeepFinding() {
  if (!keepFinding || currentDocGone || !background) return keepFinding && !currentDocGone;
  const unsigned long now = plat::TickCount();
  if (now - lastYieldTick > find_request::kYieldInterval) {
    ProcessAppEvents(find_request::kYieldTicks);
    lastYieldTick = now;
  }
  // An event handled meanwhile may have stopped the search, replaced the
  // queue or closed the document being searched.
  return keepFinding && !currentDocGone;
}

void CFindRequest::QueueFind(CBaseDoc* doc) {
  keepFinding = false;
  restart = true;
  SetQueue(&doc, doc ? 1 : 0);
  Find();
}

void CFindRequest::QueueFind(CArray* docs) {
  keepFinding = false;
  restart = true;
  std::vector<CBaseDoc*> list;
  const long n = docs ? docs->GetNumItems() : 0;
  for (long i = 1; i <= n; ++i) {
    CBaseDoc* doc = nullptr;
    docs->GetItem(&doc, i);
    if (doc) list.push_back(doc);
  }
  SetQueue(list.data(), long(list.size()));
  Find();
}

void CFindRequest::SetQueue(CBaseDoc* const* docs, long count) {
  queue.DeleteItems();
  for (long i = 0; i < count; ++i) {
    CBaseDoc* doc = docs[i];
    queue.Add(&doc);
  }
  queuePos = 0;
  Rewatch();
}

void CFindRequest::Rewatch() {
  std::vector<CBaseDoc*> docs;
  for (long i = 1; i <= queue.GetNumItems(); ++i) {
    CBaseDoc* doc = nullptr;
    queue.GetItem(&doc, i);
    docs.push_back(doc);
  }
  if (currentDoc) docs.push_back(currentDoc);
  watch->Watch(std::move(docs));
}

void CFindRequest::StartOver() {
  restart = false;
  keepFinding = true;
  SetAsideFound();
  keyCursor = 0;
  lastYieldTick = plat::TickCount();
}

void CFindRequest::Find() {
  // Called again from an event handled while a document yields: the
  // running search sees the restart flag at the next document.
  if (searching) return;
  inProgress = true;
  try {
    do {
      StartOver();
      for (queuePos = 1; queuePos <= queue.GetNumItems(); ++queuePos) {
        if (restart) break;
        keyCursor = 0;
        CBaseDoc* doc = nullptr;
        queue.GetItem(&doc, queuePos);
        currentDoc = doc;
        currentDocGone = false;
        searching = true;
        Rewatch();
        // After a yield that closed it, the document is gone: nothing of
        // it is touched here once its search returns.
        doc->FindObjects(this);
        searching = false;
        currentDoc = nullptr;
        currentDocGone = false;
      }
    } while (restart);
  } catch (...) {
    EndFind();
    throw;
  }
  EndFind();
}

void CFindRequest::EndFind() {
  inProgress = false;
  searching = false;
  currentDoc = nullptr;
  currentDocGone = false;
  Rewatch();
  DisposeSetAside();
}

void CFindRequest::SetAsideFound() {
  if (!foundList || foundList->IsEmpty()) return;
  if (!setAside) setAside = std::make_unique<CObjectList>(true, false, false, false);
  // From the last, so that no item moves the others; each item, when its
  // object or document goes meanwhile, takes itself out of the list it
  // is now in.
  for (long i = foundList->GetNumItems(); i >= 1; --i) {
    CDBObject* object = foundList->NthItem(i);
    foundList->DeleteItem(i);
    if (auto* item = dynamic_cast<CFoundItem*>(object)) item->foundList = setAside.get();
    setAside->Append(object);
  }
}

void CFindRequest::DisposeSetAside() {
  if (setAside) setAside->DisposeItems();
}

void CFindRequest::EmptyQueue() {
  keepFinding = false;
  restart = true;
  SetQueue(nullptr, 0);
}

void CFindRequest::RestartFinding() {
  keepFinding = true;
  ClearFoundList();
  keyCursor = 0;
  lastYieldTick = plat::TickCount();
}

void CFindRequest::DocumentGone(CBaseDoc* doc) {
  for (long i = queue.GetNumItems(); i >= 1; --i) {
    CBaseDoc* queued = nullptr;
    queue.GetItem(&queued, i);
    if (queued != doc) continue;
    queue.DeleteItem(i);
    // The running walk goes on with the document after it.
    if (i <= queuePos) --queuePos;
  }
  if (doc == currentDoc) {
    currentDoc = nullptr;
    currentDocGone = true;
  }
}

long CFindRequest::GetQueueCount() { return queue.GetNumItems(); }

CBaseDoc* CFindRequest::GetCurrentDoc() {
  if (!currentDoc) Failure(kErrNoFindDocument, SpecifyMsg(kDataErrorList, kErrNoFindDocument));
  return currentDoc;
}

void CFindRequest::SetCurrentDoc(CBaseDoc* doc) {
  currentDoc = doc;
  currentDocGone = false;
  Rewatch();
}

void CFindRequest::Append(CFoundItem* item) {
  if (!item) return;
  if (!keepFinding || currentDocGone || !foundList || Contains(item->GetFoundObject())) {
    delete item;
    return;
  }
  try {
    item->Bind(this);
  } catch (...) {
    delete item;
    throw;
  }
  // Contains has just made the set afresh if it had to.
  foundWatch->appending = true;
  try {
    foundList->Append(item);
  } catch (...) {
    foundWatch->appending = false;
    foundWatch->stale = true;
    throw;
  }
  foundWatch->appending = false;
  foundObjects.insert(item->GetFoundObject());
}

bool CFindRequest::Contains(CDBObject* object) {
  if (!foundList) return false;
  if (foundWatch->stale || !foundWatch->items) {
    foundObjects.clear();
    const long n = foundList->GetNumItems();
    for (long i = 1; i <= n; ++i)
      if (auto* item = dynamic_cast<CFoundItem*>(foundList->NthItem(i))) foundObjects.insert(item->GetFoundObject());
    // A list whose items it no longer hears is read through every time.
    foundWatch->stale = foundWatch->items == nullptr;
  }
  return foundObjects.contains(object);
}

void CFindRequest::ClearFoundList() {
  SetAsideFound();
  DisposeSetAside();
}

void CFindRequest::FindDocRefType(CArray* files, unsigned long type) {
  if (!files || !gKeelixApp) return;
  if (type == kFindContactIndexType) {
    CArray* groups = GetLoadCustGroupFiles();
    for (long i = 1; groups && i <= groups->GetNumItems(); ++i) {
      FileRef ref{};
      groups->GetItem(&ref, i);
      files->Add(&ref);
    }
    return;
  }
  CArray* useful = gKeelixApp->GetUsefulFiles();
  for (long i = useful ? useful->GetNumItems() : 0; i >= 1; --i) {
    UsefulFileEntry entry{};
    useful->GetItem(&entry, i);
    if (entry.type == type) files->Add(&entry.ref);
  }
}

void CFindRequest::FindOpenDocObjType(CArray* docs, unsigned long type) {
  if (!docs || !gApplication) return;
  CPtrArray<CDirector>* directors = gApplication->GetDirectors();
  const long n = directors ? directors->GetNumItems() : 0;
  for (long i = 1; i <= n; ++i) {
    auto* doc = dynamic_cast<CBaseDoc*>(directors->NthItem(i));
    if (doc && doc->GetFileType() == type) docs->Add(&doc);
  }
}

bool FindFoundItem(void* item, long object) {
  auto* found = dynamic_cast<CFoundItem*>(static_cast<CDBObject*>(item));
  return found && found->GetFoundObject() == reinterpret_cast<CDBObject*>(object);
}
