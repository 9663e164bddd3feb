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
