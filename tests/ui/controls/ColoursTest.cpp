/*
 * Checks the colour helpers with tables of 16-bit components and their expected results: classing
 * a colour as black or white, lightening and darkening with clamping, hex text, and reading a
 * pixel from packed rows. The cases sit on the limits, where an off-by-one or an overflow would
 * show.
 */
#include "ui/controls/Colours.h"

#include <gtest/gtest.h>

#include <string>

namespace colours_test {

TEST(ColoursTest, DarkAndWhiteTests) {
  struct Case {
    RGBColor c;
    bool black, white;
  };
  // One component below 32767 is enough to count as black, even with the others full, while white
  // needs all three at 65535. Many colours are neither.
  const Case cases[] = {
      {{65535, 65535, 32766}, true, false}, {{32767, 32767, 32767}, false, false},
      {{0, 65535, 65535}, true, false},     {{65535, 65535, 65535}, false, true},
      {{65535, 65534, 65535}, false, false}, {{0, 0, 0}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBlackRGB(&c.c), c.black) << c.c.red << "," << c.c.green << "," << c.c.blue;
    EXPECT_EQ(IsWhiteRGB(&c.c), c.white) << c.c.red << "," << c.c.green << "," << c.c.blue;
  }
}

TEST(ColoursTest, ShadesStayWithinTheComponentRange) {
  struct Case {
    RGBColor in;
    long change;
    RGBColor out;
  };
  // The results put kColourShift at 16896: 1000 + 16896 = 17896, while 60000 + 16896 = 76896 is
  // held at 65535. A change of -70000 exceeds 16 bits, so the sum must be made in a wider type
  // before clamping.
  const Case cases[] = {
      {{65535, 65535, 65535}, kColourShift, {65535, 65535, 65535}},
      {{65535, 65535, 65535}, -kColourShift, {48639, 48639, 48639}},
      {{1000, 30000, 60000}, kColourShift, {17896, 46896, 65535}},
      {{1000, 30000, 60000}, -kColourShift, {0, 13104, 43104}},
      {{5, 6, 7}, -70000, {0, 0, 0}},
      {{5, 6, 7}, 0, {5, 6, 7}},
  };
  for (const Case& c : cases) {
    RGBColor out;
    ShiftColourBy(&c.in, &out, c.change);
    EXPECT_EQ(out, c.out) << c.change;
    if (c.change == kColourShift || c.change == -kColourShift) {
      RGBColor shifted;
      ShiftColour(&c.in, &shifted, c.change > 0);
      EXPECT_EQ(shifted, c.out);
    }
  }
  EXPECT_EQ(ShadeComponent(65000, 1000), 65535);
  EXPECT_EQ(ShadeComponent(500, -1000), 0);
  RGBColor same{9, 9, 9};
  ShiftColour(&same, &same, false);  // source and destination may be one
  EXPECT_EQ(same, (RGBColor{0, 0, 0}));
}

TEST(ColoursTest, HexTakesTheHighByteOfEachComponent) {
  struct Case {
    RGBColor c;
    const char* hex;
  };
  const Case cases[] = {
      {{65535, 32768, 0}, "ff8000"},
      {{0x12ff, 0xab00, 0x0f0f}, "12ab0f"},
      {{0, 0, 0}, "000000"},
  };
  for (const Case& c : cases) {
    // Six digits and the terminator fill indexes 0 to 6, so index 7 is a guard.
    char out[8];
    out[7] = 'x';
    RGBColorToHex(&c.c, out);
    EXPECT_EQ(std::string(out), c.hex);
    EXPECT_EQ(out[7], 'x');  // six digits and the terminator, nothing more
  }
}

TEST(ColoursTest, PixelIndexReadsPackedRows) {
  const unsigned char data[] = {0x80, 0xA5, 0x3C, 0x12, 0x34, 0x56, 0x78};
  struct Case {
    short h, v;
    long rowWidth;
    short depth;
    unsigned long expected;
  };
  // Row width is in pixels, not bytes, and multi-byte pixels are read high byte first: at depth
  // 16, pixel 1 is bytes 2 and 3, 0x3C12. A pixel that only partly fits, such as bytes 4 to 7 of
  // these seven, gives 0.
  const Case cases[] = {
      {0, 0, 8, 1, 1},  {1, 0, 8, 1, 0},  {7, 0, 8, 1, 0},   // 0x80
      {0, 1, 8, 1, 1},  {1, 1, 8, 1, 0},  {2, 1, 8, 1, 1},   // 0xA5 = 1010 0101
      {0, 0, 4, 4, 8},  {1, 0, 4, 4, 0},  {2, 0, 4, 4, 0xA}, {3, 0, 4, 4, 5},
      {2, 0, 8, 8, 0x3C}, {2, 1, 2, 8, 0x34},
      {1, 0, 3, 16, 0x3C12}, {1, 0, 2, 24, 0x123456}, {0, 0, 2, 32, 0x80A53C12},
      {1, 0, 2, 32, 0},
      {6, 0, 8, 8, 0x78}, {7, 0, 8, 8, 0}, {0, 7, 8, 1, 0},  // past the data
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetPixColourIndex(data, sizeof data, Point{c.v, c.h}, c.rowWidth, c.depth), c.expected)
        << "h " << c.h << " v " << c.v << " depth " << c.depth;
}

}  // namespace colours_test
