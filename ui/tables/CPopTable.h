#pragma once
// The sortable many-column list of the main windows: a strip of column
// headers whose popups choose the field each column shows, sorting by one
// column (ascending, descending or not at all) kept up to date as objects
// come and change, type-to-select, column definitions the owner stores,
// an add-column button that shows a hidden column again, an optional top
// bar with the object count, and printing with the headers on every page.
//
// The table shows no data itself: a subclass gives each cell's text
// (GetRowsColText) and sorts its list (SortListByCol).

#include <memory>
#include <string>

#include "framework/core/CPtrArray.h"
#include "framework/core/CString.h"
#include "store/stream/StreamRecords.h"
#include "ui/tables/CDragTable.h"
#include "util/find/Sorting.h"

class C7IconButton;
class CColumnHeader;
class CPanorama;
class CTEMPLFarm;

constexpr long kCmdAddColumn = 2310;
constexpr short kAddColumnIcon = 1090;
constexpr short kPopTableStrings = 2007;
constexpr short kItemCountIndex = 65;
constexpr short kPageFooterIndex = 69;
constexpr short kObjectNameOne = 2015;
constexpr short kObjectNameMany = 2016;
// Default column and row size of a list that does not follow the list font.
constexpr short kPopColumnWidth = 150;
constexpr short kPopRowHeight = 19;
constexpr short kHeaderHeight = 18;
// At most this many characters make up the typed text.
constexpr int kMaxTypedChars = 9;
// Characters this close (ticks) to the last add to the typed text.
constexpr unsigned long kTypeAheadTicks = 30;

class CPopTable : public CDragTable {
 public:
  CPopTable(long headerMenuID, CView* headerEnclosure, long headerTop, CView* enclosure, CBureaucrat* supervisor,
            long width, long height, long h, long v, SizingOption hSizing, SizingOption vSizing,
            short topBarTemplateID, long topBarHeight);
  ~CPopTable() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoCommand(long command) override;
  void Dawdle(long* sleep) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void Scroll(long dh, long dv, bool redraw) override;
  void AddCol(short count, short afterCol) override;
  void DeleteCol(short count, short startCol) override;
  void SetColWidth(short col, short width) override;
  void AdjustBounds() override;
  void DrawCell(TableCell cell, Rect* r) override;
  void SetObjectList(CObjectList* list) override;
  void Paginate(CPrinter* printer, short pageWidth, short pageHeight) override;
  void AboutToPrint(short* first, short* last) override;
  void PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer) override;
  void DonePrinting() override;

  virtual void SetItemCountField();
  // Rows count from 0.
  virtual CString GetRowsColText(long row, short column);
  // Alignment 41: 5 pixels in from the left; 40: right-aligned 3 pixels in.
  virtual void DrawCellText(TableCell cell, Rect* r, short alignment);
  virtual long GetCharsRow();
  virtual void CheckAddColButton();
  virtual void SetSuspendSort(bool suspend);
  virtual void HeaderClick(CColumnHeader* header, EventRef event, Point where, short modifiers, long when);
  virtual short GetColumnByHeader(CColumnHeader* header);
  // `row` is the 1-based list position of the object that changed.
  virtual void CheckChangedToSort(SortCompareFunc compare, bool useFieldIndex, long parameter, long row);
  virtual void CheckWhereToInsert(CDBObject* object, SortCompareFunc compare, bool useFieldIndex, long parameter);
  virtual void ColumnVisChanged(short /*column*/, bool /*visible*/) {}
  virtual void DefineColumns(short count, const PopTableColDef* defs);
  virtual void GetColDefs(short count, PopTableColDef* defs);
  virtual void ChangeSortColumn(short column, bool ascending);
  virtual void SetSortColumn(short column, bool ascending) { ChangeSortColumn(column, ascending); }
  virtual void GetSortColumn(short* column, bool* ascending);
  virtual void GetSaveSortColumn(short* column, bool* ascending) { GetSortColumn(column, ascending); }
  virtual void SortListByCol(short /*column*/, bool /*ascending*/) {}
  virtual void ReSortList();
  virtual void CatchUpPopHeaders();
  virtual void ResizeColumn(CColumnHeader* header);
  virtual void AdjustLastColWidth();
  virtual void ShiftNullColsRight();
  virtual long GetColIndex(short column);
  virtual void SetColIndex(short column, long fieldIndex);

  // The width a drag of `distance` pixels leaves column `column`, applied
  // with everything that follows it (hidden columns to the end, the last
  // one widened, the owner told); nothing for 0.
  void ApplyColumnResize(short column, long distance);
  // The window-coordinate range the edge of `column` may be dragged in.
  void ColumnEdgeLimits(short column, long* minimum, long* maximum);

  void SetSortable(bool on);
  bool IsSortable() const { return sortable; }
  bool IsSortSuspended() const { return sortSuspended; }
  bool GetColumnsChanged() const { return columnsChanged; }
  void SetSortMessageIndex(short index) { sortMessageIndex = index; }
  CColumnHeader* GetHeader(short column);
  // Shows the column's title as a choice that may (or may not) be made.
  void SetHeaderTextEnable(short column, bool on);
  CPanorama* GetHeaderStrip() const { return headerStrip; }
  C7IconButton* GetAddColumnButton() const { return addColumnButton; }
  CTEMPLFarm* GetTopBar() const { return topBar; }
  CView* GetCountField() const { return countField; }
  const std::string& GetTypedText() const { return typedText; }

 protected:
  short HeaderColumnOrFirst(short column);
  // Whether the columns reach the frame's right edge.
  bool ColumnsFillFrame();
  long ColumnsWidth();
  long PrintedTableHeight(short pageHeight);

  bool sortable = true;
  C7IconButton* addColumnButton = nullptr;  // a subview
  bool headersBuilt = false;
  bool columnsChanged = false;
  std::unique_ptr<CPtrArray<CColumnHeader>> headers;  // the headers are subviews of the strip
  short sortMessageIndex = 0;
  short matchSkipCount = 0;
  bool tabbed = false;  // the last key was Tab: no nearest-row fallback
  std::string typedText;  // at most kMaxTypedChars characters
  unsigned long lastKeyTime = 0;
  short sortColumn = -1;
  bool ascending = true;
  long headerMenuID = 0;
  long topBarHeight = 0;
  CTEMPLFarm* topBar = nullptr;     // a subview
  CView* countField = nullptr;      // a view of the top bar
  CPanorama* headerStrip = nullptr;  // a subview of the header enclosure
  bool sortSuspended = false;
};
