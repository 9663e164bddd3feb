#include <gtest/gtest.h>

#include "platform/text/Utf8.h"

namespace utf8_test {

using namespace plat;

TEST(Utf8, AppendEncodesEachLength) {
  struct Case {
    UInt32 c;
    const char* want;
  };
  const Case cases[] = {
      {'A', "A"}, {0xE9, "\xC3\xA9"}, {0x2318, "\xE2\x8C\x98"}, {0x1F600, "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    std::string s = "x";
    AppendUtf8(s, c.c);
    EXPECT_EQ(s, std::string("x") + c.want) << c.c;
  }
}

}  // namespace utf8_test

namespace utf8_latin1_test {

TEST(Utf8, BytesFromOutsideThatAreNotUtf8ReadAsLatin1) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"J SMITH", "J SMITH"},
      {"Jos\xC3\xA9", "Jos\xC3\xA9"},              // valid UTF-8 stays
      {"Jos\xE9", "Jos\xC3\xA9"},                  // Latin-1 é
      {"M\xFCller\xC3", "M\xC3\xBCller\xC3\x83"},  // a cut sequence at the end
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},  // a real replacement character stays one
  };
  for (const Case& c : cases) EXPECT_EQ(plat::Utf8OrLatin1(c.in), c.want) << c.in;
}

}  // namespace utf8_latin1_test
