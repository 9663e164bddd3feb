#pragma once
// The contact windows' answers to the questions customer lists ask: where
// customers go, a new contact group, the salesperson for a selection. The
// application sets one as the records' CCustListForms when it is made.

#include "contacts/records/CustListForms.h"

class CContactForms : public CCustListForms {
 public:
  bool SaveContactWhere(plat::FSSpec* spec, bool* ownFiles, bool* existingGroup) override;
  bool SaveNewContactGroup(plat::FSSpec* spec) override;
  void SaveCancelled(const char* name) override;
  // Over the properties file's users; without one there is nobody to
  // choose.
  bool ChooseSalesperson(long* userIndex, bool* withHistory) override;
};
