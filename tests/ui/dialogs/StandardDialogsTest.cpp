// The standard dialogs as the user meets them: their texts and button
// titles, the confirmation's count-down on the test clock, what they answer
// from a worker thread or during a drag, and the text request.

#include "ui/dialogs/StandardDialogs.h"

#include <filesystem>
#include <string>
#include <thread>

#include "framework/app/CIdleAlert.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "platform/clock/Ticks.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "util/services/StandardDialogService.h"

namespace uitest {
namespace standard_dialogs_test {

// No step is queued for the user, so nothing is pressed and only the clock can end the dialog.
TEST_F(StandardDialogsTest, ACountDownShowsTheSecondsLeftOnOKAndClicksItWhenTimeRunsOut) {
  std::vector<std::string> titles;
  // Looks at the OK button at every idle turn while the dialog waits.
  class Watcher : public CChore {
   public:
    explicit Watcher(std::vector<std::string>* t) : titles(t) {}
    void Perform(long*) override {
      CWindow* w = TheWindowLayer().TopWindow();
      const std::string title = StandardDialogsTest::Title(w, 1);
      // Notes a title only when it differs from the last one, so many idle turns within a second
      // leave one entry.
      if (titles->empty() || titles->back() != title) titles->push_back(title);
    }
    std::vector<std::string>* titles;
  } watcher(&titles);
  app->AssignIdleChore(&watcher);
  Str255 message;
  ToP("Send the quotes now?", message);
  const unsigned long start = plat::TickCount();
  const bool answer = ConfirmDialog(message, 0, 0, 20);
  const unsigned long elapsed = plat::TickCount() - start;
  // The watcher is a local, so the application must let go of it before the test returns.
  app->CancelIdleChore(&watcher);

  EXPECT_TRUE(answer) << "time running out is OK";
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.front(), "OK (20)");
  std::vector<std::string> expected;
  for (int s = 20; s >= 1; --s) expected.push_back("OK (" + std::to_string(s) + ")");
  // Only the first twenty titles count, so whatever the button shows after "OK (1)" is ignored.
  // The min keeps the range inside a list that came out shorter, which then fails the comparison.
  std::vector<std::string> counted(titles.begin(), titles.begin() + std::min(titles.size(), expected.size()));
  EXPECT_EQ(counted, expected) << "every second is shown, in order";
  EXPECT_GE(elapsed, 20u * plat::kTicksPerSecond);
  EXPECT_LT(elapsed, 21u * plat::kTicksPerSecond) << "it ends as soon as time is up";
}

TEST_F(StandardDialogsTest, TheConfirmationShowsItsMessageAndGivenTitlesAndCancelAnswersFalse) {
  struct Case {
    const char* name;
    bool pressOK;
  };
  const Case cases[] = {{"OK", true}, {"Cancel", false}};
  for (const Case& c : cases) {
    std::string message, ok, cancel;
    user.steps.push_back([&](CWindow* w) {
      // One picture is enough, so only the first case takes it; the structure region brings in the
      // window's frame as well.
      if (c.pressOK) {
        const auto file = std::filesystem::path(::testing::TempDir()) / "vq-instant-delete.png";
        EXPECT_EQ(plat::SaveScreenPNG(file, Bounds(w, plat::kWindowStructureRgn)), plat::noErr);
      }
      message = Text(w, 3);
      ok = Title(w, 1);
      cancel = Title(w, 2);
      if (c.pressOK)
        PostReturn();
      else
        PostEscape();
    });
    // The call blocks until the step's key ends the dialog, so the strings captured by reference
    // are filled when it returns.
    EXPECT_EQ(InstantDelete(8, true), c.pressOK) << c.name;
    EXPECT_EQ(message, "Delete the selected Customers? This cannot be undone.") << c.name;
    EXPECT_EQ(ok, ListText(kButtonTitlesList, 32)) << "OK titled from the button list";
    EXPECT_EQ(cancel, "Cancel") << "index 0 keeps the layout's title";
  }
}

TEST_F(StandardDialogsTest, FromAWorkerThreadQuestionsTakeTheSafeAnswerAndTheMessageShowsAtTheNextIdle) {
  Str255 message;
  ToP("The catalogue could not be read.", message);
  // Each starts as something other than the answer expected, so a call that left it alone would
  // fail the checks.
  bool confirmed = true, viaService = true;
  long chosen = 0;
  std::thread worker([&] {
    confirmed = ConfirmDialog(message, 0, 0, 0);
    chosen = Choose2Dialog(message, 0, 0, 0);
    // Given five seconds, yet the answer is false: off the main thread the count-down's OK does
    // not apply.
    viaService = StandardDialogService()->ConfirmDialog(message, 0, 0, 5);
    AlertDialog(message);
  });
  // This join only ends because the calls do not wait for the main thread, which is blocked right
  // here. It must also come before the locals are read.
  worker.join();
  EXPECT_FALSE(confirmed);
  EXPECT_FALSE(viaService);
  EXPECT_EQ(chosen, cmdCancel);
  EXPECT_TRUE(plat::AlertsShown().empty()) << "nothing shows on the worker's thread";
  // The main thread's idle turn is what brings the queued messages up.
  app->Idle(nullptr);
  // Three come from the questions and one from the plain alert, all with the same text.
  ASSERT_EQ(plat::AlertsShown().size(), 4u) << "each one shows as a plain alert";
  for (const plat::AlertShown& a : plat::AlertsShown()) EXPECT_EQ(a.params[0], "The catalogue could not be read.");
}

TEST_F(StandardDialogsTest, WithoutAnApplicationAQueuedMessageGoesToTheErrorLog) {
  // Done by hand while the application still exists; TearDown skips it once app is empty.
  app->CancelIdleChore(&user);
  app.reset();  // no main loop will ever show it
  Str255 message;
  ToP("The mailbox could not be read.", message);
  ::testing::internal::CaptureStdout();
  std::thread worker([&] { AlertDialog(message); });
  // The worker must have finished before the captured output is read, or its line could be missed.
  worker.join();
  const std::string written = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(written.find("The mailbox could not be read."), std::string::npos) << "the system log has it";
}

TEST_F(StandardDialogsTest, AnAlertDuringADragWaitsForTheDragToEnd) {
  Str255 message;
  ToP("The file is locked.", message);
  gDragToDest = true;
  AlertDialog(message);  // would block the drag if it showed now
  // An idle turn with the flag still set must leave the message in the queue.
  app->Idle(nullptr);
  EXPECT_TRUE(plat::AlertsShown().empty()) << "not while the drag delivers";
  gDragToDest = false;
  app->Idle(nullptr);
  // Exactly one: the idle turn during the drag neither lost the message nor doubled it.
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(plat::AlertsShown()[0].params[0], "The file is locked.");
}

TEST_F(StandardDialogsTest, AnAlertOnTheMainThreadIsTheProgramsOwnDialog) {
  std::string shown;
  user.steps.push_back([&](CWindow* w) {
    // In the alert the text is item 2, in the confirmation item 3.
    shown = Text(w, 2);
    PostReturn();
  });
  AlertDialogString(kStdAlertsList, 4);
  EXPECT_EQ(shown, ListText(kStdAlertsList, 4));
  // This list holds the platform's plain alerts, so it stays empty when the program shows a dialog
  // of its own.
  EXPECT_TRUE(plat::AlertsShown().empty());
}

TEST_F(StandardDialogsTest, TheChoiceAnswersTheCommandOfTheButtonPressed) {
  struct Case {
    const char* name;
    char key;
    plat::UInt32 keyCode;
    plat::UInt32 modifiers;
    long expected;
  };
  const Case cases[] = {
      {"Return presses the default", '\r', 0, 0, cmdChoose2First},
      {"Escape cancels", 0x1B, plat::kEscapeKeyCode, 0, cmdCancel},
      {"Command-N presses No", 'n', 0, plat::cmdKey, cmdChoose2Other},
  };
  Str255 message;
  ToP("Keep the changes to Smith?", message);
  for (const Case& c : cases) {
    user.steps.push_back([&](CWindow*) { PostKey(c.key, c.keyCode, c.modifiers); });
    // Only the first title comes from the list here; the zeros keep the layout's own titles for
    // the other two.
    EXPECT_EQ(Choose2Dialog(message, 5, 0, 0), c.expected) << c.name;
  }
  // The button the first title names answers the other choice and the one
  // the third names cancels, whatever they say.
  for (short item : {2, 3}) {
    user.steps.push_back([&](CWindow* w) {
      auto* button = dynamic_cast<CPane*>(w->FindViewByID(item));
      ASSERT_NE(button, nullptr);
      LongRect frame;
      button->GetFrame(&frame);
      Rect r;
      button->FrameToWindR(&frame, &r);
      const Rect content = Bounds(w);
      // The button's rectangle is relative to the window's content, so the content's origin is
      // added to reach the screen.
      const Point p{short(content.top + (r.top + r.bottom) / 2), short(content.left + (r.left + r.right) / 2)};
      // The script serves the loop that tracks the button, the posted events the loop that waits
      // for them; a click needs both.
      plat::ScriptMouse({{p, true}, {p, false}});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
      plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
    });
    // Item 2 is named by the first title and item 3 by the third, so only the button's place
    // decides the command.
    EXPECT_EQ(Choose2Dialog(message, 5, 0, 4), item == 2 ? cmdChoose2Other : cmdCancel) << item;
  }
}

TEST_F(StandardDialogsTest, TheTextRequestAnswersWhatWasTypedAndCancelTreatsTheTwoFormsApart) {
  struct Case {
    const char* name;
    bool ok;
    const char* answer;        // the CString form's text afterwards
    const char* pascalAnswer;  // the length-prefixed form's
  };
  const Case cases[] = {
      {"OK", true, "Jones", "Jones"},
      {"Cancel", false, "", "Smith"},
  };
  Str255 prompt;
  ToP("Name of the new group:", prompt);
  for (const Case& c : cases) {
    // The type of the first argument picks the form of AskDialog, and both get the same texts and
    // keys.
    for (bool pascal : {false, true}) {
      std::string promptShown, startText;
      user.steps.push_back([&](CWindow* w) {
        promptShown = Text(w, 3);
        startText = Text(w, 4);
        // Replaces the starting text rather than adding to it: after OK the answer is "Jones", not
        // "SmithJones".
        PostText("Jones");
        if (c.ok)
          PostReturn();
        else
          PostEscape();
      });
      bool answered = false;
      std::string after;
      if (pascal) {
        Str255 text;
        ToP("Smith", text);
        answered = AskDialog(text, prompt, 0, false, 0, 0);
        // The first byte is the length, so the characters start at index 1.
        after.assign(reinterpret_cast<const char*>(text + 1), text[0]);
      } else {
        CString text("Smith");
        answered = AskDialog(&text, prompt, 0, false, 0, 0);
        after = static_cast<const char*>(text);
      }
      EXPECT_EQ(answered, c.ok) << c.name;
      // On Cancel the CString comes back empty, while the length-prefixed text keeps the "Smith"
      // it came with.
      EXPECT_EQ(after, pascal ? c.pascalAnswer : c.answer) << c.name << (pascal ? " length-prefixed" : " CString");
      EXPECT_EQ(promptShown, "Name of the new group:");
      EXPECT_EQ(startText, "Smith") << "the field starts with the caller's text";
    }
  }
}

TEST_F(StandardDialogsTest, AnEmptyAnswerIsTakenUnlessTheFieldKeepsItsRules) {
  // The layout's field is required; without its rules anything goes.
  Str255 prompt;
  ToP("Comment:", prompt);
  user.steps.push_back([](CWindow*) { PostReturn(); });
  CString text("");
  // The false lets go of the field's rules; the second call passes true and keeps them.
  EXPECT_TRUE(AskDialog(&text, prompt, 0, false, 0, 0));

  bool stillOpen = false;
  // This Return is refused, so the dialog is still up when the next step looks at it.
  user.steps.push_back([](CWindow*) { PostReturn(); });
  bool told = false;
  user.steps.push_back([&](CWindow* w) {
    // The prompt shows that the front window is still the same request and not some other one.
    stillOpen = w && w->IsVisible() && Text(w, 3) == "Comment:";
    told = !plat::AlertsShown().empty();
    // Without this the dialog would stay open for good, since Return cannot end it while the field
    // is empty.
    PostEscape();
  });
  EXPECT_FALSE(AskDialog(&text, prompt, 0, true, 0, 0));
  EXPECT_TRUE(stillOpen) << "an empty required answer keeps the dialog open";
  EXPECT_TRUE(told) << "and the field says why";
}

}  // namespace standard_dialogs_test
}  // namespace uitest

namespace uitest {
namespace standard_dialogs_test {

// The password change, answered by a user who types into its fields. The
// check stands for the caller's comparison with the stored hash.
class ChangePasswordTest : public StandardDialogsTest {
 protected:
  // Types the fields from where the target is (the old one only when
  // something is given for it and it shows) and presses OK.
  void Type(const std::string& old, const std::string& fresh, const std::string& again) {
    // Captures by value, because the step runs long after Type has returned and its arguments may
    // be gone.
    user.steps.push_back([=](CWindow* w) {
      CView* oldField = w ? w->FindViewByID(3) : nullptr;
      // An empty old password skips the field and its Tab, so the typing starts wherever the
      // target already is.
      if (!old.empty() && oldField && oldField->IsVisible()) {
        PostText(old.c_str());
        PostKey('\t');
      }
      PostText(fresh.c_str());
      PostKey('\t');
      PostText(again.c_str());
      PostReturn();
    });
  }
  // Reads the alert or answer in front and dismisses it.
  void Acknowledge() {
    user.steps.push_back([this](CWindow* w) {
      // The texts gather in user.seen in the order shown, so a test can compare the whole run of
      // messages at once.
      user.seen.push_back(Text(w, 2));
      PostReturn();
    });
  }
  // Accepts one exact spelling and keeps every password it was asked about, so tests see both what
  // arrived and how often.
  PasswordCheck Check() {
    return [this](std::string_view typed) {
      // Copied into a string, since the view need not outlive the call.
      checked.emplace_back(typed);
      return typed == "Tr0ub4dor";
    };
  }
  std::vector<std::string> checked;
};

TEST_F(ChangePasswordTest, ThreeWrongOldPasswordsCancelTheChange) {
  // The first two differ from the right password only in case, so a check that ignored case would
  // let them through.
  for (const char* wrong : {"tr0ub4dor", "TR0UB4DOR", "guess"}) {
    Type(wrong, "NewOne", "NewOne");
    Acknowledge();
  }
  // The fourth message follows the third refusal, after the dialog has given up.
  Acknowledge();  // not changed
  // Starts with a text of its own, so the last check shows that a failed change leaves the
  // caller's string alone.
  CString fresh("untouched");
  EXPECT_FALSE(ChangePassword(Check(), &fresh, false));
  EXPECT_EQ(checked, (std::vector<std::string>{"tr0ub4dor", "TR0UB4DOR", "guess"}))
      << "each try reaches the check as typed, case and all";
  const std::string wrong = ListText(kStdAlertsList, 35);
  EXPECT_EQ(user.seen, (std::vector<std::string>{wrong, wrong, wrong, ListText(kStdAlertsList, 36)}));
  EXPECT_STREQ(static_cast<const char*>(fresh), "untouched");
}

TEST_F(ChangePasswordTest, AMismatchKeepsTheDialogOpenAndTheNewPasswordComesBackAsTyped) {
  // The old password is right, but the two new ones differ in case, and that alone counts as a
  // mismatch.
  Type("Tr0ub4dor", "Hello-World", "hello-world");
  Acknowledge();
  Type("", "Hello-World", "Hello-World");  // the new field is the target again
  Acknowledge();
  CString fresh;
  EXPECT_TRUE(ChangePassword(Check(), &fresh, false));
  EXPECT_STREQ(static_cast<const char*>(fresh), "Hello-World") << "never lower-cased";
  // First the message about the mismatch, then the one that the password was changed.
  EXPECT_EQ(user.seen, (std::vector<std::string>{ListText(kStdAlertsList, 38), ListText(kStdAlertsList, 37)}));
}

TEST_F(ChangePasswordTest, WithoutAnOldPasswordItsFieldIsHiddenAndAnEmptyNewOneIsRefused) {
  bool oldShown = true;
  user.steps.push_back([&](CWindow* w) {
    for (short id : {3, 6, 9}) oldShown = oldShown && w->FindViewByID(id)->IsVisible();
    // Return with empty fields is refused with a message, and the dialog stays up for the step
    // that types "MiXeD".
    PostReturn();  // nothing typed
  });
  Acknowledge();
  Type("", "MiXeD", "MiXeD");
  Acknowledge();
  CString fresh;
  // The empty check means there is no old password to compare with.
  EXPECT_TRUE(ChangePassword(PasswordCheck(), &fresh, false));
  EXPECT_FALSE(oldShown);
  EXPECT_STREQ(static_cast<const char*>(fresh), "MiXeD");
  EXPECT_EQ(user.seen, (std::vector<std::string>{ListText(kStdAlertsList, 82), ListText(kStdAlertsList, 37)}));
}

TEST_F(ChangePasswordTest, CancellingADemandedChangeCancelsTheCallersOperation) {
  bool oldShown = true;
  user.steps.push_back([&](CWindow* w) {
    oldShown = w->FindViewByID(3)->IsVisible();
    PostEscape();
  });
  // Escape is followed by one more message, which has to be dismissed before the exception reaches
  // the caller.
  Acknowledge();
  CString fresh;
  try {
    // The true makes the change a demand: cancelling raises an exception here, where the optional
    // form returns false.
    ChangePassword(Check(), &fresh, true);
    ADD_FAILURE() << "a demanded change cannot be skipped";
  } catch (const CException& e) {
    EXPECT_EQ(e.Code(), kFailCancelled);
  }
  EXPECT_FALSE(oldShown) << "a demanded change does not ask for the old password";
  EXPECT_EQ(user.seen, (std::vector<std::string>{ListText(kStdAlertsList, 82)}));
  // The check was passed in but never called, as no old password was asked for.
  EXPECT_TRUE(checked.empty());
}

}  // namespace standard_dialogs_test
}  // namespace uitest

namespace uitest {
namespace standard_dialogs_test {

TEST_F(StandardDialogsTest, TheBoxForNotAskingAgainComesBackAsTheUserLeftIt) {
  struct Case {
    const char* name;
    bool before;
    // click toggles the box once, so after is the opposite of before exactly in the cases that
    // click.
    bool click;
    bool ok;
    bool after;
  };
  const Case cases[] = {
      {"ticked and confirmed", false, true, true, true},
      {"left alone and cancelled", true, false, false, true},
      {"unticked and cancelled", true, true, false, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so the check fails if the step never ran.
    bool shownTicked = !c.before;
    user.steps.push_back([&](CWindow* w) {
      auto* box = dynamic_cast<CControl*>(w->FindViewByID(4));
      shownTicked = box && box->GetValue() != 0;
      if (c.click && box) {
        LongRect frame;
        box->GetFrame(&frame);
        Rect r;
        box->FrameToWindR(&frame, &r);
        const Rect content = Bounds(w);
        // Six in from the left edge and halfway down, at the start of the control rather than its
        // middle.
        const Point p{short(content.top + (r.top + r.bottom) / 2), short(content.left + r.left + 6)};
        plat::ScriptMouse({{p, true}, {p, false}});
        plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
        plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
      }
    });
    // A step of its own, so the click has been handled before the key ends the dialog.
    user.steps.push_back([&](CWindow*) {
      if (c.ok)
        PostReturn();
      else
        PostEscape();
    });
    bool flag = c.before;
    EXPECT_EQ(ConfirmDontShowAgain(kStdAlertsList, 4, 0, 0, &flag), c.ok) << c.name;
    EXPECT_EQ(shownTicked, c.before) << c.name << ": the box starts as the caller's flag";
    // The flag follows the box even when the user cancels: the last case goes from true to false
    // although the answer is false.
    EXPECT_EQ(flag, c.after) << c.name;
  }
}

TEST_F(StandardDialogsTest, TheAnswerAndTheTitledConfirmationTakeTheirTitlesFromTheLists) {
  std::string button, windowTitle;
  user.steps.push_back([&](CWindow* w) {
    button = Title(w, 1);
    PostReturn();
  });
  // The last argument picks the button's title, string 3 of the button list.
  AnswerDialogString(kStdAlertsList, 4, 3);
  EXPECT_EQ(button, ListText(kButtonTitlesList, 3));

  user.steps.push_back([&](CWindow* w) {
    Str255 t;
    w->GetTitle(t);
    windowTitle.assign(reinterpret_cast<const char*>(t + 1), t[0]);
    PostEscape();
  });
  Str255 message;
  ToP("Replace the price list?", message);
  // Here the 20 picks the window's title; the button titles stay as laid out.
  EXPECT_FALSE(ConfirmDialogNonModal(message, 0, 20, 0, 0));
  EXPECT_EQ(windowTitle, ListText(kDialogTitlesList, 20));
}

TEST_F(StandardDialogsTest, RangeAndFormatChecksRaiseOnlyOutsideTheirLimits) {
  struct Case {
    const char* name;
    // Wrapping each check in a function lets one loop run them all, whether they return something
    // or not.
    std::function<void()> call;
    short code;  // 0: nothing raised
    long message;
  };
  const Case cases[] = {
      {"index inside", [] { AERangeFail(3, 1, 3); }, 0, 0},
      {"index below", [] { AERangeFail(0, 1, 3); }, kFailCancelled, SpecifyMsg(kScriptingErrorsList, 1)},
      {"index above", [] { AERangeFail(4, 1, 3); }, kFailCancelled, SpecifyMsg(kScriptingErrorsList, 1)},
      {"format fine", [] { EXPECT_EQ(CheckFormatStatus(0, 7), 7); }, 0, 0},
      {"format failed", [] { CheckFormatStatus(-5, 7); }, -5, SpecifyMsg(kFailureMessagesList, 7)},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached only when nothing was raised, so a case that expected a code fails here. One that
      // expected none but raises fails in the handler.
      EXPECT_EQ(c.code, 0) << c.name;
    } catch (const CException& e) {
      EXPECT_EQ(e.Code(), c.code) << c.name;
      // The message is one number made from a list and an index. For the format check the index is
      // its second argument, 7, which it also returns when the status is 0.
      EXPECT_EQ(e.message, c.message) << c.name;
    }
  }
}

}  // namespace standard_dialogs_test
}  // namespace uitest
