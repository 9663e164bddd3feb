/*
 * Runs the print and page setup dialogs on scripted answers and checks what reaches the settings,
 * the page format and the session. Answers are queued before the dialog call that uses them, and
 * each dialog takes the next one. Cancelling is not a failed call: the dialog returns noErr,
 * clears the accepted flag and leaves kPMCancel as the session's error. With no printer, accepting
 * leads on to the save dialog, which has a script of its own.
 */
#include "PrintFixture.h"

#include "platform/dialogs/StandardFile.h"

namespace print_dialogs_test {

using namespace plat;

class PrintDialogs : public printtest::PrintTest {};

TEST_F(PrintDialogs, CancelGivesTheCancelErrorAndChangesNothing) {
  ScriptPrintDialog({.accept = false, .firstPage = 3, .lastPage = 4, .copies = 2});
  Boolean accepted = true;
  ASSERT_EQ(PMSessionPrintDialog(session, settings, format, &accepted), noErr);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(PMSessionError(session), kPMCancel);
  UInt32 first = 0, copies = 0;
  PMGetFirstPage(settings, &first);
  PMGetCopies(settings, &copies);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(copies, 1u);

  // The first cancel is still recorded on the session, so it is cleared to make sure the next
  // kPMCancel comes from the page setup dialog.
  PMSessionSetError(session, noErr);
  ScriptPageSetupDialog({.accept = false, .orientation = kPMLandscape});
  ASSERT_EQ(PMSessionPageSetupDialog(session, format, &accepted), noErr);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(PMSessionError(session), kPMCancel);
  PMOrientation o = 0;
  PMGetOrientation(format, &o);
  EXPECT_EQ(o, kPMPortrait);
  EXPECT_EQ(ScriptedPrintAnswersLeft(), 0u);
}

TEST_F(PrintDialogs, AnswersSetTheRangeWithinWhatIsAllowed) {
  // A printer, so an answer as it stands prints there (without one the
  // dialog asks for a PDF file).
  SetPrintSpooler({[](std::string* defaultName) {
                     *defaultName = "Office";
                     return std::vector<std::string>{"Office"};
                   },
                   nullptr});
  struct Case {
    UInt32 minPage, maxPage;
    PrintDialogAnswer answer;
    UInt32 first, last, copies;
  };
  // With pages 1 to 4 allowed, a last page of 9 is cut to 4. A last page of 2 after a first page
  // of 6 is raised to 6, giving one page. Copies not given stay at 1.
  const Case cases[] = {
      {1, kPMPrintAllPages, {.firstPage = 2, .lastPage = 5, .copies = 3}, 2, 5, 3},
      {1, 4, {.firstPage = 2, .lastPage = 9}, 2, 4, 1},
      {1, kPMPrintAllPages, {.firstPage = 6, .lastPage = 2}, 6, 6, 1},
      {1, kPMPrintAllPages, {}, 1, kPMPrintAllPages, 1},  // accepted as it stands
  };
  for (const Case& c : cases) {
    // The settings are shared by the cases, so the range and copies of the one before have to be
    // put back first.
    PMSessionDefaultPrintSettings(session, settings);
    ASSERT_EQ(PMSetPageRange(settings, c.minPage, c.maxPage), noErr);
    ScriptPrintDialog(c.answer);
    Boolean accepted = false;
    ASSERT_EQ(PMSessionPrintDialog(session, settings, format, &accepted), noErr);
    EXPECT_TRUE(accepted);
    UInt32 first = 0, last = 0, copies = 0;
    PMGetFirstPage(settings, &first);
    PMGetLastPage(settings, &last);
    PMGetCopies(settings, &copies);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(copies, c.copies);
  }
  // Without a script the dialog is accepted with the settings as they are.
  Boolean accepted = false;
  EXPECT_EQ(PMSessionPrintDialog(session, settings, format, &accepted), noErr);
  EXPECT_TRUE(accepted);
  SetPrintSpooler({});
}

// Without a printer, an answer that names no file asks for the PDF file
// through the save dialog; its cancel cancels printing.
TEST_F(PrintDialogs, WithoutAPrinterTheAnswerAsItStandsSavesAPdf) {
  printtest::UseNoPrinters();
  const auto pdf = folder / "asked.pdf";
  struct Case {
    FileDialogAnswer file;
    bool accepted;
  };
  for (const Case& c : {Case{FileDialogAnswer::Choose(pdf), true}, Case{FileDialogAnswer::Cancel(), false}}) {
    SCOPED_TRACE(c.accepted);
    // The first case leaves a file as the destination, and the second expects to find the printer
    // there, so the defaults are restored each time.
    PMSessionDefaultPrintSettings(session, settings);
    PMSessionSetError(session, noErr);
    // No print dialog answer is queued, so that dialog is accepted as it stands and this answer
    // goes to the save dialog after it.
    PushFileDialogAnswer(c.file);
    Boolean accepted = !c.accepted;
    ASSERT_EQ(PMSessionPrintDialog(session, settings, format, &accepted), noErr);
    EXPECT_EQ(bool(accepted), c.accepted);
    PMDestinationType type = 0;
    std::string location;
    PMSessionGetDestinationType(session, settings, &type);
    PMSessionGetDestinationLocation(session, settings, &location);
    EXPECT_EQ(type, c.accepted ? kPMDestinationFile : kPMDestinationPrinter);
    if (c.accepted) {
      EXPECT_EQ(std::filesystem::path(location), pdf);
    }
    EXPECT_EQ(PMSessionError(session), c.accepted ? noErr : OSStatus(kPMCancel));
  }
  // The fixture's TearDown clears the print script but not this one, so an unused answer could
  // otherwise reach a later test.
  ClearFileDialogScript();
  SetPrintSpooler({});
}

TEST_F(PrintDialogs, SavingAsPdfFromThePrintDialog) {
  const auto pdf = folder / "chosen.pdf";
  // An answer that names a path needs no save dialog. The pages printed below go to that file
  // without any call to ToFile.
  ScriptPrintDialog({.pdfPath = pdf.string()});
  Boolean accepted = false;
  ASSERT_EQ(PMSessionPrintDialog(session, settings, format, &accepted), noErr);
  PMDestinationType type = 0;
  PMSessionGetDestinationType(session, settings, &type);
  EXPECT_EQ(type, kPMDestinationFile);
  ASSERT_EQ(PrintPages(2), noErr);
  EXPECT_EQ(printtest::ReadPdfInfo(pdf).pages, 2);
}

TEST_F(PrintDialogs, PageSetupChangesTheLayout) {
  ScriptPageSetupDialog({.orientation = kPMLandscape, .scale = 200});
  ScriptPageSetupDialog({.scale = 5});  // a scale the format refuses changes nothing
  Boolean accepted = false;
  ASSERT_EQ(PMSessionPageSetupDialog(session, format, &accepted), noErr);
  EXPECT_TRUE(accepted);
  PMRect page;
  PMGetAdjustedPageRect(format, &page);
  // Landscape Letter has a page 540 high and 720 wide; at 200 percent it holds half as many units
  // each way, 270 by 360.
  EXPECT_EQ(page, (PMRect{0, 0, 270, 360}));
  // This call takes the second answer. A refused value comes back as the call's own result, unlike
  // a cancel, and the scale of 200 from the first answer stays.
  EXPECT_EQ(PMSessionPageSetupDialog(session, format, &accepted), kPMValueOutOfRange);
  EXPECT_FALSE(accepted);
  double scale = 0;
  PMGetScale(format, &scale);
  EXPECT_EQ(scale, 200);
}

}  // namespace print_dialogs_test
