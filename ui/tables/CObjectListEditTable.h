#pragma once
// A drag table of objects whose details the derived table shows in fields
// of its window: the fields are collected before the selection changes (and
// a failure keeps the selection), and show the new object after it. New and
// Delete buttons add and remove objects.

#include "ui/tables/CDragTable.h"

class CScrollPane;

class CObjectListEditTable : public CDragTable {
 public:
  CObjectListEditTable(CScrollPane* pane, CPane* buttonPane);
  ~CObjectListEditTable() override;

  void DoCommand(long command) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  bool DoObjectClear(CDBObject* obj) override;

  // Whether the fields were valid and went into the current object.
  virtual bool CollectData() = 0;
  virtual void DisplayData() = 0;
  // A new object for the list, or null.
  virtual CDBObject* NewObject() = 0;
  virtual void AddNewObject(CDBObject* obj);
  virtual CDBObject* GetCurrentObject();
};
