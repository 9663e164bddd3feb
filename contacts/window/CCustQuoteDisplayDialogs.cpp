// The quote pane's two dialogs: the discount of the whole quote, and the
// custom line, a line that comes from no price list.

#include "contacts/window/CCustQuoteDisplay.h"

#include <memory>
#include <string>

#include "contacts/records/CCustInfo.h"
#include "contacts/window/CQuoteDisc.h"
#include "contacts/window/QuoteLineTaxEditor.h"
#include "framework/core/CString.h"
#include "framework/core/Failures.h"
#include "platform/text/Utf8.h"
#include "products/records/CSalesTaxGroupEnsam.h"
#include "products/records/CSalesTaxGroupPtrs.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/window/CProfitTable.h"
#include "quotes/window/CTotalTable.h"
#include "store/objects/CDBResObject.h"
#include "store/stream/CDBStream.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "util/dates/DateTime.h"

namespace {

// The custom line's dialog, its title and its fields.
constexpr short kCustomLineDialog = 1170;
constexpr short kCustomLineTitle = 42;
constexpr short kCustomLineTaxTitle = 43;
enum : short {
  kCustomLineCodeItem = 1,
  kCustomLineNameItem = 2,
  kCustomLineCostItem = 3,
  kCustomLinePriceItem = 4,
};
constexpr double kCustomLineMaxAmount = 999'999'999;
// The texts the code and name start with (list, item).
constexpr short kCustomLineCodeList = 2073;
constexpr short kCustomLineCodeIndex = 29;
constexpr short kCustomLineNameList = 128;
constexpr short kCustomLineNameIndex = 5;
// The clip's stream version: the form a paste of a quote line has.
constexpr long kCustomLineClipVersion = 80;
// A locale's default taxes at its own rate.
constexpr double kCustomLineLocaleRate = 0;
// Stored code and name bytes.
constexpr std::size_t kCustomLineMaxBytes = 255;

// The cells the discount changes: the discount's label in the totals, the
// amounts of every row, and the profit summary's money.
constexpr Point kTotalsDiscountCell{2, 1};
constexpr Rect kTotalsAmountCells{0, 2, 0x7FFF, 4};
constexpr Rect kProfitSummaryCells{1, 1, 8, 4};

CDecimalText* CustomLineAmountField(CTEMPLFarm* root, short id) {
  CView* view = root ? root->FindMyViewByID(id) : nullptr;
  return view ? static_cast<CDecimalText*>(view->GetBasedOn(kClassCDecimalText)) : nullptr;
}

CString CustomLineText(CView* root, short id) {
  const CString typed = GetFieldCString(root, id);
  const std::string_view cut = plat::Utf8Cut(static_cast<const char*>(typed), kCustomLineMaxBytes);
  return CString(cut.data(), long(cut.size()));
}

}  // namespace

void CCustQuoteDisplay::UserSetQuoteDiscount() {
  // The pane's field privileges lock its views, not this command.
  if (!MayChangeQuote()) return;
  CQuoteObject* quote = GetQuoteObjFail();
  double rate = 0;
  {
    auto dialog = std::make_unique<CQuoteDisc>(quote);
    if (dialog->DoModalDialog(cmdOK) != cmdOK) return;
    rate = dialog->GetRate();
  }
  quote->SetDiscount(rate);
  // The discount is the body's even while the first page shows, where the
  // pane's own change mark reaches the header alone: without this the
  // saved quote would lose it.
  quote->SetResState(kResStateChanged, 1);
  if (CTotalTable* totals = GetTotalTable(); totals && totals->ReallyVisible()) {
    totals->RefreshCell(kTotalsDiscountCell);
    TableRange amounts = kTotalsAmountCells;
    totals->RefreshCellRect(&amounts);
    totals->CheckDiscount();
  } else if (CProfitTable* profit = GetProfitTable(); profit && profit->ReallyVisible()) {
    TableRange summary = kProfitSummaryCells;
    profit->RefreshCellRect(&summary);
  }
  SetChanged(true);
}

void CCustQuoteDisplay::DoCustomLine() {
  CCustInfo* doc = GetDocument();
  if (!doc) return;
  CString code, name;
  double cost = 0, price = 0;
  {
    CDLOGExtraDir dialog(kCustomLineDialog, kCustomLineTitle);
    CDLOGExtra* window = dialog.GetDLOGWindow();
    CTEMPLFarm* root = window ? window->GetTemplPanorama() : nullptr;
    FailNIL(root);
    SetFieldStrindx(root, kCustomLineCodeItem, kCustomLineCodeList, kCustomLineCodeIndex);
    SetFieldStrindx(root, kCustomLineNameItem, kCustomLineNameList, kCustomLineNameIndex);
    for (short id : {kCustomLineCostItem, kCustomLinePriceItem}) {
      CDecimalText* field = CustomLineAmountField(root, id);
      FailNIL(field);
      field->SpecifyRange(0, kCustomLineMaxAmount);
      field->SetDecValue(0);
    }
    if (dialog.DoChangeableModalDialog(cmdOK, true) != cmdOK) return;
    code = CustomLineText(root, kCustomLineCodeItem);
    name = CustomLineText(root, kCustomLineNameItem);
    cost = CustomLineAmountField(root, kCustomLineCostItem)->GetDecValue();
    price = CustomLineAmountField(root, kCustomLinePriceItem)->GetDecValue();
  }

  // The line's own copies of its taxes follow the office's later changes,
  // as those of a line read back do.
  auto taxes = std::make_unique<CSalesTaxGroupEnsam>(true);
  MakeDefaultTaxGroup(taxes.get(), kCustomLineLocaleRate);
  if (taxes->IsEmpty()) {
    QuoteLineTaxEditor* editor = GetQuoteLineTaxEditor();
    if (editor && !editor->EditTaxes(taxes.get(), kCustomLineTaxTitle)) return;
  }

  auto line = std::make_unique<CQuoteEntry>();
  line->SetListUpdated(GetLongDateTime());
  line->SetSalesTaxGroup(taxes.release());
  line->SetProdCode(code);
  line->SetName(static_cast<const char*>(name));
  line->SetStoredCost(cost, true);
  line->SetRetail(price, line->GetPriceTypeID());

  // The line arrives as a pasted one does, so it lands where a paste would
  // and under the same right.
  CDBStream stream(kCustomLineClipVersion);
  line->GetClipData(&stream);
  line.reset();
  doc->InstallClones(&stream, Point{}, 1L);
  SetChanged(true);
}
