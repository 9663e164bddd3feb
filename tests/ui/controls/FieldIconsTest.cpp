// The program's own icons on the date field and the page switcher: drawn
// from the application's resource files, not from a stand-in.

#include <algorithm>
#include <filesystem>
#include <vector>

#include "framework/views/ViewGlobals.h"
#include "platform/draw/Screen.h"
#include "tests/ui/controls/DatePrefsFixture.h"
#include "ui/KeyChars.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CPageSwitcher.h"
#include "ui/controls/CTimeBaseMgr.h"
#include "ui/controls/CTimeBasePane.h"

namespace uitest {
namespace field_icons_test {

constexpr plat::UInt32 kBlackPx = 0x000000;

class FieldIconsTest : public DateControlTest {
 protected:
  void SetUp() override {
    DateControlTest::SetUp();
    for (const char* file : {"dates.json", "fields.json"})
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/" + file), plat::noErr) << file;
  }
  // Black pixels inside `r` (window coordinates).
  int BlackIn(const Rect& r) const {
    int n = 0;
    for (int v = r.top; v < r.bottom; ++v)
      for (int h = r.left; h < r.right; ++h) n += Px(w, h, v) == kBlackPx;
    return n;
  }
  // The dark pixels of each row of `r`, as widths: an arrow's rows widen
  // towards its base.
  std::vector<int> RowWidths(const Rect& r) const {
    std::vector<int> widths;
    for (int v = r.top; v < r.bottom; ++v) {
      int n = 0;
      for (int h = r.left; h < r.right; ++h) n += Px(w, h, v) == kBlackPx;
      if (n) widths.push_back(n);
    }
    return widths;
  }
};

TEST_F(FieldIconsTest, TheDateFieldShowsItsArrowsAndItsLookUpButton) {
  auto* field = new CDateMgr(notices, notices, 20, 20);
  field->SetValue(LongDateToSeconds(2024, 4, 10));
  field->Show();
  // A part taking the focus brings the arrows out.
  field->MonthPart()->BecomeGopher(true);
  ASSERT_TRUE(field->GetArrows()->IsVisible());
  Rect everything{0, 0, 1000, 1000};
  field->DrawAll(&everything);
  field->GetArrows()->DrawAll(&everything);

  // Inside the rounded frame: the up arrow in the upper half, the down arrow
  // in the lower, each a small triangle pointing its way.
  const Rect a = InWindow(field->GetArrows());
  const short mid = short((a.top + a.bottom) / 2);
  // Two pixels in, clear of the frame's rounded corners.
  const Rect upper{short(a.top + 2), short(a.left + 2), mid, short(a.right - 2)};
  const Rect lower{short(mid + 1), short(a.left + 2), short(a.bottom - 2), short(a.right - 2)};
  EXPECT_EQ(RowWidths(upper), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(RowWidths(lower), (std::vector<int>{5, 3, 1}));
  // The icon list's arrows start two pixels in; the triangle drawn when the
  // list is missing sits one further right.
  EXPECT_EQ(Px(w, a.left + 2, a.top + 5), kBlackPx);
  EXPECT_EQ(Px(w, a.left + 2, mid + 2), kBlackPx);

  Rect look = InWindow(field);
  look.left = short(look.left + 75);
  EXPECT_GT(BlackIn(look), 10) << "the look-up button has its calendar";

  // The focused part shows in the highlight colour with its digit on it.
  const Rect month = InWindow(field->MonthPart());
  int highlight = 0, ink = 0;
  for (int v = month.top; v < month.bottom; ++v)
    for (int h = month.left; h < month.right; ++h) {
      const plat::UInt32 p = Px(w, h, v);
      highlight += p == plat::kHiliteColor;
      ink += (p & 0xFF) < 0x60 && (p >> 16) < 0x60;
    }
  EXPECT_GT(highlight, 50) << "the part's ground is the highlight";
  EXPECT_GT(ink, 8) << "its digit shows on it";
  EXPECT_LT(ink, 60) << "not a solid block";

  // The year reads whole: no wider gap between the century's digits and
  // the year's than between two digits.
  const Rect century = InWindow(field->CenturyPart()), year = InWindow(field->YearPart());
  std::vector<bool> dark;
  for (int h = century.left; h < year.right; ++h) {
    bool any = false;
    for (int v = century.top; v < century.bottom; ++v) any = any || (Px(w, h, v) & 0xFF) < 0x80;
    dark.push_back(any);
  }
  const auto first = std::find(dark.begin(), dark.end(), true);
  const auto last = std::find(dark.rbegin(), dark.rend(), true).base();
  int gap = 0, widest = 0;
  for (auto it = first; it < last; ++it) {
    gap = *it ? 0 : gap + 1;
    widest = std::max(widest, gap);
  }
  EXPECT_LE(widest, 2) << "\"2024\", not \"20 24\"";

  const auto file = std::filesystem::path(::testing::TempDir()) / "date-field.png";
  const Rect c = Bounds(w);
  Rect shot = InWindow(field);
  shot.right = short(a.right + 2);
  shot.bottom = short(a.bottom + 2);
  shot = {short(shot.top + c.top), short(shot.left + c.left), short(shot.bottom + c.top), short(shot.right + c.left)};
  EXPECT_EQ(plat::SaveScreenPNG(file, shot), plat::noErr);
}

TEST_F(FieldIconsTest, ThePageSwitchersButtonsPointBackAndForward) {
  // As tall as the binder window's: room for the label between the buttons
  // and the track.
  auto* s = new CPageSwitcher(notices, notices, nullptr, false, 20, 20, 1, 48);
  s->SetPageMaxValue(5);
  s->SetPageValue(2);  // away from both ends, so neither button is dimmed
  s->Show();
  Rect everything{0, 0, 1000, 1000};
  s->DrawAll(&everything);

  struct Case {
    C7IconButton* button;
    bool pointsLeft;
  };
  const Case cases[] = {{s->GetBackButton(), true}, {s->GetForwardButton(), false}};
  for (const Case& c : cases) {
    const Rect r = InWindow(c.button);
    // The arrow's point is a thin column; its base, on the other side, is tall.
    int leftmost = 1000, rightmost = -1, leftHeight = 0, rightHeight = 0;
    for (int h = r.left + 3; h < r.right - 3; ++h)
      for (int v = r.top + 3; v < r.bottom - 3; ++v)
        if (Px(w, h, v) == kBlackPx) {
          leftmost = std::min(leftmost, h);
          rightmost = std::max(rightmost, h);
        }
    ASSERT_LT(leftmost, rightmost) << (c.pointsLeft ? "back" : "forward") << " has an icon";
    for (int v = r.top; v < r.bottom; ++v) {
      leftHeight += Px(w, leftmost, v) == kBlackPx;
      rightHeight += Px(w, rightmost, v) == kBlackPx;
    }
    if (c.pointsLeft)
      EXPECT_LT(leftHeight, rightHeight) << "back";
    else
      EXPECT_GT(leftHeight, rightHeight) << "forward";
  }

  // "Page 3/6" lies wholly between the buttons and the track: its ink, in
  // the columns between the two buttons and beside the knob, from the
  // switcher's top down to just above the track's first line.
  const Rect frame = InWindow(s), back = InWindow(s->GetBackButton()), forward = InWindow(s->GetForwardButton());
  const Rect& track = s->GetTrackRect();
  const Rect& knob = s->GetKnobRect();
  const int trackTop = frame.bottom - (track.bottom - track.top);
  const int knobLeft = frame.left + knob.left - track.left + 2, knobRight = knobLeft + knob.right - knob.left;
  int top = 1000, bottom = -1;
  for (int v = frame.top; v < trackTop + 3; ++v)
    for (int h = back.right; h < forward.left; ++h)
      if ((h < knobLeft || h >= knobRight) && (Px(w, h, v) & 0xFF) < 0x60) {
        top = std::min(top, v);
        bottom = std::max(bottom, v);
      }
  ASSERT_LE(top, bottom) << "the label is drawn";
  EXPECT_GE(top, back.bottom) << "the label starts below the buttons";
  EXPECT_LE(bottom, trackTop) << "and ends above the track";

  const auto file = std::filesystem::path(::testing::TempDir()) / "page-switcher.png";
  const Rect c = Bounds(w);
  Rect shot = InWindow(s);
  shot = {short(shot.top + c.top), short(shot.left + c.left), short(shot.bottom + c.top), short(shot.right + c.left)};
  EXPECT_EQ(plat::SaveScreenPNG(file, shot), plat::noErr);
}

}  // namespace field_icons_test
}  // namespace uitest
