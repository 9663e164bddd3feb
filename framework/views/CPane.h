#pragma once
// The view with a place and a size. A pane keeps its extent and position in
// 32-bit coordinates, follows its enclosure by its sizing options, sets up
// the port for drawing (origin, clip, drawing environment), converts between
// its own, its enclosure's, its window's and the port's coordinates, and
// draws itself, its border and its subpanes.
//
// Coordinate spaces: frame (the pane's own, 32-bit); window (16-bit,
// window = frame - origin); enclosure (the enclosure's frame, in which the
// pane's position is given); port (what drawing calls use after Prepare:
// frame clamped to 16 bits, or, with long coordinates, frame minus the part
// of the origin above a multiple of 8192, which stays in the 16-bit space).
//
// Constructors take unscaled sizes and positions and pass them through the
// interface scale; everything stored is in scaled pixels.

#include <memory>

#include "framework/core/CMouseTask.h"
#include "framework/views/CEnvirons.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CView.h"

class CPrinter;

enum SizingOption : long {
  sizFIXEDLEFT = 0,    // moves with the enclosure's left edge
  sizFIXEDRIGHT = 1,   // moves with the enclosure's right edge
  sizFIXEDTOP = 2,     // moves with the enclosure's top edge
  sizFIXEDBOTTOM = 3,  // moves with the enclosure's bottom edge
  sizFIXEDSTICKY = 4,  // stays
  sizELASTIC = 5,      // both edges follow the enclosure's
};

enum ClipOption : long {
  clipAPERTURE = 0,
  clipFRAME = 1,
  clipPAGE = 2,
};

class CPane : public CView {
 public:
  CPane();
  // Adds itself to `enclosure`, which owns it from then on.
  CPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v, SizingOption hSizing,
        SizingOption vSizing);
  ~CPane() override;

  void IPane(CView* anEnclosure, CBureaucrat* aSupervisor, long aWidth, long aHeight, long h, long v,
             SizingOption aHSizing, SizingOption aVSizing);

  void* GetBasedOn(short classId) override;

  void GetOrigin(long* h, long* v) override;
  void GetFrame(LongRect* r) override;
  void GetAperture(LongRect* r) override;
  // `pt` in window coordinates, inside the aperture.
  bool Contains(Point pt) override;
  bool ReallyVisible() override;
  void Show() override;
  // How the pane follows its enclosure's size from now on; a pane a
  // template made takes its sizing this way.
  void SetSizing(SizingOption h, SizingOption v) {
    hSizing = h;
    vSizing = v;
  }
  void Hide() override;
  void Prepare() override;
  void FrameToGlobalR(LongRect* frameRect, Rect* globalRect) override;
  void Stretch(long v, long dv) override;

  virtual void SetFrameOrigin(long h, long v);
  virtual void GetLengths(long* w, long* h);
  virtual void GetPixelExtent(long* h, long* v);
  virtual void SetPrintClip(ClipOption option) { printClip = option; }
  // The framework window the pane draws in, or null outside one.
  virtual CView* GetWindow();
  // Takes ownership of `border` (null removes the border).
  virtual void SetBorder(CPaneBorder* aBorder);
  // A failure leaves the current border in place.
  virtual void SetResBorder(short resID);
  virtual CPaneBorder* GetBorder() { return border.get(); }
  // Takes the border out without deleting it: the caller owns it then.
  CPaneBorder* ReleaseBorder() {
    if (border) RefreshBorder();
    return border.release();
  }
  virtual void SetEnabled(bool enable) { enabled = enable; }
  virtual bool GetEnabled() { return enabled; }

  virtual void Place(long h, long v, bool redraw);
  virtual void Offset(long dh, long dv, bool redraw);
  // `delta`: movements of the top, left, bottom and right edges.
  virtual void ChangeSize(Rect* delta, bool redraw);
  virtual void AdjustToEnclosure(Rect* delta);
  virtual void AdjustHoriz(Rect* delta, long* dh, Rect* size, bool* moved, bool* resized);
  virtual void AdjustVert(Rect* delta, long* dv, Rect* size, bool* moved, bool* resized);
  virtual void EnclosureScrolled(long dh, long dv);
  virtual void FitToEnclosure(bool horiz, bool vert);
  virtual void FitToEnclFrame(bool horiz, bool vert);
  virtual void CenterWithinEnclosure(bool horiz, bool vert);
  // The part of the window (origin 0, 0) a text pane that holds this pane
  // keeps its own drawing off: the frame. A link's icon pane answers its
  // icon, and a note's size box its box.
  virtual void GetTextHole(plat::RgnHandle hole);

  // The pane's own content; `area` in port coordinates.
  virtual void Draw(Rect* area);
  // The pane, its environment, its veil when disabled and its subpanes;
  // `area` in window coordinates.
  virtual void DrawAll(Rect* area);
  virtual void DrawAllByDevice(Rect* area);
  // Invalidation for the next update; nothing while hidden or printing.
  virtual void Refresh();
  virtual void RefreshRect(Rect* r);
  virtual void RefreshLongRect(LongRect* r);
  virtual void RefreshBorder();

  virtual void Paginate(CPrinter* printer, short pageWidth, short pageHeight);
  virtual void AboutToPrint(short* first, short* last);
  virtual void PrintPage(short page, short pageWidth, short pageHeight, CPrinter* printer);
  virtual void DonePrinting();
  virtual void PrepareToPrint();

  virtual void RestoreEnvironment();
  virtual void PutBackEnvironment();
  // Each takes ownership of `env`.
  virtual void AppendEnvirons(CEnvirons* env);
  virtual void PrependEnvirons(CEnvirons* env);
  CEnvirons* GetEnvironment() const { return environment.get(); }

  virtual void CalcFrame();
  virtual void ResizeFrame(Rect* delta);
  virtual void CalcAperture();
  // Drives `task` from press to release with points in frame coordinates,
  // each pinned into `pin`.
  virtual void TrackMouse(CMouseTask* task, LongPt* start, LongRect* pin);

  virtual void WindToFrame(Point pt, LongPt* out);
  virtual void WindToFrameR(Rect* r, LongRect* out);
  // Keeps the low 16 bits of each coordinate.
  virtual void FrameToWind(LongPt* pt, Point* out);
  // Clamps each coordinate to the 16-bit space.
  virtual void FrameToWindR(LongRect* r, Rect* out);
  virtual void EnclToFrame(LongPt* pt);
  virtual void EnclToFrameR(LongRect* r);
  virtual void FrameToEncl(LongPt* pt);
  virtual void FrameToEnclR(LongRect* r);
  virtual void QDToFrame(Point pt, LongPt* out);
  virtual void QDToFrameR(Rect* r, LongRect* out);
  virtual void FrameToQD(LongPt* pt, Point* out);
  virtual void FrameToQDR(LongRect* r, Rect* out);
  // The part of `r` inside the aperture in port coordinates; false when empty.
  virtual bool SectAperture(LongRect* r, Rect* out);
  virtual void Fold();
  virtual void Unfold() {}

  short GetCurrentDepth();
  bool CurrentDepthIsColor();
  bool ShouldDrawInColor();

  bool IsPrinting() const { return printing; }
  void SetRedrawAllOnResize(bool all) { redrawAllOnResize = all; }
  void GetEnclPosition(long* h, long* v) const {
    *h = hEncl;
    *v = vEncl;
  }

  // Draws one subpane with its border within `area` (window coordinates):
  // the step a pane, and a window, take for each of their subpanes.
  static void DrawSubpane(CView* subview, Rect* area);

  // The page being printed, window coordinates; empty outside PrintPage.
  static Rect cPageArea;

 protected:
  // The border's rectangle in window coordinates.
  Rect BorderRect();
  // Makes the port of the pane's window current with origin (0, 0), so that
  // window coordinates are port coordinates.
  void PrepareWindowPort();
  // What Prepare does to the pane's port on screen, once it is current:
  // the origin, and the clip to the aperture (empty while hidden).
  virtual void SetOriginAndClip();
  void SetPortOrigin();
  void FrameToPort(const LongRect& r, Rect* out);
  void FitTo(const LongRect& r, bool horiz, bool vert);
  void PaintVeil(const Rect& area);

  long width = 0;
  long height = 0;
  long hEncl = 0;
  long vEncl = 0;
  SizingOption hSizing = sizFIXEDSTICKY;
  SizingOption vSizing = sizFIXEDSTICKY;
  bool redrawAllOnResize = true;
  LongRect frame;
  LongRect aperture;
  long hOrigin = 0;
  long vOrigin = 0;
  std::unique_ptr<CEnvirons> environment;
  ClipOption printClip = clipFRAME;
  bool printing = false;
  std::unique_ptr<CPaneBorder> border;
  bool enabled = true;
  CTask* lastTask = nullptr;  // not owned
};
