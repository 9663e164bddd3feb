/*
 * Checks a border that is drawn around one pane while it watches another for the target. The
 * fixture puts a field beside a pane that encloses the watched table, gives the field the target
 * and cleans the window. The tests then move the target or send notices, and look at the region
 * left waiting for an update or at the pixels after the pane is drawn directly. Both are read in
 * window coordinates, so the expected numbers follow from the pane positions.
 */
#include "ui/controls/CAdornBorder.h"

#include "tests/ui/UiFixture.h"
#include "ui/controls/CPaneSpy.h"
#include "ui/dialogs/CDialog.h"

namespace uitest {
namespace c_adorn_border_test {

// A pane that may hold the target, as a table or a field does.
class Focusable : public CPane {
 public:
  Focusable(CView* encl, long w, long h, long left, long top)
      : CPane(encl, encl, w, h, left, top, sizFIXEDLEFT, sizFIXEDTOP) {
    canBeGopher = wantsClicks = true;
  }
};

class CAdornBorderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto* director = Director("dialog");
    Rect content = kContent;
    dialog = new CDialog(&content, true, kProcZoomDocument, true, director);
    director->SetWindow(dialog);
    dialog->Select();
    field = new Focusable(dialog, 60, 20, 10, 10);
    // The bordered "scroll pane" at window (40, 60)-(140, 160) holds the watched "table".
    scroller = new CPane(dialog, dialog, 100, 100, 40, 60, sizFIXEDLEFT, sizFIXEDTOP);
    table = new Focusable(scroller, 80, 80, 5, 5);
    // The watched pane comes first, then the pane that wears the border.
    adorn = new CAdornBorder(table, scroller, kBorderBox);
    // The target starts on the field, so the first tab in a test lands on the table. Clean comes
    // last so that nothing done here is still pending.
    field->BecomeGopher(true);
    Clean(dialog);
  }
  // The update region is kept in global coordinates; shifting it by the content's corner makes it
  // comparable with Ring.
  plat::Region Pending() {
    plat::Region r;
    plat::GetWindowRegion(dialog->GetMacWindow(), plat::kWindowUpdateRgn, &r);
    const Rect c = Bounds(dialog);
    plat::OffsetRgn(&r, short(-c.left), short(-c.top));
    return r;
  }
  static plat::Region Ring() {
    // Rect takes top, left, bottom, right: the scroll pane's 60, 40, 160, 140 grown by 4 on each
    // side, with the pane itself cut out.
    plat::Region outer(Rect{56, 36, 164, 144}), inner(Rect{60, 40, 160, 140});
    plat::DiffRgn(&outer, &inner, &outer);
    return outer;
  }
  void DrawScroller() {
    dialog->Prepare();
    Rect all{0, 0, 300, 400};
    CPane::DrawSubpane(scroller, &all);
  }

  CDialog* dialog = nullptr;
  Focusable* field = nullptr;
  CPane* scroller = nullptr;
  Focusable* table = nullptr;
  CAdornBorder* adorn = nullptr;
};

TEST_F(CAdornBorderTest, TabbingIntoTheWatchedPaneFramesItsScrollPaneAndTabbingOutRedrawsTheRing) {
  ASSERT_EQ(scroller->GetBorder(), adorn) << "the border installs itself";
  dialog->DoTab(true);
  ASSERT_EQ(gGopher, table);
  plat::Region ring = Ring();
  plat::Region pending = Pending();
  EXPECT_TRUE(plat::EqualRgn(&pending, &ring)) << "exactly the 4-pixel ring waits to be drawn";

  DrawScroller();
  struct Probe {
    short h;
    plat::UInt32 colour;
    const char* what;
  };
  // Along row 100: the frame's left edge is column 40.
  const Probe focused[] = {{36, kWhite, "outside the focus frame"},
                           {37, kBlack, "the focus frame"},
                           {38, kBlack, "the focus frame"},
                           {39, kWhite, "between focus frame and plain border"},
                           {40, kBlack, "the plain border, drawn one pixel in"},
                           {41, kWhite, "inside"}};
  for (const Probe& p : focused) EXPECT_EQ(Px(dialog, p.h, 100), p.colour) << p.what << " at " << p.h;

  // Empties the region again, so that the next comparison sees what tabbing out adds and not the
  // ring from tabbing in.
  Clean(dialog);
  dialog->DoTab(true);
  ASSERT_EQ(gGopher, field);
  pending = Pending();
  EXPECT_TRUE(plat::EqualRgn(&pending, &ring));
  DrawScroller();
  EXPECT_EQ(Px(dialog, 37, 100), kWhite) << "no focus frame off target";
  EXPECT_EQ(Px(dialog, 40, 100), kBlack) << "the plain border stays";
}

// Two near misses: the watched table with another reason, then the right reason from a pane that
// is not watched.
TEST_F(CAdornBorderTest, OtherNoticesAndOtherProvidersRedrawNothing) {
  short value = 1;
  table->BroadcastChange(FourCC("CON0"), &value);
  field->BroadcastChange(kBurGainedTarget, nullptr);
  plat::Region pending = Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending));
}

TEST_F(CAdornBorderTest, WithoutDrawingOffTargetNothingShowsUntilTheWatchedPaneHoldsTheTarget) {
  // With the off-target border disabled even the plain line at column 40 is missing; taking the
  // target brings back both it and the focus frame.
  adorn->SetDrawOffBorder(false);
  DrawScroller();
  EXPECT_EQ(Px(dialog, 40, 100), kWhite);
  table->BecomeGopher(true);
  DrawScroller();
  EXPECT_EQ(Px(dialog, 40, 100), kBlack);
  EXPECT_EQ(Px(dialog, 38, 100), kBlack);
}

TEST_F(CAdornBorderTest, APaneWatchedByItsOwnBorderFramesItselfAsTarget) {
  // With its left edge at 200, the focus frame falls on 200 - 3 and 200 - 2, the gap on 199 and
  // the plain border on 200.
  auto* own = new Focusable(dialog, 40, 40, 200, 200);
  new CAdornBorder(own, kBorderBox);
  own->BecomeGopher(true);
  dialog->Prepare();
  Rect all{0, 0, 300, 400};
  CPane::DrawSubpane(own, &all);
  EXPECT_EQ(Px(dialog, 197, 220), kBlack);
  EXPECT_EQ(Px(dialog, 198, 220), kBlack);
  EXPECT_EQ(Px(dialog, 199, 220), kWhite);
  EXPECT_EQ(Px(dialog, 200, 220), kBlack);
}

}  // namespace c_adorn_border_test
}  // namespace uitest
