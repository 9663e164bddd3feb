/*
 * Asks for the password in a dialog driven by DoCommand: OK hands the typed text to the check, and
 * the dialog then ends with OK, stays open for another try or ends with cancel. AskProgramPassword
 * turns that closing command into its result.
 */
#include "prefs/window/CCheckPass.h"

#include <memory>

#include "framework/core/PStrings.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/Resources.h"
#include "platform/sound/Beep.h"
#include "prefs/PrefsIds.h"
#include "ui/dialogs/CChangePass.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"

namespace {
constexpr short kPrompt = 39;
constexpr short kWrongPassword = 35;
constexpr short kBeepTicks = 1;
}  // namespace

CCheckPass::CCheckPass(const CString& userName, const PasswordCheck& check)
    : CDLOGExtraDir(kCheckPassDialog, 0), check(check) {
  CView* w = GetWindow();
  // The field is not required, so an empty entry reaches the check like any other text.
  SetFieldReqd(w, kPasswordField, false);
  const std::string prompt =
      ReplaceParam(plat::IndString(prefs::kAlertList, kPrompt), static_cast<const char*>(userName), 0);
  SetFieldContent(w, kPromptItem, prompt.c_str());
}

CCheckPass::~CCheckPass() {
  if (CView* w = GetWindow()) SetFieldContent(w, kPasswordField, "");
}

void CCheckPass::DoCommand(long command) {
  if (command != cmdOK) {
    CDLOGExtraDir::DoCommand(command);
    return;
  }
  CView* w = GetWindow();
  CString typed = GetFieldCString(w, kPasswordField);
  // A missing check counts as a wrong entry, as calling an empty function would throw.
  const bool right = check && check(std::string_view(typed, std::size_t(typed.length())));
  // Wiped before the alert, or the text would stay in memory for as long as the alert waits.
  WipeCString(&typed);
  if (right) {
    CDLOGExtraDir::DoCommand(cmdOK);
    return;
  }
  plat::SysBeep(kBeepTicks);
  AlertDialogString(prefs::kAlertList, kWrongPassword);
  // The first and second wrong entries go on to a cleared field; the third cancels.
  if (++wrong >= kMaxWrong) {
    CDLOGExtraDir::DoCommand(cmdCancel);
    return;
  }
  SetFieldContent(w, kPasswordField, "");
  if (CView* field = w->FindViewByID(kPasswordField)) {
    field->BecomeGopher(true);
    if (auto* text = static_cast<CAbstractText*>(field->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
  }
}

bool AskProgramPassword(const CString& userName, const PasswordCheck& check) {
  auto dir = std::make_unique<CCheckPass>(userName, check);
  dir->BeginModalDialog();
  return dir->DoModalDialog(cmdOK) == cmdOK;
}
