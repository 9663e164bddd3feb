#include "products/window/CPricePrefsDlog.h"

#include <string>

#include "documents/base/CBaseDoc.h"
#include "documents/privileges/FieldPrivs.h"
#include "framework/app/CApplication.h"
#include "framework/core/CList.h"
#include "framework/core/Failures.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "products/SettingsPop.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/window/CEditSalesTaxGroup.h"
#include "products/window/CPriceBreaksTable.h"
#include "products/window/PricePopups.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/tables/CSelectTable.h"
#include "util/help/HelpLauncher.h"

namespace pricedlg {

constexpr long kTextTyped = FourCC("ABS1");
constexpr long kCmdHelp = 1998;
constexpr short kHelpChapter = 37;
constexpr short kHelpSection = 5;
// Opens the preferences window at the page gPrefContext names.
constexpr long kCmdShowPreferences = 2031;
constexpr double kPercent = 100.0;
constexpr double kLowestMargin = -1000;
constexpr double kHighestMargin = 99.99;
// The based-on popup's entries before the first type.
constexpr short kBasedOnFirstType = 3;

CPrListTypeSetting* SettingAt(CObjectList* list, long position) {
  if (!list || position < 1 || position > list->GetNumItems()) return nullptr;
  return static_cast<CPrListTypeSetting*>(list->NthItem(position));
}

long PositionOf(CObjectList* list, long id) {
  for (long i = 1; list && i <= list->GetNumItems(); ++i)
    if (SettingAt(list, i)->GetID() == id) return i;
  return 0;
}

// The view answers the user again, with everything in it.
void TakeClicksAgain(CView* view) {
  if (!view) return;
  if (CList<CView>* subs = view->GetSubviews())
    for (long i = 1; i <= subs->GetNumItems(); ++i) TakeClicksAgain(subs->NthItem(i));
  view->SetWantsClicks(true);
  view->Activate();
}

}  // namespace pricedlg

CPricePrefsDlog::CPricePrefsDlog(CPriceList* list) : CDLOGExtraDir(kDialogID, kTitleIndex), priceList(list) {
  FailNIL(list);
  defaultPriceID = list->GetDefaultPriceID();

  if (auto* pane = dynamic_cast<CScrollPane*>(Item(kBreaksItem))) {
    // The table's New and Delete buttons sit above its corner, beside the
    // table in the dialog's contents rather than inside its scroll pane.
    breaksTable = new CPriceBreaksTable(pane, dynamic_cast<CPane*>(pane->GetEnclosure()), nullptr, 1);
    breaksTable->SetPriceBreaksCopy(list->GetPriceBreaks());
  }
  building = true;
  BuildCurrencyPop(Popup(kCostCurrencyItem), static_cast<const char*>(list->GetCostCurrencyCode()));
  building = false;
  costCurrencyPosition = PopupChoice(kCostCurrencyItem);

  CView* root = Item(0);
  settings = std::make_unique<CObjectList>(*list->GetPriceTypeSettings());
  if (auto* pane = dynamic_cast<CScrollPane*>(Item(kTaxesItem))) taxEditor = new CEditSalesTaxGroup(pane, nullptr);
  if (auto* margin = dynamic_cast<CDecimalText*>(Item(kMarginItem)))
    margin->SpecifyRange(pricedlg::kLowestMargin, pricedlg::kHighestMargin);
  SetFieldReqd(root, kAccountItem, false);

  // The type shown is the one the popup names: the list's default.
  const long shown = list->GetAPriceIndex(1);
  ShowSetting(short(shown));
  FillTypesPop();

  if (!list->CanChangeFile(kPriceSettingsFunction, false)) LockWithoutRight();
  if (!list->CanSeeFile(kPriceMarginsFunction, false)) SetFieldVisible(root, kMarginLabelItem, false);
}

CPricePrefsDlog::~CPricePrefsDlog() {
  // The editor goes with the window, after the group it shows.
  if (taxEditor) taxEditor->SetGroup(nullptr);
}

CView* CPricePrefsDlog::Item(long id) {
  CDLOGExtra* window = GetDLOGWindow();
  CTEMPLFarm* farm = window ? window->GetTemplPanorama() : nullptr;
  if (id == 0) return farm ? static_cast<CView*>(farm) : static_cast<CView*>(window);
  return farm ? farm->FindMyViewByID(id) : nullptr;
}

CBroadcastPop* CPricePrefsDlog::Popup(long id) { return dynamic_cast<CBroadcastPop*>(Item(id)); }

short CPricePrefsDlog::PopupChoice(long id) {
  CBroadcastPop* pop = Popup(id);
  return pop && pop->GetMenu() ? pop->GetMenu()->GetHighlightSelection() : 0;
}

void CPricePrefsDlog::SetPopupChoice(long id, short item) {
  CBroadcastPop* pop = Popup(id);
  if (!pop || !pop->GetMenu()) return;
  const bool was = building;
  building = true;
  pop->GetMenu()->SelectItem(item, kPMCheck);
  pop->Refresh();
  building = was;
}

void CPricePrefsDlog::SetDecimal(long id, double value) {
  if (auto* field = dynamic_cast<CDecimalText*>(Item(id))) field->SetDecValue(value);
}

double CPricePrefsDlog::GetDecimal(long id) {
  auto* field = dynamic_cast<CDecimalText*>(Item(id));
  return field ? field->GetDecValue() : 0;
}

void CPricePrefsDlog::FillTypesPop() {
  if (CBroadcastPop* pop = Popup(kTypesItem)) {
    const bool was = building;
    building = true;
    FillSettingsPop(pop, shownPosition, nullptr, Item(kTypesLabelItem));
    building = was;
  }
  // One type is the list's default and based on nothing else; a type added
  // meanwhile from the Price Types… button brings the choices back.
  const bool several = settings && settings->GetNumItems() >= 2;
  for (long id : {kDefaultTypeItem, kBasedOnLabelItem, kBasedOnItem}) SetFieldVisible(Item(0), short(id), several);
  // Filling the popup took the command away; the dialog offers it.
  if (gBartender) gBartender->EnableCmd(kCmdEditPriceTypes);
}

void CPricePrefsDlog::LockWithoutRight() {
  CView* contents = Item(0);
  SetFieldPrivs(contents, priceList->CanSeeFile(kPriceSettingsFunction, false), false);
  // The user may still look at each type and close the dialog.
  if (contents) {
    contents->SetWantsClicks(true);
    contents->Activate();
  }
  for (long id : {kOKItem, kCancelItem, kTypesItem}) pricedlg::TakeClicksAgain(Item(id));
}

void CPricePrefsDlog::ShowSetting(short position) {
  CollectSetting();
  shownPosition = position;
  CPrListTypeSetting* setting = pricedlg::SettingAt(settings.get(), position);
  if (!setting) return;
  const bool was = building;
  building = true;
  BuildCurrencyPop(Popup(kCurrencyItem), static_cast<const char*>(setting->GetCurrencyCode()));
  currencyPosition = PopupChoice(kCurrencyItem);
  SetDecimal(kMarginItem, setting->GetMargin() * pricedlg::kPercent);
  shownMargin = GetDecimal(kMarginItem);
  SetDecimal(kRoundDownItem, setting->GetRoundDown() * pricedlg::kPercent);
  SetDecimal(kRoundUpItem, setting->GetRoundUp() * pricedlg::kPercent);
  SetDecimal(kRoundToItem, setting->GetRoundTo());
  SetFieldContent(Item(0), kAccountItem, static_cast<const char*>(setting->GetAccountCode()));
  if (auto* box = dynamic_cast<CControl*>(Item(kDefaultTypeItem))) box->SetValue(setting->GetID() == defaultPriceID);

  auto shown = std::make_unique<CSalesTaxGroupPtrs>();
  if (CSalesTaxGroupPtrs* own = setting->GetTaxes())
    for (long i = 1; i <= own->GetNumItems(); ++i) shown->Append(own->NthItem(i)->Copy());
  if (taxEditor) taxEditor->SetGroup(shown.get());
  shownTaxes = std::move(shown);

  BuildBasedTypePop(Popup(kBasedOnItem), settings.get(), setting->GetBasedOnType(), setting->GetID());
  building = was;
}

void CPricePrefsDlog::CollectSetting() {
  CPrListTypeSetting* setting = pricedlg::SettingAt(settings.get(), shownPosition);
  if (!setting) return;
  setting->SetCurrencyCode(GetCurrencyPopCode(Popup(kCurrencyItem)).c_str());
  // The field shows two decimals: a finer margin stays as it is unless the
  // user typed another.
  if (const double margin = GetDecimal(kMarginItem); margin != shownMargin)
    setting->SetMargin(margin / pricedlg::kPercent);
  // A step rounds to itself: the tolerances then have nothing to do.
  const double step = GetDecimal(kRoundToItem);
  setting->SetRoundTo(step);
  setting->SetRoundDown(step != 0 ? 0 : GetDecimal(kRoundDownItem) / pricedlg::kPercent);
  setting->SetRoundUp(step != 0 ? 0 : GetDecimal(kRoundUpItem) / pricedlg::kPercent);
  setting->SetAccountCode(GetFieldCString(Item(0), kAccountItem));
  if (auto* box = dynamic_cast<CControl*>(Item(kDefaultTypeItem)); box && box->GetValue() != 0)
    defaultPriceID = setting->GetID();
  if (taxEditor && shownTaxes && setting->GetTaxes()) taxEditor->CollectData(setting->GetTaxes());
  const short based = PopupChoice(kBasedOnItem);
  CPrListTypeSetting* basedOn =
      based >= pricedlg::kBasedOnFirstType ? pricedlg::SettingAt(settings.get(), based - 2) : nullptr;
  setting->SetBasedOnType(basedOn ? basedOn->GetID() : 0);
}

bool CPricePrefsDlog::Do() {
  if (DoModalDialog(cmdOK) != cmdOK) return false;
  // Without the right the definitions would be written again with the
  // list's own values: OK then leaves everything as Cancel does.
  if (!priceList->CanChangeFile(kPriceSettingsFunction, false)) return false;
  priceList->SetDefsChanged(true);
  CollectSetting();

  CObjectList* defaults = priceList->GetDefProdSettings();
  defaults->DisposeItems();
  for (long i = 1; i <= settings->GetNumItems(); ++i)
    defaults->Append(new CProdTypeSetting(*pricedlg::SettingAt(settings.get(), i)));

  priceList->SetCostCurrencyCode(CString(GetCurrencyPopCode(Popup(kCostCurrencyItem)).c_str()));
  priceList->SetDefaultPriceID(defaultPriceID);

  // The list keeps its own list object; the copy's settings move into it.
  CObjectList* own = priceList->GetPriceTypeSettings();
  own->DisposeItems();
  while (settings->GetNumItems() > 0) {
    CDBObject* setting = settings->NthItem(1);
    settings->DeleteItem(1);
    own->Append(setting);
  }
  // The breaks the user edited reach the list here and nowhere else, so
  // that a Cancel leaves the list's breaks as they were.
  if (breaksTable) priceList->SetPriceBreaks(breaksTable->GetPriceBreaksCopy());
  return true;
}

void CPricePrefsDlog::DoCommand(long command) {
  switch (command) {
    case kCmdNewObject:
    case cmdClear:
      if (breaksTable) breaksTable->DoCommand(command);
      return;
    case pricedlg::kCmdHelp:
      GoToHelp(pricedlg::kHelpChapter, pricedlg::kHelpSection, 0);
      return;
    case kCmdEditPriceTypes:
    case kCmdEditCurrencies: {
      CollectSetting();
      gPrefContext = kPriceListPrefContext;
      CDLOGExtraDir::DoCommand(pricedlg::kCmdShowPreferences);
      // What the office has now: the changes typed here go with the old copy.
      settings = std::make_unique<CObjectList>(*priceList->GetPriceTypeSettings());
      shownPosition = 0;
      long position = pricedlg::PositionOf(settings.get(), defaultPriceID);
      if (position == 0) position = 1;
      ShowSetting(short(position));
      FillTypesPop();
      building = true;
      BuildCurrencyPop(Popup(kCostCurrencyItem), static_cast<const char*>(priceList->GetCostCurrencyCode()));
      building = false;
      costCurrencyPosition = PopupChoice(kCostCurrencyItem);
      return;
    }
    default:
      CDLOGExtraDir::DoCommand(command);
  }
}

void CPricePrefsDlog::CurrencyChosen(long id, short* accepted) {
  const short chosen = PopupChoice(id);
  CPricePrefs* prefs = OfficePricePrefs();
  const long currencies = prefs ? prefs->GetCurrencies()->GetNumItems() : 0;
  if (chosen < 1 || chosen - 1 > currencies)
    SetPopupChoice(id, *accepted);
  else
    *accepted = chosen;
}

void CPricePrefsDlog::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (!building && provider) {
    if (reason == pricedlg::kTextTyped) {
      // A step and the tolerances exclude each other.
      const bool was = building;
      building = true;
      if (provider == Item(kRoundToItem)) {
        SetDecimal(kRoundDownItem, 0);
        SetDecimal(kRoundUpItem, 0);
      } else if (provider == Item(kRoundDownItem) || provider == Item(kRoundUpItem)) {
        SetDecimal(kRoundToItem, 0);
      }
      building = was;
    } else if (reason == kPopupChanged) {
      if (provider == Popup(kTypesItem)) {
        const short chosen = PopupChoice(kTypesItem);
        CDLOGExtra* window = GetDLOGWindow();
        if (chosen < 1 || chosen > settings->GetNumItems() || (window && !window->Validate()))
          SetPopupChoice(kTypesItem, shownPosition);
        else if (chosen != shownPosition)
          ShowSetting(chosen);
        return;
      }
      if (provider == Popup(kCurrencyItem)) CurrencyChosen(kCurrencyItem, &currencyPosition);
      if (provider == Popup(kCostCurrencyItem)) CurrencyChosen(kCostCurrencyItem, &costCurrencyPosition);
    }
  }
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

bool RunPricePrefsDlog(CPriceList* list) {
  if (!list) return false;
  CPricePrefsDlog dialog(list);
  return dialog.Do();
}
