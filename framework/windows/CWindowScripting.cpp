// A window as a scriptable object of class "cwin": the events addressed to
// it and its properties. The same events carry the user's own window
// actions when they are recorded, so setting a property does exactly what
// the user's drag, resize, zoom or close does.

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/CDirector.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/scripting/CProperty.h"
#include "framework/views/ViewClassIds.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowClassIds.h"

using namespace plat;

namespace {

constexpr DescType pHasCloseBox = FourCC("hclb");
constexpr DescType pIsFloating = FourCC("isfl");
constexpr DescType pIsZoomable = FourCC("iszm");
constexpr DescType pBounds = FourCC("pbnd");
constexpr DescType pIsModal = FourCC("pmod");
constexpr DescType pPosition = FourCC("ppos");
constexpr DescType pIsResizable = FourCC("prsz");
constexpr DescType pHasTitleBar = FourCC("ptit");
constexpr DescType pVisible = FourCC("pvis");
constexpr DescType pIsZoomed = FourCC("pzum");
constexpr DescType pSelection = FourCC("sele");
constexpr DescType pIsModified = FourCC("imod");

constexpr long kMaxTitleBytes = 255;

// The data type of each property a window makes its own token for. The
// index and the name are the scriptable part's, which makes their tokens.
DescType PropertyType(DescType property) {
  switch (property) {
    case pHasCloseBox:
    case pIsFloating:
    case pIsZoomable:
    case pIsModal:
    case pIsResizable:
    case pHasTitleBar:
    case pVisible:
    case pIsZoomed:
    case pIsModified:
      return typeBoolean;
    case pBounds:
      return typeQDRectangle;
    case pPosition:
      return typeQDPoint;
    case pSelection:
      return typeObjectSpecifier;
    default:
      return 0;
  }
}

bool BooleanOfData(const AEDesc* data) {
  DescHolder truth;
  FailOSErr(AECoerceDesc(data, typeBoolean, truth.ptr()));
  return CAppleEventObject::GetDescBoolean(truth.ptr());
}

long LongOfData(const AEDesc* data) {
  DescHolder number;
  FailOSErr(AECoerceDesc(data, typeSInt32, number.ptr()));
  return CAppleEventObject::GetDescLong(number.ptr());
}

}  // namespace

void CWindow::DoAppleEvent(CAppleEvent* event, AEDesc* result) {
  if (event->GetEventClass() == kAECoreSuite) {
    switch (event->GetEventID()) {
      case kAEClose:
        return DoCloseEvent(event, result);
      case kAEGetData: {
        // The window itself is what a script gets for it.
        DescHolder requested;
        event->GetOptionalParamDesc(keyAERequestedType, typeWildCard, requested.ptr());
        event->FailMoreRequiredParams();
        return MakeSelfSpecifier(result);
      }
      default:
        break;
    }
  }
  CAppleEventObject::DoAppleEvent(event, result);
}

void CWindow::DoCloseEvent(CAppleEvent* event, AEDesc* result) {
  CDirector* director = GetDirector();
  if (!director) FailEvent();
  director->DoCloseEvent(event, result);
}

void CWindow::DoCloneEvent(CAppleEvent* event, AEDesc* result) {
  CDirector* director = GetDirector();
  if (!director) FailEvent();
  director->CloneWindow(this, event, result);
}

void CWindow::DoCountElementsEvent(CAppleEvent*, AEDesc*) { FailEvent(); }

void CWindow::DoDeleteEvent(CAppleEvent*, AEDesc*) { FailEvent(); }

void CWindow::AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass,
                           DescType keyForm, const AEDesc* keyData, AEDesc* token) {
  if (desiredClass == cProperty && keyData->descriptorType == typeType) {
    DescType property = 0;
    GetDescData(keyData, &property, sizeof property);
    if (const DescType type = PropertyType(property)) {
      (new CProperty(this, property, type))->MakeToken(token);
      return;
    }
  }
  CAppleEventObject::AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
}

void CWindow::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  switch (property) {
    case pHasCloseBox:
      // A window that is gone has no attributes to read: no close box.
      return CreateBooleanDesc((GetWindowAttributes(macWindow) & kWindowCloseBoxAttribute) != 0, result);
    case pIsFloating:
      return CreateBooleanDesc(IsFloating(), result);
    case pIsZoomable:
      return CreateBooleanDesc(procID == kProcZoomDocument, result);
    case pBounds: {
      Rect bounds;
      GetBounds(&bounds);
      return CreateDesc(typeQDRectangle, &bounds, sizeof bounds, result);
    }
    case pIsModal:
      return CreateBooleanDesc(IsModal(), result);
    case pPosition: {
      Rect bounds;
      GetBounds(&bounds);
      const Point topLeft{bounds.top, bounds.left};
      return CreateDesc(typeQDPoint, &topLeft, sizeof topLeft, result);
    }
    case pIsResizable:
      return CreateBooleanDesc(procID == 0 || procID == kProcZoomDocument, result);
    case pHasTitleBar: {
      WindowFeatures features = 0;
      const bool known = GetWindowFeatures(macWindow, &features) == noErr;
      return CreateBooleanDesc(known && (features & kWindowHasTitleBar) != 0, result);
    }
    case pVisible:
      return CreateBooleanDesc(IsVisible(), result);
    case pIsZoomed:
      // Zoomed means out in the standard state, where setting it to true
      // puts the window: a script reads back what it set.
      return CreateBooleanDesc(IsWindowInStandardState(macWindow), result);
    case pSelection: {
      CAppleEventObject* selection = GetSelection();
      if (!selection) Fail(kAEErrNoUserSelection);
      return selection->MakeSelfSpecifier(result);
    }
    default:
      CAppleEventObject::DoPropertyGetDataEvent(property, requestedType, result);
  }
}

void CWindow::DoPropertySetDataEvent(DescType property, const AEDesc* data) {
  switch (property) {
    case pBounds: {
      Rect bounds;
      GetDescRect(data, &bounds);
      // Moved first, so that the size limits apply at the new place.
      Move(bounds.left, bounds.top);
      ChangeSize(bounds.Width(), bounds.Height());
      return;
    }
    case pPosition: {
      Point topLeft;
      GetDescPoint(data, &topLeft);
      Move(topLeft.h, topLeft.v);
      return;
    }
    case pVisible:
      // A modal window stays as its dialog keeps it.
      if (IsModal()) FailEvent();
      if (BooleanOfData(data)) Show();
      else Hide();
      return;
    case pIsZoomed:
      Zoom(BooleanOfData(data) ? kZoomOut : kZoomIn);
      return;
    case pSelection: {
      if (data->descriptorType != typeObjectSpecifier) Fail(kAEErrWrongDataType);
      DescHolder token;
      Resolve(data, token.ptr());
      TokenToPtr(token.ptr())->BecomeSelection();
      return;
    }
    case pIndex: {
      CDesktop* desktop = GetDesktop();
      // Refused where the window would come in front of a modal one.
      if (!desktop || !desktop->SetIndex(this, LongOfData(data))) FailEvent();
      return;
    }
    case pName: {
      CDirector* director = GetDirector();
      if (!director) FailEvent();
      Str255 name;
      GetDescString(data, name, kMaxTitleBytes);
      director->ChangeName(name);
      return;
    }
    default:
      CAppleEventObject::DoPropertySetDataEvent(property, data);
  }
}

CAppleEventObject* CWindow::GetSelection() {
  if (!subviews || subviews->GetNumItems() == 0) return nullptr;
  auto directSubview = [this](CBureaucrat* b) -> CView* {
    if (!b) return nullptr;
    return subviews->FindItem([b](CView* sub) { return sub && static_cast<CBureaucrat*>(sub) == b; });
  };
  CView* candidate = gInBackground ? nullptr : directSubview(gGopher);
  if (!candidate)
    if (CDirector* director = GetDirector()) candidate = directSubview(director->GetGopher());
  if (!candidate) return nullptr;
  auto* scriptable = static_cast<CAppleEventObject*>(candidate->GetBasedOn(kClassCAppleEventObject));
  return scriptable ? scriptable->GetSelection() : nullptr;
}

CAppleEventObject* CWindow::GetContainer() { return gApplication; }
