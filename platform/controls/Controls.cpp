/*
 * Keeps the controls of each port in creation order and carries out their whole life: making,
 * changing, drawing, hit testing, tracking and disposal. The creation calls end in MakeControl,
 * which checks, lists and draws the new record. Setters change the record first and then go
 * through Redraw or EraseAndInval, both of which reach the owner port through InOwner, where held
 * drawing is dropped. Scroll bars have one geometry, GetBarGeometry, which hit testing and thumb
 * dragging both read, so the parts agree. Records are raw pointers owned by the port lists, and a
 * port's controls must be disposed of before the port goes.
 */
#include "platform/controls/Controls.h"

#include <algorithm>
#include <limits>
#include <map>

#include "platform/controls/Controls_p.h"
#include "platform/draw/Region.h"
#include "platform/draw/Shapes.h"
#include "platform/events/Events.h"
#include "platform/resources/Resource.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace plat {
namespace {

constexpr OSType kControlResType = FourCC("CNTL");

// Each port's controls in the order they were made; the last is topmost.
std::map<GrafPtr, std::vector<ControlRef>> gControls;
// A port without a default button has no entry. DisposeControl drops the entry along with the
// control, so no lookup here meets a deleted record.
std::map<GrafPtr, ControlRef> gDefaults;
PopupMenuTextSource gPopupSource;
// A count and not a flag, so that an inner hold ending does not release an outer one.
int gDrawingHeld = 0;
// Set by the creation calls, to noErr on success as well; reading it through ControlError does not
// clear it.
OSErr gControlErr = noErr;

bool KnownProcID(SInt16 procID) {
  // Only the three button kinds accept the font bit: 9 becomes 1, a check box. 24 becomes 16,
  // matches no case, and then fails the exact comparison with scrollBarProc.
  switch (procID & ~useWFont) {
    case pushButProc:
    case checkBoxProc:
    case radioButProc:
      return true;
    default:
      return procID == scrollBarProc || procID == popupMenuProc;
  }
}


Rect Outset(Rect r, int by) {
  return {Clamp16(r.top - by), Clamp16(r.left - by), Clamp16(r.bottom + by), Clamp16(r.right + by)};
}

// Runs `draw` with the owner port current, then puts the caller's port back.
template <typename F>
void InOwner(const ControlRecord& c, F draw) {
  // Drawing dropped here is not replayed when the hold ends, so whoever holds it must redraw
  // afterwards, as CreatePopupButtonControl does.
  if (gDrawingHeld > 0 || !c.owner) return;
  GrafPtr saved = GetPort();
  SetPort(c.owner);
  draw();
  SetPort(saved);
}

void Redraw(const ControlRecord& c) {
  if (c.visible) InOwner(c, [&] { DrawControlNow(c); });
}

// The answer depends on gDefaults at the moment of the call, so a ring can be erased only while
// its button is still listed as the default.
Rect PaintedRect(const ControlRecord& c) { return IsDefaultButton(c) ? Outset(c.rect, kDefaultRingOutset) : c.rect; }

// Clears the control's place and has what lies beneath drawn again.
void EraseAndInval(const ControlRecord& c) {
  InOwner(c, [&] {
    const Rect r = PaintedRect(c);
    EraseRect(&r);
    InvalRect(&r);
  });
}

// Keeps min <= max and the value between them.
void Normalise(ControlRecord& c) {
  // The maximum is raised first because std::clamp needs its low bound not above its high one.
  // With minimum 5, maximum 2 and value 9, the maximum becomes 5 and so does the value.
  if (c.max < c.min) c.max = c.min;
  c.value = std::clamp(c.value, c.min, c.max);
}

void SetValueFields(ControlRef c, SInt16 value, SInt16 min, SInt16 max) {
  const SInt16 oldValue = c->value, oldMin = c->min, oldMax = c->max;
  c->value = value;
  c->min = min;
  c->max = max;
  Normalise(*c);
  // Compared after normalising, so a request that is clamped back to the present state draws
  // nothing: setting 50 on a control already at its maximum of 10 causes no redraw.
  if (c->value != oldValue || c->min != oldMin || c->max != oldMax) Redraw(*c);
}

int Along(const BarGeometry& g, Point p) { return g.vertical ? p.v : p.h; }

Point ToLocal(Point global, const Rect& bitBounds) {
  // The bounds' top-left holds the local coordinates of the global origin. With a top of -40,
  // global v 100 is local 60.
  return {Clamp16(global.v + bitBounds.top), Clamp16(global.h + bitBounds.left)};
}

ControlPartCode TrackThumb(ControlRef c, Point start, const Rect& bitBounds) {
  const BarGeometry g = GetBarGeometry(*c);
  const int trackStart = g.vertical ? g.track.top : g.track.left;
  const int thumbStart = g.vertical ? g.thumb.top : g.thumb.left;
  // The distance from the thumb's start to the press is kept throughout, so the thumb does not
  // jump to the mouse. With the track at 16, the thumb at 50 and a press at 54, grab is 4; moving
  // to 74 gives offset 74 - 4 - 16 = 54.
  const int grab = Along(g, start) - thumbStart;
  auto offsetAt = [&](Point local) { return std::clamp(Along(g, local) - grab - trackStart, 0, g.travel); };
  const int startOffset = thumbStart - trackStart;
  int offset = startOffset;
  Point where;
  while (StillDown()) {
    GetGlobalMouse(&where);
    const int now = offsetAt(ToLocal(where, bitBounds));
    if (now != offset) {
      offset = now;
      // The value stays as it was during the drag; GetBarGeometry places the thumb from dragThumb
      // instead.
      c->dragThumb = offset;
      Redraw(*c);
    }
  }
  // Read once more after the release, so movement since the last poll still counts.
  GetGlobalMouse(&where);
  offset = offsetAt(ToLocal(where, bitBounds));
  // Back to -1 before the final redraw, or the thumb would stay at the dragged pixel instead of
  // the value's own place.
  c->dragThumb = -1;
  // A thumb let go where it was keeps its value: on a long range a thumb
  // pixel stands for many values, and reading one back would move it.
  const SInt16 value = offset == startOffset ? c->value : ValueForThumbOffset(*c, g, offset);
  // SetControlValue draws only on a change, so an unchanged value needs its own redraw to put the
  // thumb back in line with it.
  if (value != c->value) SetControlValue(c, value);
  else Redraw(*c);
  return inThumb;
}

}  // namespace

ControlKind KindOf(SInt16 procID) {
  if (procID == scrollBarProc) return ControlKind::scrollBar;
  if (procID == popupMenuProc) return ControlKind::popup;
  // The exact comparisons come first because those two kinds take no font bit. Anything unknown
  // falls to button, but MakeControl lets no such procID into a record.
  switch (procID & ~useWFont) {
    case checkBoxProc:
      return ControlKind::checkBox;
    case radioButProc:
      return ControlKind::radio;
    default:
      return ControlKind::button;
  }
}

bool UsesWindowFont(SInt16 procID) {
  return procID != scrollBarProc && procID != popupMenuProc && (procID & useWFont) != 0;
}

bool IsDefaultButton(const ControlRecord& c) {
  const auto it = gDefaults.find(c.owner);
  return it != gDefaults.end() && it->second == &c;
}

// Lays the parts out along the longer side and places the thumb by value. A bar 16 wide and 200
// high has 16-pixel arrows, a track from 16 to 184 and a travel of 168 - 16 = 152. Value 50 in 0
// to 100 gives offset (50 * 152 + 50) / 100 = 76, so the thumb spans 92 to 108 from the top.
BarGeometry GetBarGeometry(const ControlRecord& c) {
  BarGeometry g;
  const Rect r = c.rect;
  g.vertical = r.Height() > r.Width();
  const int thickness = g.vertical ? r.Width() : r.Height();
  const int length = g.vertical ? r.Height() : r.Width();
  // Arrows are square until the bar is too short for two of them, then they share its length: at
  // thickness 16 and length 20 each gets 10 and the track is empty.
  const int arrow = std::max(0, std::min(thickness, length / 2));
  auto span = [&](int from, int to) {
    return g.vertical ? Rect{Clamp16(r.top + from), r.left, Clamp16(r.top + to), r.right}
                      : Rect{r.top, Clamp16(r.left + from), r.bottom, Clamp16(r.left + to)};
  };
  g.up = span(0, arrow);
  g.down = span(length - arrow, length);
  g.track = span(arrow, length - arrow);
  const int trackLength = length - 2 * arrow;
  g.thumbLength = thickness;
  // With no range to move through, or no room on the track, the thumb stays empty and travel stays
  // 0. TestControl and ValueForThumbOffset rely on both.
  if (c.max > c.min && trackLength >= g.thumbLength && g.thumbLength > 0) {
    g.travel = trackLength - g.thumbLength;
    int offset = c.dragThumb;
    if (offset < 0) {
      const long range = long(c.max) - c.min;
      // Adding half the range rounds to the nearest pixel. The range is above zero here, so the
      // division is defined.
      offset = int((long(c.value - c.min) * g.travel + range / 2) / range);
    }
    offset = std::clamp(offset, 0, g.travel);
    g.thumb = span(arrow + offset, arrow + offset + g.thumbLength);
  }
  return g;
}

// The inverse of the thumb placement in GetBarGeometry, rounded to the nearest value. With travel
// 152 and a range of 0 to 1000, offset 76 gives 500 and offset 77 gives 507, so values in between
// cannot be reached by dragging.
SInt16 ValueForThumbOffset(const ControlRecord& c, const BarGeometry& g, int offset) {
  // No travel means nothing to divide by, and the value is kept.
  if (g.travel <= 0) return c.value;
  offset = std::clamp(offset, 0, g.travel);
  const long range = long(c.max) - c.min;
  return Clamp16(c.min + (long(offset) * range + g.travel / 2) / g.travel);
}

OSStatus GetThemeMetric(ThemeMetric metric, SInt32* value) {
  SInt32 v = 0;
  switch (metric) {
    case kThemeMetricScrollBarWidth:
      v = 16;
      break;
    case kThemeMetricPopupButtonHeight:
      v = 20;
      break;
    case kThemeMetricSmallPopupButtonHeight:
      v = 17;
      break;
    case kThemeMetricMiniPopupButtonHeight:
      v = 15;
      break;
    default:
      return paramErr;
  }
  // A null pointer is allowed and merely asks whether the metric is known; on paramErr the
  // caller's number is left alone.
  if (value) *value = v;
  return noErr;
}

// Fills a local template and hands it over only at the end, so a failure leaves the caller's one
// untouched. A null `out` just checks the resource.
OSErr GetControlTemplate(SInt16 resID, ControlTemplate* out) {
  const Resource* res = GetResource(kControlResType, resID);
  if (!res) return resNotFound;
  const nlohmann::json& d = res->data;
  if (!d.is_object()) return paramErr;
  auto int16 = [](const nlohmann::json& j, SInt16* to) {
    if (!j.is_number_integer()) return false;
    // Read wide and checked before narrowing, so 40000 is refused instead of wrapping to a
    // negative number.
    const auto n = j.get<long long>();
    if (n < std::numeric_limits<SInt16>::min() || n > std::numeric_limits<SInt16>::max()) return false;
    *to = SInt16(n);
    return true;
  };
  ControlTemplate t;
  const auto bounds = d.find("bounds");
  const auto procID = d.find("procID");
  if (bounds == d.end() || !bounds->is_array() || bounds->size() != 4) return paramErr;
  if (!int16((*bounds)[0], &t.bounds.top) || !int16((*bounds)[1], &t.bounds.left) ||
      !int16((*bounds)[2], &t.bounds.bottom) || !int16((*bounds)[3], &t.bounds.right))
    return paramErr;
  if (procID == d.end() || !int16(*procID, &t.procID)) return paramErr;
  const std::pair<const char*, SInt16*> numbers[] = {{"value", &t.value}, {"max", &t.max}, {"min", &t.min}};
  // These fields are optional: an absent one keeps the template's default, while one present with
  // a bad value fails the whole template.
  for (auto [name, field] : numbers) {
    const auto it = d.find(name);
    if (it != d.end() && !int16(*it, field)) return paramErr;
  }
  if (const auto it = d.find("visible"); it != d.end()) {
    if (!it->is_boolean()) return paramErr;
    t.visible = it->get<bool>();
  }
  if (const auto it = d.find("refCon"); it != d.end()) {
    if (!it->is_number_integer()) return paramErr;
    t.refCon = SInt32(it->get<long long>());
  }
  if (const auto it = d.find("title"); it != d.end()) {
    if (!it->is_string()) return paramErr;
    t.title = std::string(Utf8Cut(it->get_ref<const std::string&>(), 255));
  }
  if (out) *out = std::move(t);
  return noErr;
}

namespace {

// The common end of the creation calls. Arguments are checked before anything is allocated, and
// the record is normalised and listed before it is first drawn.
ControlRef MakeControl(GrafPtr owner, const Rect& bounds, std::string_view title, bool visible, SInt16 value,
                       SInt16 min, SInt16 max, SInt16 procID, SRefCon refCon) {
  if (!owner || !KnownProcID(procID)) {
    gControlErr = paramErr;
    return nullptr;
  }
  auto* c = new ControlRecord();
  c->owner = owner;
  c->rect = bounds;
  c->procID = procID;
  // 255 bytes is the most a Pascal string's length byte can count, and GetControlTitle hands the
  // title back in that form.
  c->title = std::string(Utf8Cut(title, 255));
  c->value = value;
  c->min = min;
  c->max = max;
  c->refCon = refCon;
  c->visible = visible;
  Normalise(*c);
  // The list takes ownership until DisposeControl. Being added last makes the control topmost for
  // FindControl.
  gControls[owner].push_back(c);
  gControlErr = noErr;
  Redraw(*c);
  return c;
}

}  // namespace

ControlRef NewControl(GrafPtr owner, const Rect* bounds, ConstStringPtr title, bool visible, SInt16 value,
                      SInt16 min, SInt16 max, SInt16 procID, SRefCon refCon) {
  if (!bounds) {
    gControlErr = paramErr;
    return nullptr;
  }
  return MakeControl(owner, *bounds, title ? PStringView(title) : std::string_view(), visible, value, min, max,
                     procID, refCon);
}

ControlRef NewControlFromTemplate(GrafPtr owner, const ControlTemplate& t) {
  return MakeControl(owner, t.bounds, t.title, t.visible, t.value, t.min, t.max, t.procID, t.refCon);
}

ControlRef GetNewControl(SInt16 resID, GrafPtr owner) {
  ControlTemplate t;
  // The template's error is kept for ControlError, so a missing resource can be told from a
  // malformed one.
  if (OSErr err = GetControlTemplate(resID, &t); err != noErr) {
    gControlErr = err;
    return nullptr;
  }
  return NewControlFromTemplate(owner, t);
}

OSStatus CreatePopupButtonControl(GrafPtr owner, const Rect* bounds, SInt16 menuID, bool visible, ControlRef* out) {
  if (!out) return paramErr;
  *out = nullptr;
  if (!bounds) return paramErr;
  ControlRef c;
  {
    // Drawn once, after the menu is set.
    StControlDrawingHidden hold;
    // Made while drawing is held, so MakeControl's own redraw is dropped. The hold must end before
    // the Redraw below, or that one would be dropped too; the early return releases it as well.
    c = MakeControl(owner, *bounds, {}, visible, 0, 0, 0, popupMenuProc, 0);
    if (!c) return gControlErr;
    c->menuID = menuID;
  }
  Redraw(*c);
  *out = c;
  return noErr;
}

void DisposeControl(ControlRef control) {
  if (!control) return;
  auto it = gControls.find(control->owner);
  if (it != gControls.end()) {
    std::erase(it->second, control);
    if (it->second.empty()) gControls.erase(it);
  }
  // Both maps are cleared of the control before the delete, since these lookups still read its
  // owner.
  if (auto d = gDefaults.find(control->owner); d != gDefaults.end() && d->second == control) gDefaults.erase(d);
  delete control;
}

void KillControls(GrafPtr owner) {
  const auto it = gControls.find(owner);
  if (it == gControls.end()) return;
  // A copy, because DisposeControl shrinks the list and finally erases the map entry that `it`
  // points to.
  const std::vector<ControlRef> all = it->second;
  for (ControlRef c : all) DisposeControl(c);
}

OSErr ControlError() { return gControlErr; }

GrafPtr GetControlOwner(ControlRef control) { return control ? control->owner : nullptr; }
SInt16 GetControlProcID(ControlRef control) { return control ? control->procID : 0; }
Rect GetControlBounds(ControlRef control) { return control ? control->rect : Rect{}; }
void GetControlBounds(ControlRef control, Rect* bounds) {
  if (bounds) *bounds = GetControlBounds(control);
}
Rect GetControlPaintedBounds(ControlRef control) { return control ? PaintedRect(*control) : Rect{}; }

// Answers a copy, so the caller may add or dispose of controls while walking it; pointers to
// disposed controls in the copy are then stale.
std::vector<ControlRef> GetPortControls(GrafPtr owner) {
  const auto it = gControls.find(owner);
  return it == gControls.end() ? std::vector<ControlRef>{} : it->second;
}

void SetControlTitle(ControlRef control, ConstStringPtr title) {
  if (!control) return;
  control->title = std::string(title ? PStringView(title) : std::string_view());
  Redraw(*control);
}

void GetControlTitle(ControlRef control, Str255 title) {
  if (title) SetPString(title, control ? control->title : std::string());
}

void SetControlValue(ControlRef c, SInt16 value) {
  if (c) SetValueFields(c, value, c->min, c->max);
}
SInt16 GetControlValue(ControlRef c) { return c ? c->value : 0; }

void SetControlMinimum(ControlRef c, SInt16 min) {
  // A minimum above the maximum takes the maximum and value with it: minimum 20 on a range of 0 to
  // 10 gives 20 to 20 and value 20.
  if (c) SetValueFields(c, c->value, min, std::max(min, c->max));
}
SInt16 GetControlMinimum(ControlRef c) { return c ? c->min : 0; }

void SetControlMaximum(ControlRef c, SInt16 max) {
  // A maximum below the minimum ends up equal to it: -5 on a range of 0 to 10 gives 0 to 0.
  if (c) SetValueFields(c, c->value, c->min, max);
}
SInt16 GetControlMaximum(ControlRef c) { return c ? c->max : 0; }

void SetControlReference(ControlRef c, SRefCon refCon) {
  if (c) c->refCon = refCon;
}
SRefCon GetControlReference(ControlRef c) { return c ? c->refCon : 0; }

void SetControlAction(ControlRef c, ControlActionProc action) {
  if (c) c->action = std::move(action);
}

void HiliteControl(ControlRef c, SInt16 hiliteState) {
  // TrackControl calls this on each poll, so drawing only on a change keeps a held button from
  // being redrawn continually.
  if (!c || c->hilite == hiliteState) return;
  c->hilite = hiliteState;
  Redraw(*c);
}
SInt16 GetControlHilite(ControlRef c) { return c ? c->hilite : 0; }
void ActivateControl(ControlRef c) { HiliteControl(c, kControlActive); }
void DeactivateControl(ControlRef c) { HiliteControl(c, kControlInactivePart); }
bool IsControlActive(ControlRef c) { return c && c->hilite != kControlInactivePart; }

void ShowControl(ControlRef c) {
  if (!c || c->visible) return;
  c->visible = true;
  Redraw(*c);
}

void HideControl(ControlRef c) {
  if (!c || !c->visible) return;
  c->visible = false;
  EraseAndInval(*c);
}

bool IsControlVisible(ControlRef c) { return c && c->visible; }

namespace {

void PlaceControl(ControlRef c, Rect r) {
  if (r == c->rect) return;
  // Must come before the new rectangle is stored, since the area to erase is worked out from
  // c->rect.
  if (c->visible) EraseAndInval(*c);
  c->rect = r;
  Redraw(*c);
}

}  // namespace

void MoveControl(ControlRef c, SInt16 h, SInt16 v) {
  if (!c) return;
  const Rect r = c->rect;
  // The size is kept: a control 80 wide and 20 high moved to h 100, v 50 gets top 50, left 100,
  // bottom 70, right 180.
  PlaceControl(c, {v, h, Clamp16(long(v) + r.Height()), Clamp16(long(h) + r.Width())});
}

void SizeControl(ControlRef c, SInt16 width, SInt16 height) {
  if (!c) return;
  const Rect r = c->rect;
  // The top-left stays put, and a negative width or height counts as 0, so the rectangle cannot
  // turn inside out.
  PlaceControl(c, {r.top, r.left, Clamp16(long(r.top) + std::max<SInt16>(0, height)),
                   Clamp16(long(r.left) + std::max<SInt16>(0, width))});
}

void SetControlSize(ControlRef c, ControlSize size) {
  if (!c || c->size == size) return;
  c->size = size;
  Redraw(*c);
}
ControlSize GetControlSize(ControlRef c) { return c ? c->size : kControlSizeNormal; }

void SetWindowDefaultButton(GrafPtr owner, ControlRef control) {
  // A control of another port is refused: IsDefaultButton looks up by the control's own owner and
  // would never find it.
  if (!owner || (control && control->owner != owner)) return;
  const ControlRef old = GetWindowDefaultButton(owner);
  if (old == control) return;
  if (old) {
    // The ring lies outside the button: clear it with the button's old look.
    EraseAndInval(*old);
    // The entry goes between the erase, which needs it to cover the ring, and the redraw, which
    // must show a plain button.
    gDefaults.erase(owner);
    Redraw(*old);
  }
  if (control) {
    gDefaults[owner] = control;
    Redraw(*control);
  }
}

ControlRef GetWindowDefaultButton(GrafPtr owner) {
  const auto it = gDefaults.find(owner);
  return it == gDefaults.end() ? nullptr : it->second;
}

void SetControlPopupMenuID(ControlRef c, SInt16 menuID) {
  if (!c) return;
  c->menuID = menuID;
  Redraw(*c);
}
SInt16 GetControlPopupMenuID(ControlRef c) { return c ? c->menuID : 0; }

void SetPopupMenuTextSource(PopupMenuTextSource source) { gPopupSource = std::move(source); }

bool PopupItemText(SInt16 menuID, SInt16 item, std::string* text) {
  // Calling an empty std::function throws, so without a source the answer is simply false.
  return gPopupSource && gPopupSource(menuID, item, text);
}

void Draw1Control(ControlRef c) {
  if (!c || !c->visible) return;
  // The hold count is not consulted here or in DrawControls; it silences only drawing that goes
  // through InOwner.
  if (GetPort()) {
    DrawControlNow(*c);
    return;
  }
  SetPort(c->owner);
  DrawControlNow(*c);
  SetPort(nullptr);
}

void DrawControls(GrafPtr owner) {
  if (!owner) return;
  GrafPtr saved = GetPort();
  SetPort(owner);
  // Creation order puts later controls over earlier ones, matching FindControl, which searches
  // from the back.
  for (ControlRef c : GetPortControls(owner))
    if (c->visible) DrawControlNow(*c);
  SetPort(saved);
}

void HideControlDrawing() { ++gDrawingHeld; }
void ShowControlDrawing() {
  // A surplus call is ignored; a negative count would make the next hold ineffective.
  if (gDrawingHeld > 0) --gDrawingHeld;
}

ControlPartCode TestControl(ControlRef c, Point where) {
  // A null control also answers no part, which TrackControl relies on before it reads the owner.
  if (!c || !c->visible || c->hilite == kControlInactivePart || !c->rect.Contains(where)) return kControlNoPart;
  switch (KindOf(c->procID)) {
    case ControlKind::button:
      return inButton;
    case ControlKind::checkBox:
    case ControlKind::radio:
      return inCheckBox;
    case ControlKind::popup:
      return kControlMenuPart;
    case ControlKind::scrollBar:
      break;
  }
  const BarGeometry g = GetBarGeometry(*c);
  if (g.up.Contains(where)) return inUpButton;
  if (g.down.Contains(where)) return inDownButton;
  // Without a thumb the track is dead, but the arrows tested above still answer.
  if (g.thumb.Empty() || !g.track.Contains(where)) return kControlNoPart;
  if (g.thumb.Contains(where)) return inThumb;
  // With a vertical thumb from 92 to 108, a press at 40 pages up and one at 150 pages down.
  return Along(g, where) < (g.vertical ? g.thumb.top : g.thumb.left) ? inPageUp : inPageDown;
}

ControlPartCode FindControl(Point where, GrafPtr owner, ControlRef* control) {
  if (control) *control = nullptr;
  const auto it = gControls.find(owner);
  if (it == gControls.end()) return kControlNoPart;
  for (auto c = it->second.rbegin(); c != it->second.rend(); ++c) {
    // No part is 0, so a hidden or inactive control is passed over and one beneath it can be hit.
    if (const ControlPartCode part = TestControl(*c, where)) {
      if (control) *control = *c;
      return part;
    }
  }
  return kControlNoPart;
}

ControlPartCode TrackControl(ControlRef c, Point start, ControlActionProc action) {
  const ControlPartCode part = TestControl(c, start);
  if (part == kControlNoPart) return kControlNoPart;
  // The mouse is read in the owner's coordinates as they were at the press:
  // an action procedure may move the port's origin while it scrolls.
  const Rect bitBounds = c->owner->portBits.bounds;
  // Indicators leave here, so neither the pressed look nor the action applies to them.
  if (part > 128) return TrackThumb(c, start, bitBounds);

  const ControlActionProc& act = action ? action : c->action;
  // Drawn pressed before the first action, so the press shows even if the action takes long. The
  // action must not dispose of the control, which is used until the end of tracking.
  HiliteControl(c, part);
  if (act) act(c, part);
  Point where;
  while (StillDown()) {
    GetGlobalMouse(&where);
    // The geometry is worked out afresh on each poll. When paging brings the thumb under the
    // mouse, the part becomes inThumb and the action stops repeating.
    const bool inside = TestControl(c, ToLocal(where, bitBounds)) == part;
    HiliteControl(c, inside ? part : ControlPartCode(kControlActive));
    if (inside && act) act(c, part);
  }
  GetGlobalMouse(&where);
  // The place of release decides the answer, not the last poll: letting go outside the part
  // cancels the press.
  const bool inside = TestControl(c, ToLocal(where, bitBounds)) == part;
  HiliteControl(c, kControlActive);
  return inside ? part : ControlPartCode(kControlNoPart);
}

}  // namespace plat
