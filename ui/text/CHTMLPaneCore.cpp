#include "ui/text/CHTMLPaneCore.h"

#include <algorithm>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/windows/Windows.h"
#include "platform/cursors/Cursors.h"
#include "platform/web/HTMLView.h"
#include "ui/dialogs/CWaitStatus.h"

bool IsHTMLDisplayAvailable() { return plat::HTMLView::Available(); }

// The bar of a pane that scrolls itself. It lies beside the pane rather than
// inside it, since whatever a panorama encloses scrolls with it.
class HTMLPaneOwnBar : public CScrollBar {
 public:
  explicit HTMLPaneOwnBar(CHTMLPaneCore* owner)
      : CScrollBar(owner->GetEnclosure(), owner, kVertical, BarLength(owner), BarLeft(owner), BarTop(owner)),
        pane(owner) {
    SetActionProc([this](plat::ControlRef, plat::ControlPartCode part) {
      if (pane && part != plat::kControlNoPart) pane->ScrollByBarPart(part);
      // The platform goes on drawing the bar while the mouse is held.
      Prepare();
    });
  }
  ~HTMLPaneOwnBar() override {
    if (pane) pane->ownBar = nullptr;
  }

  void DoThumbDragged(short delta) override {
    if (pane) pane->ScrollWithin(pane->position.h, pane->position.v + delta);
  }
  // The wheel over the bar scrolls what the bar scrolls.
  void DoMouseWheel(EventRef event, long delta, bool vertical) override {
    if (pane) pane->DoMouseWheel(event, delta, vertical);
  }

  CHTMLPaneCore* pane;  // null once the pane has gone

 private:
  // The bar takes the pane's right strip; the bar scales what it is given.
  static long BarLength(CHTMLPaneCore* p) {
    long w = 0, h = 0;
    p->GetLengths(&w, &h);
    return GUIScaleDownSize(h) - (UnderGrowBox(p) ? kScrollBarShortening : 0);
  }
  // A pane in the bottom-right corner of a resizable window leaves the
  // corner to the window's grow box, as a scroll pane with a size box does.
  static bool UnderGrowBox(CHTMLPaneCore* p) {
    auto* w = static_cast<CWindow*>(p->GetWindow());
    if (!w || !w->GetMacWindow() ||
        !(plat::GetWindowAttributes(w->GetMacWindow()) & plat::kWindowResizableAttribute))
      return false;
    LongRect frame, interior;
    p->GetFrame(&frame);
    Rect inWindow;
    p->FrameToWindR(&frame, &inWindow);
    w->GetInterior(&interior);
    return inWindow.bottom >= interior.bottom && inWindow.right >= interior.right;
  }
  static long BarLeft(CHTMLPaneCore* p) {
    long w = 0, h = 0, left = 0, top = 0;
    p->GetLengths(&w, &h);
    p->GetEnclPosition(&left, &top);
    return GUIScaleDownSize(left + w) - kScrollBarThickness;
  }
  static long BarTop(CHTMLPaneCore* p) {
    long left = 0, top = 0;
    p->GetEnclPosition(&left, &top);
    return GUIScaleDownSize(top);
  }
};

CHTMLPaneCore::CHTMLPaneCore(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                             SizingOption hSizing, SizingOption vSizing)
    : CPanorama(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  wantsClicks = true;
  canBeGopher = true;
  if (!IsHTMLDisplayAvailable()) Failure(kWebViewUnavailable, SpecifyMsg(kDataErrorList, kWebViewUnavailable));
  // Made now, hidden, so that it is never added to the enclosure while the
  // enclosure walks its subviews (a resize shows it).
  if (GetNeedsScroll() && enclosure) {
    ownBar = new HTMLPaneOwnBar(this);
    ownBar->Hide();
  }
}

CHTMLPaneCore::~CHTMLPaneCore() {
  if (!ownBar) return;
  auto* bar = static_cast<HTMLPaneOwnBar*>(ownBar);
  bar->pane = nullptr;
  ownBar = nullptr;
  // When the enclosure is deleting its subviews it has already let go of
  // this pane, and deletes the bar in its turn.
  CList<CView>* siblings = enclosure ? enclosure->GetSubviews() : nullptr;
  if (siblings && siblings->Includes(this)) delete bar;
}

void* CHTMLPaneCore::GetBasedOn(short classId) {
  return classId == kClassCHTMLPaneCore ? this : CPanorama::GetBasedOn(classId);
}

bool CHTMLPaneCore::GetNeedsScroll() {
  const bool inScrollPane = enclosure && enclosure->GetBasedOn(kClassCScrollPane);
  return hSizing == sizELASTIC && vSizing == sizELASTIC && !inScrollPane;
}

void CHTMLPaneCore::DisplayHTML(const char* html) {
  loaded = false;
  requested = true;
  DisplayHTMLCore(html ? html : "");
  AdjustBounds();
}

void CHTMLPaneCore::AdjustBounds() {
  Rect content;
  GetContentBounds(&content);
  LongRect r{0, 0, content.bottom, std::max<std::int32_t>(content.right, std::int32_t(width))};
  SetBounds(&r);
  UpdateOwnBar();
}

void CHTMLPaneCore::UpdateOwnBar() {
  if (!ownBar || placingBar) return;
  const bool shown = ownBar->IsVisible();
  const bool wanted = requested && long(bounds.bottom - bounds.top) > height;
  if (wanted != shown) {
    placingBar = true;
    try {
      // The pane gives up its right strip to the bar, or takes it back; its
      // document is then laid out again for the width it has.
      const long strip = GUIScaleSize(kScrollBarThickness);
      Rect delta{0, 0, 0, short(wanted ? -strip : strip)};
      ChangeSize(&delta, true);
      if (wanted) {
        ownBar->Show();
      } else {
        ownBar->Hide();
        if (position.v != 0) {
          LongPt top{0, position.h};
          ScrollTo(&top, true);
        }
      }
    } catch (...) {
      placingBar = false;
      throw;
    }
    placingBar = false;
  }
  CalibrateOwnBar();
}

void CHTMLPaneCore::CalibrateOwnBar() {
  if (!ownBar) return;
  // Documents are at most 32,767 pixels high, so one bar value is a pixel.
  const long room = std::max(0L, long(bounds.bottom - bounds.top) - height);
  ownBar->SetMaxValue(short(std::min(room, 32767L)));
  ownBar->SetValue(short(std::clamp(long(position.v), 0L, 32767L)));
}

void CHTMLPaneCore::ScrollWithin(long h, long v) {
  long spanH = 0, spanV = 0;
  GetFrameSpan(&spanH, &spanV);
  const long maxH = std::max(0L, long(bounds.right - bounds.left) - spanH);
  const long maxV = std::max(0L, long(bounds.bottom - bounds.top) - spanV);
  LongPt to{std::int32_t(std::clamp(v, 0L, maxV)), std::int32_t(std::clamp(h, 0L, maxH))};
  if (to == position) return;
  ScrollTo(&to, true);
}

void CHTMLPaneCore::ScrollByBarPart(short part) {
  // As the arrow keys and the page keys scroll.
  const long page = std::max<long>(kHTMLScrollStep, height - kHTMLScrollStep);
  switch (part) {
    case plat::inUpButton: ScrollWithin(position.h, position.v - kHTMLScrollStep); return;
    case plat::inDownButton: ScrollWithin(position.h, position.v + kHTMLScrollStep); return;
    case plat::inPageUp:
      plat::Delay(kPageScrollDelay);
      ScrollWithin(position.h, position.v - page);
      return;
    case plat::inPageDown:
      plat::Delay(kPageScrollDelay);
      ScrollWithin(position.h, position.v + page);
      return;
    default: return;
  }
}

void CHTMLPaneCore::GetContentBounds(Rect* r) {
  WaitTillLoaded();
  *r = Rect{0, 0, kEmptyContentHeight, kEmptyContentWidth};
}

void CHTMLPaneCore::WaitTillLoaded() {
  if (loaded || !requested) return;
  plat::SetCursorID(plat::kWatchCursor);
  CWaitStatus* made = nullptr;  // the waiter made here, if any
  const auto dropWaiter = [&made] {
    if (!made) return;
    delete made;  // clears gWaiter
    made = nullptr;
  };
  try {
    for (;;) {
      if (IsWebViewLoaded()) {
        dropWaiter();
        loaded = true;
        return;
      }
      if (gWaiter) gWaiter->DoWait();
      ProcessAppEvents(0);
      plat::SetCursorID(plat::kWatchCursor);
      if (!gWaiter && !IsWebViewLoaded())
        made = gWaiter = new CWaitStatus(kLoadingPageMessage, CWaitStatus::kCancellable | CWaitStatus::kSecondLayout,
                                         false, 0);
    }
  } catch (const CException& e) {
    dropWaiter();
    if (e.Code() != kFailCancelledByUser) throw;
    // The user would rather see the page as far as it came than wait.
    loaded = true;
  }
}

void CHTMLPaneCore::Scroll(long dh, long dv, bool redraw) {
  CPanorama::Scroll(dh, dv, redraw);
  ResetPanelSize();
  CalibrateOwnBar();
}

void CHTMLPaneCore::Offset(long dh, long dv, bool redraw) {
  CPanorama::Offset(dh, dv, redraw);
  ResetPanelSize();
}

void CHTMLPaneCore::ChangeSize(Rect* delta, bool redraw) {
  CPanorama::ChangeSize(delta, redraw);
  ResetPanelSize();
  AdjustBounds();
}

void CHTMLPaneCore::GetSteps(short* h, short* v) {
  *h = kHTMLScrollStep;
  *v = kHTMLScrollStep;
}
