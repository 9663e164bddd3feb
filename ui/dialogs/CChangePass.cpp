/*
 * Runs a password change: OK first checks the old password, if its field is shown, then compares
 * the two new entries, and only then keeps the new one and passes OK to the base class. A refused
 * entry gives an alert and leaves the dialog open, until too many wrong old passwords turn into
 * Cancel. The local copies of what was typed are wiped on each path once they have been used. The
 * caller reads the accepted password from the dialog while it still exists, because the destructor
 * wipes it.
 */
#include "ui/dialogs/CChangePass.h"

#include <cstring>

#include "framework/windows/CWindow.h"
#include "platform/sound/Beep.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/ConfirmDlog.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"

namespace {
constexpr short kOKItem = 1;
constexpr short kOldLabel = 6;
constexpr short kOldHint = 9;
constexpr short kChangeTitle = 55;
constexpr short kWrongOldMsg = 35;
constexpr short kMismatchMsg = 38;
constexpr short kEmptyNewMsg = 82;
constexpr short kBeepTicks = 1;
}  // namespace

void WipeCString(CString* text) {
  if (!text || text->IsEmpty()) return;
  // The buffer is the string's own; nothing else reads it while it is wiped.
  char* bytes = const_cast<char*>(static_cast<const char*>(*text));
  // Writing through a volatile pointer keeps the compiler from dropping the stores as dead. The
  // length must be read before SetLength(0), or nothing would be overwritten.
  volatile char* p = bytes;
  for (long i = 0, n = text->length(); i < n; ++i) p[i] = 0;
  text->SetLength(0);
}

CChangePass::CChangePass(const PasswordCheck& check, bool mustChange)
    : CDLOGExtraDir(kChangePassDLOG, 0), oldMatches(check) {
  CView* w = GetWindow();
  for (short id : {kOldField, kNewField, kAgainField}) SetFieldReqd(w, id, false);
  SetButtonTitleIndex(w, kOKItem, kChangeTitle);
  // Hiding the old field is also what switches the check off, since DoCommand asks OldFieldShown
  // and not these two conditions.
  if (!oldMatches || mustChange) {
    for (short id : {kOldField, kOldLabel, kOldHint}) SetFieldVisible(w, id, false);
  }
}

CChangePass::~CChangePass() {
  WipeNewPassword();
  // What was typed leaves the fields before they go.
  if (CView* w = GetWindow())
    for (short id : {kOldField, kNewField, kAgainField}) SetFieldContent(w, id, "");
}

void CChangePass::WipeNewPassword() { WipeCString(&newPassword); }

bool CChangePass::OldFieldShown() {
  CView* old = GetWindow()->FindViewByID(kOldField);
  return old && old->IsVisible();
}

void CChangePass::SelectField(short id) {
  CView* field = GetWindow()->FindViewByID(id);
  if (!field) return;
  // The field becomes the target first, then its whole text is selected, so that the next typing
  // replaces the refused entry.
  field->BecomeGopher(true);
  if (auto* text = static_cast<CAbstractText*>(field->GetBasedOn(kClassCAbstractText))) text->SelectAll(true);
}

void CChangePass::DoCommand(long command) {
  if (command != cmdOK) {
    CDLOGExtraDir::DoCommand(command);
    return;
  }
  CView* w = GetWindow();
  if (OldFieldShown()) {
    CString typed = GetFieldCString(w, kOldField);
    // The view is built with an explicit length and points into typed, so the check has to finish
    // before typed is wiped.
    const bool right = oldMatches && oldMatches(std::string_view(typed, std::size_t(typed.length())));
    WipeCString(&typed);
    if (!right) {
      plat::SysBeep(kBeepTicks);
      AlertDialogString(kStdAlertsList, kWrongOldMsg);
      // Two wrong tries return to the field; the third reaches kMaxWrongOld and closes the dialog
      // as cancelled. The count is not reset by a correct entry.
      if (++wrongOld >= kMaxWrongOld) {
        CDLOGExtraDir::DoCommand(cmdCancel);
        return;
      }
      SelectField(kOldField);
      return;
    }
  }
  CString typedNew = GetFieldCString(w, kNewField);
  CString again = GetFieldCString(w, kAgainField);
  const bool same = std::strcmp(typedNew, again) == 0;
  WipeCString(&again);
  if (!same) {
    WipeCString(&typedNew);
    plat::SysBeep(kBeepTicks);
    AlertDialogString(kStdAlertsList, kMismatchMsg);
    SelectField(kNewField);
    return;
  }
  // The two entries are equal by now, so testing one is enough. With the old field shown, an empty
  // new password passes.
  if (!OldFieldShown() && typedNew.IsEmpty()) {
    AlertDialogString(kStdAlertsList, kEmptyNewMsg);
    return;
  }
  // Bytes of a password accepted earlier are cleared before the assignment replaces them.
  WipeNewPassword();
  newPassword = typedNew;
  WipeCString(&typedNew);
  CDLOGExtraDir::DoCommand(cmdOK);
}
