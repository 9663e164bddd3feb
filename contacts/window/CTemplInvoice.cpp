/*
 * Fits the quote's layout template to the several parts of an invoice, with templateMode telling
 * which part is meant. Print and preview commands pass SaveBeforePrint before the base class
 * carries them out. MakePrintDoc then builds the supplier orders itself and leaves the other parts
 * to the base class. The header, the body and the picking table come from the attached invoice
 * pane, and without it no print document is made. A layout chosen for a part is stored with the
 * invoice's own records and marks the header as changed, so that it is saved with the invoice.
 */
#include "contacts/window/CTemplInvoice.h"

#include <string>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CCustomer.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/menus/CBartender.h"
#include "layout/print/CQuotePrintPaper.h"
#include "platform/resources/Resources.h"
#include "prefs/CUserPrefs.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/window/CInvoiceFirstPage.h"
#include "quotes/window/CPickingTable.h"
#include "store/objects/CDBResObject.h"
#include "ui/controls/CDateMgr.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"
#include "util/demo/DemoState.h"

namespace {

constexpr long kCmdPrint = cmdPrint;

bool IsPrintCommand(long command) {
  return command == kCmdPrint || command == kCmdPrintPreview || command == cmdPreviewDocumentPart;
}

// Saved and known to the file: nothing for a print to save first.
bool StoredUnchanged(CDBResObject* object) {
  // A null object counts as not stored, and so does one with id 0.
  return object && !object->GetResState(kResStateChanged) && object->GetResID() != 0;
}

}  // namespace

// Gives 0 for an unknown mode; UserChoseLayout returns before it would pass such a mode on.
short InvoiceLayoutKind(short mode) {
  switch (mode) {
    case kInvoiceModeInvoice: return kLayoutKindInvoice;
    case kInvoiceModeSupplierOrders: return kLayoutKindSupplierOrders;
    case kInvoiceModeOrderConfirm: return kLayoutKindOrderConfirm;
    case kInvoiceModePickingList: return kLayoutKindPickingList;
    case kInvoiceModePackingSlip: return kLayoutKindPackingSlip;
    default: return 0;
  }
}

// The days are multiplied before the cast, so fractions count: 0.5 adds twelve hours. Zero or
// negative days give today.
long long ProposedDueDate(long long today, double days) {
  return days > 0 ? today + static_cast<long long>(days * double(kSecondsPerDay)) : today;
}

CTemplInvoice::CTemplInvoice(CCustInfo* doc, CCustInvoiceDisplay* pane) : CTemplQuote(doc, nullptr) {
  if (pane) AttachPane(pane);
}

CTemplInvoice::~CTemplInvoice() = default;

// The same pane is held twice, once under its own type and once as the base class's pane; the two
// must be set together.
void CTemplInvoice::AttachPane(CCustInvoiceDisplay* invoice) {
  invoicePane = invoice;
  pane = invoice;
}

void CTemplInvoice::SetTemplateMode(short mode) {
  CTemplQuote::SetTemplateMode(mode);
  // After the base class has taken the mode, so that the panes are shown for the new one.
  if (invoicePane) invoicePane->ShowPanes();
}

void CTemplInvoice::UpdateMenus() {
  CTemplQuote::UpdateMenus();
  if (active && gBartender) gBartender->EnableCmd(cmdPreviewDocumentPart);
}

bool CTemplInvoice::DoCommand(long command) {
  if (!IsPrintCommand(command)) return CTemplQuote::DoCommand(command);
  // True says the command was dealt with: a save that fails or is refused ends the print here, and
  // the base class never sees it.
  if (!SaveBeforePrint()) return true;
  // The base class gets the plain preview command for a document part; which part it shows follows
  // from templateMode.
  return CTemplQuote::DoCommand(command == cmdPreviewDocumentPart ? kCmdPrintPreview : command);
}

// True means that printing may go on, not that something was saved: a running demo or a missing
// pane, header or document gives true as well.
bool CTemplInvoice::SaveBeforePrint() {
  if (DemoRunning() || !invoicePane) return true;
  CQuoteHeader* header = invoicePane->GetCurrentHeader();
  if (!header) return true;
  CQuoteObject* body = invoicePane->GetQuoteObjFail();
  if (StoredUnchanged(header) && StoredUnchanged(body)) return true;
  // Only the invoice itself prints what the file holds; its other parts
  // print as shown without saving.
  if (templateMode != kInvoiceModeInvoice) return true;
  CCustInfo* doc = invoicePane->GetDocument();
  if (!doc) return true;
  // The document is saved only if it first took the invoice's changes; a failure of either step
  // stops the print.
  return doc->SaveQuoteOrInvoice(body) && doc->DoSave();
}

void CTemplInvoice::UserChoseLayout() {
  CQuoteHeader* header = invoicePane ? invoicePane->GetCurrentHeader() : nullptr;
  if (templateMode == kInvoiceModeInvoice) {
    CTemplQuote::UserChoseLayout();
    if (header) header->SetResState(kResStateChanged, 1);
    return;
  }
  const FileRef* chosen = GetCurrentLayoutFile();
  auto* invoiceHeader = invoicePane ? invoicePane->GetInvoiceHeader() : nullptr;
  switch (templateMode) {
    // The supplier orders' layout is kept on the invoice body, those of the other parts on its
    // header.
    case kInvoiceModeSupplierOrders:
      if (auto* invoice = invoicePane ? dynamic_cast<CInvoice*>(invoicePane->GetQuoteObjFail()) : nullptr)
        invoice->SetSupplierOrdRef(chosen);
      break;
    case kInvoiceModeOrderConfirm:
      if (invoiceHeader) invoiceHeader->SetOrdConfirmRef(chosen);
      break;
    case kInvoiceModePickingList:
      if (invoiceHeader) invoiceHeader->SetPickListRef(chosen);
      break;
    case kInvoiceModePackingSlip:
      if (invoiceHeader) invoiceHeader->SetPackSlipRef(chosen);
      break;
    // An unknown mode leaves both the preferences and the header untouched.
    default: return;
  }
  if (gUserPrefs) gUserPrefs->UserChoseLayout(chosen, InvoiceLayoutKind(templateMode));
  if (header) header->SetResState(kResStateChanged, 1);
}

void CTemplInvoice::MakePrintDoc() {
  if (!invoicePane) return;
  invoicePane->GetQuoteObjFail();
  if (templateMode == kInvoiceModeSupplierOrders) {
    MakeSupplierOrders();
    return;
  }
  // Asked before the base class builds the document, so that a due date the user accepts is on the
  // print.
  if (templateMode == kInvoiceModeInvoice) ProposeDueDate();
  CTemplQuote::MakePrintDoc();
}

void CTemplInvoice::MakeSupplierOrders() {
  auto* invoice = dynamic_cast<CInvoice*>(invoicePane->GetQuoteObjFail());
  if (!invoice) return;
  CBinderQuote* binder = invoicePane->PreparePrintBinder();
  CObjectList* suppliers = invoice->GetPickingList();
  const long count = suppliers ? suppliers->GetNumItems() : 0;
  CPickingTable* table = invoicePane->GetPickingTable();
  const long shown = table ? table->GetShownSupplier() : CPickingTable::kAllSuppliers;
  // No supplier chosen yet (just after the invoice was shown) prints them
  // all, as the picking list then shows them all; so does a choice the
  // list no longer has since it was rebuilt.
  long first = 1, last = count;
  // With 4 suppliers, a shown supplier of 2 prints only that one, while 6 or 0 leaves the range at
  // 1 to 4. With no suppliers the loop does not run and no page is added.
  if (shown > 0 && shown <= count) first = last = shown;
  for (long n = first; n <= last; ++n) {
    CPickSupplier* supplier = invoice->GetNthSupplier(n);
    auto* page = new CPageQuote;
    binder->Append(page);
    page->SetName(supplier->GetName());
    const long lines = supplier->GetNumLines();
    // The page gets copies, so the picking list keeps its own entries when the pages go.
    for (long i = 1; i <= lines; ++i) page->Append(supplier->GetNthPickEntry(i)->Copy());
  }
  SetPrintDoc(new CQuotePrintPaper(this, binder, invoicePane, 1, 0));
}

void CTemplInvoice::ProposeDueDate() {
  CInvoiceHeader* header = invoicePane->GetInvoiceHeader();
  if (!header) return;
  const short stage = header->GetStage();
  // Stages count from 1, so a header without a current stage has nothing to propose.
  if (stage < 1 || stage > header->GetNumStages()) return;
  // A stage that already has its invoice date keeps its due date; only an undated one gets a
  // proposal.
  if (header->GetInvDate(stage) != kStageDateNotSet) return;
  CCustomer* customer = invoicePane->GetCustObject();
  if (!customer) return;
  const std::string code = plat::IndString(kDueDaysPropertyList, kDueDaysPropertyItem);
  CCustPropValueBase* days = code.empty() ? nullptr : customer->FindPropValueByCode(code.c_str(), 0);
  if (!days) return;
  const long long due = ProposedDueDate(StartOfToday(), days->GetNumber());
  // Nothing is asked when the due date is already the proposed one.
  if (due == header->GetPayDueDate(stage)) return;
  if (!ConfirmDialogString(kDueDateQuestionList, kDueDateQuestion, kDueDateYes, kDueDateNo, 0)) return;
  // Leave to change the invoice is asked for only after a yes, and before the header is touched; a
  // refusal leaves the old date.
  if (!invoicePane->MayChangeInvoice()) return;
  header->SetPayDueDate(due, stage);
  header->SetResState(kResStateChanged, 1);
  // The header was changed directly, so the date field on the first page, if there is one, is set
  // to match.
  if (CInvoiceFirstPage* first = invoicePane->GetInvoiceFirstPage())
    if (CDateMgr* field = first->GetDueDateField()) field->SetValue(due);
}
