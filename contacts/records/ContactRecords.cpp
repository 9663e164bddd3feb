#include "contacts/records/ContactRecords.h"

#include "contacts/records/CAddress.h"
#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustHeader.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerSummary.h"
#include "contacts/records/CMemo.h"
#include "contacts/records/CPackedEntry.h"

void RegisterContactRecords() {
  // The customer, its lists and its packed entry.
  SetPackedEntryMaker([] { return new CCustHandle; });
  RegisterCustomerListFactories();
}
