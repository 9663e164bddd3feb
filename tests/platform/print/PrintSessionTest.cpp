/*
 * Runs whole print jobs through a session and checks both the calls' results and what was printed.
 * A job begins a document, begins and ends its pages in turn and ends the document; PrintPages in
 * the fixture does this and returns the result of the last step. The settings decide whether the
 * finished PDF stays as a file or goes to the spooler, which the tests replace with functions of
 * their own. Output is read back with pdfinfo, pdftotext and pdftoppm, so those tools must be
 * installed. Errors are also kept on the session, where a cancel during printing can be seen
 * although the job itself returns noErr.
 */
#include <cairo.h>

#include "PrintFixture.h"
#include "platform/controls/Controls.h"
#include "platform/draw/Draw.h"

namespace print_session_test {

using namespace plat;
using printtest::ReadPdfInfo;

class Printing : public printtest::PrintTest {};

TEST_F(Printing, DefaultsAreLetterAtSeventyTwo) {
  PMRect paper, page;
  PMResolution res;
  ASSERT_EQ(PMGetAdjustedPaperRect(format, &paper), noErr);
  ASSERT_EQ(PMGetAdjustedPageRect(format, &page), noErr);
  ASSERT_EQ(PMGetResolution(format, &res), noErr);
  // The origin is the corner of the printable page, so the paper starts at minus the 36-point
  // margin: -36 to 756 is 792 high, and -36 to 576 is 612 wide.
  EXPECT_EQ(paper, (PMRect{-36, -36, 756, 576}));
  EXPECT_EQ(page, (PMRect{0, 0, 720, 540}));
  EXPECT_EQ(res.hRes, 72);
  EXPECT_EQ(res.vRes, 72);
  UInt32 first = 0, last = 0, copies = 0;
  PMGetFirstPage(settings, &first);
  PMGetLastPage(settings, &last);
  PMGetCopies(settings, &copies);
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(last, kPMPrintAllPages);
  EXPECT_EQ(copies, 1u);
}

TEST_F(Printing, PagesOfTheChosenSizeInAPdf) {
  struct Case {
    double width, height;
    PMOrientation orientation;
    double scale;
    int pages;
    const char* size;
    PMRect page;  // the adjusted page rectangle the program lays out in
  };
  // Rectangles are top, left, bottom, right. Paper 500 wide and 400 high loses 36 points on each
  // side, leaving 328 high and 428 wide. At 50 percent the 720 by 540 page holds 1440 by 1080
  // units, while the sheet in the PDF keeps its size.
  const Case cases[] = {
      {500, 400, kPMPortrait, 100, 3, "500 x 400 pts", {0, 0, 328, 428}},
      {612, 792, kPMLandscape, 100, 2, "792 x 612 pts", {0, 0, 540, 720}},
      {612, 792, kPMPortrait, 50, 1, "612 x 792 pts", {0, 0, 1440, 1080}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // One format serves all the cases, so each sets size, orientation and scale, and nothing
    // carries over from the one before.
    ASSERT_EQ(PMSetPaperSize(format, c.width, c.height), noErr);
    ASSERT_EQ(PMSetOrientation(format, c.orientation), noErr);
    ASSERT_EQ(PMSetScale(format, c.scale), noErr);
    PMRect page;
    PMGetAdjustedPageRect(format, &page);
    EXPECT_EQ(page, c.page);
    const auto pdf = ToFile("out" + std::to_string(++n) + ".pdf");
    Rect portSize;
    // The page's port is current only while the callback runs, so its bounds are taken there and
    // compared after the job.
    ASSERT_EQ(PrintPages(c.pages, [&](int) { portSize = GetPortBounds(GetPort()); }), noErr);
    EXPECT_EQ(portSize, (Rect{0, 0, SInt16(c.page.bottom), SInt16(c.page.right)}));
    const auto info = ReadPdfInfo(pdf);
    EXPECT_EQ(info.pages, c.pages) << c.size;
    EXPECT_EQ(info.pageSize, c.size);
  }
  EXPECT_EQ(FilesInFolder(), 3u);  // no temporary file left behind
}

TEST_F(Printing, DrawingLandsInThePrintableArea) {
  // A 20-point margin on paper 200 by 100 leaves a page 160 by 60, and a point drawn at (0, 0)
  // lands at (20, 20) on the sheet.
  ASSERT_EQ(PMSetPaperSize(format, 200, 100, 20), noErr);
  const auto pdf = ToFile("marks.pdf");
  ControlRef box = nullptr;
  ASSERT_EQ(PrintPages(1,
                       [&](int) {
                         const Rect corner{0, 0, 10, 10};
                         PaintRect(&corner);
                         // A control drawn into the page, as a pane prints it.
                         const Rect r{30, 100, 46, 150};
                         // A Pascal string: the first byte is the length, 3.
                         const unsigned char title[] = "\x03" "Tax";
                         {
                           // The guard covers the making of the control and ends at the brace,
                           // before Draw1Control puts the box on the page. The value of 1 is what
                           // gives the box its cross.
                           StControlDrawingHidden hold;
                           box = NewControl(GetPort(), &r, title, true, 1, 0, 1, checkBoxProc, 0);
                         }
                         Draw1Control(box);
                       }),
            noErr);
  DisposeControl(box);
  // Render it back at 72 dpi and look at the pixels; the renderer smooths
  // the page's image, so a one-pixel line comes back grey.
  const std::string command = "pdftoppm -r 72 -png -singlefile '" + pdf.string() + "' '" +
                              (folder / "page").string() + "' 2>/dev/null";
  // At 72 dpi one pixel is one point, so the image is 200 by 100 and pixel positions are sheet
  // positions. With -singlefile the output is page.png, with no page number in its name.
  ASSERT_EQ(std::system(command.c_str()), 0);
  cairo_surface_t* png = cairo_image_surface_create_from_png((folder / "page.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 200);
  // Counts a pixel as inked when its three channels add up to less than 576. White adds up to 765,
  // while a middle grey of 128 gives 384 and passes. Rows are found by the stride, which may be
  // wider than the pixels need.
  auto inked = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    const UInt32 px = reinterpret_cast<const UInt32*>(row)[x] & 0xFFFFFF;
    return ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) < 3 * 0xC0;
  };
  // Less the margin, (25, 25) is (5, 5) on the page, inside the 10-point square; (35, 35) is (15,
  // 15), beyond it.
  EXPECT_TRUE(inked(25, 25));   // the corner square, moved in by the margin
  EXPECT_FALSE(inked(15, 15));  // the margin itself stays blank
  EXPECT_FALSE(inked(35, 35));
  EXPECT_TRUE(inked(120, 58));  // the check box's frame: its box is 100..112 across, 32..44 down
  // This is (106, 38) on the page, the middle of the box, where the strokes of the cross meet.
  EXPECT_TRUE(inked(126, 58));  // and its cross
  cairo_surface_destroy(png);
}

// The text drawn on a page is in the PDF as text as well as pixels, each on
// its own page; text the clip kept off the page is not.
TEST_F(Printing, TextDrawnOnAPageCanBeReadFromThePdf) {
  const auto pdf = ToFile("text.pdf");
  ASSERT_EQ(PrintPages(2,
                       [&](int page) {
                         TextSize(12);
                         MoveTo(40, 60);
                         DrawText(page == 1 ? "Harbour Tiles" : "Grey slate £12.50");
                         // The clip is set after the visible line is drawn, so it affects only the
                         // text at (300, 300), which lies wholly outside it.
                         const Rect clip{0, 0, 100, 100};
                         ClipRect(&clip);
                         MoveTo(300, 300);
                         DrawText("Hidden behind the clip");
                       }),
            noErr);
  auto pageText = [&](int page) {
    // Giving the same number to -f and -l takes out one page, and the dash sends the text to
    // standard output.
    const std::string command = "pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                pdf.string() + "' - 2>/dev/null";
    std::string text;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    pclose(out);
    return text;
  };
  const std::string first = pageText(1), second = pageText(2);
  EXPECT_NE(first.find("Harbour Tiles"), std::string::npos) << first;
  EXPECT_EQ(first.find("slate"), std::string::npos) << first;
  EXPECT_NE(second.find("Grey slate £12.50"), std::string::npos) << second;
  EXPECT_EQ((first + second).find("Hidden"), std::string::npos);
}

TEST_F(Printing, CancelWhilePrintingKeepsTheOldFile) {
  const auto pdf = ToFile("kept.pdf");
  {
    std::ofstream(pdf) << "older";
  }
  // The job is cancelled as page 2 begins: PMSessionBeginPage fails, PrintPages leaves its loop,
  // and the drawing function has run once.
  ScriptPrintCancel(2);
  int drawn = 0;
  EXPECT_EQ(PrintPages(3, [&](int) { ++drawn; }), noErr);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(PMSessionError(session), kPMCancel);
  std::ifstream in(pdf);
  // The old contents must survive whole, and the single file in the folder shows that the
  // unfinished output was removed too.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "older");
  EXPECT_EQ(FilesInFolder(), 1u);
  // The next job starts afresh.
  EXPECT_EQ(PrintPages(1), noErr);
  // Nothing here resets the error, so the new job must have cleared the kPMCancel left by the last
  // one.
  EXPECT_EQ(PMSessionError(session), noErr);
  EXPECT_EQ(ReadPdfInfo(pdf).pages, 1);
}

TEST_F(Printing, NoPrinterIsAnError) {
  EXPECT_EQ(PMSessionBeginDocument(session, settings, format), kPMNoDefaultPrinter);
  EXPECT_EQ(PMSessionError(session), kPMNoDefaultPrinter);
  // A document that failed to begin is not left open, so a page cannot be started in it.
  EXPECT_EQ(PMSessionBeginPage(session, format, nullptr), kPMOutOfScope);
  // A printer asked for by name that is not there is the same.
  SetPrintSpooler({[](std::string* def) {
                     *def = "Office";
                     return std::vector<std::string>{"Office"};
                   },
                   nullptr});
  // The spooler lists only Office. An unknown name is refused and does not fall back to the
  // default, and this happens at the start, so the null job function is not needed.
  PMSessionSetDestination(session, settings, kPMDestinationPrinter, "Warehouse");
  EXPECT_EQ(PMSessionBeginDocument(session, settings, format), kPMNoDefaultPrinter);
}

TEST_F(Printing, NoPrinterThroughCups) {
  // An empty spooler hands printing back to the system, so the result depends on the machine the
  // test runs on.
  SetPrintSpooler({});
  PMSessionSetError(session, noErr);
  const OSStatus err = PMSessionBeginDocument(session, settings, format);
  if (err == noErr) {
    // GTEST_SKIP returns from the test, so the open document has to be ended before it.
    PMSessionEndDocument(session);  // no pages: nothing is sent
    GTEST_SKIP() << "this machine has a printer";
  }
  EXPECT_EQ(err, kPMNoDefaultPrinter);
}

TEST_F(Printing, FinishedPdfGoesToThePrinter) {
  struct Sent {
    std::string printer, title;
    UInt32 copies = 0;
    int pages = 0;
    std::filesystem::path file;
  } sent;
  SetPrintSpooler({[](std::string* def) {
                     *def = "Office";
                     return std::vector<std::string>{"Office", "Warehouse"};
                   },
                   [&](const std::string& printer, const std::filesystem::path& pdf, const std::string& title,
                       UInt32 copies) {
                     // The pages are counted here because the PDF exists only while the spooler
                     // function runs; its path is kept to check that it is gone afterwards.
                     sent = {printer, title, copies, ReadPdfInfo(pdf).pages, pdf};
                     return OSStatus(noErr);
                   }});
  ASSERT_EQ(PMSetCopies(settings, 3), noErr);
  ASSERT_EQ(PrintPages(2), noErr);
  EXPECT_EQ(sent.printer, "Office");
  EXPECT_EQ(sent.copies, 3u);
  EXPECT_EQ(sent.pages, 2);
  EXPECT_FALSE(sent.title.empty());
  EXPECT_FALSE(std::filesystem::exists(sent.file));  // the spooled copy is cleaned up

  // A printer named in the settings wins over the default, Office.
  PMSessionSetDestination(session, settings, kPMDestinationPrinter, "Warehouse");
  ASSERT_EQ(PrintPages(1), noErr);
  EXPECT_EQ(sent.printer, "Warehouse");
}

TEST_F(Printing, CallsOutOfOrderAreRefused) {
  GrafPtr port = nullptr;
  EXPECT_EQ(PMSessionBeginPage(session, format, nullptr), kPMOutOfScope);
  EXPECT_EQ(PMSessionEndPage(session), kPMOutOfScope);
  EXPECT_EQ(PMSessionGetGraphicsContext(session, &port), kPMOutOfScope);
  EXPECT_EQ(port, nullptr);
  EXPECT_EQ(PMSessionEndDocument(session), kPMOutOfScope);
  // A document with no pages writes nothing.
  const auto pdf = ToFile("empty.pdf");
  // PrintPages(0) begins and ends the document with no page between, which succeeds but creates no
  // file.
  EXPECT_EQ(PrintPages(0), noErr);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_EQ(FilesInFolder(), 0u);
  // A file in a folder that does not exist.
  PMSessionSetDestination(session, settings, kPMDestinationFile, (folder / "no" / "such.pdf").string());
  // The missing folder is reported when the document begins, before any page has been drawn.
  EXPECT_EQ(PMSessionBeginDocument(session, settings, format), dirNFErr);
}

TEST_F(Printing, ValuesOutsideTheLimits) {
  EXPECT_EQ(PMSetScale(format, 10), kPMValueOutOfRange);
  // Margins of 50 on both sides of a 100-point sheet would leave no page at all.
  EXPECT_EQ(PMSetPaperSize(format, 100, 100, 50), kPMValueOutOfRange);
  EXPECT_EQ(PMSetOrientation(format, 7), kPMValueOutOfRange);
  EXPECT_EQ(PMSetCopies(settings, 0), kPMValueOutOfRange);
  EXPECT_EQ(PMSetPageRange(settings, 5, 2), paramErr);
  Boolean changed = true;
  // The refused values above were not stored, so validation finds nothing to correct; the format
  // is checked the same way at the end.
  EXPECT_EQ(PMSessionValidatePrintSettings(session, settings, &changed), noErr);
  EXPECT_FALSE(changed);
  PMSetPageRange(settings, 2, 5);
  // Setting the first or last page alone does not hold it to the allowed range of 2 to 5.
  // Validation does that, bringing 1 up to 2 and 9 down to 5, and reports the change.
  PMSetFirstPage(settings, 1);
  PMSetLastPage(settings, 9);
  EXPECT_EQ(PMSessionValidatePrintSettings(session, settings, &changed), noErr);
  EXPECT_TRUE(changed);
  UInt32 first = 0, last = 0;
  PMGetFirstPage(settings, &first);
  PMGetLastPage(settings, &last);
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(last, 5u);
  EXPECT_EQ(PMSessionValidatePageFormat(session, format, &changed), noErr);
  EXPECT_FALSE(changed);
}

TEST_F(Printing, PrinterRefusingTheJobIsReported) {
  std::filesystem::path handed;
  SetPrintSpooler({[](std::string* def) {
                     *def = "Office";
                     return std::vector<std::string>{"Office"};
                   },
                   [&](const std::string&, const std::filesystem::path& pdf, const std::string&, UInt32) {
                     handed = pdf;
                     return OSStatus(kPMGeneralError);
                   }});
  // The job is handed over when the document ends, so the spooler's refusal becomes the result of
  // PrintPages and is kept on the session as well.
  EXPECT_EQ(PrintPages(1), kPMGeneralError);
  EXPECT_EQ(PMSessionError(session), kPMGeneralError);
  // An empty path would also count as not existing, so this first makes sure the spooler really
  // was given a file.
  EXPECT_FALSE(handed.empty());
  EXPECT_FALSE(std::filesystem::exists(handed));
}

}  // namespace print_session_test
