/*
 * Checks the drawn screen, the keyboard tables and the cutting of UTF-8 text. The screen tests
 * call InitScreen first, save the shared screen to a PNG and read it back through cairo, so they
 * test the saved file and not just the memory behind it. The key and text tests run tables of
 * inputs through functions and compare the answers.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <cstring>
#include <filesystem>

#include "platform/draw/Screen.h"
#include "platform/host/Host.h"
#include "platform/text/Utf8.h"

namespace screen_test {

using namespace plat;

TEST(Screen, SavedPngHasTheScreenSizeAndTheMenuBarOnTop) {
  InitScreen();
  auto file = std::filesystem::temp_directory_path() / ("vq-screen-" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(SaveScreenPNG(file), noErr);
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), kDefaultScreenWidth);
  EXPECT_EQ(cairo_image_surface_get_height(png), kDefaultScreenHeight);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  // Cairo keeps each pixel as a 32-bit word in native byte order, with rows stride bytes apart.
  // The mask drops the top byte, which holds alpha or nothing, and leaves the colour as 0xRRGGBB.
  auto pixel = [&](int h, int v) {
    UInt32 p;
    std::memcpy(&p, data + v * stride + h * 4, 4);
    return p & 0xFFFFFF;
  };
  for (int h : {0, 500, kDefaultScreenWidth - 1}) EXPECT_EQ(pixel(h, 0), kMenuBarColor) << h;
  // The bar's last row is its dividing line; the desktop begins on the very next row.
  EXPECT_EQ(pixel(10, kMenuBarHeight - 1), kMenuBarLineColor);
  EXPECT_EQ(pixel(10, kMenuBarHeight), kDesktopColor);
  cairo_surface_destroy(png);
  std::filesystem::remove(file);
}

TEST(Screen, SavesOneRectangleAndRefusesOneOutside) {
  InitScreen(640, 480);
  // Rect lists top, left, bottom, right, so a screen 640 wide and 480 high ends in 480, 640.
  EXPECT_EQ(ScreenBounds(), (Rect{0, 0, 480, 640}));
  auto file = std::filesystem::temp_directory_path() / ("vq-part-" + std::to_string(::getpid()) + ".png");
  // Width is 120 - 20 = 100 and height is 60 - 10 = 50.
  ASSERT_EQ(SaveScreenPNG(file, Rect{10, 20, 60, 120}), noErr);
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  EXPECT_EQ(cairo_image_surface_get_width(png), 100);
  EXPECT_EQ(cairo_image_surface_get_height(png), 50);
  cairo_surface_destroy(png);
  // Top 500 lies below the 480 rows and left 700 lies beyond the 640 columns, so nothing of this
  // rectangle is on the screen.
  EXPECT_EQ(SaveScreenPNG(file, Rect{500, 700, 600, 800}), paramErr);
  std::filesystem::remove(file);
  EXPECT_EQ(ScreenPixel(640, 0), std::nullopt);
  DisposeScreen();
}

TEST(Host, KeysMapToTheToolboxCodes) {
  struct Case {
    int scancode;
    UInt32 keyCode;
    UInt32 control;
  };
  // Key code 0x00 is the A key, so zero is a real key code. In the control column, zero means the
  // key has no control character.
  const Case cases[] = {
      {4 /* A */, 0x00, 0},     {20 /* Q */, 0x0C, 0},       {40 /* Return */, 0x24, 0x0D},
      {42 /* Backspace */, 0x33, 0x08}, {74 /* Home */, 0x73, 0x01}, {77 /* End */, 0x77, 0x04},
      {75 /* PageUp */, 0x74, 0x0B},    {78 /* PageDown */, 0x79, 0x0C}, {82 /* Up */, 0x7E, 0x1E},
      // Function keys type no text of their own, yet must reach the program.
      {67 /* F10 */, 0x6D, 0x10},       {58 /* F1 */, 0x7A, 0x10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKeyForScancode(c.scancode), c.keyCode) << c.scancode;
    EXPECT_EQ(ControlCharForVirtualKey(c.keyCode), c.control) << c.scancode;
  }
}

TEST(Utf8, CutsOnCharacterBoundaries) {
  struct Case {
    std::string text;
    std::size_t max;
    std::size_t expected;
  };
  const std::string e = "\xC3\xA9";          // é, two bytes
  const std::string euro = "\xE2\x82\xAC";   // €, three bytes
  // A character that does not fit whole is dropped: "a" plus é is three bytes, so a limit of 2
  // leaves 1, and two euros cut at 4 leave 3.
  const Case cases[] = {
      {"abc", 255, 3}, {"abc", 2, 2}, {"a" + e, 2, 1}, {"a" + e, 3, 3}, {euro + euro, 4, 3}, {euro, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8CutLength(c.text, c.max), c.expected) << c.text << " " << c.max;

  std::string longName(254, 'x');
  longName += euro;  // 257 bytes: the euro would straddle byte 255
  Str255 p;
  SetPString(p, longName);
  // The first byte of a Str255 holds the length, so the text may fill at most 255 bytes.
  EXPECT_EQ(p[0], 254);
  EXPECT_EQ(PStringView(p), std::string(254, 'x'));
}

}  // namespace screen_test
