// The application's idle pass on the test clock: the chores of a user who
// left the program alone, the start-up windows of a run, a to-do asked for
// from outside, and the answers to memory shortage and resuming.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "contacts/records/CContactList.h"
#include "contacts/records/CCustomerList.h"
#include "framework/app/AppGlobals.h"
#include "framework/app/CDirector.h"
#include "framework/core/Failures.h"
#include "framework/app/CSwitchboard.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/intl/IntlSettings.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "store/objects/CIdleListDispose.h"
#include "store/objects/CObjectList.h"
#include "tests/app/main/QuoteStartFixture.h"
#include "ui/dialogs/CWaitStatus.h"
#include "util/text/NumberSettings.h"

namespace programtest {
namespace c_quote_app_idle_test {

// Counts its turns.
class CountingChore : public CChore {
 public:
  void Perform(long*) override { ++turns; }
  int turns = 0;
};

// A modal dialog in front while it lives.
class ModalDialog {
 public:
  // The window is made for the director and handed to it with SetWindow. Only the director is
  // kept, and deleting it is all the destructor does.
  explicit ModalDialog(CDirectorOwner* owner) : director(new CDirector(owner)) {
    const Rect bounds{100, 100, 200, 300};
    auto* window = new CWindow(&bounds, true, kProcMovableModal, false, false, director);
    window->SetModal(true);
    director->SetWindow(window);
    window->Select();
  }
  ~ModalDialog() { delete director; }

 private:
  CDirector* director;
};

// A wait status shown while it lives.
class Waiting {
 public:
  // Only one of these may live at a time: the status is held in the global gWaiter, which a second
  // one would overwrite.
  Waiting() { gWaiter = new CWaitStatus("Working", 0, false, 0); }
  ~Waiting() { delete gWaiter; }
};

// These tests call Idle by hand on the test clock. Start begins a run and RunAndExit ends it. Idle
// measures the user's absence as the tick count minus gLastUserActionTicks, so a test moves one or
// the other to make the user seem gone or back.
class QuoteAppIdle : public QuoteStartTest {
 protected:
  void TearDown() override {
    // The request is a global that outlives the application, so it is cleared here lest the next
    // test's first idle pass serve it.
    gOpenTodoID = 0;
    QuoteStartTest::TearDown();
  }
  // The user's last key or click, `ticks` ago.
  static void LastActedAgo(unsigned long ticks) {
    // The clock moves first so that the subtraction below cannot wrap below zero. From tick 100
    // with `ticks` 50, the clock reads 150 and the last action is put at 100.
    plat::AdvanceTicks(ticks);
    gLastUserActionTicks = plat::TickCount() - ticks;
  }
  // A run after the first, which made the office's files.
  void SecondRun() {
    // A first run opens no start-up windows, so tests that wait for them need this run before the
    // one they watch.
    FirstRun();
    ASSERT_EQ(Start(), 0) << Said();
  }
};

TEST_F(QuoteAppIdle, InactivityChoresRunAtEveryPassOnceMoreThanFiveMinutesWentWithoutTheUser) {
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  CountingChore chore;
  quote->AssignUserInactiveChore(&chore);
  // Assigned twice on purpose: a list holding it twice would give two turns a pass and upset every
  // count in the table below.
  quote->AssignUserInactiveChore(&chore);
  EXPECT_EQ(quote->GetInactiveChores()->GetNumItems(), 1) << "a chore is listed once";

  gLastUserActionTicks = plat::TickCount();
  struct Case {
    unsigned long advance;  // ticks added before the pass
    bool userActs;          // a key or click just before the pass
    int turns;              // the chore's turns so far
  };
  // The rows build on each other, since clock and counter carry over. With N for the limit, the
  // absences are N, N+1, N+1, N+501, 0 and N ticks. Only those above N add a turn, which gives 0,
  // 1, 2, 3, 3 and 3.
  const Case cases[] = {
      {CKeelixApp::kUserInactiveTicks, false, 0},  // exactly five minutes: not yet
      {1, false, 1},                               // one tick more
      {0, false, 2},                               // again at the next pass
      {500, false, 3},
      {0, true, 3},                                // the user is back
      {CKeelixApp::kUserInactiveTicks, false, 3},
  };
  for (const Case& c : cases) {
    plat::AdvanceTicks(c.advance);
    // Set after the clock has moved, so the pass sees an absence of zero ticks.
    if (c.userActs) gLastUserActionTicks = plat::TickCount();
    quote->Idle(nullptr);
    EXPECT_EQ(chore.turns, c.turns) << "after " << plat::TickCount() - gLastUserActionTicks << " ticks";
  }

  // The chore lives on this test's stack, so the application must let go of it before the test
  // returns.
  quote->CancelUserInactiveChore(&chore);
  // The absence is put past the limit again, so an unchanged count can only come from the
  // cancelling and not from a user who is back.
  LastActedAgo(CKeelixApp::kUserInactiveTicks + 1);
  quote->Idle(nullptr);
  EXPECT_EQ(chore.turns, 3) << "a cancelled chore no longer runs";
  RunAndExit();
}

TEST_F(QuoteAppIdle, OnlyAModalDialogTogetherWithAWaitStatusHoldsTheInactivityChoresBack) {
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  CountingChore chore;
  quote->AssignUserInactiveChore(&chore);
  struct Case {
    bool modal;
    bool waiting;
    bool runs;
  };
  const Case cases[] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modal " << c.modal << ", waiting " << c.waiting);
    // Both pointers belong to one turn of the loop. They go in reverse order at its end, the wait
    // status before the dialog, so no case inherits another's busy state.
    std::unique_ptr<ModalDialog> modal;
    if (c.modal) modal = std::make_unique<ModalDialog>(quote);
    std::unique_ptr<Waiting> waiting;
    if (c.waiting) waiting = std::make_unique<Waiting>();
    // Every case starts past the limit, which leaves the dialog and the wait status as the only
    // things that can hold the chore back.
    LastActedAgo(CKeelixApp::kUserInactiveTicks + 1);
    const int before = chore.turns;
    quote->Idle(nullptr);
    EXPECT_EQ(chore.turns - before, c.runs ? 1 : 0);
  }
  quote->CancelUserInactiveChore(&chore);
  RunAndExit();
}

TEST_F(QuoteAppIdle, TheStartUpWindowsOpenOnceAtTheFirstIdleAndNeverOnAFirstRun) {
  FirstRun([&] {
    quote->Idle(nullptr);
    // The flag tells that the start-up step was passed, not that a window opened: it is set here
    // although the list stays closed.
    EXPECT_TRUE(gStartupActionsDone);
    EXPECT_EQ(ContactList(), nullptr) << "a first run opens no start-up window";
  });

  ASSERT_EQ(Start(), 0) << Said();
  EXPECT_FALSE(gStartupActionsDone);
  EXPECT_EQ(ContactList(), nullptr) << "nothing opens before the loop idles";
  quote->Idle(nullptr);
  EXPECT_TRUE(gStartupActionsDone);
  ASSERT_NE(ContactList(), nullptr) << "the user's switch shows the contact list";
  CWindow* window = ContactList()->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(gDesktop->GetTopWindow(), window);
  // Closed by the user, it stays closed: the actions run once a run.
  ContactList()->Close(false);
  ASSERT_EQ(ContactList(), nullptr);
  // A second pass in the same run, where gStartupActionsDone is already set, must not bring the
  // list back.
  quote->Idle(nullptr);
  EXPECT_EQ(ContactList(), nullptr);

  // With the switch off, the next run shows nothing.
  quote->GetUserPrefsRecord()->SetPrefAttr(1, 0x2000, false);
  // The switch was turned off in the run that ends here and is looked for in the next, so the
  // preference has to survive the exit.
  RunAndExit();
  ASSERT_EQ(Start(), 0) << Said();
  quote->Idle(nullptr);
  EXPECT_TRUE(gStartupActionsDone);
  EXPECT_EQ(ContactList(), nullptr);
  EXPECT_TRUE(user.met_.empty()) << Said();
  RunAndExit();
}

TEST_F(QuoteAppIdle, AToDoAskedForIsServedUnderAModalDialogWhileTheStartUpWindowsWait) {
  SecondRun();
  struct Case {
    const char* what;
    bool modal;
    bool waiting;
  };
  // Either state alone makes the start-up windows wait, whereas the inactivity chores are held
  // back only by both together.
  const Case cases[] = {{"a modal dialog", true, false}, {"a wait status", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ModalDialog> modal;
    if (c.modal) modal = std::make_unique<ModalDialog>(quote);
    std::unique_ptr<Waiting> waiting;
    if (c.waiting) waiting = std::make_unique<Waiting>();
    // Zero means that nothing is asked for, and Idle puts it back to zero once it has taken the
    // request up.
    gOpenTodoID = 42;
    quote->Idle(nullptr);
    EXPECT_EQ(gOpenTodoID, 0) << "the request was served";
    // The flag has to stay false while the windows wait, or the later pass would take them as
    // already opened.
    EXPECT_FALSE(gStartupActionsDone);
    EXPECT_EQ(ContactList(), nullptr) << "the start-up windows wait while the program is busy";
  }
  // The dialog and the wait status went with the last turn of the loop, so this same call now
  // finds the program free and opens the windows.
  quote->Idle(nullptr);
  EXPECT_TRUE(gStartupActionsDone);
  EXPECT_NE(ContactList(), nullptr);
  RunAndExit();
}

// The contact list fails to open with `code`.
class ListFailsApp : public CQuoteApp {
 public:
  // Static because Start makes the application itself and takes no code to pass on. It has to be
  // set before the idle pass that sends the command.
  static inline short code = 0;
  void DoCommand(long command) override {
    // Raised before the base class sees the command, so the list is never opened.
    if (command == kCmdShowContactList) Failure(code, 0);
    CQuoteApp::DoCommand(command);
  }
};

TEST_F(QuoteAppIdle, AStartUpWindowThatFailsToOpenSaysSoUnlessItWasCancelled) {
  FirstRun();
  const std::string failed = plat::IndString(2002, 23);
  // Searching a message for an empty text finds it anywhere, so without this check the search
  // below would prove nothing.
  ASSERT_FALSE(failed.empty());
  struct Case {
    short code;
    bool told;
  };
  const Case cases[] = {{-43, true}, {-108, true}, {-128, false}, {18, false}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ListFailsApp::code = c.code;
    ASSERT_EQ(Start<ListFailsApp>(), 0) << Said();
    quote->Idle(nullptr);
    // A failed opening counts as done too, whatever its code, so it is not tried again in this
    // run.
    EXPECT_TRUE(gStartupActionsDone);
    if (c.told) {
      ASSERT_EQ(user.met_.size(), 1u) << Said();
      EXPECT_NE(user.met_[0].message.find(failed), std::string::npos) << user.met_[0].message;
      // The message carries the code in digits as well as the text, such as "-43" in the first
      // case.
      EXPECT_NE(user.met_[0].message.find(std::to_string(c.code)), std::string::npos) << user.met_[0].message;
    } else {
      EXPECT_TRUE(user.met_.empty()) << Said();
    }
    RunAndExit();
    // The messages met are kept across runs, so they are cleared for the next case to count from
    // none.
    user.met_.clear();
  }
}

// An object that counts its deletion.
class Counted : public CDBObject {
 public:
  // The counter belongs to the test, not to the object, so it can still be read once the objects
  // are gone.
  explicit Counted(int* gone) : CDBObject(1), gone(gone) {}
  ~Counted() override { ++*gone; }

 private:
  int* gone;
};

TEST_F(QuoteAppIdle, AMemoryShortageAndTheEndOfTheRunDisposeThePendingListsAtOnce) {
  struct Case {
    const char* what;
    bool exit;  // else a memory shortage
  };
  const Case cases[] = {{"a memory shortage", false}, {"the end of the run", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second case starts from fresh folders as well, which makes its run a first run again
    // that needs the first-start choice answered.
    ResetFolders();
    AnswerFirstStartChoice();
    ASSERT_EQ(Start(), 0) << Said();
    int gone = 0;
    auto listOf = [&gone](int count) {
      auto* list = new CObjectList(true, true, false, false);
      for (int i = 0; i < count; ++i) list->Append(new Counted(&gone));
      return list;
    };
    for (int slot = 0; slot < kCustListDisposeChores; ++slot)
      gDisposeCustListChore[slot] = new CIdleListDispose(listOf(3), false);
    gDisposeCustLimbosChore = new CIdleListDispose(listOf(3), false);
    gDisposeMailChore = new CIdleListDispose(listOf(3), false);
    gDisposePriceListChore = new CIdleListDispose(listOf(3), false);
    // Three records for each customer list slot, and three each for the limbos, the mail and the
    // price list. Two slots, for example, would make 3 * (2 + 3) = 15.
    const int pending = 3 * (kCustListDisposeChores + 3);
    EXPECT_EQ(gone, 0);

    if (c.exit) {
      // This path calls Exit directly instead of RunAndExit, so the fixture's own idle chore is
      // taken off by hand first.
      quote->CancelIdleChore(&user);
      quote->Exit();
    } else {
      quote->MemoryShortage(65536);
    }
    EXPECT_EQ(gone, pending) << "every record held is given back now, not a few at a time";
    for (int slot = 0; slot < kCustListDisposeChores; ++slot)
      EXPECT_EQ(gDisposeCustListChore[slot], nullptr) << slot;
    EXPECT_EQ(gDisposeCustLimbosChore, nullptr);
    EXPECT_EQ(gDisposeMailChore, nullptr);
    EXPECT_EQ(gDisposePriceListChore, nullptr);
    // In the other case Exit has already ended the run, so only a run that met the shortage still
    // has to be ended here.
    if (!c.exit) {
      quote->Idle(nullptr);  // no chore of them is left to run
      RunAndExit();
    }
  }
}

TEST_F(QuoteAppIdle, ComingBackFromTheBackgroundReadsTheSystemsNumberSettingsAgain) {
  AnswerFirstStartChoice();
  ASSERT_EQ(Start(), 0) << Said();
  const std::string decimal = GetNumberSettings().decimalSeparator;
  plat::Intl0Rec changed;
  // The mark is chosen to differ from the one in force, so the test works whichever the run
  // started with. The blank between thousands keeps the two separators apart when the decimal mark
  // becomes a comma.
  changed.decimalPt = decimal == "," ? U'.' : U',';
  changed.thousSep = U' ';
  plat::SetIntlSettings(changed);
  quote->Resume();
  EXPECT_EQ(GetNumberSettings().decimalSeparator, decimal) << "never left the foreground: nothing read";
  quote->Suspend();
  // Going to the background reads nothing either; the new settings wait for the Resume that
  // follows a Suspend.
  EXPECT_EQ(GetNumberSettings().decimalSeparator, decimal);
  quote->Resume();
  EXPECT_NE(GetNumberSettings().decimalSeparator, decimal) << "read again on the way back";
  // The settings belong to the platform layer and not to this run, so they are withdrawn before
  // other tests meet them.
  plat::SetIntlSettings(std::nullopt);
  RunAndExit();
}

}  // namespace c_quote_app_idle_test
}  // namespace programtest
