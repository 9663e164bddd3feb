/*
 * Checks pane geometry: how frames, apertures and positions follow a resize, and how points and
 * rectangles pass between frame, window and port coordinates. Tests build a small nest of probe
 * panes, change one thing and compare plain numbers. Positions count from the enclosure's top-left
 * corner, and ChangeSize takes a delta for each edge in the order top, left, bottom, right. The
 * port checks depend on Prepare, which sets the origin and clip that are then read back.
 */
#include "ViewFixture.h"

namespace c_pane_test {

using namespace viewtest;

class Panes : public ViewTest {
 protected:
  struct Place {
    long h, v, width, height;
    friend bool operator==(const Place&, const Place&) = default;
  };
  // The position is relative to the enclosure, so it can stay the same while the pane moves in the
  // window; InWindow shows that movement.
  static Place Where(CPane* p) {
    Place out;
    p->GetEnclPosition(&out.h, &out.v);
    p->GetLengths(&out.width, &out.height);
    return out;
  }
  // Where the pane's frame lies in window coordinates.
  static Rect InWindow(CPane* p) {
    LongRect f;
    Rect r;
    p->GetFrame(&f);
    p->FrameToWindR(&f, &r);
    return r;
  }
};

// A fixed right or bottom edge moves the pane by the growth, 50 + 30 = 80 across, and keeps its
// size. Elastic keeps the position and adds the growth to the size, 40 + 30 = 70. The other
// options leave the pane as it was.
TEST_F(Panes, SubpanesFollowTheirEnclosureByTheirSizingOptions) {
  struct Case {
    SizingOption h, v;
    Place after;  // the enclosure grew 30 to the right and 20 down
  };
  const Case cases[] = {
      {sizFIXEDRIGHT, sizFIXEDSTICKY, {80, 20, 40, 30}},
      {sizELASTIC, sizFIXEDSTICKY, {50, 20, 70, 30}},
      {sizFIXEDSTICKY, sizFIXEDSTICKY, {50, 20, 40, 30}},
      {sizFIXEDLEFT, sizFIXEDTOP, {50, 20, 40, 30}},
      {sizFIXEDTOP, sizFIXEDRIGHT, {50, 20, 40, 30}},  // vertical values across, and across ones down, do nothing
      {sizFIXEDSTICKY, sizFIXEDBOTTOM, {50, 40, 40, 30}},
      {sizFIXEDSTICKY, sizELASTIC, {50, 20, 40, 50}},
      {sizFIXEDRIGHT, sizFIXEDBOTTOM, {80, 40, 40, 30}},
      {sizELASTIC, sizELASTIC, {50, 20, 70, 50}},
  };
  for (const Case& c : cases) {
    auto* encl = new Probe(win, "E", 200, 100, 10, 10, nullptr);
    auto* p = new Probe(encl, "P", 40, 30, 50, 20, nullptr, c.h, c.v);
    Rect grow{0, 0, 20, 30};
    encl->ChangeSize(&grow, true);
    EXPECT_EQ(Where(p), c.after) << "sizing " << c.h << "/" << c.v;
    EXPECT_EQ(Where(encl), (Place{10, 10, 230, 120}));
    delete encl;
  }
}

// The pane starts at 180 in an enclosure 200 wide, so 20 of its 40 pixels show. Window h 220 lies
// within its frame, 190 to 230, but past the enclosure's edge at 210. Widening by 30 moves that
// edge to 240 and uncovers the rest.
TEST_F(Panes, AFixedPaneOnlyRecomputesItsAperture) {
  auto* encl = new Probe(win, "E", 200, 100, 10, 10, nullptr);
  auto* p = new Probe(encl, "P", 40, 30, 180, 20, nullptr);  // its right half lies outside
  LongRect ap;
  p->GetAperture(&ap);
  EXPECT_EQ(ap, (LongRect{0, 0, 30, 20}));
  EXPECT_FALSE(p->Contains(Point{40, 220})) << "clicks outside the aperture are not the pane's";
  Rect grow{0, 0, 0, 30};
  encl->ChangeSize(&grow, false);
  p->GetAperture(&ap);
  EXPECT_EQ(ap, (LongRect{0, 0, 30, 40}));
  EXPECT_EQ(Where(p), (Place{180, 20, 40, 30}));
  EXPECT_TRUE(p->Contains(Point{40, 220}));
}

// Negative top and left deltas enlarge the enclosure by 10 across and 5 down. The left pane keeps
// its offset and so shifts in the window with the enclosure's corner; the right one adds the gain
// to its offset, 100 + 10 and 20 + 5.
TEST_F(Panes, MovingTheTopLeftEdgesMovesThePaneAndGivesSubpanesOnlyTheSizeChange) {
  auto* encl = new Probe(win, "E", 200, 100, 10, 10, nullptr);
  auto* left = new Probe(encl, "L", 40, 30, 50, 20, nullptr, sizFIXEDLEFT, sizFIXEDTOP);
  auto* right = new Probe(encl, "R", 40, 30, 100, 20, nullptr, sizFIXEDRIGHT, sizFIXEDBOTTOM);
  Rect delta{-5, -10, 0, 0};  // top up 5, left out 10
  encl->ChangeSize(&delta, false);
  EXPECT_EQ(Where(encl), (Place{0, 5, 210, 105}));
  EXPECT_EQ(Where(left), (Place{50, 20, 40, 30}));
  EXPECT_EQ(InWindow(left), (Rect{25, 50, 55, 90}));
  EXPECT_EQ(Where(right), (Place{110, 25, 40, 30}));
}

// Centring halves the spare room: (200 - 40) / 2 = 80 and (100 - 30) / 2 = 35. Fitting one
// direction leaves the other alone, so the calls build on each other and their order matters.
TEST_F(Panes, CentringAndFittingUseTheEnclosureInterior) {
  auto* encl = new Probe(win, "E", 200, 100, 10, 10, nullptr);
  auto* p = new Probe(encl, "P", 40, 30, 50, 20, nullptr);
  p->CenterWithinEnclosure(true, true);
  EXPECT_EQ(Where(p), (Place{80, 35, 40, 30}));
  p->FitToEnclosure(true, false);
  EXPECT_EQ(Where(p), (Place{0, 35, 200, 30}));
  p->FitToEnclosure(false, true);
  EXPECT_EQ(Where(p), (Place{0, 0, 200, 100}));
}

// At 150 percent position and size are both multiplied by 1.5, so 40 by 30 at (10, 20) becomes 60
// by 45 at (15, 30).
TEST_F(Panes, ConstructorsTakeUnscaledSizes) {
  SetGUIScalePercent(150);
  auto* p = new Probe(win, "P", 40, 30, 10, 20, nullptr, sizFIXEDRIGHT, sizELASTIC);
  EXPECT_EQ(Where(p), (Place{15, 30, 60, 45}));
  EXPECT_EQ(InWindow(p), (Rect{30, 15, 75, 75}));
}

// With long coordinates the port gets the remainder of the origin divided by 8192, sign kept:
// 20000 - 2 × 8192 = 3616. Without them 70000 is cut to a short, 70000 - 65536 = 4464.
TEST_F(Panes, LongCoordinatesKeepThePortOriginBelow8192) {
  struct Case {
    long origin;
    bool longCoordinates;
    short portOrigin;
  };
  const Case cases[] = {
      {-1, true, -1}, {8192, true, 0}, {20000, true, 3616}, {-8192, true, 0},
      {8191, true, 8191}, {-20000, true, -3616}, {70000, false, 4464},  // without: the low 16 bits
  };
  for (const Case& c : cases) {
    auto* p = new Probe(win, "P", 40, 30, 0, 0, nullptr);
    p->UseLongCoordinates(c.longCoordinates);
    // Placing the pane at the negated value gives it the wanted origin, which the assertion
    // confirms before the port is judged.
    p->Place(-c.origin, -c.origin, false);
    long h = 0, v = 0;
    p->GetOrigin(&h, &v);
    ASSERT_EQ(h, c.origin);
    p->Prepare();
    const Rect bounds = plat::GetPortBounds(plat::GetPort());
    EXPECT_EQ(bounds.left, c.portOrigin) << c.origin;
    EXPECT_EQ(bounds.top, c.portOrigin) << c.origin;
    delete p;
  }
}

// 50010 does not fit a short, so the port holds it less 6 × 8192, which is 858, and h less 2 ×
// 8192, which is 3646. QDToFrame has to add the same multiples back.
TEST_F(Panes, LongCoordinatesConvertBetweenFrameAndPort) {
  auto* p = new Probe(win, "P", 100000, 100000, 0, 0, nullptr);
  p->UseLongCoordinates(true);
  p->Place(-20000, -50000, false);
  LongPt far{50010, 20030};  // v, h: window (10, 30)
  Point port;
  p->FrameToQD(&far, &port);
  EXPECT_EQ(port, (Point{short(10 + 50000 % 8192), short(30 + 3616)}));
  LongPt back;
  p->QDToFrame(port, &back);
  EXPECT_EQ(back, far);

  LongRect r{50000, 20000, 50100, 20200};
  Rect q;
  p->FrameToQDR(&r, &q);
  EXPECT_EQ(q, (Rect{short(50000 % 8192), 3616, short(50000 % 8192 + 100), 3816}));
}

// A point keeps the low 16 bits, so 40000 turns into 40000 - 65536 = -25536, while a rectangle's
// edges stop at the limits of a short. The pane sits at (0, 0), so frame and window numbers agree.
TEST_F(Panes, FrameToWindWrapsAndFrameToWindRClamps) {
  auto* p = new Probe(win, "P", 40, 30, 0, 0, nullptr);
  struct Case {
    std::int32_t n;
    short wrapped, clamped;
  };
  const Case cases[] = {{70000, 4464, 32767}, {-70000, -4464, -32768}, {32767, 32767, 32767}, {40000, -25536, 32767}};
  for (const Case& c : cases) {
    LongPt pt{c.n, c.n};
    Point w;
    p->FrameToWind(&pt, &w);
    EXPECT_EQ(w, (Point{c.wrapped, c.wrapped})) << c.n;
    LongRect r{c.n, c.n, c.n, c.n};
    Rect wr;
    p->FrameToWindR(&r, &wr);
    EXPECT_EQ(wr, (Rect{c.clamped, c.clamped, c.clamped, c.clamped})) << c.n;
  }
}

// The pane's corner lies at window h 30 + 180 = 210 and v 20 + 20 = 40; the negated values become
// the port's top-left, so that drawing at (0, 0) lands there. The clip is 20 wide because the
// enclosure ends at 230. Hiding the enclosure empties the clip although the pane itself was not
// hidden.
TEST_F(Panes, PreparingSetsOriginAndClipAndHidesWhatDoesNotShow) {
  auto* encl = new Probe(win, "E", 200, 100, 30, 20, nullptr);
  auto* p = new Probe(encl, "P", 40, 30, 180, 20, nullptr);
  p->Prepare();
  EXPECT_EQ(plat::GetPortBounds(win->port).left, -210);
  EXPECT_EQ(plat::GetPortBounds(win->port).top, -40);
  EXPECT_EQ(plat::GetRegionBounds(&win->port->clipRgn), (Rect{0, 0, 30, 20}));

  encl->Hide();
  p->Prepare();
  EXPECT_TRUE(plat::EmptyRgn(&win->port->clipRgn));
}

}  // namespace c_pane_test
