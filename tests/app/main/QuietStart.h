#pragma once
// A start of the program that asks nothing: the preference records'
// dialogs answered by a script (the first-start choice takes its defaults,
// there is no password) and a home folder of the test's own, in which the
// first run makes the office's files.

#include <cstdlib>
#include <filesystem>

#include "tests/prefs/ScriptedPrefsDialogs.h"

namespace quietstart {

// Installs itself as the records' dialogs while it lives; the application
// made meanwhile keeps it.
using QuietDialogs = prefstest::ScriptedPrefsDialogs;

// "office" in the test's own home folder, made when missing.
inline std::filesystem::path Home() {
  const char* home = std::getenv("HOME");
  std::filesystem::path folder = std::filesystem::path(home ? home : "/tmp") / "office";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace quietstart
