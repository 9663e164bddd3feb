/*
 * Implements the behaviour shared by the whole view tree, mostly by recursion: clicks and cursor
 * requests go down to the deepest subview that accepts them, while visibility, activity and the
 * wheel are passed up through the enclosures. The static cPreparedView is shared by all views, and
 * changing it first lets the old pane put its environment back into its port. Methods that change
 * what a view's drawing setup depends on therefore end in ForceNextPrepare or call it on the way.
 * Multi-click counting and the gopher rest on globals shared with the rest of the framework.
 */
#include "framework/views/CView.h"

#include "framework/app/CApplication.h"
#include "framework/core/EventHelpers.h"
#include "framework/core/Failures.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "framework/views/ViewServices.h"
#include "platform/draw/Screen.h"

CView* CView::cPreparedView = nullptr;
// Set while DoForEachDevice is looping, so that a nested call draws directly and does not start a
// second loop.
bool CView::deviceLoopRunning = false;

namespace {
constexpr short kSubviewBlock = 3;

bool HasID(CView* view, void* data) { return view->GetID() == *static_cast<long*>(data); }
}  // namespace

CView::CView() : CBureaucrat(nullptr) {}

CView::CView(CView* enclosure, CBureaucrat* supervisor) : CBureaucrat(supervisor), enclosure(enclosure) {}

CView::~CView() {
  // Only cleared, not torn down: in this destructor GetBasedOn no longer reaches the derived
  // class, so the view could not be found as a pane to put its environment back.
  if (cPreparedView == this) cPreparedView = nullptr;
  DeleteSubviews();
  if (enclosure) enclosure->RemoveSubview(this);
  if (gLastViewHit == this) gLastViewHit = nullptr;
}

void CView::DeleteSubviews() {
  if (!subviews) return;
  // One view at a time, taken off the list before it goes (so its own
  // removal finds nothing): a view may take siblings with it, as a pane
  // deletes the panel it placed beside itself, and they leave the list as
  // they go.
  while (subviews->GetNumItems() > 0) {
    CView* sub = subviews->NthItem(1);
    subviews->DeleteItem(1);
    delete sub;
  }
  subviews.reset();
}

void CView::ForEachSubpane(const std::function<void(CPane*)>& fn) {
  if (!subviews) return;
  subviews->DoForEach([&fn](CView* sub) {
    // Subviews that are not panes are passed over, so `fn` never receives null.
    if (auto* pane = sub ? static_cast<CPane*>(sub->GetBasedOn(kClassCPane)) : nullptr) fn(pane);
  });
}

void CView::IView(CView* anEnclosure, CBureaucrat* aSupervisor) {
  IBureaucrat(aSupervisor);
  enclosure = anEnclosure;
}

void* CView::GetBasedOn(short classId) {
  return classId == kClassCView ? this : CBureaucrat::GetBasedOn(classId);
}

bool CView::IsVisible() { return visible; }

bool CView::IsActive() { return active && (!enclosure || enclosure->IsActive()); }

bool CView::ReallyVisible() { return visible && (!enclosure || enclosure->ReallyVisible()); }

plat::GrafPtr CView::GetMacPort() { return window; }

void CView::GetOrigin(long* h, long* v) {
  *h = 0;
  *v = 0;
}

void CView::GetFrame(LongRect* /*frame*/) {}

void CView::GetInterior(LongRect* interior) { GetFrame(interior); }

void CView::GetAperture(LongRect* /*aperture*/) {}

bool CView::Contains(Point /*pt*/) { return false; }

void CView::SetWantsClicks(bool wants) { wantsClicks = wants; }

bool CView::GetWantsClicks() { return wantsClicks; }

void CView::SetCanBeGopher(bool can) { canBeGopher = can; }

bool CView::CanBeGopher() { return canBeGopher && ReallyVisible(); }

void CView::SetID(long anID) { id = anID; }

long CView::GetID() { return id; }

void CView::UseLongCoordinates(bool use) {
  usesLongCoordinates = use;
  ForceNextPrepare();
}

void CView::SetVisible(bool show) {
  if (show)
    Show();
  else
    Hide();
}

void CView::ShowEmbedded(bool show, bool skipHidden) {
  SetEmbeddedViewVisible(show);
  if (!subviews) return;
  subviews->DoForEach([show, skipHidden](CView* sub) {
    // Showing skips a hidden subview together with its whole subtree, since those stay out of
    // sight; hiding passes false for skipHidden and reaches every level.
    if (!sub || (skipHidden && !sub->visible)) return;
    sub->ShowEmbedded(show, skipHidden);
  });
}

void CView::Show() {
  visible = true;
  ShowEmbedded(true, true);
  ForceNextPrepare();
}

void CView::Hide() {
  visible = false;
  ShowEmbedded(false, false);
  if (gGopher == this && supervisor) supervisor->BecomeGopher(true);
  ForceNextPrepare();
}

void CView::SetActive(bool activate) {
  if (activate)
    Activate();
  else
    Deactivate();
}

void CView::Activate() {
  active = true;
  ForceNextPrepare();
  if (!subviews) return;
  subviews->DoForEach([](CView* sub) {
    if (sub && sub->active && sub->visible) {
      // The flag is dropped first because an override may return at once when it is already set,
      // as CSizeBox::Activate does; the subview would then never redraw as active.
      sub->active = false;
      sub->Activate();
    }
  });
}

void CView::Deactivate() {
  active = false;
  ForceNextPrepare();
  if (subviews) {
    // Each subview keeps its flag, so that activating the enclosure again
    // brings back exactly the subviews that were active.
    subviews->DoForEach([](CView* sub) {
      if (!sub || !sub->visible) return;
      const bool wasActive = sub->active;
      sub->Deactivate();
      // The flag may thus stay true under an inactive enclosure, which is why IsActive also asks
      // the enclosures and the bare flag is not enough.
      sub->active = wasActive;
    });
  }
  if (gGopher == this && supervisor) supervisor->BecomeGopher(true);
}

void CView::CountClick(EventRef event) {
  const Point where = GetEventMouseWhere(event);
  bool again = false;
  if (GetEventMouseButton(event) == 0 && gLastViewHit == this) {
    // Measured from the last release to this press. With a double-click time of 30, a release at
    // 100 and a press at 120 on the same view and part raise the count from 1 to 2; a press at 130
    // starts again at 1.
    const plat::UInt32 since = GetEventWhen(event) - gLastMouseUp.when;
    again = since < plat::GetDblTime() && HitSamePart(gLastMouseDown.where, where);
  }
  gClicks = again ? short(gClicks + 1) : short(1);
  gLastViewHit = this;
}

void CView::DispatchClick(EventRef event) {
  Point where = GetEventMouseWhere(event);
  if (CView* sub = FindSubview(where)) {
    sub->DispatchClick(event);
    return;
  }
  CountClick(event);
  // A view that may be the gopher but fails to become it drops the click; the press has already
  // been counted by then.
  if (canBeGopher && gGopher != this && !BecomeGopher(true)) return;
  // Must come before the conversion, which with long coordinates reads the bounds of the port that
  // is current afterwards.
  Prepare();
  if (usesLongCoordinates) {
    const Rect bounds = plat::GetPortBounds(plat::GetPort());
    where.h = short(where.h + bounds.left);
    where.v = short(where.v + bounds.top);
  } else {
    // Window coordinates plus the origin give port coordinates: with a vertical origin of 100, a
    // press at 30 becomes 130.
    long h = 0, v = 0;
    GetOrigin(&h, &v);
    where.h = short(where.h + h);
    where.v = short(where.v + v);
  }
  // Runs for every button, while DoClick below is kept for button 0.
  DoMouseDown(event, where);
  if (GetEventMouseButton(event) == 0)
    DoClick(event, where, short(GetEventModifiers(event)), long(GetEventWhen(event)));
}

void CView::DoClick(EventRef /*event*/, Point /*where*/, short /*modifiers*/, long /*when*/) {}

bool CView::HitSamePart(Point /*a*/, Point /*b*/) { return true; }

void CView::DoMouseWheel(EventRef event, long delta, bool vertical) {
  if (enclosure) enclosure->DoMouseWheel(event, delta, vertical);
}

void CView::DoMouseUp(EventRef /*event*/) {}

void CView::DoMouseDown(EventRef event, Point /*where*/) {
  if (GetEventMouseButton(event) == 1 && gApplication) gApplication->DispatchMouseButton(event, this);
}

// Finds the deepest view under the pointer, which then builds the region where its cursor holds:
// its aperture, less the subviews that would answer for themselves, cut to the visible part of the
// window. All of it is combined in global coordinates.
void CView::DispatchCursor(Point where, plat::RgnHandle mouseRgn) {
  if (CView* sub = FindSubview(where)) {
    sub->DispatchCursor(where, mouseRgn);
    return;
  }
  LongRect aperture;
  Rect global;
  GetAperture(&aperture);
  FrameToGlobalR(&aperture, &global);
  plat::RectRgn(mouseRgn, &global);
  if (subviews) {
    plat::Region covered;
    subviews->DoForEach([&covered](CView* sub) {
      // The same conditions under which FindSubview hands over the cursor; a subview that takes no
      // clicks leaves its area to this view.
      if (!sub || !sub->visible || !sub->wantsClicks) return;
      LongRect frame;
      Rect subGlobal;
      sub->GetFrame(&frame);
      sub->FrameToGlobalR(&frame, &subGlobal);
      plat::Region one(subGlobal);
      plat::UnionRgn(&covered, &one, &covered);
    });
    plat::DiffRgn(mouseRgn, &covered, mouseRgn);
  }
  if (plat::GrafPtr port = GetMacPort()) {
    plat::Region vis;
    plat::GetPortVisibleRegion(port, &vis);
    // The visible region is in port coordinates, and subtracting the bounds' corner makes it
    // global: a window whose left edge is at 50 has bounds.left = -50, so the region moves right
    // by 50.
    plat::OffsetRgn(&vis, short(-port->portBits.bounds.left), short(-port->portBits.bounds.top));
    plat::SectRgn(mouseRgn, &vis, mouseRgn);
  }
  AdjustCursor(where, mouseRgn);
}

void CView::AdjustCursor(Point /*where*/, plat::RgnHandle /*mouseRgn*/) { SetDefaultCursor(); }

void CView::AddSubview(CView* subview) {
  if (!subviews) subviews = std::make_unique<CList<CView>>(kSubviewBlock);
  subviews->Add(subview);
}

void CView::RemoveSubview(CView* subview) {
  if (subviews && subview) subviews->Remove(subview);
}

CView* CView::FindSubview(Point where) {
  if (!subviews) return nullptr;
  // The list runs back to front, so the last match is the frontmost. wantsClicks is tested only
  // afterwards, because inside the search it would let the click fall through to a view behind.
  CView* hit = subviews->LastSuccess([where](CView* sub) { return sub && sub->visible && sub->Contains(where); });
  return hit && hit->wantsClicks ? hit : nullptr;
}

void CView::SubpaneLocation(long hEncl, long vEncl, long* hSub, long* vSub) {
  long h = 0, v = 0;
  GetOrigin(&h, &v);
  *hSub = hEncl - h;
  *vSub = vEncl - v;
}

// This view is tested too, and if several views share an ID the first in MatchView's order wins.
// The address of the parameter is good only during the call.
CView* CView::FindViewByID(long anID) { return MatchView(HasID, &anID); }

CView* CView::MatchView(ViewTest test, void* data) {
  if (test(this, data)) return this;
  if (!subviews) return nullptr;
  // The count is taken once, so a test must not add or remove subviews during the search.
  const long n = subviews->GetNumItems();
  for (long i = 1; i <= n; ++i) {
    CView* sub = subviews->NthItem(i);
    if (!sub) continue;
    if (CView* found = sub->MatchView(test, data)) return found;
  }
  return nullptr;
}

void CView::TearDownPrepared() {
  if (!cPreparedView) return;
  auto* pane = static_cast<CPane*>(cPreparedView->GetBasedOn(kClassCPane));
  if (!pane) return;
  plat::GrafPtr saved = plat::GetPort();
  // The environment has to go back into the prepared pane's own port, which need not be the
  // current one; the caller's port is set again afterwards. cPreparedView itself is left for the
  // callers to change.
  if (plat::GrafPtr port = pane->GetMacPort()) plat::SetPort(port);
  pane->PutBackEnvironment();
  plat::SetPort(saved);
}

void CView::Prepare() {
  TearDownPrepared();
  cPreparedView = this;
}

void CView::ForceNextPrepare() {
  TearDownPrepared();
  cPreparedView = nullptr;
}

void CView::FrameToGlobalR(LongRect* /*frameRect*/, Rect* /*globalRect*/) {}

void CView::DoForEachDevice(const DeviceMethod& method, Rect* area) {
  plat::GrafPtr port = GetMacPort();
  if (!port && !area) return;
  // A nested call, or one without a port, runs the method once and directly; here exceptions reach
  // the caller and no view is prepared again.
  if (deviceLoopRunning || !port) {
    Rect r = area ? *area : plat::GetRegionBounds(&port->visRgn);
    method(&r);
    return;
  }
  // A guard object, so the flag is cleared even when an exception other than CException leaves the
  // loop; otherwise later calls would all be taken for nested ones.
  struct Running {
    Running() { deviceLoopRunning = true; }
    ~Running() { deviceLoopRunning = false; }
  } running;
  // Remembered because the method may prepare other views while it draws; this one is prepared
  // again afterwards, even when the method failed with a CException.
  CView* prepared = cPreparedView;
  plat::Region region;
  if (area)
    plat::RectRgn(&region, area);
  else
    plat::GetPortVisibleRegion(port, &region);
  // One emulated screen: the loop visits it when the region, moved into
  // global coordinates, reaches it.
  plat::Region global = region;
  plat::OffsetRgn(&global, short(-port->portBits.bounds.left), short(-port->portBits.bounds.top));
  const Rect screen = plat::ScreenBounds();
  if (plat::RectInRgn(&screen, &global)) {
    RGBColor fore, back;
    plat::GetForeColor(&fore);
    plat::GetBackColor(&back);
    plat::RGBForeColor(&fore);
    plat::RGBBackColor(&back);
    Rect r = plat::GetRegionBounds(&port->visRgn);
    try {
      method(&r);
    } catch (const CException&) {
      // One device's failure must not keep the others from being drawn.
    }
    if (prepared) prepared->Prepare();
  }
}

void CView::Stretch(long /*v*/, long /*dv*/) {}
