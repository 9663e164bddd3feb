// The answers file of a headless run by hand: its form, what a line it does
// not understand says, the alerts it answers and the keys it holds.

#include "DialogFixture.h"

#include "platform/dialogs/RunAnswers.h"

namespace run_answers_test {

using namespace dialogtest;

// Installed answers, held modifiers and the environment variable outlive a single test, so each
// test starts clean only because the one before it undid all three.
class RunAnswersTest : public DialogTest {
 protected:
  // Runs even when an ASSERT ended the test early, which is why the cleanup sits here and not at
  // the end of the tests. The base fixture is torn down last.
  void TearDown() override {
    RemoveRunAnswers();
    SetHeldModifiers(0);
    unsetenv("VENDIQUILL_ANSWERS");
    DialogTest::TearDown();
  }
  // Being a member, this hides any Write from the base class or the namespace, so calls in these
  // tests must pass the text. Binary mode keeps line ends as given.
  static void Write(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
};

TEST_F(RunAnswersTest, AFileListsAlertsAndDialogsInOrderWithValuesAndButtons) {
  RunAnswers read;
  std::string error;
  ASSERT_TRUE(ParseRunAnswers("# first run\n"
                              "hold shift option\n"
                              "dialog 2115   # the region\n"
                              "  item 4 \"Kontor \\\"Nord\\\" \\\\ AB\"\n"
                              "  item 7 on\r\n"
                              "  button 1\n"
                              "\n"
                              "alert 2\n"
                              "dialog 2002\n",
                              &read, &error))
      << error;
  EXPECT_EQ(read.heldModifiers, shiftKey | optionKey);
  ASSERT_EQ(read.answers.size(), 3u);
  const RunAnswer& region = read.answers[0];
  EXPECT_EQ(region.kind, RunAnswer::Kind::dialog);
  EXPECT_EQ(region.id, 2115);
  ASSERT_EQ(region.values.size(), 2u);
  EXPECT_EQ(region.values[0].item, 4);
  EXPECT_EQ(region.values[0].text, "Kontor \"Nord\" \\ AB");
  EXPECT_EQ(region.values[1].item, 7);
  // A value stays text as written; the CR before the line end must not stick to it.
  EXPECT_EQ(region.values[1].text, "on");
  EXPECT_EQ(region.button, 1);
  EXPECT_EQ(read.answers[1].kind, RunAnswer::Kind::alert);
  EXPECT_EQ(read.answers[1].id, 2);
  EXPECT_EQ(read.answers[2].button, 0) << "no button: the default";
}

TEST_F(RunAnswersTest, ALineNotUnderstoodIsNamedAndNothingIsRead) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"alert\n", "line 1: \"alert\" takes one button number"},
      {"alert two\n", "line 1: \"alert\" takes one button number"},
      {"alert 0\n", "line 1: \"alert\" takes one button number"},
      {"\n\ndialog 99999\n", "line 3: \"dialog\" takes one resource id"},
      {"item 4 x\n", "line 1: \"item\" belongs to a \"dialog\" line above it"},
      {"dialog 5\nalert 1\nbutton 1\n", "line 3: \"button\" belongs to a \"dialog\" line above it"},
      {"dialog 5\nitem 4\n", "line 2: \"item\" takes an item number and a value"},
      {"dialog 5\nitem 4 \"open\n", "line 2: a quoted text is not closed"},
      {"dialog 5\nbutton 1\nbutton 2\n", "line 3: a dialog ends with one button"},
      {"hold\n", "line 1: \"hold\" names the keys held: shift, option, command, control, capslock"},
      {"hold shift fn\n", "line 1: \"fn\" is not a key that can be held (shift, option, command, control, capslock)"},
      {"click 3\n", "line 1: \"click\" is not an answer (alert, dialog, item, button, hold)"},
  };
  for (const Case& c : cases) {
    RunAnswers read;
    // Any value other than the default would do; it shows that a failed parse does not write to
    // the result.
    read.heldModifiers = 7;
    std::string error;
    EXPECT_FALSE(ParseRunAnswers(c.text, &read, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(read.heldModifiers, 7u) << "left as it was";
    EXPECT_TRUE(read.answers.empty());
  }
}

// Alerts and dialogs are drawn from separately: the dialog between the two alerts does not hold up
// the second one. The alerts give 2, then 3, and with none left the third gives button 1.
TEST_F(RunAnswersTest, AlertsTakeTheirAnswersInOrderThenTheirFirstButton) {
  SetDialogPresentation(DialogPresentation::scripted);
  RunAnswers answers;
  std::string error;
  ASSERT_TRUE(ParseRunAnswers("alert 2\ndialog 9000\nalert 3\n", &answers, &error)) << error;
  InstallRunAnswers(std::move(answers));
  // Three answers were installed, but only the dialog is counted here.
  EXPECT_EQ(RunDialogAnswersLeft(), 1u);
  EXPECT_EQ(Alert(1), 2);
  EXPECT_EQ(Alert(1), 3);
  EXPECT_EQ(Alert(1), 1);
}

TEST_F(RunAnswersTest, HeldKeysAreDownAtStartUntilTheFirstInput) {
  RunAnswers answers;
  answers.heldModifiers = shiftKey;
  InstallRunAnswers(std::move(answers));
  EXPECT_TRUE(IsKeyDown(kShiftKeyCode));
  EXPECT_FALSE(IsKeyDown(kOptionKeyCode));
  // No modifiers are given, so the event reports none held and that replaces the installed shift.
  // The mouse-up below carries shiftKey, and the key reads as down again.
  PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseDown, .where = {100, 100}});
  EXPECT_FALSE(IsKeyDown(kShiftKeyCode)) << "the user's first click says what is held from then on";
  PostEvent({.eventClass = kEventClassMouse, .kind = kEventMouseUp, .where = {100, 100}, .modifiers = shiftKey});
  EXPECT_TRUE(IsKeyDown(kShiftKeyCode));
}

TEST_F(RunAnswersTest, TheEnvironmentNamesTheFileAndABadOneIsRefused) {
  std::string error;
  // Needs the variable to be unset at this point; TearDown leaves it so for the tests that follow.
  EXPECT_TRUE(InstallRunAnswersFromEnvironment(&error)) << "no file: every question takes its default";
  EXPECT_EQ(RunDialogAnswersLeft(), 0u);

  const fs::path good = root / "answers.txt";
  Write(good, "dialog 2115\nbutton 2\n");
  setenv("VENDIQUILL_ANSWERS", good.c_str(), 1);
  EXPECT_TRUE(InstallRunAnswersFromEnvironment(&error)) << error;
  EXPECT_EQ(RunDialogAnswersLeft(), 1u);

  const fs::path bad = root / "bad.txt";
  Write(bad, "dialog 2115\nbuton 2\n");
  setenv("VENDIQUILL_ANSWERS", bad.c_str(), 1);
  EXPECT_FALSE(InstallRunAnswersFromEnvironment(&error));
  // A parse error is prefixed with the path, a comma and the parser's own line message.
  EXPECT_EQ(error, bad.string() + ", line 2: \"buton\" is not an answer (alert, dialog, item, button, hold)");

  setenv("VENDIQUILL_ANSWERS", (root / "missing.txt").c_str(), 1);
  EXPECT_FALSE(InstallRunAnswersFromEnvironment(&error));
  // Tests only that the message starts with the path and a colon, since the reason after it is not
  // pinned down.
  EXPECT_EQ(error.rfind((root / "missing.txt").string() + ": ", 0), 0u) << error;
}

}  // namespace run_answers_test
