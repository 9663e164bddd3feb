/*
 * Keeps the framework's window lists in step with the platform's window order and routes mouse and
 * menu input. Selecting, showing and hiding change the platform window first, then the lists or
 * the topWindow and topFloat pointers, and pass activation from the old front window to the new
 * one. A mouse-down enters through DispatchClick, which finds the part under it and sends it to a
 * window, the menu bar or the desktop itself. Selecting a non-modal window places it behind the
 * modal windows at the front of the list, and GetLastModal counts on that order.
 */
#include "framework/windows/CDesktop.h"

#include <cstdlib>
#include <vector>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/CDirector.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/core/EventHelpers.h"
#include "framework/views/ViewServices.h"
#include "framework/windows/WindowClassIds.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/draw/Screen.h"
#include "platform/menus/Menus.h"
#include "platform/sound/Beep.h"
#include "platform/windows/Screens.h"

using namespace plat;

namespace {

constexpr short kWindowListBlock = 3;
// The choice holds the menu id above its low 16 bits and the item in them, so a value up to 65535
// has no menu id and means nothing was chosen.
constexpr long kMenuChoiceFloor = 65535;

// Lets callers loop while the functions they call reorder or shorten the list. The copy does not
// keep windows alive: a pointer in it is valid only as long as its window. A null list gives an
// empty copy, which FirstVisible needs once the destructor has reset the list.
std::vector<CWindow*> Snapshot(CList<CWindow>* list) {
  std::vector<CWindow*> out;
  if (!list) return out;
  for (long i = 1, n = list->GetNumItems(); i <= n; ++i)
    if (CWindow* w = list->NthItem(i)) out.push_back(w);
  return out;
}

}  // namespace

CDesktop::CDesktop()
    : CView(nullptr, gApplication),
      windows(std::make_unique<CList<CWindow>>(kWindowListBlock)),
      floats(std::make_unique<CList<CWindow>>(kWindowListBlock)) {
  visible = active = wantsClicks = true;
  bounds = GetRegionBounds(GetGrayRgn());
  window = CreateNewPort();
}

void CDesktop::GetBounds(Rect* r) {
  FollowScreen();
  *r = bounds;
}

// Does nothing while the screen is unchanged. Otherwise the port's rectangle and visible region
// are rebuilt along with bounds, and the forced prepare keeps the next drawing from relying on the
// old setup.
void CDesktop::FollowScreen() {
  const Rect now = GetRegionBounds(GetGrayRgn());
  if (now == bounds) return;
  bounds = now;
  if (window) {
    window->portRect = ScreenBounds();
    window->visRgn = Region(window->portRect);
  }
  ForceNextPrepare();
}

CDesktop::~CDesktop() {
  // Works from a copy, so a window that takes itself off the list while being deleted does not
  // disturb the loop. The windows list is already null while the floats go, which RemoveWind
  // allows for.
  for (CWindow* w : Snapshot(windows.get())) delete w;
  windows.reset();
  if (window) DisposePort(window);
  window = nullptr;
  for (CWindow* w : Snapshot(floats.get())) delete w;
  floats.reset();
  topWindow = topFloat = nullptr;
  if (gDesktop == this) gDesktop = nullptr;
}

void* CDesktop::GetBasedOn(short classId) { return classId == kClassCDesktop ? this : CView::GetBasedOn(classId); }

// Only lists the window; topWindow and topFloat change when it is shown or selected.
void CDesktop::AddWind(CWindow* w) {
  if (!w) return;
  if (w->IsFloating()) floats->InsertAt(w, 1);
  else windows->Add(w);
}

void CDesktop::RemoveWind(CWindow* w) {
  if (!w) return;
  // Hidden while still listed, so HideWind can deactivate it and pass the front place on.
  if (w->IsVisible()) HideWind(w);
  if (windows) windows->Remove(w);
  if (floats) floats->Remove(w);
  // Never left naming a window that is gone.
  if (topWindow == w) topWindow = FirstVisible();
  if (topFloat == w) CalcTopFloat();
}

CWindow* CDesktop::FirstVisible() {
  for (CWindow* w : Snapshot(windows.get()))
    if (w->IsVisible()) return w;
  return nullptr;
}

// Clears every director first and sets w's last, so w's mark survives when it shares its director
// with another window.
void CDesktop::MarkForResume(CWindow* w) {
  for (CList<CWindow>* list : {windows.get(), floats.get()})
    for (CWindow* other : Snapshot(list))
      if (CDirector* d = other->GetDirector()) d->SetResumeState(false);
  if (CDirector* d = w->GetDirector()) d->SetResumeState(true);
}

void CDesktop::SelectWind(CWindow* w) {
  if (!w || w == topWindow || w == topFloat) return;
  if (w->IsFloating()) {
    bool modalVisible = false;
    // A floating window goes behind the modal windows even when they are hidden; modalVisible is
    // not consulted here.
    if (CWindow* lastModal = GetLastModal(&modalVisible)) SendBehind(w->GetMacWindow(), lastModal->GetMacWindow());
    else BringToFront(w->GetMacWindow());
    floats->BringFront(w);
    w->Show();
    topFloat = w;
    return;
  }

  CWindow* oldTop = topWindow;
  const bool modal = w->IsModal();
  bool modalVisible = false;
  CWindow* lastModal = GetLastModal(&modalVisible);
  if (modal) {
    // A modal window selected while others are up (an alert over a dialog)
    // comes in front of them, where the user can answer it.
    BringToFront(w->GetMacWindow());
    windows->BringFront(w);
  } else if (lastModal) {
    // With modal windows M1 and M2 in front of A and B, selecting B gives M1, M2, B, A.
    SendBehind(w->GetMacWindow(), lastModal->GetMacWindow());
    windows->Remove(w);
    windows->InsertAfter(w, lastModal);
  } else {
    BringToFront(w->GetMacWindow());
    if (oldTop && oldTop != w) SendBehind(oldTop->GetMacWindow(), w->GetMacWindow());
    windows->BringFront(w);
  }
  w->ShowOrHide(true);
  // Behind a modal window that shows, the window waits, inactive.
  if (lastModal && modalVisible && !modal) return;

  topWindow = w;
  // Activation waits while the application is in the background; only the directors' resume states
  // are changed then.
  if (!gInBackground) {
    if (oldTop && oldTop != w) oldTop->Deactivate();
    w->Activate();
    SelectWindow(w->GetMacWindow());
  } else {
    MarkForResume(w);
  }
}

void CDesktop::ShowWind(CWindow* w) {
  if (!w) return;
  ShowWindow(w->GetMacWindow());
  if (w->IsFloating()) {
    w->Activate();
    CalcTopFloat();
    return;
  }
  CWindow* previous = topWindow;
  // The shown window becomes active only when no visible window is listed before it; showing the
  // second behind a visible first leaves the first active.
  topWindow = FirstVisible();
  if (topWindow == w) {
    if (previous && previous != w) previous->Deactivate();
    w->Activate();
  }
}

void CDesktop::HideWind(CWindow* w) {
  if (!w) return;
  HideWindow(w->GetMacWindow());
  if (w->IsFloating()) {
    if (w == topFloat) CalcTopFloat();
    return;
  }
  w->Deactivate();
  if (w != topWindow) return;
  topWindow = FirstVisible();
  if (!topWindow) return;
  if (!gInBackground) {
    topWindow->Activate();
  } else if (CDirector* d = topWindow->GetDirector()) {
    d->SetResumeState(true);
  }
}

void CDesktop::DragWind(CWindow* w, EventRef event) {
  if (!w) return;
  // With the command key held, a window behind is dragged without coming to the front.
  if (w != topWindow && w != topFloat && !(GetEventModifiers(event) & cmdKey)) SelectWind(w);
  // The order is top, left, bottom, right: bounds of 0, 0, 600, 800 give 4, 4, 596, 796.
  const Rect limit{short(bounds.top + kDragInset), short(bounds.left + kDragInset), short(bounds.bottom - kDragInset),
                   short(bounds.right - kDragInset)};
  DragWindow(w->GetMacWindow(), GetEventMouseWhere(event), &limit);
  ForceNextPrepare();
}

void CDesktop::UpdateWindows() {
  for (CWindow* w : Snapshot(windows.get())) {
    Region update;
    GetWindowRegion(w->GetMacWindow(), kWindowUpdateRgn, &update);
    if (!EmptyRgn(&update)) w->Update();
  }
}

CWindow* CDesktop::GetLastModal(bool* isVisible) {
  CWindow* last = nullptr;
  bool anyVisible = false;
  for (CWindow* w : Snapshot(windows.get())) {
    if (!w->IsModal()) break;
    last = w;
    anyVisible = anyVisible || w->IsVisible();
  }
  if (isVisible) *isVisible = anyVisible;
  return last;
}

void CDesktop::CalcTopFloat() {
  topFloat = nullptr;
  for (CWindow* w : Snapshot(floats.get()))
    if (w->IsVisible()) {
      topFloat = w;
      return;
    }
}

CWindow* CDesktop::NthWindow(long n) { return windows ? windows->NthItem(n) : nullptr; }

long CDesktop::GetWindowIndex(CWindow* w) { return windows ? windows->FindIndex(w) : 0; }

long CDesktop::GetNumWindows() { return windows ? windows->GetNumItems() : 0; }

void CDesktop::DoForEachWindow(const WindowFunc& fn, long param) {
  for (CWindow* w : Snapshot(windows.get())) fn(w, param);
}

CWindow* CDesktop::FirstSuccessWindow(const WindowTest& test, long param) {
  for (CWindow* w : Snapshot(windows.get()))
    if (test(w, param)) return w;
  return nullptr;
}

bool CDesktop::SetIndex(CWindow* w, long index) {
  const long current = GetWindowIndex(w);
  // Index 0 means the window is not in the document list, so floating windows end here too.
  if (current == 0) return false;
  if (current == index) return true;
  index = std::max(1L, std::min(index, GetNumWindows()));
  CWindow* there = NthWindow(index);
  if (there->IsModal() && !w->IsModal()) return false;
  if (index == 1) {
    SelectWind(w);
    return true;
  }
  // From A B C D, moving A to 3 sends it behind C, giving B C A D; moving D to 2 sends it behind
  // A, giving A D B C.
  CWindow* behind = index > current ? there : NthWindow(index - 1);
  SendBehind(w->GetMacWindow(), behind->GetMacWindow());
  windows->MoveToIndex(w, index);
  return true;
}

// ---- the mouse ----

void CDesktop::DispatchClick(EventRef event) {
  FollowScreen();
  const Point where = GetEventMouseWhere(event);
  WindowRef macWindow = nullptr;
  const short part = FindWindow(where, &macWindow);
  CWindow* w = WindowOfMacWindow(macWindow);
  if (w) {
    // A modal front window refuses clicks in every other framework window, floating ones included.
    if (topWindow && topWindow->IsModal() && topWindow != w) {
      SysBeep(kRefusedClickBeep);
      return;
    }
    // Making the application the front process is the host's: a click in
    // its window has brought it forward already.
  }

  switch (part) {
    case inDesk:
      if (topWindow && topWindow->IsModal()) {
        SysBeep(kRefusedClickBeep);
        return;
      }
      ClickDesk(event);
      return;
    case inMenuBar:
      ClickMenuBar(where);
      return;
    default:
      break;
  }
  if (!w) return;

  switch (part) {
    case inContent: {
      const bool inFront = w->IsActive() && w == (w->IsFloating() ? topFloat : topWindow);
      if (!inFront) {
        w->Select();
        // The click that brings a window forward is used up here unless the window asks for it.
        if (!w->WantsActClick()) return;
        w->Activate();
      }
      if (w->GetWantsClicks()) {
        // Pending updates are drawn first, so the click acts on current contents.
        UpdateWindows();
        w->DispatchClick(event);
      } else {
        ClickDesk(event);
      }
      return;
    }
    case inDrag: {
      // A double click on the title bar zooms, as the desktop's windows do.
      WindowRef mac = w->GetMacWindow();
      if (event->clickCount >= 2 && (GetWindowAttributes(mac) & kWindowFullZoomAttribute) != 0) {
        // A window in its standard state zooms in, back to the user's size; any other zooms out to
        // the standard one.
        w->UserZoom(IsWindowInStandardState(mac) ? inZoomIn : inZoomOut);
        return;
      }
      w->UserDrag(event);
      return;
    }
    case inGrow:
      w->UserResize(event);
      return;
    case inGoAway:
      if (TrackGoAway(w->GetMacWindow(), where)) w->UserClose();
      return;
    case inZoomIn:
    case inZoomOut:
      if (TrackBox(w->GetMacWindow(), where, part)) w->UserZoom(part);
      return;
    default:
      return;
  }
}

void CDesktop::ClickDesk(EventRef event) {
  // Presses of every button are counted, but only the primary one reaches DoClick.
  CountClick(event);
  if (GetEventMouseButton(event) == kPrimaryButton)
    DoClick(event, GetEventMouseWhere(event), short(GetEventModifiers(event)), long(GetEventWhen(event)));
}

void CDesktop::ClickMenuBar(Point where) {
  MenuBarLayer& menus = TheMenuBarLayer();
  menus.UpdateAllMenus();
  const long choice = MenuSelect(where);
  if (choice > kMenuChoiceFloor) {
    // Menu 129, item 3 arrives as 8454147: the shift gives 129 and the mask 3.
    const long command = menus.FindCmdNumber(short(choice >> 16), short(choice & 0xFFFF));
    if (gGopher) gGopher->DoCommand(command);
  }
  menus.HiliteMenu(0);
}

void CDesktop::DispatchCursor(Point where, RgnHandle mouseRgn) {
  if (gInBackground) return;
  WindowRef macWindow = nullptr;
  const short part = FindWindow(where, &macWindow);
  CWindow* w = WindowOfMacWindow(macWindow);
  if (w && (part == inContent || part == inGrow) && w->IsActive()) {
    w->DispatchCursor(where, mouseRgn);
  } else if (part == inMenuBar) {
    SetDefaultCursor();
    Rect bar = ScreenBounds();
    bar.bottom = short(bar.top + GetMBarHeight());
    RectRgn(mouseRgn, &bar);
  } else {
    AdjustCursor(where, mouseRgn);
  }
}

void CDesktop::AdjustCursor(Point, RgnHandle mouseRgn) {
  SetDefaultCursor();
  CopyRgn(GetGrayRgn(), mouseRgn);
  if (topWindow) {
    Region content;
    GetWindowRegion(topWindow->GetMacWindow(), kWindowContentRgn, &content);
    // Only the content is cut out of the arrow's region, so the top window's title bar and the
    // windows behind it stay in.
    DiffRgn(mouseRgn, &content, mouseRgn);
  }
  if (!topFloat) return;
  for (CWindow* f : Snapshot(floats.get())) {
    if (!f->IsVisible()) continue;
    Region part;
    GetWindowRegion(f->GetMacWindow(), kWindowStructureRgn, &part);
    UnionRgn(mouseRgn, &part, mouseRgn);
    GetWindowRegion(f->GetMacWindow(), kWindowContentRgn, &part);
    UnionRgn(mouseRgn, &part, mouseRgn);
  }
}

bool CDesktop::HitSamePart(Point a, Point b) {
  // From (10, 10), a press at (14, 6) is the same place and one at (15, 10) is not.
  return std::abs(a.h - b.h) <= kSamePartSlop && std::abs(a.v - b.v) <= kSamePartSlop;
}

void CDesktop::GetAperture(LongRect* aperture) { QDToLongRect(&bounds, aperture); }

void CDesktop::Prepare() {
  CView::Prepare();
  if (window) SetPort(window);
}

// ---- the application hidden, shown, suspended and resumed ----

void CDesktop::Hide() {
  if (!visible) return;
  visible = false;
  // Calls the platform directly instead of HideWind, so topWindow, topFloat and both lists keep
  // their values for Show.
  for (CList<CWindow>* list : {windows.get(), floats.get()})
    for (CWindow* w : Snapshot(list))
      if (w->IsVisible()) HideWindow(w->GetMacWindow());
  if (gGopher == this && supervisor) supervisor->BecomeGopher(true);
}

void CDesktop::Show() {
  if (visible) return;
  visible = true;
  for (CList<CWindow>* list : {floats.get(), windows.get()})
    for (CWindow* w : Snapshot(list))
      if (w->IsVisible()) ShowWindow(w->GetMacWindow());
  if (topWindow) topWindow->Activate();
}

void CDesktop::Activate() {
  // The flag makes repeated calls harmless. All floats are activated, but of the other windows
  // only the top one.
  if (active) return;
  active = true;
  for (CWindow* f : Snapshot(floats.get())) f->Activate();
  if (topWindow) topWindow->Activate();
}

void CDesktop::Deactivate() {
  if (!active) return;
  active = false;
  for (CWindow* f : Snapshot(floats.get())) f->Deactivate();
  if (topWindow) topWindow->Deactivate();
}
