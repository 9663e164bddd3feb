#pragma once
// What the automatic custom property definitions follow: the locale's
// sales taxes, the hand-held plug-ins found and the office's price types.

#include "documents/office/CustPropLayers.h"

class CQuoteAutoProps final : public AutoPropSources {
 public:
  // The file names of the handheld plug-ins found, none before discovery.
  std::vector<std::string> HandheldPlugInNames() override;
  bool UsesSecondSalesTax() override;
  void SalesTaxCodes(std::string* first, std::string* second) override;
  // The office's price types in their order; none without a properties
  // file.
  std::vector<std::string> PriceTypeNames() override;
};
