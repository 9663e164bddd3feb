#pragma once
// Customer files of their own, saved as the program saves a new customer,
// for the office's next folder scan to find, and read back as saved.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "framework/app/AppGlobals.h"
#include "platform/files/Files.h"
#include "util/files/FileRefs.h"

namespace programtest {

// One file per name in `folder`, named after the customer.
inline void SaveOwnCustomerFiles(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  const OSType signature = gSignature;
  gSignature = kCustCreator;
  for (const std::string& name : names) {
    auto* customer = new CCustomer(false);
    CCustInfo doc(customer, kLoadMaskAll, false, true, true);
    customer->SetName(name.c_str());
    plat::FSSpec spec{};
    // A file still to be made: its specification comes with fnfErr.
    (void)plat::PathToFSSpec(folder / name, &spec);
    EXPECT_TRUE(doc.DoSaveAs(&spec)) << name;
  }
  gSignature = signature;
}

// A customer of `name` with one address, its contact "Ann Smith", filled by
// `fill` and saved straight into `folder`/<name>.cus; the file's path, or
// empty when the save failed.
template <class Fill>
std::filesystem::path SaveFilledCustomer(const std::filesystem::path& folder, const std::string& name, Fill fill) {
  const OSType signature = gSignature;
  gSignature = kCustCreator;
  auto* customer = new CCustomer(false);
  customer->SetDataDepth(kCustDepthFull);
  customer->SetName(name.c_str());
  if (customer->GetNumAddresses() == 0) customer->GetNewAddress();
  customer->SetWholeContact("Ann Smith", 1);
  customer->SetDefaultAddrID(customer->GetAddrIDByIndex(1));
  fill(customer);
  const std::filesystem::path path = folder / (name + ".cus");
  bool saved = false;
  {
    CCustInfo writer(customer, kLoadMaskFull, 0, 1, 1);
    writer.SetChanged(true);
    plat::FSSpec spec{};
    (void)plat::PathToFSSpec(path, &spec);
    saved = writer.DoSaveAs(&spec);
  }
  gSignature = signature;
  return saved && std::filesystem::exists(path) ? path : std::filesystem::path();
}

// The customer as its file holds it, read by a document of its own.
struct StoredCustomer {
  std::unique_ptr<CCustInfo> doc;
  CCustomer* customer = nullptr;
};
inline StoredCustomer ReadBackCustomer(const std::filesystem::path& path) {
  StoredCustomer out;
  plat::FSSpec spec{};
  EXPECT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  auto* customer = new CCustomer(&ref, 0, true);
  out.doc = std::make_unique<CCustInfo>(customer, kLoadMaskFull, 0, 1, 1);
  out.doc->OpenFSFile(&spec);
  out.customer = out.doc->GetCustObject();
  return out;
}

}  // namespace programtest
