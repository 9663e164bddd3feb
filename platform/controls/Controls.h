#pragma once
// Controls: push buttons, check boxes, radio buttons, scroll bars and popup
// buttons, drawn by the layer in one plain look. A control belongs to an
// owner port and lies at a rectangle in that port's local coordinates.
//
// Drawing: Draw1Control draws into the current port (a window's port, an
// off-screen world or a print port alike), at the control's rectangle in
// that port's coordinates. Calls that change what a visible control shows
// (value, title, hilite, show, hide, move, size) redraw it in its owner port
// at once, unless drawing is held (HideControlDrawing): then only the state
// changes, and neither pixels nor the owner's update region are touched.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/GrafPort.h"
#include "platform/types.h"

namespace plat {

// Control definitions (procIDs). Adding useWFont draws the title in the
// owner port's text font and size instead of the system font.
enum : SInt16 {
  pushButProc = 0,
  checkBoxProc = 1,
  radioButProc = 2,
  useWFont = 8,
  scrollBarProc = 16,
  popupMenuProc = 1008,
};

// Parts answered by hit testing and tracking. Parts above 128 are
// indicators: dragging one sets the value from where it is let go.
using ControlPartCode = SInt16;
enum : ControlPartCode {
  kControlNoPart = 0,
  kControlMenuPart = 2,  // a popup button's box
  inButton = 10,
  inCheckBox = 11,
  inUpButton = 20,
  inDownButton = 21,
  inPageUp = 22,
  inPageDown = 23,
  inThumb = 129,
};

// Hilite states: 0 active, 1–253 that part drawn pressed, 255 inactive.
enum : SInt16 {
  kControlActive = 0,
  kControlInactivePart = 255,
};

// Size variants of a control's look (a popup button's height follows them).
enum ControlSize : SInt16 {
  kControlSizeNormal = 0,
  kControlSizeSmall = 1,
  kControlSizeMini = 3,
};

// Interface measurements the framework sizes controls by.
using ThemeMetric = UInt32;
enum : ThemeMetric {
  kThemeMetricScrollBarWidth = 0,
  kThemeMetricPopupButtonHeight = 30,
  kThemeMetricSmallPopupButtonHeight = 31,
  kThemeMetricMiniPopupButtonHeight = 96,
};
// noErr and the measurement in pixels; paramErr for a metric the layer lacks.
OSStatus GetThemeMetric(ThemeMetric metric, SInt32* value);

// The menu id of a popup button that has no menu yet.
constexpr SInt16 kNoPopupMenu = -12345;

struct ControlRecord;
using ControlRef = ControlRecord*;
using ControlHandle = ControlRecord*;
// Called while the mouse is held in an arrow, page area or button part.
using ControlActionProc = std::function<void(ControlRef control, ControlPartCode part)>;
// A reference constant: the framework keeps the owning object here.
using SRefCon = std::intptr_t;

// The fields of a control resource ("CNTL"), as its JSON entry names them:
//   { "bounds": [top, left, bottom, right], "value": 0, "visible": true,
//     "max": 0, "min": 0, "procID": 16, "refCon": 0, "title": "" }
struct ControlTemplate {
  Rect bounds;
  SInt16 value = 0;
  bool visible = true;
  SInt16 max = 0;
  SInt16 min = 0;
  SInt16 procID = pushButProc;
  SInt32 refCon = 0;
  std::string title;  // UTF-8, at most 255 bytes
};
// noErr and the template; resNotFound when missing, paramErr when the bounds
// or the procID is missing or any field is of the wrong kind or range.
OSErr GetControlTemplate(SInt16 resID, ControlTemplate* out);

// A new control in `owner`, drawn at once when visible. The value is
// clamped to the range; a maximum below the minimum is raised to it. Null
// (and paramErr from ControlError) for a null owner or an unknown procID.
ControlRef NewControl(GrafPtr owner, const Rect* bounds, ConstStringPtr title, bool visible, SInt16 value,
                      SInt16 min, SInt16 max, SInt16 procID, SRefCon refCon);
ControlRef NewControlFromTemplate(GrafPtr owner, const ControlTemplate& tmpl);
// From control resource `resID`; null when the resource is missing or bad
// (ControlError says which).
ControlRef GetNewControl(SInt16 resID, GrafPtr owner);
// A popup button with no title of its own: value 0, minimum 0, maximum 0
// until the owner sets them from its menu.
OSStatus CreatePopupButtonControl(GrafPtr owner, const Rect* bounds, SInt16 menuID, bool visible,
                                  ControlRef* out);
// Forgets the control without drawing: its owner may already be going away.
void DisposeControl(ControlRef control);
// Disposes of every control of a port; call it before the port goes away,
// since controls are found by their owner port.
void KillControls(GrafPtr owner);
OSErr ControlError();

GrafPtr GetControlOwner(ControlRef control);
SInt16 GetControlProcID(ControlRef control);
Rect GetControlBounds(ControlRef control);
void GetControlBounds(ControlRef control, Rect* bounds);
// What the control paints: its bounds, and around a window's default button
// the ring as well, so a caller that leaves the control to the next update
// clears or draws all of it.
Rect GetControlPaintedBounds(ControlRef control);
// The owner's controls, first made first.
std::vector<ControlRef> GetPortControls(GrafPtr owner);

void SetControlTitle(ControlRef control, ConstStringPtr title);
void GetControlTitle(ControlRef control, Str255 title);

// Values are 16-bit; every setter keeps minimum <= value <= maximum.
void SetControlValue(ControlRef control, SInt16 value);
SInt16 GetControlValue(ControlRef control);
void SetControlMinimum(ControlRef control, SInt16 min);
SInt16 GetControlMinimum(ControlRef control);
void SetControlMaximum(ControlRef control, SInt16 max);
SInt16 GetControlMaximum(ControlRef control);

void SetControlReference(ControlRef control, SRefCon refCon);
SRefCon GetControlReference(ControlRef control);
void SetControlAction(ControlRef control, ControlActionProc action);

void HiliteControl(ControlRef control, SInt16 hiliteState);
SInt16 GetControlHilite(ControlRef control);
void ActivateControl(ControlRef control);    // hilite 0
void DeactivateControl(ControlRef control);  // hilite 255: drawn dimmed, never hit
bool IsControlActive(ControlRef control);

// Hiding erases the control's place (its default ring too) and adds it to
// the owner's update region, so what lies beneath is drawn again.
void ShowControl(ControlRef control);
void HideControl(ControlRef control);
bool IsControlVisible(ControlRef control);

// Moves the top-left to (h, v), or sizes the control. A visible control is
// erased and invalidated at its old place and drawn at its new one.
void MoveControl(ControlRef control, SInt16 h, SInt16 v);
void SizeControl(ControlRef control, SInt16 width, SInt16 height);

void SetControlSize(ControlRef control, ControlSize size);
ControlSize GetControlSize(ControlRef control);

// The default button of a port is drawn with a ring 3 pixels outside its
// rectangle; at most one control of a port is the default. Null clears it.
void SetWindowDefaultButton(GrafPtr owner, ControlRef control);
ControlRef GetWindowDefaultButton(GrafPtr owner);

// A popup button's menu and how its current item's text is found: the
// value is the item number, and the source answers the text of (menu, item).
void SetControlPopupMenuID(ControlRef control, SInt16 menuID);
SInt16 GetControlPopupMenuID(ControlRef control);
using PopupMenuTextSource = std::function<bool(SInt16 menuID, SInt16 item, std::string* text)>;
void SetPopupMenuTextSource(PopupMenuTextSource source);

// Drawing. Draw1Control draws into the current port, or the owner when no
// port is current; DrawControls draws a port's visible controls into it.
void Draw1Control(ControlRef control);
void DrawControls(GrafPtr owner);

// While held (the calls nest), changes draw nothing and leave every update
// region alone: the controls' stand-in for drawing with the pen hidden.
void HideControlDrawing();
void ShowControlDrawing();
class StControlDrawingHidden {
 public:
  StControlDrawingHidden() { HideControlDrawing(); }
  ~StControlDrawingHidden() { ShowControlDrawing(); }
  StControlDrawingHidden(const StControlDrawingHidden&) = delete;
  StControlDrawingHidden& operator=(const StControlDrawingHidden&) = delete;
};

// Hit testing, `where` in the owner's local coordinates. A hidden or
// inactive control answers no part.
ControlPartCode TestControl(ControlRef control, Point where);
// The topmost visible, active control of `owner` under `where`.
ControlPartCode FindControl(Point where, GrafPtr owner, ControlRef* control);

// Follows the mouse from a press at `start` (local) until the button goes
// up, polling the live mouse. Arrows, page areas and buttons: drawn pressed
// while the mouse is in the part, and `action` (else the control's own) is
// called once at the press and after every poll that finds the button down
// and the mouse in the part; answers the part when let go inside it, else
// 0. Indicators: the thumb follows the mouse along the track, no action is
// called, and when let go the value is set from the thumb's place; answers
// the part.
ControlPartCode TrackControl(ControlRef control, Point start, ControlActionProc action = nullptr);

}  // namespace plat
