/*
 * Gives a window its dialog behaviour: one panorama for the items, keyboard movement of the
 * target, a default button and validation of the fields. Keys arrive in DoKeyDown, which turns
 * them into a DoTab or a simulated button click and passes the rest to CBureaucrat. Tab order
 * comes from a walk of the view tree at each press, so views may be shown, hidden or added between
 * presses. MakePanorama must have run before ScrollToPane can do anything.
 */
#include "ui/dialogs/CDialog.h"

#include "framework/core/EventHelpers.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/ViewClassIds.h"
#include "platform/controls/Controls.h"
#include "platform/events/Events.h"
#include "ui/controls/CButton.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"
#include "ui/KeyChars.h"

namespace {

// The panorama's scroll steps, in pixels.
constexpr short kScrollStep = 10;
// Room kept round a field scrolled into view.
constexpr long kScrollMargin = 2;

// Visits the views depth first and fills the record in one pass. The order of the tests matters:
// next is tried before passed is set, and previous after it, so the current view never becomes its
// own neighbour here. With views A, B, C and B current, A becomes previous, B sets passed, and C
// becomes next. A current view that is null or not met leaves passed false, so previous ends as
// the last view and next stays null.
void WalkGophers(CView* view, tGopherInfo* info) {
  CList<CView>* subs = view->GetSubviews();
  if (!subs) return;
  for (long i = 1; i <= subs->GetNumItems(); ++i) {
    CView* v = subs->NthItem(i);
    if (!v || !v->ReallyVisible()) continue;
    if (v->CanBeGopher()) {
      if (!info->first) info->first = v;
      info->last = v;
      if (info->passed && !info->next) info->next = v;
      if (v == info->current) info->passed = true;
      if (!info->passed) info->previous = v;
    }
    WalkGophers(v, info);
  }
}

bool IsButtonOfCommand(CView* view, void* data) {
  auto* button = static_cast<CButton*>(view->GetBasedOn(kClassCButton));
  return button && button->GetClickCmd() == *static_cast<long*>(data);
}

// A field that failed validation, found depth first.
bool FieldFails(CView* view, void* dialog) {
  if (!view->GetBasedOn(kClassCDialogText) || !static_cast<CDialog*>(dialog)->ValidatesField(view)) return false;
  auto* field = dynamic_cast<CValidatedField*>(view);
  return field && !field->Validate();
}

}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(short windowId, CDirector* director) : CWindow(windowId, false, director) {}

CDialog::CDialog(const Rect* bounds, bool showNow, short procID, bool hasCloseBox, CDirector* director)
    : CWindow(bounds, showNow, procID, false, hasCloseBox, director) {}

void CDialog::IDialog(short windowId, CDesktop* desktop, CDirector* director) {
  IWindow(windowId, false, desktop, director);
  defaultButton = nullptr;
  panorama = nullptr;
  scrolls = false;
}

void CDialog::INewDialog(const Rect* bounds, bool showNow, short procID, bool hasCloseBox, CDesktop* desktop,
                         CDirector* director) {
  INewWindow(bounds, showNow, procID, false, hasCloseBox, desktop, director);
  defaultButton = nullptr;
  panorama = nullptr;
  scrolls = false;
}

void* CDialog::GetBasedOn(short classId) { return classId == kClassCDialog ? this : CWindow::GetBasedOn(classId); }

// The scroll pane and panorama start with no size and are then fitted to what encloses them. Only
// a dialog with both scroll bars sets scrolls, which ScrollToPane requires.
void CDialog::MakePanorama(bool hScroll, bool vScroll, bool sizeBox) {
  scrolls = hScroll && vScroll;
  CScrollPane* scrollPane = nullptr;
  if (hScroll || vScroll || sizeBox) {
    scrollPane = new CScrollPane(this, this, 0, 0, 0, 0, sizELASTIC, sizELASTIC, hScroll, vScroll, sizeBox);
    scrollPane->FitToEnclFrame(true, true);
    scrollPane->SetSteps(kScrollStep, kScrollStep);
    scrollPane->SetID(kDialogScrollPaneID);
  }
  CView* encl = scrollPane ? static_cast<CView*>(scrollPane) : this;
  panorama = new CPanorama(encl, this, 0, 0, 0, 0, sizELASTIC, sizELASTIC);
  panorama->FitToEnclosure(true, true);
  panorama->SetWantsClicks(true);
  if (scrollPane) scrollPane->InstallPanorama(panorama);
  LongRect interior;
  encl->GetInterior(&interior);
  // The bounds keep the interior's size but start at zero: an interior of 10, 20, 210, 320 gives
  // 0, 0, 200, 300.
  LongRect bounds{0, 0, interior.bottom - interior.top, interior.right - interior.left};
  panorama->SetBounds(&bounds);
  panorama->SetID(kDialogPanoramaID);
}

void CDialog::FindGophers(tGopherInfo* info) {
  info->passed = false;
  info->first = info->last = info->next = info->previous = nullptr;
  WalkGophers(this, info);
  // Wrapping: with A, B, C and C current, next was never set and becomes A. A dialog with one
  // candidate gets that same view both ways.
  if (!info->next) info->next = info->first;
  if (!info->previous) info->previous = info->last;
}

void CDialog::DoTab(bool forward) {
  tGopherInfo info;
  info.current = dynamic_cast<CView*>(gGopher);
  FindGophers(&info);
  CView* to = forward ? info.next : info.previous;
  if (!to) return;
  // The view may already hold the target when it is the only candidate; then its text is just
  // selected again. A refusal, such as a field failing its check on exit, ends the move.
  if (to != gGopher && !to->BecomeGopher(true)) return;
  if (auto* text = static_cast<CAbstractText*>(to->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
}

CButton* CDialog::FindButton(long command) {
  return static_cast<CButton*>(MatchView(IsButtonOfCommand, &command));
}

// Zero, or a command no button has, leaves the present default button as it is.
void CDialog::SetDefaultCmd(long command) {
  if (command == 0) return;
  if (CButton* button = FindButton(command)) SetDefaultButton(button);
}

void CDialog::SetDefaultButton(CButton* button) {
  if (button == defaultButton) return;
  // The old button loses its mark first, so two are never marked at once. Null just clears the
  // default.
  if (defaultButton) defaultButton->SetDefault(false);
  if (button) button->SetDefault(true);
  defaultButton = button;
}

void CDialog::SetCmdEnable(long command, bool enable) {
  CButton* button = FindButton(command);
  if (!button) return;
  if (IsActive()) {
    if (enable)
      button->Activate();
    else
      button->Deactivate();
  } else {
    button->SetActiveQuietly(enable);
  }
}

void CDialog::ScrollToPane(CPane* pane) {
  if (!scrolls || !IsActive() || !panorama || !pane) return;
  CView* v = pane->GetEnclosure();
  while (v && v != panorama && v != this) v = v->GetEnclosure();
  // A pane outside the panorama cannot be brought into view by scrolling it.
  if (v != panorama) return;

  LongRect frame;
  pane->GetFrame(&frame);
  Rect inWindow;
  pane->FrameToWindR(&frame, &inWindow);
  // The border counts as part of the pane, so it is scrolled into view as well.
  if (CPaneBorder* border = pane->GetBorder()) border->CalcBorderRect(&inWindow);
  LongRect r;
  panorama->WindToFrameR(&inWindow, &r);
  r.top -= kScrollMargin;
  r.left -= kScrollMargin;
  r.bottom += kScrollMargin;
  r.right += kScrollMargin;

  LongPt position;
  panorama->GetPosition(&position);
  long hSpan = 0, vSpan = 0;
  panorama->GetFrameSpan(&hSpan, &vSpan);
  LongPt to = position;
  // Scrolls just far enough: with position 0, a span of 100 and a bottom of 152 including the
  // margin, the new position is 52. The bottom is tested first, so a pane taller than the span
  // that reaches below it is aligned by its bottom.
  if (r.bottom >= position.v + vSpan)
    to.v = std::int32_t(r.bottom - vSpan);
  else if (r.top < position.v)
    to.v = r.top;
  if (r.right >= position.h + hSpan)
    to.h = std::int32_t(r.right - hSpan);
  else if (r.left < position.h)
    to.h = r.left;
  if (to.v != position.v || to.h != position.h) panorama->ScrollTo(&to, true);
}

bool CDialog::Validate() {
  if (IsModal()) {
    // The field holding the target validates as it gives the target up.
    if (!BecomeGopher(true)) return false;
  } else if (CView* target = dynamic_cast<CView*>(gGopher); target && target->GetBasedOn(kClassCDialogText)) {
    auto* field = dynamic_cast<CValidatedField*>(target);
    if (field && !field->Validate()) {
      Select();
      return false;
    }
  }
  if (!GetSubviews()) return true;
  // Checks the fields that do not hold the target too. A failing field shows its own alert during
  // the search.
  CView* failing = MatchView(FieldFails, this);
  if (!failing) return true;
  // The target goes to the window first, so the field that held it can refuse to let go; only then
  // does the failing field get it.
  if (!BecomeGopher(true)) return false;
  Select();
  if (auto* text = static_cast<CAbstractText*>(failing->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
  failing->BecomeGopher(true);
  return false;
}

void CDialog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kBurGainedTarget && provider)
    if (auto* pane = static_cast<CPane*>(provider->GetBasedOn(kClassCPane))) ScrollToPane(pane);
  CBureaucrat::ProviderChanged(provider, reason, info);
}

void CDialog::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (charCode == kTabChar) {
    DoTab(!GetEventHasShiftKeyDown(event));
    return;
  }
  if (charCode == kReturnChar || charCode == kEnterChar) {
    if (defaultButton) {
      defaultButton->SimulateClick();
      // Without a default button, Return and Enter pass on to CBureaucrat and are not tried as
      // Cancel.
      return;
    }
  } else if (keyCode == plat::kEscapeKeyCode || plat::TakeCancelRequest()) {
    if (CButton* cancel = FindButton(cmdCancel)) {
      cancel->SimulateClick();
      return;
    }
  }
  CBureaucrat::DoKeyDown(charCode, keyCode, event);
}

void CDialog::Close() {
  if (Validate()) CWindow::Close();
}
