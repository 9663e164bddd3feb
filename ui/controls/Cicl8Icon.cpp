/*
 * Draws an icon that works as a button and shows a small text window when the pointer rests on it.
 * The popup's state is global and shared by the icon panes: one window, the screen rectangle it
 * speaks for and one tick time. AdjustCursor calls ShowAboutText, which first starts a delay; a
 * call after the delay opens the window. HideAboutText closes it once the pointer has left the
 * rectangle and starts a short interval in which the next popup needs no delay.
 */
#include "ui/controls/Cicl8Icon.h"

#include <algorithm>
#include <string>

#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "framework/views/ViewGlobals.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clock/Ticks.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "platform/resources/Resources.h"
#include "platform/windows/Windows.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/controls/DrawUtils.h"
#include "ui/controls/PlottableIcon.h"
#include "ui/controls/RectOps.h"
#include "ui/dialogs/CTextPane.h"

// Null while no popup is open; the window's destructor clears it too.
CPopupWindow* gPopupText = nullptr;
Rect gPopupHotRect{};
// Zero means that no delay has begun. A time ahead of now is the moment a popup may open; a time
// in the past lets one open at once, until the quick interval has run out.
unsigned long gPopupTextNow = 0;

namespace {

constexpr short kPopupFontSize = 10;
constexpr long kPopupTextPaneHeight = 12;
constexpr long kPopupTextMargin = 3;

bool EmptyRect(const Rect& r) { return r.bottom <= r.top || r.right <= r.left; }

// Whether more than the quick interval has passed since gPopupTextNow. While
// the delay before a first popup runs, gPopupTextNow lies ahead of now: no
// time has passed since then, and the delay must not be forgotten.
bool QuickIntervalOver(unsigned long now) {
  // The ticks are unsigned, so without the first test a time ahead of now would give a huge
  // difference.
  return now > gPopupTextNow && now - gPopupTextNow > kPopupQuickTicks;
}

// The global is cleared first, so that nothing run by the deletion finds a window half gone.
void DeletePopup() {
  CPopupWindow* popup = gPopupText;
  gPopupText = nullptr;
  delete popup;
}

}  // namespace

// ---- The popup window

CPopupWindow::CPopupWindow(const Rect* bounds, CDirector* director)
    : CWindow(bounds, false, kProcPlainBox, true, false, director) {}

CPopupWindow::~CPopupWindow() {
  if (gPopupText == this) gPopupText = nullptr;
}

void CPopupWindow::Select() {
  CWindow::Select();
  if (plat::WindowRef w = GetMacWindow()) {
    plat::BringToFront(w);
    plat::HiliteWindow(w, true);
  }
}

// ---- The icon pane

Cicl8Icon::Cicl8Icon(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                     long iconID, SizingOption hSizing, SizingOption vSizing)
    : CPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing), iconID(iconID) {}

Cicl8Icon::Cicl8Icon(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                     SizingOption hSizing, SizingOption vSizing)
    : CPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {}

Cicl8Icon::~Cicl8Icon() {
  if (ownsObject) delete iconObject;
  // Whichever pane opened it: a popup must not outlive the panes it speaks for.
  DeletePopup();
}

void* Cicl8Icon::GetBasedOn(short classId) {
  if (classId == kClassCicl8Icon) return this;
  return CPane::GetBasedOn(classId);
}

void Cicl8Icon::SetIconObject(PlottableIcon* object, bool owns) {
  // Setting the same object again changes just the ownership.
  if (ownsObject && iconObject != object) delete iconObject;
  iconObject = object;
  ownsObject = owns;
  Prepare();
  Refresh();
}

void Cicl8Icon::SetPopupText(const char* text) { popupText = std::make_unique<CString>(text ? text : ""); }

void Cicl8Icon::SetIconID(long id) {
  Prepare();
  // DrawIcon prefers an object to the ID, so an owned one has to go for the new icon to show.
  if (ownsObject && iconObject) {
    delete iconObject;
    iconObject = nullptr;
    ownsObject = false;
    Refresh();
  }
  if (id != iconID) {
    iconID = id;
    Refresh();
  }
}

void Cicl8Icon::SetClickCmd(long command) {
  clickCmd = command;
  if (command != 0) SetWantsClicks(true);
}

void Cicl8Icon::SetDblClickCmd(long command) {
  dblClickCmd = command;
  if (command != 0) SetWantsClicks(true);
}

void Cicl8Icon::SetLabel(short newLabel) {
  if (newLabel == label) return;
  label = newLabel;
  Refresh();
}

void Cicl8Icon::GetHitRect(Rect* r) {
  LongRect f;
  GetFrame(&f);
  FrameToPort(f, r);
}

// An icon 16 high in a frame 20 high moves (20 - 16) / 2 = 2 pixels down and right.
void Cicl8Icon::GetIconRect(Rect* r, bool /*hilite*/) {
  Rect frame;
  GetHitRect(&frame);
  const short height = short(frame.bottom - frame.top);
  SetIconRect(r, frame.left, frame.top, height > 31);
  // Centred in a square of the frame's height, as the icon sits at the left.
  const short offset = short((height - (r->bottom - frame.top)) / 2);
  r->top = short(r->top + offset);
  r->bottom = short(r->bottom + offset);
  r->left = short(r->left + offset);
  r->right = short(r->right + offset);
}

void Cicl8Icon::Draw(Rect* /*area*/) { DrawIcon(false); }

void Cicl8Icon::PlotFamily(const Rect* r, short align, short transform) {
  if (iconID == 0) return;
  // The label is added to the transform, so one number carries both.
  plat::PlotIconID(r, align, short(transform + label), short(iconID));
}

void Cicl8Icon::DrawIcon(bool hilite) {
  Prepare();
  Rect r;
  GetIconRect(&r, hilite);
  if (iconObject)
    iconObject->PlotIconObj(&r, hilite);
  else
    PlotFamily(&r, plat::kAlignNone, hilite ? plat::kTransformSelected : plat::kTransformNone);
  DrawOverlay(hilite);
}

void Cicl8Icon::DrawOverlay(bool hilite) {
  if (!(overlayFlags & 1)) return;
  Rect icon;
  GetIconRect(&icon, hilite);
  const short h = icon.left, v = icon.top;
  const RGBColor grey{0x8000, 0x8000, 0x8000}, black{0, 0, 0}, yellow{0xFFFF, 0xFFFF, 0};
  const Rect box{short(v + 1), short(h + 2), short(v + 8), short(h + 8)};
  plat::RGBForeColor(&grey);
  plat::PaintRect(&box);
  // The black strokes lie one pixel right of or below the yellow ones drawn after them, and show
  // as their shadow.
  plat::RGBForeColor(&black);
  plat::MoveTo(short(h + 5), short(v + 1));
  plat::Line(0, 7);
  plat::MoveTo(short(h + 2), short(v + 4));
  plat::Line(6, 0);
  plat::MoveTo(short(h + 7), short(v + 1));
  plat::Line(-6, 6);
  plat::RGBForeColor(&yellow);
  plat::MoveTo(short(h + 4), short(v + 1));
  plat::Line(0, 7);
  plat::MoveTo(short(h + 2), short(v + 3));
  plat::Line(6, 0);
  plat::MoveTo(short(h + 6), short(v + 1));
  plat::Line(-7, 7);
  plat::RGBForeColor(&black);
}

// Returns whether the button was released inside. On true the icon is still highlighted, and the
// caller has to draw it plain, as DoClick does.
bool Cicl8Icon::Track(Point where) {
  Prepare();
  Rect hit;
  GetHitRect(&hit);
  if (!InRect(where, hit)) return false;
  bool inside = true;
  DrawIcon(true);
  while (plat::StillDown()) {
    Prepare();
    Point mouse;
    plat::GetGlobalMouse(&mouse);
    plat::GlobalToLocal(&mouse);
    const bool now = InRect(mouse, hit);
    if (now != inside) {
      inside = now;
      DrawIcon(inside);
    }
  }
  // The pointer may have moved between the last pass and the release, so it is read once more.
  Prepare();
  Point mouse;
  plat::GetGlobalMouse(&mouse);
  plat::GlobalToLocal(&mouse);
  if (InRect(mouse, hit) != inside) {
    inside = !inside;
    DrawIcon(inside);
  }
  return inside;
}

void Cicl8Icon::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  if (gClicks == 2) {
    DoCommand(dblClickCmd);
    return;
  }
  if (Track(where)) {
    DrawIcon(false);
    DoCommand(clickCmd);
  }
}

void Cicl8Icon::AdjustCursor(Point where, plat::RgnHandle mouseRgn) {
  CPane::AdjustCursor(where, mouseRgn);
  if (HasPopupText()) ShowAboutText();
}

void Cicl8Icon::ShowAboutText() {
  LongRect frame;
  GetFrame(&frame);
  Rect hot;
  FrameToGlobalR(&frame, &hot);
  const unsigned long now = plat::TickCount();
  if (hot == gPopupHotRect && gPopupText) return;
  // The pointer is on another icon than last time. An open popup closes; with an empty hot
  // rectangle and the quick interval over, the old time is dropped and a fresh delay starts.
  if (!(hot == gPopupHotRect)) {
    if (gPopupText) {
      DeletePopup();
    } else if (EmptyRect(gPopupHotRect) && QuickIntervalOver(now)) {
      gPopupTextNow = 0;
    }
  }
  gPopupHotRect = hot;
  // No delay is running yet: the time is set ahead of now, and calls made before then return
  // below.
  if (gPopupTextNow == 0) {
    gPopupTextNow = now + kPopupDelayTicks;
    return;
  }
  if (now < gPopupTextNow) return;

  std::string text;
  if (popupText)
    text = static_cast<const char*>(*popupText);
  else
    plat::GetIndString(text, kPopupTextList, popupTextIndex);

  auto* window = dynamic_cast<CWindow*>(GetWindow());
  if (!window) return;
  // Measuring needs the popup's font, set in the window's port. Afterwards the system font is put
  // back and the next Prepare is forced to set the port up again.
  window->Prepare();
  plat::TextFont(plat::kFontGeneva);
  GUITextSize(kPopupFontSize);
  const long width = GUIScaleDownSize(plat::TextWidth(text) + kPopupTextMargin);
  plat::TextFont(plat::systemFont);
  plat::TextSize(0);
  CView::ForceNextPrepare();

  Rect content;
  window->GetBounds(&content);
  Rect inWindow;
  FrameToWindR(&frame, &inWindow);
  const long hOffset = std::max<long>(inWindow.left, 1);
  Point pointer;
  plat::GetGlobalMouse(&pointer);
  Rect popup;
  popup.left = short(content.left + hOffset + 1);
  popup.right = short(content.left + hOffset + width);
  popup.top = short(std::max<long>(hot.bottom, pointer.v + kPopupBelowPointer));
  popup.bottom = short(popup.top + kPopupTextHeight);
  Rect desktop{};
  if (gDesktop) gDesktop->GetBounds(&desktop);
  // Near the bottom of the desktop the popup goes up by the content height plus 12, so by 52
  // pixels for a content 40 high.
  if (gDesktop && desktop.bottom < popup.bottom) {
    const short up = short(content.bottom - content.top + 12);
    popup.top = short(popup.top - up);
    popup.bottom = short(popup.bottom - up);
  }
  gPopupText = new CPopupWindow(&popup, window->GetDirector());
  // The pointer is not kept: the window, as the enclosure, owns the pane.
  auto* pane = new CTextPane(gPopupText, gPopupText, width, kPopupTextPaneHeight, 0, 0, sizFIXEDLEFT, sizFIXEDTOP);
  pane->SetString(text.c_str());
  gPopupText->Select();
  if (gDesktop) gDesktop->UpdateWindows();
}

void Cicl8Icon::HideAboutText() {
  const unsigned long now = plat::TickCount();
  // Stands before the popup test so that an old time is dropped even when no popup is open.
  if (QuickIntervalOver(now)) gPopupTextNow = 0;
  if (!gPopupText) return;
  Point pointer;
  plat::GetGlobalMouse(&pointer);
  if (InRect(pointer, gPopupHotRect)) return;
  // The empty rectangle and the present time let ShowAboutText open the next popup without delay
  // within kPopupQuickTicks.
  gPopupHotRect = Rect{};
  gPopupTextNow = now;
  DeletePopup();
  if (gDesktop) gDesktop->UpdateWindows();
}
