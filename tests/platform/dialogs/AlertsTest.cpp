/*
 * Runs the alert calls from start to answer, both drawn on the test screen and answered from a
 * script. In the drawn tests a hook receives the alert's window while it is up, inspects it and
 * posts clicks or keys; the alert call then returns the number of the item that was chosen. The
 * hook must therefore be set before the alert is called, and it has to post something that closes
 * the alert. The later tests check how a message is broken into lines, cut short and filled with
 * its parameters.
 */
#include "DialogFixture.h"

#include "platform/dialogs/AlertWindow_p.h"
#include "platform/dialogs/ModalDialog_p.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"

namespace alerts_test {

using namespace dialogtest;

constexpr SInt16 kAskSave = 9001;
constexpr SInt16 kInform = 9002;
// No resource is added under this id, so an alert that uses it finds neither bounds nor items.
constexpr SInt16 kMissing = 9099;
// The same rectangle as the text item of the kAskSave layout, in the window's local coordinates.
constexpr Rect kMessageRect{14, 70, 60, 340};

class Alerts : public DialogTest {
 protected:
  // The bounds come back in screen coordinates, so tests can compare them with the menu bar and
  // the screen.
  static Rect Content(WindowRef w) {
    Rect r;
    GetWindowBounds(w, kWindowContentRgn, &r);
    return r;
  }
  static Rect Frame(WindowRef w) {
    Rect r;
    GetWindowBounds(w, kWindowStructureRgn, &r);
    return r;
  }
  // An alert answers with the place of the button in its item list, counted from 1, so in kAskSave
  // Save is 1, Cancel is 2 and Don't Save is 3. Reordering the items changes the answers the tests
  // expect.
  void SetUp() override {
    DialogTest::SetUp();
    AddResource({FourCC("ALRT"), kAskSave, "", nlohmann::json::parse(R"({"bounds": [0, 0, 130, 360], "items": 9001})")});
    AddResource({FourCC("DITL"), kAskSave, "", nlohmann::json::parse(R"({"items": [
        {"kind": "button", "rect": [96, 270, 116, 340], "text": "Save"},
        {"kind": "button", "rect": [96, 180, 116, 250], "text": "Cancel"},
        {"kind": "button", "rect": [96, 20, 116, 110], "text": "Don't Save"},
        {"kind": "text", "rect": [14, 70, 60, 340], "text": "Save changes to ^0?"}]})")});
    AddResource({FourCC("ALRT"), kInform, "", nlohmann::json::parse(R"({"bounds": [0, 0, 100, 300], "items": 9002})")});
    AddResource({FourCC("DITL"), kInform, "", nlohmann::json::parse(R"({"items": [
        {"kind": "button", "rect": [66, 210, 86, 280], "text": "OK"},
        {"kind": "text", "rect": [14, 70, 60, 280], "text": "^0"}]})")});
  }
  // The fixture's own teardown does not touch resources, so the four added in SetUp are taken out
  // here.
  void TearDown() override {
    for (SInt16 id : {kAskSave, kInform}) {
      RemoveResource(FourCC("ALRT"), id);
      RemoveResource(FourCC("DITL"), id);
    }
    DialogTest::TearDown();
  }
};

TEST_F(Alerts, DrawnAlertShowsItsItemsAndAnswersTheButtonClicked) {
  SetDialogPresentation(DialogPresentation::drawn);
  ParamText("Quote 1042");
  int shown = 0;
  SetModalDialogHook([&](WindowRef w) {
    ++shown;
    EXPECT_EQ(FrontWindow(), w);
    EXPECT_EQ(GetWindowClass(w), kAlertWindowClass);
    // The layout has four items but only the three buttons are controls; the text is drawn
    // straight into the window.
    EXPECT_EQ(GetPortControls(GetWindowPort(w)).size(), 3u);
    EXPECT_EQ(GetWindowDefaultButton(GetWindowPort(w)), ButtonTitled(w, "Save"));
    EXPECT_GT(DarkPixels(GlobalRect(w, kMessageRect)), 50) << "the message is drawn";
    ClickButton(w, "Don't Save");
  });
  // The hook only posts the click, and the alert's own event handling turns it into the answer 3,
  // the third item.
  EXPECT_EQ(CautionAlert(kAskSave), 3);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(FrontWindow(), nullptr) << "the alert window is gone";
  ASSERT_EQ(AlertsShown().size(), 1u);
  EXPECT_EQ(AlertsShown()[0].params[0], "Quote 1042");
}

TEST_F(Alerts, KeysAnswerTheDefaultAndCancelButtons) {
  SetDialogPresentation(DialogPresentation::drawn);
  struct Case {
    SInt16 alertId;
    UInt32 character;
    UInt32 modifiers;
    SInt16 item;
  };
  const Case cases[] = {
      {kAskSave, 0x0D, 0, 1},       // Return: the default
      {kAskSave, 0x03, 0, 1},       // Enter
      {kAskSave, 0x1B, 0, 2},       // Escape: the Cancel button
      {kAskSave, '.', cmdKey, 2},   // Command-period
      {kInform, 0x1B, 0, 1},        // Escape closes an alert with a single button
  };
  for (const Case& c : cases) {
    // The hook is set again for each row so that it posts that row's key; it holds c by reference,
    // which lives until the alert has returned.
    SetModalDialogHook([&](WindowRef) { Key(c.character, c.modifiers); });
    EXPECT_EQ(NoteAlert(c.alertId), c.item) << c.alertId << " key " << c.character;
  }
}

TEST_F(Alerts, APressOutsideTheAlertBeepsAndIsIgnored) {
  SetDialogPresentation(DialogPresentation::drawn);
  SetModalDialogHook([&](WindowRef) {
    // The point is v 590, h 790, near the bottom right corner of the 800 by 600 screen and clear
    // of the alert.
    Click({590, 790});
    Key('x');  // typing answers nothing either
    // Neither the press nor the x closes the alert, so Return is needed to end it. The count of
    // one beep below also shows that the release and the typed letter make no sound.
    Key(0x0D);
  });
  EXPECT_EQ(StopAlert(kInform), 1);
  EXPECT_EQ(BeepCount(), 1u);
}

TEST_F(Alerts, AMissingLayoutStillShowsTheMessage) {
  SetDialogPresentation(DialogPresentation::drawn);
  ParamText("The file is locked.");
  SetModalDialogHook([&](WindowRef w) {
    ASSERT_NE(ButtonTitled(w, "OK"), nullptr);
    ClickButton(w, "OK");
  });
  EXPECT_EQ(Alert(kMissing), 1);
}

TEST_F(Alerts, HeadlessTheRecorderAnswersAsScripted) {
  SetDialogPresentation(DialogPresentation::scripted);
  // Reaching the hook would mean that a window was put up, so the hook itself fails the test.
  SetModalDialogHook([](WindowRef) { ADD_FAILURE() << "nothing may be drawn headless"; });
  ParamText("a", "b", "c", "d");
  PushAlertAnswer(3);
  EXPECT_EQ(CautionAlert(kAskSave), 3);
  EXPECT_EQ(CautionAlert(kAskSave), 1) << "the default when nothing is left";
  ASSERT_EQ(AlertsShown().size(), 2u);
  EXPECT_EQ(AlertsShown()[0].kind, AlertKind::caution);
  EXPECT_EQ(AlertsShown()[0].params[3], "d");
}

TEST_F(Alerts, AnAlertGrowsToShowItsWholeMessage) {
  SetDialogPresentation(DialogPresentation::drawn);
  const std::string longPath =
      "\u201C/home/ann/Customers in the northern region/Quotes sent in the spring/Second round of offers/"
      "Drafts not yet approved/Kept for the auditors/Älteste Angebote für Müller & Söhne.vq\u201D could not be found.";
  struct Case {
    const char* what;
    std::string message;
    bool grows;
  };
  const Case cases[] = {
      {"a short message", "The file is locked.", false},
      {"a long path", longPath, true},
  };
  for (const Case& c : cases) {
    ParamText(c.message);
    SetModalDialogHook([&](WindowRef w) {
      const Rect content = Content(w);
      EXPECT_EQ(content.Height() > 100, c.grows) << c.what << ": " << content.Height();
      EXPECT_GE(content.top, GetMBarHeight()) << c.what;
      EXPECT_LE(content.bottom, ScreenBounds().bottom) << c.what;
      // The message's last line shows, and the button still sits below it.
      SetPortWindowPort(w);
      // The template is 100 high with its text ending at 60 and its button spanning 66 to 86.
      // Those are 40, 34 and 14 above the bottom, and a grown window must keep the same distances.
      const Rect message{14, 70, SInt16(content.Height() - 40), 280};
      const std::vector<std::string> lines = dialogs_p::BoxLines(c.message, message);
      ASSERT_FALSE(lines.empty()) << c.what;
      // Both messages are recognised by their last word, so a text that was cut off would fail
      // here.
      EXPECT_TRUE(lines.back().ends_with("found.") || lines.back().ends_with("locked.")) << c.what << ": " << lines.back();
      const Rect ok = GlobalRect(w, {SInt16(content.Height() - 34), 210, SInt16(content.Height() - 14), 280});
      EXPECT_GT(DarkPixels(ok), 20) << c.what << ": the OK button moved down with the bottom";
      if (c.grows) {
        EXPECT_EQ(SaveScreenPNG(fs::path(::testing::TempDir()) / "alert-grown-to-its-message.png", Frame(w)), noErr);
      }
      ClickButton(w, "OK");
    });
    EXPECT_EQ(StopAlert(kInform), 1) << c.what;
  }
}

TEST_F(Alerts, ATextTooLongForTheScreenEndsInAnEllipsis) {
  SetDialogPresentation(DialogPresentation::drawn);
  std::string endless;
  for (int i = 0; i < 400; ++i) endless += "Line " + std::to_string(i) + " of a report that never ends. ";
  ParamText(endless);
  SetModalDialogHook([&](WindowRef w) {
    const Rect content = Content(w);
    EXPECT_GE(content.top, GetMBarHeight());
    EXPECT_LE(content.bottom, ScreenBounds().bottom) << "no taller than the screen";
    // The lower limit shows that the window really used the height of the screen and did not stop
    // growing early.
    EXPECT_GT(content.Height(), 400) << "as tall as it may be";
    ClickButton(w, "OK");
  });
  EXPECT_EQ(StopAlert(kInform), 1);

  // The lines a box shows: all of a text that fits, else as many as fit with
  // the last ending in the mark.
  InitScreen(800, 600);
  const Rect box{0, 0, 50, 200};
  const std::vector<std::string> cut = dialogs_p::BoxLines(endless, box);
  ASSERT_FALSE(cut.empty());
  EXPECT_LT(cut.size(), 6u);
  EXPECT_TRUE(cut.back().ends_with("\u2026")) << cut.back();
  // The mark has to fit in the box as well, so text must give way to it on the last line.
  EXPECT_LE(TextWidth(cut.back()), box.Width());
  const std::vector<std::string> whole = dialogs_p::BoxLines("Two short\rlines", box);
  EXPECT_EQ(whole, (std::vector<std::string>{"Two short", "lines"}));
  // The height reckoned for a text has to agree with the lines BoxLines lays out, since this text
  // was shown whole in the same box.
  EXPECT_LE(dialogs_p::TextBoxHeight("Two short\rlines", box.Width()), box.Height());
}

// ReplaceParams works on plain strings, so this test needs no screen or fixture.
TEST(AlertParams, CaretsZeroToThreeTakeTheParameters) {
  const std::array<std::string, 4> params{"Smith", "42", "", "^0"};
  struct Case {
    const char* text;
    const char* expected;
  };
  // An empty parameter leaves nothing behind, as in "[]". A caret followed by anything but 0 to 3,
  // or by nothing at all, stays in the text as it is.
  const Case cases[] = {
      {"Save ^0?", "Save Smith?"},
      {"^0 owes ^1.", "Smith owes 42."},
      {"[^2]", "[]"},
      {"^3", "^0"},  // a parameter is put in once, never read again
      {"^4 ^ end^", "^4 ^ end^"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::dialogs_p::ReplaceParams(c.text, params), c.expected) << c.text;
}

}  // namespace alerts_test
