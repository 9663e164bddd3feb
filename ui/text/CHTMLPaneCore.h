#pragma once
// The base of panes that show one HTML string: it remembers whether HTML
// was given and whether it has loaded, waits for the load (with the global
// waiter, so the user can cancel), and keeps the panorama's bounds the size
// of the document, at least the pane's width.
//
// A pane that scrolls itself shows a vertical scroll bar of its own at its
// right edge while the document is taller than the pane; the pane gives the
// bar that strip of its width and takes it back when the document fits.

#include "framework/views/CPanorama.h"

class CScrollBar;

constexpr short kClassCHTMLPaneCore = 3060;
constexpr short kClassCHTMLPane = 3061;
// String list 2001: the HTML view cannot be made.
constexpr short kWebViewUnavailable = 63;
// String list 2010: the waiter's message while a page loads.
constexpr short kLoadingPageMessage = 54;
// Content bounds before any HTML has loaded.
constexpr short kEmptyContentWidth = 300;
constexpr short kEmptyContentHeight = 400;
// Scroll steps of the pane, pixels.
constexpr short kHTMLScrollStep = 20;

// Whether HTML views can be made: the view's base style sheet is among the
// program's resources.
bool IsHTMLDisplayAvailable();

class CHTMLPaneCore : public CPanorama {
 public:
  // Fails with kWebViewUnavailable (list 2001) when IsHTMLDisplayAvailable
  // is false.
  CHTMLPaneCore(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                SizingOption hSizing, SizingOption vSizing);
  ~CHTMLPaneCore() override;

  void* GetBasedOn(short classId) override;

  // True when the pane scrolls its document itself: both sizings elastic and
  // no scroll pane around it. Otherwise the enclosing scroll pane scrolls.
  virtual bool GetNeedsScroll();
  // Shows the HTML and returns once it has loaded (or the wait was
  // cancelled); the bounds then follow the document.
  virtual void DisplayHTML(const char* html);
  virtual void DisplayHTMLCore(const char* html) = 0;
  // Bounds (0, 0) to the content's height and the larger of its width and
  // the pane's.
  virtual void AdjustBounds();
  // Nothing when loaded or when no HTML was asked for. A cancel by the user
  // (failure 18) ends the wait with the page counted as loaded; any other
  // failure goes on to the caller.
  virtual void WaitTillLoaded();

  // The document's extent once loaded; 300 × 400 before.
  virtual void GetContentBounds(Rect* r);
  virtual bool IsWebViewLoaded() { return loaded; }
  // 0 to 1.
  virtual double Progress() { return loaded ? 1.0 : 0.0; }
  // The view is placed again at the next drawing.
  virtual void ResetPanelSize() {}

  void Scroll(long dh, long dv, bool redraw) override;
  void Offset(long dh, long dv, bool redraw) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void GetSteps(short* h, short* v) override;

  bool IsLoaded() const { return loaded; }
  bool IsRequested() const { return requested; }
  // The pane's own bar, a sibling in its enclosure; null when the pane does
  // not scroll itself. Hidden while the document fits.
  CScrollBar* GetOwnBar() const { return ownBar; }

 protected:
  // Moves to a position, kept inside the bounds.
  void ScrollWithin(long h, long v);
  // Shows or hides the own bar for the document's height now, and sets its
  // range and thumb.
  void UpdateOwnBar();
  void CalibrateOwnBar();

  bool loaded = false;
  bool requested = false;

 private:
  friend class HTMLPaneOwnBar;
  // An arrow or page area of the own bar is held.
  void ScrollByBarPart(short part);

  CScrollBar* ownBar = nullptr;  // a subview of the enclosure
  bool placingBar = false;
};
