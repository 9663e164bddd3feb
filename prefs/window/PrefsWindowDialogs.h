#pragma once
// The dialogs the preference records show, for the application to install
// as gPrefsDialogs: the first-start choice, the program password and the
// plug-in choice. The preferences window is not built yet: asking for it
// answers as cancelled and shows nothing.

#include "prefs/PrefsDialogs.h"

class PrefsWindowDialogs : public PrefsDialogs {
 public:
  void RunFirstStartChoice(CApplPrefs* prefs, short* region, CString* language) override;
  bool AskPassword(const CString& userName, const std::function<bool(std::string_view typed)>& check) override;
  long ChoosePlugin(const std::vector<std::string>& names, bool* remember) override;
  bool ShowPreferencesWindow(unsigned long* changes) override;
};
