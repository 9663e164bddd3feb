#pragma once
// A contact-group file written as the program writes one, for the drives
// that start from customers already listed.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "contacts/records/CAddress.h"
#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/AppGlobals.h"
#include "platform/files/Files.h"
#include "util/files/FileRefs.h"

namespace programtest {

struct Listed {
  const char* name;
  const char* postCode;
  const char* town;
  const char* state;
  const char* phone;
  const char* code = nullptr;  // the customer's own number, where it has one
};

// The group file holding the customers, one address each.
inline void WriteContactGroup(const std::filesystem::path& path, const std::vector<Listed>& customers) {
  const OSType signature = gSignature;
  gSignature = kCustCreator;
  plat::FSSpec spec{};
  (void)plat::PathToFSSpec(path, &spec);
  {
    CMultiUserDoc group(0, 0, kGroupFileType);
    group.SetBuildsWindow(false);
    ASSERT_TRUE(group.DoSaveAs(&spec));
  }
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  long sub = 1;
  for (const Listed& c : customers) {
    auto* customer = new CCustomer(&ref, sub++, false);
    customer->SetDataDepth(kCustDepthFull);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName(c.name);
    if (c.code) customer->SetCode(CString(c.code));
    if (customer->GetNumAddresses() == 0) customer->GetNewAddress();
    CAddress* address = customer->GetAddressByIndex(1);
    address->SetPostCode(c.postCode);
    address->SetTown(c.town);
    address->SetState(c.state);
    address->SetPhone(c.phone);
    customer->SetDefaultAddrID(address->GetResID());
    ASSERT_TRUE(doc.DoSaveAs(&spec));
  }
  gSignature = signature;
}

}  // namespace programtest
