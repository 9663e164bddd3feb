#pragma once
// The window manager of the emulated screen. Windows lie in three layers,
// front to back: modal windows (the alert and modal classes), floating
// windows, then document and plain windows. Every call that changes what
// shows (show, hide, move, size, reorder, dispose) works out each window's
// visible region again, erases what became visible to the window's
// background, adds it to the window's update region and repaints the
// desktop where no window covers it. A visible window whose update region
// shows gets an update event whenever the event queue has nothing else
// to give; activation events follow the front non-floating window.
//
// Coordinates are global (screen) unless a call says local. A window's
// port has its origin at the content area's top-left.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/draw/GrafPort.h"
#include "platform/draw/Region.h"
#include "platform/types.h"

namespace plat {

struct WindowRecord;
using WindowRef = WindowRecord*;
using WindowPtr = WindowRef;
// Holds a pointer: the framework keeps its window object here.
using SRefCon = std::intptr_t;

using WindowClass = UInt32;
enum : WindowClass {
  kAlertWindowClass = 1,
  kMovableAlertWindowClass = 2,
  kModalWindowClass = 3,
  kMovableModalWindowClass = 4,
  kFloatingWindowClass = 5,
  kDocumentWindowClass = 6,
  kPlainWindowClass = 13,
};

using WindowAttributes = UInt32;
enum : WindowAttributes {
  kWindowNoAttributes = 0,
  kWindowCloseBoxAttribute = 1u << 0,
  kWindowHorizontalZoomAttribute = 1u << 1,
  kWindowVerticalZoomAttribute = 1u << 2,
  kWindowFullZoomAttribute = kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute,
  kWindowCollapseBoxAttribute = 1u << 3,  // kept, not drawn: nothing collapses here
  kWindowResizableAttribute = 1u << 4,
  kWindowSideTitlebarAttribute = 1u << 5,
  kWindowHideOnSuspendAttribute = 1u << 24,
};

// What a window's frame offers, as its definition reports it.
using WindowFeatures = UInt32;
enum : WindowFeatures {
  kWindowHasTitleBar = 1u << 6,
};

// Answered for a window that does not exist.
constexpr OSStatus errInvalidWindowPtr = -5600;

// Window kinds: what made the window. The framework marks its own.
enum : SInt16 {
  kDialogWindowKind = 2,
  kApplicationWindowKind = 8,
};

// Window parts, as FindWindow answers them.
enum : SInt16 {
  inDesk = 0,
  inMenuBar = 1,
  inSysWindow = 2,  // never answered: there are no system windows here
  inContent = 3,
  inDrag = 4,
  inGrow = 5,
  inGoAway = 6,
  inZoomIn = 7,   // the window is in its standard state; zooming returns to the user state
  inZoomOut = 8,  // the window is in its user state; zooming goes to the standard state
};

// Regions a window reports, global coordinates.
using WindowRegionCode = UInt16;
enum : WindowRegionCode {
  kWindowTitleBarRgn = 0,
  kWindowCloseBoxRgn = 2,
  kWindowZoomBoxRgn = 3,
  kWindowGrowRgn = 5,
  kWindowStructureRgn = 32,
  kWindowContentRgn = 33,
  kWindowUpdateRgn = 34,
};

// "behind" arguments: in front of every window of its layer, or (null)
// behind every one.
inline const WindowRef kWindowInFront = reinterpret_cast<WindowRef>(std::intptr_t(-1));

// The window definitions by number, as window resources and the older
// creation call name them:
//  0 document, resizable; 1 modal dialog box; 2 plain box; 3 modal box;
//  4 document, not resizable; 5 movable modal; 8 document, resizable and
//  zoomable; 12 document, zoomable, not resizable; 2001 floating, title bar
//  at the side. Any other number is a resizable, zoomable document. The
//  close box is added where goAway asks for it (never on modal kinds).
void WindowStyleForProcID(SInt16 procID, bool goAway, WindowClass* windowClass, WindowAttributes* attributes);

// A window resource ("WIND"): its data is
//   { "bounds": [top, left, bottom, right], "procID": 8, "visible": true,
//     "goAway": true, "title": "Untitled", "refCon": 0 }
// with the content rectangle in global coordinates.
struct WindowTemplate {
  Rect bounds;
  SInt16 procID = 0;
  bool visible = false;
  bool goAway = false;
  SInt32 refCon = 0;
  std::string title;
};
// Reads "WIND" `id`: resNotFound when missing, paramErr when malformed.
OSErr GetWindowTemplate(SInt16 id, WindowTemplate* out);

// Makes a window, hidden, in front of the other windows of its layer.
// paramErr for an empty rectangle or an unknown class.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes, const Rect* contentBounds,
                         WindowRef* outWindow);
// The older call: a window by definition number, placed in front of all
// (kWindowInFront), behind all (null) or behind the given window. Null
// for an empty rectangle.
WindowRef NewCWindow(const Rect* bounds, std::string_view title, bool visible, SInt16 procID, WindowRef behind,
                     bool goAway, SRefCon refCon);
// From a window resource; null with ResError() set when it is missing.
WindowRef GetNewCWindow(SInt16 windowID, WindowRef behind);
void DisposeWindow(WindowRef window);

// Whether the window exists (has not been disposed of). Every call below
// ignores a window that does not.
bool IsValidWindowPtr(WindowRef window);

WindowClass GetWindowClass(WindowRef window);
WindowAttributes GetWindowAttributes(WindowRef window);
// errInvalidWindowPtr, and no features, for a window that does not exist.
OSStatus GetWindowFeatures(WindowRef window, WindowFeatures* features);
bool IsFloatingWindow(WindowRef window);

void SetWindowKind(WindowRef window, SInt16 kind);
SInt16 GetWindowKind(WindowRef window);  // 0 for no window
void SetWRefCon(WindowRef window, SRefCon refCon);
SRefCon GetWRefCon(WindowRef window);  // 0 for no window

GrafPtr GetWindowPort(WindowRef window);
WindowRef GetWindowFromPort(GrafPtr port);
void SetPortWindowPort(WindowRef window);
// The port rectangle (local coordinates).
void GetWindowPortBounds(WindowRef window, Rect* bounds);

void SetWTitle(WindowRef window, std::string_view title);
void SetWTitle(WindowRef window, ConstStringPtr title);
std::string GetWTitle(WindowRef window);
void GetWTitle(WindowRef window, Str255 title);  // cut to 255 bytes on a character boundary

// Regions and their bounds in global coordinates; an empty region for a
// part the window does not have.
void GetWindowRegion(WindowRef window, WindowRegionCode code, RgnHandle rgn);
void GetWindowBounds(WindowRef window, WindowRegionCode code, Rect* bounds);

// Z-order and visibility.
WindowRef GetWindowList();                 // frontmost window, shown or not
WindowRef GetNextWindow(WindowRef window);  // the next one behind it
WindowRef FrontWindow();                   // frontmost visible window
WindowRef FrontNonFloatingWindow();        // frontmost visible window that does not float
// Where other windows may lie whole: the desktop below the menu bar and
// below any floating window that stands along the desktop's top (a tool
// bar), global coordinates.
Rect GetWindowWorkArea();
void SelectWindow(WindowRef window);       // brings it to the front of its layer
void BringToFront(WindowRef window);
// Behind `behind` (null: behind all). A window never leaves its layer: put
// behind a window of a layer in front, it goes to the front of its own.
void SendBehind(WindowRef window, WindowRef behind);
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
void ShowHide(WindowRef window, bool show);
bool IsWindowVisible(WindowRef window);

// Moves the content's top-left to (h, v); `front` selects it too.
void MoveWindow(WindowRef window, SInt16 h, SInt16 v, bool front);
// Keeps the top-left. With fUpdate false what the window gains is neither
// erased nor added to its own update region (the caller draws it).
void SizeWindow(WindowRef window, SInt16 width, SInt16 height, bool fUpdate);

// The active look. The layer keeps the front non-floating window active
// and floating windows hilited while the application is active.
void HiliteWindow(WindowRef window, bool hilite);
bool IsWindowHilited(WindowRef window);
// While the application is inactive no window is activated and no
// activation events are posted; on return the front window catches up.
void SetApplicationActive(bool active);
bool IsApplicationActive();

// Updating: between these, the port's visible region is limited to what
// the update region holds; EndUpdate empties the update region of what
// was in it at BeginUpdate (invalidations made while drawing stay).
void BeginUpdate(WindowRef window);
void EndUpdate(WindowRef window);
// Local coordinates of the window's port, as it stands.
void InvalWindowRect(WindowRef window, const Rect* bounds);
void InvalWindowRgn(WindowRef window, RgnHandle rgn);
void ValidWindowRect(WindowRef window, const Rect* bounds);
// Draws the size box in the content's bottom-right corner (the layer draws
// it after every update of a resizable window).
void DrawGrowIcon(WindowRef window);

// Part of the window under a global point, and the window (null for the
// desk and the menu bar).
SInt16 FindWindow(Point where, WindowRef* window);

// Tracking loops; each polls the live mouse until the button is released.
// True when the button comes up inside the box.
bool TrackGoAway(WindowRef window, Point start);
bool TrackBox(WindowRef window, Point start, SInt16 part);
// Drags a grey outline of the window; the mouse stays pinned inside
// `limit` (null: the desktop below the menu bar), the title bar never goes
// under the menu bar. Moves the window when the mouse moved; does not
// bring it forward (the caller decides).
void DragWindow(WindowRef window, Point start, const Rect* limit);
// Size limits: top = minimum height, left = minimum width, bottom and
// right one more than the maximum height and width. Null: 64 × 64 up to
// the screen. Answers the new size (height in the high 16 bits, width in
// the low) or 0 when it did not change; the window keeps its size.
SInt32 GrowWindow(WindowRef window, Point start, const Rect* sizeConstraints);
// The same, then resizes the window; true and the new content rectangle
// when the size changed.
bool ResizeWindow(WindowRef window, Point start, const Rect* sizeConstraints, Rect* newContentRect);

// Zoom states, content rectangles in global coordinates. The standard state
// is where zooming out goes; the ideal user state is the same rectangle by
// its other name. The user state is where zooming in returns; it is taken
// from the window each time it zooms out.
void SetWindowStandardState(WindowRef window, const Rect* r);
void GetWindowStandardState(WindowRef window, Rect* r);
void SetWindowIdealUserState(WindowRef window, const Rect* r);
void GetWindowIdealUserState(WindowRef window, Rect* r);
void SetWindowUserState(WindowRef window, const Rect* r);
void GetWindowUserState(WindowRef window, Rect* r);
bool IsWindowInStandardState(WindowRef window);
// inZoomOut: to the standard state; inZoomIn: back to the user state. The
// whole content is erased and becomes the update region.
void ZoomWindow(WindowRef window, SInt16 part, bool front);

// Disposes of every window and paints the empty desktop: the start of a
// run, or of a test.
void InitWindows();
// After ResizeScreen: every window keeps its place, except that a screen
// grown narrower or shorter moves each window whose title bar (a window
// without one: its frame) no longer lies wholly on the desktop left and up,
// so that the whole window lies on the desktop where it fits and else its
// top-left corner does: it can always be reached and dragged. A moved
// window is drawn whole. What of a window became visible is painted
// and added to its update region, frames that changed are drawn again and
// the new desktop is painted.
void ScreenResized();

}  // namespace plat
