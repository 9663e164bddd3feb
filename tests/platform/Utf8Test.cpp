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
