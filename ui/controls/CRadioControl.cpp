/*
 * Joins a button to a group: turning it on by click or by value tells the group, while TurnOff
 * does not.
 */
#include "ui/controls/CRadioControl.h"

#include "framework/windows/WindowClassIds.h"
#include "ui/controls/ControlClassIds.h"

CRadioControl::CRadioControl(short resID, CView* enclosure, CBureaucrat* supervisor)
    : CButton(resID, enclosure, supervisor), CGroupButton(kDefaultGroup) {
  IGroupButton(enclosure);
}

CRadioControl::CRadioControl(long width, long height, long h, long v, ConstStringPtr title, bool visible,
                             CView* enclosure, CBureaucrat* supervisor)
    : CButton(width, height, h, v, title, visible, kRadioButtonKind, enclosure, supervisor),
      CGroupButton(kDefaultGroup) {
  IGroupButton(enclosure);
}

CRadioControl::~CRadioControl() { BroadcastChange(kRadioGoing, nullptr); }

void* CRadioControl::GetBasedOn(short classId) {
  if (classId == kClassCRadioControl) return this;
  // The answer is untyped, so the group part has to supply its own address, which differs from
  // that of the button part.
  if (classId == kClassCGroupButton) return CGroupButton::GetBasedOn(classId);
  return CButton::GetBasedOn(classId);
}

void CRadioControl::SetValue(short value) {
  // Read before the change, so that going from 0 to 1 tells the group and setting 1 over 1 does
  // not.
  const short old = GetValue();
  CButton::SetValue(value);
  if (value != 0 && value != old) TellTurningOn();
}

void CRadioControl::DoGoodClick(short /*part*/) {
  if (GetValue() != 0) return;
  SetValue(1);
  // The value is set first, so the command's handler finds the button already on.
  if (GetClickCmd() != 0 && supervisor) supervisor->DoCommand(GetClickCmd());
}

// Calls CControl's version directly, past this class's override.
void CRadioControl::TurnOff() { CControl::SetValue(0); }

short CRadioControl::GetButtonValue() { return GetValue(); }

void CRadioControl::SetButtonValue(short value) { SetValue(value); }
