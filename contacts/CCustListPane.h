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

class CAbstractText;
class CBroadcastPop;
class C7IconButton;
class CCustomer;
class CCustomerDoc;
class CObjectList;
class CTEMPLFarm;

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
constexpr long kNoticeFilterSwitch = 2004;

// The filter rows: a row pane from dialog items 2041, and the bar's own
// button that adds the first row.
constexpr short kFilterRowItems = 2041;
constexpr long kFilterRowWidth = 500;
constexpr long kFilterRowHeight = 20;
enum : short {
  kFilterRowField = 1,   // popup of the customer fields (menu 2041)
  kFilterRowMode = 2,    // popup of the match modes (menu 2042)
  kFilterRowText = 3,    // what to match
  kFilterRowAdd = 4,     // shown on the last row only
  kFilterRowRemove = 5,  // shown on the last row only
  kFilterRowSwitch = 6,  // the filter on or off; shown on the last row only
};
constexpr short kBarFilterArea = 2;
constexpr short kBarAddFilter = 3;
constexpr short kFilterFieldMenu = 2041;
constexpr short kMatchModeMenu = 2042;
// The custom properties, one item each in the order of the properties file,
// as a submenu of the column menu and of the filter rows' field menu.
constexpr short kCustPropSubmenu = 110;
constexpr short kCustListTexts = 2034;
constexpr short kCustPropItemIndex = 5;
// "^0" the customer whose address a new e-mail was made without.
constexpr short kEMailLeftOutIndex = 8;

// Commands of the table.
constexpr long kCmdAddFilterRow = 3083;
constexpr long kCmdRemoveFilterRow = 3084;
constexpr long kCmdEMailCustomer = 3077;
constexpr long kCmdCustHistoryFirst = 2240;
constexpr long kCmdCustHistoryLast = 2243;
constexpr long kCmdCustGetInfo = 2002;
constexpr long kCmdClear = 21;
// The items of the match-mode menu, modes 1 to 11.
constexpr long kCmdMatchFirst = 3090;
// New, Delete and Info, placed by the table.
constexpr short kCustListEditButtons = 113;
// The question before deleting a customer (2073/13) and its buttons:
// Delete All, Delete, Cancel.
constexpr short kDeleteCustQuestionList = 2073;
constexpr short kDeleteCustQuestion = 13;
constexpr short kDeleteAllButton = 72;
constexpr short kDeleteButton = 32;
constexpr short kCancelButton = 2;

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
    CTEMPLFarm* pane = nullptr;  // the row's views; a subview of the window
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
  void SelectCustomer(CCustomer* customer, bool extend) override;
  void DeselectCustomer(CCustomer* customer) override;
  bool ShowRowCell(long row, LongRect* cell) override;

  // ---- the table
  CCustomerDoc* GetCustDoc() const { return itsDocument; }
  // A column's field is its header item less one.
  long GetColIndex(short column) override { return CPopTable::GetColIndex(column) - 1; }
  void SetColIndex(short column, long field) override { CPopTable::SetColIndex(column, field + 1); }
  CString GetRowsColText(long row, short column) override;
  void DrawCell(TableCell cell, Rect* r) override;
  // How the cell of `row` (from 0) in `column` is drawn at `width` pixels.
  CustCellStyle GetCellStyle(long row, short column, long width);
  void SortListByCol(short column, bool ascending) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  // The property submenu is brought up to date.
  void Activate() override;
  // Return or Enter switches a filter that has rows on; other keys select
  // rows by their typed beginning.
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  // Each dragged or copied customer goes as a hot link to its file.
  void Get1Clone(long index, Point where, CDBStream* stream) override;
  bool GetDragClipGuff(CString& text, short* kind) override;
  // The customer's window: brought to the front when open, else opened;
  // the row then shows the customer as that window read it.
  bool DoObjectGetInfo(CDBObject* obj) override;
  // Asks before deleting, unless the user chose to delete all the selected
  // customers; true when the customer left the shown list.
  bool DoObjectClear(CDBObject* obj) override;

  // ---- the filter
  const std::vector<FilterRow>& GetFilterRows() const { return itsFilterRows; }
  void AddFilterRow();
  void RemoveFilterRow();
  void SetFilterRow(size_t index, long field, short mode, const char* text);
  bool GetFilterOn() const { return itsFilterOn; }
  void SetFilterOn(bool on);
  void CalcFilter();
  bool ShouldInclude(CCustomer* customer);
  void SetSuspendFilter(bool on) override;
  bool FilterShown();
  void RemoveProvider(CCollaborator* provider) override;
  // The last row's switch; fails with 39 without rows.
  C7IconButton* GetAutoFilterButton();
  CTEMPLFarm* GetRowPane(size_t index) const;

  // ---- the column menus
  // Refills the property submenu when it is not current and redraws the
  // columns that show a property.
  void BuildPropMenu();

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
  // The table, its column headers and the add-column button move down by
  // `dv` pixels, the table keeping its bottom edge.
  void MoveTable(long dv);
  void ShowRowTools(const FilterRow& row, bool shown);
  void ShowBarAddFilter(bool shown);
  // Whether `view` is a view of a filter row; the row's index when it is.
  bool RowOfView(CCollaborator* view, size_t* index);
  // A mode that takes no text hides the row's text field; any other shows
  // it, and with `focus` gives it the target with its text selected.
  void ApplyModeRule(size_t index, bool focus);
  // Reads each row's field, mode and text from its views.
  void ReadRows();
  void SetRowViews(const FilterRow& row);
  void FocusRowText(size_t index);

  CCustomerDoc* itsDocument;
  CView* itsRowEnclosure = nullptr;  // the window's content, where rows go
  std::vector<FilterRow> itsFilterRows;
  bool itsFilterOn = true;
  bool itsBuilding = false;
  bool itsNoCount = false;
  bool itsSuspendFilter = false;
  bool itsFilterChanged = true;
  bool itsPropMenuBuilt = false;
  bool itsSettingRow = false;  // the views are being set from a record
  bool itsDeleteAll = false;   // this Clear deletes without asking again
  CObjectList* itsFiltered;  // the customers that pass, not owned by it
};

// Refills `submenu` with the office's custom properties in file order and
// titles and enables the item of `menu` that opens it (enabled only while a
// properties file is open).
void BuildCustPropMenu(long menu, long submenu);

// The contact windows' maker of customer tables, set once by the application.
class CCustListPaneMaker : public CCustListTableMaker {
 public:
  CCustListTable* MakeCustListTable(CView* enclosure, CScrollPane* scroll, CCustomerDoc* doc) override;
};
