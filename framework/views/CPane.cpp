/*
 * Keeps a pane's geometry as a 32-bit frame, an aperture (the part of the frame its enclosure lets
 * show) and an origin, and derives drawing, printing and tracking from them. Moves go through
 * Offset and size changes through ChangeSize; both recompute the aperture and pass the change down
 * to the subpanes. Prepare sets up the port for one pane and returns at once when cPreparedView
 * already names it, so code that alters geometry or port state calls ForceNextPrepare. DrawAll
 * prepares, draws the content between the environment's Background and Foreground, then descends
 * through DrawSubpane.
 */
#include "framework/views/CPane.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/documents/CPrinter.h"
#include "framework/views/ViewClassIds.h"
#include "framework/views/ViewServices.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"

Rect CPane::cPageArea;

namespace {

// Long coordinates keep the port origin below this, so that drawing
// coordinates stay well inside the 16-bit space.
constexpr long kLongOriginModulus = 8192;
constexpr unsigned short kVeilGrey = 0xC000;
constexpr long kEdgeFlags = kBorderBox;

// Keeps the low 16 bits.
short Cut16(long n) { return std::int16_t(std::uint16_t(n & 0xFFFF)); }

// The arguments run top, left, bottom, right, as in Rect. Clamping keeps a huge rectangle's edges
// in order, where cutting to 16 bits could swap them.
Rect ClampRect(long top, long left, long bottom, long right) {
  return Rect{ClampToQD(top), ClampToQD(left), ClampToQD(bottom), ClampToQD(right)};
}

bool SectRect(const Rect& a, const Rect& b, Rect* out) {
  *out = Rect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
              std::min(a.right, b.right)};
  // Rectangles that do not meet give crossed edges, such as left 20 and right 10, and are replaced
  // by a zero rectangle. The result is built before it is stored, so `out` may be one of the
  // inputs, as in DrawAll.
  if (out->Empty()) {
    *out = Rect{};
    return false;
  }
  return true;
}

// Reads the origin back from the current port, so the pane's origin must have been set there
// first.
Point PortTopLeft() {
  const Rect bounds = plat::GetPortBounds(plat::GetPort());
  return Point{bounds.top, bounds.left};
}

}  // namespace

CPane::CPane() {
  visible = true;
  active = true;
}

CPane::CPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
             SizingOption hSizing, SizingOption vSizing)
    : CView(enclosure, supervisor) {
  visible = true;
  active = true;
  // Virtual calls made during construction, such as CalcFrame, reach CPane's versions and not
  // those of a derived class.
  IPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing);
}

CPane::~CPane() {
  // A new pane at the same address would otherwise match cPreparedView and skip its own Prepare.
  if (cPreparedView == this) ForceNextPrepare();
  environment.reset();
  border.reset();
  // The last undoable task may refer to this pane: the application drops it.
  if (lastTask) CBureaucrat::NotifyClean(nullptr);
}

void CPane::IPane(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                  SizingOption aHSizing, SizingOption aVSizing) {
  IView(anEnclosure, aSupervisor);
  width = GUIScaleSize(aWidth);
  height = GUIScaleSize(aHeight);
  hEncl = GUIScaleSize(h);
  vEncl = GUIScaleSize(v);
  hSizing = aHSizing;
  vSizing = aVSizing;
  if (enclosure) {
    enclosure->AddSubview(this);
    window = enclosure->GetMacPort();
  }
  // The frame comes first because CalcAperture converts the enclosure's aperture with the origin
  // CalcFrame sets.
  CalcFrame();
  CalcAperture();
}

void* CPane::GetBasedOn(short classId) { return classId == kClassCPane ? this : CView::GetBasedOn(classId); }

// ---- Simple operations

void CPane::GetOrigin(long* h, long* v) {
  *h = hOrigin;
  *v = vOrigin;
}

void CPane::GetFrame(LongRect* r) { *r = frame; }

void CPane::GetAperture(LongRect* r) { *r = aperture; }

bool CPane::Contains(Point pt) {
  LongPt p;
  WindToFrame(pt, &p);
  // The test is against the aperture, so a point over a part of the frame that the enclosure cuts
  // off does not count.
  return PtInLongRect(&p, &aperture);
}

bool CPane::ReallyVisible() { return CView::ReallyVisible(); }

void CPane::Show() {
  if (visible) return;
  CView::Show();
  Refresh();
  RefreshBorder();
}

void CPane::Hide() {
  if (!visible) return;
  // Invalidated while still visible, because RefreshLongRect does nothing for a hidden pane; Show
  // works in the opposite order for the same reason.
  Refresh();
  RefreshBorder();
  CView::Hide();
}

void CPane::SetFrameOrigin(long h, long v) {
  SetLongRect(&frame, h, v, h + width, v + height);
  ForceNextPrepare();
}

void CPane::GetLengths(long* w, long* h) {
  *w = width;
  *h = height;
}

void CPane::GetPixelExtent(long* h, long* v) {
  *h = width;
  *v = height;
}

CView* CPane::GetWindow() { return WindowOfPort(window); }

void CPane::SetResBorder(short resID) {
  // The new border is read in full before the old one goes, so a missing
  // resource leaves the pane with the border it had.
  auto fresh = std::make_unique<CPaneBorder>();
  fresh->IResPaneBorder(resID);
  border = std::move(fresh);
}

void CPane::EnclosureScrolled(long dh, long dv) {
  // If the enclosure's origin has already gone from 0 to 10, a pane with origin -50 gets -40, and
  // Offset computes the same position of 50 in the enclosure.
  if (dh != 0 || dv != 0) Offset(-dh, -dv, false);
}

void CPane::GetTextHole(plat::RgnHandle hole) {
  Rect r;
  FrameToWindR(&frame, &r);
  plat::RectRgn(hole, &r);
}

void CPane::Fold() {
  ForEachSubpane([](CPane* sub) { sub->Fold(); });
}

// ---- Environments

void CPane::RestoreEnvironment() {
  if (environment) environment->Setup();
}

void CPane::PutBackEnvironment() {
  if (environment) environment->Teardown();
}

void CPane::AppendEnvirons(CEnvirons* env) {
  if (!env) return;
  if (!environment)
    environment.reset(env);
  else
    environment->Append(env);
}

void CPane::PrependEnvirons(CEnvirons* env) {
  if (!env) return;
  // The old chain goes behind the last link of `env`, which may itself be a chain. Releasing it
  // first hands over ownership, so the reset below deletes nothing.
  if (environment) env->Append(environment.release());
  environment.reset(env);
}

// ---- Frame, aperture and following the enclosure

void CPane::CalcFrame() {
  SetLongRect(&frame, 0, 0, width, height);
  long hSub = hEncl, vSub = vEncl;
  if (enclosure) enclosure->SubpaneLocation(hEncl, vEncl, &hSub, &vSub);
  // Chosen so that frame minus origin gives the place in the window: with hSub 30 the origin is
  // -30, and frame coordinate 0 falls at window coordinate 30.
  hOrigin = frame.left - hSub;
  vOrigin = frame.top - vSub;
  ForceNextPrepare();
}

void CPane::CalcAperture() {
  const LongRect old = aperture;
  LongRect encl;
  if (enclosure) enclosure->GetAperture(&encl);
  EnclToFrameR(&encl);
  SectLongRect(&encl, &frame, &aperture);
  ForceNextPrepare();
  // Subpanes cut their apertures from this one, so the recursion stops where nothing changed.
  if (!(old == aperture)) ForEachSubpane([](CPane* sub) { sub->CalcAperture(); });
}

void CPane::ResizeFrame(Rect* delta) {
  width += delta->right - delta->left;
  height += delta->bottom - delta->top;
  SetLongRect(&frame, 0, 0, width, height);
  // Moving the left edge by -5 raises the origin by 5, so frame coordinate 0 lands 5 pixels
  // further left in the window while the frame still starts at 0.
  hOrigin -= delta->left;
  vOrigin -= delta->top;
  ForceNextPrepare();
}

void CPane::Offset(long dh, long dv, bool redraw) {
  if (redraw) {
    Refresh();
    RefreshBorder();
  }
  // Raising the window position means lowering the origin: a move by 5 takes origin -30 to -35,
  // and with an enclosure origin of 0 hEncl becomes 35.
  hOrigin -= dh;
  vOrigin -= dv;
  long eh = 0, ev = 0;
  if (enclosure) enclosure->GetOrigin(&eh, &ev);
  hEncl = frame.left + eh - hOrigin;
  vEncl = frame.top + ev - vOrigin;
  CalcAperture();
  if (redraw) {
    Refresh();
    RefreshBorder();
  }
  // Origins are relative to the window, so subpanes have to shift too. They go after this pane,
  // since they work out their enclosure position from its new origin and so keep it.
  ForEachSubpane([dh, dv](CPane* sub) { sub->Offset(dh, dv, false); });
}

void CPane::Place(long h, long v, bool redraw) {
  hEncl = h;
  vEncl = v;
  long hSub = h, vSub = v;
  if (enclosure) enclosure->SubpaneLocation(h, v, &hSub, &vSub);
  // The pane's left edge is now at frame.left - hOrigin in the window, so this passes the distance
  // to the target: origin -30 and target 50 give a move of 20.
  Offset(hOrigin - frame.left + hSub, vOrigin - frame.top + vSub, redraw);
}

void CPane::ChangeSize(Rect* delta, bool redraw) {
  // The old geometry is saved because the comparison below needs window rectangles from before the
  // origin and aperture change.
  const LongRect oldAperture = aperture;
  const long oldH = hOrigin, oldV = vOrigin;
  const Rect oldBorder = border ? BorderRect() : Rect{};
  if (redraw) {
    Refresh();
    RefreshBorder();
  }
  Rect d = *delta;
  if (d.left != 0 || d.top != 0) {
    Place(hEncl + d.left, vEncl + d.top, redraw);
    // Place has dealt with the left and top edges, leaving a pure size change. A left movement of
    // -10 with a right movement of 5 moves the pane by -10 and widens it by 15.
    d = Rect{0, 0, short(d.bottom - d.top), short(d.right - d.left)};
  }
  ResizeFrame(&d);
  CalcAperture();
  if (redraw) {
    Refresh();
    RefreshBorder();
    if (!redrawAllOnResize && ReallyVisible()) {
      // What showed before and still shows is not drawn again.
      const Rect before = ClampRect(oldAperture.top - oldV, oldAperture.left - oldH, oldAperture.bottom - oldV,
                                    oldAperture.right - oldH);
      Rect after;
      FrameToWindR(&aperture, &after);
      PrepareWindowPort();
      Rect kept;
      if (SectRect(before, after, &kept)) plat::ValidRect(&kept);
      if (border) {
        const Rect now = BorderRect();
        if (SectRect(oldBorder, now, &kept)) plat::ValidRect(&kept);
      }
      // The validation above ran in window coordinates, so the port is set up for the pane again.
      Prepare();
    }
  }
  // Subpanes receive only the change in size; any shift of the left and top edges has reached them
  // through Offset.
  ForEachSubpane([&d](CPane* sub) { sub->AdjustToEnclosure(&d); });
}

void CPane::AdjustHoriz(Rect* delta, long* dh, Rect* size, bool* moved, bool* resized) {
  // When the enclosure widens by 20 at its right edge, a FIXEDRIGHT pane moves by 20 and an
  // ELASTIC one grows by 20. FIXEDLEFT and STICKY panes stay as they are.
  switch (hSizing) {
    case sizFIXEDLEFT:
      *dh = delta->left;
      *moved = *dh != 0;
      break;
    case sizFIXEDRIGHT:
      *dh = delta->right;
      *moved = *dh != 0;
      break;
    case sizELASTIC:
      size->left = delta->left;
      size->right = delta->right;
      *resized = delta->left != 0 || delta->right != 0;
      break;
    default:
      break;
  }
}

void CPane::AdjustVert(Rect* delta, long* dv, Rect* size, bool* moved, bool* resized) {
  // The flags already hold the horizontal result, so they are combined with it here and not
  // overwritten.
  switch (vSizing) {
    case sizFIXEDTOP:
      *dv = delta->top;
      *moved = *moved || *dv != 0;
      break;
    case sizFIXEDBOTTOM:
      *dv = delta->bottom;
      *moved = *moved || *dv != 0;
      break;
    case sizELASTIC:
      size->top = delta->top;
      size->bottom = delta->bottom;
      *resized = *resized || delta->top != 0 || delta->bottom != 0;
      break;
    default:
      break;
  }
}

void CPane::AdjustToEnclosure(Rect* delta) {
  long dh = 0, dv = 0;
  bool moved = false, resized = false;
  Rect size;
  AdjustHoriz(delta, &dh, &size, &moved, &resized);
  AdjustVert(delta, &dv, &size, &moved, &resized);
  // Both can happen when the axes differ, for example FIXEDRIGHT across and ELASTIC down.
  if (moved) {
    Offset(dh, dv, true);
    if (resized) ChangeSize(&size, true);
  } else if (resized) {
    ChangeSize(&size, true);
  } else {
    CalcAperture();  // the enclosure's aperture may have changed
  }
}

void CPane::FitTo(const LongRect& r, bool horiz, bool vert) {
  // `r` must be in this pane's frame coordinates. For a frame of 0 to 100 and a target of -5 to
  // 115, the pane moves by -5 and then grows by 20. The differences have to fit in 16 bits.
  short dh = 0, dv = 0;
  Rect size;
  if (horiz) {
    dh = short(r.left - frame.left);
    size.right = short((r.right - r.left) - width);
  }
  if (vert) {
    dv = short(r.top - frame.top);
    size.bottom = short((r.bottom - r.top) - height);
  }
  Offset(dh, dv, false);
  ChangeSize(&size, false);
}

void CPane::FitToEnclosure(bool horiz, bool vert) {
  LongRect r;
  if (enclosure) enclosure->GetInterior(&r);
  EnclToFrameR(&r);
  FitTo(r, horiz, vert);
}

void CPane::FitToEnclFrame(bool horiz, bool vert) {
  LongRect r;
  if (enclosure) enclosure->GetFrame(&r);
  EnclToFrameR(&r);
  FitTo(r, horiz, vert);
}

void CPane::CenterWithinEnclosure(bool horiz, bool vert) {
  LongRect r;
  if (enclosure) enclosure->GetInterior(&r);
  EnclToFrameR(&r);
  short dh = 0, dv = 0;
  // Half the spare room goes before the pane: 200 wide around 51 leaves 149, so 74. A pane wider
  // than the interior gets a negative share and overhangs both sides.
  if (horiz) dh = short(r.left - frame.left + ((r.right - r.left) - width) / 2);
  if (vert) dv = short(r.top - frame.top + ((r.bottom - r.top) - height) / 2);
  Offset(dh, dv, false);
}

void CPane::Stretch(long v, long dv) {
  frame.bottom += dv;
  CalcAperture();
  ForEachSubpane([v, dv](CPane* sub) {
    // Subpanes that start at or below `v` make room by moving down.
    if (sub->vEncl >= v) sub->Place(sub->hEncl, sub->vEncl + dv, true);
  });
  if (enclosure) enclosure->Stretch(v + vEncl, dv);
}

// ---- Preparing

void CPane::SetPortOrigin() {
  // The remainder keeps the port origin small: 20000 becomes 3616. It takes the sign of the
  // origin, so -10000 becomes -1808.
  if (usesLongCoordinates)
    plat::SetOrigin(short(hOrigin % kLongOriginModulus), short(vOrigin % kLongOriginModulus));
  else
    plat::SetOrigin(Cut16(hOrigin), Cut16(vOrigin));
}

void CPane::FrameToPort(const LongRect& r, Rect* out) {
  if (!usesLongCoordinates) {
    LongToQDRect(&r, out);
    return;
  }
  // Frame minus origin plus the port's top left: with origin 20000 and port origin 3616, frame
  // 20010 becomes port 3626.
  const Point tl = PortTopLeft();
  *out = ClampRect(long(r.top) - vOrigin + tl.v, long(r.left) - hOrigin + tl.h, long(r.bottom) - vOrigin + tl.v,
                   long(r.right) - hOrigin + tl.h);
}

void CPane::Prepare() {
  if (cPreparedView == this) return;
  CView::Prepare();
  // Printing leaves the current port in place and sets only its origin and clip; the screen branch
  // selects the pane's own port.
  if (printing) {
    PrepareToPrint();
  } else {
    plat::GrafPtr port = GetMacPort();
    if (!port) return;
    plat::SetPort(port);
    SetOriginAndClip();
  }
  // Comes last, so that the links set their state in the port that has just become current.
  RestoreEnvironment();
}

void CPane::SetOriginAndClip() {
  // The origin precedes the clip because FrameToPort may read it back from the port, and because
  // the clip is given in the new coordinates.
  SetPortOrigin();
  Rect clip;
  if (ReallyVisible()) FrameToPort(aperture, &clip);
  plat::ClipRect(&clip);
}

void CPane::PrepareToPrint() {
  SetPortOrigin();
  Rect clip;
  switch (printClip) {
    case clipAPERTURE:
      FrameToPort(aperture, &clip);
      break;
    case clipPAGE:
      if (usesLongCoordinates) {
        // Window coordinates plus the port's top left are port coordinates in this mode. In the
        // other mode the port uses frame coordinates, so the page goes through WindToFrameR.
        const Point tl = PortTopLeft();
        clip = ClampRect(long(cPageArea.top) + tl.v, long(cPageArea.left) + tl.h, long(cPageArea.bottom) + tl.v,
                         long(cPageArea.right) + tl.h);
      } else {
        LongRect page;
        WindToFrameR(&cPageArea, &page);
        LongToQDRect(&page, &clip);
      }
      break;
    default:
      FrameToPort(frame, &clip);
      break;
  }
  plat::ClipRect(&clip);
}

void CPane::PrepareWindowPort() {
  // Afterwards the port is set for the window and not for this pane, so a caller that goes on in
  // pane coordinates must call Prepare.
  if (CView* w = GetWindow()) {
    w->Prepare();
    return;
  }
  // Outside a framework window the pane's own port stands in for it.
  ForceNextPrepare();
  plat::GrafPtr port = GetMacPort();
  if (!port) return;
  plat::SetPort(port);
  plat::SetOrigin(0, 0);
  const Rect all = plat::GetPortBounds(port);
  plat::ClipRect(&all);
}

// ---- Coordinate conversions

void CPane::WindToFrame(Point pt, LongPt* out) { SetLongPt(out, pt.h + hOrigin, pt.v + vOrigin); }

void CPane::WindToFrameR(Rect* r, LongRect* out) {
  SetLongRect(out, r->left + hOrigin, r->top + vOrigin, r->right + hOrigin, r->bottom + vOrigin);
}

// Wraps where FrameToWindR clamps: a difference of 40000 comes out as -25536.
void CPane::FrameToWind(LongPt* pt, Point* out) {
  *out = Point{Cut16(long(pt->v) - vOrigin), Cut16(long(pt->h) - hOrigin)};
}

void CPane::FrameToWindR(LongRect* r, Rect* out) {
  *out = ClampRect(long(r->top) - vOrigin, long(r->left) - hOrigin, long(r->bottom) - vOrigin,
                   long(r->right) - hOrigin);
}

// Goes by way of the window, which both spaces share: with enclosure origin 0 and pane origin -30,
// enclosure 50 is window 50 and frame 20. FrameToEncl is the inverse.
void CPane::EnclToFrame(LongPt* pt) {
  long eh = 0, ev = 0;
  if (enclosure) enclosure->GetOrigin(&eh, &ev);
  pt->h = std::int32_t(pt->h + hOrigin - eh);
  pt->v = std::int32_t(pt->v + vOrigin - ev);
}

void CPane::EnclToFrameR(LongRect* r) {
  long eh = 0, ev = 0;
  if (enclosure) enclosure->GetOrigin(&eh, &ev);
  OffsetLongRect(r, hOrigin - eh, vOrigin - ev);
}

void CPane::FrameToEncl(LongPt* pt) {
  long eh = 0, ev = 0;
  if (enclosure) enclosure->GetOrigin(&eh, &ev);
  pt->h = std::int32_t(pt->h + eh - hOrigin);
  pt->v = std::int32_t(pt->v + ev - vOrigin);
}

void CPane::FrameToEnclR(LongRect* r) {
  long eh = 0, ev = 0;
  if (enclosure) enclosure->GetOrigin(&eh, &ev);
  OffsetLongRect(r, eh - hOrigin, ev - vOrigin);
}

void CPane::FrameToGlobalR(LongRect* frameRect, Rect* globalRect) {
  // Where the window's content begins on the screen, whatever origin the
  // port has at the moment.
  long gh = 0, gv = 0;
  if (plat::GrafPtr port = GetMacPort()) {
    // Setting the origin shifts both rectangles alike, so it cancels out: 0 minus -100 and, after
    // an origin of 40, 40 minus -60 both give 100.
    gh = port->portRect.left - port->portBits.bounds.left;
    gv = port->portRect.top - port->portBits.bounds.top;
  }
  *globalRect = ClampRect(long(frameRect->top) - vOrigin + gv, long(frameRect->left) - hOrigin + gh,
                          long(frameRect->bottom) - vOrigin + gv, long(frameRect->right) - hOrigin + gh);
}

void CPane::QDToFrame(Point pt, LongPt* out) {
  Prepare();
  if (!usesLongCoordinates) {
    QDToLongPt(pt, out);
    return;
  }
  // Undoes FrameToPort: port 3626 with origin 20000 and port origin 3616 gives frame 20010.
  // Prepare must come first, or the top left could belong to another pane.
  const Point tl = PortTopLeft();
  WindToFrame(pt, out);
  out->h -= tl.h;
  out->v -= tl.v;
}

void CPane::QDToFrameR(Rect* r, LongRect* out) {
  Prepare();
  if (!usesLongCoordinates) {
    QDToLongRect(r, out);
    return;
  }
  const Point tl = PortTopLeft();
  WindToFrameR(r, out);
  OffsetLongRect(out, -tl.h, -tl.v);
}

void CPane::FrameToQD(LongPt* pt, Point* out) {
  Prepare();
  if (!usesLongCoordinates) {
    LongToQDPt(pt, out);
    return;
  }
  const Point tl = PortTopLeft();
  FrameToWind(pt, out);
  out->h = short(out->h + tl.h);
  out->v = short(out->v + tl.v);
}

void CPane::FrameToQDR(LongRect* r, Rect* out) {
  Prepare();
  FrameToPort(*r, out);
}

bool CPane::SectAperture(LongRect* r, Rect* out) {
  Prepare();
  LongRect both;
  if (!SectLongRect(r, &aperture, &both)) {
    *out = Rect{};
    return false;
  }
  FrameToPort(both, out);
  // Tested again after the conversion, since clamping can collapse a far-off rectangle to nothing.
  return !out->Empty();
}

// ---- Screen depth

short CPane::GetCurrentDepth() {
  Prepare();
  short depth = 1;
  GetPaneScreenDepth(&depth, this);
  return depth;
}

bool CPane::CurrentDepthIsColor() { return GetCurrentDepth() > 1; }

// Stricter than CurrentDepthIsColor: a 4-bit screen counts as colour there but not here.
bool CPane::ShouldDrawInColor() { return GetCurrentDepth() >= 8; }

// ---- Drawing

Rect CPane::BorderRect() {
  Rect r;
  FrameToWindR(&frame, &r);
  if (border) border->CalcBorderRect(&r);
  return r;
}

void CPane::PaintVeil(const Rect& area) {
  RGBColor fore;
  plat::GetForeColor(&fore);
  const RGBColor grey{kVeilGrey, kVeilGrey, kVeilGrey};
  plat::RGBForeColor(&grey);
  plat::PenNormal();
  // Lifts components darker than the grey up to it and leaves lighter ones alone, so dark content
  // looks faded. The fore colour is put back afterwards, but the pen is left normal, whatever it
  // was before.
  plat::PenMode(plat::patAddMax);
  plat::PaintRect(&area);
  plat::PenNormal();
  plat::RGBForeColor(&fore);
}

void CPane::Draw(Rect* /*area*/) {}

void CPane::DrawAll(Rect* area) {
  Prepare();
  Rect portArea;
  if (usesLongCoordinates) {
    const Point tl = PortTopLeft();
    portArea = ClampRect(long(area->top) + tl.v, long(area->left) + tl.h, long(area->bottom) + tl.v,
                         long(area->right) + tl.h);
  } else {
    // Port coordinates are frame coordinates here, hence window plus origin.
    portArea = ClampRect(area->top + vOrigin, area->left + hOrigin, area->bottom + vOrigin, area->right + hOrigin);
  }
  // On screen the clip narrows to the part of the aperture being drawn; in print the clip chosen
  // by PrepareToPrint stays in force.
  if (!printing) {
    Rect clip;
    FrameToPort(aperture, &clip);
    SectRect(portArea, clip, &portArea);
    plat::ClipRect(&portArea);
  }
  if (environment) environment->Background(this, &portArea);
  Draw(&portArea);
  if (environment) environment->Foreground(this, &portArea);
  // Comes before the subpanes, so the veil covers this pane's content and environment only. A
  // disabled subpane paints its own.
  if (!enabled) PaintVeil(portArea);

  if (!subviews || subviews->GetNumItems() == 0) return;
  Rect subArea = *area;
  if (!printing) {
    Rect apertureInWindow;
    FrameToWindR(&aperture, &apertureInWindow);
    SectRect(*area, apertureInWindow, &subArea);
  }
  // Items count from 1, and later subviews draw over earlier ones.
  for (long i = 1; i <= subviews->GetNumItems(); ++i)
    if (CView* sub = subviews->NthItem(i)) DrawSubpane(sub, &subArea);
}

void CPane::DrawSubpane(CView* subview, Rect* area) {
  // Serves as a checked cast: a view that is not a pane gives null and is skipped.
  auto* pane = static_cast<CPane*>(subview->GetBasedOn(kClassCPane));
  if (!pane || !pane->ReallyVisible()) return;
  if (pane->border) {
    const Rect b = pane->BorderRect();
    Rect meet;
    // The border is tested apart from the content because its rectangle comes from BorderRect and
    // can meet the area where the aperture does not.
    if (SectRect(b, *area, &meet)) {
      // In print only the origin changes, since PrepareWindowPort would make a window's port
      // current.
      if (pane->printing)
        plat::SetOrigin(0, 0);
      else
        pane->PrepareWindowPort();
      plat::ClipRect(&meet);
      // The clip now belongs to the border, so the next Prepare must set origin and clip again.
      ForceNextPrepare();
      auto* w = static_cast<CWindow*>(pane->GetWindow());
      // In a modal window, a border with all the edge flags gets a white ground first; the port's
      // back colour is put back after the erase.
      if (w && w->IsModal() &&
          (pane->border->GetBorderFlags() & kEdgeFlags) == kEdgeFlags) {
        RGBColor back;
        plat::GetBackColor(&back);
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        plat::RGBBackColor(&white);
        plat::EraseRect(&b);
        plat::RGBBackColor(&back);
      }
      Rect frameInWindow;
      pane->FrameToWindR(&pane->frame, &frameInWindow);
      pane->border->DrawBorder(&frameInWindow);
      if (!pane->enabled) pane->PaintVeil(b);
    }
  }
  // The aperture tells what shows on screen, so it does not limit a printed pane.
  if (pane->printing) {
    pane->DrawAll(area);
    return;
  }
  Rect apertureInWindow, part;
  pane->FrameToWindR(&pane->aperture, &apertureInWindow);
  if (SectRect(apertureInWindow, *area, &part)) pane->DrawAll(&part);
}

void CPane::DrawAllByDevice(Rect* area) {
  // The area is in window coordinates, which match the port only while its origin is (0, 0).
  PrepareWindowPort();
  DoForEachDevice([this](Rect* r) { DrawAll(r); }, area);
  Prepare();
}

// ---- Invalidating

void CPane::Refresh() { RefreshLongRect(&frame); }

void CPane::RefreshLongRect(LongRect* r) {
  if (printing || !ReallyVisible()) return;
  Rect inPort;
  // SectAperture prepares the pane as it converts, so the rectangle suits the port that InvalRect
  // acts on.
  if (SectAperture(r, &inPort)) plat::InvalRect(&inPort);
}

void CPane::RefreshRect(Rect* r) {
  LongRect l;
  QDToLongRect(r, &l);
  RefreshLongRect(&l);
}

void CPane::RefreshBorder() {
  if (!border || !GetMacPort()) return;
  // The border may lie outside the aperture, so it is invalidated in window coordinates and not
  // through RefreshLongRect.
  PrepareWindowPort();
  const Rect b = BorderRect();
  plat::InvalRect(&b);
}

void CPane::SetBorder(CPaneBorder* aBorder) {
  std::unique_ptr<CPaneBorder> incoming(aBorder);
  if (!GetMacPort()) {
    border = std::move(incoming);
    return;
  }
  PrepareWindowPort();
  Rect apertureInWindow;
  FrameToWindR(&aperture, &apertureInWindow);
  // Read before the border rectangles are invalidated, as they can overlap the content and would
  // make it look as if it had been waiting.
  plat::Region pending;
  plat::GetPortUpdateRgn(plat::GetPort(), &pending);
  const bool contentClean = !plat::RectInRgn(&apertureInWindow, &pending);
  if (border) {
    const Rect old = BorderRect();
    plat::InvalRect(&old);
  }
  border = std::move(incoming);
  if (border) {
    const Rect now = BorderRect();
    plat::InvalRect(&now);
  }
  // Only the border is redrawn, unless the content was waiting already.
  if (contentClean && !apertureInWindow.Empty()) plat::ValidRect(&apertureInWindow);
}

// ---- Printing

void CPane::Paginate(CPrinter* printer, short /*pageWidth*/, short /*pageHeight*/) {
  // One strip each way: a plain pane prints as a single page unless a derived class paginates
  // otherwise.
  if (printer) printer->SetStrips(1, 1);
}

void CPane::AboutToPrint(short* first, short* last) {
  printing = true;
  ForceNextPrepare();
  ForEachSubpane([first, last](CPane* sub) {
    // Subpanes get copies of the page range, so they cannot change the range the caller sees.
    short f = *first, l = *last;
    sub->AboutToPrint(&f, &l);
  });
}

void CPane::PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer) {
  // The destructor empties cPageArea on every way out, including an exception thrown while
  // drawing.
  struct PageScope {
    ~PageScope() { cPageArea = Rect{}; }
  } scope;
  LongRect pageArea;
  if (printer) printer->GetPageArea(page, &pageArea);
  FrameToWindR(&pageArea, &cPageArea);
  // With clipPAGE the clip depends on cPageArea, so a pane still prepared for the previous page
  // would keep the old clip.
  ForceNextPrepare();
  LongRect r{frame.top, frame.left, std::int32_t(frame.top + pageHeight), std::int32_t(frame.left + pageWidth)};
  Rect area;
  FrameToWindR(&r, &area);
  DrawAll(&area);
}

void CPane::DonePrinting() {
  printing = false;
  // Makes the next Prepare select the pane's screen port again in place of the print setup.
  ForceNextPrepare();
  ForEachSubpane([](CPane* sub) { sub->DonePrinting(); });
}

// ---- Tracking

void CPane::TrackMouse(CMouseTask* task, LongPt* start, LongRect* pin) {
  Prepare();
  task->BeginTracking(start);
  LongPt previous = *start, current = *start;
  // If the button is already up, KeepTracking does not run and the task goes from BeginTracking to
  // EndTracking.
  while (plat::StillDown()) {
    // Repeated on each pass because the task may have prepared another view, and GlobalToLocal
    // depends on the current port.
    Prepare();
    Point mouse;
    plat::GetGlobalMouse(&mouse);
    plat::GlobalToLocal(&mouse);
    QDToFrame(mouse, &current);
    PinInRect(pin, &current);
    task->KeepTracking(&current, &previous, start);
    previous = current;
  }
  Prepare();
  plat::Event up;
  // The wait is zero: without a queued release the last tracked point serves as the end point.
  if (plat::ReceiveNextEventOf(up, {{plat::kEventClassMouse, plat::kEventMouseUp}}, 0)) {
    Point where = up.where;
    plat::GlobalToLocal(&where);
    QDToFrame(where, &current);
    // The release stays for the dispatcher, which records it for multi-clicks.
    plat::PostEvent(up);
  }
  // The release point was read without pinning, so it is held within `pin` like the earlier ones.
  PinInRect(pin, &current);
  task->EndTracking(&current, &previous, start);
}
