#pragma once
// The stock page of the product window: the product's re-order level and
// its stock events, listed in a table with a stock-level row at the end and
// edited one at a time in four fields below it. Plain adjustments (kind 0)
// can be edited; events of other kinds (from an import, an invoice, the
// stock-adjustment dialog) can be seen and deleted but never changed here.

#include <string>

#include "ui/tables/CDragTable.h"
#include "ui/text/CTogglePane.h"

class C7IconButton;
class CDateMgr;
class CDecimalText;
class CDialogText;
class CPriceInfoDoc;
class CPriceList;
class CPriceObject;
class CScrollPane;
class CStockEvent;
class CStockInfoPane;
class CToggleWind;

// The page's template and its items.
constexpr short kStockPageTemplate = 1097;
constexpr long kStockTableArea = 1;
constexpr long kStockReferenceField = 2;
constexpr long kStockQuantityField = 3;
constexpr long kStockDateField = 4;
constexpr long kStockCountedButton = 5;
constexpr long kStockReorderField = 6;
constexpr long kStockSeeOnlyView = 7;

// Commands of the event table: a new event, and Clear.
constexpr long kCmdNewStockEvent = 2000;
constexpr long kCmdClearStockEvent = 21;
// The change-log bit of a stock event added, changed or removed.
constexpr unsigned long kProductLogStock = 256;
// The stock-level row's title: string list 2060, item 13.
constexpr short kStockLevelTitleList = 2060;
constexpr short kStockLevelTitleIndex = 13;

class CStockEventTable : public CDragTable {
 public:
  static constexpr short kRowHeight = 14;
  static constexpr short kDateColumnWidth = 50;
  static constexpr short kQuantityColumnWidth = 45;
  static constexpr short kMarkColumnWidth = 9;
  // What the reference column leaves of the table's width.
  static constexpr short kOtherColumnsWidth = 104;
  static constexpr short kCellTextSize = 9;
  // The counted mark (byte 0x9A of the old character set).
  static constexpr const char* kCountedMark = "\xC3\xB6";

  // Fills `scroll`; the edit buttons go into `page`. Nothing here is owned.
  CStockEventTable(CScrollPane* scroll, CStockInfoPane* page, CPriceInfoDoc* doc, CPriceObject* product);
  ~CStockEventTable() override;

  void DrawCell(TableCell cell, Rect* rect) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  bool DoObjectClear(CDBObject* event) override;
  void DragObjects(Point where, long when) override;

  // Starts editing the event of `row` (counted from 1; 0 ends editing);
  // without `force` nothing happens when that row is edited already.
  void SelectEvent(long row, bool force);
  // Stores the fields into the edited event (kind 0 only) and re-sorts;
  // true when that changed the event.
  bool CollectData();
  // Puts the events in the table's order: counted first, later dates
  // first, equal dates by drawn reference ignoring case.
  void SortEvents();
  // The events the rows show, and the row (from 1) of one; 0 for none.
  CObjectList* GetEvents();
  long RowOfEvent(CStockEvent* event);
  CStockEvent* GetEditedEvent();
  long GetEditedRow() { return RowOfEvent(GetEditedEvent()); }
  bool IsSelecting() const { return selecting; }
  // The text a cell shows (before cutting to its width).
  std::string CellText(TableCell cell);

 private:
  void LayOutColumns();
  void ShowFields(bool show);

  CPriceInfoDoc* doc = nullptr;       // not owned
  CStockInfoPane* page = nullptr;     // not owned
  CPriceObject* product = nullptr;    // not owned
  // The event being edited, followed by pointer: the rows move under it as
  // the list is sorted or changed from outside.
  CStockEvent* editedEvent = nullptr;
  bool selecting = false;
  bool collecting = false;
  bool fieldsShown = true;
  long long shownDate = 0;  // the date field's value as last filled or collected
  CDialogText* referenceField = nullptr;   // in the page
  CDecimalText* quantityField = nullptr;   // in the page
  CDateMgr* dateField = nullptr;           // in the page
  C7IconButton* countedButton = nullptr;   // in the page
};

class CStockInfoPane : public CTogglePane {
 public:
  // Builds the page and its table in the window's page area, sized
  // `width` by `height` unscaled. `copy` is the window's working copy.
  CStockInfoPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy, long width,
                 long height);
  ~CStockInfoPane() override;

  void DisplayData() override;
  void CollectData() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Shows the stock page and, when the table can take the focus, selects
  // the row of `event` (an event of the working copy).
  void SelectEvent(CStockEvent* event);
  // `event` of the working copy is about to go: editing it ends.
  void RemovingEvent(CStockEvent* event);
  // An event was added to the working copy from outside the page.
  void EventAdded(CStockEvent* event);
  // An event was added, changed or removed here: the change log's stock
  // bit, and the page marked changed.
  void StockChanged();

  CStockEventTable* GetTable() const { return table; }
  CPriceInfoDoc* GetDoc() const { return doc; }
  CPriceList* GetList() const { return list; }

 private:
  CPriceInfoDoc* doc = nullptr;        // not owned
  CPriceList* list = nullptr;          // not owned
  CToggleWind* window = nullptr;       // not owned
  CPriceObject* copy = nullptr;        // not owned
  CStockEventTable* table = nullptr;   // in the view tree
};
