/*
 * Text helpers for talking to a caller-ID device, none of which keeps any state.
 * ConvertPortStringPtr turns typed escapes into the bytes meant, StringContainsWhere finds a
 * marker in received bytes, and ExtractStringPart cuts out a piece between two such positions.
 */
#include "comms/CallerIdText.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxPart = 255;
constexpr int kMaxDecimalDigits = 4;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string ConvertPortStringPtr(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // A bare x before two hex digits is the escape, so "x0D" gives a CR. With a backslash it is
    // the plain letter: "\x41" gives the three characters "x41". An x without two hex digits after
    // it stays an x.
    if (c == 'x' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += char(high << 4 | low);
        i += 3;
        continue;
      }
    }
    if (c != '\\' || i + 1 >= text.size()) {
      out += c;
      ++i;
      continue;
    }
    const char escaped = text[i + 1];
    i += 2;
    switch (escaped) {
      case '\\': out += '\\'; break;
      case 'x': out += 'x'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default:
        if (IsDigit(escaped)) {
          int value = escaped - '0';
          // Takes up to four decimal digits and keeps the value modulo 256: "\13" gives byte 13
          // and "\300" gives 44.
          for (int digits = 1; digits < kMaxDecimalDigits && i < text.size() && IsDigit(text[i]); ++digits, ++i)
            value = value * 10 + (text[i] - '0');
          out += char(value % 256);
        } else {
          out += '\0';
        }
    }
  }
  return out;
}

long StringContainsWhere(std::string_view received, long start, std::string_view marker) {
  if (marker.empty() || start < 0) return -1;
  const long length = long(received.size());
  const long size = long(marker.size());
  for (long p = start; p + size <= length; ++p) {
    bool match = true;
    for (long k = 0; k < size && match; ++k) {
      const char want = marker[std::size_t(k)];
      const char got = received[std::size_t(p + k)];
      if (want == got) continue;
      // A % in the marker also matches a non-digit right after a digit, which finds the end of a
      // number: "%" in "5551234\r" matches at 7. The test p + k > 0 keeps the look back inside the
      // text.
      match = want == '%' && p + k > 0 && !IsDigit(got) && IsDigit(received[std::size_t(p + k - 1)]);
    }
    if (match) return p;
  }
  return -1;
}

std::string ExtractStringPart(std::string_view received, long start, long end) {
  const long length = long(received.size());
  start = std::clamp(start, 0L, length);
  // Uses the start already clamped, so an end before it, such as -1, yields an empty string
  // instead of a negative length.
  end = std::clamp(end, start, length);
  return std::string(received.substr(std::size_t(start), std::min(std::size_t(end - start), kMaxPart)));
}
