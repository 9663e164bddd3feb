/*
 * Stores an FInfo as 16 big-endian bytes in an extended attribute and reads it back. Both readers
 * fetch the raw bytes, by path or by descriptor, and hand them to DecodeFinderInfo, which turns to
 * the resolver when there is no usable attribute. The resolver is shared state behind
 * gResolverLock.
 */
#include "platform/files/FinderInfo.h"

#include <sys/xattr.h>

#include <cerrno>
#include <mutex>

#include "platform/files/Files_p.h"

namespace plat {

namespace {

std::mutex gResolverLock;
FileTypeResolver gResolver;

}  // namespace

void SetFileTypeResolver(FileTypeResolver resolver) {
  std::lock_guard guard(gResolverLock);
  gResolver = std::move(resolver);
}

namespace {

// The attribute's bytes as read (`got` of them, or -1), else the
// resolver's answer for the name.
FInfo DecodeFinderInfo(const char* raw, ssize_t got, std::string_view name) {
  FInfo info;
  // An attribute over 16 bytes makes the read fail with -1, so it too ends at the resolver. With 8
  // bytes, flags, location and folder keep FInfo's defaults.
  if (got == ssize_t(kFinderInfoShortSize) || got == ssize_t(kFinderInfoSize)) {
    files_p::ByteReader in(std::string_view(raw, std::size_t(got)));
    info.fdType = in.U32();
    info.fdCreator = in.U32();
    if (got == ssize_t(kFinderInfoSize)) {
      info.fdFlags = in.U16();
      info.fdLocation.v = SInt16(in.U16());
      info.fdLocation.h = SInt16(in.U16());
      info.fdFldr = SInt16(in.U16());
    }
    return info;
  }
  FileTypeResolver resolver;
  {
    // Copied under the lock but called after it is released, so a resolver may itself call
    // SetFileTypeResolver without deadlock.
    std::lock_guard guard(gResolverLock);
    resolver = gResolver;
  }
  OSType type = 0, creator = 0;
  if (resolver && resolver(name, &type, &creator)) {
    info.fdType = type;
    info.fdCreator = creator;
  }
  return info;
}

}  // namespace

FInfo ReadFinderInfo(const char* path, std::string_view name) {
  char raw[kFinderInfoSize] = {};
  const ssize_t got = getxattr(path, kFinderInfoAttribute, raw, sizeof raw);
  return DecodeFinderInfo(raw, got, name);
}

FInfo ReadFinderInfo(int fd, std::string_view name) {
  char raw[kFinderInfoSize] = {};
  const ssize_t got = fgetxattr(fd, kFinderInfoAttribute, raw, sizeof raw);
  return DecodeFinderInfo(raw, got, name);
}

OSErr WriteFinderInfo(const char* path, const FInfo& info) {
  files_p::ByteWriter out;
  out.U32(info.fdType);
  out.U32(info.fdCreator);
  out.U16(info.fdFlags);
  // A coordinate of -2 is stored as FF FE and cast back to -2 on reading.
  out.U16(UInt16(info.fdLocation.v));
  out.U16(UInt16(info.fdLocation.h));
  out.U16(UInt16(info.fdFldr));
  if (setxattr(path, kFinderInfoAttribute, out.bytes.data(), out.bytes.size(), 0) == 0) return noErr;
  if (errno == ENOTSUP) return noErr;
  return files_p::ErrnoToOSErr(errno);
}

}  // namespace plat
