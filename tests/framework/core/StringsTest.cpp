/*
 * Checks the length-prefixed string helpers and the CString class against literal texts. Set and
 * View carry values between std::string and Str255, so a case is written as plain text, stored in
 * a buffer, handed to the call under test and read back. Many cases sit at 255 bytes, the most a
 * one-byte length can count, where a cut must not leave half of a UTF-8 character behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/core/CString.h"
#include "framework/core/PStrings.h"
#include "platform/text/Utf8.h"

namespace strings_test {

std::string View(ConstStringPtr p) { return std::string(plat::PStringView(p)); }

void Set(StringPtr p, const std::string& s) { plat::SetPString(p, s); }

// "é" is two bytes in UTF-8.
const std::string kE = "\xC3\xA9";

TEST(PStringsTest, AppendingCutsAt255BytesOnACharacterBoundary) {
  Str255 a, b;
  Set(a, std::string(200, 'x'));
  Set(b, std::string(200, 'y'));
  TCLpstrcat(a, b);
  EXPECT_EQ(a[0], 255);
  EXPECT_EQ(View(a), std::string(200, 'x') + std::string(55, 'y'));

  // 254 bytes then a two-byte letter: the letter does not fit and is left out whole.
  Set(a, std::string(254, 'x'));
  Set(b, kE + "z");
  TCLpstrcat(a, b);
  EXPECT_EQ(View(a), std::string(254, 'x'));

  Set(a, "ab");
  Set(b, "cdef");
  // The 4 limits the length of the result, not the number of bytes added: "ab" takes only "cd"
  // from "cdef". Adding four bytes would have given "abcdef".
  TCLpstrncat(a, b, 4);
  EXPECT_EQ(View(a), "abcd");
  // Appends the string and then the number in decimal, sign included: "abcd" + "cdef" + "-42".
  TCLpstrcatlong(a, b, -42);
  EXPECT_EQ(View(a), "abcdcdef-42");
  Set(a, "ab");
  ConcatPStrings(a, a);  // appending a string to itself
  EXPECT_EQ(View(a), "abab");
}

TEST(PStringsTest, CopiesKeepToTheirLimits) {
  Str255 p, q;
  Set(p, "abcdefghij");
  char c[32];
  TCLptocstrncpy(c, p, 5);
  EXPECT_STREQ(c, "abcde");
  TCLptocstrcpy(c, p);
  EXPECT_STREQ(c, "abcdefghij");
  TCLpstrncpy(q, p, 3);
  EXPECT_EQ(View(q), "abc");
  CopyPString(p, q);
  EXPECT_EQ(View(q), "abcdefghij");
  TCLctopstrncpy(q, "abcdef", 4);
  EXPECT_EQ(View(q), "abcd");
  const std::string longText(300, 'k');
  TCLctopstrcpy(q, longText.c_str());
  EXPECT_EQ(q[0], 255);
  Set(p, "a" + kE);
  TCLptocstrncpy(c, p, 2);  // would split the é
  EXPECT_STREQ(c, "a");
}

TEST(PStringsTest, ComparisonIsByUnsignedBytesOverTheWholeLength) {
  struct Case {
    std::string a, b;
    short expected;
  };
  const Case cases[] = {
      {"abc", "abc", 0},
      {"abc", "abd", -1},
      {"abd", "abc", 1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"\x80\xFF", "\x80\xFF", 0},
      {"a\x80", "a\x7F", 1},  // bytes above 127 sort after, not before
  };
  for (const Case& c : cases) {
    Str255 pa, pb;
    Set(pa, c.a);
    Set(pb, c.b);
    // Each pair is compared twice, with the right side length-prefixed and then zero-terminated,
    // because both forms must give the same order.
    EXPECT_EQ(TCLpstrcmp(pa, pb), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(TCLpstrcmp(pa, c.b.c_str()), c.expected) << c.a << " / " << c.b;
  }
  // A zero-terminated text past 255 bytes is compared over all of it: 300
  // bytes whose length wraps to 44 in a byte must not equal 44 bytes.
  Str255 p;
  Set(p, std::string(44, 'a'));
  EXPECT_EQ(TCLpstrcmp(p, std::string(300, 'a').c_str()), -1);
  Set(p, std::string(255, 'a'));
  // The first 255 bytes match and 256 would wrap to 0 in a byte, so the answer is right only if
  // the full length of the zero-terminated text decides it.
  EXPECT_EQ(TCLpstrcmp(p, std::string(256, 'a').c_str()), -1);
  EXPECT_EQ(cstrlen(std::string(300, 'a').c_str()), 300);
  // The texts differ only in their fourth byte, so the count decides whether the difference is
  // seen.
  EXPECT_TRUE(EqualMem("abcx", "abcy", 3));
  EXPECT_FALSE(EqualMem("abcx", "abcy", 4));
}

TEST(CStringTest, ConstructionAndReading) {
  CString empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.length(), 0);
  // An empty string must still convert to a real zero-terminated text, since EXPECT_STREQ treats a
  // null pointer as different from "".
  EXPECT_STREQ(empty, "");

  struct Case {
    const char* why;
    CString s;
    const char* text;
  };
  const char withZero[] = {'a', 'b', '\0', 'c', 'd'};
  Str255 p;
  Set(p, "pascal");
  const Case cases[] = {
      {"from text", CString("hello"), "hello"},
      {"a count of bytes", CString("hello", 3), "hel"},
      {"a zero byte ends the text early", CString(withZero, 5), "ab"},
      {"a negative count", CString("hello", -1), ""},
      {"from a length-prefixed string", CString(p), "pascal"},
      {"a copy", CString(CString("copy")), "copy"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.s, c.text) << c.why;
}

TEST(CStringTest, Substrings) {
  const CString s("abcdefg");
  struct Case {
    long start, end;
    const char* text;
  };
  // The range starts counting at 0 and leaves out the byte at end: {2, 5} takes bytes 2, 3 and 4,
  // "cde". An end before the start, as in {2, 1}, or past the text, as in {2, 99}, means the rest
  // of the text. A start at or past the end of the text, as in {7, 7} or {9, 12}, gives an empty
  // string.
  const Case cases[] = {{2, 5, "cde"}, {2, 1, "cdefg"}, {2, 99, "cdefg"}, {9, 12, ""}, {0, 7, "abcdefg"}, {7, 7, ""}};
  for (const Case& c : cases) EXPECT_STREQ(s.Substring(c.start, c.end), c.text) << c.start << ".." << c.end;
}

TEST(CStringTest, LengthPrefixedFormCutsAt255OnACharacterBoundary) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // 253 bytes and the two of é make exactly 255, so the letter stays; 254 and two make 256, so it
  // goes as a whole.
  const Case cases[] = {
      {std::string(300, 'q'), std::string(255, 'q')},
      {std::string(254, 'q') + kE, std::string(254, 'q')},  // é would straddle byte 255
      {std::string(253, 'q') + kE, std::string(253, 'q') + kE},
      {"", ""},
  };
  for (const Case& c : cases) {
    Str255 out;
    CString(c.text.c_str()).GetPStr(out);
    EXPECT_EQ(View(out), c.expected) << c.text.size();
    EXPECT_TRUE(pstreq(c.expected.c_str(), out));
  }
}

TEST(CStringTest, LineEndsAndCase) {
  struct Case {
    std::string in, out;
  };
  // Only line feeds are removed and carriage returns stay where they are. A line feed on its own
  // is not turned into a carriage return, so "\n\n" becomes empty and "b\nc" runs together as
  // "bc".
  const Case cases[] = {
      {"a\r\nb\nc", "a\rb" "c"}, {"\n\n", ""}, {"a\rb", "a\rb"}, {"\r\n\r\n", "\r\r"}, {"plain", "plain"},
  };
  for (const Case& c : cases) {
    CString s(c.in.c_str());
    s.ConvertToMacLineEnds();
    EXPECT_EQ(std::string(s), c.out);
  }
  CString s(("Caf" + kE + " \xC3\x89T\xC3\xA9 \xC3\xB7 \xC3\x97").c_str());  // Café ÉTé ÷ ×
  // The codes of ÷ and × lie 0x20 apart, just like those of é and É, so a conversion that only
  // shifted that range would swap the two signs; they must come through unchanged. Each call gets
  // its own copy of s, so both start from the same mixed text.
  EXPECT_EQ(std::string(CString(s).ToUpper()), "CAF\xC3\x89 \xC3\x89T\xC3\x89 \xC3\xB7 \xC3\x97");
  EXPECT_EQ(std::string(CString(s).ToLower()), "caf\xC3\xA9 \xC3\xA9t\xC3\xA9 \xC3\xB7 \xC3\x97");
}

TEST(CStringTest, AssigningAndAppending) {
  CString s("abc");
  const char zeroFirst[] = {'\0', 'x', 'y'};
  // The count allows three bytes, but the text ends at its first zero, so nothing is added.
  s.CatStr(zeroFirst, 3);
  EXPECT_STREQ(s, "abc");
  s.CatStr("defgh", 2);
  EXPECT_STREQ(s, "abcde");
  s += CString("!");
  s += "?";
  EXPECT_STREQ(s, "abcde!?");

  unsigned char p[] = {3, 'x', '\0', 'z'};  // a zero as its second character
  s = "";
  // The prefix counts three bytes, yet the zero after x ends what is appended.
  s += p;
  EXPECT_STREQ(s, "x");

  s.SetStr("12345", 3);
  EXPECT_STREQ(s, "123");
  // Only the address is used later; the text behind it is not read again once SetStr has run.
  const char* before = s;
  s.SetStr("987", 3);
  EXPECT_STREQ(s, "987");
  EXPECT_NE(static_cast<const char*>(s), before) << "the text moves to a fresh buffer";
  // A negative count leaves the old text alone here, whereas the constructor given one makes an
  // empty string.
  s.SetStr("x", -1);
  EXPECT_STREQ(s, "987");

  s = CString("self");
  // Assigning a string to itself must not give up the text before it has been copied.
  s = s;
  EXPECT_STREQ(s, "self");
  s.SetLength(2);
  EXPECT_STREQ(s, "se");
  EXPECT_EQ(s.length(), 2);
  s.SetLength(0);
  EXPECT_TRUE(s.IsEmpty());

  Str255 empty{0};
  EXPECT_TRUE(pstreq("", empty));
  EXPECT_FALSE(pstreq("a", empty));
  Str255 abc, abcd, upper;
  Set(abc, "abc");
  Set(abcd, "abcd");
  Set(upper, "ABC");
  EXPECT_TRUE(pstreq("abc", abc));
  // A matching beginning is not enough: the lengths must agree as well, and so must the case in
  // the check after this.
  EXPECT_FALSE(pstreq("abc", abcd));
  EXPECT_FALSE(pstreq("abc", upper));
}

TEST(PStringsTest, ReplaceParamFillsEveryPlaceholderAndCutsLongValuesWithAFullStop) {
  struct Case {
    const char* why;
    std::string text;
    std::string value;
    unsigned char n;
    std::string result;
  };
  const std::string longName(300, 'n');
  // A 250-byte message holding one placeholder.
  const std::string nearlyFull = std::string(124, 'a') + "^0" + std::string(124, 'b');
  const std::string full = std::string(124, 'a') + "^0" + std::string(129, 'b');
  // The room for a value is 255 less the text's length with the placeholder still counted: 255 -
  // 250 = 5 for nearlyFull, hence four v's and a full stop, and 255 - 255 = 0 for full, hence
  // nothing. The value is shortened once, not for each placeholder: "^0/^0" leaves 250, so the
  // first copy is 249 n's and a full stop, and the second is clipped when the result reaches 255,
  // after four n's.
  const Case cases[] = {
      {"one placeholder", "Dear ^0.", "Foster", 0, "Dear Foster."},
      {"every placeholder, only the digit asked for", "^0 and ^0, ^1", "x", 0, "x and x, ^1"},
      {"only the digit asked for", "^1 of ^0", "kinds", 0, "^1 of kinds"},
      {"an empty value", "New ^0", "", 0, "New "},
      {"no placeholder", "Paste", "Text", 0, "Paste"},
      {"a caret at the end", "Paste^", "Text", 0, "Paste^"},
      {"a value holding a placeholder stays as it is", "^0!", "^0", 0, "^0!"},
      {"cut to five with a full stop", nearlyFull, std::string(20, 'v'), 0,
       std::string(124, 'a') + "vvvv." + std::string(124, 'b')},
      {"a full message drops the value", full, "anything", 0, std::string(124, 'a') + std::string(129, 'b')},
      {"cut to fit, with a full stop", "Open ^0?", longName, 0, "Open " + std::string(246, 'n') + ".?"},
      {"a repeated placeholder loses the end", "^0/^0", longName, 0,
       std::string(249, 'n') + "./" + std::string(4, 'n')},
      {"a cut inside a character keeps the characters before it", std::string(250, 'x') + "^0", kE + kE + kE, 0,
       std::string(250, 'x') + kE + "."},
      {"a full stop that would fall inside a character", std::string(249, 'x') + "^0", "ab" + kE + kE + kE, 0,
       std::string(249, 'x') + "ab."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string out = ReplaceParam(c.text, c.value, c.n);
    EXPECT_EQ(out, c.result);
    EXPECT_LE(out.size(), 255u);
  }
  // Both results are 253 bytes long but for different reasons: 124 + 5 + 124 with the shortened
  // value, and 124 + 129 with the value dropped.
  EXPECT_EQ(ReplaceParam(nearlyFull, std::string(20, 'v'), 0).size(), 253u);
  EXPECT_EQ(ReplaceParam(full, "anything", 0).size(), 253u);

  // The length-prefixed forms, with a text, a number and a zero-terminated
  // text, agree with each other.
  Str255 text, value;
  Set(text, "^1 of ^2 pages");
  // Each call fills one number in place and leaves the other for later, so the text passes through
  // "-12 of ^2 pages" on its way to the final form.
  ReplaceParam(text, -12, 1);
  Set(value, "12");
  ReplaceParam(text, value, 2);
  EXPECT_EQ(View(text), "-12 of 12 pages");
  Str255 fromC, fromP;
  Set(fromC, "Dear ^0.");
  Set(fromP, "Dear ^0.");
  ReplaceParam(fromC, "Foster", 0);
  Set(value, "Foster");
  ReplaceParam(fromP, value, 0);
  EXPECT_EQ(View(fromC), "Dear Foster.");
  EXPECT_EQ(View(fromC), View(fromP));
  Set(fromC, nearlyFull);
  // A 300-byte value does not fit in a Str255, so the zero-terminated form must take it whole and
  // shorten it just as the std::string form does.
  ReplaceParam(fromC, longName.c_str(), 0);
  EXPECT_EQ(View(fromC), ReplaceParam(nearlyFull, longName, 0));
}

}  // namespace strings_test
