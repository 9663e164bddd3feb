/*
 * Holds customers that other objects may depend on too, and deletes them with the list only when
 * nothing else does. The destructor does this at once, while DisposeCustomerListLater hands the
 * list to an idle chore. Both decide through CustUsed, and the disposing flag keeps RemoveProvider
 * from dropping entries while dependencies are being cancelled.
 */
#include "contacts/records/CCustomerList.h"

#include "contacts/records/CCustomer.h"
#include "ui/dialogs/CWaitStatus.h"

CDBObject* MakeCustomerListEntry(unsigned short tag, long) {
  return tag == kTagCustomer ? new CCustomer(true) : nullptr;
}

CCustomerList::CCustomerList() : CObjectList(false, true, false, false) { SetMasterProc(MakeCustomerListEntry); }

CCustomerList::~CCustomerList() { DisposeCustomers(); }

bool CCustomerList::CustUsed(CDBObject* customer) const { return customer->HasDependentOtherThan(this); }

void CCustomerList::DisposeCustomers() {
  // Runs from the end so that DeleteItem never shifts an entry still to be visited.
  for (long i = GetNumItems(); i >= 1; --i) {
    CDBObject* customer = NthItem(i);
    DeleteItem(i);
    if (!CustUsed(customer)) delete customer;
    if (gWaiter) gWaiter->DoWait();
  }
}

void CCustomerList::CancelDependency(CCollaborator* provider) {
  // Restored rather than cleared afterwards, as SetDisposing may have set the flag before this
  // call.
  const bool was = disposing;
  disposing = true;
  try {
    CObjectList::CancelDependency(provider);
  } catch (...) {
    disposing = was;
    throw;
  }
  disposing = was;
}

void CCustomerList::RemoveProvider(CCollaborator* provider) {
  CObjectList::RemoveProvider(provider);
  if (disposing || provider == objects.get()) return;
  // The customer is being destroyed: only its address is compared.
  for (long i = objects->GetNumItems(); i >= 1; --i)
    if (static_cast<CCollaborator*>(objects->NthItem(i)) == provider) objects->DeleteItem(i);
}

CDisposeCustomerList::CDisposeCustomerList(CCustomerList* aList) : CIdleListDispose(aList, false) {
  aList->SetDisposing(true);
  // Run here rather than by the base: only from now on does CanDispose keep
  // the customers still in use.
  CancelDependencies();
}

bool CDisposeCustomerList::CanDispose(CDBObject* object) {
  return !static_cast<CCustomerList*>(list.get())->CustUsed(object);
}

void DisposeCustomerListLater(CCustomerList* aList) {
  std::unique_ptr<CCustomerList> owned(aList);
  int slot = -1;
  for (int i = 0; i < kCustListDisposeChores && slot < 0; ++i)
    if (!gDisposeCustListChore[i]) slot = i;
  // With every slot taken, each chore in turn disposes one more chunk until one's list is empty;
  // if none empties, slot 0 is replaced.
  for (int i = 0; i < kCustListDisposeChores && slot < 0; ++i) {
    CIdleListDispose* chore = gDisposeCustListChore[i];
    chore->DisposeChunk(kCustListDisposeChunk);
    if (chore->GetList()->IsEmpty()) slot = i;
  }
  if (slot < 0) slot = 0;
  delete gDisposeCustListChore[slot];
  gDisposeCustListChore[slot] = new CDisposeCustomerList(owned.release());
}
