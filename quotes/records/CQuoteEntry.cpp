#include "quotes/records/CQuoteEntry.h"

#include <memory>
#include <string>

#include "prefs/CNumberFormat.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/objects/StoreIds.h"
#include "store/stream/CDBStream.h"
#include "util/files/FileRefs.h"
#include "util/text/NumberText.h"

namespace {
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
    if (version < kVersionTaxGroup) {
      auto group = std::make_unique<CSalesTaxGroupEnsam>(!IsInvoiceLine());
      MakeDefaultTaxGroup(group.get(), 0.0);
      ownTaxes = std::move(group);
    } else {
      LoadOwnTaxGroup(stream);
    }
    if (version >= kVersionTaxBase) {
      if (stream->LoadBoolean()) {
        LoadStoredPrices(stream, version < kVersionWideStoredPrices ? 12 : 16);
      } else {
        SetStoredPrices(nullptr);
      }
    }
  }
  if (version >= kVersionQtyDiscount) stream->LoadDouble(&listQtyDiscount);
}

CDBObject* MakeQuoteEntry(unsigned short tag, long /*masterData*/) {
  return tag == kTagQuoteEntry ? new CQuoteEntry : nullptr;
}

double CQuoteEntry::GetQtyPrice(long priceType) {
  const double unit = GetRetail(priceType);
  if (IsMoneyNA(unit)) return MONEY_VALUE_NA;
  return RoundMoney(GetQty() * unit);
}

double CQuoteEntry::GetLineTotal() { return GetQtyPrice(GetPriceTypeID()); }

double CQuoteEntry::GetGSTValue(const char* code) {
  const double total = GetLineTotal();
  if (IsMoneyNA(total)) return MONEY_VALUE_NA;
  CSalesTaxGroupEnsam* group = GetMySalesTaxGroup();
  return group ? group->GetTaxValue(total, code) : 0.0;
}

CString CQuoteEntry::GetTaxCodes() {
  CSalesTaxGroupEnsam* group = GetMySalesTaxGroup();
  return group ? group->GetTaxCodes() : CString();
}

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
    for (unsigned char c : price.symbol)
      if (c != 0) code += char(c);
    return CString(code.c_str());
  }
  return CString();
}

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

CPriceObject* CQuoteEntry::GetObject() {
  if (CDBEventObj* linked = GetSourceProduct()) return dynamic_cast<CPriceObject*>(linked);
  CPriceList* list = GetListDocument();
  CPriceObject* product = list ? list->FindByCode(GetProdCode()) : nullptr;
  if (!product || product->GetResState(kResStateDeleted)) return nullptr;
  SetSourceProduct(product);
  return product;
}

CString CQuoteEntry::GetListSuggestions() {
  CPriceObject* product = GetObject();
  return product ? product->GetSuggestions() : CString();
}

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
  SetStoredPrices(&items);
  // A line that keeps taxes of its own (a tax-exempt or quoted-tax
  // customer's) keeps them.
  if (!GetStoredTaxAcct()) {
    if (CSalesTaxGroupPtrs* refs = product->GetSalesTaxGroup(GetPriceTypeID()))
      SetSalesTaxGroup(new CSalesTaxGroupEnsam(*refs, !IsInvoiceLine()));
  }
  SetRetail(product->GetRetail(GetPriceTypeID()), GetPriceTypeID());
}
