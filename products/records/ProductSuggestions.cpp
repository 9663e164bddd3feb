// The brace scans of suggestions texts, shared by the suggestions field
// (validation), the quote's suggestion pane (styling and clicks) and the
// fuzz target. Windows-free on purpose.

#include "products/records/ProductSuggestions.h"

#include "platform/text/Utf8.h"

namespace {

constexpr char32_t kSuggOpenBrace = U'{';
constexpr char32_t kSuggCloseBrace = U'}';

}  // namespace

std::u32string SuggestionChars(std::string_view utf8) {
  std::u32string chars;
  chars.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) chars.push_back(char32_t(plat::DecodeUtf8(utf8, &pos)));
  return chars;
}

bool ScanSuggestionBraces(std::u32string_view text, long* enteredAt) {
  long entered = -1;
  bool inLink = false;
  bool balanced = true;
  for (std::size_t i = 0; i < text.size() && balanced; ++i) {
    if (text[i] == kSuggOpenBrace) {
      if (inLink) {
        balanced = false;
      } else {
        entered = long(i);
        inLink = true;
      }
    } else if (text[i] == kSuggCloseBrace) {
      if (inLink)
        inLink = false;
      else
        balanced = false;
    }
  }
  if (inLink) balanced = false;
  if (enteredAt) *enteredAt = balanced ? -1 : entered;
  return balanced;
}

std::vector<SuggestionLink> FindSuggestionLinks(std::u32string_view text) {
  std::vector<SuggestionLink> links;
  std::size_t i = text.find(kSuggOpenBrace);
  while (i != std::u32string_view::npos) {
    // The next brace of either kind decides: a closing one ends this link,
    // an opening one starts the search again from itself.
    const std::size_t next = text.find_first_of(U"{}", i + 1);
    if (next == std::u32string_view::npos) break;
    if (text[next] == kSuggOpenBrace) {
      i = next;
      continue;
    }
    links.push_back({long(i), long(next)});
    i = text.find(kSuggOpenBrace, next + 1);
  }
  return links;
}

bool SuggestionLinkAt(std::u32string_view text, long offset, long* open, long* close) {
  if (offset < 0 || std::size_t(offset) >= text.size()) return false;
  const std::size_t at = std::size_t(offset);
  if (text[at] == kSuggCloseBrace || text[at] == kSuggOpenBrace) return false;
  const std::size_t before = text.find_last_of(U"{}", at);
  if (before == std::u32string_view::npos || text[before] != kSuggOpenBrace) return false;
  const std::size_t after = text.find_first_of(U"{}", at);
  if (after == std::u32string_view::npos || text[after] != kSuggCloseBrace) return false;
  if (open) *open = long(before);
  if (close) *close = long(after);
  return true;
}

std::string MakeSuggestionLink(std::string_view code, std::string_view name) {
  std::string link = "{1*";
  link += plat::Utf8Cut(code, kMaxSuggestionLinkBytes);
  link += "} ";
  link += plat::Utf8Cut(name, kMaxSuggestionLinkBytes);
  return link;
}
