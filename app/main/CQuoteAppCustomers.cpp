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
