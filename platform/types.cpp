/*
 * Packs four-byte text into a 32-bit code and back, first byte highest.
 */
#include "platform/types.h"

namespace plat {

OSType FourCCFrom(std::string_view s) {
  if (s.size() != 4) return 0;
  // UInt8 stops sign extension from bytes above 0x7F.
  return (OSType(UInt8(s[0])) << 24) | (OSType(UInt8(s[1])) << 16) | (OSType(UInt8(s[2])) << 8) |
         OSType(UInt8(s[3]));
}

std::string FourCCString(OSType t) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = char((t >> (24 - 8 * i)) & 0xFF);
  return s;
}

}  // namespace plat
