#pragma once
// A small screen with one window-like root view on it, and panes that write
// down what reaches them. The root stands in for the framework window: it
// owns a port whose local (0, 0) is its content's top-left, prepares with
// origin (0, 0) and answers the window hooks for that port.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/CBureaucrat.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewGlobals.h"
#include "framework/views/ViewHooks.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"

namespace viewtest {

constexpr plat::UInt32 kWhite = 0xFFFFFF;
constexpr plat::UInt32 kBlack = 0x000000;
constexpr plat::UInt32 kVeiled = 0xC0C0C0;

class TestWindow : public CView {
 public:
  // `content`: global rectangle of the drawing area.
  explicit TestWindow(Rect content) : content(content) {
    port = plat::CreateNewPort();
    const Rect screen = plat::ScreenBounds();
    port->portBits.bounds = Rect{short(screen.top - content.top), short(screen.left - content.left),
                                 short(screen.bottom - content.top), short(screen.right - content.left)};
    port->portRect = Rect{0, 0, short(content.Height()), short(content.Width())};
    port->visRgn = plat::Region(port->portRect);
    window = port;
    visible = active = wantsClicks = true;
  }
  ~TestWindow() override {
    // The panes go while the port still exists: they put back their state in it.
    while (subviews && subviews->GetNumItems() > 0) delete subviews->NthItem(1);
    if (cPreparedView == this) cPreparedView = nullptr;
    plat::DisposePort(port);
  }

  void GetFrame(LongRect* r) override { QDToLongRect(&port->portRect, r); }
  void GetAperture(LongRect* r) override { GetFrame(r); }
  bool Contains(Point pt) override { return port->portRect.Contains(pt); }
  void Prepare() override {
    plat::SetPort(port);
    plat::SetOrigin(0, 0);
    plat::ClipRect(&port->portRect);
    CView::Prepare();
  }
  void FrameToGlobalR(LongRect* r, Rect* out) override {
    LongRect g = *r;
    OffsetLongRect(&g, content.left, content.top);
    LongToQDRect(&g, out);
  }
  void DoClick(EventRef, Point where, short, long) override { clicks.push_back(where); }

  // Erases the content white and forgets what is waiting to be drawn.
  void Clean() {
    Prepare();
    plat::EraseRect(&port->portRect);
    plat::SetEmptyRgn(plat::PortUpdateRgn(port));
  }
  // What waits to be drawn, in window coordinates.
  plat::Region Pending() const {
    plat::Region r = *plat::PortUpdateRgn(port);
    plat::OffsetRgn(&r, short(-content.left), short(-content.top));
    return r;
  }
  // The screen pixel at a window point.
  plat::UInt32 Px(int h, int v) const { return plat::ScreenPixel(content.left + h, content.top + v).value_or(0xBADBAD); }

  plat::GrafPtr port = nullptr;
  Rect content;
  bool modal = false;
  std::vector<Point> clicks;
};

// A pane that records clicks, mouse-downs, drawing and the wheel in a log
// shared by the test, and can paint its content a solid colour.
class Probe : public CPane {
 public:
  Probe(CView* encl, std::string name, long w, long h, long left, long top, std::vector<std::string>* log,
        SizingOption hs = sizFIXEDSTICKY, SizingOption vs = sizFIXEDSTICKY)
      : CPane(encl, encl, w, h, left, top, hs, vs), name(std::move(name)), log(log) {
    wantsClicks = true;
  }

  void DoClick(EventRef, Point where, short, long) override {
    lastWhere = where;
    clickCounts.push_back(gClicks);
    if (log) log->push_back(name + ".click");
  }
  void DoMouseDown(EventRef event, Point where) override {
    if (log) log->push_back(name + ".down");
    CPane::DoMouseDown(event, where);
  }
  bool HitSamePart(Point a, Point b) override { return !splitParts || (a.h < 50) == (b.h < 50); }
  void DoMouseWheel(EventRef event, long delta, bool vertical) override {
    if (!takesWheel) {
      CPane::DoMouseWheel(event, delta, vertical);
      return;
    }
    if (log) log->push_back(name + ".wheel " + std::to_string(delta) + (vertical ? " v" : " h"));
  }
  void Draw(Rect* area) override {
    if (log) log->push_back(name + ".draw");
    drawn.push_back(*area);
    if (paint) {
      plat::RGBForeColor(&colour);
      plat::PaintRect(area);
      const RGBColor black{0, 0, 0};
      plat::RGBForeColor(&black);
    }
  }
  bool BecomeGopher(bool become) override {
    if (!become && refuseToResign) return false;
    return CPane::BecomeGopher(become);
  }

  bool IsActiveFlag() const { return active; }
  std::string name;
  std::vector<std::string>* log = nullptr;
  Point lastWhere;
  std::vector<short> clickCounts;
  std::vector<Rect> drawn;
  bool splitParts = false;
  bool takesWheel = false;
  bool paint = false;
  bool refuseToResign = false;
  RGBColor colour{0, 0, 0};
};

class ViewTest : public ::testing::Test {
 protected:
  static constexpr Rect kContent{20, 10, 220, 310};  // 300 × 200 at (10, 20)

  void SetUp() override {
    plat::InitScreen(320, 240);
    SetGUIScalePercent(100);
    gGopher = nullptr;
    gClicks = 1;
    gLastViewHit = nullptr;
    gLastMouseDown = {};
    gLastMouseUp = {};
    CView::cPreparedView = nullptr;
    plat::FlushEvents();
    win = new TestWindow(kContent);
    gViewHooks.windowOf = [this](plat::GrafPtr p) -> CView* { return win && p == win->port ? win : nullptr; };
    gViewHooks.isModal = [this](CView* w) { return w == win && win->modal; };
    win->Clean();
  }
  void TearDown() override {
    delete win;
    win = nullptr;
    gViewHooks = {};
    gGopher = nullptr;
    CView::cPreparedView = nullptr;
    SetGUIScalePercent(100);
    plat::FlushEvents();
    plat::DisposeScreen();
  }

  // A press at a window point, handed to the root as the window would, then
  // recorded as the dispatcher records presses and releases.
  void Click(Point where, plat::UInt32 when, plat::UInt16 button = plat::kPrimaryButton, plat::UInt32 modifiers = 0) {
    plat::Event e;
    e.eventClass = plat::kEventClassMouse;
    e.kind = plat::kEventMouseDown;
    e.where = where;
    e.when = when;
    e.button = button;
    e.modifiers = modifiers;
    win->DispatchClick(&e);
    if (button == plat::kPrimaryButton && !(modifiers & plat::controlKey)) {
      gLastMouseDown = {plat::mouseDown, 0, when, where, 0};
      gLastMouseUp = {plat::mouseUp, 0, when + 1, where, 0};
    }
  }

  TestWindow* win = nullptr;
  std::vector<std::string> log;
};

}  // namespace viewtest
