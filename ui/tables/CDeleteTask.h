#pragma once
// The undoable task into which a table hands the objects it deletes. This
// base keeps nothing; the tasks of the lists that use it keep the goners
// and take them out, put them back and take them out again.

#include "framework/core/CTask.h"

class CDBObject;

class CDeleteTask : public CTask {
 public:
  explicit CDeleteTask(short nameIndex) : CTask(nameIndex) {}
  virtual void AddGoner(CDBObject* /*object*/) {}
};
