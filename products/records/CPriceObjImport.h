#pragma once
// A product as one row of delimited text: the numbered parts an import
// reads into it and an export writes from it. The group and the taxes
// arrive as texts (parts 7 and 15), which the price list turns into its
// group and the product's taxes.
//
// The price parts (4, 5, 9, 15 to 17) belong to one price type, chosen by
// the import and the export before a run: gProdImportPriceTypeID and
// gPriceListExportType (0 and 1 the list's current and default type).

#include <vector>

#include "framework/core/CString.h"
#include "products/records/CPriceObject.h"

constexpr short kClassCPriceObjImport = 10002;

extern long gProdImportPriceTypeID;
extern long gPriceListExportType;

// Whether the user may see costs and margins in exports: the rights of
// costs and margins and the full user level.
bool MaySeeCostsAndMargins();

// The numbered parts.
enum : short {
  kProdPartCode = 1,
  kProdPartName = 2,
  kProdPartCost = 3,
  kProdPartFixedSell = 4,
  kProdPartMargin = 5,
  kProdPartSupplier = 6,
  kProdPartGroup = 7,
  kProdPartSpec = 8,
  kProdPartAccount = 9,
  kProdPartStock = 10,
  kProdPartReorder = 11,
  kProdPartSupplierCode = 12,
  kProdPartPurchaseDesc = 13,
  kProdPartUnit = 14,
  kProdPartTaxCodes = 15,
  kProdPartTax = 16,
  kProdPartAfterTax = 17,
};

class CPriceObjImport : public CPriceObject {
 public:
  CPriceObjImport() = default;
  CPriceObjImport(const CPriceObjImport& other);
  // A copy of the product with the group name.
  CPriceObjImport(const CPriceObject& product, const CString& group);

  [[nodiscard]] CPriceObjImport* Copy() override { return new CPriceObjImport(*this); }
  void* GetBasedOn(short classId) override;

  const CString& GetGroupName() const { return groupName; }
  const CString& GetTaxCodesText() const { return taxCodes; }

  // Texts that do not parse leave money not available (parts 3 to 5) or
  // change nothing (10, 11). The price parts need the product's own
  // setting for the import type (failure 39 without it). A code, name or
  // group name longer than 255 bytes is cut on a character boundary and
  // the part noted in CutParts.
  void ImportPart(short part, CString& text) override;
  // Whether the stock part's text could not be read: the row's level is
  // then no level at all, not 0, and must not reach a product.
  [[nodiscard]] bool StockUnread() const { return stockUnread; }
  // The parts whose text was longer than the field holds and was cut, each
  // once, in the order they were read.
  [[nodiscard]] const std::vector<short>& CutParts() const { return cutParts; }
  // Not-available amounts, and cost and margin hidden from the user, are
  // empty texts. The cost is the stored one, in the list's cost currency,
  // as the import reads it back.
  CString ExportPart(short part) override;

 private:
  // The part's text, within its limit, into the product.
  void ImportText(short part, CString& text);

  CString groupName;
  CString taxCodes;
  bool stockUnread = false;
  std::vector<short> cutParts;
};
