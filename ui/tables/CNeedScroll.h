#pragma once
// A scroll pane for a table that shows its vertical scroll bar only while
// the table is taller than the pane. A pane of three steps or fewer gets a
// pair of small arrow icons instead of a full bar; a pane can also keep its
// height at a number of rows.

#include "framework/views/CScrollBar.h"
#include "framework/views/CScrollPane.h"

class Cicl8Icon;
class CArrayPane;

constexpr short kTinyUpIcon = 3020;
constexpr short kTinyDownIcon = 3021;
constexpr long cmdTinyScrollUp = 3060;
constexpr long cmdTinyScrollDown = 3061;

// Two arrow icons standing in for a vertical scroll bar; no control of its
// own, so its values are always 0.
class CTinyScroll : public CScrollBar {
 public:
  // `height`, `h` and `v` unscaled.
  CTinyScroll(CScrollPane* scrollPane, long height, long h, long v);

  void DoCommand(long command) override;
  void Show() override;
  void Hide() override;
  void Activate() override;
  void Deactivate() override;
  void Offset(long dh, long dv, bool redraw) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void DrawAll(Rect* area) override;
  void Draw(Rect*) override {}
  void DoClick(EventRef, Point, short, long) override {}
  void SetValue(short) override {}
  void SetMaxValue(short) override {}
  void SetMinValue(short) override {}
  short GetValue() override { return 0; }
  short GetMaxValue() override { return 0; }
  short GetMinValue() override { return 0; }

 private:
  CScrollPane* scrollPane;
  Cicl8Icon* downIcon = nullptr;  // a subview
};

class CNeedScroll : public CScrollPane {
 public:
  // A pane without bars or size box; `visibleRows` above 0 keeps its height
  // at that many vertical steps. Without `keepBorder` the pane gets a border
  // only with the bar.
  CNeedScroll(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
              SizingOption hSizing, long visibleRows, bool keepBorder);
  ~CNeedScroll() override;

  void InstallPanorama(CPanorama* aPanorama) override;
  // The table's rows changed its bounds: a table installed before it had
  // its array, or given another since, is followed from here on.
  void AdjustScrollMax() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void ChangeSize(Rect* delta, bool redraw) override;

  virtual void CheckScrollBar();
  // While suspended, changes of the table's rows do not check the bar;
  // clearing checks it once.
  virtual void SetSuspend(bool suspend);

 private:
  CArray* TableArray() const;
  void FollowTableArray();
  long visibleRows;
  CPanorama* table = nullptr;
  CArray* watched = nullptr;  // the table's array this pane depends on
  bool suspended = false;
  bool keepBorder;
  bool checking = false;
};
