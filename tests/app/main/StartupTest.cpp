// The program's start as the user meets it: the first run that makes the
// office's files, the next start that finds them, and the starts that end
// with what the user sees (an alert, a question, or nothing).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/menus/CBartenderQ.h"
#include "platform/files/Aliases.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "util/text/Passwords.h"

namespace programtest {
namespace startup_test {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ListText(short list, short index) { return plat::IndString(list, index); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using StartupTest = QuoteStartTest;

TEST_F(StartupTest, AFirstRunMakesTheOfficesFilesAndTheNextStartAsksNothing) {
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << (user.met_.empty() ? std::string() : user.met_.back().message);
  ASSERT_EQ(user.met_.size(), 2u);
  EXPECT_EQ(user.met_[0].title, "Region and Language") << "the first-start choice, then its note";
  EXPECT_TRUE(fs::is_regular_file(PrefsFile()));
  EXPECT_TRUE(fs::is_regular_file(PropsFile()));
  EXPECT_TRUE(fs::is_regular_file(TodoFile()));
  EXPECT_TRUE(quote->IsStartupDone());
  EXPECT_TRUE(quote->GetApplPrefs()->IsFirstRun());
  EXPECT_FALSE(gAllowShowStartWindows) << "no start-up windows on a first run";
  EXPECT_TRUE(gDemoRunAllStarted);
  EXPECT_EQ(CMultiUserDoc::LocalUserNumber(), 101u) << "a new to-do file takes the start-up number";
  EXPECT_TRUE(CBartenderQ::cUserPrefsReady);
  ASSERT_NE(gTodoDoc, nullptr);
  EXPECT_EQ(gTodoDoc, quote->GetTodoDoc());
  EXPECT_EQ(plat::SaveScreenPNG(fs::path(::testing::TempDir()) / "vq-first-run.png"), plat::noErr);

  RunAndExit();
  EXPECT_EQ(dialogs.pages, (std::vector<short>{2, 5})) << "the preferences window, before the loop";
  EXPECT_EQ(gTodoDoc, nullptr);

  // The machine file names the properties file, the user's record the to-do file.
  user.met_.clear();
  ASSERT_EQ(Start(), 0);
  EXPECT_TRUE(user.met_.empty()) << user.met_.front().title << ": " << user.met_.front().message;
  EXPECT_FALSE(quote->GetApplPrefs()->IsFirstRun());
  EXPECT_TRUE(gAllowShowStartWindows);
  ASSERT_NE(quote->GetApplPrefs()->GetPropFile(), nullptr);
  EXPECT_EQ(fs::path(quote->GetApplPrefs()->GetPropFile()->path), PropsFile());
  ASSERT_NE(quote->GetUserPrefsRecord()->GetTodoFile(), nullptr);
  EXPECT_EQ(fs::path(quote->GetUserPrefsRecord()->GetTodoFile()->path), TodoFile());
  EXPECT_EQ(quote->GetPropsDoc()->GetUserPrefs(), quote->GetUserPrefsRecord())
      << "the properties file keeps the record the user edits, not a second one";
  RunAndExit();
  EXPECT_EQ(dialogs.pages, (std::vector<short>{2, 5})) << "nothing asked for on a later start";
}

}  // namespace startup_test
}  // namespace programtest
