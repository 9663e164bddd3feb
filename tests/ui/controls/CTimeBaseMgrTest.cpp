// Date and time fields as the user meets them: the parts in the locale's
// order, typing and stepping checked against the calendar, the clock's
// forms, the arrows beside a focused field, and a rebuild when the locale's
// settings change.

#include "ui/controls/CTimeBaseMgr.h"

#include <string>

#include "framework/views/ViewGlobals.h"
#include "tests/ui/controls/DatePrefsFixture.h"
#include "ui/KeyChars.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CTimeBasePane.h"
#include "ui/controls/CTimeMgr.h"
#include "framework/views/CPanorama.h"
#include "ui/dialogs/CDialog.h"

namespace uitest {
namespace c_time_base_mgr_test {

// Helpers shared by the field tests. SetOrder or SetClock has to come before the field is made, as
// a field already standing takes new settings only when the preferences send their notice.
class TimeFieldTest : public DateControlTest {
 protected:
  // Starts from default settings and hands over the whole set, so a later SetClock drops the order
  // chosen here, and the other way round.
  static void SetOrder(short order, const char* separator) {
    DateSettings s;
    s.fieldOrder = order;
    s.dateSeparator = separator;
    SetDateSettings(s);
  }
  static void SetClock(short cycle) {
    DateSettings s;
    s.clockCycle = cycle;
    SetDateSettings(s);
  }
  CDateMgr* DateField(LongDateTime value) {
    auto* f = new CDateMgr(notices, notices, 20, 20);
    f->SetValue(value);
    f->Show();
    return f;
  }
  // The cast to unsigned char keeps a character above 127 from turning into a negative number.
  static plat::Event Key(char c, unsigned char code = 0) {
    plat::Event e;
    e.eventClass = plat::kEventClassKeyboard;
    e.kind = plat::kEventRawKeyDown;
    e.character = static_cast<unsigned char>(c);
    e.keyCode = code;
    return e;
  }
  // Types into the part as the focused part hears keys.
  static void Type(CTimeBasePane* part, const std::string& keys) {
    for (char c : keys) {
      plat::Event e = Key(c);
      part->DoKeyDown(c, 0, &e);
    }
  }
  // Arrow keys are told by their key code; the character is 0.
  static void Press(CTimeBasePane* part, unsigned char code) {
    plat::Event e = Key(0, code);
    part->DoKeyDown(0, code, &e);
  }
  // Measured within the field, so the field's own position of 20 is not part of the result.
  static long Left(CPane* part) {
    long h = 0, v = 0;
    part->GetEnclPosition(&h, &v);
    return h;
  }
  // A part that is not the month, day or century is taken to be the year.
  static char KindOf(CDateMgr* f, CTimeBasePane* p) {
    return p == f->MonthPart() ? 'M' : p == f->DayPart() ? 'D' : p == f->CenturyPart() ? 'C' : 'Y';
  }
};

TEST_F(TimeFieldTest, DatePartsStandInTheLocalesOrder) {
  struct Case {
    short order;
    const char* separator;
    const char* kinds;
    long positions[4];
    long separators[2];
  };
  // A part is 15 wide and a separator 6, starting at 1. For order 0 with a slash: month at 1,
  // separator at 16, day at 22, separator at 37, century at 43, and the year at 58 directly after
  // it, as nothing stands between those two. Without a separator the parts follow at 1, 16, 31 and
  // 46, and the separator positions are still reported, now equal to the start of the next part.
  const Case cases[] = {
      {0, "/", "MDCY", {1, 22, 43, 58}, {16, 37}},  {0, "", "MDCY", {1, 16, 31, 46}, {16, 31}},
      {1, ".", "DMCY", {1, 22, 43, 58}, {16, 37}},  {1, "", "DMCY", {1, 16, 31, 46}, {16, 31}},
      {2, "-", "CYMD", {1, 16, 37, 58}, {31, 52}},  {2, "", "CYMD", {1, 16, 31, 46}, {31, 46}},
      {3, "/", "MCYD", {1, 22, 37, 58}, {16, 52}},  {3, "", "MCYD", {1, 16, 31, 46}, {16, 46}},
      {4, "/", "DCYM", {1, 22, 37, 58}, {16, 52}},  {4, "", "DCYM", {1, 16, 31, 46}, {16, 46}},
      {5, "/", "CYDM", {1, 16, 37, 58}, {31, 52}},  {5, "", "CYDM", {1, 16, 31, 46}, {31, 46}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << c.order << " separator '" << c.separator << "'");
    SetOrder(c.order, c.separator);
    CDateMgr* f = DateField(LongDateToSeconds(2024, 4, 5));
    std::string kinds;
    for (std::size_t i = 0; i < f->Parts().size(); ++i) {
      CTimeBasePane* p = f->Parts()[i];
      kinds += KindOf(f, p);
      EXPECT_EQ(Left(p), c.positions[i]) << i;
    }
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(f->FirstSeparator(), c.separators[0]);
    EXPECT_EQ(f->SecondSeparator(), c.separators[1]);
    // The leftmost part has no leading zero; the others do.
    CTimeBasePane* first = f->Parts()[0];
    // The first part fills up with a space, not a zero: April shows as a space and 4, still two
    // characters.
    EXPECT_EQ(first->TextVal().size(), 2u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_NE(f->Parts()[i]->TextVal()[0], ' ') << i;
    EXPECT_EQ(f->GetSubviews()->FirstItem(), first) << "first in the tab order";
    EXPECT_EQ(f->GetLongValue(), LongDateToSeconds(2024, 4, 5));
    delete f;
  }
}

TEST_F(TimeFieldTest, TypingAndSteppingAreCheckedAgainstTheCalendar) {
  enum Part { kMonth, kDay, kYear };
  struct Case {
    const char* what;
    int y, m, d;
    Part part;
    const char* keys;  // digits, or 'u' and 'd' for the up and down arrows
    const char* shown;
    int ey, em, ed;
    int broadcasts;
  };
  // A digit is first tried behind the one before it, and if the calendar refuses the pair, the
  // digit is taken alone. In April, 3 gives 03, then 31 is refused and 1 gives 01: two changes,
  // two broadcasts. Stepping wraps within the part and leaves the others alone: 30 April goes up
  // to 1 April, and 1999 to 1900. A step that lands on a date that does not exist goes on, so 29
  // February 2024 passes 2025 to 2027 and stops at 2028, with one broadcast.
  const Case cases[] = {
      {"3 then 1 in an April day", 2024, 4, 10, kDay, "31", "01", 2024, 4, 1, 2},
      {"31 April refused, the digit alone taken", 2024, 4, 15, kDay, "31", "01", 2024, 4, 1, 2},
      {"29 February of a common year", 2023, 2, 28, kDay, "29", "09", 2023, 2, 9, 2},
      {"29 February of a leap year", 2024, 2, 28, kDay, "29", "29", 2024, 2, 29, 2},
      {"month 13 refused", 2024, 4, 10, kMonth, "13", " 3", 2024, 3, 10, 2},
      {"day 30 of a 30-day month steps up to 1", 2024, 4, 30, kDay, "u", "01", 2024, 4, 1, 1},
      {"day 1 steps down to the month's last", 2024, 4, 1, kDay, "d", "30", 2024, 4, 30, 1},
      {"the year part 99 steps up to 00 of its century", 1999, 6, 1, kYear, "u", "00", 1900, 6, 1, 1},
      {"the year part 00 steps down to 99", 2000, 6, 1, kYear, "d", "99", 2099, 6, 1, 1},
      {"from 29 February the year skips to the next leap year", 2024, 2, 29, kYear, "u", "28",
       2028, 2, 29, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetOrder(0, "/");
    CDateMgr* f = DateField(LongDateToSeconds(c.y, c.m, c.d));
    CTimeBasePane* part = c.part == kMonth ? f->MonthPart() : c.part == kDay ? f->DayPart() : f->YearPart();
    // Cleared after the field is set up, so that the count covers the keys alone.
    notices->log.clear();
    for (const char* k = c.keys; *k; ++k) {
      if (*k == 'u' || *k == 'd')
        Press(part, *k == 'u' ? kUpArrowKey : kDownArrowKey);
      else
        Type(part, std::string(1, *k));
    }
    EXPECT_EQ(part->TextVal(), c.shown);
    EXPECT_EQ(f->GetLongValue(), LongDateToSeconds(c.ey, c.em, c.ed));
    // Changes to a date field are logged as 2000, those to a time field as 2001.
    EXPECT_EQ(notices->Count("2000"), c.broadcasts);
    delete f;
  }
}

TEST_F(TimeFieldTest, TheClockShowsTheLocalesForm) {
  struct Case {
    int hour, minute;
    short cycle;
    const char* hourText;
    const char* suffix;  // empty on a 24-hour clock
  };
  // Cycle 0 is the 24-hour clock. Cycles 1 and 2 both have a suffix and show noon as 12; they
  // differ at midnight, which is 0 in cycle 1 and 12 in cycle 2.
  const Case cases[] = {
      {0, 0, 0, " 0", ""},   {12, 0, 0, "12", ""},  {13, 5, 0, "13", ""},  {23, 59, 0, "23", ""},
      {0, 0, 1, " 0", "AM"}, {12, 0, 1, "12", "PM"}, {13, 5, 1, " 1", "PM"}, {23, 59, 1, "11", "PM"},
      {0, 0, 2, "12", "AM"}, {12, 0, 2, "12", "PM"}, {13, 5, 2, " 1", "PM"}, {23, 59, 2, "11", "PM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << " cycle " << c.cycle);
    SetClock(c.cycle);
    auto* f = new CTimeMgr(notices, notices, 20, 20);
    // 1 January 1904 is day one of the Mac's clock, so the value is the time of day in seconds.
    const LongDateTime t = LongDateToSeconds(1904, 1, 1, c.hour, c.minute);
    f->SetValue(t);
    EXPECT_EQ(f->HourPart()->TextVal(), c.hourText);
    // A 24-hour field has no suffix part at all, so the null is turned into the empty text the
    // table expects.
    EXPECT_EQ(f->SuffixPart() ? f->SuffixPart()->TextVal() : std::string(), c.suffix);
    EXPECT_EQ(f->GetLongValue(), t) << "the value comes back";
    // Each part accepts its own value back.
    EXPECT_TRUE(f->Validate());
    delete f;
  }
}

TEST_F(TimeFieldTest, TimePartsStepAndTheSuffixTakesItsLetter) {
  SetClock(2);
  auto* f = new CTimeMgr(notices, notices, 20, 20);
  f->Show();
  long h = 0, v = 0;
  f->SuffixPart()->GetEnclPosition(&h, &v);
  // Taken within the field, so the suffix starts 25 before the field's right edge.
  EXPECT_EQ(h, CTimeMgr::kWidth - 25);
  EXPECT_EQ(f->GetArrowsOffset(), 1);
  // From 9:59 the minute wraps to 00 without moving the hour on, giving 9:00. Then p makes it
  // 21:00 and A brings back 9:00, in either letter case. Those three changes are the three
  // broadcasts counted below; the x adds none.
  f->SetValue(LongDateToSeconds(1904, 1, 1, 9, 59));
  notices->log.clear();
  Press(f->MinutePart(), kUpArrowKey);
  EXPECT_EQ(f->MinutePart()->TextVal(), "00");
  Type(f->SuffixPart(), "p");
  EXPECT_EQ(f->GetLongValue(), LongDateToSeconds(1904, 1, 1, 21, 0));
  Type(f->SuffixPart(), "A");
  EXPECT_EQ(f->GetLongValue(), LongDateToSeconds(1904, 1, 1, 9, 0));
  Type(f->SuffixPart(), "x");  // neither text's letter: nothing
  EXPECT_EQ(f->GetLongValue(), LongDateToSeconds(1904, 1, 1, 9, 0));
  EXPECT_EQ(notices->Count("2001"), 3);
  // The hour 13 does not exist on a 12-hour clock; 1 does.
  Type(f->HourPart(), "13");
  // 1 is taken first, then 13 is refused and 3 stands alone.
  EXPECT_EQ(f->HourPart()->TextVal(), " 3");
  delete f;

  // A 24-hour clock has no suffix, and its arrows take the suffix's place.
  SetClock(0);
  f = new CTimeMgr(notices, notices, 20, 20);
  EXPECT_EQ(f->SuffixPart(), nullptr);
  EXPECT_EQ(f->GetArrowsOffset(), -24);
  long ah = 0, av = 0;
  f->GetArrows()->GetEnclPosition(&ah, &av);
  // The arrows lie beside the field in its enclosure, so the field's 20 counts here. The offset is
  // measured from the field's right edge: 20 plus the width, less 24. They sit one pixel higher
  // than the field, at 19.
  EXPECT_EQ(ah, 20 + CTimeMgr::kWidth - 24);
  EXPECT_EQ(av, 19);
  f->SetValue(LongDateToSeconds(1904, 1, 1, 23, 0));
  Press(f->HourPart(), kUpArrowKey);
  EXPECT_EQ(f->HourPart()->TextVal(), " 0") << "24 is refused, the hour wraps";
  delete f;
}

TEST_F(TimeFieldTest, HiddenValuesShowPlaceholdersAndRestoreClicks) {
  CDateMgr* taking = DateField(LongDateToSeconds(2024, 4, 5));
  taking->SetWantsClicks(true);
  // Hiding turns clicks off and takes the parts out of the focus order; showing again must bring
  // back the setting from before, which is true for this field.
  taking->SetShowValues(false);
  EXPECT_EQ(taking->Parts()[0]->ShownText(), "-");
  EXPECT_FALSE(taking->GetWantsClicks());
  EXPECT_FALSE(taking->Parts()[0]->CanBeGopher());
  taking->SetShowValues(true);
  EXPECT_TRUE(taking->GetWantsClicks());
  EXPECT_TRUE(taking->Parts()[2]->GetWantsClicks());

  // The counterpart: clicks were off before hiding, so showing the values again must not turn them
  // on.
  CDateMgr* still = DateField(LongDateToSeconds(2024, 4, 5));
  still->SetWantsClicks(false);
  still->SetShowValues(false);
  still->SetShowValues(true);
  EXPECT_FALSE(still->GetWantsClicks());
  EXPECT_EQ(still->Parts()[0]->ShownText(), " 4");
}

// Puts the fields in a dialog's panorama, so that Tab moves between the parts and fields as it
// does for the user.
class TimeFieldDialogTest : public TimeFieldTest {
 protected:
  void SetUp() override {
    TimeFieldTest::SetUp();
    wintest::LogDirector* d = Director("dialog");
    const Rect bounds{100, 100, 300, 400};
    dialog = new CDialog(&bounds, true, kProcMovableModal, false, d);
    d->SetWindow(dialog);
    dialog->MakePanorama(false, false, false);
    // Read after MakePanorama, which creates it. The tests put their fields in it.
    pano = dialog->GetPanorama();
    dialog->Select();
  }
  // Keys go to the focus, as the dispatcher sends them; with nothing
  // focused, to the dialog.
  void Tab() {
    plat::Event e = Key(kTabChar, 0x30);
    // The cast gives null both when there is no focus and when the focus is not a view, and the
    // dialog takes the key in either case.
    CBureaucrat* to = dynamic_cast<CView*>(gGopher) ? gGopher : dialog;
    to->DoKeyDown(kTabChar, 0x30, &e);
  }
  CDialog* dialog = nullptr;
  CView* pano = nullptr;
};

TEST_F(TimeFieldDialogTest, TheArrowsShowWhileAPartHasTheFocusAndRepeat) {
  SetOrder(0, "/");
  // A log inside the panorama, used in place of the fixture's, so that the fields belong to the
  // dialog and its tab order.
  auto* log = new NoticeLog(pano);
  auto* field = new CDateMgr(log, log, 20, 20);
  field->SetValue(LongDateToSeconds(2024, 4, 10));
  auto* other = new CDateMgr(log, log, 20, 60);
  other->SetValue(LongDateToSeconds(2024, 4, 10));
  field->Show();
  other->Show();
  EXPECT_FALSE(field->GetArrows()->IsVisible());

  Tab();
  // With nothing focused, the first Tab goes to the first part of the field made first.
  ASSERT_EQ(gGopher, field->MonthPart());
  EXPECT_TRUE(field->GetArrows()->IsVisible());
  // The separator moves on to the day, as Tab does.
  plat::Event slash = Key('/');
  gGopher->DoKeyDown('/', 0, &slash);
  ASSERT_EQ(gGopher, field->DayPart());
  EXPECT_TRUE(field->GetArrows()->IsVisible());
  plat::Event two = Key('2');
  gGopher->DoKeyDown('2', 0, &two);
  EXPECT_EQ(field->DayPart()->TextVal(), "02");
  plat::Event up = Key(0, kUpArrowKey);
  gGopher->DoKeyDown(0, kUpArrowKey, &up);
  EXPECT_EQ(field->DayPart()->TextVal(), "03");

  // Held on the upper half: steps at once, after 40 ticks and every 20 after.
  const Rect r = InWindow(field->GetArrows());
  const Rect c = Bounds(dialog);
  // The arrows' frame is in window coordinates, so the dialog's corner is added to get a screen
  // point. Three down from the top edge is still on the upper half.
  const Point upper{short(c.top + r.top + 3), short(c.left + r.left + 5)};
  // With a sample taken as a tick, 65 of them cover the steps at 0, 40 and 60 but not the one at
  // 80. The day goes from 03 to 06, with three broadcasts.
  std::vector<plat::MouseSample> hold(65, plat::MouseSample{upper, true});
  hold.push_back({upper, false});
  log->log.clear();
  Click(upper, hold);
  EXPECT_EQ(field->DayPart()->TextVal(), "06");
  EXPECT_EQ(log->Count("2000"), 3);
  EXPECT_EQ(gGopher, field->DayPart()) << "the arrows leave the focus where it was";

  // The left arrow goes back to the month; Tab past the field's last part hides its arrows.
  plat::Event left = Key(0, kLeftArrowKey);
  gGopher->DoKeyDown(0, kLeftArrowKey, &left);
  EXPECT_EQ(gGopher, field->MonthPart());
  // Three tabs go from the month through the day and century to the year, still within the field,
  // so the arrows stay.
  Tab();
  Tab();
  Tab();
  EXPECT_EQ(gGopher, field->YearPart());
  EXPECT_TRUE(field->GetArrows()->IsVisible());
  Tab();
  EXPECT_EQ(gGopher, other->MonthPart());
  EXPECT_FALSE(field->GetArrows()->IsVisible());
  EXPECT_TRUE(other->GetArrows()->IsVisible());
}

TEST_F(TimeFieldDialogTest, ANewDateOrderRebuildsTheFieldWithTheSameDate) {
  SetOrder(0, "/");
  auto* log = new NoticeLog(pano);
  auto* field = new CDateMgr(log, log, 20, 20);
  field->SetValue(LongDateToSeconds(2024, 4, 10));
  field->Show();
  field->SetWantsClicks(true);
  SetOrder(2, "-");
  // Storing the settings is not enough: the field rebuilds on this notice. The parts are fetched
  // again afterwards, since pointers taken earlier may no longer hold.
  prefs.provider.BroadcastChange(kDateSettingsChanged, nullptr);
  std::string kinds;
  for (CTimeBasePane* p : field->Parts()) kinds += KindOf(field, p);
  EXPECT_EQ(kinds, "CYMD");
  EXPECT_EQ(field->GetLongValue(), LongDateToSeconds(2024, 4, 10));
  EXPECT_EQ(field->GetSeparator(), '-');
  // Part 3 is now the day. The click setting made before the rebuild has to be handed on to the
  // parts as they now stand.
  EXPECT_TRUE(field->Parts()[3]->GetWantsClicks());
  Tab();
  EXPECT_EQ(gGopher, field->CenturyPart());
  // Other notices of the preferences leave it alone.
  prefs.provider.BroadcastChange(2005, nullptr);
  EXPECT_EQ(field->Parts()[0], field->CenturyPart());
}

TEST_F(TimeFieldTest, AFieldOutlivesThePreferencesItFollows) {
  // At the end of the program the preferences go before the windows.
  auto* prefsGone = new TestDatePreferences;
  // The field follows whatever preferences this points to when it is made, so the pointer is
  // switched before the field and put back before the temporary object goes. Otherwise later code
  // would find a pointer to a deleted object.
  gUserPreferences = prefsGone;
  auto* field = new CDateMgr(notices, notices, 20, 20);
  gUserPreferences = &prefs;
  delete prefsGone;
  delete field;  // must not reach the preferences it followed
  SUCCEED();
}

}  // namespace c_time_base_mgr_test
}  // namespace uitest
