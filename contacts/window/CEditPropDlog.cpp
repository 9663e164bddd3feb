/*
 * Runs the dialog that edits the definition of a customer property: its name, level, type, default
 * and limits. The constructor fills the controls from the property. While the dialog is open,
 * control changes reach ProviderChanged, and FollowChanges then resets and shows the fields that
 * depend on the type and the two check boxes. On OK, Validate must pass before CollectData writes
 * the controls into the object being edited. A new property takes its own way through DoCommand,
 * while a stored one is left to the base class.
 */
#include "contacts/window/CEditPropDlog.h"

#include <string>
#include <vector>

#include "contacts/records/CCustProp.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CPropValueEditor.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropCodes.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/views/CControl.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/Resources.h"
#include "ui/PaneServices.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CDateMgr.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"
#include "util/help/HelpLauncher.h"

namespace edit_prop_dlog {

constexpr long kNameItem = 3;
constexpr long kNewContactsItem = 4;
constexpr long kAllContactsItem = 5;
constexpr long kLevelGroup = 6;
constexpr long kCompanyItem = 7;
constexpr long kPersonItem = 8;
constexpr long kTypeGroup = 9;
// The four type items follow the order of the type codes, and the code converts both ways by item
// = 10 + type - 1. Type 1 is item 10 and type 4 is item 13, so neither order can change alone.
constexpr long kFirstTypeItem = 10;  // yes/no; then number, date, text
constexpr long kLastTypeItem = 13;
constexpr long kAutoTodoItem = 14;
constexpr long kDefaultItem = 15;
constexpr long kDefaultArea = 16;
constexpr long kLimitsItem = 17;
constexpr long kSingleChoiceItem = 18;
// SetLimitsFields hides everything from here to kChoicesItem by counting through the numbers. An
// item added in between is hidden with them.
constexpr long kFromLabel = 19;
constexpr long kToLabel = 20;
constexpr long kLowDateItem = 21;
constexpr long kHighDateItem = 22;
constexpr long kLowNumberItem = 23;
constexpr long kHighNumberItem = 24;
constexpr long kChoicesItem = 25;

constexpr short kTitleList = 2006;
constexpr short kTitleIndex = 34;
constexpr short kPromptList = 2073;
constexpr short kLowNotBelowHigh = 46;
constexpr short kTooFewChoices = 47;
// The price types (kPriceTypeCode, the customer's) and the handheld
// plug-ins: their choices follow the installation, whatever their number.
constexpr short kHandheldCode = 13;

constexpr long kCmdHelp = 1998;
constexpr short kHelpChapter = 156;
constexpr short kHelpSection = 108;

constexpr unsigned char kAttrNewContacts = 1;
constexpr unsigned char kAttrAllContacts = 2;

constexpr long kTextTyped = FourCC("ABS1");
constexpr long kIconButtonChanged = 2004;

// Must stay above the 0 that ResetLimits puts in the low field, or Validate would refuse the
// starting values.
constexpr double kFirstHighNumber = 10;

// Splits at a return, a line feed or the pair of both. A return at the very end adds no empty
// line, so "a\r\nb\r" gives two lines, "a" and "b".
std::vector<std::string> ChoiceLines(const CString& text) {
  std::vector<std::string> lines;
  std::string line;
  const std::string all = StdString(text);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Skips the second half of a return and line feed pair, which would otherwise count as an
      // empty line.
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace edit_prop_dlog

using namespace edit_prop_dlog;

CEditPropDlog::CEditPropDlog(CCustProp* prop, CObjectList* list, CPropsDoc* doc)
    : CModalSharedEdit(kDialogID, doc, list), itsProp(prop), itsPropsDoc(doc) {
  FailNIL(prop);
  // 1. The default's editor fills its area.
  if (CView* area = Item(kDefaultArea)) itsEditor = new CPropValueEditor(area, kValueEditorID, 0);

  // 2. Limits and default.
  SetItemOn(kLimitsItem, prop->HasLimits());
  // Reads the Limits box, not the property, so the box has to be set first. The same holds for the
  // default box and SetDefFields.
  SetLimitsFields(prop);
  SetItemOn(kDefaultItem, prop->HasDefaultValue());
  SetDefFields(prop);

  // 3. Level, name, who gets it, to-dos.
  if (auto* level = dynamic_cast<CRadioGroupPane*>(Item(kLevelGroup)))
    level->SetStationID(prop->IsPersonLevel() ? kPersonItem : kCompanyItem);
  SetFieldContent(Item(kNameItem), kNameItem, static_cast<const char*>(prop->GetName()));
  const unsigned char attrs = prop->GetProps();
  SetItemOn(kNewContactsItem, attrs & kAttrNewContacts);
  SetItemOn(kAllContactsItem, attrs & kAttrAllContacts);
  // Automatic to-dos need a date, so other types do not show the box.
  if (prop->GetType() == kPropDateTime) SetItemOn(kAutoTodoItem, attrs & kPropAttrAutoTodo);
  else ShowItem(kAutoTodoItem, false);

  // 4. The limits' values.
  if (prop->HasLimits()) {
    if (prop->GetType() == kPropDateTime) {
      long long low = 0, high = 0;
      prop->GetDateTimeLimits(&low, &high);
      if (auto* field = dynamic_cast<CDateMgr*>(Item(kLowDateItem))) field->SetValue(low);
      if (auto* field = dynamic_cast<CDateMgr*>(Item(kHighDateItem))) field->SetValue(high);
    } else if (prop->GetType() == kPropNumber) {
      double low = 0, high = 0;
      prop->GetNumLimits(&low, &high);
      if (auto* field = dynamic_cast<CDecimalText*>(Item(kLowNumberItem))) field->SetDecValue(low);
      if (auto* field = dynamic_cast<CDecimalText*>(Item(kHighNumberItem))) field->SetDecValue(high);
    } else if (prop->GetType() == kPropText) {
      SetFieldContent(Item(kChoicesItem), kChoicesItem, static_cast<const char*>(prop->GetTextLimits()));
      // The box says "single" while the property stores "multiple", so the value is turned round
      // here and again in CollectData.
      SetItemOn(kSingleChoiceItem, !prop->GetMultiselect());
    }
  }
  // For these properties the choices can be read but not edited, and the limits cannot be switched
  // off.
  if (HasKeptChoices()) {
    if (auto* field = dynamic_cast<CDialogText*>(Item(kChoicesItem))) LockFieldText(field, true);
    ActivateItem(kLimitsItem, false);
  }

  // 5. Type.
  if (auto* type = dynamic_cast<CRadioGroupPane*>(Item(kTypeGroup)))
    if (prop->GetType() >= kPropYesNo && prop->GetType() <= kPropText)
      type->SetStationID(kFirstTypeItem + prop->GetType() - 1);

  // 6. The type of a stored property never changes. A new one is given its
  // code when it is kept (DoCommand), not here.
  itsIsNew = prop->GetResID() == 0;
  if (!itsIsNew) {
    for (long id = kFirstTypeItem; id <= kLastTypeItem; ++id) {
      ActivateItem(id, false);
      ShowItem(id, false);
    }
    // Brings back just the item of the property's own type, still inactive, so the user sees the
    // type but cannot change it.
    ShowItem(kFirstTypeItem + prop->GetType() - 1, true);
  }

  // 7. Title; nothing changed yet.
  if (CWindow* window = GetWindow()) {
    Str255 title;
    TCLctopstrncpy(title, plat::IndString(kTitleList, kTitleIndex).c_str(), 255);
    window->SetTitle(title);
  }

  // 8. The program's own properties keep their type, level and choice rule.
  if (IsAutoPropCode(StdString(prop->GetStringID())))
    for (long id : {kFirstTypeItem, kFirstTypeItem + 1, kFirstTypeItem + 2, kLastTypeItem, kCompanyItem, kPersonItem,
                    kSingleChoiceItem})
      ActivateItem(id, false);

  itsShownType = prop->GetType();
  // FollowChanges compares the boxes with these remembered states to find out which one the user
  // changed.
  itsDefaultOn = ItemOn(kDefaultItem);
  itsLimitsOn = ItemOn(kLimitsItem);
  SetOKActive(false);
  // Cleared last: from here on ProviderChanged takes a control's change for the user's.
  itsOpening = false;
}

CEditPropDlog::~CEditPropDlog() = default;

// Returns null when the window, its panorama or the item is missing, so callers test the result
// before using it.
CView* CEditPropDlog::Item(long id) {
  CDLOGExtra* window = GetDLOGWindow();
  CTEMPLFarm* farm = window ? window->GetTemplPanorama() : nullptr;
  // The default's editor numbers its own items; they are not the dialog's.
  return farm ? farm->FindMyViewByID(id) : nullptr;
}

// While the base class holds a working copy, changes go there and the object passed in stays as it
// was.
CCustProp* CEditPropDlog::Edited() {
  if (copy) return static_cast<CCustProp*>(copy.get());
  return itsProp;
}

// A missing control counts as off.
bool CEditPropDlog::ItemOn(long id) {
  auto* control = dynamic_cast<CControl*>(Item(id));
  return control && control->GetValue() != 0;
}

void CEditPropDlog::SetItemOn(long id, bool on) {
  auto* control = dynamic_cast<CControl*>(Item(id));
  // Compares on and off, not the raw values, so a control holding another non-zero value is not
  // rewritten. Setting one that already agrees would only send a needless notice.
  if (control && (control->GetValue() != 0) != on) control->SetValue(on ? 1 : 0);
}

void CEditPropDlog::ShowItem(long id, bool show) {
  CView* view = Item(id);
  if (!view) return;
  // Through the window's update, which paints the dialog's background
  // where a control went.
  if (show) view->Show();
  else view->Hide();
}

void CEditPropDlog::ActivateItem(long id, bool active) {
  CView* view = Item(id);
  if (!view) return;
  // Before the window is active a control only takes the flag, which the
  // window's activation then keeps.
  CWindow* window = GetWindow();
  if (auto* button = dynamic_cast<CButton*>(view); button && window && !window->IsActive()) {
    button->SetActiveQuietly(active);
    return;
  }
  if (active) view->Activate();
  else view->Deactivate();
}

bool CEditPropDlog::HasKeptChoices() {
  const std::string code = StdString(itsProp->GetStringID());
  return code == AutoPropCode(kPriceTypeCode) || code == AutoPropCode(kHandheldCode);
}

// Hides all the limits fields first and then shows those the type needs, so nothing remains from
// the type shown before. The number fields are required only while they are shown.
void CEditPropDlog::SetLimitsFields(CCustProp* prop) {
  for (long id = kFromLabel; id <= kChoicesItem; ++id) ShowItem(id, false);
  ShowItem(kSingleChoiceItem, false);
  SetFieldReqd(Item(kLowNumberItem), kLowNumberItem, false);
  SetFieldReqd(Item(kHighNumberItem), kHighNumberItem, false);
  const short type = prop->GetType();
  if (ItemOn(kLimitsItem)) {
    if (type == kPropText) {
      ShowItem(kChoicesItem, true);
      ShowItem(kSingleChoiceItem, true);
    } else {
      ShowItem(kFromLabel, true);
      ShowItem(kToLabel, true);
      if (type == kPropNumber) {
        SetFieldReqd(Item(kLowNumberItem), kLowNumberItem, true);
        SetFieldReqd(Item(kHighNumberItem), kHighNumberItem, true);
        ShowItem(kLowNumberItem, true);
        ShowItem(kHighNumberItem, true);
      } else if (type == kPropDateTime) {
        ShowItem(kLowDateItem, true);
        ShowItem(kHighDateItem, true);
      }
    }
  }
  // The two kept lists never lose their limits.
  ActivateItem(kLimitsItem, type != kPropYesNo && !HasKeptChoices());
}

void CEditPropDlog::SetDefFields(CCustProp* prop) {
  // The editor lets go of the old value before the next step destroys it.
  if (itsEditor) itsEditor->DisplayData(static_cast<CCustPropValue*>(nullptr), nullptr);
  itsWorkingValue.reset();
  if (!ItemOn(kDefaultItem)) {
    ShowItem(kDefaultArea, false);
    return;
  }
  // The editor works on this separate value. The property itself gets the typed default only in
  // CollectData.
  itsWorkingValue = std::make_unique<CCustPropValue>(*prop);
  // Typed, not picked: the choice list may be what the user is changing.
  if (itsEditor) itsEditor->DisplayData(itsWorkingValue.get(), nullptr);
  ShowItem(kDefaultArea, true);
}

void CEditPropDlog::ResetDefault(short type) {
  CCustProp* prop = Edited();
  prop->SetHasDefault(ItemOn(kDefaultItem));
  prop->SetDefaultTextValue("");
  prop->SetDefaultDateTimeValue(GetLongDateTime());
  // A yes/no property starts with yes (1.0), a number with 0.
  prop->SetDefaultNumber(ItemOn(kDefaultItem), type == kPropYesNo ? 1.0 : 0.0);
  // Set once more after the values, so the flag ends up following the box whatever the setters
  // above do to it.
  prop->SetHasDefault(ItemOn(kDefaultItem));
}

// The starting limits already pass Validate: 0 to 10 for numbers, and now to one day later for
// dates. The text choices are left alone.
void CEditPropDlog::ResetLimits(short type) {
  if (type == kPropNumber) {
    if (auto* field = dynamic_cast<CDecimalText*>(Item(kLowNumberItem))) field->SetDecValue(0);
    if (auto* field = dynamic_cast<CDecimalText*>(Item(kHighNumberItem))) field->SetDecValue(kFirstHighNumber);
  } else if (type == kPropDateTime) {
    const LongDateTime now = GetLongDateTime();
    if (auto* field = dynamic_cast<CDateMgr*>(Item(kLowDateItem))) field->SetValue(now);
    if (auto* field = dynamic_cast<CDateMgr*>(Item(kHighDateItem))) field->SetValue(now + kSecondsPerDay);
  }
}

// Handles the type first, because a change to yes/no switches the Limits box off and the
// comparison further down has to see that.
void CEditPropDlog::FollowChanges() {
  CCustProp* prop = Edited();
  short type = prop->GetType();
  bool typeChanged = false;
  if (auto* group = dynamic_cast<CRadioGroupPane*>(Item(kTypeGroup))) {
    const long station = group->GetStationID();
    // Item 12, for example, stands for type 12 - 10 + 1 = 3. A station outside the four type items
    // is ignored.
    if (station >= kFirstTypeItem && station <= kLastTypeItem && short(station - kFirstTypeItem + 1) != type) {
      type = short(station - kFirstTypeItem + 1);
      prop->SetPropType(type);
      typeChanged = true;
      if (type == kPropYesNo) SetItemOn(kLimitsItem, false);
    }
  }
  const bool defaultOn = ItemOn(kDefaultItem);
  // A new type resets the default even if its box did not change, since the old value belonged to
  // the old type.
  if (defaultOn != itsDefaultOn || typeChanged) {
    ResetDefault(type);
    SetDefFields(prop);
  }
  const bool limitsOn = ItemOn(kLimitsItem);
  if (limitsOn != itsLimitsOn || typeChanged) {
    ResetLimits(type);
    SetLimitsFields(prop);
  }
  if (typeChanged) ShowItem(kAutoTodoItem, type == kPropDateTime);
  itsShownType = type;
  itsDefaultOn = defaultOn;
  itsLimitsOn = limitsOn;
}

void CEditPropDlog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Filling the controls at opening is no change of the user's.
  if (itsOpening) return;
  if (reason == kControlValueChanged && !itsReacting) {
    // Resetting fields sets controls, which tell again.
    itsReacting = true;
    try {
      FollowChanges();
    } catch (...) {
      // Cleared on failure too. If it stayed set, later changes would no longer reach
      // FollowChanges.
      itsReacting = false;
      throw;
    }
    itsReacting = false;
  }
  if (reason == kDateFieldChanged || reason == kIconButtonChanged || reason == kTextTyped ||
      reason == kControlValueChanged)
    SetChanged(true);
  CModalSharedEdit::ProviderChanged(provider, reason, info);
}

bool CEditPropDlog::Validate() {
  if (!CModalSharedEdit::Validate()) return false;
  // With the limits off there is nothing to compare, whatever the hidden fields still hold.
  if (!ItemOn(kLimitsItem)) return true;
  switch (Edited()->GetType()) {
    case kPropDateTime: {
      auto* low = dynamic_cast<CDateMgr*>(Item(kLowDateItem));
      auto* high = dynamic_cast<CDateMgr*>(Item(kHighDateItem));
      // Equal dates are refused as well: the low one must be earlier.
      if (low && high && low->GetLongValue() >= high->GetLongValue()) {
        AlertDialogString(kPromptList, kLowNotBelowHigh);
        return false;
      }
      break;
    }
    case kPropNumber: {
      auto* low = dynamic_cast<CDecimalText*>(Item(kLowNumberItem));
      auto* high = dynamic_cast<CDecimalText*>(Item(kHighNumberItem));
      // Only a low value truly below the high one passes, so 5 and 5 is refused while 5 and 6 is
      // accepted.
      if (low && high && !(low->GetDecValue() < high->GetDecValue())) {
        AlertDialogString(kPromptList, kLowNotBelowHigh);
        return false;
      }
      break;
    }
    case kPropText:
      // "red" alone is refused, also with a return after it; "red" and "blue" on two lines pass.
      // The kept lists are exempt because their length is not the user's doing.
      if (!HasKeptChoices() && ChoiceLines(GetFieldCString(Item(kChoicesItem), kChoicesItem)).size() < 2) {
        AlertDialogString(kPromptList, kTooFewChoices);
        return false;
      }
      break;
    default:
      break;
  }
  return true;
}

void CEditPropDlog::CollectData() {
  CCustProp* prop = Edited();
  const short type = prop->GetType();
  // 1. Name, who gets it, to-dos, level.
  prop->SetName(GetFieldCString(Item(kNameItem), kNameItem));
  prop->SetPropAttr(kAttrNewContacts, ItemOn(kNewContactsItem));
  prop->SetPropAttr(kAttrAllContacts, ItemOn(kAllContactsItem));
  // The hidden box may still be on after a change of type, so the type is tested as well.
  prop->SetPropAttr(kPropAttrAutoTodo, type == kPropDateTime && ItemOn(kAutoTodoItem));
  if (auto* level = dynamic_cast<CRadioGroupPane*>(Item(kLevelGroup)))
    prop->SetPersonLevel(level->GetStationID() == kPersonItem);

  // 2. Default.
  prop->SetDefaultTextValue("");
  // The defaults of all kinds are cleared before the one for the current type is written, so no
  // value stays behind from an earlier type.
  prop->SetDefaultNumber(false, 0);
  prop->SetDefaultDateTimeValue(0);
  if (ItemOn(kDefaultItem) && itsWorkingValue) {
    // Moves what the user typed into the working value, which the cases below then read.
    if (itsEditor) itsEditor->CollectData(itsWorkingValue.get());
    switch (type) {
      case kPropNumber:
        prop->SetDefaultNumber(true, itsWorkingValue->GetNumValue());
        break;
      case kPropDateTime:
        prop->SetDefaultDateTimeValue(itsWorkingValue->GetDateValue());
        break;
      case kPropYesNo:
        prop->SetDefaultNumber(true, itsWorkingValue->GetBoolValue() ? 1.0 : 0.0);
        break;
      case kPropText:
        prop->SetDefaultTextValue(static_cast<const char*>(itsWorkingValue->GetTextValue()));
        break;
      default:
        break;
    }
    prop->SetHasDefault(1);
  } else {
    prop->SetHasDefault(0);
  }

  // 3. Limits.
  prop->SetTextLimits("");
  prop->SetMultiselect(0);
  // The limits are cleared in the same way, and stay cleared when the box is off or the type is
  // yes/no.
  prop->SetNumLimits(0, 0);
  prop->SetDateTimeLimits(0, 0);
  if (ItemOn(kLimitsItem) && type != kPropYesNo) {
    if (type == kPropNumber) {
      auto* low = dynamic_cast<CDecimalText*>(Item(kLowNumberItem));
      auto* high = dynamic_cast<CDecimalText*>(Item(kHighNumberItem));
      // A field that cannot be found counts as 0.
      prop->SetNumLimits(low ? low->GetDecValue() : 0, high ? high->GetDecValue() : 0);
    } else if (type == kPropDateTime) {
      auto* low = dynamic_cast<CDateMgr*>(Item(kLowDateItem));
      auto* high = dynamic_cast<CDateMgr*>(Item(kHighDateItem));
      prop->SetDateTimeLimits(low ? low->GetLongValue() : 0, high ? high->GetLongValue() : 0);
    } else if (type == kPropText) {
      prop->SetTextLimits(static_cast<const char*>(GetFieldCString(Item(kChoicesItem), kChoicesItem)));
      prop->SetMultiselect(!ItemOn(kSingleChoiceItem));
    }
    // Set after the limits themselves, as the default's flag is above.
    prop->SetHasLimits(true);
  } else {
    prop->SetHasLimits(false);
  }
}

void CEditPropDlog::DoCommand(long command) {
  if (command == kCmdHelp) {
    GoToHelp(kHelpChapter, kHelpSection, 0);
    return;
  }
  // Everything but OK on a new definition goes to the base class, and so does OK when there is no
  // working copy to take the data from.
  if (command != cmdOK || !itsIsNew || !copy) {
    CModalSharedEdit::DoCommand(command);
    return;
  }
  // A new definition: the caller's object takes what the user chose, and
  // the file gives it its code and adds its record under one hold.
  if (!Validate()) return;
  // Fills the working copy, so it has to come before the caller's object takes the data over.
  CollectData();
  itsProp->BorrowPropData(static_cast<CCustProp*>(copy.get()));
  itsPropsDoc->SetNewPropCode(itsProp);
  // Ends the dialog directly, without passing the command to the base class.
  EndDialog(cmdOK, false);
}

long RunEditPropDlog(CCustPropBase* base, CObjectList* props, CPropsDoc* doc) {
  auto* prop = dynamic_cast<CCustProp*>(base);
  // A definition of another class or a missing document counts as cancelled, and no dialog is
  // opened.
  if (!prop || !doc) return cmdCancel;
  CEditPropDlog dialog(prop, props, doc);
  if (prop->GetResID() != 0) {
    // DoModalDialog takes the address of a pointer, so it is given a local one and the caller's
    // own pointer cannot be changed.
    CDBResObject* object = prop;
    return dialog.DoModalDialog(&object, cmdOK);
  }
  // The dialog follows a stand-in, which it deletes as never stored: the
  // new definition stays the caller's, stored or not.
  CDBResObject* standIn = prop->Copy();
  return dialog.DoModalDialog(&standIn, cmdOK);
}
