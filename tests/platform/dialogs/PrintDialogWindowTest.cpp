#include "DialogFixture.h"

#include "platform/dialogs/PrintDialogWindow.h"
#include "platform/draw/Screen.h"
#include "platform/print/Printing.h"

namespace print_dialog_window_test {

using namespace dialogtest;

// The drawn page-setup and print dialogs on a print session, answered by
// the user's clicks and keys posted when the window shows.
class DrawnPrintDialogs : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetDialogPresentation(DialogPresentation::drawn);
    // One printer, whatever the machine has, unless a case says otherwise.
    SetPrintSpooler({[](std::string* defaultName) {
                       *defaultName = "Office";
                       return std::vector<std::string>{"Office"};
                     },
                     nullptr});
    ASSERT_EQ(PMCreateSession(&session), noErr);
    ASSERT_EQ(PMCreatePageFormat(&format), noErr);
    ASSERT_EQ(PMCreatePrintSettings(&settings), noErr);
    PMSessionDefaultPageFormat(session, format);
    PMSessionDefaultPrintSettings(session, settings);
    // As a document asks: its 4 pages offered, no upper limit.
    PMSetFirstPage(settings, 1);
    PMSetLastPage(settings, 4);
    PMSetPageRange(settings, 1, UInt32(-1));
  }
  void TearDown() override {
    SetPrintSpooler({});
    PMRelease(session);
    PMRelease(format);
    PMRelease(settings);
    DialogTest::TearDown();
  }

  // Clicks a button, radio button or check box: the control's tracking
  // polls the live mouse, so the press is a sample as well as an event.
  void Press(WindowRef w, std::string_view title) {
    ControlRef c = ButtonTitled(w, title);
    ASSERT_NE(c, nullptr) << title;
    const Point at = Global(w, Center(GetControlBounds(c)));
    samples.push_back({at, false});
    ScriptMouse(samples);
    Click(at);
  }

  // Replaces the text of a number field by clicking into it and typing.
  static void Retype(WindowRef w, const Rect& field, std::string_view digits) {
    Click(Global(w, Center(field)));
    for (int i = 0; i < 6; ++i) Key(0x08);
    Type(digits);
  }

  struct Printed {
    bool accepted = false;
    OSStatus error = noErr;
    UInt32 first = 0, last = 0, copies = 0;
  };
  Printed RunPrint() {
    Printed p;
    Boolean accepted = false;
    EXPECT_EQ(PMSessionPrintDialog(session, settings, format, &accepted), noErr);
    p.accepted = accepted;
    p.error = PMSessionError(session);
    PMGetFirstPage(settings, &p.first);
    PMGetLastPage(settings, &p.last);
    PMGetCopies(settings, &p.copies);
    return p;
  }

  std::vector<MouseSample> samples;
  PMPrintSession session = nullptr;
  PMPageFormat format = nullptr;
  PMPrintSettings settings = nullptr;
};

TEST_F(DrawnPrintDialogs, PrintAsksForPagesAndCopies) {
  const PrintDialogLayout l = GetPrintDialogLayout();
  struct Case {
    const char* what;
    std::function<void(WindowRef)> user;
    Printed expected;
  };
  const Case cases[] = {
      {"Print as it stands: all pages, one copy",
       [this](WindowRef w) { Press(w, "Print"); },
       {true, noErr, 1, kPMPrintAllPages, 1}},
      {"pages 2 to 3, two copies, by typing and Return",
       [&](WindowRef w) {
         Retype(w, l.copiesField, "2");
         Retype(w, l.fromField, "2");  // typing a page chooses the range
         Retype(w, l.toField, "3");
         Key(0x0D);
       },
       {true, noErr, 2, 3, 2}},
      {"the range chosen, then All again",
       [&](WindowRef w) {
         Retype(w, l.toField, "2");
         Press(w, "All");
         Press(w, "Print");
       },
       {true, noErr, 1, kPMPrintAllPages, 1}},
      {"Cancel", [this](WindowRef w) { Press(w, "Cancel"); }, {false, kPMCancel, 1, 4, 1}},
      {"Escape", [&](WindowRef w) { Retype(w, l.copiesField, "5"); Key(0x1B); }, {false, kPMCancel, 1, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PMSetFirstPage(settings, 1);
    PMSetLastPage(settings, 4);
    PMSetCopies(settings, 1);
    PMSessionSetError(session, noErr);
    samples.clear();
    SetModalDialogHook([&](WindowRef w) {
      EXPECT_EQ(GetWTitle(w), "Print");
      c.user(w);
    });
    const Printed p = RunPrint();
    EXPECT_EQ(p.accepted, c.expected.accepted);
    EXPECT_EQ(p.error, c.expected.error);
    EXPECT_EQ(p.first, c.expected.first);
    EXPECT_EQ(p.last, c.expected.last);
    EXPECT_EQ(p.copies, c.expected.copies);
    EXPECT_EQ(FrontWindow(), nullptr);
  }
}

TEST_F(DrawnPrintDialogs, ValuesOutOfRangeBeepAndKeepTheDialog) {
  const PrintDialogLayout l = GetPrintDialogLayout();
  SetModalDialogHook([&](WindowRef w) {
    Retype(w, l.copiesField, "0");
    Press(w, "Print");  // refused: no copies
    Retype(w, l.copiesField, "1");
    Retype(w, l.fromField, "3");
    Retype(w, l.toField, "2");
    Press(w, "Print");  // refused: the range ends before it starts
    Retype(w, l.toField, "4");
    Type("x");  // not a digit
    Press(w, "Print");
  });
  const Printed p = RunPrint();
  EXPECT_TRUE(p.accepted);
  EXPECT_EQ(p.first, 3u);
  EXPECT_EQ(p.last, 4u);
  EXPECT_EQ(BeepCount(), 3u);
}

// The destinations offered: the printer when there is one, and always
// "Save as PDF", chosen when there is no printer. Printing to a PDF asks
// for the file through the save dialog, in the folder of the file the
// pages went to last.
TEST_F(DrawnPrintDialogs, SaveAsPdfIsAlwaysOfferedAndChosenWithoutAPrinter) {
  struct Case {
    const char* what;
    std::vector<std::string> printers;
    bool pdfChosen;  // as the dialog opens
  };
  const Case cases[] = {{"no printer", {}, true}, {"a printer", {"Office"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetPrintSpooler({[&c](std::string* defaultName) {
                       if (!c.printers.empty()) *defaultName = c.printers.front();
                       return c.printers;
                     },
                     nullptr});
    PMSessionDefaultPrintSettings(session, settings);
    PMSessionSetError(session, noErr);
    samples.clear();
    std::vector<std::string> shown;
    bool pdfOn = false, printerOn = false, printerActive = true;
    int saveDialogs = 0;
    SetModalDialogHook([&](WindowRef w) {
      shown.push_back(GetWTitle(w));
      if (GetWTitle(w) == "Print") {
        ControlRef pdf = ButtonTitled(w, "Save as PDF");
        ControlRef printer = ButtonTitled(w, c.printers.empty() ? "No printer" : c.printers.front());
        ASSERT_NE(pdf, nullptr);
        ASSERT_NE(printer, nullptr);
        pdfOn = GetControlValue(pdf) != 0;
        printerOn = GetControlValue(printer) != 0;
        printerActive = IsControlActive(printer);
        Rect frame;
        GetWindowBounds(w, kWindowStructureRgn, &frame);
        const auto png = fs::path(::testing::TempDir()) / (std::string("vq-print-dialog-") + (c.printers.empty() ? "no-printer" : "printer") + ".png");
        EXPECT_EQ(SaveScreenPNG(png, frame), noErr);
        if (!pdfOn) Press(w, "Save as PDF");
        Press(w, "Print");
        return;
      }
      // The save dialog: a name typed over the proposed one, whose
      // extension stays, and Return.
      ++saveDialogs;
      Type("out");
      Key(0x0D);
    });
    // The pages went to a PDF in the documents folder before.
    if (c.printers.empty()) PMSessionSetDestination(session, settings, kPMDestinationFile, (docs / "old.pdf").string());
    const Printed p = RunPrint();
    SetModalDialogHook(nullptr);
    EXPECT_TRUE(p.accepted);
    EXPECT_EQ(pdfOn, c.pdfChosen);
    EXPECT_EQ(printerOn, !c.pdfChosen);
    EXPECT_EQ(printerActive, !c.printers.empty()) << "no printer: dimmed";
    EXPECT_EQ(shown, (std::vector<std::string>{"Print", "Save as PDF"}));
    EXPECT_EQ(saveDialogs, 1);
    PMDestinationType type = 0;
    std::string location;
    PMSessionGetDestinationType(session, settings, &type);
    PMSessionGetDestinationLocation(session, settings, &location);
    EXPECT_EQ(type, kPMDestinationFile);
    EXPECT_EQ(fs::path(location), docs / "out.pdf") << "in the folder of the last PDF, or the last dialog's";
    EXPECT_EQ(FrontWindow(), nullptr);
  }
}

TEST_F(DrawnPrintDialogs, APrinterChosenInTheDialogIsWhereThePagesGo) {
  SetPrintSpooler({[](std::string* defaultName) {
                     *defaultName = "Office";
                     return std::vector<std::string>{"Office"};
                   },
                   nullptr});
  PMSessionSetDestination(session, settings, kPMDestinationFile, (docs / "old.pdf").string());
  SetModalDialogHook([this](WindowRef w) {
    EXPECT_EQ(GetControlValue(ButtonTitled(w, "Save as PDF")), 1) << "the file chosen last";
    Press(w, "Office");
    Press(w, "Print");
  });
  const Printed p = RunPrint();
  EXPECT_TRUE(p.accepted);
  PMDestinationType type = 0;
  std::string location;
  PMSessionGetDestinationType(session, settings, &type);
  PMSessionGetDestinationLocation(session, settings, &location);
  EXPECT_EQ(type, kPMDestinationPrinter);
  EXPECT_EQ(location, "Office");
}

TEST_F(DrawnPrintDialogs, PageSetupChoosesPaperOrientationAndScale) {
  const PageSetupDialogLayout l = GetPageSetupDialogLayout();
  SetModalDialogHook([&](WindowRef w) {
    EXPECT_EQ(GetWTitle(w), "Page Setup");
    Press(w, "A4");
    Press(w, "Landscape");
    Retype(w, l.scaleField, "500");
    Press(w, "OK");  // refused: past the largest scale
    Retype(w, l.scaleField, "50");
    Press(w, "OK");
  });
  Boolean accepted = false;
  ASSERT_EQ(PMSessionPageSetupDialog(session, format, &accepted), noErr);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(BeepCount(), 1u);
  PMOrientation o = 0;
  double scale = 0;
  PMGetOrientation(format, &o);
  PMGetScale(format, &scale);
  EXPECT_EQ(o, kPMLandscape);
  EXPECT_EQ(scale, 50);
  // A4 on its side at half size: twice the paper's height across.
  PMRect paper;
  PMGetAdjustedPaperRect(format, &paper);
  EXPECT_NEAR(paper.right - paper.left, 841.89 * 2, 1);
  EXPECT_NEAR(paper.bottom - paper.top, 595.28 * 2, 1);
}

TEST_F(DrawnPrintDialogs, CancelledPageSetupChangesNothing) {
  SetModalDialogHook([this](WindowRef w) {
    Press(w, "Landscape");
    Key('.', cmdKey);
  });
  Boolean accepted = true;
  ASSERT_EQ(PMSessionPageSetupDialog(session, format, &accepted), noErr);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(PMSessionError(session), kPMCancel);
  PMOrientation o = 0;
  PMGetOrientation(format, &o);
  EXPECT_EQ(o, kPMPortrait);
}

}  // namespace print_dialog_window_test
