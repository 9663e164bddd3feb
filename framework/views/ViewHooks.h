#pragma once
// What the views ask of objects built in later parts of the framework: the
// window object, the application and the printer. Each is filled in by the
// part that owns it; while a hook is empty the views behave as they do
// outside any framework window, without an application or a printer.

#include <functional>

#include "framework/core/LongGeometry.h"
#include "framework/core/Toolbox.h"
#include "platform/draw/GrafPort.h"

class CView;
class CPrinter;

struct ViewHooks {
  // The framework window that draws in `port` (a window of the framework's
  // own kind), or null.
  std::function<CView*(plat::GrafPtr port)> windowOf;
  // Whether that window is modal.
  std::function<bool(CView* window)> isModal;
  // Draws what waits in that window's update region at once, as a scroll
  // does so that what it uncovered is not left blank while the mouse is held.
  std::function<void(CView* window)> updateWindow;
  // The application's handling of a contextual click on `view`.
  std::function<void(EventRef event, CView* view)> dispatchMouseButton;
  // The printer's strips across and down, and the area of one page in the
  // printed pane's frame coordinates.
  std::function<void(CPrinter* printer, short across, short down)> setStrips;
  std::function<void(CPrinter* printer, short page, LongRect* area)> getPageArea;
};

extern ViewHooks gViewHooks;
