#include "products/records/CPriceTypeSettings.h"

#include "products/records/CPriceType.h"
#include "store/stream/CDBStream.h"

CPrListTypeSetting::CPrListTypeSetting()
    : CDBEventObj(kTagPrListTypeSetting, FourCC("nada"), false, true),
      taxes(std::make_unique<CSalesTaxGroupPtrs>()) {}

CPrListTypeSetting::CPrListTypeSetting(CPriceType& type) : CPrListTypeSetting() {
  SetName(type.GetName());
  elementID = type.GetID();
}

CPrListTypeSetting::CPrListTypeSetting(const CPrListTypeSetting& other)
    : CDBEventObj(other),
      margin(other.margin),
      roundUp(other.roundUp),
      roundDown(other.roundDown),
      roundTo(other.roundTo),
      accountCode(other.accountCode),
      taxes(other.taxes->Copy()),
      basedOnType(other.basedOnType),
      currencyCode(other.currencyCode) {}

CExchangeRate* CPrListTypeSetting::GetCurrency() { return nullptr; }

void CPrListTypeSetting::TakeOldCurrency(CExchangeRate&) {}

void CPrListTypeSetting::StoreDB(CDBStream* stream) { CDBEventObj::StoreDB(stream); }
void CPrListTypeSetting::LoadDB(CDBStream* stream) { CDBEventObj::LoadDB(stream); }

CProdTypeSetting::CProdTypeSetting() : CDBEventObj(kTagProdTypeSetting, FourCC("nada"), false, false) {}

CProdTypeSetting::CProdTypeSetting(CPrListTypeSetting& list) : CProdTypeSetting() {
  elementID = list.GetID();
  margin = list.GetMargin();
  accountCode = list.GetAccountCode();
  basedOnType = list.GetBasedOnType();
}

CProdTypeSetting::CProdTypeSetting(const CProdTypeSetting& other)
    : CDBEventObj(other),
      retailMode(other.retailMode),
      margin(other.margin),
      fixedSell(other.fixedSell),
      accountCode(other.accountCode),
      taxes(other.taxes ? other.taxes->Copy() : nullptr),
      basedOnType(other.basedOnType) {}

void CProdTypeSetting::StoreDB(CDBStream* stream) { CDBEventObj::StoreDB(stream); }
void CProdTypeSetting::LoadDB(CDBStream* stream) { CDBEventObj::LoadDB(stream); }

CPrGroupTypeSetting::CPrGroupTypeSetting() : CDBEventObj(kTagPrGroupTypeSetting, FourCC("nada"), false, false) {}

CPrGroupTypeSetting::CPrGroupTypeSetting(CPrListTypeSetting& list) : CPrGroupTypeSetting() {
  elementID = list.GetID();
  margin = list.GetMargin();
  accountCode = list.GetAccountCode();
  taxes.reset(list.GetTaxes()->Copy());
}

CPrGroupTypeSetting::CPrGroupTypeSetting(const CPrGroupTypeSetting& other)
    : CDBEventObj(other),
      margin(other.margin),
      accountCode(other.accountCode),
      taxes(other.taxes ? other.taxes->Copy() : nullptr) {}

void CPrGroupTypeSetting::StoreDB(CDBStream* stream) { CDBEventObj::StoreDB(stream); }
void CPrGroupTypeSetting::LoadDB(CDBStream* stream) { CDBEventObj::LoadDB(stream); }

long PropPTypeID2Index(long) { return 0; }

CDBObject* CPriceList_priceTypeSettings(unsigned short tag, long) {
  return tag == kTagPrListTypeSetting ? new CPrListTypeSetting : nullptr;
}

CDBObject* CPriceObject_prodTypeSettings(unsigned short tag, long) {
  return tag == kTagProdTypeSetting ? new CProdTypeSetting : nullptr;
}

CDBObject* CProdGroup_pGrpTypeSettings(unsigned short tag, long) {
  return tag == kTagPrGroupTypeSetting ? new CPrGroupTypeSetting : nullptr;
}
