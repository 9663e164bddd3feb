/*
 * Checks the scrolling view: how position, frame, pixels and redraw requests stay in step, how
 * wheel and keys move it, how its surface is cut into pages and how it stretches. Positions count
 * in scale units, often rows of 16 pixels, while frames count in pixels; points hold v before h. A
 * test first makes `pano`, alone or in a scroll pane, then sets scale and bounds with Shape, and
 * then moves it. The printing tests add a temporary folder and scripted dialogs in place of a
 * printer.
 */
#include <filesystem>

#include "PanoramaFixture.h"
#include "framework/documents/CPrintable.h"
#include "framework/documents/CPrinter.h"
#include "tests/framework/views/PanoramaDoc.h"
#include "tests/platform/print/PrintFixture.h"

namespace c_panorama_test {

using namespace viewtest;

class Panoramas : public PanoramaTest {
 protected:
  // A panorama of 200 × 160 at window (10, 10), rows of 16 pixels, 100 rows.
  void MakeRows() {
    pano = new Rows(win, &boss, 200, 160, 10, 10);
    // The scales come first, across then down, and the bounds count in those units. 160 pixels
    // show 10 rows, so the last position that fills the frame is 90.
    Shape(1, 16, LongRect{0, 0, 100, 200});
  }
  // The row each 16-pixel band of the window shows, checked on screen.
  void ExpectRowsFrom(long firstRow, const char* what) {
    // Steps of 5 from v 10 hit both the first and the last pixel of the top row, so even a shift
    // by one pixel shows.
    for (int v = 10; v < 170; v += 5)
      EXPECT_EQ(win->Px(100, v), RowPixel(firstRow + (v - 10) / 16)) << what << " at window v " << v;
  }
};

// Scrolling 3 rows down shifts the picture up 48 pixels, so window rows 170 - 48 = 122 to 170 wait
// for a redraw; 9 rows leave a single row to reuse, and a full frame or more leaves none. The
// sideways case ends at h 5 although 200 columns already fill the frame, so Scroll must not pin
// the position.
TEST_F(Panoramas, ScrollingMovesThePixelsAndRedrawsOnlyWhatAppears) {
  struct Case {
    const char* what;
    long dh, dv;
    Rect pending;  // window coordinates
  };
  const Case cases[] = {
      {"3 rows down", 0, 3, {122, 10, 170, 210}},
      {"3 rows up", 0, -3, {10, 10, 58, 210}},
      {"9 rows down", 0, 9, {26, 10, 170, 210}},
      {"a whole frame", 0, 10, {10, 10, 170, 210}},
      {"more than a frame", 0, -25, {10, 10, 170, 210}},
      {"5 pixels right", 5, 0, {10, 205, 170, 210}},
  };
  MakeRows();
  for (const Case& c : cases) {
    GoTo(40, 0);
    DrawWindow();
    // Cleared after the set-up drawing, so that whatever is noted from here on comes from the
    // scroll.
    pano->drawn.clear();
    const LongPt before = Pos();

    pano->Scroll(c.dh, c.dv, true);
    EXPECT_EQ(Pos().v, before.v + c.dv) << c.what;
    EXPECT_EQ(Pos().h, before.h + c.dh) << c.what;
    LongRect frame;
    pano->GetFrame(&frame);
    EXPECT_EQ(frame.top, (before.v + c.dv) * 16) << c.what << ": the frame moves by whole rows";
    plat::Region pending = win->Pending();
    plat::Region expected(c.pending);
    EXPECT_TRUE(plat::EqualRgn(&pending, &expected)) << c.what;
    EXPECT_TRUE(pano->drawn.empty()) << c.what << ": nothing is drawn before the update";

    // What moved is on screen already; the update draws only the strip.
    Rect area = plat::GetRegionBounds(&pending);
    // Drawing just the pending area and then checking the whole frame tests both halves: the
    // shifted pixels and the strip that joins them.
    pano->DrawAll(&area);
    ASSERT_EQ(pano->drawn.size(), 1u) << c.what;
    Rect strip;
    pano->WindToFrameR(&area, &frame);
    LongToQDRect(&frame, &strip);
    EXPECT_EQ(pano->drawn[0], strip) << c.what;
    ExpectRowsFrom(Pos().v, c.what);
  }
}

// The view sits at window (10, 10), so 2 rows of 16 put the mark at 10 + 100 - 32 = 78 down and
// leave it at 10 + 30 = 40 across.
TEST_F(Panoramas, SubpanesOnTheSurfaceMoveWithIt) {
  MakeRows();
  auto* mark = new Probe(pano, "mark", 20, 20, 30, 100, &log);  // surface (100, 30)
  GoTo(2, 0);                                                   // 32 pixels down
  LongRect r;
  mark->GetFrame(&r);
  Rect inWindow;
  mark->FrameToWindR(&r, &inWindow);
  EXPECT_EQ(inWindow, (Rect{78, 40, 98, 60}));
}

// The frame is 160 high, so v 170 lies below it. The result tells whether the view moved: at 0 and
// at 90 there is nothing left to show, and a point beyond that edge has no effect.
TEST_F(Panoramas, AutoScrollGoesOneStepTowardsAPointBeyondTheFrame) {
  MakeRows();
  struct Case {
    const char* what;
    long startV;
    LongPt pt;  // frame coordinates relative to the frame's top-left
    bool scrolls;
    long endV;
  };
  const Case cases[] = {
      {"above, at home", 0, {-5, 50}, false, 0},
      {"above", 7, {-5, 50}, true, 6},
      {"below", 7, {170, 50}, true, 8},
      {"below, at the end", 90, {170, 50}, false, 90},
      {"inside", 7, {50, 50}, false, 7},
  };
  for (const Case& c : cases) {
    GoTo(c.startV, 0);
    LongRect frame;
    pano->GetFrame(&frame);
    LongPt pt{frame.top + c.pt.v, frame.left + c.pt.h};
    EXPECT_EQ(pano->AutoScroll(&pt), c.scrolls) << c.what;
    EXPECT_EQ(Pos().v, c.endV) << c.what;
  }
}

// The delta's sign picks the direction and its size has no effect; the distance is the scroll
// pane's step, so 3000 with a vertical step of 4 moves 4. Starting at (20, 20) leaves room both
// ways.
TEST_F(Panoramas, EachWheelEventScrollsOneStep) {
  struct Case {
    const char* what;
    long delta;
    bool vertical;
    short hStep, vStep;
    long dh, dv;
  };
  const Case cases[] = {
      {"towards the user", 120, true, 1, 1, 0, 1},
      {"away from the user", -3, true, 1, 1, 0, -1},
      {"no movement counts as up", 0, true, 1, 1, 0, -1},
      {"a big turn is still one step", 3000, true, 1, 4, 0, 4},
      {"sideways", 7, false, 5, 1, 5, 0},
  };
  MakeScrollPane();
  Shape(1, 16, LongRect{0, 0, 100, 1000});
  for (const Case& c : cases) {
    sp->SetSteps(c.hStep, c.vStep);
    GoTo(20, 20);
    pano->DoMouseWheel(nullptr, c.delta, c.vertical);
    EXPECT_EQ(Pos().h, 20 + c.dh) << c.what;
    EXPECT_EQ(Pos().v, 20 + c.dv) << c.what;
  }
}

TEST_F(Panoramas, TheWheelNeedsTheBarItMoves) {
  auto* outer = new Probe(win, "outer", 250, 180, 5, 5, &log);
  outer->takesWheel = true;
  pano = new Rows(outer, &boss, 100, 100, 5, 5);
  pano->DoMouseWheel(nullptr, -2, true);
  EXPECT_EQ(log, std::vector<std::string>{"outer.wheel -2 v"}) << "without a scroll pane it goes to the enclosure";
  // MakeScrollPane provides a new panorama in `pano`, so the old one goes first.
  delete pano;

  MakeScrollPane(false, true);
  Shape(1, 1, LongRect{0, 0, 1000, 1000});
  pano->DoMouseWheel(nullptr, 5, false);
  EXPECT_EQ(Pos(), (LongPt{0, 0})) << "no horizontal bar";
  pano->DoMouseWheel(nullptr, 5, true);
  EXPECT_EQ(Pos(), (LongPt{1, 0}));
}

// The end is the bound less what shows: 100 - 8 = 92 rows and 300 - 183 = 117 columns, or home
// when the surface is smaller than the frame. A page is one row less than the 8 that show, so 10
// goes to 17 and a row stays in view. Page keys keep h, while home and end set both directions.
TEST_F(Panoramas, PageKeysScrollThroughTheScrollPane) {
  // 183 × 133 pixels show 183 columns and 8 rows of 16.
  struct Case {
    const char* what;
    LongRect bounds;
    LongPt start;
    unsigned char key;
    LongPt end;
  };
  const Case cases[] = {
      {"home", {0, 0, 100, 300}, {10, 5}, kHomeKey, {0, 0}},
      {"end", {0, 0, 100, 300}, {10, 5}, kEndKey, {92, 117}},
      {"end of a short surface", {0, 0, 4, 100}, {0, 0}, kEndKey, {0, 0}},
      {"page down", {0, 0, 100, 300}, {10, 5}, kPageDownKey, {17, 5}},
      {"page up", {0, 0, 100, 300}, {10, 5}, kPageUpKey, {3, 5}},
      {"page up near home", {0, 0, 100, 300}, {2, 5}, kPageUpKey, {0, 5}},
      {"page down near the end", {0, 0, 100, 300}, {90, 5}, kPageDownKey, {92, 5}},
      // A surface whose home is not (0, 0) ends where its bounds end.
      {"home of moved bounds", {50, 20, 150, 320}, {60, 25}, kHomeKey, {50, 20}},
      {"end of moved bounds", {50, 20, 150, 320}, {60, 25}, kEndKey, {142, 137}},
  };
  MakeScrollPane();
  for (const Case& c : cases) {
    Shape(1, 16, c.bounds);
    LongPt start = c.start;
    pano->ScrollTo(&start, false);
    pano->DoKeyDown(0, c.key, nullptr);
    EXPECT_EQ(Pos(), c.end) << c.what;
    short value = 0;
    // The bar counts from the top of the bounds: position 142 with bounds starting at 50 gives 92.
    value = sp->GetVertBar()->GetValue();
    EXPECT_EQ(value, c.end.v - c.bounds.top) << c.what << ": the bar follows";
  }
  // Asked after the loop, so it covers the keys of all the cases, before 'a' becomes the first one
  // to reach `boss`.
  EXPECT_TRUE(boss.keys.empty());
  pano->DoKeyDown('a', 0x00, nullptr);
  EXPECT_EQ(boss.keys, std::vector<unsigned char>{0x00}) << "other keys go up the chain of command";
}

TEST_F(Panoramas, WithoutAScrollPaneThePageKeysDoNothing) {
  MakeRows();
  GoTo(10, 0);
  for (unsigned char key : {kHomeKey, kEndKey, kPageUpKey, kPageDownKey}) pano->DoKeyDown(0, key, nullptr);
  EXPECT_EQ(Pos(), (LongPt{10, 0}));
  EXPECT_TRUE(boss.keys.empty()) << "and are not passed on";
}

// ---- Printing

class PanoramaPrinting : public Panoramas {
 protected:
  void SetUp() override {
    Panoramas::SetUp();
    folder = printtest::NewPrintFolder("vq-panorama");
    ASSERT_FALSE(folder.empty());
    printtest::UseNoPrinters();
  }
  // The base fixture is torn down last. The error code makes remove_all report trouble instead of
  // throwing, so a file that cannot be deleted does not keep the base from cleaning up.
  void TearDown() override {
    plat::ClearPrintScript();
    plat::SetPrintSpooler({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    Panoramas::TearDown();
  }
  std::filesystem::path folder;
};

// Strips are rounded up: 1500 / 700 gives 3 rows and 1000 / 600 gives 2 columns, an exact fit adds
// none and one pixel over adds one. The bounds are multiplied by the scale first, so 100 rows of
// 16 are 1600 pixels and need 3 pages.
TEST_F(PanoramaPrinting, ThePixelExtentIsCutIntoPages) {
  struct Case {
    const char* what;
    short hScale, vScale;
    LongRect bounds;
    short pageWidth, pageHeight;
    short rows, columns;
  };
  const Case cases[] = {
      {"1000 × 1500 on 600 × 700", 1, 1, {0, 0, 1500, 1000}, 600, 700, 3, 2},
      {"exactly one page across", 1, 1, {0, 0, 1500, 600}, 600, 700, 3, 1},
      {"one pixel more", 1, 1, {0, 0, 701, 601}, 600, 700, 2, 2},
      {"rows of 16", 1, 16, {0, 0, 100, 600}, 600, 700, 3, 1},
  };
  pano = new Rows(win, &boss, 200, 160, 10, 10);
  PanoramaDoc doc(pano);
  for (const Case& c : cases) {
    // A new printer for each case, so that no strips carry over from the one before.
    CPrinter printer(&doc, nullptr);
    Shape(c.hScale, c.vScale, c.bounds);
    pano->Paginate(&printer, c.pageWidth, c.pageHeight);
    short rows = 0, columns = 0;
    printer.GetStripCount(&rows, &columns);
    EXPECT_EQ(rows, c.rows) << c.what;
    EXPECT_EQ(columns, c.columns) << c.what;
    LongRect last;
    // Pages count from 1, so rows × columns is the last. It keeps the full page size even where
    // the surface fills just a part of it.
    printer.GetPageArea(short(rows * columns), &last);
    EXPECT_EQ(last.right - last.left, c.pageWidth) << c.what;
    EXPECT_EQ(last.bottom - last.top, c.pageHeight) << c.what;
  }
  // No page size (no page format) cuts nothing instead of dividing by zero.
  CPrinter printer(&doc, nullptr);
  pano->Paginate(&printer, 0, 0);
  EXPECT_FALSE(printer.HavePagination());
}

// Margins of 36 points on each side leave 672 - 72 = 600 by 772 - 72 = 700, which cuts the 1000 by
// 1500 surface into 2 columns and 3 rows, 6 pages.
TEST_F(PanoramaPrinting, PrintsPageByPageToAPdfAndGoesBackWhereItWas) {
  pano = new Rows(win, &boss, 200, 160, 10, 10);
  Shape(1, 1, LongRect{0, 0, 1500, 1000});
  GoTo(30, 40);
  PanoramaDoc doc(pano);
  CPrinter printer(&doc, nullptr);
  doc.printer = &printer;

  // Paper of 672 × 772 points with the usual half-inch margins: pages of 600 × 700.
  plat::ScriptPageSetupDialog({.accept = true, .paperWidth = 672, .paperHeight = 772});
  // The dialog's answer has to be scripted before the call that opens it; the print dialog below
  // works the same way.
  ASSERT_TRUE(printer.DoPageSetup());
  doc.PageSize();
  ASSERT_EQ(doc.pageWidth, 600);
  ASSERT_EQ(doc.pageHeight, 700);
  const std::filesystem::path pdf = folder / "Surface.pdf";
  plat::ScriptPrintDialog({.accept = true, .pdfPath = pdf.string()});
  // Emptied just before printing, so that both lists hold nothing but pages.
  pano->drawn.clear();
  pano->positions.clear();
  printer.DoPrint();

  const auto info = printtest::ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 6);
  EXPECT_EQ(info.pageSize, "672 x 772 pts");
  std::vector<LongPt> seen = pano->positions;
  // Sorted because the test asks which parts were printed, not whether pages run across or down
  // first.
  std::sort(seen.begin(), seen.end(), [](LongPt a, LongPt b) { return a.v != b.v ? a.v < b.v : a.h < b.h; });
  EXPECT_EQ(seen, (std::vector<LongPt>{{0, 0}, {0, 600}, {700, 0}, {700, 600}, {1400, 0}, {1400, 600}}))
      << "each page shows its own part of the surface";
  for (const Rect& r : pano->drawn) EXPECT_EQ(r.Height(), 700);

  EXPECT_EQ(Pos(), (LongPt{30, 40})) << "back where it was";
  EXPECT_FALSE(pano->IsPrinting());
  EXPECT_TRUE(CPane::cPageArea.Empty());
  // With a scale of 1 the frame's corner has the same numbers as the position, and both must be
  // restored.
  LongRect frame;
  pano->GetFrame(&frame);
  EXPECT_EQ(frame.top, 30);
  EXPECT_EQ(frame.left, 40);
}

TEST_F(Panoramas, AScrollThatDrawsHasTheWindowUpdatedAtOnce) {
  MakeRows();
  // This refers to the window's live list, so an update asked for by a later scroll would raise
  // its size above 1.
  const std::vector<CView*>& updated = win->updates;
  pano->Scroll(0, 2, true);
  EXPECT_EQ(updated, std::vector<CView*>{win});
  pano->Scroll(0, 2, false);
  pano->Hide();
  pano->Scroll(0, 2, true);
  EXPECT_EQ(updated.size(), 1u) << "not without drawing, nor while hidden";
}

// 40 pixels are inserted at v 50, so the pane at 10 stays and the one at 100 goes to 140. The
// expected bottom follows the lowest pane, not the 100 rows set before: it ends at 140 + 30 = 170,
// and 170 / 16 is rounded up so that its last pixels still lie on the surface.
TEST_F(Panoramas, StretchingMovesWhatLiesBelowAndGrowsTheSurface) {
  MakeRows();  // rows of 16
  auto* above = new Probe(pano, "above", 50, 20, 0, 10, &log);
  auto* below = new Probe(pano, "below", 50, 30, 0, 100, &log);
  pano->Stretch(50, 40);
  long h = 0, v = 0;
  above->GetEnclPosition(&h, &v);
  EXPECT_EQ(v, 10);
  below->GetEnclPosition(&h, &v);
  EXPECT_EQ(v, 140);
  LongRect bounds;
  pano->GetBounds(&bounds);
  EXPECT_EQ(bounds, (LongRect{0, 0, 11, 200})) << "170 pixels make 11 rows, rounded up";
}

}  // namespace c_panorama_test
