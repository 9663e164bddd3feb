/*
 * Walks zero-terminated texts with plain pointers; a scan that runs out of text stops on the final
 * 0. The small scanners find where a line or an item starts, and the functions that answer whole
 * lines build on them and copy the stretch found. Line results share one string and item results
 * go round a ring of ten, so later calls overwrite earlier answers.
 */
#include "util/text/LineScan.h"

#include <cstring>
#include <string>
#include <string_view>

#include "framework/core/TextCase.h"
#include "platform/text/Utf8.h"

const CString gEmptyString;

namespace {

constexpr int kItemStrings = 10;

// One string serves GetLineString, GetLineSpanString and GetRemainingLines, so a call to one of
// them can replace what another answered.
CString gGetLineString;
CString gGetItemStr[kItemStrings];
long gLastGetItemStr = kItemStrings - 1;  // so that the first call writes string 0

bool IsBreak(char c) { return c == CR || c == LF; }


// The bytes of the first character of a non-empty text.
std::size_t FirstCharLength(std::string_view s) {
  std::size_t n = 1;
  while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

const char* ScanToNextLine(const char* p) {
  while (*p && *p != CR) ++p;
  if (*p == CR) {
    ++p;
    if (*p == LF) ++p;
  }
  return p;
}

// The break just before p belongs to the previous line, so it is stepped over first: in
// "ab\r\ncd", from "c" back over LF and CR, then on to "a".
const char* ScanToPrevLine(const char* p, const char* start) {
  if (p <= start) return start;
  if (p[-1] == LF) {
    --p;
    if (p > start && p[-1] == CR) --p;
  } else if (p[-1] == CR) {
    --p;
  }
  while (p > start && !IsBreak(p[-1])) --p;
  return p;
}

const char* ScanToLineStart(const char* text, long n) {
  const char* p = text;
  for (long line = 1; line < n && *p; ++line) p = ScanToNextLine(p);
  return p;
}

const char* ScanToItemStart(const char* text, char separator, long n) {
  const char* p = text;
  for (long item = 1; item < n && *p; ++item) p = ScanToChar(p, separator);
  return p;
}

const char* ScanToNonSpace(const char* p) {
  while (*p == ' ' || *p == '\t' || IsBreak(*p)) ++p;
  return p;
}

const char* ScanToChar(const char* p, char c) {
  while (*p && *p != c) ++p;
  return *p ? p + 1 : p;
}

long FindEndOfLine(const char* text, short* breakLength) {
  const char* p = text;
  while (*p && !IsBreak(*p)) ++p;
  *breakLength = *p == CR && p[1] == LF ? 2 : *p ? 1 : 0;
  return long(p - text);
}

bool GetNextLineStart(const char* text, long* offset) {
  // The offset must lie within the text or at its end, as its range is not checked. Repeated calls
  // on "a\r\nb" move it from 0 to 3, then to 4, then answer false.
  if (!text || !text[*offset]) return false;
  short breakLength = 0;
  long length = FindEndOfLine(text + *offset, &breakLength);
  *offset += length + breakLength;
  return true;
}

long CountLines(const char* text) {
  if (!*text) return 0;
  long n = 1;
  // A CR at the very end still counts as starting another line: "a\r" gives 2.
  for (const char* p = text; *p; ++p) n += *p == CR;
  return n;
}

long CountStrItems(const char* text, char separator) {
  if (!*text) return 0;
  long n = 1;
  for (const char* p = text; *p; ++p) n += *p == separator;
  return n;
}

const CString& GetLineString(const char* text, long n) {
  const char* start = ScanToLineStart(text, n);
  if (!*start) return gEmptyString;
  const char* end = start;
  while (*end && !IsBreak(*end)) ++end;
  gGetLineString.SetStr(start, long(end - start));
  return gGetLineString;
}

const CString& GetLineSpanString(const char* text, long first, long last) {
  const char* start = ScanToLineStart(text, first);
  const char* end = ScanToLineStart(text, last + 1);
  if (end > start && *end == LF) {
    --end;
    if (end > start && end[-1] == CR) --end;
  }
  gGetLineString.SetStr(start, end > start ? long(end - start) : 0);
  return gGetLineString;
}

const CString& GetRemainingLines(const char* text, long n) {
  const char* start = ScanToLineStart(text, n);
  if (!*start) return gEmptyString;
  gGetLineString = start;
  return gGetLineString;
}

bool ContainsLine(const char* line, const char* text, bool ignoreCase) {
  std::string wanted = ignoreCase ? Lowered(line) : std::string(line);
  for (const char* p = text; *p;) {
    short breakLength = 0;
    long length = FindEndOfLine(p, &breakLength);
    std::string_view candidate(p, std::size_t(length));
    // Empty lines are passed over, so an empty `line` is never found.
    if (length > 0 && (ignoreCase ? Lowered(candidate) : std::string(candidate)) == wanted) return true;
    p += length + breakLength;
  }
  return false;
}

void GetItemStrSafe(CString& out, long n, const char* text, char separator, long limit) {
  out = "";
  const char* p = text;
  // Stopping at the CR leaves p on it, so a missing item comes out empty: item 3 of "a,b\rc" is
  // nothing, not part of the next line.
  for (long item = 1; *p && item < n; ++p) {
    if (*p == CR && separator != CR) break;
    if (*p == separator) ++item;
  }
  const char* end = p;
  while (*end && *end != separator && *end != CR) ++end;
  std::string_view itemText(p, std::size_t(end - p));
  if (limit >= 0 && itemText.size() > std::size_t(limit)) {
    // With a limit of 1, "éa" is cut to 0 bytes, and then the 2 bytes of "é" are taken.
    std::size_t take = plat::Utf8CutLength(itemText, std::size_t(limit));
    // An item that has something never comes back empty, even when its
    // first character is longer than the limit.
    if (take == 0) take = FirstCharLength(itemText);
    itemText = itemText.substr(0, take);
  }
  out.SetStr(itemText.data(), long(itemText.size()));
}

const CString& GetItemStr(long n, const char* text, char separator, long limit) {
  gLastGetItemStr = (gLastGetItemStr + 1) % kItemStrings;
  CString& out = gGetItemStr[gLastGetItemStr];
  GetItemStrSafe(out, n, text, separator, limit);
  return out;
}

CString ExtractNextWord(const char* text) {
  const char* p = text;
  while (*p == ' ') ++p;
  // Only spaces were skipped, so a text that starts with a semicolon or a comma gives an empty
  // word.
  const char* end = p;
  while (*end && *end != ' ' && *end != ';' && *end != ',' && !IsBreak(*end)) ++end;
  return CString(p, long(end - p));
}
