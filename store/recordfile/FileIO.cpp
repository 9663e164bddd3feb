/*
 * Loops over pread and pwrite until the whole length is moved, so callers never see a short
 * transfer or EINTR; the descriptor's own file position is neither used nor changed.
 */
#include "store/recordfile/FileIO.h"

#include <unistd.h>

#include <cerrno>

namespace recfile {

RecordStatus ReadUpTo(int fd, void* buffer, std::size_t length, std::int64_t offset, std::size_t* got) {
  auto* p = static_cast<unsigned char*>(buffer);
  *got = 0;
  while (*got < length) {
    // If 60 of 100 bytes arrive, the next turn asks for 40 at offset + 60.
    const ssize_t n = pread(fd, p + *got, length - *got, offset + std::int64_t(*got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return RecordStatus::FromErrno(errno);
    if (n == 0) break;
    *got += std::size_t(n);
  }
  return {};
}

RecordStatus ReadAt(int fd, void* buffer, std::size_t length, std::int64_t offset) {
  std::size_t got = 0;
  VQ_RETURN_IF_FAILED(ReadUpTo(fd, buffer, length, offset, &got));
  return got < length ? RecordStatus::System(plat::eofErr) : RecordStatus{};
}

RecordStatus WriteAt(int fd, const void* buffer, std::size_t length, std::int64_t offset) {
  const auto* p = static_cast<const unsigned char*>(buffer);
  while (length > 0) {
    const ssize_t put = pwrite(fd, p, length, offset);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno and would loop for ever, so it is reported as a full disk.
    if (put <= 0) return RecordStatus::FromErrno(put < 0 ? errno : ENOSPC);
    p += put;
    length -= std::size_t(put);
    offset += put;
  }
  return {};
}

}  // namespace recfile
