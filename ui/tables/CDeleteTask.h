#pragma once
// The undoable task into which a table hands the objects it deletes. This
// base keeps nothing; the tasks of the lists that use it keep the goners
// and take them out, put them back and take them out again. Undo puts back
// what Do took, also when Do stopped part-way; a task deleted while undone
// leaves its goners where they are.

#include "framework/core/CTask.h"

class CDBObject;

class CDeleteTask : public CTask {
 public:
  explicit CDeleteTask(short nameIndex) : CTask(nameIndex) {}
  virtual void AddGoner(CDBObject* /*object*/) {}
  // Given up before it was done, it took nothing: it counts as undone.
  void Abandon() { undone = true; }
};
