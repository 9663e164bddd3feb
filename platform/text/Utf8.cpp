/*
 * Cuts, encodes, decodes and repairs UTF-8, and converts it to and from length-prefixed buffers.
 * DecodeUtf8 is the judge of validity: counting and both repair functions walk the text through
 * it, and it advances at least one byte per call, so those walks end. Cutting looks only at
 * continuation bits and does not validate.
 */
#include "platform/text/Utf8.h"

#include <cstring>

namespace plat {

std::size_t Utf8CutLength(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  // The size exceeds maxBytes here, so text[n] is in range: it is the first byte left out.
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

// `*pos` must be below the size, since the lead byte is read unchecked.
UInt32 DecodeUtf8(std::string_view text, std::size_t* pos) {
  const std::size_t at = *pos;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  *pos = at + 1;
  if (lead < 0x80) return lead;
  int extra = 0;
  UInt32 c = 0, least = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return kReplacementCharacter;
  }
  if (text.size() - at <= std::size_t(extra)) return kReplacementCharacter;
  for (int i = 1; i <= extra; ++i) {
    const unsigned char b = byte(at + i);
    if ((b & 0xC0) != 0x80) return kReplacementCharacter;
    c = (c << 6) | (b & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, so it is refused as overlong; F4 90 80 80 gives 0x110000,
  // past the limit.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacementCharacter;
  *pos = at + 1 + extra;
  return c;
}

std::size_t CountUtf8Chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) DecodeUtf8(text, &pos);
  return count;
}

namespace {

// Copies the text, each byte that begins no valid character replaced by
// what `bad` appends for it.
template <typename Bad>
std::string RewriteBadUtf8Bytes(std::string_view text, Bad bad) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    const UInt32 c = DecodeUtf8(text, &pos);
    // A genuine U+FFFD takes three bytes, so the one-byte advance tells a bad byte from it.
    if (c == kReplacementCharacter && pos == at + 1) bad(out, static_cast<unsigned char>(text[at]));
    else out.append(text.substr(at, pos - at));
  }
  return out;
}

}  // namespace

std::string MakeValidUtf8(std::string_view text) {
  return RewriteBadUtf8Bytes(text, [](std::string& out, unsigned char) { AppendUtf8(out, kReplacementCharacter); });
}

std::string Utf8OrLatin1(std::string_view text) {
  // An ISO-8859-1 byte equals its code point: 0xE9 is appended as C3 A9.
  return RewriteBadUtf8Bytes(text, [](std::string& out, unsigned char byte) { AppendUtf8(out, byte); });
}

void SetPString(unsigned char* dest, std::string_view text, std::size_t capacity) {
  if (capacity > 255) capacity = 255;
  std::size_t n = Utf8CutLength(text, capacity);
  dest[0] = static_cast<unsigned char>(n);
  // memmove allows `text` to be a view of this same buffer's characters.
  if (n) std::memmove(dest + 1, text.data(), n);
}

std::string_view PStringView(ConstStringPtr p) {
  if (!p) return {};
  // The view borrows the buffer and must not outlive it.
  return {reinterpret_cast<const char*>(p + 1), p[0]};
}

}  // namespace plat
