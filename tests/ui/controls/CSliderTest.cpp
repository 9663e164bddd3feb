// Sliders driven by the mouse: where a click puts the value, what a knob
// drag broadcasts, the ticks and their numbers, and the date slider's label
// and its answer to the day changing.

#include "ui/controls/CSlider.h"

#include "framework/core/GUIScale.h"
#include "tests/ui/controls/DatePrefsFixture.h"
#include "ui/controls/CDateSlider.h"
#include "ui/dialogs/CTextPane.h"

namespace uitest {
namespace c_slider_test {

class CSliderTest : public DateControlTest {
 protected:
  // 124 long: a track of exactly 100 pixels from h 12 of the slider's frame.
  CSlider* Slider(short min, short max, long length = 124) {
    auto* s = new CSlider(notices, notices, CSlider::kHorizontal, length, 20, 20);
    s->SetWantsClicks(true);
    s->SetMinValue(min);
    s->SetMaxValue(max);
    s->SetBarRect();
    s->SetKnobRect();
    s->Show();
    return s;
  }
  Point At(CPane* pane, int h, int v = 12) { return Global(pane, h, v); }
};

TEST_F(CSliderTest, AClickOnTheBarJumpsToTheNearestStep) {
  struct Case {
    short min, max, start;
    int inTrack;  // pixels from the track's left
    short expected;
    int broadcasts;
  };
  const Case cases[] = {
      {0, 10, 0, 34, 3, 1},     // half a step (5 pixels) rounds 3.9 down to 3
      {0, 10, 0, 46, 5, 1},     // 5.1 → 5
      {0, 10, 0, 0, 0, 0},      // the left end: nothing changed, nothing said
      {0, 10, 0, 100, 10, 1},   // the right end
      {0, 10, 4, -10, 0, 1},    // on the bar left of the track: clamped to the minimum
      {5, 15, 5, 100, 15, 1},   // a minimum above 0 counts from the minimum
      {5, 15, 5, 50, 10, 1},
      {7, 7, 7, 60, 7, 0},      // no range: the value stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.inTrack);
    CSlider* s = Slider(c.min, c.max);
    s->SetValue(c.start);
    notices->log.clear();
    const Rect track = s->GetTrackRect();
    // Below the knob's rows so the knob is not what is hit.
    Click(At(s, track.left + c.inTrack, s->GetBarRect().top + 1));
    EXPECT_EQ(s->GetValue(), c.expected);
    EXPECT_EQ(notices->Count("2002"), c.broadcasts);
    delete s;
  }
}

TEST_F(CSliderTest, TheKnobSitsAtTheTrackStartWithoutARangeOrClicks) {
  CSlider* s = Slider(3, 3);
  EXPECT_EQ(s->GetKnobRect().left, s->GetTrackRect().left - 6);
  CSlider* t = Slider(0, 10);
  t->SetValue(5);
  EXPECT_EQ(t->GetKnobRect().left, t->GetTrackRect().left - 6 + 50);
  t->SetWantsClicks(false);
  EXPECT_EQ(t->GetKnobRect().left, t->GetTrackRect().left - 6);
  // A slider that takes no clicks ignores them.
  notices->log.clear();
  Click(At(t, t->GetTrackRect().left + 90, t->GetBarRect().top + 1));
  EXPECT_EQ(t->GetValue(), 5);
}

TEST_F(CSliderTest, SetValueClampsAndNeverBroadcasts) {
  CSlider* s = Slider(0, 10);
  notices->log.clear();
  s->SetValue(4);
  s->SetValue(40);
  EXPECT_EQ(s->GetValue(), 10);
  s->SetValue(-3);
  EXPECT_EQ(s->GetValue(), 0);
  EXPECT_TRUE(notices->log.empty());
}

TEST_F(CSliderTest, AKnobDragBroadcastsEveryChange) {
  CSlider* s = Slider(0, 10);
  notices->log.clear();
  const Rect knob = s->GetKnobRect();
  const Point from = At(s, knob.left + 6, knob.top + 10);
  // The pointer walks right 10 pixels a tick: from step 0 through 1, 2, 3
  // and 4, then stays at 4 for two ticks.
  std::vector<plat::MouseSample> line;
  for (int i = 0; i <= 4; ++i) line.push_back({{from.v, short(from.h + 10 * i)}, true});
  line.push_back({{from.v, short(from.h + 40)}, true});
  line.push_back({{from.v, short(from.h + 40)}, false});
  Click(from, line);
  EXPECT_EQ(s->GetValue(), 4);
  // One a change, and once more at the release since the value moved.
  EXPECT_EQ(notices->Count("2002"), 5);
  // The knob follows on the screen: its frame is black where the value puts it.
  EXPECT_EQ(s->GetKnobRect().left, s->GetTrackRect().left - 6 + 40);
}

TEST_F(CSliderTest, LabelsGrowTheSliderOnce) {
  CSlider* s = Slider(0, 10);
  long w = 0, h = 0;
  s->GetLengths(&w, &h);
  EXPECT_EQ(h, 23);
  s->SetDivisions(3, true, 0, false);
  s->GetLengths(&w, &h);
  EXPECT_EQ(h, 33);
  s->SetDivisions(5, false, 2, true);
  s->GetLengths(&w, &h);
  EXPECT_EQ(h, 33);
  // A vertical slider keeps its size.
  auto* v = new CSlider(notices, notices, CSlider::kVertical, 80, 200, 20);
  v->SetDivisions(3, true, 0, false);
  v->GetLengths(&w, &h);
  EXPECT_EQ(w, 23);
  EXPECT_EQ(h, 80);
}

TEST_F(CSliderTest, TicksStandWhereTheirDivisionsFall) {
  struct Case {
    short count;
    std::vector<int> ticks;  // pixels from the track's left, less one
  };
  const Case cases[] = {
      {1, {0}},  // one division: one tick at the start rather than a division by zero
      {2, {0, 100}},
      {5, {0, 25, 50, 75, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    CSlider* s = Slider(0, 10);
    s->SetDivisions(c.count, true, 0, false);
    s->SetValue(6);  // the knob clear of every tick
    Clean(w);
    Rect everything{0, 0, 600, 800};
    s->DrawAll(&everything);
    LongRect frame;
    s->GetFrame(&frame);
    const Rect track = s->GetTrackRect();
    const Rect win = InWindow(s);
    const int left = win.left + track.left - frame.left, below = win.top + track.bottom - frame.top + 1;
    for (int t : c.ticks) EXPECT_EQ(Px(w, left - 1 + t, below), kBlack) << t;
    // Between ticks the row under the track stays white.
    if (c.count == 1) {
      EXPECT_EQ(Px(w, left + 50, below), kWhite);
    }
    delete s;
  }
}

TEST_F(CSliderTest, TheDateSliderNamesTheDayAndFollowsTheClock) {
  auto* s = new CDateSlider(notices, notices, 200, 20, 20);
  s->SetWantsClicks(true);
  s->Show();
  long w = 0, h = 0;
  s->GetLengths(&w, &h);
  EXPECT_EQ(h, 36);
  // From 10 April to 10 July: 91 days.
  EXPECT_EQ(s->GetMaxValue(), 91);

  s->SetDateValue(LongDateToSeconds(2024, 4, 20, 15, 0));
  EXPECT_EQ(s->GetValue(), 10);
  EXPECT_STREQ(s->GetLabel()->GetString(), "in 10 days");
  EXPECT_EQ(s->GetDateValue(), LongDateToSeconds(2024, 4, 20));
  s->SetDateValue(LongDateToSeconds(2024, 3, 1));
  EXPECT_EQ(s->GetValue(), 0) << "a past date is today";

  s->SetValue(12);
  EXPECT_STREQ(s->GetLabel()->GetString(), "in 12 days");

  // The day moves on: the preferences say by how many seconds; the slider
  // keeps the date that much further on, as the notice asks.
  LongDateTime moved = -kSecondsPerDay;
  prefs.provider.BroadcastChange(kDayChanged, &moved);
  EXPECT_EQ(s->GetValue(), 11);
  EXPECT_STREQ(s->GetLabel()->GetString(), "in 11 days");

  s->SetWantsClicks(false);
  EXPECT_FALSE(s->GetLabel()->IsVisible());
  s->SetWantsClicks(true);
  EXPECT_TRUE(s->GetLabel()->IsVisible());
}

}  // namespace c_slider_test
}  // namespace uitest
