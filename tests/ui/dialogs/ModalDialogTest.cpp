// A modal dialog built in code and driven as a user drives it: keys typed
// into its fields, Tab, Return and Escape, and clicks on its buttons.

#include <algorithm>
#include <string>

#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CRadioControl.h"
#include "ui/controls/CRadioGroupPane.h"
#include "platform/memory/Memory.h"
#include "ui/dialogs/CIntegerText.h"

namespace uitest {
namespace modal_dialog_test {

// All three radio buttons send this one command; which of them is on is read from the group's
// station.
constexpr long kCmdRadio = 500;
// Bits count from 0 at the left of the bar, so Edit, the second menu, is bit 1 and the value 2.
constexpr long kMenuEditBit = 1 << 1;  // the bar is File, Edit, Window

class ModalDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    MakeDialog();
    CPanorama* pano = dialog->GetPanorama();
    first = Field(10);
    // This ID turns up in the director's log as "DIA0 11" for each key typed into the field.
    first->SetID(11);
    second = Field(40);
    hidden = Field(70);
    hidden->Hide();
    static const unsigned char kBox[] = "\x05" "Print";
    // The check box answers to the dialog, the radio buttons below to the group, so a click on the
    // box leaves the station alone.
    box = new CCheckBox(100, 20, 150, 10, kBox, true, pano, dialog);
    group = new CRadioGroupPane(pano, dialog, 120, 80, 150, 40, sizFIXEDLEFT, sizFIXEDTOP);
    static const unsigned char kRadio[] = "\x04" "Pick";
    for (long id = 1; id <= 3; ++id) {
      // The tops come out at 0, 25 and 50; with a height of 20 the last button ends at 70, inside
      // the group's 80.
      auto* r = new CRadioControl(100, 20, 5, 25 * (id - 1), kRadio, true, group, group);
      r->SetID(id);
      r->SetClickCmd(kCmdRadio);
      radios.push_back(r);
    }
  }
  void TearDown() override {
    delete director;
    DialogTest::TearDown();
  }
  // The fields differ only in their top. The limits 1 and 10 are the ones the alert quotes.
  CIntegerText* Field(long top) {
    return new CIntegerText(dialog->GetPanorama(), dialog, 100, 20, 10, top, sizFIXEDLEFT, sizFIXEDTOP, -1, false,
                            false, CDialogText::kNoLimit, 1, 10, 5, true);
  }
  static std::string Text(CIntegerText* f) {
    Handle h = f->GetTextHandle();
    return h && *h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
  }
  // A click at the middle of a pane: the press and release are posted, the
  // tracking loop sees the button go up where it went down.
  void PostClick(CPane* pane) {
    // Goes from the pane's frame to the window and then to the screen: a pane from 10 to 30 in a
    // window whose content starts at 100 is clicked at 120.
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    const Rect c = Bounds(dialog);
    const Point p{short(c.top + (r.top + r.bottom) / 2), short(c.left + (r.left + r.right) / 2)};
    plat::ScriptMouse({{p, true}, {p, false}});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = p});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = p});
  }

  CIntegerText* first = nullptr;
  CIntegerText* second = nullptr;
  CIntegerText* hidden = nullptr;
  CCheckBox* box = nullptr;
  CRadioGroupPane* group = nullptr;
  // Index and ID differ by one: radios[1] is the button with ID 2.
  std::vector<CRadioControl*> radios;
};

TEST_F(ModalDialogTest, TypedFieldsAreValidatedOnTabAndReturnEndsTheDialogWithOK) {
  const long menusBefore = MenuBits();
  // Posted before the dialog runs, so the keys wait in the queue for its event loop. 12 is above
  // the limit of 10, so the Tab (9) is refused.
  PostText("12");
  PostKey(9);
  director->phases.push_back([&] {
    ASSERT_EQ(plat::AlertsShown().size(), 1u);
    const plat::AlertShown& alert = plat::AlertsShown().back();
    EXPECT_EQ(alert.alertId, kFieldAlertID);
    std::string range;
    plat::GetIndString(range, kFieldMessagesID, kMsgNotInRange);
    EXPECT_EQ(range, "Please type a whole number between ^1 and ^2.");
    EXPECT_EQ(alert.params[0], "Please type a whole number between 1 and 10.") << "the message shows filled in";
    EXPECT_EQ(alert.params[1], "1");
    EXPECT_EQ(alert.params[2], "10");
    EXPECT_EQ(gGopher, first) << "the field keeps the target";
    long start = -1, end = -1;
    first->GetSelection(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2) << "with its text selected";
    EXPECT_EQ(MenuBits(), kMenuEditBit) << "only Edit is open, for the field";
    // The 7 replaces the selected 12; without the selection the field would hold more than one
    // digit and fail again.
    PostText("7");
    PostKey(9);
  });
  director->phases.push_back([&] {
    EXPECT_EQ(gGopher, second);
    EXPECT_EQ(Text(first), "7");
    // The three are 1, 2 and 7; the Tabs are not logged.
    EXPECT_EQ(std::count(director->log.begin(), director->log.end(), "DIA0 11"), 3)
        << "each key typed into the field says so, with the field's id";
    PostText("3");
    PostKey(9);
  });
  director->phases.push_back([&] {
    EXPECT_EQ(gGopher, first) << "Tab from the last field wraps to the first, past the hidden one";
    PostKey(13);
  });
  // The argument is the command of the default button, the one Return presses.
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdOK);
  EXPECT_EQ(first->GetIntValue(), 7);
  EXPECT_EQ(second->GetIntValue(), 3);
  EXPECT_EQ(MenuBits(), menusBefore) << "the menu bar is back";
  EXPECT_FALSE(dialog->IsVisible());
  // Still the one alert from the 12: neither 7 nor 3 raised another.
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
}

TEST_F(ModalDialogTest, EscapeCancelsAtOnceWithoutValidating) {
  director->phases.push_back([&] {
    // Set so that the check after the call can show that cancelling clears it.
    director->SetChanged(true);
    // Out of range on purpose: any validation on the way out would show an alert.
    PostText("99");
    PostKey(27, plat::kEscapeKeyCode);
  });
  director->phases.push_back([&] {
    // The modal call has not returned yet, but its result is already set.
    EXPECT_EQ(director->GetResult(), cmdCancel);
    EXPECT_FALSE(dialog->IsVisible()) << "hidden at once";
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
  EXPECT_FALSE(director->GetChanged());
  EXPECT_TRUE(plat::AlertsShown().empty()) << "Cancel never validates";
}

TEST_F(ModalDialogTest, RadioClicksMoveTheStationAndAClickOnTheButtonOnDoesNothing) {
  director->phases.push_back([&] { PostClick(radios[1]); });
  director->phases.push_back([&] {
    EXPECT_EQ(group->GetStationID(), 2);
    EXPECT_EQ(director->log.back(), "cmd 500");
    // Emptied so that anything the second click reports would stand alone in the log.
    director->log.clear();
    PostClick(radios[1]);
  });
  director->phases.push_back([&] {
    EXPECT_TRUE(director->log.empty()) << "neither command nor CON0";
    PostClick(radios[2]);
  });
  director->phases.push_back([&] {
    EXPECT_EQ(group->GetStationID(), 3);
    EXPECT_EQ(radios[1]->GetValue(), 0);
    PostClick(box);
  });
  director->phases.push_back([&] {
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(group->GetStationID(), 3) << "the check box is in no group";
    // Ends the dialog; no phase is left that could do it.
    director->DoCommand(cmdCancel);
  });
  EXPECT_EQ(director->DoModalDialog(cmdOK), cmdCancel);
}

}  // namespace modal_dialog_test
}  // namespace uitest
