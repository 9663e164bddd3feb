#pragma once
// The customer-summary updates that synchronisation queues: a customer's
// file is read without a window, its last contacts derived again, its
// automatic to-dos checked, and its header and summary record written.

#include "documents/shared/CCheckSharedFile.h"

class CCustomerSummaryUpdater : public CCustomerSummaryService {
 public:
  // The application's to-do document is open.
  bool HasToDoDocument() override;
  // Fails as opening or saving the file fails; the document and its
  // customer are gone on every path.
  void UpdateCustomerSummary(const plat::FSSpec& spec, long subFileID) override;
};
