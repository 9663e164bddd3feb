/*
 * Drives CPrinter through whole print jobs and checks which pages were cut, which were drawn, and
 * what reached the spooler or a PDF. A surface double plays the printed document: the printer asks
 * it for a page range, has it draw page by page, and the double notes each call for the test to
 * compare. The fixture replaces the print spooler with one that copies the finished PDF into a
 * temporary folder. Dialog answers are scripted, skipped by refusing interaction, or, in the last
 * test, typed into a drawn window. Script, spooler and dialog settings are global to the platform,
 * so tests must put them back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/documents/CPrintable.h"
#include "framework/documents/CPrinter.h"
#include "platform/clock/Ticks.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/ModalDialog.h"
#include "platform/dialogs/PrintDialogWindow.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Windows.h"
#include "platform/memory/Memory.h"
#include "tests/framework/documents/DocTestSupport.h"
#include "tests/platform/print/PrintFixture.h"

namespace c_printer_test {

namespace fs = std::filesystem;

// Stands in for a document whose pane is a surface of `width` × `height`
// points, cut into pages as a panorama cuts itself.
class SurfaceDouble : public CPrintable {
 public:
  // The printer is not passed in, because the printer's own constructor needs this object first;
  // MakePrinter fills the pointer in, and nothing here that uses it may run before that.
  SurfaceDouble(long width, long height) : width(width), height(height) {}

  // Needs a page rectangle with a size above zero, since it divides by both sides.
  void Paginate() override {
    ++paginations;
    Rect paper, page;
    short hRes = 0, vRes = 0;
    printer->GetPageInfo(&paper, &page, &hRes, &vRes);
    const short pw = short(page.right - page.left), ph = short(page.bottom - page.top);
    // Rounds up without giving an exact fit an extra strip. On a page 720 high, a surface of 1500
    // gives 1499 / 720 + 1 = 3 rows, while one of 720 gives 719 / 720 + 1 = 1. Rows are passed
    // first, then columns.
    printer->SetStrips(short((height - 1) / ph + 1), short((width - 1) / pw + 1));
    printer->SetAllStripWidths(pw);
    printer->SetAllStripHeights(ph);
  }
  // The range arrives as the user or the default chose it and is kept untrimmed in asked. The last
  // page is then lowered to the number of pages there are: 9999 becomes 6 for 3 rows by 2 columns.
  // The first page is left alone.
  void AboutToPrint(short* first, short* last) override {
    asked = {*first, *last};
    // As a document counts its pages: cutting them first when needed.
    if (!printer->HavePagination()) Paginate();
    short rows = 0, columns = 0;
    printer->GetStripCount(&rows, &columns);
    if (*last > rows * columns) *last = short(rows * columns);
  }
  // The page is recorded before the failure is raised, so a page that fails still shows up in
  // printed. The port bounds noted are those of the last page that got past that point.
  void PrintPageOfDoc(short page) override {
    printed.push_back(page);
    if (page == failOnPage) Failure(plat::ioErr, 0);
    portBounds = plat::GetPortBounds(plat::GetPort());
    const Rect mark{0, 0, 10, 10};
    plat::PaintRect(&mark);
  }
  void DonePrinting() override { ++done; }

  // Not owned. The printer in turn holds a pointer to this object, so tests declare the double
  // first and it is destroyed last.
  CPrinter* printer = nullptr;
  long width, height;
  int paginations = 0;
  std::vector<short> asked;
  std::vector<short> printed;
  Rect portBounds{};
  int done = 0;
  // Pages count from 1, so 0 matches none and no failure is raised.
  short failOnPage = 0;
};

// An application that lets the user be asked, or not, whatever it handles.
class InteractionApp : public CApplication {
 public:
  // Answers with the flag, whatever the argument says, so a test decides whether printing may
  // bring up its dialog.
  bool RequestInteraction(bool) override { return allowed; }
  bool allowed = true;
};

// Keeps all the output of a test in one temporary folder and starts without an application object.
// A test that needs interaction allowed or refused calls AllowInteraction before it prints.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
    // holds the real folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "vq-printer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // One printer, "Office"; what is handed to it is kept for pdfinfo.
    plat::SetPrintSpooler({[](std::string* defaultName) {
                             *defaultName = "Office";
                             return std::vector<std::string>{"Office"};
                           },
                           [this](const std::string& printer, const fs::path& pdf, const std::string&,
                                  plat::UInt32) {
                             printedTo = printer;
                             fs::copy_file(pdf, folder / "spooled.pdf", fs::copy_options::overwrite_existing);
                             return plat::OSStatus(plat::noErr);
                           }});
  }
  void TearDown() override {
    app.reset();
    plat::ClearPrintScript();
    // The installed functions capture the fixture, so they are dropped before it is destroyed.
    plat::SetPrintSpooler({});
    // The error code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // Makes the application on the first call; later calls change the answer of the same object,
  // which lets a table of cases switch it back and forth.
  void AllowInteraction(bool allowed) {
    if (!app) app = std::make_unique<InteractionApp>();
    app->allowed = allowed;
  }

  // Ties the two objects together in the order they need: the printer is built around the
  // document, then the document learns its printer. With no record the printer starts from its
  // default page setup.
  std::unique_ptr<CPrinter> MakePrinter(SurfaceDouble& doc, Handle record = nullptr) {
    auto printer = std::make_unique<CPrinter>(&doc, record);
    doc.printer = printer.get();
    return printer;
  }

  // A stored page setup: 72 dots an inch, printable area 36 points in.
  static Handle StoredRecord(short paperWidth, short paperHeight) {
    Handle h = plat::NewHandle(plat::kOldPrintRecordSize);
    // Fields that are not set below must read as zero, since a new block's contents cannot be
    // relied on.
    std::memset(*h, 0, plat::kOldPrintRecordSize);
    // Stores the high byte first, whatever the machine's own order. 792 is 0x0318 and becomes 03
    // 18; -36 becomes FF DC.
    auto put = [&](int offset, short value) {
      (*h)[offset] = char(std::uint16_t(value) >> 8);
      (*h)[offset + 1] = char(value & 0xFF);
    };
    put(0, 8);  // version
    put(4, 72);
    put(6, 72);
    const short m = 36;
    // Both rectangles run top, left, bottom, right, with their origin at the corner of the
    // printable area. For paper of 612 by 792 the page is 0, 0, 720, 540 and the paper -36, -36,
    // 756, 576.
    const short page[] = {0, 0, short(paperHeight - 2 * m), short(paperWidth - 2 * m)};
    const short paper[] = {-m, -m, short(paperHeight - m), short(paperWidth - m)};
    for (int i = 0; i < 4; ++i) {
      // Each rectangle takes eight bytes, so the page fills offsets 8 to 15 and the paper 16 to
      // 23.
      put(8 + 2 * i, page[i]);
      put(16 + 2 * i, paper[i]);
    }
    (*h)[100] = 0x5A;  // a reserved byte another program left there
    // The caller owns the block until it hands it to a printer.
    return h;
  }

  fs::path folder;
  std::unique_ptr<InteractionApp> app;  // none until a test says whether the user may be asked
  std::string printedTo;
};

// The same page number lands on different strips in the two directions. With 2 rows and 3 columns,
// page 4 is row 2, column 2 when counting down the columns, but row 2, column 1 when counting
// along the rows.
TEST_F(PrinterTest, PagesFollowThePrintDirection) {
  SurfaceDouble doc(1000, 1000);
  auto printer = MakePrinter(doc);
  EXPECT_EQ(printer->GetPrintDir(), kPrintColumnByColumn);
  printer->SetStrips(2, 3);
  struct Case {
    long direction;
    short page, row, column;
  };
  const Case cases[] = {
      {kPrintColumnByColumn, 1, 1, 1}, {kPrintColumnByColumn, 2, 2, 1}, {kPrintColumnByColumn, 3, 1, 2},
      {kPrintColumnByColumn, 4, 2, 2}, {kPrintColumnByColumn, 6, 2, 3}, {kPrintRowByRow, 1, 1, 1},
      {kPrintRowByRow, 3, 1, 3},       {kPrintRowByRow, 4, 2, 1},       {kPrintRowByRow, 6, 2, 3},
  };
  for (const Case& c : cases) {
    // The direction is changed on a printer that already has strips, so the mapping has to follow
    // the current setting and not the one in force when the strips were set.
    printer->SetPrintDir(c.direction);
    short row = 0, column = 0;
    printer->PageNumToStrips(c.page, &row, &column);
    EXPECT_EQ(row, c.row) << "direction " << c.direction << " page " << c.page;
    EXPECT_EQ(column, c.column) << "direction " << c.direction << " page " << c.page;
  }
  // Without strips there is no page, and no division by zero.
  printer->ResetPagination();
  EXPECT_FALSE(printer->HavePagination());
  // Starting from 9 shows that the zeros were written by the call and were not there before it.
  short row = 9, column = 9;
  printer->PageNumToStrips(4, &row, &column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
}

// Strips lie edge to edge, so moving one break changes the size of its own strip and shifts those
// after it. The steps build on each other: each expected area depends on the breaks and widths set
// earlier in the test.
TEST_F(PrinterTest, StripsAndPageBreaks) {
  SurfaceDouble doc(1000, 1000);
  auto printer = MakePrinter(doc);
  printer->SetStrips(2, 3);  // the default page is 540 × 720
  ASSERT_TRUE(printer->HavePagination());

  // Moves the far edge of column 2 from 1080 to 1000. Column 2 shrinks to 460 points, and column 3
  // keeps its 540 and now spans 1000 to 1540.
  printer->SetHorizPageBreak(2, 1000);
  struct Case {
    short page;
    LongRect area;  // top, left, bottom, right
  };
  // Column by column: page 5 is row 1, column 3.
  const Case cases[] = {
      {1, {0, 0, 720, 540}},
      {2, {720, 0, 1440, 540}},
      {3, {0, 540, 720, 1000}},
      {5, {0, 1000, 720, 1540}},
  };
  for (const Case& c : cases) {
    LongRect area;
    printer->GetPageArea(c.page, &area);
    EXPECT_TRUE(EqualLongRect(&area, &c.area))
        << "page " << c.page << ": " << area.top << "," << area.left << "," << area.bottom << "," << area.right;
  }

  // Asking for column 5 when there are 3 gives 4, not 5, with no gap filled in. The new column
  // starts where column 3 ends, so it spans 1540 to 1840.
  printer->SetStripWidth(5, 300);  // past the last column: appends one
  // Ends row 2 at 1000, which leaves it 280 points high, from 720 on.
  printer->SetVertPageBreak(2, 1000);
  short rows = 0, columns = 0;
  printer->GetStripCount(&rows, &columns);
  EXPECT_EQ(columns, 4);
  EXPECT_EQ(rows, 2);
  printer->SetPrintDir(kPrintRowByRow);
  LongRect area;
  printer->GetPageArea(8, &area);  // row 2, column 4
  const LongRect expected{720, 1540, 1000, 1840};
  EXPECT_TRUE(EqualLongRect(&area, &expected)) << area.top << "," << area.left << "," << area.bottom << ","
                                               << area.right;

  // Setting all sizes overrides the single breaks made above but keeps the count of strips. Page
  // 8, at row 2 and column 4, therefore starts at 3 × 100 across and 1 × 50 down.
  printer->SetAllStripWidths(100);
  printer->SetAllStripHeights(50);
  printer->GetPageArea(8, &area);
  const LongRect even{50, 300, 100, 400};
  EXPECT_TRUE(EqualLongRect(&area, &even));
  printer->GetStripCount(&rows, &columns);
  EXPECT_EQ(columns, 4);
  EXPECT_EQ(rows, 2);
}

// With no dialog to name a range the printer offers pages 1 to 9999, and it is the document that
// cuts this down to its 6 pages. The drawing port covers the printable area of 540 by 720, while
// the PDF page has the full paper size.
TEST_F(PrinterTest, PrintingWithoutInteractionAsksForPagesOneTo9999) {
  AllowInteraction(false);
  SurfaceDouble doc(1000, 1500);  // 2 pages across, 3 down on 540 × 720
  auto printer = MakePrinter(doc);
  printer->DoPrint();
  EXPECT_EQ(doc.asked, (std::vector<short>{1, 9999}));
  EXPECT_EQ(doc.printed, (std::vector<short>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(doc.portBounds, (Rect{0, 0, 720, 540}));
  EXPECT_EQ(doc.done, 1);
  EXPECT_EQ(printedTo, "Office");
  const auto info = printtest::ReadPdfInfo(folder / "spooled.pdf");
  EXPECT_EQ(info.pages, 6);
  EXPECT_EQ(info.pageSize, "612 x 792 pts");
}

// The scripted answer stands for the user: pages 2 to 4 lie within the document's 6 and pass
// through unchanged. As the job goes to a named file, the spooler is not called and printedTo
// stays empty.
TEST_F(PrinterTest, ThePrintDialogChoosesPagesAndAFile) {
  SurfaceDouble doc(1000, 1500);
  auto printer = MakePrinter(doc);
  const fs::path pdf = folder / "Price list.pdf";
  plat::ScriptPrintDialog({.accept = true, .firstPage = 2, .lastPage = 4, .pdfPath = pdf.string()});
  printer->DoPrint();
  EXPECT_TRUE(printer->GetPrintAccepted());
  EXPECT_EQ(doc.asked, (std::vector<short>{2, 4}));
  EXPECT_EQ(doc.printed, (std::vector<short>{2, 3, 4}));
  EXPECT_EQ(doc.done, 1);
  const auto info = printtest::ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 3);
  EXPECT_EQ(info.pageSize, "612 x 792 pts");
  EXPECT_TRUE(printedTo.empty());
}

// A cancel comes out as code 0, while a drawing failure keeps its own code. DonePrinting is called
// once when pages had begun, and not at all when the dialog itself was cancelled, because the
// document was then not yet involved in printing.
TEST_F(PrinterTest, CancelsAreQuietAndFailuresStillEndPrinting) {
  struct Case {
    const char* what;
    bool interactive;
    std::function<void()> script;
    short failOnPage;
    short code;
    std::vector<short> printed;
    int done;
  };
  const Case cases[] = {
      {"cancel in the dialog", true, [] { plat::ScriptPrintDialog({.accept = false}); }, 0, 0, {}, 0},
      {"cancel as page 3 begins", false, [] { plat::ScriptPrintCancel(3); }, 0, 0, {1, 2}, 1},
      {"a page fails to draw", false, [] {}, 2, plat::ioErr, {1, 2}, 1},
  };
  for (const Case& c : cases) {
    AllowInteraction(c.interactive);
    SurfaceDouble doc(1000, 1500);
    doc.failOnPage = c.failOnPage;
    auto printer = MakePrinter(doc);
    // Clears what an earlier case scripted, so a leftover cancel cannot end this case's job.
    plat::ClearPrintScript();
    c.script();
    // Without this, a file left by an earlier job could be mistaken for output of the present
    // case.
    fs::remove(folder / "spooled.pdf");
    EXPECT_EQ(CodeOf([&] { printer->DoPrint(); }), c.code) << c.what;
    EXPECT_EQ(doc.printed, c.printed) << c.what;
    EXPECT_EQ(doc.done, c.done) << c.what;
    EXPECT_FALSE(fs::exists(folder / "spooled.pdf")) << c.what;  // nothing reached the printer
    EXPECT_EQ(printer->GetPrintError(), kPrintNoSession) << c.what;  // the session was closed
  }
}

// A stored setup must come back byte for byte, including the reserved byte whose meaning the
// printer does not know. The page rectangle is also read through the printer, which shows that the
// high-byte-first values were understood and not just carried along.
TEST_F(PrinterTest, TheStoredRecordKeepsItsByteOrder) {
  struct Case {
    short paperWidth, paperHeight;
    Rect page;
  };
  const Case cases[] = {
      {612, 792, {0, 0, 720, 540}},
      {792, 612, {0, 0, 540, 720}},  // landscape
  };
  for (const Case& c : cases) {
    SurfaceDouble doc(100, 100);
    Handle stored = StoredRecord(c.paperWidth, c.paperHeight);
    // The comparison needs its own copy, made before the printer takes the original.
    Handle copy = plat::HandToHand(stored);
    auto printer = MakePrinter(doc, stored);  // takes the record over
    Rect paper, page;
    short hRes = 0, vRes = 0;
    printer->GetPageInfo(&paper, &page, &hRes, &vRes);
    EXPECT_EQ(page, c.page);
    EXPECT_EQ(hRes, 72);
    EXPECT_EQ(vRes, 72);
    Handle back = printer->GetOldPrintRecord();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(plat::GetHandleSize(back), plat::Size(plat::kOldPrintRecordSize));
    EXPECT_EQ(std::memcmp(*back, *copy, plat::kOldPrintRecordSize), 0) << c.paperWidth;
    plat::DisposeHandle(copy);
  }
}

// The block is refused in the constructor, with a different code for each reason: 10 bytes are too
// few for a record, and a full-sized record with an empty page rectangle describes no usable page.
TEST_F(PrinterTest, ARecordThePlatformCannotUseMakesNoPrinter) {
  SurfaceDouble doc(100, 100);
  Handle cut = plat::NewHandle(10);
  std::memset(*cut, 0, 10);
  EXPECT_EQ(CodeOf([&] { CPrinter printer(&doc, cut); }), plat::paramErr);
  Handle noPage = StoredRecord(612, 792);
  // Overwrites offsets 8 to 15, the four page values, and leaves the paper rectangle as it was.
  std::memset(*noPage + 8, 0, 8);  // an empty page rectangle
  EXPECT_EQ(CodeOf([&] { CPrinter printer(&doc, noPage); }), plat::kPMInvalidPageFormat);
}

// An accepted setup throws the old pages away, as they were cut for another page size. The later
// print then cuts new ones: on landscape pages of 720 by 540, a surface of 1000 by 500 needs 2
// columns and 1 row. Had the single strip set at the start survived, one page would have been
// printed.
TEST_F(PrinterTest, PageSetupIsKeptWhenPrintingWithoutInteraction) {
  SurfaceDouble doc(1000, 500);
  auto printer = MakePrinter(doc);
  printer->SetStrips(1, 1);
  plat::ScriptPageSetupDialog({.accept = false});
  EXPECT_FALSE(printer->DoPageSetup());
  EXPECT_TRUE(printer->HavePagination());  // a cancel keeps the pages
  plat::ScriptPageSetupDialog({.accept = true, .orientation = plat::kPMLandscape});
  EXPECT_TRUE(printer->DoPageSetup());
  EXPECT_FALSE(printer->HavePagination());

  AllowInteraction(false);
  printer->DoPrint();
  EXPECT_EQ(doc.printed, (std::vector<short>{1, 2}));  // 1000 wide on 720-wide pages
  EXPECT_EQ(doc.portBounds, (Rect{0, 0, 540, 720}));
  const auto info = printtest::ReadPdfInfo(folder / "spooled.pdf");
  EXPECT_EQ(info.pages, 2);
  EXPECT_EQ(info.pageSize, "792 x 612 pts");
}

// Runs the dialog as a real window and feeds it mouse and key events, so the whole path from typed
// digits to printed pages is covered without a scripted answer.
TEST_F(PrinterTest, WithADisplayThePrintDialogIsDrawnForTheUser) {
  plat::UseManualClock(true);
  plat::InitScreen(800, 600);
  plat::InitWindows();
  plat::SetDialogPresentation(plat::DialogPresentation::drawn);
  AllowInteraction(true);
  // Mouse events carry screen positions while the dialog layout is relative to the window's
  // content, so the content's top left corner is added.
  auto global = [](plat::WindowRef w, Point local) {
    Rect content;
    plat::GetWindowBounds(w, plat::kWindowContentRgn, &content);
    return Point{short(content.top + local.v), short(content.left + local.h)};
  };
  // Events are queued here, not handled, and the dialog takes them in the order they were posted.
  // A click needs both halves at the same place.
  auto click = [](Point at) {
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseDown, .where = at});
    plat::PostEvent({.eventClass = plat::kEventClassMouse, .kind = plat::kEventMouseUp, .where = at});
  };
  auto key = [](char c) {
    plat::PostEvent({.eventClass = plat::kEventClassKeyboard, .kind = plat::kEventRawKeyDown,
                     .character = plat::UInt32(c)});
  };
  // Types into a number field, as the user does.
  auto retype = [&](plat::WindowRef w, const Rect& field, const char* digits) {
    click(global(w, {short((field.top + field.bottom) / 2), short((field.left + field.right) / 2)}));
    // Backspaces clear up to six characters of the number already in the field; otherwise the new
    // digits would join the old ones.
    for (int i = 0; i < 6; ++i) key(0x08);
    for (const char* d = digits; *d; ++d) key(*d);
  };
  struct Case {
    const char* what;
    std::function<void(plat::WindowRef)> user;
    std::vector<short> printed;
    bool spooled;
  };
  const plat::PrintDialogLayout l = plat::GetPrintDialogLayout();
  // The actions capture the helpers and the layout by reference, so those must stay in scope for
  // as long as the cases run.
  const Case cases[] = {
      {"pages 2 to 3, by typing and Return",
       [&](plat::WindowRef w) {
         retype(w, l.fromField, "2");
         retype(w, l.toField, "3");
         key(0x0D);
       },
       {2, 3}, true},
      {"Escape cancels: nothing printed, nothing raised", [&](plat::WindowRef) { key(0x1B); }, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SurfaceDouble doc(1000, 1500);
    auto printer = MakePrinter(doc);
    fs::remove(folder / "spooled.pdf");
    std::string title;
    // Called with the dialog's window while DoPrint is running, which is the moment when the
    // case's input can be aimed at it. It captures locals of this pass by reference, so each pass
    // installs its own hook and the last one is removed after the loop.
    plat::SetModalDialogHook([&](plat::WindowRef w) {
      title = plat::GetWTitle(w);
      c.user(w);
    });
    EXPECT_EQ(CodeOf([&] { printer->DoPrint(); }), 0);
    EXPECT_EQ(title, "Print");
    EXPECT_EQ(doc.printed, c.printed);
    EXPECT_EQ(fs::exists(folder / "spooled.pdf"), c.spooled);
    EXPECT_EQ(plat::FrontWindow(), nullptr) << "the dialog is gone";
  }
  // Hook, presentation, windows, event queue, screen and clock outlive the test, so they are put
  // back here. Otherwise a later print test would get a drawn dialog and no one to answer it.
  plat::SetModalDialogHook(nullptr);
  plat::SetDialogPresentation(plat::DialogPresentation::automatic);
  plat::InitWindows();
  plat::FlushEvents();
  plat::DisposeScreen();
  plat::UseManualClock(false);
}

}  // namespace c_printer_test
