#include "platform/files/DirRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <deque>
#include <memory>
#include <set>

#include "platform/files/Files_p.h"
#include "platform/files/UserFolders.h"

namespace plat {

namespace fs = std::filesystem;
using files_p::ByteReader;
using files_p::ByteWriter;

namespace {

constexpr char kFileName[] = "dirids";
constexpr char kMagic[] = "VQDI";
constexpr UInt16 kVersion = 2;
// Ids below this are the volume's own (root, parent of root) or reserved.
constexpr SInt32 kFirstFolderId = 16;
constexpr UInt64 kIdMask = 0x7FFFFFFF;
// How many folders one search for a moved folder may open: enough for the
// neighbourhood of a document folder, few enough that a folder that is
// gone costs well under a second.
constexpr int kSearchBudget = 1024;

SInt32 IdFromInode(UInt64 inode) {
  SInt32 id = SInt32(inode & kIdMask);
  return id < kFirstFolderId ? id + kFirstFolderId : id;
}

std::string VolumeKey(const VolumeInfo& v) { return v.mountPoint.string(); }

// The folder's birth time in nanoseconds, 0 where the file system has none.
UInt64 BirthTime(const fs::path& dir) {
  struct statx sx {};
  if (statx(AT_FDCWD, dir.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
    return 0;
  return UInt64(sx.stx_btime.tv_sec) * 1000000000u + sx.stx_btime.tv_nsec;
}

// Whether two birth times can be the same folder's: either unknown, or equal.
bool SameBirth(UInt64 a, UInt64 b) { return a == 0 || b == 0 || a == b; }

std::string Relative(const VolumeInfo& v, const fs::path& dir) {
  if (dir == v.mountPoint) return {};
  return dir.lexically_relative(v.mountPoint).string();
}

}  // namespace

DirRegistry::DirRegistry(fs::path folder, std::size_t maxFolders)
    : file(std::move(folder) / kFileName), maxFolders(std::max<std::size_t>(1, maxFolders)) {
  Load();
}

fs::path DirRegistry::DefaultFolder() { return UserDataFolder(); }

fs::path DirRegistry::DefaultFile() { return DefaultFolder() / kFileName; }

std::size_t DirRegistry::FolderCount() {
  std::lock_guard guard(lock);
  return byId.size();
}

void DirRegistry::Load() {
  std::string data;
  if (!files_p::ReadSmallFile(file, &data)) return;
  ByteReader in(data);
  if (in.Text(4) != kMagic || in.U16() != kVersion || !in.ok) {
    // Not ours, or from another version: start afresh, so that the records
    // appended from now on are read back.
    Rewrite();
    return;
  }
  std::size_t good = in.Offset();
  while (in.Left() > 0) {
    std::string volume = in.Text16();
    SInt32 id = SInt32(in.U32());
    Entry e;
    e.inode = in.U64();
    e.born = in.U64();
    e.relative = in.Text16();
    if (!in.ok) break;  // a record cut short by a crash: drop it
    good = in.Offset();
    Remember(volume, id, e, false);
    ++recordsInFile;
  }
  if (good != data.size()) {
    if (truncate(file.c_str(), off_t(good)) != 0) recordsInFile = 0;
  }
  // Each change appends a record; compact when most of them are superseded.
  if (byId.size() > maxFolders) Trim();
  else if (recordsInFile > 64 && recordsInFile > 2 * long(byId.size())) Rewrite();
}

void DirRegistry::Remember(const std::string& volumeKey, SInt32 id, Entry entry, bool write) {
  auto old = byId.find({volumeKey, id});
  if (old != byId.end()) {
    if (old->second.inode == entry.inode && old->second.born == entry.born && old->second.relative == entry.relative) {
      // Read again from the file: a later record of the same folder says it
      // was named since.
      if (write) Touch(old->first, old->second);
      else old->second.used = ++useCount;
      return;
    }
    byInode.erase({volumeKey, old->second.inode});
  }
  entry.used = ++useCount;
  byId[{volumeKey, id}] = entry;
  byInode[{volumeKey, entry.inode}] = id;
  if (!write) return;
  Append(volumeKey, id, entry);
  Trim();
}

void DirRegistry::Touch(const IdKey& key, Entry& entry) {
  if (entry.used + maxFolders / 2 >= useCount) return;
  entry.used = ++useCount;
  Append(key.first, key.second, entry);
}

void DirRegistry::Trim() {
  if (byId.size() <= maxFolders) return;
  std::vector<std::pair<UInt64, IdKey>> byUse;
  byUse.reserve(byId.size());
  for (const auto& [key, e] : byId) byUse.emplace_back(e.used, key);
  std::sort(byUse.begin(), byUse.end());
  for (std::size_t i = 0, n = byId.size() - maxFolders; i < n; ++i) {
    const IdKey& key = byUse[i].second;
    byInode.erase({key.first, byId[key].inode});
    byId.erase(key);
  }
  Rewrite();
}

void DirRegistry::Append(const std::string& volumeKey, SInt32 id, const Entry& entry) {
  // The registry is a memory of ids, not a store of record: when it cannot
  // be written the ids still work for this run, so failures are ignored.
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ByteWriter out;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size == 0) {
    out.bytes.append(kMagic, 4);
    out.U16(kVersion);
  }
  out.Text16(volumeKey);
  out.U32(UInt32(id));
  out.U64(entry.inode);
  out.U64(entry.born);
  out.Text16(entry.relative);
  // One write call, so a record is never interleaved with another writer's.
  if (write(fd, out.bytes.data(), out.bytes.size()) == ssize_t(out.bytes.size())) ++recordsInFile;
  close(fd);
}

void DirRegistry::Rewrite() {
  ByteWriter out;
  out.bytes.append(kMagic, 4);
  out.U16(kVersion);
  // In the order they were last named, as appending keeps them, so that a
  // later trim still forgets the right ones.
  std::vector<std::pair<UInt64, const IdKey*>> byUse;
  byUse.reserve(byId.size());
  for (const auto& [key, e] : byId) byUse.emplace_back(e.used, &key);
  std::sort(byUse.begin(), byUse.end());
  for (const auto& [used, keyPtr] : byUse) {
    const IdKey& key = *keyPtr;
    const Entry& e = byId.at(key);
    out.Text16(key.first);
    out.U32(UInt32(key.second));
    out.U64(e.inode);
    out.U64(e.born);
    out.Text16(e.relative);
  }
  fs::path temp = file;
  temp += ".new";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  bool ok = write(fd, out.bytes.data(), out.bytes.size()) == ssize_t(out.bytes.size()) && fsync(fd) == 0;
  close(fd);
  if (ok && rename(temp.c_str(), file.c_str()) == 0) {
    recordsInFile = long(byId.size());
  } else {
    unlink(temp.c_str());
  }
}

SInt32 DirRegistry::IdForFolder(const VolumeInfo& volume, const fs::path& dir, UInt64 inode) {
  if (dir == volume.mountPoint) return fsRtDirID;
  std::lock_guard guard(lock);
  const std::string key = VolumeKey(volume);
  Entry entry{inode, BirthTime(dir), Relative(volume, dir)};
  if (entry.relative.size() > 0xFFFF) entry.relative.clear();  // cannot be kept; found by inode
  auto known = byInode.find({key, inode});
  // A folder born after the one remembered on this inode is a new folder:
  // it gets an id of its own, and the old id stays with the deleted folder.
  if (known != byInode.end()) {
    auto remembered = byId.find({key, known->second});
    if (remembered != byId.end() && !SameBirth(remembered->second.born, entry.born)) known = byInode.end();
  }
  if (known != byInode.end()) {
    // Remember may replace the entry `known` points at; keep the id first.
    const SInt32 knownId = known->second;
    Remember(key, knownId, entry, true);  // writes only when it moved
    return knownId;
  }
  SInt32 id = IdFromInode(inode);
  // Two inodes that share their low 31 bits: the later one takes the next free id.
  while (byId.contains({key, id})) id = id == SInt32(kIdMask) ? kFirstFolderId : id + 1;
  Remember(key, id, entry, true);
  return id;
}

OSErr DirRegistry::PathForId(const VolumeInfo& volume, SInt32 dirID, fs::path* out) {
  if (dirID == fsRtDirID) {
    *out = volume.mountPoint;
    return noErr;
  }
  if (dirID < kFirstFolderId) return dirNFErr;
  std::lock_guard guard(lock);
  const std::string key = VolumeKey(volume);
  auto known = byId.find({key, dirID});
  fs::path near = volume.mountPoint;
  UInt64 inode = UInt64(dirID);
  UInt64 born = 0;
  bool fullInode = false;
  if (known != byId.end()) {
    near = volume.mountPoint / known->second.relative;
    inode = known->second.inode;
    born = known->second.born;
    fullInode = true;
    struct stat st {};
    if (!known->second.relative.empty() && lstat(near.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        UInt64(st.st_dev) == volume.device && UInt64(st.st_ino) == inode && SameBirth(born, BirthTime(near))) {
      Touch(known->first, known->second);
      *out = near;
      return noErr;
    }
  }
  fs::path found;
  UInt64 foundInode = 0;
  if (Search(volume, near, inode, born, fullInode, &found, &foundInode)) {
    Remember(key, dirID, Entry{foundInode, BirthTime(found), Relative(volume, found)}, true);
    *out = found;
    return noErr;
  }
  // Some file systems give a folder a new inode when they copy it between
  // layers; a folder still at the remembered path is then the best answer.
  struct stat st {};
  if (known != byId.end() && !known->second.relative.empty() && stat(near.c_str(), &st) == 0 &&
      S_ISDIR(st.st_mode) && UInt64(st.st_dev) == volume.device && !byInode.contains({key, UInt64(st.st_ino)})) {
    Remember(key, dirID, Entry{UInt64(st.st_ino), BirthTime(near), known->second.relative}, true);
    *out = near;
    return noErr;
  }
  return dirNFErr;
}

bool DirRegistry::Search(const VolumeInfo& volume, const fs::path& near, UInt64 inode, UInt64 born, bool fullInode,
                         fs::path* found, UInt64* foundInode) {
  auto matches = [&](UInt64 candidate) {
    return fullInode ? candidate == inode : IdFromInode(candidate) == SInt32(inode);
  };
  // Start below the nearest ancestor that still exists and widen one level
  // at a time: a moved folder is most often close to where it was.
  fs::path start = near;
  std::error_code ec;
  while (start != volume.mountPoint && start.has_relative_path() && !fs::is_directory(start, ec))
    start = start.parent_path();
  std::set<UInt64> seen;
  int budget = kSearchBudget;
  for (fs::path top = start;; top = top.parent_path()) {
    std::deque<fs::path> queue{top};
    while (!queue.empty() && budget > 0) {
      fs::path dir = queue.front();
      queue.pop_front();
      struct stat st {};
      if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || UInt64(st.st_dev) != volume.device) continue;
      if (!seen.insert(UInt64(st.st_ino)).second) continue;
      --budget;
      if (dir != volume.mountPoint && matches(UInt64(st.st_ino)) && SameBirth(born, BirthTime(dir))) {
        *found = dir;
        *foundInode = UInt64(st.st_ino);
        return true;
      }
      for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) queue.push_back(it->path());
      }
    }
    if (budget <= 0 || top == volume.mountPoint || !top.has_relative_path()) break;
  }
  return false;
}

namespace {

std::mutex gRegistryLock;
std::unique_ptr<DirRegistry> gRegistry;

}  // namespace

DirRegistry& TheDirRegistry() {
  std::lock_guard guard(gRegistryLock);
  if (!gRegistry) gRegistry = std::make_unique<DirRegistry>(DirRegistry::DefaultFolder());
  return *gRegistry;
}

void UseDirRegistryFolder(const fs::path& folder, std::size_t maxFolders) {
  std::lock_guard guard(gRegistryLock);
  gRegistry = std::make_unique<DirRegistry>(folder, maxFolders);
}

}  // namespace plat
