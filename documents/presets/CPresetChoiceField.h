#pragma once
// A text field with the office's preset list beside it: the pane holds a
// CEditChoiceField, which corrects typed texts against the list, and a
// CPresetFieldPop, which offers the list's entries and its editor. The form
// that owns the field gives it its list id.

#include <string>

#include "framework/core/CString.h"
#include "framework/views/CPane.h"

class CEditChoiceField;
class CPresetFieldPop;

constexpr short kClassCPresetChoiceField = 4140;
constexpr short kPresetFieldFont = 3;
constexpr short kPresetFieldSize = 10;
constexpr long cmdCloseListEditor = 100;

class CPresetChoiceField : public CPane {
 public:
  // Sizes unscaled: the pane is 3 wider and 1 taller than given, one unit up
  // and to the left, so the field's text lines up with the item's place.
  CPresetChoiceField(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v);
  ~CPresetChoiceField() override = default;

  void* GetBasedOn(short classId) override;
  // Switching clicks off also greys the border.
  void SetWantsClicks(bool wants) override;
  // The text field's "ABS1" and the popup's "POP0"; every notice then goes
  // on as a pane's.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Makes the text field and the popup for list `id` (the first call), or
  // points them at another list.
  virtual void SetPresetResID(long id);
  long GetPresetResID() const { return listId; }
  CString CollectData();
  bool Validate();
  void SetCheckList(bool on);

  CEditChoiceField* GetEditField() const { return field; }
  CPresetFieldPop* GetPopup() const { return popup; }

 protected:
  // Runs the list's editor, modal, until its command 100.
  virtual void RunListEditor();

 private:
  long listId = 0;
  long unscaledWidth = 0;  // the subviews scale what they are given
  CEditChoiceField* field = nullptr;  // a subview
  CPresetFieldPop* popup = nullptr;   // a subview
};

// Makes the field of a template item: the item's unscaled size and place,
// the view it lies in and the supervisor. The item string's fields set
// nothing: the form that owns the field gives it its list id.
CPresetChoiceField* MakePresetChoiceField(const std::string& itemText, long width, long height, long h, long v,
                                          CView* enclosure, CBureaucrat* supervisor);
