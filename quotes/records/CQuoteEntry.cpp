/*
 * Prices, discounts, taxes and stores one line of a quote. Money starts at GetRetail and passes
 * through GetUnitAfterDiscount and GetQtyPrice to the line total, while GetGSTValue taxes the
 * quantity price of the type the tax group is based on. GetObject finds the product on demand and
 * links it to the line for later calls. UpdateRetail and UpdateFromProduct bring the product's
 * prices into the line, and CheckCurrentRetail keeps the flag that tells whether line and list
 * agree. An amount that cannot be known travels as MONEY_VALUE_NA and has to be tested for before
 * it is used in arithmetic.
 */
#include "quotes/records/CQuoteEntry.h"

#include <memory>
#include <string>

#include "catalogue/records/CCatObjPane.h"
#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPriceList.h"
#include "prefs/ExportTexts.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"
#include "util/text/ExactMoney.h"
#include "quotes/records/QuoteEntryInfoDialog.h"
#include "util/text/NumberText.h"

namespace {
// The region whose lines typed in are taxed on their cost.
constexpr short kRegionCostTaxed = 4;
// The stream versions that changed the line's layout.
constexpr long kVersionAccountCode = 29;
constexpr long kVersionTaxGroup = 41;
constexpr long kVersionTaxBase = 48;
constexpr long kVersionWideStoredPrices = 62;
constexpr long kVersionStoredPriceEntry = 64;
constexpr long kVersionLongTime = 74;
constexpr long kVersionQtyDiscount = 78;
}  // namespace

CQuoteEntry::CQuoteEntry() : CQuoteEntry(kTagQuoteEntry, kAEClassQuoteEntry) {}

CQuoteEntry::CQuoteEntry(unsigned short tag, OSType aeClass) : CStoredPriceEntry(tag, aeClass) { fixedName = true; }

void* CQuoteEntry::GetBasedOn(short classId) {
  if (classId == kClassCQuoteEntry) return this;
  return CStoredPriceEntry::GetBasedOn(classId);
}

// Mode 0 takes a rate as a fraction, any other mode a net unit price, and the field not in use is
// cleared. On a retail of 80, mode 0 with 0.25 and mode 1 with 60 both take 20 off.
void CQuoteEntry::SetDiscount(short mode, double value) {
  discountMode = mode;
  if (mode == 0) {
    discountRate = value;
    netUnitPrice = 0.0;
  } else {
    netUnitPrice = value;
    discountRate = 0.0;
  }
}

// The order of these calls is the stored layout, and LoadDB must read the same sequence. A new
// field needs a version test there, as listQtyDiscount has, or older streams would be read out of
// step.
void CQuoteEntry::StoreDB(CDBStream* stream) {
  CStoredPriceEntry::StoreDB(stream);
  stream->StoreDouble(discountRate);
  stream->StoreTime(listUpdated);
  stream->StoreDouble(netUnitPrice);
  stream->StoreShort(discountMode);
  stream->StoreBoolean(showDiscount);
  stream->StoreDouble(listValueAtPriceType);
  stream->StoreDouble(listValueAtTaxBase);
  stream->StoreBoolean(hasStoredCost);
  stream->StoreDouble(storedCost);
  stream->StoreCString(accountCode);
  stream->StoreBoolean(hasStoredListValue);
  stream->StoreDouble(storedListValue);
  stream->StoreDouble(listQtyDiscount);
}

void CQuoteEntry::LoadDB(CDBStream* stream) {
  CStoredPriceEntry::LoadDB(stream);
  const long version = stream->GetVersionNum();
  // Streams below version 64 hold the quantity, retail, own-tax flag, taxes and stored prices in
  // among this class's fields. Each has to be read at its exact place, which is why the test
  // recurs through the method.
  const bool beforeEntry = version < kVersionStoredPriceEntry;
  if (beforeEntry) stream->LoadDouble(&quantity);
  stream->LoadDouble(&discountRate);
  if (beforeEntry) stream->LoadDouble(&retail);
  if (version < kVersionLongTime) {
    stream->LoadOldTime(&listUpdated);
  } else {
    stream->LoadTime(&listUpdated);
  }
  stream->LoadDouble(&netUnitPrice);
  stream->LoadShort(&discountMode);
  stream->LoadBoolean(&showDiscount);
  stream->LoadDouble(&listValueAtPriceType);
  if (version >= kVersionTaxBase) {
    stream->LoadDouble(&listValueAtTaxBase);
  } else {
    // With no separate tax base value in the stream, the price type's value stands for both, as in
    // CheckCurrentRetail when the two types are the same.
    listValueAtTaxBase = listValueAtPriceType;
  }
  stream->LoadBoolean(&hasStoredCost);
  stream->LoadDouble(&storedCost);
  if (version >= kVersionAccountCode) {
    if (beforeEntry) stream->LoadBoolean(&keepOwnTax);
    stream->LoadCString(accountCode);
  }
  stream->LoadBoolean(&hasStoredListValue);
  stream->LoadDouble(&storedListValue);
  if (beforeEntry) {
    // Below version 41 the stream holds no tax group, so nothing is read here and the line gets a
    // default one.
    if (version < kVersionTaxGroup) {
      auto group = std::make_unique<CSalesTaxGroupEnsam>(!IsInvoiceLine());
      MakeDefaultTaxGroup(group.get(), 0.0);
      ownTaxes = std::move(group);
    } else {
      LoadOwnTaxGroup(stream);
    }
    if (version >= kVersionTaxBase) {
      // A flag precedes the stored prices; when it is false no prices follow and the line's are
      // cleared.
      if (stream->LoadBoolean()) {
        LoadStoredPrices(stream, version < kVersionWideStoredPrices ? 12 : 16);
      } else {
        SetStoredPrices(nullptr);
      }
    }
  }
  if (version >= kVersionQtyDiscount) stream->LoadDouble(&listQtyDiscount);
}

// The numbers select fixed export columns. Cost columns 7 and 10 come out blank for a user who may
// not see costs, and an unknown number gives an empty text, so the caller need not check it.
CString CQuoteEntry::ExportPart(short field) {
  auto text = [](const char* t) { return CString(t ? t : ""); };
  const long own = GetPriceTypeID();
  switch (field) {
    case 1: return text(MakeExportNumberString(GetQty()));
    case 2: return GetProdCode();
    case 3: return GetName();
    case 4: return GetDisplayInfo();
    case 5: return text(MakeExportPercentageString(GetDiscount()));
    case 6: return text(MakeExportMoneyString(GetDiscountTTL()));
    case 7: return MaySeeCostsAndMargins() ? text(MakeExportMoneyString(GetCost())) : CString("");
    case 8: return text(MakeExportMoneyString(GetRetail(own)));
    case 9: return text(MakeExportMoneyString(GetAfterGSTUnit()));
    case 10: {
      if (!MaySeeCostsAndMargins()) return CString("");
      const double cost = GetCost();
      return text(MakeExportMoneyString(IsMoneyNA(cost) ? MONEY_VALUE_NA : ExactMoneyProduct(cost, GetQty())));
    }
    case 11: return text(MakeExportMoneyString(GetQtyPrice(own)));
    case 12: return text(MakeExportMoneyString(GetAfterGSTValue()));
    case 13: return text(MakeExportMoneyString(GetGSTValue(nullptr)));
    case 14: return GetTaxCodes();
    case 15: return GetAccountCode();
    default: return CString("");
  }
}

bool CQuoteEntry::OpenInfoDoc(CBaseDoc* doc, bool /*show*/) { return ShowQEInfo(this, doc, nullptr, -1); }

// A product that can be found is shown in its list; otherwise the base class opens the line's own
// information.
bool CQuoteEntry::FindAndShowSourceInfo(CBaseDoc* doc) {
  if (GetObject()) return OpenListInfoDoc();
  return CStoredPriceEntry::OpenInfoDoc(doc, true);
}

CDBObject* MakeQuoteEntry(unsigned short tag, long /*masterData*/) {
  return tag == kTagQuoteEntry ? new CQuoteEntry : nullptr;
}

CDBObject* CQuoteEntry_gstSources(unsigned short tag, long) {
  return tag == 56 ? new CStoredPriceEntry(56, FourCC("bntO")) : nullptr;
}

// The quantity multiplies the discounted unit price, and the result is rounded once more to money.
double CQuoteEntry::GetQtyPrice(long priceType) {
  const double unit = GetUnitAfterDiscount(priceType);
  if (IsMoneyNA(unit)) return MONEY_VALUE_NA;
  return RoundMoney(ExactMoneyProduct(GetQty(), unit));
}

double CQuoteEntry::GetLineTotal() { return GetQtyPrice(GetPriceTypeID()); }

// The discount on one unit, not on the quantity. A rate is rounded here, before the quantity is
// applied: 9.99 at 0.1 gives 0.999, rounded to 1.00, so ten units come to 89.90 and not 89.91. An
// unavailable retail gives 0, so callers that need to know test the retail themselves.
double CQuoteEntry::GetDiscountTTL() {
  const double r = GetRetail(GetPriceTypeID());
  if (IsMoneyNA(r)) return 0.0;
  if (discountMode != 0) return ExactMoneySum(r, -netUnitPrice);
  return RoundMoney(ExactMoneyProduct(r, discountRate));
}

double CQuoteEntry::GetDiscount() {
  if (discountMode == 0) return discountRate;
  const double r = GetRetail(GetPriceTypeID());
  // A free line has no rate to give: dividing by its 0 would reach the
  // page, print and exports as an infinite rate.
  if (IsMoneyNA(r) || r == 0.0) return 0.0;
  // A net price above the retail gives a negative rate: retail 80 and net 100 give -0.25.
  return RoundPercent((r - netUnitPrice) / r);
}

bool CQuoteEntry::ShouldDisplayDiscount() {
  if (!showDiscount) return false;
  return discountMode != 0 ? netUnitPrice != 0.0 : discountRate != 0.0;
}

// The amount taken off is that of the line's own price type, whichever type is asked. With an own
// retail of 100 at 0.1 and 120 for the asked type, the answer is 110.
double CQuoteEntry::GetUnitAfterDiscount(long priceType) {
  const double r = GetRetail(priceType);
  if (IsMoneyNA(r)) return MONEY_VALUE_NA;
  // Taken in doubles, 0.70 less 0.05 is 0.64999…, and half of it would
  // round a cent low on the line total.
  return ExactMoneySum(r, -GetDiscountTTL());
}

double CQuoteEntry::GetListValue(long priceType) {
  // A stored list value goes before the product's. It answers for the line's own type, or for any
  // type while the line's type is 1.
  if (hasStoredListValue && (priceType == GetPriceTypeID() || GetPriceTypeID() == 1)) return storedListValue;
  if (!HasASourceDocument()) return GetRetail(priceType);
  return CCatTaxObject::GetListValue(priceType);
}

double CQuoteEntry::GetListCost() {
  if (hasStoredCost) return storedCost;
  return CStoredPriceEntry::GetListCost();
}

double CQuoteEntry::GetGSTValue(const char* code) {
  double tax = MONEY_VALUE_NA;
  if (CSalesTaxGroup* group = GetSalesTaxGroup()) {
    const long own = GetPriceTypeID();
    const long based = group->GetBasedPriceType(own);
    // Quantity and discount are already in this amount, so the tax is worked out once for the
    // whole line.
    double amount = GetQtyPrice(based);
    // A line typed in with taxes on its cost is taxed on the whole
    // quantity's cost, as every other line is on its quantity's price.
    if (based != own && !HasASourceDocument() && CLocale::Current()->GetRegion() == kRegionCostTaxed) {
      const double cost = GetCost();
      amount = IsMoneyNA(cost) ? MONEY_VALUE_NA : ExactMoneyProduct(cost, GetQty());
    }
    if (!IsMoneyNA(amount)) tax = group->GetTaxValue(amount, code);
  }
  // The page's tax sum turns unavailable at the first line that is, so a line with a fixed name
  // answers 0 instead.
  if (IsMoneyNA(tax) && fixedName) return 0.0;
  return tax;
}

// Taxes the retail of one unit before any discount, so multiplying it by the quantity need not
// give GetGSTValue. For a tax of 20% on the line's own type, a retail of 100 with a 10% discount
// gives 20 here and 18 there.
double CQuoteEntry::GetGSTUnit() {
  CSalesTaxGroup* group = GetSalesTaxGroup();
  if (!group) return MONEY_VALUE_NA;
  const double unit = GetRetail(group->GetBasedPriceType(GetPriceTypeID()));
  if (IsMoneyNA(unit)) return MONEY_VALUE_NA;
  return group->GetTaxValue(unit, nullptr);
}

double CQuoteEntry::GetAfterGSTUnit() {
  const double tax = GetGSTUnit();
  const double unit = GetRetail(GetPriceTypeID());
  if (IsMoneyNA(tax) || IsMoneyNA(unit)) return MONEY_VALUE_NA;
  return tax + unit;
}

double CQuoteEntry::GetAfterGSTDiscount() {
  CSalesTaxGroup* group = GetSalesTaxGroup();
  if (!group) return MONEY_VALUE_NA;
  const double d = GetDiscountTTL();
  return group->GetTaxValue(d, nullptr) + d;
}

double CQuoteEntry::GetMargin() {
  const double unit = GetUnitAfterDiscount(GetPriceTypeID());
  const double cost = GetCost();
  if (IsMoneyNA(unit) || IsMoneyNA(cost)) return MONEY_VALUE_NA;
  return unit - cost;
}

double CQuoteEntry::GetMarginPcnt() {
  const double unit = GetUnitAfterDiscount(GetPriceTypeID());
  const double cost = GetCost();
  if (IsMoneyNA(unit) || IsMoneyNA(cost) || unit == 0.0) return 1.0;
  return (unit - cost) / unit;
}

long long CQuoteEntry::GetListUpdated() {
  CPriceObject* product = GetObject();
  return product ? product->GetUpdated() : 0;
}

// Compares the line's prices with the list's and redraws the line when the answer changes. A line
// without a source document has no list to differ from and counts as the same.
void CQuoteEntry::CheckCurrentRetail() {
  bool same = true;
  if (HasASourceDocument()) {
    const long own = GetPriceTypeID();
    double v = GetListValue(own);
    if (!IsMoneyNA(v)) {
      // The last known list value is remembered, so the comparison still works when the list
      // cannot give one.
      listValueAtPriceType = v;
    } else {
      v = listValueAtPriceType;
    }
    same = v == GetRetail(own);
    CSalesTaxGroup* group = GetSalesTaxGroup();
    const long based = group ? group->GetBasedPriceType(own) : own;
    // When taxes are based on another price type, that type's price must match the list as well;
    // otherwise the tax could be out of date behind a matching price.
    if (based != own) {
      const double w = GetListValue(based);
      if (!IsMoneyNA(w)) listValueAtTaxBase = w;
      if (same) same = listValueAtTaxBase == GetRetail(based);
    } else {
      listValueAtTaxBase = listValueAtPriceType;
    }
  }
  // Leaving here when nothing changed spares the pane a needless redraw.
  if (same == bool(samePriceAsList)) return;
  samePriceAsList = same;
  if (CCatObjPane* shown = GetPane()) shown->ForceNextChanged();
}

void CQuoteEntry::UpdateRetail() {
  if (GetObject()) {
    SetListUpdated(GetListUpdated());
    const long own = GetPriceTypeID();
    const double v = GetListValue(own);
    // An unavailable list value leaves the line's retail alone. The check below runs either way,
    // so the flag is renewed even when no product is found.
    if (!IsMoneyNA(v)) {
      SetListQtyDiscount(GetListValueQtyDiscount());
      FillRetailList();
      SetRetail(v, own);
    }
  }
  CheckCurrentRetail();
}

bool CQuoteEntry::CheckIfNewQtyChangesRetail(double qty) {
  const long own = GetPriceTypeID();
  // Read before SetQty, because the list value can depend on the quantity. If the list asks 10
  // each, or 9 from ten pieces on, going from 5 to 10 gives 10 and then 9, so the retail is
  // updated and true answered. The new quantity stays set even when the answer is false.
  const double before = GetListValue(own);
  if (GetQty() == qty) return false;
  SetQty(qty);
  const double after = GetListValue(own);
  if (after == before || (IsMoneyNA(after) && IsMoneyNA(before))) return false;
  UpdateRetail();
  return true;
}

// Asking also refreshes the member from the product, unless the line keeps its own tax and
// account. When no product is found, the last code is answered.
CString CQuoteEntry::GetAccountCode() {
  if (!GetStoredTaxAcct() && GetObject()) accountCode = GetListAccountCode();
  return accountCode;
}

CString CQuoteEntry::GetListAccountCode() {
  CPriceObject* product = GetObject();
  return product ? product->GetAccountCode(GetPriceTypeID()) : CString();
}

CString CQuoteEntry::GetTaxCodes() {
  CSalesTaxGroupEnsam* group = GetMySalesTaxGroup();
  return group ? group->GetTaxCodes() : CString();
}

// A stored cost goes before everything else, even when the product is at hand. Not available means
// that the product cannot be found or has no cost itself.
double CQuoteEntry::GetCost() {
  if (hasStoredCost) return storedCost;
  // A line typed in has no cost to miss; a line made from a product costs
  // what the product costs now, in the currency of the line's price type.
  if (!HasASourceDocument()) return 0.0;
  CPriceObject* product = GetObject();
  if (!product) return MONEY_VALUE_NA;
  const double cost = product->GetCost();
  if (IsMoneyNA(cost)) return cost;
  // A product outside a list (a copy being edited, one a list let go of)
  // has no price types, and asking it for its list fails: its cost stays
  // in local money.
  const bool inList = dynamic_cast<CPriceList*>(product->GetContainerDocument()) != nullptr;
  CExchangeRate* currency = inList ? product->GetCurrency(GetPriceTypeID()) : nullptr;
  return currency ? currency->ConvertToForeign(cost) : cost;
}

CString CQuoteEntry::GetCurrencyCode() {
  for (const StoredPrice& price : storedPrices) {
    if (price.priceTypeID != GetPriceTypeID() || price.symbol[0] == 0) continue;
    std::string code;
    // The symbol is a fixed array, so its zero bytes are left out of the text.
    for (unsigned char c : price.symbol)
      if (c != 0) code += char(c);
    return CString(code.c_str());
  }
  return CString();
}

// Looks only at a product already linked and never opens the list, unlike GetObject. A line not
// yet linked gives an empty text.
CString CQuoteEntry::GetSupplierText() {
  CDBEventObj* source = GetSourceProduct();
  if (!source || source->GetBlockStart() != kTagPriceObject) return CString();
  auto* product = dynamic_cast<CPriceObject*>(source);
  return product ? product->GetSupplierDrawString() : CString();
}

// ---- The line's product

CPriceList* CQuoteEntry::GetListDocument() {
  return HasASourceDocument() ? OpenPriceListOf(sourceFile) : nullptr;
}

// A linked product is answered at once, without opening the list or comparing codes. Otherwise the
// line's product code is looked up in its source list, and a product marked deleted there counts
// as not found.
CPriceObject* CQuoteEntry::GetObject() {
  if (CDBEventObj* linked = GetSourceProduct()) return dynamic_cast<CPriceObject*>(linked);
  CPriceList* list = GetListDocument();
  CPriceObject* product = list ? list->FindByCode(GetProdCode()) : nullptr;
  if (!product || product->GetResState(kResStateDeleted)) return nullptr;
  // The link spares later calls the list and the search, and many of this class's methods come
  // through here.
  SetSourceProduct(product);
  return product;
}

CString CQuoteEntry::GetListSuggestions() {
  CPriceObject* product = GetObject();
  return product ? product->GetSuggestions() : CString();
}

// Takes over the product's prices, taxes and retail, the last two for the price type the line has
// at this moment. A caller that changes the type afterwards has to set the retail again.
void CQuoteEntry::UpdateFromProduct(CPriceObject* product) {
  if (!product) return;
  std::vector<StoredPrice> items;
  if (CPricePrefs* prefs = OfficePricePrefs()) {
    CObjectList* types = prefs->GetPriceTypes();
    for (long i = 1; i <= types->GetNumItems(); ++i) {
      StoredPrice item;
      item.priceTypeID = static_cast<CPriceType*>(types->NthItem(i))->GetID();
      item.retail = product->GetRetail(item.priceTypeID);
      items.push_back(item);
    }
  }
  // Replaces the whole set with one price per office price type; without price preferences the set
  // is empty.
  SetStoredPrices(&items);
  // A line that keeps taxes of its own (a tax-exempt or quoted-tax
  // customer's) keeps them.
  if (!GetStoredTaxAcct()) {
    // A product with no tax group for this type leaves the line's taxes as they were.
    if (CSalesTaxGroupPtrs* refs = product->GetSalesTaxGroup(GetPriceTypeID()))
      SetSalesTaxGroup(new CSalesTaxGroupEnsam(*refs, !IsInvoiceLine()));
  }
  SetRetail(product->GetRetail(GetPriceTypeID()), GetPriceTypeID());
}
