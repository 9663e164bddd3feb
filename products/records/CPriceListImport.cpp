// The price list's import and export: the merge of imported rows into the
// products by code, and the commands that run the import dialog, the
// delimited-text export and the export translators through the transfer
// the application installed.

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "framework/menus/CBartender.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "products/records/CPriceList.h"
#include "products/records/CPriceListTransfer.h"
#include "products/records/PriceList_p.h"
#include "products/records/CPriceObjImport.h"
#include "products/records/CPriceObject.h"
#include "products/records/CPriceTypeSettings.h"
#include "products/records/CProdGroup.h"
#include "products/records/CSalesTax.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "products/records/CStockEvent.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/demo/DemoState.h"
#include "util/services/StandardDialogService.h"
#include "util/text/NumberSettings.h"
#include "util/text/NumberText.h"

namespace price_list_import {

// A part switched off in the import sequence.
constexpr unsigned char kPartOff = 2;

// Texts.
constexpr short kSaveImportedText = 5;
constexpr short kSaveBeforeImportText = 23;  // of the record questions
constexpr short kSaveButton = 43;
constexpr short kAllOrSelectedText = 24;  // of the general alerts
constexpr short kAllButton = 59;
constexpr short kSelectedButton = 76;
constexpr short kWaitNotImported = 14;

CPriceListTransfer*& TransferSlot() {
  static CPriceListTransfer* transfer = nullptr;
  return transfer;
}

bool PartOn(const ImportSequence& sequence, short part) {
  return part >= 1 && part <= kSequenceFields && sequence.fieldState[part - 1] != kPartOff;
}

// Whole units of the smallest currency unit; amounts too large to scale
// are compared as they stand.
bool SameMoney(double a, double b) {
  if (IsMoneyNA(a) || IsMoneyNA(b)) return IsMoneyNA(a) == IsMoneyNA(b);
  double scale = 1;
  for (int i = 0; i < GetNumberSettings().currencyPlaces && i < 9; ++i) scale *= 10;
  const double x = a * scale;
  const double y = b * scale;
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 9e15 || std::fabs(y) > 9e15) return a == b;
  return std::llround(x) == std::llround(y);
}

// Stock levels are counts that may have fractions; sums of events carry
// the binary fractions' dust, which is no difference.
bool SameLevel(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::fmax(1.0, std::fabs(a)); }

bool SameText(const CString& a, const CString& b) { return std::strcmp(a, b) == 0; }

// The product's own setting for the type, made from the list's default
// product setting (the first when the list has none for the type).
CProdTypeSetting* OwnSetting(CPriceList* list, CPriceObject* product, long type) {
  if (CProdTypeSetting* own = product->GetMySettingByID(type, false)) return own;
  CProdTypeSetting* defaults = list->GetDefProdsTypeSetting(type);
  auto setting = std::unique_ptr<CProdTypeSetting>(defaults ? defaults->Copy() : new CProdTypeSetting);
  setting->SetElementID(type);
  product->GetProdTypeSettings()->Append(setting.get());
  return setting.release();
}

// The questions of the import command, through the service the program
// (or a test) installed.
bool Confirm(ConstStringPtr message, short okIndex) {
  if (CStandardDialogService* dialogs = StandardDialogService()) return dialogs->ConfirmDialog(message, okIndex, 0, 0);
  return ConfirmDialog(message, okIndex, 0, 0);
}

// Restores what the merge set up, on success and failure alike.
class MergeRun {
 public:
  explicit MergeRun(CPriceList* list)
      : list(list), wasPaused(list->GetChecksPaused()), heldBefore(list->FileHeld()) {}
  ~MergeRun() {
    if (!heldBefore && list->FileHeld()) {
      try {
        list->CloseSharedFile();
      } catch (const CException&) {
        // The failure that brought us here is the one to pass on.
      }
    }
    if (sorting)
      if (CPriceListWindow* window = list->GetListWindow()) window->SuspendTableSort(false);
    list->SetChecksPaused(wasPaused);
  }
  MergeRun(const MergeRun&) = delete;
  MergeRun& operator=(const MergeRun&) = delete;

  // Brings the list up to date with other users' changes.
  void HoldLatest() {
    if (!list->GetFile()) return;
    if (!list->FileHeld()) list->OpenSharedFile(3);
    list->HoldLatestOpen();
    if (!heldBefore) list->CloseSharedFile();
  }
  // The table stops sorting; the document counts as busy, so that the
  // table selects no appended row and other users' changes wait.
  void MarkBusy() {
    if (CPriceListWindow* window = list->GetListWindow()) {
      window->SuspendTableSort(true);
      sorting = true;
    }
    list->SetChecksPaused(true);
  }

 private:
  CPriceList* list;
  bool wasPaused;
  bool heldBefore;
  bool sorting = false;
};

// The rows already merged go off the row list in one pass, so that the
// list is never shifted row by row; the rest stay, in order.
void TakeMergedRows(CObjectList* rows, long merged) {
  if (merged <= 0) return;
  std::vector<CDBObject*> rest;
  for (long i = merged + 1; i <= rows->GetNumItems(); ++i) rest.push_back(rows->NthItem(i));
  std::vector<CDBObject*> done;
  for (long i = 1; i <= merged && i <= rows->GetNumItems(); ++i) done.push_back(rows->NthItem(i));
  rows->DeleteItems();
  for (CDBObject* row : done) delete row;
  for (CDBObject* row : rest) rows->Append(row);
}

}  // namespace price_list_import

void SetPriceListTransfer(CPriceListTransfer* transfer) { price_list_import::TransferSlot() = transfer; }
CPriceListTransfer* GetPriceListTransfer() { return price_list_import::TransferSlot(); }

// ---- The merge.

void CPriceList::AddTaxToObject(CPriceObject* product, long priceID, const CString& taxText) {
  using namespace price_list_import;
  const long type = ResolvePriceID(priceID);
  CProdTypeSetting* setting = OwnSetting(this, product, type);
  if (taxText.IsEmpty()) {
    setting->SetTaxes(nullptr);
    return;
  }
  auto group = std::make_unique<CSalesTaxGroupPtrs>();
  group->Append(new CSalesTaxPtr(taxText));
  setting->SetTaxes(group.release());
}

void CPriceList::Import(CObjectList* rows, CObjectList* notImported, const ImportSequence& sequence) {
  using namespace price_list_import;
  const long type = ResolvePriceID(gProdImportPriceTypeID);
  auto on = [&sequence](short part) { return PartOn(sequence, part); };
  long merged = 0;
  try {
    MergeRun run(this);
    if (listWindow) listWindow->RedrawProductTable();
    run.HoldLatest();
    run.MarkBusy();

    // One look-up by code for the whole run; the first live product of a
    // code answers, as FindByCode would.
    std::unordered_map<std::string, CPriceObject*> byCode;
    byCode.reserve(std::size_t(products->GetNumItems()) * 2 + 16);
    for (long i = 1; i <= products->GetNumItems(); ++i) {
      auto* product = static_cast<CPriceObject*>(products->NthItem(i));
      product->SetResState(kResStateObsolete, true);
      if (!product->GetResState(kResStateDeleted))
        byCode.emplace(std::string(static_cast<const char*>(product->GetProdCode())), product);
    }

    const long count = rows->GetNumItems();
    const bool ownSettingParts = on(kProdPartCode) || on(kProdPartFixedSell) || on(kProdPartMargin) ||
                                 on(kProdPartAccount) || on(kProdPartTaxCodes);
    for (long n = 1; n <= count; ++n) {
      if (gWaiter) gWaiter->SetStage(0, n, count);
      auto* row = dynamic_cast<CPriceObjImport*>(rows->NthItem(n));
      if (!row) {
        ++merged;
        continue;
      }
      row->SetImpSeq(n);
      const auto found = byCode.find(std::string(static_cast<const char*>(row->GetProdCode())));
      CPriceObject* product = found == byCode.end() ? nullptr : found->second;
      CProdTypeSetting* rowSetting = row->GetMySettingByID(type, false);

      if (product) {
        bool changed = false;
        if (ownSettingParts) OwnSetting(this, product, type);
        CProdTypeSetting* own = product->GetMySettingByID(type, false);
        if (on(kProdPartFixedSell) && rowSetting && own) {
          if (!(SameMoney(rowSetting->GetFixedSell(), own->GetFixedSell()) &&
                own->GetRetailMode() == kRetailFixedSell)) {
            own->SetFixedSell(rowSetting->GetFixedSell());
            own->SetRetailMode(kRetailFixedSell);
            changed = true;
          }
        }
        if (on(kProdPartName) && !SameText(row->GetName(), product->GetName())) {
          product->SetName(row->GetName());
          changed = true;
        }
        if (on(kProdPartCost) && !SameMoney(row->GetForeignCost(), product->GetForeignCost())) {
          product->SetCost(row->GetForeignCost());
          changed = true;
        }
        if (on(kProdPartSupplier) && !SameText(row->GetSupplier(), product->GetSupplier())) {
          // The text names the supplier now; links to contacts would hide it.
          product->SetSupplier(row->GetSupplier());
          product->GetSupplierList()->DisposeItems();
          changed = true;
        }
        if (on(kProdPartSpec) && !SameText(row->GetSpec(), product->GetSpec())) {
          product->SetSpec(row->GetSpec());
          changed = true;
        }
        if (on(kProdPartMargin) && rowSetting && own && rowSetting->GetRetailMode() == kRetailOwnMargin &&
            rowSetting->GetMargin() != own->GetMargin()) {
          own->SetMargin(rowSetting->GetMargin());
          own->SetRetailMode(kRetailOwnMargin);
          changed = true;
        }
        if (on(kProdPartAccount) && rowSetting && own &&
            !SameText(rowSetting->GetAccountCode(), own->GetAccountCode())) {
          own->SetAccountCode(rowSetting->GetAccountCode());
          changed = true;
        }
        // An unreadable level is none; the row check refuses such rows, and
        // one that comes past it must not zero the product's stock.
        if (on(kProdPartStock) && !row->StockUnread()) {
          const double level = row->GetStockLevel();
          const double current = product->GetStockLevel();
          if (!SameLevel(level, current)) {
            product->AddStockAdjustment(kStockKindImport, CString(""), level - current, 0, true);
            changed = true;
          }
        }
        if (on(kProdPartTaxCodes)) {
          const CString& text = row->GetTaxCodesText();
          CSalesTaxGroupPtrs* taxes = product->GetMySalesTaxGroup(type);
          const long held = taxes ? taxes->GetNumItems() : 0;
          const bool same =
              (text.IsEmpty() && held == 0) ||
              (held == 1 && SameText(static_cast<CSalesTaxPtr*>(taxes->NthItem(1))->GetTaxCode(), text));
          if (!same) {
            AddTaxToObject(product, type, text);
            changed = true;
          }
        }
        if (on(kProdPartGroup)) {
          const long group = GetProdGroupID(row->GetGroupName(), 1);
          if (group != product->GetGroupID()) {
            product->SetGroupID(group);
            changed = true;
          }
        }
        if (product->GetImpSeq() != n) product->SetImpSeq(n);
        product->SetResState(kResStateObsolete, false);
        if (changed) {
          SetChanged(true);
          product->SetResState(kResStateChanged, true);
        }
      } else {
        auto made = std::make_unique<CPriceObject>(static_cast<const CPriceObject&>(*row));
        made->SetResState(kResStateObsolete, false);
        made->SetPriceList(this);
        if (on(kProdPartTaxCodes) && !row->GetTaxCodesText().IsEmpty())
          AddTaxToObject(made.get(), type, row->GetTaxCodesText());
        if (!on(kProdPartFixedSell) && !on(kProdPartMargin))
          OwnSetting(this, made.get(), type)->SetRetailMode(kRetailListMargin);
        if (on(kProdPartGroup)) made->SetGroupID(GetProdGroupID(row->GetGroupName(), 1));
        CPriceObject* product = made.release();
        products->Append(product);
        byCode.emplace(std::string(static_cast<const char*>(product->GetProdCode())), product);
        SetChanged(true);
      }
      ++merged;
    }
    TakeMergedRows(rows, merged);
    merged = 0;

    if (gWaiter) gWaiter->SetMessage(kWaitNotImported);
    plat::SetCursorID(plat::kWatchCursor);
    for (long i = products->GetNumItems(); i >= 1; --i) {
      if (gWaiter) gWaiter->DoWait();
      auto* product = static_cast<CPriceObject*>(products->NthItem(i));
      if (product->GetResState(kResStateDeleted) || !product->GetResState(kResStateObsolete)) continue;
      if (product->GetImpSeq() != 0) {
        product->SetImpSeq(0);
        product->SetResState(kResStateChanged, true);
      }
      if (notImported) notImported->Append(product->Copy());
    }
  } catch (...) {
    TakeMergedRows(rows, merged);
    throw;
  }
}

// ---- Export.

long CPriceListWindow::AskAllOrSelected() {
  using namespace price_list_import;
  return Choose2DialogString(kStdAlertsList, kAllOrSelectedText, kAllButton, kSelectedButton, 0);
}

bool CPriceList::ExportList(CObjectList* rows) {
  CPriceListTransfer* transfer = GetPriceListTransfer();
  if (!transfer) return false;
  gPriceListExportType = currentPriceID;
  ExportSequence sequence = exportSeq;
  if (!transfer->RunExportDialog(rows, &sequence)) return false;
  exportSeq = sequence;
  return true;
}

namespace price_list_import {

// The rows the user chose: every shown row, or with a visible table and a
// selection the question's answer. False when the user ended it.
bool ChooseRows(CPriceList* list, std::vector<CPriceObject*>* chosen, bool* all) {
  CPriceListWindow* window = list->GetListWindow();
  *all = true;
  if (window && window->IsProductTableVisible()) {
    std::vector<CPriceObject*> selected = window->GetTableSelection();
    if (!selected.empty()) {
      const long answer = window->AskAllOrSelected();
      if (answer == cmdChoose2First) {
        *all = false;
        *chosen = std::move(selected);
        return true;
      }
      if (answer != cmdChoose2Other) return false;
    }
  }
  CObjectList* shown = window ? window->GetTableDisplayList() : nullptr;
  CObjectList* source = shown ? shown : list->GetProdList();
  for (long i = 1; i <= source->GetNumItems(); ++i) {
    auto* product = dynamic_cast<CPriceObject*>(source->NthItem(i));
    if (product && !product->GetResState(kResStateDeleted)) chosen->push_back(product);
  }
  return true;
}

// The name a row carries for the product's group: none for group 0, the
// first group's for an id no group has.
CString RowGroupName(CPriceList* list, long id) {
  if (id == 0) return CString("");
  return list->GetProdGroup(id) ? list->GetProdGroupName(id) : list->GetProdGroupName(0);
}

void ExportDelimited(CPriceList* list) {
  std::vector<CPriceObject*> chosen;
  bool all = true;
  if (!ChooseRows(list, &chosen, &all)) return;
  CObjectList rows(true, false, true, true);
  for (CPriceObject* product : chosen) {
    auto* row = new CPriceObjImport(*product, RowGroupName(list, product->GetGroupID()));
    rows.Append(row);
    row->SetPriceList(list);
  }
  (void)list->ExportList(&rows);
}

void ExportThroughTranslator(CPriceList* list, long command) {
  CPriceListTransfer* transfer = GetPriceListTransfer();
  if (!transfer) return;
  list->SetContainers();
  gPriceListExportType = list->GetCurrentPriceID();
  std::vector<CPriceObject*> chosen;
  bool all = true;
  if (!ChooseRows(list, &chosen, &all)) Failure(kFailCancelled, 0);
  if (all) {
    CPriceListWindow* window = list->GetListWindow();
    CObjectList* shown = window ? window->GetTableDisplayList() : nullptr;
    transfer->RunTranslator(command, shown ? shown : list->GetProdList());
    return;
  }
  CObjectList selected(false, false, true, true);
  for (CPriceObject* product : chosen) selected.Append(product);
  transfer->RunTranslator(command, &selected);
}

// Guards the running import: cleared however the dialog ends.
class RunningImport {
 public:
  explicit RunningImport(CPriceList* list) : list(list) {}
  ~RunningImport() { list->SetRunningImport(nullptr); }
  RunningImport(const RunningImport&) = delete;
  RunningImport& operator=(const RunningImport&) = delete;

 private:
  CPriceList* list;
};

void ImportProducts(CPriceList* list) {
  CPriceListTransfer* transfer = GetPriceListTransfer();
  if (!transfer) return;
  if (!list->CanChangeFile(kPriceListFunction, true)) return;
  if (!list->CloseSubWindows(false)) return;
  if (!list->GetFile()) return;
  if (DemoRunning()) list->SetChanged(false);
  if (list->GetChanged()) {
    const std::string text = ReplaceParam(plat::IndString(kRecordQuestionsList, kSaveBeforeImportText),
                                          static_cast<const char*>(list->GetFileName()), 0);
    Str255 message;
    TCLctopstrcpy(message, text.c_str());
    if (!Confirm(message, kSaveButton)) return;
  }
  if (!list->DoSave()) return;
  if (CPriceListWindow* window = list->GetListWindow()) window->BringForward();
  bool imported = false;
  {
    RunningImport running(list);
    imported = transfer->RunImportDialog(list);
  }
  if (!imported || !list->GetChanged()) return;
  Str255 saveNow;
  TCLctopstrcpy(saveNow, plat::IndString(price_list::kPriceListMessages, kSaveImportedText).c_str());
  if (Confirm(saveNow, kSaveButton)) (void)list->DoSave();
}

}  // namespace price_list_import

bool DoPriceListTransferCommand(CPriceList* list, long command) {
  using namespace price_list_import;
  switch (command) {
    case kCmdPriceListImport:
    case kCmdPriceListImportOther:
      ImportProducts(list);
      return true;
    case kCmdPriceListExport:
    case kCmdPriceListExportText:
      ExportDelimited(list);
      return true;
    default:
      if (command < kCmdFirstExportTranslator || command > kCmdLastExportTranslator) return false;
      ExportThroughTranslator(list, command);
      return true;
  }
}

void UpdatePriceListTransferMenus(CPriceList* list) {
  using namespace price_list_import;
  CPriceListTransfer* transfer = GetPriceListTransfer();
  if (!transfer || !gBartender) return;
  if (list->GetFile()) {
    gBartender->EnableCmd(kCmdPriceListImport);
    gBartender->EnableCmd(kCmdPriceListImportOther);
  }
  gBartender->EnableCmd(kCmdPriceListExport);
  gBartender->EnableCmd(kCmdPriceListExportText);
  (void)transfer->CanRunTranslators();
}
