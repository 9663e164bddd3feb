/*
 * Checks a file, then starts the configured opener on it or merely records the call. Both ways
 * pass the same checks first, so a recorded call meets the same refusals as a real one. The
 * setting is shared by the whole process without a lock, so it must not be changed while another
 * thread opens a file.
 */
#include "platform/host/DesktopOpener.h"

#include <sys/wait.h>

#include <thread>

#include "platform/files/DesktopApps.h"
#include "platform/processes/Spawn.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

DesktopOpenerSetting& Setting() {
  static DesktopOpenerSetting setting;
  return setting;
}

}  // namespace

void SetDesktopOpener(const DesktopOpenerSetting& setting) { Setting() = setting; }
const DesktopOpenerSetting& GetDesktopOpener() { return Setting(); }

OSErr OpenWithDesktop(const fs::path& file) {
  // A relative name could read as an option of the opener ("-x.txt").
  if (!file.is_absolute()) return paramErr;
  std::error_code ec;
  if (!fs::exists(file, ec)) return fnfErr;
  if (IsExecutableContent(file)) return permErr;
  if (DefaultApplicationFor(MimeTypeForName(file.filename().string())).empty()) return kNoDesktopApplicationErr;
  const DesktopOpenerSetting& setting = Setting();
  std::vector<std::string> argv{setting.command, file.string()};
  if (setting.record) {
    setting.record->push_back(std::move(argv));
    return noErr;
  }
  // A command containing a slash is taken as a path and skips the $PATH search.
  const fs::path opener = setting.command.find('/') != std::string::npos ? fs::path(setting.command)
                                                                         : FindOnPath(setting.command);
  if (opener.empty()) return kNoDesktopApplicationErr;
  pid_t pid = 0;
  // The file was found above, so fnfErr here is taken to mean the opener and is translated, lest
  // the caller think the document missing.
  if (OSErr err = SpawnProgram(opener, argv, {}, &pid)) return err == fnfErr ? kNoDesktopApplicationErr : err;
  // Not waited for; a thread only reaps it so that it leaves no zombie.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return noErr;
}

}  // namespace plat
