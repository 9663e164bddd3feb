// The two switchers of paged windows (a column of icons, rows of tabs)
// and the auto-scrolling page area: their sizes and layout at the
// interface scale, where clicks land, and what they draw.

#include <algorithm>

#include "framework/core/CException.h"
#include "framework/views/CScrollBar.h"
#include "platform/draw/Draw.h"
#include "tests/ui/text/PagedWindowFixture.h"
#include "ui/text/CAutoScrollPane.h"
#include "ui/text/PagedClassIds.h"

namespace pagedtest {
namespace page_switchers_test {

// Window coordinates let panes with different enclosures be compared with each other.
Rect WindowRectOf(CPane* pane) {
  LongRect frame;
  pane->GetFrame(&frame);
  Rect r;
  pane->FrameToWindR(&frame, &r);
  return r;
}

// The class is asked for before the cast, and a window without a switcher gives null, so callers
// assert on the result before using it.
CTabbedPanel* Tabs(CToggleWind* w) {
  return w->GetSwitcher() ? static_cast<CTabbedPanel*>(w->GetSwitcher()->GetBasedOn(kClassCTabbedPanel)) : nullptr;
}

// Reduces each row to its page numbers, in the order GetRows holds the rows, so a whole layout can
// be compared in one expectation.
std::vector<std::vector<short>> RowPositions(CTabbedPanel* tabs) {
  std::vector<std::vector<short>> out;
  for (const auto& row : tabs->GetRows()) {
    out.emplace_back();
    for (const TabInfo& tab : row) out.back().push_back(tab.position);
  }
  return out;
}

// The label's width as the tabs measure it.
short LabelWidth(CPane* pane, const char* label) {
  // Prepare comes first because the font calls and TextWidth work on the current port. Font, size
  // and face have to match what the tabs draw with, or the expected widths drift.
  pane->Prepare();
  plat::TextFont(3);
  GUITextSize(9);
  plat::TextFace(0);
  return plat::TextWidth(std::string_view(label));
}

// Ten icons need 480 and overflow the 470 available, while nine need 432 and fit.
TEST_F(PagedWindowTest, TheIconColumnTakesABarOnlyWhenItsIconsDoNotFit) {
  // The window's minimum height less the page area's top is 470: room for
  // nine icons of 48.
  struct Case {
    short pages;
    short columnWidth;
    bool bar;
    // The widths add up across the window: 10 + 62 + 380 leaves 10 of 462 at the right, and 10 +
    // 46 + 364 leaves 10 of 430.
    short windowWidth;
    short pageWidth;
  };
  const Case cases[] = {
      {10, 62, true, 462, 380},
      {9, 46, false, 430, 364},  // the window gives up 16 of its width first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    CToggleWind* w = Make(c.pages, false, kTallDialog);
    LabelPages(w, c.pages);
    auto* icons = static_cast<CIconPanel*>(w->GetSwitcher()->GetBasedOn(kClassCIconPanel));
    ASSERT_NE(icons, nullptr);
    CScrollPane* column = icons->GetScrollPane();
    ASSERT_NE(column, nullptr);
    const Rect columnRect = WindowRectOf(column), area = WindowRectOf(w->GetPageArea());
    EXPECT_EQ(columnRect.right - columnRect.left, c.columnWidth);
    EXPECT_EQ(columnRect.top, 20);
    EXPECT_EQ(columnRect.left, 10) << "where the page area stood";
    // From 20 the column reaches down to 480, which is 10 above the interior's bottom of 490.
    EXPECT_EQ(columnRect.bottom - columnRect.top, 460);
    EXPECT_EQ(column->GetVertBar() != nullptr, c.bar);
    // The column has either a scroll bar or a border box of its own, not both.
    if (c.bar) {
      EXPECT_EQ(column->GetBorder(), nullptr);
    } else {
      ASSERT_NE(column->GetBorder(), nullptr);
      Rect margin;
      column->GetBorder()->GetMargin(&margin);
      EXPECT_EQ(column->GetBorder()->GetBorderFlags(), kBorderBox);
      EXPECT_EQ(margin.right, -1);
    }
    EXPECT_EQ(icons->GetRowCount(), c.pages);
    EXPECT_EQ(icons->GetRowHeight(0), 48);
    EXPECT_EQ(icons->GetColWidth(0), c.bar ? 45 : 44) << "as wide as the column shows";
    EXPECT_EQ(area.left, 10 + c.columnWidth) << "the page moves aside";
    EXPECT_EQ(area.right - area.left, c.pageWidth);
    LongRect interior;
    w->GetInterior(&interior);
    EXPECT_EQ(interior.right, c.windowWidth);
    EXPECT_EQ(interior.bottom, 490);
    // A pane below the column and right of its left edge moves with the page.
    EXPECT_EQ(WindowRectOf(static_cast<CPane*>(w->GetTemplPanorama()->FindMyViewByID(2))).left, 20 + c.columnWidth);

    struct Hit {
      Point where;
      long position;
    };
    // The points are in window coordinates, vertical first. Rows are 48 high, so 5 below the top
    // is row 0 and 53 below it is row 1; anywhere outside the icons gives -1.
    const Hit hits[] = {
        {{short(columnRect.top + 5), short(columnRect.left + 20)}, 0},
        {{short(columnRect.top + 48 + 5), short(columnRect.left + 20)}, 1},
        {{short(area.top + 5), short(area.left + 5)}, -1},     // on the page
        {{short(columnRect.top - 5), short(columnRect.left + 20)}, -1},  // above the column
    };
    for (const Hit& h : hits) EXPECT_EQ(icons->GetMouseOverIcon(h.where), h.position) << h.where.v;
    // Each case makes its own window, so this one is put away before the next appears.
    w->Hide();
  }
}

// Positions are read before the first SetPaneInfo and again after the last, so the differences
// show what the row of tabs displaced. In the first tab's name the length byte is a literal of its
// own, since the C of "Contact" would otherwise be read as another hex digit.
TEST_F(PagedWindowTest, TabsAreAsWideAsTheirLabelsAtTheInterfaceScale) {
  for (const short scale : {100, 150}) {
    SCOPED_TRACE(scale);
    // Set before the window is made, so that the window and its tabs are laid out at this scale.
    SetGUIScalePercent(scale);
    // Whole-number scaling: at 150 percent 26 becomes 39, 20 becomes 30 and 8 becomes 12.
    auto s = [scale](long n) { return n * scale / 100; };
    CToggleWind* w = Make(4, true);
    const Rect areaBefore = WindowRectOf(w->GetPageArea());
    const Rect okBefore = WindowRectOf(static_cast<CPane*>(w->GetTemplPanorama()->FindMyViewByID(2)));
    LongRect interiorBefore;
    w->GetInterior(&interiorBefore);
    // Labelled by name, by the list and by a list entry that is missing.
    w->SetPaneInfo(0, new TestPage(w, 0, &pageLog, false), 0, 0, kFirstIcon,
                   reinterpret_cast<const unsigned char*>("\x07" "Contact"));
    w->SetPaneInfo(1, new TestPage(w, 1, &pageLog, false), kLabels, 5, 0, nullptr);
    w->SetPaneInfo(2, new TestPage(w, 2, &pageLog, false), kLabels, 99, kFirstIcon, nullptr);
    w->SetPaneInfo(3, new TestPage(w, 3, &pageLog, false), kLabels, 99, 0, nullptr);
    CTabbedPanel* tabs = Tabs(w);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->GetRows().size(), 1u);
    const auto& row = tabs->GetRows().front();
    ASSERT_EQ(row.size(), 4u);
    // A tab with an icon takes 26, plus its label and 4 more if it has one; a tab without an icon
    // takes 8 plus its label. The label widths are not passed through s() because LabelWidth
    // measures with the interface's text size.
    const long expected[] = {s(26) + LabelWidth(tabs, "Contact") + s(4), s(8) + LabelWidth(tabs, "Sales"), s(26),
                             s(8)};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(row[i].width, expected[i]) << i;
      EXPECT_EQ(row[i].position, short(i));
    }
    const Rect panel = WindowRectOf(tabs), area = WindowRectOf(w->GetPageArea());
    EXPECT_EQ(panel.bottom - panel.top, s(20));
    EXPECT_EQ(panel.top, areaBefore.top) << "the tabs stand where the page began";
    EXPECT_EQ(area.top, areaBefore.top + s(20));
    EXPECT_EQ(area.bottom - area.top, areaBefore.bottom - areaBefore.top) << "the window grew for the tabs";
    LongRect interior;
    w->GetInterior(&interior);
    EXPECT_EQ(interior.bottom, interiorBefore.bottom + s(20));
    // The pane below the page moves down by the height of the one row, as the page does.
    EXPECT_EQ(WindowRectOf(static_cast<CPane*>(w->GetTemplPanorama()->FindMyViewByID(2))).top,
              okBefore.top + s(20));
    // The page's frame gives its top edge to the tabs' line.
    Rect margin;
    w->GetPageArea()->GetBorder()->GetMargin(&margin);
    EXPECT_EQ(w->GetPageArea()->GetBorder()->GetBorderFlags(), kBorderBox & ~kBorderTop);
    EXPECT_EQ(margin.top, -1);
    w->Hide();
  }
  // The scale is shared by the whole program, so it goes back to 100 for the tests that follow.
  SetGUIScalePercent(100);
}

// Five equal labels make rows of two, two and one, which leaves one short row to follow as the
// rows change places.
TEST_F(PagedWindowTest, TabsWrapIntoRowsAndTheChosenTabsRowMovesNextToThePage) {
  CToggleWind* w = Make(5, true);
  // Labels a little over a third of the strip wide: two tabs to a row.
  std::string label = "Page";
  while (8 + LabelWidth(w->GetTemplPanorama(), label.c_str()) <= 420 / 3) label += " x";
  // Wider than 140, three tabs pass the 420 of the strip; at most 210, two still fit. The check
  // guards against a font whose last " x" jumps over that range.
  ASSERT_LE(8 + LabelWidth(w->GetTemplPanorama(), label.c_str()), 420 / 2);
  // A Pascal string: the length goes in the first byte and the characters start at name + 1.
  Str255 name{};
  name[0] = static_cast<unsigned char>(label.size());
  std::copy(label.begin(), label.end(), name + 1);
  for (short page = 0; page < 5; ++page) w->SetPaneInfo(page, new TestPage(w, page, &pageLog, false), 0, 0, 0, name);
  CTabbedPanel* tabs = Tabs(w);
  ASSERT_NE(tabs, nullptr);
  using Rows = std::vector<std::vector<short>>;
  EXPECT_EQ(RowPositions(tabs), (Rows{{0, 1}, {2, 3}, {4}}));
  // Three rows of 20, which put the page's top at 10 + 60 = 70.
  EXPECT_EQ(WindowRectOf(tabs).bottom - WindowRectOf(tabs).top, 60);
  EXPECT_EQ(WindowRectOf(w->GetPageArea()).top, 70);

  // Page 0 is in the top row, so that row goes to the bottom, beside the page, and the two below
  // it each move up one.
  w->GoPage(0);
  EXPECT_EQ(RowPositions(tabs), (Rows{{2, 3}, {4}, {0, 1}})) << "the other rows keep their turn";
  // A click has to bring about the same move as GoPage: the row of 2 and 3, now on top, goes to
  // the bottom and page 3 becomes current.
  RunWith([&] { PostClick(SwitcherPoint(w, 3)); });
  EXPECT_EQ(w->GetPageNum(), 3);
  EXPECT_EQ(RowPositions(tabs), (Rows{{4}, {0, 1}, {2, 3}}));

  const Rect panel = WindowRectOf(tabs);
  // All labels are the same, so the width of the first tab in the bottom row holds for the others
  // too.
  const short tabWidth = tabs->GetRows().back().front().width;
  struct Hit {
    Point where;
    long position;
  };
  // With rows of 20, 50 below the top lies in the bottom row of 2 and 3, and 10 below it in the
  // top row, where tab 4 stands alone. The panel's bottom edge is already outside.
  const Hit hits[] = {
      {{short(panel.top + 50), short(panel.left + 3)}, 2},
      {{short(panel.top + 50), short(panel.left + tabWidth)}, 3},   // the second tab starts at the first's width
      {{short(panel.top + 10), short(panel.left + tabWidth + 5)}, -1},  // right of the only tab of the top row
      {{short(panel.top - 1), short(panel.left + 3)}, -1},
      {{short(panel.bottom), short(panel.left + 3)}, -1},
  };
  for (const Hit& h : hits) EXPECT_EQ(tabs->GetMouseOverIcon(h.where), h.position) << h.where.v << "," << h.where.h;
}

// Three tabs cover the cases: label with icon, icon whose label is missing, and label without icon
// on the current page.
TEST_F(PagedWindowTest, ATabWithoutALabelShowsOnlyItsBackgroundAndAMissingPictureFails) {
  CToggleWind* w = Make(3, true);
  w->SetPaneInfo(0, new TestPage(w, 0, &pageLog, false), kLabels, 1, kFirstIcon, nullptr);
  w->SetPaneInfo(1, new TestPage(w, 1, &pageLog, false), kLabels, 99, kFirstIcon, nullptr);
  w->SetPaneInfo(2, new TestPage(w, 2, &pageLog, false), kLabels, 5, 0, nullptr);
  w->GoPage(2);
  // Nothing is posted; the run is there so that the window is drawn before its pixels are read.
  RunWith([] {});
  CTabbedPanel* tabs = Tabs(w);
  ASSERT_NE(tabs, nullptr);
  const Rect panel = WindowRectOf(tabs);
  const auto& row = tabs->GetRows().front();
  // Inside each tab's outline: the unlabelled tab is its grey fill alone,
  // the labelled ones show their label (and icon).
  auto darkPixels = [&](short left, short width, bool current) {
    int dark = 0;
    // A tab that is not current starts 2 lower than the current one. The further 3, like the
    // margins of 2 at the other sides, keeps the outline out of the count.
    const short top = short(panel.top + (current ? 0 : 2) + 3);
    for (short v = top; v < panel.bottom - 2; ++v)
      for (short h = short(left + 2); h < left + width - 2; ++h)
        if ((Px(w, h, v) & 0xFF) < 0x80) ++dark;
    return dark;
  };
  // Tabs stand side by side without gaps, so each left edge is the sum of the widths before it.
  const short left0 = panel.left, left1 = short(left0 + row[0].width), left2 = short(left1 + row[1].width);
  // The bound of 20 is loose on purpose of the count: it shows that something dark was drawn
  // without depending on the exact shape of the letters.
  EXPECT_GT(darkPixels(left0, row[0].width, false), 20);
  EXPECT_EQ(darkPixels(left1, row[1].width, false), 0);
  EXPECT_EQ(Px(w, left1 + 4, panel.top + 10), 0xDDDDDDu) << "the grey of a tab that is not current";
  EXPECT_GT(darkPixels(left2, row[2].width, true), 20);
  EXPECT_EQ(Px(w, left2 + 3, panel.top + 17), 0xFFFFFFu) << "the current tab is white";

  // Tab 2 is current, so drawing it again needs the current-tab pictures, one of which is now
  // gone. This comes last because no later drawing of that tab could succeed.
  plat::RemoveResource(FourCC("PICT"), CTabbedPanel::kFirstCurrentTabPict + 1);
  EXPECT_THROW(tabs->ForceDrawIcon(2), CException);
}

TEST_F(PagedWindowTest, AnAdornedIconIsFramedUntilItIsUnadorned) {
  CToggleWind* w = Make(3, false);
  LabelPages(w, 3);
  w->GoPage(0);
  RunWith([] {});
  CToggleSwitcher* icons = w->GetSwitcher();
  // The left edge of a cell's frame, one pixel inside the cell.
  const Rect panel = WindowRectOf(icons);
  // Halfway down the 48-high cell: position 1 is looked at 72 below the panel's top, well away
  // from the lines between cells.
  auto edge = [&](short position) { return Point{short(panel.top + 48 * position + 24), short(panel.left + 1)}; };
  const Point p = edge(1);
  const short h = p.h, v = p.v;
  EXPECT_EQ(Px(w, h, v), kWhite);
  icons->AdornIcon(1);
  EXPECT_EQ(icons->GetAdornedIcon(), 1);
  // Read straight after AdornIcon with no run of the loop between, so the frame has to be drawn at
  // once and not left to a later update.
  EXPECT_EQ(Px(w, h, v), kBlack);
  icons->AdornIcon(2);
  EXPECT_EQ(Px(w, h, v), kWhite) << "one adorned icon at a time";
  icons->UnAdornIcon();
  // -1 stands for no adorned icon.
  EXPECT_EQ(icons->GetAdornedIcon(), -1);
  EXPECT_EQ(Px(w, edge(2).h, edge(2).v), kWhite);
}

// The page is 300 by 200 and a bar takes 15, so showing one bar can leave too little room in the
// other direction and call for the second.
TEST_F(PagedWindowTest, TheAutoScrollingAreaShowsBarsOnlyWhileSmallerThanItsPage) {
  MakeWindow({100, 100, 560, 700}, kProcZoomDocument);
  auto* area = new CAutoScrollPane(window, director, 300, 200, 10, 10);
  struct Case {
    short width, height;
    bool hBar, vBar;
  };
  // At 299 by 230 the horizontal bar leaves 215, enough for 200; at 299 by 214 it leaves 199 and
  // the vertical bar follows. In the same way 330 less 15 still holds 300, but 314 leaves 299. An
  // exact fit of 300 by 200 needs no bar.
  const Case cases[] = {
      {320, 220, false, false}, {300, 200, false, false}, {299, 230, true, false}, {299, 214, true, true},
      {330, 199, false, true},  {314, 199, true, true},   {250, 150, true, true},  {400, 300, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    long w = 0, h = 0;
    area->GetLengths(&w, &h);
    // ChangeSize takes differences, so each target size is reached from whatever the case before
    // left behind; bottom carries the height and right the width.
    Rect delta{0, 0, short(c.height - h), short(c.width - w)};
    area->ChangeSize(&delta, false);
    EXPECT_EQ(area->GetHorizBar()->IsVisible(), c.hBar);
    EXPECT_EQ(area->GetVertBar()->IsVisible(), c.vBar);
    LongRect interior;
    area->GetInterior(&interior);
    EXPECT_EQ(interior.right - interior.left, c.width - 2 - (c.vBar ? 15 : 0)) << "a hidden bar's room is inside";
    EXPECT_EQ(interior.bottom - interior.top, c.height - 2 - (c.hBar ? 15 : 0));
    LongRect bounds;
    area->GetPanorama()->GetBounds(&bounds);
    // The panorama fills the area but does not shrink below the page: 320 by 220 gives just that,
    // while 250 by 150 keeps 300 by 200. The content pane has to follow it in size.
    EXPECT_EQ(bounds.right, std::max(c.width - (c.vBar ? 15 : 0), 300));
    EXPECT_EQ(bounds.bottom, std::max(c.height - (c.hBar ? 15 : 0), 200));
    long cw = 0, ch = 0;
    area->GetContentPane()->GetLengths(&cw, &ch);
    EXPECT_EQ(cw, bounds.right);
    EXPECT_EQ(ch, bounds.bottom);
  }
  // Scrolled, then large enough again: the page comes back to its origin.
  Rect shrink{0, 0, -150, -150};
  // The last case left 400 by 300, so this makes 250 by 150, where both bars show and there is
  // room to scroll.
  area->ChangeSize(&shrink, false);
  LongPt to{30, 40};
  area->GetPanorama()->ScrollTo(&to, false);
  Rect grow{0, 0, 150, 150};
  // Back at 400 by 300 both bars are hidden, and a page left scrolled could no longer be brought
  // back with them.
  area->ChangeSize(&grow, false);
  LongPt at;
  area->GetPanorama()->GetPosition(&at);
  EXPECT_EQ(at, LongPt{});
}

}  // namespace page_switchers_test
}  // namespace pagedtest
