#pragma once
// The base of panes that show one HTML string: it remembers whether HTML
// was given and whether it has loaded, waits for the load (with the global
// waiter, so the user can cancel), and keeps the panorama's bounds the size
// of the document, at least the pane's width.

#include "framework/views/CPanorama.h"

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

 protected:
  bool loaded = false;
  bool requested = false;
};
