#include "products/window/CPriceCostPane.h"

#include <memory>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "prefs/CNumberFormat.h"
#include "products/SettingsPop.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/window/CEditSalesTaxGroup.h"
#include "products/window/CPriceInfoDoc.h"
#include "products/window/PricePopups.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CCurrencyText.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CRadioGroupPane.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/PaneServices.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/CToggleWind.h"
#include "util/help/HelpLauncher.h"
#include "util/text/NumberText.h"

namespace price_cost_pane {

// The page's size before scaling, as every page of the product window.
constexpr long kPageWidth = 212;
constexpr long kPageHeight = 240;

// Sell prices (4002); costs and margins are kPriceMarginsFunction (4003).
constexpr long kSellFunction = 4002;

constexpr long kCmdHelp = 1998;
constexpr short kHelpChapter = 112;
constexpr short kHelpSection = 84;

// What the fields take: money up to a billion less a unit, margins from
// -1,000 % (a loss) to 99.99 % (a margin of 100 % would need an infinite
// price).
constexpr double kMaxMoney = 999'999'999.0;
constexpr double kMinMargin = -1000.0;
constexpr double kMaxMargin = 99.99;
constexpr double kPercent = 100.0;

// Change-log bits of the product window.
constexpr unsigned long kLogSell = 2;
constexpr unsigned long kLogMargin = 4;
constexpr unsigned long kLogCost = 8;
constexpr unsigned long kLogTaxes = 16;

// The tax editor's contents changed.
constexpr long kTaxGroupChanged = 2060;

// The based-on popup: "none" (the cost), a separator, then the list's types.
constexpr short kBasedOnNone = 1;
constexpr short kBasedOnFixedItems = 2;

CPropsPrivileges* OfficePrivileges() {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return props ? props->Privileges() : nullptr;
}

bool MaySee(long id) {
  CPropsPrivileges* privileges = OfficePrivileges();
  return !privileges || privileges->CanSee(id, false);
}

CDialogTextFix* TextField(CView* view) {
  return view ? static_cast<CDialogTextFix*>(view->GetBasedOn(kClassCDialogTextFix)) : nullptr;
}

CDecimalText* NumberField(CView* view) {
  return view ? static_cast<CDecimalText*>(view->GetBasedOn(kClassCDecimalText)) : nullptr;
}

CCurrencyText* MoneyField(CView* view) {
  return view ? static_cast<CCurrencyText*>(view->GetBasedOn(kClassCCurrencyText)) : nullptr;
}

C7IconButton* IconButton(CView* view) { return view ? dynamic_cast<C7IconButton*>(view) : nullptr; }

CBroadcastPop* Popup(CView* view) { return view ? dynamic_cast<CBroadcastPop*>(view) : nullptr; }

short PopItem(CBroadcastPop* pop) { return pop && pop->GetMenu() ? pop->GetMenu()->GetHighlightSelection() : 0; }

void ShowView(CView* view, bool show) {
  if (!view) return;
  if (show)
    view->Show();
  else
    view->Hide();
}

// Not available shows as an empty field: there is no price to type over.
void ShowMoney(CDecimalText* field, double value) {
  if (!field) return;
  if (IsMoneyNA(value))
    field->SetTextPtr("", 0);
  else
    field->SetDecValue(value);
}

void UseCurrency(CCurrencyText* field, CExchangeRate* currency) {
  if (!field) return;
  if (currency)
    field->SetCustomCurrency(*currency);
  else
    field->SetHasNoCustomCurrency();
}

CProdTypeSetting* OwnSetting(CObjectList* settings, long id) {
  for (long i = 1; i <= settings->GetNumItems(); ++i) {
    auto* setting = static_cast<CProdTypeSetting*>(settings->NthItem(i));
    if (setting->GetID() == id) return setting;
  }
  return nullptr;
}

bool ListHasType(CObjectList* settings, long id) {
  for (long i = 1; settings && i <= settings->GetNumItems(); ++i)
    if (static_cast<CPrListTypeSetting*>(settings->NthItem(i))->GetID() == id) return true;
  return false;
}

std::unique_ptr<CSalesTaxGroupPtrs> CopyOf(CSalesTaxGroupPtrs* group) {
  return group ? std::unique_ptr<CSalesTaxGroupPtrs>(group->Copy()) : std::make_unique<CSalesTaxGroupPtrs>();
}

// A missing default counts as charging nothing.
bool EqualsDefault(CSalesTaxGroupPtrs& group, CSalesTaxGroupPtrs* byDefault) {
  CSalesTaxGroupPtrs none;
  return EqualSalesTaxGroup(group, byDefault ? *byDefault : none);
}

// Sets a flag for the length of a scope.
class FlagOn {
 public:
  explicit FlagOn(bool& flag) : flag(flag), was(flag) { flag = true; }
  ~FlagOn() { flag = was; }
  FlagOn(const FlagOn&) = delete;
  FlagOn& operator=(const FlagOn&) = delete;

 private:
  bool& flag;
  bool was;
};

}  // namespace price_cost_pane

namespace cp = price_cost_pane;

// ---- The free functions.

bool CanEditCost(CProdTypeSetting* setting, bool fixedMode) {
  return fixedMode || !setting || setting->GetBasedOnType() == 0;
}

CSalesTaxGroupPtrs* GetProdsDefTaxGroup(long typeID, long groupID, CPriceList* list) {
  if (!list) return nullptr;
  if (CProdGroup* group = list->GetProdGroup(groupID))
    if (CSalesTaxGroupPtrs* own = group->GetMySalesTaxGroup(typeID)) return own;
  CPrListTypeSetting* setting = list->GetPrListTypeSetting(typeID);
  return setting ? setting->GetTaxes() : nullptr;
}

namespace price_cost_pane {

void SetEditing(CDialogTextFix* field, bool on, bool takeTarget) {
  if (!field || field->IsEditable() == on) return;
  LockFieldText(field, !on);
  field->SetCanBeGopher(on);
  if (on && takeTarget && field->ReallyVisible() && field->BecomeGopher(true)) field->SelectAll(true);
}

}  // namespace price_cost_pane

void SetFieldEditing(CDialogTextFix* field, bool on) { cp::SetEditing(field, on, true); }

// ---- Making the page.

CPriceCostPane::CPriceCostPane(CPriceInfoDoc* aDoc, CPriceList* aList, CToggleWind* window, CPriceObject* aCopy)
    : CTogglePane(kPriceCostTemplate, window->GetViewPane(), window, cp::kPageWidth, cp::kPageHeight),
      doc(aDoc),
      list(aList),
      copy(aCopy) {
  CDecimalText* sell = cp::NumberField(Item(kCostSellField));
  CDecimalText* margin = cp::NumberField(Item(kCostMarginField));
  CDecimalText* cost = cp::NumberField(Item(kCostCostField));
  auto* taxPane = dynamic_cast<CScrollPane*>(Item(kCostTaxPane));
  if (!sell || !margin || !cost || !taxPane || !cp::TextField(Item(kCostAccountField))) Failure(plat::resNotFound, 0);
  sell->SpecifyRange(0, cp::kMaxMoney);
  margin->SpecifyRange(cp::kMinMargin, cp::kMaxMargin);
  cost->SpecifyRange(0, cp::kMaxMoney);
  sell->SetDecValue(0);
  margin->SetDecValue(0);
  for (long id : {kCostSellField, kCostMarginField, kCostCostField, kCostAccountField})
    cp::TextField(Item(id))->SetGreyBordLock(true);
  SetFieldReqd(this, kCostAccountField, false);

  taxPane->SetSizing(sizELASTIC, sizELASTIC);
  taxEditor = new CEditSalesTaxGroup(taxPane, nullptr);
  taxEditor->SetSizing(sizELASTIC, sizELASTIC);
  DependUpon(taxEditor);

  // A price type based on another that comes back to it is told to the
  // user where it is asked, here.
  gCPriceObjectWarnRecurr = true;

  DependUpon(list);
  for (long id : {kCostTypePop, kCostSellField, kCostFixedRadio, kCostOwnMarginRadio, kCostListMarginRadio,
                  kCostMarginField, kCostCostField, kCostOwnAccountBox, kCostBasedPop})
    if (CView* view = Item(id)) DependUpon(view);
  shownType = -1;
  BuildPop();
  FitToEnclosure(true, true);
}

CPriceCostPane::~CPriceCostPane() {
  // The editor goes with the view tree after this body: it must not keep
  // the page's group.
  if (taxEditor) {
    CancelDependency(taxEditor);
    taxEditor->SetGroup(nullptr);
  }
}

void* CPriceCostPane::GetBasedOn(short classId) {
  return classId == kClassCPriceCostPane ? this : CTogglePane::GetBasedOn(classId);
}

// ---- Small helpers.

bool CPriceCostPane::RadioOn(long id) {
  C7IconButton* button = cp::IconButton(Item(id));
  return button && button->GetState();
}

void CPriceCostPane::SetRadio(long id) {
  if (C7IconButton* button = cp::IconButton(Item(id))) button->SetState(true);
}

CProdTypeSetting* CPriceCostPane::ShownSetting() { return cp::OwnSetting(copy->GetProdTypeSettings(), shownType); }

long CPriceCostPane::ListTypeAt(long position) {
  CObjectList* settings = list->GetPriceTypeSettings();
  if (!settings || position < 1 || position > settings->GetNumItems()) return 0;
  return static_cast<CPrListTypeSetting*>(settings->NthItem(position))->GetID();
}

void CPriceCostPane::SetPopupQuietly(long id, long position) {
  CBroadcastPop* pop = cp::Popup(Item(id));
  if (!pop || !pop->GetMenu() || position < 1) return;
  cp::FlagOn quiet(building);
  pop->GetMenu()->SelectItem(short(position), kPMCheck);
  pop->Refresh();
}

double CPriceCostPane::AskRetail(long type, bool local) {
  if (computing) return 0;
  computing = true;
  double retail = 0;
  try {
    retail = local ? copy->GetLocalRetail(type) : copy->GetRetail(type);
  } catch (const CException&) {
    // Told to the user where it failed (a circular basing alerts); asked
    // again only when the page is shown anew.
    return 0;
  }
  computing = false;
  return retail;
}

// ---- The popups.

void CPriceCostPane::BuildPop() {
  // The type shown may change here; the fields still show the one before.
  cp::FlagOn filling(displaying);
  CObjectList* listSettings = list->GetPriceTypeSettings();
  CObjectList* own = copy->GetProdTypeSettings();
  const long listCount = listSettings ? listSettings->GetNumItems() : 0;
  for (long i = 1; i <= listCount; ++i) {
    auto* listSetting = static_cast<CPrListTypeSetting*>(listSettings->NthItem(i));
    if (!cp::OwnSetting(own, listSetting->GetID())) own->Append(new CProdTypeSetting(*listSetting));
  }
  // From the last: a setting stays only as the first of its type, and only
  // for a type the list has; one based on a type the list lacks is based
  // on nothing.
  for (long i = own->GetNumItems(); i >= 1; --i) {
    auto* setting = static_cast<CProdTypeSetting*>(own->NthItem(i));
    if (cp::OwnSetting(own, setting->GetID()) == setting && cp::ListHasType(listSettings, setting->GetID())) {
      const long basedOn = setting->GetBasedOnType();
      if (basedOn != 0 && !cp::ListHasType(listSettings, basedOn)) setting->SetBasedOnType(0);
    } else {
      own->DisposeItem(i);
    }
  }
  if (!cp::OwnSetting(own, shownType) && listCount > 0) {
    auto* first = static_cast<CPrListTypeSetting*>(listSettings->NthItem(1));
    shownType = first->GetID();
    if (!cp::OwnSetting(own, shownType)) own->Append(new CProdTypeSetting(*first));
  }

  CProdTypeSetting* setting = ShownSetting();
  cp::FlagOn quiet(building);
  if (CBroadcastPop* types = cp::Popup(Item(kCostTypePop)))
    FillSettingsPop(types, list->GetAPriceIndex(shownType), nullptr, Item(kCostTypeLabel));
  if (CBroadcastPop* based = cp::Popup(Item(kCostBasedPop)))
    BuildBasedTypePop(based, listSettings, setting ? setting->GetBasedOnType() : 0, shownType);
}

// ---- Showing and collecting a type.

void CPriceCostPane::DisplayData() { DisplaySetting(); }

void CPriceCostPane::CollectData() { CollectSetting(); }

void CPriceCostPane::DisplaySetting() {
  CProdTypeSetting* setting = ShownSetting();
  if (!setting) return;
  // Fields made editable or read-only here pass the target on; what they
  // show meanwhile is partly the type left, so leaving them collects nothing.
  cp::FlagOn filling(displaying);
  // Set quietly: the box's notice would take the shown code as the user's.
  if (C7IconButton* own = cp::IconButton(Item(kCostOwnAccountBox))) own->SetStateQuiet(!setting->GetAccountCode().IsEmpty());
  SetAccountFields();
  {
    cp::FlagOn showing(displaying);
    CCurrencyText* sell = cp::MoneyField(Item(kCostSellField));
    cp::UseCurrency(sell, copy->GetCurrency(shownType));
    switch (setting->GetRetailMode()) {
      case kRetailOwnMargin:
        SetRadio(kCostOwnMarginRadio);
        if (CDecimalText* margin = cp::NumberField(Item(kCostMarginField))) {
          margin->Show();
          margin->SetDecValue(setting->GetMargin() * cp::kPercent);
        }
        break;
      case kRetailListMargin:
        SetRadio(kCostListMarginRadio);
        break;
      default:
        SetRadio(kCostFixedRadio);
        cp::ShowMoney(sell, setting->GetFixedSell());
        break;
    }
  }
  {
    cp::FlagOn quiet(building);
    if (CBroadcastPop* based = cp::Popup(Item(kCostBasedPop)))
      BuildBasedTypePop(based, list->GetPriceTypeSettings(), setting->GetBasedOnType(), shownType);
  }
  std::unique_ptr<CSalesTaxGroupPtrs> shown =
      cp::CopyOf(setting->GetTaxes() ? setting->GetTaxes() : GetProdsDefTaxGroup(shownType, copy->GetGroupID(), list));
  CalcFields();
  if (taxEditor) taxEditor->SetGroup(shown.get());
  shownTaxes = std::move(shown);
}

void CPriceCostPane::CollectSetting() {
  CProdTypeSetting* setting = ShownSetting();
  if (!setting) return;
  const short mode = RadioOn(kCostOwnMarginRadio)    ? kRetailOwnMargin
                     : RadioOn(kCostListMarginRadio) ? kRetailListMargin
                                                     : kRetailFixedSell;
  setting->SetRetailMode(mode);
  CDecimalText* margin = cp::NumberField(Item(kCostMarginField));
  CDecimalText* sell = cp::NumberField(Item(kCostSellField));
  setting->SetMargin(mode == kRetailOwnMargin && margin ? margin->GetDecValue() / cp::kPercent : 0);
  setting->SetFixedSell(mode == kRetailFixedSell && sell ? sell->GetDecValue() : 0);
  if (CanEditCost(setting, RadioOn(kCostFixedRadio)))
    if (CDecimalText* cost = cp::NumberField(Item(kCostCostField))) copy->SetCost(cost->GetDecValue());
  setting->SetAccountCode(RadioOn(kCostOwnAccountBox) ? static_cast<const char*>(GetFieldCString(this, kCostAccountField))
                                                      : "");
  if (taxEditor && shownTaxes) {
    auto taxes = std::make_unique<CSalesTaxGroupPtrs>();
    taxEditor->CollectData(taxes.get());
    // Taxes equal to what the product would charge anyway are not its own:
    // a later change of the group's or list's taxes reaches it then.
    if (cp::EqualsDefault(*taxes, GetProdsDefTaxGroup(shownType, copy->GetGroupID(), list)))
      setting->SetTaxes(nullptr);
    else
      setting->SetTaxes(taxes.release());
  }
  CalcFields();
}

// ---- The derived views.

void CPriceCostPane::CalcFields() {
  if (calculating) return;
  cp::FlagOn busy(calculating);
  CProdTypeSetting* setting = ShownSetting();
  if (!setting) return;
  CDecimalText* margin = cp::NumberField(Item(kCostMarginField));
  CCurrencyText* sell = cp::MoneyField(Item(kCostSellField));
  CCurrencyText* cost = cp::MoneyField(Item(kCostCostField));
  const bool fixed = RadioOn(kCostFixedRadio);

  if (RadioOn(kCostOwnMarginRadio)) {
    if (margin) margin->Show();
  } else if (margin) {
    double percent = 0;
    if (!computing) {
      computing = true;
      try {
        percent = copy->GetModesMargin(shownType) * cp::kPercent;
        computing = false;
      } catch (const CException&) {
        percent = 0;
      }
    }
    if (percent != margin->GetDecValue()) {
      if (IsMoneyNA(percent) || percent < cp::kMinMargin || percent > cp::kMaxMargin) {
        margin->Hide();
        margin->SetDecValue(0);
      } else {
        margin->Show();
        margin->SetDecValue(percent);
      }
    }
  }

  if (cost) {
    if (CanEditCost(setting, fixed)) {
      cp::UseCurrency(cost, list->GetCostCurrency());
      cp::ShowMoney(cost, copy->GetForeignCost());
      // Opened again as a side effect of the mode the user chose: the user
      // goes on typing where that choice put the target.
      cp::SetEditing(cost, true, false);
    } else {
      const double based = AskRetail(setting->GetBasedOnType(), true);
      cp::UseCurrency(cost, nullptr);
      cp::ShowMoney(cost, based);
      SetFieldEditing(cost, false);
    }
  }

  CObjectList* listSettings = list->GetPriceTypeSettings();
  const bool noBasing = !listSettings || listSettings->GetNumItems() < 2 || fixed;
  cp::ShowView(Item(kCostBasedPop), !noBasing);
  cp::ShowView(Item(kCostNoBasedLabel), noBasing);

  if (fixed) {
    cp::ShowView(Item(kCostMarginLabel), false);
  } else {
    cp::ShowView(Item(kCostMarginLabel), true);
    const double retail = AskRetail(shownType, false);
    if (sell && (IsMoneyNA(retail) ? sell->GetLength() != 0 : retail != sell->GetDecValue())) cp::ShowMoney(sell, retail);
  }

  // The user's rights: sell prices (4002), costs and margins (4003).
  const bool seeSell = cp::MaySee(cp::kSellFunction), seeCosts = cp::MaySee(kPriceMarginsFunction);
  const bool changeSell = list->CanChangeFile(cp::kSellFunction, false);
  const bool changeCosts = list->CanChangeFile(kPriceMarginsFunction, false);
  struct Rights {
    long field;
    bool see;
    bool change;
  };
  for (const Rights& r : {Rights{kCostSellField, seeSell, changeSell}, Rights{kCostMarginField, seeCosts, changeCosts},
                          Rights{kCostCostField, seeCosts, changeCosts}}) {
    if (!r.see) cp::ShowView(Item(r.field), false);
    if (!r.change) SetFieldEditing(cp::TextField(Item(r.field)), false);
  }
  if (!seeSell) cp::ShowView(Item(kCostSellRights), false);
  if (!seeCosts) {
    cp::ShowView(Item(kCostNoBasedLabel), false);
    cp::ShowView(Item(kCostCostRights), false);
  }
  // Without the right to change sell prices the way they are found cannot
  // change either: a fixed price must not become a margin behind the lock.
  if (!changeSell)
    for (long id : {kCostFixedRadio, kCostOwnMarginRadio, kCostListMarginRadio})
      if (C7IconButton* radio = cp::IconButton(Item(id))) {
        radio->SetWantsClicks(false);
        radio->SetCanBeGopher(false);
      }
}

void CPriceCostPane::SetAccountFields() {
  CDialogTextFix* field = cp::TextField(Item(kCostAccountField));
  if (!field || shownType == -1) return;
  if (RadioOn(kCostOwnAccountBox)) {
    CProdTypeSetting* setting = ShownSetting();
    field->SetTextCString(setting ? static_cast<const char*>(setting->GetAccountCode()) : "");
    SetFieldEditing(field, true);
  } else {
    if (CProdTypeSetting* setting = ShownSetting()) setting->SetAccountCode("");
    field->SetTextCString(static_cast<const char*>(copy->GetAccountCode(shownType)));
    SetFieldEditing(field, false);
  }
}

// ---- Showing the page.

void CPriceCostPane::Show() {
  CTogglePane::Show();
  computing = false;
  CalcFields();
  SetAccountFields();
  BuildPop();
}

void CPriceCostPane::Activate() {
  CTogglePane::Activate();
  if (computing) return;
  CalcFields();
  SetAccountFields();
  BuildPop();
}

// ---- Commands.

void CPriceCostPane::UpdateMenus() {
  CTogglePane::UpdateMenus();
  if (!gBartender) return;
  CProdTypeSetting* setting = ShownSetting();
  CPrListTypeSetting* listSetting = list->GetPrListTypeSetting(shownType);
  const bool asList = RadioOn(kCostListMarginRadio) && !RadioOn(kCostOwnAccountBox) && setting && shownTaxes &&
                      listSetting && setting->GetBasedOnType() == listSetting->GetBasedOnType() &&
                      cp::EqualsDefault(*shownTaxes, GetProdsDefTaxGroup(shownType, copy->GetGroupID(), list));
  gBartender->CheckMarkCmd(kCmdCostListDefaults, asList);
  if (asList || !list->CanChangeFile(cp::kSellFunction, false))
    gBartender->DisableCmd(kCmdCostListDefaults);
  else
    gBartender->EnableCmd(kCmdCostListDefaults);
}

void CPriceCostPane::DoCommand(long command) {
  switch (command) {
    case cp::kCmdHelp:
      GoToHelp(cp::kHelpChapter, cp::kHelpSection, 0);
      return;
    case kCmdCostListDefaults: {
      CProdTypeSetting* setting = ShownSetting();
      CPrListTypeSetting* listSetting = list->GetPrListTypeSetting(shownType);
      if (!setting || !listSetting || !list->CanChangeFile(cp::kSellFunction, true)) return;
      std::unique_ptr<CSalesTaxGroupPtrs> taxes = cp::CopyOf(GetProdsDefTaxGroup(shownType, copy->GetGroupID(), list));
      if (taxEditor) taxEditor->SetGroup(taxes.get());
      shownTaxes = std::move(taxes);
      // The views change quietly: the typed sell price and margin stay as
      // they are until the page is collected in the list's mode.
      if (C7IconButton* own = cp::IconButton(Item(kCostOwnAccountBox))) own->SetStateQuiet(false);
      SetAccountFields();
      if (C7IconButton* inherited = cp::IconButton(Item(kCostListMarginRadio))) inherited->SetStateQuiet(true);
      SetFieldEditing(cp::TextField(Item(kCostSellField)), false);
      SetFieldEditing(cp::TextField(Item(kCostMarginField)), false);
      setting->SetBasedOnType(listSetting->GetBasedOnType());
      SetPopupQuietly(kCostBasedPop, PriceTypeID2Index(list->GetPriceTypeSettings(), listSetting->GetBasedOnType()));
      SetChanged(true);
      return;
    }
    default:
      CTogglePane::DoCommand(command);
  }
}

// ---- Notices.

void CPriceCostPane::BasedOnChosen(short position) {
  CProdTypeSetting* setting = ShownSetting();
  CObjectList* listSettings = list->GetPriceTypeSettings();
  if (!setting) return;
  const long before = setting->GetBasedOnType();
  const long chosen = position == cp::kBasedOnNone ? 0 : ListTypeAt(position - cp::kBasedOnFixedItems);
  // The popup tells its choice through more than one way; only a change
  // is the user's.
  if (chosen == before) return;
  if (!BecomeGopher(true)) {
    SetPopupQuietly(kCostBasedPop, PriceTypeID2Index(listSettings, before));
    return;
  }
  setting->SetBasedOnType(chosen);
  computing = true;
  try {
    (void)copy->GetRetail(shownType);
  } catch (const CException&) {
    // The choice made two types based on each other (the user was just
    // told so): kept, every later price of the product would fail the same
    // way, so it goes back and nothing is marked changed.
    setting->SetBasedOnType(before);
    SetPopupQuietly(kCostBasedPop, PriceTypeID2Index(listSettings, before));
    computing = false;
    CalcFields();
    return;
  }
  computing = false;
  SetChanged(true);
  CalcFields();
}

void CPriceCostPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (provider == list && (reason == kChangePriceSettings || reason == kChangeProdGroups)) {
    CalcFields();
    return;
  }
  if (reason == kIconButtonStateChanged) {
    if (provider == Item(kCostOwnAccountBox)) {
      SetAccountFields();
      if (ReallyVisible()) SetChanged(true);
    } else if ((provider == Item(kCostFixedRadio) || provider == Item(kCostOwnMarginRadio) ||
                provider == Item(kCostListMarginRadio)) &&
               info && *static_cast<unsigned char*>(info) != 0) {
      SetFieldEditing(cp::TextField(Item(kCostMarginField)), provider == Item(kCostOwnMarginRadio));
      SetFieldEditing(cp::TextField(Item(kCostSellField)), provider == Item(kCostFixedRadio));
      if (!displaying) {
        // With a based-on type the cost field shows the other type's price
        // until the fixed mode is chosen: that is no cost of the product's.
        const double kept = copy->GetForeignCost();
        CollectData();
        if (RadioOn(kCostFixedRadio)) copy->SetCost(kept);
      }
      CalcFields();
      if (!displaying && ReallyVisible()) SetChanged(true);
    }
  } else if (reason == kTaxGroupChanged && provider == taxEditor) {
    doc->LogPageChange(cp::kLogTaxes);
  } else if (reason == kTextChanged) {
    if (provider == Item(kCostMarginField)) doc->LogPageChange(cp::kLogMargin);
    if (provider == Item(kCostSellField)) doc->LogPageChange(cp::kLogSell);
    if (provider == Item(kCostCostField)) doc->LogPageChange(cp::kLogCost);
  } else if (reason == kBurGaveUpTarget) {
    if (!displaying && !building &&
        (provider == Item(kCostMarginField) || provider == Item(kCostCostField) || provider == Item(kCostSellField)) &&
        ReallyVisible()) {
      CollectData();
      CalcFields();
    }
  } else if (reason == kPopupChanged && provider == Item(kCostTypePop)) {
    if (building) return;
    const long chosen = ListTypeAt(cp::PopItem(cp::Popup(Item(kCostTypePop))));
    if (chosen == shownType) return;
    if (chosen != 0 && BecomeGopher(true)) {
      CollectSetting();
      cp::FlagOn filling(displaying);
      shownType = chosen;
      DisplaySetting();
    } else {
      SetPopupQuietly(kCostTypePop, list->GetAPriceIndex(shownType));
    }
  } else if (reason == kPopupChanged && provider == Item(kCostBasedPop)) {
    if (!building) BasedOnChosen(cp::PopItem(cp::Popup(Item(kCostBasedPop))));
    return;
  }
  CTogglePane::ProviderChanged(provider, reason, info);
}
