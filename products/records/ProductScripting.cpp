// A product as scripts see it: its info window, its document links and the
// page its window shows; close, save, delete and the icon choice. While an
// info window works on a copy of the product, the copy answers what the
// window shows.

#include <string>

#include "framework/core/Failures.h"
#include "framework/core/TextCase.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/Resources.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/ProductInfoWindow.h"
#include "store/objects/CDBEventObj.h"
#include "ui/dialogs/StandardDialogs.h"

namespace product_scripting {

constexpr DescType kElementWindows = FourCC("cwin");
constexpr DescType kElementDocLinks = FourCC("fLnK");
// The page of the info window as scripts number it, 1 to 7.
constexpr DescType kPropPage = FourCC("tglP");
constexpr long kFirstScriptPage = 1;
// The program's own event that chooses the product's icon.
constexpr OSType kAEChooseIcon = FourCC("chIk");

// Null until the application installs one. FindProductInfoWindow and ProdGetInfo test it, so
// products work without any window layer.
ProductInfoWindows* gInfoWindows = nullptr;  // not owned
ProductInfoDocMaker gInfoDocMaker = nullptr;

// The product's info window, opened as by Get Info when it has none;
// failure 2 of list 2201 when there is still none.
ProductInfoWindow* RequireInfoWindow(CPriceObject* product) {
  // Looks for an open window before asking ProdGetInfo, which would bring it to the front; a
  // script that only reads a value leaves the window order alone.
  ProductInfoWindow* window = FindProductInfoWindow(product);
  if (!window) window = ProdGetInfo(product);
  // Callers use the result without a null test, so they rely on this failure not coming back.
  if (!window) Failure(kErrNoProductInfoDoc, SpecifyMsg(kScriptingErrorsList, kErrNoProductInfoDoc));
  return window;
}

// The copy the window works on, when it is not the product itself.
CPriceObject* StandIn(CPriceObject* product, ProductInfoWindow* window) {
  CPriceObject* working = window ? window->GetWorkingProduct() : nullptr;
  // Null for the product itself is what ends the hand-over: when the copy runs the same method, it
  // finds itself as the working product and answers directly.
  return working && working != product ? working : nullptr;
}

// Compares without regard to case. The name is a Pascal string, its length in the first byte; an
// empty name resource matches nothing, not even an empty question.
bool IsWindowName(ConstStringPtr name) {
  if (!name) return false;
  std::string own;
  plat::GetIndString(own, kRecordWindowNameList, 1);
  const std::string asked(reinterpret_cast<const char*>(name + 1), name[0]);
  return !own.empty() && Lowered(own) == Lowered(asked);
}

bool IsWindowElement(DescType cls) { return cls == kElementWindows || cls == kElementDocLinks; }

}  // namespace product_scripting

using namespace product_scripting;

void SetProductInfoWindows(ProductInfoWindows* windows) { gInfoWindows = windows; }
void SetProductInfoDocMaker(ProductInfoDocMaker maker) { gInfoDocMaker = maker; }
ProductInfoDocMaker GetProductInfoDocMaker() { return gInfoDocMaker; }

// Both arguments are ignored: the maker gets this product and the price list it belongs to.
CBaseDoc* CPriceObject::MakeInfoDoc(CBaseDoc* /*context*/, unsigned char /*bringForward*/) {
  if (!gInfoDocMaker) return nullptr;
  return gInfoDocMaker(this, GetPriceList());
}
ProductInfoWindows* GetProductInfoWindows() { return gInfoWindows; }
ProductInfoWindow* FindProductInfoWindow(CPriceObject* product) {
  return gInfoWindows && product ? gInfoWindows->Find(product) : nullptr;
}

// Differs from FindProductInfoWindow in its effect on the screen: an open window comes forward, a
// missing one is opened.
ProductInfoWindow* ProdGetInfo(CPriceObject* product) {
  if (!gInfoWindows || !product) return nullptr;
  if (ProductInfoWindow* open = gInfoWindows->Find(product)) {
    open->BringForward();
    return open;
  }
  return gInfoWindows->Open(product);
}

long CPriceObject::CountObjects(DescType desiredClass) {
  // Other classes are counted by the base class without a window. Counting windows or document
  // links can open the info window, since RequireInfoWindow follows.
  if (!IsWindowElement(desiredClass)) return CResMatchDocObj::CountObjects(desiredClass);
  ProductInfoWindow* window = RequireInfoWindow(this);
  if (CPriceObject* copy = StandIn(this, window)) return copy->CountObjects(desiredClass);
  if (desiredClass == kElementWindows) return window->GetWindow() ? 1 : 0;
  return docLinks ? docLinks->NumLiveObjects() : 0;
}

void CPriceObject::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  // Here the copy is asked before the class is looked at, so while a window works on a copy, the
  // copy answers for other elements too. Nothing is opened for this test.
  if (CPriceObject* copy = StandIn(this, FindProductInfoWindow(this)))
    return copy->GetElementByIndex(desiredClass, index, token);
  if (!IsWindowElement(desiredClass)) return CResMatchDocObj::GetElementByIndex(desiredClass, index, token);
  ProductInfoWindow* window = RequireInfoWindow(this);
  // Asked a second time because RequireInfoWindow may just have opened a window that works on a
  // copy.
  if (CPriceObject* copy = StandIn(this, window)) return copy->GetElementByIndex(desiredClass, index, token);
  // Without a window or a document link list the count is 0, so no index is in range and the
  // pointers used below are not reached while null.
  AERangeFail(index, 1, CountObjects(desiredClass));
  if (desiredClass == kElementWindows) return window->GetWindow()->MakeToken(token);
  docLinks->NthLiveObject(index)->MakeToken(token);
}

void CPriceObject::GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) {
  if (desiredClass == kElementWindows && IsWindowName(name)) {
    ProductInfoWindow* window = RequireInfoWindow(this);
    // With no window on the screen the count is 0, and the name goes to the base class like any
    // other.
    if (CountObjects(desiredClass) == 1) return window->GetWindow()->MakeToken(token);
  }
  CResMatchDocObj::GetElementByName(desiredClass, name, token);
}

void CPriceObject::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  if (property != kPropPage) return CResMatchDocObj::DoPropertyGetDataEvent(property, requestedType, result);
  ProductInfoWindow* window = RequireInfoWindow(this);
  if (CPriceObject* copy = StandIn(this, window)) return copy->DoPropertyGetDataEvent(property, requestedType, result);
  // Window pages start at 0, script pages at 1: page 0 is answered as 1, page 6 as 7.
  CreateLongDesc(plat::typeSInt32, window->GetPage() + kFirstScriptPage, result);
}

void CPriceObject::DoPropertySetDataEvent(DescType property, const AEDesc* data) {
  if (property != kPropPage) return CResMatchDocObj::DoPropertySetDataEvent(property, data);
  ProductInfoWindow* window = RequireInfoWindow(this);
  if (CPriceObject* copy = StandIn(this, window)) return copy->DoPropertySetDataEvent(property, data);
  const long value = GetDescLong(data);
  // The range is checked in script numbering, before the conversion: 1 to 7 pass and become pages
  // 0 to 6.
  AERangeFail(value, kFirstScriptPage, kProductInfoPages);
  window->ShowPage(short(value - kFirstScriptPage));
}

void CPriceObject::DoAppleEvent(CAppleEvent* event, AEDesc* result) {
  if (event && event->GetEventClass() == kAECoreSuite &&
      (event->GetEventID() == kAEClose || event->GetEventID() == kAESave)) {
    // Close and save do not open a window: without an open one they fall through to the base
    // class. The icon choice below does open one.
    if (ProductInfoWindow* window = FindProductInfoWindow(this)) {
      if (event->GetEventID() == kAEClose) return window->DoCloseEvent(event, result);
      return window->DoSaveEvent(event, result);
    }
  }
  if (event && event->GetEventClass() == kAECustomSuite && event->GetEventID() == kAEChooseIcon)
    return RequireInfoWindow(this)->ChooseIcon();
  CResMatchDocObj::DoAppleEvent(event, result);
}

void CPriceObject::DoQEventDelete(CAppleEvent*, AEDesc*) {
  // The product asked may be the window's working copy, which is not the price list's own entry;
  // the edited product is the one to delete.
  CPriceObject* product = this;
  if (ProductInfoWindow* window = FindProductInfoWindow(this))
    if (CPriceObject* edited = window->GetEditedProduct()) product = edited;
  // The list asks for the delete right and fails with 1 when refused.
  product->GetPriceList()->DeleteProduct(product);
}

CAppleEventObject* CPriceObject::DoQEventGetInfo() {
  ProductInfoWindow* window = ProdGetInfo(this);
  if (!window) Failure(kErrNoProductInfoDoc, SpecifyMsg(kScriptingErrorsList, kErrNoProductInfoDoc));
  // The result can be null even after success, since an info window may have no window on the
  // screen.
  return window->GetWindow();
}
