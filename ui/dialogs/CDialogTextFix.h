#pragma once
// The standard field of the program's own dialogs: it always shows its
// text (also disabled), can be locked against editing with a grey border,
// and hands out its text as strings the caller keeps.

#include "framework/core/CString.h"
#include "ui/dialogs/CDialogText.h"

class CDialogTextFix : public CDialogText {
 public:
  CDialogTextFix(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                 SizingOption hSizing, SizingOption vSizing, bool hScroll, bool vScroll, bool singleLine);
  ~CDialogTextFix() override = default;

  void* GetBasedOn(short classId) override;
  void Draw(Rect* area) override;

  // Lifts the length limit as well.
  void SetFieldRequired(bool required);
  void SetGreyBordLock(bool grey) { greyBordLock = grey; }
  bool GetGreyBordLock() const { return greyBordLock; }
  // Only a valid field is locked or unlocked.
  void SetLock(bool lock);
  void SetLock(bool lock, bool greyBorder);
  void SetTextCString(const char* text);
  // Copies: what a caller keeps stays its own, whatever other fields do.
  CString GetTextCString();
  // Empty for an empty selection.
  CString GetSelectionText();

 private:
  bool greyBordLock = false;
};
