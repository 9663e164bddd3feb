/*
 * Edits price types, currencies and sales taxes in three tables over working copies, and hands the
 * copies to the office's price preferences when the page is collected. Selecting a currency fills
 * the fields beside its table, and the fields are read back before the selection moves. Price
 * types and taxes are tied together: a price type that gets another id has it changed in the taxes
 * too, and the tax editor's popup is rebuilt as types come, go or are renamed. Validation moves
 * the target through the tables to bring in pending text, so it changes the selection as well as
 * answering a question.
 */
#include "prefs/window/PrefPricePage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "framework/menus/CBartenderQ.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/office/CPropsDoc.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "products/window/CEditSalesTaxEnsam.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTax.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CAdornBorder.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CDecimalText.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CTextPane.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr short kPriceRowHeight = 14;
constexpr short kPriceTableBorder = 15;
constexpr short kCurrencyTextSize = 10;
// By item number among the page's own items: the tax editor nested in the
// page numbers its items from 1 as well.
template <class T>
T* PriceItem(CView* page, short item) {
  // The final cast gives null for a missing item and for one of another class alike, so callers
  // need a single test for both.
  auto* farm = dynamic_cast<CTEMPLFarm*>(page);
  CView* view = farm ? farm->FindMyViewByID(item) : page ? page->FindViewByID(item) : nullptr;
  return dynamic_cast<T*>(view);
}

// The search starts with the view itself and climbs outwards; a table that sits on no price page
// gets null, and its callers then skip the page's validation.
CPrefPricePane* EnclosingPricePage(CView* view) {
  for (; view; view = view->GetEnclosure())
    if (auto* page = dynamic_cast<CPrefPricePane*>(view)) return page;
  return nullptr;
}

// The properties file the user's record lives in, whose price preferences
// the page edits and saves.
CPropsDoc* PagePropsDoc() { return gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr; }

CPricePrefs* PagePricePrefs() {
  CPropsDoc* doc = PagePropsDoc();
  return doc ? dynamic_cast<CPricePrefs*>(doc->GetPricePrefs()) : nullptr;
}

}  // namespace

// The code is read from the field as it stands, so the title can follow typing before anything is
// stored. Parameter 0 of the message takes the code and parameter 1 the local currency symbol,
// which stays empty when there is no locale or currency format.
void SetRateTitle(CView* pane, short titleItem, short codeItem) {
  auto* title = PriceItem<CTextPane>(pane, titleItem);
  auto* code = PriceItem<CDialogTextFix>(pane, codeItem);
  if (!title || !code) return;
  std::string text;
  plat::GetIndString(text, kPriceMessages, kMsgRateTitle);
  std::string symbol;
  if (CLocale* locale = CLocale::Current())
    if (CNumberFormat* money = locale->GetCurrencyFormat()) symbol = money->GetCurrencySymbol();
  text = ReplaceParam(text, static_cast<const char*>(code->GetTextCString()), 0);
  text = ReplaceParam(text, symbol, 1);
  title->SetString(text.c_str());
  title->Refresh();
}

// ---- the price types

CPriceTypeTable::CPriceTypeTable(CScrollPane* pane, CDialogTextFix* nameField, CObjectList* types)
    : CNameEditTable(pane, pane, nameField, types ? new CObjectList(*types) : new CObjectList(true, false, false, false),
                     true, false) {
  SetObjectType(kKindPriceType);
}

// At least one price type must remain: with two in the list either may go, with one the deletion
// is refused.
bool CPriceTypeTable::GetCanDelete(CDBObject* obj) { return obj && list && list->GetNumItems() > 1; }

void CPriceTypeTable::GetRowText(CDBObject* obj, Str255 text) {
  static_cast<CPriceType*>(obj)->GetName().GetPStr(text);
}

void CPriceTypeTable::CollectData(CDBObject* obj, CString& name) {
  auto* type = static_cast<CPriceType*>(obj);
  // The names must be compared before SetName, after which they would always be equal.
  const bool renamed = std::strcmp(type->GetName(), name) != 0;
  type->SetName(name);
  // A type made in this opening is collected as soon as its row loses the
  // focus, before the user has named it: until it is stored its id follows
  // its name, and the taxes charged on it follow the id.
  const bool madeHere = std::find(madeHereTypes.begin(), madeHereTypes.end(), obj) != madeHereTypes.end();
  // A price type that came from the office keeps its id when renamed, so whatever refers to it by
  // id still finds it. Only one without an id, or one made and renamed in this opening, gets a new
  // id from its name.
  if (type->GetID() == 0 || (renamed && madeHere)) {
    const long old = type->GetID();
    // The type is itself in the list passed on, so its old id is cleared first and is not there to
    // be met while a new one is sought.
    type->SetElementID(0);
    const long id = NewPriceTypeID(name, list);
    type->SetElementID(id);
    // Taxes are moved only from one real id to a different one; a type that had id 0 has nothing
    // to carry over.
    if (old != 0 && old != id && taxEditor && taxEditor->GetTable()) taxEditor->GetTable()->RenumberPriceType(old, id);
  }
  RebuildTaxPopup();
}

void CPriceTypeTable::RebuildTaxPopup() {
  if (taxEditor && taxEditor->GetTable()) taxEditor->GetTable()->BuildPop();
}

void CPriceTypeTable::DoCommand(long command) {
  if (command == cmdClear) {
    // The pointer is fetched while the row is still selected. After the deletion it serves only as
    // a value to erase: left in the vector, it could match a later object at the same address and
    // make that one seem new.
    CDBObject* selected = SelectedObject();
    if (DeleteSelected()) {
      std::erase(madeHereTypes, selected);
      RebuildTaxPopup();
    }
    return;
  }
  if (command == kCmdNewObject) {
    // Pending edits anywhere on the page are settled before a type is added; if they are refused,
    // nothing is made. Validation clears the selection, and the table then takes the target back
    // for the new row.
    if (CPrefPricePane* page = EnclosingPricePage(this); page && !page->Validate()) return;
    if (!BecomeGopher(true)) return;
    std::string untitled;
    plat::GetIndString(untitled, kNewNameList, kNewNameIndex);
    auto* type = new CPriceType(untitled.c_str(), 0);
    // Noted before the row is added, so that a collection set off by adding it already finds the
    // type among the new ones.
    madeHereTypes.push_back(type);
    NewObject(type);
    RebuildTaxPopup();
    return;
  }
  CNameEditTable::DoCommand(command);
}

void CPriceTypeTable::UpdateMenus() {
  CNameEditTable::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdNewObject);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kKindPriceType, 0, false);
}

// ---- the currencies

CCurrencyTable::CCurrencyTable(CScrollPane* pane, CView* page, CObjectList* currencies)
    : CSelectTable(pane, pane, 10, 10, 0, 0, sizELASTIC, sizELASTIC), page(page), currencies(currencies) {
  pane->InstallPanorama(this);
  FitToEnclosure(true, true);
  new CAdornBorder(this, pane, kPriceTableBorder);  // installs itself on the pane
  SetSelectionFlags(kSelOneCell);
  SetDefaultsScale(10, kPriceRowHeight);
  SetObjectType(kKindCurrency);
  codeLabel = PriceItem<CView>(page, kPricePageCodeLabel);
  codeField = PriceItem<CDialogTextFix>(page, kPricePageCode);
  rateTitle = PriceItem<CView>(page, kPricePageRateTitle);
  rateField = PriceItem<CDecimalText>(page, kPricePageRate);
  beforeCheck = PriceItem<CCheckBox>(page, kPricePageSymbolBefore);
  // These three are used later without a test, so the page fails here if one is absent. The two
  // labels may be missing, as ShowFields passes over null views.
  if (!codeField || !rateField || !beforeCheck) Failure(plat::resNotFound, 0);
  // The table listens to the code field to learn when it loses the target, and must end this
  // dependency before it goes.
  DependUpon(codeField);
  rateField->SpecifyRange(kMinExchangeRate, kMaxExchangeRate);
  rateField->SetDecValue(1.0);
  // The flag fieldsShown starts as true so that this first call really hides the views instead of
  // returning early.
  ShowFields(false);
  if (currencies) SetArray(currencies->GetList(), false);
}

// The code field is null here if it went first, and there is then no dependency to cancel. The
// list belongs to the page, so the table only lets go of it.
CCurrencyTable::~CCurrencyTable() {
  if (codeField) CancelDependency(codeField);
  SetArray(nullptr, false);
}

void CCurrencyTable::RemoveProvider(CCollaborator* provider) {
  // The fields may go before the table when the page is taken down.
  if (provider == codeField) codeField = nullptr;
  CSelectTable::RemoveProvider(provider);
}

void CCurrencyTable::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Leaving the code field stores all the fields at once, and the row is redrawn with the new code
  // without waiting for another selection.
  if (reason == kBurGaveUpTarget && provider == codeField) CollectData();
  CSelectTable::ProviderChanged(provider, reason, info);
}

CExchangeRate* CCurrencyTable::SelectedCurrency() {
  TableCell cell{0, 0};
  // Rows count from 0 and list items from 1, so row 0 is item 1. A row past the end counts as no
  // selection.
  if (!currencies || !GetSelect(true, &cell) || cell.v >= currencies->GetNumItems()) return nullptr;
  return static_cast<CExchangeRate*>(currencies->NthItem(cell.v + 1));
}

void CCurrencyTable::ShowFields(bool show) {
  if (show == fieldsShown) return;
  fieldsShown = show;
  for (CView* view : {codeLabel, static_cast<CView*>(codeField), rateTitle, static_cast<CView*>(rateField),
                      static_cast<CView*>(beforeCheck)}) {
    if (!view) continue;
    if (show)
      view->Show();
    else
      view->Hide();
  }
  if (codeField) codeField->SetConstraints(show, kCurrencyCodeLength);
}

void CCurrencyTable::CollectData() {
  // The fields belong to the currency in `shown`, which can differ from the selected row while a
  // selection is changing. Writing to `shown` keeps one currency's text out of another.
  if (!shown || !codeField) return;
  shown->SetCode(codeField->GetTextCString());
  // Only a rate the field holds and accepts: an empty field leaves a
  // currency that needs a rate still needing one.
  double typed = 0;
  bool ok = false;
  rateField->ConvertToDecimal(&typed, &ok);
  const bool given = *static_cast<const char*>(rateField->GetTextCString()) != 0;
  // A typed 0 lies below the minimum of 0.00001, so the previous rate stays, while the code and
  // the symbol position are still stored.
  if (given && ok && typed >= kMinExchangeRate && typed <= kMaxExchangeRate) shown->SetRate(typed);
  shown->SetCurrencyBefore(beforeCheck->GetValue() != 0);
  // Offset counts from 0, as rows do, so it needs no adjustment here.
  if (currencies) RefreshCell(TableCell{currencies->Offset(shown), 0});
}

void CCurrencyTable::SelectRect(TableRange* cells, bool extend, bool redraw) {
  // The fields must be read before the selection moves, because below they are overwritten with
  // the values of the newly selected currency.
  CollectData();
  CSelectTable::SelectRect(cells, extend, redraw);
  shown = SelectedCurrency();
  if (shown && codeField) {
    // While this flag is up the page ignores value changes of its controls, so showing a currency
    // does not count as editing it.
    filling = true;
    codeField->SetTextCString(shown->GetCode());
    // An empty rate field stands for a missing rate; shown as a number, it would be stored as a
    // real rate at the next collection.
    if (shown->NeedsRate()) rateField->SetTextCString("");
    else rateField->SetDecValue(shown->GetRate());
    beforeCheck->SetValue(shown->GetCurrencyBefore() ? 1 : 0);
    filling = false;
    ShowFields(true);
    // The title is built from the code field's text, so it has to follow the filling of that
    // field.
    SetRateTitle(page, kPricePageRateTitle, kPricePageCode);
  }
  allowClear = shown != nullptr;
  SetEditButtonsActive(true);
}

void CCurrencyTable::DeselectRect(TableRange* cells, bool redraw) {
  // Collected while `shown` still names the old currency. The fields are hidden only when no
  // selection is left afterwards.
  CollectData();
  CSelectTable::DeselectRect(cells, redraw);
  shown = SelectedCurrency();
  if (!shown) ShowFields(false);
  allowClear = shown != nullptr;
  SetEditButtonsActive(true);
}

std::string CCurrencyTable::RowRateText(long row) {
  if (!currencies || row < 0 || row >= currencies->GetNumItems()) return {};
  auto* currency = static_cast<CExchangeRate*>(currencies->NthItem(row + 1));
  std::string rate;
  if (currency->NeedsRate()) plat::GetIndString(rate, kPriceMessages, kMsgNeedsRate);
  else currency->Double2String(currency->GetRate(), &rate);
  return rate;
}

// The code stands at the left, the rate in bold and its unit in plain text at the right. Without a
// rate the bold text is the message saying so and the unit is left out.
void CCurrencyTable::DrawCell(TableCell cell, Rect* r) {
  if (!currencies || cell.v >= currencies->GetNumItems()) return;
  auto* currency = static_cast<CExchangeRate*>(currencies->NthItem(cell.v + 1));
  plat::TextFont(kNameTableFont);
  GUITextSize(kCurrencyTextSize);
  plat::TextFace(plat::Style(0));
  const short baseline = short(r->bottom - GUIScaleSize(3));
  plat::MoveTo(short(r->left + 2), baseline);
  plat::DrawText(static_cast<const char*>(currency->GetCode()));
  const std::string rate = RowRateText(cell.v);
  std::string rest;
  if (!currency->NeedsRate()) {
    std::string one;
    if (CLocale* locale = CLocale::Current()) locale->Money2String(1.0, &one, true);
    rest = " = " + one;
  }
  // Each part is measured in the face it is drawn in, since bold text is wider.
  plat::TextFace(plat::bold);
  const short rateWidth = plat::TextWidth(rate);
  plat::TextFace(plat::Style(0));
  const short restWidth = plat::TextWidth(rest);
  // With the right edge at 200, a unit 40 wide and a rate 30 wide, drawing starts at 128; the unit
  // follows at 158 and ends at 198, two short of the edge.
  plat::MoveTo(short(r->right - 2 - restWidth - rateWidth), baseline);
  plat::TextFace(plat::bold);
  plat::DrawText(rate);
  plat::TextFace(plat::Style(0));
  plat::DrawText(rest);
}

void CCurrencyTable::ClearCurrency() {
  CExchangeRate* currency = SelectedCurrency();
  if (!currency) return;
  const long row = currencies->Offset(currency);
  // Deselecting collects the fields into `shown`, so it must come while the currency still exists,
  // and the row number has to be taken before it.
  DeselectAll(true);
  currencies->DeleteItem(row + 1);
  delete currency;
  // The row above is selected next: after deleting row 2 it is row 1. After deleting row 0 it is
  // the new row 0, and an emptied list leaves nothing selected.
  if (currencies->GetNumItems() > 0) SelectCell(TableCell{row > 0 ? row - 1 : 0, 0}, false, true);
  SetChanged(true);
}

void CCurrencyTable::NewCurrency() {
  if (CPrefPricePane* pricePage = EnclosingPricePage(this); pricePage && !pricePage->Validate()) return;
  // Validation has moved the target through the page's tables, so this table must take it back
  // before it can go on; a refusal leaves the list unchanged.
  if (!BecomeGopher(true)) return;
  DeselectAll(true);
  currencies->Append(new CExchangeRate(CLocale::Current()));
  BecomeGopher(true);
  // The new currency is appended, so its row is the count less one; selecting it fills and shows
  // the fields for it.
  SelectCell(TableCell{currencies->GetNumItems() - 1, 0}, false, true);
  ScrollToSelection();
  SetChanged(true);
}

// Without a list both commands go to the base class, so the two functions above can rely on having
// one.
void CCurrencyTable::DoCommand(long command) {
  if (command == cmdClear && currencies) {
    ClearCurrency();
    return;
  }
  if (command == kCmdNewObject && currencies) {
    NewCurrency();
    return;
  }
  CSelectTable::DoCommand(command);
}

void CCurrencyTable::UpdateMenus() {
  CSelectTable::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(kCmdNewObject);
  // One currency is left to its button: the menu clears only among several.
  if (!currencies || currencies->GetNumItems() < 2) gBartender->DisableCmd(cmdClear);
  if (auto* named = dynamic_cast<CBartenderQ*>(gBartender)) named->SetEditObjectType(kKindCurrency, 0, false);
}

bool CCurrencyTable::BecomeGopher(bool become) {
  if (!CSelectTable::BecomeGopher(become)) return false;
  if (ReallyVisible()) FollowEditMenu(become);
  return true;
}

// ---- the page

CPrefPricePane::CPrefPricePane(CPrefWindow* window) : CTogglePane(window, kPrefPricePaneItems) {
  CPricePrefs* office = PagePricePrefs();
  priceTypesPanel = FindMyViewByID(kPricePageTypesPanel);
  currenciesPanel = FindMyViewByID(kPricePageCurrenciesPanel);
  taxesPanel = FindMyViewByID(kPricePageTaxesPanel);
  auto* typesScroll = PriceItem<CScrollPane>(this, kPricePageTypesScroll);
  auto* currencyScroll = PriceItem<CScrollPane>(this, kPricePageCurrencyScroll);
  auto* taxPane = PriceItem<CPane>(this, kPricePageTaxEditor);
  if (!priceTypesPanel || !currenciesPanel || !taxesPanel || !typesScroll || !currencyScroll || !taxPane)
    Failure(plat::resNotFound, 0);

  priceTypeTable = new CPriceTypeTable(typesScroll, PriceItem<CDialogTextFix>(this, kPricePageTypeName),
                                       office ? office->GetPriceTypes() : nullptr);
  if (auto* buttons = dynamic_cast<CPane*>(priceTypesPanel))
    priceTypeTable->AddEditButtons(buttons, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);

  taxList = office ? new CSalesTaxGroupEnsam(*office->GetTaxes()) : new CSalesTaxGroupEnsam(false);
  taxEditor = new CEditSalesTaxEnsam(taxPane, taxList);
  if (auto* buttons = dynamic_cast<CPane*>(taxesPanel))
    taxEditor->GetTable()->AddEditButtons(buttons, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);

  currencyList = office ? new CObjectList(*office->GetCurrencies()) : new CObjectList(true, false, false, false);
  currencyTable = new CCurrencyTable(currencyScroll, this, currencyList);
  if (auto* buttons = dynamic_cast<CPane*>(currenciesPanel))
    currencyTable->AddEditButtons(buttons, kEditButtonsAutoPlace | kEditButtonNew | kEditButtonDelete);

  priceTypeTable->SetTaxEditor(taxEditor);
  // The tax table gets the list being edited, not the office's, so types added on this page can be
  // chosen for a tax before anything is saved.
  taxEditor->GetTable()->SetPriceTypesList(priceTypeTable->GetList());
}

CPrefPricePane::~CPrefPricePane() {
  // The tables go before the lists they show, which are the page's own; the
  // notices of views going meanwhile find no table here.
  taxEditor = nullptr;
  currencyTable = nullptr;
  priceTypeTable = nullptr;
  // The views are taken down here because the base class destructor runs only after this body,
  // when the lists would already be gone. The price-type list is not deleted below, as its table
  // owns it.
  DeleteSubviews();
  delete taxList;
  delete currencyList;
}

// Climbs outwards from the target, so a field or button nested at any depth in the panel counts. A
// target that is no view gives false.
bool CPrefPricePane::TargetInside(CView* panel) const {
  for (auto* view = dynamic_cast<CView*>(gGopher); view; view = view->GetEnclosure())
    if (view == panel) return true;
  return false;
}

void CPrefPricePane::UpdateMenus() {
  CTogglePane::UpdateMenus();
  if (!gBartender) return;
  if (TargetInside(priceTypesPanel) || TargetInside(currenciesPanel)) gBartender->EnableCmd(kCmdNewObject);
}

void CPrefPricePane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // The box as the table shows a currency is no edit of the user's.
  if (currencyTable && currencyTable->IsFilling() && reason == kControlValueChanged) return;
  // The rate title names the currency code, so it is rebuilt whenever the text of the code field
  // changes.
  if (reason == kTextChanged && currencyTable && provider == FindMyViewByID(kPricePageCode))
    SetRateTitle(this, kPricePageRateTitle, kPricePageCode);
  CTogglePane::ProviderChanged(provider, reason, info);
}

bool CPrefPricePane::Validate() {
  CAllSalesTaxListTable* taxTable = taxEditor ? taxEditor->GetTable() : nullptr;
  // A hidden page skips this step and has only its stored data checked below.
  if (ReallyVisible()) {
    // Each table takes the text being typed into its fields as it becomes the target.
    if (taxTable) {
      if (!taxTable->BecomeGopher(true)) return false;
      taxTable->DeselectAll(true);
      // A row still current after deselecting means the tax table refused to let go of it, so the
      // page may not be left.
      if (taxTable->GetCurrentRow() != 0) return false;  // the clash was shown
    }
    if (currencyTable) {
      if (!currencyTable->BecomeGopher(true)) return false;
      currencyTable->DeselectAll(true);
    }
    if (priceTypeTable) {
      if (!priceTypeTable->BecomeGopher(true)) return false;
      priceTypeTable->DeselectAll(true);
    }
  }
  if (taxTable && !taxTable->Validate()) return false;
  // Without the office's price preferences the page edits nothing and stores nothing.
  CLocale* locale = CLocale::Current();
  if (!locale || !taxList || !PagePricePrefs()) return true;
  // One tax with the region's first tax code is enough; the comparison is exact, including upper
  // and lower case.
  const CString& code = locale->GetTaxCode(1);
  for (long i = 1; i <= taxList->GetNumItems(); ++i)
    if (std::strcmp(static_cast<CSalesTax*>(taxList->NthItem(i))->GetTaxCode(), code) == 0) return true;
  std::string message;
  plat::GetIndString(message, kPriceMessages, kMsgNoDefaultTax);
  Str255 text;
  // A Str255 has room for 255 bytes after its length byte, so the message is cut to that before it
  // is converted.
  plat::SetPString(text, plat::Utf8Cut(ReplaceParam(message, static_cast<const char*>(code), 0), 255));
  AlertDialog(text);
  return false;
}

// Every table first puts its pending field text into its working list, and only then are the three
// lists handed over together. Without price preferences nothing is collected.
void CPrefPricePane::CollectData() {
  CPricePrefs* office = PagePricePrefs();
  if (!office) return;
  if (taxEditor) taxEditor->CollectData(taxList);
  if (priceTypeTable) priceTypeTable->CollectAllData();
  if (currencyTable) currencyTable->CollectData();
  PricePrefsEdit edit;
  // The cast holds because the constructor makes this list as a CSalesTaxGroupEnsam in both of its
  // cases.
  edit.taxes = static_cast<CSalesTaxGroupEnsam*>(taxList);
  edit.priceTypes = priceTypeTable ? priceTypeTable->GetList() : nullptr;
  edit.currencies = currencyList;
  // Applied to the record as the file holds it now: what other users
  // changed meanwhile (the numbering above all) stays theirs.
  office->SaveEdit(PagePropsDoc(), edit);
  // Counted after saving, so the result includes what the record holds by then. The flag is only
  // switched on here: going from two taxes to one leaves it as it was.
  if (office->CountOfficeTaxes() >= 2)
    if (CLocale* locale = CLocale::Current()) locale->SetRegionFlag(kRegionFlagSeveralTaxes, true);
}
