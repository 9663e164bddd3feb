#include "products/records/CPriceTypeSettings.h"

#include <string>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "framework/core/CException.h"
#include "prefs/CNumberFormat.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "store/objects/CDBResObject.h"
#include "store/stream/CDBStream.h"

namespace {

// Stream versions that changed a list setting's stored form.
constexpr long kSettingObjectPart = 48;
constexpr long kSettingTolerances = 36;
constexpr long kSettingRoundTo = 79;
constexpr long kSettingFirstOldCurrency = 62;
constexpr long kSettingCurrencyCode = 66;

CPropsDoc* OfficeDoc() { return gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr; }

void StoreOwnTaxes(CDBStream* stream, CSalesTaxGroupPtrs* taxes) {
  stream->StoreBoolean(taxes != nullptr);
  if (taxes) taxes->StoreDB(stream);
}

void LoadOwnTaxes(CDBStream* stream, std::unique_ptr<CSalesTaxGroupPtrs>& taxes) {
  if (!stream->LoadBoolean()) {
    taxes.reset();
    return;
  }
  auto loaded = std::make_unique<CSalesTaxGroupPtrs>();
  loaded->LoadDB(stream);
  taxes = std::move(loaded);
}

// The office currency of the old currency's code, added at rate 1.0 when
// missing, takes the old rate and placement of the symbol while its own
// rate is still 1.0. A rate that could not convert anything (zero,
// negative, not a number, not available) is not taken. Answers whether `prefs` changed.
bool TakeOldRate(CPricePrefs& prefs, const PrListOldCurrency& old) {
  const std::string code = static_cast<const char*>(old.code);
  bool changed = false;
  CExchangeRate* office = prefs.FindCurrencyByCode(code.c_str());
  if (!office) {
    office = static_cast<CExchangeRate*>(prefs.AddCurrency(code.c_str()));
    changed = true;
  }
  const double rate = old.rate;
  if (office->GetRate() == 1.0 && IsUsableRate(rate)) {
    office->SetRate(rate);
    office->SetCurrencyBefore(old.symbolBefore);
    changed = true;
  }
  return changed;
}

}  // namespace

CPrListTypeSetting::CPrListTypeSetting()
    : CDBEventObj(kTagPrListTypeSetting, FourCC("nada"), false, true),
      taxes(std::make_unique<CSalesTaxGroupPtrs>()) {}

CPrListTypeSetting::CPrListTypeSetting(CPriceType& type) : CPrListTypeSetting() {
  SetName(type.GetName());
  elementID = type.GetID();
  MakeDefaultTaxGroup(taxes.get());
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

CExchangeRate* CPrListTypeSetting::GetCurrency() {
  CPropsDoc* doc = OfficeDoc();
  if (!doc || currencyCode.IsEmpty()) return nullptr;
  const bool known = doc->ContainsCurrencyCode(currencyCode);
  auto* currency = dynamic_cast<CExchangeRate*>(doc->GetCurrencyByCode(currencyCode));
  // Another user may be saving the price preferences too: the new currency
  // goes into the record as the file holds it, under the file's lock.
  if (currency && !known) doc->SavePricePrefs();
  return currency;
}

void CPrListTypeSetting::TakeOldCurrency(const PrListOldCurrency& old) {
  currencyCode = old.code;
  TakeOldCurrencyIntoOffice(old);
}

void TakeOldCurrencyIntoOffice(const PrListOldCurrency& old) {
  CPropsDoc* doc = OfficeDoc();
  CPricePrefs* live = OfficePricePrefs();
  if (!doc || !live || old.code.IsEmpty()) return;
  CPricePrefs onFile;
  onFile.AdoptFrom(*live);  // what stays when the file has no record yet
  const bool unsaved = live->GetResState(kResStateChanged);
  try {
    doc->UpdateRecord(&onFile, [&] {
      if (unsaved) live->MergeUnsavedInto(onFile);
      return TakeOldRate(onFile, old) || unsaved;
    });
  } catch (const CException&) {
    // The file is busy or cannot be written: the setting still loads and
    // the change is made in this program's copy. A currency added there
    // goes into the file with the next save of the price preferences; a
    // rate taken stays in this copy only, until the file is read again.
    if (TakeOldRate(*live, old)) {
      live->SetResState(kResStateChanged, true);
      doc->SetChanged(true);
    }
    return;
  }
  live->AdoptFrom(onFile);
  live->SetResState(kResStateChanged, false);
}

void CPrListTypeSetting::StoreDB(CDBStream* stream) {
  CDBEventObj::StoreDB(stream);
  stream->StoreLong(elementID);
  stream->StoreLong(basedOnType);
  taxes->StoreDB(stream);
  stream->StoreDouble(margin);
  stream->StoreCString(accountCode);
  stream->StoreDouble(roundUp);
  stream->StoreDouble(roundDown);
  stream->StoreDouble(roundTo);
  stream->StoreCString(currencyCode);
}

void CPrListTypeSetting::LoadDB(CDBStream* stream) {
  const long version = stream->GetVersionNum();
  if (version >= kSettingObjectPart) {
    CDBEventObj::LoadDB(stream);
    stream->LoadLong(&elementID);
    stream->LoadLong(&basedOnType);
    taxes->LoadDB(stream);
  }
  stream->LoadDouble(&margin);
  stream->LoadCString(accountCode);
  if (version >= kSettingTolerances) {
    stream->LoadDouble(&roundUp);
    stream->LoadDouble(&roundDown);
  }
  if (version >= kSettingRoundTo) stream->LoadDouble(&roundTo);
  if (version >= kSettingFirstOldCurrency && version < kSettingCurrencyCode) {
    if (stream->LoadBoolean()) {
      // The currency's form of those versions, read field by field: the
      // currency class would make a stored rate of 0 into 1.0, which this
      // setting must not give the office.
      PrListOldCurrency old;
      old.symbolBefore = stream->LoadBoolean() != 0;
      stream->LoadCString(old.code);
      stream->LoadDouble(&old.rate);
      TakeOldCurrency(old);
    }
  }
  if (version >= kSettingCurrencyCode) stream->LoadCString(currencyCode);
}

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

void CProdTypeSetting::StoreDB(CDBStream* stream) {
  CDBEventObj::StoreDB(stream);
  stream->StoreLong(elementID);
  stream->StoreLong(basedOnType);
  stream->StoreDouble(fixedSell);
  stream->StoreDouble(margin);
  stream->StoreShort(retailMode);
  stream->StoreCString(accountCode);
  StoreOwnTaxes(stream, taxes.get());
}

void CProdTypeSetting::LoadDB(CDBStream* stream) {
  CDBEventObj::LoadDB(stream);
  stream->LoadLong(&elementID);
  stream->LoadLong(&basedOnType);
  stream->LoadDouble(&fixedSell);
  stream->LoadDouble(&margin);
  stream->LoadShort(&retailMode);
  stream->LoadCString(accountCode);
  LoadOwnTaxes(stream, taxes);
}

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

void CPrGroupTypeSetting::StoreDB(CDBStream* stream) {
  CDBEventObj::StoreDB(stream);
  stream->StoreLong(elementID);
  stream->StoreDouble(margin);
  stream->StoreCString(accountCode);
  StoreOwnTaxes(stream, taxes.get());
}

void CPrGroupTypeSetting::LoadDB(CDBStream* stream) {
  CDBEventObj::LoadDB(stream);
  stream->LoadLong(&elementID);
  stream->LoadDouble(&margin);
  stream->LoadCString(accountCode);
  LoadOwnTaxes(stream, taxes);
}

long PropPTypeID2Index(long id) {
  CPricePrefs* prefs = OfficeDoc() ? OfficePricePrefs() : nullptr;
  CObjectList* types = prefs ? prefs->GetPriceTypes() : nullptr;
  if (!types) return 0;
  for (long i = 1; i <= types->GetNumItems(); ++i)
    if (static_cast<CPriceType*>(types->NthItem(i))->GetID() == id) return i;
  return 0;
}

CDBObject* CPriceList_priceTypeSettings(unsigned short tag, long) {
  return tag == kTagPrListTypeSetting ? new CPrListTypeSetting : nullptr;
}

CDBObject* CPriceObject_prodTypeSettings(unsigned short tag, long) {
  return tag == kTagProdTypeSetting ? new CProdTypeSetting : nullptr;
}

CDBObject* CProdGroup_pGrpTypeSettings(unsigned short tag, long) {
  return tag == kTagPrGroupTypeSetting ? new CPrGroupTypeSetting : nullptr;
}
