// The Preferences command of the running program opens the preferences
// window of the program's own dialogs at the page the active window asked
// for, and Cancel closes it with nothing stored; a window that fails as the
// first start shows it is reported and the start goes on.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/main/CQuoteApp.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "platform/dialogs/Alerts.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefsWindowDialogs.h"
#include "tests/app/main/QuoteStartFixture.h"

namespace programtest {
namespace preferences_command_test {

using PreferencesCommand = QuoteStartTest;

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PreferencesCommand, TheCommandRunsTheWindowAtTheContextPage) {
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  gStartupActionsDone = true;
  // The program's own dialogs, as the application installs them.
  PrefsWindowDialogs programs;
  gPrefsDialogs = &programs;
  short shown = -1;
  user.answers.push_back([&](CWindow* w) {
    if (auto* window = static_cast<CPrefWindow*>(w->GetBasedOn(kClassCPrefWindow))) shown = window->GetPageNum();
    DialogAnswerer::Escape()(w);
  });
  const std::string before = Bytes(PropsFile());
  gPrefContext = kPrefFolderPage;
  quote->DoCommand(CQuoteApp::kCmdShowPreferences);
  gPrefsDialogs = &dialogs;
  EXPECT_EQ(Titles(), std::vector<std::string>{"Preferences"}) << Said();
  EXPECT_EQ(shown, kPrefFolderPage);
  EXPECT_EQ(gPrefContext, kDefaultPrefContext) << "honoured, so reset";
  EXPECT_EQ(TheWindowLayer().TopWindow() ? TheWindowLayer().TopWindow()->GetBasedOn(kClassCPrefWindow) : nullptr,
            nullptr)
      << "the window has gone";
  EXPECT_EQ(Bytes(PropsFile()), before) << "cancelled: nothing stored";
}

// The window accepted with a new scale, as the user leaves it with OK.
class AcceptingWindow : public StartPrefsDialogs {
 public:
  bool ShowPreferencesWindow(unsigned long*) override {
    pages.push_back(gPrefContext);
    SetGUIScalePercent(kChosenScale);
    return true;
  }
  static constexpr short kChosenScale = 150;
};

// What the user accepts is in the machine file at once: a program killed
// before it quits starts again with it.
TEST_F(PreferencesCommand, AcceptedSettingsOutliveAProgramKilledBeforeItQuits) {
  FirstRun();
  ASSERT_EQ(Start(), 0) << Said();
  gStartupActionsDone = true;
  const short scale = GetGUIScalePercent();
  ASSERT_NE(scale, AcceptingWindow::kChosenScale);
  {
    AcceptingWindow accepting;
    quote->DoCommand(CQuoteApp::kCmdShowPreferences);
    EXPECT_EQ(accepting.pages.size(), 1u);
  }
  gPrefsDialogs = &dialogs;
  // Ended as a kill ends it: no quit, nothing stored on the way out.
  quote->CancelIdleChore(&user);
  quote = nullptr;
  app.reset();
  SetGUIScalePercent(scale);
  ASSERT_EQ(Start(), 0) << Said();
  EXPECT_EQ(GetGUIScalePercent(), AcceptingWindow::kChosenScale);
  SetGUIScalePercent(scale);
  RunAndExit();
  SetGUIScalePercent(scale);
}

// The window failing each time the first start shows it.
class FailingWindow : public StartPrefsDialogs {
 public:
  bool ShowPreferencesWindow(unsigned long*) override {
    pages.push_back(gPrefContext);
    Failure(kFailResNotFound, 0);
  }
};

TEST_F(PreferencesCommand, AWindowThatFailsAtTheFirstStartIsReportedAndTheStartGoesOn) {
  FailingWindow failing;
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  plat::ClearAlertsShown();
  EXPECT_NO_THROW(RunAndExit());
  gPrefsDialogs = &dialogs;
  EXPECT_EQ(failing.pages, (std::vector<short>{2, 5})) << "the second is still shown";
  const std::vector<plat::AlertShown> shown = plat::AlertsShown();
  ASSERT_EQ(shown.size(), 2u) << "each failure reported";
  for (const plat::AlertShown& a : shown) {
    EXPECT_EQ(a.alertId, kErrorAlertOutsideLoop);
    EXPECT_EQ(a.params[0], ErrorMessageText(kFailResNotFound, 0));
  }
}

}  // namespace preferences_command_test
}  // namespace programtest
