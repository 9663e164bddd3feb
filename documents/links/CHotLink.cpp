#include "documents/links/CHotLink.h"

#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/appleevents/AEObjects.h"
#include "documents/links/LinkIds.h"
#include "store/objects/StoredAE.h"
#include "store/stream/CDBStream.h"

namespace {
CHotLinkPaneMaker* gPaneMaker = nullptr;
}

CHotLinkPaneMaker* HotLinkPaneMaker() { return gPaneMaker; }
void SetHotLinkPaneMaker(CHotLinkPaneMaker* maker) { gPaneMaker = maker; }

CHotLink::CHotLink() : CDBEventObj(kTagCHotLink, 0, false, false) {}

CHotLink::CHotLink(unsigned short tag, OSType aeClass) : CDBEventObj(tag, aeClass, false, true) {}

CHotLink::CHotLink(const CHotLink& other) : CDBEventObj(other), iconID(other.iconID), location(other.location) {}

CHotLink::~CHotLink() {
  if (pane) {
    CHotLinkView* view = pane.get();
    CancelDependency(view);
    view->Erase();
    pane.reset();
  }
}

void* CHotLink::GetBasedOn(short classId) {
  return classId == kClassCHotLink ? this : CDBEventObj::GetBasedOn(classId);
}

CHotLink* CHotLink::Copy() { return new CHotLink(*this); }

void CHotLink::StoreDB(CDBStream* stream) {
  CDBEventObj::StoreDB(stream);
  stream->StoreLong(iconID);
  stream->StorePoint(location);
}

void CHotLink::LoadDB(CDBStream* stream) {
  CDBEventObj::LoadDB(stream);
  long icon = 0;
  Point where{};
  stream->LoadLong(&icon);
  stream->LoadPoint(&where);
  iconID = icon;
  location = where;
}

void CHotLink::StoreAE(AEDesc* record) {
  CDBEventObj::StoreAE(record);
  // The name goes also when empty, so that a script sees the property.
  if (name && name->IsEmpty()) StoreAECString(*name, keyObjectName, record);
  FailOSErr(plat::AEPutKeyPtr(record, plat::keyAEPosition, plat::typeQDPoint, &location, sizeof location));
}

void CHotLink::LoadAE(CAppleEvent* event) {
  CDBEventObj::LoadAE(event);
  if (name) {
    CString text;
    if (LoadAECString(text, keyObjectName, event, false, this)) SetHotLinkName(text, false);
  }
  Point where{};
  if (event->GetOptionalParamPtr(plat::keyAEPosition, plat::typeQDPoint, sizeof where, &where)) location = where;
}

void CHotLink::AESelectObject(unsigned char extend) {
  if (pane) pane->SetHilite(extend, true);
}

void CHotLink::DoQEventDelete(CAppleEvent* /*event*/, AEDesc* /*reply*/) {
  auto* holder = dynamic_cast<CHotLinkHolder*>(containerObject);
  if (holder && holder->CanChange(false)) holder->RemoveHotLink(this);
}

void CHotLink::RemoveProvider(CCollaborator* provider) {
  if (pane && provider == pane.get()) (void)pane.release();
  CDBEventObj::RemoveProvider(provider);
}

void CHotLink::SetHotLinkName(const CString& text, unsigned char append) {
  if (!name) return;
  if (append && !name->IsEmpty()) {
    CString joined(*name);
    joined += "\r";
    joined += text;
    *name = joined;
  } else if (append) {
    *name = text;
  } else {
    *name = text;
  }
  if (pane) pane->AdjustSizes(true);
}

void CHotLink::ShowPane(CNoteField* /*noteField*/, CStickyDoc* /*sticky*/) {}

void* CFileBaseHotLink::GetBasedOn(short classId) {
  return classId == kClassCFileBaseHotLink ? this : CHotLink::GetBasedOn(classId);
}

void CFileBaseHotLink::ShowPane(CNoteField* noteField, CStickyDoc* sticky) {
  CHotLinkPaneMaker* maker = HotLinkPaneMaker();
  if (!maker) return;
  CHotLinkView* made = maker->MakeFileLinkPane(this, noteField, sticky, location.h, location.v);
  if (!made) return;
  if (pane) CancelDependency(pane.get());
  pane.reset(made);
  DependUpon(made);
}
