/*
 * Answers the application's window requests by forwarding them to the shared desktop, to the
 * clipboard or to the single window passed in. The one layer object keeps no state of its own; it
 * works on the globals, which the Make calls fill once and removal clears. Install comes first,
 * then the Make calls, and removal last. Until the desktop exists, requests that need it do
 * nothing or give back null or an empty list.
 */
#include "framework/windows/DesktopWindowLayer.h"

#include "framework/documents/CClipboard.h"
#include "framework/views/CPane.h"
#include "framework/views/ViewClassIds.h"
#include "framework/windows/CDecorator.h"
#include "framework/windows/CDesktop.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"

using namespace plat;

namespace {

DesktopWindowLayer gLayer;
// Outlives each call, so the desktop gets the same region at every cursor dispatch.
Region gCursorRgn;

}  // namespace

void InstallDesktopWindowLayer() {
  SetWindowLayer(&gLayer);
}

// The layer stays installed while the desktop and the decorator are deleted, and is taken away
// last.
void RemoveDesktopWindowLayer() {
  delete gDesktop;
  gDesktop = nullptr;
  delete gDecorator;
  gDecorator = nullptr;
  SetWindowLayer(nullptr);
}

void DesktopWindowLayer::MakeDesktop() {
  if (!gDesktop) gDesktop = new CDesktop;
}

void DesktopWindowLayer::MakeClipboard() {
  // A director of the application, which deletes it with the others.
  if (!gClipboard) new CClipboard(true);
}

void DesktopWindowLayer::ToggleClipboard() {
  if (gClipboard) gClipboard->Toggle();
}

bool DesktopWindowLayer::ClipboardShown() {
  return gClipboard && gClipboard->IsShown() && gClipboard->GetWindow() && gClipboard->GetWindow()->IsVisible();
}

void DesktopWindowLayer::MakeDecorator() {
  if (!gDecorator) gDecorator = new CDecorator;
}

void DesktopWindowLayer::Prepare() {
  if (gDesktop) gDesktop->Prepare();
}

void DesktopWindowLayer::DispatchCursor(Point globalWhere) {
  if (gDesktop) gDesktop->DispatchCursor(globalWhere, &gCursorRgn);
}

void DesktopWindowLayer::DispatchClick(EventRef event) {
  if (gDesktop) gDesktop->DispatchClick(event);
}

// Goes to the view last hit, wherever the mouse is now.
void DesktopWindowLayer::DispatchMouseUp(EventRef event) {
  if (gLastViewHit) gLastViewHit->DoMouseUp(event);
}

void DesktopWindowLayer::StandardMouseHandling(EventRef) {
  if (GetPort()) SetOrigin(0, 0);
  if (CView::cPreparedView) CView::ForceNextPrepare();
}

// With the content's top left at v 50, h 20, a global point v 80, h 100 becomes v 30, h 80.
// Outside any window the point comes back unchanged.
Point DesktopWindowLayer::LocalPoint(Point globalWhere) {
  WindowRef macWindow = nullptr;
  FindWindow(globalWhere, &macWindow);
  if (!macWindow) return globalWhere;
  Rect content;
  GetWindowBounds(macWindow, kWindowContentRgn, &content);
  return {short(globalWhere.v - content.top), short(globalWhere.h - content.left)};
}

void DesktopWindowLayer::Hide() {
  if (gDesktop) gDesktop->Hide();
}

void DesktopWindowLayer::Show() {
  if (gDesktop) gDesktop->Show();
}

// The desktop numbers its windows from 1, and the list keeps that order.
std::vector<CWindow*> DesktopWindowLayer::Windows() {
  std::vector<CWindow*> out;
  if (!gDesktop) return out;
  for (long i = 1, n = gDesktop->GetNumWindows(); i <= n; ++i) out.push_back(gDesktop->NthWindow(i));
  return out;
}

CWindow* DesktopWindowLayer::TopWindow() { return gDesktop ? gDesktop->GetTopWindow() : nullptr; }

// Makes the platform's stacking follow the desktop's order. With A, B and C where B is hidden, A
// goes to the front and C directly behind A. Returns the frontmost visible window, or null if none
// is visible.
CWindow* DesktopWindowLayer::RestackVisibleWindows() {
  CWindow* front = nullptr;
  CWindow* previous = nullptr;
  for (CWindow* w : Windows()) {
    if (!w->IsVisible()) continue;
    if (!previous) {
      BringToFront(w->GetMacWindow());
      front = w;
    } else {
      SendBehind(w->GetMacWindow(), previous->GetMacWindow());
    }
    previous = w;
  }
  return front;
}

void DesktopWindowLayer::ForceNextPrepare() { CView::ForceNextPrepare(); }

CWindow* DesktopWindowLayer::WindowObject(void* platformWindow) {
  return WindowOfMacWindow(static_cast<WindowRef>(platformWindow));
}

CWindow* DesktopWindowLayer::FrameworkWindowAt(Point globalWhere) {
  WindowRef macWindow = nullptr;
  FindWindow(globalWhere, &macWindow);
  return WindowOfMacWindow(macWindow);
}

CBureaucrat* DesktopWindowLayer::SupervisorOf(CWindow* w) { return w ? w->GetSupervisor() : nullptr; }
bool DesktopWindowLayer::IsActive(CWindow* w) { return w && w->IsActive(); }
bool DesktopWindowLayer::IsFloating(CWindow* w) { return w && w->IsFloating(); }
bool DesktopWindowLayer::IsModal(CWindow* w) { return w && w->IsModal(); }
bool DesktopWindowLayer::IsVisible(CWindow* w) { return w && w->IsVisible(); }

void DesktopWindowLayer::Update(CWindow* w) {
  if (w) w->Update();
}
void DesktopWindowLayer::Activate(CWindow* w) {
  if (w) w->Activate();
}
void DesktopWindowLayer::Deactivate(CWindow* w) {
  if (w) w->Deactivate();
}
void DesktopWindowLayer::Select(CWindow* w) {
  if (w) w->Select();
}
void DesktopWindowLayer::UserClose(CWindow* w) {
  if (w) w->UserClose();
}
void DesktopWindowLayer::DisposeWindow(CWindow* w) { delete w; }
void DesktopWindowLayer::SetTitle(CWindow* w, ConstStringPtr title) {
  if (w) w->SetTitle(title);
}
void DesktopWindowLayer::GetTitle(CWindow* w, Str255 title) {
  // Emptied first, so a null window yields an empty title.
  title[0] = 0;
  if (w) w->GetTitle(title);
}
CView* DesktopWindowLayer::FindViewByID(CWindow* w, long id) { return w ? w->FindViewByID(id) : nullptr; }

void DesktopWindowLayer::MouseWheel(CWindow* w, EventRef event, long delta, bool vertical) {
  if (!w) return;
  w->Prepare();
  Rect content;
  w->GetBounds(&content);
  const Point local{short(event->where.v - content.top), short(event->where.h - content.left)};
  // Descends to the deepest subview under the point; the window itself takes the wheel if none is
  // there.
  CView* target = w;
  while (CView* sub = target->FindSubview(local)) target = sub;
  target->DoMouseWheel(event, delta, vertical);
}

// False means that the object is null or no pane; true can still come with a null window, if the
// pane has none.
bool DesktopWindowLayer::PaneWindow(CBureaucrat* b, CWindow** window) {
  *window = nullptr;
  auto* pane = b ? static_cast<CPane*>(b->GetBasedOn(kClassCPane)) : nullptr;
  if (!pane) return false;
  *window = static_cast<CWindow*>(pane->GetWindow());
  return true;
}
