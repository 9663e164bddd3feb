/*
 * Puts a progress bar into the wait dialog, passes positions on to it, and fills it for 5 ticks on
 * closing if the window is visible.
 */
#include "ui/dialogs/CProgressDir.h"

#include "framework/core/GUIScale.h"
#include "platform/clock/Ticks.h"
#include "ui/dialogs/CDLOGExtra.h"

CProgressDir::CProgressDir(short dialogId, const char* message, CWaitStatus* waiter, short flags)
    : CWaitDir(dialogId, message, waiter, flags) {
  CDLOGExtra* w = GetDLOGWindow();
  LongRect frame;
  w->GetFrame(&frame);
  bar = new CProgressBarPane(w, w, kBarLeft, GUIScaleDownSize(frame.bottom) - kBarAboveBottom, kBarWidth);
  bar->Show();
}

CProgressDir::~CProgressDir() {
  // Runs before the base class destructors, so the window can still draw the full bar.
  if (bar && GetDLOGWindow() && GetDLOGWindow()->IsVisible()) {
    SetBarPos(GetMaxPos());
    plat::Delay(kFullBarTicks);
  }
}
