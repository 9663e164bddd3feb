#include "platform/files/UserFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace plat {
namespace {

namespace fs = std::filesystem;

constexpr char kProgramName[] = "vendiquill";

// $`variable` when it holds an absolute path, else `underHome` in the home
// folder (or in /tmp when even that is unknown).
fs::path BaseFolder(const char* variable, const char* underHome) {
  if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return fs::path(xdg);
  const char* home = std::getenv("HOME");
  return fs::path(home && home[0] == '/' ? home : "/tmp") / underHome;
}

}  // namespace

fs::path UserDataFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share") / kProgramName; }

fs::path UserStateFolder() { return BaseFolder("XDG_STATE_HOME", ".local/state") / kProgramName; }

fs::path ProgramFile() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : program;
}

fs::path ProgramFolder() { return ProgramFile().parent_path(); }

bool IsSystemFolder(const fs::path& folder) {
  if (folder.empty()) return true;
  return folder.filename() == "bin" || ::access(folder.c_str(), W_OK) != 0;
}

fs::path ApplicationHomeFolder() {
  const fs::path program = ProgramFolder();
  return IsSystemFolder(program) ? UserDataFolder() : program;
}

}  // namespace plat
