#pragma once
// The providers or dependents of a collaborator. It never owns them.

#include "framework/core/CPtrArray.h"

class CCollaboratorList : public CPtrArray<CCollaborator> {
 public:
  // Most objects have one or two links, so the list grows three at a time.
  static constexpr short kBlockSize = 3;

  CCollaboratorList() : CPtrArray<CCollaborator>(kBlockSize) {}
  ~CCollaboratorList() override = default;
};
