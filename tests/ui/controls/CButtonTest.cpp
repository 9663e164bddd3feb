/*
 * Drives push buttons, check boxes and radio buttons with clicks and value changes, and compares
 * what reaches the pane around them. That pane is both enclosure and supervisor of the controls,
 * so commands and change notices end up in one log, in the order they arrive. Tests clear the log
 * after their preparations and before the action they examine. The radio group tests put a group
 * pane in between, and the last test builds buttons from the program's own resource file.
 */
#include "platform/resources/Resource.h"
#include "ui/controls/CButton.h"

#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CRadioControl.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/ControlClassIds.h"

namespace uitest {
namespace c_button_test {

constexpr long kCmdChosen = 500;

// A pane that writes down the commands and the notices that reach it.
class Listener : public CPane {
 public:
  explicit Listener(CView* encl) : CPane(encl, encl, 380, 280, 0, 0, sizFIXEDLEFT, sizFIXEDTOP) {
    wantsClicks = true;
  }
  void DoCommand(long c) override { log.push_back("cmd " + std::to_string(c)); }
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override {
    // A provider that is not a view, or no longer one, fails the cast and is logged with ID 0.
    auto* view = dynamic_cast<CView*>(provider);
    std::string entry = "notice " + std::string(FourCCText(reason)) + " from " + std::to_string(view ? view->GetID() : 0);
    // Only this reason is known to carry a short in info, so the pointer is read for no other.
    if (reason == kControlValueChanged) entry += " = " + std::to_string(*static_cast<short*>(info));
    log.push_back(entry);
  }
  static std::string FourCCText(long code) {
    std::string s(4, ' ');
    // Takes the code from its highest byte down, shifting by 24, 16, 8 and 0, so that 'CON0' reads
    // in its written order; the mask drops the bits above each byte.
    for (int i = 0; i < 4; ++i) s[i] = char((code >> (24 - 8 * i)) & 0xFF);
    return s;
  }
  std::vector<std::string> log;
};

// A Pascal string: a length byte, then six characters. The literal is split because C is a hex
// digit, and "\x06Choice" in one piece would be read as the escape \x06C.
const unsigned char kTitle[] = "\x06" "Choice";

class CButtonTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
    listener = new Listener(w);
  }
  // A click at the middle of a pane, as the desktop hands it on.
  void ClickOn(CPane* pane) {
    // Goes from frame to window to global coordinates, the last by adding the content's corner. A
    // button 80 by 20 placed at (20, 20) is hit 30 down and 60 across; Point takes the vertical
    // value first.
    LongRect frame;
    pane->GetFrame(&frame);
    Rect r;
    pane->FrameToWindR(&frame, &r);
    const Rect c = Bounds(w);
    Click(Point{short(c.top + (r.top + r.bottom) / 2), short(c.left + (r.left + r.right) / 2)});
  }
  // The last argument is the vertical position, not a value; the left edge is fixed at 10.
  CRadioControl* Radio(CView* encl, CBureaucrat* supervisor, long id, long v) {
    auto* r = new CRadioControl(100, 20, 10, v, kTitle, true, encl, supervisor);
    r->SetID(id);
    r->SetClickCmd(kCmdChosen);
    return r;
  }

  CWindow* w = nullptr;
  Listener* listener = nullptr;
};

TEST_F(CButtonTest, AButtonFromAControlResourceTakesItsBoundsKindAndVisibility) {
  // Bounds run top, left, bottom, right, so the button is 80 wide and 20 high. The enclosing pane
  // sits at the window's corner, and the same four numbers are expected back in window
  // coordinates.
  plat::AddResource({FourCC("CNTL"), 700, "",
                     {{"bounds", {10, 20, 30, 100}}, {"visible", true}, {"procID", 1}, {"title", "Remember"}}});
  plat::AddResource({FourCC("CNTL"), 701, "", {{"bounds", {40, 20, 60, 100}}, {"visible", false}, {"procID", 0}}});
  auto* shown = new CButton(700, listener, listener);
  EXPECT_EQ(shown->GetControlKind(), kCheckBoxKind);
  LongRect frame;
  shown->GetFrame(&frame);
  Rect inWindow;
  shown->FrameToWindR(&frame, &inWindow);
  EXPECT_EQ(inWindow, (Rect{10, 20, 30, 100}));
  EXPECT_TRUE(shown->IsVisible());
  EXPECT_TRUE(plat::IsControlVisible(shown->GetMacControl()));
  EXPECT_TRUE(shown->GetWantsClicks());

  auto* hidden = new CButton(701, listener, listener);
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_FALSE(plat::IsControlVisible(hidden->GetMacControl()));

  // Starts at 0 so that the check below also fails if the constructor throws nothing.
  short code = 0;
  try {
    new CButton(799, listener, listener);
  } catch (const CException& e) {
    code = e.Code();
  }
  EXPECT_EQ(code, kFailResNotFound);
}

TEST_F(CButtonTest, AButtonByKindRunsFromZeroToOneAndSendsItsCommandOnAGoodClick) {
  auto* button = new CButton(80, 20, 20, 20, kTitle, true, kPushButtonKind, listener, listener);
  EXPECT_EQ(button->GetValue(), 0);
  EXPECT_EQ(button->GetMinValue(), 0);
  EXPECT_EQ(button->GetMaxValue(), 1);
  // The first click comes before a command is set, to show that a click alone sends nothing.
  ClickOn(button);
  EXPECT_TRUE(listener->log.empty()) << "no command set";
  button->SetClickCmd(kCmdChosen);
  ClickOn(button);
  EXPECT_EQ(listener->log, std::vector<std::string>{"cmd 500"});

  button->SetDefault(true);
  EXPECT_EQ(plat::GetWindowDefaultButton(plat::GetControlOwner(button->GetMacControl())), button->GetMacControl());
}

TEST_F(CButtonTest, ASimulatedClickShowsThePressForEightTicksOnlyWhenActive) {
  auto* button = new CButton(80, 20, 20, 20, kTitle, true, kPushButtonKind, listener, listener);
  button->SetClickCmd(kCmdChosen);
  // The press is timed on the tick counter, which moves on by the press length while SimulateClick
  // runs; afterwards the highlight must be back at 0.
  const plat::UInt32 before = plat::TickCount();
  button->SimulateClick();
  EXPECT_EQ(plat::TickCount() - before, CButton::kSimulatedPressTicks);
  EXPECT_EQ(plat::GetControlHilite(button->GetMacControl()), 0);
  EXPECT_EQ(listener->log, std::vector<std::string>{"cmd 500"});

  // An inactive button must ignore the simulated click, though its command is still set.
  button->Deactivate();
  listener->log.clear();
  button->SimulateClick();
  EXPECT_TRUE(listener->log.empty());
}

TEST_F(CButtonTest, ACheckBoxTogglesSendsItsCommandAndTurnsOffTheRadioButtonsOfItsGroup) {
  auto* box = new CCheckBox(100, 20, 10, 10, kTitle, true, listener, listener);
  box->SetID(1);
  box->SetClickCmd(kCmdChosen);
  auto* other = new CCheckBox(100, 20, 10, 40, kTitle, true, listener, listener);
  auto* radio = Radio(listener, listener, 3, 70);
  box->SetGroupID(7);
  other->SetGroupID(7);
  radio->SetGroupID(7);
  other->SetValue(1);
  radio->SetValue(1);
  EXPECT_EQ(other->GetValue(), 0) << "a radio button turning on turns off the check boxes of its group";

  // The radio button has to be on before the click, or its 0 afterwards would not show that the
  // check box turned it off.
  radio->SetValue(1);
  listener->log.clear();
  ClickOn(box);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(radio->GetValue(), 0);
  ASSERT_FALSE(listener->log.empty());
  // The box's own notice must come first. The notices after it are not pinned down, so the command
  // is merely searched for.
  EXPECT_EQ(listener->log.front(), "notice CON0 from 1 = 1");
  EXPECT_NE(std::find(listener->log.begin(), listener->log.end(), "cmd 500"), listener->log.end());

  other->SetValue(1);
  EXPECT_TRUE(box->IsChecked()) << "check boxes of one group stay independent";
  ClickOn(box);
  EXPECT_FALSE(box->IsChecked());
  box->SetValue(1);
  box->TurnOff();
  EXPECT_FALSE(box->IsChecked());
}

class RadioGroupTest : public CButtonTest {
 protected:
  void SetUp() override {
    CButtonTest::SetUp();
    group = new CRadioGroupPane(listener, listener, 200, 100, 10, 10, sizFIXEDLEFT, sizFIXEDTOP);
    group->SetID(9);
    // The group both encloses and supervises its buttons, which stand at 0, 25 and 50 with IDs 1
    // to 3; radios[i] therefore has ID i + 1. Whatever building them logged is dropped.
    for (long id = 1; id <= 3; ++id) radios.push_back(Radio(group, group, id, 25 * (id - 1)));
    listener->log.clear();
  }
  CRadioGroupPane* group = nullptr;
  std::vector<CRadioControl*> radios;
};

// The log is compared whole, so order counts: the clicked button turns on, the others report 0,
// and the command follows last.
TEST_F(RadioGroupTest, ClicksMoveTheStationAndAClickOnTheButtonAlreadyOnDoesNothing) {
  ClickOn(radios[1]);
  EXPECT_EQ(group->GetStationID(), 2);
  // The window's group turns the others off too; each says so.
  EXPECT_EQ(listener->log, (std::vector<std::string>{"notice CON0 from 2 = 1", "notice CON0 from 1 = 0",
                                                     "notice CON0 from 3 = 0", "cmd 500"}));

  listener->log.clear();
  ClickOn(radios[2]);
  EXPECT_EQ(group->GetStationID(), 3);
  EXPECT_EQ(radios[1]->GetValue(), 0);
  EXPECT_EQ(radios[2]->GetValue(), 1);

  listener->log.clear();
  ClickOn(radios[2]);
  EXPECT_TRUE(listener->log.empty()) << "neither command nor notice";
  EXPECT_EQ(group->GetStationID(), 3);
}

TEST_F(RadioGroupTest, SetStationIDTurnsOnByViewID) {
  struct Case {
    long id;
    long station;
    std::vector<short> values;
  };
  // The rows run on one group, each starting from the state the row before it left. The row for 3
  // thus begins with no button on, and the repeated 2 with its button already on.
  const Case cases[] = {
      {2, 2, {0, 1, 0}},
      {2, 2, {0, 1, 0}},  // the same id again changes nothing
      {1, 1, {1, 0, 0}},
      {42, 0, {0, 0, 0}},  // no subview has it: every button off
      {3, 3, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    listener->log.clear();
    group->SetStationID(c.id);
    EXPECT_EQ(group->GetStationID(), c.station);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(radios[i]->GetValue(), c.values[i]) << "button " << i + 1;
  }
  listener->log.clear();
  group->SetStationID(3);
  EXPECT_TRUE(listener->log.empty()) << "the button already on is left alone";
}

TEST_F(RadioGroupTest, DestroyingTheButtonThatIsOnLeavesNoneOn) {
  group->SetStationID(2);
  // radios[1] dangles from here on and must not be used again. The group has to forget the button
  // by itself.
  delete radios[1];
  EXPECT_EQ(group->GetOnButton(), nullptr);
  EXPECT_EQ(group->GetStationID(), 0);
  // The ID 2 shows that the notice goes out while the button is still a view; sent later, the cast
  // in ProviderChanged would fail and log 0.
  EXPECT_NE(std::find(listener->log.begin(), listener->log.end(), "notice RAD0 from 2"), listener->log.end());
}

}  // namespace c_button_test
}  // namespace uitest

namespace uitest {
namespace c_button_test {

TEST_F(CButtonTest, TheProgramsOKAndCancelButtonsComeFromItsResources) {
  // Stops the test if the file cannot be loaded, since building a button from an absent resource
  // throws.
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/dialogs.json"), plat::noErr);
  struct Case {
    short resID;
    const char* title;
  };
  const Case cases[] = {{2100, "OK"}, {2101, "Cancel"}};
  for (const Case& c : cases) {
    auto* button = new CButton(c.resID, listener, listener);
    EXPECT_EQ(button->GetControlKind(), kPushButtonKind);
    Str255 title;
    button->GetTitle(title);
    // The title is a Pascal string: title[0] holds the length and the text starts at title + 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), c.title);
    EXPECT_TRUE(button->IsVisible());
  }
}

}  // namespace c_button_test
}  // namespace uitest
