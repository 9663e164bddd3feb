// The checks of one imported product row, in the order that decides which
// fault a row with several is reported for.

#include "reports/model/ProductImportCheck.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "products/records/CPriceList.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "reports/model/CImportError.h"
#include "store/objects/CObjectList.h"
#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace {

// An amount in whole units of the smallest currency unit, so that bounds
// are met to the cent rather than to the last bit of a double.
long long MoneyUnits(double amount) {
  // With two currency places the scale is 100 and 19.99 becomes 1999. The scale stops growing at
  // nine places.
  double scale = 1;
  for (int i = 0; i < GetNumberSettings().currencyPlaces && i < 9; ++i) scale *= 10;
  return std::llround(amount * scale);
}

// Zero and the maximum themselves are in range. With two places, -0.004 rounds to 0 and passes,
// while -0.01 becomes -1 and fails.
bool MoneyOutOfRange(double amount) {
  if (!std::isfinite(amount)) return true;
  // Beyond the bound the units would not fit; the bound itself decides.
  if (std::fabs(amount) > 2 * kProdImportMaxAmount) return true;
  const long long units = MoneyUnits(amount);
  return units < 0 || units > MoneyUnits(kProdImportMaxAmount);
}

}  // namespace

ProductImportCheck::ProductImportCheck(CPriceList* list, const ImportSequence& sequence, long priceType,
                                       long long importTime)
    : list(list), sequence(sequence), priceType(priceType), importTime(importTime) {}

// Parts count from 1 and the arrays from 0. A part counts as read when it has a source column and
// its state is not 2.
bool ProductImportCheck::PartIsRead(short part) const {
  if (part < 1 || part > kSequenceFields) return false;
  return sequence.sourceColumn[part - 1] != 0 && sequence.fieldState[part - 1] != 2;
}

short ProductImportCheck::Check(CPriceObjImport* row, CObjectList* accepted, short* part) {
  short failedPart = 0;
  // Each step names its part before testing, so an early return leaves failedPart at the field to
  // blame. The first fault found ends the checks.
  const short error = [&]() -> short {
    // The price list and time stay set on the row even when a later check refuses it.
    row->SetPriceList(list);
    row->SetUpdated(importTime);

    failedPart = kProdPartCode;
    if (row->GetProdCode().IsEmpty()) return kProdImportNoCode;

    failedPart = kProdPartCost;
    const double cost = row->GetForeignCost();
    // A missing cost is a fault only if the file was to supply one; a cost that is present must be
    // in range either way.
    if (IsMoneyNA(cost) ? PartIsRead(kProdPartCost) : MoneyOutOfRange(cost)) return kProdImportBadCost;

    CProdTypeSetting* own = row->GetMySettingByID(priceType, false);
    failedPart = kProdPartMargin;
    if (own && own->GetRetailMode() == kRetailOwnMargin) {
      const double margin = own->GetMargin();
      // The range is written as a negated "inside" test so that a NaN margin, which fails every
      // comparison, is refused.
      if (IsMoneyNA(margin) || !(margin >= kProdImportMinMargin && margin <= kProdImportMaxMargin))
        return kProdImportBadMargin;
    }

    failedPart = kProdPartFixedSell;
    // A sell price that was to be read must have arrived. The resulting retail price is then
    // checked too, and is blamed on this same part even when it does not come from a fixed price.
    if (PartIsRead(kProdPartFixedSell) && (!own || IsMoneyNA(own->GetFixedSell()))) return kProdImportBadRetail;
    const double retail = row->GetRetail(priceType);
    if (!IsMoneyNA(retail) && MoneyOutOfRange(retail)) return kProdImportBadRetail;

    failedPart = kProdPartStock;
    if (row->StockUnread() && PartIsRead(kProdPartStock)) return kProdImportBadStock;

    failedPart = kProdPartTaxCodes;
    const CString& tax = row->GetTaxCodesText();
    if (!tax.IsEmpty()) {
      // An empty tax text passes, but a code with no price list or no taxes to look it up in
      // counts as unknown.
      CSalesTaxGroupEnsam* taxes = list ? list->GetAllSalesTaxes() : nullptr;
      if (!taxes || !taxes->FindTaxByCode(tax)) return kProdImportUnknownTax;
    }

    // The code is blamed again, this time for repetition. Being last, this check reports a
    // repeated code only for a row with no other fault.
    failedPart = kProdPartCode;
    if (CodeTaken(StdString(row->GetProdCode()), accepted)) return kProdImportSameCode;
    return 0;
  }();
  if (part) *part = error ? failedPart : 0;
  return error;
}

// An accepted row is not appended here; the caller has to do that before the next check for its
// code to count as taken. Cut parts are noted for accepted rows only.
bool ProductImportCheck::CheckRow(CPriceObjImport* row, long line, const char* lineText, CObjectList* errors,
                                  CObjectList* accepted) {
  short part = 0;
  const short error = Check(row, accepted, &part);
  if (error == 0) {
    for (short cut : row->CutParts()) cuts.push_back({line, cut});
    return true;
  }
  const short column = part >= 1 && part <= kSequenceFields ? sequence.sourceColumn[part - 1] : 0;
  if (errors) {
    // The pointer is released only after Append has returned, so an exception there still frees
    // the error.
    auto reported = std::make_unique<CImportError>(line, error, lineText ? lineText : "", column, sequence.delimiter,
                                                   sequence.dropQuotes);
    errors->Append(reported.get());
    reported.release();
  }
  return false;
}

bool ProductImportCheck::CodeTaken(const std::string& code, CObjectList* accepted) {
  if (!accepted) return false;
  const long count = accepted->GetNumItems();
  // Rows are only ever appended during a run; any other change (another
  // list, rows taken away) gathers the codes afresh.
  if (accepted != codesOf || count < codesCounted) {
    acceptedCodes.clear();
    codeSlots.clear();
    codesOf = accepted;
    codesCounted = 0;
  }
  // Only rows added since the last call are read: with 10 counted and 12 in the list, items 11 and
  // 12. Items that are not products are passed over but still counted.
  for (long i = codesCounted + 1; i <= count; ++i)
    if (auto* product = dynamic_cast<CPriceObject*>(accepted->NthItem(i))) ListCode(StdString(product->GetProdCode()));
  codesCounted = count;
  return CodeListed(code, std::hash<std::string>()(code));
}

bool ProductImportCheck::CodeListed(const std::string& code, std::size_t hash) const {
  if (codeSlots.empty()) return false;
  // The mask works as a remainder because the slot count is a power of two, 64 or a doubling of
  // it.
  const std::size_t mask = codeSlots.size() - 1;
  // A negative index marks a free slot and ends the search. ListCode keeps at least half the slots
  // free, so the loop must end.
  for (std::size_t i = hash & mask; codeSlots[i].index >= 0; i = (i + 1) & mask)
    if (codeSlots[i].hash == hash && acceptedCodes[std::size_t(codeSlots[i].index)] == code) return true;
  return false;
}

void ProductImportCheck::ListCode(std::string code) {
  const std::size_t hash = std::hash<std::string>()(code);
  if (CodeListed(code, hash)) return;
  // At most half full, so that runs stay short.
  if ((acceptedCodes.size() + 1) * 2 > codeSlots.size()) {
    // The first code makes 64 slots; the 33rd needs 66 and doubles them to 128. Every slot is
    // placed anew because the mask has changed, using the stored hash, while its index into
    // acceptedCodes stays valid.
    std::vector<CodeSlot> old = std::move(codeSlots);
    codeSlots.assign(std::max<std::size_t>(64, old.size() * 2), CodeSlot{});
    const std::size_t mask = codeSlots.size() - 1;
    for (const CodeSlot& slot : old) {
      if (slot.index < 0) continue;
      std::size_t i = slot.hash & mask;
      while (codeSlots[i].index >= 0) i = (i + 1) & mask;
      codeSlots[i] = slot;
    }
  }
  const std::size_t mask = codeSlots.size() - 1;
  std::size_t i = hash & mask;
  while (codeSlots[i].index >= 0) i = (i + 1) & mask;
  // The slot takes the list's size before the append, which is the position the code is about to
  // get.
  codeSlots[i] = {hash, long(acceptedCodes.size())};
  acceptedCodes.push_back(std::move(code));
}
