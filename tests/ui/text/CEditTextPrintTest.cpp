// The print layouts' text: its 32,000-character limit, its lines and line
// spacing, the keys that belong to the layout editor, the Edit menu in a
// modal window, and a print of it into a PDF.

#include "ui/text/CEditTextPrint.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/documents/CPrinter.h"
#include "platform/resources/Resources.h"
#include "tests/framework/views/PanoramaDoc.h"
#include "tests/platform/print/PrintFixture.h"
#include "tests/ui/text/EditTextFixture.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/text/TextClassIds.h"

namespace edittest {
namespace c_edit_text_print_test {

// The keys and notices that reach the pane's supervisor.
class Supervisor : public CBureaucrat {
 public:
  explicit Supervisor(CBureaucrat* up) : CBureaucrat(up) {}
  // Keys stop here: they are noted and not passed further up.
  void DoKeyDown(char c, unsigned char keyCode, EventRef) override { keys.push_back({c, keyCode}); }
  // The info pointer is read as a short only for this reason; for another reason it may point to
  // something else.
  void ProviderChanged(CCollaborator*, long reason, void* info) override {
    if (reason == kDialogTextTyped) typed.push_back(*static_cast<short*>(info));
  }
  std::vector<std::pair<char, unsigned char>> keys;
  std::vector<short> typed;
};

// The clear comes before the reference is fetched, since under the Scrap Manager's rules clearing
// makes earlier references invalid. Only plain text is put in, with its length given in bytes.
void PutClipboard(const std::string& text) {
  plat::ClearCurrentScrap();
  plat::ScrapRef scrap = nullptr;
  plat::GetCurrentScrap(&scrap);
  plat::PutScrapFlavor(scrap, plat::kScrapFlavorTypeText, 0, plat::Size(text.size()), text.data());
}

class EditTextPrintTest : public EditTextTest {
 protected:
  // Each call makes a new window and puts the pane in it. Inside this method, supervisor means the
  // parameter, which hides the fixture's member of the same name; without an argument the director
  // takes the role.
  CEditTextPrint* MakePane(short procID = kProcZoomDocument, CBureaucrat* supervisor = nullptr) {
    MakeWindow(kContent, procID);
    return new CEditTextPrint(window, supervisor ? supervisor : director, 300, 200, 10, 10, sizFIXEDLEFT,
                              sizFIXEDTOP, 0, false);
  }
  // Outlives the windows, which the application closes at the end.
  std::unique_ptr<Supervisor> supervisor;
};

// What counts is the length after the edit: the text, less the selection, plus what is put in.
// Replacing 100 to 110 in 32,000 characters with ten gives 32,000 and passes; with eleven it gives
// 32,001 and is refused. A refused edit must leave both text and selection alone, so a paste one
// character too long is not cut to fit.
TEST_F(EditTextPrintTest, TheTextNeverPassesThirtyTwoThousandCharacters) {
  CEditTextPrint* pane = MakePane();
  EXPECT_NE(pane->GetBasedOn(kClassCEditTextPrint), nullptr);
  enum Op { kType, kInsert, kPaste, kSetText, kBackspace };
  struct Case {
    const char* what;
    long length;  // of the text before
    long selStart, selEnd;
    Op op;
    long count;  // characters put in
    bool refused;
  };
  const Case cases[] = {
      {"the 32,000th typed character", 31999, 31999, 31999, kType, 1, false},
      {"the 32,001st typed character", 32000, 32000, 32000, kType, 1, true},
      {"a typed character over a selection", 32000, 5, 6, kType, 1, false},
      {"a paste that fits exactly", 31996, 0, 0, kPaste, 4, false},
      {"a paste one too long, refused whole", 31996, 0, 0, kPaste, 5, true},
      {"ten of 32,000 replaced by ten", 32000, 100, 110, kInsert, 10, false},
      {"ten of 32,000 replaced by eleven", 32000, 100, 110, kInsert, 11, true},
      {"a whole text of 32,000", 10, 0, 0, kSetText, 32000, false},
      {"a whole text of 32,001", 10, 0, 0, kSetText, 32001, true},
      {"a backspace at the limit", 32000, 32000, 32000, kBackspace, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Short lines, which the engine lays out quickly.
    std::string before(std::size_t(c.length), 'a');
    // A return at 9, 19, 29 and so on makes lines of nine letters, and the returns count towards
    // the length.
    for (std::size_t i = 9; i < before.size(); i += 10) before[i] = '\r';
    pane->SetTextPtr(before.data(), long(before.size()));
    // Set after the text, because the offsets refer to it.
    pane->SetSelection(c.selStart, c.selEnd, false);
    const std::string added(std::size_t(c.count), 'b');
    long code = 0, message = 0;
    // A refusal arrives as an exception; if none is thrown, the code stays 0, which the accepted
    // cases check.
    try {
      switch (c.op) {
        case kType: pane->TypeChar('b', 0); break;
        case kInsert: pane->InsertTextPtr(added.data(), long(added.size()), true); break;
        case kPaste:
          PutClipboard(added);
          pane->PerformEditCommand(cmdPaste);
          break;
        case kSetText: pane->SetTextPtr(added.data(), long(added.size())); break;
        case kBackspace: pane->TypeChar(8, 0); break;
      }
    } catch (const CException& e) {
      code = e.Code();
      message = e.message;
    }
    if (c.refused) {
      EXPECT_EQ(code, -50);
      // It says what happened, not that a file is in use.
      ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/strings.json"), plat::noErr);
      // The exception's message number holds both a string list's id and an index into it, and the
      // two helpers take it apart.
      EXPECT_EQ(plat::IndString(MessageListId(message), MessageIndex(message)),
                "The text cannot be longer than 32,000 characters.");
      EXPECT_EQ(Text(pane), before) << "nothing changes";
      EXPECT_EQ(Selection(pane), (std::pair<long, long>{c.selStart, c.selEnd}));
    } else {
      EXPECT_EQ(code, 0);
      // Typing over the selection 5 to 6 in 32,000 gives 32,000 - 1 + 1 = 32,000, and the
      // backspace leaves 31,999.
      const long expected = c.op == kSetText     ? c.count
                            : c.op == kBackspace ? c.length - 1
                                                 : c.length - (c.selEnd - c.selStart) + c.count;
      EXPECT_EQ(pane->GetLength(), expected);
      EXPECT_LE(pane->GetLength(), CEditTextPrint::kMaxTextLength);
    }
  }
}

TEST_F(EditTextPrintTest, ATextEndingWithALineBreakHasAnEmptyLastLineThatHoldsTheEnd) {
  CEditTextPrint* pane = MakePane();
  struct Case {
    const char* text;
    long lines;
    long offset;
    long line;  // from 0
  };
  const Case cases[] = {
      {"", 1, 0, 0},           {"one", 1, 3, 0},          {"one\rtwo", 2, 7, 1},
      {"one\rtwo\r", 3, 8, 2}, {"one\rtwo\r", 3, 7, 1},   {"one\rtwo\r", 3, 4, 1},
      {"\r", 2, 1, 1},         {"one\rtwo\r", 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pane->SetTextPtr(c.text, long(std::strlen(c.text)));
    EXPECT_EQ(pane->GetNumLines(), c.lines);
    EXPECT_EQ(pane->FindLine(c.offset), c.line) << c.offset;
    // GetHeight counts lines from 1, unlike FindLine, and a last line past the end is cut to the
    // real one, so 100 means the whole text.
    EXPECT_EQ(pane->GetHeight(1, 100), c.lines * pane->Get1Height(1)) << "the empty last line has its height";
  }
}

TEST_F(EditTextPrintTest, LineSpacingGrowsEachLineByHalfOrAllOfItsHeight) {
  struct Case {
    long command;
    short fontHeight, fontAscent;
    short height, ascent;
  };
  // The extra space goes above the line, so height and ascent grow by the same amount. For a
  // height of 15, one and a half spacing adds 15 / 2 = 7, rounded down: 22 and 19. Double spacing
  // adds 15: 30 and 27. An unknown command such as 0 counts as single spacing.
  const Case cases[] = {
      {cmdSingleSpace, 15, 12, 15, 12}, {cmdOneHalfSpace, 15, 12, 22, 19}, {cmdDoubleSpace, 15, 12, 30, 27},
      {cmdOneHalfSpace, 16, 13, 24, 21}, {0, 15, 12, 15, 12},
  };
  for (const Case& c : cases) {
    short height = 0, ascent = 0;
    CEditTextPrint::SpacedLine(c.command, c.fontHeight, c.fontAscent, &height, &ascent);
    EXPECT_EQ(height, c.height) << c.command << " " << c.fontHeight;
    EXPECT_EQ(ascent, c.ascent) << c.command << " " << c.fontHeight;
  }

  // The pane's own lines follow its font and spacing, the font's too.
  CEditTextPrint* pane = MakePane();
  pane->SetTextPtr("one\rtwo\rthree", 13);
  for (short size : {12, 18}) {
    pane->SetFontSize(size);
    plat::FontInfo info;
    pane->GetTEFontInfo(&info);
    // The line's natural height includes the leading, so this sum and not the ascent and descent
    // alone is what the spacing grows.
    const short natural = short(info.ascent + info.descent + info.leading);
    // Single spacing comes last, so it has to undo the double spacing before it.
    for (long command : {cmdOneHalfSpace, cmdDoubleSpace, cmdSingleSpace}) {
      pane->SetSpacingCmd(command);
      EXPECT_EQ(pane->GetSpacingCmd(), command);
      short height = 0, ascent = 0;
      CEditTextPrint::SpacedLine(command, natural, info.ascent, &height, &ascent);
      EXPECT_EQ(pane->GetHeight(1, 3), 3 * height) << size << " " << command;
    }
  }
}

TEST_F(EditTextPrintTest, TabEnterAndEscapeGoToTheSupervisorAndTypingIsAnnounced) {
  MakeWindow(kContent, kProcZoomDocument);
  // The window comes first and then the supervisor, which has to exist before the pane is given
  // its address; MakePane would make the window and the pane in one step.
  supervisor = std::make_unique<Supervisor>(director);
  auto* pane = new CEditTextPrint(window, supervisor.get(), 300, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, 0, false);
  pane->SetID(77);
  // Keys go to the gopher, so without this the posted keys would not reach the pane.
  ASSERT_TRUE(pane->BecomeGopher(true));
  struct Case {
    const char* what;
    char character;
    unsigned char keyCode;
    bool toSupervisor;
    const char* text;  // after the key
  };
  // Character 27 alone does not mean Escape; the key code decides. With key code 0x21 it stays
  // with the pane, adds no text and is still announced as typing.
  const Case cases[] = {
      {"Tab", 9, 0x30, true, ""},
      {"Enter", 3, 0x4C, true, ""},
      {"Escape", 27, 0x35, true, ""},
      {"character 27 of another key", 27, 0x21, false, ""},
      {"a letter", 'q', 0x0C, false, "q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pane->SetTextPtr("", 0);
    // Cleared after the text is emptied, so that only what the key itself causes is counted.
    supervisor->keys.clear();
    supervisor->typed.clear();
    // The key is posted as an event instead of being handed to DoKeyDown directly. The cast keeps
    // a negative char from widening into a huge number.
    RunWith([&] { PostKey(plat::UInt32(static_cast<unsigned char>(c.character)), c.keyCode); });
    EXPECT_EQ(Text(pane), c.text);
    if (c.toSupervisor) {
      ASSERT_EQ(supervisor->keys.size(), 1u);
      EXPECT_EQ(supervisor->keys[0].first, c.character);
      EXPECT_TRUE(supervisor->typed.empty());
    } else {
      EXPECT_TRUE(supervisor->keys.empty());
      EXPECT_EQ(supervisor->typed, std::vector<short>{77}) << "typing is announced with the view id";
    }
  }
}

TEST_F(EditTextPrintTest, InAModalWindowTheTargetPaneOpensTheEditMenu) {
  struct Case {
    short procID;
    bool follows;
  };
  const Case cases[] = {{kProcMovableModal, true}, {kProcZoomDocument, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.procID);
    CEditTextPrint* pane = MakePane(c.procID);
    plat::MenuRef edit = gBartender->FindMacMenu(3);
    ASSERT_NE(edit, nullptr);
    // The menu is first put in the state opposite to the one that becoming the gopher should give
    // in a modal window, and line by line below the same is done for giving it up. A window that
    // is not modal must leave both states as they were set.
    gBartender->DisableMenu(3);
    ASSERT_TRUE(pane->BecomeGopher(true));
    // Item 0 stands for the menu as a whole.
    EXPECT_EQ(plat::IsMenuItemEnabled(edit, 0), c.follows);
    gBartender->EnableMenu(3);
    ASSERT_TRUE(pane->BecomeGopher(false));
    EXPECT_EQ(plat::IsMenuItemEnabled(edit, 0), !c.follows);
  }
}

TEST_F(EditTextPrintTest, PrintsIntoThePrintPortWithWholeLinesOnEachPage) {
  const std::filesystem::path folder = printtest::NewPrintFolder("vq-text-print");
  ASSERT_FALSE(folder.empty());
  printtest::UseNoPrinters();
  MakeWindow(kContent, kProcZoomDocument);
  auto* pane = new CEditTextPrint(window, director, 300, 200, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, 0, false);
  std::string text;
  // Sixty lines that each end with a return give an empty 61st line. The letters have no
  // descenders, which keeps the inked bands close to one height.
  for (int i = 1; i <= 60; ++i) text += "Line MMMM " + std::to_string(i) + "\r";
  pane->SetTextPtr(text.data(), long(text.size()));
  pane->SetSpacingCmd(cmdOneHalfSpace);
  pane->SetPrintClip(clipPAGE);
  // Read after the spacing is set, because the spacing changes the line's height.
  const long line = pane->Get1Height(1);
  PanoramaDoc doc(pane);
  CPrinter printer(&doc, nullptr);
  // The document and the printer refer to each other, so the second link can be made only once
  // both exist.
  doc.printer = &printer;
  // Pages of 600 × 700 points, half-inch margins.
  plat::ScriptPageSetupDialog({.accept = true, .paperWidth = 672, .paperHeight = 772});
  ASSERT_TRUE(printer.DoPageSetup());
  const std::filesystem::path pdf = folder / "Text.pdf";
  // The answers to each dialog are laid down before the call that opens it.
  plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
  printer.DoPrint();

  // The division drops a line that does not fit whole. If a line were 22 points high, 700 / 22
  // would give 31 lines a page, and 61 lines would take (61 + 30) / 31 = 2 pages.
  const long perPage = 700 / line;
  const long lines = pane->GetNumLines();
  const auto info = printtest::ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, int((lines + perPage - 1) / perPage));
  // Both states belong to the print alone and must be back to normal once DoPrint returns.
  EXPECT_FALSE(pane->IsPrinting());
  EXPECT_FALSE(pane->GetTextObject()->GetDrawWholeLines()) << "the screen draws as before";

  for (int page = 1; page <= info.pages; ++page) {
    SCOPED_TRACE(page);
    const std::filesystem::path stem = folder / ("page" + std::to_string(page));
    // At 72 dots per inch one pixel is one point, so page measures can be used as pixel positions.
    // With -singlefile the output name gets no page number, which is why the name below is known.
    const std::string command = "pdftoppm -r 72 -png -singlefile -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf.string() + "' '" + stem.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    cairo_surface_t* png = cairo_image_surface_create_from_png((stem.string() + ".png").c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // Looks only between the side margins, from 36 to 635. The mask drops the top byte, which is
    // not a colour, and a pixel counts as ink when its three channels add up to less than 576, so
    // faint edge pixels are left out.
    const auto inkedRow = [&](int y) {
      const auto* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
      for (int x = 36; x < 636; ++x) {
        const plat::UInt32 px = reinterpret_cast<const plat::UInt32*>(row)[x] & 0xFFFFFF;
        if (((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) < 3 * 0xC0) return true;
      }
      return false;
    };
    // Each printed line is a band of inked rows; a line cut by the page's
    // edge would show as a thinner band.
    std::vector<int> bands;
    // Counts inked rows in a run and records the run at the first blank row after it. The blank
    // bottom margin closes the last band.
    for (int y = 0, run = 0; y < cairo_image_surface_get_height(png); ++y) {
      if (inkedRow(y)) ++run;
      else if (run) bands.push_back(std::exchange(run, 0));
    }
    ASSERT_FALSE(bands.empty());
    // The last page has one band fewer than its lines, because the empty last line leaves no ink.
    // With 31 lines a page, 61 lines give 31 bands and then 61 - 1 - 31 = 29.
    const long expected = page < info.pages ? perPage : lines - 1 - perPage * (info.pages - 1);
    EXPECT_EQ(long(bands.size()), expected);
    // One pixel of difference is allowed, since lines can fall differently on the pixel grid.
    for (int h : bands) EXPECT_GE(h, bands.front() - 1) << "a whole line";
    cairo_surface_destroy(png);
  }
  plat::ClearPrintScript();
  plat::SetPrintSpooler({});
  std::error_code ec;
  // With an error code passed in, a failed removal does not throw out of the test.
  std::filesystem::remove_all(folder, ec);
}

}  // namespace c_edit_text_print_test
}  // namespace edittest
