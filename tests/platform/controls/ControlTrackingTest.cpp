#include "ControlFixture.h"

namespace control_tracking_test {

using namespace plat;

class Tracking : public controltest::ControlTest {
 protected:
  // A vertical bar 200 long: arrows 16, track 36..204, thumb 16, travel 152.
  ControlRef Bar(SInt16 value = 0) { return Make({20, 200, 220, 216}, scrollBarProc, value, 0, 100); }
};

TEST_F(Tracking, ActionRunsWhileTheMouseIsInThePart) {
  struct Case {
    std::vector<MouseSample> samples;
    int calls;
    ControlPartCode answer;
  };
  const Case cases[] = {
      // Pressed and let go at once: one call, for the press.
      {{Up(208, 210)}, 1, inDownButton},
      {{Down(208, 210), Down(208, 211), Down(208, 212), Up(208, 212)}, 4, inDownButton},
      // Out of the arrow and back: no calls while outside.
      {{Down(208, 210), Down(100, 210), Down(208, 190), Down(208, 210), Up(208, 210)}, 3, inDownButton},
      // Let go outside the part: no part is answered.
      {{Down(208, 210), Down(208, 210), Up(100, 100)}, 3, kControlNoPart},
  };
  for (const Case& c : cases) {
    ControlRef bar = Bar(50);
    int calls = 0;
    bool pressedWhenCalled = true;
    ScriptMouse(c.samples);
    const ControlPartCode part = TrackControl(bar, {210, 208}, [&](ControlRef ctl, ControlPartCode p) {
      ++calls;
      EXPECT_EQ(p, inDownButton);
      pressedWhenCalled = pressedWhenCalled && GetControlHilite(ctl) == inDownButton;
    });
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(part, c.answer);
    EXPECT_TRUE(pressedWhenCalled);
    EXPECT_EQ(GetControlHilite(bar), kControlActive);
    EXPECT_EQ(ScriptedMouseSamplesLeft(), 0u);
    DisposeControl(bar);
  }
}

TEST_F(Tracking, PagingStopsWhenTheThumbReachesTheMouse) {
  ControlRef bar = Bar(0);
  // The control's own action is used when none is given.
  SetControlAction(bar, [](ControlRef ctl, ControlPartCode part) {
    if (part == inPageDown) SetControlValue(ctl, SInt16(GetControlValue(ctl) + 10));
  });
  std::vector<MouseSample> held(8, Down(208, 100));
  held.push_back(Up(208, 100));
  ScriptMouse(held);
  TrackControl(bar, {100, 208});
  // At 40 the thumb (97..113) lies under the mouse, so paging stops there.
  EXPECT_EQ(GetControlValue(bar), 40);
}

TEST_F(Tracking, DraggingTheThumbSetsTheValueProportionally) {
  struct Case {
    SInt16 releaseV;
    SInt16 value;
  };
  const Case cases[] = {
      {44 + 76, 50},   // half the travel
      {44 + 38, 25},   // a quarter
      {44 + 152, 100}, // the whole travel
      {250, 100},      // past the end of the bar
      {0, 0},          // above it
      {44, 0},         // back where it started
  };
  for (const Case& c : cases) {
    ControlRef bar = Bar(0);
    int calls = 0;
    ScriptMouse({Down(208, 60), Down(300, 90), Up(208, c.releaseV)});
    const ControlPartCode part = TrackControl(bar, {44, 208}, [&](ControlRef, ControlPartCode) { ++calls; });
    EXPECT_EQ(part, inThumb);
    EXPECT_EQ(GetControlValue(bar), c.value) << "let go at " << c.releaseV;
    EXPECT_EQ(calls, 0);  // an indicator is dragged without the action
    DisposeControl(bar);
  }
}

TEST_F(Tracking, ThumbGrabbedOffCentreKeepsItsGrip) {
  ControlRef bar = Bar(50);  // thumb at 112..128
  ScriptMouse({Down(208, 140), Up(208, 164)});
  TrackControl(bar, {126, 208});  // grabbed 14 below the thumb's top, moved 38 down
  EXPECT_EQ(GetControlValue(bar), 75);
}

TEST_F(Tracking, ButtonAnswersOnlyWhenLetGoInside) {
  ControlRef check = Make({40, 10, 56, 120}, checkBoxProc);
  ScriptMouse({Down(20, 48), Up(30, 50)});
  EXPECT_EQ(TrackControl(check, {48, 20}), inCheckBox);
  EXPECT_EQ(GetControlValue(check), 0);  // the owner decides what a click does
  ScriptMouse({Down(20, 48), Up(200, 200)});
  EXPECT_EQ(TrackControl(check, {48, 20}), kControlNoPart);
  ScriptMouse({Up(5, 5)});
  EXPECT_EQ(TrackControl(check, {5, 5}), kControlNoPart);  // not on the control at all
  EXPECT_EQ(ScriptedMouseSamplesLeft(), 1u);                // and the mouse was not polled
}

}  // namespace control_tracking_test
