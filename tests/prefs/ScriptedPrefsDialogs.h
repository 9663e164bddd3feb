#pragma once
// What the preference records ask of their dialogs, answered by a script:
// the passwords typed in turn, the plug-in picked, the window accepted or
// not. The dialogs themselves are driven in tests/prefs/window.

#include <string>
#include <vector>

#include "framework/core/Failures.h"
#include "prefs/PrefsDialogs.h"

namespace prefstest {

class ScriptedPrefsDialogs : public PrefsDialogs {
 public:
  ScriptedPrefsDialogs() { gPrefsDialogs = this; }
  ~ScriptedPrefsDialogs() override {
    if (gPrefsDialogs == this) gPrefsDialogs = nullptr;
  }

  void RunFirstStartChoice(CApplPrefs*, short* region, CString* language) override {
    ++choices;
    if (cancelChoice) Failure(kFailCancelled, 0);
    if (chosenRegion) *region = chosenRegion;
    *language = chosenLanguage.c_str();
  }
  // Up to three of the typed texts, as the dialog allows.
  bool AskPassword(const CString& userName, const std::function<bool(std::string_view)>& check) override {
    prompts.emplace_back(static_cast<const char*>(userName));
    for (int tries = 0; tries < 3 && next < typed.size(); ++tries)
      if (check(typed[next++])) return true;
    return false;
  }
  long ChoosePlugin(const std::vector<std::string>& names, bool* remember) override {
    offered = names;
    rememberShown = *remember;
    *remember = rememberChoice;
    return choice;
  }
  bool ShowPreferencesWindow(unsigned long* changes) override {
    ++windows;
    if (duringWindow) duringWindow();
    *changes |= windowBits;
    return accept;
  }

  int choices = 0;
  bool cancelChoice = false;
  short chosenRegion = 0;
  std::string chosenLanguage;
  std::vector<std::string> typed;
  std::size_t next = 0;
  std::vector<std::string> prompts;
  std::vector<std::string> offered;
  bool rememberShown = false;
  bool rememberChoice = true;
  long choice = 0;
  int windows = 0;
  std::function<void()> duringWindow;
  unsigned long windowBits = 0;
  bool accept = true;
};

}  // namespace prefstest
