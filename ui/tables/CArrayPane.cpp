/*
 * Keeps a table's row count equal to the item count of a bound array. SetArray binds the array,
 * registers the pane as its dependent and adds or deletes rows to match; after that, the array's
 * notices arrive in ProviderChanged and adjust or redraw single rows. Items count from 1 and rows
 * from 0, which explains the offsets throughout. The ownsArray flag decides whether the pane
 * deletes the array or merely stops depending on it.
 */
#include "ui/tables/CArrayPane.h"

#include <algorithm>
#include <cstdint>

#include "framework/core/Failures.h"
#include "ui/tables/TableClassIds.h"

CArrayPane::CArrayPane() = default;

CArrayPane::CArrayPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                       SizingOption hSizing, SizingOption vSizing) {
  IArrayPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing);
}

CArrayPane::~CArrayPane() {
  if (array && ownsArray) delete array;
  array = nullptr;
}

void CArrayPane::IArrayPane(CView* enclosure, CBureaucrat* supervisor, long aWidth, long aHeight, long h, long v,
                            SizingOption aHSizing, SizingOption aVSizing) {
  ITable(enclosure, supervisor, aWidth, aHeight, h, v, aHSizing, aVSizing);
  array = nullptr;
  ownsArray = false;
  SetDrawOrder(kDrawByColumn);
  // Starts with one column, which ChangeSize keeps as wide as the pane.
  if (enclosure) AddCol(1, -1);
}

void* CArrayPane::GetBasedOn(short classId) {
  return classId == kClassCArrayPane ? this : CTable::GetBasedOn(classId);
}

void CArrayPane::SetArray(CArray* a, bool owns) {
  // Checked before anything changes: the rows, at their default height,
  // must fit a table.
  if (a && (a->GetNumItems() > kMaxTableRows || a->GetNumItems() * long(defaultRowHeight) > INT32_MAX))
    Failure(kFailTooManyCells, 0);
  if (CArray* old = array) {
    // Scrolls back to the top without redrawing while the old rows are still there.
    if (old->GetNumItems() > 0) {
      LongPt home{0, 0};
      ScrollTo(&home, false);
    }
    // Forgotten first: letting it go must not empty the table, whose rows
    // (their heights and the selection) the new array takes over.
    array = nullptr;
    if (ownsArray)
      delete old;
    else
      CancelDependency(old);
  }
  array = a;
  ownsArray = owns;
  if (!a) {
    // Without an array there are no items, so the rows go too.
    DeleteRow(GetRowCount(), 0);
    return;
  }
  DependUpon(a);
  const long items = a->GetNumItems();
  // Only the difference is applied. With 5 rows, 8 items add 3 rows after row 4, while 3 items
  // delete 2 rows from row 3 on; the rows that stay keep their heights.
  const long d = items - GetRowCount();
  if (d > 0)
    AddRow(d, GetRowCount() - 1);
  else if (d < 0)
    DeleteRow(-d, items);
  Refresh();
}

void CArrayPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  const bool known =
      reason == kArrInserted || reason == kArrDeleted || reason == kArrMoved || reason == kArrChanged;
  // Notices from other providers, and reasons not handled here, are left to the table.
  if (!array || provider != array || !known) {
    CTable::ProviderChanged(provider, reason, info);
    return;
  }
  // An insertion and a change carry the index; a deletion a record that
  // begins with it.
  const long i = !info ? -1 : reason == kArrDeleted ? static_cast<ArrDeleteInfo*>(info)->index : *static_cast<long*>(info);
  if (reason == kArrInserted) {
    // The second argument is the row to insert after. Item i becomes row i - 1, so it follows row
    // i - 2; for item 1 that is -1, ahead of the first row.
    AddRow(1, i - 2);
  } else if (reason == kArrDeleted) {
    DeleteRow(1, i - 1);
  } else if (reason == kArrMoved) {
    const auto* move = static_cast<ArrMoveInfo*>(info);
    const long from = move ? move->from : -1, to = move ? move->to : -1;
    // A move shifts every row between its two ends, so all are redrawn. From 2 to 5 covers rows 1
    // to 4, the range's bottom, 5, being exclusive.
    TableRange rows{std::min(from, to) - 1, 0, std::max(from, to), GetColCount()};
    RefreshCellRect(&rows);
  } else {
    TableRange row{i - 1, 0, i, GetColCount()};
    RefreshCellRect(&row);
  }
}

void CArrayPane::ChangeSize(Rect* delta, bool redraw) {
  CTable::ChangeSize(delta, redraw);
  // With more columns, their widths are the derived table's concern.
  if (GetColCount() == 1) SetColWidth(0, short(width));
}

void CArrayPane::RemoveProvider(CCollaborator* c) {
  CTable::RemoveProvider(c);
  if (!array || c != array) return;
  // The provider is going away by itself, so it is forgotten here and not deleted, even when
  // owned.
  array = nullptr;
  ownsArray = false;
  DeleteRow(GetRowCount(), 0);
}
