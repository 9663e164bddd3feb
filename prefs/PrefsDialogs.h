#pragma once
// What the preference records ask of the dialogs that show them, which
// sit in a layer above every record: the first-start choice of region,
// language and interface scale, the program password, the choice among
// several plug-ins and the preferences window. The application object
// implements it and sets gPrefsDialogs; without one nothing is asked (a
// password cannot be entered then, and no choice is made).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/CString.h"

class CApplPrefs;

class PrefsDialogs {
 public:
  virtual ~PrefsDialogs() = default;
  // The first-start choice over the machine preferences' region and
  // language (both updated); raises the cancel failure when cancelled.
  virtual void RunFirstStartChoice(CApplPrefs* prefs, short* region, CString* language) = 0;
  // The password dialog, its prompt naming the user: each typed text goes
  // to `check`; true once one passes, false after three wrong ones or a
  // cancel.
  virtual bool AskPassword(const CString& userName, const std::function<bool(std::string_view typed)>& check) = 0;
  // The choice among several plug-ins: the 1-based position chosen, 0 when
  // cancelled; `remember` starts on and comes back as the user left it.
  virtual long ChoosePlugin(const std::vector<std::string>& names, bool* remember) = 0;
  // The preferences window, run modally; true when accepted, with the
  // change bits of its pages added to `changes`.
  virtual bool ShowPreferencesWindow(unsigned long* changes) = 0;
};

extern PrefsDialogs* gPrefsDialogs;
