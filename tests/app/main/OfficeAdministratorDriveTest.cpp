// Two installations of one office, each with its own Preferences and home
// folder whose home holds an alias of the shared office folder: the first
// run that makes the office's properties file makes its user the office's
// administrator, whose preferences window offers the Administration page;
// the second installation, joining, works as a user of its own without
// that page.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "documents/office/PropsIds.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/views/CControl.h"
#include "platform/dialogs/StandardFile.h"
#include "platform/events/Events.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPrivPage.h"
#include "prefs/window/PrefsWindowDialogs.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"

namespace programtest {
namespace office_administrator_drive_test {

namespace fs = std::filesystem;

class OfficeAdministratorDrive : public QuoteStartTest {
 protected:
  void SetUp() override {
    QuoteStartTest::SetUp();
    office = folder / "shared office";
    fs::create_directories(office);
    for (const fs::path& install : {One(), Two()}) {
      fs::create_directories(install / "app");
      fs::create_directory_symlink(office, install / "app/Office");
    }
  }
  void TearDown() override {
    gPrefsDialogs = &dialogs;
    CQuoteApp::DisposePendingLists();
    QuoteStartTest::TearDown();
  }
  fs::path One() const { return folder / "one"; }
  fs::path Two() const { return folder / "two"; }

  // The application in-process as the installation, on its own folders.
  short StartAs(const fs::path& install) {
    home = install / "app";
    prefsFolder = install / "config/vendiquill";
    plat::SetPreferencesFolder(prefsFolder);
    return Start();
  }
  // The pages the preferences window offers, by their labels.
  static std::vector<std::string> PageLabels(CPrefWindow* window) {
    std::vector<std::string> labels;
    for (short page = 0; page < window->CountPages(); ++page) {
      paneInfoStruct info;
      window->GetPaneInfo(page, &info);
      labels.push_back(plat::IndString(info.stringListID, info.stringIndex));
    }
    return labels;
  }
  static bool OffersAdministration(const std::vector<std::string>& labels) {
    for (const std::string& label : labels)
      if (label == "Administration") return true;
    return false;
  }
  // Answers a preferences window by noting its pages and cancelling it.
  DialogAnswerer::Answer NotePages(std::vector<std::vector<std::string>>* seen) {
    return [seen](CWindow* w) {
      auto* window = static_cast<CPrefWindow*>(w->GetBasedOn(kClassCPrefWindow));
      ASSERT_NE(window, nullptr) << "the preferences window";
      seen->push_back(PageLabels(window));
      DialogAnswerer::Escape()(w);
    };
  }
  // A first run of the installation with the program's own preferences
  // window; the pages of each window it showed.
  std::vector<std::vector<std::string>> FirstRunAs(const fs::path& install) {
    std::vector<std::vector<std::string>> seen;
    PrefsWindowDialogs programs;
    gPrefsDialogs = &programs;
    AnswerFirstStartChoice();
    user.answers.push_back(NotePages(&seen));
    user.answers.push_back(NotePages(&seen));
    // A quit posted before the loop would be met while the first run's
    // windows are up, which do not end the program: it is posted once both
    // have gone.
    class QuitAfterWindows : public CChore {
     public:
      explicit QuitAfterWindows(const std::vector<std::vector<std::string>>* seen) : seen(seen) {}
      void Perform(long* sleep) override {
        *sleep = 0;
        CWindow* front = TheWindowLayer().TopWindow();
        if (posted || seen->size() < 2 || (front && front->GetBasedOn(kClassCPrefWindow))) return;
        posted = true;
        plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
      }

     private:
      const std::vector<std::vector<std::string>>* seen;
      bool posted = false;
    } quit(&seen);
    EXPECT_EQ(StartAs(install), 0) << Said();
    if (quote) {
      quote->AssignIdleChore(&quit);
      quote->Run();
      quote->CancelIdleChore(&quit);
      quote->CancelIdleChore(&user);
      quote->Exit();
      quote = nullptr;
      app.reset();
    }
    gPrefsDialogs = &dialogs;
    user.met_.clear();
    user.answers.clear();
    return seen;
  }
  // A later run of the installation: the user it works as, whether that
  // user administers the office, and the pages its preferences window
  // offers when the user chooses Preferences.
  struct LaterRun {
    unsigned long user = 0;
    bool administrator = false;
    std::vector<std::string> pages;
  };
  LaterRun LaterRunAs(const fs::path& install) {
    LaterRun run;
    EXPECT_EQ(StartAs(install), 0) << Said();
    if (!quote) return run;
    run.user = CMultiUserDoc::LocalUserNumber();
    run.administrator = quote->GetPropsDoc()->IsMasterUser();
    std::vector<std::vector<std::string>> seen;
    user.answers.push_back(NotePages(&seen));
    ShowPreferences(kDefaultPrefContext);
    if (!seen.empty()) run.pages = seen.front();
    RunAndExit();
    user.met_.clear();
    user.answers.clear();
    return run;
  }
  // The Preferences command with the program's own window, opened at `page`.
  void ShowPreferences(short page) {
    PrefsWindowDialogs programs;
    gPrefsDialogs = &programs;
    gStartupActionsDone = true;
    gPrefContext = page;
    quote->DoCommand(CQuoteApp::kCmdShowPreferences);
    gPrefsDialogs = &dialogs;
  }
  static CPrefPrivPane* AdministrationPage(CWindow* w) {
    auto* window = static_cast<CPrefWindow*>(w->GetBasedOn(kClassCPrefWindow));
    return window ? dynamic_cast<CPrefPrivPane*>(window->GetCurrentPane()) : nullptr;
  }
  static void Click(Point at) {
    plat::ScriptMouse({{at, true}, {at, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  }
  fs::path office;
};

TEST_F(OfficeAdministratorDrive, TheUserWhoMadeTheOfficeAdministersItAndAJoiningInstallationIsAUserOfItsOwn) {
  // The first installation's first run makes the office: both of its
  // preferences windows offer the Administration page.
  const std::vector<std::vector<std::string>> first = FirstRunAs(One());
  ASSERT_TRUE(fs::exists(office / "Office Properties.prp")) << "the office's file in the shared folder";
  ASSERT_EQ(first.size(), 2u);
  for (const std::vector<std::string>& labels : first) EXPECT_TRUE(OffersAdministration(labels));

  // The second installation joins the office: it is a user of its own,
  // whose windows offer no Administration page.
  const std::vector<std::vector<std::string>> second = FirstRunAs(Two());
  EXPECT_FALSE(fs::exists(Two() / "app/Office Properties.prp")) << "no second properties file";
  ASSERT_EQ(second.size(), 2u);
  for (const std::vector<std::string>& labels : second) EXPECT_FALSE(OffersAdministration(labels));

  // The office's file: the maker is the one administrator, the joining
  // installation's user one of its own.
  ASSERT_EQ(StartAs(One()), 0) << Said();
  CPropsUserList* users = quote->GetPropsDoc()->Users();
  std::vector<std::pair<unsigned long, bool>> real;
  for (long i = 1; i <= users->GetNumUsers(); ++i)
    if (CUser* u = users->GetUserByIndex(i); CPropsUserList::IsLiveRealUser(u))
      real.emplace_back(u->GetUserNum(), u->GetAttr(kUserAttrAdministrator) != 0);
  EXPECT_EQ(real, (std::vector<std::pair<unsigned long, bool>>{{101, true}, {102, false}}));
  RunAndExit();
}

TEST_F(OfficeAdministratorDrive, AJoinedInstallationStaysItsOwnUserAndAdministersOnlyOnceTheFirstGrantsIt) {
  FirstRunAs(One());
  FirstRunAs(Two());

  // Every start reads the start-up user's record, 101's, whose to-do link
  // names the first installation's file: the second installation still
  // works as its own user, without the maker's administrator rights.
  const LaterRun before = LaterRunAs(Two());
  EXPECT_EQ(before.user, 102UL) << Said();
  EXPECT_FALSE(before.administrator);
  EXPECT_FALSE(OffersAdministration(before.pages));
  ASSERT_FALSE(before.pages.empty()) << "the preferences window was shown";

  // The first installation's user makes the second's administrator on the
  // Administration page: selects its row, checks the box, OK.
  ASSERT_EQ(StartAs(One()), 0) << Said();
  ASSERT_TRUE(quote->GetPropsDoc()->IsMasterUser());
  bool granted = false;
  user.answers.push_back([](CWindow* w) {
    CPrefPrivPane* page = AdministrationPage(w);
    ASSERT_NE(page, nullptr) << "the window opened at the Administration page";
    CPrivUserTable* table = page->GetUserTable();
    short row = -1;
    for (long i = 1; i <= table->GetUsers()->GetNumItems(); ++i)
      if (static_cast<CUser*>(table->GetUsers()->NthItem(i))->GetUserNum() == 102) row = short(i - 1);
    ASSERT_GE(row, 0) << "the joined user is listed";
    Click(uitest::Centre(uitest::CellOnScreen(table, {row, 0})));
  });
  user.answers.push_back([&granted](CWindow* w) {
    CPrefPrivPane* page = AdministrationPage(w);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetUserTable()->GetSelectedUser(), nullptr);
    ASSERT_EQ(page->GetUserTable()->GetSelectedUser()->GetUserNum(), 102UL);
    auto* box = dynamic_cast<CControl*>(page->FindMyViewByID(kPrivPageAdministratorItem));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsVisible() && box->IsActive() && box->GetValue() == 0);
    granted = true;
    Click(uitest::PaneCentreOnScreen(box));
  });
  user.answers.push_back([](CWindow*) { DialogAnswerer::PostKey('\r'); });
  ShowPreferences(kPrefPrivPage);
  EXPECT_TRUE(granted) << Said();
  RunAndExit();

  // The second installation's next run administers the office too.
  const LaterRun after = LaterRunAs(Two());
  EXPECT_EQ(after.user, 102UL);
  EXPECT_TRUE(after.administrator);
  EXPECT_TRUE(OffersAdministration(after.pages)) << Said();
  const LaterRun first = LaterRunAs(One());
  EXPECT_EQ(first.user, 101UL);
  EXPECT_TRUE(first.administrator) << "granting takes nothing from the first";
}

// The to-do file of the joined installation's home deleted: the start
// cannot read its owner there, and the start-up user's record names the
// first installation's file. The machine preferences still say who works
// here, so the second installation stays its own user, no administrator.
TEST_F(OfficeAdministratorDrive, AJoinedInstallationWhoseToDoFileWasDeletedStaysItsOwnUser) {
  FirstRunAs(One());
  FirstRunAs(Two());
  const fs::path todo = Two() / "app" / TodoFile().filename();
  ASSERT_TRUE(fs::remove(todo)) << todo;

  // Told that its to-do file is missing, the user makes a new one (New,
  // then the file's place in the save dialog).
  user.answers.push_back([](CWindow* dialog) {
    auto* newButton = dynamic_cast<CPane*>(dialog->FindViewByID(2));
    ASSERT_NE(newButton, nullptr) << "the New button";
    PostClick(uitest::PaneCentreOnScreen(newButton));
  });
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(todo));
  const LaterRun run = LaterRunAs(Two());
  plat::ClearFileDialogScript();
  EXPECT_EQ(run.user, 102UL) << Said();
  EXPECT_FALSE(run.administrator);
  EXPECT_FALSE(OffersAdministration(run.pages));
  const LaterRun first = LaterRunAs(One());
  EXPECT_EQ(first.user, 101UL);
  EXPECT_TRUE(first.administrator);
}

}  // namespace office_administrator_drive_test
}  // namespace programtest
