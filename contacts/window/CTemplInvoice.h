#pragma once
// The invoice pane's print-template manager: the invoice and its other
// document parts (supplier orders, order confirmation, picking list,
// packing slip) each print with a layout of their own, kept on the body or
// the header, and each part's layout choice becomes the user's default for
// that kind. Printing the invoice itself saves a changed invoice first.

#include "contacts/window/CTemplQuote.h"

class CCustInfo;
class CCustInvoiceDisplay;


// The template modes of an invoice.
enum : short {
  kInvoiceModeInvoice = 0,
  kInvoiceModeSupplierOrders = 1,
  kInvoiceModeOrderConfirm = 2,
  kInvoiceModePickingList = 3,
  kInvoiceModePackingSlip = 4,
};

// The kinds under which the user's preferences keep a default layout of
// the invoice's other document parts (the invoice's own is 4).
enum : short {
  kLayoutKindSupplierOrders = 5,
  kLayoutKindOrderConfirm = 6,
  kLayoutKindPickingList = 7,
  kLayoutKindPackingSlip = 8,
};
// The default-layout kind of a template mode; 0 outside 0 to 4.
short InvoiceLayoutKind(short mode);

// The due-date question (list 2073), its buttons, and the customer
// property (list 2075) whose number of days proposes the due date.
constexpr short kDueDateQuestionList = 2073;
constexpr short kDueDateQuestion = 66;
constexpr short kDueDateYes = 35;
constexpr short kDueDateNo = 36;
constexpr short kDueDaysPropertyList = 2075;
constexpr short kDueDaysPropertyItem = 1;

// The due date a number of days after the start of `today`, in whole
// seconds; days of 0 or fewer propose `today` itself.
long long ProposedDueDate(long long today, double days);

class CTemplInvoice : public CTemplQuote {
 public:
  CTemplInvoice(CCustInfo* doc, CCustInvoiceDisplay* pane);
  ~CTemplInvoice() override;

  void SetTemplateMode(short mode) override;
  void MakePrintDoc() override;
  void UserChoseLayout() override;
  void UpdateMenus() override;
  // Print, preview and 3038 (the preview of the shown document part) save
  // a changed invoice first when the invoice itself prints.
  bool DoCommand(long command) override;

  CCustInvoiceDisplay* GetInvoicePane() const { return invoicePane; }

 private:
  // The pane makes its manager before its base exists, so the manager is
  // told its pane only from the pane's own body.
  friend class CCustInvoiceDisplay;
  void AttachPane(CCustInvoiceDisplay* invoice);

  // Mode 1: one page per supplier printed, named by the supplier.
  void MakeSupplierOrders();
  // Mode 0: the customer's due-date days proposed for a stage not invoiced yet.
  void ProposeDueDate();
  // Saves a changed invoice before the invoice itself is printed; false
  // when the save failed or was cancelled.
  bool SaveBeforePrint();

  CCustInvoiceDisplay* invoicePane = nullptr;  // the owner; not owned
};
