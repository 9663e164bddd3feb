#pragma once
// The dialogs the customer records need of the contact windows: where
// customers are stored, a new contact group, and the choice of the
// salesperson given to a selection. The dialogs sit above every record, so
// the records reach them through this small class; the contact windows
// implement it and the application sets it once when it is made. Without
// it every question answers as cancelled, so nothing is moved or changed.

#include "platform/files/Files.h"

class CCustListForms {
 public:
  virtual ~CCustListForms() = default;
  // Asks whether customers go into files of their own or into a contact
  // group, and which existing group. `ownFiles` comes in as the preset and
  // goes out as the choice; `existingGroup` goes out true when an existing
  // group was chosen, which `spec` then names. False when cancelled.
  virtual bool SaveContactWhere(plat::FSSpec* spec, bool* ownFiles, bool* existingGroup) = 0;
  // Asks for the name of a new contact-group file and creates it, empty and
  // registered; `spec` names it. False when cancelled or when it could not
  // be made (that failure is not shown).
  virtual bool SaveNewContactGroup(plat::FSSpec* spec) = 0;
  // Tells the user that the save of the contact named `name` did not
  // happen, after the question where it goes was cancelled.
  virtual void SaveCancelled(const char* name) { (void)name; }
  // The change-of-salesperson dialog. True only when accepted with a user
  // selected: `userIndex` is that user's 1-based index among the
  // properties file's users, `withHistory` whether quotes, invoices and
  // memos change too.
  virtual bool ChooseSalesperson(long* userIndex, bool* withHistory) = 0;
};

// Not owned; null clears it.
void SetCustListForms(CCustListForms* forms);
CCustListForms* GetCustListForms();
