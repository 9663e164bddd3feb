/*
 * A scroll pane that shows a bar when its size falls below a minimum in that direction and hides
 * it otherwise. It holds a panorama, which in turn holds the content pane. Construction, resizing
 * and a new minimum all end in ResetScrollBars, which decides on the bars, then fits the panorama,
 * then stretches the content.
 */
#include "ui/text/CAutoScrollPane.h"

#include <algorithm>

#include "framework/core/GUIScale.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollBar.h"
#include "ui/text/PagedClassIds.h"

namespace {

// What a bar takes of the pane's width or height, unscaled.
constexpr long kBarSpace = 15;
constexpr short kStep = 10;

void ShowBar(CScrollBar* bar, bool show) {
  // Acts only on a real change, so a resize that leaves the bars as they are does not redraw them.
  if (!bar || bar->IsVisible() == show) return;
  if (show) {
    bar->Show();
    bar->Refresh();
  } else {
    bar->Hide();
  }
}

}  // namespace

CAutoScrollPane::CAutoScrollPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v)
    : CScrollPane(enclosure, supervisor, width, height, h, v, sizELASTIC, sizELASTIC, true, true, false),
      minWidth(short(GUIScaleSize(width))),
      minHeight(short(GUIScaleSize(height))) {
  scrolled = new CPanorama(this, this, width, height, 0, 0, sizFIXEDSTICKY, sizFIXEDSTICKY);
  scrolled->SetWantsClicks(true);
  contentPane = new CPane(scrolled, scrolled, width, height, 0, 0, sizFIXEDSTICKY, sizFIXEDSTICKY);
  contentPane->SetWantsClicks(true);
  InstallPanorama(scrolled);
  SetSteps(kStep, kStep);
  ResetScrollBars();
}

void* CAutoScrollPane::GetBasedOn(short classId) {
  return classId == kClassCAutoScrollPane ? this : CScrollPane::GetBasedOn(classId);
}

void CAutoScrollPane::ChangeSize(Rect* delta, bool redraw) {
  CScrollPane::ChangeSize(delta, redraw);
  if (scrolled) ResetScrollBars();
}

// A hidden bar's space is added back, so the answer depends on which bars are visible at the time.
void CAutoScrollPane::GetInterior(LongRect* r) {
  CScrollPane::GetInterior(r);
  const long space = GUIScaleSize(kBarSpace);
  if (hBar && !hBar->IsVisible()) r->bottom += std::int32_t(space);
  if (vBar && !vBar->IsVisible()) r->right += std::int32_t(space);
}

// Stores the sizes as given, while the constructor scales its own; callers pass scaled values.
void CAutoScrollPane::SetMinSize(short width, short height) {
  minWidth = width;
  minHeight = height;
  if (scrolled) ResetScrollBars();
}

void CAutoScrollPane::ResetScrollBars() {
  if (!scrolled) return;
  const long space = GUIScaleSize(kBarSpace);
  long w = 0, h = 0;
  GetLengths(&w, &h);
  bool needH = w < minWidth, needV = h < minHeight;
  // One bar takes room from the other direction, which may then need its own.
  if (needH != needV) {
    // With a minimum of 300 by 200 and a bar of 15, a pane of 280 by 210 needs the horizontal bar;
    // that leaves 195 of height, so the vertical one is needed too.
    if (needH)
      needV = h - space < minHeight;
    else
      needH = w - space < minWidth;
  }
  const bool hShown = hBar && hBar->IsVisible(), vShown = vBar && vBar->IsVisible();
  if (needH != hShown || needV != vShown) {
    LongPt origin;
    scrolled->ScrollTo(&origin, true);
  }
  ShowBar(hBar, needH);
  ShowBar(vBar, needV);
  const long visibleW = w - (needV ? space : 0), visibleH = h - (needH ? space : 0);
  // Comes after ShowBar because GetInterior goes by the bars' visibility.
  scrolled->FitToEnclosure(true, true);
  LongRect bounds{0, 0, std::int32_t(std::max<long>(visibleH, minHeight)),
                  std::int32_t(std::max<long>(visibleW, minWidth))};
  scrolled->SetBounds(&bounds);
  if (contentPane) {
    // Tabs above the pages push the content pane down from the origin.
    long cw = 0, ch = 0, ch0 = 0, cv0 = 0;
    contentPane->GetLengths(&cw, &ch);
    contentPane->GetEnclPosition(&ch0, &cv0);
    // Moves just the bottom and right edges: bounds 200 high, with content 200 high starting at
    // 20, give a change of -20.
    Rect delta{0, 0, short(bounds.bottom - (cv0 + ch)), short(bounds.right - (ch0 + cw))};
    if (delta.bottom != 0 || delta.right != 0) contentPane->ChangeSize(&delta, true);
  }
}
