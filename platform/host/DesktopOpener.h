#pragma once
// Opening a file in the desktop's own application: the opener command
// (xdg-open by default) is started with the file's absolute path as its
// one argument, never through a shell, and is not waited for.
//
// The command is a setting. Tests give it a record to fill instead of
// starting anything.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

// The error answered when no application is registered for the file's
// type, or no opener exists.
inline constexpr OSErr kNoDesktopApplicationErr = -10814;

struct DesktopOpenerSetting {
  // A program name looked up on $PATH, or an absolute path.
  std::string command = "xdg-open";
  // When set, each call's argument vector is appended here and nothing runs.
  std::vector<std::vector<std::string>>* record = nullptr;
};

void SetDesktopOpener(const DesktopOpenerSetting& setting);
const DesktopOpenerSetting& GetDesktopOpener();

// Hands the file to the desktop. paramErr for a path that is not absolute,
// permErr for content that would run a program (IsExecutableContent),
// fnfErr when the file is missing, kNoDesktopApplicationErr when no
// application is registered for its type or the opener is missing.
OSErr OpenWithDesktop(const std::filesystem::path& file);

}  // namespace plat
