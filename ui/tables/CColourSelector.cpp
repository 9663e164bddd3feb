/*
 * Shows a colour table as a grid of swatches, lets the user pick one by pressing or dragging, and
 * reports the choice to an optional sample. The state is the mode, which sets depth and grid, and
 * selectedIndex, counted row by row from 0, with -1 for no selection. SetMode rebuilds the grid
 * and carries the selected colour over; DoClick turns the mouse place into an index and leaves the
 * repainting to SetSel.
 */
#include "ui/tables/CColourSelector.h"

#include "framework/app/AppGlobals.h"
#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"
#include "platform/events/Events.h"
#include "ui/controls/CColourSample.h"

namespace {

constexpr long kWidth = 192;
constexpr long kHeight = 48;
constexpr long kFullBorder = 15;

struct Grid {
  short depthMode;
  short cellWidth, cellHeight;
  short columns, rows;
};

Grid GridOf(long mode) {
  // Each grid fills the same 192 by 48 area: 32 x 6 by 8 x 6, 8 x 24 by 2 x 24, or 2 x 96 by 48.
  // Without colour drawing, every mode falls back to the two-colour grid.
  if (SystemHas(kSysColorDrawing)) {
    if (mode == cmdManyColours || mode == cmdManyColoursToo) return {CColourTable::kEightBits, 6, 6, 32, 8};
    if (mode == cmdSixteenColours || mode == cmdSixteenColoursToo) return {CColourTable::kFourBits, 24, 24, 8, 2};
  }
  return {CColourTable::kOneBit, 96, 48, 2, 1};
}

}  // namespace

CColourSelector::CColourSelector(CView* enclosure, CBureaucrat* supervisor, long h, long v, CColourSample* sample)
    : CColourTable(enclosure, supervisor, kWidth, kHeight, h, v), sample(sample) {
  SetCanBeGopher(false);
  wantsClicks = true;
  // SetMode sizes row 0 and column 0 and copies them, so both must exist before it is called.
  AddRow(1, 0);
  AddCol(1, 0);
  SetMode(cmdTwoColours);
  SetBorder(new CPaneBorder(kFullBorder));
}

Point CColourSelector::CellOfIndex(short index) const {
  const short columns = short(cellBounds.right);
  if (index < 0 || columns <= 0) return Point{-1, -1};
  // Undoes row * columns + column: with 32 columns, index 35 is row 1, column 3.
  return Point{short(index / columns), short(index % columns)};
}

void CColourSelector::SetMode(long newMode) {
  if (newMode == mode) return;
  RGBColor keep{0xFFFF, 0xFFFF, 0xFFFF};
  // The colour has to be read before the depth changes, since an index means something else in
  // another table. White stands in when nothing is selected.
  if (selectedIndex >= 0) GetColour(&keep);
  selectedIndex = -1;
  mode = newMode;
  const Grid g = GridOf(mode);
  SetDepth(g.depthMode);
  // One row and one column set to the cell size, then the others as copies.
  if (cellBounds.bottom > 1) DeleteRow(short(cellBounds.bottom - 1), 1);
  if (cellBounds.right > 1) DeleteCol(short(cellBounds.right - 1), 1);
  SetRowHeight(0, short(GUIScaleSize(g.cellHeight)));
  SetColWidth(0, short(GUIScaleSize(g.cellWidth)));
  // Rows and columns added below take these defaults, so they must be set first.
  SetDefaults(short(GUIScaleSize(g.cellWidth)), short(GUIScaleSize(g.cellHeight)));
  if (g.rows > 1) AddRow(short(g.rows - 1), 0);
  if (g.columns > 1) AddCol(short(g.columns - 1), 0);
  // Finds the kept colour's index at the new depth; the sample is then given the colour this table
  // holds there, which may differ from the one kept.
  selectedIndex = Colour2IndexDepth(keep);
  if (sample) {
    RGBColor shown;
    GetColour(&shown);
    sample->SetColour(&shown, false);
  }
  Refresh();
}

void CColourSelector::GetColour(RGBColor* rgb) const { Index2ColourDepth(selectedIndex, rgb); }

void CColourSelector::SetSel(short index, bool redraw) {
  if (redraw && index != selectedIndex) {
    const short old = selectedIndex;
    // Set before the two cells are drawn, because DrawCell frames whichever cell matches: the old
    // one loses its frame and the new one gains it.
    selectedIndex = index;
    Prepare();
    for (short i : {old, index}) {
      const TableCell cell = CellOfIndex(i);
      // An index of -1 has no cell, as when nothing was selected before.
      if (cell.v < 0) continue;
      LongRect frameRect;
      GetCellRect(cell, &frameRect);
      Rect r;
      FrameToQDR(&frameRect, &r);
      plat::EraseRect(&r);
      DrawCell(cell, &r);
    }
  }
  selectedIndex = index;
}

void CColourSelector::SetColour(const RGBColor& rgb, bool redraw) { SetSel(Colour2IndexDepth(rgb), redraw); }

void CColourSelector::DrawCell(TableCell cell, Rect* r) {
  const short index = short(cell.v * cellBounds.right + cell.h);
  RGBColor colour;
  Index2ColourDepth(index, &colour);
  RGBColor fore;
  // The port's colour is saved and put back, so the swatch's colour does not leak into the frame
  // or later drawing.
  plat::GetForeColor(&fore);
  plat::RGBForeColor(&colour);
  plat::PaintRect(r);
  plat::RGBForeColor(&fore);
  if (index == selectedIndex) {
    plat::PenPat(&plat::kGrayPattern);
    plat::FrameRect(r);
    plat::PenPat(&plat::kBlackPattern);
  }
}

void CColourSelector::DoClick(EventRef /*event*/, Point where, short /*modifiers*/, long /*when*/) {
  Point mouse = where;
  do {
    LongPt pt;
    QDToFrame(mouse, &pt);
    // Outside the grid the last choice stands, and tracking goes on until the button is released.
    if (pt.v >= bounds.top && pt.v < bounds.bottom && pt.h >= bounds.left && pt.h < bounds.right) {
      TableCell cell;
      FindHitCell(&pt, &cell);
      const short index = short(cell.v * cellBounds.right + cell.h);
      // Acts only when the mouse reaches another cell, which avoids redrawing the same one over
      // and over while the button is held.
      if (cell.v >= 0 && cell.h >= 0 && index != selectedIndex) {
        SetSel(index, true);
        if (sample) {
          RGBColor c;
          GetColour(&c);
          sample->SetColour(&c, true);
        }
      }
    }
    if (!plat::StillDown()) break;
    // GlobalToLocal converts for the current port, so the pane is prepared again before each new
    // reading; updating the sample may have changed the port.
    Prepare();
    plat::GetGlobalMouse(&mouse);
    plat::GlobalToLocal(&mouse);
  } while (true);
}
