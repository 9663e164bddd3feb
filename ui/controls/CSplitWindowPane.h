#pragma once
// An area divided into a left and a right pane with a bar between them
// that the user drags sideways; each side keeps a minimum width.

#include "framework/views/CPane.h"

class CSplitWindowPane;

constexpr short kSplitterMinimum = 10;
constexpr long kSplitterWidth = 4;

class CSplitterBar : public CPane {
 public:
  CSplitterBar(CSplitWindowPane* split, long width, long height, long h);

  // Drags the bar between the two minimums and moves the panes after it.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;

  short minimumLeft = kSplitterMinimum;
  short minimumRight = kSplitterMinimum;

 private:
  CSplitWindowPane* split;
};

class CSplitWindowPane : public CPane {
 public:
  CSplitWindowPane(CView* enclosure, CBureaucrat* supervisor);

  void ChangeSize(Rect* delta, bool redraw) override;
  // Keeps both minimums; nothing when the panes are too narrow for them.
  virtual void SetLeftPaneWidth(long width);
  virtual void SetMinimumWidths(short left, short right);

  CPane* GetLeftPane() const { return leftPane; }
  CPane* GetRightPane() const { return rightPane; }
  CSplitterBar* GetSplitter() const { return splitter; }

 private:
  CPane* leftPane;  // subviews
  CPane* rightPane;
  CSplitterBar* splitter;
};
