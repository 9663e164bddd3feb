/*
 * Answers scripting events for a document and turns its window, selection and page properties into
 * tokens that scripts can hold. DoAppleEvent sorts the custom suite by event ID and passes other
 * suites to CDocument; info, delete and new go through virtual DoQEvent methods, of which the base
 * only answers info. A scripted drag first settles its target and point, then runs through
 * SimulateDrag, which ends in the source's DoAEDragObjects. Two senders work the other way,
 * building new-element events: one to be executed, one only to be recorded.
 */
#include <algorithm>
#include <memory>

#include "framework/core/Failures.h"
#include "framework/core/TextCase.h"
#include "platform/resources/Resources.h"
#include <string>
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CAppleEventObject.h"
#include "framework/scripting/CProperty.h"
#include "framework/scripting/ScriptingTypes.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/draw/Draw.h"
#include "documents/base/CBaseDoc.h"
#include "documents/base/CDragSimulation.h"
#include "store/objects/CDBEventObj.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

// How far into the selection's region a simulated drag takes hold.
constexpr short kGrabInset = 10;
constexpr DescType kWindowElements = FourCC("cwin");
constexpr short kWindowNameList = 2200;
constexpr DescType kPropSelection = FourCC("sele");
constexpr DescType kPropTogglePage = FourCC("tglP");
constexpr DescType kPropCurrentPage = FourCC("cPge");
// A new element asked for by the document itself is executed, and the user
// may be asked about it.
constexpr long kNewElementMode = plat::kAEAlwaysInteract;
// A made object is only recorded: never executed, never asking.
constexpr long kRecordMakeMode = plat::kAEDontExecute | plat::kAENeverInteract;

[[noreturn]] void FailBadTarget() { Failure(kErrBadDragTarget, SpecifyMsg(kTableErrorList, kErrBadDragTarget)); }

// The live object an object specifier names, or a failure 7.
CAppleEventObject* ResolveObject(const AEDesc* specifier) {
  // A CException while resolving and a token without a live object both end as failure 7, so
  // callers never get null back.
  DescHolder token;
  try {
    CAppleEventObject::Resolve(specifier, token.ptr());
  } catch (const CException&) {
    FailBadTarget();
  }
  CAppleEventObject* object = CAppleEventObject::TokenToPtr(token.ptr());
  if (!object) FailBadTarget();
  return object;
}

CBaseDoc* AsDocument(CAppleEventObject* object) { return dynamic_cast<CBaseDoc*>(object); }

}  // namespace

long CBaseDoc::CountObjects(DescType desiredClass) {
  if (desiredClass == kWindowElements) return window ? 1 : 0;
  return CDocument::CountObjects(desiredClass);
}

void CBaseDoc::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  if (desiredClass != kWindowElements) return CDocument::GetElementByIndex(desiredClass, index, token);
  // Without a window the count is 0, so even index 1 is out of range and the window below is not
  // touched while null.
  AERangeFail(index, 1, CountObjects(desiredClass));
  window->MakeToken(token);
}

void CBaseDoc::GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) {
  if (desiredClass == kWindowElements && name) {
    std::string own;
    plat::GetIndString(own, kWindowNameList, 1);
    // The name is a Pascal string: byte 0 holds the length and the text starts at byte 1.
    std::string asked(reinterpret_cast<const char*>(name + 1), name[0]);
    ToLower(own.data(), long(own.size()));
    ToLower(asked.data(), long(asked.size()));
    // Both sides are lowercased, so case does not matter. The empty test keeps a blank name from
    // matching when the string resource yields nothing.
    if (!own.empty() && own == asked) return GetElementByIndex(desiredClass, 1, token);
  }
  CDocument::GetElementByName(desiredClass, name, token);
}

void CBaseDoc::DoAppleEvent(CAppleEvent* event, AEDesc* result) {
  if (event->GetEventClass() != kAECustomSuite) return CDocument::DoAppleEvent(event, result);
  switch (event->GetEventID()) {
    case kAEGetInfo:
      if (CAppleEventObject* info = DoQEventGetInfo()) info->MakeSelfSpecifier(result);
      return;
    case kAEDragObjects: {
      Point where{0, 0};
      // Without a point parameter `where` stays 0,0 unless a stored object named as target
      // supplies its own. The point is local to the target, since SimulateDrag makes it global.
      const bool pointGiven = event->GetOptionalParamPtr(keyDragPoint, plat::typeQDPoint, sizeof where, &where);
      CBaseDoc* target = this;
      DescHolder targetSpec;
      if (event->GetOptionalParamDesc(keyDragTarget, plat::typeWildCard, targetSpec.ptr())) {
        CAppleEventObject* named = ResolveObject(targetSpec.ptr());
        if (CBaseDoc* doc = AsDocument(named)) {
          target = doc;
        } else if (dynamic_cast<CDBEventObj*>(named)) {
          // A stored object names the place it goes and its document.
          try {
            // A point given in the event wins over the object's own destination.
            if (!pointGiven) {
              DescHolder point;
              named->DoPropertyGetDataEvent(kPropDragDestination, nullptr, point.ptr());
              // Data of another size is not copied, which would leave `where` partly filled or cut
              // short; it then keeps 0,0.
              if (plat::AEGetDescDataSize(point.ptr()) == sizeof where)
                plat::AEGetDescData(point.ptr(), &where, sizeof where);
            }
            DescHolder docSpec;
            named->DoPropertyGetDataEvent(kPropDragDocument, nullptr, docSpec.ptr());
            target = AsDocument(ResolveObject(docSpec.ptr()));
          } catch (const CException&) {
            FailBadTarget();
          }
          // The specifier may resolve to an object that is not a CBaseDoc; the cast then gives
          // null without throwing, so the catch above does not cover it.
          if (!target) FailBadTarget();
        } else {
          FailBadTarget();
        }
      }
      SimulateDrag(this, target, where, true);
      return;
    }
    case kAEDeleteObject:
      return DoQEventDelete(event, result);
    case kAENewObject: {
      DescType elementClass = 0;
      event->GetRequiredParamPtr(keyAEObjectClass, plat::typeType, sizeof elementClass, &elementClass);
      // A null from DoQEventNew leaves the result untouched.
      if (CAppleEventObject* made = DoQEventNew(elementClass, event)) made->MakeSelfSpecifier(result);
      return;
    }
    case kAESelectObject:
      if (window) window->Select();
      return;
    default:
      return;
  }
}

CAppleEventObject* CBaseDoc::DoQEventGetInfo() {
  // The window is both the answer and brought forward, so a document without one fails the event.
  if (!window) FailEvent();
  window->Select();
  return window;
}

// The event has the class and ID that DoAppleEvent hands to DoQEventNew, so a document that sends
// it must override that method: the base one fails.
void CBaseDoc::SendNewElementToThis(OSType elementClass) {
  DescHolder event;
  MakeEventToThis(kAECustomSuite, kAENewObject, false, event.ptr());
  FailOSErr(plat::AEPutParamPtr(event.ptr(), keyAEObjectClass, plat::typeType, &elementClass, sizeof elementClass));
  AddInsertToEvent(this, event.ptr());
  SendEventNoReply(event.ptr(), kNewElementMode);
}

void SendMakeEventAfterMake(CDBEventObj* object) {
  FailNIL(object);
  CAppleEventObject* container = object->GetContainer();
  FailNIL(container);
  DescHolder event;
  container->MakeEventToThis(kAECustomSuite, kAENewObject, false, event.ptr());
  // The container is the event's target, while the object itself writes its description into it.
  object->StoreAE(event.ptr());
  AddInsertToEvent(container, event.ptr());
  container->SendEventNoReply(event.ptr(), kRecordMakeMode);
}

void CBaseDoc::AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass,
                            DescType keyForm, const AEDesc* keyData, AEDesc* token) {
  if (desiredClass == plat::cProperty && keyData && keyData->descriptorType == plat::typeType) {
    DescType property = 0;
    plat::AEGetDescData(keyData, &property, sizeof property);
    if (property == kPropSelection) return (new CProperty(this, property, plat::typeType))->MakeToken(token);
    // Only the token is made here; DoPropertyGetDataEvent below leaves the values of these two to
    // CDocument or an override.
    if (property == kPropTogglePage || property == kPropCurrentPage)
      return (new CProperty(this, property, plat::typeSInt32))->MakeToken(token);
  }
  CDocument::AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
}

void CBaseDoc::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  if (property == kPropSelection) {
    // Nothing selected answers nothing.
    if (CAppleEventObject* selection = GetSelection()) selection->MakeSelfSpecifier(result);
    return;
  }
  CDocument::DoPropertyGetDataEvent(property, requestedType, result);
}

void CBaseDoc::DoQEventDelete(CAppleEvent*, AEDesc*) { FailEvent(); }
// There is no return statement, so this relies on FailEvent never coming back.
CAppleEventObject* CBaseDoc::DoQEventNew(OSType, CAppleEvent*) { FailEvent(); }

void PreparePoint(CPane* pane, CWindow* window, Point* where, unsigned char select) {
  if (!window || !where) return;
  if (select) window->Select();
  // Prepare has to come before LocalToGlobal, which converts by the current port's origin.
  if (pane)
    pane->Prepare();
  else
    window->Prepare();
  plat::LocalToGlobal(where);
}

bool SimulateDrag(CBaseDoc* source, CBaseDoc* target, Point where, unsigned char visible) {
  FailNIL(source);
  if (!target) target = source;
  plat::Region region;
  unsigned long clipType = 0;
  source->DoAEGetDragObjectsRgn(&region, &clipType);
  const Rect bounds = plat::GetRegionBounds(&region);
  // Checked before any window is brought forward, so a failed drag does not disturb the window
  // order.
  if (plat::EmptyRgn(&region) || clipType == 0)
    Failure(kErrNothingToDrag, SpecifyMsg(kTableErrorList, kErrNothingToDrag));
  // With the region's bounds at top 40, left 100, the drag starts at 50 down and 110 across, local
  // to the source.
  Point start{short(bounds.top + kGrabInset), short(bounds.left + kGrabInset)};
  Point drop = where;
  PreparePoint(target->GetMainPane(), target->GetWindow(), &drop, visible);
  // The source is prepared after the target, so its window is selected last and its port is
  // current when the drag starts.
  PreparePoint(source->GetMainPane(), source->GetWindow(), &start, visible);
  if (visible) {
    const short kind = target == source ? kSimulatedDragWithin : kSimulatedDragAnywhere;
    CDragSimulation drag(source->GetWindow(), kind, OSType(clipType), start, drop);
    // The drag object needs the region in its own handle, so the source is asked a second time.
    source->DoAEGetDragObjectsRgn(drag.GetObjectRgn(), &clipType);
    drag.DoDrag();
  }
  // This moves the objects whether or not the drag was shown. Both points are global by now, and
  // InstallClones makes the drop local to the target again.
  return source->DoAEDragObjects(target, start, drop);
}
