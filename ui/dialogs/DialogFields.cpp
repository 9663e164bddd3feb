/*
 * Finds dialog fields by id, reads and fills them, and rearranges or redraws the panes around
 * them. The by-id functions go through FindField, which starts in the item panorama when the
 * window has one, and then ask GetBasedOn for the field type they need. ResizeMsgWindow measures a
 * message field, resizes window and field, and leaves the panes below to ShiftSubPanes. The
 * highlight functions share one saved drawing state, gHilite, so SetHiliteTextMode must be
 * followed by ReSetHiliteMode while the same port is current.
 */
#include "ui/dialogs/DialogFields.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/app/CDirector.h"
#include "framework/core/CBureaucrat.h"
#include "framework/core/EventHelpers.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "framework/windows/CWindow.h"
#include "platform/draw/Draw.h"
#include "platform/draw/DrawTypes.h"
#include "platform/draw/GrafPort.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/windows/Screens.h"
#include "framework/views/ViewServices.h"
#include "ui/PaneServices.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/CSingleCharFld.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CEditText.h"
#include "ui/text/TextClassIds.h"

namespace {

// The window keeps this much of the screen's height free, so its title bar
// and the menu bar stay reachable.
constexpr long kScreenHeightReserve = 20;
constexpr short kTextModeCopy = 0;
constexpr short kTextModeOr = 1;
// A colour component below this counts as dark.
constexpr unsigned short kDarkComponent = 4096;
constexpr unsigned short kComponentShift = 32768;

// Null for a null root as well as for an unknown id, so callers need only one test.
CView* FindField(CView* root, short viewId) {
  CView* in = GetDlogView(root);
  return in ? in->FindViewByID(viewId) : nullptr;
}

// The static_cast relies on GetBasedOn having been asked for the matching class id; the two must
// be changed together.
CAbstractText* AsText(CView* view) {
  return view ? static_cast<CAbstractText*>(view->GetBasedOn(kClassCAbstractText)) : nullptr;
}

// Visits direct subviews only and skips those that are not panes; a caller that wants deeper
// levels must recurse itself, as ShiftSubPanes does.
void ForEachPane(CView* view, const std::function<void(CPane*)>& fn) {
  if (!view || !view->GetSubviews()) return;
  view->GetSubviews()->DoForEach([&fn](CView* sub) {
    if (auto* pane = sub ? static_cast<CPane*>(sub->GetBasedOn(kClassCPane)) : nullptr) fn(pane);
  });
}

// The highlight state saved by SetHiliteTextMode.
struct HiliteState {
  // The three values below count as a saved state only while this is true.
  bool on = false;
  RGBColor fore{};
  RGBColor back{};
  short mode = kTextModeOr;
};
HiliteState gHilite;

}  // namespace

CView* GetDlogView(CView* view) {
  if (!view) return nullptr;
  // A CDLOGExtra without a panorama falls through and is searched itself.
  if (auto* dlog = static_cast<CDLOGExtra*>(view->GetBasedOn(kClassCDLOGExtra)))
    if (CTEMPLFarm* farm = dlog->GetTemplPanorama()) return farm;
  return view;
}

void SetFieldVisible(CView* root, short viewId, bool visible) {
  if (CView* view = FindField(root, viewId)) view->SetVisible(visible);
}

CString GetFieldCString(CView* root, short viewId) {
  CAbstractText* text = AsText(FindField(root, viewId));
  if (!text) return CString();
  Handle h = text->GetTextHandle();
  if (!h || !*h) return CString();
  // The length comes from the handle's size, so the text needs no terminating zero.
  return CString(*h, plat::GetHandleSize(h));
}

void SetFieldContent(CView* root, short viewId, const char* text) {
  CView* view = FindField(root, viewId);
  if (!view) return;
  // A null text clears the field instead of reaching strlen.
  if (!text) text = "";
  if (CAbstractText* field = AsText(view)) {
    field->SetTextPtr(text, long(std::strlen(text)));
  } else if (auto* pane = static_cast<CTextPane*>(view->GetBasedOn(kClassCTextPane))) {
    pane->SetString(text);
  }
}

void SetFieldStrindx(CView* root, short viewId, short listId, short index) {
  std::string text;
  plat::GetIndString(text, listId, index);
  SetFieldContent(root, viewId, text.c_str());
}

void SetFieldReqd(CView* root, short viewId, bool required) {
  CView* view = FindField(root, viewId);
  if (auto* field = view ? static_cast<CDialogText*>(view->GetBasedOn(kClassCDialogText)) : nullptr)
    field->SetConstraints(required, 0x7FFFFFFF);
}

void LockFieldText(CView* root, short viewId, bool lock) {
  CView* view = FindField(root, viewId);
  if (auto* field = view ? static_cast<CDialogText*>(view->GetBasedOn(kClassCDialogText)) : nullptr)
    LockFieldText(field, lock);
}

plat::UInt32 GetFieldChar(CView* root, short viewId) {
  CView* view = FindField(root, viewId);
  auto* field = view ? static_cast<CSingleCharFld*>(view->GetBasedOn(kClassCSingleCharFld)) : nullptr;
  return field ? field->GetChar() : 0;
}

void SetFieldChar(CView* root, short viewId, plat::UInt32 c) {
  CView* view = FindField(root, viewId);
  if (auto* field = view ? static_cast<CSingleCharFld*>(view->GetBasedOn(kClassCSingleCharFld)) : nullptr)
    field->SetSingleChar(c);
}

// ---- fitting a message window ----

bool ResizeMsgWindow(CWindow* window, CEditText* field, bool growOnly, bool shiftFlag) {
  if (!window || !field) return false;
  // An empty field is still measured as one line, so the window keeps room for it.
  const long lines = std::max(1L, field->GetNumLines());
  LongRect frame;
  field->GetFrame(&frame);
  const long fieldHeight = frame.bottom - frame.top;
  // The difference between the height needed and the present one: a field 32 high whose lines need
  // 48 gives +16, and the window and the panes below use the same number.
  long change = field->GetHeight(1, lines) - fieldHeight;
  if (change == 0 || (growOnly && change < 0)) return false;

  LongRect interior;
  window->GetInterior(&interior);
  const long width = interior.right - interior.left;
  long newHeight = interior.bottom - interior.top + change;
  if (plat::GDHandle screen = plat::GetMainDevice()) {
    // On a screen 480 high the limit is 460. A window of 440 that wants 40 more would reach 480,
    // so change drops from 40 to 20 and the height becomes 460.
    const long limit = screen->gdRect.bottom - screen->gdRect.top - kScreenHeightReserve;
    if (newHeight > limit) {
      change -= newHeight - limit;
      newHeight = limit;
    }
  }
  // The cut above can use up the whole change, when the window already stands at the limit.
  if (change == 0) return false;
  // The window's own limits must not undo the fit.
  Rect limits = window->GetSizeRect();
  // In this rectangle top is the smallest height allowed and bottom the largest. Each is widened
  // only as far as the new height needs, and the widened limits stay with the window afterwards.
  if (newHeight < limits.top || newHeight > limits.bottom) {
    if (newHeight < limits.top) limits.top = short(std::max(1L, newHeight));
    if (newHeight > limits.bottom) limits.bottom = short(newHeight);
    window->SetSizeRect(&limits);
  }

  // The edge the panes below are measured from is the field's bottom
  // before it changes.
  long bottom = 0;
  // With shiftFlag the edge is taken in the enclosure's coordinates, otherwise in the window's.
  // ShiftSubPanes measures pane tops in the same system, so both choices must agree.
  CView* enclosure = field->GetEnclosure();
  if (shiftFlag) {
    long h = 0, v = 0;
    field->GetEnclPosition(&h, &v);
    bottom = v + fieldHeight;
  } else {
    Rect inWindow;
    field->FrameToWindR(&frame, &inWindow);
    bottom = inWindow.bottom;
  }

  window->ChangeSize(short(width), short(newHeight));
  // With less than one pixel of height left the field is hidden and keeps its old size.
  if (fieldHeight + change < 1) {
    field->Hide();
  } else {
    Rect delta{0, 0, short(change), 0};
    field->ChangeSize(&delta, false);
  }
  ShiftInfo info{bottom, change, field, shiftFlag ? enclosure : nullptr};
  // A field without an enclosure falls back to the whole window, and info.enclosure is then null,
  // so tops are compared in window coordinates.
  ShiftSubPanes(shiftFlag && enclosure ? enclosure : static_cast<CView*>(window), &info);
  ForEachPane(window, [](CPane* pane) { pane->Refresh(); });
  return true;
}

bool ResizeMsgWindow(CWindow* window, short viewId, bool growOnly, bool shiftFlag) {
  if (!window) return false;
  CView* view = window->FindViewByID(viewId);
  auto* field = view ? static_cast<CEditText*>(view->GetBasedOn(kClassCEditText)) : nullptr;
  return ResizeMsgWindow(window, field, growOnly, shiftFlag);
}

void ShiftPanesBelow(CWindow* window, long bottom, long change, CView* pane, bool shiftFlag) {
  if (!window || change == 0) return;
  // Without a pane or an enclosure the shift covers the whole window, even if shiftFlag is set.
  CView* enclosure = shiftFlag && pane ? pane->GetEnclosure() : nullptr;
  ShiftInfo info{bottom, change, pane, enclosure};
  ShiftSubPanes(enclosure ? enclosure : static_cast<CView*>(window), &info);
}

// Compares each pane's top with the old bottom edge and moves those at or below it. In window
// coordinates it also descends into panes that stay put, since something inside them may lie below
// the edge.
void ShiftSubPanes(CView* view, ShiftInfo* info) {
  if (!view || !info || !view->GetSubviews()) return;
  // A copy: moving a pane may reorder nothing, but a pane's own code may.
  std::vector<CPane*> panes;
  ForEachPane(view, [&panes](CPane* p) { panes.push_back(p); });
  for (CPane* pane : panes) {
    // The changed pane is skipped together with everything inside it.
    if (pane == info->pane) continue;
    long top = 0;
    if (info->enclosure) {
      long h = 0;
      pane->GetEnclPosition(&h, &top);
    } else {
      LongRect frame;
      pane->GetFrame(&frame);
      Rect inWindow;
      pane->FrameToWindR(&frame, &inWindow);
      top = inWindow.top;
    }
    // With bottom 60 and change 16, a pane whose top is 70 moves to 86 and one at 40 stays. A
    // moved pane carries its subpanes along, so descending into it would shift them twice.
    if (top >= info->bottom) {
      pane->Offset(0, info->change, false);
    } else if (!info->enclosure) {
      // Its subpanes did not move with it: look at them in turn.
      ShiftSubPanes(pane, info);
    }
  }
}

// ---- showing and hiding ----

void NiceShowHide(CPane* pane, bool show) {
  // Asking for the state the pane already has does nothing, so nothing is drawn or erased again.
  if (!pane || pane->IsVisible() == show) return;
  CView* enclosure = pane->GetEnclosure();
  if (!enclosure || !enclosure->ReallyVisible() || !pane->GetMacPort()) {
    // Nothing of it is on the screen: only the flag changes.
    if (show)
      pane->CView::Show();
    else
      pane->CView::Hide();
    return;
  }
  if (show) {
    pane->CView::Show();
    ForceDrawPane(pane);
    return;
  }
  LongRect frame;
  // The area is taken before the pane is hidden and the drawing state passes to the enclosure.
  pane->GetFrame(&frame);
  Rect inWindow;
  pane->FrameToWindR(&frame, &inWindow);
  pane->CView::Hide();
  // Erased in the enclosure's drawing state, so its background shows.
  enclosure->Prepare();
  auto* enclosingPane = static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane));
  Rect inPort = inWindow;
  if (enclosingPane) {
    // The area goes from window coordinates to the enclosure's frame and from there to its drawing
    // coordinates, because Prepare has just made those current. An enclosure that is not a pane
    // gets the window rectangle unchanged.
    LongRect r;
    enclosingPane->WindToFrameR(&inWindow, &r);
    enclosingPane->FrameToQDR(&r, &inPort);
  }
  plat::EraseRect(&inPort);
}

bool ViewContainsGopher(CView* view) {
  if (!view || !gGopher) return false;
  // Climbs from the target through its enclosures until it meets the view. A target that is not a
  // view, such as a director, ends the climb with false.
  for (CBureaucrat* b = gGopher; b;) {
    auto* v = dynamic_cast<CView*>(b);
    if (!v) return false;
    if (v == view) return true;
    b = v->GetEnclosure();
  }
  return false;
}

void ForgetEditDude(CPane* pane) {
  if (!pane) return;
  // The border is refreshed while the pane still exists, and the director's target is replaced
  // before the delete below. The caller's pointer is dead afterwards.
  pane->RefreshBorder();
  if (auto* window = dynamic_cast<CWindow*>(pane->GetWindow()))
    if (auto* director = dynamic_cast<CDirector*>(window->GetSupervisor()))
      if (director->GetGopher() == pane) director->SetGopher(director);
  delete pane;
}

// ---- highlighted text ----

void GetHiliteColour(CView* view, RGBColor* colour) {
  short depth = 1;
  const bool colourScreen = view && GetPaneScreenDepth(&depth, view);
  *colour = colourScreen && depth > 3 ? plat::RGBColorOf(plat::kHiliteColor) : RGBColor{0, 0, 0};
}

bool ViewHasColour(CView* view) {
  short depth = 1;
  // The threshold is lower than the one for the highlight colour: depth 3 counts as colour here
  // but still highlights in black.
  return ColorQDIsPresent() && view && GetPaneScreenDepth(&depth, view) && depth > 2;
}

void SetHiliteTextMode(CPane* pane) {
  if (!pane) return;
  if (gHilite.on) {
    // Ending the outer call must leave a plain state, not the inner one's.
    gHilite.fore = {0, 0, 0};
    gHilite.back = {0xFFFF, 0xFFFF, 0xFFFF};
    gHilite.mode = kTextModeOr;
  }
  // Prepare comes before the saving below, so the colours and mode saved are the ones this pane
  // draws with.
  pane->Prepare();
  if (!gHilite.on) {
    plat::GetForeColor(&gHilite.fore);
    plat::GetBackColor(&gHilite.back);
    gHilite.mode = plat::GetPortTextMode(plat::GetPort());
  }
  RGBColor back;
  GetHiliteColour(pane, &back);
  plat::RGBBackColor(&back);
  plat::TextMode(kTextModeCopy);
  auto dark = [](const RGBColor& c) {
    return c.red < kDarkComponent && c.green < kDarkComponent && c.blue < kDarkComponent;
  };
  // Dark text on a dark background would be unreadable, so only this pair changes the text colour.
  // Black and other greys turn white.
  if (dark(back) && dark(gHilite.fore)) {
    RGBColor fore = gHilite.fore;
    if (fore.red == fore.green && fore.green == fore.blue) {
      fore = {0xFFFF, 0xFFFF, 0xFFFF};
    } else {
      // Each component is below 4096 here, so adding 32768 cannot overflow. A text colour of 2000,
      // 100, 50 becomes 34768, 0, 0, a clear red.
      fore.red = static_cast<unsigned short>(fore.red + kComponentShift);
      fore.green = static_cast<unsigned short>(fore.green >= kComponentShift ? fore.green - kComponentShift : 0);
      fore.blue = static_cast<unsigned short>(fore.blue >= kComponentShift ? fore.blue - kComponentShift : 0);
    }
    plat::RGBForeColor(&fore);
  }
  gHilite.on = true;
}

void ReSetHiliteMode() {
  // Nested calls are not counted: the first call restores the state and clears the flag, and
  // further calls do nothing.
  if (!gHilite.on) return;
  // The values go to whichever port is current, so this belongs before any switch to another port.
  plat::RGBForeColor(&gHilite.fore);
  plat::RGBBackColor(&gHilite.back);
  plat::TextMode(gHilite.mode);
  gHilite.on = false;
}

bool InHiliteMode() { return gHilite.on; }
