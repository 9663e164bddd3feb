#pragma once
// The editor of one custom property value, in two forms.
// The line form sits over the editor column of a profile line and makes
// only the controls of its type: two radio buttons for yes/no, a number
// field, a date field, or a growing text field with a hidden choice popup.
// The dialog form is built from an item list that holds a control for
// every type: 1 a date field, 2 and 3 the yes and no buttons, 4 a number
// field, 5 a text field, 6 (optional) a popup of the definition's choices,
// 7 (with the name flag) a locked field showing the property's name. Only
// the controls of the shown value's type are visible. A pane of its
// enclosure, which it fills and which owns it.

#include <memory>
#include <string>
#include <vector>

#include "documents/office/CustPropLayers.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/text/SpecialFields.h"

class C7IconButton;
class CControl;
class CCustProfile;
class CCustProp;
class CCustPropValue;
class CDateMgr;
class CDecimalText;
class CDialogText;
class CDragTable;
class CLineEditPop;
class CPropLineEditField;

// The radio group the next yes/no line takes; each one counts it up.
extern long gLastYesNoGroup;

class CPropValueEditor : public CTEMPLFarm, public CPropValueEditorBase {
 public:
  // The line form over `rect` (the table's coordinates) of a profile
  // table, making the controls of `type` (1 yes/no, 2 number, 3 date,
  // 4 text); other types make none.
  CPropValueEditor(CDragTable* table, short type, Rect* rect);
  // Raises the resource failure when the item list is missing.
  CPropValueEditor(CView* enclosure, short templateID, unsigned char withName);
  ~CPropValueEditor() override;

  // Binds a value without showing it: control changes are then read back
  // into it at once.
  void SetProp(CCustPropValue* value) { itsValue = value; }
  // Null empties and hides everything. `definition` (may be null) gives the
  // number limits and the choice list.
  void DisplayData(CCustPropValue* value, CCustProp* definition);
  // Changes nothing but the value's own value fields.
  void CollectData(CCustPropValue* value);
  // The first editable field shown takes the focus; false when none did.
  bool SelectEditingField();
  // The line form hands the Tab to its profile page.
  void DoTab(bool forward) override;

  void DisplayData(CCustPropValueBase* value, CCustPropBase* prop) override;
  void CollectData(CCustPropValueBase* value) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  CDecimalText* NumberField() const { return itsNumberField; }
  CDateMgr* DateField() const { return itsDateField; }
  CDialogText* TextField() const { return itsTextField; }
  CBroadcastPop* ChoicePopup() const { return itsChoicePopup; }
  CView* YesButton() const { return itsYesView; }
  CView* NoButton() const { return itsNoView; }
  CPropLineEditField* LineTextField() const { return itsLineText; }
  CLineEditPop* LinePopup() const { return itsLinePopup; }
  CCustPropValue* GetProp() const { return itsValue; }
  CView* TextContainer() const { return itsTextContainer; }
  unsigned short ShownType() const { return itsShownType; }
  bool IsLineForm() const { return !itsSwapByType; }

 private:
  void HideAll();
  void ShowType(unsigned short type);
  void ShowTextControls(bool withChoices);
  void MarkChanged();
  bool YesIsOn() const;
  void SetYesNo(bool yes);

  // The dialog form's buttons are controls, the line form's icon buttons;
  // the views are whichever there is.
  CControl* itsYesButton = nullptr;
  CControl* itsNoButton = nullptr;
  C7IconButton* itsYesIcon = nullptr;
  C7IconButton* itsNoIcon = nullptr;
  CView* itsYesView = nullptr;
  CView* itsNoView = nullptr;
  CPropLineEditField* itsLineText = nullptr;
  CLineEditPop* itsLinePopup = nullptr;
  CDecimalText* itsNumberField = nullptr;
  CDateMgr* itsDateField = nullptr;
  CDialogText* itsTextField = nullptr;
  CDialogText* itsNameField = nullptr;
  CView* itsTextContainer = nullptr;  // the text field, or the pane around it
  CBroadcastPop* itsChoicePopup = nullptr;
  // The texts of the popup's items, in menu order.
  std::vector<std::string> itsChoices;
  unsigned short itsShownType = 0;
  bool itsSwapByType = true;
  bool itsDisplaying = true;
  CCustPropValue* itsValue = nullptr;  // not owned
};

// Fills `popup` and `choices` from a choice list of lines ended by a
// return. The item matching the first line of `value` (case and marks
// ignored) is selected; without one item 1 is, after the no-match alert
// naming `propertyName` when `warn` is set. An empty line is a single space
// in the menu, as the menu takes an empty item for nothing.
void BuildTextPopup(CBroadcastPop* popup, std::vector<std::string>* choices, const CString& choiceList,
                    const CString& value, const CString& propertyName, bool warn);

// The growing text field of a line-form editor: while it has the focus it
// grows over the lines below to show all its lines, drawn above them.
// Return inserts a line break.
class CPropLineEditField : public CAutoEditField {
 public:
  CPropLineEditField(CPropValueEditor* editor, CDragTable* table, long width, long height, long h, long v);
  ~CPropLineEditField() override;
  bool BecomeGopher(bool become) override;

 private:
  CDragTable* table;  // not owned
};

// The choice popup of a line-form editor: it shows the bound value's
// choices as one text, not its menu's current item, and rebuilds its menu
// from the editor's choices each time it opens.
class CLineEditPop : public CBroadcastPop {
 public:
  CLineEditPop(CPropValueEditor* editor, std::vector<std::string>* choices, long width, long height, long h, long v);
  ~CLineEditPop() override;

  void BroadcastChange(long reason, void* info) override;
  // Raises a failure when no value is bound.
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // The value's lines joined by commas, at most 255 bytes.
  std::string GetDrawString() override;

  // Sets up the menu for the bound value as a click would, without
  // popping it up.
  void PrepareMenu();

 private:
  CPropValueEditor* editor;                // the enclosure
  std::vector<std::string>* choices;       // the editor's, not owned
  bool rebuilding = false;
};

// The editor of a merge action's value: view 7 of its item list chooses the
// property, whose default the editor then shows.
class CChoosePropValueEditor : public CPropValueEditor {
 public:
  CChoosePropValueEditor(CView* enclosure, short templateID);
  ~CChoosePropValueEditor() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // The property at the popup's item lends its definition and default to
  // the working value, which is then shown.
  void SetCurrentProp();

  CBroadcastPop* PropertyPopup() const { return itsPropPopup; }
  CCustPropValue* GetWorkingValue() const { return itsWorking.get(); }

 private:
  CBroadcastPop* itsPropPopup = nullptr;
  std::unique_ptr<CCustPropValue> itsWorking;
};
