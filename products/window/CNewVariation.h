#pragma once
// The dialog that makes a new variation or edits one quote line of a
// variation: its product code, name, quantity and price for each office
// price type.

#include "ui/dialogs/CDLOGExtraDir.h"

class CView;

class CQuoteEntry;

constexpr short kNewVariationDialog = 2008;
constexpr long kNewVariationKind = 3;
constexpr long kNewVariationGroup = 4;
constexpr long kNewVariationLine = 5;
constexpr long kNewVariationCode = 6;
constexpr long kNewVariationName = 7;
constexpr long kNewVariationQty = 8;
constexpr long kNewVariationTypes = 10;
constexpr long kNewVariationPrice = 12;

class CNewVariation : public CDLOGExtraDir {
 public:
  // `line` is not owned; a line that is not new hides the choice of kind.
  CNewVariation(CQuoteEntry* line, bool isNew);
  ~CNewVariation() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // OK takes the fields into the line (a new line chosen) while they are there.
  void DoCommand(long command) override;
  // Runs the dialog; true when confirmed. With a new line chosen the shown
  // price, the quantity, the code and the name are stored into the line.
  bool Go();
  // The price item into the line for the price type at `index` (from 1).
  void DisplayPriceTypeIndex(long index);
  // True when a new variation is chosen (after OK: was chosen).
  bool IsGroup();
  long GetPriceTypeIndex() const { return priceTypeIndex; }
  // The price shown goes into the line for the type shown, and the type
  // at `index` (from 1) is shown.
  void ChoosePriceType(long index);
  // The shown price, the quantity, the code and the name into the line.
  void StoreLine();
  CView* Item(long id);

 private:
  CView* Items();
  void ShowKind();
  void ShowPrice();

  CQuoteEntry* line;  // not owned
  long priceTypeIndex = 1;
  bool group = false;
};
