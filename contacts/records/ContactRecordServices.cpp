/*
 * Each call looks up the locale or the preference record afresh and keeps no pointer, so answers
 * change as soon as either appears or goes.
 */
#include "contacts/records/ContactRecordServices.h"

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "prefs/CLocale.h"

namespace {

// Null while the application or its properties document is absent, so callers test it.
CUserPrefsBase* LocalUserPrefs() {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return props ? props->GetUserPrefs() : nullptr;
}

}  // namespace

short CurrentRegion() {
  CLocale* locale = CLocale::Current();
  return locale ? locale->GetRegion() : 0;
}

bool CurrentRegionFlag(short flag) {
  CLocale* locale = CLocale::Current();
  return locale && locale->GetRegionFlag(flag);
}

bool CurrentUserSwitch(unsigned char word, unsigned long mask) {
  if (CUserPrefsBase* prefs = LocalUserPrefs()) return prefs->GetPrefAttr(word, mask);
  // A new record's word 1 takes 0x4 from region flag 1; the contact records
  // ask no other switch.
  if (word == 1 && mask == 0x4) return CurrentRegionFlag(kRegionFlagStateLine);
  // The mask is compared whole: without a record, word 1 with mask 0x6 gives false even where 0x4
  // would give true.
  return false;
}

CString CurrentUserName() {
  CUserPrefsBase* prefs = LocalUserPrefs();
  return prefs ? prefs->GetUserName() : CString();
}
