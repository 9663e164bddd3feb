// A binder shown in a window: the switcher's position picks the outline or
// one page in the page view, a new page is shown at once, a drag over the
// binder is judged by the view on show, and a binder let go of its views
// leaves no page pointing at them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/views/CPanorama.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "framework/views/CScrollPane.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CBinderView.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "store/stream/CDBStream.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/CPageSwitcher.h"

namespace uitest {
namespace binder_views_test {

// A view that shows nothing but remembers what the binder asked of it.
class FakeView : public CPanorama, public CBinderView {
 public:
  FakeView(CView* enclosure, CBureaucrat* boss)
      : CPanorama(enclosure, boss, 200, 120, 0, 0, sizFIXEDLEFT, sizFIXEDTOP) {}
  CPanorama* GetViewPane() override { return this; }
  void ShowPage(CObjectList* page) override { shown = page; }
  void SelectViewAll(bool on) override { selections.push_back(on); }
  bool ViewDragIsValid(Point, CDragCats*) override { return accepts; }

  CObjectList* shown = nullptr;
  std::vector<bool> selections;
  bool accepts = false;
};

class BinderViewsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w = PlainWindow();
    scroll = new CScrollPane(w, w, 220, 140, 10, 10, sizFIXEDLEFT, sizFIXEDTOP, false, false, false);
    outline = new FakeView(scroll, w);
    pageView = new FakeView(scroll, w);
    pageView->Hide();
    switcher = new CPageSwitcher(w, w, nullptr, false, 10, 170, 1, 20);
    // One view of the window's own before the binder's: position 1 is
    // that view, 2 the outline, 3 on the pages.
    switcher->SetExtraPages(1, 0);
    binder = std::make_unique<CBinderQuote>();
    binder->NewPage();
    binder->NewPage();
    binder->SetEditDisplayMode(scroll, switcher, pageView, outline);
  }
  void TearDown() override {
    if (binder) binder->SetEditDisplayMode(nullptr, nullptr, nullptr, nullptr);
    binder.reset();
    UiTest::TearDown();
  }
  // The user moves the switcher to `position`.
  void MoveSwitcher(long position) {
    switcher->SetAbsValue(position);
    EXPECT_TRUE(binder->DoCommand(cmdPageChanged));
  }

  CWindow* w = nullptr;
  CScrollPane* scroll = nullptr;  // the window's
  FakeView* outline = nullptr;
  FakeView* pageView = nullptr;
  CPageSwitcher* switcher = nullptr;
  std::unique_ptr<CBinderQuote> binder;
};

TEST_F(BinderViewsTest, TheSwitchersPositionShowsTheOutlineOrOnePage) {
  ASSERT_EQ(binder->GetNumItems(), 3);
  EXPECT_EQ(switcher->GetPageMaxValue(), 3);
  EXPECT_EQ(scroll->GetPanorama(), outline) << "the outline is what a binder shows first";

  struct Case {
    long position;
    long page;  // 0: the outline
  };
  const Case cases[] = {{4, 2}, {2, 0}, {5, 3}, {3, 1}, {2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    outline->selections.clear();
    MoveSwitcher(c.position);
    EXPECT_EQ(binder->InContents(), c.page == 0);
    EXPECT_EQ(binder->GetPageNum(), c.page);
    CObjectList* expected = c.page ? binder->GetPage(c.page) : nullptr;
    EXPECT_EQ(binder->GetCurrentPage(), expected);
    EXPECT_EQ(pageView->shown, expected);
    EXPECT_EQ(scroll->GetPanorama(), c.page ? static_cast<CPanorama*>(pageView) : outline);
    EXPECT_EQ(outline->IsVisible(), c.page == 0);
    EXPECT_EQ(pageView->IsVisible(), c.page != 0);
    // Leaving the outline for a page leaves nothing selected in it.
    EXPECT_EQ(outline->selections, c.page ? std::vector<bool>{false} : std::vector<bool>{});
  }

  // A page beyond the last is the last; the switcher follows.
  binder->GoPage(99);
  EXPECT_EQ(binder->GetCurrentPage(), binder->GetPage(3));
  EXPECT_EQ(switcher->GetPageValue(), 3);
  EXPECT_FALSE(binder->DoCommand(19)) << "other commands are not the binder's";
}

TEST_F(BinderViewsTest, ANewPageIsShownAtOnceAndGetsThePageView) {
  MoveSwitcher(4);
  EXPECT_TRUE(binder->DoCommand(2000));
  ASSERT_EQ(binder->GetNumItems(), 4);
  EXPECT_EQ(switcher->GetPageMaxValue(), 4);
  auto* added = static_cast<CPageQuote*>(binder->GetPage(4));
  EXPECT_EQ(binder->GetCurrentPage(), added);
  EXPECT_EQ(pageView->shown, added);
  EXPECT_EQ(added->GetDisplayMode(), pageView);

  // While the outline shows, the new page is a new row there.
  MoveSwitcher(2);
  EXPECT_TRUE(binder->DoCommand(2247));
  EXPECT_EQ(binder->GetNumItems(), 5);
  EXPECT_TRUE(binder->InContents());
}

TEST_F(BinderViewsTest, ADragIsJudgedByTheViewOnShow) {
  LongRect frame;
  scroll->GetFrame(&frame);
  Rect r;
  scroll->FrameToWindR(&frame, &r);
  const Point inside{short(r.top + 20), short(r.left + 20)};
  const Point outside{short(r.bottom + 40), short(r.right + 40)};

  MoveSwitcher(2);
  outline->accepts = true;
  EXPECT_TRUE(binder->DragIsValid(inside, nullptr));
  outline->accepts = false;
  EXPECT_FALSE(binder->DragIsValid(inside, nullptr)) << "the outline decides while it shows";

  MoveSwitcher(3);
  EXPECT_TRUE(binder->DragIsValid(inside, nullptr)) << "a page takes whatever falls in its pane";
  EXPECT_FALSE(binder->DragIsValid(outside, nullptr));
}

TEST_F(BinderViewsTest, ABinderLetGoOfItsViewsLeavesNoPagePointingAtThem) {
  MoveSwitcher(3);
  for (long n = 1; n <= binder->GetNumItems(); ++n)
    EXPECT_EQ(static_cast<CPageQuote*>(binder->GetPage(n))->GetDisplayMode(), pageView);
  binder->SetEditDisplayMode(nullptr, nullptr, nullptr, nullptr);
  for (long n = 1; n <= binder->GetNumItems(); ++n)
    EXPECT_EQ(static_cast<CPageQuote*>(binder->GetPage(n))->GetDisplayMode(), nullptr);
  EXPECT_EQ(pageView->shown, nullptr);
  EXPECT_TRUE(binder->InContents());
  EXPECT_FALSE(binder->DoCommand(cmdPageChanged) && binder->GetCurrentPage()) << "nothing is shown without views";
}

TEST_F(BinderViewsTest, ALineDroppedBeyondThePagesEdgeStaysWithinReach) {
  MoveSwitcher(3);
  CQuoteEntry dropped;
  dropped.SetName("Fitting");
  dropped.SetRetail(8.00, 1);
  dropped.SetLocation(Point{5, 6});
  auto* taxes = new CSalesTaxGroupEnsam(false);
  taxes->Append(new CSalesTax);
  dropped.SetSalesTaxGroup(taxes);

  struct Case {
    Point where;
    Point placed;
  };
  const Case cases[] = {{{10, 30}, {15, 36}}, {{10, -40}, {15, 5}}, {{-20, 4}, {5, 10}}};
  auto* page = static_cast<CPageQuote*>(binder->GetCurrentPage());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where.h);
    CDBStream clip(kStreamVersion);
    dropped.GetClipData(&clip);
    Point where = c.where;
    long index = 0;
    CQuoteEntry* line = page->Install1Clone(kTagQuoteEntry, &where, &index, &clip);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(page->GetLine(page->GetNumItems()), line);
    EXPECT_EQ(line->GetLocation(), c.placed);
  }
}

TEST_F(BinderViewsTest, SelectingAllOfAPageMakesItsFirstLineTheLastHit) {
  MoveSwitcher(3);
  auto* page = static_cast<CPageQuote*>(binder->GetCurrentPage());
  auto* first = new CQuoteEntry;
  page->AddObject(first, 0);
  page->AddObject(new CQuoteEntry, 0);
  pageView->selections.clear();

  page->SetAllHilites(true);
  EXPECT_EQ(pageView->selections, std::vector<bool>{true});
  EXPECT_EQ(page->GetLastHitObject(), first);
  page->SetAllHilites(false);
  EXPECT_EQ(pageView->selections, (std::vector<bool>{true, false}));
  EXPECT_EQ(page->GetLastHitObject(), nullptr);

  // The last hit line leaving the page is forgotten with it.
  page->SetAllHilites(true);
  page->DisposeItem(1);
  EXPECT_EQ(page->GetLastHitObject(), nullptr);
}

}  // namespace binder_views_test
}  // namespace uitest
