#pragma once
// A user's preferences for the date controls: a provider that broadcasts
// the locale's and the clock's notices, a chosen first day of the week, a
// due-date text that names the day count, and "now" fixed at 10:30 on
// Wednesday 10 April 2024.

#include <string>
#include <vector>

#include "framework/core/CCollaborator.h"
#include "tests/ui/controls/IconFixture.h"
#include "ui/controls/UserPreferences.h"
#include "util/dates/DateSettings.h"
#include "util/dates/DateTime.h"

namespace uitest {

class TestDatePreferences : public UserPreferences {
 public:
  CCollaborator* GetPrefsProvider() override { return &provider; }
  Point GetWaitDialogPosition() override { return {}; }
  void SetWaitDialogPosition(Point) override {}
  CChore* GetSyncProgressChore() override { return nullptr; }
  short GetWeekStart() override { return weekStart; }
  std::string QuoteDueStr(LongDateTime date) override {
    return "in " + std::to_string((date - StartOfToday()) / kSecondsPerDay) + " days";
  }

  CCollaborator provider;
  short weekStart = 0;
};

// A pane that writes down the notices and commands reaching it.
class NoticeLog : public CPane {
 public:
  explicit NoticeLog(CView* encl) : CPane(encl, encl, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP) {
    wantsClicks = true;
  }
  void DoCommand(long c) override { log.push_back("cmd " + std::to_string(c)); }
  void ProviderChanged(CCollaborator*, long reason, void*) override { log.push_back(std::to_string(reason)); }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& s : log) n += s == what;
    return n;
  }
  std::vector<std::string> log;
};

class DateControlTest : public IconTest {
 protected:
  void SetUp() override {
    IconTest::SetUp();
    SetDateTimeSource([] { return LongDateToSeconds(2024, 4, 10, 10, 30); });
    SetDateSettings(DateSettings{});
    gUserPreferences = &prefs;
    listener->Hide();
    notices = new NoticeLog(w);
  }
  void TearDown() override {
    gUserPreferences = nullptr;
    SetDateSettings(DateSettings{});
    SetDateTimeSource({});
    IconTest::TearDown();
  }
  TestDatePreferences prefs;
  NoticeLog* notices = nullptr;
};

}  // namespace uitest
