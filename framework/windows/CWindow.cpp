/*
 * Runs the life of one platform window: makes it hidden, ties it to its view object, enters it in
 * the desktop's list, then shows, moves, sizes, zooms, draws and finally disposes of it. Both
 * initialisers make the platform window first and then run SetUpWindow, because nearly all the
 * other methods work through macWindow. The desktop handles selecting, showing and dragging, while
 * the director is told of closing and activation. The user-driven variants send scripting events
 * while the application records. When the size changes, the panes are given the difference before
 * the window is redrawn.
 */
#include "framework/windows/CWindow.h"

#include <algorithm>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/CDirector.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPane.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CGroupButton.h"
#include "framework/windows/WindowClassIds.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/appleevents/AEManager.h"
#include "platform/draw/Draw.h"

using namespace plat;

namespace {

constexpr Rect kDefaultBounds{10, 10, 500, 300};
// Systems up to 10.3.x took this attribute on every window made by class.
constexpr WindowAttributes kOldSystemAttribute = 0x20000;
// The hex digits read as a decimal version, so 0x1035 (10.3.5) compares as old and 0x1040 (10.4.0)
// does not.
constexpr short kLastOldSystem = 0x1039;
constexpr WindowAttributes kDocumentAttributes = 0x1F;      // close, full zoom, collapse, resizable
constexpr WindowAttributes kNoGrowAttributes = 0x9;         // close, collapse
constexpr WindowAttributes kFloatingAttributes = 0x1000021;  // close, side title bar, hide on suspend
// How far out of sight a window goes while it is hidden in place.
constexpr short kOffScreenDistance = 1000;

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kModalBack{kModalGrey, kModalGrey, kModalGrey};

// A place with only one coordinate set counts as not set.
bool PlaceSet(Point p) { return p.h != kNoPlace && p.v != kNoPlace; }

// Rectangles that only touch give 0. (0, 0, 10, 10) and (5, 5, 20, 20) share 5 by 5, which gives
// 25.
long Area(const Rect& a, const Rect& b) {
  const long top = std::max(a.top, b.top), left = std::max(a.left, b.left);
  const long bottom = std::min(a.bottom, b.bottom), right = std::min(a.right, b.right);
  return bottom > top && right > left ? (bottom - top) * (right - left) : 0;
}

void OffsetBy(Rect* r, int dh, int dv) {
  r->left = short(r->left + dh);
  r->right = short(r->right + dh);
  r->top = short(r->top + dv);
  r->bottom = short(r->bottom + dv);
}

}  // namespace

CWindow* WindowOfMacWindow(WindowRef macWindow) {
  // The reference constant may be read as a CWindow only after the kind has matched; in a window
  // of another kind it can hold anything.
  if (!macWindow || !IsValidWindowPtr(macWindow) || GetWindowKind(macWindow) != kFrameworkWindowKind) return nullptr;
  return reinterpret_cast<CWindow*>(GetWRefCon(macWindow));
}

CWindow* WindowOfPort(GrafPtr port) { return port ? WindowOfMacWindow(GetWindowFromPort(port)) : nullptr; }

CWindow::CWindow() { wantsClicks = true; }

CWindow::CWindow(short WINDid, bool isFloating, CDirector* director) : CView(gDesktop, director) {
  wantsClicks = true;
  // During construction the virtual Make methods resolve to CWindow's own versions. A subclass
  // that overrides them has to use the empty constructor and call IWindow or INewWindow
  // afterwards.
  if (director) IWindow(WINDid, isFloating, gDesktop, director);
}

CWindow::CWindow(const Rect* bounds, bool isVisible, short aProcID, bool isFloating, bool goAway, CDirector* director)
    : CView(gDesktop, director) {
  wantsClicks = true;
  if (director) INewWindow(bounds, isVisible, aProcID, isFloating, goAway, gDesktop, director);
}

CWindow::~CWindow() {
  CDesktop* desktop = GetDesktop();
  // Hidden first, while the panes exist and the desktop still lists the window.
  if (visible && macWindow) {
    CView::Hide();
    if (desktop) desktop->HideWind(this);
  }
  // The panes go while the port exists: they put back their drawing state in it.
  DeleteSubviews();
  // Leaves the list before DisposeWindow, so that the desktop keeps no entry for a platform window
  // that is gone.
  if (desktop) desktop->RemoveWind(this);
  enclosure = nullptr;
  // The record of the prepared view must not go on naming an object that is being destroyed.
  if (cPreparedView == this) ForceNextPrepare();
  if (macWindow) {
    DisposeWindow(macWindow);
    macWindow = nullptr;
  }
  // This port belonged to the platform window and went with it.
  window = nullptr;
}

void CWindow::IWindow(short WINDid, bool isFloating, CDesktop* desktop, CDirector* director) {
  IView(desktop, director);
  wantsClicks = true;
  // Set before the platform window is made, since it decides whether that window starts in front.
  // Selecting comes last because the desktop must list the window by then.
  floating = isFloating;
  isColor = SystemHas(kSysColorDrawing);
  MakeMacWindow(WINDid);
  SetUpWindow(desktop);
  if (resourceVisible) Select();
}

void CWindow::INewWindow(const Rect* bounds, bool isVisible, short aProcID, bool isFloating, bool goAway,
                         CDesktop* desktop, CDirector* director) {
  IView(desktop, director);
  wantsClicks = true;
  floating = isFloating;
  isColor = SystemHas(kSysColorDrawing);
  MakeNewMacWindow(bounds ? bounds : &kDefaultBounds, aProcID, goAway);
  SetUpWindow(desktop);
  if (isVisible) Select();
}

void* CWindow::GetBasedOn(short classId) {
  // The result is a void pointer, and each base part sits at its own offset in the object. The
  // casts give the address of the part asked for, which a caller can turn straight back into that
  // type.
  switch (classId) {
    case kClassCWindow:
      return this;
    case kClassCAppleEventObject:
      return static_cast<CAppleEventObject*>(this);
    case kClassCGroupButtonEnclosure:
      return static_cast<CGroupButtonEnclosure*>(this);
    default:
      return nullptr;
  }
}

void CWindow::MakeMacWindow(short WINDid) {
  WindowTemplate t;
  FailOSErr(GetWindowTemplate(WINDid, &t));
  // Made hidden whatever the resource says: the desktop shows it once it
  // is set up and in its list.
  resourceVisible = t.visible;
  procID = t.procID;
  // A null "behind" argument puts the new window at the back, while a floating one starts in
  // front. The reference constant stays 0 until SetUpWindow fills it.
  macWindow = NewCWindow(&t.bounds, t.title, false, t.procID, floating ? kWindowInFront : nullptr, t.goAway, 0);
  FailNIL(macWindow);
}

// Turns a window definition number into a window class and attributes. Only the plain box is made
// with NewCWindow, and only there does goAway count; for the rest the attributes decide about the
// close box. A number without a case, such as kProcZoomDocument, gets the full document window.
void CWindow::MakeNewMacWindow(const Rect* bounds, short aProcID, bool goAway) {
  procID = aProcID;
  if (aProcID == kProcPlainBox) {
    macWindow = NewCWindow(bounds, "", false, aProcID, floating ? kWindowInFront : nullptr, goAway, 0);
    FailNIL(macWindow);
    return;
  }
  WindowClass windowClass = kDocumentWindowClass;
  WindowAttributes attributes = kDocumentAttributes;
  switch (aProcID) {
    case kProcModalDialog:
      windowClass = kModalWindowClass;
      attributes = kWindowNoAttributes;
      break;
    case kProcNoGrowDocument:
      attributes = kNoGrowAttributes;
      break;
    case kProcMovableModal:
      windowClass = kMovableModalWindowClass;
      attributes = kWindowNoAttributes;
      break;
    case kProcFloating:
      windowClass = kFloatingWindowClass;
      attributes = kFloatingAttributes;
      break;
    default:
      break;
  }
  // Version 0 would pass the comparison as well, so it is ruled out first.
  if (gSystem.version != 0 && gSystem.version <= kLastOldSystem) attributes |= kOldSystemAttribute;
  FailOSErr(short(CreateNewWindow(windowClass, attributes, bounds, &macWindow)));
}

void CWindow::SetUpWindow(CDesktop* desktop) {
  // WindowOfMacWindow relies on this pair: the kind vouches for the reference constant, so both
  // must be set.
  SetWRefCon(macWindow, reinterpret_cast<SRefCon>(this));
  SetWindowKind(macWindow, kFrameworkWindowKind);
  window = GetWindowPort(macWindow);
  const Rect desk = GetRegionBounds(GetGrayRgn());
  // Order is minimum height, minimum width, maximum height, maximum width. The maximum is the
  // extent of the whole desktop, and these limits must stand before ChangeSize clamps to them
  // below.
  sizeRect = {kMinWindowSize, kMinWindowSize, short(desk.bottom - desk.top), short(desk.right - desk.left)};
  if (desktop) desktop->AddWind(this);
  if (GetGUIScalePercent() != 100) {
    LongRect interior;
    GetInterior(&interior);
    GUIScaleLongRect(&interior, true);
    const short width = short(interior.right - interior.left);
    const short height = short(interior.bottom - interior.top);
    // Scaling can bring the window under the usual minimum. If the width comes to 75, the limit
    // drops from 100 to 75 first; otherwise ChangeSize would push the window back to 100.
    if (width < kMinWindowSize) sizeRect.left = width;
    if (height < kMinWindowSize) sizeRect.top = height;
    ChangeSize(width, height);
  }
}

CDesktop* CWindow::GetDesktop() {
  return enclosure ? static_cast<CDesktop*>(enclosure->GetBasedOn(kClassCDesktop)) : nullptr;
}

CDirector* CWindow::GetDirector() {
  return supervisor ? static_cast<CDirector*>(supervisor->GetBasedOn(kClassCDirector)) : nullptr;
}

bool CWindow::Recording() { return gApplication && gApplication->Factoring() && !floating && !modal; }

void CWindow::RecordProperty(DescType property, DescType type, const void* data, long size) {
  // kAEDontExecute keeps the event from being carried out, because the drag or resize has already
  // happened.
  SendSetPropertyToThis(property, type, data, size, kAEDontExecute | kAEAlwaysInteract);
}

void CWindow::UserClose() {
  // This event, unlike the one in RecordProperty, is sent to be executed, so Close is not called
  // beside it.
  if (Recording()) SendEventToThis(kAECoreSuite, kAEClose, true, kAEAlwaysInteract);
  else Close();
}

void CWindow::Close() {
  // The window does not delete itself, because its director owns it. Without a director nothing
  // happens.
  if (CDirector* director = GetDirector()) director->CloseWind(this);
}

void CWindow::GetBounds(Rect* bounds) { GetWindowBounds(macWindow, kWindowContentRgn, bounds); }

void CWindow::SetTitle(ConstStringPtr title) { SetWTitle(macWindow, title); }

void CWindow::GetTitle(Str255 title) { GetWTitle(macWindow, title); }

void CWindow::SetSizeRect(const Rect* r) {
  sizeRect = *r;
  // Only a window with a full zoom box has its ideal state adjusted: the top-left stays and the
  // size becomes the new maximum. The window itself is not resized here.
  if (!(GetWindowAttributes(macWindow) & kWindowFullZoomAttribute)) return;
  Rect standard;
  GetWindowIdealUserState(macWindow, &standard);
  standard.right = short(standard.left + r->right);
  standard.bottom = short(standard.top + r->bottom);
  SetWindowIdealUserState(macWindow, &standard);
}

void CWindow::SetStdState(const Rect* r) { SetWindowIdealUserState(macWindow, r); }

void CWindow::Select() {
  if (CDesktop* desktop = GetDesktop()) desktop->SelectWind(this);
  // Set directly, with or without a desktop, so a Show that follows returns at once.
  visible = true;
}

void CWindow::HideSuspend() {
  // A window that is already hidden leaves suspendLoc unset, and by that ShowResume knows not to
  // bring it back.
  if (!visible) return;
  CView::Hide();
  SetPortWindowPort(macWindow);
  ForceNextPrepare();
  Rect bounds;
  GetBounds(&bounds);
  // Point lists v before h, hence top before left. The place must be read before MoveOffScreen
  // changes it.
  suspendLoc = {bounds.top, bounds.left};
  MoveOffScreen();
}

void CWindow::ShowResume() {
  if (!PlaceSet(suspendLoc) || visible) return;
  CView::Show();
  // Plain MoveWindow is enough: MoveOffScreen did not touch the ideal state, so that needs no
  // restoring as it would after Move.
  MoveWindow(macWindow, suspendLoc.h, suspendLoc.v, false);
  suspendLoc = {kNoPlace, kNoPlace};
}

void CWindow::ShowOrHide(bool show) {
  ShowHide(macWindow, show);
  visible = show;
}

void CWindow::ShowFloat() {
  // A set showFloatLoc also marks the floating window as hidden. It starts as kFirstFloatPlace, so
  // a new floating window counts as hidden and first appears at (40, 40) unless SetShowFloatLoc
  // chose another place.
  if (!floating || !PlaceSet(showFloatLoc)) return;
  Move(showFloatLoc.h, showFloatLoc.v);
  showFloatLoc = {kNoPlace, kNoPlace};
  CView::Show();
  // A palette made hidden has never been shown by the window manager;
  // without this it would stay out of sight however often it is shown.
  if (!IsWindowVisible(macWindow)) ShowWindow(macWindow);
  if (CDesktop* desktop = GetDesktop()) desktop->CalcTopFloat();
}

void CWindow::HideFloat() {
  // A place already set means the window is parked; saving again would replace the remembered
  // place with the off-screen one.
  if (!floating || showFloatLoc.h != kNoPlace || showFloatLoc.v != kNoPlace) return;
  Prepare();
  Rect bounds;
  GetBounds(&bounds);
  showFloatLoc = {bounds.top, bounds.left};
  MoveOffScreen();
  // Without a suspend place, ShowResume leaves a floating window that was hidden here out of
  // sight.
  suspendLoc = {kNoPlace, kNoPlace};
  CView::Hide();
  if (CDesktop* desktop = GetDesktop()) desktop->CalcTopFloat();
}

void CWindow::SetShowFloatLoc(Point pt) {
  if (floating) showFloatLoc = pt;
}

void CWindow::UserDrag(EventRef event) {
  Drag(event);
  // The place is recorded after the drag, so the event carries the final position, in global
  // coordinates.
  if (!Recording()) return;
  Rect bounds;
  GetBounds(&bounds);
  const Point topLeft{bounds.top, bounds.left};
  RecordProperty(FourCC("ppos"), FourCC("QDpt"), &topLeft, sizeof topLeft);
}

void CWindow::Drag(EventRef event) {
  if (CDesktop* desktop = GetDesktop()) desktop->DragWind(this, event);
}

void CWindow::UserResize(EventRef event) {
  Resize(event);
  if (!Recording()) return;
  Rect bounds;
  GetBounds(&bounds);
  RecordProperty(FourCC("pbnd"), FourCC("qdrt"), &bounds, sizeof bounds);
}

void CWindow::Resize(EventRef event) {
  // The window manager's limits exclude the maximum.
  Rect limits = sizeRect;
  limits.bottom = short(limits.bottom + 1);
  limits.right = short(limits.right + 1);
  // The answer is 0 when the size did not change; otherwise it holds the height in the high word
  // and the width in the low one. 0x012C01F4 means 300 high and 500 wide.
  const SInt32 size = GrowWindow(macWindow, event->where, &limits);
  if (size == 0) return;
  const short height = short(size >> 16), width = short(size & 0xFFFF);
  Rect port;
  GetWindowPortBounds(macWindow, &port);
  if (width == port.Width() && height == port.Height()) return;
  ChangeSize(width, height);
}

void CWindow::UserZoom(short part) {
  // While recording, the zoom is left to the event, which is sent to be executed; Zoom is called
  // directly only otherwise. Each part except kZoomIn is sent as zoomed.
  if (Recording()) {
    const Boolean zoomed = part != kZoomIn;
    SendSetPropertyToThis(FourCC("pzum"), FourCC("bool"), &zoomed, sizeof zoomed, kAEAlwaysInteract);
  } else {
    Zoom(part);
  }
}

Rect CWindow::ZoomedStdState(GDHandle devices, const Rect& structure, const Rect& content, const Rect& limitsRect,
                             bool colour) {
  Rect screen;
  bool found = false;
  if (colour) {
    // Starting at 0 means that a screen the window does not overlap is not chosen.
    long best = 0;
    for (GDHandle d = devices; d; d = GetNextDevice(d)) {
      if (!TestDeviceAttribute(d, screenActive)) continue;
      const long area = Area(d->gdRect, structure);
      if (area <= best) continue;  // the first among equals stays
      best = area;
      screen = d->gdRect;
      // The main screen loses its menu bar, or more when the work area starts lower still.
      if (TestDeviceAttribute(d, mainScreen)) screen.top = std::max(short(screen.top + GetMBarHeight()), GetWindowWorkArea().top);
      found = true;
    }
  }
  if (!found) {
    GDHandle main = nullptr;
    for (GDHandle d = devices; d && !main; d = GetNextDevice(d))
      if (TestDeviceAttribute(d, mainScreen)) main = d;
    if (!main) main = GetMainDevice();
    screen = main ? main->gdRect : ScreenBounds();
    screen.top = std::max(short(screen.top + GetMBarHeight()), GetWindowWorkArea().top);
  }

  // The limits are for the content, so the thickness of the window frame comes off each side along
  // with the margin. With a screen top of 20 and a 22-pixel title bar, limit.top is 20 + 22 + 2 =
  // 44.
  const Rect limit{short(screen.top + (content.top - structure.top) + 2),
                   short(screen.left + (content.left - structure.left) + 2),
                   short(screen.bottom - (structure.bottom - content.bottom) - 1),
                   short(screen.right - (structure.right - content.right) - 1)};
  // Taking the larger of the two limits keeps the result from falling below the minimum when the
  // maximum is the smaller one.
  const short width = std::max(limitsRect.right, limitsRect.left);
  const short height = std::max(limitsRect.bottom, limitsRect.top);
  Rect standard{content.top, content.left, short(content.top + height), short(content.left + width)};
  if (standard.left < limit.left) OffsetBy(&standard, limit.left - standard.left, 0);
  if (standard.top < limit.top) OffsetBy(&standard, 0, limit.top - standard.top);
  // Moves back by the excess, but not past the left limit; what still sticks out is cut off below.
  // With limits 10 and 800, a rectangle from 100 to 900 is 100 over but has only 90 to give: it
  // moves to 10 to 810 and is then cut at 800.
  if (standard.right > limit.right)
    OffsetBy(&standard, -std::min(standard.right - limit.right, standard.left - limit.left), 0);
  if (standard.bottom > limit.bottom)
    OffsetBy(&standard, 0, -std::min(standard.bottom - limit.bottom, standard.top - limit.top));
  standard.right = std::min(standard.right, limit.right);
  standard.bottom = std::min(standard.bottom, limit.bottom);
  return standard;
}

void CWindow::Zoom(short part) {
  Prepare();
  Rect oldPort;
  GetWindowPortBounds(macWindow, &oldPort);
  // The clip is opened to the whole port first, so that a narrower clip left by a pane cannot
  // limit the erase.
  ClipRect(&oldPort);
  EraseRect(&oldPort);
  // Only zooming out needs a fresh standard state, worked out from where the window is now.
  // Zooming in goes back to the user state that the window manager keeps.
  if (part == kZoomOut) {
    Rect structure, content;
    GetWindowBounds(macWindow, kWindowStructureRgn, &structure);
    GetWindowBounds(macWindow, kWindowContentRgn, &content);
    const Rect standard = ZoomedStdState(GetDeviceList(), structure, content, sizeRect, SystemHas(kSysColorDrawing));
    SetWindowIdealUserState(macWindow, &standard);
  }
  ZoomWindow(macWindow, part, false);
  Rect newPort;
  GetWindowPortBounds(macWindow, &newPort);
  Rect delta{oldPort.top, oldPort.left, short(newPort.bottom - oldPort.bottom), short(newPort.right - oldPort.right)};
  ForEachSubpane([&delta](CPane* pane) { pane->AdjustToEnclosure(&delta); });
  // The panes may have changed the drawing state while adjusting, so the window is prepared again
  // before its whole new port is marked for redrawing.
  Prepare();
  InvalWindowRect(macWindow, &newPort);
  if (floating)
    if (CDesktop* desktop = GetDesktop()) desktop->SelectWind(this);
}

void CWindow::Move(short h, short v) {
  MoveWindow(macWindow, h, v, false);
  Rect standard;
  GetWindowIdealUserState(macWindow, &standard);
  // The ideal state's top-left is set to (h, v) itself, whatever its distance from the window was
  // before; its size stays.
  OffsetBy(&standard, h - standard.left, v - standard.top);
  SetWindowIdealUserState(macWindow, &standard);
}

void CWindow::ChangeSize(short width, short height) {
  // The minimum is applied last, so it wins if the limits cross. With limits 100 and 800, a width
  // of 50 gives 100 and a width of 900 gives 800.
  const short newWidth = std::max(std::min(width, sizeRect.right), sizeRect.left);
  const short newHeight = std::max(std::min(height, sizeRect.bottom), sizeRect.top);
  Rect oldPort;
  GetWindowPortBounds(macWindow, &oldPort);
  SizeWindow(macWindow, newWidth, newHeight, true);
  // Holds the change in size, not a position: going from 300 high and 500 wide to 400 by 450 gives
  // bottom 100 and right -50.
  Rect delta{0, 0, short(newHeight - oldPort.Height()), short(newWidth - oldPort.Width())};
  ForEachSubpane([&delta](CPane* pane) { pane->AdjustToEnclosure(&delta); });
  ForceNextPrepare();
  // Draws at once what SizeWindow added to the update region, without waiting for an update event.
  Update();
}

void CWindow::MoveOffScreen() {
  Rect desk = GetRegionBounds(GetGrayRgn());
  // The desktop's own bounds take the place of the grey region's when the window is in a desktop.
  if (CDesktop* desktop = GetDesktop()) desktop->GetBounds(&desk);
  MoveWindow(macWindow, short(desk.right + kOffScreenDistance), short(desk.bottom + kOffScreenDistance), false);
}

void CWindow::Update() {
  if (!macWindow) return;
  const GrafPtr saved = GetPort();
  Prepare();
  // Until EndUpdate, drawing is confined to the part that needs it. The two calls must stay
  // paired, since EndUpdate restores the normal visible region.
  BeginUpdate(macWindow);
  DoForEachDevice([this](Rect* area) { UpdateDraw(area); }, nullptr);
  EndUpdate(macWindow);
  SetPort(saved);
  // The caller's port is current again, so the preparation made for this window no longer holds.
  ForceNextPrepare();
}

void CWindow::UpdateDraw(Rect* area) {
  Rect port;
  GetWindowPortBounds(macWindow, &port);
  ClipRect(&port);
  // The grey is in force only for the erase; white is back before the panes draw, so they do not
  // inherit it.
  if (modal) RGBBackColor(&kModalBack);
  UpdateErase(area);
  if (modal) RGBBackColor(&kWhite);
  if (!subviews) return;
  subviews->DoForEach([area](CView* sub) {
    if (sub) CPane::DrawSubpane(sub, area);
  });
}

void CWindow::UpdateErase(const Rect* area) { EraseRect(area); }

// Reaches one pixel beyond the port on each side: a port 300 high and 500 wide gives (-1, -1, 301,
// 501).
void CWindow::GetFrame(LongRect* frame) {
  Rect port;
  GetWindowPortBounds(macWindow, &port);
  *frame = {-1, -1, port.Height() + 1, port.Width() + 1};
}

void CWindow::GetInterior(LongRect* interior) {
  Rect port;
  GetWindowPortBounds(macWindow, &port);
  *interior = {0, 0, port.Height(), port.Width()};
}

void CWindow::GetAperture(LongRect* aperture) { GetInterior(aperture); }

bool CWindow::Contains(Point pt) {
  Rect port;
  GetWindowPortBounds(macWindow, &port);
  return port.Contains(pt);
}

void CWindow::Show() {
  if (visible) return;
  // Done before the desktop shows the window, so any move or resize happens while it is still
  // hidden. Floating windows keep their place.
  if (!floating) FitWorkArea();
  CView::Show();
  if (CDesktop* desktop = GetDesktop()) desktop->ShowWind(this);
}

void CWindow::FitWorkArea() {
  if (!macWindow) return;
  const Rect area = GetWindowWorkArea();
  Rect structure, content;
  GetWindowBounds(macWindow, kWindowStructureRgn, &structure);
  GetWindowBounds(macWindow, kWindowContentRgn, &content);
  // A window parked off the screen on purpose stays where it is.
  if (structure.right <= area.left || structure.left >= area.right || structure.bottom <= area.top ||
      structure.top >= area.bottom)
    return;
  const short frameTop = short(content.top - structure.top), frameBottom = short(structure.bottom - content.bottom);
  const short frameLeft = short(content.left - structure.left), frameRight = short(structure.right - content.right);
  // Too big for the work area: as small as the window allows, down to what fits.
  const short roomHeight = short(area.Height() - frameTop - frameBottom);
  const short roomWidth = short(area.Width() - frameLeft - frameRight);
  // The window's own minimum beats the room there is. A height of 900 with room for 700 becomes
  // 700, but with a minimum of 800 it becomes 800 and still sticks out.
  const short height = short(std::max<int>(std::min<int>(content.Height(), roomHeight), sizeRect.top));
  const short width = short(std::max<int>(std::min<int>(content.Width(), roomWidth), sizeRect.left));
  if (height != content.Height() || width != content.Width()) ChangeSize(width, height);
  // Read again, because ChangeSize may have altered both rectangles.
  GetWindowBounds(macWindow, kWindowStructureRgn, &structure);
  GetWindowBounds(macWindow, kWindowContentRgn, &content);
  short dh = 0, dv = 0;
  // The top is tested after the bottom and wins, which keeps the title bar in reach. For a frame
  // from 50 to 900 in an area from 40 to 800, dv is first -100; that would put the top at -50, so
  // dv becomes -10 and the top lands on 40. Left wins over right in the same way.
  if (structure.bottom > area.bottom) dv = short(area.bottom - structure.bottom);
  if (structure.top + dv < area.top) dv = short(area.top - structure.top);
  if (structure.right > area.right) dh = short(area.right - structure.right);
  if (structure.left + dh < area.left) dh = short(area.left - structure.left);
  // Move takes the content's place, so the shift found for the frame is added to the content's
  // corner.
  if (dh || dv) Move(short(content.left + dh), short(content.top + dv));
}

void CWindow::Hide() {
  if (!visible) return;
  CView::Hide();
  if (CDesktop* desktop = GetDesktop()) desktop->HideWind(this);
}

void CWindow::Activate() {
  if (active) return;
  HiliteWindow(macWindow, true);
  CView::Activate();
  // The director is told after the views on activation and before them in Deactivate, so in both
  // cases it is called while the view tree is active.
  if (CDirector* director = GetDirector()) director->ActivateWind(this);
}

void CWindow::Deactivate() {
  if (!active) return;
  HiliteWindow(macWindow, false);
  if (CDirector* director = GetDirector()) director->DeactivateWind(this);
  CView::Deactivate();
}

void CWindow::Prepare() {
  SetPortWindowPort(macWindow);
  // SetOrigin acts on the current port, so the port is set first. The zero origin undoes any shift
  // left by a pane and makes local coordinates start at the content's top-left.
  SetOrigin(0, 0);
  CView::Prepare();
}

void CWindow::DispatchClick(EventRef event) {
  Prepare();
  Rect bounds;
  GetBounds(&bounds);
  // The caller's event keeps its global place. A click at h 150, v 120 in a window whose content
  // starts at left 100, top 40 reaches the views as h 50, v 80.
  Event local = *event;
  local.where = {short(event->where.v - bounds.top), short(event->where.h - bounds.left)};
  CView::DispatchClick(&local);
}

void CWindow::DispatchCursor(Point where, RgnHandle mouseRgn) {
  Rect bounds;
  GetBounds(&bounds);
  CView::DispatchCursor({short(where.v - bounds.top), short(where.h - bounds.left)}, mouseRgn);
}

void CWindow::FrameToGlobalR(LongRect* frameRect, Rect* globalRect) {
  LongToQDRect(frameRect, globalRect);
  Rect bounds;
  GetBounds(&bounds);
  OffsetBy(globalRect, bounds.left, bounds.top);
}

namespace {
struct Station {
  short station;
};

bool IsStationOn(CView* view, void* data) {
  // GetBasedOn answers null for a view that is no group button, and the test then fails before the
  // button is used.
  auto* button = static_cast<CGroupButton*>(view->GetBasedOn(kClassCGroupButton));
  return button && button->GetGroupID() == static_cast<Station*>(data)->station && button->GetButtonValue() != 0;
}
}  // namespace

short CWindow::GetStationID(short station) {
  Station s{station};
  // The search gets a pointer to a local, which is enough because it is used only during this
  // call.
  CView* on = MatchView(IsStationOn, &s);
  return on ? short(on->GetID()) : 0;
}

void CWindow::SetStationID(long id) {
  CView* view = FindViewByID(id);
  // An unknown id, or a view that is no group button, is ignored. The other buttons of the group
  // are not touched here.
  if (auto* button = view ? static_cast<CGroupButton*>(view->GetBasedOn(kClassCGroupButton)) : nullptr)
    button->SetButtonValue(1);
}
