/*
 * Draws a grid of cells with varying row heights and column widths in a scrolling pane, and keeps
 * and shows its selection. Cells count from 0 while the size arrays count from 1; sums over those
 * arrays turn cells into pixels and back. A change of a size or a count ends in AdjustBounds,
 * which refits the scrolling range. A click starts a CTableDragger, which calls back into
 * SelectRect and DeselectRect, and the arrow keys reach SelectRect too. Highlighting is done by
 * inverting pixels, so the selection code works out which cells changed before it draws.
 */
#include "ui/tables/CTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/documents/CPrinter.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "framework/views/CTextEnvirons.h"
#include "framework/core/CBureaucrat.h"
#include "framework/views/ViewGlobals.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "ui/controls/RectOps.h"
#include "ui/tables/TableClassIds.h"
#include "ui/text/TextCommands.h"

namespace {

// The application font at 12, plain, copy mode.
constexpr short kTableFont = 1;
constexpr short kTableSize = 12;

// An empty overlap comes back as all zeros, so callers never see a rectangle with its edges
// reversed. Rectangles that only touch share nothing.
Rect Sect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
  if (r.top >= r.bottom || r.left >= r.right) return {0, 0, 0, 0};
  return r;
}

TableRange Sect(const TableRange& a, const TableRange& b) {
  TableRange r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
               std::min(a.right, b.right)};
  if (r.Empty()) return {0, 0, 0, 0};
  return r;
}

bool IsEmpty(const Rect& r) { return r.top >= r.bottom || r.left >= r.right; }
bool IsEmpty(const TableRange& r) { return r.Empty(); }

// The region's cells as one rectangle when it is a block (empty counts).
bool IsBlock(const CellRegion* rgn) { return rgn->IsEmpty() || rgn->IsRectangular(); }

// Callers test their limits before they change anything, so a failure leaves the table as it was.
[[noreturn]] void FailTooManyCells() { Failure(kFailTooManyCells, 0); }

}  // namespace

CTable::CTable() { wantsClicks = true; }

CTable::CTable(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
               SizingOption hSizing, SizingOption vSizing) {
  ITable(enclosure, supervisor, width, height, h, v, hSizing, vSizing);
}

CTable::~CTable() = default;

void CTable::ITable(CView* enclosure, CBureaucrat* supervisor, long aWidth, long aHeight, long h, long v,
                    SizingOption aHSizing, SizingOption aVSizing) {
  IPanorama(enclosure, supervisor, aWidth, aHeight, h, v, aHSizing, aVSizing);
  wantsClicks = true;
  UseLongCoordinates(true);
  cellBounds = {0, 0, 0, 0};
  selection.Clear();
  rowHeights = std::make_unique<CRunArray>(3);
  colWidths = std::make_unique<CRunArray>(3);
  drawOrder = kDrawByRow;
  clipCells = false;
  selectionFlags = 0;
  SetCanBeGopher(true);
  dblClickCmd = 0;
  drawActiveBorder = false;
  CreateTextEnvironment();
  // The font has to be current before it is measured, so the text environment is made and Prepare
  // called first. The figures give the default row height and the text offset: with ascent 12,
  // descent 3 and leading 1, a row is 18 high and its baseline lies 13 below the top.
  Prepare();
  plat::GetFontInfo(&fontInfo);
  textOffset = {short(fontInfo.ascent + 1), 3};
  const short lineHeight = short(fontInfo.ascent + fontInfo.descent + fontInfo.leading);
  SetDefaults(short(width ? width : GUIScaleSize(50)), short(lineHeight + 2));
  SetRowBorders(0, 0, &plat::kBlackPattern);
  SetColBorders(0, 0, &plat::kBlackPattern);
  LongRect interior;
  GetInterior(&interior);
  cellOrigin = {short(interior.top), short(interior.left)};
}

void* CTable::GetBasedOn(short classId) { return classId == kClassCTable ? this : CPanorama::GetBasedOn(classId); }

void CTable::CreateTextEnvironment() {
  auto* text = new CTextEnvirons(false);
  TextInfoRec info{kTableFont, kTableSize, 0, 1};
  text->SetTextInfo(&info);
  environment.reset(text);
}

// ---- sizes and counts

void CTable::SetDefaults(short colWidth, short rowHeight) {
  // Zero or a negative value keeps the present default. Existing cells keep their size; the
  // defaults serve for cells added to an empty table and for the scroll steps.
  if (colWidth > 0) defaultColWidth = colWidth;
  if (rowHeight > 0) defaultRowHeight = rowHeight;
  if (scrollPane) {
    scrollPane->SetSteps(defaultColWidth, defaultRowHeight);
    scrollPane->SetOverlaps(defaultColWidth, defaultRowHeight);
  }
}

void CTable::SetDefaultsScale(short colWidth, short rowHeight) {
  SetDefaults(short(GUIScaleSize(colWidth)), short(GUIScaleSize(rowHeight)));
}

void CTable::SetScrollPane(CScrollPane* pane) {
  CPanorama::SetScrollPane(pane);
  // SetDefaults passes the steps on only when there is a scroll pane, so one attached later gets
  // them here.
  if (scrollPane) {
    scrollPane->SetSteps(defaultColWidth, defaultRowHeight);
    scrollPane->SetOverlaps(defaultColWidth, defaultRowHeight);
  }
}

// Gives -1, not 0, for a row that does not exist, so a caller must not add the result up
// unchecked.
short CTable::GetRowHeight(long row) {
  if (row < 0 || row >= cellBounds.bottom) return -1;
  return short(rowHeights->GetValue(row + 1));
}

short CTable::GetColWidth(short col) {
  if (col < 0 || col >= cellBounds.right) return -1;
  return short(colWidths->GetValue(col + 1));
}

long CTable::GetRowStart(long row) {
  // Adds up the heights of the rows before this one: with rows 20 high and the origin at 0, row 3
  // starts at 60. A row number past the end gives the bottom edge of the last row.
  const long upTo = std::min(row, cellBounds.bottom);
  return cellOrigin.v + (upTo > 0 ? rowHeights->SumRange(1, upTo) : 0);
}

long CTable::GetColStart(short col) {
  const short upTo = std::min(col, cellBounds.right);
  return cellOrigin.h + (upTo > 0 ? colWidths->SumRange(1, upTo) : 0);
}

void CTable::SetRowHeight(long row, short h) {
  if (row < 0 || row >= cellBounds.bottom) return;
  if (long(bounds.bottom) - GetRowHeight(row) + h > INT32_MAX) FailTooManyCells();
  TableRange rest{row, 0, cellBounds.bottom, cellBounds.right};
  // This row and those after it are refreshed twice, at their old places here and at the new ones
  // below, because a changed height moves all that follows.
  RefreshCellRect(&rest);
  rowHeights->SetValue(row + 1, h);
  AdjustBounds();
  RefreshCellRect(&rest);
}

void CTable::SetColWidth(short col, short w) {
  if (col < 0 || col >= cellBounds.right) return;
  TableRange rest{0, col, cellBounds.bottom, cellBounds.right};
  RefreshCellRect(&rest);
  colWidths->SetValue(col + 1, w);
  AdjustBounds();
  RefreshCellRect(&rest);
}

void CTable::SetColWidthScale(short col, short w) { SetColWidth(col, short(GUIScaleSize(w))); }

void CTable::AddCells(bool rows, long count, long after) {
  if (count < 1) return;
  const long total = rows ? cellBounds.bottom : cellBounds.right;
  if (total + count > (rows ? kMaxTableRows : kMaxTableCells)) FailTooManyCells();
  CRunArray* sizes = rows ? rowHeights.get() : colWidths.get();
  // Clamped so that -1 or less inserts in front and a large value appends. New cells copy the size
  // of the cell they follow, or of the first cell when put in front; an empty table uses the
  // default. After row 4 of 10, p is 4, the values go in at 1-based place 6 and the new rows start
  // at row 5.
  const long p = std::clamp<long>(after, -1, total - 1);
  const long like = p < 0 ? 0 : p;
  const long size = like < total ? sizes->GetValue(like + 1) : (rows ? defaultRowHeight : defaultColWidth);
  // The pixels the rows take must stay within a 32-bit coordinate.
  if (rows && long(bounds.bottom) + size * count > INT32_MAX) FailTooManyCells();
  sizes->InsertValue(p + 2, size, count);
  if (rows)
    cellBounds.bottom = total + count;
  else
    cellBounds.right = short(total + count);
  AdjustBounds();
  TableRange rest = rows ? TableRange{p + 1, 0, cellBounds.bottom, cellBounds.right}
                         : TableRange{0, short(p + 1), cellBounds.bottom, cellBounds.right};
  RefreshCellRect(&rest);
}

void CTable::AddRow(long count, long afterRow) { AddCells(true, count, afterRow); }
void CTable::AddCol(short count, short afterCol) { AddCells(false, count, afterCol); }

void CTable::DeleteCells(bool rows, long count, long start) {
  const long total = rows ? cellBounds.bottom : cellBounds.right;
  if (count < 1 || total == 0) return;
  // A start past the end is moved to the last cell, and the count is cut to what is left: of 10
  // rows, start 8 and count 5 remove rows 8 and 9.
  const long s = std::max<long>(0, std::min<long>(start, total - 1));
  const long n = std::min<long>(count, total - s);
  TableRange gone = rows ? TableRange{s, 0, s + n, cellBounds.right}
                         : TableRange{0, short(s), cellBounds.bottom, short(s + n)};
  // Has to come before the counts shrink, since DeselectRect ignores cells outside cellBounds.
  DeselectRect(&gone, true);
  CRunArray* sizes = rows ? rowHeights.get() : colWidths.get();
  // The same place is deleted each time, as the values after it move up to fill it.
  for (long i = 0; i < n; ++i) sizes->DeleteValue(s + 1);
  if (rows)
    cellBounds.bottom = std::max(0L, total - n);
  else
    cellBounds.right = short(std::max(0L, total - n));
  AdjustBounds();
  Refresh();
}

void CTable::DeleteRow(long count, long startRow) { DeleteCells(true, count, startRow); }
void CTable::DeleteCol(short count, short startCol) { DeleteCells(false, count, startCol); }

void CTable::SetRowBorders(short size, short mode, const plat::Pattern* pattern) {
  rowBorderSize = size;
  rowBorderMode = mode;
  rowBorderPat = *pattern;
}

void CTable::SetColBorders(short size, short mode, const plat::Pattern* pattern) {
  colBorderSize = size;
  colBorderMode = mode;
  colBorderPat = *pattern;
}

// ---- geometry

void CTable::GetCellRect(TableCell cell, LongRect* r) {
  if (!InRect(cell, cellBounds)) {
    *r = {0, 0, 0, 0};
    return;
  }
  r->left = GetColStart(cell.h);
  r->top = GetRowStart(cell.v);
  r->right = r->left + GetColWidth(cell.h);
  r->bottom = r->top + GetRowHeight(cell.v);
}

// Offsets count from 0 and sums from 1, hence the + 1 below: with rows 20 high, offset 19 asks for
// sum 20 and finds row 0, while offset 20 asks for 21 and finds row 1. An offset in the margin
// before the first cell, or past the last one, gives -1.
long CTable::FindIn(CRunArray* sizes, long count, long offset) {
  if (offset < 0 || count == 0) return -1;
  // The first index whose running sum passes the offset.
  const long index = sizes->FindSum(offset + 1);
  if (index < 1 || index > count) return -1;
  return index - 1;
}

long CTable::FindRow(long v) {
  if (v < 0 || v >= bounds.bottom) return -1;
  return FindIn(rowHeights.get(), cellBounds.bottom, v - cellOrigin.v);
}

short CTable::FindCol(long h) {
  if (h < 0 || h >= bounds.right) return -1;
  return short(FindIn(colWidths.get(), cellBounds.right, h - cellOrigin.h));
}

void CTable::FindHitCell(LongPt* pt, TableCell* cell) { *cell = {FindRow(pt->v), FindCol(pt->h)}; }

// Cells outside the table are cut off first, and false means that none were left. Two corner cells
// are enough to measure the rest, as cells lie side by side without gaps.
bool CTable::CellsToPixels(TableRange* cells, LongRect* pixels) {
  const TableRange r = Sect(*cells, cellBounds);
  if (IsEmpty(r)) {
    *pixels = {0, 0, 0, 0};
    return false;
  }
  LongRect first, last;
  GetCellRect({r.top, r.left}, &first);
  GetCellRect({r.bottom - 1, short(r.right - 1)}, &last);
  *pixels = {first.top, first.left, last.bottom, last.right};
  return true;
}

// Here bottom and right name the last cell itself, unlike the ranges that end one past it; a
// caller has to add one to each before using the result as such a range.
bool CTable::PixelsToCells(LongRect* pixels, TableRange* cells) {
  const LongRect r{std::max(pixels->top, bounds.top), std::max(pixels->left, bounds.left),
                   std::min(pixels->bottom, bounds.bottom), std::min(pixels->right, bounds.right)};
  if (r.top >= r.bottom || r.left >= r.right) {
    *cells = {0, 0, 0, 0};
    return false;
  }
  *cells = {FindRow(r.top), FindCol(r.left), FindRow(r.bottom - 1), FindCol(r.right - 1)};
  return true;
}

void CTable::AdjustBounds() {
  // The bounds run from 0 to the far corner of the last cell, so the margin before the first cell
  // is part of them. A table with rows but no columns, or the reverse, has empty bounds.
  LongRect newBounds{0, 0, 0, 0};
  if (cellBounds.bottom > 0 && cellBounds.right > 0) {
    LongRect last;
    GetCellRect({cellBounds.bottom - 1, short(cellBounds.right - 1)}, &last);
    newBounds = {0, 0, last.bottom, last.right};
  }
  // A position beyond the new edges comes back first.
  long spanH = 0, spanV = 0;
  GetFrameSpan(&spanH, &spanV);
  LongPt pos = position;
  // If 400 pixels of rows shrink to 200 in a frame that shows 100, a position of 250 comes back to
  // 100. Content shorter than the frame gives 0.
  if (pos.v > std::max<long>(0, newBounds.bottom - spanV)) pos.v = std::max<long>(0, newBounds.bottom - spanV);
  if (pos.h > std::max<long>(0, newBounds.right - spanH)) pos.h = std::max<long>(0, newBounds.right - spanH);
  if (pos.v != position.v || pos.h != position.h) ScrollTo(&pos, true);
  SetBounds(&newBounds);
}

void CTable::RefreshCell(TableCell cell) {
  if (!InRect(cell, cellBounds)) return;
  LongRect r;
  GetCellRect(cell, &r);
  RefreshLongRect(&r);
}

void CTable::RefreshCellRect(TableRange* cells) {
  if (!ReallyVisible()) return;
  LongRect pixels;
  if (!CellsToPixels(cells, &pixels)) return;
  Rect visible;
  // Only the part inside the aperture is refreshed, so callers can pass a range that reaches to
  // the end of a long table.
  if (SectAperture(&pixels, &visible)) {
    LongRect r;
    QDToFrameR(&visible, &r);
    RefreshLongRect(&r);
  }
}

// ---- drawing

void CTable::Draw(Rect* area) {
  LongRect r;
  QDToFrameR(area, &r);
  r = {std::max(r.top, bounds.top), std::max(r.left, bounds.left), std::min(r.bottom, bounds.bottom),
       std::min(r.right, bounds.right)};
  if (r.top >= r.bottom || r.left >= r.right) return;
  // The margin before the first cell belongs to no row or column, and FindRow would give -1 there
  // and end the drawing, so the area is pulled in to the origin.
  r.top = std::max<long>(r.top, cellOrigin.v);
  r.left = std::max<long>(r.left, cellOrigin.h);
  const TableCell first{FindRow(r.top), FindCol(r.left)};
  const TableCell last{FindRow(r.bottom - 1), FindCol(r.right - 1)};
  if (first.v < 0 || first.h < 0 || last.v < 0 || last.h < 0) return;
  TableRange range{first.v, first.h, last.v + 1, short(last.h + 1)};
  DrawBorders(&range);
  // A selection that forms one block is inverted in a single go after the cells are drawn; a
  // scattered one is inverted cell by cell. Doing both would invert twice and cancel out.
  const bool hiliteEach = active && !IsBlock(&selection);
  FrameToQDR(&aperture, &clipRect);
  if (drawOrder == kDrawByRow) {
    for (long row = range.top; row < range.bottom; ++row) DrawRow(row, range.left, last.h, hiliteEach);
  } else {
    for (short col = range.left; col < range.right; ++col) DrawCol(col, range.top, last.v, hiliteEach);
  }
  if (clipCells) {
    // DrawOneCell has narrowed the clip to the last cell, so the drawing state is set up afresh
    // before the highlight goes on.
    CView::ForceNextPrepare();
    Prepare();
  }
  if (active && IsBlock(&selection) && !selection.IsEmpty()) {
    TableRange block = Sect(selection.Bounds(), range);
    if (!IsEmpty(block)) Hilite(&block, true);
  }
}

void CTable::DrawOneCell(TableCell cell, bool hiliteEach) {
  LongRect pixels;
  GetCellRect(cell, &pixels);
  Rect r;
  FrameToQDR(&pixels, &r);
  if (clipCells) {
    // Limits drawing to the visible part of the cell, so long text can't run into its neighbour.
    const Rect shown = Sect(r, clipRect);
    if (IsEmpty(shown)) return;
    plat::ClipRect(&shown);
  }
  DrawCell(cell, &r);
  if (hiliteEach && IsSelected(cell)) {
    TableRange one = TableRange::Of(cell);
    Hilite(&one, true);
  }
}

void CTable::DrawRow(long row, short firstCol, short lastCol, bool hiliteEach) {
  for (short col = firstCol; col <= lastCol; ++col) DrawOneCell(TableCell{row, col}, hiliteEach);
}

void CTable::DrawCol(short col, long firstRow, long lastRow, bool hiliteEach) {
  for (long row = firstRow; row <= lastRow; ++row) DrawOneCell(TableCell{row, col}, hiliteEach);
}

// Gives the 0-based row and column, such as 3,1. CPopTable overrides DrawCell to show its own
// text.
std::string CTable::GetCellText(TableCell cell, short /*width*/) {
  return std::to_string(cell.v) + "," + std::to_string(cell.h);
}

void CTable::DrawCell(TableCell cell, Rect* r) {
  const std::string text = GetCellText(cell, short(GetColWidth(cell.h) - textOffset.h));
  if (text.empty()) return;
  plat::MoveTo(short(r->left + textOffset.h), short(r->top + textOffset.v));
  plat::DrawText(text);
}

void CTable::DrawBorders(TableRange* cells) {
  LongRect pixels;
  if (!CellsToPixels(cells, &pixels)) return;
  Rect p;
  FrameToQDR(&pixels, &p);
  // A line goes at the leading edge of each cell but the first, so there are lines between the
  // cells and none around the table. Each line lies inside the row or column that follows it.
  const long firstRow = std::max<long>(cells->top, 1);
  const short firstCol = std::max<short>(cells->left, 1);
  if (colBorderSize > 0) {
    plat::PenPat(&colBorderPat);
    plat::PenMode(colBorderMode);
    plat::PenSize(colBorderSize, colBorderSize);
    for (short col = firstCol; col < cells->right; ++col) {
      LongPt start{pixels.top, std::int32_t(GetColStart(col))};
      Point at;
      FrameToQD(&start, &at);
      plat::MoveTo(at.h, at.v);
      plat::Line(0, short(p.bottom - p.top));
    }
  }
  if (rowBorderSize > 0) {
    plat::PenPat(&rowBorderPat);
    plat::PenMode(rowBorderMode);
    plat::PenSize(rowBorderSize, rowBorderSize);
    for (long row = firstRow; row < cells->bottom; ++row) {
      LongPt start{std::int32_t(GetRowStart(row)), pixels.left};
      Point at;
      FrameToQD(&start, &at);
      plat::MoveTo(at.h, at.v);
      plat::Line(short(p.right - p.left), 0);
    }
  }
  plat::PenNormal();
}

// Inverts whatever is there, whichever way the flag points, so a second call undoes the first.
// Callers therefore pass just the cells whose state changes. Nothing is highlighted in print.
void CTable::Hilite(TableRange* cells, bool /*on*/) {
  if (printing) return;
  LongRect pixels;
  if (!CellsToPixels(cells, &pixels)) return;
  Rect visible;
  if (!SectAperture(&pixels, &visible)) return;
  plat::SetHiliteMode();
  plat::InvertRect(&visible);
}

void CTable::HiliteCellRegion(CellRegion* rgn, bool on) {
  if (rgn->IsEmpty()) return;
  // Only the rows the frame shows are visited: a selection of a long list
  // may span a hundred thousand rows.
  LongRect shown = aperture;
  TableRange visible;
  if (!PixelsToCells(&shown, &visible)) return;
  // PixelsToCells names the last visible cell, and Sect needs a range that ends one past it.
  ++visible.bottom;
  ++visible.right;
  for (int i = 0; i < rgn->RangeCount(); ++i) {
    const TableRange part = Sect(rgn->RangeAt(i), visible);
    if (IsEmpty(part)) continue;
    if (rgn->IsRectangular()) {
      TableRange box = part;
      Hilite(&box, on);
      continue;
    }
    // The ranges have to be disjoint: a cell covered by two of them would be inverted back and
    // look unselected.
    for (long row = part.top; row < part.bottom; ++row)
      for (short col = part.left; col < part.right; ++col) {
        TableRange one = TableRange::Of({row, col});
        Hilite(&one, on);
      }
  }
}

void CTable::ScrollToSelection() {
  if (selection.IsEmpty() || aperture.top >= aperture.bottom || aperture.left >= aperture.right) return;
  const TableRange b = selection.Bounds();
  LongRect f, l;
  GetCellRect({b.top, b.left}, &f);
  GetCellRect({b.bottom - 1, short(b.right - 1)}, &l);
  long spanH = 0, spanV = 0;
  GetFrameSpan(&spanH, &spanV);
  LongPt pos = position;
  // With 100 pixels in view at position 0, a cell from 120 to 140 gives position 40; from position
  // 200, a cell starting at 60 gives 60. Scrolling down looks at the first selected cell and
  // scrolling up at the last, so a large selection that runs through the whole view stays put.
  if (f.bottom >= pos.v + spanV)
    pos.v = f.bottom - spanV;
  else if (l.top < pos.v)
    pos.v = l.top;
  if (f.right >= pos.h + spanH)
    pos.h = f.right - spanH;
  else if (l.left < pos.h)
    pos.h = l.left;
  if (pos.v != position.v || pos.h != position.h) ScrollTo(&pos, true);
}

void CTable::Paginate(CPrinter* printer, short pageWidth, short pageHeight) {
  printer->ResetPagination();
  if (cellBounds.bottom == 0 || cellBounds.right == 0) return;
  auto breaks = [&](bool across) {
    const long end = across ? bounds.right : bounds.bottom;
    const long page = across ? pageWidth : pageHeight;
    // A page size of 0 would never move the position on and the loop would not end.
    if (page <= 0) return;
    long at = 0;
    long previous = -1;
    for (short n = 1; at < end; ++n) {
      // With rows 20 high, 600 pixels in all, and pages of 250, the first break would fall at 250,
      // inside row 12 (240 to 260), and is moved back to 240; the next ones go to 480 and 600.
      long pos = at + page;
      long cell = across ? FindCol(std::min(pos, end - 1)) : FindRow(std::min(pos, end - 1));
      if (cell < 0) cell = (across ? cellBounds.right : cellBounds.bottom) - 1;
      if (cell != previous) {
        const long start = across ? GetColStart(short(cell)) : GetRowStart(cell);
        const long stop = start + (across ? GetColWidth(short(cell)) : GetRowHeight(cell));
        // Back to the start of the cell, or on to its end when the page reaches past it.
        const long moved = pos >= stop ? stop : start;
        // When the cell starts at or before the top of this page, moving back would make no
        // progress, so a cell taller than a page is cut where the page ends.
        if (moved > at) pos = moved;
      }
      pos = std::min(pos, end);
      previous = cell;
      if (across)
        printer->SetHorizPageBreak(n, pos);
      else
        printer->SetVertPageBreak(n, pos);
      at = pos;
    }
  };
  breaks(true);
  breaks(false);
}

// ---- selection

bool CTable::IsSelected(TableCell cell) { return selection.Contains(cell); }

// With both flags the walk goes along a row and wraps to the next; across alone stops at the end
// of the row, and down alone stays in the column. Where there is no next cell the result is false
// and the cell is unchanged.
bool CTable::NextCell(bool across, bool down, TableCell* cell) {
  if (!InRect(*cell, cellBounds) || (!across && !down)) return false;
  if (across) {
    if (cell->h + 1 < cellBounds.right) {
      ++cell->h;
      return true;
    }
    if (!down || cell->v + 1 >= cellBounds.bottom) return false;
    cell->h = 0;
    ++cell->v;
    return true;
  }
  if (cell->v + 1 >= cellBounds.bottom) return false;
  ++cell->v;
  return true;
}

bool CTable::GetSelect(bool next, TableCell* cell) {
  if (selection.IsEmpty() || !InRect(*cell, cellBounds)) return false;
  if (!next) return IsSelected(*cell);
  // Straight to the first selected cell at or after this one, row by row,
  // rather than cell by cell through rows that hold none.
  const TableRange b = selection.Bounds();
  // The given cell is itself part of the search, so a loop over the selection has to step on, with
  // NextCell for instance, after each hit or it gets the same cell again.
  TableCell c = *cell;
  if (c.v < b.top) c = {b.top, 0};
  for (; c.v < b.bottom && c.v < cellBounds.bottom; c = {c.v + 1, 0}) {
    for (short col = std::max(c.h, b.left); col < std::min(b.right, cellBounds.right); ++col)
      if (IsSelected({c.v, col})) {
        *cell = {c.v, col};
        return true;
      }
  }
  return false;
}

void CTable::SelectCell(TableCell cell, bool extend, bool redraw) {
  TableRange one = TableRange::Of(cell);
  SelectRect(&one, extend, redraw);
}

void CTable::DeselectCell(TableCell cell, bool redraw) {
  TableRange one = TableRange::Of(cell);
  DeselectRect(&one, redraw);
}

void CTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  const TableRange r = Sect(*cells, cellBounds);
  if (IsEmpty(r)) return;
  // Splits the change into three sets: with rows 2 to 4 selected and 4 to 6 asked for, rows 2 and
  // 3 leave, row 4 stays, and rows 5 and 6 enter. Row 4 already looks right and must not end up
  // inverted once more.
  CellRegion entering(r), leaving, staying;
  if (!extend && !selection.IsEmpty()) {
    leaving = selection;
    leaving.Remove(entering);
    selection.Remove(leaving);
  }
  entering.Remove(selection);
  staying = selection;
  selection.Add(entering);
  // Without redraw the changed cells are only marked for refresh, and a later Draw shows their new
  // state.
  if (!redraw) {
    TableRange b = leaving.Bounds();
    if (!leaving.IsEmpty()) RefreshCellRect(&b);
    b = entering.Bounds();
    if (!entering.IsEmpty()) RefreshCellRect(&b);
  } else {
    Prepare();
    bool clipped = false;
    // One inverted rectangle where the change allows it.
    if (!leaving.IsEmpty() && !leaving.IsRectangular() && !entering.IsRectangular()) {
      CellRegion whole = leaving;
      whole.Add(staying);
      if (whole.IsRectangular()) {
        // The staying cells join both sets, so they are inverted off and on again and end up as
        // they were, while the leaving part goes as one rectangle.
        leaving = whole;
        entering.Add(staying);
      }
    }
    if (!entering.IsEmpty() && !entering.IsRectangular() && staying.IsRectangular()) {
      CellRegion whole = entering;
      whole.Add(staying);
      if (whole.IsRectangular()) {
        entering = whole;
        TableRange stay = staying.Bounds();
        LongRect pixels;
        Rect visible;
        if (CellsToPixels(&stay, &pixels) && SectAperture(&pixels, &visible)) {
          // The larger rectangle covers the staying cells too, which would lose their highlight;
          // cutting them out of the clip shields them.
          plat::Region clip, cut(visible);
          plat::GetClip(&clip);
          plat::DiffRgn(&clip, &cut, &clip);
          plat::SetClip(&clip);
          clipped = true;
        }
      }
    }
    if (active) {
      HiliteCellRegion(&leaving, false);
      HiliteCellRegion(&entering, true);
    }
    // The narrowed clip must not outlast this call, so the next Prepare is made to set it again.
    if (clipped) CView::ForceNextPrepare();
  }
  // Sent even when the same cells were selected again, so a listener can't take it as proof of a
  // change.
  BroadcastChange(kTableSelectionChanged, nullptr);
}

void CTable::DeselectRect(TableRange* cells, bool redraw) {
  const TableRange r = Sect(*cells, cellBounds);
  if (IsEmpty(r)) return;
  CellRegion leaving(r);
  // Only cells that were selected may be inverted; doing it to the others would highlight them.
  leaving.Intersect(selection);
  if (!leaving.IsEmpty()) {
    selection.Remove(leaving);
    if (redraw) {
      if (leaving.IsRectangular()) {
        Prepare();
        if (active) {
          TableRange b = leaving.Bounds();
          Hilite(&b, false);
        }
      } else {
        TableRange b = leaving.Bounds();
        LongRect pixels;
        Rect visible;
        if (CellsToPixels(&b, &pixels) && SectAperture(&pixels, &visible)) {
          Prepare();
          // A scattered set is erased and drawn again over its whole bounds. The selection has
          // already been reduced, so Draw highlights just what is still selected there.
          plat::EraseRect(&visible);
          Draw(&visible);
        }
      }
    }
  }
  BroadcastChange(kTableSelectionChanged, nullptr);
}

void CTable::DeselectAll(bool redraw) {
  if (selection.IsEmpty()) return;
  TableRange b = selection.Bounds();
  DeselectRect(&b, redraw);
}

// ---- clicks, keys and commands

void CTable::DoClick(EventRef /*event*/, Point where, short modifiers, long when) {
  LongPt pt;
  QDToFrame(where, &pt);
  if (pt.v < bounds.top || pt.v >= bounds.bottom || pt.h < bounds.left || pt.h >= bounds.right) {
    ClickOutsideBounds(where, modifiers, when);
    return;
  }
  if (gClicks == 2) {
    TableCell cell;
    FindHitCell(&pt, &cell);
    DoDblClick(cell, modifiers, when);
    return;
  }
  std::unique_ptr<CMouseTask> task(MakeMouseTask(modifiers));
  if (!task) return;
  // Kept one pixel inside the bounds, because FindRow and FindCol give -1 at the far edges.
  LongRect pin{bounds.top + 1, bounds.left + 1, bounds.bottom - 1, bounds.right - 1};
  TrackMouse(task.get(), &pt, &pin);
}

void CTable::ClickOutsideBounds(Point /*where*/, short /*modifiers*/, long /*when*/) { DeselectAll(true); }

void CTable::DoDblClick(TableCell /*cell*/, short /*modifiers*/, long /*when*/) {
  if (dblClickCmd != 0) DoCommand(dblClickCmd);
}

CMouseTask* CTable::MakeMouseTask(short modifiers) { return new CTableDragger(this, modifiers, selectionFlags); }

// Two points match only within the same existing cell. Two points in empty space do not, although
// FindHitCell may give -1 for both.
bool CTable::HitSamePart(Point a, Point b) {
  LongPt fa, fb;
  WindToFrame(a, &fa);
  WindToFrame(b, &fb);
  TableCell ca, cb;
  FindHitCell(&fa, &ca);
  FindHitCell(&fb, &cb);
  return InRect(ca, cellBounds) && InRect(cb, cellBounds) && ca.v == cb.v && ca.h == cb.h;
}

void CTable::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  short dv = 0, dh = 0;
  const auto c = static_cast<unsigned char>(charCode);
  if (keyCode == 123 || c == 28)
    dh = -1;
  else if (keyCode == 124 || c == 29)
    dh = 1;
  else if (keyCode == 126 || c == 30)
    dv = -1;
  else if (keyCode == 125 || c == 31)
    dv = 1;
  else {
    CPanorama::DoKeyDown(charCode, keyCode, event);
    return;
  }
  Prepare();
  TableCell target{0, 0};
  // The arrows move on from a single selected cell, and with nothing selected each of them takes
  // the first cell. A larger selection offers no clear starting point and is left alone; at the
  // table's edge nothing happens.
  if (!selection.IsEmpty()) {
    const TableRange b = selection.Bounds();
    if (!selection.IsRectangular() || b.bottom - b.top != 1 || b.right - b.left != 1) return;
    target = {b.top + dv, short(b.left + dh)};
  }
  if (!InRect(target, cellBounds)) return;
  SelectCell(target, false, true);
  ScrollToSelection();
}

void CTable::DoAutoKey(char charCode, unsigned char keyCode, EventRef event) { DoKeyDown(charCode, keyCode, event); }

void CTable::UpdateMenus() {
  CPanorama::UpdateMenus();
  if (!(selectionFlags & kSelOneCell) && gBartender) gBartender->EnableCmd(cmdSelectAll);
}

void CTable::DoCommand(long command) {
  if (command == cmdSelectAll && !(selectionFlags & kSelOneCell)) {
    // A copy, because SelectRect takes a pointer and an override may change the range, as the one
    // in CSelectTable does.
    TableRange all = cellBounds;
    SelectRect(&all, true, true);
    return;
  }
  CPanorama::DoCommand(command);
}

void CTable::Activate() {
  // Inverts only on the change from inactive to active, since a second inversion would wipe the
  // highlight out. Deactivate has the matching test.
  if (!active) {
    Prepare();
    HiliteCellRegion(&selection, true);
  }
  CPanorama::Activate();
}

void CTable::Deactivate() {
  if (active) {
    Prepare();
    HiliteCellRegion(&selection, false);
  }
  CPanorama::Deactivate();
}

// ---- the focus border

bool CTable::BecomeGopher(bool become) {
  // Read before the base class call, which may change gGopher.
  const bool wasTarget = gGopher == this;
  if (!CPanorama::BecomeGopher(become)) return false;
  if (!drawActiveBorder || !scrollPane) return true;
  CPaneBorder* present = scrollPane->GetBorder();
  auto* focus = present ? static_cast<CTableBorder*>(present->GetBasedOn(kClassCTableBorder)) : nullptr;
  if (become && !wasTarget && !focus) {
    // The scroll pane's present border is released and handed to the focus border, which draws it
    // along with itself and can give it back when the table stops being the target.
    auto* made = new CTableBorder(scrollPane->ReleaseBorder());
    made->SetBorderFlags(kBorderBox);
    made->SetPenSize(2, 2);
    Rect margin{-1, -1, 1, 1};
    made->SetMargin(&margin);
    scrollPane->SetBorder(made);
  } else if (!become && focus) {
    // ClearInnerBorder takes the old border out first; otherwise the focus border's destructor
    // would delete it as well.
    scrollPane->SetBorder(focus->ClearInnerBorder());
  }
  return true;
}

CTableBorder::~CTableBorder() { delete innerBorder; }

void* CTableBorder::GetBasedOn(short classId) {
  return classId == kClassCTableBorder ? this : CPaneBorder::GetBasedOn(classId);
}

void CTableBorder::DrawBorder(Rect* r) {
  CPaneBorder::DrawBorder(r);
  if (innerBorder) innerBorder->DrawBorder(r);
}

void CTableBorder::SetInnerBorder(CPaneBorder* inner) {
  delete innerBorder;
  innerBorder = inner;
}

CPaneBorder* CTableBorder::ClearInnerBorder() { return std::exchange(innerBorder, nullptr); }

// ---- the dragger

CTableDragger::CTableDragger(CTable* table, short modifiers, long flags)
    : CMouseTask(0), table(table), flags(flags), modifiers(modifiers) {
  // Command wins over Shift: it toggles cells and adds to the selection, whereas Shift selects a
  // rectangle. With kSelOneCell there are neither rectangles nor adding.
  const bool command = modifiers & plat::cmdKey;
  const bool shift = modifiers & plat::shiftKey;
  toggle = command;
  rectMode = ((flags & kSelDragRect) || shift) && !command && !(flags & kSelOneCell);
  extend = (flags & kSelOneCell) ? false : command ? true : (flags & kSelClickAdds) != 0;
}

TableRange CTableDragger::Between(TableCell a, TableCell b) const {
  // The two cells may come in either order, and the + 1 makes the range end one past the last:
  // rows 5 and 2 give 2 to 6.
  return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v) + 1, short(std::max(a.h, b.h) + 1)};
}

void CTableDragger::CalcAnchorCell(LongPt* /*start*/, TableCell cell) {
  // Without Shift the drag is anchored at the clicked cell. With Shift the anchor is a corner of
  // the present selection: for rows 2 to 4 of one column, a click in row 7 anchors at row 2 and
  // selects 2 to 7, and a click in row 1 anchors at row 4 and selects 1 to 4.
  anchorCell = cell;
  if (!(modifiers & plat::shiftKey) || table->GetSelection()->IsEmpty()) return;
  const TableRange b = table->GetSelection()->Bounds();
  const bool belowRight = cell.v >= b.top && cell.h >= b.left;
  const bool isTopLeft = cell.v == b.top && cell.h == b.left;
  anchorCell = belowRight && !isTopLeft ? TableCell{b.top, b.left} : TableCell{b.bottom - 1, short(b.right - 1)};
}

void CTableDragger::BeginTracking(LongPt* start) {
  TableCell cell;
  table->FindHitCell(start, &cell);
  CalcAnchorCell(start, cell);
  // With kSelFirstReplaces the first cell replaces the old selection, and the cells dragged over
  // afterwards are still added.
  const bool firstExtend = extend && !(flags & kSelFirstReplaces);
  if (rectMode && (modifiers & plat::shiftKey)) {
    TableRange r = Between(anchorCell, cell);
    table->SelectRect(&r, firstExtend, true);
  } else {
    // The first cell decides for the whole drag: if it was selected, the cells passed over later
    // are deselected too, otherwise they are selected.
    deselecting = toggle && table->IsSelected(cell);
    if (deselecting)
      table->DeselectCell(cell, true);
    else
      table->SelectCell(cell, firstExtend, true);
  }
  lastCell = cell;
}

void CTableDragger::KeepTracking(LongPt* current, LongPt* /*previous*/, LongPt* /*start*/) {
  TableCell cell;
  table->FindHitCell(current, &cell);
  // Comes before the same-cell test, so scrolling is not skipped while the mouse stays over one
  // cell.
  table->AutoScroll(current);
  if (cell.v == lastCell.v && cell.h == lastCell.h) return;
  if (rectMode) {
    // The rectangle is measured from the anchor each time, so with extend off the selection also
    // shrinks when the mouse turns back.
    TableRange r = Between(anchorCell, cell);
    table->SelectRect(&r, extend, true);
  } else if (toggle && deselecting) {
    table->DeselectCell(cell, true);
  } else {
    table->SelectCell(cell, extend, true);
  }
  lastCell = cell;
}

// Nothing is left to do here, as the selection was brought up to date during the drag.
void CTableDragger::EndTracking(LongPt* /*current*/, LongPt* /*previous*/, LongPt* /*start*/) {}
