/*
 * Offers a volume, folder-id and name file interface on top of Linux system calls. A specification
 * is first turned into a path: the volume gives the mount point, the directory registry turns the
 * folder id into a canonical folder, and the checked name is joined on. The call then works on
 * that path and translates errno into a platform error code. Open forks live in one table keyed by
 * reference number, whose lock is held while a fork is read, written or moved. Folder scans go
 * through a single kept listing with a lock of its own.
 */
#include "platform/files/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/files/DirRegistry.h"
#include "platform/files/FinderInfo.h"
#include "platform/files/Files_p.h"
#include "platform/files/Volumes.h"
#include "platform/text/Utf8.h"

namespace plat {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Shared helpers

namespace files_p {

// Callers pass errno straight from the failed call, before anything else can change it. An error
// without a case of its own becomes ioErr.
OSErr ErrnoToOSErr(int error) {
  switch (error) {
    case 0: return noErr;
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST: return dupFNErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENOSPC:
    case EDQUOT: return dskFulErr;
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return fBsyErr;
    case ENAMETOOLONG: return bdNamErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    case EXDEV: return paramErr;
    default: return ioErr;
  }
}

// Moves a Unix time to the 1904 epoch and clamps it to 32 bits instead of letting it wrap. Unix
// time 0 gives 2082844800, anything before 1904 gives 0, and anything after Unix time 2212122495
// gives 0xFFFFFFFF.
UInt32 UnixToMacSeconds(long long unixSeconds) {
  constexpr long long kUnixEpochFrom1904 = 2082844800;
  long long mac = unixSeconds + kUnixEpochFrom1904;
  return mac < 0 ? 0 : mac > 0xFFFFFFFFLL ? 0xFFFFFFFFu : UInt32(mac);
}

// Reads the whole file as raw bytes. An empty file still answers true with an empty string:
// inserting nothing sets the fail bit of `data`, while the result looks only at the bad bit of
// `in`.
bool ReadSmallFile(const fs::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream data;
  data << in.rdbuf();
  *out = data.str();
  return !in.bad();
}

}  // namespace files_p

using files_p::ErrnoToOSErr;

namespace {

std::string_view SpecName(const FSSpec& spec) { return PStringView(spec.name); }

void SetSpec(FSSpec* spec, SInt16 vRefNum, SInt32 parID, std::string_view name) {
  spec->vRefNum = vRefNum;
  spec->parID = parID;
  SetPString(spec->name, name, kMaxFileNameBytes);
}

// The id of the folder at a canonical path.
OSErr FolderId(const VolumeInfo& volume, const fs::path& dir, SInt32* id) {
  struct stat st {};
  // Every stat failure gets the same answer, so a folder that is missing and one that cannot be
  // reached look alike to callers.
  if (stat(dir.c_str(), &st) != 0) return dirNFErr;
  if (!S_ISDIR(st.st_mode)) return dirNFErr;
  *id = TheDirRegistry().IdForFolder(volume, dir, UInt64(st.st_ino));
  return noErr;
}

// A specification for `name` inside the canonical folder `dir`.
OSErr SpecIn(const VolumeInfo& volume, const fs::path& dir, std::string_view name, FSSpec* spec) {
  SInt32 parID = 0;
  if (OSErr err = FolderId(volume, dir, &parID)) return err;
  // Filled in before the item is looked up, so a caller that gets fnfErr still holds a
  // specification it can create from.
  SetSpec(spec, volume.vRefNum, parID, name);
  struct stat st {};
  fs::path item = dir / fs::path(std::string(name));
  // lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
  // existing.
  return lstat(item.c_str(), &st) == 0 ? noErr : fnfErr;
}

// The specification of a folder by its own canonical path.
OSErr SpecOfFolder(const VolumeInfo& volume, const fs::path& dir, FSSpec* spec) {
  // A mount point has no parent folder on its own volume, so it is written as the volume's name
  // under fsRtParID. SpecPath recognises the same pair on the way back.
  if (dir == volume.mountPoint) {
    SetSpec(spec, volume.vRefNum, fsRtParID, volume.name);
    return noErr;
  }
  return SpecIn(volume, dir.parent_path(), dir.filename().string(), spec);
}

// Splits at each colon and keeps empty pieces, so n colons give n + 1 parts: ":A:B" gives "", "A",
// "B", and an empty text gives one empty part. The parts are views into `text` and must not
// outlive it.
std::vector<std::string_view> SplitColons(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Runs one step past the last character so that the piece after the final colon is pushed too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ':') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

OSErr CheckFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileNameBytes) return bdNamErr;
  if (name.front() == '.') return bdNamErr;  // also ".", ".." and hidden names
  // A '/' would turn one name into several path components, and a NUL would cut the path short
  // when it is handed to the kernel as a C string.
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return bdNamErr;
  return noErr;
}

OSErr files_p::FolderPath(SInt16 vRefNum, SInt32 dirID, fs::path* path) {
  VolumeInfo volume;
  if (OSErr err = GetVolumeByRefNum(vRefNum, &volume)) return err;
  if (dirID == 0) {
    // The working folder is used only if it can be resolved and its volume has the same mount
    // point as the one asked for. When either fails, the id becomes the root's and goes through
    // the registry like any other.
    std::error_code ec;
    fs::path here = fs::canonical(fs::current_path(ec), ec);
    VolumeInfo hereVolume;
    if (!ec && GetVolumeOfPath(here, &hereVolume) == noErr && hereVolume.mountPoint == volume.mountPoint) {
      *path = here;
      return noErr;
    }
    dirID = fsRtDirID;
  }
  return TheDirRegistry().PathForId(volume, dirID, path);
}

// Only the folder has to be found; the item need not exist, which is what lets creating calls use
// this. The last component is not resolved, so a symbolic link there stays the link itself.
OSErr files_p::SpecPath(const FSSpec& spec, fs::path* path) {
  std::string_view name = SpecName(spec);
  VolumeInfo volume;
  if (OSErr err = GetVolumeByRefNum(spec.vRefNum, &volume)) return err;
  if (spec.parID == fsRtParID) {
    // Only the root itself lives above the root.
    if (name != volume.name) return fnfErr;
    *path = volume.mountPoint;
    return noErr;
  }
  if (OSErr err = CheckFileName(name)) return err;
  fs::path dir;
  if (OSErr err = FolderPath(spec.vRefNum, spec.parID, &dir)) return err;
  *path = dir / fs::path(std::string(name));
  return noErr;
}

using files_p::FolderPath;
using files_p::SpecPath;

// ---------------------------------------------------------------------------
// Specifications

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStringPtr name, FSSpec* spec) {
  // A null name is treated as an empty one and so specifies the folder itself.
  return FSMakeFSSpec(vRefNum, dirID, name ? PStringView(name) : std::string_view(), spec);
}

// Walks a colon path down to the folder that holds its last part. For "Disk:Docs:Letter" the
// volume Disk is looked up and `dir` starts at its root, the loop steps into Docs, and Letter is
// left for SpecIn.
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, std::string_view name, FSSpec* spec) {
  VolumeInfo volume;
  fs::path dir;
  std::vector<std::string_view> parts{name};
  if (name.find(':') != std::string_view::npos) {
    parts = SplitColons(name);
    if (!parts.front().empty()) {
      // A full path: the first part names the volume.
      if (OSErr err = GetVolumeByName(parts.front(), &volume)) return err;
      vRefNum = volume.vRefNum;
      dirID = fsRtDirID;
    }
    // The first part is now either the volume name already used or the empty piece before a
    // leading colon, so it is dropped in both cases.
    parts.erase(parts.begin());
    if (!parts.empty() && parts.back().empty()) parts.pop_back();  // "Folder:" names the folder
    for (auto part : parts)
      if (part.empty()) return bdNamErr;  // "::" would climb out of the folder given
    // For "Disk:" or ":" nothing is left by now. One empty part is put back so that parts.back()
    // is valid and names the folder itself.
    if (parts.empty()) parts.push_back({});
  }
  // Still zero when the name gave no volume, so the caller's number decides.
  if (volume.vRefNum == 0) {
    if (OSErr err = GetVolumeByRefNum(vRefNum, &volume)) return err;
  }
  if (OSErr err = FolderPath(volume.vRefNum, dirID, &dir)) return err;
  // Stops before the last part, which may not exist yet and must not be resolved.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (OSErr err = CheckFileName(parts[i])) return err;
    std::error_code ec;
    // Resolving links can lead into another volume, so the volume is looked up again at each step.
    // The folder id made at the end belongs to the volume where the walk finished.
    fs::path next = fs::canonical(dir / fs::path(std::string(parts[i])), ec);
    if (ec || !fs::is_directory(next, ec)) return dirNFErr;
    VolumeInfo nextVolume;
    if (OSErr err = GetVolumeOfPath(next, &nextVolume)) return err;
    dir = next;
    volume = nextVolume;
  }
  std::string_view last = parts.back();
  if (last.empty()) return SpecOfFolder(volume, dir, spec);
  if (OSErr err = CheckFileName(last)) return err;
  return SpecIn(volume, dir, last, spec);
}

OSErr PathToFSSpec(const fs::path& path, FSSpec* spec) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec).lexically_normal();
  if (ec || full.empty()) return bdNamErr;
  if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();  // a trailing slash
  VolumeInfo volume;
  if (!full.has_relative_path()) {
    if (OSErr err = GetVolumeOfPath("/", &volume)) return err;
    return SpecOfFolder(volume, "/", spec);
  }
  // Only the parent is resolved. If the path ends in a symbolic link, the specification names the
  // link and not its target.
  fs::path dir = fs::canonical(full.parent_path(), ec);
  if (ec || !fs::is_directory(dir, ec)) return dirNFErr;
  std::string name = full.filename().string();
  if (OSErr err = CheckFileName(name)) return err;
  fs::path item = dir / name;
  // A mount point is the root of its own volume, not an item of the one below.
  if (GetVolumeOfPath(item, &volume) == noErr && volume.mountPoint == item) return SpecOfFolder(volume, item, spec);
  // Asked again for the folder, because the lookup above was made for the item.
  if (OSErr err = GetVolumeOfPath(dir, &volume)) return err;
  return SpecIn(volume, dir, name, spec);
}

OSErr FSSpecToPath(const FSSpec& spec, fs::path* path) {
  fs::path item;
  if (OSErr err = SpecPath(spec, &item)) return err;
  *path = item;
  struct stat st {};
  // The path has already been handed out, so with fnfErr the caller still learns where the item
  // would be.
  return lstat(item.c_str(), &st) == 0 ? noErr : fnfErr;
}

// ---------------------------------------------------------------------------
// Items

namespace {

// One open fork. The table owns `fd` from AddOpenFile until FSClose or ReplaceOpenFile closes it.
struct OpenFile {
  int fd = -1;
  // The access actually granted, which may be less than what was asked for; reads and writes are
  // checked against it.
  int flags = 0;
  // Device and inode together identify the file whatever name or link it was opened through.
  UInt64 device = 0;
  UInt64 inode = 0;
  fs::path path;
  // The position of the next read or write. It is kept here and passed to pread and pwrite, so the
  // descriptor's own offset plays no part.
  Size mark = 0;
  // Set by a write or a change of length and cleared by a successful flush; it decides whether
  // fsync is needed.
  bool written = false;
};

constexpr SInt16 kMaxRefNum = 0x7FFF;

// Guards the table and the fields of its entries. It is not recursive, so code that holds it must
// not call anything here that takes it again.
std::mutex gOpenLock;
std::map<SInt16, OpenFile> gOpenFiles;

// Gives out the lowest free number from 1 up, so 0 is not a valid reference and a closed number is
// soon used again. On failure the descriptor is still the caller's to close.
OSErr AddOpenFile(OpenFile f, SInt16* refNum) {
  std::lock_guard guard(gOpenLock);
  SInt16 ref = 1;
  while (gOpenFiles.contains(ref)) {
    // Tested before the increment, which would otherwise step past the largest SInt16.
    if (ref == kMaxRefNum) return tmfoErr;
    ++ref;
  }
  gOpenFiles.emplace(ref, std::move(f));
  *refNum = ref;
  return noErr;
}

}  // namespace

// With `forWriting` only entries opened for writing or for both count; without it any open entry
// does.
bool files_p::IsFileOpen(UInt64 device, UInt64 inode, bool forWriting) {
  std::lock_guard guard(gOpenLock);
  for (const auto& [ref, f] : gOpenFiles) {
    if (f.device == device && f.inode == inode && (!forWriting || (f.flags & O_ACCMODE) != O_RDONLY)) return true;
  }
  return false;
}

OSErr FSpCreate(const FSSpec& spec, OSType creator, OSType fileType) {
  fs::path path;
  if (OSErr err = SpecPath(spec, &path)) return err;
  // O_EXCL makes a name that is already taken fail with EEXIST, answered as dupFNErr, instead of
  // opening the existing file.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return ErrnoToOSErr(errno);
  close(fd);
  FInfo info;
  info.fdType = fileType;
  info.fdCreator = creator;
  // A file whose type and creator cannot be stored is removed again, so a failed create leaves
  // nothing behind.
  if (OSErr err = WriteFinderInfo(path.c_str(), info)) {
    unlink(path.c_str());
    return err;
  }
  return noErr;
}

OSErr FSpDirCreate(const FSSpec& spec, SInt32* createdDirID) {
  fs::path path;
  if (OSErr err = SpecPath(spec, &path)) return err;
  if (mkdir(path.c_str(), 0777) != 0) return ErrnoToOSErr(errno);
  VolumeInfo volume;
  if (OSErr err = GetVolumeByRefNum(spec.vRefNum, &volume)) return err;
  SInt32 id = 0;
  // The new path is canonical, as FolderId needs: its parent came from the registry and mkdir
  // makes a real folder, not a link.
  if (OSErr err = FolderId(volume, path, &id)) return err;
  if (createdDirID) *createdDirID = id;
  return noErr;
}

OSErr FSpDelete(const FSSpec& spec) {
  fs::path path;
  if (OSErr err = SpecPath(spec, &path)) return err;
  struct stat st {};
  // lstat makes this act on a link itself: the link is removed and its target stays.
  if (lstat(path.c_str(), &st) != 0) return ErrnoToOSErr(errno);
  if (S_ISDIR(st.st_mode)) {
    if (rmdir(path.c_str()) == 0) return noErr;
    // A folder that is not empty may be reported as EEXIST or ENOTEMPTY. The general table would
    // turn the first into dupFNErr, so it is caught here.
    return errno == EEXIST ? OSErr(fBsyErr) : ErrnoToOSErr(errno);
  }
  // Linux would let an open file be unlinked, so the refusal has to come from the table. It knows
  // only the files opened through this layer.
  if (files_p::IsFileOpen(UInt64(st.st_dev), UInt64(st.st_ino), false)) return fBsyErr;
  if (unlink(path.c_str()) != 0) return ErrnoToOSErr(errno);
  return noErr;
}

OSErr FSpRename(const FSSpec& spec, ConstStringPtr newName) {
  return FSpRename(spec, newName ? PStringView(newName) : std::string_view());
}

OSErr FSpRename(const FSSpec& spec, std::string_view newName) {
  if (OSErr err = CheckFileName(newName)) return err;
  fs::path path;
  if (OSErr err = SpecPath(spec, &path)) return err;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return ErrnoToOSErr(errno);
  fs::path target = path.parent_path() / fs::path(std::string(newName));
  // Without this, renaming an item to its own name would find the target taken and answer
  // dupFNErr.
  if (target == path) return noErr;
  // Never replace what is there: the kernel refuses atomically where it can.
  if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    // EINVAL comes from a file system that does not support the flag and ENOSYS from a kernel
    // without the call. Only these two lead to the separate check and plain rename; other errors
    // are final.
    if (errno != EINVAL && errno != ENOSYS) return ErrnoToOSErr(errno);
    struct stat there {};
    if (lstat(target.c_str(), &there) == 0) return dupFNErr;
    if (rename(path.c_str(), target.c_str()) != 0) return ErrnoToOSErr(errno);
  }
  // Open descriptors follow the file by themselves; only the stored path, which OpenFilePath hands
  // out, has to be changed.
  std::lock_guard guard(gOpenLock);
  for (auto& [ref, f] : gOpenFiles)
    if (f.path == path) f.path = target;
  return noErr;
}

OSErr FSpGetFInfo(const FSSpec& spec, FInfo* info) {
  fs::path path;
  if (OSErr err = SpecPath(spec, &path)) return err;
  struct stat st {};
  // lstat keeps the link visible for the alias flag below. It also means that a link to a folder
  // is not turned away as a folder.
  if (lstat(path.c_str(), &st) != 0) return ErrnoToOSErr(errno);
  if (S_ISDIR(st.st_mode)) return fnfErr;
  *info = ReadFinderInfo(path.c_str(), SpecName(spec));
  if (S_ISLNK(st.st_mode)) info->fdFlags |= kIsAlias;
  return noErr;
}

OSErr FSpSetFInfo(const FSSpec& spec, const FInfo& info) {
  fs::path path;
  if (OSErr err = SpecPath(spec, &path)) return err;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return ErrnoToOSErr(errno);
  if (S_ISDIR(st.st_mode)) return fnfErr;
  FInfo stored = info;
  // The cast brings the int that ~ produces back to 16 bits: the mask is 0x7FFF, so only the top
  // bit is cleared.
  stored.fdFlags &= UInt16(~kIsAlias);  // a property of the link, not of what it points at
  return WriteFinderInfo(path.c_str(), stored);
}

// ---------------------------------------------------------------------------
// Open forks

OSErr FSpOpenDF(const FSSpec& spec, SInt8 permission, SInt16* refNum) {
  *refNum = 0;
  fs::path path;
  if (OSErr err = SpecPath(spec, &path)) return err;
  struct stat st {};
  // Follows links, so the device and inode are the target's, the same ones AdoptOpenFile records
  // from the descriptor. That lets the check for another writer match a file opened under a
  // different name.
  if (stat(path.c_str(), &st) != 0) return ErrnoToOSErr(errno);
  if (S_ISDIR(st.st_mode)) return fnfErr;
  int flags = 0;
  switch (permission) {
    case fsCurPerm:
    case fsRdWrPerm: flags = O_RDWR; break;
    case fsRdPerm: flags = O_RDONLY; break;
    case fsWrPerm: flags = O_WRONLY; break;
    default: return paramErr;
  }
  bool writing = flags != O_RDONLY;
  if (writing && files_p::IsFileOpen(UInt64(st.st_dev), UInt64(st.st_ino), true)) {
    if (permission != fsCurPerm) return opWrErr;
    flags = O_RDONLY;  // "whatever is allowed": someone else is writing
    writing = false;
  }
  int fd = open(path.c_str(), flags | O_CLOEXEC);
  // Only fsCurPerm settles for less: when writing is refused by permissions or a read-only volume,
  // it tries again for reading. An explicit request to write fails instead.
  if (fd < 0 && permission == fsCurPerm && (errno == EACCES || errno == EROFS)) {
    flags = O_RDONLY;
    fd = open(path.c_str(), flags | O_CLOEXEC);
  }
  if (fd < 0) return ErrnoToOSErr(errno);
  // `flags` now holds what was granted, so a fork that fell back to reading answers wrPermErr to
  // FSWrite.
  return files_p::AdoptOpenFile(fd, flags, path, refNum);
}

// Takes over `fd` whatever the outcome: it is entered in the table or closed, so the caller must
// not close it after a failure. The identity comes from the descriptor, so it is that of the file
// really opened.
OSErr files_p::AdoptOpenFile(int fd, int flags, const fs::path& path, SInt16* refNum) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return ErrnoToOSErr(errno);
  }
  OpenFile f;
  f.fd = fd;
  f.flags = flags;
  f.device = UInt64(st.st_dev);
  f.inode = UInt64(st.st_ino);
  f.path = path;
  if (OSErr err = AddOpenFile(std::move(f), refNum)) {
    close(fd);
    return err;
  }
  return noErr;
}

namespace {

// Runs `work` on the open file under the table's lock.
template <typename Work>
OSErr WithOpenFile(SInt16 refNum, Work work) {
  // Held for the whole of `work`, so the entry cannot be closed or replaced halfway, and work on
  // other forks waits too. `work` must not call a function that takes this lock.
  std::lock_guard guard(gOpenLock);
  auto it = gOpenFiles.find(refNum);
  if (it == gOpenFiles.end()) return rfNumErr;
  return work(it->second);
}

OSErr FileLength(const OpenFile& f, Size* length) {
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return ErrnoToOSErr(errno);
  *length = Size(st.st_size);
  return noErr;
}

}  // namespace

// Loops because pread may deliver less than asked. With 100 bytes wanted and 30 left, the first
// pass gives 30 and the second gives 0: the answer is eofErr, with *count 30 and the mark 30
// further on.
OSErr FSRead(SInt16 refNum, Size* count, void* buffer) {
  return WithOpenFile(refNum, [&](OpenFile& f) -> OSErr {
    Size wanted = *count;
    *count = 0;
    if (wanted < 0) return paramErr;
    if ((f.flags & O_ACCMODE) == O_WRONLY) return permErr;
    while (*count < wanted) {
      ssize_t got = pread(f.fd, static_cast<char*>(buffer) + *count, std::size_t(wanted - *count), f.mark);
      if (got < 0) {
        // Interrupted by a signal before anything was transferred, so the same read is simply
        // repeated.
        if (errno == EINTR) continue;
        return ErrnoToOSErr(errno);
      }
      if (got == 0) return eofErr;
      *count += Size(got);
      f.mark += Size(got);
    }
    return noErr;
  });
}

OSErr FSWrite(SInt16 refNum, Size* count, const void* buffer) {
  return WithOpenFile(refNum, [&](OpenFile& f) -> OSErr {
    Size wanted = *count;
    *count = 0;
    if (wanted < 0) return paramErr;
    if ((f.flags & O_ACCMODE) == O_RDONLY) return wrPermErr;
    while (*count < wanted) {
      ssize_t put = pwrite(f.fd, static_cast<const char*>(buffer) + *count, std::size_t(wanted - *count), f.mark);
      if (put < 0) {
        if (errno == EINTR) continue;
        return ErrnoToOSErr(errno);
      }
      // Set after each piece, so a write that fails partway still has its finished part synced by
      // the next flush or close.
      f.written = true;
      *count += Size(put);
      f.mark += Size(put);
    }
    return noErr;
  });
}

OSErr GetEOF(SInt16 refNum, Size* length) {
  return WithOpenFile(refNum, [&](OpenFile& f) { return FileLength(f, length); });
}

OSErr SetEOF(SInt16 refNum, Size length) {
  return WithOpenFile(refNum, [&](OpenFile& f) -> OSErr {
    if (length < 0) return paramErr;
    if ((f.flags & O_ACCMODE) == O_RDONLY) return wrPermErr;
    // Lengthening works as well: the added bytes read as zeros.
    if (ftruncate(f.fd, off_t(length)) != 0) return ErrnoToOSErr(errno);
    f.written = true;
    // A mark at 500 moves to 200 when the file is cut to 200; lengthening leaves it where it was.
    f.mark = std::min(f.mark, length);
    return noErr;
  });
}

OSErr GetFPos(SInt16 refNum, Size* position) {
  return WithOpenFile(refNum, [&](OpenFile& f) {
    *position = f.mark;
    return noErr;
  });
}

OSErr SetFPos(SInt16 refNum, SInt16 mode, Size offset) {
  return WithOpenFile(refNum, [&](OpenFile& f) -> OSErr {
    Size length = 0;
    if (OSErr err = FileLength(f, &length)) return err;
    Size base = 0;
    switch (mode) {
      // The offset is ignored and the mark stays.
      case fsAtMark: return noErr;
      case fsFromStart: base = 0; break;
      case fsFromLEOF: base = length; break;
      case fsFromMark: base = f.mark; break;
      default: return paramErr;
    }
    // Compares before adding, so the target cannot be negative. From a base of 10, an offset of
    // -10 is allowed and reaches 0, while -20 is refused.
    if (offset < 0 ? base < -offset : false) return posErr;
    Size target = base + offset;
    // Standing exactly at the end is allowed. In a file of 100 bytes with the mark at 90, moving
    // 20 on would give 110, so the mark stops at 100 with eofErr.
    if (target > length) {
      f.mark = length;
      return eofErr;
    }
    f.mark = target;
    return noErr;
  });
}

OSErr FSFlush(SInt16 refNum) {
  return WithOpenFile(refNum, [&](OpenFile& f) -> OSErr {
    // A failed fsync returns before the flag is cleared, so the next flush or close tries again.
    if (f.written && fsync(f.fd) != 0) return ErrnoToOSErr(errno);
    f.written = false;
    return noErr;
  });
}

// The entry leaves the table first, and the sync and close run without the lock so a slow disk
// does not hold up other forks. The reference number is gone even when an error is returned.
OSErr FSClose(SInt16 refNum) {
  OpenFile f;
  {
    std::lock_guard guard(gOpenLock);
    auto it = gOpenFiles.find(refNum);
    if (it == gOpenFiles.end()) return rfNumErr;
    f = std::move(it->second);
    gOpenFiles.erase(it);
  }
  OSErr err = noErr;
  if (f.written && fsync(f.fd) != 0) err = ErrnoToOSErr(errno);
  // The descriptor is closed even after a failed sync, and the first error is the one reported.
  if (close(f.fd) != 0 && err == noErr) err = ErrnoToOSErr(errno);
  return err;
}

OSErr FlushVol(SInt16 vRefNum) { return GetVolumeByRefNum(vRefNum, nullptr); }

OSErr files_p::OpenFilePath(SInt16 refNum, fs::path* path) {
  return WithOpenFile(refNum, [&](OpenFile& f) {
    *path = f.path;
    return noErr;
  });
}

int files_p::OpenFileFlags(SInt16 refNum) {
  // O_RDONLY is 0 on Linux, so 0 is a real answer and -1 stands for an unknown reference number.
  int flags = -1;
  WithOpenFile(refNum, [&](OpenFile& f) {
    flags = f.flags;
    return noErr;
  });
  return flags;
}

// Puts another descriptor behind a reference number that callers go on using. On success the table
// owns `fd` and the old descriptor is closed; on failure the entry is unchanged and `fd` remains
// the caller's. The flags and path are kept, so `fd` must allow the same access.
OSErr files_p::ReplaceOpenFile(SInt16 refNum, int fd, Size mark) {
  return WithOpenFile(refNum, [&](OpenFile& f) -> OSErr {
    struct stat st {};
    if (fstat(fd, &st) != 0) return ErrnoToOSErr(errno);
    close(f.fd);
    f.fd = fd;
    f.device = UInt64(st.st_dev);
    f.inode = UInt64(st.st_ino);
    f.mark = mark;
    // The new file counts as already synced: no fsync follows unless more is written, so its
    // contents must reach the disk before this call.
    f.written = false;
    return noErr;
  });
}

// ---------------------------------------------------------------------------
// Catalogue

namespace {

// The listing of the folder read last, so that a scan by index reads the
// folder once rather than once an item.
struct Listing {
  fs::path dir;
  // Adding, removing or renaming an entry changes the folder's modification time, which is how an
  // outdated listing is noticed.
  struct timespec modified {};
  // Tells apart a different folder that has since taken the same path.
  UInt64 inode = 0;
  std::vector<std::string> names;
};
std::mutex gListingLock;
Listing gListing;

OSErr ListFolder(const fs::path& dir, std::vector<std::string>* names) {
  struct stat st {};
  // Taken before the folder is read. A change made during the reading then leaves an older time in
  // the kept listing, and the next call reads the folder again.
  if (stat(dir.c_str(), &st) != 0) return ErrnoToOSErr(errno);
  std::lock_guard guard(gListingLock);
  if (gListing.dir == dir && gListing.inode == UInt64(st.st_ino) &&
      gListing.modified.tv_sec == st.st_mtim.tv_sec && gListing.modified.tv_nsec == st.st_mtim.tv_nsec) {
    *names = gListing.names;
    return noErr;
  }
  std::error_code ec;
  std::vector<std::string> fresh;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Names that could not be used in a specification are left out, so each listed name can be
    // passed back to the other calls.
    if (CheckFileName(name) == noErr) fresh.push_back(std::move(name));
  }
  // A scan that broke off is not kept: the earlier listing and the caller's names stay untouched.
  if (ec) return ErrnoToOSErr(ec.value());
  // The directory gives its entries in no fixed order, and numbering by index needs one.
  // Comparison is by bytes, so "Zoo" comes before "apple".
  std::sort(fresh.begin(), fresh.end());
  gListing = Listing{dir, st.st_mtim, UInt64(st.st_ino), fresh};
  *names = std::move(fresh);
  return noErr;
}

// The number of items a listing of `dir` shows, without disturbing the
// listing kept for a scan of the folder that holds it.
long CountItems(const fs::path& dir) {
  // Applies the same name test as ListFolder so that the count agrees with the listing. An error
  // ends the count, and a folder that cannot be opened counts as 0.
  long n = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (CheckFileName(it->path().filename().string()) == noErr) ++n;
  return n;
}

// Fills `info` for the item at `path` (in canonical folder `dir`).
OSErr DescribeItem(const VolumeInfo& volume, const fs::path& dir, std::string_view name, const fs::path& path,
                   CatInfo* info) {
  // statx is used because plain stat does not report a birth time.
  struct statx sx {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
    return ErrnoToOSErr(errno);
  *info = CatInfo{};
  info->name = std::string(name);
  info->vRefNum = volume.vRefNum;
  info->isFolder = S_ISDIR(sx.stx_mode);
  info->modDate = files_p::UnixToMacSeconds(sx.stx_mtime.tv_sec);
  info->modNanoseconds = sx.stx_mtime.tv_nsec;
  // The mask says whether the file system supplied a birth time; without one the modification date
  // stands in.
  info->createDate = (sx.stx_mask & STATX_BTIME) ? files_p::UnixToMacSeconds(sx.stx_btime.tv_sec) : info->modDate;
  // The root's parent is not a folder of this volume, so it gets fsRtParID and `dir` is not looked
  // at.
  if (path == volume.mountPoint) {
    info->parID = fsRtParID;
  } else if (OSErr err = FolderId(volume, dir, &info->parID)) {
    return err;
  }
  if (info->isFolder) {
    info->dirID = TheDirRegistry().IdForFolder(volume, path, sx.stx_ino);
    info->itemCount = CountItems(path);
  } else {
    info->dataLength = Size(sx.stx_size);
    info->finderInfo = ReadFinderInfo(path.c_str(), name);
    if (S_ISLNK(sx.stx_mode)) info->finderInfo.fdFlags |= kIsAlias;
  }
  return noErr;
}

}  // namespace

OSErr GetCatInfo(const FSSpec& spec, CatInfo* info) {
  fs::path path;
  if (OSErr err = SpecPath(spec, &path)) return err;
  VolumeInfo volume;
  if (OSErr err = GetVolumeByRefNum(spec.vRefNum, &volume)) return err;
  // For a volume's root the parent path given here lies outside the volume, but DescribeItem
  // recognises the mount point and does not use it.
  return DescribeItem(volume, path.parent_path(), SpecName(spec), path, info);
}

OSErr GetCatInfoByIndex(SInt16 vRefNum, SInt32 dirID, long index, CatInfo* info) {
  VolumeInfo volume;
  if (OSErr err = GetVolumeByRefNum(vRefNum, &volume)) return err;
  fs::path dir;
  if (OSErr err = FolderPath(volume.vRefNum, dirID, &dir)) return err;
  std::vector<std::string> names;
  if (OSErr err = ListFolder(dir, &names)) return err;
  // With three names, index 3 reads names[2], while 4, 0 and negative numbers answer fnfErr. A
  // scan can therefore count up from 1 until it gets that answer.
  if (index < 1 || std::size_t(index) > names.size()) return fnfErr;
  const std::string& name = names[std::size_t(index - 1)];
  return DescribeItem(volume, dir, name, dir / name, info);
}

OSErr ListFolderNames(SInt16 vRefNum, SInt32 dirID, std::vector<std::string>* names) {
  VolumeInfo volume;
  if (OSErr err = GetVolumeByRefNum(vRefNum, &volume)) return err;
  fs::path dir;
  if (OSErr err = FolderPath(volume.vRefNum, dirID, &dir)) return err;
  return ListFolder(dir, names);
}

OSErr GetFolderInfo(SInt16 vRefNum, SInt32 dirID, CatInfo* info) {
  VolumeInfo volume;
  if (OSErr err = GetVolumeByRefNum(vRefNum, &volume)) return err;
  fs::path dir;
  if (OSErr err = FolderPath(volume.vRefNum, dirID, &dir)) return err;
  // The root is known by its volume's name, which the last component of its path need not match;
  // "/" has no last component at all.
  if (dir == volume.mountPoint) return DescribeItem(volume, dir, volume.name, dir, info);
  return DescribeItem(volume, dir.parent_path(), dir.filename().string(), dir, info);
}

}  // namespace plat
