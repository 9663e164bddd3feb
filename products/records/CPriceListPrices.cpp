// The price list's answers to price questions about one of its products:
// which price type is meant, the margin, the retail and its rounding, the
// account code, the sales-tax group and the quantity discount, each from
// the first of product, group and list that has one.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "prefs/CNumberFormat.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "util/text/ExactMoney.h"
#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace price_list_prices {

CDBEventObj* SettingAt(CObjectList* settings, long i) { return static_cast<CDBEventObj*>(settings->NthItem(i)); }

// The setting with that id, else the first; null only without settings.
template <class Setting>
Setting* SettingOrFirst(CObjectList* settings, long id) {
  const long n = settings->GetNumItems();
  for (long i = 1; i <= n; ++i)
    if (SettingAt(settings, i)->GetDBElementID() == id) return static_cast<Setting*>(settings->NthItem(i));
  return n > 0 ? static_cast<Setting*>(settings->NthItem(1)) : nullptr;
}

// Rounding works on amounts up to this many smallest units; beyond it (far
// beyond any price) the value is left as it is.
constexpr long long kMaxRoundUnits = 1'000'000'000'000'000LL;
// Tolerances are taken to the billionth: far finer than any percentage a
// user types, and exact in integers.
constexpr long long kTolerance = 1'000'000'000LL;

long long ToleranceParts(double fraction) { return std::llround(std::fabs(fraction) * double(kTolerance)); }

// v times the tolerance, rounded down (`up`) or up; v is not negative.
long long ShareOf(long long v, long long parts, bool roundUp) {
  const __int128 product = __int128(v) * parts;
  __int128 share = product / kTolerance;
  if (roundUp && product % kTolerance != 0) ++share;
  return share > kMaxRoundUnits ? kMaxRoundUnits : static_cast<long long>(share);
}

// The nearest multiple of `step` units, halves away from zero.
long long NearestMultiple(long long v, long long step) {
  const long long magnitude = v < 0 ? -v : v;
  long long count = magnitude / step;
  if ((magnitude % step) * 2 >= step) ++count;
  return (v < 0 ? -count : count) * step;
}

// Steps 4 to 6 of the rule on a value of at least 0, in units.
long long RoundUnits(long long v, long long upParts, long long downParts) {
  long long upward = v, placeUp = 1;
  if (upParts != 0) {
    const long long top = v + ShareOf(v, upParts, false);
    if (top != v) {
      placeUp = CalcMult(v, top);
      if (placeUp != 1) {
        const long long next = (v / placeUp + 1) * placeUp;
        upward = next - placeUp == v ? v : next;
      }
    }
  }
  long long downward = v, placeDown = 1;
  if (downParts != 0) {
    const long long bottom = v - ShareOf(v, downParts, true);
    if (bottom != v) {
      placeDown = CalcMult(v, bottom);
      if (placeDown != 1) {
        const long long below = (v / placeDown) * placeDown;
        downward = below + placeDown == v ? v : below;
      }
    }
  }
  if (placeUp == placeDown) return v - downward > upward - v ? upward : downward;
  return placeUp > placeDown ? upward : downward;
}

}  // namespace price_list_prices

using namespace price_list_prices;

long long CalcMult(long long a, long long b) {
  long long counter = 1;
  do {
    a /= 10;
    b /= 10;
    counter *= 10;
  } while (a != b);
  return counter / 10;
}

// ---- Which price type is meant.

long CPriceList::GetDefaultPriceID() {
  for (long i = 1; i <= typeSettings->GetNumItems(); ++i)
    if (SettingAt(typeSettings.get(), i)->GetDBElementID() == defaultPriceID) return defaultPriceID;
  if (typeSettings->GetNumItems() > 0) defaultPriceID = SettingAt(typeSettings.get(), 1)->GetDBElementID();
  return defaultPriceID;
}

long CPriceList::ResolvePriceID(long id) {
  if (id == 0) return currentPriceID;
  if (id == 1) return GetDefaultPriceID();
  return id;
}

void CPriceList::SetCurrentPriceIndex(long index) {
  if (index >= 1 && index <= typeSettings->GetNumItems())
    currentPriceID = SettingAt(typeSettings.get(), index)->GetDBElementID();
}

long CPriceList::GetAPriceIndex(long id) {
  id = ResolvePriceID(id);
  for (long i = 1; i <= typeSettings->GetNumItems(); ++i)
    if (SettingAt(typeSettings.get(), i)->GetDBElementID() == id) return i;
  return 1;
}

CPrListTypeSetting* CPriceList::GetPrListTypeSetting(long id) {
  return SettingOrFirst<CPrListTypeSetting>(typeSettings.get(), ResolvePriceID(id));
}

CProdTypeSetting* CPriceList::GetDefProdsTypeSetting(long id) {
  return SettingOrFirst<CProdTypeSetting>(defProdSettings.get(), ResolvePriceID(id));
}

CString CPriceList::GetDefAccountCode(long id) {
  CPrListTypeSetting* setting = GetPrListTypeSetting(id);
  return setting ? CString(setting->GetAccountCode()) : CString();
}

double CPriceList::GetDefProdMargin(long id) {
  CPrListTypeSetting* setting = GetPrListTypeSetting(id);
  return setting ? setting->GetMargin() : 0.0;
}

void CPriceList::GetRounding(double* up, double* down, double* step, long id) {
  CPrListTypeSetting* setting = GetPrListTypeSetting(id);
  *up = setting ? setting->GetRoundUp() : 0.0;
  *down = setting ? setting->GetRoundDown() : 0.0;
  *step = setting ? setting->GetRoundTo() : 0.0;
}

// ---- Rounding. Worked in whole units of the smallest currency unit: in
// doubles an amount already on a multiple of its place value (1.10 is 110
// cents) is seen just above or below it and moves a whole step.

double CPriceList::RoundRetail(double value, long id) {
  if (IsMoneyNA(value) || !std::isfinite(value)) return value;
  double up = 0, down = 0, step = 0;
  GetRounding(&up, &down, &step, id);
  if (up == 0 && down == 0 && step == 0) return value;
  long long scale = 1;
  for (int i = 0; i < GetNumberSettings().currencyPlaces && i < 9; ++i) scale *= 10;
  const double scaled = value * double(scale);
  if (std::fabs(scaled) > double(kMaxRoundUnits)) return value;
  const long long v = std::llround(scaled);
  if (up == 0 && down == 0) {
    const long long stepUnits = std::llround(std::fabs(step) * double(scale));
    // A step below half a unit rounds to nothing: there is nothing to do.
    if (stepUnits == 0) return value;
    return double(NearestMultiple(v, stepUnits)) / double(scale);
  }
  // A credit is rounded as the same amount charged.
  const long long magnitude = v < 0 ? -v : v;
  const long long rounded = RoundUnits(magnitude, ToleranceParts(up), ToleranceParts(down));
  return double(v < 0 ? -rounded : rounded) / double(scale);
}

// ---- The product's answers through group and list.

double CPriceList::GetObjMargin(CPriceObject* product, long id) {
  id = ResolvePriceID(id);
  if (product->GetRetailMode(id) == kRetailOwnMargin) return product->GetMargin(id);
  if (CProdGroup* group = GetProdGroup(product->GetGroupID())) {
    const double margin = group->GetMargin(id);
    if (margin != 1.0) return margin;
  }
  CPrListTypeSetting* setting = GetPrListTypeSetting(id);
  return setting ? setting->GetMargin() : 1.0;
}

double CPriceList::GetObjRetail(CPriceObject* product, long id, bool local) {
  id = ResolvePriceID(id);
  if (product->GetRetailMode(id) == kRetailFixedSell) {
    const double fixed = product->GetFixedSell(id);
    if (IsMoneyNA(fixed) || !local) return fixed;
    CExchangeRate* currency = product->GetCurrency(id);
    return currency ? currency->ConvertToLocal(fixed) : fixed;
  }
  // Not available stays so: arithmetic on it would make a tiny real price.
  const double margin = GetObjMargin(product, id);
  if (IsMoneyNA(margin) || margin == 1.0) return MONEY_VALUE_NA;
  const double base = product->GetRetailBasedValue(id);
  if (IsMoneyNA(base)) return MONEY_VALUE_NA;
  // In exact decimals, rounded once: 3.30 at 20 % is 4.125, which doubles
  // make 4.1249999… and the cent would be lost.
  double retail = RoundRetail(MoneyQuotient(base, ExactMoneySum(1.0, -margin)), id);
  if (!local)
    if (CExchangeRate* currency = product->GetCurrency(id)) retail = currency->ConvertToForeign(retail);
  return retail;
}

CString CPriceList::GetObjAccountCode(CPriceObject* product, long id) {
  id = ResolvePriceID(id);
  // Only a setting of the product's own: the list's default product setting
  // carries the list's code, which must not hide the group's.
  if (CProdTypeSetting* own = product->GetMySettingByID(id, false))
    if (!own->GetAccountCode().IsEmpty()) return own->GetAccountCode();
  if (CProdGroup* group = GetProdGroup(product->GetGroupID())) {
    CString code = group->GetMyAccountCode(id);
    if (!code.IsEmpty()) return code;
  }
  return GetDefAccountCode(id);
}

CSalesTaxGroupPtrs* CPriceList::GetObjSalesTaxGroup(CPriceObject* product, long id) {
  id = ResolvePriceID(id);
  if (CProdTypeSetting* own = product->GetMySettingByID(id, false))
    if (CSalesTaxGroupPtrs* taxes = own->GetTaxes()) return taxes;
  if (CProdGroup* group = GetProdGroup(product->GetGroupID()))
    if (CSalesTaxGroupPtrs* taxes = group->GetMySalesTaxGroup(id)) return taxes;
  CPrListTypeSetting* setting = GetPrListTypeSetting(id);
  return setting ? setting->GetTaxes() : nullptr;
}

double CPriceList::GetQtyDiscount(CPriceObject* product, double quantity) {
  CPriceBreaks* breaks = product->GetPriceBreaks();
  if (!breaks)
    if (CProdGroup* group = GetProdGroup(product->GetGroupID())) breaks = group->GetPriceBreaks();
  if (!breaks) breaks = priceBreaks.get();
  return breaks ? breaks->GetDiscountForQty(quantity) : 0.0;
}
