/*
 * Ties a record to up to two documents that it owns and observes. Setting a document makes the
 * record depend on it, so that RemoveProvider can clear the pointer when the document goes by
 * itself; where the record deletes one, it clears the pointer and cancels the dependency first. If
 * the info document goes while a match document is open, the match document is promoted. Script
 * requests for a window, a close or a save are answered from the info document alone, and the two
 * free functions at the end place and retire the match window.
 */
#include "documents/base/CResMatchDocObj.h"

#include <cstring>
#include <string>

#include "framework/core/Failures.h"
#include "framework/core/TextCase.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/ScriptingTypes.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "documents/base/CBaseDoc.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

constexpr short kClassCResMatchDocObj = 5001;
constexpr OSType kClassWindowElements = FourCC("cwin");
constexpr short kPlaceGap = 3;

std::string Lower(std::string s) {
  ToLower(s.data(), long(s.size()));
  return s;
}

void BringForward(CBaseDoc* doc) {
  if (CWindow* w = doc ? doc->GetWindow() : nullptr) w->Select();
}

}  // namespace

// The documents are owned, so a copied pointer would be deleted by both records' destructors.
CResMatchDocObj::CResMatchDocObj(const CResMatchDocObj& other) : CDBReportObject(other) {
  matchDoc = nullptr;
  infoDoc = nullptr;
}

CResMatchDocObj::~CResMatchDocObj() {
  // Forget each document before deleting it, so its going does not call
  // back into a record being destroyed.
  if (CBaseDoc* match = matchDoc) {
    matchDoc = nullptr;
    CancelDependency(match);
    delete match;
  }
  if (CBaseDoc* info = infoDoc) {
    infoDoc = nullptr;
    CancelDependency(info);
    delete info;
  }
}

// Serves as a checked downcast: HandInResignation casts the untyped result straight back, which
// holds because this class's id answers with this class's own pointer.
void* CResMatchDocObj::GetBasedOn(short classId) {
  return classId == kClassCResMatchDocObj ? this : CDBReportObject::GetBasedOn(classId);
}

CResMatchDocObj* CResMatchDocObj::Copy() { return new CResMatchDocObj(*this); }

// With this default OpenInfoDoc sets null over null, which changes nothing, and returns null.
CBaseDoc* CResMatchDocObj::MakeInfoDoc(CBaseDoc* /*context*/, unsigned char /*bringForward*/) { return nullptr; }

void CResMatchDocObj::SetInfoDoc(CBaseDoc* doc) {
  if (doc == infoDoc) return;
  if (CBaseDoc* match = matchDoc) {
    matchDoc = nullptr;
    CancelDependency(match);
    delete match;
  }
  if (infoDoc) CancelDependency(infoDoc);
  infoDoc = doc;
  if (infoDoc) DependUpon(infoDoc);
}

void CResMatchDocObj::SetMatchDoc(CBaseDoc* doc) {
  if (doc == matchDoc) return;
  if (matchDoc) CancelDependency(matchDoc);
  matchDoc = doc;
  if (matchDoc) DependUpon(matchDoc);
}

CBaseDoc* CResMatchDocObj::OpenInfoDoc(CBaseDoc* context, unsigned char bringForward) {
  if (!infoDoc) {
    plat::SetCursorID(plat::kWatchCursor);
    SetInfoDoc(MakeInfoDoc(context, bringForward));
  } else if (bringForward) {
    BringForward(infoDoc);
  }
  return infoDoc;
}

// The match document comes from the same MakeInfoDoc as the info document; only the setter that
// receives it differs.
void CResMatchDocObj::OpenMatchDoc(CBaseDoc* context) {
  if (!matchDoc) {
    plat::SetCursorID(plat::kWatchCursor);
    SetMatchDoc(MakeInfoDoc(context, true));
  } else {
    BringForward(matchDoc);
  }
}

bool CResMatchDocObj::CloseWindows(unsigned char flag) {
  for (CBaseDoc* doc : {matchDoc, infoDoc}) {
    if (!doc) continue;
    BringForward(doc);
    if (!doc->Close(flag != 0)) return false;
  }
  return true;
}

// The promoted document keeps the dependency that SetMatchDoc made, so none is added here.
void CResMatchDocObj::RemoveProvider(CCollaborator* provider) {
  CDBReportObject::RemoveProvider(provider);
  if (provider == infoDoc) {
    infoDoc = nullptr;
    if (matchDoc) {
      // The comparison window goes on as the editing window.
      infoDoc = matchDoc;
      matchDoc = nullptr;
      infoDoc->SetWindName();
    }
  } else if (provider == matchDoc) {
    matchDoc = nullptr;
  }
}

void CResMatchDocObj::HandInResignation(CDBObject* successor) {
  // A successor of another class gives no heir; both documents then stay with this record, and
  // only the inherited part is handed on.
  if (auto* heir = successor ? static_cast<CResMatchDocObj*>(successor->GetBasedOn(kClassCResMatchDocObj)) : nullptr) {
    CCollaborator* held = matchDoc;
    matchDoc = nullptr;
    if (CCollaborator* doc = HandOverObject(&held, successor)) heir->matchDoc = static_cast<CBaseDoc*>(doc);
    held = infoDoc;
    infoDoc = nullptr;
    // The heir's fields are written directly: going through its SetInfoDoc would delete the match
    // document it was given just above.
    if (CCollaborator* doc = HandOverObject(&held, successor)) heir->infoDoc = static_cast<CBaseDoc*>(doc);
  }
  CDBReportObject::HandInResignation(successor);
}

long CResMatchDocObj::CountObjects(DescType desiredClass) {
  if (desiredClass == kClassWindowElements) return infoDoc && infoDoc->GetWindow() ? 1 : 0;
  return CDBReportObject::CountObjects(desiredClass);
}

void CResMatchDocObj::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  if (desiredClass != kClassWindowElements) return CDBReportObject::GetElementByIndex(desiredClass, index, token);
  // The count is 1 only when the info document exists and has a window, so this range check must
  // stay ahead of the unguarded dereference below.
  AERangeFail(index, 1, CountObjects(desiredClass));
  infoDoc->GetWindow()->MakeToken(token);
}

void CResMatchDocObj::GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) {
  if (desiredClass == kClassWindowElements && name) {
    std::string own;
    plat::GetIndString(own, kRecordWindowNameList, 1);
    // A Pascal string carries its length in the first byte: with name[0] at 4, the text is bytes 1
    // to 4. The comparison ignores case and uses the fixed resource name, not the window's title.
    const std::string asked(reinterpret_cast<const char*>(name + 1), name[0]);
    if (!own.empty() && Lower(own) == Lower(asked)) return GetElementByIndex(desiredClass, 1, token);
  }
  CDBReportObject::GetElementByName(desiredClass, name, token);
}

void CResMatchDocObj::DoAppleEvent(CAppleEvent* event, AEDesc* result) {
  if (infoDoc && event && event->GetEventClass() == kAECoreSuite) {
    if (event->GetEventID() == kAEClose) return infoDoc->DoCloseEvent(event, result);
    if (event->GetEventID() == kAESave) return infoDoc->DoSaveEvent(event, result);
  }
  CDBReportObject::DoAppleEvent(event, result);
}

void PlaceMatchWindow(CResMatchDocObj* record, CBaseDoc* document) {
  CWindow* window = document ? document->GetWindow() : nullptr;
  if (!window) return;
  CBaseDoc* info = record ? record->GetInfoDoc() : nullptr;
  CWindow* infoWindow = info ? info->GetWindow() : nullptr;
  if (!infoWindow) {
    if (gDecorator) gDecorator->PlaceNewWindow(window);
    return;
  }
  Rect r;
  info->GetWindSize(infoWindow, &r);
  const short width = short(r.right - r.left);
  // An info window from 10 to 310 is 300 wide, so the new one runs from 313 to 613. The width is
  // taken before left is overwritten.
  r.left = short(r.right + kPlaceGap);
  r.right = short(r.left + width);
  document->SetWindSize(window, &r);
}

void CloseMatchDoc(CResMatchDocObj* record, CBaseDoc* document) {
  CBaseDoc* match = record ? record->GetMatchDoc() : nullptr;
  if (!match) return;
  if (match != document) {
    delete match;
  } else if (CBaseDoc* info = record->GetInfoDoc()) {
    // Deleting the info document relies on RemoveProvider to move this match document into the
    // info place.
    delete info;
  }
  if (document) document->SetWindName();
}
