/*
 * Adapts the dialog field so that its text also shows while disabled, and moves its contents in
 * and out as C strings and CString values. Both SetLock forms go through LockFieldText. The
 * getters build their strings from the bytes and size of a text handle.
 */
#include "ui/dialogs/CDialogTextFix.h"

#include <cstring>

#include "platform/memory/Memory.h"
#include "ui/PaneServices.h"
#include "ui/controls/ControlClassIds.h"

CDialogTextFix::CDialogTextFix(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                               SizingOption hSizing, SizingOption vSizing, bool hScroll, bool vScroll,
                               bool singleLine)
    : CDialogText(enclosure, supervisor, width, height, h, v, hSizing, vSizing, -1, hScroll, vScroll, false, kNoLimit,
                  true, singleLine) {}

void* CDialogTextFix::GetBasedOn(short classId) {
  return classId == kClassCDialogTextFix ? this : CDialogText::GetBasedOn(classId);
}

// Goes past CDialogText::Draw, which draws only while enabled, straight to the edit text.
void CDialogTextFix::Draw(Rect* area) { CEditText::Draw(area); }

void CDialogTextFix::SetFieldRequired(bool required) { SetConstraints(required, kNoLimit); }

void CDialogTextFix::SetLock(bool lock) { LockFieldText(this, lock); }

void CDialogTextFix::SetLock(bool lock, bool greyBorder) {
  greyBordLock = greyBorder;
  LockFieldText(this, lock);
}

void CDialogTextFix::SetTextCString(const char* text) {
  // Null clears the field, as an empty string does.
  if (!text) text = "";
  SetTextPtr(text, long(std::strlen(text)));
}

CString CDialogTextFix::GetTextCString() {
  Handle h = GetTextHandle();
  if (!h || !*h) return CString();
  return CString(*h, long(plat::GetHandleSize(h)));
}

CString CDialogTextFix::GetSelectionText() {
  long start = 0, end = 0;
  GetSelection(&start, &end);
  if (start < 0 || end <= start) return CString();
  Handle h = CopyTextRange(start, end);
  CString text = h && *h ? CString(*h, long(plat::GetHandleSize(h))) : CString();
  // The handle from CopyTextRange is released here, so the string has to be built first.
  plat::DisposeHandle(h);
  return text;
}
