// What the history page prints and exports of the record it shows: the
// memo's print-out, the quote's or invoice's profit table printed through
// the customer document when the user asks for it, and the whole quote or
// invoice sent through an export translator.

#include "contacts/window/CCustHistory.h"

#include "contacts/records/CCustInfo.h"
#include "contacts/window/CCustInfoPane.h"
#include "contacts/window/CCustInvoiceDisplay.h"
#include "contacts/window/CCustQuoteInvBase.h"
#include "contacts/window/CMemoInfoPane.h"
#include "contacts/window/CTemplQuote.h"
#include "contacts/window/LinesExportRunner.h"
#include "framework/core/Toolbox.h"
#include "framework/documents/CDocument.h"
#include "framework/views/CScrollPane.h"
#include "platform/resources/Resources.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"
#include "quotes/window/CProfitTable.h"
#include "store/objects/StoreIds.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/services/StandardDialogService.h"

namespace hist_output {

// Whether to print the profit table or the quote (invoice) itself: the
// question, and the titles of its buttons (of the button-title list).
constexpr short kProfitChoiceItem = 97;
constexpr short kProfitTableButton = 102;
constexpr short kPrintQuoteButton = 103;
constexpr short kPrintInvoiceButton = 104;
constexpr short kCancelButton = 2;

// Every stage of an invoice, as its export-stage mask says it.
constexpr unsigned long kAllStagesMask = 0x80000000UL;

CCustQuoteInvBase* ShownQuoteOrInvoicePane(CCustInfoPane* pane) {
  return pane ? static_cast<CCustQuoteInvBase*>(pane->GetBasedOn(kClassCCustQuoteInvBase)) : nullptr;
}

bool ShowsInvoice(CCustQuoteInvBase* pane) {
  CQuoteHeader* header = pane->GetCurrentHeader();
  return header && header->GetBlockStart() == kTagInvoiceHeader;
}

bool ShowsProfitView(CCustQuoteInvBase* pane) {
  CScrollPane* scroll = pane->GetProfitScrollPane();
  return scroll && scroll->IsVisible() && pane->GetProfitTable();
}

// Asked through the standard dialogs' service, which the program's dialogs
// answer and tests may script.
bool AskExportEveryStage() {
  Str255 question;
  plat::SetPString(question, plat::IndString(kQuotePaneStrings, kExportAllStagesItem));
  if (CStandardDialogService* dialogs = StandardDialogService())
    return dialogs->ConfirmDialog(question, kExportAllStagesYes, kExportAllStagesNo, 0);
  return ConfirmDialog(question, kExportAllStagesYes, kExportAllStagesNo, 0);
}

// The profit table made the document's print pane and moved to the top
// left of the page for one print; the document's print pane, the table and
// the page's enclosure are put back however the print ends.
class ProfitPrintSetup {
 public:
  ProfitPrintSetup(CCustHistory* page, CCustInfo* doc, CProfitTable* table)
      : doc(doc), table(table), usualPane(doc->GetMainPane()) {
    // A history inside another page fills a pane standing to the right of
    // that page's own fields, and prints where it stands in the window: that
    // pane moves left by its own offset for the table to print from the edge.
    // A page of its own fills the window's page area and stays where it is.
    enclosure = page->IsOnAddressPage() ? dynamic_cast<CPane*>(page->GetEnclosure()) : nullptr;
    if (enclosure && enclosure != page->GetWindow()) {
      long v = 0;
      enclosure->GetEnclPosition(&enclosureShift, &v);
    } else {
      enclosure = nullptr;
    }
    if (CScrollPane* list = page->GetListScrollPane()) {
      long width = 0, height = 0, h = 0, top = 0;
      list->GetLengths(&width, &height);
      list->GetEnclPosition(&h, &top);
      listHeight = height + top;
    }
    doc->SetMainPane(table);
    table->Offset(0, -listHeight, false);
    if (enclosure && enclosureShift) enclosure->Offset(-enclosureShift, 0, false);
  }
  ProfitPrintSetup(const ProfitPrintSetup&) = delete;
  ProfitPrintSetup& operator=(const ProfitPrintSetup&) = delete;
  ~ProfitPrintSetup() {
    gHistProfitMode = 0;
    if (enclosure && enclosureShift) enclosure->Offset(enclosureShift, 0, false);
    table->Offset(0, listHeight, false);
    doc->SetMainPane(usualPane);
  }

 private:
  CCustInfo* doc;
  CProfitTable* table;
  CPane* usualPane;
  CPane* enclosure = nullptr;
  long enclosureShift = 0;
  long listHeight = 0;
};

// The profit table printed through the customer document: page setup, then
// print, both with the document printing its print pane as it stands.
void PrintProfitTable(CCustHistory* page, CCustQuoteInvBase* pane) {
  CCustInfo* doc = page->GetDocument();
  if (!doc) return;
  if (!doc->GetPrinter()) doc->SetupPrinter();
  ProfitPrintSetup setup(page, doc, pane->GetProfitTable());
  doc->Paginate();
  gHistProfitMode = 1;
  page->CCustPane::DoCommand(cmdPageSetup);
  page->CCustPane::DoCommand(cmdPrint);
}

}  // namespace hist_output

using namespace hist_output;

void CCustHistory::DoPrintHistory(long command) {
  CCustInfoPane* pane = GetCurrentPane();
  if (auto* memo = pane ? static_cast<CMemoInfoPane*>(pane->GetBasedOn(kClassCMemoInfoPane)) : nullptr) {
    memo->Print();
    return;
  }
  if (CCustQuoteInvBase* quotePane = ShownQuoteOrInvoicePane(pane)) {
    if (ShowsProfitView(quotePane)) {
      const long answer =
          Choose2DialogString(kQuotePaneStrings, kProfitChoiceItem, kProfitTableButton,
                              ShowsInvoice(quotePane) ? kPrintInvoiceButton : kPrintQuoteButton, kCancelButton);
      if (answer == cmdCancel) return;
      if (answer == cmdChoose2Other) {
        PrintProfitTable(this, quotePane);
        return;
      }
    }
    // The quote or invoice itself, through the pane's print layouts.
    if (CTemplQuote* manager = quotePane->GetTemplateManager(); manager && manager->DoCommand(command)) return;
  }
  CCustPane::DoCommand(command);
}

void CCustHistory::DoTranslatorExport(long command) {
  CCustQuoteInvBase* pane = ShownQuoteOrInvoicePane(GetCurrentPane());
  if (!pane) {
    CCustPane::DoCommand(command);
    return;
  }
  LinesExportRunner* runner = GetLinesExportRunner();
  const bool invoiceShown = ShowsInvoice(pane);
  if (!runner || !runner->TranslatesKind(invoiceShown ? kTranslateInvoiceKind : kTranslateQuoteKind)) return;
  CQuoteObject* body = pane->GetQuoteObjFail();
  if (!invoiceShown) {
    runner->RunQuoteTranslator(command, body);
    return;
  }

  auto* header = static_cast<CInvoiceHeader*>(pane->GetCurrentHeader());
  if (body->GetBlockStart() != kTagInvoice) return;
  auto* invoice = static_cast<CInvoice*>(body);
  const long numStages = header->GetNumStages();
  const short shownStage = header->GetStage();
  unsigned long mask = kAllStagesMask;
  if (numStages > 1 && shownStage >= 1 && shownStage <= 31 && !AskExportEveryStage())
    mask |= 1UL << (shownStage - 1);
  header->SetExportStages(mask);
  if (!runner->RunInvoiceTranslator(command, invoice, pane->GetPageNum() == kInvoicePickingView)) return;
  // The export has run; marking it changes the invoice, as the lines export
  // does.
  if (CCustInfo* doc = GetDocument(); doc && !doc->CanChangeFile(kHistPrivInvoices, true)) return;
  if (mask == kAllStagesMask || mask == 0) {
    for (long s = 1; s <= numStages; ++s) header->SetExported(true, short(s));
  } else {
    header->SetExported(true, shownStage);
  }
  SetChanged(true);
}
