/*
 * Looks up a message in a string list, fills its numbered placeholders and turns it into a
 * length-prefixed string.
 */
#include "mail/protocols/ProtocolTexts.h"

#include <vector>

#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace protocol_texts {

std::string ListString(short list, short index) {
  std::string text;
  if (!plat::GetIndString(text, list, index)) text.clear();
  return text;
}

std::string FillParams(std::string_view text, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> params(values);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A caret whose digit has no matching value is copied as it stands: with one value, "^0 ^1"
    // becomes that value followed by " ^1".
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
        std::size_t(text[i + 1] - '0') < params.size()) {
      out += params[std::size_t(text[i + 1] - '0')];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void ToMessage(std::string_view text, Str255 message) { plat::SetPString(message, plat::MakeValidUtf8(text)); }

}  // namespace protocol_texts
