#pragma once
// The switcher as a strip of tabs above the page. Tabs are as wide as their
// labels and wrap into further rows when the strip is too narrow; the row
// holding the current tab is always the last, touching the page.

#include <vector>

#include "platform/draw/Picture.h"
#include "ui/text/CToggleSwitcher.h"

class CEnvirons;

// One tab: its width in pixels and its page's switcher position.
struct TabInfo {
  short width = 0;
  short position = 0;
};

class CTabbedPanel : public CToggleSwitcher {
 public:
  static constexpr short kRowHeight = 20;     // unscaled
  static constexpr short kFirstTabPict = 2000;
  static constexpr short kFirstCurrentTabPict = 2010;

  // In `enclosure` at the top of `pageArea` (the pane the tabs sit on),
  // as wide as the enclosure.
  CTabbedPanel(CPane* pageArea, CPane* enclosure, CToggleWind* window);
  ~CTabbedPanel() override = default;

  void* GetBasedOn(short classId) override;
  void SetPaneCount(long count, bool rebuild) override;
  void SetPaneIndex(long page) override;
  long GetMouseOverIcon(Point windowPoint) override;
  void ForceDrawIcon(long position) override;
  // Lays the tabs out again, in as many rows as they need; the page area
  // moves down (or up) by the change of height and keeps its bottom.
  void Rebuild() override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void DrawCell(TableCell cell, Rect* r) override;
  // Tabs show no selection of their own.
  void Hilite(TableRange* /*cells*/, bool /*on*/) override {}

  // The three pictures from `firstID`; a missing one is a failure.
  static void LoadTabPict(plat::PicHandle pictures[3], short firstID);
  // Drops every drawing environment for `env` (owned from now on).
  void ReplaceEnvirons(CEnvirons* env);

  const std::vector<std::vector<TabInfo>>& GetRows() const { return rows; }
  long GetCurrentPosition() const { return currentPosition; }

 protected:
  virtual void DrawTab(const TabInfo* tab, short left, short top, short bottom);

 private:
  long currentPosition = 0;
  long pageCount = 0;
  // First drawn at the top; the last touches the page.
  std::vector<std::vector<TabInfo>> rows;
  CPane* pageArea;  // not owned
  bool rebuilding = false;
};
