#include "prefs/window/PrefsWindowDialogs.h"

#include "prefs/CApplPrefs.h"
#include "prefs/window/CCheckPass.h"
#include "prefs/window/CChoosePlugin.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/SetLocalised.h"

void PrefsWindowDialogs::RunFirstStartChoice(CApplPrefs* prefs, short* region, CString* language) {
  SetLocalised(prefs, region, language, CApplPrefs::LanguageFolder());
}

bool PrefsWindowDialogs::AskPassword(const CString& userName, const std::function<bool(std::string_view)>& check) {
  return AskProgramPassword(userName, check);
}

long PrefsWindowDialogs::ChoosePlugin(const std::vector<std::string>& names, bool* remember) {
  return ChoosePluginDialog(names, remember);
}

// The pages add their bits to the user record's own change bits, which
// the record hands in here.
bool PrefsWindowDialogs::ShowPreferencesWindow(unsigned long*) { return RunPreferencesWindow(); }
