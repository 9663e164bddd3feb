/*
 * Runs small dialogs through a CDialogDirector and checks what a run does to the menus, the
 * target, the changed flag and the result. Steps queued in director->steps are carried out inside
 * DoModalDialog, one a turn: a step posts a key or gives a command, and a later step or the code
 * after the call sees the effect. The last step has to end the run, or the loop would go on.
 * Modeless cases call the dialog and its director directly, and each test that makes a director
 * deletes it before it returns.
 */
#include "ui/dialogs/CDialogDirector.h"

#include <stdexcept>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "tests/ui/dialogs/DialogFixture.h"

namespace uitest {
namespace c_dialog_director_test {

// A pane that may hold the target, as a field does.
class Focusable : public CPane {
 public:
  // Each one is 20 high, so a field with its top at 400 reaches down to 420, the figure the
  // scrolling test builds on.
  Focusable(CView* encl, long id, long top) : CPane(encl, encl, 100, 20, 10, top, sizFIXEDLEFT, sizFIXEDTOP) {
    canBeGopher = wantsClicks = true;
    SetID(id);
  }
};

TEST_F(DialogTest, EscapeCancelsHidesTheWindowAtOnceAndPutsBackTheChangedFlag) {
  MakeDialog();
  const long menusBefore = MenuBits();
  // If the bar were already empty, neither the 0 in the loop nor the return to the old bits would
  // show anything.
  ASSERT_NE(menusBefore, 0);
  director->steps.push_back([&] {
    EXPECT_EQ(MenuBits(), 0) << "every menu is off while the dialog runs";
    EXPECT_TRUE(dialog->IsModal());
    director->SetChanged(true);
    PostKey(27, plat::kEscapeKeyCode);
  });
  // The second argument lets the dialog change the flag, yet the flag set to true during the run
  // reads false after Escape: a cancel puts back what it found at the start.
  EXPECT_EQ(director->DoChangeableModalDialog(cmdOK, true), cmdCancel);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_FALSE(director->GetChanged()) << "a cancelled dialog changes nothing";
  EXPECT_EQ(MenuBits(), menusBefore);
  delete director;
}

TEST_F(DialogTest, ReturnPressesTheDefaultButtonAndAChangeableDialogKeepsItsChanges) {
  MakeDialog();
  director->steps.push_back([&] {
    EXPECT_EQ(dialog->GetDefaultButton(), ok);
    director->SetChanged(true);
    PostKey(13);
  });
  EXPECT_EQ(director->DoChangeableModalDialog(cmdOK, true), cmdOK);
  EXPECT_TRUE(director->GetChanged());

  director->steps.push_back([] {});  // the window comes back and is activated
  director->steps.push_back([&] {
    // The first run left the flag true. This step sets it false and the run ends with OK, but
    // DoModalDialog restores the value from before the run, so it reads true again.
    director->SetChanged(false);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(gGopher, dialog) << "the second run gives the window the target again";
    PostKey(3);  // Enter
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdOK);
  EXPECT_TRUE(director->GetChanged()) << "a dialog that cannot change puts the flag back";
  delete director;
}

TEST_F(DialogTest, FailuresInsideTheLoopAreReportedUnlessCancelledAndTheLoopGoesOn) {
  MakeDialog();
  director->steps.push_back([] { Failure(kFailCancelled, 0); });
  director->steps.push_back([] { EXPECT_TRUE(plat::AlertsShown().empty()) << "a cancel shows nothing"; });
  // Failure throws out of the step, and the loop catches it there: the cancelled code is passed
  // over in silence, the memory code puts up one alert, and the next step runs on the following
  // turn.
  director->steps.push_back([] { Failure(kFailMemFull, 0); });
  director->steps.push_back([&] {
    EXPECT_EQ(plat::AlertsShown().size(), 1u);
    director->DoCommand(cmdOK);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdOK);
  EXPECT_EQ(director->turns, 4) << "the loop went on after both failures";
  delete director;
}

// A failure the framework does not know must not leave the menu bar shut
// and the dialog up: the menus come back and the window goes before it
// passes on.
TEST_F(DialogTest, AForeignFailureRestoresTheMenusAndHidesTheWindowBeforeItPassesOn) {
  MakeDialog();
  const long menusBefore = MenuBits();
  director->steps.push_back([] { throw std::runtime_error("not the framework's"); });
  EXPECT_THROW(director->DoModalDialog(cmdOK), std::runtime_error);
  EXPECT_EQ(MenuBits(), menusBefore);
  EXPECT_FALSE(dialog->IsVisible());
  EXPECT_TRUE(plat::AlertsShown().empty());
  delete director;
}

TEST_F(DialogTest, TabWrapsBothWaysAndSkipsHiddenViews) {
  MakeDialog();
  CPanorama* pano = dialog->GetPanorama();
  auto* a = new Focusable(pano, 1, 10);
  auto* box = new CPane(pano, pano, 200, 40, 10, 40, sizFIXEDLEFT, sizFIXEDTOP);
  // This view is not hidden itself; its enclosure is, so the test asks that Tab look at the
  // enclosing views too.
  auto* hidden = new Focusable(box, 2, 5);
  auto* c = new Focusable(pano, 3, 90);
  auto* d = new Focusable(pano, 4, 120);
  d->Hide();
  box->Hide();
  (void)hidden;
  dialog->Select();
  a->BecomeGopher(true);
  struct Case {
    bool forward;
    CView* to;
  };
  // From a, Tab goes to c; the next one skips d, which is hidden, and wraps to a. Shift-Tab from a
  // wraps back to c and then returns to a.
  const Case cases[] = {{true, c}, {true, a}, {false, c}, {false, a}};
  for (const Case& step : cases) {
    dialog->DoTab(step.forward);
    EXPECT_EQ(gGopher, step.to) << (step.forward ? "Tab" : "Shift-Tab");
  }
  delete director;
}

TEST_F(DialogTest, WithNothingToFocusTheWindowIsTheTargetAndTabDoesNothing) {
  MakeDialog();
  director->steps.push_back([&] {
    EXPECT_EQ(gGopher, dialog);
    EXPECT_EQ(director->GetFirstTarget(), dialog);
    PostKey(9);
  });
  director->steps.push_back([&] {
    EXPECT_EQ(gGopher, dialog);
    director->DoCommand(cmdCancel);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
  delete director;
}

TEST_F(DialogTest, ButtonsAreFoundByCommandAndEnabledQuietlyWhileTheWindowIsInactive) {
  MakeDialog();
  EXPECT_EQ(dialog->FindButton(cmdCancel), cancel);
  EXPECT_EQ(dialog->FindButton(55), nullptr);
  dialog->SetDefaultCmd(cmdCancel);
  EXPECT_EQ(dialog->GetDefaultButton(), cancel);
  dialog->SetDefaultCmd(0);
  EXPECT_EQ(dialog->GetDefaultButton(), cancel);

  ASSERT_FALSE(dialog->IsActive());
  dialog->SetCmdEnable(cmdOK, false);
  EXPECT_FALSE(plat::IsControlActive(ok->GetMacControl()));
  dialog->Select();
  dialog->SetCmdEnable(cmdOK, true);
  EXPECT_TRUE(ok->IsActive());
  delete director;
}

TEST_F(DialogTest, EndDialogWithoutAWindowAnswersTrueAndLeavesTheResult) {
  auto* lone = new CDialogDirector(app.get());
  EXPECT_TRUE(lone->EndDialog(cmdOK, true));
  // cmdOK was passed, but with no window to close the result keeps its starting 0.
  EXPECT_EQ(lone->GetResult(), 0);
  delete lone;
}

TEST_F(DialogTest, ClosingAModalDialogEndsTheLoopWithTheCloseCommand) {
  MakeDialog();
  director->steps.push_back([&] { EXPECT_TRUE(director->Close(false)); });
  // Close ends the loop and leaves the director in being, so the test still has to delete it.
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdClose);
  delete director;
}

TEST_F(DialogTest, AFieldTakingTheTargetIsScrolledIntoViewInAScrollingDialog) {
  MakeDialog(true);
  dialog->Select();
  auto* far = new Focusable(dialog->GetPanorama(), 1, 400);
  far->BecomeGopher(true);
  LongPt position;
  dialog->GetPanorama()->GetPosition(&position);
  long hSpan = 0, vSpan = 0;
  dialog->GetPanorama()->GetFrameSpan(&hSpan, &vSpan);
  // The field's frame reaches 420; with 2 pixels of room its bottom is 422.
  EXPECT_EQ(position.v, 422 - vSpan);
  EXPECT_EQ(position.h, 0);
  delete director;
}

}  // namespace c_dialog_director_test
}  // namespace uitest

namespace uitest {
namespace c_dialog_director_test {

TEST_F(DialogTest, ACommandPeriodWaitingBehindAKeyPressesCancel) {
  MakeDialog();
  director->steps.push_back([] {});
  director->steps.push_back([] {
    PostKey('x');
    PostKey('.', 0x2F, plat::cmdKey);
    PostKey('y');
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
  plat::Event left;
  // A timeout of 0 returns at once. Of the three keys posted, y is the one left: x, though ahead
  // of Command-period in the queue, is gone as well.
  ASSERT_TRUE(plat::ReceiveNextEventOf(left, {{plat::kEventClassKeyboard, plat::kEventRawKeyDown}}, 0));
  EXPECT_EQ(left.character, plat::UInt32('y')) << "the key after the cancel request keeps its place";
  EXPECT_FALSE(plat::ReceiveNextEventOf(left, {{plat::kEventClassKeyboard, plat::kEventRawKeyDown}}, 0));
  delete director;
}

TEST_F(DialogTest, AModelessDialogBeginsWithItsFirstViewAsTarget) {
  MakeDialog();
  auto* first = new Focusable(dialog->GetPanorama(), 7, 10);
  // BeginDialog returns at once with the result still 0; EndDialog is what sets it.
  director->BeginDialog();
  EXPECT_EQ(director->GetResult(), 0);
  EXPECT_EQ(director->GetFirstTarget(), first);
  EXPECT_EQ(gGopher, first);
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_TRUE(director->EndDialog(cmdOK, true));
  EXPECT_EQ(director->GetResult(), cmdOK);
  delete director;
}

TEST_F(DialogTest, AButtonWhoseControlCannotBeMadeFailsWithTheMemoryCode) {
  CPane loose;  // in no window: no port to make a control in
  short code = 0;
  try {
    static const unsigned char kNone[] = "\x01x";
    // The constructor throws before there is a button, so nothing is left to delete; code starts
    // at 0 so that a constructor that succeeds fails the check.
    CButton button(10, 10, 0, 0, kNone, true, kPushButtonKind, &loose, &loose);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kFailMemFull);
}

}  // namespace c_dialog_director_test
}  // namespace uitest

namespace uitest {
namespace c_dialog_director_test {

TEST_F(DialogTest, ThePanoramaSitsInAScrollPaneOnlyWhenAnyBarIsAskedFor) {
  struct Case {
    bool h, v, sizeBox;
    bool scrollPane;
    bool scrolls;
  };
  // One bar or a size box alone is enough for a scroll pane, but fields are brought into view when
  // both bars are there. The last column is what the position shows after a field at 400 takes the
  // target in a window 200 high.
  const Case cases[] = {{false, false, false, false, false},
                        {true, false, false, true, false},
                        {false, false, true, true, false},
                        {true, true, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << c.v << c.sizeBox);
    auto* d = new ScriptedDirector(app.get());
    Rect bounds{100, 150, 300, 450};
    auto* w = new CDialog(&bounds, true, kProcMovableModal, false, d);
    d->SetWindow(w);
    w->MakePanorama(c.h, c.v, c.sizeBox);
    CView* pano = w->FindViewByID(kDialogPanoramaID);
    ASSERT_EQ(pano, w->GetPanorama());
    auto* scroller = static_cast<CScrollPane*>(w->FindViewByID(kDialogScrollPaneID));
    EXPECT_EQ(scroller != nullptr, c.scrollPane);
    EXPECT_EQ(pano->GetEnclosure(), c.scrollPane ? static_cast<CView*>(scroller) : w);
    if (scroller) {
      short sh = 0, sv = 0;
      scroller->GetSteps(&sh, &sv);
      EXPECT_EQ(sh, 10);
      EXPECT_EQ(sv, 10);
    }
    LongRect frame;
    w->GetPanorama()->GetFrame(&frame);
    EXPECT_GT(frame.right - frame.left, 0) << "fitted to its enclosure";

    // Only a dialog that scrolls both ways brings a field into view.
    w->Select();
    auto* far = new Focusable(w->GetPanorama(), 1, 400);
    far->BecomeGopher(true);
    LongPt position;
    w->GetPanorama()->GetPosition(&position);
    EXPECT_EQ(position.v != 0, c.scrolls);
    delete d;
  }
}

}  // namespace c_dialog_director_test
}  // namespace uitest
