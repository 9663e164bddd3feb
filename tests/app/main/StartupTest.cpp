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
#include "framework/menus/CBartender.h"
#include "platform/menus/Menus.h"
#include "ui/menus/CRecentMenu.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "util/text/Passwords.h"
#include "todo/records/CTodoDoc.h"
#include "prefs/CApplPrefs.h"
#include "app/CTCPPurgeChore.h"
#include "comms/Networking.h"
#include "platform/clock/Ticks.h"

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
  // A file the user opened lands in the Recent menu, which the user's
  // record keeps.
  ASSERT_NE(gRecentMenu, nullptr);
  quote->GetPropsDoc()->ShowWindow();
  gRecentMenu->AddDoc(quote->GetPropsDoc());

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
  plat::MenuRef recent = gBartender ? gBartender->FindMacMenu(kRecentMenuID) : nullptr;
  ASSERT_NE(recent, nullptr);
  ASSERT_GE(plat::CountMenuItems(recent), 1);
  EXPECT_EQ(plat::GetMenuItemText(recent, 1), "Office Properties") << "the Recent menu of the first run";
  RunAndExit();
  EXPECT_EQ(dialogs.pages, (std::vector<short>{2, 5})) << "nothing asked for on a later start";
}

// The first-start choice is the machine's as soon as the user confirms it:
// a program killed before it quits does not ask again at the next start.
TEST_F(StartupTest, TheApplicationHoldsNetworkingForTheRunAndRestartsItHourly) {
  const long before = gOTUseCount;
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(gOTUseCount, before + 1);
  EXPECT_EQ(quote->UseCount(), before + 1);
  CTCPPurgeChore* purge = quote->GetTCPPurgeChore();
  ASSERT_NE(purge, nullptr);
  // An hour on, with nobody but the application holding networking, the
  // chore restarts it, which here only renews the count.
  plat::UseManualClock(true);
  plat::SetTicks(purge->GetLastStart() + CTCPPurgeChore::kRestartTicks + 1);
  long sleep = 0;
  purge->Perform(&sleep);
  EXPECT_EQ(sleep, CTCPPurgeChore::kCheckTicks);
  EXPECT_EQ(purge->GetLastStart(), plat::TickCount()) << "restarted";
  EXPECT_EQ(gOTUseCount, before + 1);
  plat::UseManualClock(false);
  RunAndExit();
  EXPECT_EQ(gOTUseCount, before) << "given back when the application ends";
}

TEST_F(StartupTest, TheFirstStartChoiceOutlivesAProgramKilledBeforeItQuits) {
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  ASSERT_FALSE(user.met_.empty());
  EXPECT_EQ(user.met_[0].title, "Region and Language");
  // Ended as a kill ends it: no quit, nothing stored on the way out.
  quote->CancelIdleChore(&user);
  quote = nullptr;
  app.reset();
  user.met_.clear();
  user.answers.clear();
  ASSERT_EQ(Start(), 0) << Said();
  for (const std::string& title : Titles()) EXPECT_NE(title, "Region and Language") << Said();
  RunAndExit();
}

// A file of the office damaged after a first run, and what the next start
// shows: the alert of the step, completed with the error, then nothing
// more (the run ends), or the question that lets the user find the file.
TEST_F(StartupTest, ADamagedFileEndsTheStartWithItsStepsAlert) {
  struct Case {
    const char* name;
    fs::path (QuoteStartTest::*file)() const;
    std::size_t keep;  // the bytes left of it; all of them are replaced by garbage when 0
    std::vector<DialogAnswerer::Answer> answers;
    bool cancelled;                   // the start ends as a cancel, silently
    std::vector<std::string> texts;  // what each dialog met says, in order
  };
  const std::string errorWord = "Error ";
  const Case cases[] = {
      {"machine preferences cut short", &StartupTest::PrefsFile, 40,
       {DialogAnswerer::Escape()}, false,
       {ListText(2002, 20), ListText(2002, 15)}},
      {"properties file unreadable", &StartupTest::PropsFile, 0, {}, false,
       {ListText(2002, 69)}},
      {"to-do file damaged", &StartupTest::TodoFile, 0,
       {[](CWindow*) { DialogAnswerer::PostKey('\r'); }, DialogAnswerer::Escape()}, true,
       {ListText(2002, 16), ListText(2002, 42).substr(0, 12)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFolders();
    FirstRun();
    const fs::path file = (this->*c.file)();
    ASSERT_TRUE(fs::is_regular_file(file));
    if (c.keep) fs::resize_file(file, c.keep);
    else WriteBytes(file, std::string(600, '\x5A'));
    for (const auto& answer : c.answers) user.answers.push_back(answer);
    const short code = Start();
    EXPECT_NE(code, 0) << "the run does not reach its loop";
    EXPECT_EQ(CQuoteApp::IsCancelCode(code), c.cancelled) << code;
    ASSERT_EQ(user.met_.size(), c.texts.size()) << Said();
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_TRUE(Contains(user.met_[i].message, c.texts[i])) << i << ": " << user.met_[i].message;
    }
    if (!c.cancelled) {
      EXPECT_TRUE(Contains(user.met_.back().message, errorWord)) << user.met_.back().message;
    }
  }
}

TEST_F(StartupTest, AnUnreadablePropertiesFileIsLookedForAgainAtTheNextStart) {
  FirstRun();
  const fs::path good = folder / "kept.prp";
  fs::copy_file(PropsFile(), good);
  WriteBytes(PropsFile(), std::string(600, '\x5A'));
  const short code = Start();
  EXPECT_FALSE(code == 0 || CQuoteApp::IsCancelCode(code)) << code;
  ASSERT_EQ(user.met_.size(), 1u) << Said();
  EXPECT_TRUE(Contains(user.met_[0].message, ListText(2002, 69))) << user.met_[0].message;
  EXPECT_EQ(quote->GetPropsDoc(), nullptr);
  quote = nullptr;
  app.reset();
  {
    CApplPrefs prefs;
    prefs.LoadFromFile();
    EXPECT_EQ(prefs.GetPropFile(), nullptr) << "the machine file forgot it";
  }
  // Put back, it is found where the office keeps it.
  fs::copy_file(good, PropsFile(), fs::copy_options::overwrite_existing);
  user.met_.clear();
  ASSERT_EQ(Start(), 0) << Said();
  EXPECT_TRUE(user.met_.empty()) << Said();
  EXPECT_EQ(fs::path(quote->GetApplPrefs()->GetPropFile()->path), PropsFile());
}

TEST_F(StartupTest, TheProgramPasswordRefusedOrCancelledEndsTheStartSilently) {
  FirstRun([this] { quote->GetUserPrefsRecord()->SetPassword("Tr0ub4dor"); });
  struct Case {
    const char* name;
    std::vector<DialogAnswerer::Answer> answers;
    std::size_t dialogs;
  };
  const Case cases[] = {
      {"three wrong tries", {DialogAnswerer::Type("tr0ub4dor"), DialogAnswerer::Type("x"), DialogAnswerer::Type("y")}, 3},
      {"cancelled", {DialogAnswerer::Escape()}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user.met_.clear();
    user.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(Start(), 1) << "a cancel: nothing is shown";
    std::size_t asked = 0;
    for (const DialogMet& met : user.met_) {
      asked += met.title == "Password";
      EXPECT_FALSE(Contains(met.message, "Error ")) << "no alert of a failed start: " << met.message;
    }
    EXPECT_EQ(asked, c.dialogs) << Said();
    EXPECT_FALSE(quote->IsStartupDone());
    EXPECT_FALSE(quote->UserProved());
  }
  // The password as typed lets the user in.
  user.met_.clear();
  user.answers.assign({DialogAnswerer::Type("Tr0ub4dor")});
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(quote->UserProved());
}

TEST_F(StartupTest, APropertiesFileUnderItsOldNameIsRenamedAndItsAliasReplaced) {
  FirstRun();
  const fs::path old = home / "CONTACT PROPERTIES";
  fs::rename(PropsFile(), old);
  {
    // The machine file of an older installation names it so.
    CApplPrefs prefs;
    prefs.LoadFromFile();
    plat::FSSpec spec;
    ASSERT_EQ(plat::PathToFSSpec(old, &spec), plat::noErr);
    plat::AliasRecord alias;
    ASSERT_EQ(plat::NewAlias(spec, &alias), plat::noErr);
    prefs.SetPropFile(&alias);
    prefs.StorePrefs();
  }
  ASSERT_EQ(Start(), 0);
  EXPECT_TRUE(user.met_.empty());
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::is_regular_file(PropsFile()));
  EXPECT_EQ(fs::path(quote->GetApplPrefs()->GetPropFile()->path), PropsFile());
}

TEST_F(StartupTest, AToDoFileOwnedByAnotherUserMakesThatUserTheOneAskedAndLoaded) {
  const fs::path seven = home / "Seven.tdo";
  FirstRun([&] {
    // User 7 of the office, with a password of their own, and their to-do
    // file, which this installation's user record names.
    CPropsUserList* users = quote->GetPropsDoc()->Users();
    CUser* user7 = users->RefreshUser(7, "Seven");
    user7->SetPassword("s3ven");
    users->UserChanged(user7);
    CMultiUserDoc::SetLocalUserNumber(7);
    {
      std::unique_ptr<CTodoDoc> doc(new CTodoDoc);
      plat::FSSpec spec;
      plat::PathToFSSpec(seven, &spec);
      ASSERT_TRUE(doc->DoSaveAs(&spec));
      plat::AliasRecord alias;
      ASSERT_EQ(plat::NewAlias(spec, &alias), plat::noErr);
      quote->GetUserPrefsRecord()->SetTodoFile(&alias);
    }
    CMultiUserDoc::SetLocalUserNumber(101);
  });
  user.answers.push_back(DialogAnswerer::Type("s3ven"));
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(CMultiUserDoc::LocalUserNumber(), 7u);
  EXPECT_EQ(quote->GetUserPrefsRecord()->GetResID(), 7) << "user 7's record";
  EXPECT_EQ(quote->GetPropsDoc()->Users()->GetLocalUser(), 7u);
  ASSERT_EQ(user.met_.size(), 1u) << "user 7's own password";
  EXPECT_EQ(user.met_[0].title, "Password");
  EXPECT_TRUE(quote->UserProved());

  // A wrong password for user 7 ends the start.
  user.met_.clear();
  user.answers.assign({DialogAnswerer::Type("x"), DialogAnswerer::Type("y"), DialogAnswerer::Type("z")});
  EXPECT_EQ(Start(), 1);
  EXPECT_FALSE(quote->IsStartupDone());
}

}  // namespace startup_test
}  // namespace programtest
