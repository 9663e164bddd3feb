#include "framework/app/CDirectorOwner.h"

#include "framework/app/CDirector.h"
#include "framework/app/ClassIdsApp.h"

namespace {
constexpr short kDirectorBlockSize = 3;
}  // namespace

CDirectorOwner::CDirectorOwner(CDirectorOwner* aSupervisor) : CBureaucrat(aSupervisor) {}

CDirectorOwner::~CDirectorOwner() { DeleteDirectors(); }

void CDirectorOwner::DeleteDirectors() {
  // The list is taken away first, so that no one walks it half deleted.
  // A director that another one deletes meanwhile (a document deleting
  // those it opened for itself) still leaves it, or it would be deleted
  // twice.
  CPtrArray<CDirector>* list = directors;
  directors = nullptr;
  if (!list) return;
  deleting = list;
  while (list->GetNumItems() > 0) {
    CDirector* d = list->FirstItem();
    list->DeleteItem(1);
    delete d;
  }
  deleting = nullptr;
  delete list;
}

void* CDirectorOwner::GetBasedOn(short classId) {
  return classId == kClassCDirectorOwner ? this : CBureaucrat::GetBasedOn(classId);
}

void CDirectorOwner::AddDirector(CDirector* director) {
  if (!directors) directors = new CPtrArray<CDirector>(kDirectorBlockSize);
  directors->Add(director);
}

void CDirectorOwner::RemoveDirector(CDirector* director) {
  if (deleting) deleting->Remove(director);
  if (!directors) return;
  directors->Remove(director);
  if (directors->GetNumItems() == 0) {
    delete directors;
    directors = nullptr;
  }
}

void CDirectorOwner::ActivateDirector(CDirector* director) {
  if (directors) directors->BringFront(director);
  active = true;
}

void CDirectorOwner::DeactivateDirector(CDirector*) { active = false; }

void CDirectorOwner::Suspend() {
  if (directors) directors->DoForEach([](CDirector* d) { d->Suspend(); });
}

void CDirectorOwner::Resume() {
  if (directors) directors->DoForEach([](CDirector* d) { d->Resume(); });
}

bool CDirectorOwner::Quit() { return Close(true); }

bool CDirectorOwner::Close(bool quitting) {
  while (directors && directors->GetNumItems() > 0) {
    CDirector* first = directors->FirstItem();
    if (!first->Close(quitting)) return false;
    // A director that answers yes but stays in the list would be asked
    // forever; it counts as a refusal.
    if (directors && directors->FirstItem() == first) return false;
  }
  return true;
}

CDirectorOwner* AsDirectorOwner(CBureaucrat* bureaucrat) {
  return bureaucrat ? static_cast<CDirectorOwner*>(bureaucrat->GetBasedOn(kClassCDirectorOwner)) : nullptr;
}
