// The rows of a record print-out: how a row shares its spare width among
// its elastic fields, where its panes go, how tall a row grows for a text
// of several lines or a nested pane, and the salesperson row.

#include "layout/records/CDisplayPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsUserList.h"
#include "documents/office/CUser.h"
#include "tests/layout/records/DisplayPaneReading.h"
#include "tests/ui/UiFixture.h"
#include "ui/text/CEditTextPrint.h"

namespace recordstest {
namespace display_pane_test {

class DisplayPaneTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The label texts come from the resource folder, so it has to be loaded before any row is
    // built; kDisplayLabelList with 1, for example, gives the label "Company:".
    ASSERT_EQ(plat::LoadResourceFolder(std::string(VQ_SOURCE_DIR) + "/resources"), plat::noErr);
    window = PlainWindow();
  }
  CDisplayEntityPane* NewPane(long width) {
    return new CDisplayEntityPane(window, window, width, 100, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  }
  static long Width(CPane* pane) { return displaytest::PaneFrame(pane).Width(); }
  static long Height(CPane* pane) { return displaytest::PaneFrame(pane).Height(); }
  static long Left(CPane* pane) { return displaytest::PaneFrame(pane).left; }
  static long Top(CPane* pane) { return displaytest::PaneFrame(pane).top; }
  CWindow* window = nullptr;
};

TEST_F(DisplayPaneTest, ElasticFieldsShareTheSpareWidthAndTheLastTakesTheRest) {
  struct Case {
    const char* what;
    long paneWidth;
    std::vector<long> minimums;
    std::vector<bool> elastic;
    std::vector<long> widths;
  };
  // Spare width is the pane width less all minimums, shared in whole pixels. First case: 443 - 243
  // = 200, all for the one elastic field, 100 + 200 = 300. Ten over three gives 3 each, and the
  // leftover 1 goes to the last. Around the fixed field, 100 - 60 = 40 is 20 each: 30 and 50. With
  // no spare width the fields keep their minimums, even where 500 runs past a pane of 400.
  const Case cases[] = {
      {"label, gap and an elastic value", 443, {140, 3, 100}, {false, false, true}, {140, 3, 300}},
      {"ten over three", 10, {0, 0, 0}, {true, true, true}, {3, 3, 4}},
      {"two elastic fields around a fixed one", 100, {10, 20, 30}, {true, false, true}, {30, 20, 50}},
      {"wider than the pane: minimums", 400, {200, 300}, {true, true}, {200, 300}},
      {"exactly as wide: minimums", 500, {200, 300}, {true, true}, {200, 300}},
      {"nothing elastic: minimums", 400, {50, 50}, {false, false}, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDisplayEntityPane* pane = NewPane(c.paneWidth);
    CDisplayRow* row = pane->NewRow(kDisplayRowHeight);
    // Gaps are enough here, as a field without a pane takes part in the sharing like one that has
    // a pane.
    for (std::size_t i = 0; i < c.minimums.size(); ++i) row->NewGap(c.minimums[i], c.elastic[i]);
    pane->BuildDisplay();
    std::vector<long> widths;
    for (long f = 1; f <= row->GetNumFields(); ++f) widths.push_back(row->GetNthField(f)->GetWidth());
    EXPECT_EQ(widths, c.widths);
  }
}

TEST_F(DisplayPaneTest, ALabelledValueIsPlacedAfterItsLabelAndGapAndFollowsThePaneWidth) {
  CDisplayEntityPane* pane = NewPane(443);
  pane->DisplayLabelField(140, kDisplayLabelList, 1, "Harbour Tiles", false, false, 0, true);
  // This call carries on the row of the first one, which makes six fields: label, gap and value
  // twice over. Its value has a fixed 100, so the spare width goes to the first value alone.
  pane->DisplayLabelField(140, "Code:", "HT01", false, true, 100, false);
  pane->BuildDisplay();
  CDisplayRow* row = pane->GetNthRow(1);
  ASSERT_EQ(row->GetNumFields(), 6);
  CPane* label = row->GetNthField(1)->GetPane();
  CPane* value = row->GetNthField(3)->GetPane();
  CPane* code = row->GetNthField(6)->GetPane();
  EXPECT_EQ(row->GetNthField(2)->GetPane(), nullptr) << "the gap has no pane";
  // 443 less 140 + 3 + 140 + 3 + 100 leaves 57 for the one elastic value.
  EXPECT_EQ(Left(label), 0);
  EXPECT_EQ(Width(label), 140);
  EXPECT_EQ(Top(label), 1) << "labels sit a pixel low";
  EXPECT_EQ(Left(value), 143);
  EXPECT_EQ(Width(value), 57);
  EXPECT_EQ(Top(value), 0);
  // The same place reached from the left: 140 + 3 + 57 + 140 + 3 = 343.
  EXPECT_EQ(Left(code), 443 - 100);
  EXPECT_EQ(Width(code), 100);
  EXPECT_EQ(displaytest::Joined(displaytest::PrintedLines(pane)), "Company: Harbour Tiles Code: HT01\n");

  // Wider, the value takes all of the new width; the row's fields follow.
  Rect grow{0, 0, 0, 100};
  // The Rect holds a change for each edge in the order top, left, bottom, right, so only the right
  // edge moves, by 100. No BuildDisplay follows: ChangeSize has to lay the row out again by
  // itself.
  pane->ChangeSize(&grow, false);
  EXPECT_EQ(Width(value), 157);
  EXPECT_EQ(Left(code), 543 - 100);
}

TEST_F(DisplayPaneTest, RowsAreAsTallAsTheirTallestFittingField) {
  CDisplayEntityPane* pane = NewPane(400);
  pane->DisplayLabelField(140, "Short:", "one line", true, false, 0, true);
  pane->DisplayLabelNotes("one\ntwo\nthree\nfour\nfive", false);
  CDisplayEntityPane* nested = pane->NewDisplayPane(false, 150, kFieldFitsContents, true, 0);
  for (const char* label : {"A:", "B:", "C:"}) nested->DisplayLabelField(40, label, "x", false, false, 0, true);
  pane->DisplayLabelNotes("", false);
  const long total = pane->BuildDisplay();

  auto* notes = dynamic_cast<CEditTextPrint*>(pane->GetNthRow(2)->GetNthField(1)->GetPane());
  ASSERT_NE(notes, nullptr);
  // The height is measured from the notes pane itself, so the expected rows do not depend on the
  // metrics of one font.
  const long fiveLines = notes->GetHeight(1, 5);
  ASSERT_GT(fiveLines, 4 * kDisplayRowHeight) << "five lines of size 12 are taller than four rows";
  std::vector<long> heights;
  for (long r = 1; r <= pane->GetNumRows(); ++r) heights.push_back(pane->GetNthRow(r)->GetLaidOutHeight());
  // One line fits in a row; the five lines make their row as tall as they
  // are; the nested pane is three rows; an empty note keeps the minimum.
  EXPECT_EQ(heights, (std::vector<long>{kDisplayRowHeight, fiveLines, 3 * kDisplayRowHeight, kDisplayRowHeight}));
  EXPECT_EQ(Height(notes), fiveLines);
  EXPECT_EQ(Height(nested), 3 * kDisplayRowHeight);
  EXPECT_EQ(Top(nested), kDisplayRowHeight + fiveLines) << "rows stack one below the other";
  // Five single rows: one for the first line, three for the nested pane, one for the empty note.
  EXPECT_EQ(total, 5 * kDisplayRowHeight + fiveLines);
  EXPECT_EQ(pane->GetPreferredHeight(), total);
}

TEST_F(DisplayPaneTest, TheSalespersonRowNamesTheUserOrNobody) {
  auto app = std::make_unique<CKeelixApp>();
  auto props = std::make_unique<CPropsDoc>();
  auto* dora = new CUser(props->Users(), 12ul);
  dora->SetName("Dora Diaz");
  props->Users()->GetUserList()->Append(dora);
  app->SetPropsDoc(props.get());
  CDisplayEntityPane* pane = NewPane(400);
  pane->DisplayLabelSalesperson(140, 12);
  // Neither 99 nor 0 is the number of the user added above, and the row still prints its label,
  // with no name after it.
  pane->DisplayLabelSalesperson(140, 99);
  pane->DisplayLabelSalesperson(140, 0);
  pane->BuildDisplay();
  EXPECT_EQ(displaytest::Joined(displaytest::PrintedLines(pane)),
            "Salesperson: Dora Diaz\nSalesperson:\nSalesperson:\n");
  // props is declared after app and so is destroyed first; without this the app would go down
  // holding a pointer to a deleted document.
  app->SetPropsDoc(nullptr);
}

}  // namespace display_pane_test
}  // namespace recordstest
