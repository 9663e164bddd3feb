// A first start as a new user meets it with the program's own preferences
// windows: the region's note, then the personal page, then the e-mail
// accounts page.

#include <gtest/gtest.h>

#include <string>

#include "app/main/CQuoteApp.h"
#include "framework/app/WindowLayer.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefsWindowDialogs.h"
#include "store/objects/CObjectList.h"
#include "tests/app/main/DriveHelpers.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"

namespace programtest {
namespace first_run_preferences_drive_test {

// What a window of the first run showed when it came up.
struct PageSeen {
  short page = -1;
  std::string field;  // the text of the item asked for
  bool okActive = false;
};

// Notes the page, the item's text and OK, then runs `then`.
DialogAnswerer::Answer Note(PageSeen* seen, short item, DialogAnswerer::Answer then) {
  return [seen, item, then](CWindow* w) {
    auto* window = static_cast<CPrefWindow*>(w->GetBasedOn(kClassCPrefWindow));
    ASSERT_NE(window, nullptr) << "the preferences window";
    seen->page = window->GetPageNum();
    seen->field = static_cast<const char*>(GetFieldCString(window, item));
    CButton* ok = window->FindButton(cmdOK);
    seen->okActive = ok && ok->IsActive();
    then(w);
  };
}

class FirstRunPreferencesDriveTest : public QuoteStartTest {
 protected:
  void TearDown() override {
    gPrefsDialogs = &dialogs;
    QuoteStartTest::TearDown();
  }
  // The first run with the program's own preferences windows, quit once
  // both have gone (a quit met while they are up would not end it).
  void FirstRunWithWindows(const PageSeen* last) {
    PrefsWindowDialogs programs;
    gPrefsDialogs = &programs;
    class QuitAfterWindows : public CChore {
     public:
      explicit QuitAfterWindows(const PageSeen* last) : last(last) {}
      void Perform(long* sleep) override {
        *sleep = 0;
        CWindow* front = TheWindowLayer().TopWindow();
        if (posted || last->page < 0 || (front && front->GetBasedOn(kClassCPrefWindow))) return;
        posted = true;
        plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
      }

     private:
      const PageSeen* last;
      bool posted = false;
    } quit(last);
    ASSERT_EQ(Start(), 0) << Said();
    quote->AssignIdleChore(&quit);
    quote->Run();
    quote->CancelIdleChore(&quit);
    quote->CancelIdleChore(&user);
    quote->Exit();
    quote = nullptr;
    app.reset();
    gPrefsDialogs = &dialogs;
  }
  static constexpr short kNameItem = 1;         // the personal page's name
  static constexpr short kAccountNameItem = 2;  // the accounts page's name
};

// The user types their name on the personal page, whose OK stores it; the
// accounts page that follows shows the account under that name, and its
// OK is offered, as on the first page. The accounts page's OK was dimmed
// (only Cancel went on), and the account kept the login's name.
TEST_F(FirstRunPreferencesDriveTest, TheAccountsPageAfterThePersonalPageTakesTheNameAndOffersOK) {
  const std::string name = "Ann Lee";
  PageSeen personal, accounts;
  AnswerFirstStartChoice();
  // The name field has the typing, its text selected.
  user.answers.push_back(Note(&personal, kNameItem, [name](CWindow*) {
    for (char c : name) DialogAnswerer::PostKey(c);
    DialogAnswerer::PostKey('\r');
  }));
  user.answers.push_back(Note(&accounts, kAccountNameItem, DialogAnswerer::Escape()));
  FirstRunWithWindows(&accounts);

  EXPECT_EQ(personal.page, 2);
  EXPECT_TRUE(personal.okActive);
  EXPECT_EQ(accounts.page, 5);
  EXPECT_TRUE(accounts.okActive) << "OK goes on from the accounts page";
  EXPECT_EQ(accounts.field, name) << "the account takes the name just given";
  EXPECT_TRUE(user.answers.empty()) << Said();

  // The personal page's OK stored the name, and the account with it.
  ASSERT_EQ(Start(), 0) << Said();
  CUserPrefs* prefs = quote->GetUserPrefsRecord();
  EXPECT_EQ(std::string(static_cast<const char*>(prefs->Fields().myDetails[0])), name);
  EXPECT_EQ(std::string(static_cast<const char*>(prefs->GetDefaultEMailAccount()->name)), name);
  RunAndExit();
}

}  // namespace first_run_preferences_drive_test
}  // namespace programtest
