/*
 * Checks how views route clicks, cursor and wheel events, and how they keep activation, target and
 * visibility consistent through the view tree. Small probe views write what they receive to a
 * shared log, so a test sends an event to the window or a view and compares the log with the
 * expected order. Global state such as the last view hit, the click count and the current target
 * is checked too, including after views are deleted. Points are written down before across, while
 * a probe's size and place are given across first.
 */
#include "ViewFixture.h"
#include "framework/app/CApplication.h"
#include "platform/cursors/Cursors.h"

namespace c_view_test {

using namespace viewtest;

class Views : public ViewTest {};

// Turns the region's x, y, width and height into edges, top first. The casts to short suit window
// and screen coordinates only.
std::vector<Rect> RegionRects(plat::RgnHandle rgn) {
  std::vector<Rect> out;
  cairo_region_t* r = rgn->get();
  for (int i = 0; i < cairo_region_num_rectangles(r); ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r, i, &c);
    out.push_back(Rect{short(c.y), short(c.x), short(c.y + c.height), short(c.x + c.width)});
  }
  return out;
}

TEST_F(Views, AClickGoesToTheDeepestViewThatTakesClicks) {
  auto* a = new Probe(win, "A", 200, 150, 10, 10, &log);
  new Probe(a, "B", 50, 50, 20, 20, &log);  // at window (30, 30)
  struct Case {
    Point where;
    std::vector<std::string> log;
    Point local;  // where the receiver was told, its own coordinates
  };
  // The last case is the bottom right pixel of A: its edges at 160 and 210 are outside, so 159 and
  // 209 are the largest that hit, and taking off A's place of 10 gives 149 and 199.
  const Case cases[] = {
      {{40, 40}, {"B.down", "B.click"}, {10, 10}},
      {{15, 15}, {"A.down", "A.click"}, {5, 5}},
      {{159, 209}, {"A.down", "A.click"}, {149, 199}},
  };
  for (const Case& c : cases) {
    log.clear();
    Click(c.where, 1000);
    EXPECT_EQ(log, c.log) << c.where.h << "," << c.where.v;
    // The cast holds because each point in the table lies on a probe; a click on the window would
    // leave a view of another type here.
    auto* hit = static_cast<Probe*>(gLastViewHit);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->lastWhere, c.local);
  }
  // Outside every pane the window itself takes the click.
  log.clear();
  Click(Point{190, 5}, 1000);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(win->clicks.size(), 1u);
  EXPECT_EQ(gLastViewHit, win);
}

TEST_F(Views, AVisibleViewThatTakesNoClicksShieldsWhatLiesBehindIt) {
  new Probe(win, "back", 100, 100, 0, 0, &log);
  auto* front = new Probe(win, "front", 50, 50, 0, 0, &log);
  // The front view was added last and so lies on top. Refusing clicks does not make it transparent
  // to them: the press falls to the enclosing window, not to the sibling behind.
  front->SetWantsClicks(false);

  Click(Point{10, 10}, 1000);
  EXPECT_TRUE(log.empty()) << "the view behind must not get it";
  EXPECT_EQ(win->clicks.size(), 1u);

  Click(Point{70, 70}, 1000);
  EXPECT_EQ(log, (std::vector<std::string>{"back.down", "back.click"}));

  log.clear();
  front->Hide();
  Click(Point{10, 10}, 1000);
  EXPECT_EQ(log, (std::vector<std::string>{"back.down", "back.click"}));
}

TEST_F(Views, ClicksCountByTheDoubleClickTimeAndTheSamePart) {
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  a->splitParts = true;  // left and right halves are different parts
  new Probe(win, "B", 100, 100, 150, 0, &log);
  struct Step {
    Point where;
    plat::UInt32 when;
    plat::UInt16 button;
    short clicks;
  };
  // Each press is released one tick later.
  const Step steps[] = {
      {{10, 10}, 100, plat::kPrimaryButton, 1},
      {{10, 12}, 110, plat::kPrimaryButton, 2},
      {{10, 14}, 120, plat::kPrimaryButton, 3},
      {{10, 14}, 160, plat::kPrimaryButton, 1},  // 39 ticks after the release
      {{10, 60}, 165, plat::kPrimaryButton, 1},  // the other half of A
      {{10, 60}, 170, plat::kPrimaryButton, 2},
      {{10, 160}, 175, plat::kPrimaryButton, 1},  // another view
      {{10, 10}, 180, plat::kPrimaryButton, 1},
      {{10, 10}, 185, plat::kSecondaryButton, 1},
      {{10, 10}, 300, plat::kPrimaryButton, 1},
      {{10, 10}, 331, plat::kPrimaryButton, 1},  // exactly the double-click time: too late
      {{10, 10}, 361, plat::kPrimaryButton, 2},
  };
  for (const Step& s : steps) {
    Click(s.where, s.when, s.button);
    EXPECT_EQ(gClicks, s.clicks) << "press at tick " << s.when;
  }
}

TEST_F(Views, ASecondaryOrControlClickReachesOnlyTheApplication) {
  // Notes the views its contextual clicks were on.
  class ContextClicks : public CApplication {
   public:
    // Takes the place of the normal handling and just keeps the view. The application is not
    // passed to the window anywhere, so constructing it is what puts it in the path of the clicks.
    void DispatchMouseButton(EventRef, CView* v) override { handed.push_back(v); }
    std::vector<CView*> handed;
  } app;
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  std::vector<CView*>& handed = app.handed;

  Click(Point{10, 10}, 100, plat::kSecondaryButton);
  Click(Point{10, 10}, 110, plat::kPrimaryButton, plat::controlKey);
  // The view still hears of both presses but gets no click from them. The second comes only 9
  // ticks after the first release and yet does not count as a double click.
  EXPECT_EQ(log, (std::vector<std::string>{"A.down", "A.down"}));
  EXPECT_EQ(handed, (std::vector<CView*>{a, a}));
  EXPECT_EQ(gClicks, 1);

  log.clear();
  Click(Point{10, 10}, 120);
  EXPECT_EQ(log, (std::vector<std::string>{"A.down", "A.click"}));
  EXPECT_EQ(handed.size(), 2u) << "a primary click is not the application's";
}

TEST_F(Views, ATargetThatRefusesToResignAbandonsTheClick) {
  auto* holder = new Probe(win, "holder", 40, 40, 200, 0, &log);
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  // Only a view that can be the target makes the click ask the present target to resign, which is
  // the request refused below.
  a->SetCanBeGopher(true);
  ASSERT_TRUE(holder->BecomeGopher(true));
  holder->refuseToResign = true;

  Click(Point{10, 10}, 100);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(gGopher, holder);

  holder->refuseToResign = false;
  Click(Point{10, 10}, 200);
  EXPECT_EQ(log, (std::vector<std::string>{"A.down", "A.click"}));
  EXPECT_EQ(gGopher, a);
}

TEST_F(Views, ReactivatingRestoresExactlyTheSubviewsThatWereActive) {
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  auto* wasActive = new Probe(a, "on", 10, 10, 0, 0, &log);
  auto* wasInactive = new Probe(a, "off", 10, 10, 20, 0, &log);
  auto* hidden = new Probe(a, "hidden", 10, 10, 40, 0, &log);
  // Made inactive on its own before the window is, so the window must remember which subviews it
  // turned off itself and not simply activate them all.
  wasInactive->SetActive(false);
  hidden->Hide();

  win->Deactivate();
  EXPECT_FALSE(wasActive->IsActive());
  EXPECT_FALSE(a->IsActive());
  win->Activate();
  EXPECT_TRUE(a->IsActive());
  EXPECT_TRUE(wasActive->IsActive());
  EXPECT_FALSE(wasInactive->IsActive());
  EXPECT_TRUE(hidden->IsActiveFlag()) << "a hidden subview is left alone";

  // A second round changes nothing.
  win->Deactivate();
  win->Activate();
  EXPECT_TRUE(wasActive->IsActive());
  EXPECT_FALSE(wasInactive->IsActive());
}

TEST_F(Views, HidingOrDeactivatingTheTargetHandsItToTheSupervisor) {
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  auto* b = new Probe(a, "B", 10, 10, 0, 0, &log);
  ASSERT_TRUE(b->BecomeGopher(true));
  // The target moves one step up at a time: from B to A when B is hidden, then from A to the
  // window when A is deactivated.
  b->Hide();
  EXPECT_EQ(gGopher, a);
  a->Deactivate();
  EXPECT_EQ(gGopher, win);
}

TEST_F(Views, NoGlobalPointsAtADeletedView) {
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  auto* b = new Probe(a, "B", 50, 50, 0, 0, &log);
  Click(Point{10, 10}, 100);
  ASSERT_EQ(gLastViewHit, b);
  // Preparing B leaves a second global pointing at it, besides the last view hit. Both must be
  // cleared although B is deleted only through its enclosure.
  b->Prepare();
  ASSERT_EQ(CView::cPreparedView, b);

  delete a;  // takes b with it
  EXPECT_EQ(gLastViewHit, nullptr);
  EXPECT_EQ(CView::cPreparedView, nullptr);
  EXPECT_EQ(win->GetSubviews()->GetNumItems(), 0);

  auto* c = new Probe(win, "C", 100, 100, 0, 0, &log);
  c->Prepare();
  delete c;
  EXPECT_EQ(CView::cPreparedView, nullptr);
}

// A pane that deletes a panel it placed beside itself, as a detail pane
// deletes its tool panel in the page they share.
class PanelOwner : public Probe {
 public:
  using Probe::Probe;
  // This runs while the page is deleting its subviews, so a sibling leaves the page's list in the
  // middle of that walk.
  ~PanelOwner() override { delete panel; }
  // Owned by this pane although it is a subview of the page; while it is null the destructor
  // deletes nothing.
  CView* panel = nullptr;
};

class PageOfPanes : public Probe {
 public:
  using Probe::Probe;
  using CView::DeleteSubviews;
};

TEST_F(Views, AViewTakingSiblingsWithItLeavesEachDeletedOnce) {
  auto* page = new PageOfPanes(win, "page", 200, 200, 0, 0, &log);
  auto* owner = new PanelOwner(page, "owner", 50, 50, 0, 0, &log);
  new Probe(page, "other", 20, 20, 60, 0, &log);
  // The panel stands behind another view in the list, so removing the owner takes out two entries
  // that are not next to each other.
  owner->panel = new Probe(page, "panel", 20, 20, 0, 60, &log);
  new Probe(page, "last", 20, 20, 90, 0, &log);
  // Before, deleting the page's views walked past the end of their list
  // once the owner had taken its panel out of it.
  page->DeleteSubviews();
  EXPECT_EQ(page->GetSubviews(), nullptr);
  delete page;
  EXPECT_EQ(win->GetSubviews()->GetNumItems(), 0);
}

TEST_F(Views, TheViewUnderTheMouseSetsTheCursor) {
  class TextArea : public Probe {
   public:
    using Probe::Probe;
    void AdjustCursor(Point, plat::RgnHandle) override { plat::SetCursorID(plat::kIBeamCursor); }
  };
  auto* text = new TextArea(win, "text", 100, 80, 20, 10, &log);
  new Probe(text, "button", 20, 10, 5, 5, &log);  // window (25, 15), takes clicks
  auto* label = new Probe(text, "label", 20, 10, 50, 5, &log);
  label->SetWantsClicks(false);

  plat::Region where;
  // The point is in window coordinates but the region comes back in screen coordinates. The window
  // lies 10 across and 20 down on the screen, so the text at window (20, 10) starts at screen (30,
  // 30).
  win->DispatchCursor(Point{50, 60}, &where);
  EXPECT_EQ(plat::GetCursorID(), plat::kIBeamCursor);
  // The text's aperture on the screen, less the subpane that takes clicks.
  plat::Region expected(Rect{30, 30, 110, 130});
  plat::Region button(Rect{35, 35, 45, 55});
  // Only the button is cut out. The label takes no clicks, so its area still belongs to the text
  // and shows the text's cursor.
  plat::DiffRgn(&expected, &button, &expected);
  EXPECT_TRUE(plat::EqualRgn(&where, &expected)) << RegionRects(&where).size();

  win->DispatchCursor(Point{20, 30}, &where);  // over the button
  EXPECT_EQ(plat::GetCursorID(), plat::kArrowCursor);
  plat::Region buttonAlone(Rect{35, 35, 45, 55});
  EXPECT_TRUE(plat::EqualRgn(&where, &buttonAlone));

  // The arrow is already set from the button, so another cursor is put up first to show that the
  // window really sets it.
  plat::SetCursorID(plat::kWatchCursor);
  win->DispatchCursor(Point{150, 250}, &where);  // the window's own area
  EXPECT_EQ(plat::GetCursorID(), plat::kArrowCursor);
}

TEST_F(Views, TheWheelIsHandedUpToTheViewThatTakesIt) {
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  a->takesWheel = true;
  auto* b = new Probe(a, "B", 50, 50, 0, 0, &log);
  auto* c = new Probe(b, "C", 20, 20, 0, 0, &log);
  plat::Event e;
  // Neither C nor B takes the wheel, so it climbs through both to A with its amount and direction
  // unchanged.
  c->DoMouseWheel(&e, -3, true);
  c->DoMouseWheel(&e, 2, false);
  EXPECT_EQ(log, (std::vector<std::string>{"A.wheel -3 v", "A.wheel 2 h"}));

  log.clear();
  a->takesWheel = false;
  c->DoMouseWheel(&e, 1, true);  // nobody takes it: it ends at the root
  EXPECT_TRUE(log.empty());
}

TEST_F(Views, SearchesVisitEachSubtreeWholeBeforeTheNext) {
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  auto* deep = new Probe(a, "A1", 10, 10, 0, 0, &log);
  auto* b = new Probe(win, "B", 10, 10, 150, 0, &log);
  a->SetID(5);
  deep->SetID(7);
  b->SetID(7);
  // B has the same ID and is nearer the root, but A's subtree is searched to its end first. A
  // search level by level would return B.
  EXPECT_EQ(win->FindViewByID(7), deep);
  EXPECT_EQ(win->FindViewByID(5), a);
  EXPECT_EQ(win->FindViewByID(9), nullptr);
}

TEST_F(Views, ShowingAndHidingReachEmbeddedViewsBelow) {
  class Embedding : public Probe {
   public:
    using Probe::Probe;
    std::vector<bool> calls;

   protected:
    void SetEmbeddedViewVisible(bool show) override { calls.push_back(show); }
  };
  auto* a = new Probe(win, "A", 100, 100, 0, 0, &log);
  auto* shown = new Embedding(a, "shown", 10, 10, 0, 0, &log);
  auto* hider = new Probe(a, "hider", 10, 10, 20, 0, &log);
  auto* under = new Embedding(hider, "under", 5, 5, 0, 0, &log);
  hider->Hide();
  // Hiding its enclosure has already sent this view a call, which is dropped so that only the
  // calls from A are counted.
  under->calls.clear();

  a->Hide();
  // The braces make a list of one false value, so exactly one call is expected.
  EXPECT_EQ(shown->calls, std::vector<bool>{false});
  EXPECT_EQ(under->calls, std::vector<bool>{false}) << "hiding reaches hidden subtrees too";
  a->Show();
  EXPECT_EQ(shown->calls, (std::vector<bool>{false, true}));
  EXPECT_EQ(under->calls, std::vector<bool>{false}) << "nothing below a hidden view is shown";
}

}  // namespace c_view_test
