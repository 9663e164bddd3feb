// A product as scripts see it: its info window, its document links and the
// page its window shows; close, save and delete.

#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "products/records/CPriceObject.h"
#include "products/records/ProductInfoWindow.h"

namespace {
ProductInfoWindows* gInfoWindows = nullptr;  // not owned
}  // namespace

void SetProductInfoWindows(ProductInfoWindows* windows) { gInfoWindows = windows; }
ProductInfoWindows* GetProductInfoWindows() { return gInfoWindows; }
ProductInfoWindow* FindProductInfoWindow(CPriceObject* product) {
  return gInfoWindows && product ? gInfoWindows->Find(product) : nullptr;
}

ProductInfoWindow* ProdGetInfo(CPriceObject* product) {
  return gInfoWindows && product ? gInfoWindows->Open(product) : nullptr;
}

long CPriceObject::CountObjects(DescType desiredClass) { return CResMatchDocObj::CountObjects(desiredClass); }

void CPriceObject::GetElementByIndex(DescType desiredClass, long index, AEDesc* token) {
  CResMatchDocObj::GetElementByIndex(desiredClass, index, token);
}

void CPriceObject::GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) {
  CResMatchDocObj::GetElementByName(desiredClass, name, token);
}

void CPriceObject::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  CResMatchDocObj::DoPropertyGetDataEvent(property, requestedType, result);
}

void CPriceObject::DoPropertySetDataEvent(DescType property, const AEDesc* data) {
  CResMatchDocObj::DoPropertySetDataEvent(property, data);
}

void CPriceObject::DoAppleEvent(CAppleEvent* event, AEDesc* result) { CResMatchDocObj::DoAppleEvent(event, result); }

void CPriceObject::DoQEventDelete(CAppleEvent* event, AEDesc* reply) { CResMatchDocObj::DoQEventDelete(event, reply); }

CAppleEventObject* CPriceObject::DoQEventGetInfo() { return CResMatchDocObj::DoQEventGetInfo(); }
