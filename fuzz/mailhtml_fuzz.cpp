// Mail bodies as the styled-text converter writes them (ConvertToHtml), for
// random texts and ranges, read back by an HTML5 parser the way a
// customer's mail program reads them: the document holds only the elements
// and attributes the converter makes, no link lies inside another, every
// link leads to its own text, no control character other than tab and line
// breaks is left, and no character of the text goes missing or comes in.

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/stream/CDBStream.h"
#include "ui/text/CDBStyledText.h"

namespace {

bool Fails(bool broken) {
  if (broken) std::abort();
  return false;
}

// Pieces from which addresses, entities and attribute look-alikes are often
// made; a byte of the input picks one.
constexpr std::string_view kPieces[] = {
    "http:", "https:", "//", "/", "@", "x", ".", "example", "-", "+", "_", " ", ",", "<", ">", "&", "\"", "'",
    "=", "onmouseover", "(1)", "&amp;", "mailto:", "\r", "\n", "\t", std::string_view("\0", 1), "\x01", "\x1b",
    "\x7f", "\xc3\xa9", "a", "b", "9"};

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F; }

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out.push_back(c);
  return out;
}

bool Allowed(std::string_view tag, std::string_view attribute) {
  if (tag == "font") return attribute == "size" || attribute == "face" || attribute == "color";
  if (tag == "span") return attribute == "style";
  if (tag == "a") return attribute == "href";
  return false;
}

// The text of the node and everything in it; checks every element on the way.
std::string Walk(const GumboNode* node, bool inLink) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
    const std::string_view text = node->v.text.text;
    for (char c : text) Fails(IsControl(static_cast<unsigned char>(c)));
    return std::string(text);
  }
  if (node->type != GUMBO_NODE_ELEMENT) return {};
  const GumboElement& e = node->v.element;
  const std::string_view tag = gumbo_normalized_tagname(e.tag);
  Fails(tag != "html" && tag != "head" && tag != "body" && tag != "font" && tag != "span" && tag != "i" &&
        tag != "b" && tag != "u" && tag != "a" && tag != "br");
  const bool link = tag == "a";
  Fails(link && inLink);
  std::string href;
  for (unsigned i = 0; i < e.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(e.attributes.data[i]);
    Fails(!Allowed(tag, attribute->name));
    for (char c : std::string_view(attribute->value)) Fails(IsControl(static_cast<unsigned char>(c)));
    if (link) href = attribute->value;
  }
  std::string text;
  for (unsigned i = 0; i < e.children.length; ++i)
    text += Walk(static_cast<const GumboNode*>(e.children.data[i]), inLink || link);
  if (link) Fails(href != text && href != "mailto:" + text);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte: how many of the others make ranges (four bytes each);
  // the rest pick the text's pieces.
  const std::size_t rangeBytes = std::min<std::size_t>((data[0] % 8) * 4, size - 1);
  std::string text;
  for (std::size_t i = 1 + rangeBytes; i < size; ++i) text += kPieces[data[i] % std::size(kPieces)];

  long characters = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++characters;
  CDBStyledText ranges;
  const bool oneRangeOverAll = rangeBytes == 0;
  if (oneRangeOverAll) {
    auto* range = new CDBTextStyle;
    range->start = 0;
    range->end = characters;
    range->size = 12;
    ranges.GetStyleList()->Append(range);
  }
  for (std::size_t i = 1; i + 4 <= 1 + rangeBytes; i += 4) {
    auto* range = new CDBTextStyle;
    range->start = data[i] % 64;
    range->end = range->start + data[i + 1] % 64;
    range->face = data[i + 2];
    range->size = data[i + 3];
    range->colour = {std::uint16_t(data[i + 3] << 8), 0, 0};
    range->fontName = (data[i + 2] & 1) ? "Times" : "";
    ranges.GetStyleList()->Append(range);
  }
  // Loaded as a record holds it, so that a NUL stays in the text.
  CDBStream stored(kStreamVersion);
  stored.StoreBlockStart(ranges.GetBlockStart());
  stored.StoreCompressedString(text.data(), long(text.size()));
  ranges.GetStyleList()->StoreDB(&stored);
  CDBStream in(*stored.GetDBHandle(), stored.GetStoredLength());
  CDBStyledText styled;
  styled.LoadDB(&in);
  const CString html = styled.ConvertToHtml();
  GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, html, std::size_t(html.length()));
  const std::string shown = Walk(parsed->root, false);
  gumbo_destroy_output(&kGumboDefaultOptions, parsed);

  // With one range over a text the parser reads as it stands, every
  // character shows once, but the control characters. (A text ends at its
  // first NUL: it is cut there when loaded.)
  const std::string kept = text.substr(0, text.find('\0'));
  if (oneRangeOverAll && kept.find('&') == std::string::npos) {
    std::string expected;
    for (char c : kept)
      if (!IsControl(static_cast<unsigned char>(c))) expected.push_back(c);
    Fails(WithoutBlanks(shown) != WithoutBlanks(expected));
  }
  return 0;
}
