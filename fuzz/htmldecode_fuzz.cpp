// The plain text of an HTML part from any sender: whatever the bytes, the
// text is UTF-8 without a NUL, and it is never longer than three bytes for
// each byte given (a byte that is no UTF-8, or a reference, becomes at most
// one character of three bytes), so a part is decoded in one pass.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/CString.h"
#include "platform/text/Utf8.h"
#include "util/text/HTMLText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The decoder reads a zero-terminated text: the bytes up to a NUL.
  std::string html(reinterpret_cast<const char*>(data), size);
  html = html.c_str();
  const CString decoded = HTMLDecode(html.c_str());
  const std::string_view text(decoded, std::size_t(decoded.length()));
  if (text.find('\0') != std::string_view::npos) std::abort();
  if (plat::MakeValidUtf8(text) != text) std::abort();
  if (text.size() > 3 * html.size()) std::abort();
  return 0;
}
