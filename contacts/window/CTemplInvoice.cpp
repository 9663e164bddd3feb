#include "contacts/window/CTemplInvoice.h"

#include "contacts/window/CCustInvoiceDisplay.h"

short InvoiceLayoutKind(short mode) { return mode == 0 ? kLayoutKindInvoice : 0; }
long long ProposedDueDate(long long today, double /*days*/) { return today; }

CTemplInvoice::CTemplInvoice(CCustInfo* doc, CCustInvoiceDisplay* pane) : CTemplQuote(doc, nullptr) {
  if (pane) AttachPane(pane);
}
CTemplInvoice::~CTemplInvoice() = default;
void CTemplInvoice::AttachPane(CCustInvoiceDisplay* invoice) {
  invoicePane = invoice;
  pane = invoice;
}
void CTemplInvoice::SetTemplateMode(short mode) { CTemplQuote::SetTemplateMode(mode); }
void CTemplInvoice::MakePrintDoc() { CTemplQuote::MakePrintDoc(); }
void CTemplInvoice::UserChoseLayout() { CTemplQuote::UserChoseLayout(); }
void CTemplInvoice::UpdateMenus() { CTemplQuote::UpdateMenus(); }
bool CTemplInvoice::DoCommand(long command) { return CTemplQuote::DoCommand(command); }
void CTemplInvoice::MakeSupplierOrders() {}
void CTemplInvoice::ProposeDueDate() {}
bool CTemplInvoice::SaveBeforePrint() { return true; }
