#pragma once
// A grid of colour swatches of one standard table (2, 16 or 256 colours),
// kept in step with a colour sample: the chosen swatch shows in the sample.

#include "ui/tables/CColourTable.h"

class CColourSample;

constexpr long cmdTwoColours = 2261;
constexpr long cmdSixteenColours = 2262;
constexpr long cmdManyColours = 2263;
constexpr long cmdSixteenColoursToo = 2272;
constexpr long cmdManyColoursToo = 2273;

class CColourSelector : public CColourTable {
 public:
  CColourSelector(CView* enclosure, CBureaucrat* supervisor, long h, long v, CColourSample* sample);

  void DrawCell(TableCell cell, Rect* r) override;
  // While the button is held, each swatch the mouse crosses is chosen and
  // shown in the sample at once.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;

  short GetSelectIndex() const { return selectedIndex; }
  // The grid of a mode; the closest colour to the chosen one stays chosen.
  void SetMode(long mode);
  long GetMode() const { return mode; }
  void GetColour(RGBColor* rgb) const;
  void SetSel(short index, bool redraw);
  // Chooses the closest swatch.
  void SetColour(const RGBColor& rgb, bool redraw);

 private:
  Point CellOfIndex(short index) const;

  short selectedIndex = -1;
  long mode = 0;
  CColourSample* sample = nullptr;  // not owned
};
