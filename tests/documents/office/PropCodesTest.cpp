// Codes of new custom property definitions, with a fixed clock.

#include "documents/office/PropCodes.h"

#include <gtest/gtest.h>

#include "platform/resources/Resources.h"

#include <set>
#include <string>

namespace prop_codes_test {

TEST(PropCodesTest, CodesFromAFixedClock) {
  struct Case {
    unsigned long seconds;
    std::set<std::string> taken;
    std::string want;
  };
  const Case cases[] = {
      {0x44434241UL - 1, {}, "ABCD"},  // least significant byte first
      {0x44434241UL - 1, {"ABCD"}, "BBCD"},  // the same second: the next code
      {0x010101A3UL, {}, std::string("\xA5\x01\x01\x01", 4)},  // never 0xA4 first
      {0x01010131UL, {}, std::string("\x33\x01\x01\x01", 4)},  // never '2' first
      {0x000000FFUL, {}, std::string("\x01\x01\x01\x01", 4)},  // no zero byte
      {0xFFFFFFFFUL, {}, std::string("\x01\x01\x01\x01", 4)},  // wraps round
  };
  for (const Case& c : cases) {
    const std::string code = NewPropCode(c.seconds, [&](const std::string& s) { return c.taken.count(s) > 0; });
    EXPECT_EQ(code, c.want) << std::hex << c.seconds;
  }

  // Many definitions in one second: all different, none starting badly.
  std::set<std::string> made;
  for (int i = 0; i < 600; ++i) {
    const std::string code = NewPropCode(0x32A3FFF0UL, [&](const std::string& s) { return made.count(s) > 0; });
    ASSERT_EQ(code.size(), 4u);
    EXPECT_NE(static_cast<unsigned char>(code[0]), 0xA4);
    EXPECT_NE(code[0], '2');
    EXPECT_EQ(code.find('\0'), std::string::npos);
    EXPECT_TRUE(made.insert(code).second) << "code given twice";
  }
}

// The automatic definitions' codes are stored as single bytes; the list
// writes them as letters, which take two bytes in UTF-8.
TEST(PropCodesTest, AutomaticCodesAreTheListsLettersAsBytes) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/properties.json"), plat::noErr);
  EXPECT_EQ(AutoPropCode(9), std::string("\xA4Prt", 4));
  EXPECT_EQ(AutoPropCode(13), std::string("\xA4Hhd", 4));
  EXPECT_TRUE(IsAutoPropCode(AutoPropCode(1)));
  EXPECT_FALSE(IsAutoPropCode("Colr"));
  EXPECT_FALSE(IsAutoPropCode(""));
  EXPECT_EQ(AutoPropCode(99), "") << "no such entry";
}

}  // namespace prop_codes_test
