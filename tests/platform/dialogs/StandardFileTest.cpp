/*
 * Checks the open, save and choose-folder calls when their answers come from a queue and no window
 * is drawn. Each test pushes answers first and then makes the call, which takes them in order; a
 * save takes a further one whenever a name is refused or a replacement declined, and an empty
 * queue cancels. Results are read from the reply record and from the log of dialogs shown, which
 * keeps what the caller asked for and which names were questioned. The queue must therefore be
 * filled before the call, and an answer left over would go to the next dialog. One test calls the
 * refusal text function directly, without a dialog.
 */
#include "DialogFixture.h"

#include "platform/dialogs/FileDialogWindow_p.h"

namespace standard_file_test {

using namespace dialogtest;

class ScriptedFileDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetDialogPresentation(DialogPresentation::scripted);
    // The hook is called for a window being shown, so a scripted call that falls through to
    // drawing fails the test by itself.
    SetModalDialogHook([](WindowRef) { ADD_FAILURE() << "nothing may be drawn when scripted"; });
    Write(docs / "a.quo");
    Write(docs / "b.quo");
    fs::create_directories(docs / "Archive");
  }
};

TEST_F(ScriptedFileDialogs, OpenAnswersTheScriptedFile) {
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "b.quo"));
  NavDialogOptions options;
  options.message = "Choose a quote";
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(options, {FourCC("Quot"), FourCC("TEXT")}, nullptr, &reply), noErr);
  EXPECT_TRUE(reply.validRecord);
  ASSERT_EQ(reply.selection.size(), 1u);
  EXPECT_EQ(PathOf(reply.selection[0]), docs / "b.quo");

  ASSERT_EQ(FileDialogsShown().size(), 1u);
  // The log records the caller's request, not the answer: message and types must arrive unchanged
  // and in order.
  const FileDialogShown& shown = FileDialogsShown()[0];
  EXPECT_EQ(shown.kind, FileDialogKind::open);
  EXPECT_EQ(shown.title, "Open");
  EXPECT_EQ(shown.message, "Choose a quote");
  EXPECT_EQ(shown.types, (std::vector<OSType>{FourCC("Quot"), FourCC("TEXT")}));
}

TEST_F(ScriptedFileDialogs, SeveralFilesOnlyWhenSeveralAreAllowed) {
  // The same two-file answer is pushed both times. Without allowMultipleFiles the call still
  // succeeds, but keeps only the first file.
  struct Case {
    bool allowMultiple;
    std::size_t chosen;
  };
  for (const Case c : {Case{true, 2}, Case{false, 1}}) {
    PushFileDialogAnswer(FileDialogAnswer::Choose(std::vector<fs::path>{docs / "a.quo", docs / "b.quo"}));
    NavDialogOptions options;
    options.allowMultipleFiles = c.allowMultiple;
    NavReplyRecord reply;
    ASSERT_EQ(NavGetFile(options, {}, nullptr, &reply), noErr);
    ASSERT_EQ(reply.selection.size(), c.chosen);
    EXPECT_EQ(PathOf(reply.selection[0]), docs / "a.quo") << "in the order chosen";
    if (c.chosen == 2) {
      EXPECT_EQ(PathOf(reply.selection[1]), docs / "b.quo");
    }
  }
}

TEST_F(ScriptedFileDialogs, CancelAndNothingScriptedBothCancel) {
  PushFileDialogAnswer(FileDialogAnswer::Cancel());
  NavReplyRecord reply;
  // The first call uses up the pushed cancel; the three after it find the queue empty.
  EXPECT_EQ(NavGetFile({}, {}, nullptr, &reply), userCanceledErr);
  EXPECT_FALSE(reply.validRecord);
  // Nothing left: every kind of dialog is cancelled rather than waiting.
  EXPECT_EQ(NavGetFile({}, {}, nullptr, &reply), userCanceledErr);
  EXPECT_EQ(NavPutFile({}, FourCC("TEXT"), &reply), userCanceledErr);
  EXPECT_EQ(NavChooseFolder({}, &reply), userCanceledErr);
  EXPECT_FALSE(reply.validRecord);
  EXPECT_TRUE(reply.selection.empty());
  // Two opens, one save and one folder choice: a dialog is logged even when no answer was waiting
  // for it.
  EXPECT_EQ(FileDialogsShown().size(), 4u);
}

TEST_F(ScriptedFileDialogs, SaveToANewNameReplacesNothing) {
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "Quote 1042.quo"));
  NavDialogOptions options;
  options.message = "Save the quote as:";
  options.savedFileName = "Untitled";
  NavReplyRecord reply;
  ASSERT_EQ(NavPutFile(options, FourCC("Quot"), &reply), noErr);
  EXPECT_TRUE(reply.validRecord);
  EXPECT_FALSE(reply.replacing);
  ASSERT_EQ(reply.selection.size(), 1u);
  EXPECT_EQ(PathOf(reply.selection[0]), docs / "Quote 1042.quo");
  const FileDialogShown& shown = FileDialogsShown().back();
  EXPECT_EQ(shown.kind, FileDialogKind::save);
  EXPECT_EQ(shown.message, "Save the quote as:");
  EXPECT_EQ(shown.defaultName, "Untitled");
  EXPECT_EQ(shown.types, std::vector<OSType>{FourCC("Quot")});
  // The file does not exist yet, so the question about replacing is never put.
  EXPECT_TRUE(shown.replaceAsked.empty());
}

TEST_F(ScriptedFileDialogs, SavingOverAFileAsksToReplaceIt) {
  // Yes: the reply says it replaces.
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "a.quo", true));
  // The flag pushed with the path is the answer to the replace question. The reply is reused by
  // all three saves below, so each must overwrite what the last one left.
  NavReplyRecord reply;
  ASSERT_EQ(NavPutFile({}, 0, &reply), noErr);
  EXPECT_TRUE(reply.replacing);
  EXPECT_EQ(FileDialogsShown().back().replaceAsked, std::vector<std::string>{"a.quo"});

  // No: the user stays and picks another name.
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "b.quo", false));
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "c.quo"));
  // One call consumes both answers: b.quo exists and replacing it is declined, so the dialog goes
  // on to c.quo, which is new and needs no question.
  ASSERT_EQ(NavPutFile({}, 0, &reply), noErr);
  EXPECT_FALSE(reply.replacing);
  EXPECT_EQ(PathOf(reply.selection[0]), docs / "c.quo");

  // No, and nothing more: cancelled, the file untouched.
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "b.quo", false));
  EXPECT_EQ(NavPutFile({}, 0, &reply), userCanceledErr);
  EXPECT_FALSE(reply.validRecord);
}

TEST_F(ScriptedFileDialogs, UnusableSaveNamesAreRefused) {
  // docs / "" has an empty last part, and Archive is already a folder. The name with a zero byte
  // is built from a std::string because a C string would end at that byte. The last name is 252 +
  // 4 = 256 bytes, one more than the 255 allowed.
  const fs::path cases[] = {
      docs / "..", docs / ".", docs / ".hidden", docs / "", docs / "Archive",
      fs::path((docs / "bad").string() + std::string(1, '\0') + "name"),
      docs / (std::string(252, 'n') + ".cgp"),
  };
  for (const fs::path& p : cases) PushFileDialogAnswer(FileDialogAnswer::Choose(p));
  NavReplyRecord reply;
  // A single call works through all the answers: each refusal moves on to the next, and the cancel
  // comes from the queue running out.
  EXPECT_EQ(NavPutFile({}, 0, &reply), userCanceledErr);
  EXPECT_EQ(FileDialogsShown().back().refusedNames.size(), std::size(cases));
  // The name with the zero byte must not be cut there and made as "bad".
  EXPECT_FALSE(fs::exists(root / "docs" / "bad"));

  // The longest name a folder takes is given.
  const std::string longest = std::string(251, 'n') + ".cgp";
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / longest));
  ASSERT_EQ(NavPutFile({}, 0, &reply), noErr);
  EXPECT_EQ(PathOf(reply.selection.at(0)), docs / longest);
}

// A refused name is told with the one reason it cannot be made.
TEST(SaveDialogRefusal, TheMessageSaysWhyTheNameCannotBeMade) {
  // The text is asked for directly because a name such as "Trade/West.cgp" cannot come through a
  // path, which would split it at the slash.
  struct Case {
    std::string name;
    std::string says;
  };
  const Case cases[] = {
      {"", "A file needs a name."},
      {std::string(252, 'n') + ".cgp", "is too long: a name holds at most 255 bytes"},
      {"Trade/West.cgp", "may not hold \xE2\x80\x9C/\xE2\x80\x9D"},
      {".cgp", "may not begin with a full stop"},
  };
  for (const Case& c : cases) {
    const std::string text = dialogs_p::BadNameText(c.name);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    // The message quotes the name in curly quotes, written here as UTF-8 bytes; an empty name has
    // nothing to quote.
    if (!c.name.empty()) {
      EXPECT_NE(text.find("\xE2\x80\x9C" + c.name + "\xE2\x80\x9D"), std::string::npos) << "names it";
    }
  }
}

TEST_F(ScriptedFileDialogs, ChooseFolderTakesOnlyAFolder) {
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "Archive"));
  NavReplyRecord reply;
  ASSERT_EQ(NavChooseFolder({}, &reply), noErr);
  EXPECT_EQ(PathOf(reply.selection.at(0)), docs / "Archive");
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "a.quo"));
  // An existing file is not enough: it gives dirNFErr, and the reply left valid by the first call
  // must be invalid again.
  EXPECT_EQ(NavChooseFolder({}, &reply), dirNFErr);
  EXPECT_FALSE(reply.validRecord);
}

TEST_F(ScriptedFileDialogs, AnAnswerNamingNoFileIsAnError) {
  PushFileDialogAnswer(FileDialogAnswer::Choose(docs / "missing.quo"));
  NavReplyRecord reply;
  EXPECT_EQ(NavGetFile({}, {}, nullptr, &reply), fnfErr);
  EXPECT_FALSE(reply.validRecord);
  PushFileDialogAnswer(FileDialogAnswer::Choose(root / "no-such-folder" / "x.quo"));
  // A save may name a file that does not exist, but its folder must, so the error is about the
  // folder and not the file.
  EXPECT_EQ(NavPutFile({}, 0, &reply), dirNFErr);
}

TEST_F(ScriptedFileDialogs, AnswersMayNameASpecification) {
  FSSpec spec;
  ASSERT_EQ(PathToFSSpec(docs / "a.quo", &spec), noErr);
  // Choose also takes an FSSpec, and the answer must lead back to the same path as the one it was
  // made from.
  PushFileDialogAnswer(FileDialogAnswer::Choose(spec));
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile({}, {}, nullptr, &reply), noErr);
  EXPECT_EQ(PathOf(reply.selection.at(0)), docs / "a.quo");
}

}  // namespace standard_file_test
