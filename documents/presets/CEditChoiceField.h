#pragma once
// The text part of a preset choice field: a borderless one-line field of
// at most 59 characters which, as it is validated, corrects what was typed
// against the office's preset list (or adds it there, as the user says).

#include "ui/dialogs/CDialogTextFix.h"

constexpr short kClassCEditChoiceField = 4141;
// Broadcast when the field's text was replaced by a list entry or chosen
// from the popup.
constexpr long kPresetTextChanged = 2062;

class CEditChoiceField : public CDialogTextFix {
 public:
  CEditChoiceField(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v, long listId);
  ~CEditChoiceField() override = default;

  void* GetBasedOn(short classId) override;
  // A valid text is matched against the list unless matching is off or the
  // user may not change the window's file. A replaced text shows at once,
  // is broadcast and marks the field changed. A cancelled question, or a
  // list that cannot be written, answers false: the field keeps the focus.
  bool Validate() override;

  void SetCheckList(bool on) { checkList = on; }
  bool GetCheckList() const { return checkList; }
  void SetListID(long id) { listId = id; }
  long GetListID() const { return listId; }

 private:
  long listId = 0;
  bool checkList = true;
};
