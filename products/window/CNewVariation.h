#pragma once
// The dialog that makes a new variation or edits one quote line of a
// variation: its product code, name, quantity and price for each office
// price type.

#include "ui/dialogs/CDLOGExtraDir.h"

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
  // Runs the dialog; true when confirmed. With a new line chosen the shown
  // price, the quantity, the code and the name are stored into the line.
  bool Go();
  // The price item into the line for the price type at `index` (from 1).
  void DisplayPriceTypeIndex(long index);
  // True when a new variation is chosen.
  bool IsGroup();
  long GetPriceTypeIndex() const { return priceTypeIndex; }

 private:
  void ShowKind();
  void ShowPrice();

  CQuoteEntry* line;  // not owned
  long priceTypeIndex = 1;
};
