// The plain text window as its users meet it: a text shown in a field that
// fills a staggered window, typing and appending, and Save As writing the
// text back byte for byte.

#include "documents/base/CTextEditor.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/windows/Windows.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "ui/text/SpecialFields.h"

namespace uitest {
namespace c_text_editor_test {

namespace fs = std::filesystem;

// Gives each test a running application from DialogTest and a temporary folder of its own for
// saved files.
class CTextEditorTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "vq-texted-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so the pattern has to be a writable
    // string. The folder is noted only after success; if this fails, it stays empty and TearDown
    // finds no directory to remove.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    DialogTest::TearDown();
    // With an error code remove_all reports trouble without throwing, so a failed cleanup does not
    // hide the result of the test.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // Posted keys wait in the queue until this runs. The count is read again each time round, so
  // events added while one is handled are processed too.
  void RunEvents() {
    while (plat::PendingEventCount() > 0) app->Process1Event();
  }
  // Takes the length from the handle and not from a terminator, so a NUL inside the text is kept.
  static std::string Text(CTextEditor* doc) {
    Handle h = doc->GetTextField()->GetTextHandle();
    return std::string(*h, std::size_t(plat::GetHandleSize(h)));
  }
  // Binary mode keeps the bytes as they are on disk, which the exact comparisons rely on.
  static std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static Rect Content(CWindow* w) {
    Rect r;
    plat::GetWindowBounds(w->GetMacWindow(), plat::kWindowContentRgn, &r);
    return r;
  }

  fs::path folder;
};

TEST_F(CTextEditorTest, TheTextFillsAStaggeredWindowInTheTextFont) {
  auto* first = new CTextEditor("One\rTwo\rThree");
  CWindow* w = first->GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetProcID(), kProcZoomDocument);
  EXPECT_TRUE(w->IsVisible());
  EXPECT_EQ(plat::FrontWindow(), w->GetMacWindow()) << "selected";

  CMultiLineField* field = first->GetTextField();
  EXPECT_EQ(field->GetEnclosure(), w);
  EXPECT_EQ(field->GetFontNumber(), CTextEditor::kTextFont);
  EXPECT_EQ(field->GetFontSize(), CTextEditor::kTextSize);
  EXPECT_EQ(field->GetNumLines(), 3) << "carriage returns break lines";
  LongRect frame;
  field->GetFrame(&frame);
  const Rect content = Content(w);
  // Only width and height are compared, because the field's frame and the window's content are
  // measured from different origins.
  EXPECT_EQ(frame.right - frame.left, content.right - content.left);
  EXPECT_EQ(frame.bottom - frame.top, content.bottom - content.top);

  // The next window steps down and right of the first rather than sitting centred.
  auto* second = new CTextEditor;
  const Rect next = Content(second->GetWindow());
  EXPECT_EQ(next.left - content.left, kStaggerStepH);
  EXPECT_EQ(next.top - content.top, kStaggerStepV);
  EXPECT_EQ(next.right - next.left, content.right - content.left) << "the framework's default size";
  EXPECT_EQ(Text(second), "");
  EXPECT_EQ(plat::FrontWindow(), second->GetWindow()->GetMacWindow());

  // Growing the window grows the field with it.
  w->ChangeSize(short(content.right - content.left + 50), short(content.bottom - content.top + 30));
  // The frame is read again, as the earlier copy does not follow the window.
  field->GetFrame(&frame);
  EXPECT_EQ(frame.right - frame.left, content.right - content.left + 50);
  EXPECT_EQ(frame.bottom - frame.top, content.bottom - content.top + 30);
}

TEST_F(CTextEditorTest, AppendedTextGoesAtTheEndWhereverTheUserLeftTheInsertionPoint) {
  auto* doc = new CTextEditor("Dialling");
  CMultiLineField* field = doc->GetTextField();
  ASSERT_TRUE(field->BecomeGopher(true));
  // Puts the insertion point at the very start, so text appended at the insertion point would land
  // in front of the old text.
  field->SetSelection(0, 0, true);
  PostText("> ");
  PostKey('\r', 0x24);
  RunEvents();
  EXPECT_EQ(Text(doc), "> \rDialling") << "Return typed in the field breaks the line";
  doc->AppendText("\rConnected");
  EXPECT_EQ(Text(doc), "> \rDialling\rConnected");
  long start = 0, end = 0;
  field->GetSelection(&start, &end);
  // Appending also moves the insertion point to the end: 2 + 1 + 8 + 1 + 9 = 21 characters here.
  EXPECT_EQ(start, long(Text(doc).size()));
  doc->SetText("Fresh");
  EXPECT_EQ(Text(doc), "Fresh");
}

TEST_F(CTextEditorTest, SaveAsWritesTheTextByteForByteAndReplacesAnOldFile) {
  // Holds a two-byte accented letter, single and doubled carriage returns and a tab, so any change
  // of encoding or line ends would show.
  const std::string text = "Caf\xC3\xA9 report\rline two\r\r\ttabbed";
  auto* doc = new CTextEditor(text.c_str());
  const fs::path path = folder / "report.txt";
  // The old file has 45 bytes and the new text 30, so a save that failed to shorten it would leave
  // 15 old bytes behind. The unnamed stream closes at the end of the statement, before the save.
  std::ofstream(path, std::ios::binary) << "an older and much longer report than this one";
  plat::FSSpec spec;
  ASSERT_EQ(plat::PathToFSSpec(path, &spec), plat::noErr);
  EXPECT_TRUE(doc->DoSaveAs(&spec));
  EXPECT_EQ(Contents(path), text);
  plat::FInfo info{};
  ASSERT_EQ(plat::FSpGetFInfo(spec, &info), plat::noErr);
  EXPECT_EQ(info.fdCreator, CTextEditor::kSavedCreator);
  EXPECT_EQ(info.fdType, CTextEditor::kSavedType);

  // A NUL the user pasted in does not cut the file short.
  const std::string withNul("before\0after", 12);
  doc->GetTextField()->SetTextPtr(withNul.data(), long(withNul.size()));
  EXPECT_TRUE(doc->DoSaveAs(&spec));
  EXPECT_EQ(Contents(path), withNul);
}

}  // namespace c_text_editor_test
}  // namespace uitest
