#include "documents/shared/SaveLeftovers.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
#include <system_error>

namespace saveleftovers {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "~vq-save-";
// A machine's name as it goes into the file name: its letters, digits and
// hyphens, no longer than a host name's label may be.
constexpr std::size_t kMostHostBytes = 63;

std::string ThisHost() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "host";
  std::string kept;
  for (const char* c = name; *c && kept.size() < kMostHostBytes; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-') kept += *c;
  }
  return kept.empty() ? "host" : kept;
}

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The parts of a leftover's name; false for any other name. Names made
// before the machine was named in them have no host.
struct Parts {
  std::string host;
  long long pid = 0;
};
bool ReadName(std::string_view name, Parts* out) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return false;
  std::string_view rest = name.substr(kPrefix.size());
  const std::size_t lastDash = rest.rfind('-');
  if (lastDash == std::string_view::npos || !AllDigits(rest.substr(lastDash + 1))) return false;
  rest = rest.substr(0, lastDash);
  const std::size_t pidDash = rest.rfind('-');
  const std::string_view pid = pidDash == std::string_view::npos ? rest : rest.substr(pidDash + 1);
  if (!AllDigits(pid)) return false;
  out->host = pidDash == std::string_view::npos ? std::string() : std::string(rest.substr(0, pidDash));
  if (pidDash != std::string_view::npos && out->host.empty()) return false;
  out->pid = std::stoll(std::string(pid));
  return true;
}

bool ProcessRuns(long long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

fs::path TemporaryBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  const std::string stem = std::string(kPrefix) + ThisHost() + "-" + std::to_string(::getpid()) + "-";
  for (;;) {
    fs::path candidate = target.parent_path() / (stem + std::to_string(++counter));
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

int RemoveAbandoned(const fs::path& folder) {
  const std::string host = ThisHost();
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    Parts parts;
    if (!ReadName(it->path().filename().string(), &parts)) continue;
    std::error_code statEc;
    // A link is never followed, nor removed: it is not a file a save made.
    if (!fs::is_regular_file(fs::symlink_status(it->path(), statEc))) continue;
    const fs::file_time_type written = fs::last_write_time(it->path(), statEc);
    if (statEc) continue;
    bool abandoned = false;
    if (parts.host == host) {
      abandoned = !ProcessRuns(parts.pid) && now - written > kQuietAfter;
    } else {
      // Another machine's process cannot be asked: only time tells.
      abandoned = now - written > kAbandonedAfter;
    }
    if (abandoned && fs::remove(it->path(), statEc)) ++removed;
  }
  return removed;
}

}  // namespace saveleftovers
