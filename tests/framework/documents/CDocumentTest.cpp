/*
 * Runs text documents through commands, closing, printing, renaming and Apple events, using real
 * files in the fixture's folder. Answers to dialogs and alerts are queued, so each must be pushed
 * before the call that asks for it. The tests then look at the file contents, the changed flag and
 * the alerts shown, and use the alive flag given to SavedDoc to learn whether a document has
 * deleted itself. A document on the heap that stays open is deleted by its test.
 */
#include "DocFixture.h"
#include "platform/text/Utf8.h"
#include "tests/platform/print/PrintFixture.h"

namespace c_document_test {

TEST_F(DocTest, SaveAsSaveAndRevertGoThroughTheFile) {
  auto* doc = new TextDoc(false, nullptr);
  doc->Edit("first");
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Choose(folder / "notes.txt"));
  doc->DoCommand(cmdSaveAs);
  ASSERT_NE(doc->GetFile(), nullptr);
  EXPECT_EQ(Contents(folder / "notes.txt"), "first");
  EXPECT_FALSE(doc->GetChanged());

  doc->Edit("second");
  doc->DoCommand(cmdSave);
  EXPECT_EQ(Contents(folder / "notes.txt"), "second");

  // Revert asks first; only the first button goes back.
  doc->Edit("third");
  plat::PushAlertAnswer(2);
  doc->DoCommand(cmdRevert);
  EXPECT_EQ(doc->text, "third");
  plat::PushAlertAnswer(1);
  // "third" was never saved, so going back reads "second", the text of the last save, and clears
  // the changed flag.
  doc->DoCommand(cmdRevert);
  EXPECT_EQ(doc->text, "second");
  EXPECT_FALSE(doc->GetChanged());
  // Two alerts for two reverts also shows that the saves before them asked nothing.
  ASSERT_EQ(plat::AlertsShown().size(), 2u);
  EXPECT_EQ(plat::AlertsShown()[0].alertId, kRevertAlert);
  delete doc;
}

TEST_F(DocTest, SaveOfAnUntitledDocumentCancelledInTheDialogKeepsItUntitled) {
  auto* doc = new TextDoc(false, nullptr);
  doc->Edit("text");
  plat::PushFileDialogAnswer(plat::FileDialogAnswer::Cancel());
  doc->DoCommand(cmdSave);
  // A cancelled dialog must leave no trace: no file is attached and the text still counts as
  // changed, so it can be saved later.
  EXPECT_EQ(doc->GetFile(), nullptr);
  EXPECT_TRUE(doc->GetChanged());
  delete doc;
}

TEST_F(DocTest, MenusFollowChangesFileAndPrinter) {
  struct Case {
    const char* what;
    bool titled, changed, printable;
    std::vector<long> on, off;
  };
  // Save needs changes, Revert needs both changes and a file to go back to, and Page Setup and
  // Print need a printable document. Save As is on in each case.
  const Case cases[] = {
      {"untitled, unchanged", false, false, false, {cmdSaveAs}, {cmdSave, cmdRevert, cmdPageSetup, cmdPrint}},
      {"untitled, changed", false, true, false, {cmdSaveAs, cmdSave}, {cmdRevert}},
      {"titled, changed", true, true, false, {cmdSaveAs, cmdSave, cmdRevert}, {cmdPrint}},
      {"titled, unchanged", true, false, false, {cmdSaveAs}, {cmdSave, cmdRevert}},
      {"printable", false, false, true, {cmdSaveAs, cmdPageSetup, cmdPrint}, {cmdSave}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextDoc* doc = c.titled ? SavedDoc("m.txt", "x") : new TextDoc(c.printable, nullptr);
    doc->SetChanged(c.changed);
    // Emptied first, or commands enabled for the case before would count for this one.
    menus.enabled.clear();
    doc->UpdateMenus();
    for (long cmd : c.on) EXPECT_TRUE(menus.Enabled(cmd)) << cmd;
    for (long cmd : c.off) EXPECT_FALSE(menus.Enabled(cmd)) << cmd;
    delete doc;
  }
}

TEST_F(DocTest, ClosingFollowsTheSaveQuestionAndTheSaveOption) {
  struct Case {
    const char* what;
    OSType option;
    bool changed;
    short answer;  // 0: no question expected
    bool closes, saved;
  };
  // Buttons 1, 2 and 3 of the question mean save, don't save and cancel. The question comes only
  // when there are changes and the option is to ask; otherwise the option alone decides.
  const Case cases[] = {
      {"save", kSaveAsk, true, 1, true, true},
      {"don't save", kSaveAsk, true, 2, true, false},
      {"cancel", kSaveAsk, true, 3, false, false},
      {"unchanged never asks", kSaveAsk, false, 0, true, false},
      {"yes saves without asking", kSaveYes, true, 0, true, true},
      {"no discards without asking", kSaveNo, true, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool alive = false;
    TextDoc* doc = SavedDoc("c.txt", "old", &alive);
    if (c.changed) doc->Edit("new");
    // Forgets alerts from earlier cases, so that entry 0 below belongs to this one.
    plat::ClearAlertsShown();
    if (c.answer) plat::PushAlertAnswer(c.answer);
    CDocument::SetSaveOption(c.option);
    // A Close that succeeds deletes the document, so afterwards alive is consulted and doc is
    // touched only if it is still set.
    const bool closed = doc->Close(false);
    // The option is shared by all documents. It is put back before the checks because a failing
    // ASSERT leaves the function at once.
    CDocument::SetSaveOption(kSaveAsk);
    EXPECT_EQ(closed, c.closes);
    EXPECT_EQ(alive, !c.closes);
    EXPECT_EQ(Contents(folder / "c.txt"), c.saved ? "new" : "old");
    ASSERT_EQ(plat::AlertsShown().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(plat::AlertsShown()[0].alertId, kSaveChangesAlert);
      EXPECT_EQ(plat::AlertsShown()[0].params[0], "c.txt");
      EXPECT_EQ(plat::AlertsShown()[0].params[1], "closing");
    }
    if (alive) delete doc;
  }
}

TEST_F(DocTest, AFailedSaveOnCloseKeepsTheDocumentOpen) {
  bool alive = false;
  TextDoc* doc = SavedDoc("f.txt", "old", &alive);
  doc->Edit("new");
  doc->failSave = true;
  // Button 1 asks for a save, which failSave makes fail. Close must then return false, since
  // deleting the document would lose the only copy of "new".
  plat::PushAlertAnswer(1);
  EXPECT_FALSE(doc->Close(true));
  EXPECT_TRUE(alive);
  // Close(true) words the question for quitting, where Close(false) says "closing".
  EXPECT_EQ(plat::AlertsShown().at(0).params[1], "quitting");
  delete doc;
}

TEST_F(DocTest, SaveTypeMustBeOneTheApplicationOffers) {
  struct Case {
    short count;
    std::initializer_list<OSType> types;
    OSType asked;
    short code;
  };
  // A count of -1 accepts any type and 0 accepts none. Otherwise only the first count entries are
  // offered: in the last row "TEXT" is listed second but the count is 1, so it is refused.
  const Case cases[] = {
      {-1, {}, FourCC("TEXT"), 0},
      {0, {}, FourCC("TEXT"), plat::errAEWrongDataType},
      {2, {FourCC("QUOT"), FourCC("TEXT")}, FourCC("TEXT"), 0},
      {2, {FourCC("QUOT"), FourCC("TEXT")}, FourCC("PICT"), plat::errAEWrongDataType},
      {1, {FourCC("QUOT"), FourCC("TEXT")}, FourCC("TEXT"), plat::errAEWrongDataType},
  };
  for (const Case& c : cases) {
    docApp->SetFileTypes(c.count, c.types);
    TextDoc doc(false, nullptr);
    EXPECT_EQ(CodeOf([&] { doc.SetSaveType(c.asked); }), c.code) << c.count;
    // A refused type leaves the save type at 0, as it was in the new document.
    EXPECT_EQ(doc.GetSaveType(), c.code ? 0u : c.asked);
  }
}

TEST_F(DocTest, PageCountAbove999Fails) {
  struct Case {
    short pages;
    short code;
  };
  const Case cases[] = {{1, 0}, {999, 0}, {1000, kTooManyPages}};
  for (const Case& c : cases) {
    TextDoc doc(true, nullptr);
    doc.pagesDown = c.pages;
    // The -1 is not a possible page count, so a call that returned without setting the result
    // would show.
    short count = -1;
    EXPECT_EQ(CodeOf([&] { count = doc.PageCount(); }), c.code) << c.pages;
    if (!c.code) {
      EXPECT_EQ(count, c.pages);
    }
  }
  TextDoc unprintable(false, nullptr);
  EXPECT_EQ(unprintable.PageCount(), 0);
}

TEST_F(DocTest, AboutToPrintOrdersTheRangeAndCutsItToThePages) {
  TextDoc doc(true, nullptr);
  doc.pagesDown = 3;
  short first = 9, last = 2;
  // The range 9 to 2 is first put in order as 2 to 9, and its end is then cut to the three pages,
  // which gives 2 to 3.
  doc.AboutToPrint(&first, &last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 3);
}

TEST_F(DocTest, PrintWritesEveryPageToAPdf) {
  TextDoc* doc = SavedDoc("p.txt", "x");
  delete doc;
  TextDoc printable(true, nullptr);
  printable.pagesDown = 3;
  const fs::path pdf = folder / "out.pdf";
  // The dialog's answer and output path must be set before the command, which asks for them as it
  // runs.
  plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
  printable.DoCommand(cmdPrint);
  // The document notes each page as it is printed, so this checks the order as well as the number.
  EXPECT_EQ(printable.printed, "1 2 3 ");
  EXPECT_EQ(printtest::ReadPdfInfo(pdf).pages, 3);
}

TEST_F(DocTest, NamesThatCouldLeaveTheFolderAreRefused) {
  TextDoc* doc = SavedDoc("n.txt", "x");
  struct Case {
    std::string name;
    short code;
  };
  // The name holding a zero byte is given its length of 3, or it would stop after the a. A name of
  // 256 bytes is one more than a one-byte length can count. The one good name comes last, so the
  // refused ones are all tried on n.txt.
  const Case cases[] = {
      {"../escape", plat::bdNamErr},  {"a/b", plat::bdNamErr},   {".", plat::bdNamErr},
      {"..", plat::bdNamErr},         {"", plat::bdNamErr},      {std::string("a\0b", 3), plat::bdNamErr},
      {std::string(256, 'x'), plat::bdNamErr}, {"renamed.txt", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOf([&] { doc->ChangeNameText(c.name); }), c.code) << c.name.size();
  }
  EXPECT_TRUE(fs::exists(folder / "renamed.txt"));
  EXPECT_FALSE(fs::exists(folder / "n.txt"));
  EXPECT_EQ(fs::directory_iterator(folder) == fs::directory_iterator(), false);
  delete doc;
}

TEST_F(DocTest, ASaveEventToAnotherFileThatFailsLeavesTheDocumentOnItsOwnFile) {
  TextDoc* doc = SavedDoc("own.txt", "old");
  doc->Edit("new");
  doc->failSave = true;
  plat::FSSpec other = SpecOf(folder / "other.txt");
  TestEvent save(FourCC("core"), FourCC("save"));
  save.Put(FourCC("kfil"), plat::typeFSS, &other, sizeof other);
  save.SendTo(doc);
  Str255 name;
  doc->GetName(name);
  // The failed save must leave the document with its old name, and the check after this shows that
  // no partial file stays behind.
  EXPECT_EQ(plat::PStringView(name), "own.txt");
  EXPECT_FALSE(fs::exists(folder / "other.txt"));
  doc->failSave = false;
  // An ordinary save proves where the document is attached: had it moved to the other file,
  // own.txt would still read "old".
  doc->DoCommand(cmdSave);
  EXPECT_EQ(Contents(folder / "own.txt"), "new");
  delete doc;
}

TEST_F(DocTest, CloseEventWithYesSavesToTheNamedFile) {
  bool alive = false;
  TextDoc* doc = SavedDoc("own.txt", "old", &alive);
  doc->Edit("new");
  plat::FSSpec other = SpecOf(folder / "other.txt");
  TestEvent close(FourCC("core"), FourCC("clos"));
  close.PutType(FourCC("savo"), plat::typeEnumerated, kSaveYes).Put(FourCC("kfil"), plat::typeFSS, &other,
                                                                      sizeof other);
  EXPECT_EQ(close.SendTo(doc), 0);
  // The event's close deletes the document, so this test has no delete of its own.
  EXPECT_FALSE(alive);
  EXPECT_EQ(Contents(folder / "other.txt"), "new");
  EXPECT_EQ(Contents(folder / "own.txt"), "old");
  // The yes applied to this one event. Were it to remain in the shared option, the next document
  // closed would be saved without a question.
  EXPECT_EQ(CDocument::GetSaveOption(), kSaveAsk);
}

TEST_F(DocTest, EventErrors) {
  TextDoc* titled = SavedDoc("e.txt", "x");
  TextDoc untitled(false, nullptr);
  untitled.Edit("y");
  TestEvent wrongType(FourCC("core"), FourCC("save"));
  docApp->SetFileTypes(1, {FourCC("TEXT")});
  // The application offers only "TEXT" here, so asking for "PICT" is refused even though the
  // document has a file.
  wrongType.PutType(FourCC("fltp"), typeType, FourCC("PICT"));
  EXPECT_EQ(wrongType.SendTo(titled), plat::errAEWrongDataType);
  TestEvent quietSave(FourCC("core"), FourCC("save"));
  // An untitled document needs a dialog to get a file. With interaction forbidden it cannot ask,
  // so the event is reported as not handled.
  quietSave.NeverInteract();
  EXPECT_EQ(quietSave.SendTo(&untitled), kFailEventNotHandled);
  TestEvent clone(FourCC("core"), FourCC("clon"));
  EXPECT_EQ(clone.SendTo(titled), kFailEventNotHandled);
  delete titled;
}

}  // namespace c_document_test
