/*
 * Keeps a list of group buttons, each pointing back at its enclosure, so that one button turning
 * on can be announced to the whole list. Adding a button sets its back pointer; removing it or
 * destroying the enclosure clears that pointer. The list is made by the first add, so the other
 * methods accept its absence.
 */
#include "framework/windows/CGroupButtonEnclosure.h"

#include "framework/windows/CGroupButton.h"
#include "framework/windows/WindowClassIds.h"

namespace {
constexpr short kGroupListBlock = 3;
}  // namespace

CGroupButtonEnclosure::~CGroupButtonEnclosure() {
  if (!groupList) return;
  groupList->DoForEach([this](CGroupButton* b) {
    // A button that has since registered with another enclosure keeps that newer pointer.
    if (b && b->groupEnclosure == this) b->groupEnclosure = nullptr;
  });
}

void* CGroupButtonEnclosure::GetBasedOn(short classId) {
  return classId == kClassCGroupButtonEnclosure ? this : nullptr;
}

void CGroupButtonEnclosure::AddGroupButton(CGroupButton* button) {
  if (!button) return;
  if (!groupList) groupList = std::make_unique<CPtrArray<CGroupButton>>(kGroupListBlock);
  groupList->Add(button);
  button->groupEnclosure = this;
}

void CGroupButtonEnclosure::RemoveGroupButton(CGroupButton* button) {
  if (!groupList || !button) return;
  groupList->Remove(button);
  if (button->groupEnclosure == this) button->groupEnclosure = nullptr;
}

void CGroupButtonEnclosure::TurningOn(CGroupButton* button) {
  if (!groupList) return;
  groupList->DoForEach([button](CGroupButton* member) {
    if (member) member->TurningOn(button);
  });
}
