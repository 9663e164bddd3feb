// The date look-up dialog: the month grid's layout by the week's first day,
// stepping months and years, the year field and the slider kept in step
// with the grid, and a date field that takes the day chosen in it.

#include "ui/dialogs/CLookupDateDlog.h"

#include <memory>

#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/windows/Windows.h"
#include "tests/ui/controls/DatePrefsFixture.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDateLookBtn.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDateSlider.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/dialogs/CMonthDayChoose.h"

namespace uitest {
namespace c_lookup_date_dlog_test {

// Clicks posted once the look-up dialog's own loop runs with its window in
// front, as the user clicks when the dialog shows. Only buttons follow the
// mouse after the press, so only their clicks have samples on the timeline.
struct UserClick {
  Point where;
  bool tracked = false;
};
class ClicksWhenShown : public CChore {
 public:
  explicit ClicksWhenShown(std::vector<UserClick> points) : points(std::move(points)) {}
  void Perform(long* /*sleep*/) override {
    if (posted) return;
    CWindow* front = WindowOfMacWindow(plat::FrontWindow());
    if (!front || !dynamic_cast<CLookupDateDlog*>(front->GetDirector()) || !front->IsActive()) return;
    posted = true;
    std::vector<plat::MouseSample> line;
    for (const UserClick& c : points) {
      if (c.tracked) {
        line.push_back({c.where, true});
        line.push_back({c.where, false});
      }
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = c.where});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = c.where});
    }
    plat::ScriptMouse(std::move(line));
  }
  std::vector<UserClick> points;
  bool posted = false;
};

class CLookupDateDlogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/dates.json"), plat::noErr);
    SetDateTimeSource([] { return LongDateToSeconds(2024, 4, 10, 10, 30); });
    SetDateSettings(DateSettings{});
    gUserPreferences = &prefs;
  }
  void TearDown() override {
    gUserPreferences = nullptr;
    SetDateTimeSource({});
    DialogTest::TearDown();
  }
  // Shown in front with its first field targeted, as its modal loop starts.
  std::unique_ptr<CLookupDateDlog> Open(LongDateTime when) {
    auto d = std::make_unique<CLookupDateDlog>(when);
    d->GetWindow()->Select();
    return d;
  }
  // The middle of a cell of the grid, global.
  static Point CellPoint(CMonthDayChoose* grid, TableCell cell) { return uitest::Centre(uitest::CellOnScreen(grid, cell)); }
  // The middle of a view of the dialog, global.
  static Point ViewPoint(CLookupDateDlog* d, long id) {
    return uitest::PaneCentreOnScreen(dynamic_cast<CPane*>(d->GetWindow()->FindViewByID(id)));
  }
  // Runs the field's look-up with the user's clicks in the dialog.
  void LookUpWith(CDateMgr* field, const std::vector<UserClick>& clicks) {
    ClicksWhenShown user(clicks);
    gApplication->AssignIdleChore(&user);
    field->DoCommand(cmdDateLookUp);
    gApplication->CancelIdleChore(&user);
  }
  static int DayCells(CMonthDayChoose* grid) {
    int n = 0;
    for (short row = 0; row < 6; ++row)
      for (short col = 0; col < 7; ++col) {
        const int day = grid->CellToDay({row, col});
        n += day >= 1 && day <= grid->GetDaysInMonth();
      }
    return n;
  }
  TestDatePreferences prefs;
};

TEST_F(CLookupDateDlogTest, TheGridStartsOnTheUsersFirstDayOfTheWeek) {
  struct Case {
    short weekStart;
    int year, month;
    short firstColumn;
    int days;
  };
  const Case cases[] = {
      {1, 2024, 9, 6, 30},  // 1 September 2024 is a Sunday: the last column of a Monday week
      {0, 2024, 9, 0, 30},
      {0, 2024, 2, 4, 29},  // a leap February: 29 day cells, Thursday first
      {1, 2023, 2, 2, 28},
      {6, 2024, 12, 1, 31},  // a Saturday week: Sunday the first is its second day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " week from " << c.weekStart);
    prefs.weekStart = c.weekStart;
    auto d = Open(LongDateToSeconds(c.year, c.month, 15));
    CMonthDayChoose* grid = d->GetChooser();
    EXPECT_EQ(grid->GetFirstColumn(), c.firstColumn);
    EXPECT_EQ(grid->GetDaysInMonth(), c.days);
    EXPECT_EQ(DayCells(grid), c.days);
    EXPECT_EQ(grid->CellToDay({0, c.firstColumn}), 1);
    EXPECT_EQ(grid->GetDayLabels()->GetDayText(0), GetDateSettings().shortWeekdays[std::size_t(c.weekStart)]);
    TableCell cell;
    ASSERT_TRUE(grid->TimeToCell(LongDateToSeconds(c.year, c.month, 1), &cell));
    EXPECT_EQ(cell.v, 0);
    EXPECT_EQ(cell.h, c.firstColumn);
    EXPECT_FALSE(grid->TimeToCell(LongDateToSeconds(c.year, c.month == 12 ? 1 : c.month + 1, 1), &cell));
  }
}

TEST_F(CLookupDateDlogTest, TheButtonsStepMonthsAndYearsWithinTheCalendar) {
  struct Case {
    int year, month;
    long command;
    int expectYear, expectMonth;
  };
  const Case cases[] = {
      {2024, 12, cmdNextMonth, 2025, 1},    {2024, 1, cmdPreviousMonth, 2023, 12},
      {2024, 4, cmdNextYear, 2025, 4},      {2024, 4, cmdPreviousYear, 2023, 4},
      {9999, 6, cmdNextYear, 9999, 6},      {9999, 12, cmdNextMonth, 9999, 12},
      {0, 3, cmdPreviousYear, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " command " << c.command);
    const LongDateTime chosen = LongDateToSeconds(c.year, c.month, 5);
    auto d = Open(chosen);
    d->DoCommand(c.command);
    EXPECT_EQ(d->GetChooser()->GetYear(), c.expectYear);
    EXPECT_EQ(d->GetChooser()->GetMonth(), c.expectMonth);
    EXPECT_EQ(d->GetYearField()->GetIntValue(), c.expectYear);
    EXPECT_EQ(d->GetMonthPopup()->GetMenu()->GetCheckedItem(), c.expectMonth);
    EXPECT_EQ(d->GetDateValue(), chosen) << "stepping does not change the chosen day";
  }
}

TEST_F(CLookupDateDlogTest, TheYearFieldMovesTheGridAtItsFourthDigit) {
  auto d = Open(LongDateToSeconds(2024, 4, 10));
  CIntegerText* year = d->GetYearField();
  ASSERT_TRUE(year->BecomeGopher(true));
  year->SelectAll(true);
  for (char c : std::string("202")) {
    plat::Event key{.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown,
                    .character = plat::UInt32(c)};
    year->DoKeyDown(c, 0, &key);
  }
  EXPECT_EQ(d->GetChooser()->GetYear(), 2024);
  plat::Event seven{.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown, .character = '7'};
  year->DoKeyDown('7', 0, &seven);
  EXPECT_EQ(d->GetChooser()->GetYear(), 2027);
  EXPECT_EQ(d->GetChooser()->GetMonth(), 4);
  // The month popup shows another month of that year.
  d->GetMonthPopup()->GetMenu()->SelectItem(9, kPMCheck);
  EXPECT_EQ(d->GetChooser()->GetMonth(), 9);
  EXPECT_EQ(d->GetChooser()->GetYear(), 2027);
}

TEST_F(CLookupDateDlogTest, GridSliderAndTodayKeepInStep) {
  auto d = Open(LongDateToSeconds(2024, 4, 12));
  EXPECT_EQ(d->GetSlider()->GetValue(), 2);
  CMonthDayChoose* grid = d->GetChooser();
  TableCell cell;
  ASSERT_TRUE(grid->TimeToCell(LongDateToSeconds(2024, 4, 20), &cell));
  // A click on a day chooses it at midnight; the slider follows.
  Click(CellPoint(grid, cell));
  EXPECT_EQ(d->GetDateValue(), LongDateToSeconds(2024, 4, 20));
  EXPECT_EQ(d->GetSlider()->GetValue(), 10);
  // A click on a blank cell changes nothing.
  Click(CellPoint(grid, {5, 6}));
  EXPECT_EQ(d->GetDateValue(), LongDateToSeconds(2024, 4, 20));
  // The slider moves the grid to its date, in another month too.
  d->GetSlider()->SetValue(30);
  d->ProviderChanged(d->GetSlider(), kSliderChanged, nullptr);
  EXPECT_EQ(d->GetDateValue(), LongDateToSeconds(2024, 5, 10));
  EXPECT_EQ(grid->GetMonth(), 5);
  d->DoCommand(cmdToday);
  EXPECT_EQ(d->GetDateValue(), LongDateToSeconds(2024, 4, 10));
  EXPECT_EQ(grid->GetMonth(), 4);
  EXPECT_EQ(d->GetSlider()->GetValue(), 0);
}

TEST_F(CLookupDateDlogTest, ADateFieldTakesTheDayChosenWithOK) {
  MakeDialog();
  auto* log = new NoticeLog(dialog->GetPanorama());
  auto* field = new CDateMgr(log, log, 20, 20);
  field->SetValue(LongDateToSeconds(2024, 4, 10));
  dialog->Select();
  // Where the look-up dialog's day 23 will be: it opens centred, always in the same place.
  Point day23, okButton, cancelButton;
  {
    auto probe = Open(LongDateToSeconds(2024, 4, 10));
    TableCell cell;
    probe->GetChooser()->TimeToCell(LongDateToSeconds(2024, 4, 23), &cell);
    day23 = CellPoint(probe->GetChooser(), cell);
    okButton = ViewPoint(probe.get(), 1);
    cancelButton = ViewPoint(probe.get(), 2);
  }
  LookUpWith(field, {{day23}, {okButton, true}});
  EXPECT_EQ(field->GetLongValue(), LongDateToSeconds(2024, 4, 23));
  EXPECT_EQ(log->Count("2000"), 1);

  // Cancel leaves the field alone.
  log->log.clear();
  LookUpWith(field, {{day23}, {cancelButton, true}});
  EXPECT_EQ(field->GetLongValue(), LongDateToSeconds(2024, 4, 23));
  EXPECT_EQ(log->Count("2000"), 0);

  // A double click on a day confirms at once.
  Point day2;
  {
    auto probe = Open(LongDateToSeconds(2024, 4, 23));
    TableCell cell;
    probe->GetChooser()->TimeToCell(LongDateToSeconds(2024, 4, 2), &cell);
    day2 = CellPoint(probe->GetChooser(), cell);
  }
  LookUpWith(field, {{day2}, {day2}});
  EXPECT_EQ(field->GetLongValue(), LongDateToSeconds(2024, 4, 2));
  EXPECT_EQ(log->Count("2000"), 1);
}

// With the program's own titles and icons: the window says what it is for,
// and today's cell, only it, carries the today mark at its top right.
TEST_F(CLookupDateDlogTest, TheDialogIsTitledAndMarksToday) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/waiting.json"), plat::noErr);
  auto d = Open(LongDateToSeconds(2024, 4, 3));
  // The title comes from the program's list of dialog titles, which must hold it.
  std::string listed;
  EXPECT_TRUE(plat::GetIndString(listed, 2006, 52));
  EXPECT_EQ(listed, "Look Up Date");
  EXPECT_EQ(plat::GetWTitle(d->GetWindow()->GetMacWindow()), "Look Up Date");

  CMonthDayChoose* grid = d->GetChooser();
  Rect everything{0, 0, 1000, 1000};
  grid->DrawAll(&everything);
  // The middle of the mark: 6 pixels in from the cell's right, 4 down.
  auto markPixel = [grid](LongDateTime day) {
    TableCell cell;
    EXPECT_TRUE(grid->TimeToCell(day, &cell));
    LongRect frame;
    grid->GetCellRect(cell, &frame);
    Rect r;
    grid->FrameToWindR(&frame, &r);
    Rect c;
    plat::GetWindowBounds(static_cast<CWindow*>(grid->GetWindow())->GetMacWindow(), plat::kWindowContentRgn, &c);
    return plat::ScreenPixel(c.left + r.right - 6, c.top + r.top + 4).value_or(0xBADBAD);
  };
  EXPECT_EQ(markPixel(LongDateToSeconds(2024, 4, 10)), 0x000000u) << "today";
  for (int day : {3, 9, 11, 17})
    EXPECT_NE(markPixel(LongDateToSeconds(2024, 4, day)), 0x000000u) << "day " << day;
}

}  // namespace c_lookup_date_dlog_test
}  // namespace uitest
