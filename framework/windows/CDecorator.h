#pragma once
// Places new windows: staggers them down from the top-left corner of the
// main screen in a cycle of five places, gives a new document window the
// largest allowed size, and centres dialogs. One exists, gDecorator.

class CWindow;

constexpr short kStaggerCycle = 5;
constexpr short kStaggerLeft = 4;
constexpr short kStaggerTopBelowMenuBar = 22;
constexpr short kStaggerStepH = 8;
constexpr short kStaggerStepV = 16;
// What a new window leaves free of the main screen.
constexpr short kPlaceWidthMargin = 40;
constexpr short kPlaceHeightMargin = 90;

class CDecorator {
 public:
  CDecorator();
  virtual ~CDecorator() = default;

  virtual void PlaceNewWindow(CWindow* w);
  virtual void StaggerWindow(CWindow* w);
  // Centred across the main screen; down it, the free height below the
  // menu bar is split 1 : 2 for dialogs and modal windows, 1 : 1 otherwise.
  virtual void CenterWindow(CWindow* w);
  virtual short GetWCount() { return wCount; }

  short GetMaxWidth() const { return maxWidth; }
  short GetMaxHeight() const { return maxHeight; }

 protected:
  void RestartCycle();

  short wCount = 0;
  short staggerStep = 1;
  short maxWidth = 0;
  short maxHeight = 0;
  short h = kStaggerLeft;
  short v = 0;
};
