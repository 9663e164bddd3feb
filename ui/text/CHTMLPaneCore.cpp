#include "ui/text/CHTMLPaneCore.h"

#include <algorithm>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/views/CScrollPane.h"
#include "platform/cursors/Cursors.h"
#include "platform/web/HTMLView.h"
#include "ui/dialogs/CWaitStatus.h"

bool IsHTMLDisplayAvailable() { return plat::HTMLView::Available(); }

CHTMLPaneCore::CHTMLPaneCore(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                             SizingOption hSizing, SizingOption vSizing)
    : CPanorama(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  wantsClicks = true;
  canBeGopher = true;
  if (!IsHTMLDisplayAvailable()) Failure(kWebViewUnavailable, SpecifyMsg(kDataErrorList, kWebViewUnavailable));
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
