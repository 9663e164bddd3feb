/*
 * Builds a domain's list of sounds folders from fixed paths and the environment, read afresh at
 * each call. Candidates pass through one check that drops folders that are missing or already
 * listed, so the order in which they are tried is the order of the result.
 */
#include "platform/sound/SoundFolders.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

void AddIfFolder(std::vector<fs::path>* out, const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  if (std::find(out->begin(), out->end(), folder) == out->end()) out->push_back(folder);
}

}  // namespace

std::vector<fs::path> SoundFolders(SInt16 domain) {
  std::vector<fs::path> folders;
  if (domain == kSystemDomain) {
    AddIfFolder(&folders, "/usr/share/sounds");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      // The last entry, with no colon after it, takes the rest of the list. In "/a::rel:/b" the
      // empty and the relative entry are skipped, leaving /a/sounds and /b/sounds.
      const std::string_view entry = list.substr(0, colon);
      if (!entry.empty() && entry.front() == '/') AddIfFolder(&folders, fs::path(entry) / "sounds");
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  } else if (domain == kLocalDomain) {
    const char* home = std::getenv("XDG_DATA_HOME");
    if (home && home[0] == '/') {
      AddIfFolder(&folders, fs::path(home) / "sounds");
    } else if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
      AddIfFolder(&folders, fs::path(h) / ".local/share/sounds");
    }
  }
  return folders;
}

}  // namespace plat
