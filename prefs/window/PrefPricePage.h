#pragma once
// The price page of the preferences window: the office's price types,
// foreign currencies and sales taxes. It edits copies of the three lists
// and writes them back, under the properties file's lock, only when the
// user accepts the window.

#include <string>
#include <vector>

#include "ui/tables/CNameEditTable.h"
#include "ui/tables/CSelectTable.h"
#include "ui/text/CTogglePane.h"

class CCheckBox;
class CDecimalText;
class CDialogTextFix;
class CEditSalesTaxEnsam;
class CExchangeRate;
class CObjectList;
class CPrefWindow;
class CScrollPane;

constexpr short kPrefPricePaneItems = 1214;

// The page's items.
enum : short {
  kPricePageTypesPanel = 1,
  kPricePageCurrenciesPanel = 2,
  kPricePageTaxesPanel = 3,
  kPricePageTypesScroll = 4,
  kPricePageTypeName = 5,
  kPricePageTaxEditor = 7,
  kPricePageCurrencyScroll = 9,
  kPricePageCodeLabel = 10,
  kPricePageCode = 11,
  kPricePageRateTitle = 12,
  kPricePageRate = 13,
  kPricePageSymbolBefore = 14,
};

// The page's messages (string list 2060).
constexpr short kPriceMessages = 2060;
constexpr short kMsgNoDefaultTax = 22;
constexpr short kMsgRateTitle = 23;
constexpr short kMsgNeedsRate = 38;
// Edit-menu object kinds (string list 2015).
constexpr short kKindPriceType = 37;
constexpr short kKindCurrency = 42;
// The name of a new price type (string list 128).
constexpr short kNewNameList = 128;
constexpr short kNewNameIndex = 5;
constexpr short kCurrencyCodeLength = 3;
constexpr double kMinExchangeRate = 0.00001;
constexpr double kMaxExchangeRate = 999999999;

// Sets the rate title to "units of the typed code per local unit".
void SetRateTitle(CView* pane, short titleItem, short codeItem);

class CPriceTypeTable : public CNameEditTable {
 public:
  // On a copy of `types`, which the table owns.
  CPriceTypeTable(CScrollPane* pane, CDialogTextFix* nameField, CObjectList* types);
  ~CPriceTypeTable() override = default;

  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool GetCanDelete(CDBObject* obj) override;
  void GetRowText(CDBObject* obj, Str255 text) override;
  void CollectData(CDBObject* obj, CString& name) override;

  // The tax editor whose price-type popup follows this table's list.
  void SetTaxEditor(CEditSalesTaxEnsam* editor) { taxEditor = editor; }

 private:
  void RebuildTaxPopup();

  CEditSalesTaxEnsam* taxEditor = nullptr;  // not owned
  std::vector<CDBObject*> madeHereTypes;     // in the list, owned by it
};

class CCurrencyTable : public CSelectTable {
 public:
  // On `currencies`, not owned; the five views are items of `page`.
  CCurrencyTable(CScrollPane* pane, CView* page, CObjectList* currencies);
  ~CCurrencyTable() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool become) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DeselectRect(TableRange* cells, bool redraw) override;
  void DrawCell(TableCell cell, Rect* r) override;

  // What row `row` shows in bold at its right: the rate in the currency's
  // own format, or that the currency needs a rate.
  std::string RowRateText(long row);
  // The fields into the selected currency, when one is selected.
  void CollectData();
  CExchangeRate* SelectedCurrency();
  // While the table fills the fields itself, their notices are no edits.
  bool IsFilling() const { return filling; }

 private:
  void ShowFields(bool show);
  void NewCurrency();
  void ClearCurrency();

  CView* page;               // not owned
  CObjectList* currencies;   // not owned
  CView* codeLabel = nullptr;
  CDialogTextFix* codeField = nullptr;
  CView* rateTitle = nullptr;
  CDecimalText* rateField = nullptr;
  CCheckBox* beforeCheck = nullptr;
  CExchangeRate* shown = nullptr;  // whose values the fields hold
  bool fieldsShown = true;
  bool filling = false;
};

class CPrefPricePane : public CTogglePane {
 public:
  explicit CPrefPricePane(CPrefWindow* window);
  ~CPrefPricePane() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void UpdateMenus() override;
  void CollectData() override;
  // Whether the page's data may be kept: pending table edits accepted, and
  // a sales tax with the region's default tax code present.
  bool Validate();

  CPriceTypeTable* GetPriceTypeTable() const { return priceTypeTable; }
  CCurrencyTable* GetCurrencyTable() const { return currencyTable; }
  CEditSalesTaxEnsam* GetTaxEditor() const { return taxEditor; }
  CObjectList* GetTaxList() const { return taxList; }
  CObjectList* GetCurrencyList() const { return currencyList; }

 private:
  // Whether the current target sits inside the given panel.
  bool TargetInside(CView* panel) const;

  CView* priceTypesPanel = nullptr;
  CView* currenciesPanel = nullptr;
  CView* taxesPanel = nullptr;
  CEditSalesTaxEnsam* taxEditor = nullptr;
  CPriceTypeTable* priceTypeTable = nullptr;
  CCurrencyTable* currencyTable = nullptr;
  CObjectList* taxList = nullptr;
  CObjectList* currencyList = nullptr;
};
