#include "contacts/window/CPropValueEditor.h"

#include <algorithm>

#include "contacts/records/CCustProp.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CControl.h"
#include "framework/views/ViewClassIds.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "store/objects/StoreIds.h"
#include "ui/PaneServices.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CDragTable.h"
#include "ui/text/TextClassIds.h"
#include "util/find/MatchTests.h"
#include "util/text/LineScan.h"

namespace prop_value_editor {

constexpr long kDateItem = 1;
constexpr long kYesItem = 2;
constexpr long kNoItem = 3;
constexpr long kNumberItem = 4;
constexpr long kTextItem = 5;
constexpr long kChoiceItem = 6;
constexpr long kNameFieldItem = 7;

constexpr short kAlertPrompts = 2073;
constexpr short kNoMatchingChoice = 50;  // ^0 the property's name

// Without limits a number may be anything the field can hold.
constexpr double kNoNumberLimit = 1e16;

constexpr long kValueTextTyped = FourCC("ABS1");
constexpr long kFieldLeft = FourCC("BUR1");
constexpr long kYesNoChanged = 2004;
constexpr char kChoiceBreak = '\r';

// Lines ended by CR, LF or CR LF.
std::vector<std::string> Lines(const CString& text) {
  std::vector<std::string> lines;
  const char* p = static_cast<const char*>(text);
  if (!p || !*p) return lines;
  for (;;) {
    short breakLength = 0;
    const long length = FindEndOfLine(p, &breakLength);
    lines.emplace_back(p, std::size_t(length));
    if (breakLength == 0) break;
    p += length + breakLength;
    if (!*p) break;
  }
  return lines;
}

template <class T>
T* Find(CTEMPLFarm* farm, long id) {
  return dynamic_cast<T*>(farm->FindMyViewByID(id));
}

// Hidden and shown through the window's update, which paints the
// dialog's background where a control went.
void ShowView(CView* view, bool show) {
  if (!view) return;
  if (show) view->Show();
  else view->Hide();
}

std::string FieldText(CDialogText* field) {
  return field ? StdString(GetFieldCString(field, short(field->GetID()))) : std::string();
}

void SetFieldText(CDialogText* field, const std::string& text) {
  if (field) field->SetTextPtr(text.data(), long(text.size()));
}

}  // namespace prop_value_editor

using namespace prop_value_editor;

CPropValueEditor::CPropValueEditor(CView* enclosure, short templateID, unsigned char withName)
    : CTEMPLFarm(0, enclosure, enclosure, 0, 0, 0, 0, sizELASTIC, sizELASTIC) {
  FitToEnclosure(true, true);
  LongRect interior;
  enclosure->GetInterior(&interior);
  LongRect bounds{0, 0, interior.bottom - interior.top, interior.right - interior.left};
  SetBounds(&bounds);
  SetWantsClicks(true);
  AddDITLItems(templateID, 0);

  itsDateField = Find<CDateMgr>(this, kDateItem);
  itsYesButton = Find<CControl>(this, kYesItem);
  itsNoButton = Find<CControl>(this, kNoItem);
  itsNumberField = Find<CDecimalText>(this, kNumberItem);
  itsTextField = Find<CDialogText>(this, kTextItem);
  itsChoicePopup = Find<CBroadcastPop>(this, kChoiceItem);
  if (withName) {
    itsNameField = Find<CDialogText>(this, kNameFieldItem);
    if (itsNameField) {
      itsNameField->SetConstraints(false, CDialogText::kNoLimit);
      LockFieldText(itsNameField, true);
    }
  }
  if (itsTextField) {
    CView* around = itsTextField->GetEnclosure();
    itsTextContainer = around && around != this ? around : itsTextField;
    itsTextField->SetConstraints(false, CDialogText::kNoLimit);
  }
  if (itsNumberField) itsNumberField->SetConstraints(false, CDialogText::kNoLimit);
  if (itsDateField) itsDateField->SetWantsClicks(true);
  HideAll();
  itsDisplaying = false;
}

CPropValueEditor::~CPropValueEditor() = default;

void CPropValueEditor::HideAll() {
  for (CView* view : {static_cast<CView*>(itsDateField), static_cast<CView*>(itsYesButton),
                      static_cast<CView*>(itsNoButton), static_cast<CView*>(itsNumberField), itsTextContainer,
                      static_cast<CView*>(itsChoicePopup)})
    ShowView(view, false);
}

void CPropValueEditor::ShowType(unsigned short type) {
  HideAll();
  switch (type) {
    case kPropNumber:
      ShowView(itsNumberField, true);
      break;
    case kPropDateTime:
      ShowView(itsDateField, true);
      break;
    case kPropYesNo:
      ShowView(itsYesButton, true);
      ShowView(itsNoButton, true);
      break;
    default:
      break;  // the text controls are chosen by the definition
  }
  itsShownType = type;
}

void CPropValueEditor::ShowTextControls(bool withChoices) {
  // Without a popup in the list, choices are typed.
  if (!itsChoicePopup) withChoices = false;
  ShowView(itsTextContainer, !withChoices);
  ShowView(itsChoicePopup, withChoices);
}

void CPropValueEditor::DisplayData(CCustPropValue* value, CCustProp* definition) {
  struct Displaying {
    bool& flag;
    bool was;
    explicit Displaying(bool& f) : flag(f), was(f) { flag = true; }
    ~Displaying() { flag = was; }
  } displaying(itsDisplaying);

  if (!value) {
    if (itsNumberField) itsNumberField->SetConstraints(false, CDialogText::kNoLimit);
    itsShownType = 0;
    SetFieldText(itsNameField, "");
    HideAll();
    return;
  }
  const unsigned short type = value->GetType();
  if (type != itsShownType) ShowType(type);

  if (itsNumberField) {
    double low = -kNoNumberLimit, high = kNoNumberLimit;
    if (definition && definition->HasLimits() && definition->GetType() == kPropNumber) {
      definition->GetNumLimits(&low, &high);
      itsNumberField->SpecifyRange(low, high);
    } else {
      itsNumberField->SpecifyRange(low, high);
      itsNumberField->SetDecValue(0);
    }
    itsNumberField->SetConstraints(false, CDialogText::kNoLimit);
  }
  SetFieldText(itsNameField, StdString(value->GetName()));

  switch (type) {
    case kPropNumber:
      if (itsNumberField) {
        itsNumberField->SetConstraints(true, CDialogText::kNoLimit);
        const double shown =
            std::clamp(value->GetNumValue(), itsNumberField->GetMinimum(), itsNumberField->GetMaximum());
        itsNumberField->SetDecValue(shown);
      }
      break;
    case kPropYesNo:
      if (itsYesButton) itsYesButton->SetValue(value->GetBoolValue() ? 1 : 0);
      if (itsNoButton) itsNoButton->SetValue(value->GetBoolValue() ? 0 : 1);
      break;
    case kPropDateTime:
      if (itsDateField) itsDateField->SetValue(value->GetDateValue());
      break;
    case kPropText: {
      const bool withChoices = definition && definition->HasLimits() && itsChoicePopup;
      ShowTextControls(withChoices);
      if (!withChoices) {
        SetFieldText(itsTextField, StdString(value->GetTextValue()));
        break;
      }
      if (value->GetTextValue().IsEmpty()) {
        const std::vector<std::string> lines = Lines(definition->GetTextLimits());
        value->SetTextValue(CString(lines.empty() ? "" : lines.front().c_str()));
        value->SetResState(kResStateChanged, true);
        SetChanged(true);
      }
      BuildTextPopup(itsChoicePopup, &itsChoices, definition->GetTextLimits(), value->GetTextValue(),
                     definition->GetName(), true);
      if (CPopupMenu* menu = itsChoicePopup->GetMenu()) {
        const bool multiple = definition->GetMultiselect() != 0;
        menu->SetMultiSelect(multiple);
        menu->SetAutoSelect(multiple);
        if (multiple) {
          // Every choice the value holds is checked.
          const std::vector<std::string> picked = Lines(value->GetTextValue());
          for (short item = 1; item <= short(itsChoices.size()); ++item)
            menu->CheckAMenuItem(item, std::find(picked.begin(), picked.end(), itsChoices[std::size_t(item - 1)]) !=
                                           picked.end());
        }
      }
      break;
    }
    default:
      break;
  }
}

void CPropValueEditor::DisplayData(CCustPropValueBase* value, CCustPropBase* prop) {
  DisplayData(dynamic_cast<CCustPropValue*>(value), dynamic_cast<CCustProp*>(prop));
}

void CPropValueEditor::CollectData(CCustPropValue* value) {
  if (!value) return;
  switch (value->GetType()) {
    case kPropNumber:
      if (itsNumberField) value->SetNumValue(itsNumberField->GetDecValue());
      break;
    case kPropYesNo:
      if (itsYesButton) value->SetBoolValue(itsYesButton->GetValue() != 0 ? 1 : 0);
      break;
    case kPropDateTime:
      if (itsDateField) value->SetDateValue(itsDateField->GetLongValue());
      break;
    case kPropText: {
      if (!itsChoicePopup || !itsChoicePopup->IsVisible() || !itsChoicePopup->GetMenu()) {
        if (itsTextField) value->SetTextValue(CString(FieldText(itsTextField).c_str()));
        break;
      }
      CPopupMenu* menu = itsChoicePopup->GetMenu();
      std::string text;
      if (!menu->GetMultiSelect()) {
        const short item = menu->GetHighlightSelection();
        if (item >= 1 && item <= short(itsChoices.size())) text = itsChoices[std::size_t(item - 1)];
      } else {
        for (short item = 1; item <= short(itsChoices.size()); ++item) {
          if (!menu->ItemIsChecked(item)) continue;
          if (!text.empty()) text += kChoiceBreak;
          text += itsChoices[std::size_t(item - 1)];
        }
      }
      value->SetTextValue(CString(text.c_str()));
      break;
    }
    default:
      break;
  }
}

void CPropValueEditor::CollectData(CCustPropValueBase* value) { CollectData(dynamic_cast<CCustPropValue*>(value)); }

void CPropValueEditor::MarkChanged() {
  if (itsDisplaying || !itsValue) return;
  itsValue->SetResState(kResStateChanged, true);
  SetChanged(true);
}

void CPropValueEditor::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (itsValue && !itsDisplaying) {
    if (reason == kValueTextTyped) {
      MarkChanged();
    } else if (reason == kControlValueChanged || reason == kPopupChanged || reason == kYesNoChanged ||
               reason == kDateFieldChanged) {
      CollectData(itsValue);
      MarkChanged();
    } else if (reason == kFieldLeft && itsValue->GetResState(kResStateChanged)) {
      CollectData(itsValue);
    }
  }
  CTEMPLFarm::ProviderChanged(provider, reason, info);
}

bool CPropValueEditor::SelectEditingField() {
  for (CDialogText* field : {static_cast<CDialogText*>(itsNumberField), itsTextField}) {
    if (!field || !field->ReallyVisible()) continue;
    if (field->BecomeGopher(true)) {
      field->SelectAll(true);
      return true;
    }
  }
  if (itsDateField && itsDateField->ReallyVisible()) {
    itsDateField->SelectFirstPart();
    return true;
  }
  return false;
}

void BuildTextPopup(CBroadcastPop* popup, std::vector<std::string>* choices, const CString& choiceList,
                    const CString& value, const CString& propertyName, bool warn) {
  CPopupMenu* menu = popup ? popup->GetMenu() : nullptr;
  if (!menu || !choices) return;
  const std::vector<std::string> valueLines = Lines(value);
  const std::string first = valueLines.empty() ? std::string() : valueLines.front();
  plat::MenuRef mac = menu->GetMacMenu();
  while (plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, 1);
  choices->clear();
  short matched = 0;
  for (const std::string& line : Lines(choiceList)) {
    choices->push_back(line);
    const auto item = short(choices->size());
    if (!matched && CompareCStrings(line.c_str(), first.c_str(), true) == 0) matched = item;
    // Inserted plainly, then named: menu texts read some characters as
    // instructions.
    plat::InsertMenuItemText(mac, " ", short(item - 1));
    plat::SetMenuItemText(mac, item, line.empty() ? std::string_view(" ") : std::string_view(line));
  }
  menu->MenuItemsChanged();
  if (matched) {
    menu->SelectItem(matched, kPMCheck);
    return;
  }
  if (warn) {
    std::string name = StdString(propertyName);
    SetDialogParam(0, name);
    AlertDialogString(kAlertPrompts, kNoMatchingChoice);
  }
  if (!choices->empty()) menu->SelectItem(1, kPMCheck);
}

long gLastYesNoGroup = 1;

CPropValueEditor::CPropValueEditor(CDragTable* table, short, Rect* rect)
    : CTEMPLFarm(0, table, table, rect->right - rect->left, rect->bottom - rect->top,
                 rect->left, rect->top, sizFIXEDLEFT, sizFIXEDTOP) {
  itsSwapByType = false;
  itsDisplaying = false;
}

void CPropValueEditor::DoTab(bool forward) { CTEMPLFarm::DoTab(forward); }

bool CPropValueEditor::YesIsOn() const { return false; }
void CPropValueEditor::SetYesNo(bool) {}

CPropLineEditField::CPropLineEditField(CPropValueEditor* editor, CDragTable* owner, long width, long height, long h,
                                       long v)
    : CAutoEditField(editor, width, height, h, v, nullptr), table(owner) {}
CPropLineEditField::~CPropLineEditField() = default;
bool CPropLineEditField::BecomeGopher(bool become) { return CAutoEditField::BecomeGopher(become); }

CLineEditPop::CLineEditPop(CPropValueEditor* owner, std::vector<std::string>* list, long width, long height, long h,
                           long v)
    : CBroadcastPop(2042, owner, owner, width, height, h, v, false, false), editor(owner), choices(list) {}
CLineEditPop::~CLineEditPop() = default;
void CLineEditPop::BroadcastChange(long reason, void* info) { CBroadcastPop::BroadcastChange(reason, info); }
void CLineEditPop::DoClick(EventRef event, Point where, short modifiers, long when) {
  CBroadcastPop::DoClick(event, where, modifiers, when);
}
std::string CLineEditPop::GetDrawString() { return {}; }
void CLineEditPop::PrepareMenu() {}

CChoosePropValueEditor::CChoosePropValueEditor(CView* enclosure, short templateID)
    : CPropValueEditor(enclosure, templateID, 0) {}
CChoosePropValueEditor::~CChoosePropValueEditor() = default;
void CChoosePropValueEditor::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CPropValueEditor::ProviderChanged(provider, reason, info);
}
void CChoosePropValueEditor::SetCurrentProp() {}
