#include "platform/files/PluginFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/files/Files.h"
#include "platform/files/Files_p.h"

namespace plat {

namespace {

std::atomic<long> gPluginOpens{0};

// Only the user running the program, or root, may own what it loads, and
// nobody else may write it: otherwise another account could put code into
// this user's program.
bool OwnerAndModeSafe(const struct stat& st) {
  const uid_t owner = st.st_uid;
  if (owner != ::geteuid() && owner != 0) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder opened (a link to a folder is followed: the folder it leads to
// is the one tested and read); -1 when it cannot be opened or fails the test.
int OpenSafeFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || !OwnerAndModeSafe(st)) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

}  // namespace

PluginFile& PluginFile::operator=(PluginFile&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = other.Release();
  }
  return *this;
}

PluginFile::~PluginFile() {
  if (fd >= 0) ::close(fd);
}

bool PluginFolderIsSafe(const std::filesystem::path& folder) {
  const int fd = OpenSafeFolder(folder);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

OSErr OpenPluginFile(const std::filesystem::path& folder, std::string_view name, PluginFile* file,
                     PluginRefusal* refusal) {
  ++gPluginOpens;
  PluginRefusal why = PluginRefusal::kPluginAccepted;
  if (!refusal) refusal = &why;
  *refusal = PluginRefusal::kPluginAccepted;
  *file = PluginFile();
  if (CheckFileName(name) != noErr) return bdNamErr;

  const int dirFd = OpenSafeFolder(folder);
  if (dirFd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return files_p::ErrnoToOSErr(error);
    *refusal = PluginRefusal::kPluginFolderUnsafe;
    return permErr;
  }
  // Relative to the checked folder, so the folder cannot be swapped between
  // its check and the file's opening. O_NONBLOCK keeps a pipe left in the
  // folder from holding the program up; the type test below refuses it.
  const std::string leaf(name);
  const int fd = ::openat(dirFd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  const int openError = errno;
  ::close(dirFd);
  if (fd < 0) {
    if (openError == ELOOP) {
      *refusal = PluginRefusal::kPluginLink;
      return permErr;
    }
    return files_p::ErrnoToOSErr(openError);
  }
  PluginFile opened(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return files_p::ErrnoToOSErr(errno);
  if (!S_ISREG(st.st_mode)) {
    *refusal = PluginRefusal::kPluginNotRegular;
    return permErr;
  }
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    *refusal = PluginRefusal::kPluginOwner;
    return permErr;
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    *refusal = PluginRefusal::kPluginWritable;
    return permErr;
  }
  // Reads block again from here on: the file is a regular one.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  *file = std::move(opened);
  return noErr;
}

long PluginOpenCount() { return gPluginOpens.load(); }

std::string_view PluginRefusalText(PluginRefusal refusal) {
  switch (refusal) {
    case PluginRefusal::kPluginAccepted: return "accepted";
    case PluginRefusal::kPluginFolderUnsafe: return "its folder may be changed by other users";
    case PluginRefusal::kPluginLink: return "it is a symbolic link";
    case PluginRefusal::kPluginNotRegular: return "it is not a plain file";
    case PluginRefusal::kPluginOwner: return "it belongs to another user";
    case PluginRefusal::kPluginWritable: return "other users may change it";
  }
  return "refused";
}

}  // namespace plat
