// A product's price list and its settings per price type: its own, else the
// list's defaults; and which own settings say nothing the list does not.

#include <cstring>
#include <memory>

#include "framework/core/Failures.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "store/recordfile/RecordStatus.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

[[noreturn]] void FailNoOwnSetting() {
  Failure(kErrNoOwnTypeSetting, SpecifyMsg(kStoreMessageList, kErrNoOwnTypeSetting));
}

}  // namespace

// A missing container and one that is not a price list both end in the failure, so callers may use
// the result without a null check.
CPriceList* CPriceObject::GetPriceList() {
  auto* list = dynamic_cast<CPriceList*>(GetContainerDocument());
  if (!list) Failure(kErrNotInPriceList, SpecifyMsg(kScriptingErrorsList, kErrNotInPriceList));
  return list;
}

void CPriceObject::SetPriceList(CPriceList* list) { SetContainerDocument(list); }

// Types 0 and 1 are resolved by the price list first, because settings are stored under real ids;
// for these two the product must therefore be in a list. With `fail` false a missing setting gives
// null, which GetSettingByID relies on.
CProdTypeSetting* CPriceObject::GetMySettingByID(long type, bool fail) {
  if (type == 0 || type == 1) type = GetPriceList()->ResolvePriceID(type);
  if (HasProdTypeSettings()) {
    CObjectList* settings = GetProdTypeSettings();
    for (long i = 1; i <= settings->GetNumItems(); ++i) {
      auto* setting = static_cast<CProdTypeSetting*>(settings->NthItem(i));
      if (setting->GetID() == type) return setting;
    }
  }
  if (fail) FailNoOwnSetting();
  return nullptr;
}

// The result may be the list's default, shared with other products, so it is for reading.
CProdTypeSetting* CPriceObject::GetSettingByID(long type) {
  if (CProdTypeSetting* own = GetMySettingByID(type, false)) return own;
  return GetPriceList()->GetDefProdsTypeSetting(type);
}

// The setters ask with `fail` true: a product without its own setting raises a failure, and the
// list's default is never changed through a product.
void CPriceObject::SetMargin(double margin, long type) { GetMySettingByID(type, true)->SetMargin(margin); }

void CPriceObject::SetRetailMode(short mode, long type) { GetMySettingByID(type, true)->SetRetailMode(mode); }

void CPriceObject::SetFixedSell(double amount, long type) { GetMySettingByID(type, true)->SetFixedSell(amount); }

void CPriceObject::SetAccountCode(const CString& code, long type) {
  GetMySettingByID(type, true)->SetAccountCode(code);
}

void CPriceObject::SetSalesTaxGroup(CSalesTaxGroupPtrs* group, long type) {
  // Owns the group while the lookup can still fail, so a failure frees it; the caller gives the
  // group up either way.
  std::unique_ptr<CSalesTaxGroupPtrs> taken(group);
  GetMySettingByID(type, true)->SetTaxes(taken.release());
}

void CPriceObject::CompactSettings() {
  if (!HasProdTypeSettings()) return;
  CPriceList* list = GetPriceList();
  CObjectList* settings = GetProdTypeSettings();
  // Goes backwards because deleting an item moves the later ones down: removing item 3 leaves
  // items 1 and 2 where the loop expects them.
  for (long i = settings->GetNumItems(); i >= 1; --i) {
    auto* setting = static_cast<CProdTypeSetting*>(settings->NthItem(i));
    if (!setting->SameAsPriceLists(list, GetGroupID())) continue;
    // Only takes the setting out of the list; the object is freed separately.
    settings->DeleteItem(i);
    delete setting;
  }
}

bool CProdTypeSetting::SameAsPriceLists(CPriceList* list, long groupID) {
  CProdTypeSetting* defaults = list ? list->GetDefProdsTypeSetting(GetID()) : nullptr;
  if (!defaults) return false;
  if (retailMode != defaults->GetRetailMode()) return false;
  if (std::strcmp(accountCode, defaults->GetAccountCode()) != 0) return false;
  // Only the values the mode uses count. With a fixed sell price equal to the list's, a differing
  // margin does not keep the setting.
  switch (retailMode) {
    case kRetailFixedSell:
      if (fixedSell != defaults->GetFixedSell()) return false;
      break;
    case kRetailOwnMargin:
      if (margin != defaults->GetMargin() || basedOnType != defaults->GetBasedOnType()) return false;
      break;
    case kRetailListMargin:
      if (basedOnType != defaults->GetBasedOnType()) return false;
      break;
    default: break;
  }
  if (!taxes) return true;
  // Own taxes say nothing new when they are what the product would charge
  // anyway: its group's own taxes for the type, else the list's.
  CSalesTaxGroupPtrs* inherited = nullptr;
  if (CProdGroup* group = list->GetProdGroup(groupID))
    if (CPrGroupTypeSetting* groupSetting = group->GetMySettingByID(GetID())) inherited = groupSetting->GetTaxes();
  if (!inherited)
    if (CPrListTypeSetting* listSetting = list->GetPrListTypeSetting(GetID())) inherited = listSetting->GetTaxes();
  // When neither group nor list has taxes, the product's own ones do say something, and the
  // setting stays.
  return inherited && EqualSalesTaxGroup(*taxes, *inherited);
}
