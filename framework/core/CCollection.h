/*
 * Declares the count shared by the arrays.
 */
#pragma once
// A counted collection: the root of the arrays.

#include "framework/core/CCollaborator.h"

class CCollection : public CCollaborator {
 public:
  CCollection() = default;
  CCollection(const CCollection& other);
  ~CCollection() override = default;

  void ICollection() {}

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CCollection* Copy() override;

  virtual long GetNumItems();
  virtual bool IsEmpty();

 protected:
  // Counts stored items, which GetNumItems need not return: CRunArray keeps runs here and answers
  // values.
  long numItems = 0;
};
