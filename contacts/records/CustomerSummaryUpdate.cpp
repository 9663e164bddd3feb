#include "contacts/records/CustomerSummaryUpdate.h"

#include <memory>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "framework/core/CException.h"
#include "todo/records/CTodoDoc.h"
#include "util/files/FileRefs.h"

bool CCustomerSummaryUpdater::HasToDoDocument() { return gTodoDoc != nullptr; }

void CCustomerSummaryUpdater::UpdateCustomerSummary(const plat::FSSpec& spec, long subFileID) {
  FileRef ref{};
  FSSpec2FileRef(spec, &ref);
  auto* customer = new CCustomer(&ref, subFileID, false);
  std::unique_ptr<CCustInfo> doc;
  try {
    // The summary lists, and what else the rewritten list entry is packed
    // from: without them the summary would lose the customer's links.
    doc = std::make_unique<CCustInfo>(customer, kLoadMaskSummary | kLoadMaskEntry, false, true, true);
  } catch (const CException&) {
    delete customer;
    throw;
  }
  doc->SetAlerts(false);
  plat::FSSpec file = spec;
  doc->OpenFSFile(&file);
  customer->CalcLastMemos();
  if (gTodoDoc) gTodoDoc->CheckCustTodos(customer, true, true);
  customer->GetHeader()->SetResState(kResStateChanged, true);
  doc->SetChanged(true);
  doc->DoSave();
}
