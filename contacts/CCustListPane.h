#pragma once
// The table of customers in every customer list window (the contact list
// and each contact-group file). Each cell comes from the customers' packed
// list entries, so showing, sorting and filtering open no customer file.
// Rows of conditions filter the list; a customer shows only when it
// passes every row. Damaged or incomplete entries are drawn in italics and
// each customer in its label's colour.

#include <vector>

#include "contacts/records/CustListTable.h"
#include "framework/core/CString.h"
#include "ui/tables/CPopTable.h"

class CCustomer;
class CCustomerDoc;
class CObjectList;

constexpr long kCustListHeaderMenu = 2003;
constexpr short kCustListBarItems = 2006;
constexpr long kCustListBarHeight = 20;
// The object kind of a customer in the lists of kinds (2015, 2016).
constexpr short kCustObjectKind = 8;
// List 2007: a customer known by its file only (15), the count of a
// filtered list (71).
constexpr short kCustByRefIndex = 15;
constexpr short kFilteredCountIndex = 71;
// Notices the table follows.
constexpr long kNoticeCustomerChanged = 2042;

// How a cell is drawn.
struct CustCellStyle {
  bool draw = false;      // narrower than 11 pixels or empty: nothing
  bool coloured = false;  // in the label's colour
  RGBColor colour{};
  short face = 0;         // plain, italic or bold
};

class CCustListPane : public CPopTable, public CCustListTable {
 public:
  // One condition row of the filter: the field, the match mode and the text.
  struct FilterRow {
    long field = 1;
    short mode = 1;
    CString text;
  };

  CCustListPane(CView* enclosure, CScrollPane* scroll, CCustomerDoc* doc);
  ~CCustListPane() override;

  // ---- CCustListTable
  CPane* GetPane() override { return this; }
  CObjectList* GetDisplayList() override { return GetObjectList(); }
  void AddCustomer(CCustomer* customer) override;
  void RemoveCustomer(CCustomer* customer) override;
  void DefineColumns(short count, const PopTableColDef* defs) override { CPopTable::DefineColumns(count, defs); }
  void GetColDefs(short count, PopTableColDef* defs) override { CPopTable::GetColDefs(count, defs); }
  void GetSaveSortColumn(short* column, unsigned char* flag) override;
  std::vector<CCustomer*> GetSelectedCustomers() override;
  bool DragIsValid(Point where, CDragCats* task) override { return CPopTable::DragIsValid(where, task); }
  void DragNotValid(CDragCats* task) override { CPopTable::DragNotValid(task); }
  long GetDropRow() override { return GetDropLine(); }
  long RowAtPoint(Point where) override;
  void ClearDropRow() override { SetDropLine(0); }
  bool GetSuspendSort() override { return IsSortSuspended(); }
  void SetSuspendSort(bool suspend) override { CPopTable::SetSuspendSort(suspend); }
  void SetSuspendCount(bool suspend) override { itsNoCount = suspend; }
  void UpdateItemCount() override { SetItemCountField(); }
  void SortByColumn(short column, unsigned char flag) override { ChangeSortColumn(column, flag != 0); }
  void ClearSelection() override { DeselectAll(true); }

  // ---- the table
  CCustomerDoc* GetCustDoc() const { return itsDocument; }
  // A column's field is its header item less one.
  long GetColIndex(short column) override { return CPopTable::GetColIndex(column) - 1; }
  void SetColIndex(short column, long field) override { CPopTable::SetColIndex(column, field + 1); }
  CString GetRowsColText(long row, short column) override;
  void DrawCell(Point cell, Rect* r) override;
  // How the cell of `row` (from 0) in `column` is drawn at `width` pixels.
  CustCellStyle GetCellStyle(long row, short column, long width);
  void SortListByCol(short column, bool ascending) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // Return or Enter switches a filter that has rows on; other keys select
  // rows by their typed beginning.
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  // Each dragged or copied customer goes as a hot link to its file.
  void Get1Clone(long index, Point where, CDBStream* stream) override;
  bool GetDragClipGuff(CString& text, short* kind) override;

  // ---- the filter
  const std::vector<FilterRow>& GetFilterRows() const { return itsFilterRows; }
  void AddFilterRow();
  void RemoveFilterRow();
  void SetFilterRow(size_t index, long field, short mode, const char* text);
  bool GetFilterOn() const { return itsFilterOn; }
  void SetFilterOn(bool on);
  void CalcFilter();
  bool ShouldInclude(CCustomer* customer);
  void SetSuspendFilter(bool on);
  bool FilterShown();

  // ---- the count
  void SetItemCountField() override;
  CString ItemCountText();

 private:
  CCustomer* RowsCustomer(long row);
  CString FieldText(CCustomer* customer, long field, long address);
  CString PropertyText(CCustomer* customer, long property);
  // The shown customer at `row` (from 0) changed: the document saves its
  // list again and the row goes back into sort order.
  void ShownCustomerChanged(CCustomer* customer, long row);

  CCustomerDoc* itsDocument;
  std::vector<FilterRow> itsFilterRows;
  bool itsFilterOn = true;
  bool itsBuilding = false;
  bool itsNoCount = false;
  bool itsSuspendFilter = false;
  CObjectList* itsFiltered;  // the customers that pass, not owned by it
};

// The contact windows' maker of customer tables, set once by the application.
class CCustListPaneMaker : public CCustListTableMaker {
 public:
  CCustListTable* MakeCustListTable(CView* enclosure, CScrollPane* scroll, CCustomerDoc* doc) override;
};
