/*
 * Links a button to the nearest enclosure above it and lets one button turning on switch off
 * others in its group. TellTurningOn goes to the enclosure, and each button told through TurningOn
 * decides for itself.
 */
#include "framework/windows/CGroupButton.h"

#include "framework/views/CView.h"
#include "framework/windows/CGroupButtonEnclosure.h"
#include "framework/windows/WindowClassIds.h"

CGroupButtonEnclosure* FindGroupButtonEnclosure(CView* view) {
  for (CView* v = view; v; v = v->GetEnclosure())
    if (void* part = v->GetBasedOn(kClassCGroupButtonEnclosure)) return static_cast<CGroupButtonEnclosure*>(part);
  return nullptr;
}

CGroupButton::CGroupButton(short groupID, CView* start) : groupID(groupID) { IGroupButton(start); }

CGroupButton::~CGroupButton() {
  // Unregisters, so the enclosure is not left with a pointer to a destroyed button.
  if (groupEnclosure) groupEnclosure->RemoveGroupButton(this);
}

void CGroupButton::IGroupButton(CView* start) {
  if (groupEnclosure) return;
  // Without an enclosure the button stays unregistered and TellTurningOn does nothing.
  if (CGroupButtonEnclosure* found = FindGroupButtonEnclosure(start)) found->AddGroupButton(this);
}

void* CGroupButton::GetBasedOn(short classId) { return classId == kClassCGroupButton ? this : nullptr; }

void CGroupButton::TurningOn(CGroupButton* other) {
  // The button that turned on is skipped, or it would turn itself off again.
  if (!other || other == this || groupID == 0 || other->groupID != groupID) return;
  // Check boxes sharing a group id stay independent of each other.
  if (!other->IsRadioButton() && !IsRadioButton()) return;
  TurnOff();
}

void CGroupButton::TellTurningOn() {
  if (groupID != 0 && groupEnclosure) groupEnclosure->TurningOn(this);
}
