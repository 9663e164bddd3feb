#pragma once
// The window layer the application runs with: the desktop, the windows and
// the window placer answer what the application, its dispatcher and its
// directors ask.

#include "framework/app/WindowLayer.h"

class DesktopWindowLayer : public WindowLayer {
 public:
  void MakeDesktop() override;
  // The clipboard with its window.
  void MakeClipboard() override;
  void MakeDecorator() override;

  void Prepare() override;
  void DispatchCursor(Point globalWhere) override;
  void DispatchClick(EventRef event) override;
  void DispatchMouseUp(EventRef event) override;
  void StandardMouseHandling(EventRef event) override;
  Point LocalPoint(Point globalWhere) override;
  void Hide() override;
  void Show() override;
  std::vector<CWindow*> Windows() override;
  CWindow* TopWindow() override;
  CWindow* RestackVisibleWindows() override;
  void ToggleClipboard() override;
  bool ClipboardShown() override;
  void ForceNextPrepare() override;

  CWindow* WindowObject(void* platformWindow) override;
  CWindow* FrameworkWindowAt(Point globalWhere) override;
  CBureaucrat* SupervisorOf(CWindow* w) override;
  bool IsActive(CWindow* w) override;
  bool IsFloating(CWindow* w) override;
  bool IsModal(CWindow* w) override;
  bool IsVisible(CWindow* w) override;
  void Update(CWindow* w) override;
  void Activate(CWindow* w) override;
  void Deactivate(CWindow* w) override;
  void Select(CWindow* w) override;
  void UserClose(CWindow* w) override;
  void DisposeWindow(CWindow* w) override;
  void SetTitle(CWindow* w, ConstStringPtr title) override;
  void GetTitle(CWindow* w, Str255 title) override;
  CView* FindViewByID(CWindow* w, long id) override;
  void MouseWheel(CWindow* w, EventRef event, long delta, bool vertical) override;
  bool PaneWindow(CBureaucrat* b, CWindow** window) override;
};

// Installs the layer, before the application is made.
void InstallDesktopWindowLayer();
// Takes it away again and deletes the desktop (with the windows still in
// it) and the window placer; after the application is gone.
void RemoveDesktopWindowLayer();
