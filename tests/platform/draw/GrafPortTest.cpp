/*
 * Checks the state a drawing port keeps, such as pen, text settings, colours, clip and update
 * region, together with its tie to the screen and the depth the screen reports. Tests set a value
 * through one call and read it back through another, often after changing something in between,
 * such as the origin or the screen itself. The current port and the screen are shared by the
 * calls, so a test that replaces either one sets it up again before it ends. Patterns are read
 * from resources and need no port.
 */
#include "DrawFixture.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/windows/Screens.h"

namespace graf_port_test {

using namespace plat;
using drawtest::kBlack;

class Ports : public drawtest::DrawTest {};

TEST_F(Ports, PenStateSavesAndRestoresExactly) {
  PenSize(3, 4);
  PenMode(notPatXor);
  PenPat(&kDarkGrayPattern);
  MoveTo(7, 9);
  PenState saved;
  GetPenState(&saved);
  // PenSize and MoveTo take the horizontal value first, while a Point holds the vertical one
  // first: 3 wide and 4 high reads back as {4, 3}.
  EXPECT_EQ(saved.pnSize, (Point{4, 3}));
  EXPECT_EQ(saved.pnLoc, (Point{9, 7}));

  PenNormal();
  PenState normal;
  GetPenState(&normal);
  EXPECT_EQ(normal.pnSize, (Point{1, 1}));
  EXPECT_EQ(normal.pnMode, patCopy);
  EXPECT_EQ(normal.pnPat, kBlackPattern);
  EXPECT_EQ(normal.pnLoc, (Point{9, 7}));  // the pen location is not part of "normal"

  SetPenState(&saved);
  PenState again;
  GetPenState(&again);
  EXPECT_EQ(again, saved);

  // Text settings and colours are read back as they were set.
  TextFont(kFontTimes);
  TextSize(18);
  TextFace(bold | italic);
  TextMode(srcCopy);
  EXPECT_EQ(GetPortTextFont(port), kFontTimes);
  EXPECT_EQ(GetPortTextSize(port), 18);
  EXPECT_EQ(GetPortTextFace(port), bold | italic);
  EXPECT_EQ(GetPortTextMode(port), srcCopy);
  // The two bytes of each component differ, so the colour comes back equal only if the port keeps
  // all 16 bits and not just the 8 that reach a pixel.
  const RGBColor c{0x1234, 0x5678, 0x9ABC};
  RGBForeColor(&c);
  RGBColor back;
  GetForeColor(&back);
  EXPECT_EQ(back, c);
}

TEST_F(Ports, ClipIsCopiedInAndOut) {
  RgnHandle in = NewRgn(), out = NewRgn();
  SetRectRgn(in, 1, 2, 3, 4);
  SetClip(in);
  SetRectRgn(in, 0, 0, 100, 100);  // changing the caller's region later changes nothing
  GetClip(out);
  // SetRectRgn takes left, top, right, bottom, but a Rect is written top, left, bottom, right.
  const Rect expected{2, 1, 4, 3};
  EXPECT_EQ(GetRegionBounds(out), expected);
  DisposeRgn(in);
  DisposeRgn(out);
}

TEST_F(Ports, UpdateRegionStaysPutWhenTheOriginMoves) {
  const Rect r{10, 10, 20, 20};
  InvalRect(&r);
  SetOrigin(100, 200);
  RgnHandle update = NewRgn();
  GetPortUpdateRgn(port, update);
  // The same pixels get new local coordinates: 10 + 200 down and 10 + 100 across.
  const Rect moved{210, 110, 220, 120};
  EXPECT_EQ(GetRegionBounds(update), moved);

  const Rect half{210, 110, 220, 115};
  ValidRect(&half);
  GetPortUpdateRgn(port, update);
  const Rect rest{210, 115, 220, 120};
  EXPECT_EQ(GetRegionBounds(update), rest);
  ValidRgn(update);
  EXPECT_TRUE(EmptyRgn(PortUpdateRgn(port)));
  InvalRgn(update);
  EXPECT_EQ(GetRegionBounds(PortUpdateRgn(port)), (Rect{10, 15, 20, 20}));  // pixel coordinates
  DisposeRgn(update);
}

TEST_F(Ports, ScreenPortsOutliveARemadeScreen) {
  InitScreen(400, 300);
  EXPECT_EQ(GetPortBitMapForCopyBits(port)->bounds, (Rect{0, 0, 300, 400}));
  // The port keeps its own rectangle and visible region; it draws on the new pixels.
  const Rect corner{230, 310, 250, 330};
  // The corner straddles the old edges at 320 across and 240 down. Both points tested lie on the
  // new screen, so it is the port's own visible region that keeps (325, 245) unpainted.
  PaintRect(&corner);
  EXPECT_EQ(Px(315, 235), kBlack);
  EXPECT_NE(Px(325, 245), kBlack);
  DisposeScreen();
  PaintRect(&corner);  // no screen: nothing to draw on, and no failure
  EXPECT_FALSE(GetPixel(315, 235));
  InitScreen(320, 240);
}

TEST_F(Ports, DisposingTheCurrentPortLeavesNoneCurrent) {
  GrafPtr other = CreateNewPort();
  SetPort(other);
  DisposePort(other);
  EXPECT_EQ(GetPort(), nullptr);
  SetPort(port);
  EXPECT_EQ(GetScreenDepth(), 32);
  EXPECT_EQ(GetScreenDepthUnder(Rect{10, 10, 20, 20}), 32);
  EXPECT_EQ(GetScreenDepthUnder(Rect{1000, 1000, 1010, 1010}), 0);
}

TEST_F(Ports, TheReportedScreenDepthCanBeLoweredWhileThePixelsStay32Bit) {
  struct Case {
    SInt16 asked;
    OSErr err;
    SInt16 reported;
  };
  // Asking for 0 means the full depth. A refused value leaves the depth as it was, which is 32
  // because each case sets that first.
  const Case cases[] = {{1, noErr, 1}, {4, noErr, 4}, {8, noErr, 8}, {0, noErr, 32},
                        {2, paramErr, 32}, {16, paramErr, 32}, {-1, paramErr, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    ASSERT_EQ(SetScreenDepth(32), noErr);
    EXPECT_EQ(SetScreenDepth(c.asked), c.err);
    EXPECT_EQ(GetScreenDepth(), c.reported);
    EXPECT_EQ(GetScreenDepthUnder(Rect{10, 10, 20, 20}), c.reported);
    EXPECT_EQ(GetMainDevice()->pixelSize, c.reported);
    EXPECT_EQ(GetScreenBits().pixelSize, 32);
  }
  SetScreenDepth(8);
  InitScreen(320, 240);
  EXPECT_EQ(GetScreenDepth(), 32) << "a new screen reports its full depth again";
}

TEST(Patterns, ReadFromResources) {
  // A pattern takes 8 bytes, written as 16 hex digits; resource 301 holds two bytes. The type
  // needs its trailing space to be four characters long.
  AddResource({FourCC("PAT "), 300, "", {{"hex", "AA55AA55AA55AA55"}}});
  AddResource({FourCC("PAT "), 301, "", {{"hex", "AA55"}}});
  Pattern p;
  EXPECT_TRUE(GetPattern(300, &p));
  EXPECT_EQ(p, kGrayPattern);
  EXPECT_FALSE(GetPattern(301, &p));  // too short to be a pattern
  EXPECT_FALSE(GetPattern(302, &p));
  // No fixture clears the resources here, so the test removes what it added.
  RemoveResource(FourCC("PAT "), 300);
  RemoveResource(FourCC("PAT "), 301);
}

}  // namespace graf_port_test
