#pragma once
// A pane that shows part of a larger surface. The surface has bounds in
// panorama units, each unit hScale by vScale pixels (so a table scrolls by
// whole rows and columns), and the pane's frame is a window onto it at the
// current position. Scrolling moves the frame over the surface, moves the
// pixels already on screen and invalidates only what became visible.
//
// The frame is in pixels of the surface: when the position moves by
// (dh, dv) units the frame moves by (dh * hScale, dv * vScale) and the
// origin with it, so what is shown stays put in the window.
//
// A panorama installed in a scroll pane tells it when its bounds or
// position change and takes its steps for the wheel, the page keys and
// automatic scrolling. Printed, the surface is cut into pages of the
// printer's page size.

#include "framework/views/CPane.h"

class CScrollPane;

constexpr short kClassCPanorama = 290;

// Virtual key codes of the page keys.
constexpr unsigned char kHomeKey = 0x73;
constexpr unsigned char kEndKey = 0x77;
constexpr unsigned char kPageUpKey = 0x74;
constexpr unsigned char kPageDownKey = 0x79;

class CPanorama : public CPane {
 public:
  CPanorama();
  CPanorama(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
            SizingOption hSizing, SizingOption vSizing);
  // Clears the scroll pane's link to this panorama.
  ~CPanorama() override;

  void IPanorama(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
                 SizingOption aHSizing, SizingOption aVSizing);

  void* GetBasedOn(short classId) override;

  // Bounds width and height in units.
  virtual void GetExtent(long* h, long* v);
  // The position relative to the bounds' top-left, in units.
  virtual void GetFramePosition(long* h, long* v);
  // Whole units the frame shows.
  virtual void GetFrameSpan(long* h, long* v);
  virtual void SetBounds(LongRect* r);
  virtual void GetBounds(LongRect* r);
  // Only records the position; nothing scrolls or draws.
  virtual void SetPosition(LongPt* pt);
  virtual void GetPosition(LongPt* pt);
  // Values below 1 become 1.
  virtual void SetScales(short h, short v);
  virtual void GetScales(short* h, short* v);
  virtual void SetScrollPane(CScrollPane* pane);
  CScrollPane* GetScrollPane() const { return scrollPane; }
  // The scroll pane's steps; 1 and 1 without one.
  virtual void GetSteps(short* h, short* v);
  virtual void GetHomePosition(LongPt* pt);
  // By units; with `redraw`, pixels move and what appears is drawn.
  virtual void Scroll(long dh, long dv, bool redraw);
  virtual void ScrollTo(LongPt* pt, bool redraw);
  virtual void ScrollToSelection() {}
  // `pt` in frame coordinates: scrolls one step towards a point beyond the
  // frame; false when nothing scrolled.
  virtual bool AutoScroll(LongPt* pt);

  void GetPixelExtent(long* h, long* v) override;
  void ResizeFrame(Rect* delta) override;
  void DoMouseWheel(EventRef event, long delta, bool vertical) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void Paginate(CPrinter* printer, short pageWidth, short pageHeight) override;
  void AboutToPrint(short* first, short* last) override;
  void PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer) override;
  void DonePrinting() override;
  void Stretch(long v, long dv) override;

 protected:
  LongRect bounds;
  short hScale = 1;
  short vScale = 1;
  LongPt position;
  LongPt savedPosition;
  CScrollPane* scrollPane = nullptr;  // not owned

 private:
  void SetDefaults();
  // The scroll pane, if any, takes the new extent and position.
  void TellScrollPane();
};
