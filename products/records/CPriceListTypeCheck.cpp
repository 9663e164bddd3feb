// Keeping a price list's per-price-type settings in step with the office's
// price types, every time a list is made or opened: old single-setting
// files renumbered, settings matched to the office's types by id and then
// by name, duplicates dropped, settings of types the office lacks dropped
// or made office types, the default product settings rebuilt, unknown
// currencies settled and the settings put in the office's order.

#include <cstring>
#include <string>

#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "documents/shared/MultiUserDocFile.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/PriceList_p.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/find/MatchTests.h"
#include "util/text/NumberText.h"
#include "util/services/StandardDialogService.h"

namespace price_list_type_check {

// Messages of list 2060.
constexpr short kMissingTypeItem = 16;
constexpr short kInvalidTaxesItem = 19;
constexpr short kUnknownCurrencyItem = 26;
// The name of the office's properties file: list 2022, item 3.
constexpr short kOfficeFileNamesList = 2022;
constexpr short kPropsFileNameItem = 3;
// The question's buttons (button-title list): drop the setting, add the
// type to the office, cancel.
constexpr short kDropSettingButton = 32;
constexpr short kMakeTypeButton = 45;
constexpr short kCancelButton = 2;

// The names a file of the office's example lists has, in either language.
bool IsExampleFile(const CString& name) {
  return CompareCStrings(name, "Example", true) == 0 || CompareCStrings(name, "Exempel", true) == 0;
}

CDBEventObj* ListSettingAt(CObjectList* settings, long i) { return static_cast<CDBEventObj*>(settings->NthItem(i)); }

CPriceType* OfficeTypeByID(CObjectList* types, long id) {
  for (long i = 1; i <= types->GetNumItems(); ++i)
    if (static_cast<CPriceType*>(types->NthItem(i))->GetID() == id) return static_cast<CPriceType*>(types->NthItem(i));
  return nullptr;
}

CPriceType* OfficeTypeByName(CObjectList* types, const char* name) {
  for (long i = 1; i <= types->GetNumItems(); ++i)
    if (CPriceList_MatchName(types->NthItem(i), name)) return static_cast<CPriceType*>(types->NthItem(i));
  return nullptr;
}

// Whether the user keeps an unknown currency code (adding the currency to
// the office); asked through the standard confirmation.
bool AskAddCurrency(const CString& code) {
  Str255 text = {};
  multidoc::ListMessage(price_list::kPriceListMessages, kUnknownCurrencyItem, static_cast<const char*>(code))
      .GetPStr(text);
  CStandardDialogService* dialogs = StandardDialogService();
  return dialogs ? dialogs->ConfirmDialog(text, 0, 0, 0) : ConfirmDialog(text, 0, 0, 0);
}

void AlertInvalidTaxes() {
  Str255 text = {};
  multidoc::ListMessage(price_list::kPriceListMessages, kInvalidTaxesItem).GetPStr(text);
  if (CStandardDialogService* dialogs = StandardDialogService()) dialogs->AlertDialog(text);
  else AlertDialog(text);
}

}  // namespace price_list_type_check

using namespace price_list_type_check;
using namespace price_list;

// ---- One setting, product or group.

bool CPriceList_MatchName(CDBObject* setting, const char* name) {
  auto* named = dynamic_cast<CDBEventObj*>(setting);
  return named && name && std::strcmp(named->GetName(), name) == 0;
}

bool CPriceList_ProdChangeSettingID(CPriceObject* product, long oldID, long newID) {
  if (!product->HasProdTypeSettings()) return false;
  auto* setting = static_cast<CDBEventObj*>(product->GetProdTypeSettings()->FindObjectByID(oldID));
  if (!setting) return false;
  setting->SetElementID(newID);
  product->SetResState(kResStateChanged, true);
  return true;
}

bool CPriceList_GroupChangeSettingID(CProdGroup* group, long oldID, long newID) {
  CPrGroupTypeSetting* setting = group->GetMySettingByID(oldID);
  if (!setting) return false;
  setting->SetElementID(newID);
  group->SetResState(kResStateChanged, true);
  return true;
}

bool CPriceList_ProdDropSettingID(CPriceObject* product, long id) {
  if (!product->HasProdTypeSettings()) return false;
  CObjectList* settings = product->GetProdTypeSettings();
  CDBObject* setting = settings->FindObjectByID(id);
  if (!setting) return false;
  settings->DisposeItem(settings->Offset(setting) + 1);
  product->SetResState(kResStateChanged, true);
  return true;
}

bool CPriceList_GroupDropSettingID(CProdGroup* group, long id) {
  if (!group->HasPrGroupTypeSettings()) return false;
  CObjectList* settings = group->GetPrGroupTypeSettings();
  CPrGroupTypeSetting* setting = group->GetMySettingByID(id);
  if (!setting) return false;
  settings->DisposeItem(settings->Offset(setting) + 1);
  group->SetResState(kResStateChanged, true);
  return true;
}

void CPriceList::ChangeSettingIDs(long oldID, long newID) {
  products->DoForEach([&](CDBObject* o) { CPriceList_ProdChangeSettingID(static_cast<CPriceObject*>(o), oldID, newID); });
  groups->DoForEach([&](CDBObject* o) { CPriceList_GroupChangeSettingID(static_cast<CProdGroup*>(o), oldID, newID); });
}

long CPriceList::AskAboutMissingType(ConstStringPtr message) {
  const signed char again = multidoc::LetGoForQuestion(this);
  long answer = cmdCancel;
  try {
    answer = Choose2Dialog(message, kDropSettingButton, kMakeTypeButton, kCancelButton);
  } catch (const CException&) {
    multidoc::TakeBackAfterQuestion(this, again);
    throw;
  }
  multidoc::TakeBackAfterQuestion(this, again);
  return answer;
}

// ---- The check.

bool CPriceList::CheckTypeSettings() {
  tableSuspended = true;
  if (listWindow) listWindow->HoldTableRedraw(true, false);
  bool asked = false;
  bool valid = true;
  bool officeChanged = false;
  CPropsDoc* props = PriceListOfficeProps();
  CPricePrefs* prefs = OfficePricePrefs();
  CObjectList* types = prefs ? prefs->GetPriceTypes() : nullptr;
  if (types && types->IsEmpty()) types = nullptr;

  const auto changed = [this] {
    defsChanged = true;
    SetChanged(true);
  };
  const auto bringForward = [this] {
    if (listWindow) listWindow->BringForward();
  };
  // The office gains a price type for the setting, when the user may change
  // the office's price settings.
  const auto makeOfficeType = [&](CDBEventObj* setting) {
    long id = setting->GetDBElementID();
    if (id >= -1 && id <= 1) {
      // Never a stored type's id: the type gets one of its own, and so do
      // the settings that name it.
      const long fresh = prefs->NewPriceTypeID(setting->GetName());
      ChangeSettingIDs(id, fresh);
      setting->SetElementID(fresh);
      id = fresh;
      changed();
    }
    prefs->AddPriceType(setting->GetName(), id);
    prefs->SetResState(kResStateChanged, true);
    if (props) props->SetChanged(true);
    officeChanged = true;
  };
  const auto mayChangeOffice = [&](bool report) {
    return !props || props->Privileges()->CanChange(kPriceSettingsFunction, report);
  };
  // An unknown currency code is added to the office or emptied, as the
  // user answers.
  const auto checkCurrency = [&](CString& code) {
    if (!props || props->ContainsCurrencyCode(code)) return;
    asked = true;
    if (AskAddCurrency(code)) {
      props->GetCurrencyByCode(code);
      officeChanged = true;
    } else {
      code = CString();
    }
    changed();
  };

  try {
    defProdSettings->DisposeItems();

    // Files of the single-setting versions stored the one setting of every
    // product and group as price type 0, which is the office's first type.
    // Any record still holding one is renumbered, whatever the file's
    // header says: a program stopped while it wrote the renumbered records
    // leaves a file whose header is current and whose records are not all.
    if (types) {
      const long first = static_cast<CPriceType*>(types->NthItem(1))->GetID();
      bool renumbered = false;
      products->DoForEach([&](CDBObject* o) {
        renumbered = CPriceList_ProdChangeSettingID(static_cast<CPriceObject*>(o), 0, first) || renumbered;
      });
      groups->DoForEach([&](CDBObject* o) {
        renumbered = CPriceList_GroupChangeSettingID(static_cast<CProdGroup*>(o), 0, first) || renumbered;
      });
      // Written at once, record by record through the file's own saves, so
      // that every program meets the settings under their new id; a user
      // who may not change the file leaves it as it is.
      if (renumbered && GetFile() && MayWriteWhenOpening() && CanChangeFile(kPriceListFunction, false)) {
        bool saved = false;
        try {
          saved = SaveAllLists() && SaveExtras();
        } catch (const CException&) {
          saved = false;
        }
        // What could not be written goes with the next save.
        if (!saved) SetChanged(true);
      }
    }

    if (types) {
      // One setting per office type: by id, else by the type's exact name
      // (a type the office renumbered), else a new one.
      for (long t = 1; t <= types->GetNumItems(); ++t) {
        auto* type = static_cast<CPriceType*>(types->NthItem(t));
        CDBEventObj* match = nullptr;
        for (long i = 1; i <= typeSettings->GetNumItems() && !match; ++i)
          if (ListSettingAt(typeSettings.get(), i)->GetDBElementID() == type->GetID()) match = ListSettingAt(typeSettings.get(), i);
        if (!match) {
          // Only a setting no office type claims by its id.
          for (long i = 1; i <= typeSettings->GetNumItems() && !match; ++i) {
            CDBEventObj* setting = ListSettingAt(typeSettings.get(), i);
            if (OfficeTypeByID(types, setting->GetDBElementID())) continue;
            if (CPriceList_MatchName(setting, type->GetName())) match = setting;
          }
          if (!match) {
            match = new CPrListTypeSetting(*type);
            typeSettings->Append(match);
          }
          changed();
        }
        match->SetName(type->GetName());
      }

      // From the last setting to the first: duplicates, then settings of
      // types the office lacks.
      for (long i = typeSettings->GetNumItems(); i >= 1; --i) {
        CDBEventObj* setting = ListSettingAt(typeSettings.get(), i);
        const long id = setting->GetDBElementID();
        bool duplicate = false;
        for (long j = 1; j < i && !duplicate; ++j) duplicate = ListSettingAt(typeSettings.get(), j)->GetDBElementID() == id;
        if (duplicate) {
          // A leftover of a merge: the first of the id stays.
          typeSettings->DisposeItem(i);
          changed();
          continue;
        }
        if (OfficeTypeByID(types, id)) continue;
        if (CPriceType* named = OfficeTypeByName(types, setting->GetName())) {
          ChangeSettingIDs(id, named->GetID());
          setting->SetElementID(named->GetID());
          changed();
          continue;
        }
        if (IsExampleFile(GetFileName()) && mayChangeOffice(false)) {
          makeOfficeType(setting);
          continue;
        }
        bringForward();
        asked = true;
        Str255 text = {};
        multidoc::ListMessage(kPriceListMessages, kMissingTypeItem, static_cast<const char*>(setting->GetName()),
                              static_cast<const char*>(GetIndCString(kOfficeFileNamesList, kPropsFileNameItem)))
            .GetPStr(text);
        const long answer = AskAboutMissingType(text);
        if (answer == cmdChoose2Other) {
          products->DoForEach([id](CDBObject* o) { CPriceList_ProdDropSettingID(static_cast<CPriceObject*>(o), id); });
          groups->DoForEach([id](CDBObject* o) { CPriceList_GroupDropSettingID(static_cast<CProdGroup*>(o), id); });
          typeSettings->DisposeItem(i);
          changed();
        } else if (answer == cmdChoose2First) {
          // Changing the office's price types is the price settings' right.
          if (!mayChangeOffice(true)) Failure(kFailCancelled, 0);
          makeOfficeType(setting);
        } else {
          Failure(kFailCancelled, 0);
        }
      }
    }

    // Every setting's default product setting; unknown currencies settled.
    for (long i = 1; i <= typeSettings->GetNumItems(); ++i) {
      auto* setting = static_cast<CPrListTypeSetting*>(typeSettings->NthItem(i));
      defProdSettings->Append(new CProdTypeSetting(*setting));
      checkCurrency(setting->GetCurrencyCode());
    }

    if (types) {
      // The office's order; the first setting charging a tax the office no
      // longer has is told once.
      for (long t = 1; t <= types->GetNumItems(); ++t) {
        CDBObject* setting = typeSettings->FindObjectByID(static_cast<CPriceType*>(types->NthItem(t))->GetID());
        if (!setting) continue;
        typeSettings->MoveToIndex(setting, typeSettings->GetNumItems());
        CSalesTaxGroupPtrs* taxes = static_cast<CPrListTypeSetting*>(setting)->GetTaxes();
        if (valid && taxes && !taxes->HasValidPtrs()) {
          valid = false;
          bringForward();
          asked = true;
          AlertInvalidTaxes();
        }
      }
      // The default product settings follow the same order.
      for (long i = 1; i <= typeSettings->GetNumItems(); ++i)
        if (CDBObject* def = defProdSettings->FindObjectByID(ListSettingAt(typeSettings.get(), i)->GetDBElementID()))
          defProdSettings->MoveToIndex(def, i);
    }

    if (typeSettings->GetNumItems() > 0 && !typeSettings->FindObjectByID(currentPriceID))
      currentPriceID = ListSettingAt(typeSettings.get(), 1)->GetDBElementID();

    checkCurrency(costCurrencyCode);
  } catch (const CException&) {
    tableSuspended = false;
    if (listWindow) listWindow->HoldTableRedraw(false, asked);
    if (officeChanged && props) (void)props->SavePricePrefs();
    throw;
  }
  // The office's new types and currencies go into its file at once, under
  // its lock, so that the other programs of the office meet them.
  if (officeChanged && props) (void)props->SavePricePrefs();
  tableSuspended = false;
  if (listWindow) listWindow->HoldTableRedraw(false, asked);
  return valid;
}
