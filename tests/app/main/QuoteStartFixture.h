#pragma once
// The program started in-process as a user starts it: the program's own
// resources, a Preferences folder and a home folder of the test's own, and
// a user who answers each dialog the start shows (what it was is kept for
// the test) with the keys of the script, or Return.

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/CQuoteApp.h"
#include "app/main/CSplashScreen.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "framework/app/WindowLayer.h"
#include "framework/core/CException.h"
#include "framework/documents/DocumentClassIds.h"
#include "platform/files/PreferencesFolder.h"
#include "prefs/CApplPrefs.h"
#include "prefs/window/PrefsWindowDialogs.h"
#include "tests/framework/app/ProgramFixture.h"
#include "tests/ui/dialogs/ScreenPoints.h"
#include "todo/records/CTodoDoc.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"

namespace programtest {

// The preference records' dialogs as the program has them, but the
// preferences window only notes the page asked for: the start-up's tests
// answer no window.
class StartPrefsDialogs : public PrefsWindowDialogs {
 public:
  StartPrefsDialogs() { gPrefsDialogs = this; }
  ~StartPrefsDialogs() override {
    if (gPrefsDialogs == this) gPrefsDialogs = nullptr;
  }
  bool ShowPreferencesWindow(unsigned long*) override {
    pages.push_back(gPrefContext);
    return false;
  }
  std::vector<short> pages;
};

// One dialog as the user saw it.
struct DialogMet {
  std::string title;
  std::string message;  // the alert's or the question's text
};

// Answers the dialog in front once the program waits for input.
class DialogAnswerer : public CChore {
 public:
  using Answer = std::function<void(CWindow* dialog)>;
  void Perform(long* sleep) override {
    *sleep = 0;
    if (plat::PendingEventCount() > 0) return;
    CWindow* front = TheWindowLayer().TopWindow();
    auto* dialog = dynamic_cast<CDialog*>(front);
    // The splash window asks nothing, nor does a document's own window that
    // is built as a dialog (a customer's pages) unless it runs modally.
    CDirector* director = dialog ? dialog->GetDirector() : nullptr;
    const bool documentWindow = director && director->GetBasedOn(kClassCDocument) && !dialog->IsModal();
    if (!dialog || dynamic_cast<CSplashScreen*>(front) || documentWindow) {
      answered = nullptr;
      return;
    }
    // Still closing after the last answer: wait a few turns before it
    // counts as another dialog.
    if (dialog == answered && ++waited < 5) return;
    answered = dialog;
    waited = 0;
    Str255 title;
    dialog->GetTitle(title);
    DialogMet met{std::string(reinterpret_cast<const char*>(title + 1), title[0]), {}};
    for (short item = 1; item <= 12; ++item) {
      if (dialog->FindViewByID(item) == nullptr) continue;
      const std::string text = static_cast<const char*>(GetFieldCString(dialog, item));
      if (text.size() > met.message.size()) met.message = text;
    }
    met_.push_back(met);
    if (answers.empty()) {
      PostKey('\r');
      return;
    }
    Answer answer = std::move(answers.front());
    answers.pop_front();
    answer(dialog);
  }
  static void PostKey(char c, plat::UInt32 keyCode = 0) {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard,
                     .kind = plat::kEventRawKeyDown,
                     .character = plat::UInt32(static_cast<unsigned char>(c)),
                     .keyCode = keyCode});
  }
  static Answer Type(const std::string& text) {
    return [text](CWindow*) {
      for (char c : text) PostKey(c);
      PostKey('\r');
    };
  }
  // Clicks the item, then Return.
  static Answer ClickThenReturn(short item) {
    return [item](CWindow* dialog) {
      auto* pane = dynamic_cast<CPane*>(dialog->FindViewByID(item));
      ASSERT_NE(pane, nullptr) << "item " << item;
      const Point at = uitest::PaneCentreOnScreen(pane);
      plat::ScriptMouse({{at, true}, {at, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
      PostKey('\r');
    };
  }
  static Answer Escape() {
    return [](CWindow*) { PostKey(0x1B, plat::kEscapeKeyCode); };
  }
  std::deque<Answer> answers;
  std::vector<DialogMet> met_;

 private:
  CDialog* answered = nullptr;
  int waited = 0;
};

class QuoteStartTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    home = folder / "office";
    prefsFolder = folder / "Preferences";
    std::filesystem::create_directories(home);
    plat::SetPreferencesFolder(prefsFolder);
    CApplPrefs::SetLanguageFolder(folder / "Lang");
  }
  void TearDown() override {
    quote = nullptr;
    app.reset();
    CApplPrefs::SetLanguageFolder({});
    plat::SetPreferencesFolder({});
    ProgramTest::TearDown();
  }

  // Makes the application and runs its start-up as the entry point does;
  // the failure code that ended it, or 0. A test may make an application
  // of its own kind.
  template <class App = CQuoteApp>
  short Start() {
    quote = nullptr;
    app.reset();
    auto made = std::make_unique<App>();
    quote = made.get();
    app = std::move(made);
    quote->SetHomeFolder(home);
    quote->AssignIdleChore(&user);
    try {
      quote->IQuoteApp();
      // As if the user had pressed a key before the test acts: the splash
      // window goes, as at the first idle after that key. Tests of the
      // splash keep it.
      if (!keepSplash) delete gSplashScreen;
      return 0;
    } catch (const CException& e) {
      return e.Code();
    }
  }
  // Runs the loop, as Run does, until the quit that `post` leads to.
  void RunUntilQuit(const std::function<void()>& post = {}) {
    if (post) post();
    plat::PostEvent({.eventClass = plat::kEventClassApplication, .kind = plat::kEventAppQuit});
    quote->Run();
  }
  // Runs the loop and quits; then ends the application as main does.
  void RunAndExit(const std::function<void()>& post = {}) {
    RunUntilQuit(post);
    quote->CancelIdleChore(&user);
    quote->Exit();
    quote = nullptr;
    app.reset();
  }
  // The first-start choice, with "ask again" turned off, and the note that
  // says it will not be asked again.
  void AnswerFirstStartChoice() {
    user.answers.push_back(DialogAnswerer::ClickThenReturn(kAskAgainItem));
    user.answers.push_back([](CWindow*) { DialogAnswerer::PostKey('\r'); });
  }
  // A first run, answered, with its loop and quit; the office's files exist.
  void FirstRun(const std::function<void()>& whileRunning = {}) {
    AnswerFirstStartChoice();
    ASSERT_EQ(Start(), 0);
    if (whileRunning) whileRunning();
    RunAndExit();
    user.met_.clear();
    user.answers.clear();
  }
  // A fresh office and machine, for the next case of a table.
  void ResetFolders() {
    quote = nullptr;
    app.reset();
    user.met_.clear();
    user.answers.clear();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    std::filesystem::remove_all(prefsFolder, ec);
    std::filesystem::create_directories(home);
  }
  // The user who made the office makes another user the administrator and
  // gives the rights up, so that the run goes on as a user without them.
  void HandAdministrationToAnotherUser() {
    CPropsUserList* users = quote->GetPropsDoc()->Users();
    const unsigned long local = users->GetLocalUser();
    const unsigned long other = users->AddJoiningUser(local);
    ASSERT_NE(other, 0UL);
    ASSERT_TRUE(users->SetAdministrator(other, true));
    ASSERT_TRUE(users->SetAdministrator(local, false));
    ASSERT_FALSE(quote->GetPropsDoc()->IsMasterUser());
  }
  static constexpr short kAskAgainItem = 6;

 public:
  std::filesystem::path PrefsFile() const { return prefsFolder / "Vendiquill Preferences"; }
  std::filesystem::path PropsFile() const { return home / "Office Properties.prp"; }
  std::filesystem::path TodoFile() const { return home / "To Do.tdo"; }
 protected:
  // What the dialogs met said, for a failure's message.
  std::string Said() const {
    std::string all;
    for (const DialogMet& m : user.met_) all += "[" + m.title + "] " + m.message + "\n";
    return all;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const DialogMet& m : user.met_) titles.push_back(m.title);
    return titles;
  }

  StartPrefsDialogs dialogs;
  DialogAnswerer user;
  bool keepSplash = false;
  CQuoteApp* quote = nullptr;
  std::filesystem::path home, prefsFolder;
};

}  // namespace programtest
