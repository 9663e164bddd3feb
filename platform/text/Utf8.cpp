#include "platform/text/Utf8.h"

#include <cstring>

namespace plat {

std::size_t Utf8CutLength(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  std::size_t n = maxBytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the
  // character that the cut would split.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

std::string_view Utf8Cut(std::string_view text, std::size_t maxBytes) {
  return text.substr(0, Utf8CutLength(text, maxBytes));
}

void AppendUtf8(std::string& s, UInt32 c) {
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
}

void SetPString(unsigned char* dest, std::string_view text, std::size_t capacity) {
  if (capacity > 255) capacity = 255;
  std::size_t n = Utf8CutLength(text, capacity);
  dest[0] = static_cast<unsigned char>(n);
  if (n) std::memmove(dest + 1, text.data(), n);
}

std::string_view PStringView(ConstStringPtr p) {
  if (!p) return {};
  return {reinterpret_cast<const char*>(p + 1), p[0]};
}

}  // namespace plat
