/*
 * Ties a search result to its object and document through dependencies. CFindRequest::Append calls
 * Bind before listing the item, which fills in document and list. From then on the provider
 * callbacks drive it: a resignation swaps in the successor, and losing the found object or
 * document deletes the item.
 */
#include "reports/model/CFoundItem.h"

#include "documents/base/CBaseDoc.h"
#include "framework/core/CArray.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "reports/model/CFindRequest.h"
#include "store/objects/CObjectList.h"
#include "store/objects/StoreIds.h"

namespace found_item {

CCollaborator* DocAsCollaborator(CBaseDoc* doc) { return doc ? static_cast<CDocument*>(doc) : nullptr; }

}  // namespace found_item

CFoundItem::CFoundItem(CDBObject* object, CBaseDoc* doc) : source(object), found(object), doc(doc) {}

CFoundItem::CFoundItem(CDBObject* source, CDBObject* object, CBaseDoc* doc)
    : source(source), found(object), doc(doc) {
  if (found) DependUpon(found);
}

CFoundItem::~CFoundItem() {
  if (source != found) {
    CDBObject* owned = source;
    source = nullptr;
    delete owned;
  }
}

void CFoundItem::Bind(CFindRequest* request) {
  // Fails when no document is being searched, before any dependency is made here.
  if (!doc) doc = request->GetCurrentDoc();
  foundList = request->GetFoundList();
  if (source) DependUpon(source);
  DependUpon(found_item::DocAsCollaborator(doc));
}

void CFoundItem::SetRequest(CFindRequest* request) { Bind(request); }

void CFoundItem::RemoveMe() {
  if (foundList) foundList->Remove(this);
  delete this;
}

bool CFoundItem::ShowInfoDoc() {
  auto* product = dynamic_cast<CPriceObject*>(source);
  auto* list = dynamic_cast<CPriceList*>(doc);
  if (!product || !list) return true;
  // The source may be a clip, so the live product is looked up by its code.
  CPriceObject* live = list->FindByCode(product->GetProdCode());
  if (!live) return true;
  return live->OpenInfoDoc(list, 1) != nullptr;
}

void CFoundItem::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason != kChangeResigned || !found || provider != found) {
    CDBObject::ProviderChanged(provider, reason, info);
    return;
  }
  auto* successor = static_cast<CDBObject*>(info);
  CDBObject* old = found;
  // The fields first: cutting the old dependency tells RemoveProvider,
  // which must no longer take the old object for the found one.
  found = successor;
  if (source == old) source = successor;
  CancelDependency(old);
  if (found) DependUpon(found);
  if (!foundList) return;
  // Offset 4 gives row 5; offset -1 gives 0, and nothing is broadcast.
  long row = foundList->Offset(this) + 1;
  if (row >= 1) foundList->GetList()->BroadcastChange(kArrChanged, &row);
}

void CFoundItem::RemoveProvider(CCollaborator* provider) {
  CDBObject::RemoveProvider(provider);
  // Without a document the comparison below would match a null provider.
  if (!provider) return;
  // RemoveMe deletes this item, so nothing may touch it afterwards.
  if ((found && provider == found) || provider == found_item::DocAsCollaborator(doc)) RemoveMe();
}
