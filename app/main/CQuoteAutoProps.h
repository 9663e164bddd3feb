#pragma once
// What the automatic custom property definitions follow: the locale's
// sales taxes and the hand-held plug-ins found; the price types once their
// list exists.

#include "documents/office/CustPropLayers.h"

class CQuoteAutoProps final : public AutoPropSources {
 public:
  // The file names of the handheld plug-ins found, none before discovery.
  std::vector<std::string> HandheldPlugInNames() override;
  bool UsesSecondSalesTax() override;
  void SalesTaxCodes(std::string* first, std::string* second) override;
  std::vector<std::string> PriceTypeNames() override { return {}; }
};
