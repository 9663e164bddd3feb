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
#include "platform/events/Events.h"
#include "platform/files/PreferencesFolder.h"
#include "platform/resources/Resources.h"
#include "store/objects/CObjectList.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPrivPage.h"
#include "prefs/window/PrefsWindowDialogs.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"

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

}  // namespace office_administrator_drive_test
}  // namespace programtest
