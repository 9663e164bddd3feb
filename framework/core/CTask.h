#pragma once
// An undoable action. Subclasses perform it in Do, reverse it in Undo and
// repeat it in Redo, calling the base so that the undone flag follows.

#include "framework/core/CObject.h"

class CTask : public CObject {
 public:
  // `nameIndex`: the task's name in the task-name string list, which the
  // Undo and Redo menu items end with.
  explicit CTask(short nameIndex) : nameIndex(nameIndex) {}
  ~CTask() override = default;

  void ITask(short aNameIndex) {
    nameIndex = aNameIndex;
    undone = false;
  }

  virtual void* GetBasedOn(short classId);
  virtual short GetNameIndex() { return nameIndex; }
  virtual void Do() {}
  virtual void Undo() { undone = !undone; }
  virtual void Redo() { Undo(); }
  virtual bool IsUndone() { return undone; }

 protected:
  short nameIndex = 0;
  bool undone = false;
};

constexpr short kTaskNameList = 130;
