/*
 * Positions and sizes windows within the platform's window work area. The stagger position and
 * step carry over from one window to the next, while the largest size is computed once, at
 * construction.
 */
#include "framework/windows/CDecorator.h"

#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Screen.h"
#include "platform/windows/Windows.h"

#include <algorithm>

using namespace plat;

namespace {
// Dialog kinds: the modal, plain and movable-modal definitions.
bool IsDialogProc(short procID) { return procID >= kProcModalDialog && procID <= kProcMovableModal; }
}  // namespace

CDecorator::CDecorator() {
  const Rect area = GetWindowWorkArea();
  maxWidth = short(area.Width() - kPlaceWidthMargin);
  maxHeight = short(area.Height() - kPlaceHeightMargin);
  RestartCycle();
}

void CDecorator::RestartCycle() {
  staggerStep = 1;
  h = kStaggerLeft;
  v = short(GetWindowWorkArea().top + kStaggerTopBelowMenuBar);
}

void CDecorator::StaggerWindow(CWindow* w) {
  if (!w) return;
  // With fewer than two listed windows the cycle starts over at the corner.
  if (!gDesktop || gDesktop->GetNumWindows() < 2) RestartCycle();
  w->Move(h, v);
  ++wCount;
  // Steps 1 to 5 put h at 4, 12, 20, 28 and 36; the window after that starts at 4 again.
  if (staggerStep >= kStaggerCycle) {
    RestartCycle();
    return;
  }
  h = short(h + kStaggerStepH);
  v = short(v + kStaggerStepV);
  ++staggerStep;
}

void CDecorator::PlaceNewWindow(CWindow* w) {
  if (!w) return;
  StaggerWindow(w);
  w->ChangeSize(maxWidth, maxHeight);
}

void CDecorator::CenterWindow(CWindow* w) {
  if (!w) return;
  // With 300 free, a divisor of 3 leaves 100 above the window and 2 leaves 150.
  const short divisor = w->IsModal() || IsDialogProc(w->GetProcID()) ? 3 : 2;
  const Rect screen = GetWindowWorkArea();
  // The window manager measures a hidden window's frame as well as a shown one's.
  Rect structure, content;
  GetWindowBounds(w->GetMacWindow(), kWindowStructureRgn, &structure);
  GetWindowBounds(w->GetMacWindow(), kWindowContentRgn, &content);
  const short top = short(screen.top + std::max(0, (screen.Height() - structure.Height()) / divisor));
  const short left = short(screen.left + (screen.Width() - structure.Width()) / 2);
  // Move is given a content corner, so the frame's thickness, content minus structure, is added to
  // the wanted structure corner.
  w->Move(short(content.left + left - structure.left), short(content.top + top - structure.top));
  CView::ForceNextPrepare();
}
