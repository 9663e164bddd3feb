#pragma once
// The root of the view tree and the order of the application's windows.
// Document and modal windows are kept in one front-to-back list, floating
// windows in another; the desktop remembers the front visible one of each,
// decides which window is active, keeps modal windows in front of the
// others, sends every mouse-down to the window part under it and works out
// the cursor region. One desktop exists, gDesktop.
//
// The windows are owned by their directors; the desktop deletes only those
// still listed when it goes.

#include <functional>
#include <memory>

#include "framework/core/CList.h"
#include "framework/views/CView.h"
#include "framework/windows/CWindow.h"

// The length of the beep that refuses a click, in ticks.
constexpr short kRefusedClickBeep = 3;
// How far inside the desktop a dragged window's mouse stays.
constexpr short kDragInset = 4;
// Presses at most this far apart each way count as the same place.
constexpr short kSamePartSlop = 4;

class CDesktop : public CView {
 public:
  using WindowFunc = std::function<void(CWindow* window, long param)>;
  using WindowTest = std::function<bool(CWindow* window, long param)>;

  CDesktop();
  ~CDesktop() override;

  void* GetBasedOn(short classId) override;

  // Floating windows go to the front of theirs, other windows to the end.
  virtual void AddWind(CWindow* w);
  virtual void RemoveWind(CWindow* w);
  virtual void SelectWind(CWindow* w);
  virtual void ShowWind(CWindow* w);
  virtual void HideWind(CWindow* w);
  virtual void DragWind(CWindow* w, EventRef event);
  // Updates every window whose update region is not empty.
  virtual void UpdateWindows();
  virtual CWindow* GetTopWindow() { return topWindow; }
  virtual CWindow* GetTopFloat() { return topFloat; }
  virtual void GetBounds(Rect* r);
  // The last modal window of the run of modal windows at the front of the
  // list (null when the front one is not modal); *visible says whether any
  // of that run shows.
  virtual CWindow* GetLastModal(bool* visible);
  virtual void CalcTopFloat();
  // Document and modal windows, 1-based, front to back.
  virtual CWindow* NthWindow(long n);
  virtual long GetWindowIndex(CWindow* w);
  virtual long GetNumWindows();
  virtual void DoForEachWindow(const WindowFunc& fn, long param);
  virtual CWindow* FirstSuccessWindow(const WindowTest& test, long param);
  // False when it would put a non-modal window in front of a modal one.
  virtual bool SetIndex(CWindow* w, long index);

  void DispatchClick(EventRef event) override;
  void DoMouseUp(EventRef) override {}
  // `where` global.
  void DispatchCursor(Point where, plat::RgnHandle mouseRgn) override;
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  bool HitSamePart(Point a, Point b) override;
  bool ReallyVisible() override { return visible; }
  void GetAperture(LongRect* aperture) override;
  bool Contains(Point pt) override { return bounds.Contains(pt); }
  void Prepare() override;
  // The application hidden and shown, suspended and resumed.
  void Show() override;
  void Hide() override;
  void Activate() override;
  void Deactivate() override;

  CList<CWindow>* GetWindows() const { return windows.get(); }
  CList<CWindow>* GetFloats() const { return floats.get(); }

 protected:
  // The first visible window of windows, or null.
  CWindow* FirstVisible();
  // While in the background: only w's director comes back active on resume.
  void MarkForResume(CWindow* w);
  void ClickDesk(EventRef event);
  void ClickMenuBar(Point where);
  // The user may have resized the host's window, and so the screen, since
  // the desktop last looked: its bounds and port follow the screen.
  void FollowScreen();

  Rect bounds;
  std::unique_ptr<CList<CWindow>> windows;
  CWindow* topWindow = nullptr;
  std::unique_ptr<CList<CWindow>> floats;
  CWindow* topFloat = nullptr;
};
