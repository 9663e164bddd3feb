#pragma once
// A task that tracks the mouse from press to release. A pane drives it:
// BeginTracking once, KeepTracking while the button is held, EndTracking
// after release; points are in the pane's frame coordinates.

#include "framework/core/CTask.h"
#include "framework/core/ClassIds.h"
#include "framework/core/LongGeometry.h"

class CMouseTask : public CTask {
 public:
  explicit CMouseTask(short nameIndex) : CTask(nameIndex) {}
  ~CMouseTask() override = default;

  void IMouseTask(short aNameIndex) { ITask(aNameIndex); }

  void* GetBasedOn(short classId) override {
    return classId == kClassCMouseTask ? this : CTask::GetBasedOn(classId);
  }
  virtual void BeginTracking(LongPt* /*start*/) {}
  virtual void KeepTracking(LongPt* /*current*/, LongPt* /*previous*/, LongPt* /*start*/) {}
  virtual void EndTracking(LongPt* /*current*/, LongPt* /*previous*/, LongPt* /*start*/) {}
};
