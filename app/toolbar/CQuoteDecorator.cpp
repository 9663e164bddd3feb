#include "app/toolbar/CQuoteDecorator.h"

#include "app/toolbar/CToolBar.h"
#include "app/toolbar/ToolBar.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Screen.h"

namespace quote_decorator {

// A tool bar whose top is above this lies across the top of the screen; one
// whose left is at most this stands at its left edge.
constexpr short kTopBarLimit = 70;
constexpr short kLeftBarLimit = 53;
// Space between such a bar and the windows beside it.
constexpr short kBarGap = 2;

// The tool bar's window in global coordinates; false without a tool bar.
bool ToolBarBounds(Rect* r) {
  CWindow* window = gToolBar ? gToolBar->GetWindow() : nullptr;
  if (!window) return false;
  window->GetBounds(r);
  return true;
}

}  // namespace quote_decorator

using namespace quote_decorator;

short TopOfDesktop() {
  const short menuBar = short(plat::GetMBarHeight());
  Rect bar;
  if (ToolBarBounds(&bar) && bar.Width() > bar.Height() && bar.top < kTopBarLimit)
    return short(bar.bottom + menuBar + kBarGap);
  return short(menuBar + kStaggerTopBelowMenuBar);
}

short LeftOfDesktop() {
  Rect bar;
  if (ToolBarBounds(&bar) && bar.Height() > bar.Width() && bar.left <= kLeftBarLimit)
    return short(bar.right + kBarGap);
  return kStaggerLeft;
}

CQuoteDecorator::CQuoteDecorator() { NewRun(); }

void CQuoteDecorator::NewRun() {
  staggerStep = 1;
  h = LeftOfDesktop();
  v = TopOfDesktop();
}

void CQuoteDecorator::StaggerWindow(CWindow* w) {
  if (!w) return;
  if (!gDesktop || gDesktop->GetNumWindows() < kRunRestartWindows) NewRun();
  w->Move(h, v);
  ++wCount;
  if (staggerStep >= kStaggerCycle) {
    NewRun();
    return;
  }
  h = short(h + kStaggerStepH);
  v = short(v + kStaggerStepV);
  ++staggerStep;
}
