#pragma once
// What a paged window offers its pages through: a grid whose positions are
// the shown pages in page order (a concealed page has no position). A click
// goes to the page under it; one position at a time may be adorned with a
// mark (while something is dragged over it, say).

#include "ui/tables/CTable.h"

class CToggleWind;

// The font and size of the page names the switchers show.
constexpr short kSwitcherLabelFont = 3;
constexpr short kSwitcherLabelSize = 9;

class CToggleSwitcher : public CTable {
 public:
  // Sizes unscaled, as for any pane; the window supervises it.
  CToggleSwitcher(CView* enclosure, CToggleWind* window, long width, long height, long h, long v,
                  SizingOption hSizing, SizingOption vSizing);
  ~CToggleSwitcher() override = default;

  void* GetBasedOn(short classId) override;
  // Goes to the page under the click; never selects by itself.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;

  virtual void SetPaneCount(long count, bool rebuild) = 0;
  // Shows `page` (a page number, not a position) as the current one.
  virtual void SetPaneIndex(long page) = 0;
  // The position under a point in window coordinates; −1 for none.
  virtual long GetMouseOverIcon(Point windowPoint) = 0;
  virtual void ForceDrawIcon(long position) = 0;
  virtual void Rebuild() {}
  virtual void AdornIcon(long position);
  virtual void UnAdornIcon();
  virtual long GetAdornedIcon() { return adorned; }

  CToggleWind* GetToggleWind() const { return toggleWind; }

 protected:
  CToggleWind* toggleWind;  // the supervisor
  long adorned = -1;
};
