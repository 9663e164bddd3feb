#include "ui/dialogs/CDemoDialog.h"

#include <algorithm>

#include "framework/app/CApplication.h"
#include "framework/core/CList.h"
#include "framework/views/CControl.h"
#include "platform/clock/Ticks.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/CDialog.h"
#include "util/demo/DemoState.h"

void CDemoDialog::Watcher::Watch(CDialog* aDialog) {
  if (!aDialog || aDialog == dialog) return;
  if (provider) CancelDependency(provider);
  dialog = aDialog;
  provider = aDialog;
  DependUpon(provider);
}

void CDemoDialog::Watcher::RemoveProvider(CCollaborator* gone) {
  CCollaborator::RemoveProvider(gone);
  if (gone != provider) return;
  dialog = nullptr;
  provider = nullptr;
  lost = true;
}

CDemoDialog::CDemoDialog(CDialog* dialog, long aCommand, long delayTicks) : command(aCommand), delay(delayTicks) {
  watcher.Watch(dialog);
  if (gApplication) gApplication->AssignIdleChore(this);
}

CDialog* CDemoDialog::FindDialog() { return watcher.dialog; }

void CDemoDialog::Perform(long* sleep) {
  if (!active) return;
  if (!DemoRunning() || !DemoPlayerPresent() || watcher.lost) {
    Finish();
    return;
  }
  if (!seen) {
    CDialog* found = FindDialog();
    if (!found) return;
    FirstSight(found);
  }
  const long waited = static_cast<long>(static_cast<std::uint32_t>(plat::TickCount() - startTick));
  if (waited < delay) {
    *sleep = std::min(*sleep, delay - waited);
    return;
  }
  active = false;
  try {
    Press();
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

void CDemoDialog::FirstSight(CDialog* found) {
  watcher.Watch(found);
  seen = true;
  startTick = plat::TickCount();
  button = found->FindButton(command);
  Quieten(found);
}

bool CDemoDialog::Quieten(CView* view) {
  bool holdsPushButton = false;
  Kept before{0, view->GetWantsClicks()};
  auto* asButton = static_cast<CButton*>(view->GetBasedOn(kClassCButton));
  if (asButton) {
    before.clickCmd = asButton->GetClickCmd();
    asButton->SetClickCmd(cmdDemoBeep);
    // A check box or radio button would change its value before sending
    // the command: only push buttons stay clickable.
    holdsPushButton = asButton->GetControlKind() == kPushButtonKind;
  }
  if (CList<CView>* subviews = view->GetSubviews()) {
    for (long i = 1, n = subviews->GetNumItems(); i <= n; ++i)
      if (CView* sub = subviews->NthItem(i)) holdsPushButton = Quieten(sub) || holdsPushButton;
  }
  // An enclosure of a push button must take clicks to pass them on.
  if (!holdsPushButton) view->SetWantsClicks(false);
  kept.emplace(view, before);
  return holdsPushButton;
}

bool CDemoDialog::Restore(CView* view) {
  bool holdsButton = view == button;
  if (CList<CView>* subviews = view->GetSubviews()) {
    for (long i = 1, n = subviews->GetNumItems(); i <= n; ++i)
      if (CView* sub = subviews->NthItem(i)) holdsButton = Restore(sub) || holdsButton;
  }
  // Views added after the first sight were never changed.
  const auto at = kept.find(view);
  if (at == kept.end()) return holdsButton;
  if (auto* asButton = static_cast<CButton*>(view->GetBasedOn(kClassCButton)))
    asButton->SetClickCmd(at->second.clickCmd);
  view->SetWantsClicks(at->second.wantsClicks);
  return holdsButton;
}

void CDemoDialog::Press() {
  CDialog* dialog = watcher.dialog;
  if (!dialog) return;
  // The button sends its own command again, and whatever the press leaves
  // open (a refused validation) answers the user as before.
  const bool buttonThere = Restore(dialog);
  kept.clear();
  if (buttonThere && dialog->IsVisible()) button->SimulateClick();
}

void CDemoDialog::Finish() {
  // A dialog left open when the tour stops must answer the user again: with
  // every button beeping it could not be dismissed.
  if (watcher.dialog && !kept.empty()) Restore(watcher.dialog);
  if (gApplication) gApplication->CancelIdleChore(this);
  delete this;
}
