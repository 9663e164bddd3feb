/*
 * Checks text wrapping, truncation, check boxes, icon rectangles, scaling, font lookup and picture
 * drawing. The drawing tests share a fixture that sets up a small screen, a port and a fixed-width
 * font, so that expected line breaks can be written as character counts; they draw and then probe
 * pixels. The pure calculations run as plain tests without a screen. Two helpers make the input
 * for the picture tests, one a resource and the other a JPEG file.
 */
#include "ui/controls/DrawUtils.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/core/GUIScale.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Screen.h"
#include "platform/draw/Shapes.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace draw_utils_test {

constexpr plat::UInt32 kWhite = 0xFFFFFF;
constexpr plat::UInt32 kBlack = 0x000000;

// A screen-sized port in a fixed-width font, so widths are counts of
// characters.
class DrawUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the port needs the screen, and the font calls act on the current port, so
    // they come after SetPort.
    plat::InitScreen(200, 120);
    SetGUIScalePercent(100);
    port = plat::CreateNewPort();
    plat::SetPort(port);
    plat::TextFont(plat::kFontMonaco);
    plat::TextSize(10);
    cw = plat::TextWidth(std::string_view("M"));
    ASSERT_GT(cw, 0);
    ASSERT_EQ(plat::TextWidth(std::string_view("iiii")), 4 * cw) << "the test needs a fixed-width font";
    // Two characters in five bytes must measure two cells, which proves that widths count
    // characters and not UTF-8 bytes.
    ASSERT_EQ(plat::TextWidth(std::string_view("\xC3\xA9\xE2\x80\xA6")), 2 * cw);
  }
  void TearDown() override {
    plat::DisposePort(port);
    plat::ClearResources();
    plat::DisposeScreen();
    // The interface scale is global, so it goes back to 100 for whatever test runs next.
    SetGUIScalePercent(100);
  }
  // A point off the screen gives a colour that equals neither black nor white, so a stray probe
  // fails such a comparison.
  static plat::UInt32 Px(int h, int v) { return plat::ScreenPixel(h, v).value_or(0xBADBAD); }

  plat::GrafPtr port = nullptr;
  short cw = 0;
};

TEST_F(DrawUtilsTest, BuildDrawLinesBreaksAfterSpacesAndInsideTooLongWords) {
  struct Case {
    const char* text;
    short widthChars, indentChars, limit;
    const char* expected;
  };
  // A break keeps the space at the end of its line. The indent narrows only the first line: 5 - 2
  // leaves "abc", then "defgh" has the full 5. A limit of 0 means no limit, while a limit of 2
  // drops the text after the second line.
  const Case cases[] = {
      {"the quick brown fox", 10, 0, 0, "the quick \rbrown fox"},
      {"the quick brown fox", 20, 0, 0, "the quick brown fox"},
      {"ab cd ef", 5, 0, 0, "ab \rcd ef"},  // "cd" ends at the width: cut back after the space
      {"the quick brown fox", 9, 0, 0, "the \rquick \rbrown fox"},
      {"abcdefghijkl", 5, 0, 0, "abcde\rfghij\rkl"},
      {"a verylongword here", 6, 0, 0, "a \rverylo\rngword\r here"},
      {"abcdefgh", 5, 2, 0, "abc\rdefgh"},
      {"abcdefghijkl", 5, 0, 2, "abcde\rfghij"},
      {"ab\rcd", 10, 0, 0, "ab\rcd"},
      {"ab\r\ncd", 10, 0, 0, "ab\rcd"},
      {"ab\r\rcd", 10, 0, 0, "ab\r\rcd"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 2, 0, 0,
       "\xC3\xA9\xC3\xA9\r\xC3\xA9\xC3\xA9\r\xC3\xA9"},
      {"abc", 0, 0, 0, "a\rb\rc"},  // narrower than one character: one a line
      {"", 5, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const CString out = BuildDrawLines(c.text, short(c.widthChars * cw), short(c.indentChars * cw), c.limit);
    EXPECT_EQ(std::string(static_cast<const char*>(out)), c.expected) << c.text;
  }
}

TEST_F(DrawUtilsTest, BuildDrawLinesKeepsLinesWithin255Bytes) {
  const std::string word(300, 'x');
  // The width has room for the whole first line, so the byte limit alone makes the break: 255 + 45
  // = 300.
  const CString out = BuildDrawLines(word.c_str(), 10000, 0, 0);
  EXPECT_EQ(std::string(static_cast<const char*>(out)), std::string(255, 'x') + "\r" + std::string(45, 'x'));
}

TEST_F(DrawUtilsTest, TruncStringWidthEndsWithTheMarkAndKeepsTwoCharacters) {
  struct Case {
    std::string text;
    short widthChars;
    std::string expected;
  };
  // The mark counts towards the width, so 5 cells hold four letters and the mark. Two characters
  // always remain, even at width 0. In the last case 253 letters and the mark would fit the width
  // but take 256 bytes, so one more letter goes: 252 + 3 = 255.
  const Case cases[] = {
      // The mark is the ellipsis, U+2026 ("Addres…", never "Addres¶").
      {"abcdefgh", 5, "abcd\xE2\x80\xA6"},
      {"abcdefgh", 8, "abcdefgh"},
      {"abcdefgh", 0, "a\xE2\x80\xA6"},
      {"ab", 0, "ab"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xE2\x80\xA6"},
      // A full 255 bytes: the three-byte mark never makes it longer.
      {std::string(255, 'x'), 254, std::string(252, 'x') + "\xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    Str255 s;
    plat::SetPString(s, c.text);
    TruncStringWidth(s, short(c.widthChars * cw));
    EXPECT_EQ(std::string(plat::PStringView(s)), c.expected) << c.text;
  }
}

TEST_F(DrawUtilsTest, DrawLinesCutsWideLinesAndIndentsTheFirst) {
  plat::EraseRect(&port->portRect);
  plat::MoveTo(10, 20);
  // The first line, indented by 3 characters, keeps 2 of its 6; the second
  // fits; the third is beyond the limit.
  DrawLines("IIIIII\rI\rIII", 12, short(5 * cw), short(3 * cw), 2);
  // Looks for a pixel that is not white; the right and bottom limits are excluded, as in a Rect.
  auto inkIn = [&](int left, int right, int top, int bottom) {
    for (int v = top; v < bottom; ++v)
      for (int h = left; h < right; ++h)
        if (Px(h, v) != kWhite) return true;
    return false;
  };
  // The first baseline is at 20 and the second 12 lower at 32, so rows 8 to 22 hold line one and
  // rows 23 to 34 line two. Line one may ink only cells 3 and 4, after the indent and before the
  // width of 5.
  EXPECT_FALSE(inkIn(10, 10 + 3 * cw, 8, 23));
  EXPECT_TRUE(inkIn(10 + 3 * cw, 10 + 5 * cw, 8, 23));
  EXPECT_FALSE(inkIn(10 + 5 * cw, 10 + 9 * cw, 8, 23));
  EXPECT_TRUE(inkIn(10, 10 + cw, 23, 35));
  EXPECT_FALSE(inkIn(10 + cw, 10 + 4 * cw, 23, 35));
  // A third line would have its baseline at 44; the limit of 2 must keep these rows blank.
  EXPECT_FALSE(inkIn(10, 10 + 4 * cw, 36, 50));
}

TEST_F(DrawUtilsTest, BuildAndDrawLinesWrapsAtTheFontsLineHeight) {
  plat::FontInfo info;
  plat::GetFontInfo(&info);
  // No line height is passed to the call below, so the expected step between baselines comes from
  // the font's own metrics.
  const int lineHeight = info.ascent + info.descent + info.leading;
  plat::EraseRect(&port->portRect);
  plat::MoveTo(10, 20);
  BuildAndDrawLines("III III III", short(4 * cw), 2);  // three lines of "III ", two drawn
  auto inkInRow = [&](int top, int bottom) {
    for (int v = top; v < bottom; ++v)
      for (int h = 10; h < 10 + 4 * cw; ++h)
        if (Px(h, v) != kWhite) return true;
    return false;
  };
  EXPECT_TRUE(inkInRow(20 - info.ascent, 20 + info.descent));
  EXPECT_TRUE(inkInRow(20 + lineHeight - info.ascent, 20 + lineHeight + info.descent));
  EXPECT_FALSE(inkInRow(20 + 2 * lineHeight - info.ascent + 1, 20 + 2 * lineHeight + info.descent));
}

TEST_F(DrawUtilsTest, CheckBoxesAtTheInterfaceScale) {
  struct Case {
    short percent;
    bool large, checked, dimmed;
    int side, pen;
    plat::UInt32 frame;
  };
  // The side is 12 for a large box and 9 for a small one, times the scale: 12 at 150 percent is
  // 18, and so is 9 at 200. The pen drops fractions, so 150 percent still draws 1 pixel and 200
  // draws 2.
  const Case cases[] = {
      {100, true, false, false, 12, 1, kBlack}, {100, false, true, false, 9, 1, kBlack},
      {100, true, true, true, 12, 1, 0xA0A0A0}, {150, true, true, false, 18, 1, kBlack},
      {200, false, false, false, 18, 2, kBlack},
  };
  for (const Case& c : cases) {
    SetGUIScalePercent(c.percent);
    plat::EraseRect(&port->portRect);
    const RGBColor before{0, 0, 0};
    plat::RGBForeColor(&before);
    // The call takes checked before large, the reverse of the order in the table.
    DrawCheckRect(40, 30, c.checked, c.large, c.dimmed);
    SCOPED_TRACE(c.percent);
    const int l = 40, t = 30, r = l + c.side, b = t + c.side;
    EXPECT_EQ(Px(l, t + c.side / 2), c.frame);
    EXPECT_EQ(Px(r - 1, t + c.side / 2), c.frame);
    EXPECT_EQ(Px(l + c.side / 2, b - 1), c.frame);
    // The frame's last pixel and the first one inside it, which together pin the pen's width.
    EXPECT_EQ(Px(l + c.pen - 1, t + c.side / 2), c.frame);
    EXPECT_EQ(Px(l + c.pen, t + c.side / 2), kWhite);
    EXPECT_EQ(Px(r, t), kWhite);  // nothing beyond the square
    // The cross: one diagonal to the inside's last pixel, the other from
    // the top frame's right end down to the left.
    EXPECT_EQ(Px(r - c.pen - 1, b - c.pen - 1), c.checked ? c.frame : kWhite);
    // For a side of 12 and a pen of 1 the box spans 40 to 52 by 30 to 42, so the two ends of the
    // cross are probed at (50, 40) and (49, 31).
    EXPECT_EQ(Px(r - 2 * c.pen - 1, t + c.pen), c.checked ? c.frame : kWhite);
    EXPECT_EQ(Px(l + c.side / 2, t + c.side / 2) != kWhite, c.checked);
    RGBColor after;
    plat::GetForeColor(&after);
    // The caller's colour must survive the call, also when a dimmed box was drawn in grey.
    EXPECT_EQ(after, before);
  }
}

TEST_F(DrawUtilsTest, IconRectsAreScaledSquares) {
  struct Case {
    short percent;
    bool large;
    Rect expected;
  };
  // Rect lists top before left, while SetIconRect takes the horizontal position first. At 150
  // percent 32 becomes 48, giving 5 + 48 = 53 and 7 + 48 = 55; at 125 percent 16 becomes 20.
  const Case cases[] = {{100, true, {5, 7, 37, 39}}, {100, false, {5, 7, 21, 23}}, {150, true, {5, 7, 53, 55}},
                        {125, false, {5, 7, 25, 27}}};
  for (const Case& c : cases) {
    SetGUIScalePercent(c.percent);
    Rect r;
    SetIconRect(&r, 7, 5, c.large);
    EXPECT_EQ(r, c.expected) << c.percent;
  }
}

TEST(DrawFunctionsTest, AlignmentCommandsAndCodes) {
  struct Case {
    long command;
    short code;
  };
  // Commands outside the known ones fall back to code 0.
  const Case toCode[] = {{40, 2}, {42, 1}, {43, 3}, {41, 0}, {0, 0}, {44, 0}};
  for (const Case& c : toCode) EXPECT_EQ(AlignCmdToConst(c.command), c.code) << c.command;
  // The struct keeps its order, so here the first number is the expected result. Codes outside 0
  // to 3 give command 41, the same as code 0.
  const Case toCommand[] = {{42, 1}, {40, 2}, {43, 3}, {41, 0}, {41, 4}, {41, -1}};
  for (const Case& c : toCommand) EXPECT_EQ(AlignConstToCmd(c.code), c.command) << c.code;
}

TEST(DrawFunctionsTest, ScalingMultipliesThenDividesTowardZero) {
  struct Case {
    Rect in;
    long mul, div;
    Rect out;
  };
  // Truncation is toward zero on both sides: -5 * 2 / 3 is -10 / 3 = -3 and -11 * 2 / 3 is -22 / 3
  // = -7, where rounding down would give -4 and -8.
  const Case cases[] = {
      {{0, 0, 100, 200}, 3, 2, {0, 0, 150, 300}},
      {{-5, 7, 9, -11}, 2, 3, {-3, 4, 6, -7}},
      {{10, 20, 30, 40}, 1, 1, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    ScaleRect(&r, c.mul, c.div);
    EXPECT_EQ(r, c.out);
    LongRect lr{c.in.top, c.in.left, c.in.bottom, c.in.right};
    ScaleLongRect(&lr, c.mul, c.div);
    EXPECT_EQ(lr, (LongRect{c.out.top, c.out.left, c.out.bottom, c.out.right}));
    Point p{c.in.bottom, c.in.right};
    ScalePoint(&p, c.mul, c.div);
    EXPECT_EQ(p, (Point{c.out.bottom, c.out.right}));
    LongPt lp{c.in.top, c.in.left};
    ScaleLongPoint(&lp, c.mul, c.div);
    EXPECT_EQ(lp, (LongPt{c.out.top, c.out.left}));
  }
  // These values do not fit a short, so the long version must not pass through one. Multiplying
  // first matters too: 3 * 3 / 2 is 4, while dividing first would give 3.
  LongRect big{100000, 0, 200000, 3};
  ScaleLongRect(&big, 3, 2);
  EXPECT_EQ(big, (LongRect{150000, 0, 300000, 4}));
}

TEST(DrawFunctionsTest, FontNumbersByName) {
  short font = -1;
  EXPECT_TRUE(GetFontNumOrDefault("Monaco", &font));
  EXPECT_EQ(font, plat::kFontMonaco);
  // Only the result is checked for an unknown family, not what is left in font.
  EXPECT_FALSE(GetFontNumOrDefault("No Such Family Anywhere", &font));
  const std::string system = plat::FontFamilyName(plat::systemFont);
  ASSERT_FALSE(system.empty());
  EXPECT_TRUE(GetFontNumOrDefault(system.c_str(), &font));
  EXPECT_EQ(font, plat::systemFont);
}

// Records a picture that paints its frame one colour, as the resource layer
// keeps it.
void AddSolidPicture(short id, plat::UInt32 rgb) {
  const Rect frame{0, 0, 10, 10};
  plat::PicHandle pic = plat::OpenPicture(&frame);
  // A fatal assertion in a helper returns from the helper only; the calling test goes on.
  ASSERT_NE(pic, nullptr);
  const RGBColor c = plat::RGBColorOf(rgb);
  plat::RGBForeColor(&c);
  plat::PaintRect(&frame);
  plat::ClosePicture();
  // The bytes belong to the picture's handle, so they are copied out as hex before KillPicture.
  // Reading them as unsigned keeps each at two digits.
  const auto* bytes = reinterpret_cast<const unsigned char*>(*pic);
  std::string hex;
  for (long i = 0; i < plat::GetHandleSize(pic); ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    hex += two;
  }
  plat::KillPicture(pic);
  plat::AddResource({FourCC("PICT"), id, "", {{"hex", hex}}});
}

TEST_F(DrawUtilsTest, TheBarDrawsItsThreePicturesOnePixelDown) {
  AddSolidPicture(kBarLeftPict, 0xFF0000);
  AddSolidPicture(kBarMiddlePict, 0x00FF00);
  AddSolidPicture(kBarRightPict, 0x0000FF);
  const RGBColor black{0, 0, 0};
  // Recording the pictures set other foreground colours, so black is put back before the bar is
  // drawn.
  plat::RGBForeColor(&black);
  plat::EraseRect(&port->portRect);
  const Rect bar{10, 20, 30, 120};
  // The bar covers rows 11 to 30, one below its rectangle of 10 to 29. Across, the left picture
  // takes columns 20 to 25, the right one 114 to 119, and the middle is stretched over the 88
  // between.
  DrawJPEG(port, &bar);
  EXPECT_EQ(Px(20, 10), kWhite);  // the top row stays clear
  EXPECT_EQ(Px(20, 11), 0xFF0000u);
  EXPECT_EQ(Px(25, 20), 0xFF0000u);
  EXPECT_EQ(Px(26, 20), 0x00FF00u);
  EXPECT_EQ(Px(113, 20), 0x00FF00u);
  EXPECT_EQ(Px(114, 20), 0x0000FFu);
  EXPECT_EQ(Px(119, 30), 0x0000FFu);
  EXPECT_EQ(Px(120, 20), kWhite);
}

// Writes a solid-colour JPEG file.
void WriteJpeg(const std::filesystem::path& file, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  // The compressor keeps a pointer to err, so err must live as long as info.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, f);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that has to be set before this call.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Every row is the same, so one buffer serves them all; the library advances next_scanline
  // itself.
  std::vector<JSAMPLE> row(std::size_t(w) * 3);
  for (int x = 0; x < w; ++x) {
    row[3 * std::size_t(x)] = r;
    row[3 * std::size_t(x) + 1] = g;
    row[3 * std::size_t(x) + 2] = b;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing writes the buffered end of the image, so it must come before the file is closed.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(f);
}

TEST_F(DrawUtilsTest, AJpegFileIsDrawnScaledIntoTheRectangle) {
  // The process number in the name keeps test programs running at the same time out of each
  // other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("vq-jpeg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  WriteJpeg(dir / "red.jpg", 8, 8, 250, 10, 10);
  {
    std::FILE* f = std::fopen((dir / "bad.jpg").c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
  }
  plat::EraseRect(&port->portRect);
  // The target is 20 wide and 40 high, so the square 8 by 8 image must be stretched to fill it and
  // not keep its shape.
  const Rect r{10, 10, 50, 30};
  EXPECT_TRUE(MyCreateAndDrawBitmapImage(port, &r, (dir / "red.jpg").c_str()));
  const plat::UInt32 inside = Px(20, 40);
  // JPEG is lossy, so the colour is checked within bounds: red 250 must stay above 224 and green
  // 10 below 48.
  EXPECT_GT(inside >> 16, 0xE0u);
  EXPECT_LT((inside >> 8) & 0xFF, 0x30u);
  EXPECT_EQ(Px(31, 40), kWhite);
  EXPECT_EQ(Px(20, 51), kWhite);

  // The red of the successful call is wiped first, so the final white probe shows that neither
  // failing call drew there. One file holds text instead of an image, the other was never written.
  plat::EraseRect(&port->portRect);
  EXPECT_FALSE(MyCreateAndDrawBitmapImage(port, &r, (dir / "bad.jpg").c_str()));
  EXPECT_FALSE(MyCreateAndDrawBitmapImage(port, &r, (dir / "missing.jpg").c_str()));
  EXPECT_EQ(Px(20, 40), kWhite);
  std::filesystem::remove_all(dir);
}

}  // namespace draw_utils_test
