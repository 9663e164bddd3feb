#pragma once
// A small screen with one framework window on it, and panes that write
// down what reaches them. The window is as bare as a root view can be: a
// plain box without desktop or director whose port's local (0, 0) is its
// content's top-left; it prepares with origin (0, 0), takes clicks and the
// cursor in its own coordinates and only notes when it is asked to update.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/CBureaucrat.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/windows/Windows.h"

namespace viewtest {

constexpr plat::UInt32 kWhite = 0xFFFFFF;
constexpr plat::UInt32 kBlack = 0x000000;
constexpr plat::UInt32 kVeiled = 0xC0C0C0;

class TestWindow : public CWindow {
 public:
  // `content`: global rectangle of the drawing area.
  explicit TestWindow(Rect content) : content(content) {
    macWindow = plat::NewCWindow(&content, "", true, kProcPlainBox, nullptr, false, 0);
    SetUpWindow(nullptr);
    port = window;
    visible = active = wantsClicks = true;
  }
  ~TestWindow() override {
    // The panes go while the port still exists: they put back their state in it.
    while (subviews && subviews->GetNumItems() > 0) delete subviews->NthItem(1);
    if (cPreparedView == this) cPreparedView = nullptr;
  }

  // A root view's answers, not a window's.
  void* GetBasedOn(short classId) override {
    if (void* p = CView::GetBasedOn(classId)) return p;
    return CWindow::GetBasedOn(classId);
  }
  void GetFrame(LongRect* r) override { QDToLongRect(&port->portRect, r); }
  void GetInterior(LongRect* r) override { CView::GetInterior(r); }
  void GetAperture(LongRect* r) override { GetFrame(r); }
  bool Contains(Point pt) override { return port->portRect.Contains(pt); }
  void Show() override { CView::Show(); }
  void Hide() override { CView::Hide(); }
  void Activate() override { CView::Activate(); }
  void Deactivate() override { CView::Deactivate(); }
  void DispatchClick(EventRef event) override { CView::DispatchClick(event); }
  void DispatchCursor(Point where, plat::RgnHandle mouseRgn) override { CView::DispatchCursor(where, mouseRgn); }
  void Update() override { updates.push_back(this); }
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

  using CWindow::modal;
  plat::GrafPtr port = nullptr;
  Rect content;
  std::vector<Point> clicks;
  // Each time it was asked to draw what waits in it at once.
  std::vector<CView*> updates;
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
    // Showing the window posted its update.
    plat::FlushEvents();
    win->Clean();
  }
  void TearDown() override {
    delete win;
    win = nullptr;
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
