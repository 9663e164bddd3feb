#pragma once
// The program's window placer: new windows are staggered in runs of five
// from the top-left of the usable desktop, which starts right of a tool bar
// standing at the left edge or below one lying across the top.

#include "framework/windows/CDecorator.h"

class CQuoteDecorator : public CDecorator {
 public:
  CQuoteDecorator();

  // A new run when the desktop holds fewer than 3 windows; the sixth
  // window of a run starts the next one at the first place again.
  void StaggerWindow(CWindow* w) override;
  // Where the next window goes down the screen (a tool bar just shown).
  void SetNextTop(short top) { v = top; }
  short GetNextLeft() const { return h; }
  short GetNextTop() const { return v; }

  // A new run restarts once the desktop holds fewer windows than this.
  static constexpr long kRunRestartWindows = 3;

 private:
  void NewRun();
};

// The usable desktop's top: below a tool bar across the top of the screen
// (its top under 70), else 22 below the menu bar.
short TopOfDesktop();
// The usable desktop's left: right of a tool bar standing at the left
// edge (its left at most 53), else 4.
short LeftOfDesktop();
