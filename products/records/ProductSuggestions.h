#pragma once
// The links of a suggestions text: an opening brace, a quick-add text (an
// optional quantity and an asterisk, then a product code) and a closing
// brace. Everything outside braces is plain text shown as written.
//
// Offsets here count characters as the text engine does (each valid UTF-8
// character one, each byte that is not part of one one), so a range found
// here styles exactly the characters the pane shows, accented or not.
// Braces are ASCII, so no multi-byte character is ever cut by a range.

#include <string>
#include <string_view>
#include <vector>

// The characters of UTF-8 text, one code point each, as the engine counts them.
std::u32string SuggestionChars(std::string_view utf8);

// The brace scan of a suggestions field: links must not nest, every opening
// brace is closed before the next one opens and no closing brace comes
// without one. True when the text is balanced. On failure *enteredAt holds
// the offset of the last opening brace that entered a link, or -1 when none did.
[[nodiscard]] bool ScanSuggestionBraces(std::u32string_view text, long* enteredAt);

// A link as the pane styles it: the offsets of its two braces.
struct SuggestionLink {
  long open = 0;
  long close = 0;
  friend bool operator==(const SuggestionLink&, const SuggestionLink&) = default;
};

// The links the pane styles, in order: each opening brace followed to the
// next closing brace, starting again from any opening brace met first; an
// opening brace never closed styles nothing.
std::vector<SuggestionLink> FindSuggestionLinks(std::u32string_view text);

// The link holding the character at `offset`: true with the offsets of its
// braces when that character lies strictly between an opening brace and the
// closing brace that follows it with no other brace between. A brace itself
// is never on a link; an offset outside the text finds nothing.
bool SuggestionLinkAt(std::u32string_view text, long offset, long* open, long* close);

// What the suggestions field writes for one product: "{1*", the code, "} "
// and the name. Code and name are cut to 255 bytes on a character boundary.
std::string MakeSuggestionLink(std::string_view code, std::string_view name);

// The longest link text a click hands to quick add, in bytes.
constexpr std::size_t kMaxSuggestionLinkBytes = 255;
