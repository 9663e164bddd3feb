/*
 * Passes whatever a bureaucrat does not handle up the supervisor chain, and moves the current
 * target from one bureaucrat to another. Each forwarding method makes the same call on the
 * supervisor, so a subclass that overrides one ends the climb there unless it calls the inherited
 * version. BecomeGopher and the destructor are what change gGopher here.
 */
#include "framework/core/CBureaucrat.h"

#include "framework/core/ClassIds.h"

CBureaucrat* gGopher = nullptr;
std::atomic<long> gSleepTime{0};

CBureaucrat::CBureaucrat(CBureaucrat* supervisor) : supervisor(supervisor) {}

CBureaucrat::~CBureaucrat() {
  if (gGopher != this) return;
  // Taking over calls BecomeGopher(false) on this object, which by now runs the version in this
  // class, as the subclass parts are already destroyed.
  if (supervisor) supervisor->BecomeGopher(true);
  // The target never points at a deleted bureaucrat: the top of a chain,
  // or a supervisor that would not take over, is replaced all the same.
  if (gGopher == this) gGopher = supervisor;
}

void* CBureaucrat::GetBasedOn(short classId) {
  return classId == kClassCBureaucrat ? this : CCollaborator::GetBasedOn(classId);
}

void CBureaucrat::BroadcastChange(long reason, void* info) {
  long zero = 0;
  // Replaced here as well as in CCollaborator, because the supervisor is told first and must also
  // be able to read a long.
  if (!info) info = &zero;
  if (supervisor) supervisor->ProviderChanged(this, reason, info);
  CCollaborator::BroadcastChange(reason, info);
}

void CBureaucrat::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (supervisor) supervisor->ProviderChanged(provider, reason, info);
}

void CBureaucrat::Notify(CTask* task) {
  if (supervisor) supervisor->Notify(task);
}

void CBureaucrat::NotifyClean(CTask* task) {
  if (supervisor) supervisor->NotifyClean(task);
}

bool CBureaucrat::IsTaskWindowInFront() { return supervisor && supervisor->IsTaskWindowInFront(); }

void CBureaucrat::SetChanged(bool changed) {
  if (supervisor) supervisor->SetChanged(changed);
}

bool CBureaucrat::GetChanged() { return supervisor && supervisor->GetChanged(); }

void CBureaucrat::ToggleChanged() {
  if (supervisor) supervisor->ToggleChanged();
}

void CBureaucrat::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (supervisor) supervisor->DoKeyDown(charCode, keyCode, event);
}

void CBureaucrat::DoAutoKey(char charCode, unsigned char keyCode, EventRef event) {
  if (supervisor) supervisor->DoAutoKey(charCode, keyCode, event);
}

void CBureaucrat::DoKeyUp(char charCode, unsigned char keyCode, EventRef event) {
  if (supervisor) supervisor->DoKeyUp(charCode, keyCode, event);
}

void CBureaucrat::DoCommand(long command) {
  if (supervisor) supervisor->DoCommand(command);
}

void CBureaucrat::DoCommand1(long command, long param) {
  if (supervisor) supervisor->DoCommand1(command, param);
}

// Not passed up the chain: the sleep time stays as the caller set it.
void CBureaucrat::Dawdle(long*) {}

void CBureaucrat::UpdateMenus() {
  if (supervisor) supervisor->UpdateMenus();
}

bool CBureaucrat::BecomeGopher(bool become) {
  gSleepTime = 0;
  if (!become) {
    BroadcastChange(kBurGaveUpTarget, nullptr);
    return true;
  }
  if (gGopher == this) return true;
  CBureaucrat* previous = gGopher;
  // Set before the previous target is asked, so gGopher already names the new one while the old
  // one broadcasts that it gave up. A refusal puts it back, and no gain is broadcast.
  gGopher = this;
  if (previous && !previous->BecomeGopher(false)) {
    gGopher = previous;
    return false;
  }
  BroadcastChange(kBurGainedTarget, nullptr);
  return true;
}
