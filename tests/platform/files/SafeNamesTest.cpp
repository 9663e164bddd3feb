/*
 * Checks that any text can be turned into a file name that stays in its folder, passes
 * CheckFileName and is cut without splitting a character.
 */
#include "platform/files/SafeNames.h"

#include <gtest/gtest.h>

#include "platform/files/Files.h"

namespace safe_names_test {

TEST(SafeFileName, NamesFromOutsideCannotLeaveTheirFolder) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  // Only a leading dot is replaced, so ".." becomes "_." while the dots inside "a-b-..-c" stay.
  // The explicit length of 6 keeps the NUL inside the string.
  const Case cases[] = {
      {"plain", "Smith & Sons", "Smith & Sons"},
      {"slashes", "a/b/../c", "a-b-..-c"},
      {"up one", "..", "_."},
      {"here", ".", "_"},
      {"hidden", ".bashrc", "_bashrc"},
      {"control characters and NUL", std::string("a\tb\0c\x7F", 6), "a-b-c-"},
      {"bad UTF-8 is made valid", "caf\xE9", "caf\xEF\xBF\xBD"},
      {"empty stays empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(plat::SafeFileName(c.in), c.out);
    if (!c.out.empty()) {
      EXPECT_EQ(plat::CheckFileName(plat::SafeFileName(c.in)), plat::noErr);
    }
  }
}

TEST(SafeFileName, LongNamesAreCutOnACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 200; ++i) name += "\xC3\xA9";  // 400 bytes of two-byte characters
  const std::string safe = plat::SafeFileName(name);
  // 254 bytes are 127 whole characters; a limit of 255 would fall in the middle of the 128th.
  EXPECT_EQ(safe.size(), 254u);
  EXPECT_EQ(plat::CheckFileName(safe), plat::noErr);
}

}  // namespace safe_names_test
