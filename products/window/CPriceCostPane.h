#pragma once
// The cost and pricing page of the product window. For one price type at a
// time it edits how the product's sell price is found (a fixed price, the
// product's own margin, or the margin of its group or price list), the
// cost, the type the price is based on, the account code and the sales
// taxes, and shows the sell price and margin that result as the user types.
// Everything goes into the window's working copy of the product; every
// price shown is the product's and its price list's own answer.

#include <memory>

#include "ui/text/CTogglePane.h"

class CDialogTextFix;
class CEditSalesTaxGroup;
class CPriceInfoDoc;
class CPriceList;
class CPriceObject;
class CProdTypeSetting;
class CSalesTaxGroupPtrs;
class CToggleWind;

constexpr short kClassCPriceCostPane = 10161;
constexpr short kPriceCostTemplate = 1092;

// The page's items.
constexpr long kCostTypePop = 1;
constexpr long kCostSellField = 2;
constexpr long kCostFixedRadio = 3;
constexpr long kCostOwnMarginRadio = 4;
constexpr long kCostListMarginRadio = 5;
constexpr long kCostMarginField = 6;
constexpr long kCostCostField = 7;
constexpr long kCostOwnAccountBox = 8;
constexpr long kCostAccountField = 9;
constexpr long kCostTaxPane = 10;
constexpr long kCostNoBasedLabel = 11;
constexpr long kCostBasedPop = 12;
constexpr long kCostMarginLabel = 13;
constexpr long kCostSellRights = 14;
constexpr long kCostCostRights = 15;
constexpr long kCostTypeLabel = 16;

// Use the price list's defaults for the type shown.
constexpr long kCmdCostListDefaults = 3031;

class CPriceCostPane : public CTogglePane {
 public:
  // The page in the window's page area, on the window's working copy. None
  // of the arguments is owned.
  CPriceCostPane(CPriceInfoDoc* doc, CPriceList* list, CToggleWind* window, CPriceObject* copy);
  ~CPriceCostPane() override;
  CPriceCostPane(const CPriceCostPane&) = delete;
  CPriceCostPane& operator=(const CPriceCostPane&) = delete;

  void* GetBasedOn(short classId) override;
  void DisplayData() override;
  void CollectData() override;
  // Asks the prices anew: a failed question earlier is forgotten.
  void Show() override;
  void Activate() override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Gives the product a setting for each of the list's price types and
  // drops those of types the list no longer has, then fills the popups.
  void BuildPop();
  // The type shown into the views.
  void DisplaySetting();
  // The views into the product's setting for the type shown.
  void CollectSetting();
  // The sell price, margin and cost as the product's prices now give them,
  // and what the user's rights let them see and change.
  void CalcFields();
  // The own account code, editable, or the inherited one, read-only.
  void SetAccountFields();

  // -1 until a type is shown.
  long GetShownType() const { return shownType; }
  CEditSalesTaxGroup* GetTaxEditor() const { return taxEditor; }
  // The group the tax editor shows (the page's copy).
  CSalesTaxGroupPtrs* GetShownTaxes() const { return shownTaxes.get(); }
  // Set while a price is asked for, and left set after a question failed.
  bool IsComputing() const { return computing; }

 private:
  CView* Item(long id) { return FindMyViewByID(id); }
  bool RadioOn(long id);
  void SetRadio(long id);
  CProdTypeSetting* ShownSetting();
  // The product's retail (or local retail) for a type, asked with the
  // computing flag set; 0 when the flag was already set or the question
  // failed, the flag then staying set.
  double AskRetail(long type, bool local);
  // The list setting at a position of the type popup (1-based), 0 for none.
  long ListTypeAt(long position);
  void SetPopupQuietly(long id, long position);
  void BasedOnChosen(short position);

  CPriceInfoDoc* doc;          // not owned
  CPriceList* list;            // not owned
  CPriceObject* copy;          // the window's working copy; not owned
  CEditSalesTaxGroup* taxEditor = nullptr;  // in the view tree; deleted with the page
  std::unique_ptr<CSalesTaxGroupPtrs> shownTaxes;
  long shownType = -1;
  bool displaying = false;
  bool building = false;
  bool computing = false;
  bool calculating = false;
};

// Whether the product's cost may be typed on the page: the setting is
// based on no other type, or the sell price is fixed.
bool CanEditCost(CProdTypeSetting* setting, bool fixedMode);
// The taxes a product of group `groupID` charges for the type when it has
// none of its own: the group's own, else the list setting's. Not owned.
CSalesTaxGroupPtrs* GetProdsDefTaxGroup(long typeID, long groupID, CPriceList* list);
// Makes a field editable or read-only; nothing when it already is. A field
// made editable while in sight becomes the target with its text selected.
void SetFieldEditing(CDialogTextFix* field, bool on);
