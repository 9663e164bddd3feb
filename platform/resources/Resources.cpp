/*
 * Holds the program's resources in memory and answers look-ups by key from three layers: the
 * current open file, the language file, then the built-in set. JSON source files are parsed in
 * full before they are merged into the built-in or language map. Writable resource files are
 * decoded into numbered open states, edited in memory, and written back on update or close. One
 * mutex guards the maps, the current file and the next number, while the last error is kept per
 * thread. Look-ups hand out pointers into the maps, so a pointer lasts only as long as its entry
 * does.
 */
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "platform/files/Files.h"
#include "platform/files/FinderInfo.h"
#include "platform/files/UserFolders.h"
#include "platform/resources/ResourceFileForm_p.h"

namespace plat {
namespace {

using Key = std::pair<OSType, SInt16>;

// Not recursive: code that holds it must not call a function here that takes it, such as
// GetResource or CurResFile, or the thread would block on itself.
std::mutex gResourcesLock;
// Ordered by type and then id, so the entries of one type lie side by side and can be walked from
// lower_bound({type, -32768}), the lowest id there is.
std::map<Key, Resource> gResources;

// An open resource file of our writable form.
struct ResFileState {
  // Where WriteFork puts the whole file. It is the exact path to write, with any fork suffix
  // already added, and stays empty for a file opened from a descriptor.
  std::filesystem::path fork;
  bool writable = false;
  // Set by each edit and cleared by WriteFork once the new file is in place; closing or updating
  // an unchanged file writes nothing.
  bool changed = false;
  std::map<Key, Resource> resources;
  // For a file made by NewResourceFile: its finder information, written
  // with it.
  std::optional<FInfo> finderInfo;
};
std::map<SInt16, ResFileState> gFiles;
// The open language file's resources, searched before the built-in ones;
// closing it forgets them, which puts the built-in texts back.
std::map<Key, Resource> gLanguage;
SInt16 gCurrentFile = kApplicationResFile;
SInt16 gNextRefNum = kApplicationResFile + 1;

// The current file's resource of that key, else the application's; under gResourcesLock.
const Resource* Lookup(const Key& key) {
  if (gCurrentFile != kApplicationResFile) {
    auto file = gFiles.find(gCurrentFile);
    if (file != gFiles.end()) {
      auto it = file->second.resources.find(key);
      if (it != file->second.resources.end()) return &it->second;
    }
  }
  // A language entry hides the built-in one with the same key. A key the language file lacks falls
  // through to the built-in set, so a partial translation still finds each text.
  if (auto it = gLanguage.find(key); it != gLanguage.end()) return &it->second;
  auto it = gResources.find(key);
  return it == gResources.end() ? nullptr : &it->second;
}

// Writes the file's resources to its fork, through a new file that takes
// the old one's place, so a failed write leaves the old file whole.
OSErr WriteFork(ResFileState& file) {
  // Copied in map order, so the entries are written sorted by type and id, whatever order they
  // were added in.
  std::vector<Resource> list;
  for (const auto& [key, r] : file.resources) list.push_back(r);
  const std::string bytes = resources_p::EncodeResourceFile(list);
  std::filesystem::path temp = file.fork;
  // The temporary file sits beside the fork, because a rename can replace a file in one step only
  // within one file system.
  temp += ".new";
  {
    // The stream lives in its own block so that it is closed before the finder information is
    // written and the file is renamed.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return ioErr;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Pushes buffered bytes out now, so that a full disk shows in the check below and not in the
    // destructor, which reports nothing.
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return ioErr;
    }
  }
  // Put on the temporary file, so the file already carries its type and creator when it appears
  // under its real name. If this fails, the old file has not been touched.
  if (file.finderInfo) {
    if (const OSErr err = WriteFinderInfo(temp.c_str(), *file.finderInfo); err != noErr) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return err;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file.fork, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return ioErr;
  }
  // Reached only after the rename. A failed write leaves the mark set, and a later UpdateResFile
  // tries again.
  file.changed = false;
  return noErr;
}

// `err` is set only on failure: fnfErr when the file cannot be opened, mapReadErr when its bytes
// do not decode. An empty but whole file is a success with an empty list.
bool ReadFork(const std::filesystem::path& fork, std::vector<Resource>* out, OSErr* err) {
  std::ifstream in(fork, std::ios::binary);
  if (!in) {
    *err = fnfErr;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  if (!resources_p::DecodeResourceFile(bytes, out, &why)) {
    *err = mapReadErr;
    return false;
  }
  return true;
}
// One per thread, so a look-up on one thread cannot replace the error another thread is about to
// ask for.
thread_local OSErr tResError = noErr;

// Resources read from a file, for an open file's state.
std::map<Key, Resource> ByKey(std::vector<Resource>* list) {
  // The records are moved out, which leaves the list's entries hollow. The decoder refuses
  // repeated keys, so no entry overwrites another here.
  std::map<Key, Resource> resources;
  for (auto& r : *list) resources[{r.type, r.id}] = std::move(r);
  return resources;
}

// Keeps the file open and makes it current; its reference number. Under
// gResourcesLock.
SInt16 AddOpenFile(ResFileState opened) {
  // A long run opens more files than the numbers go: they start again
  // above the application's, past those still open, and never turn
  // negative, which callers take for a failure.
  SInt16 refNum = 0;
  do {
    // 32767 itself is never given out: after 32766 the counter stands at 32767 and is set back
    // here, so the increment below cannot run past a signed 16-bit number.
    if (gNextRefNum <= kApplicationResFile || gNextRefNum == 32767) gNextRefNum = kApplicationResFile + 1;
    refNum = gNextRefNum++;
  } while (gFiles.count(refNum));
  gFiles.emplace(refNum, std::move(opened));
  gCurrentFile = refNum;
  tResError = noErr;
  return refNum;
}

// Passes the pointer through and records the outcome, so a null result and resNotFound go
// together.
const Resource* Found(const Resource* r) {
  tResError = r ? noErr : resNotFound;
  return r;
}

// Type and id are checked first because the later messages quote them. On failure `out` may be
// half filled; the caller drops it.
bool ParseEntry(const nlohmann::json& e, Resource& out, std::string& why) {
  if (!e.is_object()) {
    why = "an entry is not an object";
    return false;
  }
  auto type = e.find("type");
  if (type == e.end() || !type->is_string() || type->get_ref<const std::string&>().size() != 4) {
    why = "an entry's \"type\" is not four characters";
    return false;
  }
  auto id = e.find("id");
  // Checked before the cast to 16 bits: 40000 would otherwise wrap to -25536 and land on another
  // resource's id.
  if (id == e.end() || !id->is_number_integer() || id->get<long>() < -32768 || id->get<long>() > 32767) {
    why = "the " + type->get<std::string>() + " entry's \"id\" is not a 16-bit number";
    return false;
  }
  out.type = FourCCFrom(type->get<std::string>());
  out.id = SInt16(id->get<long>());
  if (auto name = e.find("name"); name != e.end()) {
    if (!name->is_string()) {
      why = "the " + type->get<std::string>() + " " + std::to_string(out.id) + " entry's \"name\" is not text";
      return false;
    }
    out.name = name->get<std::string>();
  }
  // An entry without "data" keeps null, which is allowed except for the string lists checked next.
  if (auto data = e.find("data"); data != e.end()) out.data = *data;
  // GetIndString reads the items as strings without looking at their kind, so a list with a number
  // in it has to be refused here. A string list with no data at all is refused too.
  if (out.type == FourCC("STR#")) {
    bool ok = out.data.is_array() &&
              std::all_of(out.data.begin(), out.data.end(), [](const auto& s) { return s.is_string(); });
    if (!ok) {
      why = "string list " + std::to_string(out.id) + " is not an array of strings";
      return false;
    }
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

namespace {

std::string KeyText(const Key& key) {
  return FourCCString(key.first) + " " + std::to_string(key.second);
}

// Reads one source file; on failure `message` says which file and why.
OSErr ParseSourceFile(const std::filesystem::path& file, std::vector<Resource>* entries, std::string* message) {
  std::ifstream in(file);
  if (!in) {
    if (message) *message = file.string() + ": cannot be read";
    return fnfErr;
  }
  // With exceptions off, bad JSON comes back as a discarded value, which the first test below
  // turns into a message.
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  std::string why;
  if (doc.is_discarded()) {
    why = "not valid JSON";
  } else if (!doc.is_array()) {
    why = "not an array of resource entries";
  } else {
    // Catches a key repeated within one file. Repeats across the files of a folder are caught by
    // LoadResourceFolder.
    std::set<Key> seen;
    for (const auto& e : doc) {
      Resource r;
      if (!ParseEntry(e, r, why)) break;
      if (!seen.insert({r.type, r.id}).second) {
        why = KeyText({r.type, r.id}) + " is defined twice";
        break;
      }
      // Entries ahead of a bad one are already in the list when parsing fails, so callers must
      // check the result before using it.
      entries->push_back(std::move(r));
    }
  }
  if (!why.empty()) {
    if (message) *message = file.string() + ": " + why;
    return paramErr;
  }
  return noErr;
}

}  // namespace

OSErr LoadResourceFile(const std::filesystem::path& file, std::string* message) {
  std::vector<Resource> entries;
  if (OSErr err = ParseSourceFile(file, &entries, message)) return err;
  // Taken only after parsing succeeded, so a bad file changes nothing and reading it holds up no
  // look-up. An entry whose key is already loaded replaces the older one.
  std::lock_guard lock(gResourcesLock);
  for (auto& r : entries) gResources[{r.type, r.id}] = std::move(r);
  return noErr;
}

OSErr LoadResourceFolder(const std::filesystem::path& folder, std::string* message) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // A folder that cannot be opened gives no entries and sets `ec`, which is why the error is
  // looked at after the loop.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) {
    if (message) *message = folder.string() + ": " + ec.message();
    return fnfErr;
  }
  // Directory order is unspecified; sorting makes the first error reported the same from run to
  // run.
  std::sort(files.begin(), files.end());
  // Each resource has one owner in a folder: a second definition would
  // silently replace the first, whichever file sorts later.
  std::map<Key, std::filesystem::path> owners;
  std::vector<Resource> all;
  for (const auto& f : files) {
    std::vector<Resource> entries;
    if (OSErr err = ParseSourceFile(f, &entries, message)) return err;
    for (const Resource& r : entries) {
      // emplace leaves an existing owner in place, so on a clash `it` still names the file that
      // came first, which the message needs.
      auto [it, fresh] = owners.emplace(Key{r.type, r.id}, f);
      if (!fresh) {
        if (message)
          *message = KeyText(it->first) + " is defined in both " + it->second.string() + " and " + f.string();
        return paramErr;
      }
    }
    std::move(entries.begin(), entries.end(), std::back_inserter(all));
  }
  // Merging waits until the whole folder has passed, so an error in the last file leaves the
  // loaded resources as they were.
  std::lock_guard lock(gResourcesLock);
  for (auto& r : all) gResources[{r.type, r.id}] = std::move(r);
  return noErr;
}

std::filesystem::path ApplicationResourceFolder() {
  namespace fs = std::filesystem;
  const fs::path program = ProgramFolder();
  if (!program.empty()) {
    // Beside the program (a copy kept with the office's files), then where
    // an installation puts them (PREFIX/bin and PREFIX/share/vendiquill).
    for (const fs::path& folder : {program / "resources", program.parent_path() / "share/vendiquill/resources"}) {
      std::error_code ec;
      // The error is dropped on purpose: a folder that cannot be examined counts as absent, and
      // the search goes on to the next place.
      if (fs::is_directory(folder, ec)) return folder;
    }
  }
  // A build runs from the source tree's resources.
  return SourceResourceFolder();
}

// Accepts a single path component. The NUL test matters because a string_view can carry one, while
// a path handed to the system ends at it.
bool IsLanguageName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

namespace {
bool IsLanguageFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const std::string name = file.filename().string();
  const FInfo info = ReadFinderInfo(file.c_str(), name);
  // The finder type decides when there is one. The extension counts only for a file with type 0,
  // so a file marked as another type is left out even if its extension fits.
  return info.fdType == kLanguageFileType || (info.fdType == 0 && file.extension() == kLanguageExtension);
}
}  // namespace

// Sorted, so OpenLanguageFile picks the same file each time when two match. A folder that cannot
// be opened gives an empty list.
std::vector<std::filesystem::path> LanguageFiles(const std::filesystem::path& langFolder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(langFolder, ec))
    if (IsLanguageFile(entry.path())) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The name may be given with or without its extension, and the first match in sorted order wins.
// Comparing against the listed files means the name is never joined to the folder to form a path.
OSErr OpenLanguageFile(const std::filesystem::path& langFolder, std::string_view name, std::string* message) {
  if (!IsLanguageName(name)) {
    if (message) *message = "not a language file's name";
    return bdNamErr;
  }
  std::filesystem::path found;
  for (const std::filesystem::path& file : LanguageFiles(langFolder))
    if (file.filename().string() == name || file.stem().string() == name) {
      found = file;
      break;
    }
  if (found.empty()) {
    if (message) *message = std::string(name) + ": no such language file";
    return fnfErr;
  }
  std::vector<Resource> entries;
  if (OSErr err = ParseSourceFile(found, &entries, message)) return err;
  std::lock_guard lock(gResourcesLock);
  // Cleared only now that the new file has parsed, so a failed switch keeps the language in use.
  // Without clearing, texts of the old language would show through wherever the new file lacks a
  // key.
  gLanguage.clear();
  for (auto& r : entries) gLanguage[{r.type, r.id}] = std::move(r);
  return noErr;
}

void CloseLanguageFile() {
  std::lock_guard lock(gResourcesLock);
  gLanguage.clear();
}

// Judged by the entries held, so a language file with an empty array counts as not open.
bool LanguageFileOpen() {
  std::lock_guard lock(gResourcesLock);
  return !gLanguage.empty();
}

// Adds to the built-in set, or replaces the entry there; open files and the language file still
// take precedence in GetResource.
void AddResource(Resource r) {
  std::lock_guard lock(gResourcesLock);
  Key key{r.type, r.id};
  gResources[key] = std::move(r);
}

void RemoveResource(OSType type, SInt16 id) {
  std::lock_guard lock(gResourcesLock);
  gResources.erase({type, id});
}

// Empties the built-in and language maps and so ends the pointers handed out from them. Open files
// keep their resources.
void ClearResources() {
  std::lock_guard lock(gResourcesLock);
  gResources.clear();
  gLanguage.clear();
}

// The lock is released on return, but the pointer reaches into a map. Adding other keys does not
// move the entry; removing it, clearing the map or closing its file ends the pointer, and storing
// the same key again changes what it points to.
const Resource* GetResource(OSType type, SInt16 id) {
  std::lock_guard lock(gResourcesLock);
  return Found(Lookup({type, id}));
}

// Names need not be unique: within the current file, and then within the built-in set, the match
// with the lowest id wins.
const Resource* GetNamedResource(OSType type, std::string_view name) {
  std::lock_guard lock(gResourcesLock);
  if (auto file = gFiles.find(gCurrentFile); file != gFiles.end())
    for (const auto& [key, r] : file->second.resources)
      if (key.first == type && r.name == name) return Found(&r);
  for (auto it = gResources.lower_bound({type, -32768}); it != gResources.end() && it->first.first == type; ++it) {
    if (it->second.name == name) return Found(&it->second);
  }
  return Found(nullptr);
}

// Index is 1-based: 1 reads item 0, and in a list of three an index of 4 returns false. In that
// case ResError still says noErr, because the list itself was found. `out` is emptied first, so a
// failure leaves no old text behind.
bool GetIndString(std::string& out, SInt16 listId, SInt16 index) {
  out.clear();
  const Resource* r = GetResource(FourCC("STR#"), listId);
  if (!r) return false;
  if (index < 1 || std::size_t(index) > r->data.size()) return false;
  out = r->data[std::size_t(index - 1)].get<std::string>();
  return true;
}

std::string IndString(SInt16 listId, SInt16 index) {
  std::string text;
  GetIndString(text, listId, index);
  return text;
}

// An empty result has several causes: no such resource (resNotFound), a bad digit (paramErr), or
// data without hex text, which leaves noErr.
std::vector<UInt8> GetResourceBytes(OSType type, SInt16 id) {
  const Resource* r = GetResource(type, id);
  std::vector<UInt8> bytes;
  if (!r) return bytes;
  const auto hex = r->data.is_object() ? r->data.value("hex", std::string()) : std::string();
  // Works in pairs, so "0A1F" gives the bytes 10 and 31; a single digit left at the end is not
  // read.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      tResError = paramErr;
      return {};
    }
    bytes.push_back(UInt8(hi * 16 + lo));
  }
  return bytes;
}

// Counts distinct keys over the two sets: with built-in ids 1 and 2 and ids 2 and 3 in the current
// file, the answer is 3.
int CountResources(OSType type) {
  std::lock_guard lock(gResourcesLock);
  int n = 0;
  for (auto it = gResources.lower_bound({type, -32768}); it != gResources.end() && it->first.first == type; ++it) ++n;
  // The current file's own, beside the application's it hides.
  if (auto file = gFiles.find(gCurrentFile); file != gFiles.end())
    for (const auto& [key, r] : file->second.resources)
      if (key.first == type && !gResources.count(key)) ++n;
  return n;
}

std::filesystem::path ResourceForkPath(const std::filesystem::path& file) {
  std::filesystem::path fork = file;
  // += extends the file name itself, where / would have made the suffix a path below the file.
  fork += kResourceForkSuffix;
  return fork;
}

// Writes a fork with no entries, which is just the 12-byte header, and refuses to replace an
// existing one. The file is not left open, so no lock is needed: the state is local.
OSErr CreateResFile(const std::filesystem::path& file) {
  const std::filesystem::path forkPath = ResourceForkPath(file);
  std::error_code ec;
  if (std::filesystem::exists(forkPath, ec)) return tResError = dupFNErr;
  ResFileState created;
  created.fork = forkPath;
  return tResError = WriteFork(created);
}

// Decodes the whole fork, so a damaged one and one without entries both count as none. ResError is
// left alone.
bool HasResourceFork(const std::filesystem::path& file) {
  std::vector<Resource> list;
  OSErr err = noErr;
  return ReadFork(ResourceForkPath(file), &list, &err) && !list.empty();
}

SInt16 OpenResFile(const std::filesystem::path& file, SInt8 permission) {
  return OpenResourceFile(ResourceForkPath(file), permission);
}

// The file is closed even when writing fails, and its changes go with it. A caller that wants
// another try should call UpdateResFile first and close after it succeeds. Pointers to the file's
// resources end here.
OSErr CloseResFile(SInt16 refNum) {
  std::lock_guard lock(gResourcesLock);
  auto file = gFiles.find(refNum);
  if (file == gFiles.end()) return tResError = resFNotFound;
  OSErr err = noErr;
  if (file->second.changed && file->second.writable) err = WriteFork(file->second);
  gFiles.erase(file);
  if (gCurrentFile == refNum) gCurrentFile = kApplicationResFile;
  return tResError = err;
}

OSErr UpdateResFile(SInt16 refNum) {
  std::lock_guard lock(gResourcesLock);
  auto file = gFiles.find(refNum);
  if (file == gFiles.end()) return tResError = resFNotFound;
  if (!file->second.changed) return tResError = noErr;
  if (!file->second.writable) return tResError = wrPermErr;
  return tResError = WriteFork(file->second);
}

// An unknown number leaves the current file as it was.
void UseResFile(SInt16 refNum) {
  std::lock_guard lock(gResourcesLock);
  if (refNum == kApplicationResFile || gFiles.count(refNum)) {
    gCurrentFile = refNum;
    tResError = noErr;
  } else {
    tResError = resFNotFound;
  }
}

SInt16 CurResFile() {
  std::lock_guard lock(gResourcesLock);
  return gCurrentFile;
}

// Compares addresses, not keys, so it needs the very pointer a look-up returned. A copy, a null
// pointer or a language entry gives the application's number.
SInt16 HomeResFile(const Resource* r) {
  std::lock_guard lock(gResourcesLock);
  for (const auto& [refNum, file] : gFiles)
    for (const auto& [key, each] : file.resources)
      if (&each == r) return refNum;
  return kApplicationResFile;
}

void ReleaseResource(const Resource* r) {
  // The resources of a file stay in memory while it is open; the
  // application's for the whole run. Nothing is read again later.
  (void)r;
  tResError = noErr;
}

// Changes the open file in memory; the disk sees it at the next update or close. A resource with
// the same key is overwritten in place.
OSErr AddFileResource(SInt16 refNum, Resource r) {
  std::lock_guard lock(gResourcesLock);
  auto file = gFiles.find(refNum);
  if (file == gFiles.end()) return tResError = resFNotFound;
  if (!file->second.writable) return tResError = wrPermErr;
  const Key key{r.type, r.id};
  file->second.resources[key] = std::move(r);
  file->second.changed = true;
  return tResError = noErr;
}

OSErr RemoveFileResource(SInt16 refNum, OSType type, SInt16 id) {
  std::lock_guard lock(gResourcesLock);
  auto file = gFiles.find(refNum);
  if (file == gFiles.end()) return tResError = resFNotFound;
  if (!file->second.writable) return tResError = wrPermErr;
  // Tested before the mark is set, so removing something that is not there causes no rewrite.
  if (file->second.resources.erase({type, id}) == 0) return tResError = resNotFound;
  file->second.changed = true;
  return tResError = noErr;
}

std::vector<std::string> ResourceNames(OSType type) {
  std::lock_guard lock(gResourcesLock);
  std::vector<std::string> names;
  for (auto it = gResources.lower_bound({type, -32768}); it != gResources.end() && it->first.first == type; ++it)
    names.push_back(it->second.name);
  return names;
}

// Touches no disk yet: a file already at that path is neither read nor changed until the first
// write replaces it. Being marked as changed from the start, the new file is written on close even
// if nothing was added.
SInt16 NewResourceFile(const std::filesystem::path& file, OSType type, OSType creator) {
  std::lock_guard lock(gResourcesLock);
  ResFileState made;
  made.fork = file;
  made.writable = true;
  made.changed = true;
  FInfo info;
  info.fdType = type;
  info.fdCreator = creator;
  made.finderInfo = info;
  return AddOpenFile(std::move(made));
}

SInt16 OpenResourceFile(const std::filesystem::path& file, SInt8 permission) {
  std::lock_guard lock(gResourcesLock);
  for (const auto& [refNum, each] : gFiles) {
    // One state per path: two of them for the same file would each write back the whole, and the
    // later would undo the earlier. The file keeps the permission it was first opened with.
    if (each.fork == file) {
      gCurrentFile = refNum;
      tResError = noErr;
      return refNum;
    }
  }
  std::vector<Resource> list;
  OSErr err = noErr;
  if (!ReadFork(file, &list, &err)) {
    tResError = err;
    return -1;
  }
  ResFileState opened;
  opened.fork = file;
  opened.writable = permission != fsRdPerm;
  opened.resources = ByKey(&list);
  return AddOpenFile(std::move(opened));
}

SInt16 OpenResourceFile(int fd) {
  // Outside the lock: a slow disk must not hold up every resource look-up.
  struct stat st {};
  // Only a regular file has a size that says how much to read; a pipe or a device is refused.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    tResError = fnfErr;
    return -1;
  }
  // Tested before the buffer below is allocated at that size.
  if (st.st_size < 0 || std::uintmax_t(st.st_size) > kMaxDescriptorResFileBytes) {
    tResError = mapReadErr;
    return -1;
  }
  std::string bytes(std::size_t(st.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    // pread takes its own offset, so the caller's position in the descriptor does not move. It may
    // return fewer bytes than asked, hence the loop. The descriptor is not closed here.
    const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += std::size_t(n);
  }
  // A file cut short while it was read is judged by what it held.
  bytes.resize(got);
  std::vector<Resource> list;
  std::string why;
  if (!resources_p::DecodeResourceFile(bytes, &list, &why)) {
    tResError = mapReadErr;
    return -1;
  }
  std::lock_guard lock(gResourcesLock);
  // No path: nothing can ever be written back, nor found open by name.
  ResFileState opened;
  // `writable` keeps its default of false, so later edits get wrPermErr.
  opened.resources = ByKey(&list);
  return AddOpenFile(std::move(opened));
}

OSErr SetResFileFinderFlags(SInt16 refNum, UInt16 flags) {
  std::lock_guard lock(gResourcesLock);
  auto file = gFiles.find(refNum);
  if (file == gFiles.end()) return tResError = resFNotFound;
  if (!file->second.writable) return tResError = wrPermErr;
  // Loads what the file has now, so that setting the flags keeps its type and creator when
  // WriteFork puts the information on the new file.
  if (!file->second.finderInfo) file->second.finderInfo = ReadFinderInfo(file->second.fork.c_str(), "");
  file->second.finderInfo->fdFlags = flags;
  file->second.changed = true;
  return tResError = noErr;
}

// Closes without writing, so unsaved changes are dropped. An unknown number is ignored, and
// ResError is not touched in either case.
void DiscardResFile(SInt16 refNum) {
  std::lock_guard lock(gResourcesLock);
  if (gFiles.erase(refNum) == 0) return;
  if (gCurrentFile == refNum) gCurrentFile = kApplicationResFile;
}

// Gives the calling thread's last recorded result. Some calls here record none, CurResFile among
// them, so ask right after the call in question.
OSErr ResError() { return tResError; }
void SetResError(OSErr err) { tResError = err; }

}  // namespace plat
