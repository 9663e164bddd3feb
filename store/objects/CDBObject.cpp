/*
 * Puts the class tag at the head of an object's stored form, checks it on reading, and undoes or
 * moves the links between objects. The clipboard calls go through the virtual StoreDB and LoadDB,
 * so a class that overrides those two changes its clipboard form as well.
 */
#include "store/objects/CDBObject.h"

#include <vector>

#include "framework/core/CCollaboratorList.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"

void* CDBObject::GetBasedOn(short classId) {
  return classId == kClassCDBObject ? this : CCollaborator::GetBasedOn(classId);
}

CDBObject* CDBObject::Copy() { return new CDBObject(*this); }

void CDBObject::StoreDB(CDBStream* stream) { stream->StoreBlockStart(classTag); }

void CDBObject::LoadDB(CDBStream* stream) {
  unsigned short tag = 0;
  stream->LoadBlockStart(&tag);
  if (tag != classTag) FailStore(kErrWrongClassTag);
}

void CDBObject::GetClipData(CDBStream* stream) { StoreDB(stream); }

void CDBObject::SetClipData(CDBStream* stream) { LoadDB(stream); }

void CDBObject::ImportPart(short, CString&) {}

CString CDBObject::ExportPart(short) { return CString(); }

void CDBObject::HandInResignation(CDBObject* successor) {
  // Must come before the delete, so that dependents hear of the successor while this object still
  // exists.
  BroadcastChange(kChangeResigned, successor);
  delete this;
}

CCollaborator* CDBObject::HandOverObject(CCollaborator** holder, CDBObject* receiver) {
  CCollaborator* provider = *holder;
  if (!provider) return nullptr;
  CancelDependency(provider);
  *holder = nullptr;
  receiver->DependUpon(provider);
  return provider;
}

namespace {

// A copy, so links dropped while CutLoose walks it cannot disturb the loop. The lists count from
// 1, and a null list gives no members.
std::vector<CCollaborator*> Members(CCollaboratorList* list) {
  std::vector<CCollaborator*> out;
  if (list)
    for (long i = 1, n = list->GetNumItems(); i <= n; ++i) out.push_back(list->NthItem(i));
  return out;
}

}  // namespace

void CDBObject::CutLoose() {
  for (CCollaborator* d : Members(dependents.get())) d->RemoveProvider(this);
  for (CCollaborator* p : Members(providers.get())) p->RemoveDependent(this);
  dependents.reset();
  providers.reset();
}
