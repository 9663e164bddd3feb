#pragma once
// The dialog in which the user sets a price list's pricing defaults: for
// each price type the list's margin, rounding, account code, currency,
// based-on type and sales taxes, which type is the list's default, the
// currency of the products' costs and the list's quantity price breaks.
// It edits copies (of the type settings and of the breaks) and puts them
// into the list only when the user presses OK, so Cancel leaves the list
// exactly as it was.

#include <memory>

#include "ui/dialogs/CDLOGExtraDir.h"

class CBroadcastPop;
class CEditSalesTaxGroup;
class CObjectList;
class CPriceBreaksTable;
class CPriceList;
class CSalesTaxGroupPtrs;
class CView;

class CPricePrefsDlog : public CDLOGExtraDir {
 public:
  static constexpr short kDialogID = 2002;
  static constexpr short kTitleIndex = 7;  // of the dialog titles
  static constexpr long kOKItem = 1;
  static constexpr long kCancelItem = 2;
  static constexpr long kTypesLabelItem = 3;
  static constexpr long kCostCurrencyItem = 4;
  static constexpr long kTypesItem = 5;
  static constexpr long kBasedOnLabelItem = 6;
  static constexpr long kBasedOnItem = 7;
  static constexpr long kDefaultTypeItem = 8;
  static constexpr long kMarginItem = 9;
  static constexpr long kAccountItem = 10;
  static constexpr long kRoundDownItem = 11;
  static constexpr long kRoundUpItem = 12;
  static constexpr long kRoundToItem = 13;
  static constexpr long kCurrencyItem = 15;
  static constexpr long kTaxesItem = 16;
  static constexpr long kMarginLabelItem = 17;
  static constexpr long kBreaksItem = 18;
  // The commands that edit the office's price types and currencies.
  static constexpr long kCmdEditPriceTypes = 2175;
  static constexpr long kCmdEditCurrencies = 2176;

  // Edits the settings of `list` (not owned).
  explicit CPricePrefsDlog(CPriceList* list);
  ~CPricePrefsDlog() override;

  // Runs the dialog. OK puts the settings, the default type, the cost
  // currency and the breaks into the list and answers true; anything else,
  // and OK from a user without the price settings right, changes nothing
  // and answers false.
  bool Do();
  // Collects the setting shown, then shows the setting at `position` of
  // the copy (from 1).
  void ShowSetting(short position);
  // Takes the items into the setting shown; nothing before one is shown.
  void CollectSetting();
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  CView* Item(long id);
  CObjectList* GetSettingsCopy() const { return settings.get(); }
  short GetShownPosition() const { return shownPosition; }
  long GetDefaultPriceID() const { return defaultPriceID; }
  CEditSalesTaxGroup* GetTaxEditor() const { return taxEditor; }
  CPriceBreaksTable* GetBreaksTable() const { return breaksTable; }

 private:
  CBroadcastPop* Popup(long id);
  short PopupChoice(long id);
  void SetPopupChoice(long id, short item);
  void SetDecimal(long id, double value);
  double GetDecimal(long id);
  // The type popup filled at the list's default type.
  void FillTypesPop();
  // Without the price settings right only the type popup, OK and Cancel
  // still answer the user.
  void LockWithoutRight();
  // A currency popup's choice, taken when it names a currency, else set
  // back to the last accepted one.
  void CurrencyChosen(long id, short* accepted);

  CPriceList* priceList;  // not owned
  std::unique_ptr<CObjectList> settings;
  std::unique_ptr<CSalesTaxGroupPtrs> shownTaxes;
  CEditSalesTaxGroup* taxEditor = nullptr;   // a pane of item 16
  CPriceBreaksTable* breaksTable = nullptr;  // a pane of item 18
  long defaultPriceID = 0;
  double shownMargin = 0;  // the margin field's value as the setting was shown
  short shownPosition = 0;
  short costCurrencyPosition = 1;
  short currencyPosition = 1;
  bool building = false;
};

// Runs the price settings dialog on `list`; true when it ended with OK and
// the list took the settings.
bool RunPricePrefsDlog(CPriceList* list);
