#include "platform/files/DesktopApps.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fnmatch.h>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace plat {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Only absolute entries count: a relative one would depend on the folder
// the program was started in.
std::vector<fs::path> FolderList(const char* variable, const char* fallback) {
  std::vector<fs::path> out;
  const char* value = std::getenv(variable);
  std::string_view list = value && *value ? value : fallback;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') out.emplace_back(entry);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return out;
}

fs::path HomeFolder(const char* variable, const char* underHome) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return fs::path(home) / underHome;
  return {};
}

// Most important first.
std::vector<fs::path> DataFolders() {
  std::vector<fs::path> out;
  if (fs::path home = HomeFolder("XDG_DATA_HOME", ".local/share"); !home.empty()) out.push_back(home);
  for (fs::path& p : FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) out.push_back(std::move(p));
  return out;
}

std::vector<fs::path> ConfigFolders() {
  std::vector<fs::path> out;
  if (fs::path home = HomeFolder("XDG_CONFIG_HOME", ".config"); !home.empty()) out.push_back(home);
  for (fs::path& p : FolderList("XDG_CONFIG_DIRS", "/etc/xdg")) out.push_back(std::move(p));
  return out;
}

// Every mimeapps.list in order of precedence.
std::vector<fs::path> MimeAppsFiles() {
  std::vector<fs::path> out;
  for (const fs::path& f : ConfigFolders()) out.push_back(f / "mimeapps.list");
  for (const fs::path& f : DataFolders()) out.push_back(f / "applications" / "mimeapps.list");
  return out;
}

// The .desktop file of an id: "a-b.desktop" may also live as a/b.desktop.
fs::path DesktopFile(std::string_view id) {
  if (id.empty() || id.find('/') != std::string_view::npos || id == "." || id == "..") return {};
  for (const fs::path& folder : DataFolders()) {
    const fs::path direct = folder / "applications" / std::string(id);
    std::error_code ec;
    if (fs::is_regular_file(direct, ec)) return direct;
    std::string nested(id);
    std::replace(nested.begin(), nested.end(), '-', '/');
    const fs::path sub = folder / "applications" / nested;
    if (fs::is_regular_file(sub, ec)) return sub;
  }
  return {};
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The ids listed for a type in one section of one mimeapps.list.
std::vector<std::string> ListedApps(const fs::path& file, std::string_view section, std::string_view mimeType) {
  std::vector<std::string> out;
  std::ifstream in(file);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    const std::string_view l = Trim(line);
    if (l.empty() || l.front() == '#') continue;
    if (l.front() == '[') {
      inSection = l.size() == section.size() + 2 && l.back() == ']' && l.substr(1, section.size()) == section;
      continue;
    }
    if (!inSection) continue;
    const std::size_t eq = l.find('=');
    if (eq == std::string_view::npos || Trim(l.substr(0, eq)) != mimeType) continue;
    std::string_view ids = Trim(l.substr(eq + 1));
    while (!ids.empty()) {
      const std::size_t semi = ids.find(';');
      const std::string_view id = Trim(ids.substr(0, semi));
      if (!id.empty()) out.emplace_back(id);
      if (semi == std::string_view::npos) break;
      ids.remove_prefix(semi + 1);
    }
  }
  return out;
}

}  // namespace

std::string MimeTypeForName(std::string_view name) {
  if (name.empty()) return {};
  const std::string lowerName = Lower(name);
  const std::string plainName(name);
  std::string best;
  int bestWeight = -1;
  std::size_t bestLength = 0;
  // The first folder that has a globs2 file answers: a user's own database
  // replaces the system's rather than being mixed with it.
  for (const fs::path& folder : DataFolders()) {
    std::ifstream in(folder / "mime" / "globs2");
    if (!in) continue;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line.front() == '#') continue;
      // weight:type:pattern[:flags]
      const std::size_t c1 = line.find(':');
      if (c1 == std::string::npos) continue;
      const std::size_t c2 = line.find(':', c1 + 1);
      if (c2 == std::string::npos) continue;
      std::size_t c3 = line.find(':', c2 + 1);
      const std::string pattern = line.substr(c2 + 1, c3 == std::string::npos ? std::string::npos : c3 - c2 - 1);
      const bool caseSensitive =
          c3 != std::string::npos && line.find("cs", c3 + 1) != std::string::npos;
      int weight = std::atoi(line.substr(0, c1).c_str());
      const std::string& subject = caseSensitive ? plainName : lowerName;
      const std::string pat = caseSensitive ? pattern : Lower(pattern);
      if (fnmatch(pat.c_str(), subject.c_str(), FNM_NOESCAPE) != 0) continue;
      if (weight > bestWeight || (weight == bestWeight && pattern.size() > bestLength)) {
        best = line.substr(c1 + 1, c2 - c1 - 1);
        bestWeight = weight;
        bestLength = pattern.size();
      }
    }
    return best;
  }
  return best;
}

std::string DefaultApplicationFor(std::string_view mimeType) {
  if (mimeType.empty()) return {};
  for (const char* section : {"Default Applications", "Added Associations"})
    for (const fs::path& file : MimeAppsFiles())
      for (const std::string& id : ListedApps(file, section, mimeType))
        if (!DesktopFile(id).empty()) return id;
  return {};
}

std::string ApplicationDisplayName(std::string_view desktopId) {
  const fs::path file = DesktopFile(desktopId);
  if (file.empty()) return {};
  std::ifstream in(file);
  std::string line;
  bool inEntry = false;
  while (std::getline(in, line)) {
    const std::string_view l = Trim(line);
    if (!l.empty() && l.front() == '[') {
      inEntry = l == "[Desktop Entry]";
      continue;
    }
    if (inEntry && l.starts_with("Name=")) return std::string(Trim(l.substr(5)));
  }
  return {};
}

std::string DesktopApplicationNameFor(std::string_view fileName) {
  return ApplicationDisplayName(DefaultApplicationFor(MimeTypeForName(fileName)));
}

bool IsExecutableMimeType(std::string_view mimeType) {
  static constexpr std::string_view kinds[] = {
      "application/x-executable",      "application/x-sharedlib",
      "application/x-shellscript",     "application/x-desktop",
      "application/x-msdos-program",   "application/vnd.microsoft.portable-executable",
  };
  return std::find(std::begin(kinds), std::end(kinds), mimeType) != std::end(kinds);
}

bool IsExecutableContent(const fs::path& path) {
  const std::string name = path.filename().string();
  if (Lower(fs::path(name).extension().string()) == ".desktop") return true;
  if (IsExecutableMimeType(MimeTypeForName(name))) return true;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return false;
  if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  in.read(head, sizeof head);
  const std::streamsize got = in.gcount();
  if (got >= 2 && head[0] == '#' && head[1] == '!') return true;
  return got == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

}  // namespace plat
