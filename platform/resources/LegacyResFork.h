#pragma once
// Reading, never writing, the resource fork of a file that comes from a
// system that keeps one. File shares and archives carry such a fork in an
// AppleDouble file "._name" beside the file; entry 2 of it holds the fork
// in its classic layout (header, data, map with type list, reference lists
// and names). Such files are outside input: every offset and count is
// checked against the sizes before it is used, and a damaged fork is
// refused whole.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

struct LegacyResource {
  OSType type = 0;
  SInt16 id = 0;
  std::string name;
  std::vector<UInt8> data;
};

class LegacyResFork {
 public:
  // Reads the fork of `file` from its "._" companion: eofErr (the fork is
  // missing) when there is none or it holds no fork entry, mapReadErr when
  // it is damaged, and the file system's error when it cannot be read.
  OSErr Read(const std::filesystem::path& file);
  // The same over bytes of an AppleDouble file already in memory.
  OSErr ReadAppleDouble(const std::string& bytes);

  int CountTypes() const { return int(types.size()); }
  // 1-based; 0 outside the range.
  OSType GetIndType(int index) const;
  int CountResources(OSType type) const;
  // The index-th (1-based) resource of the type, in the order of the map.
  const LegacyResource* GetIndResource(OSType type, int index) const;
  const LegacyResource* Get(OSType type, SInt16 id) const;
  // Takes a resource's data out of the fork (empty when there is none).
  std::vector<UInt8> Detach(OSType type, SInt16 id);

 private:
  OSErr ReadFork(const std::string& fork);

  std::vector<OSType> types;
  std::vector<LegacyResource> resources;
};

// "._name" beside `file`.
std::filesystem::path AppleDoublePath(const std::filesystem::path& file);

}  // namespace plat
