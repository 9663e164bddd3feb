/*
 * Turns the kernel's mount table into a cached list of volumes and answers look-ups by number,
 * name or path. One process-wide table holds the list, and its mutex is held whenever the list is
 * read or replaced. ParseMountInfo filters the text, Reload keeps the entries that are reachable
 * folders and numbers them, and the look-ups scan the result. A miss by number or name reads the
 * mounts again, while GetVolumes and GetVolumeOfPath use the list already loaded.
 */
#include "platform/files/Volumes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace plat {

namespace {

// File systems that hold no user files: listing them as volumes would only
// give names that clash with real ones.
constexpr std::array kPseudoFileSystems = {
    std::string_view("proc"),       std::string_view("sysfs"),      std::string_view("devpts"),
    std::string_view("devtmpfs"),   std::string_view("cgroup"),     std::string_view("cgroup2"),
    std::string_view("securityfs"), std::string_view("debugfs"),    std::string_view("tracefs"),
    std::string_view("pstore"),     std::string_view("bpf"),        std::string_view("mqueue"),
    std::string_view("hugetlbfs"),  std::string_view("configfs"),   std::string_view("fusectl"),
    std::string_view("binfmt_misc"), std::string_view("autofs"),    std::string_view("nsfs"),
    std::string_view("efivarfs"),   std::string_view("rpc_pipefs"), std::string_view("selinuxfs"),
};

// mountinfo writes space, tab, newline and backslash in a path as \ooo.
std::string Unescape(std::string_view field) {
  auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // All three octal digits must be present, or the backslash is copied as it stands. "\040"
    // gives 0*64 + 4*8 + 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += field[i];
  }
  return out;
}

// Folds ASCII letters only; other bytes, such as those of accented UTF-8 letters, must match
// exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

struct VolumeTable {
  std::mutex lock;
  std::vector<VolumeInfo> volumes;
  std::map<std::filesystem::path, SInt16> numbers;  // kept for the whole run
  // Counts down from -1, which leaves 0 free to mean the current folder's volume in
  // GetVolumeByRefNum.
  SInt16 nextNumber = -1;
  bool loaded = false;

  // Takes no lock itself: the caller must already hold it.
  void Reload() {
    std::ifstream in("/proc/self/mountinfo");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<VolumeInfo> fresh;
    for (const auto& m : ParseMountInfo(text.str())) {
      struct stat st {};
      // Drops mount points that cannot be reached and single files mounted over other files.
      if (stat(m.mountPoint.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      // A later mount over the same point hides the earlier one.
      std::erase_if(fresh, [&](const VolumeInfo& v) { return v.mountPoint == m.mountPoint; });
      VolumeInfo v;
      v.mountPoint = m.mountPoint;
      v.device = UInt64(st.st_dev);
      v.name = m.mountPoint == "/" ? std::string(kRootVolumeName) : m.mountPoint.filename().string();
      auto found = numbers.find(m.mountPoint);
      // The first new mount point gets -1, the next -2. Entries are not removed on unmounting, so
      // a volume mounted there again gets its old number back.
      if (found == numbers.end()) found = numbers.emplace(m.mountPoint, nextNumber--).first;
      v.vRefNum = found->second;
      fresh.push_back(std::move(v));
    }
    volumes = std::move(fresh);
    loaded = true;
  }

  // Searches the cached list first and reloads once before giving up. `match` runs with the lock
  // held, so it must not call the functions that take it. `out` may be null to test for existence
  // alone.
  template <typename Match>
  OSErr Find(Match match, VolumeInfo* out) {
    std::lock_guard guard(lock);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!loaded || attempt == 1) Reload();
      for (const auto& v : volumes) {
        if (match(v)) {
          if (out) *out = v;
          return noErr;
        }
      }
    }
    return nsvErr;
  }
};

VolumeTable& Table() {
  static VolumeTable table;
  return table;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
  std::vector<MountEntry> entries;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::vector<std::string> parts;
    std::string part;
    while (fields >> part) parts.push_back(part);
    // The number of optional fields before the dash varies, so the type is found from the dash and
    // not by a fixed index.
    auto dash = std::find(parts.begin(), parts.end(), "-");
    // id, parent, device, root, mount point, options … "-" type source …
    if (parts.size() < 5 || dash == parts.end() || dash + 1 == parts.end()) continue;
    std::string type = *(dash + 1);
    if (std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), type) != kPseudoFileSystems.end())
      continue;
    // Decoded only after the split, since a decoded space would have cut the path in two.
    std::string point = Unescape(parts[4]);
    if (point.empty() || point[0] != '/') continue;
    entries.push_back({point, type});
  }
  return entries;
}

std::vector<VolumeInfo> GetVolumes() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  if (!t.loaded) t.Reload();
  return t.volumes;
}

OSErr GetVolumeByRefNum(SInt16 vRefNum, VolumeInfo* out) {
  if (vRefNum == 0) {
    std::error_code ec;
    // Links are resolved first because GetVolumeOfPath compares paths as text. That call takes the
    // lock itself, so none is held here.
    auto here = std::filesystem::canonical(std::filesystem::current_path(ec), ec);
    if (ec) return nsvErr;
    return GetVolumeOfPath(here, out);
  }
  return Table().Find([&](const VolumeInfo& v) { return v.vRefNum == vRefNum; }, out);
}

OSErr GetVolumeByName(std::string_view name, VolumeInfo* out) {
  // "Data:" becomes "Data"; a lone ":" becomes empty and is refused.
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.empty()) return nsvErr;
  return Table().Find([&](const VolumeInfo& v) { return EqualIgnoringCase(v.name, name); }, out);
}

OSErr GetVolumeOfPath(const std::filesystem::path& canonicalPath, VolumeInfo* out) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  if (!t.loaded) t.Reload();
  const std::string path = canonicalPath.string();
  const VolumeInfo* best = nullptr;
  for (const auto& v : t.volumes) {
    const std::string point = v.mountPoint.string();
    // The slash after the prefix keeps "/mnt/a" from claiming "/mnt/ab/x". "/" needs its own case,
    // as the character after it is not a slash.
    bool holds = point == "/" || path == point ||
                 (path.size() > point.size() && path.compare(0, point.size(), point) == 0 &&
                  path[point.size()] == '/');
    // For "/home/u/f", "/home" (5 characters) beats "/" (1). `best` points into the shared list,
    // so it is copied out before the lock is released.
    if (holds && (!best || point.size() > best->mountPoint.string().size())) best = &v;
  }
  if (!best) return nsvErr;
  if (out) *out = *best;
  return noErr;
}

}  // namespace plat
