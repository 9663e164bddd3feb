/*
 * Converts 32-bit numbers to and from four bytes, highest first, by shifts alone, so the host's
 * byte order does not matter.
 */
#pragma once
// Big-endian reads and writes for the record file's numbers.

#include <cstdint>

namespace recfile {

// Widened before shifting, since a promoted int would overflow at 0x80 << 24.
inline std::uint32_t GetU32(const unsigned char* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
         std::uint32_t(p[3]);
}
inline std::int32_t GetI32(const unsigned char* p) { return std::int32_t(GetU32(p)); }

inline void PutU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline void PutI32(unsigned char* p, std::int32_t v) { PutU32(p, std::uint32_t(v)); }

}  // namespace recfile
