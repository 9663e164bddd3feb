/*
 * Checks how panes draw, ask for redraws, print and track the mouse, using probe panes in the
 * fixture's window. A probe notes its draw calls and the areas it was given, so tests compare the
 * order and extent of drawing as well as the pixels; redraw requests are read from the window's
 * pending region. Pixels, log and pending region accumulate, so tests wipe them between steps.
 * Probe sizes and positions come as width, height, h, v relative to the enclosure, while
 * rectangles run top, left, bottom, right.
 */
#include "ViewFixture.h"
#include "framework/core/CMouseTask.h"
#include "framework/documents/CPrinter.h"

namespace c_pane_draw_test {

using namespace viewtest;

constexpr plat::UInt32 kRed = 0xFF0000;
constexpr plat::UInt32 kBlue = 0x0000FF;
constexpr RGBColor kRedInk{0xFFFF, 0, 0};
constexpr RGBColor kBlueInk{0, 0, 0xFFFF};

class Drawing : public ViewTest {
 protected:
  // Used as the draw area when the panes' own apertures should do all the clipping.
  Rect All() const { return win->port->portRect; }
  // The rectangle's ring outside `inner`, as a region.
  static plat::Region Ring(Rect outer, Rect inner) {
    // The outer region is both source and destination: the inner rectangle is taken out of it in
    // place.
    plat::Region r(outer), in(inner);
    plat::DiffRgn(&r, &in, &r);
    return r;
  }
};

// B reaches past A, so what can show of it is (60, 70, 90, 110): the sample at h 100, v 80 is
// blue, while h 115 lies past A's right edge and v 95 past its bottom. The hidden pane would log
// its name if called, so its absence from the log shows that it is skipped altogether.
TEST_F(Drawing, PanesDrawBackToFrontEachClippedToItsAperture) {
  auto* a = new Probe(win, "A", 100, 80, 10, 10, &log);  // window (10, 10, 90, 110)
  a->paint = true;
  a->colour = kRedInk;
  auto* b = new Probe(a, "B", 80, 60, 60, 50, &log);  // window (60, 70, 120, 150): sticks out of A
  b->paint = true;
  b->colour = kBlueInk;
  auto* hidden = new Probe(a, "hidden", 20, 20, 0, 0, &log);
  hidden->paint = true;
  hidden->Hide();

  Rect all = All();
  a->DrawAll(&all);
  EXPECT_EQ(log, (std::vector<std::string>{"A.draw", "B.draw"}));
  ASSERT_EQ(a->drawn.size(), 1u);
  EXPECT_EQ(a->drawn[0], (Rect{0, 0, 80, 100})) << "the area comes in the pane's own coordinates";

  EXPECT_EQ(win->Px(15, 15), kRed) << "where the hidden pane lies";
  EXPECT_EQ(win->Px(30, 80), kRed);
  EXPECT_EQ(win->Px(100, 80), kBlue);
  EXPECT_EQ(win->Px(115, 80), kWhite) << "B outside A's aperture";
  EXPECT_EQ(win->Px(100, 95), kWhite);
  EXPECT_EQ(win->Px(9, 9), kWhite);

  // A smaller area draws only within it.
  win->Clean();
  log.clear();
  // The area ends at h 50 and B begins at h 70, so B is not even called. A spans both samples
  // below, but h 60 lies beyond the area and stays white.
  Rect left{0, 0, 200, 50};
  a->DrawAll(&left);
  EXPECT_EQ(log, std::vector<std::string>{"A.draw"}) << "B lies outside the area";
  EXPECT_EQ(win->Px(40, 20), kRed);
  EXPECT_EQ(win->Px(60, 20), kWhite);

  // Once per screen device, which is one here.
  log.clear();
  a->DrawAllByDevice(&all);
  EXPECT_EQ(log, (std::vector<std::string>{"A.draw", "B.draw"}));
}

// First B alone is disabled and A stays black around it; then A is disabled and B enabled again,
// and a spot of A outside B is sampled.
TEST_F(Drawing, ADisabledPaneAndItsBorderAreVeiled) {
  auto* a = new Probe(win, "A", 100, 80, 10, 10, &log);
  a->paint = true;
  auto* b = new Probe(a, "B", 30, 20, 20, 20, &log);  // window (30, 30, 50, 60)
  b->paint = true;
  b->SetBorder(new CPaneBorder(kBorderBox));
  b->SetEnabled(false);

  Rect all = All();
  a->DrawAll(&all);
  EXPECT_EQ(win->Px(20, 20), kBlack);
  EXPECT_EQ(win->Px(40, 40), kVeiled);
  EXPECT_EQ(win->Px(29, 29), kVeiled) << "the border too";

  a->SetEnabled(false);
  b->SetEnabled(true);
  win->Clean();
  a->DrawAll(&all);
  EXPECT_EQ(win->Px(20, 20), kVeiled);
}

// B itself paints nothing, so its middle shows either A's black or the white erasure. White needs
// both a modal window and a full box; leaving out the bottom line is enough to keep the black.
TEST_F(Drawing, InAModalWindowABoxBorderIsErasedWhiteFirst) {
  struct Case {
    bool modal;
    long flags;
    plat::UInt32 inside;
  };
  const Case cases[] = {
      {true, kBorderBox, kWhite},
      {false, kBorderBox, kBlack},
      {true, kBorderTop | kBorderLeft | kBorderRight, kBlack},
  };
  for (const Case& c : cases) {
    win->modal = c.modal;
    win->Clean();
    auto* a = new Probe(win, "A", 100, 80, 10, 10, nullptr);
    a->paint = true;  // black under everything
    auto* b = new Probe(a, "B", 30, 20, 20, 20, nullptr);
    b->SetBorder(new CPaneBorder(c.flags));
    Rect all = All();
    a->DrawAll(&all);
    EXPECT_EQ(win->Px(40, 40), c.inside) << "modal " << c.modal << " flags " << c.flags;
    EXPECT_EQ(win->Px(30, 29), kBlack) << "the border is drawn";
    // Removes this case's panes so that they do not lie in the window during the next.
    delete a;
  }
}

// P's frame reaches h 130 but its enclosure ends at 110, and just the visible part is invalidated.
// Hiding and printing are set on the enclosure, not on P, so the test also shows that both take
// effect on a pane inside.
TEST_F(Drawing, RefreshInvalidatesTheApertureUnlessHiddenOrPrinting) {
  auto* encl = new Probe(win, "E", 100, 80, 10, 10, nullptr);
  auto* p = new Probe(encl, "P", 40, 30, 80, 10, nullptr);  // window (20, 90, 50, 130), cut at 110

  p->Refresh();
  plat::Region expected(Rect{20, 90, 50, 110});
  plat::Region pending = win->Pending();
  EXPECT_TRUE(plat::EqualRgn(&pending, &expected));

  win->Clean();
  encl->Hide();
  // Hiding may leave a redraw request of its own, so the window is wiped again before P's Refresh
  // is judged; the same goes for Show below.
  win->Clean();
  p->Refresh();
  pending = win->Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending)) << "hidden";

  encl->Show();
  win->Clean();
  short first = 1, last = 1;
  encl->AboutToPrint(&first, &last);
  EXPECT_TRUE(p->IsPrinting());
  p->Refresh();
  pending = win->Pending();
  EXPECT_TRUE(plat::EmptyRgn(&pending)) << "printing";
  encl->DonePrinting();
  EXPECT_FALSE(p->IsPrinting());
}

// A one-pixel border gives a ring one pixel wide, with the frame itself left out so that the
// content is not redrawn.
TEST_F(Drawing, SettingABorderRedrawsTheBorderNotTheContent) {
  auto* p = new Probe(win, "P", 40, 30, 20, 10, nullptr);  // window (10, 20, 40, 60)
  p->SetBorder(new CPaneBorder(kBorderBox));
  plat::Region pending = win->Pending();
  plat::Region ring = Ring(Rect{9, 19, 41, 61}, Rect{10, 20, 40, 60});
  EXPECT_TRUE(plat::EqualRgn(&pending, &ring));

  // A wider border replaces the old one: both rings are redrawn.
  win->Clean();
  auto* wide = new CPaneBorder(kBorderBox);
  wide->SetPenSize(3, 3);
  p->SetBorder(wide);
  pending = win->Pending();
  // The ring is now three pixels wide and takes in the old border's ring, so one region covers
  // both.
  ring = Ring(Rect{7, 17, 43, 63}, Rect{10, 20, 40, 60});
  EXPECT_TRUE(plat::EqualRgn(&pending, &ring));

  // A redraw of the content that was waiting still happens.
  win->Clean();
  p->Refresh();
  // The border's request must leave out the content without cancelling the one Refresh just made;
  // together they fill the rectangle with no hole.
  p->SetBorder(nullptr);
  pending = win->Pending();
  plat::Region all(Rect{7, 17, 43, 63});
  EXPECT_TRUE(plat::EqualRgn(&pending, &all));
  EXPECT_EQ(p->GetBorder(), nullptr);
}

// The printer's page is 300 wide and 200 high, larger than the 100 by 80 pane, so the drawn area
// tells which of the two was used. The page is drawn between AboutToPrint and DonePrinting, and
// the page area, which all panes share as a class member, must be empty again afterwards.
TEST_F(Drawing, APlainPanePrintsAsOnePageFromItsFrame) {
  // Notes the strips it is cut into; every page is the same.
  class OnePage : public CPrinter {
   public:
    void SetStrips(short across, short down) override { strips.push_back({across, down}); }
    void GetPageArea(short, LongRect* area) override { *area = LongRect{0, 0, 200, 300}; }
    std::vector<std::pair<short, short>> strips;
  } printer;
  auto* p = new Probe(win, "P", 100, 80, 10, 10, &log);
  const std::vector<std::pair<short, short>>& strips = printer.strips;
  p->Paginate(&printer, 300, 200);
  EXPECT_EQ(strips, (std::vector<std::pair<short, short>>{{1, 1}}));

  short first = 1, last = 1;
  p->AboutToPrint(&first, &last);
  p->PrintPage(1, 300, 200, &printer);
  p->DonePrinting();
  ASSERT_EQ(p->drawn.size(), 1u);
  EXPECT_EQ(p->drawn[0], (Rect{0, 0, 200, 300})) << "the page, not the pane's aperture";
  EXPECT_TRUE(CPane::cPageArea.Empty());
}

// Screen points lose v 30 and h 20 to become pane points and are then pinned to 50 by 60: (5, 300)
// becomes (-25, 280) and then (0, 60). The last point comes from the posted mouse-up and not from
// the scripted position: (200, -50) gives (170, -70), pinned to (50, 0).
TEST_F(Drawing, TrackingPinsEveryPointTheFinalOneToo) {
  class Recording : public CMouseTask {
   public:
    Recording() : CMouseTask(0) {}
    void BeginTracking(LongPt* start) override { points.push_back(*start); }
    // The three stages append to one list, so a missing, repeated or misordered call changes the
    // comparison.
    void KeepTracking(LongPt* current, LongPt*, LongPt*) override { points.push_back(*current); }
    void EndTracking(LongPt* current, LongPt*, LongPt*) override { points.push_back(*current); }
    std::vector<LongPt> points;
  };
  auto* p = new Probe(win, "P", 100, 80, 10, 10, nullptr);  // global top-left (20, 30)
  LongRect pin{0, 0, 50, 60};
  LongPt start{5, 5};
  plat::ScriptMouse({{{50, 40}, true}, {{5, 300}, true}, {{400, 25}, true}, {{400, 25}, false}});
  plat::Event up;
  up.eventClass = plat::kEventClassMouse;
  up.kind = plat::kEventMouseUp;
  up.where = Point{200, -50};
  up.when = 1;
  plat::PostEvent(up);

  Recording task;
  p->TrackMouse(&task, &start, &pin);
  const std::vector<LongPt> expected{{5, 5}, {20, 20}, {0, 60}, {50, 5}, {50, 0}};
  EXPECT_EQ(task.points, expected);
  EXPECT_EQ(plat::PendingEventCount(), 1u) << "the release stays for the dispatcher";
}

// With this window kind GetWindow gives null, so drawing and border redraws have to manage without
// a window object. B paints nothing, so its middle stays white while its border turns black.
TEST_F(Drawing, APaneOutsideAFrameworkWindowStillDrawsAndRefreshesItsBorder) {
  plat::SetWindowKind(win->GetMacWindow(), 0);  // the port belongs to no framework window
  auto* a = new Probe(win, "A", 100, 80, 10, 10, nullptr);
  auto* b = new Probe(a, "B", 30, 20, 20, 20, nullptr);  // window (30, 30, 50, 60)
  EXPECT_EQ(b->GetWindow(), nullptr);
  b->SetBorder(new CPaneBorder(kBorderBox));
  plat::Region pending = win->Pending();
  plat::Region ring = Ring(Rect{29, 29, 51, 61}, Rect{30, 30, 50, 60});
  EXPECT_TRUE(plat::EqualRgn(&pending, &ring));

  Rect all = All();
  a->DrawAll(&all);
  EXPECT_EQ(win->Px(29, 29), kBlack);
  EXPECT_EQ(win->Px(40, 40), kWhite);
}

}  // namespace c_pane_draw_test
