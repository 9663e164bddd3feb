#include "products/records/CProdGroup.h"

#include <string>

#include "platform/resources/Resources.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceBreaks.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/stream/CDBStream.h"

namespace {

// Stream versions at which the group's layout changed.
constexpr long kGroupObjectFormFrom = 35;  // older records carry the element id in their header
constexpr long kGroupOldTaxesFrom = 41;    // 41-47: taxes beside the old margin and account code
constexpr long kGroupSettingsFrom = 48;    // type settings instead of the old fields
constexpr long kGroupBreaksFrom = 71;

CObjectList* NewSettingsList() {
  auto* list = new CObjectList(true, false, false, false);
  list->SetMasterProc(CProdGroup_pGrpTypeSettings);
  return list;
}

}  // namespace

CProdGroup::CProdGroup() : CDBResObject(kTagProdGroup, kClassProdGroup, kRecProdGroup, false, true) {}

CProdGroup::CProdGroup(const CString& groupName) : CProdGroup() { SetName(groupName); }

CProdGroup::CProdGroup(const CProdGroup& other)
    : CDBResObject(other),
      iconID(other.iconID),
      priceBreaks(other.priceBreaks ? other.priceBreaks->Copy() : nullptr),
      settings(other.settings ? other.settings->Copy() : nullptr) {}

CProdGroup::~CProdGroup() = default;

// ---- Stored form

void CProdGroup::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreLong(iconID);
  stream->StoreBoolean(settings != nullptr);
  if (settings) settings->StoreDB(stream);
  stream->StoreBoolean(priceBreaks != nullptr);
  if (priceBreaks) priceBreaks->StoreDB(stream);
}

void CProdGroup::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  const long version = stream->GetVersionNum();
  // Everything is read before any of it is taken, so a record that ends
  // early leaves the group's icon, settings and breaks as they were.
  long readIcon = 0;
  stream->LoadLong(&readIcon);
  std::unique_ptr<CPrGroupTypeSetting> oldSetting;
  std::unique_ptr<CObjectList> readSettings;
  if (version < kGroupSettingsFrom) {
    oldSetting = std::make_unique<CPrGroupTypeSetting>();
    oldSetting->SetElementID(0);
    double margin = 1.0;
    CString accountCode;
    stream->LoadDouble(&margin);
    stream->LoadCString(accountCode);
    oldSetting->SetMargin(margin);
    oldSetting->SetAccountCode(accountCode);
    if (version >= kGroupOldTaxesFrom && stream->LoadBoolean()) {
      auto taxes = std::make_unique<CSalesTaxGroupPtrs>();
      taxes->LoadDB(stream);
      oldSetting->SetTaxes(taxes.release());
    }
  } else if (stream->LoadBoolean()) {
    readSettings.reset(NewSettingsList());
    readSettings->LoadDB(stream);
  }
  std::unique_ptr<CPriceBreaks> readBreaks;
  if (version >= kGroupBreaksFrom && stream->LoadBoolean()) {
    readBreaks = std::make_unique<CPriceBreaks>();
    readBreaks->LoadDB(stream);
  }

  iconID = readIcon;
  if (oldSetting) {
    GetPrGroupTypeSettings()->Append(oldSetting.release());
  } else {
    settings = std::move(readSettings);
  }
  if (version >= kGroupBreaksFrom) priceBreaks = std::move(readBreaks);
  if (version < kGroupObjectFormFrom) {
    SetElementID(CDBEventObjConvertElementID);
    if (CDBEventObjConvertElementID == 0) SetName("");
  }
}

// ---- Name, breaks and settings

CString& CProdGroup::GetGroupName() {
  if (HasOwnName()) return GetName();
  std::string text;
  if (!plat::GetIndString(text, kProdGroupNamesList, kUnnamedGroupItem)) text.clear();
  defaultName = CString(text.c_str());
  return defaultName;
}

bool CProdGroup::HasOwnName() { return !GetName().IsEmpty(); }

void CProdGroup::SetPriceBreaks(CPriceBreaks* breaks) { priceBreaks.reset(breaks); }

CObjectList* CProdGroup::GetPrGroupTypeSettings() {
  if (!settings) settings.reset(NewSettingsList());
  return settings.get();
}

bool CProdGroup::HasPrGroupTypeSettings() { return settings && settings->GetNumItems() > 0; }

CPrGroupTypeSetting* CProdGroup::GetMySettingByID(long type) {
  if (!settings) return nullptr;
  for (long i = 1; i <= settings->GetNumItems(); ++i) {
    auto* setting = static_cast<CPrGroupTypeSetting*>(settings->NthItem(i));
    if (setting->GetID() == type) return setting;
  }
  return nullptr;
}

CPrGroupTypeSetting* CProdGroup::GetFirstSetting() {
  return HasPrGroupTypeSettings() ? static_cast<CPrGroupTypeSetting*>(settings->NthItem(1)) : nullptr;
}

double CProdGroup::GetMargin(long type) {
  CPrGroupTypeSetting* setting = GetMySettingByID(type);
  return setting ? setting->GetMargin() : 1.0;
}

CString CProdGroup::GetMyAccountCode(long type) {
  CPrGroupTypeSetting* setting = GetMySettingByID(type);
  return setting ? setting->GetAccountCode() : CString();
}

CSalesTaxGroupPtrs* CProdGroup::GetMySalesTaxGroup(long type) {
  CPrGroupTypeSetting* setting = GetMySettingByID(type);
  return setting ? setting->GetTaxes() : nullptr;
}

CString CProdGroup::GetTaxCodes(long type) {
  CSalesTaxGroupPtrs* taxes = GetMySalesTaxGroup(type);
  // The group's own empty text, not the locale's "no tax" of an empty group.
  if (!taxes || taxes->GetNumItems() == 0) return CString();
  return taxes->GetTaxCodes();
}

void CProdGroup::SetMargin(double margin, long type) {
  if (CPrGroupTypeSetting* setting = GetMySettingByID(type)) setting->SetMargin(margin);
}

void CProdGroup::SetAccountCode(const CString& code, long type) {
  if (CPrGroupTypeSetting* setting = GetMySettingByID(type)) setting->SetAccountCode(code);
}

void CProdGroup::SetSalesTaxGroup(CSalesTaxGroupPtrs* taxes, long type) {
  std::unique_ptr<CSalesTaxGroupPtrs> owned(taxes);
  CPrGroupTypeSetting* setting = GetMySettingByID(type);
  if (!setting) return;
  setting->SetTaxes(owned.release());
}

void CProdGroup::CompactSettings(CPriceList* list) {
  if (!settings) return;
  for (long i = settings->GetNumItems(); i >= 1; --i) {
    auto* setting = static_cast<CPrGroupTypeSetting*>(settings->NthItem(i));
    if (setting->SameAsPriceLists(list)) settings->DisposeItem(i);
  }
}

// Whether the cascade would give the same values without the setting: a
// margin of exactly 1.0 and an empty account code set nothing of the
// group's own, and values equal to the list's change nothing either. (The
// mode of the list's default product setting plays no part, so that a
// group edited without a change is left without settings.)
bool CPrGroupTypeSetting::SameAsPriceLists(CPriceList* list) {
  CPrListTypeSetting* listSetting = list ? list->GetPrListTypeSetting(GetID()) : nullptr;
  if (!listSetting) return false;
  if (margin != 1.0 && margin != listSetting->GetMargin()) return false;
  if (!accountCode.IsEmpty() && std::string(accountCode) != std::string(listSetting->GetAccountCode())) return false;
  if (!taxes) return true;
  CSalesTaxGroupPtrs* listTaxes = listSetting->GetTaxes();
  return listTaxes && EqualSalesTaxGroup(*taxes, *listTaxes);
}
