#pragma once
// The table that shows a customer list document's customers. The table is
// a pane of the contact windows, which sit above every record, so the list
// document reaches it through this small class; the contact windows
// implement it and the application sets the maker once when it is made.
// Without a maker a list document has no table: its window is empty and
// asking for the shown list fails as it does before the window exists.

#include <vector>

#include "framework/core/LongGeometry.h"
#include "framework/core/Toolbox.h"
#include "platform/types.h"
#include "store/stream/StreamRecords.h"

class CCustomer;
class CCustomerDoc;
class CDragCats;
class CObjectList;
class CPane;
class CScrollPane;
class CView;

class CCustListTable {
 public:
  virtual ~CCustListTable() = default;
  // The pane the table is: the document's main pane and first target. The
  // window owns it.
  virtual CPane* GetPane() = 0;
  // The list the rows show: the document's own, or a filtered one.
  virtual CObjectList* GetDisplayList() = 0;
  // Keep the rows in step with the document's list.
  virtual void AddCustomer(CCustomer* customer) = 0;
  virtual void RemoveCustomer(CCustomer* customer) = 0;
  virtual void DefineColumns(short count, const PopTableColDef* defs) = 0;
  virtual void GetColDefs(short count, PopTableColDef* defs) = 0;
  // The sort column and direction to store with the document.
  virtual void GetSaveSortColumn(short* column, unsigned char* flag) = 0;
  // The selected rows' customers, top to bottom.
  virtual std::vector<CCustomer*> GetSelectedCustomers() = 0;
  // Drops: whether the table takes one at `where`; the row the table
  // remembered for the drop under way (0 none), the row under a point (0
  // none), and forgetting the remembered one.
  virtual bool DragIsValid(Point where, CDragCats* task) = 0;
  virtual void DragNotValid(CDragCats* task) = 0;
  virtual long GetDropRow() = 0;
  virtual long RowAtPoint(Point where) = 0;
  virtual void ClearDropRow() = 0;
  // Commands that change several customers hold the table's sorting and
  // filtering while they work and restore both after, also on failure. A
  // table that does not filter has nothing to hold.
  virtual void SetSuspendFilter(bool /*suspend*/) {}
  // After a command that moved the selected customers away.
  virtual void ClearSelection() {}

  // ---- Holding the table while many customers come and go: the sort
  // (nothing moves until it resumes, which sorts once) and the item count.
  // A table that neither sorts nor counts has nothing to hold.
  virtual bool GetSuspendSort() { return false; }
  virtual void SetSuspendSort(bool /*suspend*/) {}
  virtual void SetSuspendCount(bool /*suspend*/) {}
  virtual void UpdateItemCount() {}
  // Sorts by the column (-1 none) in the direction the document stores.
  virtual void SortByColumn(short /*column*/, unsigned char /*flag*/) {}

  // ---- Scripts select customers and ask where one shows, to drag onto
  // it. Selecting adds to the selection with `extend`; a table that keeps
  // no selection has nothing to change.
  virtual void SelectCustomer(CCustomer* /*customer*/, bool /*extend*/) {}
  virtual void DeselectCustomer(CCustomer* /*customer*/) {}
  // Scrolls the row (from 0) into view and gives the rectangle of its
  // first cell in the table's own coordinates; false when the table shows
  // no such row.
  virtual bool ShowRowCell(long /*row*/, LongRect* /*cell*/) { return false; }
};

class CCustListTableMaker {
 public:
  virtual ~CCustListTableMaker() = default;
  // A table inside `scroll` (in `enclosure`) over the document's list.
  virtual CCustListTable* MakeCustListTable(CView* enclosure, CScrollPane* scroll, CCustomerDoc* doc) = 0;
};

// Not owned; null clears it.
void SetCustListTableMaker(CCustListTableMaker* maker);
CCustListTableMaker* GetCustListTableMaker();
