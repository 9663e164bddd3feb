// Paged windows: pages labelled in any order, the switcher made with the
// last label, positions that skip concealed pages, going from page to page
// behind the fields' validation, collecting changed pages, and a user
// moving between tabs with a required field.

#include <filesystem>

#include "framework/core/CException.h"
#include "framework/views/CScrollBar.h"
#include "platform/draw/Screen.h"
#include "tests/ui/text/PagedWindowFixture.h"
#include "ui/controls/CDip.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/text/CAutoScrollPane.h"
#include "ui/text/PagedClassIds.h"

namespace pagedtest {
namespace c_toggle_wind_test {

// The name is a Pascal string: its first byte is the length and the characters follow. The icon is
// handed back only to callers that ask for it.
std::string Display(CToggleWind* w, long page, short* icon = nullptr) {
  Str255 name{};
  short iconID = 0;
  w->GetPaneDisplay(page, name, &iconID);
  if (icon) *icon = iconID;
  return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

// The handle holds bare bytes without a terminator, so the length comes from the handle's size. No
// handle reads as empty text.
std::string FieldText(CDialogText* field) {
  Handle h = field->GetTextHandle();
  return h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
}

TEST_F(PagedWindowTest, SwitcherPositionsCountOnlyTheShownPages) {
  CToggleWind* w = Make(4, false);
  LabelPages(w, 4);
  w->GoPage(0);
  w->ConcealPane(1, true);
  EXPECT_EQ(w->GetNumPages(), 3);
  EXPECT_EQ(w->GetSwitcher()->GetRowCount(), 3) << "three icons";

  struct Case {
    short in;
    short out;
  };
  // With page 1 concealed, the shown pages 0, 2 and 3 hold positions 0, 1 and 2. The concealed
  // page answers with the position of the shown page before it, and numbers outside the list are
  // held to the first or last position.
  const Case pageToPosition[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {7, 2}};
  for (const Case& c : pageToPosition) EXPECT_EQ(w->PaneToOffset(c.in), c.out) << "page " << c.in;
  // The way back is stricter: position 1 skips to page 2, and a position without a page gives -1
  // instead of the nearest one.
  const Case positionToPage[] = {{-1, -1}, {0, 0}, {1, 2}, {2, 3}, {3, -1}, {4, -1}};
  for (const Case& c : positionToPage) EXPECT_EQ(w->OffsetToPane(c.in), c.out) << "position " << c.in;

  // Offered again, it takes its place back; a concealed page cannot be
  // concealed twice, nor a shown one offered.
  w->ConcealPane(1, false);
  w->ConcealPane(1, false);
  EXPECT_EQ(w->GetSwitcher()->GetRowCount(), 4);
  EXPECT_EQ(w->OffsetToPane(1), 1);

  // Pages outside the list answer nothing and change nothing.
  paneInfoStruct info;
  // Filled with a wrong value first, to show that asking for a page that does not exist clears the
  // caller's struct rather than leaving it alone.
  info.iconID = 99;
  w->GetPaneInfo(9, &info);
  EXPECT_EQ(info.pane, nullptr);
  EXPECT_EQ(info.iconID, 0);
  EXPECT_FALSE(info.shown);
  w->ConcealPane(9, true);
  w->SetPaneChanged(-1, true);
  // Pages count from 0, so with four of them 4 is the first number past the end.
  w->GoPage(4);
  EXPECT_EQ(w->GetPageNum(), 0);
  EXPECT_EQ(w->GetNumPages(), 4);
}

TEST_F(PagedWindowTest, SixPagesWithOneConcealedGiveFiveIconsOrFiveTabs) {
  for (const bool tabs : {false, true}) {
    SCOPED_TRACE(tabs ? "tabs" : "icons");
    CToggleWind* w = Make(6, tabs);
    LabelPages(w, 6);
    w->GoPage(0);
    w->ConcealPane(2, true);
    CToggleSwitcher* s = w->GetSwitcher();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->CanBeGopher()) << "the switcher never takes the keys";
    if (!tabs) {
      EXPECT_NE(s->GetBasedOn(kClassCIconPanel), nullptr);
      EXPECT_EQ(s->GetRowCount(), 5);
    } else {
      // The cast relies on the class ID asked for, so the ID and the type have to be changed
      // together.
      auto* panel = static_cast<CTabbedPanel*>(s->GetBasedOn(kClassCTabbedPanel));
      ASSERT_NE(panel, nullptr);
      // Tabs are spread over rows, so their positions are gathered and sorted before comparing.
      // Five pages shown must give 0 to 4 with no gap where page 2 was.
      std::vector<short> positions;
      for (const auto& row : panel->GetRows())
        for (const TabInfo& tab : row) positions.push_back(tab.position);
      std::sort(positions.begin(), positions.end());
      EXPECT_EQ(positions, (std::vector<short>{0, 1, 2, 3, 4}));
    }
    // The pages after the concealed one keep their numbers.
    EXPECT_EQ(w->OffsetToPane(2), 3);
    // One concealed page comes before page 5, so its position is one less than its number.
    EXPECT_EQ(w->PaneToOffset(5), 4);
    w->Hide();
  }
}

TEST_F(PagedWindowTest, TheSwitcherIsMadeWhenTheLastPageIsLabelledInAnyOrder) {
  CToggleWind* w = Make(4, false);
  // List entries count from 1, hence page + 1: page 3 takes the fourth label. Page 1 is left out,
  // which holds the switcher back.
  for (short page : {3, 0, 2})
    w->SetPaneInfo(page, new TestPage(w, page, &pageLog, false), kLabels, short(page + 1), 0, nullptr);
  EXPECT_EQ(w->GetSwitcher(), nullptr);
  // A list without an index is no label.
  w->SetPaneInfo(1, new TestPage(w, 1, &pageLog, false), kLabels, 0, short(kFirstIcon), nullptr);
  EXPECT_EQ(w->GetSwitcher(), nullptr);
  EXPECT_EQ(w->GetNumPages(), 3);
  // Labelled by name, the page's first pane is replaced and deleted.
  auto* named = new TestPage(w, 11, &pageLog, false);
  // The byte \x05 is the length of "Notes". With list and index both 0, the label comes from this
  // name.
  w->SetPaneInfo(1, named, 0, 0, short(kFirstIcon + 1), reinterpret_cast<const unsigned char*>("\x05Notes"));
  ASSERT_NE(w->GetSwitcher(), nullptr);
  EXPECT_EQ(w->GetSwitcher()->GetRowCount(), 4);
  // Page 1 has been given two panes by now, so four subviews mean that the first of them is gone.
  EXPECT_EQ(w->GetViewPane()->GetSubviews()->GetNumItems(), 4) << "one pane a page";
  // The log follows the order of the calls, not of the pages, and shows the number each pane was
  // made with, hence 11 for the second pane of page 1. Pane 1 is logged even though its call gave
  // no valid label.
  EXPECT_EQ(pageLog, (std::vector<std::string>{"display 3", "display 0", "display 2", "display 1", "display 11"}));
  EXPECT_FALSE(named->IsVisible()) << "labelled pages wait hidden";

  short icon = 0;
  EXPECT_EQ(Display(w, 1, &icon), "Notes");
  EXPECT_EQ(icon, kFirstIcon + 1);
  // Page 2 was labelled from the list with icon 0, so it has a name but no icon.
  EXPECT_EQ(Display(w, 2, &icon), "Telephone numbers");
  EXPECT_EQ(icon, 0);
  EXPECT_EQ(Display(w, 4, &icon), "");
  EXPECT_EQ(icon, 0);
}

TEST_F(PagedWindowTest, GoingToAPageValidatesFirstAndTellsTheNewPage) {
  CToggleWind* w = Make(4, true);
  LabelPages(w, 4, 0);
  PageListener listener;
  // The listener notes each page it is told of, which shows below whether a GoPage changed
  // anything.
  listener.DependUpon(w);
  auto* tabs = static_cast<CTabbedPanel*>(w->GetSwitcher()->GetBasedOn(kClassCTabbedPanel));
  ASSERT_NE(tabs, nullptr);

  w->GoPage(0);
  EXPECT_EQ(w->GetCurrentPane(), Page(w, 0));
  EXPECT_TRUE(Page(w, 0)->ReallyVisible());
  EXPECT_EQ(gGopher, Page(w, 0)->Field(1)) << "the page's first field takes the target";
  w->GoPage(0);
  EXPECT_EQ(listener.pages, std::vector<short>{0}) << "the page showing already: nothing";

  // The empty required field keeps the user where it is.
  w->GoPage(2);
  // Validation comes before any change, so a refusal leaves the page number, the tab, the target
  // and the listener's list as they were.
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(w->GetPageNum(), 0);
  EXPECT_EQ(tabs->GetCurrentPosition(), 0);
  EXPECT_EQ(gGopher, Page(w, 0)->Field(1));
  EXPECT_FALSE(Page(w, 2)->IsVisible());
  EXPECT_EQ(listener.pages, std::vector<short>{0});

  // Once filled, the field passes and the same call goes through. The alert count below stays at 1
  // because it includes the earlier refusal.
  Page(w, 0)->Field(1)->SetTextPtr("Acme", 4);
  w->GoPage(2);
  EXPECT_EQ(w->GetPageNum(), 2);
  EXPECT_EQ(tabs->GetCurrentPosition(), 2);
  EXPECT_FALSE(Page(w, 0)->IsVisible());
  EXPECT_TRUE(Page(w, 2)->ReallyVisible());
  EXPECT_EQ(gGopher, Page(w, 2)->Field(1));
  EXPECT_EQ(listener.pages, (std::vector<short>{0, 2}));
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
  // The listener is a local, so it stops depending on the window before it goes out of scope.
  listener.CancelDependency(w);

  // Tab order within the page wraps at both ends.
  tGopherInfo order;
  order.current = Page(w, 2)->Field(2);
  // Only the showing page's two fields are in the ring. Starting from Field(2), both the next and
  // the previous are therefore Field(1), and fields on hidden pages never come up.
  FindFirstGophers(w, &order);
  EXPECT_EQ(order.first, Page(w, 2)->Field(1));
  EXPECT_EQ(order.last, Page(w, 2)->Field(2));
  EXPECT_EQ(order.next, Page(w, 2)->Field(1));
  EXPECT_EQ(order.previous, Page(w, 2)->Field(1));
}

TEST_F(PagedWindowTest, ChangedPagesAreCollectedOnLeavingOnlyWhenAsked) {
  CToggleWind* w = Make(4, false);
  LabelPages(w, 4);
  w->GoPage(0);
  // Drops the entries that labelling the pages wrote, so that only collecting shows in the log.
  pageLog.clear();
  // Asks the window afresh at each call, since GetPaneInfo fills a struct of the caller's and does
  // not keep it up to date.
  auto changed = [w](short page) {
    paneInfoStruct info;
    w->GetPaneInfo(page, &info);
    return info.changed;
  };

  // The window's own change mark is put down to the page showing at the time.
  w->SetChanged(true);  // a change made on page 0
  EXPECT_TRUE(changed(0));
  w->GoPage(1);
  EXPECT_TRUE(pageLog.empty());
  EXPECT_TRUE(changed(0)) << "the mark waits for CollectData";
  w->SetPaneChanged(3, true);
  // Goes through the marked pages in page order and clears each mark, so 0 and 3 are collected
  // while 1 and 2 are passed over.
  w->CollectData();
  EXPECT_EQ(pageLog, (std::vector<std::string>{"collect 0", "collect 3"}));
  EXPECT_FALSE(changed(0));
  EXPECT_FALSE(changed(3));

  pageLog.clear();
  w->SetCollectOnLeave(true);
  w->SetPaneChanged(1, true);
  // Page 1 is showing and marked, so leaving it collects it at once and clears its mark.
  w->GoPage(2);
  EXPECT_EQ(pageLog, std::vector<std::string>{"collect 1"});
  EXPECT_FALSE(changed(1));
  w->GoPage(1);  // page 2 did not change
  // Finds nothing left to do: page 1 was collected on leaving and page 2 was never marked, so the
  // log does not grow.
  w->CollectData();
  EXPECT_EQ(pageLog, std::vector<std::string>{"collect 1"});
}

TEST_F(PagedWindowTest, ConcealingTheCurrentPageGoesToTheNearestShownPage) {
  struct Case {
    std::vector<short> alreadyConcealed;
    short current;
    short expectedPage;
    bool stillShown;
  };
  // The search goes backwards first: from page 2 with page 1 concealed it reaches page 0. Only
  // when nothing is shown before the page does it look after it, and with no other page shown the
  // request is refused.
  const Case cases[] = {
      {{}, 2, 1, false},         // the one before it
      {{1}, 2, 0, false},        // further before it
      {{}, 0, 1, false},         // none before: the one after
      {{1, 2, 3}, 0, 0, true},   // the only shown page stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    CToggleWind* w = Make(4, false);
    LabelPages(w, 4);
    w->GoPage(c.current);
    // The other pages are concealed while the current one is showing, so the window stays on it
    // until the call that follows.
    for (short page : c.alreadyConcealed) w->ConcealPane(page, true);
    w->ConcealPane(c.current, true);
    EXPECT_EQ(w->GetPageNum(), c.expectedPage);
    paneInfoStruct info;
    w->GetPaneInfo(c.current, &info);
    EXPECT_EQ(info.shown, c.stillShown);
    // Holds for the refused case too, where one page and one icon remain.
    EXPECT_EQ(w->GetSwitcher()->GetRowCount(), w->GetNumPages());
    w->Hide();
  }
}

TEST_F(PagedWindowTest, OnlyAnAutoScrollingPageAreaHasAMinimumSize) {
  CToggleWind* plain = Make(2, false);
  EXPECT_EQ(plain->GetViewPane(), plain->GetPageArea());
  plain->SetMinSize(600, 500);
  // Neither value could be a real size, so finding them unchanged shows that a plain window's
  // GetMinSize writes nothing and its SetMinSize was ignored.
  short width = -5, height = -5;
  plain->GetMinSize(&width, &height);
  EXPECT_EQ(width, -5);
  EXPECT_EQ(height, -5);
  plain->Hide();

  // This dialog's page area is an auto-scrolling pane, and that is what makes the minimum size
  // count.
  CToggleWind* resizable = Make(2, false, kResizeDialog);
  auto* area = static_cast<CAutoScrollPane*>(resizable->GetPageArea()->GetBasedOn(kClassCAutoScrollPane));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(resizable->GetViewPane(), area->GetContentPane()) << "pages are built on the content pane";
  EXPECT_EQ(area->GetEnclosure(), resizable) << "the window scrolls nothing itself";
  resizable->GetMinSize(&width, &height);
  EXPECT_EQ(width, 421);
  EXPECT_EQ(height, 301);
  resizable->SetMinSize(600, 500);
  resizable->GetMinSize(&width, &height);
  EXPECT_EQ(width, 600);
  EXPECT_EQ(height, 500);
  // The larger minimum takes effect at once: both bars show without the window being resized.
  EXPECT_TRUE(area->GetHorizBar()->IsVisible());
  EXPECT_TRUE(area->GetVertBar()->IsVisible());
  LabelPages(resizable, 2);
  resizable->GoPage(1);
  EXPECT_EQ(Page(resizable, 1)->GetEnclosure(), area->GetContentPane());
}

TEST_F(PagedWindowTest, AResizableWindowsPagesFollowItsSizeAndScrollWhenSmaller) {
  for (const bool tabs : {false, true}) {
    SCOPED_TRACE(tabs ? "tabs" : "icons");
    CToggleWind* w = Make(2, tabs, kResizeDialog);
    LabelPages(w, 2);
    w->GoPage(1);
    auto* area = static_cast<CAutoScrollPane*>(w->GetPageArea()->GetBasedOn(kClassCAutoScrollPane));
    ASSERT_NE(area, nullptr);
    LongRect interior;
    w->GetInterior(&interior);
    // The sizes below are all measured from this first interior, so the cases do not depend on the
    // dialog's own dimensions.
    const short width = short(interior.right), height = short(interior.bottom);
    // The page asks for more than the window has.
    w->SetMinSize(short(width + 80), short(height + 80));
    EXPECT_TRUE(area->GetHorizBar()->IsVisible());
    EXPECT_TRUE(area->GetVertBar()->IsVisible());
    struct Case {
      short grow, growDown;
      bool hBar, vBar;
    };
    // The minimum is 80 beyond the first size each way. Growing by 100 across meets it with 20 to
    // spare, so no horizontal bar is needed even beside a vertical one, while growing by 30 down
    // falls 50 short and keeps the vertical bar. The last case shrinks the window back, and both
    // bars return.
    const Case cases[] = {{100, 30, false, true}, {100, 100, false, false}, {0, 0, true, true}};
    for (const Case& c : cases) {
      w->ChangeSize(short(width + c.grow), short(height + c.growDown));
      EXPECT_EQ(area->GetHorizBar()->IsVisible(), c.hBar) << c.grow << "," << c.growDown;
      EXPECT_EQ(area->GetVertBar()->IsVisible(), c.vBar) << c.grow << "," << c.growDown;
      // The page fills what shows of the content, and the content the surface.
      LongRect bounds;
      area->GetPanorama()->GetBounds(&bounds);
      long cw = 0, ch = 0, ch0 = 0, cv0 = 0, pw = 0, ph = 0;
      area->GetContentPane()->GetLengths(&cw, &ch);
      area->GetContentPane()->GetEnclPosition(&ch0, &cv0);
      // Position plus length gives the content pane's far edge, which has to meet the edge of the
      // scrolled surface whether or not the bars show.
      EXPECT_EQ(cv0 + ch, bounds.bottom);
      EXPECT_EQ(ch0 + cw, bounds.right);
      Page(w, 1)->GetLengths(&pw, &ph);
      // The page follows the content pane but stays one pixel smaller in each direction.
      EXPECT_EQ(pw, cw - 1);
      EXPECT_EQ(ph, ch - 1);
    }
    w->Hide();
  }
}

TEST_F(PagedWindowTest, ADialogWithoutAPageAreaMakesNoWindow) {
  const std::size_t before = ScreenOrder().size();
  wintest::LogDirector* d = Director("broken", app.get());
  // When a constructor throws, its object's own destructor does not run; only the bases and
  // members already built are destroyed. The window must leave the screen's list by that path,
  // which the count below checks.
  EXPECT_THROW(new CToggleWind(3, kNoAreaDialog, d, 1), CException);
  EXPECT_EQ(ScreenOrder().size(), before) << "the half-made window is gone";
}

TEST_F(PagedWindowTest, AModalWindowsTabsAndPagesTakeTheModalGrey) {
  CToggleWind* w = Make(3, true);
  LabelPages(w, 3);
  w->GoPage(0);
  w->SetModal(true);
  // True only if the pane's single environment is a CDip with all three parts at kModalGrey. The
  // colour starts at 1, which is no match as long as kModalGrey is another value, so a pane
  // without an environment fails the comparison before GetNext is called on it.
  auto greyOf = [](CPane* pane) {
    auto* dip = pane->GetEnvironment() ? static_cast<CDip*>(pane->GetEnvironment()->GetBasedOn(kClassCDip)) : nullptr;
    RGBColor c{1, 1, 1};
    if (dip) dip->GetColour(&c);
    return c.red == kModalGrey && c.green == kModalGrey && c.blue == kModalGrey && !pane->GetEnvironment()->GetNext();
  };
  EXPECT_TRUE(greyOf(w->GetSwitcher())) << "one grey environment in place of the tabs' own";
  for (short page = 0; page < 3; ++page) EXPECT_TRUE(greyOf(Page(w, page))) << page;
  auto* replacement = new TestPage(w, 7, &pageLog, false);
  // A pane put in after SetModal must turn grey as well, not just those present when it was
  // called.
  w->SetPane(1, replacement);
  EXPECT_TRUE(greyOf(replacement));
  EXPECT_EQ(Page(w, 1), replacement);
  EXPECT_EQ(Display(w, 1), "Addresses") << "the page keeps its label";
}

TEST_F(PagedWindowTest, ShowingADocumentsHiddenWindowTargetsItsFirstField) {
  for (const bool document : {true, false}) {
    SCOPED_TRACE(document ? "document" : "other director");
    CDirector* d = document ? new DocDirector(&live, &log, "doc", app.get()) : Director("plain", app.get());
    auto* w = new CToggleWind(2, kDialog, d, 1);
    d->SetWindow(w);
    LabelPages(w, 2);
    // The page is chosen while the window is still hidden, so setting the target is left to
    // Select.
    w->GoPage(1);
    EXPECT_FALSE(w->IsVisible());
    w->Select();
    // Compared with the loop's flag, so both results are tested: a document's window moves the
    // target to the first field, and the other director's window does not.
    EXPECT_EQ(gGopher == Page(w, 1)->Field(1), document);
    // Brought forward again, it leaves the target where the user put it.
    Page(w, 1)->Field(2)->BecomeGopher(true);
    w->Select();
    EXPECT_EQ(gGopher, Page(w, 1)->Field(2));
    w->Hide();
  }
}

// The user's way through a window with four tabs in two rows: to the
// second page, where a required field is empty, then to the third.
TEST_F(PagedWindowTest, AUserCannotLeaveARequiredFieldEmptyForAnotherTab) {
  CToggleWind* w = Make(4, true);
  // The first byte is the label's length, such as \x0F for the 15 characters of "Contact details".
  // It stands in a literal of its own because a hex escape takes in every hex digit after it, and
  // the C of "Contact" would become part of the number.
  const char* names[] = {"\x0F" "Contact details", "\x12" "Delivery addresses", "\x11" "Telephone numbers",
                         "\x11" "Notes and history"};
  for (short page = 0; page < 4; ++page)
    w->SetPaneInfo(page, new TestPage(w, page, &pageLog, page == 1), 0, 0, kPageIcons[page],
                   reinterpret_cast<const unsigned char*>(names[page]));
  auto* tabs = static_cast<CTabbedPanel*>(w->GetSwitcher()->GetBasedOn(kClassCTabbedPanel));
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->GetRows().size(), 2u) << "the labels take two rows";
  w->GoPage(0);

  // Page 0 has no required field, so the first click goes straight through.
  RunWith([&] { PostClick(SwitcherPoint(w, 1)); });
  EXPECT_EQ(w->GetPageNum(), 1);
  EXPECT_EQ(gGopher, Page(w, 1)->Field(1));

  RunWith([&] { PostClick(SwitcherPoint(w, 2)); });
  EXPECT_EQ(w->GetPageNum(), 1) << "refused while the field is empty";
  ASSERT_EQ(plat::AlertsShown().size(), 1u);
  EXPECT_EQ(gGopher, Page(w, 1)->Field(1));

  // No click is needed first: the refusal left the target in the empty field, so the typing lands
  // there.
  RunWith([&] { PostText("Acme Ltd"); });
  paneInfoStruct typedOn;
  w->GetPaneInfo(1, &typedOn);
  EXPECT_TRUE(typedOn.changed) << "typing marks the page changed";
  RunWith([&] { PostClick(SwitcherPoint(w, 2)); });
  EXPECT_EQ(w->GetPageNum(), 2);
  // The text is still in the field after its page has been left and hidden.
  EXPECT_EQ(FieldText(Page(w, 1)->Field(1)), "Acme Ltd");
  EXPECT_EQ(plat::AlertsShown().size(), 1u);
  const auto& last = tabs->GetRows().back();
  EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](const TabInfo& t) { return t.position == 2; }))
      << "the chosen tab's row touches the page";
  Rect bounds;
  w->GetBounds(&bounds);
  // Checks only that the picture could be written; its contents are not compared.
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "paged-window-tabs.png", bounds),
            plat::noErr);
}

TEST_F(PagedWindowTest, AUserChoosesAPageByItsIcon) {
  CToggleWind* w = Make(4, false);
  LabelPages(w, 4);
  w->GoPage(0);
  RunWith([&] { PostClick(SwitcherPoint(w, 3)); });
  EXPECT_EQ(w->GetPageNum(), 3);
  TableCell cell;
  // Rows count from 0, so the fourth icon is row 3.
  ASSERT_TRUE(w->GetSwitcher()->GetSelect(true, &cell));
  EXPECT_EQ(cell.v, 3) << "the chosen icon is the selected one";
  // Each icon is a picture in colour, not a black square.
  for (short position = 0; position < 4; ++position) {
    LongRect r;
    w->GetSwitcher()->GetCellRect(TableCell{position, 0}, &r);
    Rect cellRect;
    // Cell rectangles are in the switcher's own coordinates, while ScreenPixel wants a place on
    // the screen.
    w->GetSwitcher()->FrameToGlobalR(&r, &cellRect);
    int black = 0, coloured = 0;
    for (int v = cellRect.top; v < cellRect.top + 36; ++v)
      for (int h = cellRect.left; h < cellRect.right; ++h) {
        // A place with no pixel reads as 0 and counts as black, so an icon off the screen fails
        // the test instead of slipping through.
        const plat::UInt32 p = plat::ScreenPixel(h, v).value_or(0);
        const int r8 = int(p >> 16), g8 = int((p >> 8) & 0xFF), b8 = int(p & 0xFF);
        if (p == 0) ++black;
        // The gap between the strongest and weakest part tells colour from grey: 0xFF8000 gives
        // 255 and counts, while any pure grey gives 0.
        if (std::max({r8, g8, b8}) - std::min({r8, g8, b8}) > 0x40) ++coloured;
      }
    // Loose limits rather than exact counts, so the picture may have black in it without passing
    // for a solid square.
    EXPECT_LT(black, 300) << "icon " << position;
    EXPECT_GT(coloured, 15) << "icon " << position;
  }
  Rect bounds;
  w->GetBounds(&bounds);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "paged-window-icons.png", bounds),
            plat::noErr);
}

}  // namespace c_toggle_wind_test
}  // namespace pagedtest
