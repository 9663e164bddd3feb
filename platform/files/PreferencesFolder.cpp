/*
 * Settles where the preferences live and makes that folder on demand. A path set through
 * SetPreferencesFolder wins; while gFolder is empty, the environment is read afresh at each call.
 */
#include "platform/files/PreferencesFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

namespace plat {

namespace {

std::mutex gFolderLock;
std::filesystem::path gFolder;

std::filesystem::path EnvironmentFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "vendiquill";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && home[0] ? home : "/tmp") / ".config/vendiquill";
}

}  // namespace

std::filesystem::path PreferencesFolderPath() {
  std::lock_guard lock(gFolderLock);
  return gFolder.empty() ? EnvironmentFolder() : gFolder;
}

OSErr FindPreferencesFolder(std::filesystem::path* folder) {
  const std::filesystem::path path = PreferencesFolderPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // Only the last folder gets mode 0700; missing parents are made with the usual rights. An
    // error here is left to mkdir, which then fails for want of a parent.
    std::filesystem::create_directories(path.parent_path(), ec);
    // Made private from the start: no moment where others could look in.
    if (::mkdir(path.c_str(), 0700) != 0 && !std::filesystem::is_directory(path, ec)) return fnfErr;
  }
  if (!std::filesystem::is_directory(path, ec)) return fnfErr;
  *folder = path;
  return noErr;
}

void SetPreferencesFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(gFolderLock);
  gFolder = folder;
}

}  // namespace plat
