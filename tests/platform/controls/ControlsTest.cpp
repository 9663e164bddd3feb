/*
 * Makes controls of several kinds on a test port and checks what the control calls answer about
 * them. The hit tests ask TestControl or FindControl which part lies under a point, and the values
 * a bar holds decide where its thumb is expected. Other tests check that values are held within
 * their range, that properties read back as they were set, and that templates read from JSON
 * resources are accepted or refused. Points and rectangles are written vertical first, so {25, 50}
 * means v 25, h 50.
 */
#include "ControlFixture.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace controls_test {

using namespace plat;

class Controls : public controltest::ControlTest {};

// A vertical bar 200 long: arrows 16, track 36..204, thumb 16, travel 152.
constexpr Rect kVBar{20, 200, 220, 216};
// A horizontal bar 160 long: arrows 16, track 26..154, thumb 16, travel 112.
constexpr Rect kHBar{100, 10, 116, 170};

// Every kind gets a point on or near an edge, because a rectangle covers its top and left edges
// but not its bottom and right ones. The button {10, 10, 30, 80} is therefore hit at h 79, v 29
// and missed at h 80.
TEST_F(Controls, PartsAnsweredForEachKind) {
  ControlRef button = Make({10, 10, 30, 80}, pushButProc);
  ControlRef check = Make({40, 10, 56, 120}, checkBoxProc);
  ControlRef radio = Make({60, 10, 76, 120}, radioButProc + useWFont);
  ControlRef popup = nullptr;
  const Rect popupRect{80, 10, 100, 150};
  ASSERT_EQ(CreatePopupButtonControl(port, &popupRect, 128, true, &popup), noErr);
  ControlRef vbar = Make(kVBar, scrollBarProc, 0, 0, 100);
  ControlRef hbar = Make(kHBar, scrollBarProc, 100, 0, 100);
  struct Case {
    ControlRef* control;
    SInt16 h, v;
    ControlPartCode part;
  };
  // The two bars stand at opposite ends of their range. At value 0 the vertical thumb covers 36 to
  // 51, so there is no page-up area. At 100 the horizontal thumb starts at 26 + 112 = 138 and ends
  // where the down arrow begins, at 154, so there is no page-down area.
  const Case cases[] = {
      {&button, 10, 10, inButton},      {&button, 79, 29, inButton},      {&button, 80, 20, kControlNoPart},
      {&check, 100, 45, inCheckBox},    {&radio, 11, 61, inCheckBox},     {&popup, 140, 90, kControlMenuPart},
      {&vbar, 208, 20, inUpButton},     {&vbar, 208, 35, inUpButton},     {&vbar, 208, 36, inThumb},
      {&vbar, 208, 51, inThumb},        {&vbar, 208, 52, inPageDown},     {&vbar, 208, 203, inPageDown},
      {&vbar, 208, 204, inDownButton},  {&vbar, 215, 219, inDownButton},  {&vbar, 208, 220, kControlNoPart},
      {&hbar, 12, 108, inUpButton},     {&hbar, 30, 108, inPageUp},       {&hbar, 137, 108, inPageUp},
      {&hbar, 138, 108, inThumb},       {&hbar, 160, 108, inDownButton},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TestControl(*c.control, {c.v, c.h}), c.part) << "at " << c.h << "," << c.v;
}

TEST_F(Controls, ThumbPlaceFollowsTheValue) {
  ControlRef bar = Make(kVBar, scrollBarProc, 50, 0, 100);
  // Value 50 of 100 puts the thumb 76 pixels down the track.
  EXPECT_EQ(TestControl(bar, {111, 208}), inPageUp);
  // The thumb starts at 36 + 152 * 50 / 100 = 112 and is 16 long, so 112 and 127 are its first and
  // last rows, and the rows on either side page.
  EXPECT_EQ(TestControl(bar, {112, 208}), inThumb);
  EXPECT_EQ(TestControl(bar, {127, 208}), inThumb);
  EXPECT_EQ(TestControl(bar, {128, 208}), inPageDown);
  // With nothing to scroll there is no thumb: the track answers nothing, the arrows still do.
  SetControlMaximum(bar, 0);
  // Lowering the maximum to 0 also pulls the value from 50 to 0, which leaves minimum and maximum
  // equal and no travel for a thumb.
  EXPECT_EQ(TestControl(bar, {100, 208}), kControlNoPart);
  EXPECT_EQ(TestControl(bar, {25, 208}), inUpButton);
}

// The point v 25, h 50 lies in both controls, so each change of state shows which one FindControl
// falls through to.
TEST_F(Controls, HiddenAndInactiveControlsAreNeverHit) {
  ControlRef below = Make({10, 10, 30, 80}, pushButProc);
  ControlRef above = Make({20, 40, 40, 120}, checkBoxProc);
  ControlRef found = nullptr;
  EXPECT_EQ(FindControl({25, 50}, port, &found), inCheckBox);
  EXPECT_EQ(found, above);  // the later control lies on top
  DeactivateControl(above);
  EXPECT_EQ(TestControl(above, {25, 50}), kControlNoPart);
  EXPECT_EQ(FindControl({25, 50}, port, &found), inButton);
  EXPECT_EQ(found, below);
  HideControl(below);
  EXPECT_EQ(FindControl({25, 50}, port, &found), kControlNoPart);
  // A miss also clears the answer, so the control found by the previous call does not linger in
  // the variable.
  EXPECT_EQ(found, nullptr);
  ActivateControl(above);
  EXPECT_TRUE(IsControlActive(above));
  // The button is still hidden here, so only the reactivated check box can answer.
  EXPECT_EQ(FindControl({25, 50}, port, &found), inCheckBox);
}

TEST_F(Controls, ValueStaysWithinTheRange) {
  struct Case {
    SInt16 min, max, initial;
    int op;  // 0 set value, 1 set minimum, 2 set maximum
    SInt16 arg;
    SInt16 value, newMin, newMax;
  };
  // The minimum wins when the two limits cross. Raising it to 200 over a maximum of 100 lifts the
  // maximum and the value to 200, while lowering the maximum to 5 under a minimum of 10 stops at
  // 10 and takes the value there.
  const Case cases[] = {
      {0, 100, 50, 0, 150, 100, 0, 100},       {0, 100, 50, 0, -5, 0, 0, 100},
      {-10, 10, 0, 0, -32768, -10, -10, 10},   {0, 100, 50, 2, 20, 20, 0, 20},
      {0, 100, 50, 1, 70, 70, 70, 100},        {0, 100, 50, 1, 200, 200, 200, 200},
      {10, 20, 15, 2, 5, 10, 10, 10},          {0, 32767, 32767, 0, 32767, 32767, 0, 32767},
      // Made with a value outside the range, or a maximum below the minimum.
      {0, 10, 99, -1, 0, 10, 0, 10},           {5, 1, 0, -1, 0, 5, 5, 5},
  };
  for (const Case& c : cases) {
    ControlRef ctl = Make(kVBar, scrollBarProc, c.initial, c.min, c.max);
    // An op of -1 matches none of these setters, so those rows check only what NewControl does
    // with its own arguments.
    if (c.op == 0) SetControlValue(ctl, c.arg);
    if (c.op == 1) SetControlMinimum(ctl, c.arg);
    if (c.op == 2) SetControlMaximum(ctl, c.arg);
    EXPECT_EQ(GetControlValue(ctl), c.value) << c.op << " " << c.arg;
    EXPECT_EQ(GetControlMinimum(ctl), c.newMin);
    EXPECT_EQ(GetControlMaximum(ctl), c.newMax);
    DisposeControl(ctl);
  }
}

TEST_F(Controls, StateIsKeptAsSet) {
  ControlRef c = Make({10, 10, 30, 80}, pushButProc, 0, 0, 1, "OK");
  Str255 title;
  GetControlTitle(c, title);
  EXPECT_EQ(PStringView(title), "OK");
  // The length byte stands in a literal of its own because a hex escape takes in every hex digit
  // after it, and the C and a of Cancel would count as digits.
  const unsigned char renamed[] = "\x06" "Cancel";
  SetControlTitle(c, renamed);
  GetControlTitle(c, title);
  EXPECT_EQ(PStringView(title), "Cancel");
  int owner = 0;
  SetControlReference(c, reinterpret_cast<SRefCon>(&owner));
  EXPECT_EQ(GetControlReference(c), reinterpret_cast<SRefCon>(&owner));
  MoveControl(c, 50, 60);
  SizeControl(c, 90, 24);
  // MoveControl and SizeControl take the horizontal number first, while Rect is top, left, bottom,
  // right. Left 50 plus width 90 gives 140, and top 60 plus height 24 gives 84.
  EXPECT_EQ(GetControlBounds(c), (Rect{60, 50, 84, 140}));
  EXPECT_EQ(GetControlOwner(c), port);
  SetWindowDefaultButton(port, c);
  EXPECT_EQ(GetWindowDefaultButton(port), c);
  DisposeControl(c);
  EXPECT_EQ(GetWindowDefaultButton(port), nullptr);  // never a dangling default
  EXPECT_TRUE(GetPortControls(port).empty());
}

TEST_F(Controls, ScrollBarResourceMakesABar) {
  ClearResources();
  ASSERT_EQ(LoadResourceFolder(ApplicationResourceFolder()), noErr);
  ControlTemplate t;
  ASSERT_EQ(GetControlTemplate(300, &t), noErr);
  EXPECT_EQ(t.procID, scrollBarProc);
  EXPECT_TRUE(t.visible);
  ControlRef bar = GetNewControl(300, port);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetControlProcID(bar), scrollBarProc);
  EXPECT_EQ(GetControlBounds(bar), t.bounds);
  EXPECT_TRUE(IsControlVisible(bar));

  EXPECT_EQ(GetNewControl(301, port), nullptr);
  EXPECT_EQ(ControlError(), resNotFound);

  struct Case {
    const char* json;
    OSErr err;
  };
  // Only bounds and procID are required, as the first row shows. An optional field that is present
  // must still have the right type, and each bound must fit in 16 bits, which 40000 does not.
  const Case cases[] = {
      {R"({"bounds": [0, 0, 16, 100], "procID": 16})", noErr},
      {R"({"procID": 16})", paramErr},
      {R"({"bounds": [0, 0, 16], "procID": 16})", paramErr},
      {R"({"bounds": [0, 0, 16, 40000], "procID": 16})", paramErr},
      {R"({"bounds": [0, 0, 16, 100]})", paramErr},
      {R"({"bounds": [0, 0, 16, 100], "procID": 16, "visible": "yes"})", paramErr},
      {R"({"bounds": [0, 0, 16, 100], "procID": 16, "max": 1.5})", paramErr},
      {R"({"bounds": [0, 0, 16, 100], "procID": 16, "title": 7})", paramErr},
      {R"([1, 2])", paramErr},
  };
  for (const Case& c : cases) {
    // Each turn adds the same type and id, so the lookup has to read the newest entry and not one
    // left by an earlier row.
    AddResource({FourCC("CNTL"), 900, "", nlohmann::json::parse(c.json)});
    EXPECT_EQ(GetControlTemplate(900, &t), c.err) << c.json;
  }
  // An unknown definition makes no control.
  AddResource({FourCC("CNTL"), 901, "", nlohmann::json::parse(R"({"bounds": [0, 0, 16, 100], "procID": 77})")});
  EXPECT_EQ(GetNewControl(901, port), nullptr);
  // The template itself is well formed, so the error is paramErr and differs from the resNotFound
  // of an id that has no resource.
  EXPECT_EQ(ControlError(), paramErr);
  ClearResources();
}

// Only the order of the heights is checked, so the theme may change the sizes themselves.
TEST_F(Controls, ThemeMetricsOrderThePopupHeights) {
  SInt32 normal = 0, small = 0, mini = 0;
  ASSERT_EQ(GetThemeMetric(kThemeMetricPopupButtonHeight, &normal), noErr);
  ASSERT_EQ(GetThemeMetric(kThemeMetricSmallPopupButtonHeight, &small), noErr);
  ASSERT_EQ(GetThemeMetric(kThemeMetricMiniPopupButtonHeight, &mini), noErr);
  EXPECT_LT(mini, small);
  EXPECT_LT(small, normal);
  EXPECT_EQ(GetThemeMetric(12345, &normal), paramErr);
}

}  // namespace controls_test
