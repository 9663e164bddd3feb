#include "util/text/StringFunctions.h"

#include <cstring>
#include <string_view>

#include "platform/text/Utf8.h"

namespace {

constexpr std::size_t kMaxP = 255;

// Appends `text` after dst's characters, as much as fits on a character
// boundary.
long Append(StringPtr dst, std::string_view text) {
  std::size_t have = dst[0];
  std::size_t take = plat::Utf8CutLength(text, kMaxP - have);
  std::memcpy(dst + 1 + have, text.data(), take);
  dst[0] = static_cast<unsigned char>(have + take);
  return dst[0];
}

}  // namespace

void Pstrcpy(StringPtr dst, const char* src) {
  dst[0] = 0;
  // Looks no further than one byte past the limit, so an unterminated
  // source longer than that is never read to its end.
  Append(dst, std::string_view(src, strnlen(src, kMaxP + 4)));
}

void PstrPcpy(StringPtr dst, ConstStringPtr src) { std::memmove(dst, src, std::size_t(src[0]) + 1); }

long PstrPcat(StringPtr dst, ConstStringPtr src) { return Append(dst, plat::PStringView(src)); }

long Pstrcat(StringPtr dst, const char* src) { return Append(dst, std::string_view(src, strnlen(src, kMaxP + 4))); }

void PstrPtac(StringPtr dst, ConstStringPtr text) {
  unsigned char joined[kMaxP + 1] = {};
  PstrPcpy(joined, text);
  PstrPcat(joined, dst);
  PstrPcpy(dst, joined);
}

void strPcpy(char* dst, ConstStringPtr src) {
  std::memmove(dst, src + 1, src[0]);
  dst[src[0]] = 0;
}

void strPcat(char* dst, ConstStringPtr src) { strPcpy(dst + std::strlen(dst), src); }

char* ToCstr(StringPtr p) {
  std::size_t n = p[0];
  std::memmove(p, p + 1, n);
  p[n] = 0;
  return reinterpret_cast<char*>(p);
}

StringPtr ToPstr(char* s) {
  std::size_t n = plat::Utf8CutLength(std::string_view(s, strnlen(s, kMaxP + 4)), kMaxP);
  std::memmove(s + 1, s, n);
  s[0] = static_cast<char>(n);
  return reinterpret_cast<StringPtr>(s);
}

char ToUpperChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

char ToLowerChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
