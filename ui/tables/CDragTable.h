#pragma once
// The table of a list of stored objects. It shows the list's own pointer
// array and keeps its selection right as objects are inserted, deleted and
// moved; lets the selected rows be dragged as a stream of clones and marks
// the line where a drop would land; copies and cuts the selection to the
// clipboard as the same stream and pastes through its document; deletes
// the selected objects (by the program's own event while actions are
// recorded, into a delete task when one is supplied, or directly) and
// opens each selected object for Get Info.

#include <vector>

#include "store/objects/CObjectList.h"
#include "ui/drag/CDragCats.h"
#include "ui/tables/CSelectTable.h"

class CDBObject;
class CDBStream;
class CDeleteTask;
class CDragDoc;

// Failure 1 with this list's first message (the index is out of range):
// an object that is not in the table.
constexpr short kDragTableErrorList = 2201;
// The question asked before Get Info opens many objects.
constexpr short kGetInfoStringList = 2002;
constexpr short kGetInfoManyIndex = 45;
constexpr short kMaxPasteTypes = 6;

class CDragTable : public CSelectTable {
 public:
  CDragTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
             SizingOption hSizing, SizingOption vSizing);
  ~CDragTable() override;

  void* GetBasedOn(short classId) override;
  void BroadcastChange(long reason, void* info) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void Dawdle(long* sleep) override;
  void UpdateMenus() override;
  void AdjustCursor(Point where, plat::RgnHandle rgn) override;
  void ScrollToSelection() override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  void DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) override;
  void DragObjects(Point where, long when) override;
  void Prepare() override;
  void AboutToPrint(short* first, short* last) override;
  void DonePrinting() override;

  virtual bool CanPaste();
  virtual unsigned long GetDragClipType() { return dragClipType; }
  // Draws in the user's list font from now on, following its changes.
  virtual void SetPrefFontAttr();
  virtual void ChangePrefFontAttr();
  virtual void ScrollToShowCell(TableCell cell);
  virtual void GetCellIconRect(Rect* cell, Rect* icon, long centred);
  virtual void AddPasteType(unsigned long type);
  virtual void SetObjectList(CObjectList* list);
  virtual CObjectList* GetObjectList() { return objectList; }
  virtual CDBObject* GetRowsObject(long row);
  virtual long GetObjectsRow(CDBObject* obj);
  virtual CDeleteTask* GetDeleteTask() { return nullptr; }
  virtual bool DoObjectClear(CDBObject* obj);
  virtual bool DoObjectGetInfo(CDBObject* /*obj*/) { return false; }
  virtual void ForceDrawLine(long line);
  virtual bool GetDragClipGuff(CString& /*text*/, short* /*icon*/) { return false; }
  virtual void DragNotValid(CDragCats* task);
  virtual bool DragIsValid(Point where, CDragCats* task);
  virtual void AdornLine(long line, bool draw);
  virtual void UnAdornLine(long line, bool draw);
  virtual void SelectAfterDelete(long row);
  virtual void SetTaskClipTypes(CDragCats* /*task*/) {}
  virtual CDragAllOver* MakeDragTask(Point where, long when);
  virtual void GetDragRegion(plat::RgnHandle rgn, Point where);
  virtual void RefreshObjectRow(CDBObject* obj) { RefreshObjectCell(obj, -1); }
  virtual void RefreshObjectCell(CDBObject* obj, short col);
  virtual void SelectObject(CDBObject* obj, bool extend, bool redraw);
  virtual void DeselectObject(CDBObject* obj, bool redraw);
  virtual CDBStream* GetCloners(Point where);
  virtual void Get1Clone(long index, Point where, CDBStream* stream);

  long GetDropLine() const { return dropLine; }
  void SetDropLine(long line) { dropLine = line; }
  long GetAdornedLine() const { return adornedLine; }
  void SetPasteDoc(CDragDoc* doc) { pasteDoc = doc; }
  void SetDragOptions(short options) { dragOptions = options; }
  void SetAdornWholeRow(short whole) { adornWholeRow = whole; }
  void SetCloneDepth(long depth) { cloneDepth = depth; }
  void SetAskManyGetInfo(bool ask) { askManyGetInfo = ask; }
  Rect GetLastAdornFrame() const { return lastAdornFrame; }
  short GetTextDescentGap() const { return textDescentGap; }

 protected:
  // The selected cells in row order (across each row first in a grid).
  bool FirstSelected(TableCell* cell);
  bool NextSelected(TableCell* cell);
  // The objects of `shown` in the selected rows that are a T, in row order;
  // a row whose cells are selected one by one adds its object once.
  template <class T>
  std::vector<T*> SelectedObjects(CObjectList* shown) {
    std::vector<T*> out;
    TableCell cell{0, 0};
    if (!shown || !FirstSelected(&cell)) return out;
    do {
      if (cell.v >= 0 && cell.v < shown->GetNumItems())
        if (auto* object = dynamic_cast<T*>(shown->NthItem(cell.v + 1)))
          if (out.empty() || out.back() != object) out.push_back(object);
    } while (NextSelected(&cell));
    return out;
  }
  // Moves the selection of each selected row in [from, to] by `by`, without redrawing.
  void ShiftSelectedRows(long from, long to, long by);
  void ClearSelected();
  void GetInfoSelected();
  void Paste();
  void CopyOrCut(bool cut);
  // The row's rectangle across the full frame width, in port coordinates.
  Rect RowFrame(long row);

  long adornedLine = 0;
  long dropLine = 0;
  CDragDoc* pasteDoc = nullptr;
  short textDescentGap = 0;
  Rect lastAdornFrame{};
  bool useDeleteTask = true;
  bool sendSelectionNotices = true;
  CDeleteTask* deleteTask = nullptr;
  unsigned long pasteTypes[kMaxPasteTypes] = {};
  short dragOptions = kDragToStartWindow | kDragToOtherWindows;
  short adornWholeRow = 1;
  long cloneDepth = -1;
  bool askManyGetInfo = true;
  bool usePrefListFont = false;
  bool savedClipCells = false;
  CObjectList* objectList = nullptr;  // not owned
};

// The drag of a table's selected rows.
class CDragCats_CDragTable : public CDragAllOver {
 public:
  CDragCats_CDragTable(long when, CWindow* window, short options, OSType firstType, CDragTable* table)
      : CDragAllOver(when, window, options, firstType), table(table) {
    SetSource(table);
  }
  PlottableIcon* GetDragClipGuff(CString& name, short* iconID) override {
    table->GetDragClipGuff(name, iconID);
    return nullptr;
  }
  bool HasMultipleCloners() override { return table->HasMultipleSelections(); }
  CDBStream* GetCloners(OSType /*type*/) override { return table->GetCloners(startPoint); }

 private:
  CDragTable* table;  // not owned
};
