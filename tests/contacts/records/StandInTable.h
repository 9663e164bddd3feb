#pragma once
// A stand-in for the table the contact windows make for a customer list
// document: it shows the document's own list and records what the
// document asks of it.

#include <vector>

#include "contacts/records/CCustomerDoc.h"
#include "contacts/records/CustListTable.h"
#include "framework/views/CPane.h"
#include "framework/views/CScrollPane.h"

namespace recordstest {

class StandInTable : public CPane, public CCustListTable {
 public:
  StandInTable(CView* enclosure, CCustomerDoc* doc)
      : CPane(enclosure, doc, 300, 100, 0, 0, sizELASTIC, sizELASTIC), doc(doc) {}
  CPane* GetPane() override { return this; }
  CObjectList* GetDisplayList() override { return doc->GetCustList(); }
  void AddCustomer(CCustomer* c) override { added.push_back(c); }
  void RemoveCustomer(CCustomer* c) override { removed.push_back(c); }
  void DefineColumns(short count, const PopTableColDef* defs) override { cols.assign(defs, defs + count); }
  void GetColDefs(short count, PopTableColDef* defs) override {
    for (short i = 0; i < count && i < short(cols.size()); ++i) defs[i] = cols[size_t(i)];
  }
  void GetSaveSortColumn(short* column, unsigned char* flag) override {
    *column = 2;
    *flag = 0;
  }
  std::vector<CCustomer*> GetSelectedCustomers() override { return selected; }
  bool DragIsValid(Point, CDragCats*) override {
    ++dragAsked;
    return true;
  }
  void DragNotValid(CDragCats*) override {}
  long GetDropRow() override { return dropRow; }
  long RowAtPoint(Point) override { return rowAtPoint; }
  void ClearDropRow() override { dropRow = 0; }
  bool GetSuspendSort() override { return !sortHeld.empty() && sortHeld.back(); }
  void SetSuspendSort(bool suspend) override { sortHeld.push_back(suspend); }
  void SetSuspendCount(bool) override {}
  void UpdateItemCount() override {}
  void SortByColumn(short column, unsigned char flag) override {
    storedColumn = column;
    storedFlag = flag;
  }

  // Scripts' selections: each customer selected (extending or not) or
  // deselected, in order.
  void SelectCustomer(CCustomer* c, bool extend) override { picks.push_back({c, true, extend}); }
  void DeselectCustomer(CCustomer* c) override { picks.push_back({c, false, false}); }
  // Rows 18 pixels high, one 120-pixel column wide at the table's left.
  bool ShowRowCell(long row, LongRect* cell) override {
    if (row < 0 || row >= doc->GetCustList()->GetNumItems()) return false;
    shownRows.push_back(row);
    *cell = LongRect{int(row * 18), 0, int(row * 18 + 18), 120};
    return true;
  }
  struct Pick {
    CCustomer* customer;
    bool select;
    bool extend;
    bool operator==(const Pick&) const = default;
  };

  CCustomerDoc* doc;
  std::vector<Pick> picks;
  std::vector<long> shownRows;
  std::vector<CCustomer*> added, removed, selected;
  std::vector<PopTableColDef> cols;
  int dragAsked = 0;
  long dropRow = 0;
  long rowAtPoint = 0;
  // Every hold (true) and release (false) of the sorting, in order.
  std::vector<bool> sortHeld;
  short storedColumn = -2;  // -2: never set
  unsigned char storedFlag = 2;
};

class StandInMaker : public CCustListTableMaker {
 public:
  CCustListTable* MakeCustListTable(CView*, CScrollPane* scroll, CCustomerDoc* doc) override {
    made = new StandInTable(scroll, doc);
    return made;
  }
  StandInTable* made = nullptr;
};

}  // namespace recordstest
