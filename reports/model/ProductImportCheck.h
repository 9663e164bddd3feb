#pragma once
// The checks one imported product row passes before the price list takes
// it. They run in a fixed order and the first that fails decides, so a row
// with several faults always reports the same one: a missing code, then
// the cost, the margin (for a row priced by margin), the retail price, the
// stock level, the tax code, and last a code an earlier accepted row already holds.
//
// A cost, retail price or margin part that is imported but cannot be read
// leaves the not-available amount in the row; that would price the product
// at nothing once merged, so such a row is refused with the part's error
// (the user switches the part off to import a file without those values).
// The stock level is held to the same rule: a level that cannot be read,
// an empty one included, would otherwise set the product's stock to 0.
//
// Window-free: the import table, the fuzz target and the tests share it.

#include <cstddef>
#include <string>
#include <vector>

#include "reports/model/CImportText.h"
#include "store/stream/StreamRecords.h"

class CObjectList;
class CPriceList;
class CPriceObjImport;

// The product fields an import fills (parts 1 to 15), named by list 2005.
constexpr short kProdImportFieldCount = 15;

// Reasons of list 2061 a product row is refused with.
constexpr short kProdImportNoCode = 1;
constexpr short kProdImportBadCost = 2;
constexpr short kProdImportBadRetail = 3;
constexpr short kProdImportBadMargin = 4;
constexpr short kProdImportSameCode = 6;
constexpr short kProdImportUnknownTax = 7;
constexpr short kProdImportBadStock = 9;

// The bounds of the amounts a row may carry.
constexpr double kProdImportMaxAmount = 999999999.0;
constexpr double kProdImportMinMargin = -10.0;
constexpr double kProdImportMaxMargin = 0.9999;

class ProductImportCheck {
 public:
  // `priceType` is the type parts 4 and 5 apply to; `importTime` (seconds)
  // is stamped on every row checked. The sequence says which parts were
  // read into the rows.
  ProductImportCheck(CPriceList* list, const ImportSequence& sequence, long priceType, long long importTime);

  // 0 when the row may be taken, else its reason; `part` (may be null)
  // receives the part whose column the reason names. The row becomes the
  // list's and takes the import time either way. `accepted` holds the rows
  // accepted so far in this run.
  [[nodiscard]] short Check(CPriceObjImport* row, CObjectList* accepted, short* part = nullptr);

  // The engine's form: a refusal appends an error naming the line, the
  // reason and the column of the part to `errors` and answers false; an
  // acceptance notes the row's cut texts under `line` and answers true, and
  // the caller appends the row to `accepted`.
  bool CheckRow(CPriceObjImport* row, long line, const char* lineText, CObjectList* errors, CObjectList* accepted);

  // Whether the sequence reads part `part` (1-based) into the rows.
  [[nodiscard]] bool PartIsRead(short part) const;

  // The texts cut to their field's limit in the rows accepted so far, by
  // line and part, in the order of the file.
  [[nodiscard]] const std::vector<ImportCut>& Cuts() const { return cuts; }

 private:
  // The codes of `accepted`, gathered once and kept up with each row this
  // check accepts, so a long file is not searched row by row.
  bool CodeTaken(const std::string& code, CObjectList* accepted);
  // Whether `code` (of the given hash) is among acceptedCodes; adds it.
  [[nodiscard]] bool CodeListed(const std::string& code, std::size_t hash) const;
  void ListCode(std::string code);

  // Where a code of acceptedCodes stands in the open-addressed table.
  struct CodeSlot {
    std::size_t hash = 0;
    long index = -1;  // in acceptedCodes; -1: empty
  };

  CPriceList* list = nullptr;  // not owned
  ImportSequence sequence{};
  long priceType = 0;
  long long importTime = 0;
  // The codes, looked up through a flat table of their hashes: a set of
  // nodes cost a cache miss per node for each line of a long file.
  std::vector<std::string> acceptedCodes;
  std::vector<CodeSlot> codeSlots;
  long codesCounted = -1;        // rows of `accepted` the set holds, -1 before the first look
  CObjectList* codesOf = nullptr;  // the list the set was gathered from; not owned
  std::vector<ImportCut> cuts;
};
