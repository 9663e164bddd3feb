/*
 * Keeps the windows in front-to-back order, works out which pixels of each one show, and repaints
 * what comes into view. Calls that show, hide, reorder, move or size a window change its record
 * first and then run Rearrange, which compares old and new visible regions, paints the difference,
 * adds it to the update regions and settles which window is active. Update events are not posted
 * here: NextUpdate derives them from the update regions, and BeginUpdate and EndUpdate bracket the
 * redrawing that clears them. Visible and update regions are global; a port's visRgn and the areas
 * callers invalidate are local.
 */
#include "platform/windows/Windows.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "platform/windows/Screens.h"
#include "platform/windows/Windows_p.h"

namespace plat {
namespace {

// Sorted by LayerOf at all times; Place relies on that order and keeps it, so windows must be
// inserted through it.
std::vector<WindowRecord*> gWindows;  // front to back; owned
// Made on first use by ManagerPort, and again after InitWindows has disposed of it.
GrafPtr gManagerPort = nullptr;
// Records what is already painted in the desktop colour, so that Rearrange paints just the part
// that is newly uncovered.
Region gDeskVis;             // the desktop that shows, global
WindowRecord* gActive = nullptr;  // the window given the active look and event
bool gAppActive = true;
bool gSourceInstalled = false;
// Empty until the first window is made or InitWindows finds a screen; ScreenResized compares
// against it to learn which sides came closer.
Rect gScreenSeen;  // the screen's bounds when the windows last followed it

// The standard state a window has until someone sets one: the desktop, less
// a margin so the frame stays in view.
constexpr SInt16 kStandardMargin = 3;

// Layers front to back: modal, floating, the rest.
int LayerOf(const WindowRecord* w) {
  if (IsModalClass(w->windowClass)) return 0;
  if (w->windowClass == kFloatingWindowClass) return 1;
  return 2;
}

// Compares addresses and does not look inside w, so a pointer to a disposed window can be passed
// and is normally refused. The kWindowInFront marker is not a window and must not be followed.
bool Valid(WindowRef w) {
  return w && w != kWindowInFront && std::find(gWindows.begin(), gWindows.end(), w) != gWindows.end();
}

// Sums are made in int and then narrowed to SInt16, so results have to stay within the 16-bit
// coordinate range.
Rect Offset(Rect r, int dh, int dv) {
  return {SInt16(r.top + dv), SInt16(r.left + dh), SInt16(r.bottom + dv), SInt16(r.right + dh)};
}

// Shifts the region in place, unlike Sect and Minus, which work on a copy and leave both operands
// as they were.
void OffsetRegion(Region& r, int dh, int dv) { cairo_region_translate(r.get(), dh, dv); }

bool Empty(const Region& r) { return cairo_region_is_empty(r.get()); }

Region Sect(const Region& a, const Region& b) {
  Region r = a;
  cairo_region_intersect(r.get(), b.get());
  return r;
}

Region Minus(const Region& a, const Region& b) {
  Region r = a;
  cairo_region_subtract(r.get(), b.get());
  return r;
}

// The port's local coordinates for a global region: local = global plus
// the bit map's top-left, which moves with the window and with SetOrigin.
Region ToLocal(const WindowRecord& w, Region r) {
  // With the screen at 0 and a window's content at left 100, bounds.left is -100, so global 130
  // becomes local 30. Going back to global subtracts the same values.
  OffsetRegion(r, w.port.portBits.bounds.left, w.port.portBits.bounds.top);
  return r;
}

// Must run whenever contVis, updating or updateAtBegin changes, or the port would go on drawing
// through an outdated region. During an update, drawing is narrowed to the part that was waiting
// when it began.
void SyncVisRgn(WindowRecord& w) {
  Region vis = w.updating ? Sect(w.contVis, w.updateAtBegin) : w.contVis;
  w.port.visRgn = ToLocal(w, vis);
}

// The event carries the bare window pointer, which is why DisposeWindow flushes a window's events
// before deleting it.
void PostWindowEvent(WindowRecord* w, UInt32 kind) {
  Event e;
  e.eventClass = kEventClassWindow;
  e.kind = kind;
  e.window = w;
  PostEvent(e);
}

// Paints straight onto the screen without regard to windows, so callers must pass a region already
// cut down to what may be painted.
void PaintGlobal(const Region& r, UInt32 rgb) {
  if (Empty(r)) return;
  PortSaver saver;
  SetPort(ManagerPort());
  const RGBColor c = RGBColorOf(rgb);
  RGBForeColor(&c);
  PenNormal();
  Region copy = r;
  PaintRgn(&copy);
  // The manager port is shared by all frame and desktop drawing here, so its ink goes back to
  // black after use.
  const RGBColor black{};
  RGBForeColor(&black);
}

// Floating windows look active while the application is; the front
// non-floating window is the active one.
void TrackActivation() {
  for (WindowRecord* w : gWindows) {
    if (w->windowClass != kFloatingWindowClass) continue;
    const bool want = w->visible && gAppActive;
    if (w->hilited != want) HiliteWindow(w, want);
  }
  // While the application is inactive gActive keeps its value, so coming back to the same front
  // window posts no second activation event.
  if (!gAppActive) return;
  WindowRecord* front = FrontNonFloatingWindow();
  if (front == gActive) return;
  WindowRecord* old = gActive;
  // Set before the highlighting and the events, so the new state is already in place when they
  // run. The old window is dealt with first, so its deactivation is posted ahead of the other's
  // activation.
  gActive = front;
  if (old) {
    HiliteWindow(old, false);
    PostWindowEvent(old, kEventWindowDeactivated);
  }
  if (front) {
    HiliteWindow(front, true);
    PostWindowEvent(front, kEventWindowActivated);
  }
}

// What changed, for Rearrange: the window that moved (its pixels go along)
// or whose content is to be redrawn whole.
struct Change {
  WindowRecord* window = nullptr;
  // The distance already applied to the window's content rectangle; it is read just when
  // copyPixels is set.
  int dh = 0;
  int dv = 0;
  bool copyPixels = false;
  // Takes precedence over copyPixels when Rearrange works out which pixels are still good.
  bool wholeContent = false;
  bool ownUpdate = true;  // false: what the window gains is the caller's to draw
};

// Works in passes: recompute every window's visible regions while saving the old ones, shift a
// moved window's pixels, paint and mark what is newly exposed, then do the same for the desktop.
// Records must already hold their new geometry, visibility and order, while contVis and strucVis
// must still describe what is on screen.
void Rearrange(const Change& change = {}) {
  if (!ScreenExists()) return;
  // A copy is taken, so the whole pass works with one desktop region.
  const Region gray = *GetGrayRgn();
  struct Before {
    Region strucVis, contVis;
  };
  std::vector<Before> before;
  before.reserve(gWindows.size());
  // Grows front to back into the union of the frames and contents seen so far; whatever lies
  // inside it is hidden from the windows further back.
  Region covered;
  for (WindowRecord* w : gWindows) {
    // Entry i belongs to gWindows[i]; the later loops depend on the list not being reordered in
    // between.
    before.push_back({w->strucVis, w->contVis});
    if (!w->visible) {
      // A hidden window shows nothing and is not added to covered, so the windows behind it come
      // through.
      w->strucVis = Region();
      w->contVis = Region();
      continue;
    }
    const Region structure(StructureRect(*w));
    const Region content(w->content);
    w->contVis = Minus(Sect(content, gray), covered);
    // The content is taken out, which leaves strucVis as the frame alone.
    w->strucVis = Minus(Minus(Sect(structure, gray), covered), content);
    // Added after the window's own regions are computed, since otherwise it would hide itself.
    cairo_region_union(covered.get(), structure.get());
  }

  // The moved window's pixels go with it before anything is drawn over them.
  for (std::size_t i = 0; i < gWindows.size(); ++i) {
    WindowRecord* w = gWindows[i];
    if (w != change.window || !change.copyPixels || Empty(before[i].contVis) || Empty(w->contVis)) continue;
    // What showed before, shifted by the move and cut to what shows now, is what can be reused.
    // Content showing from 100 to 300 and moved by 50 gives 150 to 350, less anything now covered
    // or off the desktop.
    Region kept = before[i].contVis;
    OffsetRegion(kept, change.dh, change.dv);
    kept = Sect(kept, w->contVis);
    if (Empty(kept)) continue;
    PortSaver saver;
    SetPort(ManagerPort());
    const BitMap screen = GetScreenBits();
    const Rect to = w->content;
    // The source is the old place of the content, found by undoing the move; the kept region masks
    // the copy so that windows in front are not overwritten.
    const Rect from = Offset(to, -change.dh, -change.dv);
    CopyBits(&screen, &screen, &from, &to, srcCopy, &kept);
  }

  for (std::size_t i = 0; i < gWindows.size(); ++i) {
    WindowRecord* w = gWindows[i];
    // Pixels that are already right on the screen. Whatever shows now and is not among them has to
    // be painted and queued for update.
    Region kept = before[i].contVis;
    if (w == change.window) {
      if (change.wholeContent) {
        // With nothing kept, the entire visible content counts as exposed.
        kept = Region();
      } else if (change.copyPixels) {
        OffsetRegion(kept, change.dh, change.dv);
      }
    }
    const Region exposed = Minus(w->contVis, kept);
    const bool drawIt = w != change.window || change.ownUpdate;
    if (drawIt && !Empty(exposed)) {
      PaintGlobal(exposed, w->contentColor);
      // Added to what is already waiting, not put in its place, so earlier unanswered
      // invalidations survive.
      cairo_region_union(w->port.updateRgn.get(), exposed.get());
    }
    // The changed window gets a new frame even if its visible part is the same, since its size or
    // position may differ; others need one when the visible part of their frame changed.
    if (w->visible && (w == change.window || !cairo_region_equal(w->strucVis.get(), before[i].strucVis.get())))
      DrawWindowFrame(*w);
    // Painting the exposed area may have wiped the size box, which lies inside the content.
    if (w->visible && !Empty(exposed)) DrawGrowIcon(w);
    // Done for hidden windows as well, whose contVis is now empty, so that drawing into their
    // ports leaves no mark.
    SyncVisRgn(*w);
  }

  const Region desk = Minus(gray, covered);
  // Desktop that showed before is left alone, which avoids repainting the whole background on each
  // change.
  PaintGlobal(Minus(desk, gDeskVis), kDesktopColor);
  gDeskVis = desk;
  // Comes last, because highlighting draws frames and should find the regions and the desktop
  // settled.
  TrackActivation();
}

// The visible window with something to redraw that shows, front first.
bool NextUpdate(Event& out) {
  for (WindowRecord* w : gWindows) {
    // A window between BeginUpdate and EndUpdate is passed over, or it would be reported again for
    // the very update it is handling.
    if (!w->visible || w->updating) continue;
    // Damage under another window stays in updateRgn but raises no event until it shows. The
    // region is not cleared here, so the same window is reported again until it has been updated.
    if (Empty(Sect(w->port.updateRgn, w->contVis))) continue;
    out = Event{};
    out.eventClass = kEventClassWindow;
    out.kind = kEventWindowUpdate;
    out.window = w;
    return true;
  }
  return false;
}

void EnsureStarted() {
  // Registers NextUpdate once; InitWindows calls this too and does not undo it.
  if (gSourceInstalled) return;
  SetUpdateEventSource(NextUpdate);
  gSourceInstalled = true;
}

Rect DefaultStandardState(const WindowRecord& w) {
  const Rect desk = GetWindowWorkArea();
  const FrameInsets in = InsetsOf(w);
  // The insets are added to the margin so that the frame, not the content, keeps the distance.
  // With a work area starting at 20 and a top inset of 22, the content starts at 20 + 22 + 3 = 45.
  return {SInt16(desk.top + in.top + kStandardMargin), SInt16(desk.left + in.left + kStandardMargin),
          SInt16(desk.bottom - in.bottom - kStandardMargin), SInt16(desk.right - in.right - kStandardMargin)};
}

// Places w in the list: behind `behind` (kWindowInFront: at the front, null:
// at the back), kept within its layer.
void Place(WindowRecord* w, WindowRef behind) {
  auto& list = gWindows;
  // Taken out first, so that the searches below see just the other windows; for a new window this
  // does nothing.
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  const int layer = LayerOf(w);
  // In a list with layers 0, 1, 1, 2, a window of layer 1 gets a layerBegin at index 1 and a
  // layerEnd at index 3, and may go anywhere between them.
  auto layerBegin = std::find_if(list.begin(), list.end(), [&](WindowRecord* o) { return LayerOf(o) >= layer; });
  auto layerEnd = std::find_if(layerBegin, list.end(), [&](WindowRecord* o) { return LayerOf(o) > layer; });
  // Stays in force when `behind` is null or is no longer a window.
  auto at = layerEnd;
  if (behind == kWindowInFront) {
    at = layerBegin;
  } else if (Valid(behind)) {
    // A window of another layer cannot be followed directly: one further forward puts w at the
    // front of its own layer, one further back puts it at the end.
    const int other = LayerOf(behind);
    if (other < layer) at = layerBegin;
    else if (other > layer) at = layerEnd;
    else at = std::find(list.begin(), list.end(), behind) + 1;
  }
  list.insert(at, w);
}

// The result is not yet in gWindows, so the caller must pass it to Place, which makes the list its
// owner. Until then Valid refuses it and the public calls ignore it.
WindowRecord* MakeWindow(WindowClass windowClass, WindowAttributes attributes, const Rect& content) {
  EnsureStarted();
  if (gScreenSeen.Empty()) gScreenSeen = ScreenBounds();
  auto w = std::make_unique<WindowRecord>();
  w->windowClass = windowClass;
  w->attributes = attributes;
  w->content = content;
  // Gives ZoomWindow somewhere to return to before the window has ever been zoomed out.
  w->userState = content;
  w->port.onScreen = true;
  w->port.portBits = GetScreenBits();
  const Rect screen = ScreenBounds();
  // Chosen so that the content's top-left corner is local 0,0.
  w->port.portBits.bounds = Offset(screen, -content.left, -content.top);
  w->port.portRect = {0, 0, SInt16(content.Height()), SInt16(content.Width())};
  return w.release();
}

// The first test is a numeric range, so it depends on the order of the class constants.
bool KnownClass(WindowClass c) {
  return (c >= kAlertWindowClass && c <= kDocumentWindowClass) || c == kPlainWindowClass;
}

}  // namespace

GrafPtr ManagerPort() {
  if (!gManagerPort) gManagerPort = CreateNewPort();
  // The screen may have been made again at another size since.
  if (gManagerPort) {
    // Refreshed on each call. The visible region is the whole screen, so drawing through this port
    // can cross any window and callers must clip for themselves.
    gManagerPort->portRect = ScreenBounds();
    gManagerPort->visRgn = Region(gManagerPort->portRect);
  }
  return gManagerPort;
}

// Values without a case of their own get the same result as 8: a document window that can be
// resized and zoomed. Either output may be null.
void WindowStyleForProcID(SInt16 procID, bool goAway, WindowClass* windowClass, WindowAttributes* attributes) {
  WindowClass c = kDocumentWindowClass;
  WindowAttributes a = kWindowResizableAttribute | kWindowFullZoomAttribute;
  switch (procID) {
    case 0:
      a = kWindowResizableAttribute;
      break;
    case 1:
    case 3:
      c = kModalWindowClass;
      a = kWindowNoAttributes;
      break;
    case 2:
      c = kPlainWindowClass;
      a = kWindowNoAttributes;
      break;
    case 4:
      a = kWindowNoAttributes;
      break;
    case 5:
      c = kMovableModalWindowClass;
      a = kWindowNoAttributes;
      break;
    case 8:
      break;
    case 12:
      a = kWindowFullZoomAttribute;
      break;
    case 2001:
      c = kFloatingWindowClass;
      a = kWindowSideTitlebarAttribute | kWindowHideOnSuspendAttribute;
      break;
    default:
      break;
  }
  // Modal classes get no close box, whatever the caller asks for.
  if (goAway && !IsModalClass(c)) a |= kWindowCloseBoxAttribute;
  if (windowClass) *windowClass = c;
  if (attributes) *attributes = a;
}

OSErr GetWindowTemplate(SInt16 id, WindowTemplate* out) {
  const Resource* res = GetResource(FourCC("WIND"), id);
  if (!res) return ResError();
  const auto& d = res->data;
  // Filled in locally and moved out at the end, so a resource that fails halfway leaves *out
  // untouched.
  WindowTemplate t;
  try {
    // Bounds are required and at() throws without them, while value() supplies a default for a
    // missing field. A field of the wrong type throws as well, and both end as paramErr.
    const auto& b = d.at("bounds");
    if (!b.is_array() || b.size() != 4) return paramErr;
    t.bounds = {b[0].get<SInt16>(), b[1].get<SInt16>(), b[2].get<SInt16>(), b[3].get<SInt16>()};
    t.procID = d.value("procID", SInt16(0));
    t.visible = d.value("visible", false);
    t.goAway = d.value("goAway", false);
    t.refCon = d.value("refCon", SInt32(0));
    t.title = d.value("title", std::string());
  } catch (const nlohmann::json::exception&) {
    return paramErr;
  }
  if (out) *out = std::move(t);
  return noErr;
}

OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds,
                         WindowRef* outWindow) {
  // Cleared before the checks, so a caller sees null after any failure.
  if (outWindow) *outWindow = nullptr;
  if (!outWindow || !contentBounds || contentBounds->Empty() || !KnownClass(windowClass)) return paramErr;
  WindowRecord* w = MakeWindow(windowClass, attributes, *contentBounds);
  // Nothing is drawn yet; the window appears when ShowWindow is called.
  Place(w, kWindowInFront);
  *outWindow = w;
  return noErr;
}

WindowRef NewCWindow(const Rect* bounds, std::string_view title, bool visible, SInt16 procID, WindowRef behind,
                     bool goAway, SRefCon refCon) {
  if (!bounds || bounds->Empty()) return nullptr;
  WindowClass c;
  WindowAttributes a;
  WindowStyleForProcID(procID, goAway, &c, &a);
  WindowRecord* w = MakeWindow(c, a, *bounds);
  // Kept to at most 255 bytes, the most a Str255 can hold; Utf8CutLength chooses where to cut.
  w->title = std::string(title.substr(0, Utf8CutLength(title, 255)));
  w->refCon = refCon;
  // Has to come before ShowWindow, which ignores a window that is not in the list.
  Place(w, behind);
  if (visible) ShowWindow(w);
  return w;
}

WindowRef GetNewCWindow(SInt16 windowID, WindowRef behind) {
  WindowTemplate t;
  if (GetWindowTemplate(windowID, &t) != noErr) return nullptr;
  return NewCWindow(&t.bounds, t.title, t.visible, t.procID, behind, t.goAway, t.refCon);
}

// The order matters: the window is hidden while still listed, so that Rearrange can repaint what
// it covered, then unlisted, detached from the current port and the event queue, and deleted last.
void DisposeWindow(WindowRef window) {
  if (!Valid(window)) return;
  if (gActive == window) gActive = nullptr;  // no event may name a window that is gone
  if (window->visible) {
    window->visible = false;
    Rearrange();
  }
  gWindows.erase(std::find(gWindows.begin(), gWindows.end(), window));
  if (GetPort() == &window->port) SetPort(nullptr);
  FlushWindowEvents(window);
  delete window;
  // Rearrange does not run for a hidden window and does nothing without a screen, so activation is
  // settled here in any case.
  TrackActivation();
}

bool IsValidWindowPtr(WindowRef window) { return Valid(window); }

WindowClass GetWindowClass(WindowRef window) { return Valid(window) ? window->windowClass : 0; }
WindowAttributes GetWindowAttributes(WindowRef window) { return Valid(window) ? window->attributes : 0; }

// The result is cleared before the window is checked, so features must point to real storage even
// when the window may be invalid.
OSStatus GetWindowFeatures(WindowRef window, WindowFeatures* features) {
  *features = 0;
  if (!Valid(window)) return errInvalidWindowPtr;
  if (HasTitleBar(*window)) *features |= kWindowHasTitleBar;
  return noErr;
}
bool IsFloatingWindow(WindowRef window) { return Valid(window) && window->windowClass == kFloatingWindowClass; }

void SetWindowKind(WindowRef window, SInt16 kind) {
  if (Valid(window)) window->kind = kind;
}
SInt16 GetWindowKind(WindowRef window) { return Valid(window) ? window->kind : 0; }
void SetWRefCon(WindowRef window, SRefCon refCon) {
  if (Valid(window)) window->refCon = refCon;
}
SRefCon GetWRefCon(WindowRef window) { return Valid(window) ? window->refCon : 0; }

// The port is part of the window record, so the pointer dies with the window.
GrafPtr GetWindowPort(WindowRef window) { return Valid(window) ? &window->port : nullptr; }

// Matches by address; a port that belongs to no window, such as the manager port, gives null.
WindowRef GetWindowFromPort(GrafPtr port) {
  for (WindowRecord* w : gWindows)
    if (&w->port == port) return w;
  return nullptr;
}

void SetPortWindowPort(WindowRef window) {
  if (Valid(window)) SetPort(&window->port);
}

// The answer is in the port's local coordinates, unlike GetWindowBounds, which answers in global
// ones.
void GetWindowPortBounds(WindowRef window, Rect* bounds) {
  if (bounds) *bounds = Valid(window) ? window->port.portRect : Rect{};
}

void SetWTitle(WindowRef window, std::string_view title) {
  if (!Valid(window)) return;
  window->title = std::string(title.substr(0, Utf8CutLength(title, 255)));
  if (window->visible) DrawWindowFrame(*window);
}

void SetWTitle(WindowRef window, ConstStringPtr title) {
  if (title) SetWTitle(window, PStringView(title));
}

std::string GetWTitle(WindowRef window) { return Valid(window) ? window->title : std::string(); }

void GetWTitle(WindowRef window, Str255 title) {
  if (title) SetPString(title, GetWTitle(window));
}

void GetWindowRegion(WindowRef window, WindowRegionCode code, RgnHandle rgn) {
  if (!rgn) return;
  // Emptied first, so an invalid window or an unknown code yields an empty region and not the
  // caller's old one.
  SetEmptyRgn(rgn);
  if (!Valid(window)) return;
  Rect r;
  switch (code) {
    case kWindowTitleBarRgn:
      r = TitleBarRect(*window);
      break;
    case kWindowCloseBoxRgn:
      r = CloseBoxRect(*window);
      break;
    case kWindowZoomBoxRgn:
      r = ZoomBoxRect(*window);
      break;
    case kWindowGrowRgn:
      r = GrowBoxRect(*window);
      break;
    case kWindowStructureRgn:
      r = StructureRect(*window);
      break;
    case kWindowContentRgn:
      r = window->content;
      break;
    case kWindowUpdateRgn:
      *rgn = window->port.updateRgn;  // the screen's pixels are global coordinates
      return;
    default:
      return;
  }
  RectRgn(rgn, &r);
}

void GetWindowBounds(WindowRef window, WindowRegionCode code, Rect* bounds) {
  if (!bounds) return;
  Region r;
  GetWindowRegion(window, code, &r);
  *bounds = GetRegionBounds(&r);
}

// Hidden windows are included here and in GetNextWindow, so a walk through both reaches the whole
// list.
WindowRef GetWindowList() { return gWindows.empty() ? nullptr : gWindows.front(); }

WindowRef GetNextWindow(WindowRef window) {
  auto it = std::find(gWindows.begin(), gWindows.end(), window);
  // The first test guards the increment: a window that is not listed leaves it at end(), which
  // must not be advanced.
  if (it == gWindows.end() || ++it == gWindows.end()) return nullptr;
  return *it;
}

WindowRef FrontWindow() {
  for (WindowRecord* w : gWindows)
    if (w->visible) return w;
  return nullptr;
}

// Modal windows sort first, so a visible one wins over any document window; TrackActivation takes
// its active window from here.
WindowRef FrontNonFloatingWindow() {
  for (WindowRecord* w : gWindows)
    if (w->visible && w->windowClass != kFloatingWindowClass) return w;
  return nullptr;
}

Rect GetWindowWorkArea() {
  Rect area = GetRegionBounds(GetGrayRgn());
  // A floating strip that starts at the desktop's top edge takes the top
  // from everyone; a palette lower down is something windows may pass under.
  constexpr SInt16 kTopReach = 8;
  for (const WindowRecord* w : gWindows) {
    if (!w->visible || w->windowClass != kFloatingWindowClass) continue;
    const Rect frame = StructureRect(*w);
    // With a desktop from 20 to 620, a strip whose frame runs from 24 to 64 counts: 24 is within
    // 28, and 40 * 4 = 160 is not above 600. The top then becomes 64, and the next strip is
    // measured against the reduced area.
    if (frame.top > area.top + kTopReach || frame.Height() * 4 > area.Height()) continue;
    area.top = std::max(area.top, frame.bottom);
  }
  return area;
}

void SelectWindow(WindowRef window) { BringToFront(window); }

void BringToFront(WindowRef window) {
  if (!Valid(window)) return;
  Place(window, kWindowInFront);
  Rearrange();
}

void SendBehind(WindowRef window, WindowRef behind) {
  // Place removes the window before it looks for `behind`, so a window placed behind itself would
  // drop to the end of its layer.
  if (!Valid(window) || behind == window) return;
  Place(window, behind);
  Rearrange();
}

void ShowWindow(WindowRef window) {
  if (!Valid(window) || window->visible) return;
  window->visible = true;
  Rearrange();
}

void HideWindow(WindowRef window) {
  if (!Valid(window) || !window->visible) return;
  window->visible = false;
  Rearrange();
}

void ShowHide(WindowRef window, bool show) {
  if (show) ShowWindow(window);
  else HideWindow(window);
}

bool IsWindowVisible(WindowRef window) { return Valid(window) && window->visible; }

void MoveWindow(WindowRef window, SInt16 h, SInt16 v, bool front) {
  if (!Valid(window)) return;
  // h and v are the new global position of the content's top-left corner, not of the frame.
  const int dh = h - window->content.left, dv = v - window->content.top;
  if (dh || dv) {
    window->content = Offset(window->content, dh, dv);
    // Moves against the content so that local coordinates keep their meaning: moving right by 50
    // takes bounds.left from -100 to -150.
    window->port.portBits.bounds = Offset(window->port.portBits.bounds, -dh, -dv);
    // The update region is kept in screen pixels; what waits to be redrawn moves along.
    OffsetRegion(window->port.updateRgn, dh, dv);
    // The snapshot is global too; left behind, it would make EndUpdate clear the wrong pixels.
    if (window->updating) OffsetRegion(window->updateAtBegin, dh, dv);
    Rearrange({.window = window, .dh = dh, .dv = dv, .copyPixels = true});
  }
  if (front) SelectWindow(window);
}

void SizeWindow(WindowRef window, SInt16 width, SInt16 height, bool fUpdate) {
  if (!Valid(window) || width <= 0 || height <= 0) return;
  if (width == window->content.Width() && height == window->content.Height()) return;
  // The old size box lies inside the content; it is redrawn where it now goes.
  Region oldGrow(GrowBoxRect(*window));
  window->content.right = SInt16(window->content.left + width);
  window->content.bottom = SInt16(window->content.top + height);
  window->port.portRect.right = SInt16(window->port.portRect.left + width);
  window->port.portRect.bottom = SInt16(window->port.portRect.top + height);
  if (window->visible && fUpdate) {
    // contVis still holds the state before the resize, so this is the part of the old size box now
    // on screen. PaintGlobal would otherwise paint over windows in front.
    const Region stale = Sect(oldGrow, window->contVis);
    if (!Empty(stale)) {
      PaintGlobal(stale, window->contentColor);
      cairo_region_union(window->port.updateRgn.get(), stale.get());
    }
  }
  // The top-left corner stays put, so old pixels remain good: widening from 200 to 260 exposes
  // just the new strip of 60. Without fUpdate that strip is neither painted nor marked.
  Rearrange({.window = window, .ownUpdate = fUpdate});
}

void HiliteWindow(WindowRef window, bool hilite) {
  // Stopping when nothing changes avoids needless frame drawing; a hidden window just records the
  // state.
  if (!Valid(window) || window->hilited == hilite) return;
  window->hilited = hilite;
  if (window->visible) {
    DrawWindowFrame(*window);
    DrawGrowIcon(window);
  }
}

bool IsWindowHilited(WindowRef window) { return Valid(window) && window->hilited; }

void SetApplicationActive(bool active) {
  if (gAppActive == active) return;
  gAppActive = active;
  TrackActivation();
}

bool IsApplicationActive() { return gAppActive; }

void BeginUpdate(WindowRef window) {
  if (!Valid(window) || window->updating) return;
  window->updating = true;
  // Later invalidations go to updateRgn and not to this snapshot, so those outside it outlive
  // EndUpdate.
  window->updateAtBegin = window->port.updateRgn;
  SyncVisRgn(*window);
}

void EndUpdate(WindowRef window) {
  if (!Valid(window) || !window->updating) return;
  window->updating = false;
  // Covered parts of the snapshot are dropped as well; Rearrange marks them again when they come
  // into view.
  cairo_region_subtract(window->port.updateRgn.get(), window->updateAtBegin.get());
  window->updateAtBegin = Region();
  SyncVisRgn(*window);
  // The drawing done during the update may have gone over the size box.
  DrawGrowIcon(window);
}

void InvalWindowRect(WindowRef window, const Rect* bounds) {
  if (!Valid(window) || !bounds) return;
  Region r(*bounds);
  InvalWindowRgn(window, &r);
}

// Takes local coordinates and stores global ones: with bounds.left at -100, local 30 becomes 130.
// No event is posted, since NextUpdate will find the region.
void InvalWindowRgn(WindowRef window, RgnHandle rgn) {
  if (!Valid(window) || !rgn) return;
  Region global = *rgn;
  OffsetRegion(global, -window->port.portBits.bounds.left, -window->port.portBits.bounds.top);
  cairo_region_union(window->port.updateRgn.get(), global.get());
}

void ValidWindowRect(WindowRef window, const Rect* bounds) {
  if (!Valid(window) || !bounds) return;
  Region global(*bounds);
  OffsetRegion(global, -window->port.portBits.bounds.left, -window->port.portBits.bounds.top);
  cairo_region_subtract(window->port.updateRgn.get(), global.get());
}

SInt16 FindWindow(Point where, WindowRef* window) {
  if (window) *window = nullptr;
  const Rect screen = ScreenBounds();
  // Tested before the windows, so the menu bar wins even where a window lies under it.
  if (screen.Contains(where) && where.v < screen.top + GetMBarHeight()) return inMenuBar;
  for (WindowRecord* w : gWindows) {
    if (!w->visible) continue;
    const Rect structure = StructureRect(*w);
    // The list runs front to back, so the first frame holding the point is the one the user sees
    // there.
    if (!structure.Contains(where)) continue;
    if (window) *window = w;
    if (w->content.Contains(where)) return GrowBoxRect(*w).Contains(where) ? inGrow : inContent;
    // Boxes answer only on the window that shows them.
    if (w->hilited && CloseBoxRect(*w).Contains(where)) return inGoAway;
    // The part tells ZoomWindow which way to go: inZoomIn returns to the user state, inZoomOut
    // goes to the standard state.
    if (w->hilited && ZoomBoxRect(*w).Contains(where)) return IsWindowInStandardState(w) ? inZoomIn : inZoomOut;
    // A frame without a title bar cannot be dragged: it counts as content.
    return HasTitleBar(*w) ? inDrag : inContent;
  }
  return inDesk;
}

void SetWindowStandardState(WindowRef window, const Rect* r) {
  if (!Valid(window) || !r) return;
  window->standardState = *r;
  window->hasStandardState = true;
}

// When no state was set the default is worked out on each call, so it follows changes in the work
// area.
void GetWindowStandardState(WindowRef window, Rect* r) {
  if (!r) return;
  if (!Valid(window)) {
    *r = {};
    return;
  }
  *r = window->hasStandardState ? window->standardState : DefaultStandardState(*window);
}

// Shares its storage with the standard state: setting either one changes both.
void SetWindowIdealUserState(WindowRef window, const Rect* r) { SetWindowStandardState(window, r); }
void GetWindowIdealUserState(WindowRef window, Rect* r) { GetWindowStandardState(window, r); }

void SetWindowUserState(WindowRef window, const Rect* r) {
  if (Valid(window) && r) window->userState = *r;
}

void GetWindowUserState(WindowRef window, Rect* r) {
  if (r) *r = Valid(window) ? window->userState : Rect{};
}

bool IsWindowInStandardState(WindowRef window) {
  if (!Valid(window)) return false;
  Rect standard;
  GetWindowStandardState(window, &standard);
  // An exact match is needed; a window moved by one pixel no longer counts as being in its
  // standard state.
  return window->content == standard;
}

void ZoomWindow(WindowRef window, SInt16 part, bool front) {
  if (!Valid(window) || (part != inZoomIn && part != inZoomOut)) return;
  Rect target;
  if (part == inZoomOut) {
    // Skipped when the window is already in its standard state, or the remembered size would be
    // overwritten and zooming back in would lead nowhere.
    if (!IsWindowInStandardState(window)) window->userState = window->content;
    GetWindowStandardState(window, &target);
  } else {
    target = window->userState;
  }
  if (target.Empty()) return;
  const int dh = target.left - window->content.left, dv = target.top - window->content.top;
  window->content = target;
  window->port.portBits.bounds = Offset(window->port.portBits.bounds, -dh, -dv);
  window->port.portRect.right = SInt16(window->port.portRect.left + target.Width());
  window->port.portRect.bottom = SInt16(window->port.portRect.top + target.Height());
  // Everything is drawn again; what was waiting is part of that.
  SetEmptyRgn(&window->port.updateRgn);
  Rearrange({.window = window, .wholeContent = true});
  // Rearrange marked just the visible part; this adds the covered rest. It follows that call and
  // uses the new content rectangle.
  if (window->visible) cairo_region_union(window->port.updateRgn.get(), Region(window->content).get());
  if (front) SelectWindow(window);
}

namespace {

// How far a window moves, left and up only, when the screen came closer on
// the right (`narrower`) or at the bottom (`shorter`) and its title bar (a
// window without one: its frame) no longer lies wholly on `desk`: so far
// that the whole window fits where it can, and else its top-left corner
// lies on the desk.
Point MoveOntoDesk(const WindowRecord& w, const Rect& desk, bool narrower, bool shorter) {
  Rect handle = TitleBarRect(w);
  const Rect frame = StructureRect(w);
  if (handle.Empty()) handle = frame;
  int dh = 0, dv = 0;
  // On a desk from 0 to 800, a frame from 700 to 900 moves by max(-100, -700) = -100 and fits. One
  // from 100 to 1000 moves by max(-200, -100) = -100, which puts its left edge on the desk. The
  // inner min keeps the result from ever being a move to the right.
  if (narrower && handle.right > desk.right) dh = std::max(desk.right - frame.right, std::min(0, desk.left - frame.left));
  if (shorter && handle.bottom > desk.bottom)
    dv = std::max(desk.bottom - frame.bottom, std::min(0, desk.top - frame.top));
  return {SInt16(dv), SInt16(dh)};
}

}  // namespace

void ScreenResized() {
  if (!ScreenExists()) return;
  // What showed before and lies within the new screen shows still; the rest
  // of each window and of the desktop is new to the user and drawn anew.
  const Region gray = *GetGrayRgn();
  const Rect screen = ScreenBounds();
  // A screen not seen before may have been any size: every side counts.
  const bool seen = !gScreenSeen.Empty();
  const bool narrower = !seen || screen.right < gScreenSeen.right;
  const bool shorter = !seen || screen.bottom < gScreenSeen.bottom;
  gScreenSeen = screen;
  // Cut down so that Rearrange does not count desktop outside the new screen as already painted.
  gDeskVis = Sect(gDeskVis, gray);
  const Rect desk = GetRegionBounds(GetGrayRgn());
  for (WindowRecord* w : gWindows) {
    w->contVis = Sect(w->contVis, gray);
    // Rearrange takes this as the old state, so any frame part that now shows differs from it and
    // gets drawn.
    w->strucVis = Region();  // the frame is drawn again
    // A window the smaller screen left out of reach comes back far enough
    // to be dragged, and is drawn whole where it lands.
    const Point move = MoveOntoDesk(*w, desk, narrower, shorter);
    if (move.h == 0 && move.v == 0) continue;
    w->content = Offset(w->content, move.h, move.v);
    // The same set of shifts as in MoveWindow: the bit map against the move, the update regions
    // along with it.
    w->port.portBits.bounds = Offset(w->port.portBits.bounds, -move.h, -move.v);
    OffsetRegion(w->port.updateRgn, move.h, move.v);
    if (w->updating) OffsetRegion(w->updateAtBegin, move.h, move.v);
    // No old pixels are copied for this move, so the whole visible content has to count as
    // exposed.
    w->contVis = Region();
  }
  Rearrange();
}

void InitWindows() {
  EnsureStarted();
  while (!gWindows.empty()) {
    WindowRecord* w = gWindows.back();
    gWindows.pop_back();
    // The current port must not go on pointing into a record that is about to be deleted.
    if (GetPort() == &w->port) SetPort(nullptr);
    delete w;
  }
  gActive = nullptr;
  gAppActive = true;
  // Disposed of here so that the next ManagerPort call makes a fresh one, as the painting below
  // does.
  if (gManagerPort) DisposePort(gManagerPort);
  gManagerPort = nullptr;
  gDeskVis = Region();
  if (!ScreenExists()) return;
  gScreenSeen = ScreenBounds();
  PaintGlobal(*GetGrayRgn(), kDesktopColor);
  // Recorded after the painting, so the first Rearrange does not paint the same desktop again.
  gDeskVis = *GetGrayRgn();
}

}  // namespace plat
