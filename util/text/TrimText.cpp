/*
 * Trims blanks, strips prefixes and splits off delimited fields. TrimString and Trim share
 * Trimmed, which only narrows a view; the first copies that view, the second moves its bytes to
 * the front of the buffer.
 */
#include "util/text/TrimText.h"

#include <cstring>
#include <string_view>

namespace trim_text {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result points into the caller's bytes and is valid only as long as they are. An all-blank
// text comes out empty.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace trim_text

using namespace trim_text;

CString TrimString(const CString& text) {
  const std::string_view trimmed = Trimmed(static_cast<const char*>(text));
  return CString(trimmed.data(), long(trimmed.size()));
}

char* Trim(char* text) {
  if (!text) return text;
  const std::string_view trimmed = Trimmed(text);
  std::memmove(text, trimmed.data(), trimmed.size());
  text[trimmed.size()] = '\0';
  return text;
}

void RemovePrefix(char* text, const char* prefix) {
  if (!text || !prefix) return;
  const std::size_t n = std::strlen(prefix);
  if (n == 0 || std::strncmp(text, prefix, n) != 0) return;
  // The extra byte carries the terminating zero along.
  std::memmove(text, text + n, std::strlen(text + n) + 1);
}

// With size 4, delimiter "," and source "abcdef,gh", the copy is "abc" and the answer points at
// "gh". A size of 0 or less writes nothing but still finds the position.
const char* FillToDelimOrLen(char* destination, const char* source, char delimiter, long size) {
  long kept = 0;
  const char* at = source;
  for (; *at && *at != delimiter; ++at)
    if (kept + 1 < size) destination[kept++] = *at;
  if (size > 0) destination[kept] = '\0';
  // The second test keeps a zero delimiter from stepping past the end of the source.
  if (*at == delimiter && *at) return at + 1;
  return at;
}
