#pragma once
// The editor of one custom property value inside a dialog, built from an
// item list that holds a control for every type: 1 a date field, 2 and 3
// the yes and no buttons, 4 a number field, 5 a text field, 6 (optional) a
// popup of the definition's choices, 7 (with the name flag) a locked field
// showing the property's name. Only the controls of the shown value's type
// are visible. A pane of its enclosure, which it fills and which owns it.

#include <string>
#include <vector>

#include "documents/office/CustPropLayers.h"
#include "ui/controls/CTEMPLFarm.h"

class CBroadcastPop;
class CControl;
class CCustProp;
class CCustPropValue;
class CDateMgr;
class CDecimalText;
class CDialogText;

class CPropValueEditor : public CTEMPLFarm, public CPropValueEditorBase {
 public:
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

  void DisplayData(CCustPropValueBase* value, CCustPropBase* prop) override;
  void CollectData(CCustPropValueBase* value) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  CDecimalText* NumberField() const { return itsNumberField; }
  CDateMgr* DateField() const { return itsDateField; }
  CDialogText* TextField() const { return itsTextField; }
  CBroadcastPop* ChoicePopup() const { return itsChoicePopup; }
  unsigned short ShownType() const { return itsShownType; }

 private:
  void HideAll();
  void ShowType(unsigned short type);
  void ShowTextControls(bool withChoices);
  void MarkChanged();

  CControl* itsYesButton = nullptr;
  CControl* itsNoButton = nullptr;
  CDecimalText* itsNumberField = nullptr;
  CDateMgr* itsDateField = nullptr;
  CDialogText* itsTextField = nullptr;
  CDialogText* itsNameField = nullptr;
  CView* itsTextContainer = nullptr;  // the text field, or the pane around it
  CBroadcastPop* itsChoicePopup = nullptr;
  // The texts of the popup's items, in menu order.
  std::vector<std::string> itsChoices;
  unsigned short itsShownType = 0;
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
