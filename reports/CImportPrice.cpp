// The product importer: its price-type popup, its rows and their checks,
// the fields a user without the rights may not import, and the hand-over
// of the accepted rows to the price list's merge.

#include "reports/CImportPrice.h"

#include <memory>

#include "app/CKeelixApp.h"
#include "documents/office/CPropsDoc.h"
#include "documents/privileges/CPropsPrivileges.h"
#include "framework/views/CScrollPane.h"
#include "products/SettingsPop.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPricePrefs.h"
#include "products/records/CPriceType.h"
#include "products/records/CPriceTypeSettings.h"
#include "reports/model/ProductImportCheck.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"

namespace import_price {

// The popup's size and font, and its gap below the table.
constexpr long kTypePopWidth = 120;
constexpr long kTypePopHeight = 15;
constexpr short kTypePopFont = 3;
constexpr short kTypePopSize = 9;
constexpr long kTypePopGap = 4;

// Warning of list 2060: neither retail price nor margin imported while
// the type's default margin is 0.
constexpr short kPriceMessages = 2060;
constexpr short kNoPriceWarning = 8;
// Progress message of list 2010 while the rows are merged.
constexpr short kImportingMessage = 5;

// The functions whose change right each product field needs.
constexpr long kPriceFunction = 4002;
constexpr long kSupplierFunction = 4004;
constexpr long kStockFunction = 4005;
struct FieldRight {
  short part;
  long function;
};
constexpr FieldRight kFieldRights[] = {
    {kProdPartCost, kPriceMarginsFunction},   {kProdPartMargin, kPriceMarginsFunction},
    {kProdPartFixedSell, kPriceFunction},     {kProdPartSupplier, kSupplierFunction},
    {kProdPartSupplierCode, kSupplierFunction}, {kProdPartPurchaseDesc, kSupplierFunction},
    {kProdPartStock, kStockFunction},
};

CPropsPrivileges* OfficePrivileges() {
  CPropsDoc* props = gKeelixApp ? gKeelixApp->GetPropsDoc() : nullptr;
  return props ? props->Privileges() : nullptr;
}

CObjectList* OfficePriceTypes() {
  CPricePrefs* prefs = OfficePricePrefs();
  return prefs ? prefs->GetPriceTypes() : nullptr;
}

// 1-based position of the office's price type with that id; 0 for none.
long TypePosition(long id) {
  CObjectList* types = OfficePriceTypes();
  for (long i = 1; types && i <= types->GetNumItems(); ++i)
    if (static_cast<CPriceType*>(types->NthItem(i))->GetID() == id) return i;
  return 0;
}

}  // namespace import_price

using namespace import_price;

CImportPrice::CImportPrice(CPriceList* list, CScrollPane* pane, CDirector* window)
    : CImport(pane, window, kProdImportFieldNames, kProdImportFieldCount, kImportKindProducts), priceList(list) {
  gProdImportPriceTypeID = priceList->GetDefaultPriceID();
  CView* enclosure = pane ? pane->GetEnclosure() : nullptr;
  if (enclosure) {
    // Under the table's right end, in the dialog's room between the table
    // and the buttons; the line switcher takes the left end.
    long paneH = 0, paneV = 0;
    pane->GetEnclPosition(&paneH, &paneV);
    LongRect frame{};
    pane->GetFrame(&frame);
    typePopup = new CBroadcastPop(kProdImportTypeMenu, enclosure, this, kTypePopWidth, kTypePopHeight,
                                  paneH + (frame.right - frame.left) - kTypePopWidth,
                                  paneV + (frame.bottom - frame.top) + kTypePopGap, true, false);
    typePopup->SetTextFont(kTypePopFont, kTypePopSize);
    DependUpon(typePopup);
    FillSettingsPop(typePopup, TypePosition(gProdImportPriceTypeID), nullptr);
  }
  FinishSetUp();
  LockRefusedFields();
}

CImportPrice::~CImportPrice() = default;

void CImportPrice::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kPopupChanged && typePopup && (provider == typePopup || provider == typePopup->GetMenu())) {
    const short item = info ? *static_cast<short*>(info) : 0;
    CObjectList* types = OfficePriceTypes();
    if (types && item >= 1 && item <= types->GetNumItems())
      gProdImportPriceTypeID = static_cast<CPriceType*>(types->NthItem(item))->GetID();
    return;
  }
  CImport::ProviderChanged(provider, reason, info);
}

void CImportPrice::GetImportData(ImportSequence* seq) { priceList->GetImportData(seq); }

void CImportPrice::SetImportData(ImportSequence* seq) { priceList->SetImportData(seq); }

CDBObject* CImportPrice::GetImportObject() {
  auto row = std::make_unique<CPriceObjImport>();
  row->SetPriceList(priceList);
  CObjectList* settings = row->GetProdTypeSettings();
  settings->DisposeItems();
  if (CProdTypeSetting* inForce = row->GetSettingByID(gProdImportPriceTypeID)) {
    std::unique_ptr<CProdTypeSetting> copy(inForce->Copy());
    copy->SetRetailMode(kRetailListMargin);
    settings->Append(copy.get());
    copy.release();
  }
  return row.release();
}

bool CImportPrice::LoadObjects() {
  LockRefusedFields();
  const ImportSequence& seq = GetSequence();
  if (seq.fieldState[kProdPartFixedSell - 1] == kImportOff && seq.fieldState[kProdPartMargin - 1] == kImportOff &&
      priceList->GetDefProdMargin(gProdImportPriceTypeID) == 0)
    AlertDialogString(kPriceMessages, kNoPriceWarning);
  return CImport::LoadObjects();
}

void CImportPrice::PrepareLoad(CObjectList* accepted, CObjectList* errors, long* blank) {
  importTime = GetLongDateTime();
  checker = std::make_unique<ProductImportCheck>(priceList, GetSequence(), gProdImportPriceTypeID, importTime);
  CImport::PrepareLoad(accepted, errors, blank);
}

bool CImportPrice::CheckImportedObject(CDBObject* record, long line, const char* lineText, CObjectList* errors,
                                       CObjectList* accepted) {
  auto* row = dynamic_cast<CPriceObjImport*>(record);
  if (!row) return false;
  if (!checker)
    checker = std::make_unique<ProductImportCheck>(priceList, GetSequence(), gProdImportPriceTypeID, importTime);
  return checker->CheckRow(row, line, lineText, errors, accepted);
}

std::vector<ImportCut> CImportPrice::GetTextsCut() { return checker ? checker->Cuts() : std::vector<ImportCut>{}; }

void CImportPrice::PerformImport(CObjectList* accepted) {
  // The products the file did not name would be offered for deletion; the
  // dialog that offers them is not built yet, so they stay as they are.
  auto notImported = std::make_unique<CObjectList>(true, false, false, false);
  CWaitStatus* previous = gWaiter;
  auto progress = std::make_unique<CProgressStatus>(kImportingMessage, 0, false, 0);
  gWaiter = progress.get();
  try {
    priceList->Import(accepted, notImported.get(), GetSequence());
  } catch (...) {
    progress.reset();
    gWaiter = previous;
    throw;
  }
  progress.reset();
  gWaiter = previous;
}

void CImportPrice::LockRefusedFields() {
  CPropsPrivileges* privileges = OfficePrivileges();
  for (const FieldRight& right : kFieldRights) {
    const short field = short(right.part - 1);
    if (privileges && !privileges->CanChange(right.function, false)) locked[field] = true;
    if (locked[field]) GetSequence().fieldState[field] = kImportOff;
  }
}

bool CImportPrice::IsFieldLocked(short field) const {
  return field >= 0 && field < kProdImportFieldCount && locked[field];
}

void CImportPrice::SetFieldValid(short f, unsigned char state) {
  if (IsFieldLocked(f)) return;
  CImport::SetFieldValid(f, state);
}

void CImportPrice::MoveHeaders(short from, short to) {
  // A drop onto a locked row would switch it on.
  if (IsFieldLocked(to) || IsFieldLocked(from)) return;
  CImport::MoveHeaders(from, to);
}
