#pragma once
// A small editor of an object list for preference and set-up windows: one
// column of the list's objects by name, with one text field in which the
// selected object's name is edited; New and Delete buttons add and remove
// objects. The name goes back into its object when another row is
// selected, when the field or the table gives up the focus, and before a
// deletion.

#include "framework/core/CString.h"
#include "ui/tables/CSelectTable.h"

class CDBObject;
class CDialogTextFix;
class CObjectList;
class CScrollPane;

constexpr short kNameTableFont = 3;
constexpr short kNameTableFontSize = 10;
constexpr short kEditMenuID = 3;

// A table of a dialog opens the Edit menu while it holds the target and
// closes it when it leaves, so New and Clear reach it only then.
void FollowEditMenu(bool become);

class CNameEditTable : public CSelectTable {
 public:
  CNameEditTable(CScrollPane* pane, CPane* buttonSupervisor, CDialogTextFix* nameField, CObjectList* list,
                 bool ownsList, bool withButtons);
  ~CNameEditTable() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  bool BecomeGopher(bool become) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  void DrawCell(TableCell cell, Rect* r) override;

  virtual void NewObject(CDBObject* obj);
  virtual bool DeleteSelected();
  virtual bool GetCanDelete(CDBObject* /*obj*/) { return true; }
  virtual void PrepareRowDraw(CDBObject* obj);
  virtual void GetRowText(CDBObject* obj, Str255 text) = 0;
  virtual void CollectAllData();
  virtual void CollectData(CDBObject* obj, CString& name) = 0;
  virtual void DisplayData(CDBObject* obj);

  CObjectList* GetList() const { return list; }
  CDialogTextFix* GetNameField() const { return nameField; }
  // The object of the selected row, or null.
  CDBObject* SelectedObject();

 protected:
  CDialogTextFix* nameField;  // not owned
  bool hideFieldWhenEmpty = true;
  CObjectList* list;
  bool ownsList;
};
