// The bodies of the records around a customer that need the customer
// itself: a link made to a customer, a link's display of it, and the
// summary that packs it.

#include <string>

#include "contacts/records/CCustHandle.h"
#include "contacts/records/CCustLink.h"
#include "contacts/records/CCustomer.h"
#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CCustomerSummary.h"
#include "util/text/NumberText.h"

CCustLink::CCustLink(CCustomer* target, unsigned char withLabel) : CCustLink() {
  target->GetFileSpec(&itsFileRef, &itsSubFileID);
  SetLastContactDisplay(target);
  if (withLabel) SetName(GetIndCString(kCustLinkLabelList, kCustLinkDefaultLabel));
}

void CCustLink::SetLastContactDisplay(CCustomer* customer) {
  CString display = customer->GetName();
  if (display.IsEmpty()) display = customer->GetWholeContact(0);
  itsDisplay = display;
}

void CCustLink::UpdateDisplayFromCustomer() {
  CCustomer* target = gCustomerDoc ? gCustomerDoc->FindCustomerByRef(&itsFileRef, itsSubFileID) : nullptr;
  if (!target) return;
  // CString compares as pointers: the texts are compared.
  const std::string before(static_cast<const char*>(itsDisplay));
  SetLastContactDisplay(target);
  if (before != static_cast<const char*>(itsDisplay)) SetResState(kResStateChanged, true);
}

void CCustomerSummary::MakeHeader(CCustomer* customer) { TakeEntry(new CCustHandle(customer), customer->GetLabel()); }
