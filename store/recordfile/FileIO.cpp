#include "store/recordfile/FileIO.h"

#include <unistd.h>

#include <cerrno>

namespace recfile {

RecordStatus ReadAt(int fd, void* buffer, std::size_t length, std::int64_t offset) {
  auto* p = static_cast<unsigned char*>(buffer);
  while (length > 0) {
    const ssize_t got = pread(fd, p, length, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return RecordStatus::FromErrno(errno);
    if (got == 0) return RecordStatus::System(plat::eofErr);
    p += got;
    length -= std::size_t(got);
    offset += got;
  }
  return {};
}

RecordStatus WriteAt(int fd, const void* buffer, std::size_t length, std::int64_t offset) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  while (length > 0) {
    const ssize_t put = pwrite(fd, p, length, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return RecordStatus::FromErrno(put < 0 ? errno : ENOSPC);
    p += put;
    length -= std::size_t(put);
    offset += put;
  }
  return {};
}

}  // namespace recfile
