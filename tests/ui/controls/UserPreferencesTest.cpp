// What the preferences answer of due dates by default: the slider's reach,
// whole days to a date, and the words that name a date from today.

#include "ui/controls/UserPreferences.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/resources/Resources.h"

namespace user_preferences_test {

class PlainPreferences : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return nullptr; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
};

class DueDatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ClearResources();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/dates.json"), plat::noErr);
    // 10:30 on Wednesday 10 April 2024.
    SetDateTimeSource([] { return LongDateToSeconds(2024, 4, 10, 10, 30); });
  }
  void TearDown() override {
    SetDateTimeSource({});
    plat::ClearResources();
  }
  PlainPreferences prefs;
};

TEST_F(DueDatesTest, DatesAreNamedFromToday) {
  struct Case {
    int y, m, d, hour;
    const char* words;
    short days;
  };
  const Case cases[] = {
      {2024, 4, 10, 0, "Today", 0},
      {2024, 4, 10, 23, "Today", 0},
      {2024, 4, 11, 0, "1 day", 1},
      {2024, 4, 24, 9, "2 weeks", 14},
      {2024, 5, 5, 0, "3 weeks 4 days", 25},  // the 5th comes before a whole month
      {2024, 5, 10, 0, "1 month", 30},
      {2024, 6, 12, 0, "2 months 2 days", 63},
      {2025, 4, 10, 0, "1 year", 365},
      {2025, 7, 19, 0, "1 year 3 months 1 week 2 days", 465},
      {2024, 4, 9, 12, "Overdue 1 day", 0},
      {2024, 2, 29, 0, "Overdue 1 month 1 week 5 days", 0},  // 29 March, then 12 days
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const LongDateTime date = LongDateToSeconds(c.y, c.m, c.d, c.hour);
    EXPECT_EQ(prefs.QuoteDueStr(date), c.words);
    EXPECT_EQ(prefs.QuoteDueScrollVal(date), c.days);
  }
  EXPECT_EQ(prefs.GetDueScrollMax(), 91) << "three months ahead: to 10 July";
  EXPECT_EQ(prefs.GetDueTimeOffset(3), LongDateToSeconds(2024, 4, 13));
  EXPECT_EQ(prefs.GetWeekStart(), 0);
}

}  // namespace user_preferences_test
