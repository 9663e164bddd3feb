#include "platform/files/DesktopApps.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <optional>
#include <set>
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

// The value of `key` in the [Desktop Entry] group of an application's
// .desktop file; empty when the entry cannot be read or has none.
std::string DesktopEntryValue(std::string_view desktopId, std::string_view key) {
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
    if (inEntry && l.size() > key.size() && l.starts_with(key) && l[key.size()] == '=')
      return std::string(Trim(l.substr(key.size() + 1)));
  }
  return {};
}

// Calls add(type, ids) for each "type=id;id;" line of one section of one
// mimeapps.list.
template <typename Add>
void ForEachAssociation(const fs::path& file, std::string_view section, Add add) {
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
    const std::size_t eq = l.find('=');
    if (inSection && eq != std::string_view::npos) add(Trim(l.substr(0, eq)), Trim(l.substr(eq + 1)));
  }
}

// The ids listed for a type in one section of one mimeapps.list.
std::vector<std::string> ListedApps(const fs::path& file, std::string_view section, std::string_view mimeType) {
  std::vector<std::string> out;
  ForEachAssociation(file, section, [&](std::string_view type, std::string_view ids) {
    if (type != mimeType) return;
    while (!ids.empty()) {
      const std::size_t semi = ids.find(';');
      const std::string_view id = Trim(ids.substr(0, semi));
      if (!id.empty()) out.emplace_back(id);
      if (semi == std::string_view::npos) break;
      ids.remove_prefix(semi + 1);
    }
  });
  return out;
}

// One "weight:type:pattern[:flags]" line of a globs2 file that matches a
// name. Patterns compare without case unless marked case-sensitive.
struct GlobMatch {
  std::string type;
  int weight = 0;
  std::size_t patternLength = 0;
};

std::optional<GlobMatch> MatchGlobLine(const std::string& line, const std::string& lowerName,
                                       const std::string& plainName) {
  if (line.empty() || line.front() == '#') return std::nullopt;
  const std::size_t c1 = line.find(':');
  const std::size_t c2 = c1 == std::string::npos ? c1 : line.find(':', c1 + 1);
  if (c2 == std::string::npos) return std::nullopt;
  const std::size_t c3 = line.find(':', c2 + 1);
  const std::string pattern = line.substr(c2 + 1, c3 == std::string::npos ? std::string::npos : c3 - c2 - 1);
  const bool caseSensitive = c3 != std::string::npos && line.find("cs", c3 + 1) != std::string::npos;
  const std::string pat = caseSensitive ? pattern : Lower(pattern);
  if (fnmatch(pat.c_str(), (caseSensitive ? plainName : lowerName).c_str(), FNM_NOESCAPE) != 0) return std::nullopt;
  return GlobMatch{line.substr(c1 + 1, c2 - c1 - 1), std::atoi(line.substr(0, c1).c_str()), pattern.size()};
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
      std::optional<GlobMatch> match = MatchGlobLine(line, lowerName, plainName);
      if (!match) continue;
      if (match->weight > bestWeight || (match->weight == bestWeight && match->patternLength > bestLength)) {
        best = std::move(match->type);
        bestWeight = match->weight;
        bestLength = match->patternLength;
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

std::string ApplicationDisplayName(std::string_view desktopId) { return DesktopEntryValue(desktopId, "Name"); }

std::string DesktopApplicationNameFor(std::string_view fileName) {
  return ApplicationDisplayName(DefaultApplicationFor(MimeTypeForName(fileName)));
}

namespace {

// The kinds the desktop runs rather than shows: executables, scripts,
// archives of code and desktop entries. Every type that the database
// derives from one of them (its sub-class chain) counts as one, so a type
// the database learns later is refused without a change here.
constexpr std::string_view kRunnableRoots[] = {
    "application/x-executable",         "application/x-sharedlib",
    "application/x-ms-dos-executable",  "application/vnd.microsoft.portable-executable",
    "application/x-msdownload",         "application/x-msdos-program",
    "application/x-shellscript",        "application/x-java-archive",
    "application/x-msi",                "application/x-java-jnlp-file",
    "application/x-desktop",
};

// The aliases and sub-class chains of every data folder's database: a
// folder's own types add to the others' rather than hide them, so that a
// user's database cannot make a program look like a document.
struct MimeRelations {
  std::map<std::string, std::string, std::less<>> aliasOf;
  std::multimap<std::string, std::string, std::less<>> parentsOf;
};

// Each line of such a table is two types separated by one space.
template <typename Add>
void ReadTypePairs(const fs::path& file, Add add) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    if (line.empty() || line.front() == '#' || space == std::string::npos) continue;
    add(line.substr(0, space), std::string(Trim(std::string_view(line).substr(space + 1))));
  }
}

MimeRelations ReadMimeRelations() {
  MimeRelations out;
  for (const fs::path& folder : DataFolders()) {
    ReadTypePairs(folder / "mime" / "aliases",
                  [&](std::string alias, std::string type) { out.aliasOf.emplace(std::move(alias), std::move(type)); });
    ReadTypePairs(folder / "mime" / "subclasses", [&](std::string type, std::string parent) {
      out.parentsOf.emplace(std::move(type), std::move(parent));
    });
  }
  return out;
}

std::string Canonical(const MimeRelations& relations, std::string_view type) {
  const auto it = relations.aliasOf.find(type);
  return it != relations.aliasOf.end() ? it->second : std::string(type);
}

bool DerivesFromRunnable(const MimeRelations& relations, std::string_view mimeType) {
  std::vector<std::string> pending{Canonical(relations, mimeType)};
  std::set<std::string> seen;
  while (!pending.empty()) {
    std::string type = std::move(pending.back());
    pending.pop_back();
    if (type.empty() || !seen.insert(type).second) continue;
    // Types compare without case, but the database's tables keep theirs.
    if (std::find(std::begin(kRunnableRoots), std::end(kRunnableRoots), Lower(type)) != std::end(kRunnableRoots))
      return true;
    const auto [first, last] = relations.parentsOf.equal_range(type);
    for (auto it = first; it != last; ++it) pending.push_back(Canonical(relations, it->second));
  }
  return false;
}

// Every type that any folder's patterns give a name, whatever their weight:
// the desktop may settle on any of them.
std::vector<std::string> AllMimeTypesForName(std::string_view name) {
  std::vector<std::string> out;
  if (name.empty()) return out;
  const std::string lowerName = Lower(name);
  const std::string plainName(name);
  for (const fs::path& folder : DataFolders()) {
    std::ifstream in(folder / "mime" / "globs2");
    std::string line;
    while (std::getline(in, line))
      if (std::optional<GlobMatch> match = MatchGlobLine(line, lowerName, plainName)) out.push_back(match->type);
  }
  return out;
}

// The program an application's entry starts: the first word of its Exec
// line, without its folder, so that two entries of one interpreter match.
std::string ApplicationProgram(std::string_view desktopId) {
  const std::string exec = DesktopEntryValue(desktopId, "Exec");
  std::string_view command = exec;
  if (!command.empty() && command.front() == '"') command = command.substr(1, command.find('"', 1) - 1);
  command = command.substr(0, command.find(' '));
  return fs::path(command).filename().string();
}

// The applications the desktop runs programs with: those it takes for a
// runnable type, by entry and by the program they start. A document whose
// own default application is one of them would be run by it too.
bool IsInterpreter(const MimeRelations& relations, std::string_view desktopId) {
  if (desktopId.empty()) return false;
  const std::string program = ApplicationProgram(desktopId);
  std::set<std::string, std::less<>> asked;
  bool interpreter = false;
  for (std::string_view section : {"Default Applications", "Added Associations"})
    for (const fs::path& file : MimeAppsFiles())
      ForEachAssociation(file, section, [&](std::string_view type, std::string_view) {
        if (interpreter || !asked.emplace(type).second || !DerivesFromRunnable(relations, type)) return;
        const std::string runner = DefaultApplicationFor(type);
        interpreter = runner == desktopId || (!program.empty() && ApplicationProgram(runner) == program);
      });
  return interpreter;
}

}  // namespace

bool IsExecutableMimeType(std::string_view mimeType) { return DerivesFromRunnable(ReadMimeRelations(), mimeType); }

bool IsExecutableContent(const fs::path& path) {
  const std::string name = path.filename().string();
  if (Lower(fs::path(name).extension().string()) == ".desktop") return true;
  const MimeRelations relations = ReadMimeRelations();
  for (const std::string& type : AllMimeTypesForName(name))
    if (DerivesFromRunnable(relations, type) || IsInterpreter(relations, DefaultApplicationFor(type))) return true;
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
