#pragma once
// Resource forks in the classic layout, and the AppleDouble files that carry
// them beside a file ("._name"), built byte by byte so that tests of the
// readers do not depend on the readers.

#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

namespace forkbytes {

inline std::string U16(unsigned v) { return std::string{char(v >> 8), char(v)}; }
inline std::string U32(unsigned long v) { return U16(unsigned(v >> 16)) + U16(unsigned(v & 0xFFFF)); }

struct Res {
  plat::OSType type;
  short id;
  std::string name;
  std::string data;
};

// A fork in the classic layout: header, data, map. Resources of one type
// must be next to each other.
inline std::string Fork(const std::vector<Res>& list) {
  std::string data, names, refs, typeList;
  std::vector<std::pair<plat::OSType, std::vector<std::string>>> types;
  for (const Res& r : list) {
    std::string ref = U16(unsigned(r.id) & 0xFFFF);
    if (r.name.empty()) {
      ref += U16(0xFFFF);
    } else {
      ref += U16(unsigned(names.size()));
      names += char(r.name.size()) + r.name;
    }
    ref += '\0' + U32(data.size()).substr(1) + U32(0);
    data += U32(r.data.size()) + r.data;
    if (types.empty() || types.back().first != r.type) types.push_back({r.type, {}});
    types.back().second.push_back(ref);
  }
  const std::size_t typeListSize = 2 + types.size() * 8;
  typeList = U16(unsigned(types.size() - 1));
  std::size_t refAt = typeListSize;
  for (auto& [type, entries] : types) {
    typeList += U32(type) + U16(unsigned(entries.size() - 1)) + U16(unsigned(refAt));
    for (auto& e : entries) refs += e;
    refAt += entries.size() * 12;
  }
  const std::size_t typeListOffset = 28;
  const std::size_t nameListOffset = typeListOffset + typeList.size() + refs.size();
  std::string map = std::string(24, '\0') + U16(unsigned(typeListOffset)) + U16(unsigned(nameListOffset)) + typeList +
                    refs + names;
  const std::size_t dataOffset = 256;
  std::string fork = U32(dataOffset) + U32(dataOffset + data.size()) + U32(data.size()) + U32(map.size());
  fork.resize(dataOffset, '\0');
  return fork + data + map;
}

inline std::string AppleDouble(const std::string& fork) {
  std::string s = U32(0x00051607) + U32(0x00020000) + std::string(16, '\0') + U16(2);
  const std::size_t first = 26 + 24;
  s += U32(9) + U32(first) + U32(32);               // finder information
  s += U32(2) + U32(first + 32) + U32(fork.size());  // the fork
  return s + std::string(32, '\0') + fork;
}

}  // namespace forkbytes
