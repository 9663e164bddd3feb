#include "util/text/Passwords.h"

#include <string>

CString DecodePassword(const CString& scrambled) {
  std::string bytes(static_cast<const char*>(scrambled), std::size_t(scrambled.length()));
  for (char& c : bytes) {
    auto b = static_cast<unsigned char>(c);
    c = static_cast<char>((b << 4 | b >> 4) & 0xFF);
  }
  return CString(bytes.data(), long(bytes.size()));
}
