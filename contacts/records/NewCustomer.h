#pragma once
// A new customer of the user's making: the document the New Customer
// commands (of the application, the contact list and a contact-group
// window) open on an empty customer.

#include "util/files/FileRefs.h"

class CCustInfo;

// The sub-file id of a customer that goes into a new sub-file of its
// group file, given its own id when first saved.
constexpr long kNewCustSubFileID = -1;

// A full, empty customer with the office's default properties, shown in
// its own window document, which the caller does not own. With a group
// file the customer is saved into a new sub-file of that file instead of
// a file of its own. On failure the customer goes and the failure passes.
CCustInfo* MakeNewCustomerDoc(const FileRef* groupFile);
