/*
 * Shows one property value in a control that fits its type and writes the user's entry back. A
 * line of a table gets a form built in code with only the controls for its type; the other form
 * comes from an item template and can swap between controls. DisplayData fills the controls with
 * itsDisplaying set, so that their change messages are ignored; otherwise ProviderChanged collects
 * the entry into the bound value and marks it. Choice menus run parallel to itsChoices, where menu
 * item n is entry n - 1. CChoosePropValueEditor adds a popup that picks the property.
 */
#include "contacts/window/CPropValueEditor.h"

#include <algorithm>

#include "app/CKeelixApp.h"
#include "contacts/records/CCustProp.h"
#include "contacts/window/CCustProfile.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CControl.h"
#include "framework/views/ViewClassIds.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CPaneBorder.h"
#include "platform/draw/Fonts.h"
#include "platform/menus/Menus.h"
#include "platform/resources/Resources.h"
#include "store/objects/StoreIds.h"
#include "ui/PaneServices.h"
#include "ui/controls/C7IconButton.h"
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
#include "util/text/StringFunctions.h"

namespace prop_value_editor {

// The ids of the controls in the item template, by which the template form finds them. The line
// form gives its number and text fields the same ids.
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

// ProviderChanged treats these two differently: typing only marks the value as changed, and
// leaving the field is what collects the text.
constexpr long kValueTextTyped = FourCC("ABS1");
constexpr long kFieldLeft = FourCC("BUR1");
constexpr long kYesNoChanged = 2004;
// CollectData joins several choices with this, and Lines splits them again.
constexpr char kChoiceBreak = '\r';

// The line form's controls, in unscaled units.
constexpr short kLineFont = 3;
constexpr short kLineTextSize = 10;
constexpr long kLineNumberWidth = 80;
constexpr long kLineFieldHeight = 14;
constexpr long kLineFieldH = 1;
constexpr long kLineFieldV = 2;
constexpr long kLineBorder = 15;
constexpr short kAutoDecimals = -1;
constexpr long kYesIcon = 2050;
constexpr long kNoIcon = 2051;
constexpr short kButtonTitles = 2003;
constexpr short kYesTitle = 35;
constexpr short kNoTitle = 36;
constexpr short kButtonTitleSize = 12;
constexpr long kButtonBesideTitle = 25;
constexpr long kNoAfterYesTitle = 30;
constexpr long kButtonHeight = 18;
constexpr long kLinePopupHeight = 16;
constexpr long kLinePopupV = 1;
// What the choice popup's text holds at most.
constexpr std::size_t kDrawStringMax = 255;
// The property popup of the merge action's editor, and how far the text
// moves up to make room for it.
constexpr long kPropertyPopupItem = 7;
constexpr long kTextRaisedBy = 10;
// The line form's choice popup; its items are rebuilt each time it opens.
constexpr short kLineChoiceMenu = 2044;

// Lines ended by CR, LF or CR LF.
std::vector<std::string> Lines(const CString& text) {
  std::vector<std::string> lines;
  const char* p = static_cast<const char*>(text);
  if (!p || !*p) return lines;
  // Empty lines in the middle are kept, but a break at the very end adds none: "a", CR, CR, "b",
  // CR gives "a", "" and "b". Null or empty text gives no lines at all.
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

// Gives null if the farm has no view with this id or the view is of another class. Templates may
// therefore lack controls, and the code that uses them tests for null.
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

std::string IndexedText(short list, short index) {
  std::string text;
  plat::GetIndString(text, list, index);
  return text;
}

// Measured in the system font at the buttons' size.
long TitleWidth(const std::string& title) {
  plat::TextFont(plat::systemFont);
  plat::TextSize(kButtonTitleSize);
  Str255 text;
  text[0] = static_cast<unsigned char>(std::min<std::size_t>(title.size(), 255));
  std::copy_n(title.data(), text[0], text + 1);
  // StringWidth answers in pixels, while the buttons are laid out in unscaled units.
  return GUIScaleDownSize(plat::StringWidth(text));
}

// Also hands back the title's width, from which the caller places the second button. With a Yes
// title 20 wide, the Yes button is 20 + 25 = 45 wide and No starts at 20 + 30 = 50, which leaves a
// gap of 5.
C7IconButton* MakeYesNoButton(CPropValueEditor* editor, long h, long iconID, const std::string& title, long* titleWidth) {
  *titleWidth = TitleWidth(title);
  auto* button = new C7IconButton(editor, editor, *titleWidth + kButtonBesideTitle, kButtonHeight, h, 0, iconID,
                                  C7IconButton::kRadio, short(gLastYesNoGroup), sizFIXEDLEFT, sizFIXEDTOP);
  Str255 text;
  text[0] = static_cast<unsigned char>(std::min<std::size_t>(title.size(), 255));
  std::copy_n(title.data(), text[0], text + 1);
  button->SetTitle(text);
  button->SetWantsClicks(true);
  return button;
}

}  // namespace prop_value_editor

using namespace prop_value_editor;

// The radio group for the next yes/no line. Both buttons of a line are made with the same number
// and the constructor then raises it, so that each line has a group of its own.
long gLastYesNoGroup = 1;

CPropValueEditor::CPropValueEditor(CDragTable* table, short type, Rect* rect)
    : CTEMPLFarm(0, table, table, rect->right - rect->left, rect->bottom - rect->top, rect->left, rect->top,
                 sizFIXEDLEFT, sizFIXEDTOP) {
  // This form keeps the controls made below for its one type. DisplayData and DoTab test the flag
  // to tell it from a form that swaps its controls.
  itsSwapByType = false;
  SetWantsClicks(true);
  const long width = rect->right - rect->left;
  switch (type) {
    case kPropNumber:
      itsNumberField = new CDecimalText(this, this, kLineNumberWidth, kLineFieldHeight, kLineFieldH, kLineFieldV,
                                        sizFIXEDLEFT, sizFIXEDTOP, kAutoDecimals);
      itsNumberField->SetConstraints(false, CDialogText::kNoLimit);
      itsNumberField->SetFontNumber(prop_value_editor::kLineFont);
      itsNumberField->SetFontSize(short(GUIScaleSize(kLineTextSize)));
      itsNumberField->SetID(kNumberItem);
      itsNumberField->SetBorder(new CPaneBorder(kLineBorder));
      break;
    case kPropYesNo: {
      long yesTitle = 0, noTitle = 0;
      itsYesIcon = MakeYesNoButton(this, 0, kYesIcon, IndexedText(kButtonTitles, kYesTitle), &yesTitle);
      itsNoIcon = MakeYesNoButton(this, yesTitle + kNoAfterYesTitle, kNoIcon, IndexedText(kButtonTitles, kNoTitle),
                                  &noTitle);
      ++gLastYesNoGroup;
      itsYesView = itsYesIcon;
      itsNoView = itsNoIcon;
      break;
    }
    case kPropDateTime:
      itsDateField = new CDateMgr(this, this, kLineFieldH, kLineFieldV);
      itsDateField->SetWantsClicks(true);
      break;
    case kPropText:
      itsLineText = new CPropLineEditField(this, table, width - 2, kLineFieldHeight, kLineFieldH, kLineFieldV);
      itsLineText->SetConstraints(false, CDialogText::kNoLimit);
      itsLineText->SetFontNumber(prop_value_editor::kLineFont);
      itsLineText->SetFontSize(short(GUIScaleSize(kLineTextSize)));
      itsLineText->SetID(kTextItem);
      itsLineText->SetBorder(new CPaneBorder(kLineBorder));
      // The text field is its own container here and the line popup doubles as the choice popup,
      // so the code that shows, fills and collects them need not know which form it works on.
      itsTextField = itsLineText;
      itsTextContainer = itsLineText;
      itsLinePopup = new CLineEditPop(this, &itsChoices, width, kLinePopupHeight, 0, kLinePopupV);
      itsLinePopup->SetTextFont(prop_value_editor::kLineFont, short(GUIScaleSize(kLineTextSize)));
      // Hidden until DisplayData finds that the property limits its text to a list of choices.
      itsLinePopup->Hide();
      itsChoicePopup = itsLinePopup;
      break;
    default:
      break;
  }
  // A type without controls counts as 0. The test relies on the types handled above lying between
  // kPropYesNo and kPropText.
  itsShownType = (type >= kPropYesNo && type <= kPropText) ? static_cast<unsigned short>(type) : 0;
  itsDisplaying = false;
}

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
  // The line form has icon buttons and the template form plain controls. Showing and hiding goes
  // through these common view pointers, and only reading and setting the state needs to know the
  // kind.
  itsYesView = itsYesButton;
  itsNoView = itsNoButton;
  itsNumberField = Find<CDecimalText>(this, kNumberItem);
  itsTextField = Find<CDialogText>(this, kTextItem);
  itsChoicePopup = Find<CBroadcastPop>(this, kChoiceItem);
  if (withName) {
    itsNameField = Find<CDialogText>(this, kNameFieldItem);
    if (itsNameField) {
      itsNameField->SetConstraints(false, CDialogText::kNoLimit);
      // The name only tells which property is shown; the user cannot edit it.
      LockFieldText(itsNameField, true);
    }
  }
  if (itsTextField) {
    // If the field lies inside another view of the template, that view is shown and hidden in its
    // place, so that no empty surround is left behind. A field directly in the editor is its own
    // container.
    CView* around = itsTextField->GetEnclosure();
    itsTextContainer = around && around != this ? around : itsTextField;
    itsTextField->SetConstraints(false, CDialogText::kNoLimit);
  }
  if (itsNumberField) itsNumberField->SetConstraints(false, CDialogText::kNoLimit);
  if (itsDateField) itsDateField->SetWantsClicks(true);
  // Nothing is shown until DisplayData is given a value.
  HideAll();
  itsDisplaying = false;
}

CPropValueEditor::~CPropValueEditor() {
  // The line popup reads the choices and the bound value: it goes before them.
  if (itsLinePopup) {
    // Both pointers may name the same popup, so the other one is cleared before the delete. The
    // members go before the base class deletes its remaining subviews, which is why the popup
    // cannot be left to it.
    if (itsChoicePopup == itsLinePopup) itsChoicePopup = nullptr;
    delete itsLinePopup;
    itsLinePopup = nullptr;
  }
}

bool CPropValueEditor::YesIsOn() const {
  if (itsYesIcon) return itsYesIcon->GetState();
  return itsYesButton && itsYesButton->GetValue() != 0;
}

// Sets the two buttons as a pair, one on and the other off, which lets YesIsOn read the Yes button
// alone.
void CPropValueEditor::SetYesNo(bool yes) {
  if (itsYesIcon && itsNoIcon) {
    itsYesIcon->SetStateQuiet(yes);
    itsNoIcon->SetStateQuiet(!yes);
    if (yes) itsNoIcon->TurnOff();
    else itsYesIcon->TurnOff();
    return;
  }
  if (itsYesButton) itsYesButton->SetValue(yes ? 1 : 0);
  if (itsNoButton) itsNoButton->SetValue(yes ? 0 : 1);
}

void CPropValueEditor::HideAll() {
  for (CView* view : {static_cast<CView*>(itsDateField), itsYesView, itsNoView, static_cast<CView*>(itsNumberField), itsTextContainer,
                      static_cast<CView*>(itsChoicePopup)})
    ShowView(view, false);
}

void CPropValueEditor::ShowType(unsigned short type) {
  // Everything is hidden first, so controls of the previous type cannot stay beside the new ones.
  HideAll();
  switch (type) {
    case kPropNumber:
      ShowView(itsNumberField, true);
      break;
    case kPropDateTime:
      ShowView(itsDateField, true);
      break;
    case kPropYesNo:
      ShowView(itsYesView, true);
      ShowView(itsNoView, true);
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
  // Keeps itsDisplaying set until the method ends, by whichever return or exception. The old state
  // is put back instead of false, so a nested call does not end the outer one's protection.
  struct Displaying {
    bool& flag;
    bool was;
    explicit Displaying(bool& f) : flag(f), was(f) { flag = true; }
    ~Displaying() { flag = was; }
  } displaying(itsDisplaying);

  if (!value) {
    if (itsNumberField) itsNumberField->SetConstraints(false, CDialogText::kNoLimit);
    // All controls are hidden below. Forgetting the type makes the next value go through ShowType
    // even if it has the same type as the last one; otherwise its controls would stay hidden.
    if (itsSwapByType) itsShownType = 0;
    SetFieldText(itsNameField, "");
    HideAll();
    return;
  }
  const unsigned short type = value->GetType();
  if (itsSwapByType && type != itsShownType) ShowType(type);

  if (itsNumberField) {
    // The range is set anew for each value, so that the limits of the property shown before do not
    // apply to this one. Limits count only if the definition is itself a number.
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
        if (!itsSwapByType) ShowView(itsNumberField, true);
        itsNumberField->SetConstraints(true, CDialogText::kNoLimit);
        // A value outside the limits is shown as the nearest limit: 120 with limits of 0 and 100
        // appears as 100. The value itself is not written here.
        const double shown =
            std::clamp(value->GetNumValue(), itsNumberField->GetMinimum(), itsNumberField->GetMaximum());
        itsNumberField->SetDecValue(shown);
      }
      break;
    case kPropYesNo:
      if (!itsSwapByType) {
        ShowView(itsYesView, true);
        ShowView(itsNoView, true);
      }
      SetYesNo(value->GetBoolValue() != 0);
      break;
    case kPropDateTime:
      if (itsDateField) {
        if (!itsSwapByType) ShowView(itsDateField, true);
        itsDateField->SetValue(value->GetDateValue());
      }
      break;
    case kPropText: {
      // Choices need a definition with limits as well as a popup in this form; failing either, the
      // text is shown for typing.
      const bool withChoices = definition && definition->HasLimits() && itsChoicePopup;
      ShowTextControls(withChoices);
      if (!withChoices) {
        SetFieldText(itsTextField, StdString(value->GetTextValue()));
        break;
      }
      // An empty value stays empty and unchanged until the user chooses:
      // merely showing a customer must not change its record.
      const bool empty = value->GetTextValue().IsEmpty();
      BuildTextPopup(itsChoicePopup, &itsChoices, definition->GetTextLimits(), value->GetTextValue(),
                     definition->GetName(), !empty);
      if (empty) itsChoicePopup->Refresh();
      // Only for the template form. The line popup sets its own checks in PrepareMenu each time it
      // is clicked.
      if (CPopupMenu* menu = itsChoicePopup->GetMenu(); menu && !itsLinePopup) {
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

// A value of another class casts to null, which clears the editor. A definition of another class
// only means that no limits or choices apply.
void CPropValueEditor::DisplayData(CCustPropValueBase* value, CCustPropBase* prop) {
  DisplayData(dynamic_cast<CCustPropValue*>(value), dynamic_cast<CCustProp*>(prop));
}

// Writes the controls into the value without marking it as changed; that is left to the caller. If
// the form has no control for the value's type, the value stays as it is.
void CPropValueEditor::CollectData(CCustPropValue* value) {
  if (!value) return;
  switch (value->GetType()) {
    case kPropNumber:
      if (itsNumberField) value->SetNumValue(itsNumberField->GetDecValue());
      break;
    case kPropYesNo:
      if (itsYesView) value->SetBoolValue(YesIsOn() ? 1 : 0);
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
      // The text comes from itsChoices and not from the menu, where an empty choice is shown as a
      // space. In a multiple-choice menu with Red, Green and Blue, checks on the first and third
      // give "Red", CR, "Blue". With nothing chosen the text is empty.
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

// Does nothing while values are being displayed, so that filling the controls does not count as an
// edit, nor when no value is bound.
void CPropValueEditor::MarkChanged() {
  if (itsDisplaying || !itsValue) return;
  itsValue->SetResState(kResStateChanged, true);
  SetChanged(true);
}

// Buttons, popups and dates are collected at once. Typed text only marks the value, which keeps
// its old content until the field is left. Leaving a field collects only if the value is already
// marked, so tabbing through does not rewrite it: a stored 120 shown as 100 because of its limits
// stays 120.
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
  // Passed on in every case, whether or not it was an edit here.
  CTEMPLFarm::ProviderChanged(provider, reason, info);
}

// Tries the number field, then the text field if it is visible, since a popup may have taken its
// place, and then the date. The result is false if the form has none of these, as on a yes/no
// line.
bool CPropValueEditor::SelectEditingField() {
  for (CDialogText* field : {static_cast<CDialogText*>(itsNumberField), itsTextField}) {
    if (!field || (field == itsTextField && !field->IsVisible())) continue;
    if (field->BecomeGopher(true)) {
      field->SelectAll(true);
      return true;
    }
  }
  if (itsDateField) {
    itsDateField->SelectFirstPart();
    return true;
  }
  return false;
}

// A form that swaps its controls tabs among its own fields. A line has only one value, so the
// profile page moves to another line instead; outside a profile table the key does nothing.
void CPropValueEditor::DoTab(bool forward) {
  if (itsSwapByType) {
    CTEMPLFarm::DoTab(forward);
    return;
  }
  if (auto* table = dynamic_cast<CProfileTable*>(GetEnclosure()))
    if (CCustProfile* page = table->GetProfile()) page->DoTabToLine(forward, true);
}

// ---- CPropLineEditField

CPropLineEditField::CPropLineEditField(CPropValueEditor* editor, CDragTable* owner, long width, long height, long h,
                                       long v)
    : CAutoEditField(editor, width, height, h, v, editor), table(owner) {}

CPropLineEditField::~CPropLineEditField() = default;

bool CPropLineEditField::BecomeGopher(bool become) {
  // If the focus change is refused, neither the order of the views nor the holes are touched.
  if (!CAutoEditField::BecomeGopher(become)) return false;
  CView* editor = GetEnclosure();
  if (become && table && editor) {
    // Drawn last, the grown field covers the lines below.
    table->RemoveSubview(editor);
    table->AddSubview(editor);
  }
  // Done on losing the focus as well as on gaining it, because the area the field covers changes
  // both times.
  if (table)
    if (auto* around = dynamic_cast<CPane*>(table->GetEnclosure())) ResetHoles(around->GetEnvironment());
  return true;
}

// ---- CLineEditPop

CLineEditPop::CLineEditPop(CPropValueEditor* owner, std::vector<std::string>* list, long width, long height, long h,
                           long v)
    : CBroadcastPop(kLineChoiceMenu, owner, owner, width, height, h, v, false, false),
      editor(owner),
      choices(list) {}

CLineEditPop::~CLineEditPop() = default;

void CLineEditPop::BroadcastChange(long reason, void* info) {
  // Changes to the menu while PrepareMenu refills it are not choices by the user. If they were
  // passed on, the editor would collect from a half-filled menu.
  if (rebuilding) return;
  CBroadcastPop::BroadcastChange(reason, info);
}

void CLineEditPop::PrepareMenu() {
  // Opening the menu needs a bound value and a menu; if either is missing, FailNIL raises a
  // failure before anything has changed.
  CCustPropValue* value = editor->GetProp();
  FailNIL(value);
  CPopupMenu* menu = GetMenu();
  FailNIL(menu);
  // Read from the value's own property data, since the popup has no definition at hand.
  const bool multiple = value->Data().multiselect != 0;
  menu->SetRadioStyle(!multiple);
  menu->SetAutoSelect(multiple);
  menu->SetMultiSelect(multiple);
  if (gBartender) gBartender->SetUnchecking(GetMenuID(), !multiple);
  rebuilding = true;
  plat::MenuRef mac = menu->GetMacMenu();
  while (plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, 1);
  const std::vector<std::string> picked = Lines(value->GetTextValue());
  for (std::size_t i = 0; i < choices->size(); ++i) {
    const std::string& entry = (*choices)[i];
    const auto item = short(i + 1);
    plat::InsertMenuItemText(mac, " ", short(item - 1));
    // An empty choice is shown as a space, but its entry in choices stays empty, and that entry is
    // what gets collected.
    plat::SetMenuItemText(mac, item, entry.empty() ? std::string_view(" ") : std::string_view(entry));
  }
  menu->MenuItemsChanged();
  for (std::size_t i = 0; i < choices->size(); ++i) {
    const auto item = short(i + 1);
    // Exact here: a value that differs in case is not one of the choices.
    const bool on = std::find(picked.begin(), picked.end(), (*choices)[i]) != picked.end();
    menu->CheckAMenuItem(item, on);
  }
  rebuilding = false;
}

void CLineEditPop::DoClick(EventRef event, Point where, short modifiers, long when) {
  // The menu is filled just before it opens, so its checks match the value as it is now.
  PrepareMenu();
  CBroadcastPop::DoClick(event, where, modifiers, when);
}

// Built from the bound value and not from the menu, whose items are up to date only after a click.
// Choices Red and Blue are drawn as "Red,Blue". The loop stops once the string holds 255
// characters, the most a Str255 can take.
std::string CLineEditPop::GetDrawString() {
  CCustPropValue* value = editor ? editor->GetProp() : nullptr;
  if (!value) return {};
  Str255 text;
  text[0] = 0;
  bool first = true;
  for (const std::string& line : Lines(value->GetTextValue())) {
    if (text[0] >= kDrawStringMax) break;
    if (!first) Pstrcat(text, ",");
    first = false;
    Pstrcat(text, line.c_str());
  }
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// ---- CChoosePropValueEditor

CChoosePropValueEditor::CChoosePropValueEditor(CView* enclosure, short templateID)
    : CPropValueEditor(enclosure, templateID, 0), itsWorking(std::make_unique<CCustPropValue>()) {
  // The base was built without a name field because item 7, the name's id in other templates, is
  // the property popup in this one.
  itsPropPopup = Find<CBroadcastPop>(this, kPropertyPopupItem);
  if (auto* pane = dynamic_cast<CPane*>(TextContainer())) pane->Offset(0, -GUIScaleSize(kTextRaisedBy), false);
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  // With no property to choose from, or no popup to choose it in, the editor hides itself and is
  // not filled.
  if (!props || props->GetNumProperties() == 0 || !itsPropPopup || !itsPropPopup->GetMenu()) {
    Hide();
    return;
  }
  CPopupMenu* menu = itsPropPopup->GetMenu();
  plat::MenuRef mac = menu->GetMacMenu();
  while (plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, 1);
  // Menu items follow the document's property numbers, both counted from 1, so SetCurrentProp can
  // use the chosen item as the property's number.
  for (long i = 1; i <= props->GetNumProperties(); ++i) {
    const std::string name = StdString(props->NthProperty(i)->GetName());
    plat::InsertMenuItemText(mac, " ", short(i - 1));
    plat::SetMenuItemText(mac, short(i), name.empty() ? std::string_view(" ") : std::string_view(name));
  }
  menu->MenuItemsChanged();
  menu->SelectItem(1, kPMCheck);
  SetCurrentProp();
}

CChoosePropValueEditor::~CChoosePropValueEditor() = default;

// Shows the property chosen in the popup through a working value, which takes on the property's
// data and, if there is one, its default. If the chosen property cannot be found, the editor keeps
// showing what it did before.
void CChoosePropValueEditor::SetCurrentProp() {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (!props || !itsPropPopup || !itsPropPopup->GetMenu()) return;
  auto* prop = dynamic_cast<CCustProp*>(props->NthProperty(itsPropPopup->GetMenu()->GetHighlightSelection()));
  if (!prop) return;
  itsWorking->BorrowPropData(prop);
  if (prop->HasDefaultValue()) itsWorking->SetDefaultValue(prop);
  DisplayData(itsWorking.get(), prop);
}

void CChoosePropValueEditor::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // The change may be reported by the popup or by its menu, and both count. The choice popup sends
  // the same reason, so the sender has to be checked.
  if (reason == kPopupChanged && itsPropPopup && (provider == itsPropPopup || provider == itsPropPopup->GetMenu()))
    SetCurrentProp();
  // The base class sees the message too, after the controls have been switched to the new
  // property.
  CPropValueEditor::ProviderChanged(provider, reason, info);
}

// Fills the menu and the choices together, one item for each line of choiceList, and selects the
// item that matches the value. The caller's choices are replaced. Without a popup, a menu or a
// vector to fill, nothing happens.
void BuildTextPopup(CBroadcastPop* popup, std::vector<std::string>* choices, const CString& choiceList,
                    const CString& value, const CString& propertyName, bool warn) {
  CPopupMenu* menu = popup ? popup->GetMenu() : nullptr;
  if (!menu || !choices) return;
  const std::vector<std::string> valueLines = Lines(value);
  // Only the value's first line is looked up. A value with several choices gets its remaining
  // checks from the caller.
  const std::string first = valueLines.empty() ? std::string() : valueLines.front();
  plat::MenuRef mac = menu->GetMacMenu();
  while (plat::CountMenuItems(mac) > 0) plat::DeleteMenuItem(mac, 1);
  choices->clear();
  short matched = 0;
  for (const std::string& line : Lines(choiceList)) {
    choices->push_back(line);
    const auto item = short(choices->size());
    // The first match wins, so a choice listed twice selects its earlier item.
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
  // Reached only if no choice matches. DisplayData asks for the warning only for a value that is
  // not empty, since an empty one has simply not been chosen yet.
  if (warn) {
    // The name goes into the text itself, so that every way the alert is
    // shown names the property.
    std::string text = IndexedText(kAlertPrompts, kNoMatchingChoice);
    const std::string name = StdString(propertyName);
    SetDialogParam(0, name);
    if (const std::size_t at = text.find("^0"); at != std::string::npos) text.replace(at, 2, name);
    Str255 message;
    Pstrcpy(message, text.c_str());
    AlertDialog(message);
  }
  // With no match the menu stands on its first item, though the value still holds its old text. An
  // empty list selects nothing.
  if (!choices->empty()) menu->SelectItem(1, kPMCheck);
}
