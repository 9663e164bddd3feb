// The panes that draw catalogue items on a page view of the test's own:
// their layouts at scale 100 and 150, their outlines and hit tests, the
// location round trip, clicks handed to the view, and a picture of a page.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records/CCatObjPane.h"
#include "catalogue/records/CCatObject.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPanorama.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Screen.h"
#include "platform/resources/Resources.h"
#include "quotes/records/CBinderView.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "framework/core/CException.h"
#include "framework/scripting/CAppleEvent.h"
#include "store/objects/StoreIds.h"
#include "prefs/CUserPrefs.h"
#include "tests/ui/UiFixture.h"
#include "ui/text/CEditText.h"
#include "util/files/FileRefs.h"

namespace uitest {
namespace cat_obj_pane_test {

// A page view that remembers the objects hit.
class TestPageView : public CPanorama, public CBinderView {
 public:
  TestPageView(CView* enclosure, CBureaucrat* boss)
      : CPanorama(enclosure, boss, 380, 280, 10, 10, sizFIXEDLEFT, sizFIXEDTOP) {}
  // The view is both the page and the panorama that holds the panes, so it answers itself.
  CPanorama* GetViewPane() override { return this; }
  // hits and points grow together: the same index gives an item and where it was hit.
  void DoHitObject(CCatObject* object, Point where, short, long) override {
    hits.push_back(object);
    points.push_back(where);
  }
  std::vector<CCatObject*> hits;
  std::vector<Point> points;
};

// Writes top, left, bottom, right, the order of Rect's fields, so "1,1,15,249" is 14 high and 248
// wide. Comparing strings shows all four edges when a test fails.
std::string Str(const Rect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}

// Gives each test a plain window with a TestPageView inside it, and owns the catalogue items the
// tests make through Item.
class CatObjPaneTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The outlines and hit tests depend on icon masks, which come from the application's
    // resources, so these are loaded before any pane is made.
    ASSERT_EQ(plat::LoadResourceFolder(plat::ApplicationResourceFolder()), plat::noErr);
    w = PlainWindow();
    view = new TestPageView(w, w);
  }
  void TearDown() override {
    // The scale is global, so it is put back here even when a test stopped early at 150.
    SetGUIScalePercent(100);
    items.clear();  // each takes its pane with it
    UiTest::TearDown();
  }
  // An item named `name` at `where`; with `gone` its price list's file
  // does not exist.
  CCatObject* Item(const std::string& name, Point where, bool gone = false) {
    auto item = std::make_unique<CCatObject>();
    item->SetName(name.c_str());
    item->SetProdCode("P-1");
    item->SetLocation(where);
    if (gone) {
      FileRef ref{};
      plat::FSSpec spec{};
      plat::PathToFSSpec(std::filesystem::path(::testing::TempDir()) / "Gone.pls", &spec);
      FSSpec2FileRef(spec, &ref);
      item->SetFileSpec(&ref);
    }
    // The fixture keeps the item. The plain pointer handed out stays good while the vector grows,
    // because only the unique_ptr moves, and ends with items.clear().
    items.push_back(std::move(item));
    return items.back().get();
  }
  // The name's width in the small pane's font, unscaled.
  long NameWidth(const std::string& name) {
    // Text is measured in the current port, so the view is prepared before the font is set.
    // GUITextSize sets a scaled size, hence the scaling down of the result.
    view->Prepare();
    plat::TextFont(3);
    GUITextSize(10);
    plat::TextFace(0);
    return GUIScaleDownSize(plat::TextWidth(name));
  }

  CWindow* w = nullptr;
  TestPageView* view = nullptr;
  std::vector<std::unique_ptr<CCatObject>> items;
};

TEST_F(CatObjPaneTest, TheSmallLayoutCentresTheNameUnderTheIconAndScalesEachLengthOnce) {
  const std::string name = "Garden hose";
  for (short scale : {100, 150}) {
    SCOPED_TRACE(scale);
    SetGUIScalePercent(scale);
    CCatObject* item = Item(name, Point{40, 40});
    CCatObjPane pane(item, view, w);
    pane.SetSizes();
    const long wide = NameWidth(name);
    // Whole-number division: a name 61 wide gives half = 30, and so an icon box from 14 to 46
    // before scaling.
    const long half = wide / 2;
    // Lengths are added up first and scaled once. Scaling the parts and then their sum would
    // stretch them twice, and rounding parts separately could move an edge by a pixel.
    auto s = [](long n) { return GUIScaleSize(n); };
    EXPECT_EQ(Str(pane.IconBox()), Str(Rect{short(s(0)), short(s(half - 16)), short(s(32)), short(s(half + 16))}));
    EXPECT_EQ(Str(pane.NameBox()), Str(Rect{short(s(32)), 0, short(s(46)), short(s(wide + 2))}));
    // The side boxes are 32 wide and stand 4 clear of the icon: it spans half - 16 to half + 16,
    // the left box ends at half - 20 and the right one starts at half + 20.
    EXPECT_EQ(Str(pane.LeftBox()), Str(Rect{short(s(-12)), short(s(half - 52)), short(s(34)), short(s(half - 20))}));
    EXPECT_EQ(Str(pane.RightBox()), Str(Rect{short(s(-12)), short(s(half + 20)), short(s(34)), short(s(half + 52))}));
    EXPECT_EQ(Str(pane.StatusIconBox()), Str(Rect{short(s(7)), short(s(half + 20)), short(s(23)), short(s(half + 36))}));
    EXPECT_EQ(Str(pane.StatusTextBox()), Str(Rect{short(s(7)), short(s(half + 38)), short(s(23)), short(s(half + 54))}));
    // The file line is empty for this item: left and right are both half + 20, though the box
    // keeps its height of 12.
    EXPECT_EQ(Str(pane.FileLineBox()), Str(Rect{short(s(22)), short(s(half + 20)), short(s(34)), short(s(half + 20))}));
    // The status text starts 18 units after its icon, scaled once: 27 at 150.
    EXPECT_EQ(pane.StatusTextBox().left - pane.StatusIconBox().left, s(18));
    // The status sits beside the icon, on the right box's edge.
    EXPECT_EQ(pane.StatusIconBox().left, pane.RightBox().left);
    items.clear();
  }
}

TEST_F(CatObjPaneTest, TheLargeLayoutFollowsTheItemSizeAndTheFileLine) {
  CCatObject* item = Item("Garden hose", Point{20, 20});
  CCatBigPane pane(item, view, w);
  pane.SetSizes();
  EXPECT_FALSE(pane.ShowsFileLine()) << "the preference is off";
  LongRect text{};
  pane.GetTextPane()->GetFrame(&text);
  long h = 0, v = 0;
  pane.GetTextPane()->GetEnclPosition(&h, &v);
  // The text pane keeps whole lines: its height may fall short of the panel's.
  EXPECT_EQ(v, 28);
  // The text starts 4 right of the icon, whose box ends at 35, and at 28 down, where the status
  // line's box ends.
  EXPECT_EQ(h, 39);
  EXPECT_EQ(h + text.right, 249);
  EXPECT_LE(v + text.bottom, 90);
  EXPECT_EQ(Str(pane.NameBox()), "1,1,15,249");
  EXPECT_EQ(Str(pane.StatusTextBox()), "15,240,28,249");
  EXPECT_EQ(Str(pane.IconBox()), "24,3,56,35");
  // The 16-unit status icon hangs 2 below the item's icon, 56 to 58, and lines up with its right
  // edge at 35.
  EXPECT_EQ(Str(pane.StatusIconBox()), "58,19,74,35");
  // The outline is the whole panel.
  EXPECT_EQ(Str(plat::GetRegionBounds(pane.GetOutline())), "0,0,90,250");
}

TEST_F(CatObjPaneTest, AnItemWithoutStatusHasAnOutlineOfItsIconMaskAndItsName) {
  CCatObject* item = Item("Garden hose", Point{40, 60});
  CCatObjPane pane(item, view, w);
  // This test makes no SetSizes call, so the boxes read below count on the pane being laid out by
  // the time its outline is returned.
  plat::RgnHandle outline = pane.GetOutline();
  EXPECT_FALSE(pane.IsChanged());
  // The pane covers exactly the outline's bounds.
  const Rect bounds = plat::GetRegionBounds(outline);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  LongRect frame{};
  pane.GetFrame(&frame);
  EXPECT_EQ(frame.right, bounds.right);
  EXPECT_EQ(frame.bottom, bounds.bottom);
  // Nothing beside the icon: the right box holds no part of it.
  const Rect right = pane.RightBox();
  // The point lies where a status icon would be: in the small layout that icon spans 19 to 35
  // below the right box's top and shares its left edge.
  EXPECT_FALSE(plat::PtInRgn(Point{short(right.top + 20), short(right.left + 5)}, outline));
  EXPECT_TRUE(plat::PtInRgn(Point{short(pane.NameBox().top + 5), short(pane.NameBox().left + 2)}, outline));
  // Icon 1000's mask leaves its top-left corner out and its middle in.
  const Rect icon = pane.IconBox();
  EXPECT_FALSE(plat::PtInRgn(Point{short(icon.top), short(icon.left)}, outline));
  EXPECT_TRUE(plat::PtInRgn(Point{short(icon.top + 16), short(icon.left + 16)}, outline));
}

TEST_F(CatObjPaneTest, HitsFallInTheIconMaskAndTheStatusNotInTheIconsCorner) {
  // The missing price list file gives the item a status, so there is something beside the icon to
  // hit.
  CCatObject* item = Item("Garden hose", Point{40, 60}, true);
  auto small = std::make_unique<CCatObjPane>(item, view, w);
  CCatObjPane* pane = small.get();
  (void)pane->GetOutline();
  // The boxes are in the pane's own coordinates while Contains takes a window point. The lambda
  // takes h first, but LongPt is filled v first.
  auto windowPoint = [&](long h, long v) {
    LongPt p{int32_t(v), int32_t(h)};
    Point out{};
    pane->FrameToWind(&p, &out);
    return out;
  };
  const Rect icon = pane->IconBox();
  const Rect status = pane->StatusTextBox();
  EXPECT_GT(status.right, status.left) << "the status text was measured";
  EXPECT_TRUE(pane->Contains(windowPoint(icon.left + 16, icon.top + 16)));
  EXPECT_FALSE(pane->Contains(windowPoint(icon.left, icon.top))) << "a transparent corner";
  EXPECT_TRUE(pane->Contains(windowPoint(status.left + 2, status.top + 8)));
}

TEST_F(CatObjPaneTest, MovingAnItemAndReadingItBackAnswersTheSamePointForBothForms) {
  CCatObject* item = Item("Garden hose", Point{40, 60});
  CCatObjPane small(item, view, w);
  (void)small.GetOutline();
  // Point lists v before h, so {70, 90} is 70 down and 90 across. Two different numbers make a
  // swap of the axes show.
  small.SetObjLoc(Point{70, 90});
  EXPECT_EQ(small.GetObjLoc().h, 90);
  EXPECT_EQ(small.GetObjLoc().v, 70);
  CCatBigPane big(item, view, w);
  (void)big.GetOutline();
  big.SetObjLoc(Point{30, 120});
  EXPECT_EQ(big.GetObjLoc().h, 120);
  EXPECT_EQ(big.GetObjLoc().v, 30);
}

TEST_F(CatObjPaneTest, TheItemOwnsOnePaneMovesItAndHandsClicksToThePage) {
  CCatObject* item = Item("Garden hose", Point{40, 60});
  item->ShowPane(view, w);
  CCatObjPane* first = item->GetPane();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(dynamic_cast<CCatBigPane*>(first), nullptr) << "items show large unless the preference says small";
  first->SetHilite(true);
  // Showing the item again may replace its pane, so from here on the pane is asked for afresh and
  // first is not used.
  item->ShowPane(view, w);
  ASSERT_NE(item->GetPane(), nullptr);
  EXPECT_TRUE(item->GetPane()->GetHilite()) << "the highlight carries over";
  item->AESelectObject(false);
  EXPECT_FALSE(item->GetPane()->GetHilite());
  item->AESelectObject(true);
  EXPECT_TRUE(item->GetPane()->GetHilite());

  item->SetLocation(Point{100, 150});
  EXPECT_EQ(item->GetPane()->GetObjLoc().h, 150);

  // Called directly, without a mouse event: the pane passes its item to the view's DoHitObject,
  // which notes it in hits.
  item->GetPane()->DoClick(nullptr, Point{5, 5}, 0, 0);
  ASSERT_EQ(view->hits.size(), 1u);
  EXPECT_EQ(view->hits[0], item);

  item->RemovePane();
  EXPECT_EQ(item->GetPane(), nullptr);
}

TEST_F(CatObjPaneTest, AnItemReplacedByItsSuccessorHandsItsPaneOver) {
  CCatObject* item = Item("Garden hose", Point{40, 60});
  item->ShowPane(view, w);
  CCatObjPane* pane = item->GetPane();
  ASSERT_NE(pane, nullptr);
  auto* successor = item->Copy();
  ASSERT_EQ(successor->GetPane(), nullptr);
  // The item goes with its resignation.
  items.back().release();
  // The released slot stays in the vector as a null pointer; the successor gets a slot of its own,
  // so TearDown deletes it and not the old item.
  items.emplace_back(successor);
  // The pane moves to the successor here. item must not be used after this call, so the checks
  // below go through successor and pane.
  item->HandInResignation(successor);
  EXPECT_EQ(successor->GetPane(), pane) << "the same pane, not a new one";
  pane->DoClick(nullptr, Point{5, 5}, 0, 0);
  ASSERT_EQ(view->hits.size(), 1u);
  EXPECT_EQ(view->hits[0], successor) << "the pane now speaks for the successor";
  successor->AESelectObject(true);
  EXPECT_TRUE(pane->GetHilite());
}

// Counts the page's notices of changed contents.
class PageWatcher : public CCollaborator {
 public:
  void ProviderChanged(CCollaborator*, long reason, void*) override {
    // Other reasons are ignored, so the count stands for changes of contents alone.
    if (reason == kChangePageContents) ++contentChanges;
  }
  int contentChanges = 0;
};

// A view may have no list of subviews at all, which counts as 0 panes.
long PanesIn(CView* view) { return view->GetSubviews() ? view->GetSubviews()->GetNumItems() : 0; }

TEST_F(CatObjPaneTest, AScriptDeletesAnItemThroughItsPageAndItsPaneGoesWithIt) {
  CPageQuote page;
  auto* kept = new CQuoteEntry;
  auto* going = new CQuoteEntry;
  going->SetName("Rake");
  page.AddObject(kept, 0);
  page.AddObject(going, 0);
  kept->ShowPane(view, w);
  going->ShowPane(view, w);
  // Makes the page remember the item about to go, so the test can see that the page forgets it on
  // deletion.
  page.SetLastHitObject(going);
  ASSERT_EQ(PanesIn(view), 2);
  PageWatcher watcher;
  // The watcher joins after both items were added, so the single change expected below is the
  // deletion's.
  page.AddDependent(&watcher);

  AppleEvent e{};
  ASSERT_EQ(plat::AECreateAppleEvent(kAECustomSuite, FourCC("delO"), nullptr, plat::kAutoGenerateReturnID,
                                     plat::kAnyTransactionID, &e),
            plat::noErr);
  AppleEvent reply{};
  {
    // The inner block ends the wrapper before the event it was built on is disposed of.
    CAppleEvent wrapped(&e, &reply, 0);
    // going is deleted through its page here, so what follows looks only at the page, the view and
    // kept.
    going->DoQEventDelete(&wrapped, nullptr);
  }
  plat::AEDisposeDesc(&e);
  EXPECT_EQ(page.GetNumItems(), 1);
  EXPECT_EQ(page.NthItem(1), kept);
  EXPECT_EQ(PanesIn(view), 1) << "the deleted item's pane left the view";
  EXPECT_EQ(page.GetLastHitObject(), nullptr);
  EXPECT_EQ(watcher.contentChanges, 1);
  // The watcher is declared after the page and so destroyed before it; taking it off keeps the
  // page from holding a dead dependent.
  page.RemoveDependent(&watcher);

  // Off a page there is nothing to delete it from.
  CQuoteEntry loose;
  // Starting at 0 makes the test fail as well when nothing is thrown, since 6 is expected.
  short code = 0;
  try {
    loose.DoQEventDelete(nullptr, nullptr);
  } catch (const CException& failure) {
    code = failure.Code();
  }
  EXPECT_EQ(code, 6);
}

TEST_F(CatObjPaneTest, APageShowsSmallItemsWithTheirStatusAndALargeOne) {
  CCatObject* plain = Item("Garden hose", Point{20, 30});
  CCatObject* lost = Item("Rake", Point{100, 30}, true);
  CCatObject* large = Item("Wheelbarrow", Point{170, 20}, true);
  large->SetDisplayInfo("Steel tray, one wheel.");
  // Made directly rather than through ShowPane, so these panes are the test's own to delete.
  auto* small1 = new CCatObjPane(plain, view, w);
  auto* small2 = new CCatObjPane(lost, view, w);
  auto* big = new CCatBigPane(large, view, w);
  // Drawn as made: a pane is laid out before its first draw, which would
  // otherwise find it 0 × 0 and clip everything away.
  Clean(w);
  w->Prepare();
  Rect everything{0, 0, 1000, 1000};
  // The rectangle is larger than the window, so no pane is left out of the update.
  w->UpdateDraw(&everything);
  const Rect c = Bounds(w);
  EXPECT_EQ(plat::SaveScreenPNG(std::filesystem::path(::testing::TempDir()) / "catalogue-items.png", c), plat::noErr);
  // Something was drawn in each pane.
  for (CCatObjPane* pane : {static_cast<CCatObjPane*>(small1), small2, static_cast<CCatObjPane*>(big)}) {
    LongRect f{};
    pane->GetFrame(&f);
    bool inked = false;
    Point origin{};
    LongPt topLeft{0, 0};
    // The pane's top-left corner in window coordinates is the offset from which Px reads its
    // pixels.
    pane->FrameToWind(&topLeft, &origin);
    // Both loops stop at the first pixel that is not white; a pane of no size has none to read and
    // fails too.
    for (long v = 0; v < f.bottom && !inked; ++v)
      for (long h = 0; h < f.right && !inked; ++h) inked = Px(w, origin.h + h, origin.v + v) != kWhite;
    EXPECT_TRUE(inked);
  }
  // The panes point to items that TearDown deletes, so they go first.
  delete small1;
  delete small2;
  delete big;
}

}  // namespace cat_obj_pane_test
}  // namespace uitest
