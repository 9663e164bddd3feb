#include "DialogFixture.h"

#include "platform/files/FinderInfo.h"

namespace file_dialog_window_test {

using namespace dialogtest;

// The drawn dialogs, driven by the user's clicks and keys posted when the
// window shows.
class DrawnFileDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetDialogPresentation(DialogPresentation::drawn);
    fs::create_directories(docs / "Archive");
    Write(docs / "Archive" / "old.quo");
    Write(docs / "a.quo");
    Write(docs / "b.quo");
  }

  // The centre of list row `row` (0 at the top), global.
  static Point Row(WindowRef w, FileDialogKind kind, int row) {
    const FileDialogLayout l = GetFileDialogLayout(kind);
    const SInt16 top = SInt16(l.list.top + 1 + row * l.rowHeight);
    return Global(w, {SInt16(top + l.rowHeight / 2), SInt16(l.list.left + 40)});
  }

  // Runs `hook` for the first window shown and counts every window shown.
  void OnShow(std::function<void(WindowRef)> first) {
    SetModalDialogHook([this, first](WindowRef w) {
      if (windowsShown++ == 0) first(w);
    });
  }

  int windowsShown = 0;
};

TEST_F(DrawnFileDialogs, OpenByClickingAFileAndOpen) {
  OnShow([](WindowRef w) {
    EXPECT_EQ(GetWTitle(w), "Open");
    // Folders come first: Archive, then a.quo and b.quo.
    Click(Row(w, FileDialogKind::open, 2));
    ClickButton(w, "Open");
  });
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(StartIn(docs), {}, nullptr, &reply), noErr);
  ASSERT_EQ(reply.selection.size(), 1u);
  EXPECT_EQ(PathOf(reply.selection[0]), docs / "b.quo");
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(DrawnFileDialogs, DoubleClickEntersAFolderAndParentGoesBack) {
  OnShow([](WindowRef w) {
    Click(Row(w, FileDialogKind::open, 0), 2);  // into Archive
    ClickButton(w, "Parent Folder");            // back to docs
    Click(Row(w, FileDialogKind::open, 0), 2);  // into Archive again
    Click(Row(w, FileDialogKind::open, 0), 2);  // old.quo: a double click opens it
  });
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(StartIn(docs), {}, nullptr, &reply), noErr);
  EXPECT_EQ(PathOf(reply.selection.at(0)), docs / "Archive" / "old.quo");
}

TEST_F(DrawnFileDialogs, OnlyFilesOfTheListedTypesAndTheFilterShow) {
  FSSpec spec;
  ASSERT_EQ(PathToFSSpec(docs / "b.quo", &spec), noErr);
  FInfo info;
  info.fdType = FourCC("Quot");
  ASSERT_EQ(FSpSetFInfo(spec, info), noErr);
  Write(docs / "c.quo");
  ASSERT_EQ(PathToFSSpec(docs / "c.quo", &spec), noErr);
  ASSERT_EQ(FSpSetFInfo(spec, info), noErr);
  // The filter hides c.quo and the folder: b.quo is the first row.
  auto filter = [](const CatInfo& item) { return item.name != "c.quo" && !item.isFolder; };
  OnShow([](WindowRef) {
    Key(0x1F);  // Down: the first row
    Key(0x1F);  // nothing below it
    Key(0x0D);
  });
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(StartIn(docs), {FourCC("Quot")}, filter, &reply), noErr);
  EXPECT_EQ(PathOf(reply.selection.at(0)), docs / "b.quo");
}

TEST_F(DrawnFileDialogs, SeveralFilesWithCommandClicks) {
  OnShow([](WindowRef w) {
    Click(Row(w, FileDialogKind::open, 1));
    Click(Row(w, FileDialogKind::open, 2), 1, cmdKey);
    Key(0x0D);
  });
  NavDialogOptions options = StartIn(docs);
  options.allowMultipleFiles = true;
  NavReplyRecord reply;
  ASSERT_EQ(NavGetFile(options, {}, nullptr, &reply), noErr);
  ASSERT_EQ(reply.selection.size(), 2u);
  EXPECT_EQ(PathOf(reply.selection[0]), docs / "a.quo");
  EXPECT_EQ(PathOf(reply.selection[1]), docs / "b.quo");
}

TEST_F(DrawnFileDialogs, EscapeAndCancelCancel) {
  for (bool byKey : {true, false}) {
    windowsShown = 0;
    OnShow([byKey](WindowRef w) {
      Click(Row(w, FileDialogKind::open, 1));
      if (byKey)
        Key(0x1B);
      else
        ClickButton(w, "Cancel");
    });
    NavReplyRecord reply;
    EXPECT_EQ(NavGetFile(StartIn(docs), {}, nullptr, &reply), userCanceledErr);
    EXPECT_FALSE(reply.validRecord);
  }
}

TEST_F(DrawnFileDialogs, SaveRefusesABadTypedNameAndStays) {
  OnShow([](WindowRef) {
    Type("a/b");
    Key(0x0D);  // refused: an alert
    Key(0x0D);  // its OK
    Key(0x08);
    Key(0x08);  // "a"
    Type("c");
    Key(0x0D);
  });
  NavDialogOptions options = StartIn(docs);
  NavReplyRecord reply;
  ASSERT_EQ(NavPutFile(options, 0, &reply), noErr);
  EXPECT_FALSE(reply.replacing);
  EXPECT_EQ(PathOf(reply.selection.at(0)), docs / "ac");
  EXPECT_EQ(windowsShown, 2) << "the dialog and the refusal";
  EXPECT_EQ(FileDialogsShown().back().refusedNames, std::vector<std::string>{"a/b"});
}

// The proposed name opens with its part before the extension selected:
// what the user types replaces that part, the extension stays. Control+A
// selects the whole name, and a typed name without the extension gets it.
TEST_F(DrawnFileDialogs, TheProposedNameOpensSelectedWithoutItsExtension) {
  struct Case {
    const char* what;
    std::function<void()> keys;
    const char* saved;
  };
  const Case cases[] = {
      {"typed over the selection", [] { Type("Trade customers"); Key(0x0D); }, "Trade customers.cgp"},
      {"all selected and retyped without the extension",
       [] {
         Key('a', controlKey);
         Type("West");
         Key(0x0D);
       },
       "West.cgp"},
      {"all selected and retyped with it",
       [] {
         Key('a', cmdKey);
         Type("North.cgp");
         Key(0x0D);
       },
       "North.cgp"},
      {"a character taken back", [] { Type("Easty"); Key(0x08); Key(0x0D); }, "East.cgp"},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    windowsShown = 0;
    OnShow([&](WindowRef w) {
      if (first) {
        // The selection band lies behind "New contact group", not behind ".cgp".
        const Rect field = GlobalRect(w, GetFileDialogLayout(FileDialogKind::save).nameField);
        EXPECT_EQ(SaveScreenPNG(fs::path(::testing::TempDir()) / "vq-save-dialog-name-selected.png", field), noErr);
        first = false;
      }
      c.keys();
    });
    NavDialogOptions options = StartIn(docs);
    options.savedFileName = "New contact group.cgp";
    NavReplyRecord reply;
    ASSERT_EQ(NavPutFile(options, 0, &reply), noErr);
    EXPECT_EQ(PathOf(reply.selection.at(0)), docs / c.saved);
  }
}

TEST_F(DrawnFileDialogs, SavingOverAFileAsksFirst) {
  struct Case {
    UInt32 answer;  // the key pressed in the question
    OSErr result;
  };
  // Return: Replace. Escape: back in the dialog, where Escape cancels.
  for (const Case c : {Case{0x0D, noErr}, Case{0x1B, userCanceledErr}}) {
    windowsShown = 0;
    OnShow([c](WindowRef) {
      Key(0x0D);
      Key(c.answer);
      if (c.answer == 0x1B) Key(0x1B);
    });
    NavDialogOptions options = StartIn(docs);
    options.savedFileName = "a.quo";
    NavReplyRecord reply;
    EXPECT_EQ(NavPutFile(options, 0, &reply), c.result);
    EXPECT_EQ(reply.replacing, c.result == noErr);
    EXPECT_EQ(windowsShown, 2);
    EXPECT_EQ(FileDialogsShown().back().replaceAsked, std::vector<std::string>{"a.quo"});
  }
}

TEST_F(DrawnFileDialogs, ClickingAFileNamesTheSave) {
  OnShow([](WindowRef w) {
    EXPECT_GT(DarkPixels(GlobalRect(w, GetFileDialogLayout(FileDialogKind::save).nameField)), 20)
        << "the proposed name is shown";
    Click(Row(w, FileDialogKind::save, 2));  // b.quo
    Type("x");
    ClickButton(w, "Save");
  });
  NavDialogOptions options = StartIn(docs);
  options.savedFileName = "Untitled";
  NavReplyRecord reply;
  ASSERT_EQ(NavPutFile(options, 0, &reply), noErr);
  EXPECT_EQ(PathOf(reply.selection.at(0)), docs / "b.quox");
}

TEST_F(DrawnFileDialogs, ChooseFolderAnswersTheSelectedOrTheShownFolder) {
  struct Case {
    bool selectArchive;
    fs::path expected;
  };
  for (const Case& c : {Case{true, docs / "Archive"}, Case{false, docs}}) {
    windowsShown = 0;
    OnShow([&c](WindowRef w) {
      if (c.selectArchive) Click(Row(w, FileDialogKind::chooseFolder, 0));
      ClickButton(w, "Choose");
    });
    NavReplyRecord reply;
    ASSERT_EQ(NavChooseFolder(StartIn(docs), &reply), noErr);
    EXPECT_EQ(PathOf(reply.selection.at(0)), c.expected);
  }
}

}  // namespace file_dialog_window_test
