// Loads a styled text from arbitrary bytes, as a damaged record or a mail
// from another machine would give it, and converts it to HTML. The load may
// fail only with the stream's and the list's own failures (7 end of data, 9
// a tag the list does not make, 12 a stored tag that is not the object's);
// a failed load leaves the text as it was, and whatever loads converts to a
// whole document whose font attributes no font name can break out of.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/core/CException.h"
#include "store/stream/CDBStream.h"
#include "ui/text/CDBStyledText.h"

namespace {

bool Fails(bool broken) {
  if (broken) std::abort();
  return false;
}

void CheckHtml(CDBStyledText& styled) {
  const CString html = styled.ConvertToHtml();
  const std::string_view s(html, std::size_t(html.length()));
  Fails(s.rfind("<html>\r<head>\r</head>\r<body>\r", 0) != 0);
  Fails(s.size() < 17 || s.substr(s.size() - 17) != "\r</body>\r</html>\r");
  // Nothing from a font name closes an attribute: every face attribute of a
  // font tag is one run of safe characters up to its closing quote and a
  // blank. (The text itself is encoded, so it holds no tag of its own, but a
  // link made of it may hold "face=" in its address.)
  constexpr std::string_view kFace = "<font size=\"2\" face=\"";
  for (std::size_t at = s.find(kFace); at != std::string_view::npos; at = s.find(kFace, at + 1)) {
    const std::size_t end = s.find('"', at + kFace.size());
    Fails(end == std::string_view::npos || end + 1 >= s.size() || s[end + 1] != ' ');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  // The stream the way a record holds it: the version word first.
  std::string stored("\0\0\0\x50", 4);
  stored.append(bytes, size);
  CDBStream stream(stored.data(), long(stored.size()));
  CDBStyledText styled;
  styled.SetText("kept");
  try {
    styled.LoadDB(&stream);
  } catch (const CException& e) {
    Fails(e.Code() != 7 && e.Code() != 9 && e.Code() != 12);
    Fails(std::string(styled.GetText()) != "kept" || styled.GetStyleRangeCount() != 0);
  }
  CheckHtml(styled);

  // The bytes also as a text with ranges taken from them, start and end
  // anywhere, as a damaged record's ranges may be.
  CDBStyledText direct;
  const std::size_t half = size / 2;
  direct.SetText(std::string(bytes, half).c_str());
  for (std::size_t i = half; i + 9 <= size; i += 9) {
    auto* range = new CDBTextStyle;
    range->start = std::int32_t(std::uint32_t(data[i]) << 24 | std::uint32_t(data[i + 1]) << 16 | data[i + 2] << 8 | data[i + 3]) % 4096;
    range->end = range->start + (data[i + 4] & 0x7F) - 8;
    range->face = data[i + 5];
    range->size = data[i + 6];
    range->colour = {std::uint16_t(data[i + 7] << 8), 0, std::uint16_t(data[i + 8] << 8)};
    range->fontName = std::string(bytes + i, 9).c_str();
    direct.GetStyleList()->Append(range);
  }
  CheckHtml(direct);
  return 0;
}
