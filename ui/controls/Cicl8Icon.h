#pragma once
// The icon pane: an icon family by resource id, or an icon object in its
// place, with an optional overlay mark. A click command and a double-click
// command make it take clicks. With a help text it shows a one-line popup
// below itself once the pointer has rested on it; one popup exists for the
// whole application.

#include <memory>

#include "framework/core/CString.h"
#include "framework/views/CPane.h"
#include "framework/windows/CWindow.h"

class PlottableIcon;

// The borderless window of a help popup; forgets itself in gPopupText when destroyed.
class CPopupWindow : public CWindow {
 public:
  CPopupWindow(const Rect* bounds, CDirector* director);
  ~CPopupWindow() override;
  // Also brings the platform window to the front and activates it.
  void Select() override;
};

// The open help popup, or null.
extern CPopupWindow* gPopupText;
// The global rectangle of the pane whose help shows or waits; empty when none.
extern Rect gPopupHotRect;
// The tick from which help may show; 0 when no delay runs.
extern unsigned long gPopupTextNow;

// The list of help texts a pane names by index.
constexpr short kPopupTextList = 4030;
// Ticks of rest before the first popup.
constexpr unsigned long kPopupDelayTicks = 60;
// Ticks after a popup hid within which another shows at once.
constexpr unsigned long kPopupQuickTicks = 180;
constexpr long kPopupTextHeight = 14;
constexpr long kPopupBelowPointer = 16;

class Cicl8Icon : public CPane {
 public:
  Cicl8Icon(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v, long iconID,
            SizingOption hSizing, SizingOption vSizing);
  Cicl8Icon(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
            SizingOption hSizing, SizingOption vSizing);
  // Deletes an owned icon object and whatever help popup is open.
  ~Cicl8Icon() override;

  void* GetBasedOn(short classId) override;
  // A double click (gClicks 2) sends the double-click command untracked;
  // otherwise a tracked click released inside sends the click command.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  void Draw(Rect* area) override;

  virtual PlottableIcon* GetIconObject() { return iconObject; }
  // Deletes the previous object when it was owned.
  virtual void SetIconObject(PlottableIcon* object, bool owns);
  // Bit 0: the overlay mark. Not redrawn.
  virtual void SetDrawOverlay(unsigned char flags) { overlayFlags = flags; }
  virtual void DrawOverlay(bool hilite);
  virtual void SetPopupText(short index) { popupTextIndex = index; }
  virtual void SetPopupText(const char* text);
  virtual bool HasPopupText() { return popupTextIndex != 0 || popupText != nullptr; }
  virtual void ShowAboutText();
  virtual void DrawIcon(bool hilite);
  // In the port's coordinates.
  virtual void GetHitRect(Rect* r);
  // Highlighted while the pointer is inside; whether the button went up inside.
  virtual bool Track(Point where);
  // An owned icon object goes; a borrowed one stays and keeps being drawn.
  virtual void SetIconID(long id);
  virtual long GetIconID() { return iconID; }
  virtual void SetClickCmd(long command);
  virtual long GetClickCmd() { return clickCmd; }
  virtual void SetDblClickCmd(long command);
  virtual long GetDblClickCmd() { return dblClickCmd; }
  // A colour label as the plotting transform holds it, added to it when
  // the family is plotted: label n is n << plat::kTransformLabelShift.
  virtual void SetLabel(short label);
  virtual void GetIconRect(Rect* r, bool hilite);

  // Run on every idle pass: hides the popup once the pointer left its pane.
  static void HideAboutText();

 protected:
  // The icon family, plotted by id: transform 0x4000 when hilited, plus the label.
  void PlotFamily(const Rect* r, short align, short transform);

  PlottableIcon* iconObject = nullptr;  // owned when ownsObject
  long iconID = 0;
  short label = 0;
  short popupTextIndex = 0;
  long clickCmd = 0;
  long dblClickCmd = 0;
  std::unique_ptr<CString> popupText;
  unsigned char overlayFlags = 0;
  bool ownsObject = false;
};
