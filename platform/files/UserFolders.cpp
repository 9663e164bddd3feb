#include "platform/files/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/files/Files_p.h"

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

// Makes `folder` with rights for the user alone unless a folder is there.
OSErr MakePrivateFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) return files_p::ErrnoToOSErr(errno);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return ec ? files_p::ErrnoToOSErr(ec.value()) : OSErr(dupFNErr);
  return noErr;
}

}  // namespace

fs::path UserDataFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share") / kProgramName; }

fs::path UserStateFolder() { return BaseFolder("XDG_STATE_HOME", ".local/state") / kProgramName; }

fs::path UserCacheFolder() { return BaseFolder("XDG_CACHE_HOME", ".cache") / kProgramName; }

OSErr MakeUserCacheFolder(fs::path* folder, std::string_view subfolder) {
  fs::path cache = UserCacheFolder();
  std::error_code ec;
  // The base folder is the desktop's, made with the usual rights when it
  // is missing; only our own folders in it are kept private.
  fs::create_directories(cache.parent_path(), ec);
  if (ec) return files_p::ErrnoToOSErr(ec.value());
  if (OSErr err = MakePrivateFolder(cache)) return err;
  if (!subfolder.empty()) {
    cache /= subfolder;
    if (OSErr err = MakePrivateFolder(cache)) return err;
  }
  *folder = cache;
  return noErr;
}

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
