#include "util/text/HTMLText.h"
#include "util/text/LineScan.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace {


struct Pair {
  std::string_view plain;
  std::string_view html;
};

// Each character is replaced once, so the entities made are never escaped
// again.
constexpr Pair kSpecialChars[] = {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}};
constexpr std::string_view kLinkPrefixes[] = {"http:", "https:"};
constexpr std::string_view kLinkOpen = "<a href=\"";
constexpr std::string_view kLinkClose = "</a>";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsURL(char c) { return IsBlank(c) || c == ',' || c == '<' || c == '"'; }

std::string_view URLAt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] != CR && text[i] != LF && IsBlank(text[i])) ++i;
  const std::size_t start = i;
  while (i < text.size() && text[i] != CR && text[i] != LF && !EndsURL(text[i])) ++i;
  return text.substr(start, i - start);
}

std::string MakeLink(std::string_view prefix, std::string_view address) {
  std::string link(kLinkOpen);
  link.append(prefix).append(address).append("\">").append(address).append(kLinkClose);
  return link;
}

// Where a text next holds `find` at or after a search position that only
// moves forward: the answer is kept while it is still ahead, so each
// stretch of the text is searched once.
class NextPlace {
 public:
  NextPlace(std::string_view text, std::string_view find) : text(text), find(find) {}
  std::size_t From(std::size_t from) {
    if (!searched || (at != std::string_view::npos && at < from)) at = text.find(find, from);
    searched = true;
    return at;
  }

 private:
  std::string_view text, find;
  std::size_t at = std::string_view::npos;
  bool searched = false;
};

// One pass from left to right: whichever comes first of a web beginning and
// an at sign is linked, and the search goes on after the link made, so no
// link is ever made inside another one's address (an anchor there would
// turn the rest of that address into attributes). Each character is looked
// at a bounded number of times and copied once.
std::string InsertLinks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t copied = 0, from = 0;
  NextPlace atSigns(text, "@");
  NextPlace webBeginnings[] = {{text, kLinkPrefixes[0]}, {text, kLinkPrefixes[1]}};
  static_assert(std::size(webBeginnings) == std::size(kLinkPrefixes));
  for (;;) {
    std::size_t at = atSigns.From(from);
    std::string_view prefix;
    for (std::size_t i = 0; i < std::size(kLinkPrefixes); ++i)
      if (const std::size_t web = webBeginnings[i].From(from); web < at) {
        at = web;
        prefix = kLinkPrefixes[i];
      }
    if (at == std::string_view::npos) break;
    if (!prefix.empty()) {
      // The address stays as escaped, "&amp;" and all, in the link's text
      // and its href alike: a reader takes both back to "&". A bare "&"
      // would read as part of a character reference where letters follow
      // ("&lt=5" shows as "<=5"), and read one way in the href, another in
      // the text.
      const std::string_view found = URLAt(text.substr(at));
      out.append(text.substr(copied, at - copied)).append(MakeLink("", found));
      copied = from = at + found.size();
      continue;
    }
    std::size_t begin = at;
    while (begin > from && ValidAddressChar(text[begin - 1])) --begin;
    std::size_t end = at + 1;
    while (end < text.size() && ValidAddressChar(text[end], true)) ++end;
    if (begin == at || end == at + 1) {
      from = at + 1;
      continue;
    }
    out.append(text.substr(copied, begin - copied)).append(MakeLink("mailto:", text.substr(begin, end - begin)));
    copied = from = end;
  }
  out.append(text.substr(copied));
  return out;
}

// ---- Decoding

// The tags and entities of the first and last steps, compared without case.
constexpr Pair kDecodeFirst[] = {{"\r", "<br>"}, {"\r", "<p>"}, {"\"", "&quot;"}, {" ", "&nbsp;"}};
constexpr Pair kDecodeLast[] = {{"<", "&lt;"}, {">", "&gt;"}, {"&", "&amp;"}};
// How far a reference's ";" and a tag's ">" may lie from its beginning.
constexpr std::size_t kReferenceReach = 10;
constexpr std::size_t kTagReach = 1000;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view lowered) {
  if (text.size() - at < lowered.size()) return false;
  for (std::size_t i = 0; i < lowered.size(); ++i)
    if (LowerAscii(text[at + i]) != lowered[i]) return false;
  return true;
}

// Every occurrence of `pair.html`, left to right, by `pair.plain`.
std::string ReplaceNoCase(const std::string& text, const Pair& pair) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (StartsWithNoCase(text, i, pair.html)) {
      out.append(pair.plain);
      i += pair.html.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

// The character of a reference's digits ("65", "x41"); U+FFFD for none
// that may stand in text.
std::uint32_t ReferenceValue(std::string_view digits) {
  unsigned base = 10;
  if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
    base = 16;
    digits.remove_prefix(1);
  }
  std::uint32_t value = 0;
  for (const char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') digit = unsigned(c - '0');
    else if (base == 16 && LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f') digit = unsigned(LowerAscii(c) - 'a' + 10);
    else break;
    value = value * base + digit;
    // Past the last character already: the rest cannot bring it back.
    if (value > 0x10FFFF) return plat::kReplacementCharacter;
  }
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return plat::kReplacementCharacter;
  return value;
}

std::string DecodeReferences(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t at = text.find("&#"); at != std::string::npos; at = text.find("&#", copied)) {
    const std::size_t semicolon = text.find(';', at);
    if (semicolon == std::string::npos || semicolon - at > kReferenceReach) break;
    out.append(text, copied, at - copied);
    plat::AppendUtf8(out, ReferenceValue(std::string_view(text).substr(at + 2, semicolon - at - 2)));
    copied = semicolon + 1;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

std::string RemoveTags(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<', copied)) {
    // Only the stretch a tag may span is searched, so no text is searched
    // twice.
    const std::size_t reach = std::min(text.size() - open, kTagReach + 1);
    const void* close = std::memchr(text.data() + open, '>', reach);
    if (!close) break;
    out.append(text, copied, open - copied);
    copied = std::size_t(static_cast<const char*>(close) - text.data()) + 1;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

}  // namespace

CString HTMLDecode(const char* text) {
  if (!text) return CString();
  std::string s = plat::MakeValidUtf8(text);
  for (const Pair& pair : kDecodeFirst) s = ReplaceNoCase(s, pair);
  s = RemoveTags(DecodeReferences(s));
  for (const Pair& pair : kDecodeLast) s = ReplaceNoCase(s, pair);
  return CString(s.c_str(), long(s.size()));
}

CString HTMLEncode(const char* text, unsigned char) { return text ? HTMLEncodeText(text) : CString(); }

CString HTMLEncodeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    const Pair* special = std::find_if(std::begin(kSpecialChars), std::end(kSpecialChars),
                                       [c](const Pair& p) { return p.plain.front() == c; });
    if (special != std::end(kSpecialChars))
      out.append(special->html);
    else if (c == CR)
      out.append("\r<br>");
    else if (c == '\t' || c == LF || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F))
      out.push_back(c);
  }
  return CString(out.c_str(), long(out.size()));
}

CString ExtractURL(const char* text) {
  if (!text) return CString();
  const std::string_view url = URLAt(text);
  return CString(url.data(), long(url.size()));
}

bool ValidAddressChar(char c, bool inDomain) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.') return true;
  if (inDomain || c == 0) return false;
  return std::string_view("!#$%&'*+/=?^_`{|}~").find(c) != std::string_view::npos;
}

CString HTMLInsertLinks(const char* text) {
  if (!text) return CString();
  const std::string s = InsertLinks(text);
  return CString(s.c_str(), long(s.size()));
}
