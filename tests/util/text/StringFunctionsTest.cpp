/*
 * Checks copying and joining between length-prefixed strings, which hold at most 255 bytes after
 * their length byte, and NUL-terminated ones. The joins return the resulting length, and what does
 * not fit is dropped without an error. The helpers here fill and read the prefixed form, so the
 * expected values can be written as ordinary strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/text/Utf8.h"
#include "util/text/StringFunctions.h"

namespace string_functions_test {

std::string View(ConstStringPtr p) { return std::string(plat::PStringView(p)); }

void Set(StringPtr p, const std::string& s) { plat::SetPString(p, s); }

TEST(StringFunctionsTest, CopiesAndJoinsStopAt255) {
  Str255 p;
  const std::string long300(300, 'x');
  Pstrcpy(p, long300.c_str());
  EXPECT_EQ(p[0], 255);

  Set(p, std::string(250, 'a'));
  Str255 tail;
  Set(tail, "bcdefghij");
  // 250 + 9 would be 259, so only the first five letters go in.
  EXPECT_EQ(PstrPcat(p, tail), 255);
  EXPECT_EQ(View(p), std::string(250, 'a') + "bcdef");

  Set(p, std::string(250, 'a'));
  EXPECT_EQ(Pstrcat(p, "0123456789"), 255);
  EXPECT_EQ(View(p).substr(250), "01234");
}

// A character that does not fit whole is left out, so the string stays
// valid UTF-8 and comes out short of 255.
TEST(StringFunctionsTest, CutsFallOnCharacterBoundaries) {
  Str255 p;
  std::string text(254, 'a');
  text += "\xC3\xA9\xC3\xA9";  // é é: the first would straddle byte 255
  Pstrcpy(p, text.c_str());
  EXPECT_EQ(p[0], 254);

  Set(p, std::string(253, 'a'));
  Str255 accent;
  Set(accent, "\xE2\x82\xAC");  // €, three bytes
  // 253 + 3 is 256, one byte too many, so the whole character is left out. The two-byte one joined
  // next just fits, and the z after it is dropped.
  EXPECT_EQ(PstrPcat(p, accent), 253);
  EXPECT_EQ(Pstrcat(p, "\xC3\xA9z"), 255);
  EXPECT_EQ(View(p).substr(253), "\xC3\xA9");
}

TEST(StringFunctionsTest, ConvertsBetweenTheTwoForms) {
  Str255 p, q;
  Set(p, "World");
  Set(q, "Hello ");
  // Joins at the front: q is put before the text of p, and p takes the result.
  PstrPtac(p, q);
  EXPECT_EQ(View(p), "Hello World");

  char c[300] = "Say: ";
  strPcat(c, p);
  EXPECT_STREQ(c, "Say: Hello World");
  strPcpy(c, q);
  EXPECT_STREQ(c, "Hello ");

  unsigned char buffer[256];
  // Both conversions work in place. "abc" needs four bytes in either form, a length byte in front
  // or a NUL behind.
  Set(buffer, "abc");
  EXPECT_STREQ(ToCstr(buffer), "abc");
  EXPECT_EQ(View(ToPstr(reinterpret_cast<char*>(buffer))), "abc");

  PstrPcpy(q, p);
  EXPECT_EQ(View(q), "Hello World");
  EXPECT_EQ(ToUpperChar('q'), 'Q');
  EXPECT_EQ(ToLowerChar('Q'), 'q');
  EXPECT_EQ(ToUpperChar('1'), '1');
}

}  // namespace string_functions_test
