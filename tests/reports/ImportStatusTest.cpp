// What an import tells the user before anything is saved: the status
// dialog's counts and buttons answered by posted clicks and keys, the list
// of rejected lines it opens, and how a rejected line is cut into the
// pieces the list draws around the column in error.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"
#include "reports/CStatusDir.h"
#include "reports/model/CImportError.h"
#include "store/objects/CObjectList.h"
#include "ui/dialogs/DialogFields.h"
#include "tests/reports/ImportDialogsDriver.h"
#include "tests/ui/dialogs/StandardDialogsFixture.h"

namespace import_status_test {

using import_dialogs_driver::ClickOn;
using import_dialogs_driver::Shown;
using import_dialogs_driver::Snap;
using import_dialogs_driver::WindowTitle;

constexpr unsigned char kComma = ',';
constexpr unsigned char kTab = 9;
// A delimiter is matched as a character, not as a byte: 172 is U+00AC, which the UTF-8 lines below
// spell with the two bytes C2 AC, and the cut has to take both.
constexpr unsigned char kNotSign = 172;

// Joined again, the three pieces give back the line as it was, the delimiter staying with the
// column it ends. The exceptions are a column past the last, marked by a blank the line does not
// hold, and a line longer than 255 characters.
TEST(ErrorLineTest, TheColumnInErrorIsCutOutOfTheLine) {
  const std::string longLine(300, 'x');
  struct Case {
    const char* what;
    std::string line;
    short column;
    unsigned char delimiter;
    bool quotes;
    // Expected pieces in the order before, marked, after. Column 2 of "abc,def,ghi" gives "abc,",
    // "def," and "ghi"; column 0 marks nothing and leaves the whole line in the first piece.
    ErrorLinePieces pieces;
  };
  const Case cases[] = {
      {"the first column from the line's start", "abc,def,ghi", 1, kComma, false, {"", "abc,", "def,ghi"}},
      {"a middle column with the delimiter that ends it", "abc,def,ghi", 2, kComma, false, {"abc,", "def,", "ghi"}},
      {"the last column", "abc,def,ghi", 3, kComma, false, {"abc,def,", "ghi", ""}},
      {"an empty column", "abc,,ghi", 2, kComma, false, {"abc,", ",", "ghi"}},
      {"beyond the last column: a blank", "abc,def", 4, kComma, false, {"abc,def", " ", ""}},
      {"no column: the whole line", "abc,def", 0, kComma, false, {"abc,def", "", ""}},
      {"quoted commas begin no column", "\"a,b\",\"c\",d", 2, kComma, true, {"\"a,b\",", "\"c\",", "d"}},
      {"without quote handling every comma counts", "\"a,b\",c", 2, kComma, false, {"\"a,", "b\",", "c"}},
      {"a tab-delimited line", "a\tb\tc", 2, kTab, false, {"a\t", "b\t", "c"}},
      {"a delimiter of two bytes", "a\xC2\xAC" "b\xC2\xAC" "c", 2, kNotSign, false, {"a\xC2\xAC", "b\xC2\xAC", "c"}},
      {"bytes that are not UTF-8 are cut one by one", "\xFF\xFE,x", 2, kComma, false, {"\xFF\xFE,", "x", ""}},
      {"a long line shows its first 255 characters", longLine, 0, kComma, false, {std::string(255, 'x'), "", ""}},
      {"255 characters, not bytes", std::string(300, '\xC3') , 0, kComma, false, {std::string(255, '\xC3'), "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ErrorLinePieces got = SplitErrorLine(c.line, c.column, c.delimiter, c.quotes);
    EXPECT_EQ(got.before, c.pieces.before);
    EXPECT_EQ(got.marked, c.pieces.marked);
    EXPECT_EQ(got.after, c.pieces.after);
  }
  // Characters of several bytes are kept whole by the cut.
  std::string accents;
  // 300 characters of two bytes make 600 bytes. The cut after 255 characters keeps 510 of them,
  // whereas a cut after 255 bytes would end in the middle of a character.
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(SplitErrorLine(accents, 0, kComma, false).before.size(), 510u);
}

class ImportStatusTest : public uitest::StandardDialogsTest {
 protected:
  // The base fixture is set up before the dialog's resource is loaded. A failed load is fatal
  // here, so the test body does not run against a dialog that cannot be built.
  void SetUp() override {
    StandardDialogsTest::SetUp();
    ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/importdialog.json"), plat::noErr);
  }
  // Adds one refused line in the order a reader reports it: line number, reason, text, column. The
  // delimiter is fixed to a comma, so texts passed here must separate their columns with commas.
  void Reject(long line, short reason, const char* text, short column) {
    errors.Append(new CImportError(line, reason, text, column, kComma, 0));
  }
  // The view found is used unchecked, so the item has to exist in the window that is asked.
  static bool Active(CWindow* w, short item) { return w->FindViewByID(item)->IsActive(); }

  // Each test gets a new fixture and so an empty list, but the rows of a table inside one test
  // share it.
  CObjectList errors{1, 0, 0, 0};
};

// The step that answers the dialog is queued before AskToImport is called, because that call
// returns only with the answer. The row with nothing accepted matters most: the same Return key
// that imports in the other two rows must give false there.
TEST_F(ImportStatusTest, ReturnImportsOnlyWhenThereAreRecordsToImport) {
  struct Case {
    const char* what;
    long accepted;
    int rejected;
    bool imported;
    bool importActive;
    bool showActive;
  };
  const Case cases[] = {
      {"every line accepted", 2, 0, true, true, false},
      {"every line rejected", 0, 2, false, false, true},
      {"some of each", 3, 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the third row would still hold the second row's two errors and show 3 rejected
    // lines instead of 1.
    errors.DisposeItems();
    for (int i = 0; i < c.rejected; ++i) Reject(i + 1, 1, ",Cable", 1);
    std::vector<std::string> counts;
    // Both start as the opposite of what the first row expects, so a step that never ran cannot
    // pass that row. In the second row they equal the expected values, and there the empty title
    // and counts give a missing step away.
    bool importActive = false, showActive = true;
    std::string title;
    user.steps.push_back([&](CWindow* w) {
      // A fatal check inside the lambda leaves only the lambda; the test itself goes on to its own
      // checks after AskToImport.
      ASSERT_NE(w, nullptr);
      title = WindowTitle(w);
      counts = {Shown(w, CStatusDir::kAcceptedItem), Shown(w, CStatusDir::kErrorCountItem),
                Shown(w, CStatusDir::kBlankItem)};
      importActive = Active(w, CStatusDir::kImportItem);
      showActive = Active(w, CStatusDir::kShowErrorsItem);
      if (c.rejected == 0) Snap(w, "import-status.png");
      // Return comes last because it answers the dialog: the title, counts and button states have
      // to be read first.
      PostReturn();
    });
    // The 4 is the number of blank lines, expected back as the third of the shown counts.
    EXPECT_EQ(CStatusDir::AskToImport(c.accepted, &errors, 4), c.imported);
    EXPECT_TRUE(user.steps.empty());
    // A step left over from a failed row holds references to this row's variables, which are gone
    // once the next row begins.
    user.steps.clear();
    EXPECT_EQ(title, ListText(2006, kImportStatusTitle));
    EXPECT_EQ(counts, (std::vector<std::string>{std::to_string(c.accepted), std::to_string(c.rejected), "4"}));
    EXPECT_EQ(importActive, c.importActive);
    EXPECT_EQ(showActive, c.showActive);
  }
}

TEST_F(ImportStatusTest, TheLinesReadAndTheTextsCutAreShownWithTheCounts) {
  ASSERT_EQ(plat::LoadResourceFile(std::string(VQ_SOURCE_DIR) + "/resources/export.json"), plat::noErr);
  // Added once, outside the loop, because the rows do not empty the list: each row expects exactly
  // 1 rejected line beside its 4 accepted and 2 blank ones, together the 7 lines read.
  Reject(3, kImportErrQuoteNotClosed, "\"Premium\" widget,P3,3.00", 1);
  struct Case {
    const char* what;
    ImportTally tally;
    std::vector<std::string> named;  // in the text of the cuts
  };
  const Case cases[] = {
      {"three texts cut on two lines",
       {.read = 7, .accepted = 4, .blank = 2, .cuts = {{5, 2}, {5, 1}, {9, 7}}, .fieldNames = 2005},
       {"3", "Name on line 5", "Code on line 5", "Group on line 9"}},
      {"no text cut", {.read = 7, .accepted = 4, .blank = 2, .cuts = {}, .fieldNames = 2005}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> counts;
    std::string cuts;
    user.steps.push_back([&](CWindow* w) {
      counts = {Shown(w, CStatusDir::kReadItem), Shown(w, CStatusDir::kAcceptedItem),
                Shown(w, CStatusDir::kErrorCountItem), Shown(w, CStatusDir::kBlankItem)};
      cuts = StdString(GetFieldCString(w, CStatusDir::kCutsItem));
      if (!c.named.empty()) Snap(w, "import-status-cuts.png");
      ClickOn(w, CStatusDir::kCancelItem);
    });
    // Cancel gives false although four records are ready, so the tally alone does not decide the
    // answer.
    EXPECT_FALSE(CStatusDir::AskToImport(c.tally, &errors));
    EXPECT_TRUE(user.steps.empty());
    user.steps.clear();
    EXPECT_EQ(counts, (std::vector<std::string>{"7", "4", "1", "2"}));
    for (const std::string& named : c.named) EXPECT_NE(cuts.find(named), std::string::npos) << cuts;
    // With no names to look for, the loop above checks nothing, so the empty text needs a check of
    // its own.
    if (c.named.empty()) {
      EXPECT_EQ(cuts, "");
    }
  }
  EXPECT_EQ(ListText(kImportReasonList, kImportErrQuoteNotClosed), "Quote not closed");
}

// Five records are ready to import, so the false can only come from the Cancel button and not from
// a lack of records.
TEST_F(ImportStatusTest, CancelImportsNothing) {
  user.steps.push_back([&](CWindow* w) { ClickOn(w, CStatusDir::kCancelItem); });
  EXPECT_FALSE(CStatusDir::AskToImport(5, &errors, 0));
  EXPECT_TRUE(user.steps.empty());
}

// Three steps run in turn during one AskToImport call: the status dialog opens the list, the list
// is closed with OK, and the status dialog is answered. Only the last click decides the result.
TEST_F(ImportStatusTest, TheRejectedLinesShowInTheirListWhileTheStatusWaits) {
  Reject(2, 1, ",Cable,5.00", 1);
  Reject(5, 7, "C2,Clip,1.00,ZZ\rnext line", 4);
  // Column 0 blames the line as a whole, since bytes that are not UTF-8 belong to no particular
  // column.
  Reject(9, kImportErrNotUtf8, "C3,\xFF\xFE", 0);
  std::string listTitle;
  bool statusHidden = false, statusBack = false;
  std::vector<std::string> cells;
  short rows = 0;
  // Kept by the first step so that the later ones can tell by identity whether they see another
  // window or the same status dialog again.
  CWindow* status = nullptr;
  user.steps.push_back([&](CWindow* w) {
    status = w;
    ClickOn(w, CStatusDir::kShowErrorsItem);
  });
  user.steps.push_back([&](CWindow* w) {
    ASSERT_NE(w, status);
    listTitle = WindowTitle(w);
    // The status window is hidden and not closed while the list is open, which is why its pointer
    // can still be asked here.
    statusHidden = !plat::IsWindowVisible(status->GetMacWindow());
    auto* scroll = dynamic_cast<CScrollPane*>(w->FindViewByID(2));
    // A failed check leaves the step before its click on OK, so the list would then stay
    // unanswered by this step.
    ASSERT_NE(scroll, nullptr);
    auto* pane = dynamic_cast<CErrorPane*>(scroll->GetPanorama());
    ASSERT_NE(pane, nullptr);
    rows = pane->GetRowCount();
    Snap(w, "import-rejected-lines.png");
    ClickOn(w, 1);  // OK
  });
  user.steps.push_back([&](CWindow* w) {
    // Being the same window is not enough: it must also be visible again before Import is clicked.
    statusBack = w == status && plat::IsWindowVisible(status->GetMacWindow());
    ClickOn(w, CStatusDir::kImportItem);
  });
  EXPECT_TRUE(CStatusDir::AskToImport(1, &errors, 0));
  EXPECT_TRUE(user.steps.empty());
  user.steps.clear();
  EXPECT_EQ(listTitle, ListText(2006, kImportErrorsTitle));
  EXPECT_TRUE(statusHidden);
  EXPECT_TRUE(statusBack);
  EXPECT_EQ(rows, 4) << "a header and a row per rejected line";
  // The record keeps only the line's first line.
  EXPECT_EQ(std::string(static_cast<const char*>(static_cast<CImportError*>(errors.NthItem(2))->GetLineText())),
            "C2,Clip,1.00,ZZ");
}

}  // namespace import_status_test
