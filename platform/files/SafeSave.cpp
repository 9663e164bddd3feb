#include "platform/files/SafeSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>

#include "platform/files/FinderInfo.h"
#include "platform/files/Files.h"
#include "platform/files/Files_p.h"

namespace plat {

namespace fs = std::filesystem;
using files_p::ErrnoToOSErr;

namespace {

// Hidden, so folder listings never show a save in progress, and short, so
// it fits beside a name of the longest length.
constexpr char kTempPrefix[] = ".vqsave-";
constexpr int kTempAttempts = 100;

// The temporary file: removed and its fork closed unless Commit() is reached.
class TempFile {
 public:
  ~TempFile() {
    if (refNum) FSClose(refNum);
    if (!path.empty()) unlink(path.c_str());
  }
  OSErr Make(const fs::path& dir) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int i = 0; i < kTempAttempts; ++i) {
      fs::path candidate = dir / (kTempPrefix + std::to_string(random() % 1000000000000ULL));
      // The creation mode goes through the umask, as any new file's does.
      int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return ErrnoToOSErr(errno);
      }
      path = candidate;
      return files_p::AdoptOpenFile(fd, O_RDWR, path, &refNum);
    }
    return ioErr;
  }
  // Flushes, closes and renames over `target`.
  OSErr Commit(const fs::path& target) {
    OSErr err = FSFlush(refNum);
    OSErr closed = FSClose(refNum);
    refNum = 0;
    if (err == noErr) err = closed;
    if (err != noErr) return err;
    if (rename(path.c_str(), target.c_str()) != 0) return ErrnoToOSErr(errno);
    path.clear();
    // The rename itself reaches the disk with the folder.
    int dir = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
    return noErr;
  }
  fs::path path;
  SInt16 refNum = 0;
};

// What the new file takes over from the old one, or gets as a new file.
OSErr CarryOver(const fs::path& target, const fs::path& temp, OSType creator, OSType type) {
  struct stat st {};
  if (stat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return ErrnoToOSErr(errno);
    if (creator == 0 && type == 0) return noErr;
    FInfo info;
    info.fdType = type;
    info.fdCreator = creator;
    return WriteFinderInfo(temp.c_str(), info);
  }
  if (chmod(temp.c_str(), st.st_mode & 07777) != 0) return ErrnoToOSErr(errno);
  char raw[kFinderInfoSize] = {};
  ssize_t got = getxattr(target.c_str(), kFinderInfoAttribute, raw, sizeof raw);
  if (got > 0 && setxattr(temp.c_str(), kFinderInfoAttribute, raw, std::size_t(got), 0) != 0 && errno != ENOTSUP)
    return ErrnoToOSErr(errno);
  return noErr;
}

// Where the new file goes: through a symbolic link to the file it names.
fs::path RealTarget(const fs::path& target) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path real = fs::weakly_canonical(target, ec);
    if (!ec) return real;
  }
  return target;
}

OSErr SaveAt(const fs::path& target, OSType creator, OSType type, const SafeSaveWriter& writer) {
  TempFile temp;
  if (OSErr err = temp.Make(target.parent_path())) return err;
  if (OSErr err = writer(temp.refNum)) return err;
  if (OSErr err = CarryOver(target, temp.path, creator, type)) return err;
  return temp.Commit(target);
}

}  // namespace

SafeSaveFile::~SafeSaveFile() { Abandon(); }

void SafeSaveFile::Abandon() {
  if (refNum) FSClose(refNum);
  refNum = 0;
  if (!tempPath.empty()) unlink(tempPath.c_str());
  tempPath.clear();
}

OSErr SafeSaveFile::Begin(const FSSpec& target, OSType creator, OSType type) {
  Abandon();
  fs::path path;
  OSErr err = FSSpecToPath(target, &path);
  if (err != noErr && err != fnfErr) return err;
  path = RealTarget(path);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return fBsyErr;
  TempFile temp;
  if (OSErr made = temp.Make(path.parent_path())) return made;
  if (OSErr carried = CarryOver(path, temp.path, creator, type)) return carried;
  targetPath = path.string();
  tempPath = temp.path.string();
  refNum = temp.refNum;
  temp.refNum = 0;
  temp.path.clear();
  return noErr;
}

OSErr SafeSaveFile::Commit() {
  if (tempPath.empty()) return fnfErr;
  TempFile temp;
  temp.path = tempPath;
  temp.refNum = refNum;
  tempPath.clear();
  refNum = 0;
  // On failure the temporary file goes with `temp`; the target stays.
  return temp.Commit(targetPath);
}

OSErr SafeSave(const FSSpec& target, OSType creator, OSType type, const SafeSaveWriter& writer) {
  fs::path path;
  OSErr err = FSSpecToPath(target, &path);
  if (err != noErr && err != fnfErr) return err;
  path = RealTarget(path);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fBsyErr;
    if (files_p::IsFileOpen(UInt64(st.st_dev), UInt64(st.st_ino), true)) return opWrErr;
  }
  return SaveAt(path, creator, type, writer);
}

OSErr SafeSaveOpenFile(SInt16 refNum, const SafeSaveWriter& writer) {
  int flags = files_p::OpenFileFlags(refNum);
  if (flags < 0) return rfNumErr;
  if ((flags & O_ACCMODE) == O_RDONLY) return wrPermErr;
  fs::path path;
  if (OSErr err = files_p::OpenFilePath(refNum, &path)) return err;
  path = RealTarget(path);
  Size mark = 0;
  auto remember = [&](SInt16 tempRef) {
    OSErr err = writer(tempRef);
    if (err == noErr) err = GetFPos(tempRef, &mark);
    return err;
  };
  if (OSErr err = SaveAt(path, 0, 0, remember)) return err;
  int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return ErrnoToOSErr(errno);
  if (OSErr err = files_p::ReplaceOpenFile(refNum, fd, mark)) {
    close(fd);
    return err;
  }
  return noErr;
}

}  // namespace plat
