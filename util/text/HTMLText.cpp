#include "util/text/HTMLText.h"
#include "util/text/LineScan.h"

#include <algorithm>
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
    while (begin > from && IsLinkAddressChar(text[begin - 1])) --begin;
    std::size_t end = at + 1;
    while (end < text.size() && IsLinkAddressChar(text[end])) ++end;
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

}  // namespace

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

bool IsLinkAddressChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
         c == '_' || c == '+';
}

CString HTMLInsertLinks(const char* text) {
  if (!text) return CString();
  const std::string s = InsertLinks(text);
  return CString(s.c_str(), long(s.size()));
}
