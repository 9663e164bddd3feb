#include "reports/model/CFoundItem.h"

CFoundItem::CFoundItem(CDBObject* object, CBaseDoc* doc) : source(object), found(object), doc(doc) {}
CFoundItem::CFoundItem(CDBObject* source, CDBObject* object, CBaseDoc* doc)
    : source(source), found(object), doc(doc) {}
CFoundItem::~CFoundItem() {
  if (source != found) delete source;
}
void CFoundItem::SetRequest(CFindRequest*) {}
void CFoundItem::RemoveMe() {}
bool CFoundItem::ShowInfoDoc() { return true; }
void CFoundItem::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CDBObject::ProviderChanged(provider, reason, info);
}
void CFoundItem::RemoveProvider(CCollaborator* provider) { CDBObject::RemoveProvider(provider); }
void CFoundItem::Bind(CFindRequest*) {}
