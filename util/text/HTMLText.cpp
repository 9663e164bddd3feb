#include "util/text/HTMLText.h"
#include "util/text/LineScan.h"

#include <string>
#include <string_view>

namespace {


struct Pair {
  std::string_view plain;
  std::string_view html;
};

// The ampersand stays first: the entities made after it must not be
// escaped again.
constexpr Pair kSpecialChars[] = {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}, {"\"", "&quot;"}};
constexpr std::string_view kLinkPrefixes[] = {"http:", "https:"};
constexpr std::string_view kLinkOpen = "<a href=\"";
constexpr std::string_view kLinkClose = "</a>";

void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return;
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
    out.append(text, from, at - from);
    out.append(replacement);
    from = at + find.size();
  }
  out.append(text, from, std::string::npos);
  text.swap(out);
}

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

void LinkWebAddresses(std::string& text) {
  for (std::string_view prefix : kLinkPrefixes) {
    std::size_t from = 0;
    for (std::size_t at = text.find(prefix, from); at != std::string::npos; at = text.find(prefix, from)) {
      const std::string_view found = URLAt(std::string_view(text).substr(at));
      std::string address(found);
      // The text was escaped before: the address itself has a plain ampersand.
      ReplaceAll(address, "&amp;", "&");
      const std::string link = MakeLink("", address);
      text.replace(at, found.size(), link);
      from = at + link.size();
    }
  }
}

// The end of the link made before that holds `at`, or npos when `at` is
// outside every link. Escaped text holds no "<" of its own, so every
// anchor in it is one made here.
std::size_t EndOfLinkAround(const std::string& text, std::size_t at) {
  const std::size_t open = text.rfind(kLinkOpen, at);
  if (open == std::string::npos) return std::string::npos;
  const std::size_t close = text.find(kLinkClose, open);
  if (close == std::string::npos || close + kLinkClose.size() <= at) return std::string::npos;
  return close + kLinkClose.size();
}

void LinkMailAddresses(std::string& text) {
  std::size_t from = 0;
  for (std::size_t at = text.find('@', from); at != std::string::npos; at = text.find('@', from)) {
    // An at sign inside a web link made above belongs to that link: a
    // second link inside its address would break the first one's tag.
    const std::size_t linkEnd = EndOfLinkAround(text, at);
    if (linkEnd != std::string::npos) {
      from = linkEnd;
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
    const std::string link = MakeLink("mailto:", std::string_view(text).substr(begin, end - begin));
    text.replace(begin, end - begin, link);
    from = begin + link.size();
  }
}

}  // namespace

CString HTMLEncode(const char* text, unsigned char) {
  if (!text || !*text) return CString();
  std::string s(text);
  for (const Pair& p : kSpecialChars) ReplaceAll(s, p.plain, p.html);
  ReplaceAll(s, "\r", "\r<br>");
  return CString(s.c_str(), long(s.size()));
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
  std::string s(text);
  LinkWebAddresses(s);
  LinkMailAddresses(s);
  return CString(s.c_str(), long(s.size()));
}
