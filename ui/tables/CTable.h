#pragma once
// A grid of cells on a panorama: rows of their own heights and columns of
// their own widths, kept as runs; grid lines, the highlight of the selected
// cells, conversions between pixels and cells, and paging for print. A
// cell is a TableCell (v the row, h the column, both from 0); a range of
// cells a TableRange with bottom and right exclusive. The selection is a
// region of cells; every change of it that meets the table is told as
// "TAB0".
//
// Rows are 32-bit and columns 16-bit: a table holds at most kMaxTableRows
// rows, whose heights add up to no more than a 32-bit pixel coordinate
// holds, and kMaxTableCells columns; a change that would pass that fails
// and leaves the table as it was.

#include <memory>

#include "framework/core/CMouseTask.h"
#include "framework/core/CRunArray.h"
#include "framework/views/CPanorama.h"
#include "framework/views/CPaneBorder.h"
#include "platform/draw/Region.h"
#include "ui/tables/TableCell.h"

constexpr long kTableSelectionChanged = FourCC("TAB0");
constexpr long kMaxTableCells = 32767;
constexpr long kMaxTableRows = 0x3FFFFFFF;
// The failure past it (the platform's parameter error: the count asked for
// cannot be held).
constexpr short kFailTooManyCells = -50;

enum tTblDrawOrder : long { kDrawByRow = 0, kDrawByColumn = 1 };

// Selection flags.
enum : long {
  kSelOneCell = 1,       // one cell at a time; no Select All
  kSelFirstReplaces = 2, // a click's first cell replaces the selection
  kSelClickAdds = 4,     // plain clicks and drags add
  kSelDragRect = 8,      // dragging selects rectangles, also without Shift
};

class CTable : public CPanorama {
 public:
  CTable();
  CTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v, SizingOption hSizing,
         SizingOption vSizing);
  ~CTable() override;

  void ITable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
              SizingOption hSizing, SizingOption vSizing);

  void* GetBasedOn(short classId) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoAutoKey(char charCode, unsigned char keyCode, EventRef event) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void Activate() override;
  void Deactivate() override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  bool HitSamePart(Point a, Point b) override;
  void Draw(Rect* area) override;
  void Paginate(CPrinter* printer, short pageWidth, short pageHeight) override;
  void SetScrollPane(CScrollPane* pane) override;
  void ScrollToSelection() override;
  // With the focus border on, it stands round the scroll pane while the
  // table is the target.
  bool BecomeGopher(bool become) override;

  virtual void SetDefaults(short colWidth, short rowHeight);
  virtual void SetDrawOrder(tTblDrawOrder order) { drawOrder = order; }
  // Raise a failure, changing nothing, past kMaxTableCells.
  virtual void AddRow(long count, long afterRow);
  virtual void AddCol(short count, short afterCol);
  virtual void DeleteRow(long count, long startRow);
  virtual void DeleteCol(short count, short startCol);
  virtual void SetRowHeight(long row, short height);
  virtual void SetColWidth(short col, short width);
  virtual void SetColWidthScale(short col, short width);
  virtual void SetDefaultsScale(short colWidth, short rowHeight);
  virtual void GetTableBounds(TableRange* r) { *r = cellBounds; }
  virtual long GetRowCount() { return cellBounds.bottom; }
  virtual short GetColCount() { return cellBounds.right; }
  // -1 out of range.
  virtual short GetRowHeight(long row);
  virtual short GetColWidth(short col);
  virtual long GetRowStart(long row);
  virtual long GetColStart(short col);
  virtual CellRegion* GetSelection() { return &selection; }
  virtual long GetSelectionFlags() { return selectionFlags; }
  // All zero outside the table.
  virtual void GetCellRect(TableCell cell, LongRect* r);
  virtual bool IsSelected(TableCell cell);
  virtual bool NextCell(bool across, bool down, TableCell* cell);
  virtual bool GetSelect(bool next, TableCell* cell);
  // -1 outside.
  virtual long FindRow(long v);
  virtual short FindCol(long h);
  virtual bool PixelsToCells(LongRect* pixels, TableRange* cells);
  virtual bool CellsToPixels(TableRange* cells, LongRect* pixels);
  virtual void DoDblClick(TableCell cell, short modifiers, long when);
  virtual void FindHitCell(LongPt* pt, TableCell* cell);
  virtual void SetDblClickCmd(long command) { dblClickCmd = command; }
  virtual void RefreshCell(TableCell cell);
  virtual void RefreshCellRect(TableRange* cells);
  virtual void SetDrawActiveBorder(bool draw) { drawActiveBorder = draw; }
  virtual void SetRowBorders(short size, short mode, const plat::Pattern* pattern);
  virtual void SetColBorders(short size, short mode, const plat::Pattern* pattern);
  virtual void SetSelectionFlags(long flags) { selectionFlags = flags; }
  virtual void SelectCell(TableCell cell, bool extend, bool redraw);
  virtual void SelectRect(TableRange* cells, bool extend, bool redraw);
  virtual void DeselectCell(TableCell cell, bool redraw);
  virtual void DeselectRect(TableRange* cells, bool redraw);
  virtual void DeselectAll(bool redraw);
  virtual void CreateTextEnvironment();
  virtual void AdjustBounds();
  // Null for no tracking.
  virtual CMouseTask* MakeMouseTask(short modifiers);
  virtual void ClickOutsideBounds(Point where, short modifiers, long when);
  virtual void DrawRow(long row, short firstCol, short lastCol, bool hiliteEach);
  virtual void DrawCol(short col, long firstRow, long lastRow, bool hiliteEach);
  virtual void DrawCell(TableCell cell, Rect* r);
  virtual void DrawBorders(TableRange* cells);
  // Inverts; on and off are the same operation.
  virtual void Hilite(TableRange* cells, bool on);
  virtual void HiliteCellRegion(CellRegion* rgn, bool on);
  virtual std::string GetCellText(TableCell cell, short width);

  short GetDefaultRowHeight() const { return defaultRowHeight; }
  short GetDefaultColWidth() const { return defaultColWidth; }
  Point GetTextOffset() const { return textOffset; }
  void SetClipCells(bool clip) { clipCells = clip; }
  long GetDblClickCmd() const { return dblClickCmd; }

 protected:
  // Inserts or deletes rows (vertical) or columns.
  void AddCells(bool rows, long count, long after);
  void DeleteCells(bool rows, long count, long start);
  long FindIn(CRunArray* sizes, long count, long offset);
  // One cell of a row or column being drawn, clipped when the table clips.
  void DrawOneCell(TableCell cell, bool hiliteEach);
  // Every cell of the table as a range.
  TableRange AllCells() const { return cellBounds; }

  TableRange cellBounds{0, 0, 0, 0};
  Point cellOrigin{0, 0};
  CellRegion selection;
  std::unique_ptr<CRunArray> rowHeights;
  std::unique_ptr<CRunArray> colWidths;
  tTblDrawOrder drawOrder = kDrawByRow;
  short defaultRowHeight = 0;
  short defaultColWidth = 0;
  long selectionFlags = 0;
  plat::FontInfo fontInfo{};
  Point textOffset{0, 0};
  long dblClickCmd = 0;
  bool drawActiveBorder = false;
  bool clipCells = false;
  Rect clipRect{0, 0, 0, 0};
  short rowBorderSize = 0, rowBorderMode = 0;
  plat::Pattern rowBorderPat{};
  short colBorderSize = 0, colBorderMode = 0;
  plat::Pattern colBorderPat{};
};

// The focus border a table puts round its scroll pane while it is the
// target; it draws the pane's own border inside itself, and owns it.
class CTableBorder : public CPaneBorder {
 public:
  explicit CTableBorder(CPaneBorder* inner) : innerBorder(inner) {}
  ~CTableBorder() override;

  void* GetBasedOn(short classId) override;
  void DrawBorder(Rect* r) override;

  // The present inner border is deleted.
  void SetInnerBorder(CPaneBorder* inner);
  // Forgets the inner border without deleting it and answers it.
  CPaneBorder* ClearInnerBorder();
  CPaneBorder* GetInnerBorder() const { return innerBorder; }

 private:
  CPaneBorder* innerBorder;
};

// Tracks a click in a table: single cells, rectangles from an anchor,
// adding with Command or the flags, and deselecting by Command-drag.
class CTableDragger : public CMouseTask {
 public:
  CTableDragger(CTable* table, short modifiers, long flags);

  void BeginTracking(LongPt* start) override;
  void KeepTracking(LongPt* current, LongPt* previous, LongPt* start) override;
  void EndTracking(LongPt* current, LongPt* previous, LongPt* start) override;
  virtual void CalcAnchorCell(LongPt* start, TableCell cell);

 protected:
  TableRange Between(TableCell a, TableCell b) const;

  CTable* table;
  TableCell anchorCell{0, 0};
  TableCell lastCell{0, 0};
  long flags;
  short modifiers;
  bool extend = false;
  bool rectMode = false;
  bool toggle = false;
  bool deselecting = false;
};
