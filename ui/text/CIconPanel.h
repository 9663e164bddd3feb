#pragma once
// The switcher as a column of large icons with their labels, one cell per
// shown page, in a scroll pane beside the page area.

#include "ui/text/CToggleSwitcher.h"

class CScrollPane;

class CIconPanel : public CToggleSwitcher {
 public:
  static constexpr short kCellWidth = 46;   // unscaled
  static constexpr short kCellHeight = 48;

  // Installed as the column's panorama and fitted to it.
  CIconPanel(CScrollPane* column, CToggleWind* window);
  ~CIconPanel() override = default;

  void* GetBasedOn(short classId) override;
  void SetPaneCount(long count, bool rebuild) override;
  void SetPaneIndex(long page) override;
  long GetMouseOverIcon(Point windowPoint) override;
  void ForceDrawIcon(long position) override;
  // The selected look is part of the cell's own drawing.
  void Hilite(TableRange* cells, bool on) override;
  void DrawCell(TableCell cell, Rect* r) override;
};
