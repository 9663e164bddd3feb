#pragma once
// A window that behaves as a dialog: its items live in one panorama (inside
// a scroll pane when asked), Tab and Shift-Tab move the target between the
// views that may take it, Return and Enter press the default button,
// Escape (or a queued Command-period) presses Cancel, buttons are found by
// their click command and all edit fields can be validated at once.

#include "framework/windows/CWindow.h"

class CButton;
class CPane;
class CPanorama;
class CScrollPane;

// Dismiss commands.
constexpr long cmdOK = 100;
constexpr long cmdCancel = 101;

constexpr long kDialogScrollPaneID = FourCC("scpn");
constexpr long kDialogPanoramaID = FourCC("pano");

// What the dialog asks of its edit fields when it validates them all.
class CValidatedField {
 public:
  virtual ~CValidatedField() = default;
  // Reports its own error (alert 129) when its text is not valid.
  virtual bool Validate() = 0;
};

// Where the target goes on Tab, filled by FindGophers (none owned).
struct tGopherInfo {
  CView* current = nullptr;  // the target when the search starts
  bool passed = false;       // the walk has met the current target
  CView* first = nullptr;
  CView* last = nullptr;
  CView* next = nullptr;      // after the current target, wrapping
  CView* previous = nullptr;  // before it, wrapping
};

class CDialog : public CWindow {
 public:
  CDialog();
  // From "WIND" `windowId`.
  CDialog(short windowId, CDirector* director);
  // `bounds` is the content area, global.
  CDialog(const Rect* bounds, bool showNow, short procID, bool hasCloseBox, CDirector* director);
  ~CDialog() override = default;

  void IDialog(short windowId, CDesktop* desktop, CDirector* director);
  void INewDialog(const Rect* bounds, bool showNow, short procID, bool hasCloseBox, CDesktop* desktop,
                  CDirector* director);

  void* GetBasedOn(short classId) override;
  // A view that just became the target is scrolled into view.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  // Closes only when every field is valid.
  void Close() override;

  virtual void DoTab(bool forward);
  // Depth first over the views that show; hidden views are skipped with
  // everything inside them.
  virtual void FindGophers(tGopherInfo* info);
  // The first button (any depth) whose click command is `command`.
  virtual CButton* FindButton(long command);
  virtual void SetCmdEnable(long command, bool enable);
  virtual void SetDefaultCmd(long command);
  virtual void SetDefaultButton(CButton* button);
  // Only in a dialog that scrolls both ways, while it is active.
  virtual void ScrollToPane(CPane* pane);
  virtual bool Validate();
  // Whether Validate checks this field: every field here.
  virtual bool ValidatesField(CView* /*field*/) { return true; }
  // Made once while the window is built; any flag makes a scroll pane.
  virtual void MakePanorama(bool hScroll, bool vScroll, bool sizeBox);

  CPanorama* GetPanorama() const { return panorama; }
  CButton* GetDefaultButton() const { return defaultButton; }
  // The dialog layout ("DLOG") the window was built from; 0 when none.
  short GetDialogResID() const { return dialogResID; }

 protected:
  short dialogResID = 0;
  CButton* defaultButton = nullptr;  // a subview
  CPanorama* panorama = nullptr;     // a subview
  bool scrolls = false;
};
