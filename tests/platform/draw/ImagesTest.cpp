#include <cstring>

#include "DrawFixture.h"

namespace images_test {

using namespace plat;
using drawtest::kBlack;
using drawtest::kWhite;

class Images : public drawtest::DrawTest {};

// A one-bit bit map with its own bits, as the framework lays one out.
struct OneBit {
  OneBit(int width, int height) : bits(std::size_t(BitMapRowBytes(width, 1)) * height, 0) {
    map.baseAddr = reinterpret_cast<Ptr>(bits.data());
    map.rowBytes = BitMapRowBytes(width, 1);
    map.bounds = {0, 0, SInt16(height), SInt16(width)};
    map.pixelSize = 1;
  }
  std::vector<UInt8> bits;
  BitMap map;
};

TEST(BitMaps, RowBytes) {
  struct Case {
    int width, depth;
    SInt32 rowBytes;
  };
  const Case cases[] = {{1, 1, 2}, {16, 1, 2}, {17, 1, 4}, {32, 1, 4}, {33, 1, 6}, {0, 1, 0}, {17, 32, 68}};
  for (const Case& c : cases) EXPECT_EQ(BitMapRowBytes(c.width, c.depth), c.rowBytes) << c.width << "/" << c.depth;
}

TEST(BitMaps, PixelReadsMostSignificantBitFirstAndNothingOutside) {
  OneBit b(17, 5);
  b.bits[2 * 4 + 1] = 0x40;  // row 2, pixel 9
  EXPECT_TRUE(BitMapPixelIsBlack(&b.map, Point{2, 9}));
  EXPECT_FALSE(BitMapPixelIsBlack(&b.map, Point{2, 8}));
  EXPECT_FALSE(BitMapPixelIsBlack(&b.map, Point{2, 10}));

  std::fill(b.bits.begin(), b.bits.end(), 0xFF);
  struct Case {
    Point pt;
    bool black;
  };
  const Case cases[] = {{{4, 16}, true}, {{0, 17}, false}, {{5, 0}, false}, {{0, -1}, false}, {{-1, 0}, false}};
  for (const Case& c : cases) EXPECT_EQ(BitMapPixelIsBlack(&b.map, c.pt), c.black) << c.pt.v << "," << c.pt.h;

  // Bounds moved away from zero are honoured.
  b.map.bounds = {100, 200, 105, 217};
  EXPECT_TRUE(BitMapPixelIsBlack(&b.map, Point{104, 216}));
  EXPECT_FALSE(BitMapPixelIsBlack(&b.map, Point{4, 16}));
}

TEST_F(Images, APortDrawsIntoAOneBitMap) {
  OneBit b(17, 8);
  GrafPtr bitsPort = CreatePortForBits(&b.map);
  SetPort(bitsPort);
  const Rect r{2, 3, 6, 17};
  FrameRect(&r);
  EXPECT_TRUE(GetPixel(3, 2));
  EXPECT_TRUE(GetPixel(16, 5));
  EXPECT_FALSE(GetPixel(5, 4));
  EXPECT_FALSE(GetPixel(17, 2));  // past the right edge
  EXPECT_EQ(b.bits[2 * 4 + 0], 0x1F);
  EXPECT_EQ(b.bits[2 * 4 + 2], 0x80);
  EXPECT_EQ(b.bits[2 * 4 + 3], 0x00);  // the padding stays clear
  InvertRect(&r);
  EXPECT_FALSE(GetPixel(3, 2));
  EXPECT_TRUE(GetPixel(5, 4));
  EXPECT_FALSE(TakeScreenChanged());
  DisposePort(bitsPort);
  EXPECT_EQ(GetPort(), nullptr);
  SetPort(port);
}

TEST_F(Images, CopyBitsHonoursModeMaskAndScale) {
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 20, 20};
  ASSERT_EQ(NewGWorld(&world, 32, &bounds), noErr);
  SetPort(world);
  const Rect black{0, 0, 20, 10};
  PaintRect(&black);  // left half black, right half white
  EXPECT_FALSE(TakeScreenChanged());
  SetPort(port);
  const BitMap* from = GetPortBitMapForCopyBits(world);
  const BitMap* to = GetPortBitMapForCopyBits(port);

  // Through an oval mask: only the oval changes.
  RgnHandle mask = NewRgn();
  const Rect dst{100, 100, 120, 120};
  OvalRgn(mask, &dst);
  CopyBits(from, to, &bounds, &dst, srcCopy, mask);
  EXPECT_EQ(Px(105, 110), kBlack);
  EXPECT_EQ(Px(100, 100), kWhite);  // corner, outside the oval
  EXPECT_EQ(Px(115, 110), kWhite);
  EXPECT_TRUE(TakeScreenChanged());
  DisposeRgn(mask);

  // Scaled twice as large.
  const Rect big{0, 0, 40, 40};
  CopyBits(from, to, &bounds, &big, srcCopy, nullptr);
  EXPECT_EQ(Px(19, 39), kBlack);
  EXPECT_EQ(Px(20, 0), kWhite);

  // Xor twice restores.
  const std::vector<UInt32> before = Screenful();
  const Rect onto{0, 50, 20, 70};
  CopyBits(from, to, &bounds, &onto, srcXor, nullptr);
  EXPECT_EQ(Px(55, 5), kBlack);
  EXPECT_EQ(Px(65, 5), kWhite);
  CopyBits(from, to, &bounds, &onto, srcXor, nullptr);
  EXPECT_EQ(Screenful(), before);

  // Or copies the black and leaves what lies under the white.
  const Rect under{0, 20, 20, 30};
  PaintRect(&under);
  const Rect orDst{0, 10, 20, 30};
  CopyBits(from, to, &bounds, &orDst, srcOr, nullptr);
  EXPECT_EQ(Px(15, 5), kBlack);
  EXPECT_EQ(Px(25, 5), kBlack);

  // The current port's clip limits a copy onto its image.
  const Rect clip{200, 200, 210, 210};
  ClipRect(&clip);
  const Rect clipped{200, 200, 220, 220};
  CopyBits(from, to, &bounds, &clipped, srcCopy, nullptr);
  EXPECT_EQ(Px(205, 205), kBlack);
  EXPECT_EQ(Px(205, 212), kWhite);

  DisposeGWorld(world);
  EXPECT_EQ(NewGWorld(&world, 8, &bounds), paramErr);
  const Rect empty{0, 0, 0, 10};
  EXPECT_EQ(NewGWorld(&world, 32, &empty), paramErr);
  EXPECT_EQ(world, nullptr);
}

TEST_F(Images, OneBitSourcesTakeThePortColours) {
  OneBit b(16, 16);
  for (int row = 0; row < 16; ++row) b.bits[row * 2] = 0xFF;  // left half set
  const RGBColor red{0xFFFF, 0, 0}, yellow{0xFFFF, 0xFFFF, 0};
  RGBForeColor(&red);
  RGBBackColor(&yellow);
  const Rect src{0, 0, 16, 16}, dst{10, 10, 26, 26};
  CopyBits(&b.map, GetPortBitMapForCopyBits(port), &src, &dst, srcCopy, nullptr);
  EXPECT_EQ(Px(12, 12), 0xFF0000u);
  EXPECT_EQ(Px(22, 12), 0xFFFF00u);

  // And the screen copied into a one-bit map thresholds to black and white.
  OneBit back(16, 16);
  CopyBits(GetPortBitMapForCopyBits(port), &back.map, &dst, &src, srcCopy, nullptr);
  EXPECT_TRUE(BitMapPixelIsBlack(&back.map, Point{0, 0}));   // red is dark
  EXPECT_FALSE(BitMapPixelIsBlack(&back.map, Point{0, 12}));  // yellow is light
}

TEST_F(Images, OverlappingCopiesAndScrolling) {
  const Rect marker{10, 10, 12, 12};
  PaintRect(&marker);
  const Rect area{0, 0, 40, 40};
  RgnHandle update = NewRgn();
  ScrollRect(&area, 5, 3, update);
  EXPECT_EQ(Px(15, 13), kBlack);
  EXPECT_EQ(Px(16, 14), kBlack);
  EXPECT_EQ(Px(10, 10), kWhite);
  {
    RgnHandle expected = NewRgn(), inner = NewRgn();
    SetRectRgn(expected, 0, 0, 40, 40);
    SetRectRgn(inner, 5, 3, 40, 40);
    DiffRgn(expected, inner, expected);
    EXPECT_TRUE(EqualRgn(update, expected));
    DisposeRgn(expected);
    DisposeRgn(inner);
  }
  DisposeRgn(update);

  // A copy onto an overlapping part of the same image reads the old pixels.
  const Rect from{0, 0, 40, 40}, to{0, 2, 40, 42};
  const BitMap* screen = GetPortBitMapForCopyBits(port);
  CopyBits(screen, screen, &from, &to, srcCopy, nullptr);
  EXPECT_EQ(Px(17, 13), kBlack);
  EXPECT_EQ(Px(18, 14), kBlack);
  EXPECT_EQ(Px(19, 13), kWhite);
  EXPECT_EQ(Px(15, 13), kWhite);
}

}  // namespace images_test
