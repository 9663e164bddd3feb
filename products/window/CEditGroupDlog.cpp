/*
 * Edits a product group through a working copy, so the caller's group changes only when OK has
 * gone through. The constructor fills the controls and BuildPop completes the working group's
 * settings, then DisplaySetting shows one price type at a time. Choosing another type runs
 * CollectSetting for the old one before DisplaySetting for the new one, and CollectData does the
 * same for the last one shown. TakeInto then copies the result into the object to be saved. The
 * flags opening and settingControls keep the dialog's own filling of controls from counting as the
 * user's edits.
 */
#include "products/window/CEditGroupDlog.h"

#include <string>

#include "app/CKeelixApp.h"
#include "catalogue/records/CPriceIconPane.h"
#include "catalogue/records/CProductIcon.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/resources/Resources.h"
#include "products/SettingsPop.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/window/CEditSalesTaxGroup.h"
#include "products/window/CPriceBreaksTable.h"
#include "documents/shared/CMultiUserDoc.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"

namespace edit_group_dlog {

constexpr short kTitleList = 2006;
constexpr short kTitleIndex = 24;
constexpr long kCmdAddBreak = 2000;
constexpr long kCmdDeleteBreak = 21;
constexpr long kTextTyped = FourCC("ABS1");
constexpr long kTaxGroupChanged = 2060;
// Margins are stored as factors and shown as percentages: 1.25 is shown as 125, and 1.0 as 100.
constexpr double kPercent = 100.0;

// The type the editor showed last, shown first next time when the group
// has a setting for it.
long gLastEditedType = 0;

// Null while there is no application object; the rights checks below then allow everything and
// OfficePriceTypes answers null.
CPropsDoc* GroupEditorOfficeDoc() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

// The order of this list is the order of the price-type popup, so TypeAtItem and ItemOfType both
// count through it from 1.
CObjectList* OfficePriceTypes() {
  CPricePrefs* prefs = GroupEditorOfficeDoc() ? OfficePricePrefs() : nullptr;
  return prefs ? prefs->GetPriceTypes() : nullptr;
}

}  // namespace edit_group_dlog

using namespace edit_group_dlog;

CEditGroupDlog::CEditGroupDlog(CPriceList* list, CProdGroup* edited)
    : CModalSharedEdit(kDialogID, list, list ? list->GetProdGroupList() : nullptr), priceList(list) {
  // The base is constructed before this check runs, which is why the initializer tests list for
  // null itself.
  FailNIL(list);
  FailNIL(edited);
  working.reset(edited->Copy());

  // The icon, in the frame of item 4.
  if (auto* frame = dynamic_cast<CPane*>(Item(kIconItem))) {
    iconPane = new CPriceIconPane(priceList, frame, this, 0, 0, working->GetIconID());
    iconPane->SetIconID(working->GetIconID());
    iconPane->Show();
    // The icon takes a pasted one, a change to save.
    iconPane->Enable(true);
    iconPane->AddDependent(this);
  }
  // The tax editor and the breaks table fill their scroll panes.
  if (auto* pane = dynamic_cast<CScrollPane*>(Item(kTaxesItem))) {
    taxEditor = new CEditSalesTaxGroup(pane, nullptr);
    taxEditor->AddDependent(this);
  }
  if (auto* pane = dynamic_cast<CScrollPane*>(Item(kBreaksItem))) {
    breaksTable = new CPriceBreaksTable(pane, pane, nullptr, 0);
    // The table starts from the working group's breaks; its edits come back only when CollectData
    // asks for them.
    breaksTable->SetPriceBreaksCopy(working->GetPriceBreaks());
    breaksTable->AddDependent(this);
  }

  // The name; the unnamed group keeps its shown text.
  SetFieldContent(Item(kNameItem), kNameItem, static_cast<const char*>(working->GetGroupName()));
  if (!working->HasOwnName()) LockFieldText(Item(kNameItem), kNameItem, true);

  // Margins are seen and changed under the rights of costs and margins.
  if (!MaySeeMargins()) {
    // CollectSetting asks the same two rights again, so a hidden or locked margin field never
    // overwrites the stored margin.
    SetFieldVisible(Item(kMarginPopItem), kMarginPopItem, false);
    SetFieldVisible(Item(kMarginItem), kMarginItem, false);
  } else if (!MayChangeMargins()) {
    if (CView* pop = Item(kMarginPopItem)) pop->Deactivate();
    LockFieldText(Item(kMarginItem), kMarginItem, true);
  }

  const std::string title = plat::IndString(kTitleList, kTitleIndex);
  if (CWindow* window = GetWindow(); window && !title.empty()) {
    Str255 p;
    TCLctopstrncpy(p, title.c_str(), 255);
    window->SetTitle(p);
  }

  // Last of the filling, since it shows the first price type in the panes made above. OK is
  // switched off after it, and opening ends last, so that no notice raised by the filling counts
  // as a change.
  BuildPop();
  SetOKActive(false);
  opening = false;
}

CEditGroupDlog::~CEditGroupDlog() {
  // The panes outlive this part of the dialog: they go with its window.
  if (taxEditor) {
    CancelDependency(taxEditor);
    // The group shown in the editor belongs to shownTaxes, which is destroyed right after this
    // body. The editor lives on with the window, so it is taken off that group while the group
    // still exists.
    taxEditor->SetGroup(nullptr);
  }
  if (breaksTable) CancelDependency(breaksTable);
}

// Null when the window, its farm or the view is absent. Callers test the result or cast it, and a
// cast of null is null again, so an absent item is skipped.
CView* CEditGroupDlog::Item(long id) {
  CDLOGExtra* window = GetDLOGWindow();
  CTEMPLFarm* farm = window ? window->GetTemplPanorama() : nullptr;
  return farm ? farm->FindMyViewByID(id) : nullptr;
}

CBroadcastPop* CEditGroupDlog::Popup(long id) { return dynamic_cast<CBroadcastPop*>(Item(id)); }

// Counted from 1. The 0 for an absent popup matches neither kAsPriceList nor kOwnValue, and
// TypeAtItem turns it into type 0, which ProviderChanged ignores.
short CEditGroupDlog::PopupChoice(long id) {
  CBroadcastPop* pop = Popup(id);
  return pop && pop->GetMenu() ? pop->GetMenu()->GetHighlightSelection() : 0;
}

void CEditGroupDlog::SetPopupChoice(long id, short item) {
  CBroadcastPop* pop = Popup(id);
  if (!pop || !pop->GetMenu()) return;
  // The popup's own notice of this is no choice of the user's.
  const bool was = settingControls;
  settingControls = true;
  pop->GetMenu()->SelectItem(item, kPMCheck);
  pop->Refresh();
  settingControls = was;
}

// Without an office document there are no rights to ask, and the margin is shown.
bool CEditGroupDlog::MaySeeMargins() {
  CPropsDoc* props = GroupEditorOfficeDoc();
  return !props || props->Privileges()->CanSee(kPriceMarginsFunction, false);
}

bool CEditGroupDlog::MayChangeMargins() {
  CPropsDoc* props = GroupEditorOfficeDoc();
  return !props || props->Privileges()->CanChange(kPriceMarginsFunction, false);
}

// Answers 0, meaning no type, for a position outside the list.
long CEditGroupDlog::TypeAtItem(short item) {
  CObjectList* types = OfficePriceTypes();
  if (!types || item < 1 || item > types->GetNumItems()) return 0;
  return static_cast<CPriceType*>(types->NthItem(item))->GetID();
}

// The inverse of TypeAtItem; 0 when the office list has no such type.
short CEditGroupDlog::ItemOfType(long type) {
  CObjectList* types = OfficePriceTypes();
  for (long i = 1; types && i <= types->GetNumItems(); ++i)
    if (static_cast<CPriceType*>(types->NthItem(i))->GetID() == type) return short(i);
  return 0;
}

void CEditGroupDlog::BuildPop() {
  CObjectList* listSettings = priceList->GetPriceTypeSettings();
  CObjectList* own = working->GetPrGroupTypeSettings();
  // Settings of types the list no longer has go.
  for (long i = own->GetNumItems(); i >= 1; --i) {
    const long id = static_cast<CPrGroupTypeSetting*>(own->NthItem(i))->GetID();
    bool listed = false;
    for (long j = 1; listSettings && j <= listSettings->GetNumItems() && !listed; ++j)
      listed = static_cast<CPrListTypeSetting*>(listSettings->NthItem(j))->GetID() == id;
    if (!listed) own->DisposeItem(i);
  }
  // Types the group lacks start as the list has them.
  for (long j = 1; listSettings && j <= listSettings->GetNumItems(); ++j) {
    auto* listSetting = static_cast<CPrListTypeSetting*>(listSettings->NthItem(j));
    // The new setting is built from the list's and belongs to the working group, so editing it
    // leaves the price list alone. CompactSettings in CollectData removes it again if it still
    // says nothing of its own.
    if (!working->GetMySettingByID(listSetting->GetID())) own->Append(new CPrGroupTypeSetting(*listSetting));
  }
  long type = gLastEditedType;
  // The remembered type may come from another price list, so it counts only if this group has a
  // setting for it. Otherwise the list's first type is taken, or 0 when there is none, for which
  // DisplaySetting finds no setting.
  if (type == 0 || !working->GetMySettingByID(type)) {
    auto* first = listSettings && listSettings->GetNumItems() > 0
                      ? static_cast<CPrListTypeSetting*>(listSettings->NthItem(1))
                      : nullptr;
    type = first ? first->GetID() : 0;
  }
  currentType = type;
  if (CBroadcastPop* pop = Popup(kTypesItem)) {
    const bool was = settingControls;
    // Filling the popup selects an item, and ProviderChanged must not take that for a change of
    // type.
    settingControls = true;
    FillSettingsPop(pop, ItemOfType(type), nullptr, Item(kTypesLabelItem));
    settingControls = was;
  }
  DisplaySetting(type);
}

void CEditGroupDlog::ShowMarginChoice(bool own) {
  SetPopupChoice(kMarginPopItem, own ? kOwnValue : kAsPriceList);
  if (CView* field = Item(kMarginItem)) {
    // Choosing an own margin opens the field only to a user who may change margins; otherwise it
    // stays inactive whatever the popup shows.
    if (own && MayChangeMargins()) field->Activate();
    else field->Deactivate();
  }
}

void CEditGroupDlog::ShowAccountChoice(bool own) {
  SetPopupChoice(kAccountPopItem, own ? kOwnValue : kAsPriceList);
  if (CView* field = Item(kAccountItem)) {
    if (own) field->Activate();
    else field->Deactivate();
  }
  // The code must be filled in only while the group has its own, because an empty code in a
  // setting is how it says that it follows the price list.
  SetFieldReqd(Item(kAccountItem), kAccountItem, own);
}

void CEditGroupDlog::DisplaySetting(long type) {
  const bool was = settingControls;
  settingControls = true;
  CPrGroupTypeSetting* setting = working->GetMySettingByID(type);
  CPrListTypeSetting* listSetting = priceList->GetPrListTypeSetting(type);

  // A margin of 1.0 counts as the price list's even when the setting differs in other ways, since
  // 1.0 is also what CollectSetting stores for that choice.
  const bool ownMargin = setting && !setting->SameAsPriceLists(priceList) && setting->GetMargin() != 1.0;
  if (auto* field = dynamic_cast<CDecimalText*>(Item(kMarginItem))) {
    field->SetDecValue(kPercent * (setting ? setting->GetMargin() : 1.0));
    // Read back from the field instead of computed, so that CollectSetting compares two values
    // that went through the same field.
    shownMargin = field->GetDecValue();
  }
  ShowMarginChoice(ownMargin);

  const bool ownAccount = setting && !setting->GetAccountCode().IsEmpty();
  // Without an own code the list's default is shown in an inactive field, for information only;
  // CollectSetting does not store it.
  const CString account = ownAccount ? setting->GetAccountCode() : priceList->GetDefAccountCode(type);
  SetFieldContent(Item(kAccountItem), kAccountItem, static_cast<const char*>(account));
  ShowAccountChoice(ownAccount);

  CSalesTaxGroupPtrs* source = setting && setting->GetTaxes() ? setting->GetTaxes()
                               : listSetting                  ? listSetting->GetTaxes()
                                                              : nullptr;
  // The editor gets copies, so typing in it touches neither the setting's taxes nor the price
  // list's. It is moved to the new group before shownTaxes is replaced, because the assignment
  // frees the group it was showing until then.
  auto shown = std::make_unique<CSalesTaxGroupPtrs>();
  for (long i = 1; source && i <= source->GetNumItems(); ++i) shown->Append(source->NthItem(i)->Copy());
  if (taxEditor) taxEditor->SetGroup(shown.get());
  shownTaxes = std::move(shown);
  settingControls = was;
}

void CEditGroupDlog::CollectSetting(long type) {
  CPrGroupTypeSetting* setting = working->GetMySettingByID(type);
  // Type 0, or a type without a setting, has nothing to take the values.
  if (!setting) return;
  // A margin the user may not see or change stays as it is.
  if (MaySeeMargins() && MayChangeMargins()) {
    double margin = 1.0;
    if (PopupChoice(kMarginPopItem) == kOwnValue) {
      // Starts from the stored margin. With 1.23456 stored and 123.46 shown, an untouched field
      // keeps 1.23456, while typing 130 stores 1.3.
      margin = setting->GetMargin();
      // The field shows two decimals: a margin finer than that stays as it
      // is unless the user typed another value.
      if (auto* field = dynamic_cast<CDecimalText*>(Item(kMarginItem)); field && field->GetDecValue() != shownMargin)
        margin = field->GetDecValue() / kPercent;
    }
    setting->SetMargin(margin);
  }
  const CString account =
      PopupChoice(kAccountPopItem) == kOwnValue ? GetFieldCString(Item(kAccountItem), kAccountItem) : CString();
  setting->SetAccountCode(account);

  std::unique_ptr<CSalesTaxGroupPtrs> taxes;
  if (taxEditor && shownTaxes) {
    taxes = std::make_unique<CSalesTaxGroupPtrs>();
    taxEditor->CollectData(taxes.get());
  }
  CPrListTypeSetting* listSetting = priceList->GetPrListTypeSetting(type);
  // Taxes equal to the list's are stored as none, which DisplaySetting reads as following the
  // list. The group then keeps following when the list's taxes change.
  if (taxes && listSetting && listSetting->GetTaxes() && EqualSalesTaxGroup(*taxes, *listSetting->GetTaxes()))
    taxes.reset();
  // Without a tax editor nothing was shown, and the setting keeps the taxes it has. Otherwise the
  // setting takes over the new group, or null.
  if (taxEditor || taxes) setting->SetTaxes(taxes.release());
}

void CEditGroupDlog::CollectData() {
  // An icon just added by DoCommand goes by the ID the list gave it, not by the one the pane still
  // holds.
  working->SetIconID(pendingIconID != 0 ? pendingIconID : (iconPane ? iconPane->GetIconID() : working->GetIconID()));
  if (working->HasOwnName()) working->SetName(GetFieldCString(Item(kNameItem), kNameItem));
  // Only the type on screen is still outstanding, as ProviderChanged collected the others when the
  // user left them. This must come before CompactSettings, which judges the settings by their
  // final values.
  CollectSetting(currentType);
  working->CompactSettings(priceList);
  if (breaksTable) working->SetPriceBreaks(breaksTable->GetPriceBreaksCopy());

  // Into the copy the base saves.
  if (auto* saved = copy ? dynamic_cast<CProdGroup*>(copy.get()) : nullptr) TakeInto(saved);
  gLastEditedType = currentType;
}

void CEditGroupDlog::TakeInto(CProdGroup* target) {
  target->SetIconID(working->GetIconID());
  if (target->HasOwnName() || working->HasOwnName()) target->SetName(working->GetName());
  CObjectList* settings = target->GetPrGroupTypeSettings();
  // Settings are replaced whole, by copies, so the target shares nothing with the working group
  // that dies with the dialog.
  settings->DisposeItems();
  if (working->HasPrGroupTypeSettings()) {
    CObjectList* from = working->GetPrGroupTypeSettings();
    for (long i = 1; i <= from->GetNumItems(); ++i) settings->Append(from->NthItem(i)->Copy());
  }
  target->SetPriceBreaks(working->GetPriceBreaks() ? working->GetPriceBreaks()->Copy() : nullptr);
}

void CEditGroupDlog::DoCommand(long command) {
  switch (command) {
    case kCmdAddBreak:
      if (breaksTable) {
        breaksTable->AddNewBreak();
        SetChanged(true);
      }
      return;
    case kCmdDeleteBreak:
      if (breaksTable) {
        breaksTable->DeleteBreak();
        SetChanged(true);
      }
      return;
    case cmdOK: {
      if (!Validate()) return;
      // An icon not yet in the list is added first; without it nothing is saved.
      pendingIconID = 0;
      auto* icon = iconPane ? dynamic_cast<CProductIcon*>(iconPane->GetIconObject()) : nullptr;
      CPriceIcons* icons = priceList->GetIconsList();
      if (icon && icons && !icons->Contains(icon)) {
        pendingIconID = priceList->AddNewIconCopy(icon);
        if (pendingIconID == 0) return;
      }
      if (!newGroup) break;
      // A new group itself goes into the list, which then owns it.
      CollectData();
      TakeInto(newGroup);
      // The dialog closes only on a successful save; otherwise it stays open with the user's
      // values.
      if (priceList->AddSaveObject(newGroup) == kSaveOK) EndDialog(cmdOK, false);
      return;
    }
    default:
      break;
  }
  CModalSharedEdit::DoCommand(command);
}

void CEditGroupDlog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (opening || settingControls) return;
  if (reason == kPopupChanged) {
    if (provider == Popup(kTypesItem)) {
      // The shown type is kept before the chosen one is shown.
      const long type = TypeAtItem(PopupChoice(kTypesItem));
      if (type != 0 && type != currentType) {
        CollectSetting(currentType);
        currentType = type;
        DisplaySetting(type);
      }
      // Looking at another price type is no edit, so it leaves the changed state alone and the
      // base is not told.
      return;
    }
    if (provider == Popup(kMarginPopItem)) {
      ShowMarginChoice(PopupChoice(kMarginPopItem) == kOwnValue);
      SetChanged(true);
    } else if (provider == Popup(kAccountPopItem)) {
      ShowAccountChoice(PopupChoice(kAccountPopItem) == kOwnValue);
      SetChanged(true);
    }
  }
  if (reason == kTextTyped || reason == kTaxGroupChanged || reason == kIconPaneChanged) SetChanged(true);
  CModalSharedEdit::ProviderChanged(provider, reason, info);
}

long RunEditGroupDlog(CPriceList* list, CProdGroup* group) {
  if (!list || !group) return cmdCancel;
  CEditGroupDlog dialog(list, group);
  // A resource ID of 0 marks a group that was never stored.
  if (group->GetResID() != 0) {
    CDBResObject* object = group;
    return dialog.DoModalDialog(&object, cmdOK);
  }
  // The dialog follows a stand-in, which it deletes as never stored; OK
  // adds the caller's group itself to the list.
  dialog.SetNewGroup(group);
  CDBResObject* standIn = group->Copy();
  return dialog.DoModalDialog(&standIn, cmdOK);
}
