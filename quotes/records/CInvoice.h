#pragma once
// The body of an invoice: a quote body under its own identity, stored as
// record 'iVOb' beside its header.

#include "quotes/records/CQuoteObject.h"

class CInvoiceHeader;

constexpr unsigned short kTagInvoice = 80;
constexpr OSType kClassInvoice = FourCC("invO");
constexpr OSType kRecInvoice = FourCC("iVOb");

class CInvoice : public CQuoteObject {
 public:
  CInvoice();
  CInvoice(const CInvoice& other);
  CInvoice& operator=(const CInvoice&) = delete;
  ~CInvoice() override;

  [[nodiscard]] CInvoice* Copy() override;
  // The customer's invoice header of the body's record id.
  CQuoteHeader* GetHeader() override;
  CInvoiceHeader* GetInvoiceHeader();
};
