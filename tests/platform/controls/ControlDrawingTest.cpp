/*
 * Draws controls into a test window and judges them by their pixels, mostly by counting dark ones
 * in a rectangle or sampling a single point. The tests change a control's value, highlight, place
 * or port and look again, relying on visible controls redrawing at once unless drawing is held.
 * Rectangles are written top, left, bottom, right, whereas Px takes the horizontal coordinate
 * first, so the same spot appears with its numbers swapped.
 */
#include "ControlFixture.h"

namespace control_drawing_test {

using namespace plat;
using controltest::kBlack;
using controltest::kWhite;

class ControlDrawing : public controltest::ControlTest {};

// A check box or radio button at (50, 20): its mark's box is 20..32 across, 52..64 down.
constexpr Rect kMarkRect{50, 20, 66, 120};
constexpr Rect kBoxInside{55, 23, 61, 29};  // clear of a radio button's round frame

TEST_F(ControlDrawing, MarksFollowTheValue) {
  struct Case {
    SInt16 procID;
    SInt16 value;
    bool marked;
  };
  const Case cases[] = {
      {checkBoxProc, 0, false}, {checkBoxProc, 1, true},  {checkBoxProc, 2, true},
      {radioButProc, 0, false}, {radioButProc, 1, true},
  };
  for (const Case& c : cases) {
    // The maximum of 2 lets a check box take the value 2, which must show a mark just as 1 does.
    ControlRef ctl = Make(kMarkRect, c.procID, 0, 0, 2);
    EXPECT_EQ(DarkPixels(kBoxInside), 0) << "drawn empty first";
    SetControlValue(ctl, c.value);  // a visible control is redrawn at once
    EXPECT_EQ(DarkPixels(kBoxInside) > 0, c.marked) << c.procID << " value " << c.value;
    if (c.procID == radioButProc) {
      // The centre of the 12-pixel mark box: halfway between 20 and 32 across, and between 52 and
      // 64 down.
      EXPECT_EQ(Px(26, 58), c.marked ? kBlack : kWhite);
    }
    DisposeControl(ctl);
    // Disposing of the control is not relied on to leave a blank area, and the next case begins by
    // checking that the box is empty.
    EraseRect(&kMarkRect);
  }
}

TEST_F(ControlDrawing, TitleBesideTheMark) {
  // Starts at 34, past the mark's right edge at 32, so dark pixels here come from the title. The
  // second box, with an empty title, confirms that nothing else is drawn there.
  const Rect titleArea{kMarkRect.top, 34, kMarkRect.bottom, kMarkRect.right};
  Make(kMarkRect, checkBoxProc, 0, 0, 1, "Taxable");
  EXPECT_GT(DarkPixels(titleArea), 10);
  const Rect other{80, 20, 96, 120};
  Make(other, checkBoxProc, 0, 0, 1, "");
  EXPECT_EQ(DarkPixels({other.top, 34, other.bottom, other.right}), 0);
}

TEST_F(ControlDrawing, PressedAndInactiveLooks) {
  const Rect r{20, 20, 44, 100};
  ControlRef button = Make(r, pushButProc, 0, 0, 1, "OK");
  const UInt32 face = Px(24, 24);
  HiliteControl(button, inButton);
  EXPECT_NE(Px(24, 24), face);
  // The sample is 2 rows by 6 columns, so 12 means that every pixel in it is dark.
  EXPECT_EQ(DarkPixels({24, 24, 26, 30}), 12);  // the face is dark while pressed
  HiliteControl(button, kControlActive);
  EXPECT_EQ(Px(24, 24), face);
  // Inactive: nothing drawn in full black, so it reads as dimmed.
  DeactivateControl(button);
  // Compares with pure black instead of using DarkPixels, because dimmed text may still be dark.
  int black = 0;
  for (int v = r.top; v < r.bottom; ++v)
    for (int h = r.left; h < r.right; ++h) black += Px(h, v) == kBlack;
  EXPECT_EQ(black, 0);
}

TEST_F(ControlDrawing, DefaultRingOutsideTheButton) {
  const Rect r{40, 40, 64, 120};
  ControlRef ok = Make(r, pushButProc, 0, 0, 1, "OK");
  ControlRef cancel = Make({80, 40, 104, 120}, pushButProc, 0, 0, 1, "Cancel");
  // The left edge is at 40 and row 52 is the middle of the button, so this point lies outside the
  // button itself and stays white until the ring is drawn.
  EXPECT_EQ(Px(37, 52), kWhite);
  SetWindowDefaultButton(port, ok);
  EXPECT_EQ(Px(37, 52), kBlack);   // the ring, 3 outside the left edge
  EXPECT_EQ(Px(122, 52), kBlack);  // and 3 outside the right
  SetWindowDefaultButton(port, cancel);
  EXPECT_EQ(Px(37, 52), kWhite);  // moving the default takes the old ring away
  EXPECT_EQ(Px(37, 92), kBlack);
}

TEST_F(ControlDrawing, ScrollBarLooks) {
  ControlRef bar = Make({20, 200, 220, 216}, scrollBarProc, 0, 0, 100);
  // Sampled 24 below the top of the bar, where the thumb sits at value 0. At the maximum the thumb
  // should be at the mirrored place, 24 above the bottom at 196.
  const UInt32 thumbFace = Px(208, 44);
  const UInt32 track = Px(208, 150);
  EXPECT_NE(thumbFace, track);
  SetControlValue(bar, 100);
  EXPECT_EQ(Px(208, 44), track);  // the thumb left the top
  EXPECT_EQ(Px(208, 196), thumbFace);
  // Inactive: an empty box, no arrows, no thumb.
  DeactivateControl(bar);
  // The rectangle is the bar's bounds drawn in by one pixel, so it leaves out the frame, which is
  // checked separately on the next line.
  EXPECT_EQ(DarkPixels({21, 201, 219, 215}), 0);
  EXPECT_EQ(Px(200, 100), kBlack);
}

TEST_F(ControlDrawing, PopupShowsTheCurrentItemText) {
  const Rect r{20, 20, 40, 160};
  const Rect textArea{22, 24, 38, 140};
  // Answers for items 1 and 2 of menu 128 only. Returning false for item 0 is what leaves the new
  // popup without text.
  SetPopupMenuTextSource([](SInt16 menuID, SInt16 item, std::string* text) {
    if (menuID != 128 || item < 1 || item > 2) return false;
    *text = item == 1 ? "Net 30" : "Cash";
    return true;
  });
  ControlRef popup = nullptr;
  ASSERT_EQ(CreatePopupButtonControl(port, &r, 128, true, &popup), noErr);
  EXPECT_EQ(DarkPixels(textArea), 0);  // value 0: no item, no text
  // Raised before the value is set, since a control's value is held within its limits.
  SetControlMaximum(popup, 2);
  SetControlValue(popup, 1);
  const int net30 = DarkPixels(textArea);
  EXPECT_GT(net30, 10);
  SetControlValue(popup, 2);
  EXPECT_GT(DarkPixels(textArea), 0);
  // A differing number of dark pixels stands in for different text, so the two item names must not
  // happen to draw equally many.
  EXPECT_NE(DarkPixels(textArea), net30);
  SetControlPopupMenuID(popup, kNoPopupMenu);
  EXPECT_EQ(DarkPixels(textArea), 0);
  // The source is global and would otherwise answer popups in later tests.
  SetPopupMenuTextSource(nullptr);
}

TEST_F(ControlDrawing, MovingWithDrawingHeldTouchesNothing) {
  const Rect r{20, 20, 44, 100};
  ControlRef button = Make(r, pushButProc, 0, 0, 1, "OK");
  // Gives the update region some content beforehand, so the comparison also notices if the held
  // calls clear it, not just if they add to it.
  const Rect pending{150, 150, 170, 170};
  InvalRect(&pending);
  Region before;
  GetPortUpdateRgn(port, &before);
  std::vector<UInt32> pixels;
  for (int v = 0; v < 240; ++v)
    for (int h = 0; h < 320; ++h) pixels.push_back(Px(h, v));
  {
    // The hold ends with this block, so the checks after it also cover anything that letting go
    // might draw.
    StControlDrawingHidden hold;
    MoveControl(button, 120, 60);
    SizeControl(button, 100, 30);
    HideControl(button);
    ShowControl(button);
  }
  Region after;
  GetPortUpdateRgn(port, &after);
  EXPECT_TRUE(EqualRgn(&before, &after));
  std::size_t i = 0;
  bool same = true;
  for (int v = 0; v < 240; ++v)
    for (int h = 0; h < 320; ++h) same = same && Px(h, v) == pixels[i++];
  EXPECT_TRUE(same);
  // The changes themselves still take effect: moved to 120 across and 60 down, then sized 100 by
  // 30, the button ends at right 220 and bottom 90.
  EXPECT_EQ(GetControlBounds(button), (Rect{60, 120, 90, 220}));
}

TEST_F(ControlDrawing, MovingWithRedrawClearsTheOldPlace) {
  const Rect r{20, 20, 44, 100};
  ControlRef button = Make(r, pushButProc, 0, 0, 1, "OK");
  ASSERT_GT(DarkPixels(r), 0);
  // The arguments are horizontal, then vertical. The button keeps its size of 80 by 24, so it now
  // covers 60 to 84 down and 120 to 200 across.
  MoveControl(button, 120, 60);
  EXPECT_EQ(DarkPixels(r), 0);
  EXPECT_GT(DarkPixels({60, 120, 84, 200}), 0);
  Region update;
  GetPortUpdateRgn(port, &update);
  EXPECT_EQ(GetRegionBounds(&update), r);  // what lay beneath is drawn again by the owner
  HideControl(button);
  EXPECT_EQ(DarkPixels({60, 120, 84, 200}), 0);
}

TEST_F(ControlDrawing, DrawsIntoWhicheverPortIsCurrent) {
  const Rect r{10, 10, 26, 110};
  ControlRef check = nullptr;
  {
    // Keeps Make from drawing the check box in the window, so dark pixels found there later must
    // come from a later call.
    StControlDrawingHidden hold;
    check = Make(r, checkBoxProc, 1, 0, 1, "Paid");
  }
  EXPECT_EQ(DarkPixels(r), 0);
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 40, 120};
  ASSERT_EQ(NewGWorld(&world, 32, &bounds), noErr);
  // Draw1Control follows the current port and not the window that owns the control. The world's
  // bounds start at 0, 0 and enclose the control, so the same coordinates work in both.
  SetPort(world);
  Draw1Control(check);
  SetPort(port);
  EXPECT_EQ(DarkPixels(r), 0);  // the screen is untouched
  int dark = 0;
  for (SInt16 v = r.top; v < r.bottom; ++v)
    for (SInt16 h = r.left; h < r.right; ++h) dark += BitMapPixelIsBlack(&world->portBits, {v, h});
  EXPECT_GT(dark, 10);
  DisposeGWorld(world);
  SetPort(port);
  DrawControls(port);
  EXPECT_GT(DarkPixels(r), 10);
}

}  // namespace control_drawing_test
