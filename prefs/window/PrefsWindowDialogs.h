#pragma once
// The dialogs the preference records show, for the application to install
// as gPrefsDialogs: the first-start choice, the program password and the
// plug-in choice, and the preferences window.

#include "prefs/PrefsDialogs.h"

class PrefsWindowDialogs : public PrefsDialogs {
 public:
  void RunFirstStartChoice(CApplPrefs* prefs, short* region, CString* language) override;
  bool AskPassword(const CString& userName, const std::function<bool(std::string_view typed)>& check) override;
  long ChoosePlugin(const std::vector<std::string>& names, bool* remember) override;
  bool ShowPreferencesWindow(unsigned long* changes) override;
};
