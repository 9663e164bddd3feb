#pragma once
// What the application, its dispatcher and the directors ask of the desktop,
// the windows and the views. The window layer installs its own answers when
// it is made (SetWindowLayer); until then every question has the answer of
// a desktop with no windows, so the loop runs with nothing on screen.

#include <vector>

#include "framework/core/Toolbox.h"

class CBureaucrat;
class CView;
class CWindow;

class WindowLayer {
 public:
  virtual ~WindowLayer() = default;

  // The application's helpers: desktop (gDesktop), clipboard (gClipboard)
  // and window placer (gDecorator).
  virtual void MakeDesktop() {}
  virtual void MakeClipboard() {}
  virtual void MakeDecorator() {}

  // The desktop.
  virtual void Prepare() {}
  virtual void DispatchCursor(Point /*globalWhere*/) {}
  virtual void DispatchClick(EventRef) {}
  // The release goes to the view the press hit (gLastViewHit).
  virtual void DispatchMouseUp(EventRef) {}
  // The standard handling every mouse event but the wheel gets first:
  // the port's origin back to (0, 0), the window manager's own handling, and
  // a fresh prepare when a view is prepared.
  virtual void StandardMouseHandling(EventRef) {}
  // The point in the local coordinates of the window under it, unchanged
  // when no window is there.
  virtual Point LocalPoint(Point globalWhere) { return globalWhere; }
  virtual void Hide() {}
  virtual void Show() {}
  // The windows, front to back.
  virtual std::vector<CWindow*> Windows() { return {}; }
  // The frontmost visible one; by default the first of Windows().
  virtual CWindow* TopWindow();
  // Restacks the visible windows in their order after the application comes
  // to the front; answers the frontmost visible one, or null.
  virtual CWindow* RestackVisibleWindows() { return nullptr; }
  virtual void ToggleClipboard() {}
  // Whether the clipboard's window shows.
  virtual bool ClipboardShown() { return false; }
  virtual void ForceNextPrepare() {}

  // Windows. WindowObject answers the framework's window of a platform
  // window, null for any window the framework did not make.
  virtual CWindow* WindowObject(void* /*platformWindow*/) { return nullptr; }
  virtual CWindow* FrameworkWindowAt(Point /*globalWhere*/) { return nullptr; }
  virtual CBureaucrat* SupervisorOf(CWindow*) { return nullptr; }
  virtual bool IsActive(CWindow*) { return false; }
  virtual bool IsFloating(CWindow*) { return false; }
  virtual bool IsModal(CWindow*) { return false; }
  virtual bool IsVisible(CWindow*) { return false; }
  virtual void Update(CWindow*) {}
  virtual void Activate(CWindow*) {}
  virtual void Deactivate(CWindow*) {}
  virtual void Select(CWindow*) {}
  // As if its close box had been clicked.
  virtual void UserClose(CWindow*) {}
  virtual void DisposeWindow(CWindow*) {}
  virtual void SetTitle(CWindow*, ConstStringPtr /*title*/) {}
  virtual void GetTitle(CWindow*, Str255 title) { title[0] = 0; }
  virtual CView* FindViewByID(CWindow*, long /*id*/) { return nullptr; }
  // The wheel: the deepest view under the point gets it.
  virtual void MouseWheel(CWindow*, EventRef, long /*delta*/, bool /*vertical*/) {}
  // True when the bureaucrat is a pane; then *window is its window (or null).
  virtual bool PaneWindow(CBureaucrat*, CWindow** window) {
    *window = nullptr;
    return false;
  }
};

WindowLayer& TheWindowLayer();
// Null puts back the layer without windows. The layer is not owned.
void SetWindowLayer(WindowLayer* layer);
// False while the layer without windows is in place.
bool WindowLayerInstalled();
