/*
 * Runs a confirmation dialog whose OK or Cancel button can count down and then answer by itself.
 * The constructor sets the button titles, picks the counted button by the sign of the count and
 * notes the start time. Dawdle then compares the clock with that start, refreshes the title
 * through SetWaitText and, when time is up, restores the title and triggers the button's command.
 */
#include "ui/dialogs/ConfirmDlog.h"

#include <cstdlib>
#include <string>

#include "framework/views/CControl.h"
#include "framework/windows/CWindow.h"
#include "platform/clock/Ticks.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/controls/CButton.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {
constexpr short kConfirmOKItem = 1;
constexpr short kConfirmCancelItem = 2;
}  // namespace

void SetButtonTitleIndex(CView* root, short viewId, short index) {
  if (!root || index == 0) return;
  std::string title;
  if (!plat::GetIndString(title, kButtonTitlesList, index) || title.empty()) return;
  auto* control = dynamic_cast<CControl*>(root->FindViewByID(viewId));
  if (!control) return;
  Str255 p;
  plat::SetPString(p, title);
  control->SetTitle(p);
}

ConfirmDlog::ConfirmDlog(short dialogId, short titleIndex, short okIndex, short cancelIndex, short countDown)
    : CDLOGExtraDir(dialogId, titleIndex), countDown(short(std::abs(countDown))) {
  // This must come before GetTitle below, which keeps the title that the seconds are added to and
  // that is put back at the end.
  SetButtonTitleIndex(GetWindow(), kConfirmOKItem, okIndex);
  SetButtonTitleIndex(GetWindow(), kConfirmCancelItem, cancelIndex);
  if (countDown == 0) return;
  // The parameter still has its sign here, while the member of the same name holds the absolute
  // value: -30 counts 30 seconds on Cancel.
  onButton1 = countDown > 0;
  auto* button = dynamic_cast<CControl*>(GetWindow()->FindViewByID(onButton1 ? kConfirmOKItem : kConfirmCancelItem));
  if (!button) return;
  button->GetTitle(buttonTitle);
  counting = true;
  startTicks = plat::TickCount();
  SetWaitText();
}

short ConfirmDlog::SecondsLeft() const {
  // Whole seconds are rounded down: 4.5 seconds into a count of 30, elapsed is 4 and 26 are left.
  const unsigned long elapsed = (plat::TickCount() - startTicks) / plat::kTicksPerSecond;
  return short(long(countDown) - long(elapsed));
}

void ConfirmDlog::SetWaitText() {
  if (!counting) return;
  const short left = SecondsLeft();
  // Dawdle may come many times a second, so the title is set only when the number changes.
  if (left == shownSeconds) return;
  auto* button = dynamic_cast<CControl*>(GetWindow()->FindViewByID(onButton1 ? kConfirmOKItem : kConfirmCancelItem));
  if (!button) return;
  std::string title(plat::PStringView(buttonTitle));
  title += " (" + std::to_string(left) + ")";
  Str255 p;
  plat::SetPString(p, plat::Utf8Cut(title, 255));
  button->SetTitle(p);
  shownSeconds = left;
}

void ConfirmDlog::Dawdle(long* sleep) {
  CDLOGExtraDir::Dawdle(sleep);
  if (!counting) return;
  if (sleep && *sleep > kCountDownSleep) *sleep = kCountDownSleep;
  if (SecondsLeft() >= 1) {
    SetWaitText();
    return;
  }
  // Cleared before the click, so a Dawdle during the command's handling cannot trigger the button
  // a second time.
  counting = false;
  CView* view = GetWindow()->FindViewByID(onButton1 ? kConfirmOKItem : kConfirmCancelItem);
  if (auto* control = dynamic_cast<CControl*>(view)) control->SetTitle(buttonTitle);
  auto* button = dynamic_cast<CButton*>(view);
  if (!button) return;
  // An inactive window's button takes no simulated click; time is up all the same.
  if (button->IsActive())
    button->SimulateClick();
  else
    DoCommand(button->GetClickCmd());
}
