/*
 * Repairs the encoding first, then swaps single ASCII bytes for others, which keeps the text valid
 * UTF-8 for the final cut.
 */
#include "platform/files/SafeNames.h"

#include "platform/files/Files.h"
#include "platform/text/Utf8.h"

namespace plat {

std::string SafeFileName(std::string_view name) {
  std::string out = MakeValidUtf8(name);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7F) c = '-';
  }
  if (!out.empty() && out[0] == '.') out[0] = '_';
  out.resize(Utf8CutLength(out, kMaxFileNameBytes));
  return out;
}

}  // namespace plat
