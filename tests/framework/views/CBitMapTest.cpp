/*
 * Checks the off-screen image of CBitMap: its row layout, which pixels count as inside, where
 * drawing goes, and copying to and from a pane. Tests paint between BeginDrawing and EndDrawing
 * and then read single pixels, from the image through Black or from the window through Px. Both
 * calls are needed as a pair, since EndDrawing gives drawing back to the previous destination.
 */
#include "ViewFixture.h"
#include "framework/views/CBitMap.h"

namespace c_bit_map_test {

using namespace viewtest;

class BitMaps : public ViewTest {};

bool Black(CBitMap& map, std::int32_t h, std::int32_t v) {
  // LongPt holds the vertical coordinate first, the reverse of this function's parameters.
  LongPt pt{v, h};
  return map.PixelIsBlack(&pt);
}

TEST(BitMap, RowsAreRoundedUpToWholeWords) {
  struct Case {
    short width;
    plat::SInt32 rowBytes;
  };
  // With one bit for a pixel, 17 pixels need 3 bytes, rounded up to 4, and 33 need 5, rounded up
  // to 6.
  const Case cases[] = {{17, 4}, {16, 2}, {1, 2}, {33, 6}};
  for (const Case& c : cases) {
    CBitMap map(c.width, 3, false);
    EXPECT_EQ(map.GetBits().rowBytes, c.rowBytes) << c.width;
    LongRect bounds;
    map.GetBounds(&bounds);
    EXPECT_EQ(bounds, (LongRect{0, 0, 3, c.width}));
    EXPECT_FALSE(Black(map, 0, 0)) << "cleared";
  }
  CBitMap empty;
  EXPECT_FALSE(Black(empty, 0, 0));
}

TEST_F(BitMaps, PixelsOnTheRightAndBottomEdgesAreOutside) {
  CBitMap map(17, 10, true);
  map.BeginDrawing();
  const Rect all{0, 0, 10, 17};
  plat::PaintRect(&all);
  map.EndDrawing();
  EXPECT_EQ(plat::GetPort(), win->port) << "the previous port is current again";

  struct Case {
    std::int32_t h, v;
    bool black;
  };
  // Pixel 17 has a bit in memory, because a row of 4 bytes holds 32, but it lies beyond the width
  // and must read as outside.
  const Case cases[] = {{0, 0, true},   {16, 9, true},  {17, 0, false},
                       {0, 10, false}, {-1, 0, false}, {0, -1, false}};
  for (const Case& c : cases) EXPECT_EQ(Black(map, c.h, c.v), c.black) << c.h << "," << c.v;

  map.SetBoundsOrigin(100, 200);
  // The origin moves the last pixel from (16, 9) to (100 + 16, 200 + 9).
  EXPECT_TRUE(Black(map, 116, 209));
  EXPECT_FALSE(Black(map, 117, 209));
  EXPECT_FALSE(Black(map, 16, 9));
}

TEST_F(BitMaps, WithoutAPortOfItsOwnTheCurrentPortDrawsIntoTheImage) {
  CBitMap map(20, 20, false);
  win->Prepare();
  map.BeginDrawing();
  const Rect r{2, 2, 6, 6};
  plat::PaintRect(&r);
  map.EndDrawing();
  EXPECT_TRUE(Black(map, 3, 3));
  EXPECT_FALSE(Black(map, 7, 7));
  EXPECT_EQ(win->Px(3, 3), kWhite) << "the screen was not drawn on";
  plat::PaintRect(&r);
  EXPECT_EQ(win->Px(3, 3), kBlack) << "and is drawn on again afterwards";
}

TEST_F(BitMaps, CopiesGoBetweenTheImageAndThePreparedPane) {
  auto* p = new Probe(win, "P", 40, 40, 10, 10, nullptr);
  CBitMap map(20, 20, true);
  map.BeginDrawing();
  const Rect r{2, 2, 6, 6};
  plat::PaintRect(&r);
  map.EndDrawing();

  // The copy goes to the prepared pane, in that pane's coordinates, so the pane is prepared once
  // drawing into the image has ended.
  p->Prepare();
  LongRect src{0, 0, 20, 20}, dst{10, 10, 30, 30};
  map.CopyFrom(&src, &dst, nullptr);
  // Image pixel 3 lands at 23: the pane starts at 10 in the window, and the destination at 10 in
  // the pane.
  EXPECT_EQ(win->Px(10 + 10 + 3, 10 + 10 + 3), kBlack);
  EXPECT_EQ(win->Px(10 + 10 + 8, 10 + 10 + 8), kWhite);

  CBitMap back(20, 20, false);
  p->Prepare();
  back.CopyTo(&dst, &src, nullptr);
  EXPECT_TRUE(Black(back, 3, 3));
  EXPECT_FALSE(Black(back, 8, 8));
}

}  // namespace c_bit_map_test
