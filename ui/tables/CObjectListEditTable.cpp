#include "ui/tables/CObjectListEditTable.h"

#include "framework/views/CScrollPane.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/tables/CSelectTable.h"

CObjectListEditTable::CObjectListEditTable(CScrollPane* pane, CPane* buttonPane)
    : CDragTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC) {
  allowClear = true;
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(10, 12);
  // Bound to its list before it is installed: a scroll pane that shows its
  // bar only when needed follows the array its table holds then, and so
  // keeps a bar, and a range, that reach every row coming and going.
  objectList = new CObjectList(true, false, false, false);
  SetArray(objectList->GetList(), false);
  pane->InstallPanorama(this);
  new CAdornBorder(this, pane, 15);  // installs itself on the pane
  if (buttonPane) AddEditButtons(buttonPane, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);
}

CObjectListEditTable::~CObjectListEditTable() {
  // Without a list nothing more is collected or shown: the derived table
  // is gone already.
  CObjectList* owned = objectList;
  objectList = nullptr;
  SetArray(nullptr, false);
  delete owned;
}

void CObjectListEditTable::AddNewObject(CDBObject* obj) {
  if (objectList) objectList->Append(obj);
}

CDBObject* CObjectListEditTable::GetCurrentObject() {
  if (!objectList) return nullptr;
  TableCell cell{0, 0};
  if (!GetSelect(true, &cell)) return nullptr;
  return GetRowsObject(cell.v);
}

void CObjectListEditTable::DoCommand(long command) {
  if (command != kCmdNewObject) {
    CDragTable::DoCommand(command);
    return;
  }
  if (!CollectData()) return;
  CDBObject* obj = NewObject();
  if (!obj) return;
  AddNewObject(obj);
  SelectObject(obj, false, true);
  ScrollToSelection();
}

bool CObjectListEditTable::DoObjectClear(CDBObject* obj) {
  if (!CollectData()) return false;
  DeselectAll(true);
  return CDragTable::DoObjectClear(obj);
}

void CObjectListEditTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  if (objectList && !CollectData()) return;
  CDragTable::SelectRect(cells, extend, redraw);
  DisplayData();
}

void CObjectListEditTable::DeselectRect(TableRange* cells, bool redraw) {
  if (objectList && !CollectData()) return;
  CDragTable::DeselectRect(cells, redraw);
  if (objectList) DisplayData();
}
