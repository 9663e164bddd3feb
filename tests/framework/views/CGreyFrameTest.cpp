/*
 * Checks a grey outline drawn straight onto the screen by comparing whole screen contents before
 * and after. Screen copies the pixels, and the tests toggle, move, reshape or destroy a CGreyFrame
 * between two copies. Equal copies mean that the outline left no trace. The fixture paints a
 * coloured oval first, so restoring a plain background would not be enough to pass.
 */
#include "ViewFixture.h"
#include "framework/views/CGreyFrame.h"

namespace c_grey_frame_test {

using namespace viewtest;

class GreyFrames : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // Something under the outline that is not a flat colour.
    win->Prepare();
    // Covers part of the box at 40, 40 used below, so the outline crosses both the oval and the
    // plain background.
    const Rect r{30, 30, 90, 150};
    const RGBColor ink{0x3333, 0x9999, 0x6666};
    plat::RGBForeColor(&ink);
    plat::PaintOval(&r);
  }
  static std::vector<plat::UInt32> Screen() {
    const plat::BitMap bits = plat::GetScreenBits();
    std::vector<plat::UInt32> all;
    for (int v = 0; v < 240; ++v) {
      // Rows are stepped by rowBytes, which may be more than 320 pixels take. The pixels are read
      // as 32-bit values.
      const auto* row = reinterpret_cast<const plat::UInt32*>(bits.baseAddr + v * bits.rowBytes);
      // The mask drops the top byte, so only the colour is compared.
      for (int h = 0; h < 320; ++h) all.push_back(row[h] & 0xFFFFFF);
    }
    return all;
  }
  static plat::Region Box(Rect r) { return plat::Region(r); }
};

TEST_F(GreyFrames, TogglingTwiceLeavesTheScreenAsItWas) {
  const auto before = Screen();
  CGreyFrame frame;
  plat::Region box = Box(Rect{40, 40, 100, 200});
  frame.SetObjectRgn(&box);
  EXPECT_EQ(Screen(), before) << "nothing shows until toggled";
  frame.Toggle();
  EXPECT_TRUE(frame.IsVisible());
  EXPECT_NE(Screen(), before);
  frame.Toggle();
  EXPECT_FALSE(frame.IsVisible());
  EXPECT_EQ(Screen(), before);
}

TEST_F(GreyFrames, MovingRedrawsOnlyWhenThePointChanges) {
  const auto before = Screen();
  {
    CGreyFrame frame;
    plat::Region box = Box(Rect{40, 40, 100, 200});
    frame.SetMouseOffset(Point{50, 50});
    frame.SetObjectRgn(&box);
    // The region is shifted by the mouse offset: top 40 + 50 = 90 and right 200 + 50 = 250.
    EXPECT_EQ(plat::GetRegionBounds(frame.GetObjectRgn()), (Rect{90, 90, 150, 250}));
    frame.Toggle();
    frame.Move(Point{60, 70});
    const auto moved = Screen();
    // From (50, 50) to (60, 70) is 10 down and 20 right, so the region moves by just that
    // difference.
    EXPECT_EQ(plat::GetRegionBounds(frame.GetObjectRgn()), (Rect{100, 110, 160, 270}));
    frame.Move(Point{60, 70});
    EXPECT_EQ(Screen(), moved);

    // A new shape on a shown outline stays shown.
    plat::Region small = Box(Rect{0, 0, 10, 10});
    frame.SetObjectRgn(&small);
    EXPECT_TRUE(frame.IsVisible());
    frame.Toggle();
    EXPECT_EQ(Screen(), before);
    // Shown again on purpose, so that the destructor at the end of this block has an outline to
    // remove.
    frame.Toggle();
  }
  EXPECT_EQ(Screen(), before) << "a shown outline goes with its frame";
}

TEST_F(GreyFrames, AHiddenOutlineDrawsNothingWhenMovedOrReshaped) {
  const auto before = Screen();
  CGreyFrame frame;
  plat::Region box = Box(Rect{40, 40, 100, 200});
  frame.SetObjectRgn(&box);
  frame.Move(Point{5, 5});
  EXPECT_EQ(Screen(), before);
  EXPECT_FALSE(frame.IsVisible());
}

TEST_F(GreyFrames, TheOutlineStaysInsideItsBounds) {
  const auto before = Screen();
  CGreyFrame frame;
  // The box below reaches down to 200, while these bounds end at 100, so its lower part must not
  // be drawn.
  Rect bounds{0, 0, 100, 320};
  frame.SetBounds(&bounds);
  plat::Region box = Box(Rect{40, 40, 200, 200});
  frame.SetObjectRgn(&box);
  frame.Toggle();
  const auto shown = Screen();
  int inside = 0, outside = 0;
  for (int v = 0; v < 240; ++v)
    for (int h = 0; h < 320; ++h)
      if (shown[v * 320 + h] != before[v * 320 + h]) ++(v < 100 ? inside : outside);
  // Without this check the test would also pass if nothing were drawn at all.
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  frame.Toggle();
  EXPECT_EQ(Screen(), before);
}

}  // namespace c_grey_frame_test
