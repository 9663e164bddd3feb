#include "reports/model/CFindRequest.h"

#include "documents/base/CBaseDoc.h"
#include "reports/model/CFoundItem.h"
#include "store/objects/CObjectList.h"

class CFindRequest::DocWatch {};

CFindRequest::CFindRequest(CObjectList* foundList)
    : keys(sizeof(long), 4), foundList(foundList), queue(sizeof(CBaseDoc*), 4) {}
CFindRequest::~CFindRequest() = default;
void CFindRequest::Init(CString& text, long key, short type) {
  DeleteKeys();
  SetFindText(text);
  AddKey(key);
  matchType = type;
}
void CFindRequest::SetFindText(CString& text) { CString::operator=(text); }
void CFindRequest::AddKey(long key) { keys.Add(&key); }
void CFindRequest::DeleteKeys() { keys.DeleteItems(); }
bool CFindRequest::HasMoreKeys() const { return false; }
long CFindRequest::GetNextFindKey() { return 0; }
bool CFindRequest::CanKeepFinding() { return keepFinding; }
void CFindRequest::QueueFind(CBaseDoc*) {}
void CFindRequest::QueueFind(CArray*) {}
void CFindRequest::Find() {}
void CFindRequest::EmptyQueue() {}
void CFindRequest::RestartFinding() {}
CBaseDoc* CFindRequest::GetCurrentDoc() { return currentDoc; }
void CFindRequest::SetCurrentDoc(CBaseDoc* doc) { currentDoc = doc; }
void CFindRequest::Append(CFoundItem* item) { delete item; }
bool CFindRequest::Contains(CDBObject*) { return false; }
void CFindRequest::ClearFoundList() {}
void CFindRequest::FindDocRefType(CArray*, unsigned long) {}
void CFindRequest::FindOpenDocObjType(CArray*, unsigned long) {}
long CFindRequest::GetQueueCount() const { return 0; }
void CFindRequest::StartOver() {}
void CFindRequest::SetQueue(CBaseDoc* const*, long) {}
void CFindRequest::DocumentGone(CBaseDoc*) {}
bool FindFoundItem(void*, long) { return false; }
