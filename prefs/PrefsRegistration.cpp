/*
 * Gives code below the preferences its makers and setters as callbacks, so that it can build these
 * objects without knowing their classes.
 */
#include "prefs/PrefsRegistration.h"

#include "documents/office/CPricePrefsBase.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CEMailRule.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/ListFactories.h"

void RegisterPrefsClasses() {
  RegisterListFactory("CUserPrefs_emailAccountList", CUserPrefs_emailAccountList);
  RegisterListFactory("CUserPrefs_emailRuleList", CUserPrefs_emailRuleList);
  RegisterListFactory("CEMailRule_filters", CEMailRule_filters);
  RegisterListFactory("CEMailRule_actions", CEMailRule_actions);
  SetUserPrefsMaker([] { return new CUserPrefs; });
  // An office whose price preferences hold two or more taxes uses several.
  SetSeveralTaxesSetter([] {
    // The locale is looked up when the setter runs, not when it is registered; without a current
    // one nothing is set.
    if (CLocale* locale = CLocale::Current()) locale->SetRegionFlag(kRegionFlagSeveralTaxes, true);
  });
}
