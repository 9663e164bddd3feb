#include "framework/core/TextCase.h"

namespace {

// Latin-1 letters are two bytes in UTF-8: 0xC3 then 0x80-0xBF. Capitals
// U+00C0-U+00DE and small letters U+00E0-U+00FE differ by 0x20, except the
// signs U+00D7 (multiplication) and U+00F7 (division).
constexpr unsigned char kLatin1Lead = 0xC3;
constexpr unsigned char kCaseBit = 0x20;

void Change(char* text, long length, bool upper) {
  if (!text) return;
  auto* p = reinterpret_cast<unsigned char*>(text);
  for (long i = 0; i < length; ++i) {
    unsigned char c = p[i];
    if (c < 0x80) {
      if (upper && c >= 'a' && c <= 'z') p[i] = c - kCaseBit;
      if (!upper && c >= 'A' && c <= 'Z') p[i] = c + kCaseBit;
    } else if (c == kLatin1Lead && i + 1 < length) {
      unsigned char& t = p[++i];
      if (upper && t >= 0xA0 && t <= 0xBE && t != 0xB7) t -= kCaseBit;
      if (!upper && t >= 0x80 && t <= 0x9E && t != 0x97) t += kCaseBit;
    }
  }
}

}  // namespace

void ToLower(char* text, long length) { Change(text, length, false); }
void ToUpper(char* text, long length) { Change(text, length, true); }
