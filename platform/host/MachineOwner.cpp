#include "platform/host/MachineOwner.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat {

std::string MachineOwnerName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    // An account the password database does not know (a container's, say):
    // the login name the session gives.
    for (const char* name : {"USER", "LOGNAME"}) {
      if (const char* value = std::getenv(name); value && *value) return value;
    }
    return {};
  }
  std::string full = found->pw_gecos ? found->pw_gecos : "";
  full = full.substr(0, full.find(','));
  if (!full.empty()) return full;
  return found->pw_name ? found->pw_name : "";
}

}  // namespace plat
