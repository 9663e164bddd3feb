#include "framework/core/CString.h"
#include "util/text/HTMLText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace html_text_test {

TEST(HTMLText, EncodeEscapesEachSpecialCharacterOnceAndMarksLineBreaks) {
  struct Case {
    const char* text;
    const char* html;
  };
  const Case cases[] = {
      {"a<b", "a&lt;b"},
      {"\"x\" & y > z", "&quot;x&quot; &amp; y &gt; z"},
      {"&lt;", "&amp;lt;"},
      {"one\rtwo\r", "one\r<br>two\r<br>"},
      {"é€", "é€"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StdString(HTMLEncode(c.text, 1)), c.html) << c.text;
    EXPECT_EQ(StdString(HTMLEncode(c.text, 0)), c.html) << "the flag changes nothing: " << c.text;
  }
  EXPECT_EQ(StdString(HTMLEncode(nullptr, 1)), "");
}

// A NUL ended the text, so what followed it was lost from the mail; other
// control characters went out as they were, which no reader shows and some
// refuse.
TEST(HTMLText, EncodeTakesTheWholeLengthAndLeavesControlCharactersOut) {
  struct Case {
    std::string_view text;
    const char* html;
  };
  const Case cases[] = {
      {std::string_view("before\0after", 12), "beforeafter"},
      {"tab\tand\nline feed stay", "tab\tand\nline feed stay"},
      {"\x1b[31mred\x7f\x01", "[31mred"},
      {std::string_view("\0", 1), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StdString(HTMLEncodeText(c.text)), c.html) << c.html;
  EXPECT_EQ(StdString(HTMLEncode("a\x02<b", 1)), "a&lt;b") << "one rule for both";
}

TEST(HTMLText, ExtractURLTakesTheAddressAtTheStartOfTheFirstLine) {
  struct Case {
    const char* text;
    const char* url;
  };
  const Case cases[] = {
      {"http://x.com/a?b=1 more", "http://x.com/a?b=1"},
      {"  http://x.com, next", "http://x.com"},
      {"http://x.com<br>", "http://x.com"},
      {"http://x.com\"quoted", "http://x.com"},
      {"http://x.com\rsecond line", "http://x.com"},
      {"http://x.com\nsecond line", "http://x.com"},
      {", http://x.com", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StdString(ExtractURL(c.text)), c.url) << c.text;
}

TEST(HTMLText, InsertLinksLinksWebAndMailAddressesOfEscapedText) {
  struct Case {
    const char* what;
    const char* text;
    const char* html;
  };
  const Case cases[] = {
      {"a web address", "see http://x.com/a now", "see <a href=\"http://x.com/a\">http://x.com/a</a> now"},
      {"https", "https://x.com", "<a href=\"https://x.com\">https://x.com</a>"},
      // A bare ampersand used to go back in: "&lt=5" then read as "<=5" in
      // the link's text but not in its href.
      {"escaped ampersands stay escaped in the link", "http://x.com/?a=1&amp;lt=5 ok",
       "<a href=\"http://x.com/?a=1&amp;lt=5\">http://x.com/?a=1&amp;lt=5</a> ok"},
      {"capitals are not a beginning", "HTTP://x.com", "HTTP://x.com"},
      {"a quoted address keeps its escaped quote", "&quot;http://x.com&quot;",
       "&quot;<a href=\"http://x.com&quot;\">http://x.com&quot;</a>"},
      {"a plus is part of the mailbox", "to jo+sales@example.com.",
       "to <a href=\"mailto:jo+sales@example.com.\">jo+sales@example.com.</a>"},
      {"the marks a mailbox may hold are in it, not in the domain", "to o'neil{1}@example.test!",
       "to <a href=\"mailto:o'neil{1}@example.test\">o'neil{1}@example.test</a>!"},
      {"two addresses", "a@b.com, c_d@e-f.org",
       "<a href=\"mailto:a@b.com\">a@b.com</a>, <a href=\"mailto:c_d@e-f.org\">c_d@e-f.org</a>"},
      {"a lone at sign stays text", "meet @ 5, x@ or @y", "meet @ 5, x@ or @y"},
      {"an at sign inside a web link stays in it", "http://jo@x.com/ then k@l.m",
       "<a href=\"http://jo@x.com/\">http://jo@x.com/</a> then <a href=\"mailto:k@l.m\">k@l.m</a>"},
      {"two web addresses on a line", "http://a.b http://c.d",
       "<a href=\"http://a.b\">http://a.b</a> <a href=\"http://c.d\">http://c.d</a>"},
      // An anchor made inside this address used to close its href early and
      // turn the rest into an onmouseover attribute.
      {"no link inside a link's address", "see http://x.example/https:/onmouseover=alert(1)// now",
       "see <a href=\"http://x.example/https:/onmouseover=alert(1)//\">http://x.example/https:/onmouseover=alert(1)//</a> now"},
      {"nor a web address inside a secure one", "https://a.example/?u=http://b.example",
       "<a href=\"https://a.example/?u=http://b.example\">https://a.example/?u=http://b.example</a>"},
      {"nor a mailbox after a link's at sign", "https://a.example/@x.example@y.example",
       "<a href=\"https://a.example/@x.example@y.example\">https://a.example/@x.example@y.example</a>"},
  };
  for (const Case& c : cases) EXPECT_EQ(StdString(HTMLInsertLinks(c.text)), c.html) << c.what;
}


TEST(HTMLText, DecodeGivesThePlainTextOfTagsEntitiesAndReferences) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"a<BR>b", "a\rb"},
      {"a<br>b<P>c", "a\rb\rc"},
      {"&QUOT;hi&quot;&nbsp;there", "\"hi\" there"},
      {"&#65;&#66;", "AB"},
      // A reference used to keep only its low 8 bits: a stray byte.
      {"&#8364; and &#x20AC;", "\xE2\x82\xAC and \xE2\x82\xAC"},
      {"&#X1F600;", "\xF0\x9F\x98\x80"},
      {"&#0;|&#xD800;|&#x110000;|&#9999999;|&#;", "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD"},
      // The ";" more than 10 bytes on ends the step: the rest stays.
      {"&#65;&#1234567890123;x&#66;", "A&#1234567890123;x&#66;"},
      {"&#65 no end", "&#65 no end"},
      {"&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"},
      {"a < b", "a < b"},
      {"x <y <b>z", "x z"},
      {"<p class=\"x\">Hi</P>", "Hi"},
      {"&amp;lt;", "&lt;"},
      {"&AMP;#65;", "&#65;"},
      {"&#60;b&#62;gone", "gone"},
      // A "<" without a ">" after it ends the step.
      {"<b>a <", "a <"},
  };
  for (const Case& c : cases) EXPECT_EQ(StdString(HTMLDecode(c.html)), c.text) << c.html;
  EXPECT_EQ(StdString(HTMLDecode(nullptr)), "");

  // Nor may the ">" lie more than 1,000 bytes on.
  const std::string far = "<b>x<" + std::string(1000, 'y') + "><i>";
  EXPECT_EQ(StdString(HTMLDecode(far.c_str())), "x<" + std::string(1000, 'y') + "><i>");
  const std::string near = "<" + std::string(999, 'y') + ">z";
  EXPECT_EQ(StdString(HTMLDecode(near.c_str())), "z");
}

TEST(HTMLText, DecodeAnswersUTF8ForAnyBytesAndDecodesALargePartInOnePass) {
  // Bytes that are no UTF-8 become U+FFFD each; valid text stays.
  EXPECT_EQ(StdString(HTMLDecode("a\xFF<b>\xC3\xA9\xC3")), "a\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD");
  // Two hundred thousand different tags: searching the whole text again
  // for each took minutes.
  std::string big;
  for (int i = 0; i < 200000; ++i) big += "<t" + std::to_string(i) + ">w&#" + std::to_string(97 + i % 26) + ";";
  const std::string text = StdString(HTMLDecode(big.c_str()));
  ASSERT_EQ(text.size(), 400000u);
  EXPECT_EQ(text.substr(0, 6), "wawbwc");
}

}  // namespace html_text_test
