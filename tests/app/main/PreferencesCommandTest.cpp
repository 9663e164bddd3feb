// The Preferences command of the running program opens the preferences
// window of the program's own dialogs at the page the active window asked
// for, and Cancel closes it with nothing stored.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/main/CQuoteApp.h"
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

}  // namespace preferences_command_test
}  // namespace programtest
