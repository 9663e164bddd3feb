#pragma once
// The customers of a list document (the contact list, a contact-group
// file), held at list depth. The list does not own them: a customer may be
// shown by its own window or by another list at the same time, so it is
// deleted only once nothing else depends on it. A customer that goes away
// while listed leaves the list with it.

#include "store/objects/CIdleListDispose.h"
#include "store/objects/CObjectList.h"

class CCustomer;

// Makes the list-entry form of a customer for tag 49; nothing for others.
CDBObject* MakeCustomerListEntry(unsigned short tag, long masterData);

class CCustomerList : public CObjectList {
 public:
  CCustomerList();
  // Deletes the customers nothing else uses.
  ~CCustomerList() override;

  // Whether something besides this list depends on the customer.
  bool CustUsed(CDBObject* customer) const;
  // From the last customer to the first: each taken out, and deleted unless
  // it is still used.
  void DisposeCustomers();

  // Letting go of a customer on purpose keeps its slot; a customer that
  // goes away by itself takes its slot with it.
  void CancelDependency(CCollaborator* provider) override;
  void RemoveProvider(CCollaborator* provider) override;
  // While a disposal chore holds the list, customers cut loose keep their
  // slots too: the chore takes them out itself.
  void SetDisposing(bool on) { disposing = on; }

 private:
  bool disposing = false;
};

// Deletes a closed list document's customers a few at a time from the idle
// loop, keeping those something else still uses. It owns the list.
class CDisposeCustomerList : public CIdleListDispose {
 public:
  explicit CDisposeCustomerList(CCustomerList* list);
  bool CanDispose(CDBObject* object) override;
};

// The chores of closed list documents live in the first 20 slots of
// gDisposeCustListChore.
constexpr int kCustListDisposeChores = 20;
// The work each busy chore is given, in ticks, when all slots are taken.
constexpr long kCustListDisposeChunk = 180;
// Hands the list to a new chore in a free slot; when none is free, the
// running chores are given a chunk of work each until one has finished,
// whose slot is taken (slot 0 when none finishes). The chore in the slot is
// deleted first, finishing its work at once.
void DisposeCustomerListLater(CCustomerList* list);
