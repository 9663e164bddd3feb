#pragma once
// A customer with a quote and an invoice held in memory, for the tests of
// the quote records and of the views and panes that show them.
//
// The quote "Kitchen refit" has one page "Cabinets" with two lines:
//   K-1 "Oak cabinet"  2 × 150.00 = 300.00
//   K-2 "Brass handle" 8 × 4.99   = 39.92
// The invoice "Workshop order" has two delivery stages (the first invoiced
// on kInvoicedOn, the second not yet) and one page "Order" with three lines
// from products of two suppliers:
//   A-100 "Widget"    Acme  10 × 12.50 = 125.00, stages [6, 4]
//   A-200 "Gadget"    Acme   2 × 99.99 = 199.98, delivered whole in stage 1
//   B-300 "Bolt pack" Bolt   4 × 3.25  =  13.00, stages [0, 4]
// The lines are linked to price-list products naming their supplier; the
// picking list holds the groups Acme and Bolt in that order. The invoice
// shows stage 1.

#include <memory>

#include "contacts/records/CCustomer.h"
#include "products/records/CPriceObject.h"
#include "quotes/records/CBinderQuote.h"
#include "quotes/records/CInvoice.h"
#include "quotes/records/CInvoiceEntry.h"
#include "quotes/records/CInvoiceHeader.h"
#include "quotes/records/CPageQuote.h"
#include "quotes/records/CPickSupplier.h"
#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/records/CQuoteObject.h"

namespace quotebody {

constexpr long long kInvoicedOn = 3706000000LL;

// A line of price type 1 with its own retail.
template <class Line = CQuoteEntry>
Line* MakeLine(const char* code, const char* name, double qty, double retail) {
  auto* line = new Line;
  line->SetProdCode(CString(code));
  line->SetName(name);
  line->SetQty(qty);
  line->SetRetail(retail, 1);
  return line;
}

// A product of the supplier, standing for the line's price-list product.
inline std::unique_ptr<CPriceObject> MakeProduct(const char* code, const char* supplier) {
  auto product = std::make_unique<CPriceObject>();
  product->SetProdCode(CString(code));
  product->SetSupplier(CString(supplier));
  return product;
}

// A customer whose exemption from sales tax the test sets.
class ExemptCustomer : public CCustomer {
 public:
  ExemptCustomer() : CCustomer(false) {}
  bool GetTaxExempt() override { return exempt; }
  bool exempt = true;
};

struct QuoteBodyFixture {
  // Builds the customer's records; call once the records' resources and
  // locale are set up.
  void Build() {
    quoteHeader = customer.AddNewQuoteHeader();
    quoteHeader->SetName("Kitchen refit");
    quote = customer.AddNewQuote(quoteHeader);
    CPageQuote* cabinets = quote->GetBinder()->GetQuotePage(1);
    cabinets->SetName("Cabinets");
    cabinets->AddObject(MakeLine("K-1", "Oak cabinet", 2, 150.00), 0);
    cabinets->AddObject(MakeLine("K-2", "Brass handle", 8, 4.99), 0);

    invoiceHeader = new CInvoiceHeader;
    customer.AppendInvoiceHeader(invoiceHeader);
    invoiceHeader->SetName("Workshop order");
    invoiceHeader->SetInvNumber(CString("INV-1001"));
    invoiceHeader->AddNewStage();
    invoiceHeader->AddNewStage();
    InvoiceStage first = invoiceHeader->GetStageRec(1);
    first.invDate = kInvoicedOn;
    invoiceHeader->SetStageRec(first, 1);
    invoiceHeader->SetStage(1);

    invoice = customer.AddNewInvoiceForLoad(invoiceHeader);
    CPageQuote* order = invoice->GetBinder()->GetQuotePage(1);
    order->SetName("Order");
    widget = MakeLine<CInvoiceEntry>("A-100", "Widget", 10, 12.50);
    widget->SetDrawProdCode(CString("A-100"));
    widget->SetStageQuantity(6, 1);
    widget->SetStageQuantity(4, 2);
    gadget = MakeLine<CInvoiceEntry>("A-200", "Gadget", 2, 99.99);
    gadget->SetDrawProdCode(CString("A-200"));
    bolts = MakeLine<CInvoiceEntry>("B-300", "Bolt pack", 4, 3.25);
    bolts->SetDrawProdCode(CString("B-300"));
    bolts->SetStageQuantity(0, 1);
    bolts->SetStageQuantity(4, 2);
    order->AddObject(widget, 0);
    order->AddObject(gadget, 0);
    order->AddObject(bolts, 0);
    widget->SetSourceProduct(acmeWidget.get());
    gadget->SetSourceProduct(acmeGadget.get());
    bolts->SetSourceProduct(boltPack.get());

    invoice->AddNewSupplier(CString("Bolt"));
    CPickSupplier* acme = invoice->AddNewSupplier(CString("Acme"));
    CPickSupplier* bolt = invoice->GetNthSupplier(2);
    acme->AddProd(widget);
    acme->AddProd(gadget);
    bolt->AddProd(bolts);
    invoice->SetStage(1);
  }

  // Products outlive the customer's lines that depend on them.
  std::unique_ptr<CPriceObject> acmeWidget = MakeProduct("A-100", "Acme");
  std::unique_ptr<CPriceObject> acmeGadget = MakeProduct("A-200", "Acme");
  std::unique_ptr<CPriceObject> boltPack = MakeProduct("B-300", "Bolt");
  CCustomer customer{false};
  CQuoteHeader* quoteHeader = nullptr;
  CQuoteObject* quote = nullptr;
  CInvoiceHeader* invoiceHeader = nullptr;
  CInvoice* invoice = nullptr;
  CInvoiceEntry* widget = nullptr;
  CInvoiceEntry* gadget = nullptr;
  CInvoiceEntry* bolts = nullptr;
};

}  // namespace quotebody
