#pragma once
// One search of the office's documents for a text. The request holds what
// is searched for (the text, which is the request itself, a match type and
// the search keys), the queue of documents to search and the list that
// receives the results. It searches nothing itself: each queued document in
// turn answers FindObjects and appends a CFoundItem for every match.
//
// A background request lets the event loop run while it searches; an event
// handled then may stop the request, replace its queue (QueueFind returns at
// once and the running search starts over at the next document) or close a
// queued document, which takes it out of the queue and stops its search at
// its next CanKeepFinding.

#include <memory>
#include <unordered_set>

#include "framework/core/CArray.h"
#include "framework/core/CString.h"

class CBaseDoc;
class CDBObject;
class CFoundItem;
class CObjectList;

// Failures (list 2001).
constexpr short kErrNoMoreFindKeys = 30;
constexpr short kErrNoFindDocument = 39;

// The contact index's document type, whose files are the contact groups.
constexpr unsigned long kFindContactIndexType = FourCC("CNdx");

class CFindRequest : public CString {
 public:
  // Not owned: the caller owns the found list.
  explicit CFindRequest(CObjectList* foundList);
  ~CFindRequest() override;
  CFindRequest(const CFindRequest&) = delete;
  CFindRequest& operator=(const CFindRequest&) = delete;

  // Only the key given, the text and the match type.
  void Init(CString& text, long key, short matchType);
  void SetFindText(CString& text);
  CString& GetFindText() { return *this; }
  void SetMatchType(short type) { matchType = type; }
  short GetMatchType() const { return matchType; }

  void AddKey(long key);
  void DeleteKeys();
  void ResetKeyIterator() { keyCursor = 0; }
  bool HasMoreKeys();
  // The next key; past the last fails with 30.
  long GetNextFindKey();

  void SetBackgroundProcess(unsigned char on) { background = on != 0; }
  bool InProgress() const { return inProgress; }
  void StopFinding() { keepFinding = false; }
  // Whether the current document may go on searching. A background request
  // lets the application handle events for 2 ticks when more than 10 have
  // passed since the last yield, and answers what holds after it.
  bool CanKeepFinding();

  // Replaces the queue and runs the search; from inside a running search it
  // returns at once and the search starts over on the new queue.
  void QueueFind(CBaseDoc* doc);
  // Items 1 to n of an array of CBaseDoc pointers.
  void QueueFind(CArray* docs);
  void Find();
  void EmptyQueue();
  void RestartFinding();

  // Fails with 39 when no document is being searched.
  CBaseDoc* GetCurrentDoc();
  void SetCurrentDoc(CBaseDoc* doc);

  // Takes the item in every case: a stopped request or a found object
  // listed already deletes it.
  void Append(CFoundItem* item);
  bool Contains(CDBObject* object);
  void ClearFoundList();
  CObjectList* GetFoundList() { return foundList; }

  // Appends the registered files (FileRef) of a document type.
  static void FindDocRefType(CArray* files, unsigned long type);
  // Appends the open documents (CBaseDoc*) of a document type.
  static void FindOpenDocObjType(CArray* docs, unsigned long type);

  // The documents waiting to be searched, in order (for tests and the find
  // window's progress).
  long GetQueueCount();

 private:
  class DocWatch;
  class FoundWatch;
  void StartOver();
  // Takes the found items out of the found list, to be deleted once the
  // search has ended: a new search's first result does not wait for the
  // last one's items to go.
  void SetAsideFound();
  void DisposeSetAside();
  void EndFind();
  void SetQueue(CBaseDoc* const* docs, long count);
  // The watch follows the queue and the document being searched.
  void Rewatch();
  // A queued or searched document is going away.
  void DocumentGone(CBaseDoc* doc);

  short matchType = 0;
  CArray keys;
  CObjectList* foundList;
  CBaseDoc* currentDoc = nullptr;
  long keyCursor = 0;
  bool keepFinding = true;
  bool inProgress = false;
  bool restart = false;
  // The document being searched went away during a yield.
  bool currentDocGone = false;
  // A document's FindObjects is running.
  bool searching = false;
  // 1-based position of the document being searched in the queue.
  long queuePos = 0;
  unsigned long lastYieldTick = 0;
  CArray queue;
  bool background = false;
  std::unique_ptr<DocWatch> watch;
  // The objects of the found list's items, so that a search asks in one
  // step whether it found an object already; made again from the list
  // after any change to it that Append did not make.
  std::unordered_set<CDBObject*> foundObjects;
  std::unique_ptr<FoundWatch> foundWatch;
  // The items of the last search, until this one ends.
  std::unique_ptr<CObjectList> setAside;
};

// The found list's search: true when the item's found object is `object`.
bool FindFoundItem(void* item, long object);
