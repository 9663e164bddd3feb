#include "contacts/records/NewCustomer.h"

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "framework/core/CException.h"

CCustInfo* MakeNewCustomerDoc(const FileRef* groupFile) {
  auto* customer = new CCustomer(false);
  try {
    if (groupFile) customer->SetFileSpec(groupFile, kNewCustSubFileID);
    customer->SetDataDepth(kCustDepthFull);
    customer->AddDefaultProps(true);
    CBaseDoc* doc = customer->OpenInfoDoc(nullptr, true);
    return doc ? static_cast<CCustInfo*>(doc->GetBasedOn(kClassCCustInfo)) : nullptr;
  } catch (const CException&) {
    delete customer;
    throw;
  }
}
