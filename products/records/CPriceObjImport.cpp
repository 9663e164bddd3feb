// A product as the numbered parts of a delimited-text row: what an import
// reads into it and what an export writes from it.

#include "products/records/CPriceObjImport.h"

#include <algorithm>
#include <string_view>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "prefs/CUserPrefs.h"
#include "prefs/ExportTexts.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CStockEvent.h"
#include "util/text/NumberText.h"

long gProdImportPriceTypeID = 0;
long gPriceListExportType = 0;

namespace prod_import {

// Only a user of the full level sees costs and margins.
constexpr short kFullUserLevel = 2;

// The code, the name and the group's name are names: at most 255 bytes.
constexpr std::size_t kNameBytes = 255;

// The most bytes a part's text may hold; 0 for a part without a limit.
std::size_t PartLimit(short part) {
  switch (part) {
    case kProdPartCode:
    case kProdPartName:
    case kProdPartGroup: return kNameBytes;
    default: return 0;
  }
}

// The locale's reading of a number or an amount; false when the text is
// none. Without a locale (conversions) the plain form is read.
bool ParseNumber(const CString& text, double* number) {
  if (CLocale* locale = CLocale::Current()) return locale->String2Double(text, number) == 0;
  return MyString2Double(text, number);
}

double ParseMoney(const CString& text) {
  double amount = 0;
  if (CLocale* locale = CLocale::Current()) return locale->String2Money(text, &amount) == 0 ? amount : MONEY_VALUE_NA;
  return MyString2Double(text, &amount) ? amount : MONEY_VALUE_NA;
}

CString Text(const char* text) { return CString(text ? text : ""); }

}  // namespace prod_import

using namespace prod_import;

// Without a properties document (conversions, tests) nothing is refused.
bool MaySeeCostsAndMargins() {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  if (props && !props->Privileges()->CanSee(kPriceMarginsFunction, false)) return false;
  return !gUserPrefs || gUserPrefs->GetUserLevel() == kFullUserLevel;
}

CPriceObjImport::CPriceObjImport(const CPriceObjImport& other)
    : CPriceObject(other),
      groupName(other.groupName),
      taxCodes(other.taxCodes),
      stockUnread(other.stockUnread),
      cutParts(other.cutParts) {}

CPriceObjImport::CPriceObjImport(const CPriceObject& product, const CString& group)
    : CPriceObject(product), groupName(group) {}

void* CPriceObjImport::GetBasedOn(short classId) {
  if (classId == kClassCPriceObjImport) return this;
  return CPriceObject::GetBasedOn(classId);
}

void CPriceObjImport::ImportPart(short part, CString& text) {
  const std::size_t limit = PartLimit(part);
  if (limit == 0 || std::size_t(text.length()) <= limit) return ImportText(part, text);
  const std::string_view whole(text, std::size_t(text.length()));
  CString cut;
  cut.SetStr(whole.data(), long(plat::Utf8CutLength(whole, limit)));
  if (std::find(cutParts.begin(), cutParts.end(), part) == cutParts.end()) cutParts.push_back(part);
  ImportText(part, cut);
}

void CPriceObjImport::ImportText(short part, CString& text) {
  switch (part) {
    case kProdPartCode: return SetProdCode(text);
    case kProdPartName: return SetName(text);
    case kProdPartCost: return SetCost(ParseMoney(text));
    case kProdPartFixedSell: {
      CProdTypeSetting* setting = GetMySettingByID(gProdImportPriceTypeID, true);
      setting->SetFixedSell(ParseMoney(text));
      setting->SetRetailMode(kRetailFixedSell);
      return;
    }
    case kProdPartMargin: {
      CProdTypeSetting* setting = GetMySettingByID(gProdImportPriceTypeID, true);
      double percent = 0;
      setting->SetMargin(ParseNumber(text, &percent) ? percent / 100.0 : MONEY_VALUE_NA);
      setting->SetRetailMode(kRetailOwnMargin);
      return;
    }
    case kProdPartSupplier:
      // The text names the supplier now; links to contacts would contradict it.
      SetSupplier(text);
      GetSupplierList()->DisposeItems();
      return;
    case kProdPartGroup: groupName = text; return;
    case kProdPartSpec: return SetSpec(text);
    case kProdPartStock: {
      double level = 0;
      stockUnread = !ParseNumber(text, &level);
      if (stockUnread) return;
      const double difference = level - GetStockLevel();
      if (difference != 0) AddStockAdjustment(kStockKindImport, CString(""), difference, 0, true);
      return;
    }
    case kProdPartReorder: {
      double level = 0;
      if (ParseNumber(text, &level)) SetReorderStockLevel(level);
      return;
    }
    case kProdPartSupplierCode: return SetSupplierProdCode(text);
    case kProdPartPurchaseDesc: return SetPurchaseDescription(text);
    case kProdPartUnit: return SetUnit(text);
    case kProdPartTaxCodes: taxCodes = text; return;
    default: return;
  }
}

CString CPriceObjImport::ExportPart(short part) {
  const long type = gPriceListExportType;
  switch (part) {
    case kProdPartCode: return GetProdCode();
    case kProdPartName: return GetName();
    // The cost as stored, in the list's cost currency: the import reads it so.
    case kProdPartCost:
      return MaySeeCostsAndMargins() ? Text(MakeExportMoneyString(GetForeignCost())) : CString("");
    case kProdPartFixedSell: return Text(MakeExportMoneyString(GetRetail(type)));
    case kProdPartMargin:
      return MaySeeCostsAndMargins() ? Text(MakeExportPercentageString(GetModesMargin(type))) : CString("");
    case kProdPartSupplier: return GetSupplierDrawString();
    case kProdPartGroup: return groupName;
    case kProdPartSpec: return GetSpec();
    case kProdPartAccount: return GetAccountCode(type);
    case kProdPartStock: return Text(MakeExportNumberString(GetStockLevel()));
    case kProdPartReorder: return Text(MakeExportMoneyString(GetReorderStockLevel()));
    case kProdPartSupplierCode: return GetSupplierProdCode();
    case kProdPartPurchaseDesc: return GetPurchaseDescription();
    case kProdPartUnit: return GetUnit();
    case kProdPartTaxCodes: return GetTaxCodes(type);
    case kProdPartTax: return Text(MakeExportMoneyString(RoundMoney(GetGSTValue(type))));
    case kProdPartAfterTax: return Text(MakeExportMoneyString(GetAfterGSTValue(type)));
    default: return CPriceObject::ExportPart(part);
  }
}
