#pragma once
// The root of the framework's objects that keep each other current. An
// object that depends on another registers as its dependent; when the
// provider changes it broadcasts a reason and a pointer to information, and
// every dependent receives ProviderChanged. Each link is recorded on both
// sides and is cut when either side is destroyed.

#include <memory>

#include "framework/core/CObject.h"

class CCollaboratorList;

class CCollaborator : public CObject {
 public:
  CCollaborator();
  // A copy starts without providers or dependents.
  CCollaborator(const CCollaborator& other);
  CCollaborator& operator=(const CCollaborator&) = delete;
  ~CCollaborator() override;

  void ICollaborator() {}

  // This object, seen as the class `classId`, or null when it is not one.
  virtual void* GetBasedOn(short classId);
  // A new copy, owned by the caller.
  [[nodiscard]] virtual CCollaborator* Copy();

  virtual void DependUpon(CCollaborator* provider);
  virtual void CancelDependency(CCollaborator* provider);
  // Calls ProviderChanged(this, reason, info) on every dependent, in the
  // order they registered. A null `info` is passed as a pointer to 0, so a
  // receiver may always read a long through it. A dependent may cancel its
  // own or another's dependency while it is told; one removed before its
  // turn is not told.
  virtual void BroadcastChange(long reason, void* info);
  virtual void ProviderChanged(CCollaborator* provider, long reason, void* info);

  virtual void AddDependent(CCollaborator* c);
  virtual void RemoveDependent(CCollaborator* c);
  virtual void AddProvider(CCollaborator* c);
  virtual void RemoveProvider(CCollaborator* c);
  // Whether anything other than `other` depends on this object: lists that
  // hold objects without owning them ask it before deleting one.
  bool HasDependentOtherThan(const CCollaborator* other) const;

 protected:
  // Neither list owns the collaborators in it; each is null while empty.
  std::unique_ptr<CCollaboratorList> providers;
  std::unique_ptr<CCollaboratorList> dependents;
};
