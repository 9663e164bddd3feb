/*
 * Implements the item count that the arrays build on; a copy takes over the count but, through
 * CCollaborator, no providers or dependents.
 */
#include "framework/core/CCollection.h"

#include "framework/core/ClassIds.h"

CCollection::CCollection(const CCollection& other) : CCollaborator(other), numItems(other.numItems) {}

void* CCollection::GetBasedOn(short classId) {
  return classId == kClassCCollection ? this : CCollaborator::GetBasedOn(classId);
}

CCollection* CCollection::Copy() { return new CCollection(*this); }

long CCollection::GetNumItems() { return numItems; }

bool CCollection::IsEmpty() { return numItems == 0; }
