// Finding products: the price list's answer to a find request, and the test
// of one product against one key.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "prefs/CLocale.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "reports/model/CFindRequest.h"
#include "reports/model/CFoundItem.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/find/MatchTests.h"
#include "util/files/FileRef.h"
#include "util/files/FileRefs.h"
#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace price_list_find {

// Keys of the product find.
enum : long {
  kKeyCode = 1,
  kKeyName = 2,
  kKeyForeignCost = 3,
  kKeyRetail = 4,
  kKeyMargin = 5,
  kKeySupplier = 6,
  kKeyGroup = 7,
  kKeySpec = 8,
  kKeyStock = 10,
  kKeyTaxCodes = 15,
  kKeyTax = 16,
  kKeyWithTax = 17,
  kKeyCost = 18,
  kKeyLocalRetail = 19,
};

// The criterion could not be read as an amount (list 2001).
constexpr short kBadAmountCriterion = 22;

// A found product's drop position moves this far per product.
constexpr short kDropStepH = 10;
constexpr short kDropStepV = 20;

short ReadNumber(const char* text, double* number) {
  if (CLocale* locale = CLocale::Current()) return locale->String2Double(text, number);
  return MyString2Double(text, number) ? 0 : short(-1);
}

std::string MoneyText(double value) {
  if (IsMoneyNA(value)) return {};
  std::string text;
  if (CLocale* locale = CLocale::Current())
    if (locale->Money2String(value, &text, false) == 0) return text;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", int(GetNumberSettings().currencyPlaces), value);
  return buffer;
}

// The amount in whole smallest currency units.
long long MoneyUnits(double amount) {
  double scale = 1;
  for (int i = 0; i < GetNumberSettings().currencyPlaces && i < 9; ++i) scale *= 10;
  return std::llround(amount * scale);
}

// -1, 0 or 1 as the value lies below, at or above the amount; in whole
// units unless `exact`.
int CompareAmounts(double value, double amount, bool exact) {
  if (exact) return value < amount ? -1 : value > amount ? 1 : 0;
  const long long v = MoneyUnits(value);
  const long long a = MoneyUnits(amount);
  return v < a ? -1 : v > a ? 1 : 0;
}

bool MatchMoney(CString& criterion, short mode, double value, double amount, bool exact) {
  if (mode == kMatchLess || mode == kMatchGreater || mode == kMatchEqual) {
    // An amount that is not available is neither above, below nor equal to
    // anything, and a value too large for whole units is compared as it is.
    if (IsMoneyNA(value) || IsMoneyNA(amount) || !std::isfinite(value) || !std::isfinite(amount)) return false;
    if (std::fabs(value) > 1e15 || std::fabs(amount) > 1e15) exact = true;
    const int order = CompareAmounts(value, amount, exact);
    if (mode == kMatchLess) return order < 0;
    if (mode == kMatchGreater) return order > 0;
    return order == 0;
  }
  return CompareStringMatch(criterion, MoneyText(value).c_str(), mode);
}

}  // namespace price_list_find

bool MatchObjMoney(CString& criterion, short mode, double value, double amount) {
  return price_list_find::MatchMoney(criterion, mode, value, amount, false);
}

bool CPriceList::FindObjects(CFindRequest* request) {
  using namespace price_list_find;
  bool found = false;
  FileRef ref{};
  if (CFile* file = GetFile()) {
    plat::FSSpec spec{};
    file->GetFSSpec(&spec);
    FSSpec2FileRef(spec, &ref);
  }
  Point where{};
  // Every CanKeepFinding may let the event loop run, and an event may close
  // this list: once it answers false nothing of the list is touched again.
  while (request->HasMoreKeys() && request->CanKeepFinding()) {
    const long key = request->GetNextFindKey();
    for (long i = 1;; ++i) {
      if (!request->CanKeepFinding()) break;
      const long count = products->GetNumItems();
      if (i > count) break;
      if (gWaiter) gWaiter->SetStage(1, i, count);
      auto* product = static_cast<CPriceObject*>(products->NthItem(i));
      if (product->GetResState(2)) continue;
      if (!CheckProductMatch(product, request->GetFindText(), key, request->GetMatchType())) continue;
      if (request->Contains(product)) continue;
      auto clip = std::make_unique<CPriceObjectClip>(*product, &ref, GetObjIcon(product), where);
      clip->SetPriceList(this);
      // As a product dragged from the list: the line's page can be the
      // product's group.
      if (product->GetGroupID() != 0) clip->SetGroupName(GetProdGroupName(product->GetGroupID()));
      where.h = short(where.h + kDropStepH);
      where.v = short(where.v + kDropStepV);
      found = true;
      request->Append(new CFoundItem(clip.release(), product, this));
    }
  }
  return found;
}

bool CPriceList::CheckProductMatch(CPriceObject* product, CString& criterion, long key, short mode) {
  using namespace price_list_find;
  // The current price type.
  constexpr long type = 0;
  switch (key) {
    case kKeyCode:
      return CompareStringMatch(criterion, product->GetProdCode(), mode);
    case kKeyName:
      return CompareStringMatch(criterion, product->GetName(), mode);
    case kKeySupplier:
      return CompareStringMatch(criterion, product->GetSupplierDrawString(), mode);
    case kKeyGroup:
      return CompareStringMatch(criterion, GetProdGroupName(product->GetGroupID()), mode);
    case kKeySpec:
      return CompareStringMatch(criterion, product->GetSpec(), mode);
    case kKeyTaxCodes:
      return CompareStringMatch(criterion, product->GetTaxCodes(type), mode);
    case kKeyMargin: {
      // A plain number in every mode, compared as it stands.
      double number = 0;
      CheckFormatStatus(ReadNumber(criterion, &number), kBadAmountCriterion);
      return MatchMoney(criterion, mode, product->GetModesMargin(type) * 100.0, number, true);
    }
    case kKeyForeignCost:
    case kKeyRetail:
    case kKeyTax:
    case kKeyWithTax:
    case kKeyLocalRetail:
    case kKeyStock:
    case kKeyCost:
      break;
    default:
      return false;
  }
  double amount = MONEY_VALUE_NA;
  if (mode == kMatchEqual || mode == kMatchLess || mode == kMatchGreater)
    CheckFormatStatus(ReadNumber(criterion, &amount), kBadAmountCriterion);
  double value = 0;
  bool exact = false;
  switch (key) {
    case kKeyForeignCost: value = RoundMoney(product->GetForeignCost()); break;
    case kKeyRetail: value = RoundMoney(product->GetRetail(type)); break;
    case kKeyTax: value = RoundMoney(product->GetGSTValue(type)); break;
    case kKeyWithTax: value = RoundMoney(product->GetAfterGSTValue(type)); break;
    case kKeyLocalRetail: value = RoundMoney(product->GetLocalRetail(type)); break;
    case kKeyStock:
      value = product->GetStockLevel();
      exact = true;
      break;
    default:
      value = product->GetCost();
      exact = true;
      break;
  }
  return MatchMoney(criterion, mode, value, amount, exact);
}
