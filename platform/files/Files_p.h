#pragma once
// Helpers shared by the file service's sources; nothing outside
// platform/files includes this.

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat::files_p {

// Big-endian writing and checked reading of the stored forms.
class ByteWriter {
 public:
  std::string bytes;
  void U8(UInt8 v) { bytes += char(v); }
  void U16(UInt16 v) {
    U8(UInt8(v >> 8));
    U8(UInt8(v));
  }
  void U32(UInt32 v) {
    U16(UInt16(v >> 16));
    U16(UInt16(v));
  }
  void U64(UInt64 v) {
    U32(UInt32(v >> 32));
    U32(UInt32(v));
  }
  // Callers keep `s` within 65,535 bytes.
  void Text16(std::string_view s) {
    U16(UInt16(s.size()));
    bytes.append(s);
  }
};

class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data(data) {}
  bool ok = true;
  std::size_t Left() const { return data.size() - at; }
  std::size_t Offset() const { return at; }
  UInt8 U8() { return Take(1) ? UInt8(data[at - 1]) : 0; }
  UInt16 U16() {
    UInt16 hi = U8();
    return UInt16((hi << 8) | U8());
  }
  UInt32 U32() {
    UInt32 hi = U16();
    return (hi << 16) | U16();
  }
  UInt64 U64() {
    UInt64 hi = U32();
    return (hi << 32) | U32();
  }
  std::string Text(std::size_t n) {
    if (!Take(n)) return {};
    return std::string(data.substr(at - n, n));
  }
  std::string Text16() { return Text(U16()); }

 private:
  bool Take(std::size_t n) {
    if (!ok || n > Left()) {
      ok = false;
      return false;
    }
    at += n;
    return true;
  }
  std::string_view data;
  std::size_t at = 0;
};

// The platform's code for a failed system call's errno.
OSErr ErrnoToOSErr(int error);

// Seconds since 1904, the date unit of catalogue answers.
UInt32 UnixToMacSeconds(long long unixSeconds);

// Reads or writes a whole small file; false on any failure.
bool ReadSmallFile(const std::filesystem::path& path, std::string* out);

// The path an item's specification names (its folder canonical, the name
// checked), with the item's volume.
OSErr SpecPath(const FSSpec& spec, std::filesystem::path* path);
// The canonical path of a folder.
OSErr FolderPath(SInt16 vRefNum, SInt32 dirID, std::filesystem::path* path);

// The open fork's file path and its descriptor's open flags.
OSErr OpenFilePath(SInt16 refNum, std::filesystem::path* path);
// Puts a new descriptor (already open on the file that replaced the old
// one) in place of the fork's, with the mark at `mark`; the old one is closed.
OSErr ReplaceOpenFile(SInt16 refNum, int fd, Size mark);
// The open flags the fork was opened with, or -1 when it is not open.
int OpenFileFlags(SInt16 refNum);
// Enters a descriptor the layer opened itself into the table of forks.
OSErr AdoptOpenFile(int fd, int flags, const std::filesystem::path& path, SInt16* refNum);
// Whether the file (device, inode) is open, or open for writing.
bool IsFileOpen(UInt64 device, UInt64 inode, bool forWriting);

}  // namespace plat::files_p
