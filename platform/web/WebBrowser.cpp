/*
 * Finds the opener program, starts it with the address and blocks until it exits, turning failure
 * at any step into an OSErr.
 */
#include "platform/web/WebBrowser.h"

#include <string>
#include <vector>

#include "platform/processes/Spawn.h"

namespace plat {

OSErr OpenWebAddress(std::string_view address) {
  const std::filesystem::path opener = FindOnPath("xdg-open");
  if (opener.empty()) return fnfErr;
  pid_t pid = 0;
  if (OSErr err = SpawnProgram(opener, {"xdg-open", std::string(address)}, {}, &pid)) return err;
  return WaitForProgram(pid) == 0 ? noErr : ioErr;
}

}  // namespace plat
