// The application's customer operations: the business records keep the
// registries and lists in step, so the application only passes them on.

#include "app/main/CQuoteApp.h"
#include "contacts/records/CContactList.h"
#include "contacts/records/CustomerRegistry.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "ui/dialogs/StandardDialogs.h"

void CQuoteApp::UpdateCustRec(CCustomer* customer) { custregistry::UpdateCustRec(customer); }

void CQuoteApp::AddCustomer(CCustomer* customer, bool handOver) { custregistry::AddCustomer(customer, handOver); }

void CQuoteApp::DeleteCustomer(CCustomer* customer) { custregistry::DeleteCustomer(customer); }

void CQuoteApp::CustWindClosed(CCustomer* customer) { custregistry::CustWindClosed(customer); }

// ---- The contact list.

void CQuoteApp::OpenCustList(bool show) {
  if (openingContactList) Failure(kFailCancelled, 0);
  if (CContactList* open = ContactList()) {
    if (show && open->GetWindow()) open->GetWindow()->Select();
    return;
  }
  openingContactList = true;
  auto* list = new CContactList;
  try {
    if (!show) list->SetHidden(true);
    list->OpenWindow();
  } catch (const CException& e) {
    openingContactList = false;
    constexpr short kMemFullErr = -108;
    if (e.Code() != kMemFullErr) {
      delete list;
      throw;
    }
    constexpr short kListMessages = 2073;
    constexpr short kNoMemoryForList = 26;
    AlertDialogString(kListMessages, kNoMemoryForList);
    try {
      // What was read so far is worth keeping when the index can be written.
      if (list->GetChangedCustomer() || !list->GetFile()) (void)list->SaveMyFile();
    } catch (const CException&) {
    }
    delete list;
    Failure(kFailCancelled, 0);
  }
  openingContactList = false;
}
