/*
 * Checks the two outputs of a styled text: the HTML it converts to and the bytes it is stored as.
 * Fill builds a text from a small table of ranges, and the result of ConvertToHtml is compared as
 * one whole string with the body that Html wraps in the fixed page. For storage, Stored turns an
 * object into bytes that then serve as its identity: a loaded object, a copy, or an object that
 * refused a damaged stream must give exactly the expected bytes. Range offsets count characters
 * from 0 and leave the end out, so {0, 1} covers the first character alone.
 */
#include "ui/text/CDBStyledText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "platform/draw/Fonts.h"
#include "store/stream/CDBStream.h"

namespace cdb_styled_text_test {

// The face is a set of bits: in the HTML, 1 gives bold, 2 italic and 4 underline, while 8 and 16
// add no tag.
struct Range {
  long start, end;
  const char* font;
  unsigned char face;
  short size;
  RGBColor colour;
};

constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kRed{0xFFFF, 0, 0};

// Appends to whatever ranges the text already has; nothing is cleared first. SetText keeps the
// existing ranges, and the storing test relies on that when it adds its third range this way. The
// new style objects are handed to the list and not deleted here. Their order in the table becomes
// the list's order, which shows in the HTML.
void Fill(CDBStyledText& styled, const char* text, const std::vector<Range>& ranges) {
  styled.SetText(text);
  for (const Range& r : ranges) {
    auto* style = new CDBTextStyle;
    style->fontName = r.font;
    style->face = r.face;
    style->size = r.size;
    style->colour = r.colour;
    style->start = r.start;
    style->end = r.end;
    styled.GetStyleList()->Append(style);
  }
}

// An empty body still leaves the two carriage returns around it, so an empty text gives a complete
// page.
std::string Html(const char* body) {
  return std::string("<html>\r<head>\r</head>\r<body>\r") + body + "\r</body>\r</html>\r";
}

// The plain font and span of an unnamed black font of that size.
#define FONT12 "<font size=\"2\" ><span style=\"font-size: 12px; \">"
// Macros, because neighbouring string literals join at compile time and a constant could not be
// joined that way in a table row. CLOSE ends the span before the font, the reverse of how FONT12
// opens them.
#define CLOSE "</span></font>"

// Tags are written as the difference between neighbouring ranges. Bold then plain in one font
// opens the font once and ends only the bold. When the size goes from 12 to 14 and the face from 5
// to 1, the span and font end first, then the underline, and the bold stays open into the next
// font.
TEST(CDBStyledText, ConvertToHtmlWritesEachRangeInItsFontSpanAndFaceTags) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<Range> ranges;
    const char* body;
  };
  // In the character offset case the four characters take 2, 1, 3 and 1 bytes in UTF-8, so a range
  // starting at byte 1 would begin inside the first letter.
  const Case cases[] = {
      {"one plain range", "a<b", {{0, 3, "", 0, 12, kBlack}}, FONT12 "a&lt;b" CLOSE},
      {"bold then plain of the same font", "ab", {{0, 1, "", 1, 12, kBlack}, {1, 2, "", 0, 12, kBlack}},
       FONT12 "<b>a</b>b" CLOSE},
      {"red", "x", {{0, 1, "", 0, 12, kRed}},
       "<font size=\"2\" color=\"#ff0000\" ><span style=\"font-size: 12px; color: #ff0000; \">x" CLOSE},
      {"a named font", "x", {{0, 1, "Helvetica", 2, 10, kBlack}},
       "<font size=\"2\" face=\"Helvetica\" ><span style=\"font-family: Helvetica; font-size: 10px; \"><i>x</i>" CLOSE},
      {"an empty range writes nothing and is not the previous one", "ab",
       {{0, 1, "", 1, 12, kBlack}, {1, 1, "Times", 2, 14, kRed}, {1, 2, "", 0, 12, kBlack}},
       FONT12 "<b>a</b>b" CLOSE},
      {"a font change closes the font before the faces; the end closes the faces first", "ab",
       {{0, 1, "", 5, 12, kBlack}, {1, 2, "", 1, 14, kBlack}},
       FONT12 "<b><u>a" CLOSE "</u><font size=\"2\" ><span style=\"font-size: 14px; \">b</b>" CLOSE},
      {"every face in its order", "a", {{0, 1, "", 1 | 2 | 4 | 8 | 16, 12, kBlack}},
       FONT12 "<i><b><u>a</u></b></i>" CLOSE},
      {"a final line break", "a\r", {{0, 2, "", 0, 12, kBlack}}, FONT12 "a\r<br>" CLOSE},
      {"links", "mail jo+sales@example.com", {{0, 25, "", 0, 12, kBlack}},
       FONT12 "mail <a href=\"mailto:jo+sales@example.com\">jo+sales@example.com</a>" CLOSE},
      {"offsets count characters, not bytes", "é<€x", {{0, 1, "", 1, 12, kBlack}, {1, 4, "", 0, 12, kBlack}},
       FONT12 "<b>é</b>&lt;€x" CLOSE},
      {"a range's end is cut to the text", "ab", {{0, 9, "", 0, 12, kBlack}}, FONT12 "ab" CLOSE},
      {"an empty text", "", {{0, 3, "", 0, 12, kBlack}}, ""},
  };
  for (const Case& c : cases) {
    CDBStyledText styled;
    Fill(styled, c.text, c.ranges);
    EXPECT_EQ(std::string(styled.ConvertToHtml()), Html(c.body)) << c.what;
  }
}

// A styled text with a gap used to lose the words in it; a range of a
// damaged record that starts outside the text used to read outside it.
TEST(CDBStyledText, ConvertToHtmlKeepsUncoveredCharactersAndSkipsRangesOutsideTheText) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<Range> ranges;
    const char* body;
  };
  // Uncovered characters are written without font tags: ranges 0 to 5 and 10 to 15 leave the five
  // characters from 5 to 10 bare. The list's order decides, not the text's: with 3 to 6 listed
  // before 0 to 2, the uncovered c goes ahead of def, and ab comes last. A range whose start lies
  // outside the text is dropped whole, so -5 to 2 gives no bold at all.
  const Case cases[] = {
      {"a gap between two ranges", "hello big world", {{0, 5, "", 1, 12, kBlack}, {10, 15, "", 1, 12, kBlack}},
       FONT12 "<b>hello</b>" CLOSE " big " FONT12 "<b>world</b>" CLOSE},
      {"before the first and after the last", "x<y>z", {{1, 4, "", 0, 12, kBlack}}, "x" FONT12 "&lt;y&gt;" CLOSE "z"},
      {"no ranges at all", "a & b\r", {}, "a &amp; b\r<br>"},
      {"ranges in another order", "abcdef", {{3, 6, "", 0, 12, kBlack}, {0, 2, "", 1, 12, kBlack}},
       "c" FONT12 "def<b>ab</b>" CLOSE},
      {"a start before the text", "abc", {{-5, 2, "", 1, 12, kBlack}, {0, 3, "", 0, 12, kBlack}}, FONT12 "abc" CLOSE},
      {"a start past the text", "abc", {{0, 3, "", 0, 12, kBlack}, {7, 9, "", 1, 14, kRed}}, FONT12 "abc" CLOSE},
      {"a start far past the text", "abc", {{2147483000, 2147483647, "", 0, 12, kBlack}}, "abc"},
  };
  for (const Case& c : cases) {
    CDBStyledText styled;
    Fill(styled, c.text, c.ranges);
    EXPECT_EQ(std::string(styled.ConvertToHtml()), Html(c.body)) << c.what;
  }
}

// Control characters other than tab and line breaks went out as they were,
// which no reader shows and some refuse. (The text cannot hold a NUL: it is
// cut there when it is set or loaded.)
TEST(CDBStyledText, ConvertToHtmlLeavesControlCharactersOut) {
  CDBStyledText styled;
  // The end, 23, also counts the three characters that are left out, so they must be dropped while
  // writing and not before the offsets are applied. The "[1m" after the escape is ordinary text
  // and stays.
  Fill(styled, "Dear\x1b[1m Ann,\x01\rbye\x7f\tnow", {{0, 23, "", 0, 12, kBlack}});
  EXPECT_EQ(std::string(styled.ConvertToHtml()), Html(FONT12 "Dear[1m Ann,\r<br>bye\tnow" CLOSE));
}

TEST(CDBStyledText, FontNamesCannotCloseTheirAttributeOrTag) {
  struct Case {
    const char* name;
    const char* written;
  };
  const Case cases[] = {
      {"Helvetica Neue-Bold_2.0", "Helvetica Neue-Bold_2.0"},
      {"Ari\"al\" onmouseover=\"x", "Arial onmouseoverx"},
      {"A><script>alert(1)</script>", "Ascriptalert1script"},
      {"Times;color:red'", "Timescolorred"},
      {"Mincho 明朝", "Mincho 明朝"},
  };
  for (const Case& c : cases) {
    CDBStyledText styled;
    Fill(styled, "x", {{0, 1, c.name, 0, 12, kBlack}});
    const std::string html(styled.ConvertToHtml());
    const std::string w = c.written;
    // The name is written twice, in an attribute ended by a quote and in a style ended by a
    // semicolon, so a character that ends either one must be gone from both.
    EXPECT_NE(html.find("face=\"" + w + "\" "), std::string::npos) << html;
    EXPECT_NE(html.find("font-family: " + w + "; "), std::string::npos) << html;
    EXPECT_EQ(html.find("<script"), std::string::npos);
  }
}

// The length is passed explicitly because stored bytes may include zeros, which would end a plain
// C string early.
std::string Stored(CDBStyledText& styled) {
  CDBStream stream(kStreamVersion);
  styled.StoreDB(&stream);
  return std::string(*stream.GetDBHandle(), std::size_t(stream.GetStoredLength()));
}

TEST(CDBStyledText, StoringAndLoadingGivesTheSameBytesRangesAndFonts) {
  CDBStyledText styled;
  styled.SetText("Dear Ann,\rthe price is 12 €.\r");
  TextStyle helvetica{.tsFont = plat::kFontHelvetica, .tsFace = 1, .tsSize = 14, .tsColor = kRed};
  TextStyle plain{.tsFont = plat::kFontTimes, .tsFace = 0, .tsSize = 12, .tsColor = kBlack};
  styled.AddStyleRange(&helvetica, 0, 9);
  styled.AddStyleRange(&plain, 9, 29);
  // Sets the same text again and adds a third range to the two above.
  Fill(styled, "Dear Ann,\rthe price is 12 €.\r", {{29, 30, "No Such Font Zq", 4, 9, {1, 2, 3}}});
  const std::string bytes = Stored(styled);

  CDBStyledText loaded;
  CDBStream in(bytes.data(), long(bytes.size()));
  loaded.LoadDB(&in);
  // Storing the loaded object again also covers whatever the field checks below do not look at.
  EXPECT_EQ(Stored(loaded), bytes);
  EXPECT_EQ(std::string(loaded.GetText()), "Dear Ann,\rthe price is 12 €.\r");
  ASSERT_EQ(loaded.GetStyleRangeCount(), 3);
  struct Expected {
    short font;
    short face, size;
    RGBColor colour;
    long start, end;
  };
  const Expected expected[] = {
      {plat::kFontHelvetica, 1, 14, kRed, 0, 9},
      {plat::kFontTimes, 0, 12, kBlack, 9, 29},
      {plat::systemFont, 4, 9, {1, 2, 3}, 29, 30},  // not installed: the default font
  };
  // Ranges are numbered from 1, the table from 0.
  for (long i = 1; i <= 3; ++i) {
    const Expected& e = expected[i - 1];
    TextStyle style;
    long start = -1, end = -1;
    loaded.GetStyleRange(i, &style, &start, &end);
    EXPECT_EQ(style.tsFont, e.font) << i;
    EXPECT_EQ(style.tsFace, e.face) << i;
    EXPECT_EQ(style.tsSize, e.size) << i;
    EXPECT_TRUE(style.tsColor == e.colour) << i;
    EXPECT_EQ(start, e.start) << i;
    EXPECT_EQ(end, e.end) << i;
  }
  // The missing font falls back to the default only when the style is asked for; the object keeps
  // the name, so storing it again loses nothing.
  EXPECT_EQ(std::string(loaded.GetStyleRangeObject(3)->fontName), "No Such Font Zq") << "the stored name is kept";

  std::unique_ptr<CDBStyledText> copy(loaded.Copy());
  EXPECT_EQ(Stored(*copy), bytes) << "a copy is deep and whole";
  // Changing the original after the copy shows that the two do not share style objects.
  loaded.GetStyleRangeObject(1)->size = 99;
  EXPECT_EQ(copy->GetStyleRangeObject(1)->size, 14);
}

// One target takes all the cuts without being rebuilt, so LoadDB has to read the whole stream
// before it replaces anything in the object.
TEST(CDBStyledText, ADamagedStreamFailsAndLeavesTheTextAsItWas) {
  CDBStyledText source;
  Fill(source, "kept text", {{0, 4, "Times", 1, 12, kBlack}, {4, 9, "", 0, 12, kBlack}});
  const std::string bytes = Stored(source);
  CDBStyledText target;
  Fill(target, "before", {{0, 6, "", 2, 10, kBlack}});
  const std::string targetBytes = Stored(target);
  // Every cut of the stream fails with end of data and changes nothing.
  for (std::size_t cut = 4; cut < bytes.size(); ++cut) {
    CDBStream in(bytes.data(), long(cut));
    try {
      target.LoadDB(&in);
      ADD_FAILURE() << "a stream cut at " << cut << " loaded";
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), 7) << cut;
    }
    EXPECT_EQ(Stored(target), targetBytes) << cut;
  }
  // A range of another class in the list is refused.
  std::string foreign = bytes;
  // The tag is stored high byte first. If it were not found, replace would throw out_of_range and
  // fail the test instead of passing on unchanged bytes.
  const std::string tag = {char(kTagTextStyle >> 8), char(kTagTextStyle & 0xFF)};
  foreign.replace(foreign.find(tag), 2, std::string{char(0x42), char(0x42)});
  CDBStream in(foreign.data(), long(foreign.size()));
  EXPECT_THROW(target.LoadDB(&in), CException);
  EXPECT_EQ(Stored(target), targetBytes);
}

}  // namespace cdb_styled_text_test
