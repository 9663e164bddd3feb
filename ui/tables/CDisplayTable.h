#pragma once
// A drag table that shows an owner's list through a display list of its
// own: the same objects, not copies, less those marked deleted, in an order
// a derived table may sort without disturbing the owner's. Clearing a row
// deletes an object that was never stored and only marks a stored one
// deleted, so the owner can write the deletion to its file later.

#include "ui/tables/CDragTable.h"

class CScrollPane;

class CDisplayTable : public CDragTable {
 public:
  CDisplayTable(CScrollPane* pane, CObjectList* source);
  ~CDisplayTable() override;

  void* GetBasedOn(short classId) override;
  void SetDefaults(short colWidth, short rowHeight) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  bool DoObjectClear(CDBObject* obj) override;

  virtual void SelectObjectPos(long index);
  virtual void BuildDisplayList();
  virtual void CheckToRemoveDisplay(CDBObject* obj);
  virtual void SortObjects() {}

  CObjectList* GetDisplayList() const { return displayList; }
  CObjectList* GetSourceList() const { return sourceList; }

 protected:
  bool rebuilding = false;
  CObjectList* displayList = nullptr;  // owned; does not own its objects
  CObjectList* sourceList = nullptr;   // not owned
};
