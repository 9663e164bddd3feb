#include "framework/core/CCollaborator.h"

#include "framework/core/CArrayIterator.h"
#include "framework/core/CCollaboratorList.h"
#include "framework/core/ClassIds.h"

namespace {

// Tells `fn` every collaborator of `list` in order, through an iterator so
// that removals made by the callee, even of the whole list, are survived.
template <class Fn>
void ForEachIn(CCollaboratorList* list, Fn fn) {
  if (!list) return;
  CArrayIterator it(list, 0);
  CCollaborator* c = nullptr;
  while (it.Next(&c)) fn(c);
}

void RemoveFrom(std::unique_ptr<CCollaboratorList>& list, CCollaborator* c) {
  if (!list) return;
  list->Remove(c);
  if (list->IsEmpty()) list.reset();
}

// Takes out the last entry of `c` rather than the first. A list lets go of
// its objects from the last to the first, and each one's provider entry
// sits at the back of the list's providers: searching from the front made
// closing a list of n objects take n*n/2 steps. Only the order of the
// providers could differ, where one is entered twice, and nothing reads
// that order: a destroyed collaborator tells each provider alike.
void RemoveLastFrom(std::unique_ptr<CCollaboratorList>& list, CCollaborator* c) {
  if (!list) return;
  for (long i = list->GetNumItems(); i >= 1; --i) {
    if (list->NthItem(i) != c) continue;
    list->DeleteItem(i);
    break;
  }
  if (list->IsEmpty()) list.reset();
}

void AddTo(std::unique_ptr<CCollaboratorList>& list, CCollaborator* c) {
  if (!list) list = std::make_unique<CCollaboratorList>();
  list->Add(c);
}

}  // namespace

CCollaborator::CCollaborator() = default;

CCollaborator::CCollaborator(const CCollaborator& other) : CObject(other) {}

CCollaborator::~CCollaborator() {
  ForEachIn(dependents.get(), [this](CCollaborator* d) { d->RemoveProvider(this); });
  dependents.reset();
  ForEachIn(providers.get(), [this](CCollaborator* p) { p->RemoveDependent(this); });
  providers.reset();
}

void* CCollaborator::GetBasedOn(short classId) { return classId == kClassCCollaborator ? this : nullptr; }

CCollaborator* CCollaborator::Copy() { return new CCollaborator(*this); }

void CCollaborator::DependUpon(CCollaborator* provider) {
  AddProvider(provider);
  provider->AddDependent(this);
}

void CCollaborator::CancelDependency(CCollaborator* provider) {
  RemoveProvider(provider);
  provider->RemoveDependent(this);
}

void CCollaborator::BroadcastChange(long reason, void* info) {
  if (!dependents) return;
  long zero = 0;
  if (!info) info = &zero;
  ForEachIn(dependents.get(), [&](CCollaborator* d) { d->ProviderChanged(this, reason, info); });
}

void CCollaborator::ProviderChanged(CCollaborator*, long, void*) {}

bool CCollaborator::HasDependentOtherThan(const CCollaborator* other) const {
  if (!dependents) return false;
  for (long i = 1; i <= dependents->GetNumItems(); ++i)
    if (dependents->NthItem(i) != other) return true;
  return false;
}

void CCollaborator::AddDependent(CCollaborator* c) { AddTo(dependents, c); }
void CCollaborator::RemoveDependent(CCollaborator* c) { RemoveFrom(dependents, c); }
void CCollaborator::AddProvider(CCollaborator* c) { AddTo(providers, c); }
void CCollaborator::RemoveProvider(CCollaborator* c) { RemoveLastFrom(providers, c); }
