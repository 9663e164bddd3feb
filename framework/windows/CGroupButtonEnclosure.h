#pragma once
// The part of a view that keeps the group buttons inside it exclusive:
// every window and every template-built pane carries it. The buttons are
// listed, not owned.
//
// A class that mixes this in with a view answers
// GetBasedOn(kClassCGroupButtonEnclosure) with this part's GetBasedOn.

#include <memory>

#include "framework/core/CPtrArray.h"

class CGroupButton;

class CGroupButtonEnclosure {
 public:
  CGroupButtonEnclosure() = default;
  CGroupButtonEnclosure(const CGroupButtonEnclosure&) = delete;
  CGroupButtonEnclosure& operator=(const CGroupButtonEnclosure&) = delete;
  // Buttons that outlive the enclosure (a pane whose subviews go after
  // this part) forget it, so they never reach back into it.
  virtual ~CGroupButtonEnclosure();

  virtual void* GetBasedOn(short classId);
  virtual void AddGroupButton(CGroupButton* button);
  virtual void RemoveGroupButton(CGroupButton* button);
  // Tells every member, in list order, that `button` turns on.
  virtual void TurningOn(CGroupButton* button);

  // Null before the first button registers.
  CPtrArray<CGroupButton>* GetGroupList() const { return groupList.get(); }

 private:
  std::unique_ptr<CPtrArray<CGroupButton>> groupList;
};
