#pragma once
// Three variants of the standard dialog field. A multi-line field types
// Return into its text. An auto-edit field is one line high until it holds
// the focus with more than one line; then it grows over the panes below it.
// A password field keeps what is typed hidden and shows an asterisk for each
// character (at most 255); its hidden text leaves it only by GetTextHandle,
// never through the clipboard, and its memory is zeroed whenever it goes.
// A password kept elsewhere (a store the field never sees) shows as a fixed
// mask that tells nothing of it, not even its length; the first edit key
// drops the mask, so what is typed is the whole new password.

#include "ui/dialogs/CDialogTextFix.h"

class CMultiLineField : public CDialogTextFix {
 public:
  CMultiLineField(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                  SizingOption hSizing, SizingOption vSizing, bool hScroll, bool vScroll);
  ~CMultiLineField() override = default;

  void* GetBasedOn(short classId) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
};

class CAutoEditField : public CMultiLineField {
 public:
  // Without a grow-over pane the field grows itself and keeps its place.
  CAutoEditField(CPane* enclosure, long width, long height, long h, long v, CPane* growOver);
  ~CAutoEditField() override = default;

  void* GetBasedOn(short classId) override;
  void TypeChar(char c, short modifiers) override;
  bool BecomeGopher(bool become) override;
  void Draw(Rect* area) override;

  // Grows by two first-line heights (or shrinks back); a grow is only for two lines or more.
  virtual void Extend(bool grow);
  bool IsExtended() const { return extended; }

 private:
  CPane* growOver;  // not owned
  bool extended = false;
};

class CPasswordField : public CDialogTextFix {
 public:
  CPasswordField(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                 SizingOption hSizing, SizingOption vSizing);
  ~CPasswordField() override;

  void* GetBasedOn(short classId) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void PerformEditCommand(long command) override;
  // Replaces the hidden text by a copy of the bytes.
  void SetTextPtr(const char* text, long length) override;
  // The hidden text; the field keeps it.
  Handle GetTextHandle() override;

  void EmptyField();
  void DisplayHiddenText();
  // Shows the fixed mask of a password kept elsewhere; the hidden text is
  // empty. The mask counts as text for the required rule.
  void ShowStoredMask();
  // Whether the mask still shows, untouched by the user.
  bool ShowsStoredMask() const { return storedMask; }

 private:
  // Zeroes and releases the hidden text, then holds `bytes` instead.
  void ReplaceHidden(const char* bytes, long length);

  Handle hidden = nullptr;  // owned
  bool storedMask = false;
};
