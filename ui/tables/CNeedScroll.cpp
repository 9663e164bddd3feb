/*
 * Decides when a scroll pane has a vertical bar and which kind, and supplies the small arrow
 * version. CheckScrollBar does the work: it compares the pane's height with the table's pixel
 * extent, then creates or deletes the bar and resizes the table to match. It is reached on
 * installing a table, on resizing, on changed bounds and on rows inserted in or deleted from the
 * watched array. The checking flag stops it from entering itself, since its own resizing leads
 * back to it; suspended holds back checks caused by row changes.
 */
#include "ui/tables/CNeedScroll.h"

#include "framework/core/CArray.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CPanorama.h"
#include "framework/views/ViewClassIds.h"
#include "platform/controls/Controls.h"
#include "platform/draw/Shapes.h"
#include "ui/PaneServices.h"
#include "ui/controls/Cicl8Icon.h"
#include "ui/tables/CArrayPane.h"
#include "ui/tables/TableClassIds.h"

namespace {

constexpr long kIconSide = 16;
constexpr long kMaxTinySteps = 3;
constexpr long kTinyBorderFlags = 15;
constexpr long kPaneBorderFlags = 11;

}  // namespace

// ---- the small arrows ----

CTinyScroll::CTinyScroll(CScrollPane* scrollPane, long height, long h, long v)
    : CScrollBar(scrollPane, scrollPane, kVertical, height, h, v), scrollPane(scrollPane) {
  // Only the arrows show: the platform's bar goes at once.
  if (macControl) plat::DisposeControl(macControl);
  // The control is disposed of here, so the pointer is cleared to keep it from being used or
  // disposed of again.
  macControl = nullptr;
  auto* up = new Cicl8Icon(this, this, kIconSide, kIconSide, 0, 0, kTinyUpIcon, sizFIXEDLEFT, sizFIXEDTOP);
  up->SetClickCmd(cmdTinyScrollUp);
  downIcon = new Cicl8Icon(this, this, kIconSide, kIconSide, 0, height - kIconSide, kTinyDownIcon, sizFIXEDLEFT,
                           sizFIXEDTOP);
  downIcon->SetClickCmd(cmdTinyScrollDown);
  auto* border = new CPaneBorder(kTinyBorderFlags);
  Rect margin{1, 1, -1, -1};
  border->SetMargin(&margin);
  SetBorder(border);
}

// The icons send their click commands here, and each becomes one press of a scroll bar arrow on
// the pane. Other commands go on to the base class.
void CTinyScroll::DoCommand(long command) {
  if (command == cmdTinyScrollUp)
    scrollPane->DoVertScroll(plat::inUpButton);
  else if (command == cmdTinyScrollDown)
    scrollPane->DoVertScroll(plat::inDownButton);
  else
    CScrollBar::DoCommand(command);
}

// These go straight to CPane, past CScrollBar's versions, because there is no platform control to
// show, move or activate.
void CTinyScroll::Show() { CPane::Show(); }
void CTinyScroll::Hide() { CPane::Hide(); }
void CTinyScroll::Activate() { CPane::Activate(); }
void CTinyScroll::Deactivate() { CPane::Deactivate(); }
void CTinyScroll::Offset(long dh, long dv, bool redraw) { CPane::Offset(dh, dv, redraw); }

void CTinyScroll::ChangeSize(Rect* delta, bool redraw) {
  CPane::ChangeSize(delta, redraw);
  // The down arrow stays at the bottom.
  long w = 0, h = 0;
  GetLengths(&w, &h);
  // GetLengths gives the height in scaled pixels, so the icon side is scaled before it is
  // subtracted.
  downIcon->Place(0, h - GUIScaleSize(kIconSide), redraw);
}

// Erases the frame less one pixel on each side, then lets the icons draw over the cleared area.
void CTinyScroll::DrawAll(Rect* area) {
  if (!ReallyVisible()) return;
  Prepare();
  LongRect inside = frame;
  InsetLongRect(&inside, 1, 1);
  Rect r;
  FrameToQDR(&inside, &r);
  plat::EraseRect(&r);
  ForEachSubpane([area](CPane* sub) { sub->DrawAll(area); });
}

// ---- the pane ----

CNeedScroll::CNeedScroll(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                         SizingOption hSizing, long visibleRows, bool keepBorder)
    : CScrollPane(enclosure, supervisor, width, height, h, v, hSizing, visibleRows < 1 ? sizELASTIC : sizFIXEDTOP,
                  false, false, false),
      visibleRows(visibleRows),
      keepBorder(keepBorder) {
  if (!keepBorder) SetBorder(nullptr);
}

CNeedScroll::~CNeedScroll() {
  if (watched) CancelDependency(watched);
}

// Null when there is no table, when the table is not an array pane, or when it holds no array yet.
CArray* CNeedScroll::TableArray() const {
  auto* arrayPane = table ? static_cast<CArrayPane*>(table->GetBasedOn(kClassCArrayPane)) : nullptr;
  return arrayPane ? arrayPane->GetArray() : nullptr;
}

void CNeedScroll::InstallPanorama(CPanorama* aPanorama) {
  CScrollPane::InstallPanorama(aPanorama);
  table = aPanorama;
  // The array must be known before the first check, so that rows added later are noticed.
  FollowTableArray();
  CheckScrollBar();
}

// Keeps exactly one dependency, on the table's present array. Calling it again with the same array
// changes nothing, so it can run on every change of bounds.
void CNeedScroll::FollowTableArray() {
  CArray* now = TableArray();
  if (now == watched) return;
  if (watched) CancelDependency(watched);
  watched = now;
  if (watched) DependUpon(watched);
}

void CNeedScroll::AdjustScrollMax() {
  CScrollPane::AdjustScrollMax();
  if (!table) return;
  // The array is followed even while suspended; only the check of the bar waits.
  FollowTableArray();
  if (!suspended) CheckScrollBar();
}

void CNeedScroll::SetSuspend(bool suspend) {
  suspended = suspend;
  if (!suspend) CheckScrollBar();
}

void CNeedScroll::ChangeSize(Rect* delta, bool redraw) {
  // The resize walks this pane's views; the table among them would make or
  // delete the bar while the walk still has to reach it. The bar is checked
  // once the walk is over.
  const bool wasChecking = checking;
  checking = true;
  CScrollPane::ChangeSize(delta, redraw);
  checking = wasChecking;
  CheckScrollBar();
}

// The bar is settled before the supervisor hears of the change. When the array is disposed of, the
// dependency ends and watched is cleared, so the destructor does not touch it again.
void CNeedScroll::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == watched && !suspended && (reason == kArrInserted || reason == kArrDeleted)) CheckScrollBar();
  if (provider == watched && reason == kArrDisposed) {
    CancelDependency(watched);
    watched = nullptr;
  }
  if (supervisor) supervisor->ProviderChanged(provider, reason, info);
}

void CNeedScroll::CheckScrollBar() {
  if (!table || checking) return;
  // Changing sizes below may bring this back here.
  checking = true;
  short hStepNow = 1, vStepNow = 1;
  GetSteps(&hStepNow, &vStepNow);
  if (visibleRows > 0) {
    // Five visible rows with a step of 14 and a scaled margin of 2 want 72 pixels; a pane of 60
    // grows by 12. The base ChangeSize is called directly, because this check carries on with the
    // new height anyway.
    const long wanted = visibleRows * vStepNow + GUIScaleSize(2);
    if (height != wanted) {
      Rect delta{0, 0, short(wanted - height), 0};
      CScrollPane::ChangeSize(&delta, true);
    }
  }
  long extentH = 0, extentV = 0;
  table->GetPixelExtent(&extentH, &extentV);
  // A table exactly as tall as the pane needs no bar; one pixel more does. If the bar's presence
  // already agrees with this, nothing is touched.
  const bool needed = height < extentV;
  if (needed == (vBar != nullptr)) {
    checking = false;
    return;
  }
  long barWidth = 0;
  if (needed) {
    // The bar constructors take unscaled measures, while the frame is in scaled ones.
    const long top = GUIScaleDownSize(frame.top), right = GUIScaleDownSize(frame.right);
    // The division drops the remainder: with a step of 14, a height of 55 counts as 3 steps and
    // gets the small arrows, and 56 counts as 4 and gets a full bar.
    if (vStepNow > 0 && height / vStepNow <= kMaxTinySteps) {
      vBar = new CTinyScroll(this, GUIScaleDownSize(height), right - kIconSide, top);
    } else {
      vBar = new CScrollBar(this, this, kVertical, GUIScaleDownSize(height), right - kScrollBarThickness, top);
      HookBar(vBar);
    }
    if (!keepBorder) {
      auto* border = new CPaneBorder(kPaneBorderFlags);
      Rect margin{1, 1, -1, 0};
      border->SetMargin(&margin);
      SetBorder(border);
    }
    long h = 0;
    vBar->GetLengths(&barWidth, &h);
    // The table gives up one pixel less than the bar's width, 15 for a bar of 16. Removing the bar
    // gives back the same amount, so the table's width does not drift.
    Rect narrower{0, 0, 0, short(-(barWidth - 1))};
    table->ChangeSize(&narrower, true);
  } else {
    long h = 0;
    vBar->GetLengths(&barWidth, &h);
    Rect wider{0, 0, 0, short(barWidth - 1)};
    table->ChangeSize(&wider, true);
    // Everything fits now and there is no bar to scroll back with, so the table returns to its
    // top.
    LongPt home{0, 0};
    table->ScrollTo(&home, true);
    delete vBar;
    vBar = nullptr;
    if (!keepBorder) SetBorder(nullptr);
  }
  // This leads back into CheckScrollBar, which returns at once because checking is still set; the
  // flag must not be cleared before this point.
  AdjustScrollMax();
  Calibrate();
  if (auto* pane = enclosure ? static_cast<CPane*>(enclosure->GetBasedOn(kClassCPane)) : nullptr)
    ResetHoles(pane->GetEnvironment());
  ResetHoles(GetEnvironment());
  Refresh();
  checking = false;
}
