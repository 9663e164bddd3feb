// New products and the uniqueness of product codes within a list.

#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"

bool CPriceList::CanUseNewProdCode(const CString&) { return true; }

CPriceObject* CPriceList::FindOrphanByCode(const CString&) { return nullptr; }

CString CPriceList::ProposeNewProdCode() { return CString(); }

CPriceObject* CPriceList::CreateEmptyProduct(CString&) { return nullptr; }

void CPriceList::DoNewProduct() {}

CPriceObject* CPriceList::AddProductFromClip(CPriceObjectClip* clip, bool* renamed) {
  delete clip;
  if (renamed) *renamed = false;
  return nullptr;
}

CAppleEventObject* CPriceList::DoQEventNew(OSType elementClass, CAppleEvent* event) {
  return CMultiUserDoc::DoQEventNew(elementClass, event);
}
