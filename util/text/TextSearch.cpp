/*
 * Finds, compares and replaces byte ranges in zero-terminated and length-prefixed texts. Searches
 * that ignore case run on folded copies, whose offsets also hold in the original. Replacing
 * functions that answer a CString build a new text from pieces of the original, while ReplaceChar
 * and DropQuotes change the caller's buffer.
 */
#include "util/text/TextSearch.h"

#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/TextCase.h"

namespace {

// Case changes keep the byte length, so offsets in the folded copy are
// offsets in the original.
std::string Folded(const char* text, bool ignoreCase) {
  std::string s(text);
  if (ignoreCase) ToLower(s.data(), long(s.size()));
  return s;
}

}  // namespace

long StringOffset(const char* pattern, const char* text, bool ignoreCase) {
  if (!*pattern || !*text) return -1;
  std::size_t at = Folded(text, ignoreCase).find(Folded(pattern, ignoreCase));
  return at == std::string::npos ? -1 : long(at);
}

bool StringStartsWith(const char* text, const char* other, bool ignoreCase) {
  if (!*text || !*other) return false;
  std::string a = Folded(text, ignoreCase), b = Folded(other, ignoreCase);
  std::size_t n = std::min(a.size(), b.size());
  return a.compare(0, n, b, 0, n) == 0;
}

bool StringEndswith(const char* end, const char* text, bool ignoreCase) {
  if (!*end || !*text) return false;
  std::string e = Folded(end, ignoreCase), t = Folded(text, ignoreCase);
  // The size check comes first, as the unsigned subtraction would wrap for an `end` longer than
  // the text.
  return e.size() <= t.size() && t.compare(t.size() - e.size(), e.size(), e) == 0;
}

// An empty pattern is found at 0 in a non-empty text, whereas StringOffset answers -1 for it.
long FindTextOffset(const char* text, const char* pattern) {
  if (!*text) return -1;
  std::size_t at = std::string_view(text).find(pattern);
  return at == std::string_view::npos ? -1 : long(at);
}

void ReplaceChar(StringPtr p, char from, char to) {
  // The counter is an int because a one-byte counter could never pass a length of 255.
  for (int i = 1; i <= p[0]; ++i)
    if (char(p[i]) == from) p[i] = static_cast<unsigned char>(to);
}

void ReplaceChar(char* s, char from, char to) {
  for (; *s; ++s)
    if (*s == from) *s = to;
}

// Replacing 3 bytes at 2 of "abcdef" by "X" gives "abXf"; start equal to the size with length 0
// appends.
CString ReplaceString(const char* text, long start, long length, const char* replacement) {
  long size = long(std::strlen(text));
  if (start < 0 || length < 0 || start > size || length > size - start) return CString(text);
  CString out(text, start);
  out.CatStr(replacement);
  out.CatStr(text + start + length);
  return out;
}

CString SearchReplace(const char* text, const char* search, const char* replacement, bool firstOnly,
                      bool caseSensitive) {
  if (!*text || !*search) return CString(text);
  std::string hay(text), needle(search);
  if (!caseSensitive) {
    ToUpper(hay.data(), long(hay.size()));
    ToUpper(needle.data(), long(needle.size()));
  }
  CString out;
  std::size_t copied = 0;
  // The search resumes behind each match in the unchanged `hay`, so inserted text is never
  // searched and replacing "a" by "aa" still ends. The non-empty needle guarantees progress.
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at)) {
    // Copies from `text`, not `hay`, so the stretches between matches keep their case.
    out.CatStr(text + copied, long(at - copied));
    out.CatStr(replacement);
    at += needle.size();
    copied = at;
    if (firstOnly) break;
  }
  out.CatStr(text + copied);
  return out;
}

void DropQuotes(StringPtr p) {
  // The closing quote goes first. For a text of one quote mark this leaves length 0, and the
  // second test then does nothing.
  if (p[0] > 0 && p[p[0]] == '"') --p[0];
  if (p[0] > 0 && p[1] == '"') {
    std::memmove(p + 1, p + 2, std::size_t(p[0]) - 1);
    --p[0];
  }
}
