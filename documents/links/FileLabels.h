#pragma once
// Finder labels: the colour index 0 to 7 kept in bits 1 to 3 of a file's
// finder flags.

#include "platform/types.h"

class CDBResObject;

// What labelling a customer inside a group file needs of the contact
// layers, which set the one instance: the customer's summary record (an
// empty object whose type and id say which record it reads) and its label.
class CCustomerSummaryLabel {
 public:
  virtual ~CCustomerSummaryLabel() = default;
  // A new, empty summary object; the caller owns it.
  virtual CDBResObject* MakeSummary() = 0;
  virtual void SetLabel(CDBResObject* summary, short label) = 0;
};
CCustomerSummaryLabel* CustomerSummaryLabel();
void SetCustomerSummaryLabel(CCustomerSummaryLabel* labels);

// The label and the creation and modification dates (seconds since 1904);
// the platform's error is raised on failure.
void GetFileDateLabelInfo(plat::FSSpec* spec, short* label, unsigned long* created, unsigned long* modified);
// Record id 0 labels the whole file, keeping every other flag bit. Any
// other id labels that customer of a group file: its summary record, kept
// in its sub-file, is rewritten and the change announced in the group
// file's history. Every failure is raised (paramErr while no contact layer
// has set the summary's label service, 37 for a customer without a summary
// or a sub-file): a label that was not written is never reported as set.
void SetFileLabelInfo(plat::FSSpec* spec, long recordID, short label);
