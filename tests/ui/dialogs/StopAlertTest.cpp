// The stop alert, which draws itself: its buttons, its answer, and a long
// message that grows the window instead of being cut.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/sound/Beep.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"

namespace uitest {
namespace stop_alert_test {

class StopAlertTest : public StandardDialogsTest {
 protected:
  void TearDown() override {
    // The hook's closure holds a raw pointer to a test's local Seen, so it is removed here before
    // a later dialog could call it.
    plat::SetModalDialogHook(nullptr);
    StandardDialogsTest::TearDown();
  }
  // What the user saw when the alert came up; then the key is pressed.
  struct Seen {
    Rect content;
    std::vector<std::string> buttons;  // visible ones, by title
  };
  struct Key {
    char c;
    plat::UInt32 code;
  };
  static constexpr Key kReturn{'\r', 0};
  static constexpr Key kEscape{0x1B, plat::kEscapeKeyCode};
  void AnswerWith(std::vector<Key> keys, Seen* seen, const char* png = nullptr) {
    // The hook runs later, inside DoStopAlert, so the keys are captured by copy. Of seen only the
    // pointer is copied, so the Seen it names must stay alive until the alert returns.
    plat::SetModalDialogHook([=](plat::WindowRef w) {
      plat::GetWindowBounds(w, plat::kWindowContentRgn, &seen->content);
      for (plat::ControlRef c : plat::GetPortControls(plat::GetWindowPort(w))) {
        Str255 t;
        plat::GetControlTitle(c, t);
        // A Str255 keeps its length in byte 0 and its characters from byte 1, so the title is
        // built from that pair.
        seen->buttons.emplace_back(reinterpret_cast<const char*>(t + 1), t[0]);
      }
      if (png) {
        const auto file = std::filesystem::path(::testing::TempDir()) / png;
        EXPECT_EQ(plat::SaveScreenPNG(file, seen->content), plat::noErr);
      }
      for (const Key& k : keys) PostKey(k.c, k.code);
    });
  }
};

TEST_F(StopAlertTest, ItsButtonsFollowTheIndexAndItAnswersForButtonOne) {
  struct Case {
    const char* name;
    short buttonIndex;
    std::vector<Key> keys;
    std::vector<std::string> buttons;
    bool answer;
  };
  // With OK alone, Escape is expected to leave the alert up, so that case adds Return to end it.
  // With Cancel beside Delete, Escape alone ends it and the answer is false.
  const Case cases[] = {
      {"one button", 0, {kReturn}, {"OK"}, true},
      {"Escape needs a second button", 0, {kEscape, kReturn}, {"OK"}, true},
      {"a titled first button", 32, {kEscape}, {"Delete", "Cancel"}, false},
      {"Return takes the first", 32, {kReturn}, {"Delete", "Cancel"}, true},
  };
  Str255 message;
  ToP("The record file is damaged.", message);
  for (const Case& c : cases) {
    Seen seen;
    // Zeroed for each case, so the count of 1 expected below is this alert's own beep.
    plat::ResetBeepCount();
    AnswerWith(c.keys, &seen);
    EXPECT_EQ(DoStopAlert(message, c.buttonIndex), c.answer) << c.name;
    EXPECT_EQ(seen.buttons, c.buttons) << c.name;
    EXPECT_EQ(plat::BeepCount(), 1u) << c.name;
  }
}

TEST_F(StopAlertTest, ALongMessageGrowsTheWindowByItsExtraLines) {
  Str255 shortText, longText;
  ToP("Stop.", shortText);
  std::string many;
  while (many.size() < 240) many += "The shared file could not be opened again. ";
  // The sentence is 43 characters, so the loop stops at six copies, 258, and the cut to 240 keeps
  // the text within the 255 a Str255 can hold.
  ToP(many.substr(0, 240), longText);
  Seen small, large;
  AnswerWith({kReturn}, &small);
  DoStopAlert(shortText, 0);
  AnswerWith({kReturn}, &large, "vq-stop-alert-long.png");
  DoStopAlert(longText, 0);
  EXPECT_EQ(small.content.bottom - small.content.top, 110) << "a short message keeps the layout's height";
  EXPECT_GT(large.content.bottom - large.content.top, 110 + 16) << "several extra lines";
  EXPECT_EQ(large.content.right - large.content.left, small.content.right - small.content.left);
}

}  // namespace stop_alert_test
}  // namespace uitest
