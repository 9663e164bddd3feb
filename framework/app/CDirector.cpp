/*
 * Ties a window to the chain of command and to the tree of directors. Activation moves the target
 * to the remembered gopher and then climbs from owner to owner, so each level learns which branch
 * is in front. Closing runs the other way: subordinates close first, then the object deletes
 * itself, and its destructor hands the target up, disposes of the window and leaves the owner. The
 * closing flag is shared by these paths and stops a close from starting inside another.
 */
#include "framework/app/CDirector.h"

#include "framework/app/CApplication.h"
#include "framework/app/ClassIdsApp.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/app/WindowLayer.h"
#include "framework/scripting/CAppleEvent.h"

CWindow* CDirector::cTaskWindow = nullptr;

CDirector::CDirector(CDirectorOwner* owner) : CDirectorOwner(nullptr), gopher(this) { IDirector(owner); }

// A null owner leaves the director unattached; a later call with a real owner attaches it.
void CDirector::IDirector(CDirectorOwner* owner) {
  if (!owner) return;
  IDirectorOwner(owner);
  owner->AddDirector(this);
}

CDirector::~CDirector() {
  // Whatever the teardown below triggers, this director never closes again.
  closing = true;
  // The target moves up before the owner may go with its last director.
  if (gGopher == this && supervisor) supervisor->BecomeGopher(true);
  // Reached with the target still here when there is no supervisor or it did not take over. Plain
  // assignment, possibly of null, keeps gGopher from pointing at a deleted object.
  if (gGopher == this) gGopher = supervisor;
  WindowLayer& layer = TheWindowLayer();
  if (window && layer.SupervisorOf(window) == this) layer.DisposeWindow(window);
  window = nullptr;
  cTaskWindow = nullptr;
  if (gApplication) gApplication->NotifyClean(nullptr);
  if (CDirectorOwner* owner = AsDirectorOwner(supervisor)) owner->RemoveDirector(this);
  // Each subordinate calls RemoveDirector on this object as it goes. With closing set, the Close
  // that the last one sets off returns false instead of deleting this object a second time.
  DeleteDirectors();
}

void* CDirector::GetBasedOn(short classId) {
  return classId == kClassCDirector ? this : CDirectorOwner::GetBasedOn(classId);
}

CWindow* CDirector::GetWindow() { return window; }
bool CDirector::IsActive() { return active; }

// Asks the window layer instead of comparing with the main window, so further windows supervised
// by this director count too.
bool CDirector::OwnsWindow(CWindow* w) { return w && TheWindowLayer().SupervisorOf(w) == this; }

CView* CDirector::FindViewByID(long id) { return window ? TheWindowLayer().FindViewByID(window, id) : nullptr; }

void CDirector::ChangeName(ConstStringPtr name) {
  if (window) TheWindowLayer().SetTitle(window, name);
}

void CDirector::DoCommand(long command) {
  if (command == cmdClose) {
    if (window) TheWindowLayer().UserClose(window);
    return;
  }
  CDirectorOwner::DoCommand(command);
}

void CDirector::UpdateMenus() {
  CDirectorOwner::UpdateMenus();
  if (window || HasDirectors()) TheMenuBarLayer().EnableCommand(cmdClose);
}

void CDirector::DoCloseEvent(CAppleEvent* event, AEDesc*) {
  // Checked before the close, since CloseWind may delete this director.
  event->FailMoreRequiredParams();
  CloseWind(window);
}

// Clones nothing itself: the request climbs while the supervisor is a director, and ends quietly
// at the application or at a supervisor of another kind.
void CDirector::CloneWindow(CWindow* w, CAppleEvent* event, AEDesc* reply) {
  if (supervisor == static_cast<CBureaucrat*>(gApplication)) return;
  if (auto* d = supervisor ? static_cast<CDirector*>(supervisor->GetBasedOn(kClassCDirector)) : nullptr)
    d->CloneWindow(w, event, reply);
}

void CDirector::ActivateWind(CWindow*) { Activate(); }
void CDirector::DeactivateWind(CWindow*) { Deactivate(); }

void CDirector::Activate() {
  if (!active) {
    active = true;
    // A floating window leaves the target where it is. For others the remembered gopher takes it,
    // and a refusal ends the method before the owner is told.
    if (window && !TheWindowLayer().IsFloating(window)) {
      if (!gopher->BecomeGopher(true)) return;
      gSleepTime = 0;
    }
  }
  if (CDirectorOwner* owner = AsDirectorOwner(supervisor)) owner->ActivateDirector(this);
}

void CDirector::Deactivate() {
  if (active) {
    active = false;
    if (gGopher == this && supervisor && !supervisor->BecomeGopher(true)) return;
  }
  if (CDirectorOwner* owner = AsDirectorOwner(supervisor)) owner->DeactivateDirector(this);
}

// Each level passes itself upward. If C activates under B, which is under A, B brings C to the
// front of its list and A then brings B to the front of its own.
void CDirector::ActivateDirector(CDirector* director) {
  CDirectorOwner::ActivateDirector(director);
  if (CDirectorOwner* owner = AsDirectorOwner(supervisor)) owner->ActivateDirector(this);
}

void CDirector::DeactivateDirector(CDirector* director) {
  CDirectorOwner::DeactivateDirector(director);
  if (CDirectorOwner* owner = AsDirectorOwner(supervisor)) owner->DeactivateDirector(this);
}

void CDirector::RemoveDirector(CDirector* director) {
  CDirectorOwner::RemoveDirector(director);
  // This may delete the director, so a caller must not use it after removing its last subordinate.
  if (!window && !HasDirectors()) Close(false);
}

void CDirector::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason != kBurGainedTarget || !active) {
    CDirectorOwner::ProviderChanged(provider, reason, info);
    return;
  }
  auto* target = static_cast<CBureaucrat*>(provider->GetBasedOn(kClassCBureaucrat));
  // Directors are not remembered as targets, nor are panes in a window some other director
  // supervises. A target for which PaneWindow answers false is accepted.
  if (!target || provider->GetBasedOn(kClassCDirector)) return;
  CWindow* paneWindow = nullptr;
  if (TheWindowLayer().PaneWindow(target, &paneWindow) && !OwnsWindow(paneWindow)) return;
  gopher = target;
}

void CDirector::Suspend() {
  CDirectorOwner::Suspend();
  WindowLayer& layer = TheWindowLayer();
  if (active && OwnsWindow(window) && layer.IsActive(window)) {
    layer.Deactivate(window);
    active = true;  // the window's deactivation cleared it; the director stays the active one
    suspendedActive = true;
  }
}

void CDirector::Resume() {
  CDirectorOwner::Resume();
  if (active && OwnsWindow(window) && suspendedActive) {
    // Cleared first, because Activate skips its target step for a director that is already active.
    active = false;
    TheWindowLayer().Activate(window);
    suspendedActive = false;
  }
}

bool CDirector::Close(bool quitting) {
  if (closing) return false;
  // As the last subordinate leaves, RemoveDirector calls Close again while the base class is still
  // looping; the flag makes that inner call return false. A refusal or an exception clears it, so
  // a later close can try again.
  closing = true;
  try {
    if (!CDirectorOwner::Close(quitting)) {
      closing = false;
      return false;
    }
  } catch (...) {
    closing = false;
    throw;
  }
  delete this;
  return true;
}

// Closing the main window means closing the director, which a subordinate may refuse. Another
// window is simply disposed of, and the director follows only if it has neither a main window nor
// subordinates.
void CDirector::CloseWind(CWindow* w) {
  if (w && w == window) {
    Close(false);
    return;
  }
  if (w) TheWindowLayer().DisposeWindow(w);
  if (!window && !HasDirectors()) Close(false);
}

void CDirector::Notify(CTask* task) {
  cTaskWindow = task ? window : nullptr;
  if (task) SetChanged(true);
  if (gApplication) gApplication->NotifyClean(task);
}

void CDirector::NotifyClean(CTask* task) {
  cTaskWindow = task ? window : nullptr;
  if (gApplication) gApplication->NotifyClean(task);
}

bool CDirector::IsTaskWindowInFront() {
  WindowLayer& layer = TheWindowLayer();
  return window && layer.TopWindow() == window && window == cTaskWindow && layer.IsVisible(window);
}

void CDirector::SetChanged(bool flag) {
  // Keeps one step of history, which ToggleChanged swaps back. From clean, SetChanged(true) gives
  // changed true and previous false; a toggle gives false and true, and a second toggle returns to
  // true and false. After two SetChanged(true) calls both are true, so a toggle leaves changed
  // true.
  previousChanged = changed;
  changed = flag;
  CDirectorOwner::SetChanged(flag);
}

bool CDirector::GetChanged() { return changed || CDirectorOwner::GetChanged(); }

void CDirector::ToggleChanged() {
  SetChanged(previousChanged);
  CDirectorOwner::ToggleChanged();
}
