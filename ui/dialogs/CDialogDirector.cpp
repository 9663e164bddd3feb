#include "ui/dialogs/CDialogDirector.h"

#include "framework/app/CApplication.h"
#include "framework/app/MenuBarLayer.h"
#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "platform/dialogs/ModalDialog.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialog.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"

CDialogDirector::CDialogDirector(CDirectorOwner* owner) : CDirector(owner) {}

void CDialogDirector::IDialogDirector(CDirectorOwner* owner) {
  IDirector(owner);
  result = 0;
}

void* CDialogDirector::GetBasedOn(short classId) {
  return classId == kClassCDialogDirector ? this : CDirector::GetBasedOn(classId);
}

CDialog* CDialogDirector::GetDialog() { return window ? static_cast<CDialog*>(window->GetBasedOn(kClassCDialog)) : nullptr; }

long CDialogDirector::DoModalDialog(long defaultCmd) { return DoChangeableModalDialog(defaultCmd, false); }

void CDialogDirector::TargetFirstView() {
  CDialog* dialog = GetDialog();
  if (!dialog) return;
  dialog->Select();
  tGopherInfo info;
  info.current = dynamic_cast<CView*>(gGopher);
  dialog->FindGophers(&info);
  CView* first = info.first ? info.first : dialog;
  firstTarget = first;
  if (auto* text = static_cast<CAbstractText*>(first->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
  // Remembered as well, so an activation that comes in later (the window
  // was hidden by an earlier run) hands the target to it, also when it is
  // the window itself, which the director would not note on its own.
  SetGopher(first);
  if (IsActive()) first->BecomeGopher(true);
}

long CDialogDirector::DoChangeableModalDialog(long defaultCmd, bool changeable) {
  const bool wasChanged = GetChanged();
  CDialog* dialog = GetDialog();
  if (dialog) {
    dialog->SetDefaultCmd(defaultCmd);
    dialog->SetModal(true);
  }
  DisableTheMenus();
  // Whatever way the loop is left, the menus come back and the window goes;
  // only then does a failure the loop does not handle pass on.
  try {
    TargetFirstView();
    // The dialog waits for input from here: whoever answers for the user
    // (a test, the answers of a headless run) is told now.
    if (dialog) plat::ModalDialogShown(dialog->GetMacWindow(), dialog->GetDialogResID());
    result = 0;
    endRefused = false;
    while (result == 0) {
      try {
        gApplication->Process1Event();
        ProcessEventLoopCallback();
        if (endRefused && result == 0) {
          // Whoever answers for the user learns that the answer was not
          // taken, rather than the dialog waiting on in silence.
          endRefused = false;
          if (dialog) plat::ModalDialogRefusedEnd(dialog->GetMacWindow(), dialog->GetDialogResID());
        }
      } catch (const CException& e) {
        TheMenuBarLayer().HiliteMenu(0);
        if (e.Code() != kFailCancelled) ErrorAlert(e.error, e.message);
      }
    }
  } catch (...) {
    EnableTheMenus();
    throw;
  }
  EnableTheMenus();
  if (result == cmdCancel || !changeable) SetChanged(wasChanged);
  return result;
}

bool CDialogDirector::Validate() {
  CDialog* dialog = GetDialog();
  return !dialog || dialog->Validate();
}

void CDialogDirector::BeginModalDialog() {
  if (window) window->SetModal(true);
}

void CDialogDirector::BeginDialog() {
  TargetFirstView();
  result = 0;
}

bool CDialogDirector::EndDialog(long command, bool validate) {
  if (!window) return true;
  if (validate && !Validate()) {
    endRefused = true;
    return false;
  }
  result = command;
  return true;
}

void CDialogDirector::DoCommand(long command) {
  switch (command) {
    case cmdOK:
      EndDialog(cmdOK, true);
      return;
    case cmdCancel:
      EndDialog(cmdCancel, false);
      if (window) window->Hide();
      return;
    default:
      CDirector::DoCommand(command);
  }
}

bool CDialogDirector::Close(bool quitting) {
  if (window && !window->IsActive()) window->Select();
  if (!EndDialog(cmdOK, true)) return false;
  if (window && window->IsModal()) {
    result = cmdClose;
    return true;
  }
  return CDirector::Close(quitting);
}

void CDialogDirector::DisableTheMenus() {
  if (gBartender) savedMenuState = gBartender->SetMenuBarState(0);
}

void CDialogDirector::EnableTheMenus() {
  if (window) window->Hide();
  if (gBartender) gBartender->SetMenuBarState(savedMenuState);
}
