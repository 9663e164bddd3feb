/*
 * Joins a platform check box to the group mechanism: its value changes run through SetValue, which
 * tells the group when the box turns on.
 */
#include "ui/controls/CCheckBox.h"

#include "framework/windows/WindowClassIds.h"
#include "ui/controls/ControlClassIds.h"

CCheckBox::CCheckBox(short resID, CView* enclosure, CBureaucrat* supervisor)
    : CButton(resID, enclosure, supervisor), CGroupButton(0) {
  IGroupButton(enclosure);
}

CCheckBox::CCheckBox(long width, long height, long h, long v, ConstStringPtr title, bool visible, CView* enclosure,
                     CBureaucrat* supervisor)
    : CButton(width, height, h, v, title, visible, kCheckBoxKind, enclosure, supervisor), CGroupButton(0) {
  IGroupButton(enclosure);
}

void* CCheckBox::GetBasedOn(short classId) {
  if (classId == kClassCCheckBox) return this;
  // The group part is a separate base at its own address, so its own GetBasedOn supplies the
  // pointer.
  if (classId == kClassCGroupButton) return CGroupButton::GetBasedOn(classId);
  return CButton::GetBasedOn(classId);
}

void CCheckBox::SetValue(short value) {
  const short old = GetValue();
  CButton::SetValue(value);
  if (value != 0 && value != old) TellTurningOn();
}

void CCheckBox::DoGoodClick(short /*part*/) {
  SetValue(short(1 - GetValue()));
  if (GetClickCmd() != 0 && supervisor) supervisor->DoCommand(GetClickCmd());
  // The value is read afresh, so a command that switched the box off prevents this notice.
  if (GetValue() == 1) TellTurningOn();
}

bool CCheckBox::IsChecked() { return GetValue() == 1; }

// Zero never passes the test in SetValue, so a box turned off by its group sends no notice back.
void CCheckBox::TurnOff() { SetValue(0); }

short CCheckBox::GetButtonValue() { return GetValue(); }

void CCheckBox::SetButtonValue(short value) { SetValue(value); }
