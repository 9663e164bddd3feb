/*
 * Makes four-byte codes by counting up from the clock until the caller's test finds one free, and
 * converts the built-in codes from UTF-8 list text to raw bytes.
 */
#include "documents/office/PropCodes.h"

#include "platform/resources/Resources.h"

std::string NewPropCode(unsigned long seconds, const std::function<bool(const std::string&)>& taken) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(seconds >> (8 * i));
  // Every code is tried at most once before the counter wraps around.
  for (unsigned long long tries = 0; tries <= 0xFFFFFFFFULL; ++tries) {
    unsigned long n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | b[i];
    // Counting goes on from the adjusted bytes of the last try. From FF 00 00 00 the sum gives 00
    // 01 00 00, which the zero rule below turns into 01 01 01 01.
    n = (n + 1) & 0xFFFFFFFFUL;
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(n >> (8 * i));
    if (b[0] == kAutoPropFirstByte || b[0] == '2') ++b[0];
    for (unsigned char& c : b)
      if (c == 0) c = 1;
    const std::string code(reinterpret_cast<const char*>(b), 4);
    if (!taken(code)) return code;
  }
  return std::string();
}

std::string AutoPropCode(short index) {
  const std::string text = plat::IndString(kAutoPropList, index);
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      // Joins the two low bits of the lead byte to six of the next: C2 A4 gives 80 | 24, which is
      // A4.
      bytes += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      ++i;
    } else {
      bytes += static_cast<char>(c);
    }
  }
  return bytes;
}

bool IsAutoPropCode(const std::string& code) {
  return !code.empty() && static_cast<unsigned char>(code[0]) == kAutoPropFirstByte;
}
