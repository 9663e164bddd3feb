#pragma once
// What the automatic custom property definitions follow: the locale's
// sales taxes now; the hand-held plug-ins and the price types once their
// lists exist.

#include "documents/office/CustPropLayers.h"

class CQuoteAutoProps final : public AutoPropSources {
 public:
  std::vector<std::string> HandheldPlugInNames() override { return {}; }
  bool UsesSecondSalesTax() override;
  void SalesTaxCodes(std::string* first, std::string* second) override;
  std::vector<std::string> PriceTypeNames() override { return {}; }
};
