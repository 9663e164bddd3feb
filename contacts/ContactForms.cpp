/*
 * Passes the customer lists' questions on to free functions that do the work. Choosing a
 * salesperson first needs the application's properties document, whose users it offers; without
 * one the answer is false.
 */
#include "contacts/ContactForms.h"

#include "app/CKeelixApp.h"
#include "contacts/CChangeSalesperson.h"
#include "contacts/CSaveWhere.h"
#include "documents/office/CPropsDoc.h"

bool CContactForms::SaveContactWhere(plat::FSSpec* spec, bool* ownFiles, bool* existingGroup) {
  // Without the leading :: the name would find this method, which would call itself without end.
  return ::SaveContactWhere(spec, ownFiles, existingGroup);
}

bool CContactForms::SaveNewContactGroup(plat::FSSpec* spec) { return ::SaveNewContactGroup(spec); }

void CContactForms::SaveCancelled(const char* name) { ::TellContactNotSaved(name); }

bool CContactForms::ChooseSalesperson(long* userIndex, bool* withHistory) {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (!props) return false;
  return RunChangeSalesperson(props->Users(), userIndex, withHistory);
}
