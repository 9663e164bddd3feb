#pragma once
// The pane that frames a panorama with optional scroll bars and a size
// box. Arrow clicks scroll the panorama by steps, page clicks by a page,
// the thumb by where it is let go; the bars' values and maxima follow the
// panorama's position and extent.
//
// Platform controls hold 16-bit values, so a surface longer than 32,766
// units shows on its bar in coarser units: one bar value is `divisor`
// units, extent / 32767 + 1.

#include "framework/views/CPane.h"

class CPanorama;
class CScrollBar;
class CSizeBox;

constexpr short kClassCScrollPane = 291;
// Bars are shortened by this much when another part takes the corner.
constexpr long kScrollBarShortening = 15;
// Ticks a held page area waits between pages.
constexpr unsigned kPageScrollDelay = 10;

class CScrollPane : public CPane {
 public:
  CScrollPane();
  CScrollPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
              SizingOption hSizing, SizingOption vSizing, bool hasHoriz, bool hasVert, bool hasSizeBox);
  // The panorama no longer points back here; the subpanes go with the pane.
  ~CScrollPane() override;

  void IScrollPane(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                   SizingOption aHSizing, SizingOption aVSizing, bool hasHoriz, bool hasVert, bool hasSizeBox);

  void* GetBasedOn(short classId) override;

  // Null forgets the panorama.
  virtual void InstallPanorama(CPanorama* aPanorama);
  virtual void SetSteps(short h, short v);
  virtual void GetSteps(short* h, short* v);
  virtual void SetOverlaps(short h, short v);
  // Takes the panorama's extent and span and sets the bars' maxima.
  virtual void AdjustScrollMax();
  // Sets the bars' values from the panorama's position.
  virtual void Calibrate();
  // `part`: an arrow or page area of the bar (20–23).
  virtual void DoHorizScroll(short part);
  virtual void DoVertScroll(short part);
  // Bar values the thumbs moved by.
  virtual void DoThumbDrag(short h, short v);
  virtual void DoScroll(long dh, long dv);

  void GetInterior(LongRect* r) override;
  void ChangeSize(Rect* delta, bool redraw) override;

  CPanorama* GetPanorama() const { return panorama; }
  CScrollBar* GetHorizBar() const { return hBar; }
  CScrollBar* GetVertBar() const { return vBar; }
  CSizeBox* GetSizeBox() const { return sizeBox; }
  // The panorama's span in units, as last taken.
  void GetSpans(long* h, long* v) const {
    *h = hSpan;
    *v = vSpan;
  }
  void GetDivisors(short* h, short* v) const {
    *h = hDivisor;
    *v = vDivisor;
  }

 protected:
  CPanorama* panorama = nullptr;  // a subpane as a rule; not owned here
  CScrollBar* hBar = nullptr;     // subpanes
  CScrollBar* vBar = nullptr;
  CSizeBox* sizeBox = nullptr;
  long hExtent = 0;
  long vExtent = 0;
  short hDivisor = 1;
  short vDivisor = 1;
  long hSpan = 0;
  long vSpan = 0;
  short hStep = 1;
  short vStep = 1;
  short hOverlap = 1;
  short vOverlap = 1;

  // Arrows, page areas and thumb of `bar`, one of this pane's subpanes,
  // scroll the panorama: a subclass that makes a bar of its own hooks it.
  void HookBar(CScrollBar* bar);

 private:
  // The scroll along one axis for a bar part, limited to the surface.
  long ArrowOrPageDelta(short part, short step, long span, short overlap, long extent, long pos);
  void ScrollByPart(bool horiz, short part);
};
