/*
 * A text field that checks its contents against a preset list when it is validated. The list may
 * hand back another text, which then replaces the typed one and is announced to the field's
 * dependents.
 */
#include "documents/presets/CEditChoiceField.h"

#include <string>

#include "framework/core/CException.h"
#include "framework/core/ErrorAlert.h"
#include "framework/core/Failures.h"
#include "documents/presets/CPresetField.h"
#include "documents/presets/CPresetLists.h"
#include "documents/presets/PresetChoiceServices.h"

CEditChoiceField::CEditChoiceField(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                                   long aListId)
    : CDialogTextFix(enclosure, supervisor, width, height, h, v, sizELASTIC, sizFIXEDTOP, false, false, true),
      listId(aListId) {
  SetBorder(nullptr);
  SetConstraints(false, kMaxPresetText);
}

void* CEditChoiceField::GetBasedOn(short classId) {
  return classId == kClassCEditChoiceField ? this : CDialogTextFix::GetBasedOn(classId);
}

bool CEditChoiceField::Validate() {
  if (!CDialogTextFix::Validate()) return false;
  // With matching off, without the right to change the file, or with no lists at hand, the text is
  // accepted as typed.
  if (!checkList || !ViewFileMayChange(this, kPresetFieldPrivilege)) return true;
  CPresetLists* lists = OfficePresetLists();
  if (!lists) return true;
  std::string text(static_cast<const char*>(GetTextCString()));
  bool replaced = false;
  try {
    // Works on a copy, so a failure leaves the field untouched.
    replaced = lists->FindClosestOrAddPreset(listId, &text);
  } catch (const CException& e) {
    // The typed text stays; the user hears of anything but the cancel.
    if (e.Code() != kFailCancelled) ErrorAlert(e.Code(), e.message);
    return false;
  }
  if (replaced) {
    // The text is set before the broadcast, so that listeners who read the field find the new
    // entry.
    SetTextCString(text.c_str());
    BroadcastChange(kPresetTextChanged, nullptr);
    SetChanged(true);
  }
  return true;
}
