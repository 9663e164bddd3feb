// Reads arbitrary bytes as a suggestions text, as a product's stored text or
// a paste from anywhere may hold it, and runs the scans the suggestions
// field and the quote's suggestion pane run on it: the brace check, the
// links the pane styles and the link under every character. Whatever the
// bytes, every offset and range lies inside the text as the text engine
// counts it, every range starts and ends on a brace byte of the text the
// engine holds (so no multi-byte character is ever cut by a style), and the
// three scans agree with each other.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Utf8.h"
#include "products/records/ProductSuggestions.h"

namespace {

bool Fails(bool broken) {
  if (broken) std::abort();
  return false;
}

// The byte where each character starts in the valid form of the text, and
// one past the end.
std::vector<std::size_t> CharStarts(std::string_view valid) {
  std::vector<std::size_t> starts;
  std::size_t pos = 0;
  while (pos < valid.size()) {
    starts.push_back(pos);
    (void)plat::DecodeUtf8(valid, &pos);
  }
  starts.push_back(valid.size());
  return starts;
}

void CheckText(std::string_view text) {
  const std::u32string chars = SuggestionChars(text);
  const long length = long(chars.size());
  Fails(chars.size() != plat::CountUtf8Chars(text));
  const std::string valid = plat::MakeValidUtf8(text);
  const std::vector<std::size_t> starts = CharStarts(valid);
  Fails(long(starts.size()) != length + 1);

  // Balanced exactly when the braces alone read "{}{}…".
  std::u32string braces;
  for (char32_t c : chars)
    if (c == U'{' || c == U'}') braces.push_back(c);
  bool alternate = braces.size() % 2 == 0;
  for (std::size_t i = 0; alternate && i < braces.size(); ++i) alternate = braces[i] == (i % 2 ? U'}' : U'{');
  long entered = -2;
  const bool balanced = ScanSuggestionBraces(chars, &entered);
  Fails(balanced != alternate);
  if (balanced) Fails(entered != -1);
  else Fails(entered != -1 && (entered < 0 || entered >= length || chars[std::size_t(entered)] != U'{'));

  // Every styled link: two braces inside the text, in order, with no brace
  // between, and brace bytes where the engine's text holds them.
  const std::vector<SuggestionLink> links = FindSuggestionLinks(chars);
  long last = -1;
  std::vector<long> linkOf(std::size_t(length), -1);
  for (std::size_t n = 0; n < links.size(); ++n) {
    const SuggestionLink& link = links[n];
    Fails(link.open <= last || link.close <= link.open || link.close >= length);
    Fails(chars[std::size_t(link.open)] != U'{' || chars[std::size_t(link.close)] != U'}');
    Fails(valid[starts[std::size_t(link.open)]] != '{' || valid[starts[std::size_t(link.close)]] != '}');
    Fails(starts[std::size_t(link.open) + 1] != starts[std::size_t(link.open)] + 1);
    Fails(starts[std::size_t(link.close) + 1] != starts[std::size_t(link.close)] + 1);
    for (long i = link.open + 1; i < link.close; ++i) {
      Fails(chars[std::size_t(i)] == U'{' || chars[std::size_t(i)] == U'}');
      linkOf[std::size_t(i)] = long(n);
    }
    last = link.close;
  }
  if (balanced) Fails(links.size() * 2 != braces.size());

  // A character is on a link exactly when it lies inside a styled one.
  for (long o = -1; o <= length; ++o) {
    long open = -3, close = -3;
    const bool on = SuggestionLinkAt(chars, o, &open, &close);
    const long expected = o >= 0 && o < length ? linkOf[std::size_t(o)] : -1;
    Fails(on != (expected >= 0));
    if (on) Fails(open != links[std::size_t(expected)].open || close != links[std::size_t(expected)].close);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckText(bytes);
  // The same bytes as the code and name of a dropped product: the link the
  // field writes keeps whole characters and scans as one balanced link when
  // neither part holds a brace.
  const std::size_t half = size / 2;
  const std::string_view code = bytes.substr(0, half);
  const std::string_view name = bytes.substr(half);
  const std::string link = MakeSuggestionLink(code, name);
  Fails(link.size() > 3 + 255 + 2 + 255);
  const std::size_t codeBytes = plat::Utf8CutLength(code, 255);
  Fails(link.compare(3, codeBytes, code.substr(0, codeBytes)) != 0);
  if (code.find_first_of("{}") == std::string_view::npos && name.find_first_of("{}") == std::string_view::npos)
    Fails(FindSuggestionLinks(SuggestionChars(link)).size() != 1);
  CheckText(link);
  return 0;
}
